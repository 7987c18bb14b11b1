/*
 * Gives the companion programs their common start: reading the command line, making the
 * application object, opening the database and talking to a console. The arguments go into an
 * Invocation, identityOf merges its values with the stored settings and the password from standard
 * input, and connect turns the result into an open connection. makeApplication decides between a
 * run with windows and an unattended one. Messages for the console pass through say, which puts
 * the program's name in front; wrong usage ends in exit status 2.
 */
#include "common/sibling_program.h"

#include "common/connect_database_dlg.h"
#include "common/connect_errors.h"
#include "common/dyna_database.h"
#include "common/sibling_launcher.h"
#include "common/well_read_door.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/profile.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace kv::sibling {

// A|B|| splits into A, B and two empty texts; dropping one leaves A, B and an empty value. Just
// one is removed, so that empty values at the end keep their positions.
QStringList splitJoined(const QString& joined) {
    QStringList values = joined.split(QLatin1Char('|'));
    // Every value is followed by "|": the text after the last bar is no value.
    if (!values.isEmpty() && values.back().isEmpty())
        values.removeLast();
    return values;
}

Invocation::Invocation(const QStringList& arguments, const QStringList& flags,
                       const QStringList& options) {
    bool joinedSeen = false;
    // Keeps the first problem of the run and, apart from it, the first that concerns an option: a
    // stray plain argument sets problem_ but not optionProblem_.
    auto note = [&](const QString& text, bool ofOption = true) {
        if (problem_.isEmpty())
            problem_ = text;
        if (ofOption && optionProblem_.isEmpty())
            optionProblem_ = text;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            // A known program says which options it has: any other is a
            // mistyped one, never an option it leaves unused.
            if (!options.isEmpty() && !flags.contains(name) && !options.contains(name)) {
                strays_ << a;
                note(QStringLiteral("Unknown option %1.").arg(a));
                // With --colr red A|B| the word red is skipped as the value of the unknown option,
                // while A|B| is left for the next round, which reads it as the joined parameters.
                if (i + 1 < arguments.size() &&
                    !arguments.at(i + 1).startsWith(QLatin1String("--")) &&
                    !arguments.at(i + 1).contains(QLatin1Char('|')))
                    ++i; // its value goes with it
                continue;
            }
            if (names_.contains(name))
                note(QStringLiteral("%1 is given twice.").arg(a));
            // A flag takes no value, and a following argument that starts with -- is not taken as
            // one: --dsn --user bob leaves dsn empty and gives bob to user.
            QString value;
            if (!flags.contains(name) && i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                value = arguments.at(++i);
            else if (options.contains(name))
                note(QStringLiteral("%1 needs a value.").arg(a));
            // The two lists grow together, also for an empty value, because option() uses the
            // index found in one to read the other.
            names_ << name;
            optionValues_ << value;
        } else if (!joinedSeen && a.contains(QLatin1Char('|'))) {
            joinedSeen = true;
            values_ = splitJoined(a);
        } else {
            strays_ << a;
            note(QStringLiteral("Unexpected argument \"%1\".").arg(a), false);
        }
    }
}

QStringList Invocation::given(const QStringList& options) const {
    QStringList out;
    for (const QString& o : options)
        if (names_.contains(o))
            out << QStringLiteral("--") + o;
    return out;
}

// Returns 0 when none of the options was given, so that the caller can go on. The text in why has
// to read on after "is" or "are" and bring its own full stop.
int refuseUnused(const QString& program, const Invocation& inv, const QStringList& unused,
                 const QString& why) {
    const QStringList named = inv.given(unused);
    if (named.isEmpty())
        return 0;
    say(program,
        QStringLiteral("%1 %2 %3 Nothing was done.")
            .arg(named.join(QStringLiteral(", ")),
                 named.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), why),
        true);
    return 2;
}

int usage(const QString& program, const Invocation& inv, const char* text) {
    if (!inv.problem().isEmpty())
        say(program, inv.problem(), true);
    return usage(text, false);
}

bool Invocation::has(const QString& option) const { return names_.contains(option); }

// The last one given wins when an option is repeated. An option given without a value yields the
// empty text, not the fallback.
QString Invocation::option(const QString& option, const QString& fallback) const {
    const qsizetype i = names_.lastIndexOf(option);
    return i < 0 ? fallback : optionValues_.at(i);
}

QString readPasswordFromStdin() {
    // At a terminal nobody has piped a password in, and reading would wait for typing.
    if (::isatty(STDIN_FILENO))
        return {};
    QFile in;
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly))
        return {};
    QByteArray line = in.readLine(4096);
    // Only the line break is cut, so blanks at either end of a password survive.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QStringList arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

namespace {

// Sets the owner as transient parent of each parentless window as it is
// shown (before it is mapped, so that the window manager sees it at once).
class OwnerFilter final : public QObject {
public:
    explicit OwnerFilter(QWindow* owner) : owner_(owner) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !owner_)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && !w->parentWidget() && w->windowHandle() && w->windowHandle() != owner_ &&
            !w->windowHandle()->transientParent()) {
            w->windowHandle()->setTransientParent(owner_);
            // A modal window stands over the owner's whole family: the window
            // manager then sends keys typed into the launcher's window to it
            // (Enter pressing its default button). Modal over nothing of this
            // program's own, it is made an ordinary window over the owner.
            if (w->windowModality() != Qt::NonModal && !HasOtherWindow(w))
                w->setWindowModality(Qt::NonModal);
        }
        return false;
    }

private:
    static bool HasOtherWindow(const QWidget* w) {
        const QWidgetList all = QApplication::topLevelWidgets();
        return std::any_of(all.begin(), all.end(),
                           [w](const QWidget* o) { return o != w && o->isVisible() && o->isWindow(); });
    }

    QPointer<QWindow> owner_;
};

} // namespace

void standOver(QWindow* owner) {
    // Installed on the application object, the filter sees the events of windows made later too;
    // the application has to exist first.
    if (owner && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(new OwnerFilter(owner));
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool unattended, const QString& program) {
    std::unique_ptr<QCoreApplication> app;
    // Checked before QApplication is made, because that ends the process when it finds no display
    // to connect to.
    if (!unattended && !hasDisplay()) {
        say(program, QStringLiteral("no display to open the window on (DISPLAY is not set); "
                                    "run it with options to work without a window (--help lists them)."),
            true);
        return nullptr;
    }
    if (unattended)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(program);
    // The launcher's window: ours come up over it.
    bool ok = false;
    const quint64 owner = qEnvironmentVariable(kSiblingOwnerVariable).toULongLong(&ok);
    // The id is an X11 window number, so it is used just on the xcb platform. An unset or
    // unreadable variable leaves ok false.
    if (!unattended && ok && owner != 0 && QGuiApplication::platformName() == QLatin1String("xcb")) {
        QWindow* foreign = QWindow::fromWinId(WId(owner));
        if (foreign) {
            QObject::connect(app.get(), &QCoreApplication::aboutToQuit, foreign, &QObject::deleteLater);
            standOver(foreign);
        }
    }
    return app;
}

Identity identityOf(const Invocation& inv, const Identity& settings, bool withPassword) {
    // A named option beats the joined value at this position, and that beats the setting:
    // WELLS||anna| with --user bob gives data source WELLS, the server from the settings and user
    // bob.
    auto pick = [&](const char* option, int index, const QString& fallback) {
        const QString value = inv.value(index);
        return inv.option(QString::fromLatin1(option), value.isEmpty() ? fallback : value);
    };
    Identity identity;
    identity.dataSource = pick("dsn", 0, settings.dataSource);
    identity.server = pick("server", 1, settings.server);
    identity.userId = pick("user", 2, settings.userId);
    if (withPassword)
        identity.password = readPasswordFromStdin();
    return identity;
}

QString homeDirectory(const Invocation& inv) {
    return kv::mapStoredPath(inv.option(
        QStringLiteral("home"), kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"), {})));
}

std::unique_ptr<CDynaDatabase> connectOrSay(const Identity& identity, const QString& program) {
    QString error;
    std::unique_ptr<CDynaDatabase> db = connect(identity, &error);
    if (!db)
        say(program, error, true);
    return db;
}

// A missing data source, an Open that returns false and a thrown DbError all end as a null pointer
// with the reason in error, so the caller needs no try block for DbError.
std::unique_ptr<CDynaDatabase> connect(const Identity& identity, QString* error) {
    if (identity.dataSource.isEmpty()) {
        if (error)
            *error = QStringLiteral("No data source was given.");
        return nullptr;
    }
    auto db = std::make_unique<CDynaDatabase>();
    const QString dialect = identity.server.isEmpty() ? QString::fromLatin1(kDialectJet) : identity.server;
    db->m_dialect = dialect;
    db->m_useDynaset = DynasetSettingFor(dialect);
    db->SetLoginTimeout(30);
    try {
        if (db->Open(identity.dataSource, identity.userId, identity.password, CursorLibSettingFor(dialect))) {
            kv::SetWellsNamedFromOutside(db.get(), true);
            return db;
        }
        if (error)
            *error = QStringLiteral("The connection to %1 was not made.").arg(identity.dataSource);
    } catch (const kv::DbError& e) {
        if (error)
            *error = QStringLiteral("Could not connect to %1: ").arg(identity.dataSource) +
                     ConnectFailureText(e, identity.password);
    }
    return nullptr;
}

std::unique_ptr<CDynaDatabase> connectInteractively(Identity& identity, QWidget* parent) {
    // A silent attempt comes first when data source and user are known; if it fails, the message
    // is shown and the dialog opens as a second way in.
    if (!identity.dataSource.isEmpty() && !identity.userId.isEmpty()) {
        QString error;
        if (auto db = connect(identity, &error))
            return db;
        kv::ui().messageBox(error, QStringLiteral("Connect"), kv::mb::Ok | kv::mb::IconError);
    }
    CConnectDatabaseDlg dlg(parent);
    if (!identity.userId.isEmpty())
        dlg.m_strUserId = identity.userId;
    if (dlg.doModal() != CConnectDatabaseDlg::kConnected)
        return nullptr;
    identity.dataSource = dlg.m_strDataSourceName;
    identity.server = dlg.m_strDialect;
    identity.userId = dlg.m_strUserId;
    identity.password = dlg.m_strPassword;
    auto db = dlg.TakeConnection();
    if (db) {
        db->m_dialect = identity.server;
        kv::SetWellsNamedFromOutside(db.get(), true);
    }
    return db;
}

ConsoleInteraction::ConsoleInteraction(QString program, Answer answer)
    : program_(std::move(program)), answer_(std::move(answer)) {}

int ConsoleInteraction::messageBox(const QString& text, const QString& caption, unsigned style) {
    say(program_, (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) + QString(text).replace(u'\n', u' '),
        true);
    const unsigned buttons = style & kv::mb::ButtonMask;
    if (buttons == kv::mb::Ok)
        return kv::IdOk;
    // A single OK has been answered above without asking. A result of 0 from answer_ means no
    // decision, and the refusing button is then taken: No, Abort or Cancel.
    const int answer = answer_ ? answer_(caption, style) : 0;
    if (answer)
        return answer;
    switch (buttons) {
    case kv::mb::YesNo:
        return kv::IdNo;
    case kv::mb::AbortRetryIgnore:
        return kv::IdAbort;
    default:
        return kv::IdCancel;
    }
}

void ConsoleInteraction::statusText(const QString& text) {
    if (!text.isEmpty())
        say(program_, text, true);
}

bool ConsoleProgress::progress(double fraction, const QString& text) {
    // A line is printed for a new text or a higher tenth: 0.41 gives tenth 4 and prints, 0.45
    // stays at 4 and is silent, 0.52 prints again. The highest tenth is kept, so a fraction that
    // falls back does not repeat lines.
    const int tenth = int(fraction * 10);
    if ((!text.isEmpty() && text != lastText_) || tenth > lastTenth_) {
        if (!text.isEmpty())
            lastText_ = text;
        lastTenth_ = std::max(lastTenth_, tenth);
        // A step that names no work yet still says what the figure is.
        say(program_,
            QStringLiteral("%1 (%2%)")
                .arg(lastText_.isEmpty() ? QStringLiteral("Working") : lastText_)
                .arg(int(fraction * 100)),
            true);
    }
    // A console run has no Cancel button, so the work is told to go on.
    return true;
}

void say(const QString& program, const QString& text, bool error) {
    std::fprintf(error ? stderr : stdout, "%s: %s\n", qUtf8Printable(program), qUtf8Printable(text));
    std::fflush(error ? stderr : stdout);
}

// Help that was asked for is normal output with status 0; shown because of wrong arguments it goes
// to the error stream with status 2.
int usage(const char* text, bool asked) {
    std::fputs(text, asked ? stdout : stderr);
    return asked ? 0 : 2;
}

} // namespace kv::sibling
