/*
 * Turns a command line or a section of the settings file into one TransferParameters, which the
 * window and the unattended run both work from. ParseCommandLine has to come first: it may name
 * the settings file, and through fromProgram it tells whether the settings' keys are wanted at
 * all. It works in two passes, first storing what each option says and then checking the
 * combination, so options may come in any order. The first check that fails ends the parsing with
 * one message. ReadSettingsParameters checks nothing and simply overwrites the fields it has keys
 * for.
 */
#include "transfer/transfer_params.h"

#include "platform/ini_file.h"

namespace kv::transfer {

namespace {
const QString kSection = QStringLiteral("Data Transfer Parameters");
} // namespace

// Fields without a key here, such as password, homeDir, update and unattended, keep what they
// held. The others are replaced, whatever the command line put there, so this is meant for a start
// where fromProgram stayed true.
void ReadSettingsParameters(const kv::IniFile& ini, TransferParameters& p) {
    auto key = [&](const char* k) { return ini.readString(kSection, QString::fromLatin1(k)); };
    p.dsn = key("DSN");
    p.server = key("Database Server");
    p.user = key("UserID");
    // Lower-cased because the type is compared case-sensitively with "import" and "export" from
    // here on: "Import" would otherwise be taken for an export.
    p.type = key("Transfer Type").toLower();
    p.project = key("Project");
    p.logType = key("Log Type");
    p.uwi = key("UWI");
    p.wellName = key("Well Name");
    // "Backup" and "File Name" stay in the section after a backup (Import
    // leaves them): they count only with the export a backup writes.
    p.backup = p.type == QLatin1String("export") &&
               key("Backup").compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
    // With type "import" and a left-over "Backup" = "y", backup is false and the name stays empty,
    // so the window opens with an empty File box.
    p.fileName = p.backup ? key("File Name") : QString();
}

// Expects a freshly made `p`, since fields no option names are left alone and the checks read
// them. On failure `p` may be half filled and shouldn't be used. `error` may be null,
// `fromProgram` may not.
bool ParseCommandLine(const QStringList& args, TransferParameters& p, bool* fromProgram, QString* error) {
    *fromProgram = true;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QStringList given; // the options named, once each
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option given twice would leave one of its values unused.
        if (a.startsWith(QLatin1String("--"))) {
            if (given.contains(a))
                return fail(QStringLiteral("%1 is given twice.").arg(a));
            given << a;
        }
        // Takes the next argument and moves `i` past it, so the loop doesn't meet the value as an
        // argument of its own; `a` still refers to the option. Anything starting with "--" counts
        // as the next option: "--uwi --log L1" fails with "--uwi needs a value." An empty value is
        // accepted here and left to the checks at the end.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--")))
                return fail(QStringLiteral("%1 needs a value.").arg(a));
            into = args[++i];
            return true;
        };
        if (!a.startsWith(QLatin1String("--"))) {
            // The program's argument: its values followed by "|" (the
            // password's place, always left empty).
            if (a.endsWith(QLatin1Char('|')) && args.size() == 1)
                continue;
            return fail(QStringLiteral("Unexpected argument \"%1\".").arg(a));
        }
        if (a == QLatin1String("--settings")) {
            if (!value(p.settings))
                return false;
            continue; // the settings file alone keeps the program's start
        }
        *fromProgram = false;
        if (a == QLatin1String("--export")) {
            p.type = QStringLiteral("export");
        } else if (a == QLatin1String("--import")) {
            p.type = QStringLiteral("import");
        } else if (a == QLatin1String("--backup")) {
            // Type holds whatever came last: "--import --backup" ends as an export, "--backup
            // --import" as an import with backup set. That is why the conflict check below looks
            // at `given` and not at these fields.
            p.type = QStringLiteral("export");
            p.backup = true;
        } else if (a == QLatin1String("--update")) {
            p.update = true;
        } else if (a == QLatin1String("--replace")) {
            p.replace = true;
        } else if (a == QLatin1String("--whole-well")) {
            p.wholeWell = true;
        } else if (a == QLatin1String("--window")) {
            p.unattended = false;
            continue;
        } else if (a == QLatin1String("--dsn")) {
            if (!value(p.dsn))
                return false;
        } else if (a == QLatin1String("--server")) {
            if (!value(p.server))
                return false;
        } else if (a == QLatin1String("--user")) {
            if (!value(p.user))
                return false;
        } else if (a == QLatin1String("--uwi")) {
            if (!value(p.uwi))
                return false;
        } else if (a == QLatin1String("--log")) {
            if (!value(p.project))
                return false;
        } else if (a == QLatin1String("--file")) {
            if (!value(p.fileName))
                return false;
        } else if (a == QLatin1String("--home")) {
            if (!value(p.homeDir))
                return false;
        } else {
            return fail(QStringLiteral("Unknown option \"%1\".").arg(a));
        }
    }
    if (!*fromProgram) {
        // Naming a task or a parameter means a script, so the window must be asked for.
        // "--settings FILE" alone doesn't get here and keeps the window.
        p.unattended = !args.contains(QStringLiteral("--window"));
        // Every option is honoured by what the line asks, or refused: none
        // is left unused without a word.
        // A backup is an export ("--export --backup" says the same); an import is neither.
        if (given.contains(QStringLiteral("--import")) &&
            (given.contains(QStringLiteral("--export")) ||
             given.contains(QStringLiteral("--backup"))))
            return fail(
                QStringLiteral("--import does not go with --export or --backup: say one of them."));
        auto refuse = [&](const char* option, const QString& why) {
            return fail(QStringLiteral("%1 %2").arg(QLatin1String(option), why));
        };
        // The first match in this list is reported, not the first one typed: "--import --update
        // --uwi W1" complains about --uwi.
        if (p.type == QLatin1String("import")) {
            for (const char* o : {"--uwi", "--log", "--update", "--whole-well"})
                if (given.contains(QLatin1String(o)))
                    return refuse(
                        o, QStringLiteral(
                               "does not go with --import: the file names its wells and logs, "
                               "and how its rows are read."));
        } else if (!p.type.isEmpty()) {
            if (p.replace)
                return refuse(
                    "--replace",
                    QStringLiteral("goes with --import: an export replaces no stored row."));
            if (p.backup && given.contains(QStringLiteral("--log")))
                return refuse("--log",
                              QStringLiteral(
                                  "does not go with --backup: a backup holds the well of --uwi, or "
                                  "without it every well."));
            if (p.backup && p.wholeWell)
                return refuse(
                    "--whole-well",
                    QStringLiteral("does not go with --backup: a backup holds the well of "
                                   "--uwi whole, or without it every well."));
        }
        if (!p.unattended && p.replace)
            return refuse(
                "--replace",
                QStringLiteral("does not go with --window: the window asks its question."));
        // From here on, only what an unattended run can't do without is checked, as in the window
        // the user can still fill it in. The order sets which gap is named first: "--export --dsn
        // K" passes the first two checks and stops at --file.
        if (p.unattended && p.type.isEmpty())
            return fail(QStringLiteral("Say --export, --import or --backup."));
        if (p.unattended && p.dsn.isEmpty())
            return fail(QStringLiteral("--dsn names the data source."));
        if (p.unattended && p.fileName.isEmpty())
            return fail(QStringLiteral("--file names the EXP file."));
        // A backup is exempt because no UWI means every well there, and an import because its file
        // names the wells. A log alone is enough for an export.
        if (p.unattended && p.type == QLatin1String("export") && !p.backup && p.uwi.isEmpty() &&
            p.project.isEmpty())
            return fail(QStringLiteral("--uwi names the well (or --log the log) to export."));
    }
    return true;
}

// Goes to standard output for --help and to standard error after a refused command line. Nothing
// ties it to the option tests above, so a new option has to be added in both places.
QString UsageText() {
    return QStringLiteral(
        "Usage: korvelan-transfer [--settings FILE]\n"
        "       korvelan-transfer --export|--import|--backup --dsn DSN [--user USER] --file FILE [options]\n"
        "Moves wells between Korvelan databases through EXP files. Without options it opens its\n"
        "window on the keys of \"Data Transfer Parameters\" in the settings file. A password is\n"
        "read from the first line of standard input.\n"
        "  --export          write the well named by --uwi, or the log named by --log, to --file\n"
        "  --whole-well      with --log: the log's well and all its logs\n"
        "  --update          write UPDATE blocks: matching rows are updated, nothing is deleted\n"
        "  --backup          write a backup: the well of --uwi, or without --uwi every well\n"
        "  --import          read --file into the database, in one transaction\n"
        "  --replace         with --import: the file may delete or change rows the database holds\n"
        "                    (its wells' and logs', the dictionaries, any other; without it such\n"
        "                    an import is refused and names them)\n"
        "  --server DIALECT  the data source's dialect (default MICROSOFT JET)\n"
        "  --home DIR        the home directory of the symbol and linked files (default: the\n"
        "                    folder of an embedded database made there, else the settings' home)\n"
        "  --window          show the window with these parameters instead of working unattended\n"
        "Unattended, a symbol file that differs from the one in the EXP file is kept, not replaced.\n"
        "Exit status: 0 done; 1 not done (failed or cancelled: nothing written or changed); 2 wrong options.\n");
}

} // namespace kv::transfer
