/*
 * Turns delimited text files of well data into database rows, one set of fields and one target
 * table per MappedKind. The constructor sets up the fields, and a mapping ties their captions to
 * file columns. Import first checks the target group, then has ReadDataLines pass each data line
 * to ParseFields, which yields a CMappedRow holding a number and a text per field key. Once the
 * whole file has been read, WriteRows deletes the stored rows being replaced and inserts the new
 * ones in one transaction. Field keys link the parts: they name the map file entries, the row
 * values and, for most kinds, the table columns.
 */
#include "import/mapped_imports.h"

#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/progress_sink.h"
#include "import/delimited_lines.h"
#include "platform/db_error.h"
#include "platform/db_prepared.h"
#include "platform/ini_file.h"
#include "platform/sql_text.h"
#include "schema/generic_sets.h"
#include "schema/log_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// Every header character of the imports, and the same without the plus sign
// (the dip meter import reads exponents written with one).
const QString kFullHeaderChars = QString::fromLatin1(kv::delim::kHeaderChars) + u'+';

// Counts ASCII letters only, so a degree sign or an accented letter does not turn a value into
// words.
bool HoldsLetter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 128 && c.isLetter())
            return true;
    return false;
}

// Whole means that the entire text must read as a number, not that it is an integer: "1234.5"
// passes and "12 ft" does not. A character outside Latin-1 becomes a question mark and makes the
// text fail.
bool WholeNumber(const QString& text, double& value) {
    const QByteArray b = text.toLatin1();
    return kv::parseWholeNumber(std::string_view(b.constData(), std::size_t(b.size())), value);
}

// Commas count as thousands separators: "1,234.5 " becomes "1234.5".
QString Cleaned(const QString& field) { return QString(field).remove(u',').trimmed(); }

// The text a field's number is read from, as Cleaned(field).toLatin1() gives
// it (commas out, white space at both ends off), without building strings.
void NumberChars(QStringView field, std::string& out) {
    // The caller's buffer is reused from field to field, so what the last field left in it has to
    // go first.
    out.clear();
    // Commas and white space are trimmed together at the ends because Cleaned takes the commas out
    // before it trims: " , 1,234.5 " must give "1234.5" in both. Blanks inside the text stay, so
    // "12 5" still fails as a number.
    auto dropped = [](QChar c) { return c == u',' || c.isSpace(); };
    qsizetype b = 0, e = field.size();
    while (b < e && dropped(field[b]))
        ++b;
    while (e > b && dropped(field[e - 1]))
        --e;
    for (qsizetype i = b; i < e; ++i)
        if (field[i] != u',')
            out += field[i].unicode() < 256 ? char(field[i].unicode()) : '?';
}

QString NotANumber(int line, int column, const QString& text) {
    return QStringLiteral("Line %1, column %2: \"%3\" is not a number.").arg(line).arg(column).arg(text);
}

// With decimals of 0 or more a value is rounded to that many places; -1 keeps the digits as the
// file has them. A required field that is missing or unreadable makes ParseFields skip the line.
CMappedField Num(const char* caption, const char* key, int decimals, bool required = false) {
    return {QString::fromUtf8(caption), QString::fromLatin1(key), CMappedField::Number, decimals, required};
}
CMappedField Txt(const char* caption, const char* key) {
    return {QString::fromUtf8(caption), QString::fromLatin1(key), CMappedField::Text, -1, false};
}

bool IsGenericKind(MappedKind k) { return k == MappedKind::Perforation || k == MappedKind::Slide; }
bool IsRangeKind(MappedKind k) { return k == MappedKind::Range || k == MappedKind::Percent; }

// Survey keys that name another column.
QString SurveyColumn(const QString& key) {
    if (key == u"TVD_DEPTH")
        return QStringLiteral("TV_DEPTH");
    if (key == u"DOG_LEG_SEVERITY")
        return QStringLiteral("DOG_LEG_SERVERITY");
    return key;
}

// An empty text is bound as an empty DbValue, not as a string of length zero.
kv::DbValue TextValue(const QString& text) { return text.isEmpty() ? kv::DbValue{} : kv::DbValue{text}; }

} // namespace

CMappedImport::CMappedImport(MappedKind k, const QStringList& dataIds) : kind(k) {
    switch (kind) {
    case MappedKind::DipMeter:
        // Depth alone is required on each line. Dip and azimuth must be mapped
        // (CheckMandatoryFields), but a line where one of them is blank or unreadable is still
        // imported without it.
        fields = {Num("Depth", "DEPTH", 2, true), Num("Dip Degree", "DIP", 1), Num("Dip Azimuth", "AZIM", 1),
                  Num("Quality", "QUAL", 2), Num("Hole Deviation Degrees", "DEVI", 1), Num("Hole Azimuth", "HAZI", 1),
                  Txt("Type", "TYPE")};
        break;
    case MappedKind::Mdt:
        fields = {Num("Seq. No.", "SEQ_NO", -1, true), Num("Measured Depth", "MEASURED_DEPTH", -1, true),
                  Num("TVD Depth", "TVD_DEPTH", -1), Num("SSL Depth", "SSL_DEPTH", -1),
                  Num("Hydro. Prs. (Before)", "HP_BEFORE", -1), Num("Hydro. Prs. (After)", "HP_AFTER", -1),
                  Num("Formation Prs.", "FORM_P", -1), Num("Eqvl. Fluid Weight", "EFW_CC", -1),
                  Num("Temp (\u00b0C)", "TEMPERATURE", -1), Num("Mobility", "MOB_MDCP", -1),
                  Txt("Formation", "FORMATION"), Txt("Remarks", "COMMENT")};
        break;
    case MappedKind::Perforation:
        fields = {Num("Top Depth", "TOP_DEPTH", -1, true), Num("Base Depth", "BASE_DEPTH", -1, true)};
        break;
    case MappedKind::Range:
    case MappedKind::Percent:
        // The two depths must stay first: WriteRowsInto takes the fields from index 2 on as data
        // IDs. An ID that equals an earlier key but for case is not added again. Range values keep
        // two decimals, percent values none.
        fields = {Num("Top Depth", "TOP_DEPTH", 2, true), Num("Base Depth", "BASE_DEPTH", 2, true)};
        // The layers' own IDs, as they are written: the layers draw rows of exactly their ID.
        for (const QString& id : dataIds)
            if (std::none_of(fields.begin(), fields.end(),
                             [&](const CMappedField& f) { return f.key.compare(id, Qt::CaseInsensitive) == 0; }))
                fields.push_back({id, id, CMappedField::Number, kind == MappedKind::Range ? 2 : 0, false});
        break;
    case MappedKind::Survey:
        // The keys serve as captions too. Only the measured depth is required; the other values
        // may be missing from a station.
        for (const char* k : {"MEASURED_DEPTH", "TVD_DEPTH", "DEVIATION_ANGLE", "DEVIATION_AZIMUTH", "DEVIATION_N",
                              "DEVIATION_E", "VERTICAL_SECTION", "DOG_LEG_SEVERITY"})
            fields.push_back(Num(k, k, 2, QLatin1String(k) == QLatin1String("MEASURED_DEPTH")));
        break;
    case MappedKind::Slide:
        RebuildSlideFields();
        // RebuildSlideFields has filled the captions already; going on to the loop below would
        // list each of them twice.
        return;
    }
    for (const CMappedField& f : fields)
        mapping.captions.push_back(f.caption);
}

// Rebuilds the fields and captions from verbal and merged, so it has to run after either one
// changes. It keeps the mappings of fields that are still offered.
void CMappedImport::RebuildSlideFields() {
    fields = {Num("Top Depth", "TOP_DEPTH", -1, true), Num("Base Depth", "BASE_DEPTH", -1, true),
              {QStringLiteral("Tool Face \u00b0"), QStringLiteral("NUM_DATA1"), CMappedField::ToolFace, 2, false}};
    // With merged on, the orientation word is read from the tool face column itself, so it gets no
    // field of its own.
    if (verbal && !merged)
        fields.push_back({QStringLiteral("Orientation"), QStringLiteral("TEXT_DATA1"), CMappedField::Orientation, -1, false});
    mapping.captions.clear();
    for (const CMappedField& f : fields)
        mapping.captions.push_back(f.caption);
    // An entry whose caption no longer belongs to a field is erased. For example, Orientation
    // mapped to "Column 4" goes when merged is turned on; otherwise column 4 would stay taken by a
    // field that is not there.
    for (auto it = mapping.mapped.begin(); it != mapping.mapped.end();)
        it = CaptionOf(KeyOf(it->first)).isEmpty() ? mapping.mapped.erase(it) : std::next(it);
}

// The section name under which a map file keeps its entries. SaveMapping and LoadMapping both use
// it, so a changed name would leave existing map files unreadable.
const char* CMappedImport::Section(MappedKind k) {
    switch (k) {
    case MappedKind::DipMeter: return "Dip Meter Data Mapping";
    case MappedKind::Mdt: return "MDT Data Mapping";
    case MappedKind::Perforation: return "Perforation Interval Mapping";
    case MappedKind::Range: return "Range Data Mapping";
    case MappedKind::Percent: return "Percent Data Mapping";
    case MappedKind::Survey: return "Dir. Survey Mapping";
    case MappedKind::Slide: return "Slide Data Mapping";
    }
    return "";
}

// Without the dot; the dialog adds it where a default file extension is needed.
const char* CMappedImport::Extension(MappedKind k) {
    switch (k) {
    case MappedKind::DipMeter: return "dmm";
    case MappedKind::Mdt: return "mdt";
    case MappedKind::Perforation: return "prf";
    case MappedKind::Range: return "rng";
    case MappedKind::Percent: return "pct";
    case MappedKind::Survey: return "dsm";
    case MappedKind::Slide: return "sld";
    }
    return "";
}

const char* CMappedImport::HeaderChars(MappedKind k) {
    // Static because the function returns a pointer into the array, which has to outlive the call.
    static const QByteArray full = kFullHeaderChars.toLatin1();
    return k == MappedKind::DipMeter ? kv::delim::kHeaderChars : full.constData();
}

QString CMappedImport::Title(MappedKind k) {
    switch (k) {
    case MappedKind::DipMeter: return QStringLiteral("Dip Meter Data Import");
    case MappedKind::Mdt: return QStringLiteral("MDT Data Import");
    case MappedKind::Perforation: return QStringLiteral("Perforation Interval Import");
    case MappedKind::Range: return QStringLiteral("Range Data Import");
    case MappedKind::Percent: return QStringLiteral("Percent Data Import");
    case MappedKind::Survey: return QStringLiteral("Directional Survey Imports");
    case MappedKind::Slide: return QStringLiteral("Slide Data Import");
    }
    return QString();
}

// Gives an empty string for an unknown key, which RebuildSlideFields uses to tell that a field is
// gone. Keys are compared with case.
QString CMappedImport::CaptionOf(const QString& key) const {
    for (const CMappedField& f : fields)
        if (f.key == key)
            return f.caption;
    return QString();
}

QString CMappedImport::KeyOf(const QString& caption) const {
    for (const CMappedField& f : fields)
        if (f.caption == caption)
            return f.key;
    return QString();
}

// Looks at the mapping only, not at values in the file, and returns an empty string when the
// import may go ahead. Import does not repeat the check: with an unmapped depth it would skip line
// after line as missing that value.
QString CMappedImport::CheckMandatoryFields() const {
    auto mapped = [&](const char* key) { return mapping.IsMapped(CaptionOf(QString::fromLatin1(key))); };
    switch (kind) {
    case MappedKind::DipMeter:
        if (!mapped("DEPTH") || !mapped("DIP") || !mapped("AZIM"))
            return QStringLiteral("Mandatory Field(s): [ Depth, Dip Degree, Dip Azimuth] Not Mapped");
        break;
    case MappedKind::Mdt:
        if (!mapped("SEQ_NO") || !mapped("MEASURED_DEPTH"))
            return QStringLiteral("Mandatory Field(s): [ Seq. No., Measured Depth] Not Mapped");
        break;
    case MappedKind::Survey:
        if (!mapped("MEASURED_DEPTH"))
            return QStringLiteral("Mandatory Field: Measured Depth Not Mapped");
        break;
    // Perforations, range data, percent data and slides all store intervals, so they need both
    // depths.
    default:
        if (!mapped("TOP_DEPTH") || !mapped("BASE_DEPTH"))
            return QStringLiteral("Mandatory Field(s): [ Top, Base] Not Mapped");
        break;
    }
    return QString();
}

// A failure on the survey group comes after the field entries have been written, so a false result
// does not mean that the file is unchanged.
bool CMappedImport::SaveMapping(const QString& path, QString* error) const {
    if (!SaveFieldMapping(mapping, path, Section(kind), [this](const QString& c) { return KeyOf(c); }, error))
        return false;
    if (kind == MappedKind::Survey) {
        kv::IniFile file(path);
        if (!file.writeString(QString::fromLatin1(Section(kind)), QStringLiteral("SURVEY_GROUP"), group)) {
            if (error)
                *error = file.lastError();
            return false;
        }
    }
    return true;
}

bool CMappedImport::LoadMapping(const QString& path, QString* error) {
    // Pairs of file key and caption. One caption may appear under two keys: for a preselected
    // range layer, both its ID and the older NUM_DATA lead to the same field.
    std::vector<std::pair<QString, QString>> keys;
    for (const CMappedField& f : fields)
        keys.emplace_back(f.key, f.caption);
    // Older range and percent files name the layer's data ID by the value column.
    if (IsRangeKind(kind) && !preselectedId.isEmpty())
        for (const CMappedField& f : fields)
            if (f.key.compare(preselectedId, Qt::CaseInsensitive) == 0)
                keys.emplace_back(kind == MappedKind::Range ? QStringLiteral("NUM_DATA") : QStringLiteral("PCTVAL"),
                                  f.caption);
    if (!LoadFieldMapping(mapping, path, Section(kind), keys, error))
        return false;
    if (kind == MappedKind::Survey) {
        const kv::IniFile file(path);
        // A file without the entry leaves group as the caller set it; the dialog sets "1"
        // beforehand for that case.
        const QString g = file.readString(QString::fromLatin1(Section(kind)), QStringLiteral("SURVEY_GROUP"));
        if (!g.isEmpty())
            group = g;
    }
    return true;
}

// Decides whether a line is skipped as a header. The character test comes first, then survey data
// rejects a line with any letter, while the other kinds let a line with letters pass as data if at
// least one field is a number.
bool CMappedImport::IsHeaderLine(const QString& line) const {
    if (HoldsHeaderChar(line, HeaderChars(kind), false))
        return true;
    // Survey stations are numbers only: any letter makes a line a header.
    if (kind == MappedKind::Survey)
        return HoldsLetter(line);
    // A line of words (column titles): letters and no field that is a number.
    if (!HoldsLetter(line))
        return false;
    // A copy is tidied, as the collapsing changes its argument and the fields below are views into
    // the result.
    QString tidy = line;
    CollapseBlankRuns(tidy, delimiterCode);
    // Kept between calls to save allocations. After the return the views point into a string that
    // no longer exists, so parts must be refilled before it is read again.
    thread_local std::vector<QStringView> parts;
    thread_local std::string t;
    SplitFieldViews(tidy, kv::delim::DelimiterText(delimiterCode), parts);
    for (QStringView field : parts) {
        // One readable number makes the line data: "1200.5 LS" is kept for import, while "Depth
        // Dip Azimuth" falls through to the end and counts as a header.
        double v = 0;
        NumberChars(field, t);
        if (!t.empty() && kv::parseWholeNumber(t, v))
            return false;
    }
    return true;
}

// Reads one slide cell into NUM_DATA1 (the angle) and TEXT_DATA1 (the orientation). There are
// three ways: a signed number when verbal is off, separate angle and orientation columns when only
// verbal is on, and a single cell such as "20R" when merged is on too. On failure it returns false
// with the offending text in why.
bool CMappedImport::ApplySlideValue(CMappedRow& row, const CMappedField& f, const QString& text, QString& why) const {
    const QString num = QStringLiteral("NUM_DATA1"), ori = QStringLiteral("TEXT_DATA1");
    auto setNum = [&](double v) {
        row.value[num] = v;
        // The text carries two decimals, while the value keeps the precision of the file.
        row.text[num] = FormatFixed(v, 2);
    };
    if (text.isEmpty()) {
        // A blank tool face is stored as 0; a blank orientation adds nothing to the row.
        if (f.type == CMappedField::ToolFace)
            setNum(0);
        return true;
    }
    const bool letter = HoldsLetter(text);
    if (!verbal) {
        if (f.type != CMappedField::ToolFace)
            return true;
        double v = 0;
        if (letter || !WholeNumber(text, v)) {
            why = text;
            return false;
        }
        // The sign becomes the orientation and the angle is stored without it: -35.5 gives 35.5
        // with "L", 45 gives 45 with "R". Exactly 0 is "HS" and exactly 180 is "LS".
        setNum(std::fabs(v));
        row.text[ori] = v == 0 ? QStringLiteral("HS") : v == 180 ? QStringLiteral("LS") : v < 0 ? QStringLiteral("L") : QStringLiteral("R");
        return true;
    }
    if (letter && merged && f.type == CMappedField::ToolFace) {
        QString word, number;
        // ASCII letters go to the word and everything else to the number, in whatever order they
        // come. "20 Right" and "Right 20" both end as "R" with 20, and "High Side 30" as "HS" with
        // 30.
        for (QChar c : text)
            (c.unicode() < 128 && c.isLetter() ? word : number) += c;
        word = word.toUpper();
        const QString squeezed = QString(word).remove(u' ');
        if (squeezed == u"LEFT")
            word = QStringLiteral("L");
        else if (squeezed == u"RIGHT")
            word = QStringLiteral("R");
        else if (squeezed == u"HIGHSIDE")
            word = QStringLiteral("HS");
        else if (squeezed == u"LOWSIDE")
            word = QStringLiteral("LS");
        else
            word = squeezed;
        number = number.trimmed();
        // The angle used when the cell has a word but no number: "LS" alone means 180, other words
        // mean 0. A number in the cell replaces it.
        double v = word == u"LS" ? 180 : 0;
        if (!number.isEmpty() && !WholeNumber(number, v)) {
            why = text;
            return false;
        }
        setNum(std::fabs(v));
        row.text[ori] = word;
        return true;
    }
    // The word is stored as the file has it. "LS" also sets the angle to 180, but columns are
    // applied from left to right, so a tool face column further right sets the angle again.
    if (f.type == CMappedField::Orientation) {
        row.text[ori] = text;
        if (text.compare(QStringLiteral("LS"), Qt::CaseInsensitive) == 0)
            setNum(180);
        return true;
    }
    // The tool face as a number.
    double v = 0;
    if (letter || !WholeNumber(text, v)) {
        why = text;
        return false;
    }
    // With a separate orientation column the angle is stored as given, sign included.
    if (!merged) {
        setNum(v);
        return true;
    }
    // A merged cell holding just a number has no word to take the orientation from, so the angle
    // decides it: 180 gives "LS" and anything else "HS".
    if (!row.text.count(num) && !row.text.count(ori)) {
        setNum(v);
        if (text == u"180")
            row.text[ori] = QStringLiteral("LS");
        else if (text == u"0")
            row.text[ori] = QStringLiteral("HS");
    }
    // Compares the value, not the text, and so covers other spellings: "180.0" misses the test
    // above but gets "LS" here.
    if (row.text.count(num) && !row.text.count(ori))
        row.text[ori] = row.value[num] == 180 ? QStringLiteral("LS") : QStringLiteral("HS");
    return true;
}

// Builds a table from file column to field index, so that the mapping is not searched for each
// cell. With Depth on "Column 1" and Dip Degree on "Column 3", a dip meter import gets {0, -1, 1},
// where -1 marks a column that is not mapped.
std::vector<int> CMappedImport::ColumnFields() const {
    // Up to the highest column any field is mapped to ("Column n").
    constexpr int kMaxTable = 1 << 16;
    int last = 0;
    for (const auto& [caption, column] : mapping.mapped) {
        bool ok = false;
        // An entry that does not read "Column " and a number leaves ok false and does not count.
        const int n = column.startsWith(QLatin1String("Column ")) ? column.mid(7).toInt(&ok) : 0;
        // The cap keeps a huge column number in a map file from sizing the table; FieldOfColumn
        // still finds columns beyond it.
        if (ok && n > last)
            last = std::min(n, kMaxTable);
    }
    std::vector<int> out(std::size_t(last), -1);
    for (int n = 1; n <= last; ++n) {
        const QString caption = mapping.FieldForColumn(n);
        if (caption.isEmpty())
            continue;
        const auto f = std::find_if(fields.begin(), fields.end(), [&](const CMappedField& x) { return x.caption == caption; });
        if (f != fields.end())
            out[std::size_t(n - 1)] = int(f - fields.begin());
    }
    return out;
}

// Columns count from 1, and a smaller number would index before the table. Columns past the
// table's end are looked up in the mapping directly, with the same rule as in ColumnFields.
int CMappedImport::FieldOfColumn(const std::vector<int>& columnFields, int column) const {
    if (column <= int(columnFields.size()))
        return columnFields[std::size_t(column - 1)];
    const QString caption = mapping.FieldForColumn(column);
    if (caption.isEmpty())
        return -1;
    const auto f = std::find_if(fields.begin(), fields.end(), [&](const CMappedField& x) { return x.caption == caption; });
    return f == fields.end() ? -1 : int(f - fields.begin());
}

// For a single line. It builds the column table on each call, which is why Import builds it once
// and calls ParseFields itself. Note that notes and error change places between the two
// signatures.
bool CMappedImport::ParseLine(const QString& line, int lineNumber, CMappedRow& row, QString* error,
                             QStringList* notes) const {
    return ParseFields(line, lineNumber, ColumnFields(), row, notes, error);
}

// Splits a line and converts each mapped cell by its field type. False means the line must be
// skipped, with the reason in error; cells that were merely left out are described in notes and do
// not make the line fail.
bool CMappedImport::ParseFields(const QString& line, int lineNumber, const std::vector<int>& columnFields,
                                CMappedRow& row, QStringList* notes, QString* error) const {
    row = CMappedRow();
    row.line = lineNumber;
    // The views point into line, which has to stay alive and unchanged until the loop below is
    // done.
    thread_local std::vector<QStringView> parts;
    thread_local std::string t;
    SplitFieldViews(line, kv::delim::DelimiterText(delimiterCode), parts);
    // A value that is not a number: a mandatory one skips the line, any other is left empty.
    QString refused;
    // Only the first unreadable required value is reported for a line, since one is enough to skip
    // it.
    auto notNumber = [&](const CMappedField& f, int column, const QString& text) {
        if (f.required) {
            if (refused.isEmpty())
                refused = QStringLiteral("the %1 \"%2\" in column %3 is not a number; the line was skipped.")
                              .arg(f.caption, text)
                              .arg(column);
        } else if (notes) {
            *notes << QStringLiteral("\"%1\" in column %2 (%3) is not a number; the value was left out.")
                          .arg(text)
                          .arg(column)
                          .arg(f.caption);
        }
    };
    for (int i = 0; i < int(parts.size()); ++i) {
        const int k = FieldOfColumn(columnFields, i + 1);
        if (k < 0)
            continue;
        const CMappedField* f = &fields[std::size_t(k)];
        if (f->type == CMappedField::Text) {
            const QStringView text = parts[std::size_t(i)].trimmed();
            // The dip meter type takes words only: numbers in its column are not types.
            if (!text.isEmpty() && (kind != MappedKind::DipMeter || HoldsLetter(text.toString())))
                row.text[f->key] = text.toString();
            continue;
        }
        if (f->type == CMappedField::ToolFace || f->type == CMappedField::Orientation) {
            const QString part = parts[std::size_t(i)].toString();
            QString why;
            // Commas are taken out of the tool face, as for any number, but the orientation is
            // only trimmed, so a comma within its words survives.
            if (!ApplySlideValue(row, *f, f->type == CMappedField::Orientation ? part.trimmed() : Cleaned(part), why))
                notNumber(*f, i + 1, why);
            continue;
        }
        NumberChars(parts[std::size_t(i)], t);
        // Outside range and percent data a blank cell leaves its key out of the row; the check at
        // the end catches that for required fields. The value of 0 needs a cell to be there: a
        // line that ends before the column gets none.
        if (t.empty()) {
            // An empty data value of range and percent data is a value of 0.
            if (IsRangeKind(kind) && f->key != u"TOP_DEPTH" && f->key != u"BASE_DEPTH") {
                row.value[f->key] = 0;
                row.text[f->key] = FormatFixed(0, f->decimals);
            }
            continue;
        }
        double v = 0;
        if (!kv::parseWholeNumber(t, v)) {
            notNumber(*f, i + 1, parts[std::size_t(i)].trimmed().toString());
            continue;
        }
        if (f->decimals >= 0) {
            QString stored;
            // Value and text come from the same rounding, so they agree: with two decimals
            // 1234.567 becomes 1234.57 in both.
            row.value[f->key] = RoundedFixed(v, f->decimals, &stored);
            row.text[f->key] = std::move(stored);
        } else {
            // It read wholly as a number: plain ASCII, as the file has it.
            row.text[f->key] = QString::fromLatin1(t.data(), qsizetype(t.size()));
            row.value[f->key] = v;
        }
    }
    // Tested before the search for missing fields; a depth that could not be read is also absent
    // from the row and would otherwise be reported as missing.
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    for (const CMappedField& f : fields)
        if (f.required && !row.text.count(f.key)) {
            if (error)
                *error = QStringLiteral("the %1 is missing; the line was skipped.").arg(f.caption);
            return false;
        }
    // A line without a usable type takes the name of the target group as its type.
    if (kind == MappedKind::DipMeter && row.Get(QStringLiteral("TYPE")).isEmpty())
        row.text[QStringLiteral("TYPE")] = group;
    return true;
}

// Lists the names a well has for the given kind, and nothing for kinds without groups. Survey IDs
// containing SYSTEM are left out, so Import refuses them as targets as well. Database errors pass
// through to the caller.
QStringList CMappedImport::GroupsOf(CDynaDatabase& db, MappedKind kind, const QString& uwi) {
    QStringList out;
    const QString filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    if (kind == MappedKind::DipMeter) {
        CDipMeterGroupSet s(&db);
        s.m_filter = filter;
        s.Open();
        for (; !s.IsEOF(); s.MoveNext())
            out << s.m_GROUP_ID;
    } else if (kind == MappedKind::Mdt) {
        CMdtRunSet s(&db);
        s.m_filter = filter;
        s.Open();
        for (; !s.IsEOF(); s.MoveNext())
            out << s.m_RUN_NO.GetText();
    } else if (kind == MappedKind::Survey) {
        CDirSurveySet s(&db);
        s.m_filter = filter;
        s.Open();
        for (; !s.IsEOF(); s.MoveNext())
            if (!s.m_ID.contains(QLatin1String("SYSTEM")))
                out << s.m_ID;
    }
    return out;
}

// Collects the data IDs of one log's range or percent layers, in the order the layers are read.
// Layers without an ID are passed over, and with noSystem so are those whose ID contains SYSTEM.
QStringList CMappedImport::DataIdsOf(CDynaDatabase& db, MappedKind kind, const QString& projectId, bool noSystem) {
    QStringList out;
    CLogLayerSet s(&db);
    s.m_filter = CExtRecordset::SqlTextTerm("PRJ_ID", projectId) +
                 (kind == MappedKind::Percent ? QStringLiteral(" AND OBJ_TYPE = 48") : QStringLiteral(" AND OBJ_TYPE = 71"));
    s.Open();
    for (; !s.IsEOF(); s.MoveNext()) {
        const QString id = s.m_PERCENT_ID;
        if (id.isEmpty() || (noSystem && id.contains(QLatin1String("SYSTEM"))))
            continue;
        // Several layers can draw the same ID. The first spelling is kept, and IDs that differ
        // only in case count as one.
        if (!out.contains(id, Qt::CaseInsensitive))
            out << id;
    }
    return out;
}

QString CMappedImport::NoSurveyDataText() {
    return QStringLiteral("No Data was Imported.\n\nNo Valid Data found in File\n\t*Note: APLPHBETIC characters not "
                          "allowed in data");
}

// Runs the whole import: target check, reading, writing. Each early return leaves its reason in
// result.message, or in result.cancelled; ok is set once the rows have been written.
CColumnImportResult CMappedImport::Import(CDynaDatabase& db, kv::ProgressSink* progress) const {
    CColumnImportResult result;
    // The target must be one of the well's own groups.
    if (kind == MappedKind::DipMeter || kind == MappedKind::Mdt || kind == MappedKind::Survey) {
        const QString what = kind == MappedKind::DipMeter ? QStringLiteral("Dip Meter Group")
                             : kind == MappedKind::Mdt   ? QStringLiteral("MDT Run")
                                                         : QStringLiteral("Directional Survey Group");
        // Where such a group is made, for a name the well does not have yet.
        const QString makeIt =
            kind == MappedKind::DipMeter
                ? QStringLiteral("A new group is made by a double click on the log's Dip Meter layer.")
            : kind == MappedKind::Mdt ? QStringLiteral("A new run is made with Reports > MDT... first.")
                                      : QStringLiteral("A new group is made with Reports > Directional Survey... first.");
        if (group.trimmed().isEmpty()) {
            result.message = QStringLiteral("No %1 selected to import into").arg(what);
            return result;
        }
        QStringList groups;
        try {
            groups = GroupsOf(db, kind, uwi);
        } catch (const kv::DbError& e) {
            result.message = e.text();
            return result;
        }
        bool known = false;
        double run = 0, stored = 0;
        // MDT runs are compared as numbers, so "1" matches a run listed as "1.0". Other group
        // names must match exactly, case included.
        for (const QString& g : groups)
            known = known || (kind == MappedKind::Mdt ? WholeNumber(group, run) && WholeNumber(g, stored) && stored == run
                                                      : g == group);
        if (!known) {
            // The "s" after %2 is plain text and makes the plural. Filling all three marks in one
            // call keeps a percent sign in the group name from being taken for a mark.
            result.message = QStringLiteral("\"%1\" is not one of this well's %2s. %3").arg(group, what, makeIt);
            return result;
        }
    }
    // Each line is checked into its row as it is read; nothing is written
    // before the whole file has been.
    int headers = 0;
    // Holding the rows back means that a cancel or a read failure has nothing to undo in the
    // database.
    std::vector<CMappedRow> rows;
    std::map<double, int> depths; // survey: measured depth -> line
    const std::vector<int> columnFields = ColumnFields();
    // A line that cannot be imported is skipped and noted, as is a value left out.
    auto take = [&](int number, const QString& line) {
        CMappedRow row;
        QString why;
        QStringList notes;
        if (!ParseFields(line, number, columnFields, row, &notes, &why)) {
            result.Skip(number, why);
            return true;
        }
        if (kind == MappedKind::Survey) {
            // The first station at a depth wins. Depths were rounded to two decimals before this,
            // so 100.001 and 100.004 are both 100.00 and the second is skipped.
            const auto [it, fresh] = depths.emplace(row.value[QStringLiteral("MEASURED_DEPTH")], number);
            if (!fresh) {
                result.Skip(number, QStringLiteral("the measured depth %1 repeats line %2; the line was skipped.")
                                        .arg(row.Get(QStringLiteral("MEASURED_DEPTH")))
                                        .arg(it->second));
                return true;
            }
        }
        // Notes count only for a line that is kept; a skipped line is listed with its one reason.
        for (const QString& note : notes)
            result.Skip(number, note);
        rows.push_back(std::move(row));
        return true;
    };
    if (!ReadDataLines(dataFile, delimiterCode, [this](const QString& l) { return IsHeaderLine(l); }, take, progress,
                       result.message, result.cancelled, &headers))
        return result;
    if (rows.empty()) {
        result.message = kind == MappedKind::Survey ? NoSurveyDataText() : QStringLiteral("No Data Imported!.");
        result.ListSkipped();
        return result;
    }
    if (!WriteRows(db, rows, progress, result))
        return result;
    result.ok = true;
    result.message = QStringLiteral("Imported Successfully.");
    if (headers > 0)
        result.message += QStringLiteral("\n%1 header line(s) skipped.").arg(headers);
    result.ListSkipped();
    return result;
}

// The stored rows are deleted before the new ones go in, so WriteRowsInto must run inside this
// transaction; stopping halfway would otherwise lose the old data.
bool CMappedImport::WriteRows(CDynaDatabase& db, const std::vector<CMappedRow>& rows, kv::ProgressSink* progress,
                              CColumnImportResult& result) const {
    return InOneTransaction(db, {.wells = {uwi}}, result, [&] { return WriteRowsInto(db, rows, progress, result); });
}

// Replaces stored rows by kind: dip meter groups and MDT runs are emptied entirely, the others
// only from the file's shallowest depth down. Returns false after a cancel; database errors are
// thrown.
bool CMappedImport::WriteRowsInto(CDynaDatabase& db, const std::vector<CMappedRow>& rows, kv::ProgressSink* progress,
                                  CColumnImportResult& result) const {
    const kv::DbEngine engine = db.engine();
    // MDT field keys serve as column names, and one of them, COMMENT, is a reserved word in some
    // database engines.
    auto name = [engine](const QString& n) { return kv::sqlName(n, engine); };
    auto number = [](const CMappedRow& r, const QString& key) -> kv::DbValue {
        // A value the line did not have is bound as an empty DbValue, so blank and 0 stay distinct
        // in the table.
        const auto it = r.value.find(key);
        return it == r.value.end() ? kv::DbValue{} : kv::DbValue{it->second};
    };
    const QString top = QStringLiteral("TOP_DEPTH");
    // Rows are replaced from the file's shallowest depth down (with a hair
    // of slack for the stored rounding).
    auto shallowest = [&](const QString& key, const QString& id = QString()) {
        // For rows at 1200.5 and 1210 the limit is 1200.4999999: stored rows above 1200.5 stay,
        // and deeper ones go even below 1210. With an ID given, only rows holding a value for it
        // count. The depth lookup cannot fail, as ParseFields refuses lines without their required
        // depths.
        double least = HUGE_VAL;
        for (const CMappedRow& r : rows)
            if (id.isEmpty() || r.value.count(id))
                least = std::min(least, r.value.at(key));
        return least - 1e-7;
    };
    auto report = [&](std::size_t i) {
        // Reports on row 0 and then on each 1024th row, which are also the points where a cancel
        // is noticed.
        if ((i & 0x3FF) != 0 || !progress)
            return true;
        // Writing takes the second half of the bar: row 1024 of 4096 shows 0.625.
        if (progress->progress(0.5 + 0.5 * double(i) / double(rows.size()), QStringLiteral("Import values...")))
            return true;
        result.cancelled = true;
        result.message = QStringLiteral("The import was cancelled; nothing was stored.");
        return false;
    };
    switch (kind) {
    case MappedKind::DipMeter: {
        db.execute(QStringLiteral("DELETE FROM KV_DIP_METER WHERE UWI = ? AND GROUP_ID = ?"), {uwi, group});
        // The order must match the column list below, because the values are added by position:
        // well, group, these six, then the type.
        const QStringList numbers{QStringLiteral("DEPTH"), QStringLiteral("DIP"), QStringLiteral("AZIM"),
                                  QStringLiteral("QUAL"), QStringLiteral("DEVI"), QStringLiteral("HAZI")};
        const QString type = QStringLiteral("TYPE");
        kv::DbBatchInsert ins(db, QStringLiteral("KV_DIP_METER"),
                              QStringList{QStringLiteral("UWI"), QStringLiteral("GROUP_ID")} + numbers + QStringList{type});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!report(i))
                return false;
            const CMappedRow& r = rows[i];
            std::vector<kv::DbValue> v{uwi, group};
            v.reserve(9);
            for (const QString& key : numbers)
                v.push_back(number(r, key));
            v.push_back(TextValue(r.Get(type)));
            ins.add(std::move(v));
            ++result.rowsWritten;
        }
        ins.finish();
        break;
    }
    case MappedKind::Mdt: {
        double run = 0;
        // The result needs no test here, since Import has already matched group to one of the
        // well's run numbers.
        WholeNumber(group, run);
        db.execute(QStringLiteral("DELETE FROM KV_MDT WHERE UWI = ? AND RUN_NO = ?"), {uwi, run});
        // Columns and marks grow together, and the values below follow the same order of fields.
        // With the twelve MDT fields that makes fourteen of each.
        QString cols = QStringLiteral("UWI, RUN_NO"), marks = QStringLiteral("?, ?");
        for (const CMappedField& f : fields) {
            cols += QStringLiteral(", ") + name(f.key);
            marks += QStringLiteral(", ?");
        }
        kv::DbPrepared ins(db, QStringLiteral("INSERT INTO KV_MDT (%1) VALUES (%2)").arg(cols, marks));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!report(i))
                return false;
            std::vector<kv::DbValue> v{uwi, run};
            for (const CMappedField& f : fields)
                v.push_back(f.type == CMappedField::Text ? TextValue(rows[i].Get(f.key)) : number(rows[i], f.key));
            ins.run(v);
            ++result.rowsWritten;
        }
        break;
    }
    case MappedKind::Perforation:
    case MappedKind::Slide: {
        // Both kinds share one table and are told apart by GROUP_ID, so the DELETE must name the
        // group to spare the other kind's rows.
        const bool perf = kind == MappedKind::Perforation;
        const QString g = QString::fromLatin1(perf ? kGroupSystemPerforation : kGroupSystemReserved);
        db.execute(QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY WHERE UWI = ? AND GROUP_ID = ? AND TOP_DEPTH >= ?"),
                   {uwi, g, shallowest(top)});
        kv::DbPrepared ins(db, QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                                              "BASE_DEPTH, TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, "
                                              "TEXT_ORIENTATION, DISPLAY_FILL, DISPLAY_TEXT, DISPLAY_TEXT_OPAQUE, "
                                              "NUM_DATA1, TEXT_DATA1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString fill = QString::fromLatin1(perf ? "P" : "S") + QString::fromLatin1(kFreeFillMarker);
        const QString center = QStringLiteral("center");
        const QString orient = horizontal ? QStringLiteral("h") : QStringLiteral("v");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!report(i))
                return false;
            const CMappedRow& r = rows[i];
            // Thirteen values in the order of the columns above. Perforations have neither
            // NUM_DATA1 nor TEXT_DATA1, so those two are bound empty for them.
            ins.run({uwi, g, fill, number(r, top), number(r, "BASE_DEPTH"), center, center, orient,
                     QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("n"), number(r, "NUM_DATA1"),
                     TextValue(r.Get("TEXT_DATA1"))});
            ++result.rowsWritten;
        }
        break;
    }
    case MappedKind::Range:
    case MappedKind::Percent: {
        const bool range = kind == MappedKind::Range;
        const QString table = range ? QStringLiteral("KV_RANGE_DATA") : QStringLiteral("KV_PERCENT_LAYER");
        const QString value = range ? QStringLiteral("NUM_DATA") : QStringLiteral("PCTVAL");
        // Each ID is cleared from its own shallowest value. If one starts at 1000 and another at
        // 1500, the second keeps its stored rows above 1500. IDs without a value in the file are
        // not touched.
        for (std::size_t k = 2; k < fields.size(); ++k) {
            const QString& id = fields[k].key;
            if (std::any_of(rows.begin(), rows.end(), [&](const CMappedRow& r) { return r.value.count(id) != 0; }))
                db.execute(QStringLiteral("DELETE FROM %1 WHERE UWI = ? AND ID = ? AND TOP_DEPTH >= ?").arg(table),
                           {uwi, id, shallowest(top, id)});
        }
        kv::DbPrepared ins(db, QStringLiteral("INSERT INTO %1 (UWI, ID, TOP_DEPTH, BASE_DEPTH, %2) VALUES (?, ?, ?, ?, ?)")
                                   .arg(table, value));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!report(i))
                return false;
            const CMappedRow& r = rows[i];
            // One line gives a row for each ID it has a value for, so rowsWritten can exceed the
            // number of lines: 100 lines with three mapped IDs make 300 rows.
            for (std::size_t k = 2; k < fields.size(); ++k)
                if (r.value.count(fields[k].key)) {
                    ins.run({uwi, fields[k].key, number(r, top), number(r, "BASE_DEPTH"), number(r, fields[k].key)});
                    ++result.rowsWritten;
                }
        }
        break;
    }
    case MappedKind::Survey: {
        const QString md = QStringLiteral("MEASURED_DEPTH");
        db.execute(QStringLiteral("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ? AND "
                                  "MEASURED_DEPTH >= ?"),
                   {uwi, group, shallowest(md)});
        QString cols = QStringLiteral("UWI, DIR_SURVEY_ID, ALIGNMENT"), marks = QStringLiteral("?, ?, ?");
        for (const CMappedField& f : fields) {
            // The column name is translated here while the values below are fetched by the field
            // key; both loops run over fields, which keeps them in step.
            cols += QStringLiteral(", ") + SurveyColumn(f.key);
            marks += QStringLiteral(", ?");
        }
        kv::DbPrepared ins(db, QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (%1) VALUES (%2)").arg(cols, marks));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!report(i))
                return false;
            std::vector<kv::DbValue> v{uwi, group, QStringLiteral("r")};
            for (const CMappedField& f : fields)
                v.push_back(number(rows[i], f.key));
            ins.run(v);
            ++result.rowsWritten;
        }
        break;
    }
    }
    return true;
}
