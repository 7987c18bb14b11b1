// Korvelan: the program's entry point.
//
// KORVELAN_EXIT_AFTER=<seconds> in the environment makes an unattended run
// (a smoke test under offscreen or xvfb): Connect is accepted with its
// defaults (or, with KORVELAN_USER set, that user ID and the password read
// from the first line of standard input), the log named by "MRU1" is opened, other dialogs end as Cancel and
// message boxes and status-bar texts are written to stderr; after that many seconds the program
// writes one line on what its main window shows ("korvelan: log LOG1 open,
// 3 panes") and runs File > Exit.
#include "app/crash_report.h"
#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "common/message_box.h"
#include "platform/qtinteraction.h"

#include "program/program_parts.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Message boxes of an unattended run: written to stderr and answered with
// the default button; the rest goes to the desktop's seam.
class UnattendedInteraction final : public kv::Interaction {
public:
    explicit UnattendedInteraction(std::unique_ptr<kv::QtInteraction> desktop) : desktop_(std::move(desktop)) {}
    int messageBox(const QString& text, const QString& caption, unsigned style) override {
        std::fprintf(stderr, "korvelan: message: %s%s%s\n", qUtf8Printable(caption), caption.isEmpty() ? "" : ": ",
                     qUtf8Printable(text));
        const kv::QtInteraction::BoxLayout layout = kv::QtInteraction::boxLayout(style);
        return kv::QtInteraction::resultOf(layout.defaultButton != QMessageBox::NoButton ? layout.defaultButton
                                                                                        : layout.buttons.front());
    }
    // No one reads the status bar: what it says goes to stderr too.
    void statusText(const QString& text) override {
        if (!text.isEmpty())
            std::fprintf(stderr, "korvelan: status: %s\n", qUtf8Printable(text));
        desktop_->statusText(text);
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    // No browser is started: the address goes to stderr.
    bool openUrl(const QUrl& url) override {
        std::fprintf(stderr, "korvelan: open: %s\n", qUtf8Printable(url.toString()));
        return true;
    }

private:
    std::unique_ptr<kv::QtInteraction> desktop_;
};

// Seconds of an unattended run, or -1.
int ExitAfterSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KORVELAN_EXIT_AFTER", &ok);
    return ok && seconds >= 0 ? seconds : -1;
}

void ScheduleAutomatedExit(CKelvaneApp& app, int seconds, bool& exitRun) {
    auto* timer = new QTimer(&app);
    timer->setInterval(seconds * 1000 + 1);
    QObject::connect(timer, &QTimer::timeout, &app, [&app, &exitRun] {
        // A dialog still open goes first; then the frame closes.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        std::fprintf(stderr, "korvelan: %s\n", qUtf8Printable(app.DescribeMainWindow()));
        if (CMainFrame* frame = app.GetMainFrame()) {
            exitRun = true;
            frame->executeCommand(ID_APP_EXIT);
        } else {
            QApplication::quit();
        }
    });
    timer->start();
}
} // namespace

int main(int argc, char** argv) {
    // First of all, so that crashes during start-up leave a report too.
    CCrashReporter crashReporter;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelan"));

    const int exitAfter = ExitAfterSeconds();
    auto interaction = std::make_unique<kv::QtInteraction>();
    kv::QtInteraction* seam = interaction.get();
    if (exitAfter >= 0)
        kv::setInteraction(std::make_unique<UnattendedInteraction>(std::move(interaction)));
    else
        kv::setInteraction(std::move(interaction));
    kv::setApplicationCaption(QStringLiteral("Korvelan"));
    InstallAppMessageBox();

    CKelvaneApp app;
    InstallProgramParts();
    // Until the main frame exists, status texts go to stderr.
    const bool unattended = exitAfter >= 0;
    app.m_fnMainFrameCreated = [seam, &app, unattended](CMainFrame* frame) {
        seam->setStatusBar(frame->statusPanes());
        frame->StartDdeService();
        // The exit dialog offers a backup first; an unattended run just ends.
        if (!unattended)
            frame->m_fnConfirmClose = [&app] { return app.ConfirmExit(); };
    };
    bool exitRun = false;
    if (exitAfter >= 0) {
        app.SetUnattended();
        ScheduleAutomatedExit(app, exitAfter, exitRun);
    }
    if (!app.InitInstance() || !app.GetMainFrame())
        return 0;
    const int code = QApplication::exec();
    app.ExitInstance();
    if (exitRun)
        std::fprintf(stderr, "korvelan: closed through File > Exit\n");
    return code;
}
