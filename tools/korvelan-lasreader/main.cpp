// korvelan-lasreader: checks a LAS file and imports its curves, well header
// and core data into a well of the database.
//
// Started by the program's LAS... command: the connection and the log's well
// come from section "Las Transfer Parameters" of the settings file beside the
// program ("DSN", "Database Server", "UserID", "UWI", "Well Name", "Project"),
// the password from standard input; a window opens.
//
// Unattended, with the same parameters (options override them):
//   korvelan-lasreader [|] --check FILE [--unwrap]
//   korvelan-lasreader [|] --import FILE [--curves GR,DT] [--into GR=Gamma Ray]
//       [--replace] [--depths convert|as-is] [--unwrap] [--no-header]
//       [--cores | --no-cores] [--sections | --no-sections] [--yes]
//       [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]
// --check reads and checks the file without connecting. --depths answers the
// question asked when the file's depth unit is not the well's; --unwrap lets
// a wrapped file be unwrapped into "uw_" + its name; --yes answers the other
// questions (a file of another well) with Yes. Without --curves the file's
// core data and sections (tops, surveys, perforations, tests) come too unless
// left out; with --curves only what --cores and --sections add. An import
// that would remove or change rows the well holds (stored samples, a changed
// top, a plug) names them and imports nothing unless --yes or --replace says
// to replace them. Exit status 0 when the work
// was done, 1 when it was not or stored nothing (the reason on standard
// error), 2 for a usage error;
// --help prints the usage and exits 0.
#include "common/dyna_database.h"
#include "common/sibling_program.h"
#include "import/las_reader_dlg.h"
#include "import/las_well_import.h"
#include "schema/replaced_rows.h"
#include "platform/local_service.h"
#include "platform/profile.h"
#include "platform/qtinteraction.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

namespace {

const QString kProgram = QStringLiteral("korvelan-lasreader");
const QString kSection = QStringLiteral("Las Transfer Parameters");

QString Setting(const char* key) {
    return kv::profile().readString(kSection, QString::fromLatin1(key), QString());
}

const char* const kUsage =
    "usage: korvelan-lasreader [|] [--check FILE | --import FILE] [--curves A,B] [--into A=ID]\n"
    "       [--replace] [--depths convert|as-is] [--unwrap] [--no-header] [--cores|--no-cores]\n"
    "       [--sections|--no-sections] [--yes]\n"
    "       [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]\n";

int Usage(bool asked = false) {
    return kv::sibling::usage(kUsage, asked);
}

// The options of an import alone.
const QStringList kImportOnly{QStringLiteral("curves"),      QStringLiteral("into"),
                              QStringLiteral("replace"),     QStringLiteral("depths"),
                              QStringLiteral("no-header"),   QStringLiteral("cores"),
                              QStringLiteral("no-cores"),    QStringLiteral("sections"),
                              QStringLiteral("no-sections"), QStringLiteral("yes")};

// An option the task leaves unused is refused; 0 when every one is used.
int RefuseUnused(const kv::sibling::Invocation& inv) {
    const bool check = inv.has(QStringLiteral("check")), import = inv.has(QStringLiteral("import"));
    auto both = [&](const char* a, const char* b) {
        if (!inv.has(QLatin1String(a)) || !inv.has(QLatin1String(b)))
            return 0;
        kv::sibling::say(kProgram,
                         QStringLiteral("--%1 and --%2 do not go together. Nothing was done.")
                             .arg(QLatin1String(a), QLatin1String(b)),
                         true);
        return 2;
    };
    for (const auto& [one, other] : {std::pair{"check", "import"}, std::pair{"cores", "no-cores"},
                                     std::pair{"sections", "no-sections"}})
        if (const int refused = both(one, other))
            return refused;
    // The connection a script gives every run may stand beside --check,
    // which connects to nothing; the well and the import's choices may not.
    if (check)
        return kv::sibling::refuseUnused(
            kProgram, inv, kImportOnly + QStringList{QStringLiteral("uwi")},
            QStringLiteral("not used by --check: it reads the file alone, into no well."));
    if (!import)
        return kv::sibling::refuseUnused(
            kProgram, inv, kImportOnly + QStringList{QStringLiteral("unwrap")},
            QStringLiteral("used with --import only: the window asks for what it imports."));
    return 0;
}

int Unattended(const kv::sibling::Invocation& inv, kv::sibling::Identity identity) {
    const QString depths = inv.option(QStringLiteral("depths"));
    if (!depths.isEmpty() && depths != u"convert" && depths != u"as-is")
        return Usage();
    const bool yes = inv.has(QStringLiteral("yes"));
    const bool unwrap = inv.has(QStringLiteral("unwrap"));
    const bool replaceAllowed = yes || inv.has(QStringLiteral("replace"));
    auto answer = [&](const QString& caption, unsigned) {
        if (caption == u"Depth Units")
            return depths == u"convert" ? int(kv::IdYes) : depths == u"as-is" ? int(kv::IdNo) : 0;
        if (caption == u"Wrapped LAS File")
            return unwrap ? int(kv::IdYes) : 0;
        // Stored rows are removed or changed only when --replace or --yes says so.
        if (caption == QLatin1String(kv::kReplaceStoredDataCaption))
            return replaceAllowed ? int(kv::IdYes) : int(kv::IdNo);
        return yes ? int(kv::IdYes) : 0;
    };
    kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, answer));
    kv::sibling::ConsoleProgress progress(kProgram);

    const bool check = inv.has(QStringLiteral("check"));
    const QString path = inv.option(check ? QStringLiteral("check") : QStringLiteral("import"));
    if (path.isEmpty())
        return Usage();

    std::unique_ptr<CDynaDatabase> db;
    if (!check && !(db = kv::sibling::connectOrSay(identity, kProgram)))
        return 1;
    CLasWellImport import(db.get());
    import.m_pProgress = &progress;
    progress.progress(0, QStringLiteral("Reading ") + path);
    const bool read = import.Read(path);
    if (check) {
        kv::sibling::say(kProgram, import.Path());
        for (const QString& line : import.HeaderText().split(u'\n'))
            kv::sibling::say(kProgram, line);
        const QString findings = import.Findings();
        if (findings.isEmpty())
            kv::sibling::say(kProgram, QStringLiteral("No problems found."));
        for (const QString& line : findings.split(u'\n', Qt::SkipEmptyParts))
            kv::sibling::say(kProgram, QStringLiteral("Finding: ") + line);
        if (!read) {
            kv::sibling::say(kProgram, QStringLiteral("Cannot be imported: ") + import.Error(), true);
            return 1;
        }
        kv::sibling::say(kProgram, QStringLiteral("Curves: ") + import.AllCurves().join(QStringLiteral(", ")));
        if (const QStringList out = import.LeftOut(); !out.isEmpty())
            kv::sibling::say(kProgram, QStringLiteral("Left out: ") + out.join(QStringLiteral(", ")));
        kv::sibling::say(kProgram, QStringLiteral("Core rows: %1").arg(import.CoreRowCount()));
        if (const int rows = import.SectionRowCount(); rows > 0)
            kv::sibling::say(
                kProgram,
                QStringLiteral("Rows of tops, surveys, perforations and tests: %1").arg(rows));
        return 0;
    }
    if (!read) {
        kv::sibling::say(kProgram, QStringLiteral("Nothing was imported: ") + import.Error(), true);
        return 1;
    }
    CLasWellImport::Options options;
    options.uwi = inv.option(QStringLiteral("uwi"), Setting("UWI"));
    options.userId = identity.userId;
    const QString curves = inv.option(QStringLiteral("curves"));
    options.curves = curves.isEmpty() ? import.AllCurves() : curves.split(u',', Qt::SkipEmptyParts);
    for (const QString& pair : inv.option(QStringLiteral("into")).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq <= 0)
            return Usage();
        options.targets[pair.left(eq).trimmed()] = pair.mid(eq + 1).trimmed();
    }
    options.replace = inv.has(QStringLiteral("replace"));
    options.header = !inv.has(QStringLiteral("no-header"));
    // Chosen curves are an import of those curves: the other sections only when asked for.
    const bool some = !curves.isEmpty();
    options.cores = some ? inv.has(QStringLiteral("cores")) : !inv.has(QStringLiteral("no-cores"));
    options.sections = some ? inv.has(QStringLiteral("sections")) : !inv.has(QStringLiteral("no-sections"));
    const CLasWellImport::Result result = import.Import(options);
    if (!result.ok) {
        kv::sibling::say(kProgram, QString(result.message).replace(u'\n', u' '), true);
        if (result.cancelled && !yes &&
            result.message.contains(QLatin1String("the file is of another well")))
            kv::sibling::say(
                kProgram,
                QStringLiteral("Give --yes to import it into the well given (--uwi) all the same."),
                true);
        if (result.keptStoredRows && !replaceAllowed)
            kv::sibling::say(kProgram,
                             QStringLiteral("Give --yes to let the import replace them (--replace also replaces "
                                            "the curves' stored samples instead of merging)."),
                             true);
        return 1;
    }
    // An import that added or changed no row did not do what was asked.
    if (CLasWellImport::StoredNothing(result)) {
        for (const QString& line : result.message.split(u'\n'))
            kv::sibling::say(kProgram, line, true);
        return 1;
    }
    for (const QString& line : result.message.split(u'\n'))
        kv::sibling::say(kProgram, line);
    // A program showing the well's log redraws it now; without one running
    // (or serving its refresh topic) the user is told once.
    QString why;
    if (!CLasReaderDlg::AskProgramToRedraw(result.uwi, &why))
        kv::sibling::say(kProgram, QStringLiteral("No open log was told to redraw (%1); an open log shows the "
                                                  "import after View > Refresh Data.")
                                       .arg(why));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(
        kv::sibling::arguments(argc, argv),
        {QStringLiteral("replace"), QStringLiteral("unwrap"), QStringLiteral("no-header"),
         QStringLiteral("no-cores"), QStringLiteral("cores"), QStringLiteral("sections"),
         QStringLiteral("no-sections"), QStringLiteral("yes"), QStringLiteral("help")},
        {QStringLiteral("check"), QStringLiteral("import"), QStringLiteral("curves"),
         QStringLiteral("into"), QStringLiteral("depths"), QStringLiteral("uwi"),
         QStringLiteral("dsn"), QStringLiteral("user"), QStringLiteral("server")});
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty())
        return kv::sibling::usage(kProgram, inv, kUsage);
    if (const int refused = RefuseUnused(inv))
        return refused;
    const bool unattended = inv.has(QStringLiteral("check")) || inv.has(QStringLiteral("import"));
    const auto app = kv::sibling::makeApplication(argc, argv, unattended, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    const kv::sibling::Identity settings{Setting("DSN"), Setting("Database Server"), Setting("UserID"), QString()};
    kv::sibling::Identity identity = kv::sibling::identityOf(inv, settings, !inv.has(QStringLiteral("check")));
    if (unattended)
        return Unattended(inv, identity);

    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(QStringLiteral("LAS Reader"));
    std::unique_ptr<CDynaDatabase> db = kv::sibling::connectInteractively(identity, nullptr);
    if (!db)
        return 1;
    CLasReaderDlg dlg;
    dlg.m_pDatabase = db.get();
    dlg.m_strUwi = inv.option(QStringLiteral("uwi"), Setting("UWI"));
    dlg.m_strUserId = identity.userId;
    dlg.m_strWellName = Setting("Well Name");
    dlg.m_strProject = Setting("Project");
    dlg.doModal();
    db->Close();
    return 0;
}
