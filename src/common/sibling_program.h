#pragma once
// The child side of the sibling programs (sibling_launcher.h is the parent's):
// what a companion program of the suite reads from its command line and its
// standard input, how it connects, and how it talks when it runs unattended.
//
// The launcher passes one argument, the "|"-joined values (the password's
// place among them left empty), and writes the password with a line break to
// standard input. The same program run from a shell takes options after that
// argument ("--import FILE", "--dsn NAME" ...); an option's value overrides
// what the settings file and the argument say.
#include <QString>
#include <QStringList>

#include "common/progress_sink.h"
#include "platform/interaction.h"

#include <functional>
#include <memory>

class CDynaDatabase;
class QCoreApplication;
class QWidget;
class QWindow;

namespace kv::sibling {

// A command line taken apart: the values of the "|"-joined argument and the
// options ("--name value" or a bare "--flag").
class Invocation {
public:
    // `arguments` without the program's name. The first argument that holds
    // "|" is the joined values; every "--name" takes the next argument as its
    // value unless it is one of `flags` or the next one starts with "--".
    // `options`, when given, are the options that take a value: any other
    // option than those and `flags` is unknown, and one of them without its
    // value is missing it (both in problem()).
    Invocation(const QStringList& arguments, const QStringList& flags = {},
               const QStringList& options = {});

    const QStringList& values() const { return values_; }
    // The value at `index` of the joined argument (empty when missing).
    QString value(int index) const { return index < values_.size() ? values_.at(index) : QString(); }
    bool has(const QString& option) const;
    QString option(const QString& option, const QString& fallback = QString()) const;
    // Unknown options and stray arguments, for a usage message.
    const QStringList& strays() const { return strays_; }
    // Why the line cannot be taken as given, in words (an unknown option,
    // one given twice or without its value, a stray argument); empty when it can.
    const QString& problem() const { return problem_; }
    // The same of its options alone (a program that takes plain arguments).
    const QString& optionProblem() const { return optionProblem_; }
    // Of `options`, those the line gives, as "--name": for a refusal of the
    // options a task does not use.
    QStringList given(const QStringList& options) const;

private:
    QStringList values_;
    QStringList names_;
    QStringList optionValues_;
    QStringList strays_;
    QString problem_;
    QString optionProblem_;
};

// Refuses, when the line gives any of `unused` (option names without "--"),
// with a line on standard error naming them and `why` ("goes with --out:
// the window chooses the curves itself"); the exit status of a usage error
// (2), or 0 when none is given.
int refuseUnused(const QString& program, const Invocation& inv, const QStringList& unused,
                 const QString& why);
// Says the line's problem on standard error, then the usage text; the exit
// status of a usage error.
int usage(const QString& program, const Invocation& inv, const char* text);

// The values of a "|"-joined argument: every value is followed by "|".
QStringList splitJoined(const QString& joined);

// The password line the launcher writes to standard input; empty when
// standard input is a terminal (nothing is waited for) or holds nothing.
QString readPasswordFromStdin();

// Who connects: data source, database server (the dialect name), user ID and password.
struct Identity {
    QString dataSource;
    QString server;
    QString userId;
    QString password;
};

// The command line after the program's name.
QStringList arguments(int argc, char** argv);
// The application object, named after the program: a plain one for an
// unattended run (no screen needed), the widgets' one for a window. A window
// without a screen to show it on is refused in one line on standard error
// (null: the program ends with ExitNotDone), where Qt would abort.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool unattended, const QString& program);
// Makes every window the program shows without a parent stand over `owner`
// (its transient parent), so that the window manager puts it in front of the
// window it was started from, even while the user is still working there.
// The windowed application of makeApplication does this for the window the
// launcher names (X11 only: elsewhere a foreign window cannot be named).
void standOver(QWindow* owner);
// True when Qt has somewhere to show a window: QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY is set.
bool hasDisplay();
// The status of a companion program that did not do its work.
inline constexpr int ExitNotDone = 1;

// The identity of a run: each of data source, database server and user ID
// from its option (--dsn, --server, --user), else from the joined values 0
// to 2 (3 is the password's empty place), else from `settings`; the password
// from standard input unless `withPassword` is false.
Identity identityOf(const Invocation& inv, const Identity& settings = {}, bool withPassword = true);
// The home directory: --home, else "Home Directory" of section "General" of
// the settings file beside the program.
QString homeDirectory(const Invocation& inv);
// Unattended: connects, or says why not (standard error) and gives null.
std::unique_ptr<CDynaDatabase> connectOrSay(const Identity& identity, const QString& program);

// Connects with the identity (the dialect's connection settings of the
// settings file); null with `error` (never holding the password) on failure.
std::unique_ptr<CDynaDatabase> connect(const Identity& identity, QString* error);
// In a window: connects, and when the identity is not enough or connecting
// fails, shows the Connect dialog; the identity then takes what was chosen.
// Null when the user gave up.
std::unique_ptr<CDynaDatabase> connectInteractively(Identity& identity, QWidget* parent);

// An unattended run's seam: every message goes to standard error as
// "<program>: <caption>: <text>"; a question is answered by `answer` (its
// caption and style), or with No / Cancel when it gives 0; file choosers
// return nothing.
class ConsoleInteraction final : public kv::Interaction {
public:
    using Answer = std::function<int(const QString& caption, unsigned style)>;
    ConsoleInteraction(QString program, Answer answer);
    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    void statusText(const QString& text) override;
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

private:
    QString program_;
    Answer answer_;
};

// Progress of an unattended run: a line on standard error for each new text
// and every tenth of the work; never cancelled.
class ConsoleProgress final : public kv::ProgressSink {
public:
    explicit ConsoleProgress(QString program) : program_(std::move(program)) {}
    bool progress(double fraction, const QString& text = QString()) override;
    bool cancelled() const override { return false; }

private:
    QString program_;
    QString lastText_;
    int lastTenth_ = -1;
};

// Writes "<program>: <text>" to standard output (a result) or error.
void say(const QString& program, const QString& text, bool error = false);

// A companion's usage text: asked for (--help) on standard output and exit
// status 0, after a wrong command line on standard error and status 2.
int usage(const char* text, bool asked);

} // namespace kv::sibling
