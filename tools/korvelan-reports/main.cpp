// korvelan-reports: prints the morning report or the well-end report of a
// well, laid out by the report template "morning.tpt" or "wellend.tpt" of the
// home directory's REPORT folder (REPORTI for imperial wells).
//
// Started by the program's report commands with one argument, the values
// data source, database server, user ID, (password), "morning" or "wellend",
// UWI and well name, each followed by "|"; the password comes on standard
// input. The print dialog chooses the printer (or a PDF file).
//
// Unattended, with the same parameters (options override them):
//   korvelan-reports "DSN|SERVER|USER||morning|UWI|NAME|" (--pdf FILE | --printer NAME)
//       [--templates DIR] [--home DIR] [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]
// Exit status 0 when the report was printed, 1 when not (the reason on
// standard error), 2 for a usage error.
#include "common/dyna_database.h"
#include "common/sibling_program.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/qtinteraction.h"
#include "print/log_print_job.h"
#include "print/well_report.h"
#include "schema/access_sets.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-reports");

const char* const kUsage =
    "usage: korvelan-reports \"DSN|SERVER|USER||morning|UWI|WELL NAME|\" [--pdf FILE | --printer "
    "NAME]\n"
    "       [--templates DIR] [--home DIR] [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]\n";

int Usage(bool asked = false) {
    return kv::sibling::usage(kUsage, asked);
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(
        kv::sibling::arguments(argc, argv), {QStringLiteral("help")},
        {QStringLiteral("pdf"), QStringLiteral("printer"), QStringLiteral("templates"),
         QStringLiteral("home"), QStringLiteral("kind"), QStringLiteral("uwi"),
         QStringLiteral("dsn"), QStringLiteral("user"), QStringLiteral("server")});
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty())
        return kv::sibling::usage(kProgram, inv, kUsage);
    // One report goes to one place.
    if (inv.has(QStringLiteral("pdf")) && inv.has(QStringLiteral("printer"))) {
        kv::sibling::say(
            kProgram,
            QStringLiteral("--pdf and --printer do not go together. Nothing was printed."), true);
        return 2;
    }
    const bool unattended = inv.has(QStringLiteral("pdf")) || inv.has(QStringLiteral("printer"));
    // Printing needs the GUI application (fonts), also without a screen.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = kv::sibling::makeApplication(argc, argv, false, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    kv::sibling::Identity identity = kv::sibling::identityOf(inv);
    // An option overrides the joined argument, as every other one does.
    const QString kind = inv.option(QStringLiteral("kind"), inv.value(4));
    const QString uwi = inv.option(QStringLiteral("uwi"), inv.value(5));
    const QString home = kv::sibling::homeDirectory(inv);
    if (kv::reports::TemplateFileName(kind).isEmpty())
        return Usage();

    if (unattended)
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
    else
        kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(kv::reports::ReportTitle(kind));
    auto fail = [&](const QString& text) {
        if (unattended)
            kv::sibling::say(kProgram, text, true);
        else
            kv::ui().messageBox(text, kv::reports::ReportTitle(kind), kv::mb::Ok | kv::mb::IconError);
        return 1;
    };
    if (uwi.isEmpty())
        return fail(QStringLiteral("No well was given: open the well's log and print the report from it."));

    std::unique_ptr<CDynaDatabase> db;
    if (unattended) {
        db = kv::sibling::connectOrSay(identity, kProgram);
        if (!db)
            return 1;
    } else {
        db = kv::sibling::connectInteractively(identity, nullptr);
        if (!db)
            return 1;
    }
    QString units;
    try {
        if (QString refused; !kv::MayReadWellOrSay(db.get(), uwi, QStringLiteral("Not printed"), &refused))
            return fail(refused);
        units = kv::reports::WellUnits(*db, uwi);
    } catch (const kv::DbError& e) {
        return fail(e.text());
    }
    if (units.isEmpty())
        return fail(QStringLiteral("The well %1 is not in the database.").arg(uwi));
    const QString path = kv::reports::FindTemplate(
        {inv.option(QStringLiteral("templates")), home, QStringLiteral(KV_SOURCE_HOME_DIR)}, units, kind);
    if (path.isEmpty())
        return fail(QStringLiteral("The report template %1 was found neither in %2 nor among the program's templates.")
                        .arg(kv::reports::TemplateFileName(kind), home.isEmpty() ? QStringLiteral("the home directory") : home));

    QPrinter printer(QPrinter::HighResolution);
    if (inv.has(QStringLiteral("pdf"))) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(inv.option(QStringLiteral("pdf")));
    } else if (inv.has(QStringLiteral("printer"))) {
        const QString name = inv.option(QStringLiteral("printer"));
        if (QPrinterInfo::printerInfo(name).isNull())
            return fail(QStringLiteral("There is no printer %1.").arg(name));
        printer.setPrinterName(name);
    } else if (!kv::reports::ChoosePrinter(printer, kind)) {
        return 0;
    }
    std::unique_ptr<kv::ProgressSink> progress;
    if (unattended)
        progress = std::make_unique<kv::sibling::ConsoleProgress>(kProgram);
    else
        progress = std::make_unique<CProgressDlgSink>(nullptr, kv::reports::ReportTitle(kind));
    // The pages chosen in the print dialog are the ones printed.
    const kv::reports::Result result =
        kv::reports::PrintWellReport(db.get(), uwi, units, kind, path, home, printer, progress.get());
    progress.reset();
    if (!result.ok)
        return fail(result.message);
    if (unattended)
        kv::sibling::say(kProgram, result.message + (inv.has(QStringLiteral("pdf"))
                                                         ? QStringLiteral(" (") + inv.option(QStringLiteral("pdf")) + u')'
                                                         : QString()));
    else
        kv::ui().messageBox(result.message, kv::reports::ReportTitle(kind), kv::mb::Ok | kv::mb::IconInformation);
    return 0;
}
