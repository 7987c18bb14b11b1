/*
 * Fills a database with one fixed, small well and writes the files its rows name under a home
 * directory. SeedWell states each row as column and value pairs; Put turns a row into an INSERT,
 * and PutOnce does so only for dictionary rows that carry neither well nor log, so a second well
 * can be seeded into the same database. WellFiles is the single list of file paths, and WellRows
 * gives the conditions that select the seeded well's rows again, table by table. Nothing here
 * creates tables, so the schema has to be in place before SeedWell runs.
 */
#pragma once
// A well as a geologist leaves it: a log with tracks, layers and display
// rows; lithology with beds, categories, sub-intervals, grain sizes and
// colours; a user symbol and a well symbol with their metafiles; a curve with
// samples and a scale; cores with photos and sections; a survey with points;
// formation tops; annotations; generic fills; percent layers; a linked file.
#include "common/dyna_database.h"
#include "platform/sql_text.h"
#include "schema/archive_layout.h"
#include "support/schema/archive_seed.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace kvtest {

using Row = std::vector<std::pair<const char*, QVariant>>;

// Columns, marks and values are gathered in one pass, so the nth "?" is bound to the nth column.
// Only the names enter the SQL text, written by sqlName for the engine in use; the values are
// bound and need no quoting. A row of two pairs ends in "VALUES (?, ?)".
inline void Put(CDynaDatabase& db, const char* table, const Row& row) {
    QStringList names, marks;
    QVariantList values;
    for (const auto& [column, value] : row) {
        names << kv::sqlName(QString::fromLatin1(column), db.engine());
        marks << QStringLiteral("?");
        values << value;
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(kv::sqlName(QString::fromLatin1(table), db.engine()), names.join(", "), marks.join(", ")),
               values);
}

// The same, unless a row with the first two values is there already (the
// dictionaries that wells share).
inline void PutOnce(CDynaDatabase& db, const char* table, const Row& row) {
    // The first two pairs of a row serve as its key, so their order in the caller's list matters
    // and a row needs at least two. A row found with the same key but other values stays as it is.
    const QString where = QStringLiteral("%1 = ? AND %2 = ?").arg(row[0].first, row[1].first);
    // COUNT(*) yields one row even when nothing matches, so front() has a row to read.
    if (db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), {row[0].second, row[1].second})
            .front()
            .value(0)
            .toInt() == 0)
        Put(db, table, row);
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    // Opening a file for writing does not create its folders, and the well's own symbol folder
    // does not exist before the first write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The marker tells a file that cannot be opened from an empty one, which reads as an empty array.
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Samples as a curve stores them: pairs of doubles (depth, value).
inline QByteArray CurveSamples(double top, double step, int count, double base = 50) {
    // Each sample takes 16 bytes, two doubles of 8, so 1000 samples make 16000 bytes.
    QByteArray bytes(count * 16, '\0');
    for (int i = 0; i < count; ++i) {
        // The depth is worked out from the index and not summed up, so rounding does not build up.
        // The value climbs by 0.5 and starts over after 97 samples: with base 50, sample 0 is 50,
        // sample 96 is 98 and sample 97 is 50 again.
        const double pair[2] = {top + step * i, base + (i % 97) * 0.5};
        // Copied bytewise, in the machine's own byte order, as the buffer is an array of char.
        std::memcpy(bytes.data() + i * 16, pair, 16);
    }
    return bytes;
}

// The files of the well's symbols and its linked file, relative to the home directory.
inline QStringList WellFiles(const QString& uwi) {
    // The order counts, because SeedWell derives the contents of each file from its position here.
    // Only the two ws1.wmf paths contain the well's identifier; the other three are the same for
    // every well under one home directory.
    return {"symbol/usr1acc.wmf", "symbolm/usr1acc.wmf", "symbol/" + uwi + "/ws1.wmf", "symbolm/" + uwi + "/ws1.wmf",
            "Linked_Files/note.txt"};
}

// Rows that carry `uwi` or `log` go in through Put without a look for an earlier one, so each well
// needs an identifier and a log of its own. The log's layout rows hang on `log` as PRJ_ID, the
// well's data on `uwi`.
inline void SeedWell(CDynaDatabase& db, const QString& uwi, const QString& log, const QString& home) {
    const QString w = uwi;
    Put(db, "KV_WELL", {{"UWI", w}, {"WELL_NAME", "Test well " + w}, {"STORAGE_UNITS", "M"}});
    Put(db, "KV_PROJECT", {{"ID", log}, {"PRIMARY_UWI", w}, {"OBJ_TYPE", "vert"}, {"REMARK", "the log"}});
    Put(db, "KV_LOG_CONFIGURATION", {{"PRJ_ID", log}, {"ID", "C1"}, {"SEQ_NO", 1.0}, {"LOG_SCALE", 240.0}});
    Put(db, "KV_LOG_TRACK", {{"PRJ_ID", log}, {"LOG_CONFIG_ID", "C1"}, {"ID", "T1"}, {"SEQ_NO", 1.0}, {"WIDTH", 2.5}});
    // The layer shows the curve "GR", whose own row is inserted further down; the two identifiers
    // have to stay equal.
    Put(db, "KV_LOG_LAYER", {{"PRJ_ID", log}, {"LOG_CONFIG_ID", "C1"}, {"TRACK_ID", "T1"}, {"ID", "GR"},
                             {"OBJ_TYPE", 1.0}, {"UWI", w}, {"KV_DIGITAL_CURVE_ID", "GR"}, {"BITMASK", 1.0},
                             {"SCALE_INTERVAL", 50.0}});
    // OBJ_TYPE is text in this table but a number in KV_LOG_LAYER, though both rows describe layer
    // "GR".
    Put(db, "KV_LAYER_DISPLAY", {{"PRJ_ID", log}, {"LOG_CONFIG_ID", "C1"}, {"TRACK_ID", "T1"}, {"ID", "GR"},
                                 {"OBJ_TYPE", "1"}, {"TXT1", "shade"}, {"NUM1", 0.5}});
    // The fill is tied to the log and the layer below it to the well; they share only the ID "ss".
    // WellRows therefore selects this table by LOG_ID.
    Put(db, "KV_PERCENT_FILL", {{"ID", "ss"}, {"LOG_ID", log}, {"BG_COLOR_RED", 255.0}, {"PATTERN", "dots"}});
    Put(db, "KV_PERCENT_LAYER", {{"ID", "ss"}, {"UWI", w}, {"TOP_DEPTH", 1000.0}, {"BASE_DEPTH", 1010.0}, {"PCTVAL", 60.0}});

    // Lithology: an interval, a shale bed, its categories, sub-intervals, sizes and colours.
    Put(db, "KV_LITH_LOG", {{"UWI", w}, {"ID", "GEOLOGIST"}, {"SOURCE", "GEOLOGIST"}, {"TOP_DEPTH", 1000.0},
                            {"BASE_DEPTH", 1100.0}});
    // The leading columns shared by the lithology rows that follow. LITH_LOG_ID has to match the
    // ID of the KV_LITH_LOG row above.
    const Row bed = {{"UWI", w}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1000.0}, {"BASE_DEPTH", 1010.0}};
    // Takes the row by value, so `bed` and `shale` stay unchanged and can be extended again. A
    // column given in both parts would appear twice in the INSERT.
    auto with = [](Row r, const Row& more) {
        r.insert(r.end(), more.begin(), more.end());
        return r;
    };
    Put(db, "KV_LITH_INTERVAL", with(bed, {{"SAMPLE_QUAL", "Poor"}}));
    const Row shale = with(bed, {{"MAJOR_ROCK_TYPE", "sh"}, {"BEDDING_TYPE", "NO BED"}});
    Put(db, "KV_LITH_MAJOR_ROCK_TYPE", with(shale, {{"ROCK_MODIFIER", "dk gy"}, {"SEQ_NO", 1.0},
                                                    {"MAJOR_ROCK_TYPE_PCT", 100.0}, {"LITH_DESC", "Shale, dark grey"}}));
    // OBJ_TYPE "usr1" with category "accessory" is the library symbol put in below.
    Put(db, "KV_LITH_CATEGORY_TYPE", with(shale, {{"CATEGORY", "accessory"}, {"OBJ_TYPE", "usr1"},
                                                  {"PCT_DISTRIBUTION", 5.0}, {"SEQ_NO", 1.0}, {"IS_GENERIC", "n"}}));
    // The sub-interval 1002 to 1004 lies strictly inside the bed's 1000 to 1010, so the sub depths
    // differ from the bed's.
    const Row sub = with(shale, {{"CATEGORY", "fossil"}, {"SUB_TOP_DEPTH", 1002.0}, {"SUB_BASE_DEPTH", 1004.0}});
    Put(db, "KV_LITH_CATEGORY_SUBINTERVAL_1", with(sub, {{"TOTAL_FROM", 1.0}, {"TOTAL_TO", 3.0}}));
    // "ws1" in category "fossil" is the well's own symbol, not one of the library.
    Put(db, "KV_LITH_CATEGORY_SUBINTERVAL_2", with(sub, {{"OBJ_TYPE", "ws1"}, {"SEQ_NO", 1.0}}));
    // Here the sub depths equal the bed's, so size and colour hold for the whole bed.
    const Row part = with(shale, {{"SUB_TOP_DEPTH", 1000.0}, {"SUB_BASE_DEPTH", 1010.0}});
    Put(db, "KV_LITH_GRAIN_SIZE", with(part, {{"SIZE_FROM", "vf"}, {"SIZE_TO", "f"}, {"SCALE_SOURCE", "Wentworth"}}));
    Put(db, "KV_LITH_ROCK_COLOR", with(part, {{"COLOR", "gy"}, {"ADJECTIVE", "dk"}}));

    // A user symbol of the library and a symbol of the well, with their metafiles.
    PutOnce(db, "KV_SYMBOL", {{"SHORT_FORM", "usr1"}, {"CATEGORY", "accessory"}, {"LONG_FORM", "User one"},
                          {"FILENAME", "usr1acc.wmf"}, {"WIDTH", 40.0}, {"HEIGHT", 40.0}, {"SYMBOL_TYPE", "user-defined"},
                          {"UDC", "n"}});
    PutOnce(db, "KV_CHOICE_LIST", {{"CATEGORY", "accessory"}, {"SHORT_FORM", "usr1"}, {"LONG_FORM", "User one"}, {"UD", "y"}});
    // The REF_ columns stand first because PutOnce looks for an existing row by the first two.
    PutOnce(db, "KV_SYMBOL_REFERENCE", {{"REF_SHORT_FORM", "usr1"}, {"REF_CATEGORY", "accessory"},
                                    {"CATEGORY", "accessory"}, {"SHORT_FORM", "usr1"}});
    // A plain Put, since the row carries the well's identifier. Its metafiles are the ws1.wmf
    // entries of WellFiles.
    Put(db, "KV_WELL_SYMBOL", {{"UWI", w}, {"LONG_FORM", "Well one"}, {"SHORT_FORM", "ws1"}, {"CATEGORY", "fossil"},
                               {"FILENAME", "ws1.wmf"}, {"WIDTH", 30.0}});
    Put(db, "KV_NBR_SYMBOL", {{"UWI", w}, {"TOP_DEPTH", 1003.0}, {"BASE_DEPTH", 1004.0}, {"POS_X", 0.25},
                              {"LONG_FORM", "User one"}, {"SHORT_FORM", "usr1"}, {"CATEGORY", "accessory"}});
    int n = 0;
    for (const QString& f : WellFiles(w)) {
        ++n;
        // Every file gets different bytes, so a mix-up between two of them shows: the first holds
        // its number 1 and 300 times "b", the fifth 5 and 300 times "f". The bytes do not depend
        // on the well, so a second well rewrites the shared files with the same contents.
        WriteFile(home + "/" + f, "placeable metafile " + QByteArray::number(n) + QByteArray(300, char('a' + n)));
    }
    // Folder and file name are stored apart, the folder with backslashes and a closing one. As it
    // contains `home`, this row differs between home directories.
    Put(db, "KV_LINKS", {{"UWI", w}, {"LOG_ID", log}, {"LINKDEPTH", 1005.0}, {"LINK_PATH", home + "\\Linked_Files\\"},
                         {"LINK_FILE", "note.txt"}, {"LINK_REMARK", "core report"}});

    // A curve with samples and its scale.
    Put(db, "KV_DIGITAL_CURVE", {{"UWI", w}, {"ID", "GR"}, {"UNITS", "API"}, {"DEPTH_UNITS", "M"},
                                 {"NULL_VALUE", -999.25}, {"DIGITS", CurveSamples(1000, 0.1, 1000)}});
    Put(db, "KV_DIGITAL_CURVE_SCALE", {{"UWI", w}, {"CURVE_ID", "GR"}, {"TOP_DEPTH", 1000.0}, {"BOTTOM_DEPTH", 1100.0},
                                       {"LEFT_SCALE", 0.0}, {"RIGHT_SCALE", 150.0}});

    // Cores with their photos.
    Put(db, "KV_WELL_CORE", {{"UWI", w}, {"ID", "Core 1"}, {"TOP_DEPTH", 1020.0}, {"BASE_DEPTH", 1038.0}});
    Put(db, "KV_CORE_ANALYSIS_GROUP", {{"UWI", w}, {"ID", "Photos"}, {"CORECLR", 255.0}});
    // GROUP_ID and the section's CORE_ANALYSIS_ID below link group, photo and section. Only the
    // name core1.jpg is stored; no such file is written here.
    Put(db, "KV_CORE_ANALYSIS", {{"UWI", w}, {"GROUP_ID", "Photos"}, {"ID", "P1"}, {"GRAPHIC_FILE", "core1.jpg"},
                                 {"TOP_DEPTH", 1020.0}, {"BASE_DEPTH", 1029.0}, {"SCALE_PCT", 100.0}});
    Put(db, "KV_CORE_ANALYSIS_SECTIONS", {{"UWI", w}, {"GROUP_ID", "Photos"}, {"CORE_ANALYSIS_ID", "P1"},
                                          {"GRAPHIC_FILE", "core1.jpg"}, {"TOP_DEPTH", 1020.0}, {"BASE_DEPTH", 1024.0},
                                          {"PIC_TOP", 0.0}, {"PIC_LEFT", 0.0}, {"PIC_BOTTOM", 400.0}, {"PIC_RIGHT", 80.0}});

    // A survey, formation tops and annotations.
    Put(db, "KV_DIRECTIONAL_SURVEY", {{"UWI", w}, {"ID", "S1"}, {"SURVEY_COMPANY", "Acme"}});
    // Three points at measured depths 1000, 1030 and 1060, with true vertical depths 999, 1028 and
    // 1057 and angles 0, 2 and 4.
    for (int i = 0; i < 3; ++i)
        Put(db, "KV_DIRECTIONAL_SURVEY_POINT", {{"UWI", w}, {"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", 1000.0 + 30 * i},
                                                {"TV_DEPTH", 999.0 + 29 * i}, {"DEVIATION_ANGLE", 2.0 * i},
                                                {"DEVIATION_AZIMUTH", 45.0}});
    // Counted from 1, which gives "Top 1" at 1040 and "Top 2" at 1080.
    for (int i = 1; i <= 2; ++i)
        Put(db, "KV_FORMATION", {{"UWI", w}, {"ID", double(i)}, {"FORMATION", QString("Top %1").arg(i)},
                                 {"LOG_TOP_MD", 1000.0 + 40 * i}});
    for (int i = 1; i <= 2; ++i)
        Put(db, "KV_RTF_ANNOTATION", {{"UWI", w}, {"GROUP_ID", "Notes"}, {"ID", double(i)},
                                      {"TEXT_DESC", QString("note %1").arg(i)}, {"TEXT_X", 10.0}, {"TEXT_Y", 1000.0 + i}});
    Put(db, "KV_ANNOTATION", {{"UWI", w}, {"GROUP_ID", "Old"}, {"ID", 1.0}, {"TEXT_DESC", "plain"}});

    // Generic fills and the fill type they use.
    Put(db, "KV_GENERIC_CATEGORY_GROUP", {{"UWI", w}, {"ID", "LITHO"}});
    // This FILL_ID has spaces and brackets after "SS", while the fill type below is keyed by plain
    // "SS", so the two are not equal as text.
    Put(db, "KV_GENERIC_CATEGORY", {{"UWI", w}, {"GROUP_ID", "LITHO"}, {"FILL_ID", "SS   []"}, {"TOP_DEPTH", 1010.0},
                                    {"BASE_DEPTH", 1020.0}});
    PutOnce(db, "KV_FACIES_FILL_TYPES", {{"GROUP_ID", "LITHO"}, {"FILL_ID", "SS"}, {"LONG_NAME", "Sandstone"},
                                     {"BG_COLOR_RED", 255.0}, {"PATTERN", "dots"}});
}

// The rows that belong to well `uwi` and its log: its own tables', its log's
// layout, the user entries of the dictionaries and the fill type its fills use.
inline SnapshotFilter WellRows(const QString& uwi, const QString& log) {
    // Both identifiers are captured by value, so the filter may outlive the arguments. The tables
    // named here are settled before WellColumnOf is asked.
    return [uwi, log](const kv::archive::TableLayout& l) -> std::optional<QString> {
        // The names compared below are in capitals, so a layout may spell its table in either
        // case.
        const QString t = l.table.toUpper();
        for (const char* layout : {"KV_LOG_CONFIGURATION", "KV_LOG_TRACK", "KV_LOG_LAYER", "KV_LAYER_DISPLAY"})
            if (t == QLatin1String(layout))
                return "PRJ_ID = " + kv::sqlQuote(log);
        if (t == "KV_PROJECT")
            return "ID = " + kv::sqlQuote(log);
        if (t == "KV_PERCENT_FILL")
            return "LOG_ID = " + kv::sqlQuote(log);
        // The symbol row has no well column, so this selects the user-defined symbols of all wells
        // in the database.
        if (t == "KV_SYMBOL")
            return QStringLiteral("SYMBOL_TYPE = 'user-defined'");
        if (t == "KV_CHOICE_LIST") // the library's own and a generic user category's
            return QStringLiteral("UD = 'y' OR SHORT_FORM = 'gen1'");
        if (t == "KV_SYMBOL_REFERENCE")
            return QStringLiteral("REF_SHORT_FORM = 'usr1'");
        if (t == "KV_FACIES_FILL_TYPES")
            return QStringLiteral("GROUP_ID = 'LITHO'");
        const QString column = WellColumnOf(l);
        if (!column.isEmpty())
            return column + " = " + kv::sqlQuote(uwi);
        // No condition can be given for a table that is neither named above nor has a well column.
        return std::nullopt;
    };
}

} // namespace kvtest
