#pragma once
// The sibling programs of the suite: a fixed table of executables that live
// beside this program, started with an argument vector (never through a
// shell). Parameters travel as one argument, each value followed by "|"; a
// password never goes on the command line, where every local user can read
// it: its place in the argument stays empty and it is written to the child's
// standard input, followed by a line break.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

enum class Sibling {
    DataTransfer,    // log and well import, export and backup
    LasReader,       // LAS import
    LasExport,       // LAS export of a well
    LithExport,      // ASCII lithology export
    ReportPrinter,   // morning and well-end reports
    ReportsToWord,   // reports as word-processor documents
    SurveyViewer,    // directional survey viewer
    CoreGraphics,    // core photo profile tool
    DatabaseManager, // compact and repair
    SymbolEditor,    // metafile symbol editor
};

// The executable's file name ("korvelan-transfer", ...) and a readable role
// name for messages ("The data-transfer tool").
QString siblingExecutable(Sibling program);
QString siblingRole(Sibling program);

// What is started: the executable's full path, its arguments and what goes to
// its standard input (empty: nothing is written).
struct SiblingStart {
    QString path;
    QStringList arguments;
    QByteArray standardInput;
    QString role; // for messages
    // The window the user started it from (its native id; empty: none): the
    // companion's windows stand over it.
    QString ownerWindow;
    // Called on the user-interface thread when the program has ended (its
    // exit status; -1 when it crashed); empty: nobody waits.
    std::function<void(int exitCode)> finished;
};

// The environment variable that hands the owner window's native id to the
// companion (see kv::sibling::standOver).
inline constexpr char kSiblingOwnerVariable[] = "KORVELAN_OWNER_WINDOW";

// The "|"-joined parameter text: every value followed by "|" (empty values
// stay empty between their bars).
QString joinSiblingArguments(const QStringList& values);

// Starts a process; returns false with `error` set when it cannot be started.
using SiblingStarter = std::function<bool(const SiblingStart& start, QString& error)>;
// Replaces the process start (tests); an empty starter restores the real one.
// Returns the previous starter.
SiblingStarter setSiblingStarter(SiblingStarter starter);
// The folder the executables are looked up in (default: this program's own
// folder); an empty text restores the default.
void setSiblingDirectory(const QString& dir);
QString siblingDirectory();

// Starts a sibling program. `parameters` become one "|"-joined argument
// (none when the list is empty); `password`, when not empty, goes to standard
// input only. On failure `failure` holds "Failed to load program: " and the
// reason (the program not installed, or why it would not start).
bool startSibling(Sibling program, const QStringList& parameters, const QString& password,
                  QString* failure = nullptr, std::function<void(int exitCode)> finished = {});

// Starts a sibling program with its own argument vector: each entry is one
// argument as it stands (a file path with blanks stays whole). Not waited for.
// Failures as startSibling.
bool startSiblingWithArguments(Sibling program, const QStringList& arguments, QString* failure = nullptr);

} // namespace kv
