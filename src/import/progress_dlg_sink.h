#pragma once
// A progress sink shown as the progress dialog: percent meter, a text, and
// Cancel. The dialog opens on the first report and closes with the sink.
#include "common/progress_sink.h"

#include <QElapsedTimer>

#include <memory>

class CProgressDlg;
class QWidget;

class CProgressDlgSink final : public kv::ProgressSink {
public:
    CProgressDlgSink(QWidget* parent, const QString& caption);
    ~CProgressDlgSink() override;

    bool progress(double fraction, const QString& text = QString()) override;
    bool cancelled() const override { return m_nCancel != 0; }

private:
    QWidget* m_pParent;
    QString m_strCaption;
    std::unique_ptr<CProgressDlg> m_pDlg;
    int m_nCancel = 0;
    QElapsedTimer m_timer;
};
