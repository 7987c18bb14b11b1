/*
 * Shows import progress in a modeless dialog that the first report creates and that writes a
 * cancel into m_nCancel; a false return tells the caller to stop.
 */
#include "import/progress_dlg_sink.h"

#include "forms/progress_dlg.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

CProgressDlgSink::CProgressDlgSink(QWidget* parent, const QString& caption)
    : m_pParent(parent), m_strCaption(caption) {}

CProgressDlgSink::~CProgressDlgSink() {
    if (m_pDlg && m_pDlg->isVisible())
        m_pDlg->destroyWindow();
}

bool CProgressDlgSink::progress(double fraction, const QString& text) {
    if (!m_pDlg) {
        m_pDlg = std::make_unique<CProgressDlg>(m_pParent);
        m_pDlg->m_strCaption = m_strCaption;
        m_pDlg->m_strLabel = text;
        m_pDlg->m_bModeless = true;
        m_pDlg->m_pCancelFlag = &m_nCancel;
        m_pDlg->create();
        m_timer.start();
    } else if (!text.isEmpty()) {
        m_pDlg->SetLabel(text);
    }
    // The meter and Cancel are served a few times a second, not per call.
    if (m_timer.elapsed() >= 50 || !text.isEmpty()) {
        // The fraction is held within 0 to 1 and rounded to a whole percent, so 0.456 shows 46.
        m_pDlg->SetPos(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0)));
        // Lets a click on Cancel be handled before the return reads the flag.
        QCoreApplication::processEvents();
        m_timer.restart();
    }
    return m_nCancel == 0;
}
