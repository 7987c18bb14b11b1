#pragma once
// What the data-transfer program is asked to do: the keys the program writes
// to section "Data Transfer Parameters" of the settings file before it starts
// the tool (Export / Import Log / Well and Backup), or the same as options of
// the command line for scripts. A password is never an argument: it is the
// first line of standard input.
//
//   korvelan-transfer                    the window, with the settings' keys
//   korvelan-transfer '|'                the same, as the program starts it (password on standard input)
//   korvelan-transfer --export --dsn KORVELAN --user korvelan --uwi W1 --file w1.exp
//   korvelan-transfer --import --dsn KORVELAN --user korvelan --file w1.exp [--replace]
//   korvelan-transfer --backup --dsn KORVELAN --user korvelan --file all.exp   (no --uwi: every well)
#include <QString>
#include <QStringList>

namespace kv {
class IniFile;
}

namespace kv::transfer {

struct TransferParameters {
    QString dsn;
    QString server;      // the dialect ("Database Server"); empty: MICROSOFT JET
    QString user;
    QString password;
    QString type;        // "export" or "import" ("Transfer Type")
    QString project;     // the log ("Project")
    QString logType;     // "vert", "horz" or empty ("Log Type")
    QString uwi;         // "UWI"
    QString wellName;    // "Well Name"
    bool backup = false; // "Backup" = "y": export to `fileName` without a question
    QString fileName;    // "File Name"
    bool update = false; // export UPDATE blocks (matching rows updated, nothing deleted)
    bool wholeWell = false; // export the well and all its logs even when a log is named
    bool replace = false;   // unattended import: Yes to deleting or changing rows the database holds
    QString homeDir;     // empty: "Home Directory" of "General"
    QString settings;    // the settings file; empty: KORVELAN32.INI beside the program
    bool unattended = false; // no window: progress on standard error, the result on standard output
};

// The keys of "Data Transfer Parameters" as the program wrote them.
void ReadSettingsParameters(const kv::IniFile& settings, TransferParameters& p);

// What the command line asks. `fromProgram` is set for the program's own start
// (no option, at most its "|"-joined argument): the settings' keys hold the
// parameters. False with `error` for an unknown or incomplete option.
bool ParseCommandLine(const QStringList& arguments, TransferParameters& p, bool* fromProgram, QString* error);

// The options, for --help and usage errors.
QString UsageText();

// Exit codes of the program, as the suite's companion programs end: the work
// done; not done (failed or cancelled: nothing written, nothing changed); the
// command line makes no task.
enum ExitCode { ExitDone = 0, ExitNotDone = 1, ExitUsage = 2 };

} // namespace kv::transfer
