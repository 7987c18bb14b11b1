// The crash report: child processes crash with the reporter installed; the
// report is appended beside the program and the marker is left.
#include "app/crash_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `f` where an exception cannot escape (gtest would catch it otherwise).
template <class F>
void NoExcept(F f) noexcept {
    f();
}

// Runs `crash` in a child with the reporter for `program`; the child's end status.
template <class F>
int CrashChild(const QString& program, F crash) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        CCrashReporter reporter(program);
        NoExcept(crash);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CrashReport, SegfaultAndUncaughtExceptionAppendReportsAndLeaveTheMarker) {
    QTemporaryDir dir;
    // A dotted folder and a program name without an extension.
    const QString program = dir.path() + "/v1.2/korvelan";
    QDir().mkpath(dir.path() + "/v1.2");
    const int segv = CrashChild(program, [] {
        volatile int* p = nullptr;
        *p = 1;
    });
    EXPECT_TRUE(WIFSIGNALED(segv));
    EXPECT_EQ(WTERMSIG(segv), SIGSEGV);
    EXPECT_TRUE(QFile::exists(program + ".BAD"));
    const QByteArray first = Read(program + ".TXT");
    EXPECT_TRUE(first.startsWith("//=====================================================\n")) << first.left(80).toStdString();
    EXPECT_TRUE(first.contains("SIGSEGV"));
    EXPECT_TRUE(first.contains("Fault address:  0000000000000000"));
    EXPECT_TRUE(first.contains("\nRegisters:\n"));
    EXPECT_TRUE(first.contains("\nCall stack:\n"));

    const int thrown = CrashChild(program, [] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(WIFSIGNALED(thrown));
    EXPECT_EQ(WTERMSIG(thrown), SIGABRT);
    const QByteArray both = Read(program + ".TXT");
    EXPECT_TRUE(both.startsWith(first));
    EXPECT_EQ(both.count("//====================================================="), 2);
    EXPECT_TRUE(both.mid(first.size()).contains("UNCAUGHT_EXCEPTION"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/v1.TXT"));
}

TEST(CrashReport, UninstallingPutsThePreviousHandlersBack) {
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);
    {
        QTemporaryDir dir;
        CCrashReporter reporter(dir.path() + "/prog");
        EXPECT_EQ(reporter.ReportPath(), dir.path() + "/prog.TXT");
        struct sigaction during {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    }
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
