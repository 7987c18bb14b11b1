#pragma once
// The crash report: fatal-signal handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) and the terminate handler (an uncaught exception) append a plain
// text report to the executable's path plus ".TXT" and create the empty
// bad-shutdown marker, the path plus ".BAD", which the next start-up finds.
// Then the signal's default action follows (the process ends as it would
// have). Installed once, before the application object, so crashes during
// start-up are covered too. The handlers only write to paths prepared at
// installation, through async-signal-safe calls.
#include <QString>

class CCrashReporter {
public:
    // Installs the handlers for the program file `programPath` (the running
    // executable when empty), keeping the handlers it replaces.
    explicit CCrashReporter(const QString& programPath = QString());
    // Puts the previous handlers back.
    ~CCrashReporter();
    CCrashReporter(const CCrashReporter&) = delete;
    CCrashReporter& operator=(const CCrashReporter&) = delete;

    QString ReportPath() const;
    QString MarkerPath() const;
};
