// Korvelan: the program's entry point.
//
// KORVELAN_EXIT_AFTER=<seconds> in the environment makes an unattended run
// (a smoke test under offscreen or xvfb) close itself: open dialogs are
// cancelled and File > Exit is run after that many seconds.
#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "common/message_box.h"
#include "platform/qtinteraction.h"

#include <QApplication>

// The log view's track panes, when the log view is part of the build.
#if __has_include("logview/install.h")
#include "logview/install.h"
#define KV_HAVE_LOGVIEW_PANES 1
#endif
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {
void ScheduleAutomatedExit(CKelvaneApp& app) {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KORVELAN_EXIT_AFTER", &ok);
    if (!ok || seconds < 0)
        return;
    auto* timer = new QTimer(&app);
    timer->setInterval(seconds * 1000 + 1);
    QObject::connect(timer, &QTimer::timeout, &app, [&app] {
        // Dialogs opened since start-up go first; then the frame closes.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        if (CMainFrame* frame = app.GetMainFrame())
            frame->executeCommand(ID_APP_EXIT);
        else
            QApplication::quit();
    });
    timer->start();
}
} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelan"));

    auto interaction = std::make_unique<kv::QtInteraction>();
    kv::QtInteraction* seam = interaction.get();
    kv::setInteraction(std::move(interaction));
    kv::setApplicationCaption(QStringLiteral("Korvelan"));
    InstallAppMessageBox();

    CKelvaneApp app;
#ifdef KV_HAVE_LOGVIEW_PANES
    kv::logview::InstallLogViewPanes();
#endif
    // Until the main frame exists, status texts go to stderr.
    app.m_fnMainFrameCreated = [seam](CMainFrame* frame) { seam->setStatusBar(frame->meterBar()); };
    ScheduleAutomatedExit(app);
    if (!app.InitInstance() || !app.GetMainFrame())
        return 0;
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
