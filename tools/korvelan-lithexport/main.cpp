// korvelan-lithexport: writes the lithology description of a well (its
// "GEOLOGIST" lithology log) as the flat ASCII files .FWK, .GSZ, .ILG, .OIL,
// .POR, .PTY, .RND and .SRT sharing one base name.
//
// Started by the program's lithology export commands with one argument, the
// values data source, database server, user ID, (password), UWI, log ID and
// format, each followed by "|"; the password comes on standard input. A
// window opens. The system format is the one this system writes: the
// Landmark, Qerm and Varel layouts belong to other programs.
//
// Unattended, with the same parameters (options override them):
//   korvelan-lithexport "DSN|SERVER|USER||UWI|LOG|system|" --out BASE
//       [--categories ILG,POR,...] [--format system] [--home DIR]
//       [--uwi UWI] [--dsn DSN] [--user USER] [--server NAME]
// Every category when --categories is not given; rock codes of .ILG from
// rocks.txt in the home directory ("Home Directory" of the settings, or
// --home). Exit status 0 when every file was written, 1 when not (the reason
// on standard error), 2 for a usage error.
#include "common/dyna_database.h"
#include "common/sibling_program.h"
#include "export/export_dialogs.h"
#include "export/flat_file_export.h"
#include "platform/folder_file.h"
#include "platform/qtinteraction.h"

#include <QCoreApplication>
#include "schema/well_sets.h"

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-lithexport");

const char* const kUsage =
    "usage: korvelan-lithexport \"DSN|SERVER|USER||UWI|LOG|FORMAT|\" [--out BASE\n"
    "       [--categories ILG,POR,...]] [--format system] [--home DIR] [--uwi UWI]\n"
    "       [--dsn DSN] [--user USER] [--server NAME]\n";

int Usage(bool asked = false) {
    return kv::sibling::usage(kUsage, asked);
}

// Why a format cannot be written, empty for the system format.
QString FormatRefusal(const QString& format) {
    if (format.isEmpty() || format.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("The %1 format is not written by this system: the lithology export writes the system "
                          "format, the flat lithology files (.FWK, .GSZ, .ILG, .OIL, .POR, .PTY, .RND, .SRT).")
        .arg(format);
}

QString WellName(CDynaDatabase& db, const QString& uwi) {
    try {
        CWellSet well(&db);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        well.Open();
        const QString name = well.IsEOF() ? QString() : well.m_WELL_NAME;
        well.Close();
        return name;
    } catch (const kv::DbError&) {
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(kv::sibling::arguments(argc, argv), {QStringLiteral("help")},
                                      {QStringLiteral("out"), QStringLiteral("categories"),
                                       QStringLiteral("format"), QStringLiteral("home"),
                                       QStringLiteral("uwi"), QStringLiteral("dsn"),
                                       QStringLiteral("user"), QStringLiteral("server")});
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty())
        return kv::sibling::usage(kProgram, inv, kUsage);
    const bool unattended = inv.has(QStringLiteral("out"));
    if (!unattended)
        if (const int refused = kv::sibling::refuseUnused(
                kProgram, inv, {QStringLiteral("categories"), QStringLiteral("home")},
                QStringLiteral("used with --out only: the window chooses the files and takes the "
                               "rock codes from "
                               "the settings' home directory.")))
            return refused;
    const auto app = kv::sibling::makeApplication(argc, argv, unattended, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    kv::sibling::Identity identity = kv::sibling::identityOf(inv);
    const QString uwi = inv.option(QStringLiteral("uwi"), inv.value(4));
    const QString format = inv.option(QStringLiteral("format"), inv.value(6));
    const QString home = kv::sibling::homeDirectory(inv);

    if (unattended) {
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
        if (const QString refusal = FormatRefusal(format); !refusal.isEmpty()) {
            kv::sibling::say(kProgram, refusal + QStringLiteral(" Give --format system to write it."), true);
            return 1;
        }
        std::unique_ptr<CDynaDatabase> db = kv::sibling::connectOrSay(identity, kProgram);
        if (!db)
            return 1;
        if (uwi.isEmpty()) {
            kv::sibling::say(kProgram, QStringLiteral("No well was given: open the well's log first, or give --uwi."), true);
            return 1;
        }
        CFlatFileExport exporter(db.get(), uwi, inv.option(QStringLiteral("out")));
        const QStringList wanted = inv.option(QStringLiteral("categories")).split(u',', Qt::SkipEmptyParts);
        for (const QString& entry : CFlatFileExport::CategoryEntries()) {
            bool take = wanted.isEmpty();
            for (const QString& tag : wanted)
                take = take || entry.contains(u'(' + tag.trimmed().toUpper() + u')');
            if (take)
                exporter.m_entries << entry;
        }
        if (exporter.m_entries.isEmpty())
            return Usage();
        if (!home.isEmpty())
            exporter.m_rocksFile = kv::fileInFolder(home, QStringLiteral("rocks.txt"));
        const kv::exports::ExportResult result = exporter.Export();
        kv::sibling::say(kProgram, QString(result.message).replace(u'\n', u' '), !result.ok());
        return result.ok() ? 0 : 1;
    }

    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(QStringLiteral("ASCII Lithology Export"));
    if (const QString refusal = FormatRefusal(format); !refusal.isEmpty() &&
        kv::ui().messageBox(refusal + QStringLiteral("\n\nWrite the system format?"), QStringLiteral("ASCII Lithology Export"),
                            kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return 1;
    std::unique_ptr<CDynaDatabase> db = kv::sibling::connectInteractively(identity, nullptr);
    if (!db)
        return 1;
    CFlatFileExportDlg dlg(db.get());
    dlg.m_uwi = uwi;
    dlg.m_wellName = uwi.isEmpty() ? QString() : WellName(*db, uwi);
    dlg.m_bSelectAll = true;
    dlg.doModal();
    return 0;
}
