// The data-transfer archive over every table class: round trips between
// databases, the version gates of every layout, the special rows, and hostile
// archives that must change nothing.
#include "common/archive_codec.h"
#include "platform/db_prepared.h"
#include "platform/folder_file.h"
#include "platform/sql_text.h"
#include "schema/archive_layout.h"
#include "schema/archive_table.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace kv::archive;

// Drives the archive code in both directions. Recordsets made from the table layouts are exported
// to bytes, and bytes, either exported or written by hand field by field, are decoded row by row,
// decoded as blocks, or imported into a database. A layout fixes the order and kind of the fields,
// so the helpers write rows by walking its order, and the data version decides which of those
// fields a row holds. Imports are judged by their result, by what the tables and symbol folders
// then contain, and by the message boxes recorded.
const QString kUwi = QStringLiteral("W1");

// Appends the rows of each layout's table to one writer and returns the bytes. A table with a well
// column is limited to kUwi, while one without is exported whole. A table that fails is recorded
// as a test failure but does not stop the loop, so one run shows all the tables that cannot be
// exported.
QByteArray ExportAll(CDynaDatabase& db, bool insertMode, const QString& home) {
    kv::ArchiveWriter out;
    for (const TableLayout& l : AllLayouts()) {
        auto set = kvtest::MakeSet(l, &db);
        const QString well = kvtest::WellColumnOf(l);
        if (!well.isEmpty())
            set->m_filter = well + QStringLiteral(" = ") + kv::sqlQuote(kUwi);
        // The context key and the dialect are put on the recordset before the export; Import hands
        // over the same two values as options.
        set->m_contextKey = kUwi;
        set->m_dialect = QStringLiteral("MICROSOFT JET");
        QString error;
        EXPECT_TRUE(ExportTable(*set, out, {.insertMode = insertMode, .homeDir = home}, &error))
            << l.table.toStdString() << ": " << error.toStdString();
    }
    return out.bytes();
}

// The version tells the reader which fields each row holds, so a test with older bytes must pass
// the version they were written for. A version that does not match would shift the reading of the
// fields that follow. By default the bytes are taken as written at the current data version.
ImportResult Import(CDynaDatabase& db, const QByteArray& bytes, const QString& home,
                    const QString& version = CurrentDataVersion()) {
    return ImportArchive(db, bytes,
                         {.dataVersion = version, .dialect = QStringLiteral("MICROSOFT JET"), .contextKey = kUwi,
                          .homeDir = home});
}

class Archive : public ::testing::Test {
protected:
    // Stands in for the program's home folder: symbol files from an import land below it, and it
    // is removed with the fixture.
    QTemporaryDir home;
    // Records the message boxes and gives the answers a test has queued, so that no test waits for
    // a user.
    kvtest::ScopedUi ui;
};

// From the embedded database through the run's engine (PostgreSQL in the
// server run) back into the embedded database.
TEST_F(Archive, EveryClassRoundTripsThroughTwoDatabases) {
    using Engine = kvtest::TestDatabase::Engine;
    // The snapshot is taken while the source database is open. Source and middle database each
    // live in a scope of their own, so nothing but the archive bytes can carry a value on to the
    // next database.
    std::map<QString, std::vector<QString>> seeded;
    QByteArray first;
    {
        kvtest::TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src, false);
        kvtest::SeedEveryTable(src.db(), kUwi, home.path());
        seeded = kvtest::SnapshotTables(src.db());
        first = ExportAll(src.db(), true, home.path());
    }
    QByteArray second;
    {
        kvtest::TestDatabase mid;
        kvtest::CreateProgramTables(mid, false);
        const ImportResult r = Import(mid.db(), first, home.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        second = ExportAll(mid.db(), true, home.path());
    }
    kvtest::TestDatabase dst(Engine::Sqlite);
    kvtest::CreateProgramTables(dst, false);
    const ImportResult r = Import(dst.db(), second, home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto back = kvtest::SnapshotTables(dst.db());
    int tablesWithRows = 0;
    for (const auto& [table, rows] : seeded) {
        // The seeded rows are not compared raw: AsReadBack first turns them into the form expected
        // of the table after the import.
        const std::vector<QString> expected = kvtest::AsReadBack(table, rows);
        EXPECT_EQ(back.at(table), expected) << table.toStdString();
        tablesWithRows += rows.empty() ? 0 : 1;
    }
    // Guards against seeding that stored nothing: two empty tables compare equal, so without this
    // count the test could pass without having moved a single row.
    EXPECT_GT(tablesWithRows, 80);
}

// A gate without a version has nothing to compare and is skipped. A versioned gate newer than the
// current data version would make archives written today be read as if they lacked the gated
// fields.
TEST_F(Archive, CurrentVersionPassesEveryGate) {
    for (const TableLayout& l : AllLayouts())
        for (const ArchiveGate& g : l.def.gates)
            if (g.version)
                EXPECT_TRUE(kv::CompareDataVersion(CurrentDataVersion(), g.version, ">="))
                    << l.table.toStdString() << ' ' << g.version;
}

// A version that fails `gate` alone: its last non-zero part one less.
QString JustBelow(const char* gate) {
    int p[4];
    kv::ParseDataVersion(p[0], p[1], p[2], p[3], QString::fromLatin1(gate));
    int i = 3;
    while (i > 0 && p[i] == 0)
        --i;
    --p[i];
    return QStringLiteral("%1.%2.%3.%4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
}

// For each gate, works out which fields an archive just below it holds, writes two rows with only
// those fields and decodes them. The expectation is computed here from the gate table instead of
// being asked of DecodeRow, so that the two can disagree and a mistake in the decoder shows.
TEST_F(Archive, EveryGateGivesTheOlderValueAndTheNextRowInPlace) {
    int checked = 0;
    for (const TableLayout& l : AllLayouts()) {
        if (l.special != Special::None && l.special != Special::Well)
            continue; // their own rules are checked below
        for (size_t g = 0; g < l.def.gates.size(); ++g) {
            const ArchiveGate& gate = l.def.gates[g];
            if (!gate.version)
                continue;
            const QString v = JustBelow(gate.version);
            // Which positions that version reads: a gate's range, by its own
            // test (a nested gate only after its parent passed).
            std::vector<bool> reads(l.order.size(), true);
            // For a position that is not read, the failed gate that covers it; the checks below
            // take the expected older value from it. Null means the field is read.
            std::vector<const ArchiveGate*> rule(l.order.size(), nullptr);
            bool passed = true;
            const ArchiveGate* current = nullptr;
            // A gate takes effect at its first column and lasts until another gate starts, so
            // passed and current are carried from one position to the next and must not be reset
            // inside the loop.
            for (size_t p = 0; p < l.order.size(); ++p) {
                for (const ArchiveGate& h : l.def.gates)
                    if (l.columnIndex(h.firstColumn) == l.order[p]) {
                        // A gate without a version only ends the range before it: from this column
                        // on the fields are read again.
                        if (!h.version) {
                            current = nullptr;
                            passed = true;
                        } else if (!(h.nested && !passed)) {
                            // Reached by independent gates and by nested ones whose parent passed.
                            // A nested gate behind a failed one is not tested, so current stays on
                            // the failed gate and that gate's older value applies to the nested
                            // columns too.
                            passed = kv::CompareDataVersion(v, h.version, h.op ? h.op : ">=");
                            current = passed ? nullptr : &h;
                        }
                    }
                reads[p] = current == nullptr;
                rule[p] = current;
            }
            // Two rows written with what that version holds.
            kv::ArchiveWriter w;
            // The rows differ in each kind of field: r0 and r1, aaa and bbb, 5 June and 6 June. If
            // the first row took one field too many or too few, the second would start in the
            // wrong place and its values would not match.
            for (int row = 0; row < 2; ++row)
                for (size_t p = 0; p < l.order.size(); ++p) {
                    if (!reads[p])
                        continue;
                    const LayoutColumn& c = l.columns[size_t(l.order[p])];
                    if (c.kind == ColKind::Timestamp)
                        w.writeTimestamp(kv::DbTimestamp::fromDate(2004, 6, 5 + row));
                    else if (c.kind == ColKind::LongBinary)
                        w.writeLongBinary(QByteArray(3, char('a' + row)));
                    else
                        w.writeString(QStringLiteral("r%1").arg(row));
                }
            kv::ArchiveReader in(w.bytes());
            const DecodeOptions o{.dataVersion = v};
            const DecodedRow r1 = DecodeRow(in, l, o);
            const DecodedRow r2 = DecodeRow(in, l, o);
            // Both rows together must use up the bytes exactly; a remainder means that the decoder
            // read fewer fields than the version holds.
            EXPECT_TRUE(in.atEnd()) << l.table.toStdString() << " at " << v.toStdString();
            for (size_t p = 0; p < l.order.size(); ++p) {
                const int c = l.order[p];
                const LayoutColumn& col = l.columns[size_t(c)];
                const RowValue& a = r2.values[size_t(c)];
                if (l.afterLoad == AfterLoad::LogLayer && (col.name == "BITMASK" || col.name == "SCALE_INTERVAL"))
                    continue; // derived after reading (AfterLoadRulesOfOlderArchives)
                if (reads[p]) {
                    if (col.kind != ColKind::Timestamp && col.kind != ColKind::LongBinary)
                        EXPECT_EQ(a.text, QStringLiteral("r1")) << l.table.toStdString() << '.' << col.name.toStdString();
                    continue;
                }
                const ArchiveGate& h = *rule[p];
                // A field the archive lacks ends in one of two ways. Under a keep gate, or for a
                // timestamp, the value stays Unset; otherwise it is Set, to the gate's older value
                // or to an empty text if the gate names none. The difference matters because Unset
                // is not the same as storing an empty value.
                if (h.keep || col.kind == ColKind::Timestamp) {
                    EXPECT_EQ(a.state, ValueState::Unset) << l.table.toStdString() << '.' << col.name.toStdString();
                } else {
                    EXPECT_EQ(a.state, ValueState::Set);
                    EXPECT_EQ(a.text, h.olderValue ? QString::fromLatin1(h.olderValue) : QString())
                        << l.table.toStdString() << '.' << col.name.toStdString() << " at " << v.toStdString();
                }
                ++checked;
            }
            (void)r1;
        }
    }
    // Makes sure the loops really reached fields below their gates; with empty layouts or gate
    // lists the test would otherwise pass without a check.
    EXPECT_GT(checked, 100);
}

TEST_F(Archive, SpecialRowsOfOlderVersions) {
    // Annotations of 1.8 carry no TEXT_RIGHT/TEXT_BOTTOM; left-aligned ones below 1.92 get -1.
    const TableLayout& ann = *FindLayout("KV_ANNOTATION");
    for (const char* v : {"1.8", "1.9"}) {
        kv::ArchiveWriter w;
        for (int c : ann.order) {
            const QString name = ann.columns[size_t(c)].name;
            if (QString(v) == "1.8" && (name == "TEXT_RIGHT" || name == "TEXT_BOTTOM"))
                continue;
            if (name == "LINE_STYLE")
                continue; // from 6.0.0.0 on
            // The values are chosen to set off the reading rules: a left alignment, a TEXT_Y that
            // is not a number, and a group with blanks around it.
            w.writeString(name == "TEXT_ALIGNMENT" ? "left" : name == "TEXT_Y" ? "x" : name == "GROUP_ID" ? " G " : "5");
        }
        kv::ArchiveReader in(w.bytes());
        const DecodedRow r = DecodeRow(in, ann, {.dataVersion = v});
        EXPECT_TRUE(in.atEnd()) << v;
        // Holds for both versions by different ways: at 1.8 the field is absent from the row,
        // while at 1.9 the row does carry a 5, which the left alignment replaces with -1.
        EXPECT_EQ(r.values[size_t(ann.columnIndex("TEXT_RIGHT"))].text, "-1") << v;
        // The text x is no number, so the coordinate reads as 0.
        EXPECT_EQ(r.values[size_t(ann.columnIndex("TEXT_Y"))].text, "0");
    }
    // Fill types read two filler texts ahead (a block's 32-bit count).
    const TableLayout& fill = *FindLayout("KV_FACIES_FILL_TYPES");
    kv::ArchiveWriter w;
    w.writeString("[TABLE]");
    w.writeString("KV_FACIES_FILL_TYPES");
    w.writeString("DELETE");
    w.writeString("INSERT");
    // This count is written with 32 bits, whereas the Block helper below casts its count to 16
    // bits.
    w.writeU32(1);
    for (int c : fill.order)
        w.writeString(fill.columns[size_t(c)].name == "FILL_ID" ? "SH,1" : "7");
    const std::vector<DecodedBlock> blocks = DecodeBlocks(w.bytes(), {.dataVersion = CurrentDataVersion()});
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].rows.size(), 1u);
    // A comma in the ID is read back as a hyphen, so SH,1 becomes SH-1.
    EXPECT_EQ(blocks[0].rows[0].values[size_t(fill.columnIndex("FILL_ID"))].text, "SH-1");
    EXPECT_EQ(blocks[0].rows[0].values[size_t(fill.columnIndex("GROUP_ID"))].text, "7");
    // A graphics row of 5.0 drops three texts after UWI.
    const TableLayout& gr = *FindLayout("KV_GRAPHICS");
    kv::ArchiveWriter g;
    // After the UWI come x, y and z, the three texts to be dropped, so the 10 has to land in
    // TOP_DEPTH. If only two were dropped, z would be read as the depth. The row has no group,
    // which is why GROUP_ID is expected to read as 0.
    for (const char* t : {"W1", "x", "y", "z", "10", "1", "L", "20", "Y", "N"})
        g.writeString(t);
    g.writeLongBinary("PIC");
    g.writeString("remark");
    kv::ArchiveReader gin(g.bytes());
    const DecodedRow gr50 = DecodeRow(gin, gr, {.dataVersion = "5.0"});
    EXPECT_TRUE(gin.atEnd());
    EXPECT_EQ(gr50.values[size_t(gr.columnIndex("GROUP_ID"))].text, "0");
    EXPECT_EQ(gr50.values[size_t(gr.columnIndex("TOP_DEPTH"))].text, "10");
    EXPECT_EQ(gr50.values[size_t(gr.columnIndex("GRAPHIC"))].bytes, "PIC");
}

// The reading rules of the table classes over rows of older archives: each
// case a table, a version, the row's texts and what the columns read back as.
TEST_F(Archive, AfterLoadRulesOfOlderArchives) {
    // One archived row and what it must read back as. The maps name only the columns the case is
    // about. The project type, the units and the dialect are decoding options with defaults, so a
    // case states them only where it needs other values.
    struct Case {
        const char* table;
        const char* version;
        std::map<QString, QString> given;
        std::map<QString, QString> expected;
        const char* projectType = "vert";
        bool imperial = false;
        const char* dialect = "MICROSOFT JET";
    };
    // Many rules are pinned from both sides, by a row the rule changes and a similar one it must
    // leave alone. For a horizontal project at 6.0, a stored BITMASK of 7 reads as 1 for OBJ_TYPE
    // 1 and as 2 for OBJ_TYPE 3, but at 8.1 it stays 7. When a rule is changed, look at both of
    // its cases.
    const std::vector<Case> cases = {
        // Layer rows: display bits from the log, the scale interval by units, slide colour.
        {"KV_LOG_LAYER", "3.2", {{"OBJ_TYPE", "1"}, {"SCALE_CHANGES", "N"}},
         {{"BITMASK", "4"}, {"SCALE_INTERVAL", "50"}, {"SCALE_CHANGES", "N"}, {"POINT_INDICATOR", ""},
          {"BACKUP_SCALE", "N"}, {"SCALE_START", "0"}, {"DISPLAY_SCALE_LINE", "Y"}, {"LITHO_FACIES_ID", ""}}},
        {"KV_LOG_LAYER", "3.2", {{"OBJ_TYPE", "3"}}, {{"BITMASK", "6"}, {"SCALE_INTERVAL", "200"}}, "HORZ", true},
        {"KV_LOG_LAYER", "4.9", {{"OBJ_TYPE", "1"}}, {{"BITMASK", "5"}, {"SCALE_INTERVAL", ""}}, "horz"},
        {"KV_LOG_LAYER", "4.9", {{"OBJ_TYPE", "7"}}, {{"BITMASK", "5"}}},
        {"KV_LOG_LAYER", "6.0", {{"OBJ_TYPE", "1"}, {"BITMASK", "7"}}, {{"BITMASK", "1"}}, "horz"},
        {"KV_LOG_LAYER", "6.0", {{"OBJ_TYPE", "3"}, {"BITMASK", "7"}}, {{"BITMASK", "2"}}, "HORZ"},
        {"KV_LOG_LAYER", "8.0.0.0", {{"OBJ_TYPE", "26"}, {"BITMASK", "7"}}, {{"BITMASK", "1"}}},
        {"KV_LOG_LAYER", "8.1", {{"OBJ_TYPE", "3"}, {"BITMASK", "7"}}, {{"BITMASK", "7"}}, "horz"},
        {"KV_LOG_LAYER", "10.0.0.5", {{"GENERIC_SYMBOL_ID", "G"}, {"VISUAL_GROUP_ID", "V"}},
         {{"GENERIC_SYMBOL_ID", "G"}, {"VISUAL_GROUP_ID", ""}}},
        {"KV_LOG_LAYER", "10.0.0.13", {{"OBJ_TYPE", "26"}, {"FG_COLOR", "5"}}, {{"FG_COLOR", "11"}}},
        {"KV_LOG_LAYER", "11.0.0.0", {{"OBJ_TYPE", "26"}, {"FG_COLOR", "5"}}, {{"FG_COLOR", "5"}}},
        // Beds: a shale without modifier is medium grey, at any version.
        {"KV_LITH_MAJOR_ROCK_TYPE", "12.0", {{"MAJOR_ROCK_TYPE", "SH"}}, {{"ROCK_MODIFIER", "m gy"}}},
        {"KV_LITH_MAJOR_ROCK_TYPE", "3.2", {{"MAJOR_ROCK_TYPE", "Sh"}},
         {{"ROCK_MODIFIER", "m gy"}, {"DIP_ANGLE", ""}, {"TVD_EXTENT_TOP", "-300"}, {"TVD_EXTENT_BASE", "300"}}},
        {"KV_LITH_MAJOR_ROCK_TYPE", "12.0", {{"MAJOR_ROCK_TYPE", "sh"}, {"ROCK_MODIFIER", "dk gy"}},
         {{"ROCK_MODIFIER", "dk gy"}}},
        {"KV_LITH_MAJOR_ROCK_TYPE", "12.0", {{"MAJOR_ROCK_TYPE", "shale"}}, {{"ROCK_MODIFIER", ""}}},
        // Interbeds from 7.0: empty lithologies and bedding are "MT".
        {"KV_LITH_INTERBEDS", "7.0", {{"MAIN_LITHOLOGY", "ss"}},
         {{"MAIN_LITHOLOGY", "ss"}, {"SEC_LITHOLOGY", "MT"}, {"BEDDING_TYPE", "MT"}}},
        // Category objects: the old-type rewrite below 3.3.
        {"KV_LITH_CATEGORY_TYPE", "2.0", {{"OBJ_TYPE", "sh m cold x"}}, {{"OBJ_TYPE", "sh m grn x"}, {"IS_GENERIC", "n"}}},
        {"KV_LITH_CATEGORY_TYPE", "2.0", {{"OBJ_TYPE", "cold"}}, {{"OBJ_TYPE", "cold"}}},
        {"KV_LITH_CATEGORY_TYPE", "2.0", {{"OBJ_TYPE", "sh gy"}}, {{"OBJ_TYPE", "sh gy"}}},
        {"KV_LITH_CATEGORY_TYPE", "4.0", {{"OBJ_TYPE", "sh m cold"}}, {{"OBJ_TYPE", "sh m cold"}}},
        {"KV_LITH_CATEGORY_SUBINTERVAL_2", "3.2", {{"OBJ_TYPE", "sh cold"}, {"OBJ_TYPE_TO", "sh cold"}},
         {{"OBJ_TYPE", "sh grn"}, {"OBJ_TYPE_TO", "sh cold"}}},
        {"KV_LITH_CATEGORY_SUBINTERVAL_2", "3.2", {{"OBJ_TYPE", "sh vcol"}}, {{"OBJ_TYPE", "sh vcol"}}},
        // Rock colours below 3.3.
        {"KV_LITH_ROCK_COLOR", "2.0", {{"MAJOR_ROCK_TYPE", "SH"}, {"COLOR", "lt gn"}}, {{"COLOR", "grn"}}},
        {"KV_LITH_ROCK_COLOR", "2.0", {{"MAJOR_ROCK_TYPE", "sh"}, {"COLOR", "gy"}}, {{"COLOR", "m gy"}}},
        {"KV_LITH_ROCK_COLOR", "2.0", {{"MAJOR_ROCK_TYPE", "Clyst"}, {"COLOR", "dk brn"}}, {{"COLOR", "cold"}}},
        {"KV_LITH_ROCK_COLOR", "2.0", {{"MAJOR_ROCK_TYPE", "ss"}, {"COLOR", "gn"}}, {{"COLOR", "gn"}}},
        {"KV_LITH_ROCK_COLOR", "4.0", {{"MAJOR_ROCK_TYPE", "sh"}, {"COLOR", "gn"}}, {{"COLOR", "gn"}}},
        // Carbonate texture: COARSENING_SEQ after 5.1.1 (strictly), MATRIX from 6.0.0.0.
        {"KV_LITH_CARB_TEXTURE", "5.1.1", {{"COARSENING_SEQ", "Fining Upwards"}, {"MATRIX", "m"}},
         {{"COARSENING_SEQ", ""}, {"MATRIX", ""}}},
        {"KV_LITH_CARB_TEXTURE", "5.1.2", {{"COARSENING_SEQ", "Fining Upwards"}, {"MATRIX", "m"}},
         {{"COARSENING_SEQ", "Fining Upwards"}, {"MATRIX", ""}}},
        {"KV_LITH_CARB_TEXTURE", "5.1.1.1", {{"COARSENING_SEQ", "Fining Upwards"}},
         {{"COARSENING_SEQ", "Fining Upwards"}}},
        {"KV_LITH_CARB_TEXTURE", "6.0.0.0", {{"COARSENING_SEQ", "Fining Upwards"}, {"MATRIX", "m"}},
         {{"COARSENING_SEQ", "Fining Upwards"}, {"MATRIX", "m"}}},
        // Detailed lithology: capitals under ORACLE, old shale colours.
        {"KV_DET_LITHOLOGY", "12.0", {{"GROUP_ID", "grp"}}, {{"GROUP_ID", "GRP"}}, "vert", false, "ORACLE"},
        {"KV_DET_LITHOLOGY", "12.0", {{"GROUP_ID", "grp"}}, {{"GROUP_ID", "grp"}}},
        {"KV_DET_LITHOLOGY", "3.2", {{"MAJOR_ROCK_TYPE", "SH"}, {"COLOR", "dk m cold"}}, {{"COLOR", "grn"}}},
        {"KV_DET_LITHOLOGY", "3.2", {{"MAJOR_ROCK_TYPE", "ls"}, {"COLOR", "m cold"}}, {{"COLOR", "m cold"}}},
        {"KV_DET_LITHOLOGY", "3.3", {{"MAJOR_ROCK_TYPE", "sh"}, {"COLOR", "m cold"}}, {{"COLOR", "m cold"}}},
        // Oil stains, symbols, sample descriptions, steering curves.
        {"KV_OIL_STAINS", "5.0", {{"UWI", "W1"}}, {{"TYPE", "None"}}},
        {"KV_OIL_STAINS", "5.0", {{"TYPE", "live"}}, {{"TYPE", "live"}}},
        {"KV_NBR_SYMBOL", "5.1", {{"TOP_DEPTH", "1"}},
         {{"SHORT_FORM", "MT"}, {"LONG_FORM", "MT"}, {"ABUNDANCE", "0"}, {"BED_RESTRICTED", "n"}}},
        {"KV_SAMPLE_DESCRIPTION", "3.2", {{"ROCK_TYPE", "ls"}, {"COLOR", "vcol"}}, {{"COLOR", "grn"}}},
        {"KV_SAMPLE_DESCRIPTION", "3.3", {{"COLOR", "vcol"}}, {{"COLOR", "vcol"}}},
        {"KV_STEER_CURVES", "2016.0.1.0", {{"REF_UWI", "R"}},
         {{"NULL_VALUE", "-999.25"}, {"SKIP_NULL", "0"}, {"REF_UWI", ""}}},
        {"KV_STEER_CURVES", "2016.0.2.0", {{"NULL_VALUE", "-1"}, {"SKIP_NULL", "1"}}, {{"NULL_VALUE", "-1"}, {"SKIP_NULL", "1"}}},
    };
    for (const Case& c : cases) {
        const TableLayout& l = *FindLayout(c.table);
        const QString where = QStringLiteral("%1 at %2").arg(c.table, c.version);
        // OldRow and DecodeRow get the same version, so they must agree on which fields exist at
        // it. The atEnd check below catches a disagreement even where no expected column shows it.
        const QByteArray bytes = kvtest::OldRow(l, c.version, c.given);
        kv::ArchiveReader in(bytes);
        QStringList asked;
        DecodeOptions o{.dataVersion = c.version, .dialect = c.dialect};
        o.imperial = c.imperial;
        // The decoder asks for the project's type through this callback, so the case can supply
        // the answer without a project stored in a database.
        o.projectType = [&](const QString& project) {
            asked << project;
            return QString::fromLatin1(c.projectType);
        };
        const DecodedRow r = DecodeRow(in, l, o);
        EXPECT_TRUE(in.atEnd()) << where.toStdString();
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(r.values[size_t(l.columnIndex(column))].text, text) << where.toStdString() << ' ' << column.toStdString();
    }
    // Rows that carry no values at their version: the block is passed over.
    EXPECT_TRUE(RowsCarryNoValues(*FindLayout("KV_PERCENT_FILL"), "7.0.1.0", "MICROSOFT JET"));
    EXPECT_FALSE(RowsCarryNoValues(*FindLayout("KV_PERCENT_FILL"), "7.1", "MICROSOFT JET"));
    EXPECT_TRUE(RowsCarryNoValues(*FindLayout("KV_LITH_INTERBEDS"), "6.9", "MICROSOFT JET"));
    EXPECT_TRUE(RowsCarryNoValues(*FindLayout("KV_GEO_PERMEABILITY"), "5.1.0", "MICROSOFT JET"));
    EXPECT_TRUE(RowsCarryNoValues(*FindLayout("KV_OIL_STAINS"), "4.9", "MICROSOFT JET"));
    EXPECT_FALSE(RowsCarryNoValues(*FindLayout("KV_OIL_STAINS"), "5.0", "MICROSOFT JET"));
    // Here the dialect decides and not the version: even at 12.0 a digital curve row carries
    // nothing under WATCOM.
    EXPECT_TRUE(RowsCarryNoValues(*FindLayout("KV_DIGITAL_CURVE"), "12.0", "WATCOM"));
    EXPECT_FALSE(RowsCarryNoValues(*FindLayout("KV_SYMBOL"), "1.0", "MICROSOFT JET"));
}

// Reads the same bytes under three dialects, with a new reader each time so that every pass starts
// at the first row.
TEST_F(Archive, CurveRowsByDialect) {
    const TableLayout& curve = *FindLayout("KV_DIGITAL_CURVE");
    kv::ArchiveWriter w;
    for (const char* id : {"gr", "GR", "Gr"}) {
        for (const char* t : {"W9", id, "API", "M", "-999.25", "r"})
            w.writeString(t);
        w.writeLongBinary(QByteArray(16, 'x'));
    }
    kv::ArchiveReader in(w.bytes());
    // Carries the curve IDs already given out from one DecodeRow call to the next, which is how a
    // later row can avoid them.
    QStringList seen;
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids << DecodeRow(in, curve, {.dataVersion = "12.0", .dialect = "ORACLE", .importUwi = "W1"}, &seen)
                   .values[size_t(curve.columnIndex("ID"))]
                   .text;
    // The three IDs differ only in case and are put in capitals, so they collide. The first keeps
    // GR, the second gets a 1 appended, and the third finds both taken and appends a 2 to GR1
    // instead of replacing the 1, which gives GR12.
    EXPECT_EQ(ids, QStringList({"GR", "GR1", "GR12"}));
    kv::ArchiveReader watcom(w.bytes());
    const DecodedRow none = DecodeRow(watcom, curve, {.dataVersion = "12.0", .dialect = "WATCOM"});
    EXPECT_EQ(watcom.pos(), 0); // nothing travels for a row under WATCOM
    EXPECT_EQ(none.values[0].state, ValueState::Unset);
    kv::ArchiveReader sybase(w.bytes());
    const DecodedRow s = DecodeRow(sybase, curve, {.dataVersion = "12.0", .dialect = "SYBASE"});
    // Under SYBASE the 16 bytes written for the curve arrive in samples, and the DIGITS column
    // itself stays empty.
    EXPECT_EQ(s.samples.size(), 16);
    EXPECT_TRUE(s.values[size_t(curve.columnIndex("DIGITS"))].bytes.isEmpty());
}

// ---- reading into a database ----

class ArchiveDb : public Archive {
protected:
    kvtest::TestDatabase tdb;
    // Runs before each test, so a test finds the program's tables in place and adds only the rows
    // it needs.
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    CDynaDatabase& db() { return tdb.db(); }
    // The condition is pasted into the statement as it stands, so callers pass complete SQL with
    // its own quotes. An empty condition counts the whole table.
    int Count(const QString& table, const QString& where = QString()) {
        return db().selectTexts("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where))
            .front()
            .value(0)
            .toInt();
    }
    // Both values are bound as parameters, so a name may hold quotes or any other character. The
    // remaining columns are left to their defaults.
    void AddWell(const QString& uwi, const QString& name) {
        db().execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES (?, ?)", {uwi, name});
    }
};

// Starts a block with its marker, table, delete clause, mode and row count; the caller then
// appends exactly that many rows. With a wrong count the reader would take the next block's header
// for row data, or row data for a header. The count is cast to 16 bits, so 65536 would be written
// as 0.
kv::ArchiveWriter Block(const QString& table, const QString& clause, const QString& mode, int rows) {
    kv::ArchiveWriter w;
    w.writeString("[TABLE]");
    w.writeString(table);
    w.writeString(clause);
    w.writeString(mode);
    w.writeCount(std::uint16_t(rows));
    return w;
}

// A KV_WELL row with the given UWI and name, every other value empty.
void WellRow(kv::ArchiveWriter& w, const QString& uwi, const QString& name) {
    const TableLayout& l = *FindLayout("KV_WELL");
    // Writes every column of the layout, so the row suits an import at a version that reads them
    // all. Rows for older versions come from OldRow.
    for (int c : l.order) {
        const LayoutColumn& col = l.columns[size_t(c)];
        if (col.kind == ColKind::Timestamp)
            w.writeTimestamp({});
        else
            w.writeString(col.name == "UWI" ? uwi : col.name == "WELL_NAME" ? name : QString());
    }
}

// A table that carries nothing at the archive's version would turn a short
// block into any number of empty rows: the block is passed over whole, with
// its reason, and the next block is read in place.
TEST_F(Archive, BlocksWhoseRowsCarryNothingArePassedOver) {
    // Announces 60000 rows and holds no byte for them, so the next block starts right behind the
    // count. Believing the count would produce 60000 rows without the reader ever moving on.
    kv::ArchiveWriter w = Block("KV_LINKS", "DELETE", "INSERT", 60000);
    kv::ArchiveWriter next = Block("KV_WELL", "DELETE", "INSERT", 1);
    next.append(kvtest::OldRow(*FindLayout("KV_WELL"), "11.0.0.0", {{"UWI", "W2"}, {"WELL_NAME", "Second"}}));
    w.append(next.bytes());
    const std::vector<DecodedBlock> blocks = DecodeBlocks(w.bytes(), {.dataVersion = "11.0.0.0"});
    ASSERT_EQ(blocks.size(), 2u);
    // A block that is passed over keeps its place in the result, with the reason in skipped and no
    // rows, so the well is still found at index 1.
    EXPECT_TRUE(blocks[0].skipped.contains("carry no values")) << blocks[0].skipped.toStdString();
    EXPECT_TRUE(blocks[0].rows.empty());
    EXPECT_TRUE(blocks[1].skipped.isEmpty());
    ASSERT_EQ(blocks[1].rows.size(), 1u);
}

// Each archive is faulty in one way and must be refused at its first block, with the stored well
// and the home folder left as they were. The cases cover the stages at which an import can fail:
// the clause, the table, the reading of a row, the file name and the database itself.
TEST_F(ArchiveDb, HostileArchivesAreRefusedAndChangeNothing) {
    AddWell("W1", "Keep me");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    {
        // No row follows the header, so the refusal can only come from the clause.
        kv::ArchiveWriter w = Block("KV_WELL", "DELETE FROM KV_WELL; DROP TABLE KV_WELL", "INSERT", 0);
        cases.push_back({"a second statement", w.bytes()});
    }
    {
        // The clause is well formed and would delete the stored well, but it names a table other
        // than the block's own.
        kv::ArchiveWriter w = Block("KV_WELL_CORE", "DELETE FROM KV_WELL WHERE UWI = 'W1'", "INSERT", 0);
        cases.push_back({"another table", w.bytes()});
    }
    {
        // The added term compares no column, and joined by OR it would make the condition match
        // every row of the table.
        kv::ArchiveWriter w = Block("KV_WELL", "DELETE FROM KV_WELL WHERE UWI = 'W1' OR 1 = 1", "INSERT", 0);
        cases.push_back({"a term on no column", w.bytes()});
    }
    {
        kv::ArchiveWriter w = Block("KV_ACCESS_CONTROL_LIST", "DELETE", "INSERT", 0);
        cases.push_back({"a table without an archive row", w.bytes()});
    }
    {
        // The clause is valid and names the stored well. Only the row behind it is broken, so this
        // also shows that the delete does not outlast a failure in reading.
        kv::ArchiveWriter w = Block("KV_WELL", "DELETE FROM KV_WELL WHERE UWI = 'W1'", "INSERT", 1);
        // The first field is complete; the second then announces more characters than there are
        // bytes left.
        w.writeString("W2");
        w.bytes().append(char(0xFF)).append("\xF0\x00", 2); // a text longer than the rest
        cases.push_back({"a length past the end", w.bytes()});
    }
    // The file name of a symbol becomes part of a path below the home folder. One name climbs out
    // with parent steps and the other is absolute, and neither may lead to a file being written.
    for (const char* name : {"..\\..\\x", "/tmp/x"}) {
        const TableLayout& l = *FindLayout("KV_SYMBOL");
        kv::ArchiveWriter w = Block("KV_SYMBOL", "[RETAIN]", "INSERT", 1);
        for (int c : l.order)
            w.writeString(l.columns[size_t(c)].name == "FILENAME" ? QString(name) : QString("S"));
        w.writeByteArray("metafile");
        w.writeByteArray("metafile");
        cases.push_back({name, w.bytes()});
    }
    {
        // A database error on the last row: two wells of one UWI after a delete.
        kv::ArchiveWriter w = Block("KV_WELL", "DELETE FROM KV_WELL WHERE UWI = 'W1'", "INSERT", 2);
        // The first row can be stored and the second breaks the key, at a point where the clause
        // has already removed W1. Only rolling back the whole block brings that well back.
        WellRow(w, "W2", "a");
        WellRow(w, "W2", "b");
        cases.push_back({"a database error", w.bytes()});
    }
    for (const Case& c : cases) {
        const ImportResult r = Import(db(), c.bytes, home.path());
        EXPECT_FALSE(r.ok) << c.what;
        // Blocks are counted from 1 in the message.
        EXPECT_TRUE(r.error.contains("block 1")) << c.what << ": " << r.error.toStdString();
        // All cases run on the same database, so a change that slipped through in one would show
        // in the later ones too. The name is checked along with the count because a replaced row
        // would leave the count at 1.
        EXPECT_EQ(Count("KV_WELL"), 1) << c.what;
        EXPECT_EQ(Count("KV_WELL", "WELL_NAME = 'Keep me'"), 1) << c.what;
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFile::exists("/tmp/x.archive-test-never"));
}

// PlanDelete takes the clause apart and builds a statement of its own, with the values moved into
// params. The checks look at the plan alone; nothing is deleted here.
TEST_F(ArchiveDb, ClausesAreRebuiltWithBoundValues) {
    const TableLayout& survey = *FindLayout("KV_DIRECTIONAL_SURVEY");
    DeletePlan plan;
    QString error;
    ASSERT_TRUE(PlanDelete("DELETE FROM KV_DIRECTIONAL_SURVEY  WHERE UWI = 'O''B' AND ((ID = '1') OR (ID = '2'))",
                           survey, "12.0", "MICROSOFT JET", "W1", &plan, &error))
        << error.toStdString();
    EXPECT_EQ(plan.kind, DeletePlan::Statement);
    // The values stand in the order of the clause, and the doubled quote is undone on the way:
    // 'O''B' becomes O'B.
    EXPECT_EQ(plan.params, QVariantList({"O'B", "1", "2"}));
    // No quote in the statement means that no literal was copied over from the clause.
    EXPECT_FALSE(plan.sql.contains('\''));
    const TableLayout& report = *FindLayout("KV_MORNING_REPORT");
    ASSERT_TRUE(PlanDelete("DELETE FROM KV_MORNING_REPORT WHERE UWI = 'W1' AND REPORT_DATE BETWEEN 'Jun 05, 2004' AND 'Jun 09, 2004'",
                           report, "12.0", "MICROSOFT JET", "W1", &plan, &error))
        << error.toStdString();
    // One value for the well and one for each end of the date range.
    EXPECT_EQ(plan.params.size(), 3);
    // None of these texts holds a condition, so none may turn into a statement that deletes rows.
    for (const char* ok : {"DELETE", "[RETAIN]", ""}) {
        ASSERT_TRUE(PlanDelete(ok, report, "12.0", "MICROSOFT JET", "W1", &plan, &error));
        EXPECT_NE(plan.kind, DeletePlan::Statement);
    }
    // An old archive's symbol clause keeps the stored rows.
    const TableLayout& sym = *FindLayout("KV_SYMBOL");
    ASSERT_TRUE(PlanDelete("DELETE FROM KV_SYMBOL", sym, "6.0.1.0", "MICROSOFT JET", "W1", &plan, &error));
    // The clause alone would empty the table, so the plan has to depend on the archive's version
    // as well as on the text.
    EXPECT_EQ(plan.kind, DeletePlan::Retain);
}

TEST_F(ArchiveDb, ManySurveysAreAllInTheClause) {
    AddWell("W1", "n");
    for (int i = 1; i <= 45; ++i)
        db().execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', ?)", {QString::number(i)});
    auto set = kvtest::MakeSet(*FindLayout("KV_DIRECTIONAL_SURVEY"), &db());
    set->m_contextKey = "W1";
    const QString clause = GetDeleteClause(*set);
    EXPECT_TRUE(clause.contains("(ID = '45')")) << clause.toStdString();
    // 45 surveys need 45 terms and so 44 ORs between them. A list cut short would leave some
    // surveys in the receiving database beside their archived copies.
    EXPECT_EQ(clause.count(" OR "), 44);
}

// In UPDATE mode the number of stored rows that match the key decides: exactly one is overwritten,
// while none or several lead to an insert. The steps share one database, so the expected counts
// build on one another.
TEST_F(ArchiveDb, UpdateModeWritesOnlyOverASingleMatch) {
    AddWell("W1", "old");
    // One match: the row is updated in place.
    kv::ArchiveWriter one = Block("KV_WELL", "DELETE", "UPDATE", 1);
    WellRow(one, "W1", "new");
    ImportResult r = Import(db(), one.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Count("KV_WELL"), 1);
    EXPECT_EQ(Count("KV_WELL", "WELL_NAME = 'new'"), 1);
    // No match: inserted.
    kv::ArchiveWriter none = Block("KV_WELL", "DELETE", "UPDATE", 1);
    WellRow(none, "W2", "other");
    ASSERT_TRUE(Import(db(), none.bytes(), home.path()).ok);
    EXPECT_EQ(Count("KV_WELL"), 2);
    // Two matches (a key naming a whole series): inserted, neither overwritten.
    const TableLayout& range = *FindLayout("KV_RANGE_DATA");
    // Both rows have the same UWI and ID and differ only in depth, so the archived row's key
    // matches the two of them.
    for (const char* top : {"1", "2"})
        db().execute("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH) VALUES ('W1', 'S', ?)", {QString(top).toDouble()});
    kv::ArchiveWriter two = Block("KV_RANGE_DATA", "DELETE", "UPDATE", 1);
    for (int c : range.order) {
        const QString n = range.columns[size_t(c)].name;
        if (range.columns[size_t(c)].kind == ColKind::Timestamp)
            two.writeTimestamp({});
        else
            two.writeString(n == "UWI" ? "W1" : n == "ID" ? "S" : n == "TOP_DEPTH" ? "9" : "");
    }
    r = Import(db(), two.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The archived row, with depth 9, is added as a third, and the next two checks show that
    // neither stored row took over its values.
    EXPECT_EQ(Count("KV_RANGE_DATA"), 3);
    EXPECT_EQ(Count("KV_RANGE_DATA", "TOP_DEPTH = 1"), 1);
    EXPECT_EQ(Count("KV_RANGE_DATA", "TOP_DEPTH = 2"), 1);
    // [RETAIN]: nothing deleted, only new rows stored.
    kv::ArchiveWriter retain = Block("KV_CHOICE_LIST", "[RETAIN]", "INSERT", 2);
    // Has the same category and short form as the first archived row but another long form, which
    // later tells whether the stored row was kept.
    db().execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('C', 'A', 'kept')");
    for (const char* s : {"A", "B"})
        for (const char* t : {"C", s, "x", "1", "y"})
            retain.writeString(t);
    r = Import(db(), retain.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Count("KV_CHOICE_LIST", "CATEGORY = 'C'"), 2);
    EXPECT_EQ(Count("KV_CHOICE_LIST", "LONG_FORM = 'kept'"), 1);
    ASSERT_EQ(r.tables.size(), 1u);
    // Of the two archived rows, A was already there and is counted as skipped; B is stored.
    EXPECT_EQ(r.tables[0].skipped, 1);
}

TEST_F(ArchiveDb, AnnotationsAndFormationsAreRenumberedAfterTheHighestId) {
    AddWell("W1", "n");
    db().execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W1', 'G', 4)");
    const TableLayout& ann = *FindLayout("KV_RTF_ANNOTATION");
    kv::ArchiveWriter w = Block("KV_RTF_ANNOTATION", "DELETE", "INSERT", 3);
    // The repeated 1 shows that archived IDs are not taken over: stored as they are, two of these
    // rows would share a key.
    for (const char* id : {"1", "1", "2"})
        for (int c : ann.order) {
            const QString n = ann.columns[size_t(c)].name;
            w.writeString(n == "UWI" ? "W1" : n == "GROUP_ID" ? "G" : n == "ID" ? id : "");
        }
    const ImportResult r = Import(db(), w.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The highest stored ID of the well and group is 4, so the three rows get 5, 6 and 7. A bare
    // DELETE removes nothing; had the stored row gone, the numbers would have begun at 1.
    for (int id : {5, 6, 7})
        EXPECT_EQ(Count("KV_RTF_ANNOTATION", QString("ID = %1").arg(id)), 1) << id;
}

// UPDATE blocks of the renumbered kinds add their rows: an archived ID names
// no row of this database, so no stored annotation or top is replaced.
TEST_F(ArchiveDb, UpdateNeverReplacesAStoredAnnotationOrTop) {
    AddWell("W1", "n");
    for (const char* table : {"KV_ANNOTATION", "KV_RTF_ANNOTATION"})
        for (int id : {1, 2})
            db().execute(QStringLiteral("INSERT INTO %1 (UWI, GROUP_ID, ID, TEXT_DESC) VALUES ('W1', 'G', ?, 'stored')")
                             .arg(table),
                         {double(id)});
    for (int id : {1, 2})
        db().execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES ('W1', ?, 'stored')", {double(id)});
    // The three blocks travel in one archive, and each brings a row with ID 1, which is stored
    // already. A match by key would overwrite that row; instead the new one is numbered 3, after
    // the stored 1 and 2.
    kv::ArchiveWriter w;
    for (const char* table : {"KV_ANNOTATION", "KV_RTF_ANNOTATION", "KV_FORMATION"}) {
        const TableLayout& l = *FindLayout(table);
        // Plain annotations of an archive of this version stay plain.
        w.append(Block(table, "DELETE", "UPDATE", 1).bytes());
        w.append(kvtest::OldRow(l, CurrentDataVersion(),
                        {{"UWI", "W1"}, {"GROUP_ID", "G"}, {"ID", "1"}, {"TEXT_DESC", "archived"}, {"FORMATION", "archived"}}));
    }
    const ImportResult r = Import(db(), w.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const char* table : {"KV_ANNOTATION", "KV_RTF_ANNOTATION"}) {
        EXPECT_EQ(Count(table, "TEXT_DESC = 'stored' AND ID IN (1, 2)"), 2) << table;
        EXPECT_EQ(Count(table, "TEXT_DESC = 'archived' AND ID = 3"), 1) << table;
    }
    EXPECT_EQ(Count("KV_FORMATION", "FORMATION = 'stored' AND ID IN (1, 2)"), 2);
    EXPECT_EQ(Count("KV_FORMATION", "FORMATION = 'archived' AND ID = 3"), 1);
}

// An archive before 9.0.0.0 holds its annotations as KV_ANNOTATION blocks:
// they are read into the rich-text table, whose rows of the well the clause
// then replaces.
TEST_F(ArchiveDb, OldPlainAnnotationsAreReadAsRichTextOnes) {
    AddWell("W1", "n");
    db().execute("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC) VALUES ('W1', 'G', 1, 'plain')");
    db().execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC) VALUES ('W1', 'G', 1, 'old rich')");
    const char* version = "8.5.0.0";
    // The header and clause name the plain table, while the row below is laid out as a rich-text
    // one, because that is how such a block is read at this version.
    kv::ArchiveWriter w = Block("KV_ANNOTATION", "DELETE FROM KV_ANNOTATION WHERE UWI = 'W1'", "INSERT", 1);
    w.append(kvtest::OldRow(*FindLayout("KV_RTF_ANNOTATION"), version,
                    {{"UWI", "W1"}, {"GROUP_ID", " G "}, {"ID", "7"}, {"TEXT_DESC", "archived"}}));
    const ImportResult r = Import(db(), w.bytes(), home.path(), version);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The plain row survives although the clause names its table: the delete is redirected to the
    // rich-text table together with the rows.
    EXPECT_EQ(Count("KV_ANNOTATION", "TEXT_DESC = 'plain'"), 1);
    EXPECT_EQ(Count("KV_RTF_ANNOTATION"), 1);
    // The blanks around the group are gone, and the archived ID 7 has become 1. The old rich-text
    // row is deleted before the numbering, so the well and group start afresh.
    EXPECT_EQ(Count("KV_RTF_ANNOTATION", "TEXT_DESC = 'archived' AND GROUP_ID = 'G' AND ID = 1"), 1);
}

// A block whose rows carry nothing at the archive's version is passed over
// with a warning; the rest of the archive is read, and nothing of that table
// is deleted.
TEST_F(ArchiveDb, OldBlocksWithoutValuesArePassedOverAndTheRestRead) {
    AddWell("W1", "n");
    db().execute("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, TYPE) VALUES ('W1', 1, 2, 'live')");
    // At 4.9 a row of this table has no values, so 40 rows are announced and no bytes follow.
    // Carrying out the clause would delete the stored stain with nothing to put in its place.
    kv::ArchiveWriter w = Block("KV_OIL_STAINS", "DELETE FROM KV_OIL_STAINS WHERE UWI = 'W1'", "INSERT", 40);
    w.append(Block("KV_WELL", "DELETE", "INSERT", 1).bytes());
    w.append(kvtest::OldRow(*FindLayout("KV_WELL"), "4.9", {{"UWI", "W2"}, {"WELL_NAME", "second"}}));
    const ImportResult r = Import(db(), w.bytes(), home.path(), "4.9");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Count("KV_OIL_STAINS", "TYPE = 'live'"), 1);
    EXPECT_EQ(Count("KV_WELL", "UWI = 'W2'"), 1);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].contains("KV_OIL_STAINS") && r.warnings[0].contains("40 rows")) << r.warnings[0].toStdString();
    ASSERT_FALSE(r.tables.empty());
    EXPECT_EQ(r.tables[0].table, "KV_OIL_STAINS");
    // A block that is passed over is still listed among the tables, with the announced number of
    // rows, so a caller can tell it from one that was empty.
    EXPECT_EQ(r.tables[0].passedOver, 40);
}

// A staged well symbol whose metafile did not travel keeps its row and is
// reported once under its own caption.
TEST_F(ArchiveDb, StagedSymbolWithoutItsMetafileIsReported) {
    AddWell("W1", "n");
    const TableLayout& l = *FindLayout("KV_WELL_SYMBOL_STAGING");
    kv::ArchiveWriter w = Block("KV_WELL_SYMBOL_STAGING", "DELETE", "INSERT", 1);
    w.append(kvtest::OldRow(l, CurrentDataVersion(), {{"UWI", "W1"}, {"SHORT_FORM", "x"}, {"FILENAME", "x.wmf"}}));
    // Two byte arrays follow the row's fields, the metafile and its companion. An empty first one
    // means that the metafile did not travel.
    w.writeByteArray({});
    w.writeByteArray("mono");
    const ImportResult r = Import(db(), w.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Count("KV_WELL_SYMBOL_STAGING"), 1);
    ASSERT_EQ(r.symbolErrors.size(), 1);
    EXPECT_EQ(r.symbolErrors[0], "Failed to write file " + home.path() + "/symbol/W1/x.wmf. Not found in EXP file");
    EXPECT_TRUE(QFile::exists(home.path() + "/symbolm/W1/x.wmf")); // the companion still travels
    // Import only collects the symbol error in its result; the box appears with this call, so the
    // single box recorded is this one.
    ReportImportError(r);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Import Error - User Defined Symbols");
}

// The tables hold texts of any length: a text longer than its binding's
// width (another program stored it) is read whole.
TEST_F(ArchiveDb, TextsLongerThanTheirFieldAreReadWhole) {
    kv::ArchiveWriter w = Block("KV_WELL", "DELETE", "INSERT", 1);
    // The name is 303 characters long and ends in a distinct word, so a cut at any width shows in
    // the comparison.
    const QString name = QString(300, 'n') + "end";
    WellRow(w, "W5", name);
    const ImportResult r = Import(db(), w.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(db().selectTexts("SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W5'").at(0).at(0), name);
}

TEST_F(ArchiveDb, TextOutsideTheCodePageRefusesTheExport) {
    // This character cannot be written in the archive's code page. The export has to refuse it,
    // since a substitute character would change the stored name without notice.
    AddWell("W1", QStringLiteral("\u4e2d"));
    auto set = kvtest::MakeSet(*FindLayout("KV_WELL"), &db());
    kv::ArchiveWriter out;
    QString error;
    EXPECT_FALSE(ExportTable(*set, out, {}, &error));
    // The message gives the table, the row counted from 1, and the column, which is enough to find
    // the text in question.
    EXPECT_TRUE(error.contains("KV_WELL") && error.contains("row 1") && error.contains("WELL_NAME"))
        << error.toStdString();
    // The writer is left as it was before the call, so no half-written block stays behind in it.
    EXPECT_EQ(out.size(), 0);
}

TEST_F(ArchiveDb, SymbolFilesAreWrittenAfterTheCommitAndAskedAbout) {
    QDir(home.path()).mkpath("symbol");
    QDir(home.path()).mkpath("symbolm");
    // Only this one file exists beforehand. Together the two symbols then cover a file that is
    // already there, a companion that is missing, and a symbol that is wholly new.
    QFile old(home.filePath("symbol/a.wmf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const TableLayout& l = *FindLayout("KV_SYMBOL");
    kv::ArchiveWriter w = Block("KV_SYMBOL", "[RETAIN]", "INSERT", 2);
    for (const char* name : {"a.wmf", "b.wmf"}) {
        for (int c : l.order)
            w.writeString(l.columns[size_t(c)].name == "FILENAME"   ? QString(name)
                          : l.columns[size_t(c)].kind == ColKind::Number ? QString("1")
                                                                          : QString(name) + "S");
        // The first array goes to the symbol folder and the second to symbolm, under the same file
        // name.
        w.writeByteArray("new");
        w.writeByteArray("newm");
    }
    // Queued before the import because the question comes up while it runs. No keeps the file that
    // is already on disk.
    ui->answers = {kv::IdNo};
    const ImportResult r = Import(db(), w.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Four files are due and one box appears: the user is asked only about the file that would be
    // replaced.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Symbol File Import Options");
    // A file that is missing reads as empty, which equals none of the expected contents, so the
    // checks below fail for it as well.
    auto read = [&](const QString& p) {
        QFile f(home.filePath(p));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read("symbol/a.wmf"), "old");
    EXPECT_EQ(read("symbolm/a.wmf"), "newm"); // a companion that was missing is written
    EXPECT_EQ(read("symbol/b.wmf"), "new");
    EXPECT_EQ(read("symbolm/b.wmf"), "newm");
}

// A block counts its rows with 16 bits and so holds at most 65535. The 70000 rows are split into
// 65535 and 4465.
TEST_F(ArchiveDb, LargeTableTravelsInSeveralBlocks) {
    AddWell("W1", "n");
    // Lets the database generate the depths 0 to 69999 in one statement, which spares 70000
    // separate inserts.
    db().execute("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 69999) "
                 "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH) SELECT 'W1', 'R', x, x + 0.5 FROM c");
    auto set = kvtest::MakeSet(*FindLayout("KV_RANGE_DATA"), &db());
    set->m_filter = "UWI = 'W1'";
    kv::ArchiveWriter out;
    QString error;
    int rows = 0;
    ASSERT_TRUE(ExportTable(*set, out, {}, &error, nullptr, &rows)) << error.toStdString();
    EXPECT_EQ(rows, 70000);
    const std::vector<DecodedBlock> blocks = DecodeBlocks(out.bytes(), {.dataVersion = CurrentDataVersion()});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].rows.size(), 65535u);
    EXPECT_EQ(blocks[0].clause, "DELETE FROM KV_RANGE_DATA WHERE UWI = 'W1'");
    // Only the first block carries the condition. If the second repeated it, importing that block
    // would delete the 65535 rows just stored by the first.
    EXPECT_EQ(blocks[1].clause, "DELETE");
    const ImportResult r = Import(db(), out.bytes(), home.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The archive is read back into the database it came from, so the total stays at 70000 only if
    // the first clause removed the old rows and the second block removed none.
    EXPECT_EQ(Count("KV_RANGE_DATA"), 70000);
}

} // namespace
