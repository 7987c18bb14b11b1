// Writing an AGS well list: wells, logs and the template's configuration.
#include "import/ags_import.h"

#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "forms/log_structure_copier.h"
#include "import/delimited_lines.h"
#include "platform/db_error.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

namespace {

// Fields that hold numbers and the well columns they fill.
struct NumberField {
    // Counted from 1, as CAgsWell::Field expects.
    int field;
    CNumberText CWellSet::*column;
};
// The same six fields as kNumberFields, so ParseLine has already emptied those that are not
// numbers. A field added here must be added there too.
const NumberField kNumbers[] = {
    {12, &CWellSet::m_GROUND_ELEV},       {13, &CWellSet::m_KB_ELEV},    {28, &CWellSet::m_DRILL_TOTAL_DEPTH},
    {29, &CWellSet::m_TVD_DEPTH},         {30, &CWellSet::m_KB_TO_GROUND}, {31, &CWellSet::m_PLUGBACK_DEPTH},
};

// Text fields and their well columns.
struct TextField {
    int field;
    QString CWellSet::*column;
};
// Copied as they stand. The UWI, the paired location fields 18 to 25 and the dates 26 and 27 are
// set one by one in Import.
const TextField kTexts[] = {
    {2, &CWellSet::m_WELL_NAME},        {3, &CWellSet::m_OPERATOR},          {4, &CWellSet::m_PROVINCE_STATE},
    {5, &CWellSet::m_COUNTRY},          {6, &CWellSet::m_SHORT_NAME},        {7, &CWellSet::m_STORAGE_UNITS},
    {8, &CWellSet::m_WELL_NO},          {9, &CWellSet::m_FIELD_POOL_WILDCAT}, {10, &CWellSet::m_ASSIGNED_FIELD},
    {11, &CWellSet::m_ELEVATION_REF},   {14, &CWellSet::m_SURFACE_LATITUDE}, {15, &CWellSet::m_SURFACE_LONGITUDE},
    {16, &CWellSet::m_BASE_LATITUDE},   {17, &CWellSet::m_BASE_LONGITUDE},   {33, &CWellSet::m_WELL_STATUS},
};

QString Cleaned(const QString& text) { return QString(text).remove(u',').trimmed(); }

} // namespace

CColumnImportResult CAgsImport::Import(CDynaDatabase& db, kv::ProgressSink* progress) const {
    CColumnImportResult result;
    const QString tmpl = QString::fromLatin1(kTemplate);
    try {
        // Asked before the file is read: each log takes its configuration from the template, so
        // without it no well could be finished.
        if (db.selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {tmpl}).empty()) {
            result.message = QStringLiteral("The template log \"%1\" does not exist; nothing was imported.").arg(tmpl);
            return result;
        }
    } catch (const kv::DbError& e) {
        result.message = e.text();
        return result;
    }
    std::vector<std::pair<int, QString>> lines;
    int headers = 0;
    // Tabs divide the fields and values keep their blanks: lines as they stand.
    if (!ReadDataLines(file, -1, IsHeaderLine, lines, progress, result.message, result.cancelled, &headers))
        return result;
    // Each well on its own: a line that cannot be a well is left out, a value
    // that cannot be read is left empty; both are listed as the well's errors.
    std::vector<CAgsWell> wells;
    for (const auto& [number, line] : lines) {
        CAgsWell w;
        QString why;
        QStringList notes;
        const bool ok = ParseLine(line, number, w, &why, &notes);
        const QString name = w.Field(2).trimmed();
        if (!ok) {
            // A refused line ends here and never reaches the transaction.
            result.Skip(number, QStringLiteral("Error on well %1 - %2").arg(name, why));
            continue;
        }
        // Notes go into the same list as refused lines, but their well is kept. An entry in the
        // list therefore does not mean that a well is missing.
        for (const QString& note : notes)
            result.Skip(number, QStringLiteral("Error on well %1 - %2").arg(name, note));
        wells.push_back(std::move(w));
    }
    if (wells.empty()) {
        result.message = QStringLiteral("No wells found in the file.");
        result.ListSkipped();
        return result;
    }
    // KV_WELL_2 is cleared only for the Jet dialect.
    const bool jet = db.m_dialect == QLatin1String(kDialectJet);
    // A stored well of the file is replaced with its log, and whatever the
    // schema's cascades take with its row.
    kv::ReplaceScope scope;
    // Names the wells and logs of all parsed lines up front, including those that the owner check
    // below may still leave out.
    for (const CAgsWell& w : wells) {
        scope.wells << w.Field(1);
        scope.logs << w.Field(2);
    }
    const bool ok = InOneTransaction(db, scope, result, [&] {
        for (std::size_t i = 0; i < wells.size(); ++i) {
            const CAgsWell& w = wells[i];
            // Writing fills the second half of the progress: with 4 wells it reports 0.5, 0.625,
            // 0.75 and 0.875. A false answer means Cancel, and returning false then gives up the
            // whole list.
            if (progress && !progress->progress(0.5 + 0.5 * double(i) / double(wells.size()),
                                                QStringLiteral("Importing well %1").arg(w.Field(2)))) {
                result.cancelled = true;
                result.message = QStringLiteral("The import was cancelled; nothing was stored.");
                return false;
            }
            const QString uwi = w.Field(1), name = w.Field(2);
            // The well's log takes the well's name, and log names are unique in
            // the database: a log of that name kept for another well stays.
            const auto owner = db.selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM KV_PROJECT WHERE ID = ? AND "
                                                             "(PRIMARY_UWI IS NULL OR PRIMARY_UWI <> ?)"),
                                              {name, uwi});
            // The query tests for NULL separately because NULL <> ? is not true in SQL. It runs
            // before the deletes, so a refused well keeps its stored row. It also sees logs
            // written earlier in this loop: of two lines with the same name and different UWIs,
            // the second is refused.
            if (!owner.empty()) {
                result.Skip(w.line, QStringLiteral("Error on well %1 - the log \"%1\" belongs to %2 in this database; "
                                                   "the well was not imported")
                                        .arg(name, owner.front().value(0).isEmpty()
                                                       ? QStringLiteral("no well")
                                                       : QStringLiteral("the well ") + owner.front().value(0)));
                continue;
            }
            // The stored row has to go before AddNew brings in the same UWI. A UWI listed twice
            // thus ends with the values of its later line.
            db.execute(QStringLiteral("DELETE FROM KV_WELL WHERE UWI = ?"), {uwi});
            if (jet)
                db.execute(QStringLiteral("DELETE FROM KV_WELL_2 WHERE UWI = ?"), {uwi});
            CWellSet well(&db);
            well.m_filter = QStringLiteral("UWI = ''");
            well.Open();
            well.AddNew();
            well.m_UWI = uwi;
            for (const TextField& t : kTexts)
                well.*t.column = w.Field(t.field);
            // The commas are still in the field, as ParseLine tested only a copy: "1,250.5" is
            // stored as "1250.5".
            for (const NumberField& n : kNumbers)
                (well.*n.column).SetText(Cleaned(w.Field(n.field)));
            // Each of these four columns joins two neighbouring fields with nothing in between, so
            // "350" and "N" would give "350N".
            well.m_SURFACE_NS = w.Field(18) + w.Field(19);
            well.m_SURFACE_EW = w.Field(20) + w.Field(21);
            well.m_BASE_NS = w.Field(22) + w.Field(23);
            well.m_BASE_EW = w.Field(24) + w.Field(25);
            // A date that was missing or unreadable still has its default value here.
            well.m_SPUD_DATE = w.spud;
            well.m_FINAL_DRILL_DATE = w.finalDrill;
            well.Update();
            well.Close();

            // The old log goes with its configuration, so the copy does not add to it.
            for (const char* table : {"KV_LAYER_DISPLAY", "KV_LOG_LAYER", "KV_LOG_TRACK", "KV_LOG_CONFIGURATION"})
                db.execute(QStringLiteral("DELETE FROM %1 WHERE PRJ_ID = ?").arg(QLatin1String(table)), {name});
            // Frees the name for the new log row added next.
            db.execute(QStringLiteral("DELETE FROM KV_PROJECT WHERE ID = ?"), {name});
            CProjectSet log(&db);
            log.m_filter = QStringLiteral("ID = ''");
            log.Open();
            log.AddNew();
            log.m_ID = name;
            log.m_OBJ_TYPE = QStringLiteral("vert");
            // "Imperial" in any case gives I; everything else, an empty field included, gives M.
            log.m_MEASURE_UNITS = w.Field(7).compare(QLatin1String("IMPERIAL"), Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("I")
                                      : QStringLiteral("M");
            // Ties the log to its well; the owner check above reads this column when the name
            // turns up again.
            log.m_PRIMARY_UWI = uwi;
            log.Update();
            log.Close();

            CProjectStructure copier;
            copier.m_pSrcDatabase = &db;
            // Source and target are the same database, so only the two log names tell the template
            // from the copy. The copy runs after the new log row has been stored.
            copier.m_pDatabase = &db;
            copier.m_strSrcPrjId = tmpl;
            copier.m_strPrjId = name;
            copier.m_strUWI = uwi;
            // Unlike a bad line, a failed copy stops the import of all wells, as the log would be
            // left without its configuration.
            if (!copier.CopyConfigurations(false, true)) {
                result.message = QStringLiteral("Line %1: the configuration of \"%2\" could not be copied to the log %3.")
                                     .arg(w.line)
                                     .arg(tmpl, name);
                return false;
            }
            // Counts the lines carried through to the end, not those refused by the owner check.
            ++result.rowsWritten;
        }
        return true;
    });
    if (ok) {
        result.ok = true;
        // Notes count as errors too: 3 stored wells with one unreadable date give "3 well(s)
        // imported." and the list of entries.
        result.message = result.skipped.empty() ? QStringLiteral("Imported with no errors.")
                                                : QStringLiteral("%1 well(s) imported.").arg(result.rowsWritten);
        result.ListSkipped();
    }
    return result;
}
