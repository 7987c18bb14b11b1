#pragma once
// The well abstract: the free text (REMARK) of a well. From the well dialog it
// edits the dialog's record, which the well dialog saves; from an open log
// (RunWellAbstract) it writes the text itself.
#include "platform/dialog.h"

class CDynaDatabase;
class CWellSet;

class CWellAbstractDlg : public kv::Dialog {
public:
    enum : int { IDD = 10139, IdText = 5053, MaxChars = 40000 };

    explicit CWellAbstractDlg(QWidget* parent = nullptr);

    // The well's record, positioned on the well; owned by the caller.
    CWellSet* m_pRecord = nullptr;
    // True: OK only puts the text into the record. False: OK writes it to the
    // database (after asking when it changed).
    bool m_bRecordOnly = true;
    QString m_strLoaded; // REMARK as the dialog opened

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Whether OK may store the text: false where the window (or, from the
    // Well form, that form) carries the line of a well the login may not change.
    bool MayWriteText() const;
};

// The open log's "Well Abstract" command: opens the well's row read-only and
// runs the dialog writing to the database. A database error while opening is
// shown. Returns the dialog's result (IdCancel when the row could not be read).
int RunWellAbstract(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);
