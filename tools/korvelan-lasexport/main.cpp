// korvelan-lasexport: writes curves of a well as a LAS 2.0 file.
//
// Started by the program's LAS Export command with one argument, the values
// data source, database server, user ID, (password), UWI and well name, each
// followed by "|"; the password comes on standard input. A window opens.
//
// Unattended, with the same parameters (options override them):
//   korvelan-lasexport "DSN|SERVER|USER||UWI|NAME|" --out FILE [--curves GR,DT]
//       [--top X --base Y] [--step S] [--wrap] [--reverse]
//       [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]
// Every curve of the well when --curves is not given; the curves' interval and
// the first curve's spacing when --top/--base and --step are not. Exit status
// 0 when the file was written, 1 when not (the reason on standard error), 2
// for a usage error.
#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "common/sibling_program.h"
#include "export/las_curve_export.h"
#include "export/las_export_dlg.h"
#include "platform/qtinteraction.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-lasexport");

const char* const kUsage =
    "usage: korvelan-lasexport \"DSN|SERVER|USER||UWI|WELL NAME|\" [--out FILE [--curves A,B]\n"
    "       [--top X --base Y] [--step S] [--wrap] [--reverse]] [--uwi UWI] [--dsn DSN]\n"
    "       [--user USER] [--server NAME]\n";

int Usage(bool asked = false) {
    return kv::sibling::usage(kUsage, asked);
}

bool Number(const QString& text, double& value) {
    const QByteArray bytes = text.toLatin1();
    return kv::parseWholeNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), value);
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(
        kv::sibling::arguments(argc, argv),
        {QStringLiteral("wrap"), QStringLiteral("reverse"), QStringLiteral("help")},
        {QStringLiteral("out"), QStringLiteral("curves"), QStringLiteral("top"),
         QStringLiteral("base"), QStringLiteral("step"), QStringLiteral("uwi"),
         QStringLiteral("dsn"), QStringLiteral("user"), QStringLiteral("server")});
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty())
        return kv::sibling::usage(kProgram, inv, kUsage);
    const bool unattended = inv.has(QStringLiteral("out"));
    // What only a file written without the window takes is refused with the window.
    if (!unattended)
        if (const int refused = kv::sibling::refuseUnused(
                kProgram, inv,
                {QStringLiteral("curves"), QStringLiteral("top"), QStringLiteral("base"),
                 QStringLiteral("step"), QStringLiteral("wrap"), QStringLiteral("reverse")},
                QStringLiteral("used with --out only: the window chooses what it writes.")))
            return refused;
    // One end of the interval alone says no interval.
    if (inv.has(QStringLiteral("top")) != inv.has(QStringLiteral("base"))) {
        kv::sibling::say(kProgram,
                         QStringLiteral("--top and --base go together. Nothing was done."), true);
        return 2;
    }
    const auto app = kv::sibling::makeApplication(argc, argv, unattended, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    kv::sibling::Identity identity = kv::sibling::identityOf(inv);
    const QString uwi = inv.option(QStringLiteral("uwi"), inv.value(4));
    const QString wellName = inv.value(5);

    if (unattended) {
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
        std::unique_ptr<CDynaDatabase> db = kv::sibling::connectOrSay(identity, kProgram);
        if (!db)
            return 1;
        CLasCurveExport exporter(db.get(), uwi, wellName);
        QString error;
        if (!exporter.Load(&error)) {
            kv::sibling::say(kProgram, error, true);
            return 1;
        }
        CLasCurveExport::Options options;
        const QString curves = inv.option(QStringLiteral("curves"));
        if (curves.isEmpty()) {
            for (const CLasCurveExport::Curve& c : exporter.Curves())
                if (c.samples > 0)
                    options.curves << c.id;
        } else {
            options.curves = curves.split(u',', Qt::SkipEmptyParts);
        }
        for (const auto& [name, target] : {std::pair{QStringLiteral("top"), &options.top},
                                           std::pair{QStringLiteral("base"), &options.base},
                                           std::pair{QStringLiteral("step"), &options.step}})
            if (inv.has(name) && !Number(inv.option(name), *target))
                return Usage();
        options.wrap = inv.has(QStringLiteral("wrap"));
        options.reverse = inv.has(QStringLiteral("reverse"));
        kv::sibling::ConsoleProgress progress(kProgram);
        const CLasCurveExport::Result result = exporter.Export(inv.option(QStringLiteral("out")), options, &progress);
        kv::sibling::say(kProgram, result.message, !result.ok);
        return result.ok ? 0 : 1;
    }

    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(QStringLiteral("LAS Export"));
    std::unique_ptr<CDynaDatabase> db = kv::sibling::connectInteractively(identity, nullptr);
    if (!db)
        return 1;
    CLasCurveExport exporter(db.get(), uwi, wellName);
    QString error;
    if (!exporter.Load(&error)) {
        kv::ui().messageBox(error, QStringLiteral("LAS Export"), kv::mb::Ok | kv::mb::IconError);
        return 1;
    }
    CLasExportDlg dlg(exporter);
    dlg.setItemText(CLasExportDlg::IdWell, uwi + (wellName.isEmpty() ? QString() : QStringLiteral(" - ") + wellName));
    dlg.doModal();
    return 0;
}
