/*
 * Turns delimited text lists of core plugs and of core photographs into database rows, guided by a
 * mapping from field captions to names such as "Column 3". Both importers take the same path: the
 * lines are read with their file line numbers, parsed through the mapping, and written inside
 * InOneTransaction, while lines that cannot be used gather as skipped notes in the result. The
 * mapping must hold its captions before a mapping file is loaded or a line is parsed, which the
 * constructors see to. Nothing stored is touched until at least one usable line was found. The
 * message is built last, with the skipped lines appended to it.
 */
#include "import/core_imports.h"

#include "common/core_graphic_profile.h"
#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/delimited_lines.h"
#include "import/las_import_common.h"
#include "import/las_transfer.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/ini_file.h"
#include "platform/photo_file.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

// No core barrel, and so no sleeve of its photo, is longer than this many metres.
constexpr double kLongestSleeveMetres = 30.0;

// Numbers are handed to the database fields as text in this form, so 1500.25 becomes "1500.25000".
QString Five(double v) { return FormatFixed(v, 5); }

// A single letter anywhere makes the text count as words, so "12 m" and "1e3" are not numbers for
// the callers. Empty text holds none.
bool HoldsLetter(const QString& text) {
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

// The length unit a header field names: "Sleeve Length (cm)", "Top [ft]",
// "SleeveLength_m", "Top m"; empty when it names none.
QString UnitInHeader(const QString& field) {
    // The first pattern takes what stands between round or square brackets, without the blanks
    // around it. The second takes the last word of the text, and only after a blank, underscore,
    // dot or hyphen, so a field that is one word alone names no unit.
    static const QRegularExpression bracketed(QStringLiteral(R"([(\[]\s*([^)\]]+?)\s*[)\]])"));
    static const QRegularExpression last(QStringLiteral(R"([\s_.\-]([A-Za-z.0-9/]+)\s*$)"));
    // Brackets are tried before the last word, and a match counts only when DepthUnitMetres knows
    // it. "Sleeve Length" matches the second pattern with "Length", which is no unit, and so falls
    // through to the empty result.
    for (const QRegularExpression* re : {&bracketed, &last}) {
        const QRegularExpressionMatch m = re->match(field);
        if (m.hasMatch() && kv::las::DepthUnitMetres(m.captured(1)) > 0)
            return m.captured(1);
    }
    return {};
}

// Hands the shared reader the message and the cancel mark of the result. A caller can therefore
// return its result unchanged when this is false, and the int beside each text is the line number
// later used for skipped notes.
bool ReadLines(const QString& path, int delimiterCode, const std::function<bool(const QString&)>& skip,
               std::vector<std::pair<int, QString>>& lines, kv::ProgressSink* progress, CColumnImportResult& result) {
    return ReadDataLines(path, delimiterCode, skip, lines, progress, result.message, result.cancelled);
}


} // namespace

// Writes the mapped fields as key and column pairs into one section of an ini file. keyOf turns a
// caption into its key; an empty key, a field not mapped or an empty column is passed over. False
// comes with a reason, if error is given, when the home directory is not set, a write fails or no
// field was written.
bool SaveFieldMapping(const CFieldMapping& mapping, const QString& path, const char* section,
                      const std::function<QString(const QString&)>& keyOf, QString* error) {
    if (!MappingHomeDirectorySet()) {
        if (error)
            *error = QStringLiteral("Home Directory is invalid!");
        return false;
    }
    kv::IniFile file(path);
    // The old section goes first. Otherwise a field that is no longer mapped would keep its old
    // key and come back with the next load.
    file.removeSection(QLatin1String(section));
    int written = 0;
    for (const QString& caption : mapping.captions) {
        const auto it = mapping.mapped.find(caption);
        const QString key = keyOf(caption);
        if (it == mapping.mapped.end() || key.isEmpty() || it->second.isEmpty())
            continue;
        if (!file.writeString(QLatin1String(section), key, it->second)) {
            if (error)
                *error = file.lastError();
            return false;
        }
        ++written;
    }
    if (written == 0) {
        if (error)
            *error = QStringLiteral("No Mapping, File was not created");
        return false;
    }
    return true;
}

// Fills the mapping from one section of an ini file. The old mapping is cleared before the first
// check, so it is gone even when the load fails. A key that reads empty leaves its field unmapped,
// and the result is true even if that holds for the whole list.
bool LoadFieldMapping(CFieldMapping& mapping, const QString& path, const char* section,
                      const std::vector<std::pair<QString, QString>>& keysAndCaptions, QString* error) {
    mapping.ClearAllMapping();
    if (!MappingHomeDirectorySet()) {
        if (error)
            *error = QStringLiteral("Home Directory is invalid!");
        return false;
    }
    const kv::IniFile file(path);
    for (const auto& [key, caption] : keysAndCaptions) {
        const QString column = file.readString(QLatin1String(section), key);
        if (!column.isEmpty())
            mapping.MapFieldToColumn(caption, column);
    }
    return true;
}

// The caption is matched without regard to case but stored in the spelling of the captions list,
// because the other lookups search by that exact spelling. A caption not in the list is ignored,
// so captions must be filled first. One column may be given to two fields; that is not refused
// here.
void CFieldMapping::MapFieldToColumn(const QString& caption, const QString& column) {
    for (const QString& c : captions)
        if (c.compare(caption, Qt::CaseInsensitive) == 0)
            mapped[c] = column;
}

// Columns count from 1, so callers with a field index i pass i + 1. The stored name must equal
// "Column n" exactly. When two fields share a column, the one that comes first in captions gets it
// and the other receives no data.
QString CFieldMapping::FieldForColumn(int n) const {
    const QString name = QStringLiteral("Column %1").arg(n);
    for (const QString& c : captions) {
        const auto it = mapped.find(c);
        if (it != mapped.end() && it->second == name)
            return c;
    }
    return QString();
}

// ---- core plugs ------------------------------------------------------------------

const std::vector<CCorePlugImport::Field>& CCorePlugImport::Fields() {
    // Each key does three jobs: it names the field in the mapping file, in the parsed record and
    // in kPlugColumns. A field added here therefore needs an entry there too, or its value is
    // parsed and never stored. The flag is true for the three fields kept as text. Captions hold
    // characters beyond ASCII, which is why they are converted with fromUtf8 wherever they are
    // compared.
    static const std::vector<Field> fields = {
        {"Sample Code", "SAMPLE_CODE", true},
        {"Sample #", "SAMPLE_NO", true},
        {"Top", "TOP_DEPTH", false},
        {"Base", "BASE_DEPTH", false},
        {"Sample Length", "ACTUAL_LENGTH", false},
        {"Rep. Length", "REP_LENGTH", false},
        {"Sat. Bulk Mass Fraction (Oil)", "ST_BLK_MASS_FRC_OIL", false},
        {"Sat Bulk Mass Fraction (Water)", "ST_BLK_MASS_FRC_WTR", false},
        {"Sat Bulk Mass Fraction (Totals)", "ST_BLK_MASS_FRC_TOTAL", false},
        {"Sat Bulk Mass Fraction (Fluids)", "ST_BLK_MASS_FRC_FLUIDS", false},
        {"Sat Bulk Mass Fraction (Solids)", "ST_BLK_MASS_FRC_SOLIDS", false},
        {"Sat Grain Mass Fraction (Oil)", "ST_GRAIN_MASS_FRC_OIL", false},
        {"Sat Grain Mass Fraction (Water)", "ST_GRAIN_MASS_FRC_WTR", false},
        {"Sat. Pore Vol. (Oil)", "ST_PORE_VOL_OIL", false},
        {"Sat. Pore Vol. (Water)", "ST_PORE_VOL_WTR", false},
        {"Sat. Frac. of Pore Vol. (Oil)", "ST_FRC_PORE_VOL_OIL", false},
        {"Sat. Frac. of Pore Vol. (Water)", "ST_FRC_PORE_VOL_WTR", false},
        {"Perm. [mD] (to air-Kair)", "GAS_PERM_KAIR", false},
        {"Gas Perm [mD] Kmax", "GAS_PERM_KMAX", false},
        {"Gas Perm [mD] K90\u00b0", "GAS_PERM_K90", false},
        {"Gas Perm [mD] KV", "GAS_PERM_KV", false},
        {"Den. [kg/m\u00b3] (grain)", "DEN_GRAIN", false},
        {"Den. [kg/m\u00b3] (bulk)", "DEN_BULK", false},
        {"Por. (meas.)", "POR_MEAS", false},
        {"Por. (calc.)", "POR_CALC", false},
        {"Por. (Helium)", "POR_HE", false},
        {"Remarks", "REMARKS", true},
    };
    return fields;
}

// The order of the captions is the order in which a mapping is saved, and it decides which field
// wins a column that two of them name.
CCorePlugImport::CCorePlugImport() {
    for (const Field& f : Fields())
        mapping.captions.push_back(QString::fromUtf8(f.caption));
}

// Empty means that all three fields are mapped; one missing field is enough for the message.
// Import does not run this check itself, so the caller has to do it before.
QString CCorePlugImport::CheckMandatoryFields() const {
    for (const char* c : {"Top", "Base", "Sample #"})
        if (!mapping.IsMapped(QString::fromLatin1(c)))
            return QStringLiteral("Mandatory Field(s): Either Top, Base or Sample # Not Mapped");
    return QString();
}

// An unknown caption gives an empty key, which SaveFieldMapping passes over.
bool CCorePlugImport::SaveMapping(const QString& path, QString* error) const {
    return SaveFieldMapping(mapping, path, kSection, [](const QString& caption) {
        for (const Field& f : Fields())
            if (QString::fromUtf8(f.caption) == caption)
                return QString::fromLatin1(f.key);
        return QString();
    }, error);
}

bool CCorePlugImport::LoadMapping(const QString& path, QString* error) {
    std::vector<std::pair<QString, QString>> keys;
    for (const Field& f : Fields())
        keys.emplace_back(QString::fromLatin1(f.key), QString::fromUtf8(f.caption));
    return LoadFieldMapping(mapping, path, kSection, keys, error);
}

// Puts one field of a line into the record under its key. Commas are taken out first, so "1,234.5"
// is read as 1234.5. An unknown caption changes nothing.
void CCorePlugImport::SetPlugField(Record& record, const QString& caption, const QString& field) {
    QString text = field;
    text.remove(u',');
    const Field* f = nullptr;
    for (const Field& c : Fields())
        if (QString::fromUtf8(c.caption) == caption)
            f = &c;
    if (!f)
        return;
    const QString key = QString::fromLatin1(f->key);
    // An empty sample number is replaced by the sample code of the same line. The fields come from
    // left to right, so this works only if the code's column stands before the number's. If both
    // are empty the key is not set at all, and Import recognises such lines by its absence.
    if (key == u"SAMPLE_NO") {
        QString value = text.trimmed();
        if (value.isEmpty())
            value = record[QStringLiteral("SAMPLE_CODE")];
        if (!value.isEmpty())
            record[key] = value;
        return;
    }
    // Remarks are taken from the untouched field and so keep their commas; the sample code loses
    // them.
    if (key == u"SAMPLE_CODE" || key == u"REMARKS") {
        record[key] = key == u"REMARKS" ? field.trimmed() : text.trimmed();
        return;
    }
    // Numbers with five decimals; a field with a letter or no number is null.
    double value = 0;
    // The letter test keeps a text such as "12 m" from being stored as a number. The key is still
    // set, with a null text, so a depth that could not be read looks the same to IsRowValid as a
    // missing one.
    if (text.trimmed().isEmpty() || HoldsLetter(text) || !ReadFieldNumber(text, value)) {
        record[key] = QString();
        return;
    }
    record[key] = Five(value);
}

// A row needs a sample number and both depths, and the depths may not both be zero. Top 0 with
// base 0.1 is valid, 0 with 0 is not. Whether the base lies below the top is not checked.
bool CCorePlugImport::IsRowValid(const Record& record) {
    auto get = [&](const char* k) {
        const auto it = record.find(QString::fromLatin1(k));
        return it == record.end() ? QString() : it->second;
    };
    const QString top = get("TOP_DEPTH"), base = get("BASE_DEPTH");
    if (get("SAMPLE_NO").isEmpty() || top.isEmpty() || base.isEmpty())
        return false;
    return top.toDouble() != 0 || base.toDouble() != 0;
}

// Adds the mapped fields of one line to the record without emptying it, so each line needs a fresh
// one. Columns with no field are ignored, and a line that is too short leaves the keys of its
// missing columns unset. Only a quote left open makes it fail.
bool CCorePlugImport::ParseLine(const QString& line, Record& record, QString* error) const {
    QStringList fields;
    if (!SplitQuotedFields(line, kv::delim::DelimiterText(delimiterCode), fields)) {
        if (error)
            *error = QStringLiteral("a quote is not closed");
        return false;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString caption = mapping.FieldForColumn(i + 1);
        if (!caption.isEmpty())
            SetPlugField(record, caption, fields[i]);
    }
    return true;
}

namespace {

// Ties a record key to the member of the data set that takes its value. One of the two member
// pointers is null in each entry; WriteRecords tests text and otherwise uses number without a
// further check, so an entry with neither would dereference a null member pointer.
struct PlugColumn {
    const char* key;
    QString CCorePlugDataSet::*text;
    CNumberText CCorePlugDataSet::*number;
};

// The keys must be spelled as in Fields(), since the records are filled under those names. A key
// the record does not hold is written as an empty text, without any error.
const PlugColumn kPlugColumns[] = {
    {"SAMPLE_CODE", &CCorePlugDataSet::m_SAMPLE_CODE, nullptr},
    {"SAMPLE_NO", &CCorePlugDataSet::m_SAMPLE_NO, nullptr},
    {"REMARKS", &CCorePlugDataSet::m_REMARKS, nullptr},
    {"TOP_DEPTH", nullptr, &CCorePlugDataSet::m_TOP_DEPTH},
    {"BASE_DEPTH", nullptr, &CCorePlugDataSet::m_BASE_DEPTH},
    {"ACTUAL_LENGTH", nullptr, &CCorePlugDataSet::m_ACTUAL_LENGTH},
    {"REP_LENGTH", nullptr, &CCorePlugDataSet::m_REP_LENGTH},
    {"ST_BLK_MASS_FRC_OIL", nullptr, &CCorePlugDataSet::m_ST_BLK_MASS_FRC_OIL},
    {"ST_BLK_MASS_FRC_WTR", nullptr, &CCorePlugDataSet::m_ST_BLK_MASS_FRC_WTR},
    {"ST_BLK_MASS_FRC_TOTAL", nullptr, &CCorePlugDataSet::m_ST_BLK_MASS_FRC_TOTAL},
    {"ST_BLK_MASS_FRC_FLUIDS", nullptr, &CCorePlugDataSet::m_ST_BLK_MASS_FRC_FLUIDS},
    {"ST_BLK_MASS_FRC_SOLIDS", nullptr, &CCorePlugDataSet::m_ST_BLK_MASS_FRC_SOLIDS},
    {"ST_GRAIN_MASS_FRC_OIL", nullptr, &CCorePlugDataSet::m_ST_GRAIN_MASS_FRC_OIL},
    {"ST_GRAIN_MASS_FRC_WTR", nullptr, &CCorePlugDataSet::m_ST_GRAIN_MASS_FRC_WTR},
    {"ST_PORE_VOL_OIL", nullptr, &CCorePlugDataSet::m_ST_PORE_VOL_OIL},
    {"ST_PORE_VOL_WTR", nullptr, &CCorePlugDataSet::m_ST_PORE_VOL_WTR},
    {"ST_FRC_PORE_VOL_OIL", nullptr, &CCorePlugDataSet::m_ST_FRC_PORE_VOL_OIL},
    {"ST_FRC_PORE_VOL_WTR", nullptr, &CCorePlugDataSet::m_ST_FRC_PORE_VOL_WTR},
    {"GAS_PERM_KAIR", nullptr, &CCorePlugDataSet::m_GAS_PERM_KAIR},
    {"GAS_PERM_KMAX", nullptr, &CCorePlugDataSet::m_GAS_PERM_KMAX},
    {"GAS_PERM_K90", nullptr, &CCorePlugDataSet::m_GAS_PERM_K90},
    {"GAS_PERM_KV", nullptr, &CCorePlugDataSet::m_GAS_PERM_KV},
    {"DEN_GRAIN", nullptr, &CCorePlugDataSet::m_DEN_GRAIN},
    {"DEN_BULK", nullptr, &CCorePlugDataSet::m_DEN_BULK},
    {"POR_MEAS", nullptr, &CCorePlugDataSet::m_POR_MEAS},
    {"POR_CALC", nullptr, &CCorePlugDataSet::m_POR_CALC},
    {"POR_HE", nullptr, &CCorePlugDataSet::m_POR_HE},
};


} // namespace

// Runs the writing in one transaction; a database error rolls it back.
QString SkippedLinesText(const std::vector<CSkippedLine>& unsorted, int most) {
    // ListSkipped relies on the empty text to leave the message alone when there is nothing to
    // list.
    if (unsorted.empty())
        return QString();
    // In file order, the notes of one line in the order they were made.
    std::vector<CSkippedLine> skipped = unsorted;
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const CSkippedLine& a, const CSkippedLine& b) { return a.line < b.line; });
    QString out = QStringLiteral("%1 line(s) of the file were left out or taken in part:").arg(skipped.size());
    int shown = 0;
    for (const CSkippedLine& s : skipped) {
        // The count is compared before it is raised, so exactly "most" notes are printed. With
        // most at 20 and 25 notes, the 21st turn finds shown at 20, writes "... and 5 more." and
        // stops.
        if (shown++ == most) {
            out += QStringLiteral("\n... and %1 more.").arg(int(skipped.size()) - most);
            break;
        }
        out += QStringLiteral("\nLine %1: %2").arg(s.line).arg(s.reason);
    }
    return out;
}

// Appends to the message, so it has to run after the final message is set, and once only: a second
// call would list the lines again.
void CColumnImportResult::ListSkipped() {
    const QString list = SkippedLinesText(skipped);
    if (list.isEmpty())
        return;
    message += (message.isEmpty() ? QString() : QStringLiteral("\n")) + list;
}

// Runs work through WriteAfterAsking and returns true only if its rows were stored. The work may
// run twice, so it must not use up its input. On false the row count is back at zero and the
// result tells why: the stored rows were kept, a database error, or the message that work itself
// left.
bool InOneTransaction(CDynaDatabase& db, const kv::ReplaceScope& scope, CColumnImportResult& result,
                      const std::function<bool()>& work) {
    // Read again after Yes, the import starts from the result as it was.
    const CColumnImportResult start = result;
    bool tried = false;
    QString error;
    bool kept = false;
    const bool ok = kv::WriteAfterAsking(
        db, scope,
        [&] {
            // Without this, a second run would add its rows, notes and skipped lines to those of
            // the first run. The first run has nothing to undo, hence the flag.
            if (tried)
                result = start;
            tried = true;
            return work();
        },
        &error, &kept);
    if (ok)
        return true;
    result.rowsWritten = 0;
    // Rows kept by choice come before any error text. The whole result goes back to its starting
    // state, so notes from a write that did not take place are not shown.
    if (kept) {
        result = start;
        result.keptStoredRows = true;
        result.message = QStringLiteral("Not imported: the rows the database holds were kept. Nothing was changed.");
    } else if (!error.isEmpty()) {
        // An empty error means that work itself returned false, as after a cancel. Its message
        // then stays as it is.
        result.message = error;
    }
    return false;
}

// Replaces the plugs of the well in group '1' by the given rows; they are not merged. It has to
// run inside a transaction: the deletes come first, and a cancel part way returns false and counts
// on the rollback to bring the old rows back.
bool CCorePlugImport::WriteRecords(CDynaDatabase& db, const QString& uwi, std::vector<Record>& rows,
                                   kv::ProgressSink* progress, double progressFrom, CColumnImportResult& result) {
    db.execute(QStringLiteral("DELETE FROM KV_CORE_PLUG_DATA WHERE UWI = ? AND GROUP_ID = '1'"), {uwi});
    db.execute(QStringLiteral("DELETE FROM KV_CORE_PLUG_DATA_GROUP WHERE UWI = ? AND GROUP_ID = '1'"), {uwi});
    db.execute(QStringLiteral("INSERT INTO KV_CORE_PLUG_DATA_GROUP (UWI, GROUP_ID) VALUES (?, '1')"), {uwi});
    CCorePlugDataSet set(&db);
    set.m_filter = QStringLiteral("UWI = ''");
    set.Open();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Writing fills the bar from progressFrom to 1. With 0.5 and 200 rows, row 100 reports 0.5
        // + 0.5 * 100 / 200 = 0.75.
        if (progress && !progress->progress(progressFrom + (1 - progressFrom) * double(i) / double(rows.size()),
                                            QStringLiteral("Import values..."))) {
            result.cancelled = true;
            result.message = QStringLiteral("The import was cancelled; nothing was stored.");
            return false;
        }
        Record& r = rows[i];
        set.AddNew();
        set.m_UWI = uwi;
        set.m_GROUP_ID = QStringLiteral("1");
        // The whole table is gone through for each row, with an empty text where the record lacks
        // the key, so no value of the row before can remain in the set.
        for (const PlugColumn& c : kPlugColumns) {
            const auto it = r.find(QString::fromLatin1(c.key));
            const QString value = it == r.end() ? QString() : it->second;
            if (c.text)
                set.*c.text = value;
            else
                (set.*c.number).SetText(value);
        }
        // A representative length that is missing is taken as the distance between the depths: top
        // 1500.00 and base 1500.08 give 0.08000. The absolute value keeps it positive if the two
        // are swapped. IsRowValid has made sure that both depths are there.
        if (set.m_REP_LENGTH.IsNull())
            set.m_REP_LENGTH.SetText(Five(std::fabs(set.m_BASE_DEPTH.GetValue(0) - set.m_TOP_DEPTH.GetValue(0))));
        set.Update();
        ++result.rowsWritten;
    }
    set.Close();
    return true;
}

// Reads and checks the whole file before the database is touched, then replaces the well's plugs
// in one transaction. ok is set only once the rows are stored; in the other cases the message
// gives the reason.
CColumnImportResult CCorePlugImport::Import(CDynaDatabase& db, const QString& uwi, kv::ProgressSink* progress) const {
    CColumnImportResult result;
    std::vector<std::pair<int, QString>> lines;
    if (!ReadLines(dataFile, delimiterCode, nullptr, lines, progress, result))
        return result;
    std::vector<Record> rows;
    for (const auto& [number, line] : lines) {
        Record record;
        QString why;
        if (!ParseLine(line, record, &why)) {
            result.Skip(number, why + QStringLiteral("; the line was skipped."));
            continue;
        }
        // The key is missing when the line gave neither a sample number nor a code to stand in for
        // it. Such a line is passed over without a note.
        if (record.count(QStringLiteral("SAMPLE_NO")) == 0)
            continue;
        if (IsRowValid(record)) {
            rows.push_back(std::move(record));
            continue;
        }
        // A title line (words where the depths go) is no sample.
        bool title = false;
        // The line is split again because the record no longer shows the difference: a depth with
        // letters and an empty depth are both stored as null. Only the raw field tells a title
        // such as "Top" from a sample that lacks its depth.
        QStringList fields;
        if (SplitQuotedFields(line, kv::delim::DelimiterText(delimiterCode), fields))
            for (int i = 0; i < fields.size() && !title; ++i) {
                const QString caption = mapping.FieldForColumn(i + 1);
                title = (caption == u"Top" || caption == u"Base") && HoldsLetter(fields[i]);
            }
        if (!title)
            result.Skip(number, QStringLiteral("the sample has no top and base depth; the line was skipped."));
    }
    // This return comes before WriteRecords, whose first step deletes the stored plugs. A file
    // without a usable row therefore leaves them in place.
    if (rows.empty()) {
        result.message = QStringLiteral("No Data Imported!.");
        result.ListSkipped();
        return result;
    }
    // The rows are captured by reference and only read by WriteRecords, so a second run after the
    // question finds them complete. The 0.5 leaves the first half of the progress bar to the
    // reading.
    const bool ok = InOneTransaction(db, {.wells = {uwi}}, result, [&] { return WriteRecords(db, uwi, rows, progress, 0.5, result); });
    if (ok) {
        result.ok = true;
        result.message = QStringLiteral("Imported Successfully.");
        result.ListSkipped();
    }
    return result;
}

// ---- core photos -------------------------------------------------------------------

const std::vector<CCorePhotoImport::Field>& CCorePhotoImport::Fields() {
    static const std::vector<Field> fields = {
        {"Core ID", "ID"}, {"Graphic", "GRAPHIC_FILE"}, {"Profile", "Profile"},
        {"Top", "TOP_DEPTH"}, {"Sleeve Length", "SL"}, {"Scale", "SCALE_PCT"},
    };
    return fields;
}

CCorePhotoImport::CCorePhotoImport() {
    for (const Field& f : Fields())
        mapping.captions.push_back(QString::fromLatin1(f.caption));
}

// The scale is not asked for, because a core without one is stored with 100 percent.
QString CCorePhotoImport::CheckMandatoryFields() const {
    for (const char* c : {"Core ID", "Graphic", "Profile", "Top", "Sleeve Length"})
        if (!mapping.IsMapped(QString::fromLatin1(c)))
            return QStringLiteral("Mandatory Field(s) Not Mapped");
    return QString();
}

bool CCorePhotoImport::SaveMapping(const QString& path, QString* error) const {
    return SaveFieldMapping(mapping, path, kSection, [](const QString& caption) {
        for (const Field& f : Fields())
            if (QString::fromLatin1(f.caption) == caption)
                return QString::fromLatin1(f.key);
        return QString();
    }, error);
}

bool CCorePhotoImport::LoadMapping(const QString& path, QString* error) {
    std::vector<std::pair<QString, QString>> keys;
    for (const char* k : {"SCALE_PCT", "TOP_DEPTH", "BASE_DEPTH", "GRAPHIC_FILE", "SL", "ID", "Profile"})
        for (const Field& f : Fields())
            if (QLatin1String(f.key) == QLatin1String(k))
                keys.emplace_back(QString::fromLatin1(k), QString::fromLatin1(f.caption));
    return LoadFieldMapping(mapping, path, kSection, keys, error);
}

// A line is a header when at least one field is filled and none is a plain number. "Core ID,
// Photo, Top (m)" passes, a line with a field "1500.5" does not, and neither does a line of
// blanks. A field such as "12 cm" holds letters and so counts as words.
bool CCorePhotoImport::IsHeaderLine(const QStringList& fields) {
    bool words = false;
    for (const QString& field : fields) {
        const QString text = QString(field).remove(u',').trimmed();
        double v = 0;
        if (!text.isEmpty() && !HoldsLetter(text) && ReadFieldNumber(text, v))
            return false;
        words = words || !text.isEmpty();
    }
    return words;
}

// Returns the IDs of the well's groups in the order the recordset gives them; the list is empty
// when the well has none.
QStringList CCorePhotoImport::GroupsOf(CDynaDatabase& db, const QString& uwi) {
    QStringList groups;
    CCoreAnalysisGroupSet set(&db);
    set.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        groups << set.m_ID;
    set.Close();
    return groups;
}

// Works in stages: read the lines, settle the units from the header, turn lines into cores, then,
// inside the transaction, decide which cores can be laid and write those. The group must be chosen
// beforehand. Each stage may drop lines with a note, and the import fails only if no core is left,
// the user cancels or keeps the stored rows, or the reading or the database fails.
CColumnImportResult CCorePhotoImport::Import(CDynaDatabase& db, const QString& uwi, kv::ProgressSink* progress) const {
    CColumnImportResult result;
    if (group.trimmed().isEmpty()) {
        result.message = QStringLiteral("No Core Photo Group selected to import into");
        return result;
    }
    std::vector<std::pair<int, QString>> lines;
    auto skip = [](const QString& line) { return HoldsHeaderChar(line, kv::delim::kPhotoHeaderChars, false); };
    if (!ReadLines(dataFile, delimiterCode, skip, lines, progress, result))
        return result;
    const QString delimiter = kv::delim::DelimiterText(delimiterCode);

    // One accepted line of the list. A sleeve of -1 means that no length was read, while 0 is a
    // length like any other; a top of 0 is a real depth too, which is why hasTop exists. The top
    // is held in the well's depth unit, the sleeve length still in the unit of the list.
    struct Core {
        int line = 0;
        QString id, graphic, profilePath, picturePath;
        bool hasTop = false;
        double top = 0, sleeve = -1, scale = 100;
        CCoreGraphicProfile profile;
    };
    std::vector<Core> cores;
    const QString dataFolder = QFileInfo(dataFile).absolutePath();
    // Each column is read in the unit its header names; without one, the top
    // in the well's depth unit and the sleeve length in metres in a metric
    // well, inches otherwise (as New Core takes them).
    QString topUnit, sleeveUnitName;
    // A header names the columns: it is not a line left out. A first line
    // with no top or sleeve at all is data that lacks them, and listed.
    if (!lines.empty()) {
        const QStringList fields = SplitFields(lines.front().second, delimiter);
        // Gives the first line's text in the column mapped to a field, if it holds a letter.
        // mid(7) cuts "Column " off, so "Column 4" gives 4 and fields[3]. An unmapped field or a
        // name with no number gives 0 and so an empty text.
        const auto header = [&](const char* caption) {
            const auto it = mapping.mapped.find(QString::fromLatin1(caption));
            const int n = it == mapping.mapped.end() ? 0 : it->second.mid(7).toInt();
            return n >= 1 && n <= fields.size() && HoldsLetter(fields[n - 1]) ? fields[n - 1] : QString();
        };
        // Both the top and the sleeve length must have words in their columns. A line that has
        // words elsewhere but leaves one of these blank stays in the list and is reported as
        // lacking data.
        if (IsHeaderLine(fields) && !header("Top").isEmpty() && !header("Sleeve Length").isEmpty()) {
            topUnit = UnitInHeader(header("Top"));
            sleeveUnitName = UnitInHeader(header("Sleeve Length"));
            lines.erase(lines.begin());
        }
    }
    // The length of one depth unit of the well in metres: 1 for a metric well, 0.3048 for one in
    // feet. Dividing by it turns metres into the well's own unit. A header "Top (ft)" in a metric
    // well gives a factor of 0.3048, so 1000 is stored as 304.8.
    const double depthMetres = metric ? 1.0 : kv::las::DepthUnitMetres(QStringLiteral("ft"));
    const double topFactor = topUnit.isEmpty() ? 1.0 : kv::las::DepthUnitMetres(topUnit) / depthMetres;
    // The unit the user chose counts only if DepthUnitMetres knows it, and it comes after the
    // header's and before the default of the well. The member is reached through this because the
    // local name below hides it.
    const bool given = kv::las::DepthUnitMetres(this->sleeveUnit) > 0;
    const QString sleeveUnit = !sleeveUnitName.isEmpty() ? sleeveUnitName
                               : given                   ? this->sleeveUnit.trimmed()
                               : metric                  ? QStringLiteral("m")
                                                         : QStringLiteral("in");
    const double sleeveMetres = kv::las::DepthUnitMetres(sleeveUnit);
    // Where the unit comes from, for what is said of it.
    const QString sleeveUnitSaid =
        sleeveUnitName.isEmpty() ? QStringLiteral("%1 (the header names no unit)").arg(sleeveUnit) : sleeveUnit;
    // Filled with the accepted cores only. It serves twice: to find a core named again, and later
    // to tell whether a core in the way belongs to the list.
    QStringList ids; // upper case: a list names each core once
    for (const auto& [number, line] : lines) {
        Core c;
        c.line = number;
        const QStringList fields = SplitFields(line, delimiter);
        for (int i = 0; i < fields.size(); ++i) {
            const QString caption = mapping.FieldForColumn(i + 1);
            const QString text = QString(fields[i]).remove(u',').trimmed();
            // A blank field leaves the default in place, so an empty scale stays at 100 and an
            // empty sleeve length at -1.
            if (caption.isEmpty() || text.isEmpty())
                continue;
            const bool letter = HoldsLetter(text);
            double v = 0;
            // Inside this loop the name hides the line number of the outer loop; after the loop it
            // means the line number again, as the Skip calls below need.
            const bool number = !letter && ReadFieldNumber(text, v);
            if (caption == u"Core ID")
                c.id = text;
            else if (caption == u"Graphic" && letter)
                c.graphic = text;
            else if (caption == u"Profile")
                c.profilePath = text;
            else if (caption == u"Top" && number) {
                // The top is converted at once, but the sleeve length is not, so that the messages
                // can name it as the list gives it.
                c.top = v * topFactor;
                c.hasTop = true;
            } else if (caption == u"Sleeve Length" && number)
                c.sleeve = v;
            else if (caption == u"Scale" && number)
                c.scale = v;
        }
        // A negative sleeve length is treated like a missing one, while 0 passes. A graphic made
        // of digits alone was not taken above, so it is reported here as no graphic.
        if (!c.hasTop || c.sleeve < 0 || c.graphic.isEmpty() || c.id.isEmpty()) {
            QStringList lacking;
            if (c.id.isEmpty())
                lacking << QStringLiteral("no core ID");
            if (c.graphic.isEmpty())
                lacking << QStringLiteral("no graphic");
            if (!c.hasTop)
                lacking << QStringLiteral("no top");
            if (c.sleeve < 0)
                lacking << QStringLiteral("no sleeve length");
            result.Skip(number, QStringLiteral("%1; the line was skipped.").arg(lacking.join(QStringLiteral(" and "))));
            continue;
        }
        // The first accepted line of a core wins, without regard to case. A line skipped for
        // another reason does not count, so a later line may still bring that core.
        if (ids.contains(c.id.toUpper())) {
            result.Skip(number, QStringLiteral("the core %1 is named by an earlier line; the line was skipped.").arg(c.id));
            continue;
        }
        // A length no sleeve can have in the unit it is read in is not
        // guessed at: the header may name the unit ("Sleeve Length (cm)").
        if (c.sleeve * sleeveMetres > kLongestSleeveMetres) {
            result.Skip(number, QStringLiteral("the sleeve length %1 read in %2 is longer than any core barrel: give "
                                               "its unit in the header, as \"Sleeve Length (cm)\", or in \"Sleeve "
                                               "Length in:\"; the line was skipped.")
                                    .arg(FormatFixed(c.sleeve, 2), sleeveUnitSaid));
            continue;
        }
        // The files named by the data: a stored path, or a name beside the file.
        const auto named = [&dataFolder](const QString& name) {
            // A path that is still relative is taken from the folder of the list; otherwise it
            // would depend on the working directory of the process.
            QString path = kv::isSingleFileName(name) ? kv::fileInFolder(dataFolder, name) : kv::mapStoredPath(name);
            if (!path.isEmpty() && QFileInfo(path).isRelative())
                path = QDir(dataFolder).filePath(path);
            return path;
        };
        const QString path = named(c.profilePath);
        QString why;
        // The profile is loaded into the core here, because its records give the sleeves that are
        // laid later. With no profile named, the test stops before LoadFile and the reason stays
        // empty, which the message turns into its own words.
        if (c.profilePath.isEmpty() || !c.profile.LoadFile(path, &why)) {
            result.Skip(number, QStringLiteral("the core graphic profile \"%1\" cannot be read: %2; the line was skipped.")
                                    .arg(c.profilePath, why.isEmpty() ? QStringLiteral("no profile named") : why));
            continue;
        }
        // This path is used only to look at the picture for its orientation. The database gets the
        // graphic's name as the list writes it. Whether the picture exists is not checked here.
        c.picturePath = named(c.graphic);
        // The ID is noted only after the last check, and before the core is moved away, since its
        // text is gone after that.
        ids << c.id.toUpper();
        cores.push_back(std::move(c));
    }
    if (cores.empty()) {
        result.message = QStringLiteral("No Data Imported!.");
        result.ListSkipped();
        return result;
    }
    // Added before the transaction, so it belongs to the starting state that InOneTransaction
    // restores and is neither lost nor doubled by a second run.
    if (!sleeveUnitName.isEmpty())
        result.notes << QStringLiteral("The sleeve lengths were read in %1, as the header names them.").arg(sleeveUnit);
    // Sleeve lengths in depth units.
    const double sleeveFactor = sleeveMetres / depthMetres;
    // Tells a run in which each core was skipped from one that the database refused, as
    // InOneTransaction returns false for both.
    bool nothingLaid = false;
    const bool ok = InOneTransaction(db, {.wells = {uwi}}, result, [&] {
        // The group is made when the photos are its first.
        EnsureCoreAnalysisGroup(db, uwi, group);
        // Every line is decided before any is written: where each core's
        // sleeves lie, and whether a core the list does not move lies in the
        // way. A skipped line leaves its core where it is, so that core is
        // then in the way of the others too: decided again until none changes.
        std::vector<LaidCore> laidOf;
        std::vector<QString> orientOf;
        // laidOf, orientOf and skipped run parallel to cores: index k means the same core in all
        // four. The orientation has to be settled first, because the laying of the sleeves uses
        // it.
        for (const Core& c : cores) {
            // Unless the user chose one, each photograph lies upright.
            orientOf.push_back(orientationByPicture ? kv::uprightOrientation(c.picturePath, orientation)
                                                    : orientation);
            laidOf.push_back(LayCoreSleeves(&db, uwi, c.top, c.sleeve * sleeveFactor, c.profile.records,
                                            orientOf.back().trimmed().toInt()));
        }
        std::vector<QString> skipped(cores.size());
        // A round that skips a line makes another round necessary. Say the list names A and B, and
        // A is skipped because of a core X outside the list: A's stored row then stays and may
        // block B, which the next round finds. The loop ends because a skipped line is never taken
        // back.
        for (bool changed = true; changed;) {
            changed = false;
            QStringList moved; // upper case: the cores the kept lines lay anew
            for (std::size_t k = 0; k < cores.size(); ++k)
                if (skipped[k].isEmpty())
                    moved << cores[k].id.toUpper();
            for (std::size_t k = 0; k < cores.size(); ++k) {
                if (!skipped[k].isEmpty())
                    continue;
                const Core& c = cores[k];
                // Two cores overlap when each starts above the other's base, here with half a
                // hundredth of play. For a core from 100.00 to 103.00 the query asks for tops
                // under 102.995 and bases over 100.005, so a neighbour starting at 103.00 is not
                // in the way and one starting at 102.90 is. A core with no length counts as 0.01
                // long, so that it is still found inside another.
                const LaidCore& laid = laidOf[k];
                // The list replaces the cores it names and no other: a core of
                // the group it does not move in the way keeps its place.
                const auto inTheWay = db.selectTexts(
                    QStringLiteral("SELECT ID, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS WHERE UWI = ? AND "
                                   "GROUP_ID = ? AND TOP_DEPTH < ? AND BASE_DEPTH > ? ORDER BY TOP_DEPTH"),
                    {uwi, group, RoundTo(std::max(laid.base, c.top + 0.01), 2) - 0.005, RoundTo(c.top, 2) + 0.005});
                // A stored core that a kept line moves does not count, since its old row is
                // deleted in the pass below. IDs are compared trimmed and in upper case, as they
                // were put into the list.
                const auto other = std::find_if(inTheWay.begin(), inTheWay.end(), [&](const QStringList& row) {
                    return !moved.contains(row.value(0).trimmed().toUpper());
                });
                if (other == inTheWay.end())
                    continue;
                // ids still holds the cores whose lines were skipped in this loop, while moved
                // does not. A blocking core found in ids is thus one whose own line was skipped.
                const bool named = ids.contains(other->value(0).trimmed().toUpper());
                skipped[k] = QStringLiteral("the core %1 at %2 – %3 would lie over the core %4 (%5 – %6), which %7; "
                                            "the line was skipped.")
                                 .arg(c.id, FormatFixed(c.top, 2), FormatFixed(laid.base, 2), other->value(0),
                                      FormatFixed(other->value(1).toDouble(), 2),
                                      FormatFixed(other->value(2).toDouble(), 2),
                                      named ? QStringLiteral("stays where it is, its own line being skipped")
                                            : QStringLiteral("the list does not name"));
                changed = true;
            }
        }
        // Only now are rows changed, one core at a time. A cancel returns false, and the rollback
        // also undoes the cores already written.
        for (std::size_t k = 0; k < cores.size(); ++k) {
            const Core& c = cores[k];
            if (progress && !progress->progress(0.5 + 0.5 * double(k) / double(cores.size()), QStringLiteral("Import values..."))) {
                result.cancelled = true;
                result.message = QStringLiteral("The import was cancelled; nothing was stored.");
                return false;
            }
            // The notes of overlapping cores are made here and not in the loop above, so each
            // skipped line is reported once, however many rounds were needed.
            if (!skipped[k].isEmpty()) {
                result.Skip(c.line, skipped[k]);
                continue;
            }
            // Each core starts at the top its line gives (cores may have gaps between them).
            const double top = c.top;
            // The sections of a core are numbered from 0 in the order in which its sleeves are
            // laid, and each core starts again at 0.
            int box = 0; // the core's sections are laid anew
            const QString& orient = orientOf[k];
            // Used only for the note below, as the number of sleeves the profile holds;
            // laid.sleeves may be shorter when the core record ends the core earlier.
            const std::size_t sections = c.sleeve > 0 ? c.profile.records.size() : 0;
            const LaidCore& laid = laidOf[k];
            // The core the line names goes with its sections, so a re-import does not double it.
            db.execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = ? AND GROUP_ID = ? AND "
                                      "CORE_ANALYSIS_ID = ?"),
                       {uwi, group, c.id});
            db.execute(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS WHERE UWI = ? AND GROUP_ID = ? AND ID = ?"),
                       {uwi, group, c.id});
            CCoreAnalysisSectionsSet s(&db);
            s.m_filter = QStringLiteral("UWI = ''");
            s.Open();
            for (const LaidSleeve& sleeve : laid.sleeves) {
                const CCoreGraphicRect& r = sleeve.picture;
                s.AddNew();
                s.m_UWI = uwi;
                s.m_CORE_ANALYSIS_ID = c.id;
                s.m_GRAPHIC_FILE = c.graphic;
                s.m_BOX_ID.SetText(QString::number(box++));
                s.m_GROUP_ID = group;
                s.m_TOP_DEPTH.SetText(Five(sleeve.top));
                s.m_BASE_DEPTH.SetText(Five(sleeve.base));
                s.m_PIC_BOTTOM.SetText(QString::number(r.bottom));
                s.m_PIC_LEFT.SetText(QString::number(r.left));
                s.m_PIC_RIGHT.SetText(QString::number(r.right));
                s.m_PIC_TOP.SetText(QString::number(r.top));
                s.m_ORIENT.SetText(orient);
                s.m_TYPE = QStringLiteral("Core");
                s.Update();
            }
            s.Close();
            // With a top of 1500 and 2.40 laid, the note names 1502.40 as the end. The three texts
            // go into one arg call, so a percent sign in a core ID is not taken for a place marker
            // among them.
            if (laid.cutByRecord)
                result.notes << QStringLiteral("Core %1: the sleeves end at %2, where the core record's %3 recovered "
                                               "ends; %4 of its %5 sleeves were laid.")
                                    .arg(c.id, FormatFixed(top + laid.recovered, 2),
                                         FormatFixed(laid.recordRecovered.value_or(0.0), 2))
                                    .arg(laid.sleeves.size())
                                    .arg(sections);
            // The core's own row follows its sections. Its base and recovered length come from the
            // same LaidCore as the sleeves, so the row and its sections agree.
            CCoreAnalysisSet a(&db);
            a.m_filter = QStringLiteral("UWI = ''");
            a.Open();
            a.AddNew();
            a.m_UWI = uwi;
            a.m_GROUP_ID = group;
            a.m_ID = c.id;
            a.m_GRAPHIC_FILE = c.graphic;
            a.m_TOP_DEPTH.SetText(Five(top));
            a.m_ORG_TOP_DEPTH.SetText(Five(top));
            a.m_BASE_DEPTH.SetText(Five(laid.base));
            a.m_RECOVERED.SetText(Five(laid.recovered));
            a.m_SCALE_PCT.SetText(Five(c.scale));
            a.Update();
            a.Close();
            // A core without sleeves is stored all the same. Its recovered length says nothing
            // then, so it is not passed on to the core record; the note appears only if the well
            // has a record at this top.
            if (laid.sleeves.empty()) {
                // Photographs still to come: nothing says what the core recovered.
                if (WellCoreRecordAt(db, uwi, top).found)
                    result.notes << QStringLiteral("Core %1: no sleeve was laid (sleeve length %2), so its core "
                                                   "record's recovery stays as it is.")
                                        .arg(c.id, FormatFixed(c.sleeve, 2));
            } else {
                // Passes the recovered length just laid on to FollowCoreRecovery, inside the same
                // transaction, so that whatever it changes is rolled back with the core if a later
                // step fails. An empty text means there is nothing to tell the user.
                const FollowedRecovery followed = FollowCoreRecovery(db, uwi, top, laid.base, laid.recovered);
                if (const QString said = FollowedRecoveryText(c.id, followed, laid.recovered); !said.isEmpty())
                    result.notes << said;
            }
            ++result.rowsWritten;
        }
        // Every line skipped: nothing is stored, not even a new group.
        nothingLaid = result.rowsWritten == 0;
        return !nothingLaid;
    });
    // After a cancel the message of the cancel stays. After a database error or kept rows neither
    // branch runs, and the message is the one InOneTransaction set.
    if (nothingLaid && !result.cancelled) {
        result.message = QStringLiteral(
            "No Data Imported!.\nEvery core of the list was skipped; nothing was changed.");
        result.ListSkipped();
    } else if (ok) {
        result.ok = true;
        result.message = QStringLiteral("Imported Successfully.");
        // The notes come before the skipped lines, directly under the line that reports success.
        for (const QString& note : result.notes)
            result.message += QLatin1Char('\n') + note;
        result.ListSkipped();
    }
    return result;
}
