/*
 * Runs the status box of a print job and keeps the main window disabled meanwhile. The job calls
 * progress() for its pages: the first call creates the box, later ones change the caption and
 * serve waiting events. Cancel only raises the process-wide abort flag and closes the box; the job
 * learns of it from the result of progress(). CMainWindowHold is separate and counts the jobs that
 * hold the window.
 */
#include "print/printing_dlg.h"

#include "app/kelvane_app.h"
#include "app/main_frame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {

kv::DialogTemplate PrintingTemplate() {
    using kv::Ctl;
    using D = CPrintingDlg;
    return {D::IDD,
            QString(),
            160,
            104,
            {
                {-1, Ctl::Static, QStringLiteral("Printing"), 4, 6, 152, 8, kv::cs::AlignCenter},
                {D::IdDocument, Ctl::Static, QString(), 4, 16, 152, 8, kv::cs::AlignCenter | kv::cs::NoPrefix},
                {-1, Ctl::Static, QStringLiteral("on the"), 4, 26, 152, 8, kv::cs::AlignCenter},
                {D::IdPrinter, Ctl::Static, QString(), 4, 36, 152, 8, kv::cs::AlignCenter | kv::cs::NoPrefix},
                {D::IdPort, Ctl::Static, QString(), 4, 46, 152, 8, kv::cs::AlignCenter | kv::cs::NoPrefix},
                {D::IdCaption, Ctl::Static, QString(), 4, 56, 152, 32, kv::cs::AlignCenter | kv::cs::NoPrefix},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 55, 88, 50, 14, kv::cs::Default},
            }};
}

int g_nHolds = 0;

} // namespace

bool& CPrintingDlg::UserAbort() {
    static bool abort = false;
    return abort;
}

QString CPrintingDlg::PortText(const QString& port) {
    return QStringLiteral("on %1").arg(port);
}

CPrintingDlg::CPrintingDlg(QWidget* parent) : Dialog(PrintingTemplate(), parent) {
    // The flag outlives each dialog, so a cancel left from an earlier job would stop this one at
    // once.
    UserAbort() = false;
}

CPrintingDlg::~CPrintingDlg() {
    if (isStarted() && !isEnded())
        destroyWindow();
}

bool CPrintingDlg::onInitDialog() {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    if (QWidget* p = parentWidget()) {
        const QRect r = p->isWindow() ? p->geometry() : QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    Dialog::onInitDialog();
    setItemText(IdDocument, m_strDocument);
    setItemText(IdPrinter, m_strPrinter);
    setItemText(IdPort, PortText(m_strPort));
    return true;
}

void CPrintingDlg::onCancel() {
    UserAbort() = true;
    destroyWindow();
}

bool CPrintingDlg::progress(double, const QString& text) {
    // Tested before create(), so a cancelled job does not open the box again.
    if (UserAbort())
        return false;
    if (!isStarted())
        create();
    // Opened while the main window is held: it must take its own input.
    setEnabled(true);
    if (!text.isEmpty())
        setItemText(IdCaption, text);
    // A click on Cancel is delivered here, which is why the flag is read again afterwards.
    QCoreApplication::processEvents();
    return !UserAbort();
}

CMainWindowHold::CMainWindowHold() {
    CKelvaneApp* app = theApp();
    if (app)
        ++app->m_nPrintJobs;
    m_pWindow = app ? app->GetMainFrame() : nullptr;
    if (m_pWindow) {
        // A nested hold finds the window disabled already and so leaves enabling it to the outer
        // one.
        m_bWasEnabled = m_pWindow->isEnabled();
        m_pWindow->setEnabled(false);
    }
    ++g_nHolds;
}

CMainWindowHold::~CMainWindowHold() {
    --g_nHolds;
    if (CKelvaneApp* app = theApp(); app && app->m_nPrintJobs > 0)
        --app->m_nPrintJobs;
    // The QPointer is null if the window was destroyed during the job.
    if (m_pWindow && m_bWasEnabled)
        m_pWindow->setEnabled(true);
}

bool CMainWindowHold::Held() {
    return g_nHolds > 0;
}
