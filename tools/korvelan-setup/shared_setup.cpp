/*
 * Runs the shared-database form of korvelan-setup from argument list to exit status.
 * RunSharedSetup checks the options first, then takes the password from ReadPassword and hands
 * everything to SetUpSharedDatabase, whose returned lines go to standard output. Wrong options, a
 * missing name or user and absent input end with status 2 before the database is approached. A
 * database error gives 1, or 3 when the units are refused.
 */
#include "shared_setup.h"

#include "common/connect_errors.h"
#include "schema/database_setup.h"
#include "schema/schema_registry.h"

#include <QDir>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The password: typed at a prompt without echo when standard input is a
// terminal, else the first line of standard input. Never an argument, never a
// file of ours.
bool ReadPassword(const QString& user, QString& password) {
    const bool tty = isatty(STDIN_FILENO);
    termios saved {};
    if (tty) {
        // The prompt goes to standard error, so redirected standard output holds just the report
        // lines. The flush makes it visible before the read blocks.
        std::fprintf(stderr, "Password for %s: ", qUtf8Printable(user));
        std::fflush(stderr);
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards input typed before echo went off, so stray earlier keys
            // don't become part of the password.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    // Tells an empty line from no input at all: "\n" gives an empty password and true, while end
    // of input before the first byte gives false. A last line without a newline still counts.
    bool got = false;
    // c must stay an int: as a char, EOF could not be told from a valid byte 0xFF.
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        got = true;
        if (c == '\n')
            break;
        line += char(c);
    }
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    // Input with Windows line ends leaves a carriage return behind: "abc\r\n" is collected as
    // "abc\r" and becomes "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return got;
}

} // namespace

const char* const kSetupUsage =
    "usage: korvelan-setup [--home DIR] [--repoint] [--seed DIR] [--units metric|imperial]\n"
    "       korvelan-setup --dsn NAME --user USER [--seed DIR] [--units metric|imperial]\n"
    "\n"
    "The first form sets up the embedded database DIR/korvelan.db (DIR is ~/Korvelan\n"
    "unless --home says otherwise) and the user data source KORVELAN in the odbc.ini\n"
    "unixODBC reads ($ODBCINI when set). When KORVELAN already names another\n"
    "database file nothing is done unless --repoint points it at DIR/korvelan.db.\n"
    "The second form sets up a shared PostgreSQL database behind the existing data\n"
    "source NAME as USER; the password is read from standard input.\n"
    "\n"
    "  --home DIR       the home directory (database, symbols, report templates)\n"
    "  --repoint        point the data source at DIR/korvelan.db when it names another file\n"
    "  --seed DIR       the folder of the seed rows (default: home/seed of the sources)\n"
    "  --units U        metric (default) or imperial depths for a new database; an existing\n"
    "                   database keeps its own, and other units are refused (exit status 3)\n"
    "  --dsn NAME       the shared database's data source\n"
    "  --user USER      the user ID to set it up as\n"
    "  --help           this text\n";

// The option's presence decides, not its value: a trailing --dsn without a name still comes here
// and is refused by RunSharedSetup with the usage text.
bool WantsSharedSetup(const QStringList& args) { return args.contains(QStringLiteral("--dsn")); }

int RunSharedSetup(const QStringList& args) {
    QString dsn, user, units;
    QDir seed = DefaultSeedDir();
    // Each option takes the following argument as its value, and ++i steps over it. Whatever
    // matches no branch, such as --home, --repoint or an option at the end without a value, is a
    // usage error. A repeated option keeps its last value, and units stays empty when --units is
    // absent.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 < args.size() && a == QLatin1String("--dsn"))
            dsn = args.at(++i);
        else if (i + 1 < args.size() && a == QLatin1String("--user"))
            user = args.at(++i);
        else if (i + 1 < args.size() && a == QLatin1String("--seed"))
            seed = QDir(QDir(args.at(++i)).absolutePath());
        else if (i + 1 < args.size() && a == QLatin1String("--units") && !UnitsOption(args.at(i + 1)).isEmpty())
            units = UnitsOption(args.at(++i));
        else {
            std::fputs(kSetupUsage, stderr);
            return 2;
        }
    }
    if (dsn.isEmpty() || user.isEmpty()) {
        std::fprintf(stderr, "korvelan-setup: --dsn needs a data source name and --user a user ID\n");
        return 2;
    }
    QString password;
    if (!ReadPassword(user, password)) {
        std::fprintf(stderr, "korvelan-setup: no password on standard input\n");
        return 2;
    }
    try {
        for (const QString& line : SetUpSharedDatabase(dsn, user, password, seed, units))
            std::printf("%s\n", qUtf8Printable(line));
    } catch (const kv::DbError& e) {
        // The message is filtered with the password, so this must come before the password is
        // overwritten.
        std::fprintf(stderr, "korvelan-setup: %s\n", qUtf8Printable(WithoutSecret(QString::fromUtf8(e.what()), password)));
        password.fill(QChar(u'\0'));
        // A refusal of the units, as the embedded set-up's refusals.
        return dynamic_cast<const UnitsOfExistingDatabase*>(&e) ? 3 : 1;
    }
    password.fill(QChar(u'\0'));
    return 0;
}
