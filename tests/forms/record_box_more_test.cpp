/*
 * Exercises a family of record combo boxes against a test database. A table of cases gives each
 * box its keys, the SQL that fills its tables, and the filter, sort order and item texts expected
 * once Requery has run; one loop then chooses the first item and reads a column back, so list
 * order and row lookup are checked together. Other tests call BuildFilter on unconnected boxes to
 * look at the filter text alone, and a curve fixture follows what a choice copies into the box.
 * Tables and rows have to be in place before Requery.
 */
#include "forms/record_boxes_more.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using BoxPtr = std::unique_ptr<CRecordComboBox>;

// Box stands only inside a std::function parameter, which a lambda cannot deduce, so callers name
// it. The keys are set before any query because Requery builds its filter from them. Returning a
// base pointer lets one loop drive boxes of unlike types.
template <class Box>
BoxPtr make(CDynaDatabase* db, std::function<void(Box&)> keys = {}) {
    auto box = std::make_unique<Box>();
    box->m_set.setConnection(db);
    if (keys)
        keys(*box);
    return box;
}

// The bed whose sub-records the bed boxes list, with its parents.
void makeBed(kvtest::TestDatabase& t) {
    // Six cases list sub-records of the same bed and share one database. The first of them builds
    // the parents and the later ones stop here; otherwise the parent rows would be inserted again.
    if (t->tableExists("KV_LITH_MAJOR_ROCK_TYPE"))
        return;
    CLithIntervalSet interval(&t.db());
    t.createTable(interval);
    CLithRockTypeSet rock(&t.db());
    t.createTable(rock);
    t->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'L1', 100, 110)");
    t->execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE) VALUES ('W1', 'L1', 100, 110, 'ss', 'massive')");
}

// These values have to agree with kBedValues and kBedFilter: a change in one place alone leaves
// the box filtering on a bed that has no rows.
template <class Box>
void bedKeys(Box& b) {
    b.m_strUWI = "W1";
    b.m_strLithLogID = "L1";
    b.m_strTopDepth = "100";
    b.m_strBaseDepth = "110";
    b.m_strMajorRockType = "ss";
    b.m_strBeddingType = "massive";
}

// Compared character by character, so the two spaces after each depth are part of the expected
// text. Depths stand without quotes, the text keys with them.
const char* const kBedFilter = "UWI = 'W1' AND LITH_LOG_ID = 'L1' AND TOP_DEPTH = 100  AND BASE_DEPTH = 110  AND MAJOR_ROCK_TYPE = 'ss' AND BEDDING_TYPE = 'massive'";
const char* const kBedColumns = "UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH";
const char* const kBedValues = "'W1', 'L1', 100, 110, 'ss', 'massive'";

// Each row text is put behind the shared bed values, and more is joined straight to the column
// list, so it must start with a comma. In the oil show case the row "101, 103.5, 'live'" becomes
// ('W1', 'L1', 100, 110, 'ss', 'massive', 101, 103.5, 'live'), its first two numbers filling the
// sub-depth columns.
QString bedInsert(const char* table, const char* more, std::initializer_list<const char*> rows) {
    QStringList values;
    for (const char* r : rows)
        values << QString("(%1, %2)").arg(kBedValues, r);
    return QString("INSERT INTO %1 (%2%3) VALUES %4").arg(table, kBedColumns, more, values.join(", "));
}

// The cases fill this by position, so a new field needs its value at the same place in each case.
struct BoxCase {
    const char* name;
    std::function<BoxPtr(CDynaDatabase*)> make;
    std::function<void(kvtest::TestDatabase&)> create; // tables and parent rows
    QString insert;
    QString filter, sort;
    QStringList items;
    // The chosen first item puts the set on this row (a column's text).
    std::function<QString(CRecordComboBox&)> chosen;
    QString expectChosen;
};

// The cast is unchecked: Box has to be the type that the same case's make function builds. The
// lambda keeps the bare name pointer, which therefore needs a string that outlives the case, as
// the literals passed here do.
template <class Box>
std::function<QString(CRecordComboBox&)> column(const char* name) {
    return [name](CRecordComboBox& b) { return static_cast<Box&>(b).m_set.ColumnText(name); };
}

template <class Set>
std::function<void(kvtest::TestDatabase&)> table() {
    return [](kvtest::TestDatabase& t) { Set s(&t.db()); t.createTable(s); };
}

template <class Set>
std::function<void(kvtest::TestDatabase&)> bedTable() {
    return [](kvtest::TestDatabase& t) { makeBed(t); Set s(&t.db()); t.createTable(s); };
}

// Rows meant to stay off a list sit beside those that belong on it: the 'fwk' row fails the
// CATEGORY term, and the interval of log L2 fails the L5 key, as does the L1 interval that makeBed
// puts in the same table.
std::vector<BoxCase> boxCases() {
    // The item texts also fix how missing values are written. In the second category case 'fr',
    // 'gd', 10, 20 gives (fr - gd 10 - 20mD), 'pr' alone gives (pr), a lone lower value gives (gd
    // 30mD), and a lone upper one keeps its dash, (gd - 40mD).
    return {
        {"LithGrainSize", [](CDynaDatabase* db) { return make<CRecLithGrainSizeBox>(db, bedKeys<CRecLithGrainSizeBox>); },
         bedTable<CLithGrainSizeSet>(),
         bedInsert("KV_LITH_GRAIN_SIZE", ", SIZE_FROM", {"104, 106, 'f snd'", "100, 102, 'vf snd'"}),
         kBedFilter, "SUB_TOP_DEPTH", {"100 - 102", "104 - 106"},
         column<CRecLithGrainSizeBox>("SIZE_FROM"), "vf snd"},
        {"LithOilShow", [](CDynaDatabase* db) { return make<CRecLithOilShowBox>(db, bedKeys<CRecLithOilShowBox>); },
         bedTable<CLithOilShowSet>(),
         bedInsert("KV_LITH_OIL_SHOW", ", STAIN_TYPE", {"101, 103.5, 'live'"}),
         kBedFilter, "SUB_TOP_DEPTH", {"101 - 103.5"},
         column<CRecLithOilShowBox>("STAIN_TYPE"), "live"},
        {"LithRockClass", [](CDynaDatabase* db) { return make<CRecLithRockClassBox>(db, bedKeys<CRecLithRockClassBox>); },
         bedTable<CLithRockClassSet>(),
         bedInsert("KV_LITH_CLASSIFICATION", ", CLASS", {"100, 110, 'arkose'"}),
         kBedFilter, "SUB_TOP_DEPTH", {"100 - 110"},
         column<CRecLithRockClassBox>("CLASS"), "arkose"},
        {"LithRockColor", [](CDynaDatabase* db) { return make<CRecLithRockColorBox>(db, bedKeys<CRecLithRockColorBox>); },
         bedTable<CLithRockColorSet>(),
         bedInsert("KV_LITH_ROCK_COLOR", ", COLOR", {"100, 105, 'gry'"}),
         kBedFilter, "SUB_TOP_DEPTH", {"100 - 105"},
         column<CRecLithRockColorBox>("COLOR"), "gry"},
        {"LithCatSubInterval1", [](CDynaDatabase* db) { return make<CRecLithCatSubInterval1Box>(db, [](auto& b) { bedKeys(b); b.m_strCategory = "por"; }); },
         bedTable<CLithCatSubInterval1Set>(),
         bedInsert("KV_LITH_CATEGORY_SUBINTERVAL_1", ", CATEGORY, TOTAL_FROM, TOTAL_TO",
                   {"100, 105, 'por', 10, 20", "105, 110, 'por', 5, NULL", "100, 110, 'fwk', 1, 2"}),
         QString(kBedFilter) + " AND CATEGORY = 'por'", "SUB_TOP_DEPTH, TOTAL_FROM DESC",
         {"100 - 105 (10 - 20%)", "105 - 110 (5%)"},
         column<CRecLithCatSubInterval1Box>("TOTAL_FROM"), "10"},
        {"LithCatSubInterval2", [](CDynaDatabase* db) { return make<CRecLithCatSubInterval2Box>(db, [](auto& b) { bedKeys(b); b.m_strCategory = "PRM"; }); },
         bedTable<CLithCatSubInterval2Set>(),
         bedInsert("KV_LITH_CATEGORY_SUBINTERVAL_2", ", CATEGORY, OBJ_TYPE, OBJ_TYPE_TO, TOTAL_FROM, TOTAL_TO, SEQ_NO",
                   {"100, 102, 'PRM', 'fr', 'gd', 10, 20, 1", "102, 104, 'PRM', 'pr', NULL, NULL, NULL, 2",
                    "104, 106, 'PRM', 'gd', NULL, 30, NULL, 3", "106, 108, 'PRM', 'gd', NULL, NULL, 40, 4"}),
         QString(kBedFilter) + " AND CATEGORY = 'PRM'", "SUB_TOP_DEPTH, TOTAL_FROM DESC, SEQ_NO",
         {"100 - 102 (fr - gd 10 - 20mD)", "102 - 104 (pr)", "104 - 106 (gd 30mD)", "106 - 108 (gd - 40mD)"},
         column<CRecLithCatSubInterval2Box>("OBJ_TYPE"), "fr"},
        {"AccCtlWell", [](CDynaDatabase* db) { return make<CRecAccCtlWellBox>(db, [](auto& b) { b.m_strGranteeID = "ann"; }); },
         [](kvtest::TestDatabase& t) {
             CAccessCtlListSet acl(&t.db());
             t.createTable(acl);
             CWellSet well(&t.db());
             t.createTable(well);
             // W2 is granted before W1, yet Alpha comes first because the list sorts by WELL_NAME.
             // Gamma is granted to another grantee and stays out.
             t->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Alpha'), ('W2', 'Beta'), ('W3', 'Gamma')");
         },
         "INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID, AC_PERMISSION) VALUES ('ann', 'W2', 'r'), ('ann', 'W1', 'r'), ('bob', 'W3', 'r')",
         "AC_GRANTEE_ID = 'ann' AND AC_OBJECT_ID = UWI", "WELL_NAME, UWI", {"Alpha  [W1]", "Beta  [W2]"},
         column<CRecAccCtlWellBox>("AC_OBJECT_ID"), "W1"},
        {"BusinessAssociate", [](CDynaDatabase* db) { return make<CRecBusinessAssociateBox>(db); },
         table<CBusinessAssociateSet>(),
         "INSERT INTO KV_BUSINESS_ASSOCIATE (ID, NAME) VALUES ('B2', 'Zeta Drilling'), ('B1', 'Acme Logging')",
         "", "NAME", {"Acme Logging", "Zeta Drilling"},
         column<CRecBusinessAssociateBox>("ID"), "B1"},
        {"LithInterval", [](CDynaDatabase* db) { return make<CRecLithIntervalBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strLithLogID = "L5"; }); },
         table<CLithIntervalSet>(),
         "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'L5', 110, 120.5), ('W1', 'L5', 100, 110), ('W1', 'L2', 1, 2)",
         "UWI = 'W1' AND LITH_LOG_ID = 'L5'", "TOP_DEPTH", {"100 - 110", "110 - 120.5"},
         column<CRecLithIntervalBox>("BASE_DEPTH"), "110"},
        {"LithLog", [](CDynaDatabase* db) { return make<CRecLithLogBox>(db, [](auto& b) { b.m_strUWI = "W1"; }); },
         table<CLithLogSet>(),
         "INSERT INTO KV_LITH_LOG (UWI, ID, SOURCE, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', 'J. Smith', 500, 1500), ('W2', 'X', 'y', 1, 2)",
         "UWI = 'W1'", "TOP_DEPTH", {"GEOLOGIST (500 - 1500)"},
         column<CRecLithLogBox>("SOURCE"), "J. Smith"},
        {"LogConfig", [](CDynaDatabase* db) { return make<CRecLogConfigBox>(db, [](auto& b) { b.m_strProjectID = "P1"; }); },
         table<CLogConfigSet>(),
         "INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID) VALUES ('P1', 'Main'), ('P2', 'Other')",
         "PRJ_ID = 'P1'", "ID", {"Main"},
         column<CRecLogConfigBox>("PRJ_ID"), "P1"},
        {"Node", [](CDynaDatabase* db) { return make<CRecNodeBox>(db); },
         table<CNodeSet>(),
         "INSERT INTO nodes (node_id, loc_qual, node_position, latitude, longitude) VALUES ('N1', 'A', 'BH', 52.5, -114.25), ('N2', 'A', 'SL', 52.25, -114)",
         "", "loc_qual, node_position desc, latitude, longitude", {"A  SL  52.25  -114", "A  BH  52.5  -114.25"},
         column<CRecNodeBox>("node_id"), "N2"},
        {"SampleDesc", [](CDynaDatabase* db) { return make<CRecSampleDescBox>(db, [](auto& b) { b.m_strUWI = "W1"; }); },
         table<CSampleDescSet>(),
         "INSERT INTO KV_SAMPLE_DESCRIPTION (UWI, TOP_DEPTH, BASE_DEPTH, ROCK_TYPE, ROCK_PCT) VALUES ('W1', 1200, 1205, 'sh', 30), ('W1', 1200, 1205, 'ss', 70)",
         "UWI = 'W1'", "TOP_DEPTH, ROCK_PCT, ROCK_TYPE", {"1200 - 1205 sh (30%)", "1200 - 1205 ss (70%)"},
         column<CRecSampleDescBox>("ROCK_TYPE"), "sh"},
        {"FillType", [](CDynaDatabase* db) { return make<CFillTypeBox>(db); },
         table<CFillTypesSet>(),
         "INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME) VALUES ('Reef', 'F1', 'reef core'), ('Basin', 'F2', 'shale')",
         "", "GROUP_ID", {"Basin", "Reef"},
         column<CFillTypeBox>("FILL_ID"), "F2"},
        {"GenericGroups", [](CDynaDatabase* db) { return make<CGenericGroupsBox>(db); },
         table<CGenericGroupSet>(),
         "INSERT INTO KV_GENERIC_CATEGORY_GROUP (UWI, ID, TYPE) VALUES ('W1', 'G1', 'a'), ('W2', 'G1', 'b'), ('W1', 'G2', 'c')",
         "", "ID", {"G1", "G2"},
         column<CGenericGroupsBox>("ID"), "G1"},
        {"Curve", [](CDynaDatabase* db) { return make<CRecCurveBox>(db, [](auto& b) { b.m_strUWI = "W1"; }); },
         [](kvtest::TestDatabase& t) {
             // Choosing a curve looks up its passes (none here).
             CWellLogCurvesSet curves(&t.db());
             t.createTable(curves);
             // The table must exist even when empty, since the choice queries it. No scale table
             // is made here: with no pass found, the choice has to succeed without one.
             CWellLogCurveIntSet passes(&t.db());
             t.createTable(passes);
         },
         "INSERT INTO well_log_curves (wb_uwi, source, wlj_job_id, wlt_log_run, curve_id, curve_name, curve_units) VALUES ('W1', 'S', 'J1', '1', 'C1', 'GR', 'API'), ('W1', 'S', 'J1', '1', 'C2', 'DT', 'us/ft'), ('W2', 'S', 'J', '1', 'C', 'SP', 'mV')",
         "wb_uwi = 'W1'", "curve_name", {"DT (us/ft)", "GR (API)"},
         column<CRecCurveBox>("curve_id"), "C2"},
    };
}

class RecordBoxesMore : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(RecordBoxesMore, EveryBoxListsItsRowsAndFindsTheChosenOne) {
    // An ASSERT ends the whole test at the first failing case, while a failed EXPECT lets the
    // others go on.
    for (const BoxCase& c : boxCases()) {
        SCOPED_TRACE(c.name);
        BoxPtr box = c.make(&tdb.db());
        CExtRecordset* set = box->OnGetOpenRecordset();
        c.create(tdb);
        tdb->execute(c.insert);
        // Nothing here calls BuildFilter; Requery has to turn the keys into the filter by itself.
        ASSERT_TRUE(box->Requery());
        EXPECT_EQ(set->m_filter, c.filter);
        EXPECT_EQ(set->m_sort, c.sort);
        EXPECT_EQ(box->Items(), c.items);
        // Index 0 is a place in the sorted list, not in the table. For LithInterval it is 100 -
        // 110, which was inserted second, so the set has to move there for BASE_DEPTH to read 110.
        box->SetCurSel(0);
        ASSERT_TRUE(box->SelectCurrentRecord());
        EXPECT_EQ(c.chosen(*box), c.expectChosen);
        EXPECT_TRUE(ui->boxes.empty());
    }
}

// No connection is set in this test, as BuildFilter only composes text. What is typed becomes the
// lower bound of the box's start column, behind the key terms.
TEST_F(RecordBoxesMore, StartColumnsAndKeys) {
    // Text start columns, with and without keys.
    CRecBusinessAssociateBox ba;
    ba.SetWindowText("M");
    ba.BuildFilter();
    EXPECT_EQ(ba.m_set.m_filter, "NAME >= 'M'");
    CRecAccCtlWellBox acc;
    acc.m_strGranteeID = "ann";
    acc.SetWindowText("B");
    acc.BuildFilter();
    EXPECT_EQ(acc.m_set.m_filter, "AC_GRANTEE_ID = 'ann' AND AC_OBJECT_ID = UWI AND WELL_NAME >= 'B'");
    CRecLogConfigBox config;
    config.m_strProjectID = "P1";
    config.SetWindowText("M");
    config.BuildFilter();
    EXPECT_EQ(config.m_set.m_filter, "PRJ_ID = 'P1' AND ID >= 'M'");
    // A quotation mark keeps the filter in force.
    config.SetWindowText("O'Brien");
    config.BuildFilter();
    EXPECT_EQ(config.m_set.m_filter, "PRJ_ID = 'P1' AND ID >= 'M'");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Query Field may not contain single or double quotations.");

    // Numeric start columns take numbers only.
    CRecNodeBox node;
    node.SetWindowText("52.3");
    node.BuildFilter();
    EXPECT_EQ(node.m_set.m_filter, "latitude >= 52.3");
    // The number goes into the filter without quotes, so anything beyond a number would become
    // SQL. The text is refused whole, and the filter built from 52.3 stands.
    node.SetWindowText("1 OR 1=1");
    node.BuildFilter();
    EXPECT_EQ(node.m_set.m_filter, "latitude >= 52.3");
    CRecSampleDescBox sample;
    sample.m_strUWI = "W1";
    sample.SetWindowText("1200");
    sample.BuildFilter();
    EXPECT_EQ(sample.m_set.m_filter, "UWI = 'W1' AND TOP_DEPTH >= 1200");
    CRecLithIntervalBox interval;
    interval.SetWindowText("");
    interval.BuildFilter(); // empty keys are written as empty values
    EXPECT_EQ(interval.m_set.m_filter, "UWI = '' AND LITH_LOG_ID = ''");

    // Key values are quoted; a bed depth that is not a number is refused.
    CRecLithGrainSizeBox grain;
    bedKeys(grain);
    // A key may hold a quote, which is doubled in the literal, whereas a typed start text with a
    // quote is refused.
    grain.m_strUWI = "O'Hara";
    grain.BuildFilter();
    EXPECT_TRUE(grain.m_set.m_filter.startsWith("UWI = 'O''Hara' AND"));
    const QString before = grain.m_set.m_filter;
    // Bed depths are written unquoted, so they are checked as numbers first. On refusal the
    // previous filter is kept in full, not cut short at the bad term.
    grain.m_strTopDepth = "100; DROP TABLE KV_WELL";
    grain.BuildFilter();
    EXPECT_EQ(grain.m_set.m_filter, before);
    EXPECT_EQ(ui->boxes.back().text, "Top Depth must be a number.");

    // Pattern tables stay unfetched.
    CFillTypeBox fill;
    EXPECT_FALSE(fill.m_set.m_fetchLongBinaries);
    fill.m_set.m_fetchLongBinaries = true;
    fill.BuildFilter();
    EXPECT_FALSE(fill.m_set.m_fetchLongBinaries);
    EXPECT_EQ(fill.m_set.m_filter, "");
    CGenericGroupsBox groups;
    EXPECT_FALSE(groups.m_set.m_fetchLongBinaries);
}

// The box remembers the IDs it has listed and skips them, within one fill and across fills. Three
// rows give two items because G1 occurs in two wells. The second Requery lists nothing yet returns
// true, so an empty list is not a failure.
TEST_F(RecordBoxesMore, GenericGroupsHideIdsAlreadyShown) {
    CGenericGroupSet s(&tdb.db());
    tdb.createTable(s);
    tdb->execute("INSERT INTO KV_GENERIC_CATEGORY_GROUP (UWI, ID, TYPE) VALUES ('W1', 'G1', 'a'), ('W2', 'G1', 'b'), ('W1', 'G2', 'c')");
    CGenericGroupsBox box;
    box.m_set.setConnection(&tdb.db());
    ASSERT_TRUE(box.Requery());
    EXPECT_EQ(box.Items(), QStringList({"G1", "G2"}));
    ASSERT_TRUE(box.Requery()); // the same box again: every ID was shown before
    EXPECT_TRUE(box.Items().isEmpty());
}

class CurveLookup : public RecordBoxesMore {
protected:
    void SetUp() override {
        CWellLogCurvesSet curves(&tdb.db());
        tdb.createTable(curves);
        CWellLogCurveIntSet passes(&tdb.db());
        tdb.createTable(passes);
        CWellLogCrvScaleSet scales(&tdb.db());
        tdb.createTable(scales);
        tdb->execute("INSERT INTO well_log_curves (wb_uwi, source, wlj_job_id, wlt_log_run, curve_id, curve_name, curve_units) VALUES ('W1', 'S', 'J1', '1', 'C1', 'GR', 'API'), ('W1', 'S', 'J1', '1', 'C2', 'NPHI', 'v/v')");
        // Pass 2 is inserted before pass 1 and has other depth units, so taking the first row
        // stored would give F where the lowest pass number gives M.
        tdb->execute("INSERT INTO well_log_curve_int (wb_uwi, source, wlj_job_id, wlt_log_run, crv_curve_id, pass_no, depth_units) VALUES ('W1', 'S', 'J1', '1', 'C1', '2', 'F'), ('W1', 'S', 'J1', '1', 'C1', '1', 'M')");
        // The expected scale is pass 1 at 500. The pass 2 row starts at 0, so taking the
        // shallowest row without matching the pass would pick 5 and 5; the row at 900 would give 9
        // and 9.
        tdb->execute("INSERT INTO well_log_crv_scale (wb_uwi, source, wlj_job_id, wlt_log_run, crv_curve_id, ci_pass_no, top_depth, left_scale, right_scale, backup_scale_type) VALUES "
                     "('W1', 'S', 'J1', '1', 'C1', '1', '500', '0', '150', 'x10'), ('W1', 'S', 'J1', '1', 'C1', '1', '900', '9', '9', 'late'), ('W1', 'S', 'J1', '1', 'C1', '2', '0', '5', '5', 'other pass')");
        box.m_set.setConnection(&tdb.db());
        box.m_strUWI = "W1";
        ASSERT_TRUE(box.Requery());
    }
    // Declared in the derived fixture, so it is destroyed before tdb, whose connection its set
    // uses.
    CRecCurveBox box;
};

TEST_F(CurveLookup, ChosenCurveTakesItsFirstPassAndScale) {
    ASSERT_EQ(box.Items(), QStringList({"GR (API)", "NPHI (v/v)"}));
    box.SetCurSel(0);
    ASSERT_TRUE(box.SelectCurrentRecord());
    EXPECT_EQ(box.m_set.m_curve_id, "C1");
    EXPECT_EQ(box.m_strDepthUnits, "M");
    EXPECT_EQ(box.m_dLeftScale, 0);
    EXPECT_EQ(box.m_dRightScale, 150);
    EXPECT_EQ(box.m_strBackupScaleType, "x10");
}

TEST_F(CurveLookup, CurveWithoutPassKeepsTheScalesAndNothingSelectedFails) {
    // Values that no inserted row holds, so a lookup that wrote defaults for a curve without a
    // pass would show.
    box.m_dLeftScale = 7;
    box.m_strBackupScaleType = "kept";
    box.SetCurSel(1);
    ASSERT_TRUE(box.SelectCurrentRecord());
    EXPECT_EQ(box.m_set.m_curve_id, "C2");
    EXPECT_EQ(box.m_dLeftScale, 7);
    EXPECT_EQ(box.m_strBackupScaleType, "kept");
    EXPECT_EQ(box.m_strDepthUnits, "");
    box.SetCurSel(-1);
    EXPECT_FALSE(box.SelectCurrentRecord());
}

TEST_F(CurveLookup, MissingPassTableReachesTheCaller) {
    tdb->execute("DROP TABLE well_log_crv_scale");
    tdb->execute("DROP TABLE well_log_curve_int");
    box.SetCurSel(0);
    // The list is already filled, so it is the choice itself that meets the missing table. A
    // database error comes out as an exception, distinct from the false returned when nothing is
    // selected.
    EXPECT_THROW(box.SelectCurrentRecord(), kv::DbError);
}

} // namespace
