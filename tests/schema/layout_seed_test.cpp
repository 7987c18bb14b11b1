// The layer types and system fonts a new database starts with.
#include "schema/annotation_sets.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"
#include "schema/schema_registry.h"
#include "support/test_database.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Loads the seed through the same set that then reads it back. The number of rows loaded must
// equal the number of distinct names, so a repeated name fails even though its row was stored.
TEST(LayoutSeeds, LayerTypesLoadBelowTheCounterAndWithUniqueNames) {
    kvtest::TestDatabase tdb;
    CLayerTypeSet types(&tdb.db());
    tdb.createTable(types);
    const int rows = LoadSeedFile(tdb.db(), types, DefaultSeedDir().filePath("KV_LAYER_TYPE.tsv"));
    EXPECT_EQ(rows, 73);
    types.m_sort = "ID";
    types.Open();
    QSet<QString> names;
    QSet<int> ids;
    for (; !types.IsEOF(); types.MoveNext()) {
        const double id = types.m_ID.GetValue(-1);
        EXPECT_GE(id, 1);
        EXPECT_LT(id, 1000); // the DOC LAYER TYPE counter starts at 1000
        ids.insert(int(id));
        // Upper case makes names that differ only in case collide, which would bring the count
        // below 73.
        names.insert(types.m_NAME.toUpper());
    }
    EXPECT_EQ(names.size(), 73);
    // The range check above would accept any numbers from 1 to 999. This loop pins single IDs, so
    // giving one of these layer types another number in the seed fails here.
    for (int named : {1, 3, 4, 12, 26, 30, 48})
        EXPECT_TRUE(ids.contains(named)) << named;
}

// Checks 3 system texts with 4 elements each, which is 12 of the 48 seeded rows, and finds each
// one through its key filter.
TEST(LayoutSeeds, SystemFontsGiveArialInBlackForEveryElement) {
    kvtest::TestDatabase tdb;
    CRichFontSet fonts(&tdb.db());
    tdb.createTable(fonts);
    EXPECT_EQ(LoadSeedFile(tdb.db(), fonts, DefaultSeedDir().filePath("KV_RCH_FONTS.tsv")), 48);
    for (const char* uwi : {"SYSTEM", "SYSTEM (M)", "SYSTEM (I)"}) {
        for (const char* type :
             {"RTF Font", "RTF Track Font", "RTF Form Top Font", "RTF Font ToolBar"}) {
            CRichFontSet row(&tdb.db());
            row.m_UWI = uwi;
            row.m_TYPE = type;
            row.BuildKeyFilter();
            // BuildKeyFilter only fills m_keyFilter. Open reads by m_filter, so without this copy
            // the set would run through all the fonts.
            row.m_filter = row.m_keyFilter;
            row.Open();
            ASSERT_FALSE(row.IsEOF()) << uwi << "/" << type;
            kv::RichCharFormat f;
            row.GetCharFormat(f);
            EXPECT_EQ(f.faceName, "Arial");
            EXPECT_EQ(f.textColor, 0u);
            EXPECT_EQ(f.size, kv::kRichCharFormatSize);
            EXPECT_GE(f.height, 160);
            EXPECT_LE(f.height, 200);
            row.MoveNext();
            EXPECT_TRUE(row.IsEOF()); // one row per system text and element
        }
    }
}

} // namespace

namespace {

// One call both creates the tables and loads their seeds. The returned list names only the tables
// that were missing, so it has 11 entries on a new database and none on the second run at the end.
TEST(LayoutSeeds, SetUpCreatesEveryLayoutTableAndFillsTheSeededOnes) {
    kvtest::TestDatabase tdb;
    const QStringList created =
        CreateMissingTables(tdb.db(), TableClassesLayout(), DefaultSeedDir());
    EXPECT_EQ(created.size(), 11);
    // The table name is pasted into the statement as it stands, so only fixed names may be passed.
    auto count = [&](const char* table) {
        return tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .at(0)
            .at(0)
            .toInt();
    };
    EXPECT_EQ(count("KV_LAYER_TYPE"), 73);
    EXPECT_EQ(count("KV_RCH_FONTS"), 48);
    // The two template logs, metric and imperial: every layer type in each.
    for (const char* log : {"SYSTEM", "SYSTEM (I)"})
        EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT COUNT(DISTINCT OBJ_TYPE) FROM KV_LOG_LAYER WHERE PRJ_ID = ?"),
                                   {QString::fromLatin1(log)})
                      .at(0)
                      .at(0)
                      .toInt(),
                  73)
            << log;
    EXPECT_TRUE(CreateMissingTables(tdb.db(), TableClassesLayout(), DefaultSeedDir()).isEmpty());
}

} // namespace

namespace {

// Every archive order is a permutation of the bound columns and every gate
// starts at a column of the row, so the archive can be built from the descriptions.
template <class T> void CheckArchiveDescription(const char* name) {
    // The description comes from the class itself, so neither a database nor an open set is
    // needed.
    const TableDef<T>& def = T::Def();
    QStringList columns;
    for (const auto& c : def.columns)
        columns << c.name;
    QStringList order;
    for (const char* o : def.archive.order)
        order << o;
    // A class may leave its archive order empty; the comparison is then skipped, and only its
    // gates and key columns are checked.
    if (!order.isEmpty()) {
        // Sorted copies are compared, so the order may differ but each column must occur exactly
        // as often as in the table. For columns A, B, C the order C, A, B passes, while C, A, A or
        // C, A fails.
        QStringList a = columns, b = order;
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << name;
    }
    for (const ArchiveGate& g : def.archive.gates)
        EXPECT_TRUE(columns.contains(g.firstColumn)) << name << " " << g.firstColumn;
    // A key column is given by name as well, so a misspelt one is found here before any table is
    // created from it.
    for (const char* k : def.primaryKey)
        EXPECT_TRUE(columns.contains(k)) << name << " " << k;
}

// The classes are listed by hand and not taken from TableClassesLayout, so a new layout class must
// be added here to be checked.
TEST(LayoutSeeds, ArchiveDescriptionsNameTheirOwnColumns) {
    CheckArchiveDescription<CLogConfigSet>("CLogConfigSet");
    CheckArchiveDescription<CLogTrackSet>("CLogTrackSet");
    CheckArchiveDescription<CLogLayerSet>("CLogLayerSet");
    CheckArchiveDescription<CLayerDisplaySet>("CLayerDisplaySet");
    CheckArchiveDescription<CLayerTypeSet>("CLayerTypeSet");
    CheckArchiveDescription<CPrjCurveSetSet>("CPrjCurveSetSet");
    CheckArchiveDescription<CAnnotationSet>("CAnnotationSet");
    CheckArchiveDescription<CRTFAnnotationSet>("CRTFAnnotationSet");
    CheckArchiveDescription<CRichFontSet>("CRichFontSet");
    CheckArchiveDescription<CGraphicsSet>("CGraphicsSet");
    CheckArchiveDescription<CLinksSet>("CLinksSet");
    // These totals change with every column added to or dropped from the four classes, and must
    // then be changed along with them.
    EXPECT_EQ(CLogLayerSet::Def().columns.size(), 60u);
    EXPECT_EQ(CLogConfigSet::Def().columns.size(), 27u);
    EXPECT_EQ(CLogTrackSet::Def().columns.size(), 23u);
    EXPECT_EQ(CRichFontSet::Def().columns.size(), 28u);
}

} // namespace

namespace {

TEST(LayoutSeeds, AnOlderDatabaseGetsTheMissingTemplateRowsOnce) {
    kvtest::TestDatabase tdb;
    // Both groups of tables are set up, because the statements below touch projects as well as
    // configurations, tracks and layers.
    CreateMissingTables(tdb.db(), TableClassesFirst(), DefaultSeedDir());
    CreateMissingTables(tdb.db(), TableClassesLayout(), DefaultSeedDir());
    // As an earlier set-up left it: the imperial template and the family
    // tracks missing, one template layer changed by its user.
    tdb->execute("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM (I)' OR TRACK_ID NOT IN ('Curves', 'Depth')");
    // The deletes run from the layers up to the project, so detail rows go before the rows they
    // belong to.
    tdb->execute("DELETE FROM KV_LOG_TRACK WHERE PRJ_ID = 'SYSTEM (I)' OR ID NOT IN ('Curves', 'Depth')");
    tdb->execute("DELETE FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'SYSTEM (I)'");
    tdb->execute("DELETE FROM KV_PROJECT WHERE ID = 'SYSTEM (I)'");
    // With the imperial rows gone, this can only change the metric template. The mark stands for a
    // user's own edit and must still be there after the missing rows are added.
    tdb->execute("UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = 'curve' WHERE ID = 'Gamma Ray'");
    auto count = [&](const char* sql) { return tdb->selectTexts(QString::fromLatin1(sql)).at(0).at(0).toInt(); };
    // Adds up layers and tracks only. The project and the configuration are left out of this sum
    // and come in separately below.
    const int before = count("SELECT (SELECT COUNT(*) FROM KV_LOG_LAYER) + (SELECT COUNT(*) FROM KV_LOG_TRACK)");
    const int added = AddMissingTemplateRows(tdb.db(), DefaultSeedDir());
    // Every layer and track of both templates, the imperial project and its configuration.
    const int after = count("SELECT (SELECT COUNT(*) FROM KV_LOG_LAYER) + (SELECT COUNT(*) FROM KV_LOG_TRACK)");
    // 156 layers and 24 tracks make 180 rows over both templates. The layers outnumber the 2 * 73
    // = 146 types, so some types occur on more than one layer, which is why the checks below count
    // distinct types.
    EXPECT_EQ(after, 156 + 24);
    // The returned number covers all rows added. The 2 stands for the imperial project and its
    // configuration, which the sums before and after do not include.
    EXPECT_EQ(added, after - before + 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT OBJ_TYPE) FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM (I)'"), 73);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT OBJ_TYPE) FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM'"), 73);
    // Rows are only added where they are missing; a row that is present keeps its content and is
    // not reset to the seed.
    EXPECT_EQ(tdb->selectTexts("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND "
                               "ID = 'Gamma Ray'")
                  .at(0)
                  .at(0),
              "curve");
    // A second run finds every template row in place and must report 0, so the call may be
    // repeated on any start without doubling rows.
    EXPECT_EQ(AddMissingTemplateRows(tdb.db(), DefaultSeedDir()), 0);
}

} // namespace
