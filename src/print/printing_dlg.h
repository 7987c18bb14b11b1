#pragma once
// The status of a running print or Print to TIFF job, and the main window
// held still while it runs. The dialog (template 6000) names the document,
// the printer and its port, shows the page being printed and offers Cancel;
// it is the job's progress sink, so the events it serves between pages let
// Cancel work while the main window takes no input.
#include "common/progress_sink.h"
#include "platform/dialog.h"

#include <QPointer>

class QWidget;

class CPrintingDlg : public kv::Dialog, public kv::ProgressSink {
public:
    enum : int { IDD = 6000, IdDocument = 201, IdPrinter = 202, IdPort = 203, IdCaption = 204 };
    // Parent: the window it centres on (the pane of the printed log).
    explicit CPrintingDlg(QWidget* parent = nullptr);
    ~CPrintingDlg() override;

    QString m_strDocument, m_strPrinter, m_strPort;

    bool onInitDialog() override;
    void onCancel() override;

    // Puts the caption of the page about to print into the dialog and serves
    // the events waiting; false once the user cancelled.
    bool progress(double fraction, const QString& text = QString()) override;
    bool cancelled() const override { return UserAbort(); }

    // The one user-abort flag of the process: cleared by a new dialog, set
    // by its Cancel.
    static bool& UserAbort();
    // "on <port>" as the status line shows the printer's port.
    static QString PortText(const QString& port);
};

// Disables the application's main window for the lifetime of the object
// (nothing the user does there can change or delete the document a job
// draws from) and enables it again afterwards; a window opened while it is
// held (the status dialog, a message box) takes input as usual.
class CMainWindowHold {
public:
    CMainWindowHold();
    ~CMainWindowHold();
    CMainWindowHold(const CMainWindowHold&) = delete;
    CMainWindowHold& operator=(const CMainWindowHold&) = delete;
    // Whether a job holds the main window now.
    static bool Held();

private:
    QPointer<QWidget> m_pWindow;
    bool m_bWasEnabled = false;
};
