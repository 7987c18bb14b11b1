/*
 * Writes one well as a comma-delimited LAS 3.0 file. Export opens the output, then sends the
 * version text, the well section, a definition and data pair per table and finally the curves on a
 * depth grid through one kv::ExportFile, which is committed only after the last step.
 * WriteWellSection has to run before the curves, because it settles the depth unit that the log
 * definition prints. On the way the steps collect what the file could not carry unchanged, and
 * Export turns those lists into the closing message. Database errors arrive as exceptions and are
 * reported with the table in work.
 */
#include "export/well_las_export.h"

#include "common/curve_sampling.h"
#include "common/export_file.h"
#include "common/progress_sink.h"
#include "common/rtf_text.h"
#include "common/xy_binary.h"
#include "import/las3.h"
#include "import/las_header_readback.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/table_def.h"
#include "schema/well_sets.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <utility>

using kv::exports::ExportResult;

namespace {

// Also the caption of the notes on a file that was written; a database error takes its own state
// text instead when it has one.
const QString kCaption = QStringLiteral("LAS Well Export Failed");

// An empty table list keeps the name in CategoryNames but adds no section to the file.
struct CategoryEntry {
    const char* name;
    std::vector<const char*> tables;
};

// Built on first use and shared by the lookups below. The names are matched as text against
// m_categories, so renaming one drops its tables from an export that still passes the old name. A
// table listed in two entries would be reported by CategoryOfTable under the first one.
const std::vector<CategoryEntry>& Categories() {
    static const std::vector<CategoryEntry> list = {
        {"Abandonment Plug", {"KV_WELL_ABANDONMENT_PLUG"}},
        {"Bit Records", {"KV_BIT_RECORD"}},
        {"Carbonate Textures", {"KV_LITH_CARB_TEXTURE"}},
        {"Carbonate Texture Matrix", {}},
        {"Casing", {"KV_WELL_CASING_STRING"}},
        {"Core Box Data", {"KV_CORE_BOX_DATA"}},
        {"Core Descriptions [Long Form]", {}},
        {"Core Photo Stacking", {"KV_CORE_ANALYSIS", "KV_CORE_ANALYSIS_SECTIONS"}},
        {"Core Plugs", {"KV_CORE_PLUG_DATA"}},
        {"Core Tests", {"KV_CORE_TEST"}},
        {"Cores Drilled", {"KV_WELL_CORE"}},
        {"Curve Data", {"KV_DIGITAL_CURVE"}},
        {"Curve Fills", {"KV_CURVE_ANALYSIS"}},
        {"Rido Stark Intervals", {"KV_RIDO_STARK"}},
        {"Detailed Lithology", {"KV_DET_ACCESSARY", "KV_DET_LITHOLOGY"}},
        {"Dip Meter Data", {"KV_DIP_METER"}},
        {"Directional Surveys", {"KV_DIRECTIONAL_SURVEY", "KV_DIRECTIONAL_SURVEY_POINT"}},
        {"Drilling Schedule", {"KV_DRILLING_SCHEDULE"}},
        {"File Links", {"KV_LINKS"}},
        {"Formation Tests", {"KV_WELL_FORMATION_TEST", "KV_WELL_TEST_PERIOD"}},
        {"Formations", {"KV_FORMATION"}},
        {"Framework and Porosities", {"KV_LITH_CATEGORY_SUBINTERVAL_1"}},
        {"Gas Summary", {"KV_GAS_SUMMARY"}},
        {"Generic Fills", {"KV_GENERIC_CATEGORY"}},
        {"Grain Size", {"KV_LITH_GRAIN_SIZE"}},
        {"Grain Size Matrix", {}},
        {"Graphics", {"KV_GRAPHICS"}},
        {"Interbeds", {"KV_LITH_INTERBEDS"}},
        {"Lithology", {"KV_LITH_MAJOR_ROCK_TYPE"}},
        {"Lithology Accessories", {"KV_LITH_CATEGORY_TYPE"}},
        {"Lithology Intervals", {"KV_LITH_INTERVAL"}},
        {"Lithology Percent", {"KV_PCT_LITHOLOGY"}},
        {"MDT Data", {"KV_MDT"}},
        {"Morning Reports", {"KV_MORNING_REPORT"}},
        {"Mud Types", {"KV_MUD_TYPE"}},
        {"Non Bed Restricted Symbols", {"KV_NBR_SYMBOL"}},
        {"Oil Shows", {"KV_LITH_OIL_SHOW"}},
        {"Oil Stains", {"KV_OIL_STAINS"}},
        {"Percentages", {"KV_PERCENT_LAYER"}},
        {"Range Data", {"KV_RANGE_DATA"}},
        {"Rock components", {"KV_LITH_CATEGORY_SUBINTERVAL_2"}},
        {"Rounding", {}},
        {"Sample Descriptions [Long Form]", {"KV_GEOLOGY_DESC_TEXT"}},
        {"Sidewall Cores", {"KV_SIDEWALL_CORE"}},
        {"Slides", {"KV_SLIDE_ROTATE"}},
        {"Snieder's Permeability - Core", {"KV_CORE_PERMEABILITY"}},
        {"Snieder's Permeability - Geo", {"KV_GEO_PERMEABILITY"}},
        {"Sorting", {}},
        {"Visual Range Data", {"KV_VISUAL_RANGE"}},
        {"Well Information", {"KV_WELL"}},
        {"Well Logging", {"KV_WELL_LOG_JOB", "KV_WELL_LOG_TRIP"}},
        {"Work Schedule", {"KV_WORK_SCHEDULE"}},
    };
    return list;
}

// Blanks for the characters that would end a value or a line; `cleaned`
// tells whether there were any (rich text read as its plain text is none).
QString CleanValue(QString text, bool* cleaned = nullptr) {
    // A lone null character means no value. Blanked like the others it would become a space, and
    // WriteTable would keep a column that holds nothing.
    if (text.size() == 1 && text[0] == QChar(0))
        return {};
    if (text.contains(QLatin1String("ansicpg1252\\deff0")) || kv::LooksLikeRtf(text))
        text = kv::RtfToPlainText(text);
    const QString read = text;
    // Each character is swapped for one blank, so a CR LF pair inside a text leaves two blanks and
    // the length stays the same.
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\f' || c == u'"' || c == u'\t' || c == QChar(0))
            c = u' ';
    // Blanks at the ends are no value's: only what changed within counts.
    if (cleaned)
        *cleaned = text.trimmed() != read.trimmed();
    return text;
}

// Pads to at least 15 characters so that the values start in one column: "M" gets 14 blanks. A
// longer unit is not cut.
QString PaddedUnit(const QString& unit) { return unit.leftJustified(15, u' '); }

// A missing date gives an empty text, so a date column without a valid date in some row is left
// out by WriteTable.
QString TimestampText(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

// Compares whole texts in any case; blanks count, so the caller trims first.
bool IsOneOf(const QString& value, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (value.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Only the pointer is kept: the database must outlive this object.
CWellLasExport::CWellLasExport(CDynaDatabase* db, QString uwi) : m_db(db), m_uwi(std::move(uwi)) {}

QStringList CWellLasExport::CategoryNames() {
    QStringList names;
    for (const CategoryEntry& c : Categories())
        names << QString::fromLatin1(c.name);
    return names;
}

QString CWellLasExport::CategoryOfTable(const QString& table) {
    for (const CategoryEntry& c : Categories())
        for (const char* t : c.tables)
            if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(c.name);
    return {};
}

// An unknown name and a category without tables both give an empty list, so Export passes over
// either without a message.
QStringList CWellLasExport::TablesOfCategory(const QString& category) {
    QStringList tables;
    for (const CategoryEntry& c : Categories())
        if (category.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            for (const char* t : c.tables)
                tables << QString::fromLatin1(t);
    return tables;
}

// Removes one leading "KV_", then replaces "WELL" wherever it stands: KV_WELL_LOG_JOB gives
// RIGSITE_LOG_JOB and KV_WELL gives RIGSITE. Both headings of a table must use this result, since
// the data heading refers to the definition by name.
QString CWellLasExport::SectionName(const QString& table) {
    QString name = table.startsWith(QLatin1String("KV_")) ? table.mid(3) : table;
    name.replace(QLatin1String("WELL"), QLatin1String("RIGSITE"));
    return name;
}

// In a LAS line the first dot parts the mnemonic from its unit, so curve names are passed without
// `keepBrackets` and units with it. Different names can become equal here, "GR.1" and "GR 1" both
// give "GR_1"; WriteLogSections numbers such names apart.
QString CWellLasExport::SanitizeLasMnemonic(const QString& text, bool keepBrackets) {
    QString out = text;
    for (QChar& c : out) {
        if (c == u';' || c == u':' || c == u' ' || c == u'\t' || c == u'{' || c == u'}' || c == u'|')
            c = u'_';
        else if (!keepBrackets && (c == u'[' || c == u']' || c == u'.'))
            c = u'_';
    }
    return out;
}

// Quoting needs no escapes, because CleanValue has already blanked any double quote within the
// text.
QString CWellLasExport::LasFieldText(const QString& value) {
    const QString text = CleanValue(value);
    if (text.contains(u','))
        return u'"' + text + u'"';
    return text;
}

// What is blanked here is not counted in m_valuesCleaned; WriteWellSection finds such values by
// reading its lines back.
QString CWellLasExport::LasHeaderValue(const QString& value) {
    QString text = CleanValue(value);
    for (QChar& c : text)
        if (c == u':' || c == u'{' || c == u'}' || c == u'|')
            c = u' ';
    if (text.contains(u','))
        return u'"' + text + u'"';
    return text;
}

// Keeps the tables in the order they were first met, which is also their order in the message. A
// linear search does for the few dozen names possible.
void CWellLasExport::CountCleaned(const QString& table) {
    for (auto& [t, n] : m_valuesCleaned)
        if (t == table) {
            ++n;
            return;
        }
    m_valuesCleaned.push_back({table, 1});
}

// Once the sink has refused, the flag stays set, so a later caller sees the cancellation even if
// the sink would now agree. Without a sink the flag is left as it is.
bool CWellLasExport::Cancelled(double fraction, const QString& text) {
    if (m_progress && !m_progress->progress(fraction, text))
        m_cancelled = true;
    return m_cancelled;
}

ExportResult CWellLasExport::Export(const QString& path) {
    // A step too fine for the depth range is refused before a file is touched.
    if (const QString tooMany = CheckRowCount(m_top, m_base, m_step); !tooMany.isEmpty())
        return ExportResult::fail(ExportResult::Refused, tooMany, kCaption);
    // Counts left from an earlier call would otherwise turn up in this call's message.
    m_valuesCleaned.clear();
    kv::ExportFile file(path);
    if (!file.open())
        return ExportResult::fail(ExportResult::Failed, kv::cannotOpenMessage(path) + u'\n' + file.error(), kCaption);
    ExportResult result;
    // Declared outside the try block so that the handler can name the table in work.
    QString table;
    QStringList renamed, headerNotRead, offGrid;
    try {
        // Kept as a variable because WriteWellSection needs the same text in front of its own
        // lines to read them back as a complete header.
        const QString version = QStringLiteral(
            "~VERSION INFORMATION\n"
            "VERS.                          3.0 : CWLS LOG ASCII STANDARD -VERSION 3.0\n"
            "WRAP.                           NO : ONE LINE PER DEPTH STEP\n"
            "DLM .                        COMMA : DELIMITING CHARACTER BETWEEN DATA COLUMNS\n"
            "\n");
        file.write(version);
        // For a refused or missing well the result already holds the message. Leaving without a
        // commit keeps whatever stood at the path.
        if (!WriteWellSection(file, result, version, &headerNotRead))
            return result;
        // The tables of the chosen categories, in name order.
        QStringList tables;
        for (const QString& c : m_categories)
            tables << TablesOfCategory(c);
        // A category picked twice must not write its sections twice.
        tables.removeDuplicates();
        std::sort(tables.begin(), tables.end());
        for (int i = 0; i < tables.size(); ++i) {
            table = tables[i];
            // Dividing by the count plus one keeps a share of the bar for the curves: three tables
            // start at 0, 0.25 and 0.5.
            if (Cancelled(double(i) / double(tables.size() + 1), QStringLiteral("Exporting ") + table))
                return ExportResult::fail(ExportResult::Cancelled, {}, {});
            std::unique_ptr<CDescribedSet> rs = kv::exports::CreateTableRecordset(table, m_db);
            // A table for which no recordset can be made is passed over; the others still go out.
            if (!rs)
                continue;
            // False comes from a failed write, so further tables are pointless; the check of
            // file.failed() below reports it.
            if (!WriteTable(file, *rs, table))
                break;
        }
        // Set for the error handler. The curves go out whatever categories were picked, as long as
        // neither depth is negative.
        table = QStringLiteral("KV_DIGITAL_CURVE");
        if (!m_cancelled && !file.failed())
            WriteLogSections(file, &renamed, &offGrid);
    } catch (const kv::DbError& e) {
        return ExportResult::fail(ExportResult::Failed,
                                  e.text() + QStringLiteral("\n\nThe export stopped at table ") + table + QStringLiteral(" of well ") +
                                      m_uwi + QStringLiteral("; ") + path + QStringLiteral(" was not written."),
                                  e.state().isEmpty() ? kCaption : e.state());
    }
    // The curve rows may have stopped half way, so this has to come before the commit.
    if (m_cancelled)
        return ExportResult::fail(ExportResult::Cancelled, {}, {});
    // The commit is tried only when no earlier write failed, so a broken file does not replace the
    // old one.
    if (file.failed() || !file.commit())
        return ExportResult::fail(ExportResult::Failed,
                                  QStringLiteral("File ") + path + QStringLiteral(" could not be written: ") + file.error(),
                                  kCaption);
    // The file names these curves otherwise than the database, or holds
    // these well values otherwise than stored: said.
    QStringList said;
    if (!renamed.isEmpty())
        said << QStringLiteral("Curves whose names a LAS 3.0 mnemonic cannot hold as they are were "
                               "written under "
                               "other names: %1.")
                    .arg(renamed.join(QStringLiteral(", ")));
    if (!headerNotRead.isEmpty())
        said << QStringLiteral("Well values a LAS 3.0 header line cannot hold as they are stored "
                               "(a value holds no "
                               "colon, brace, bar, double quote or line break, and blank runs read "
                               "as one): %1.")
                    .arg(headerNotRead.join(QStringLiteral("; ")));
    if (!offGrid.isEmpty())
        said << QStringLiteral("Stored curve samples of the interval %1 to %2 lie between the depths of its grid "
                               "(step %3) or below its last depth and are not written as stored: %4. A value between "
                               "two depths is blended into them, one below the last is left out.")
                    .arg(kv::numberText(m_top), kv::numberText(m_base), kv::numberText(m_step),
                         offGrid.join(QStringLiteral(", ")));
    if (!m_valuesCleaned.empty()) {
        QStringList where;
        for (const auto& [table, n] : m_valuesCleaned)
            where << QStringLiteral("%1 in %2").arg(n).arg(table);
        said << QStringLiteral("Values a LAS 3.0 line cannot hold as they are stored were written "
                               "with blanks for their "
                               "line breaks, tabs and double quotes: %1.")
                    .arg(where.join(QStringLiteral(", ")));
    }
    // With nothing to tell, the result keeps its default state and carries no message.
    if (!said.isEmpty()) {
        result.message = QStringLiteral("%1 was written. ").arg(path) + said.join(u' ');
        result.caption = kCaption;
    }
    return result;
}

bool CWellLasExport::WriteWellSection(kv::ExportFile& file, ExportResult& result,
                                      const QString& version, QStringList* notReadBack) {
    // Asked before the query, so a well the user may not read gets its own refusal and not the
    // text for a missing well.
    if (QString refused; !kv::MayReadWellOrSay(m_db, m_uwi, QStringLiteral("Not exported"), &refused)) {
        result = ExportResult::fail(ExportResult::Refused, refused, kCaption);
        return false;
    }
    CWellSet well(m_db);
    well.m_filter = kv::exports::UwiFilter(m_uwi);
    // None of the header lines needs a long binary, so their content is not loaded.
    well.m_fetchLongBinaries = false;
    well.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    if (well.IsEOF()) {
        well.Close();
        result = ExportResult::fail(ExportResult::Refused,
                                    QStringLiteral("Well ") + m_uwi + QStringLiteral(" is not in the database; nothing was written."),
                                    kCaption);
        return false;
    }
    // An empty unit leaves the default "M". The choice is kept in the member because
    // WriteLogSections prints it for the depth column.
    if (!well.m_STORAGE_UNITS.trimmed().isEmpty() && well.m_STORAGE_UNITS.compare(QLatin1String("Metric"), Qt::CaseInsensitive) != 0)
        m_unit = QStringLiteral("F");
    // A negative depth means that no log section follows, so there is no last row to take STOP
    // from.
    const long long rows = m_top >= 0 && m_base >= 0 ? kv::GridCount(m_top, m_base, m_step) : 0;
    // STOP has to name the last depth written, which can lie above the chosen base: three rows
    // from 100 by 0.5 end at 101 even when the base is 101.2.
    const double stop = rows > 0 ? kv::GridDepth(m_top, m_step, rows - 1) : m_base;
    const QString left = PaddedUnit(m_unit);
    // Each value as stored, to read the written lines back against.
    std::vector<kv::las::MeantValue> meant;
    // Notes the stored text and hands back the cleaned one for the line. The mnemonic given here
    // must be the one printed on that line, or the read-back compares the wrong value. Lines made
    // without this helper, such as STRT or DATE, are not compared.
    auto v = [&](const char* mnemonic, const QString& stored) {
        meant.push_back({QString::fromLatin1(mnemonic), stored});
        return LasHeaderValue(stored);
    };
    QString s;
    s += u"~Well Information\n"
         u"#MNEM.UNIT              DATA                       DESCRIPTION\n"
         u"#----- -----            ----------               -------------------------\n";
    s += QStringLiteral("STRT .") + left + kv::numberText(m_top) + QStringLiteral("  : First Index Value\n");
    s += QStringLiteral("STOP .") + left + kv::numberText(stop) + QStringLiteral("  : Last Index Value\n");
    s += QStringLiteral("STEP .") + left + kv::numberText(m_step) + QStringLiteral("  : STEP\n");
    s += QStringLiteral("NULL .") + left + kv::numberText(m_null) + QStringLiteral("  : NULL VALUE\n");
    s += QStringLiteral("COMP .               ") + v("COMP", well.m_LICENSEE) +
         QStringLiteral("             : COMPANY\n");
    s += QStringLiteral("WELL .               ") + v("WELL", well.m_WELL_NAME) +
         QStringLiteral("            : WELL\n");
    s += QStringLiteral("FLD  .               ") + v("FLD", well.m_FIELD_POOL_WILDCAT) +
         QStringLiteral("                          : FIELD\n");
    s += QStringLiteral("LOC  .               ") + v("LOC", well.m_ASSIGNED_FIELD) +
         QStringLiteral("                   : LOCATION\n");
    // A well without a country counts as Canadian. The choice decides the lines below: province
    // and licence for Canada, state, county and API number for the United States.
    const QString country = well.m_COUNTRY.trimmed();
    const bool canadian = country.isEmpty() || IsOneOf(country, {"ca", "can", "canada"});
    const bool american = IsOneOf(country, {"us", "usa", "united states of america"});
    if (canadian) {
        s += QStringLiteral("CTRY .               CA                             : COUNTRY\n");
        s += QStringLiteral("PROV .               ") + v("PROV", well.m_PROVINCE_STATE) +
             QStringLiteral("                         : PROVINCE\n");
    } else if (american) {
        s += QStringLiteral("CTRY .               US                             : COUNTRY\n");
        s += QStringLiteral("STAT .               ") + v("STAT", well.m_PROVINCE_STATE) +
             QStringLiteral("                          : State\n");
        s += QStringLiteral("CNTY .               ") + v("CNTY", well.m_COUNTY) +
             QStringLiteral("                         : County\n");
    } else {
        // For other countries the CTRY line appears only when the LAS reader knows the code, so
        // the file holds no country its own reader would not accept.
        CLas3 reader;
        reader.SetVersion(3.0);
        if (reader.IsKnownCountryCode(country))
            s += QStringLiteral("CTRY .               ") + country.toUpper() + QStringLiteral("                             : COUNTRY\n");
    }
    s += QStringLiteral("SRVC .               ") + v("SRVC", well.m_AGENT) +
         QStringLiteral("         : SERVICE COMPANY\n");
    const QDateTime spud = well.m_SPUD_DATE.toDateTime();
    // An invalid spud date leaves the value blank but keeps the line.
    s += QStringLiteral("DATE .               ") + (spud.isValid() ? spud.toString(QStringLiteral("MM/dd/yyyy")) : QString()) +
         QStringLiteral("                       : LOG DATE {MM/DD/YYYY}\n");
    // Both branches print the stored UWI; only the mnemonic depends on the country.
    if (american) {
        s += QStringLiteral("API  .               ") + v("API", well.m_UWI) +
             QStringLiteral("                 : API Number\n");
    } else {
        s += QStringLiteral("UWI  .               ") + v("UWI", well.m_UWI) +
             QStringLiteral("                 : UNIQUE WELL ID\n");
        if (canadian)
            s += QStringLiteral("LIC  .               ") + v("LIC", well.m_WELL_NO) +
                 QStringLiteral("                         : LICENSE NUMBER\n");
    }
    s += QStringLiteral("LATI .DEG            ") + v("LATI", well.m_SURFACE_LATITUDE) +
         QStringLiteral(" : Latitude  \n");
    s += QStringLiteral("LONG .DEG            ") + v("LONG", well.m_SURFACE_LONGITUDE) +
         QStringLiteral(" : Longitude  \n");
    s += QStringLiteral("GDAT .                NAD83  : Geodetic Datum\n\n");
    well.Close();
    // The lines as written, read back through the LAS reader.
    if (notReadBack) {
        // The header is put together in memory, version section first, with CR LF line ends and in
        // code page 1252, as the reader is handed bytes and not a QString.
        QString header = version + s;
        header.replace(u'\n', QLatin1String("\r\n"));
        *notReadBack = kv::las::HeaderValuesNotReadBack(kv::toCp1252(header), meant, 3.0);
    }
    return file.write(s);
}

// Reads the well's rows into memory first, because the definition stands before the data and lists
// only columns that hold a value in some row. The result is also true when there is nothing to
// write: no UWI column, or no rows.
bool CWellLasExport::WriteTable(kv::ExportFile& file, CDescribedSet& rs, const QString& table) {
    const int columns = rs.DescribedColumnCount();
    bool hasUwi = false;
    for (int c = 0; c < columns; ++c)
        hasUwi = hasUwi || QLatin1String(rs.DescribedColumnName(c)) == QLatin1String("UWI");
    // Without this column the rows cannot be tied to the well, and the filter below would name a
    // column the table lacks.
    if (!hasUwi)
        return true;
    rs.m_filter = kv::exports::UwiFilter(m_uwi);
    rs.m_sort = m_db->rowIdColumn();
    rs.m_fetchLongBinaries = false;
    rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    // One pass over the rows: their texts, and which columns hold a value anywhere.
    std::vector<QStringList> rows;
    std::vector<bool> defined(std::size_t(columns), false);
    while (!rs.IsEOF()) {
        if (m_rowHook)
            m_rowHook(table);
        QStringList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            QString text;
            switch (rs.DescribedColumnKind(c)) {
            // Leaves the text empty, so a long binary column never becomes defined and appears in
            // neither section.
            case ColKind::LongBinary:
                break;
            case ColKind::Timestamp:
                text = TimestampText(rs.DescribedValue(c).toDateTime());
                break;
            default: {
                bool cleaned = false;
                text = CleanValue(rs.DescribedValue(c).toString(), &cleaned);
                // One count per value, however many of its characters were blanked.
                if (cleaned)
                    CountCleaned(table);
                break;
            }
            }
            // A single filled row keeps the column for all rows.
            if (!text.isEmpty())
                defined[std::size_t(c)] = true;
            // Added even when empty, so that values[c] still belongs to column c in the second
            // pass.
            values << text;
        }
        rows.push_back(std::move(values));
        rs.MoveNext();
    }
    rs.Close();
    if (rows.empty())
        return true;
    const QString section = SectionName(table);
    QString s = u'~' + section + QStringLiteral("_Definition\n");
    for (int c = 0; c < columns; ++c) {
        // The data loop below must skip exactly the same columns, or the fields shift against
        // their definitions.
        if (!defined[std::size_t(c)])
            continue;
        const QString name = QString::fromLatin1(rs.DescribedColumnName(c));
        s += name + QStringLiteral(". :") + rs.GetFieldCaption(name);
        switch (rs.DescribedColumnKind(c)) {
        case ColKind::Timestamp: s += QStringLiteral("   {MM/DD/YYYY H:M:S}"); break;
        case ColKind::Number: s += QStringLiteral("   {F}"); break;
        default: s += QStringLiteral("   {S}"); break;
        }
        s += u'\n';
    }
    s += u'\n';
    // The part after the bar ties the data to its definition and must repeat that heading's name.
    s += u'~' + section + QStringLiteral("_Data | ") + section + QStringLiteral("_Definition\n");
    if (!file.write(s))
        return false;
    for (const QStringList& values : rows) {
        QString line;
        bool first = true;
        for (int c = 0; c < columns; ++c) {
            // With columns A, B and C and nothing ever stored in B, each line holds the two fields
            // of A and C.
            if (!defined[std::size_t(c)])
                continue;
            // A flag and not a test for an empty line, because the first field may itself be
            // empty: an empty text and "5" must give ",5".
            if (!first)
                line += u',';
            first = false;
            const QString& t = values[c];
            // The texts were cleaned when read, so no double quote inside can end the quoted field
            // early.
            line += t.contains(u',') ? u'"' + t + u'"' : t;
        }
        line += u'\n';
        if (!file.write(line))
            return false;
    }
    // The curve table's data gets no blank line after it; the next section follows directly.
    if (table.compare(QLatin1String("KV_DIGITAL_CURVE"), Qt::CaseInsensitive) != 0)
        return file.write(u"\n");
    return true;
}

// Loads the curves that have samples, writes one definition line for each, then one data line per
// grid depth. Curves and definitions grow in the same turn of the loop, which keeps the columns in
// step with the definitions.
bool CWellLasExport::WriteLogSections(kv::ExportFile& file, QStringList* renamed, QStringList* offGrid) {
    // Negative depths ask for no log section, which counts as success.
    if (m_top < 0 || m_base < 0)
        return true;
    struct Curve {
        QString mnemonic;
        CXYBinary samples;
        // The curve's own mark for a missing sample. The cursor gets it beside m_null, the value
        // the NULL line of the header announces.
        double null = kv::kExportNull;
    };
    std::vector<Curve> curves;
    QString defs = QStringLiteral("~Log_Definition\nDEPT .") + m_unit +
                   QStringLiteral("    001                                : DEPTH               {F}\n");
    // Reserves the depth column's name, so a curve stored as "DEPT" is written as "DEPT_2".
    QSet<QString> used{QStringLiteral("DEPT")};
    {
        CDigitalCurveSet rs(m_db);
        rs.m_filter = kv::exports::UwiFilter(m_uwi);
        rs.m_sort = m_db->rowIdColumn();
        rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        while (!rs.IsEOF()) {
            if (m_rowHook)
                m_rowHook(QStringLiteral("KV_DIGITAL_CURVE"));
            Curve c;
            // On SYBASE an empty DIGITS does not yet mean a curve without samples; LoadDigits is
            // asked for them first.
            if (rs.m_DIGITS.isEmpty() && rs.m_dialect.compare(QLatin1String("SYBASE"), Qt::CaseInsensitive) == 0) {
                rs.LoadDigits();
                c.samples = rs.m_Samples;
            } else {
                c.samples.SetBytes(rs.m_DIGITS);
            }
            // A curve without samples gets neither a definition nor a column.
            if (c.samples.GetCount() > 0) {
                QString base = SanitizeLasMnemonic(rs.m_ID.trimmed(), false);
                if (base.isEmpty())
                    base = QStringLiteral("CURVE");
                QString m = base;
                // Names are compared in upper case but written as stored: GR, gr and Gr come out
                // as GR, gr_2 and Gr_3. Each candidate is tested again, so a curve already stored
                // as GR_2 is stepped over.
                for (int k = 2; used.contains(m.toUpper()); ++k)
                    m = base + u'_' + QString::number(k);
                used.insert(m.toUpper());
                // Compared with the trimmed name, so blanks at the ends alone are not reported as
                // a new name.
                if (m != rs.m_ID.trimmed())
                    *renamed << QStringLiteral("%1 as %2").arg(rs.m_ID.trimmed(), m);
                c.mnemonic = m;
                c.null = kv::CurveNullValue(rs.m_NULL_VALUE);
                bool cleaned = false;
                QString remark = CleanValue(rs.m_REMARK, &cleaned);
                // Braces enclose the format at the end of the line and a bar starts an
                // association, so neither may stand in the remark.
                for (QChar& ch : remark)
                    if (ch == u'{' || ch == u'}' || ch == u'|') {
                        ch = u' ';
                        cleaned = true;
                    }
                if (cleaned)
                    CountCleaned(QStringLiteral("the curve remarks of ~Log_Definition"));
                defs += m + QStringLiteral(" .") + SanitizeLasMnemonic(rs.m_UNITS.trimmed(), true) +
                        QStringLiteral("         :   ") + remark + QStringLiteral("              {F}\n");
                curves.push_back(std::move(c));
            }
            rs.MoveNext();
        }
        rs.Close();
    }
    defs += u'\n';
    defs += QStringLiteral("~Log_Data | Log_Definition\n");
    if (!file.write(defs))
        return false;
    // Row by row: each curve is read at the row's depth as the rows go down,
    // so no grid of values is held whatever the step.
    const long long count = kv::GridCount(m_top, m_base, m_step);
    // Counted on the same grid the rows use, so the note fits what the file holds. Curves whose
    // samples all fall on the grid are not named.
    for (const Curve& c : curves)
        if (const long long off = kv::SamplesOffGrid(c.samples, m_top, m_base, m_step, count); off > 0)
            *offGrid << QStringLiteral("%1 %2 of %3").arg(c.mnemonic).arg(off).arg(c.samples.GetCount());
    std::vector<kv::CurveGridCursor> cursors;
    cursors.reserve(curves.size());
    // Made in the order of the definitions, which gives the column order. The cursors are meant
    // for rising depths, as the loop below asks them.
    for (const Curve& c : curves)
        cursors.emplace_back(c.samples, c.null, m_null, m_step);
    QString line;
    for (long long k = 0; k < count; ++k) {
        // Asks the sink at rows 0, 4096, 8192 and so on, since asking at each of millions of rows
        // would be slow. The curves take the last twentieth of the bar.
        if ((k & 4095) == 0 && Cancelled(0.95 + 0.05 * double(k) / double(count), QStringLiteral("Exporting curves")))
            return false;
        // Taken from the row number and not by adding the step again and again, so rounding errors
        // do not pile up.
        const double depth = kv::GridDepth(m_top, m_step, k);
        line = kv::numberText(depth);
        for (kv::CurveGridCursor& c : cursors) {
            line += u',';
            line += kv::numberText(c.ValueAt(depth));
        }
        line += u'\n';
        if (!file.write(line))
            return false;
    }
    return true;
}

QString CWellLasExport::CheckRowCount(double top, double base, double step) {
    // These inputs are not refused here, they only have no count to check. Written as !(step > 0),
    // the test also catches a step that is not a number.
    if (top < 0 || base < 0 || !(step > 0) || base < top)
        return QString();
    // The small addend saves a last row that rounding would lose: 0.3 / 0.1 gives slightly less
    // than 3, so the range 0 to 0.3 would count 3 rows and not 4. The count stays a double,
    // because a tiny step could overflow an integer.
    const double rows = std::floor((base - top) / step + 1e-9) + 1;
    // Exactly kMaxRows rows still pass. A range of 1000 at a step of 0.0001 gives 10,000,001 and
    // is refused.
    if (rows <= double(kMaxRows))
        return QString();
    return QStringLiteral("A step of %1 gives %2 depth rows from %3 to %4; at most %5 rows can be exported.\n"
                          "Please choose a larger step.")
        .arg(kv::numberText(step), QLocale::c().toString(rows, 'f', 0), kv::numberText(top), kv::numberText(base),
             QLocale::c().toString(double(kMaxRows), 'f', 0));
}
