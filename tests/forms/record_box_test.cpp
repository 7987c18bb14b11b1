/*
 * Fills record combo boxes from a test database and compares the filter, sort order and item texts
 * with a table of cases. Later tests look at how typed text becomes a start term or a wildcard
 * match, how a list longer than one page is moved through, and how the lookup dialog drives a box
 * it is given. The last tests let the database work out the expected rows with LIKE, so the boxes
 * are held to the engine's own answer. A box needs its connection, its table and its rows before
 * Requery or Refill.
 */
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using BoxPtr = std::unique_ptr<CRecordComboBox>;

// The unnamed namespace keeps this helper, BoxPtr and BoxCase apart from those of the same names
// in record_box_more_test.cpp, so both files can be linked into one program.
template <class Box>
BoxPtr make(CDynaDatabase* db, std::function<void(Box&)> keys = {}) {
    auto box = std::make_unique<Box>();
    box->m_set.setConnection(db);
    if (keys)
        keys(*box);
    return box;
}

// Filled by position. A case that leaves create out gets an empty function, which tells the loop
// to make the table from the box's own set.
struct BoxCase {
    const char* name;
    std::function<BoxPtr(CDynaDatabase*)> make;
    QString insert; // rows of the box's table
    QString filter, sort;
    QStringList items;
    // Makes the table when the box's own set is a query over it.
    std::function<void(kvtest::TestDatabase&)> create = {};
};

// The auto parameter makes this a template, so a case picks the instance for its box, as in
// uwi<CRecBitRecordBox>, and passes it like an ordinary function.
void uwi(auto& b) { b.m_strUWI = "W1"; }

// Several cases add rows that must not be listed: another well's plug, another run's MDT point,
// the SYSTEM and prognosis surveys, the gas summary of the next day. Two fold duplicates: G1 twice
// in the annotations and TP1 twice in the templates each give one item. CGR passes the curve
// filter but is left off for its row's content, while GR stays.
std::vector<BoxCase> boxCases() {
    // The quotes belong to the value, because it is spliced into the SQL text as a literal. The
    // same date comes back as "Jun 5, 2004" in the item texts.
    const QString d = "'2004-06-05 00:00:00'";
    // Some item texts follow rules that the rows bring out. A plug with code 'A' and number '12'
    // reads A12, but with '12' for both the number is written once. Annotation text is cut to 20
    // characters, "A long annotation te". The Sneider row has no C value and keeps an empty place
    // between 2 and 4. A project of type 'Horz' begins with H and one with no type with V. A
    // visual range with no DIR_TYPE reads Decreasing, one with 1 Increasing.
    return {
        {"AbandonmentPlug", [](CDynaDatabase* db) { return make<CRecAbandonmentPlugBox>(db, uwi<CRecAbandonmentPlugBox>); },
         "INSERT INTO KV_WELL_ABANDONMENT_PLUG (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'P1', 100, 110.5), ('W2', 'P2', 1, 2)",
         "UWI = 'W1'", "ID", {"P1 (100 - 110.5)"}},
        {"AnnotationGroup", [](CDynaDatabase* db) { return make<CRecAnnotationGroupBox>(db, uwi<CRecAnnotationGroupBox>); },
         "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID) VALUES ('W1', 'G1'), ('W1', 'G1'), ('W1', 'G2')",
         "UWI = 'W1'", "GROUP_ID", {"G1", "G2"},
         [](kvtest::TestDatabase& t) { CRTFAnnotationSet s(&t.db()); t.createTable(s); }},
        {"BitRecord", [](CDynaDatabase* db) { return make<CRecBitRecordBox>(db, uwi<CRecBitRecordBox>); },
         "INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '3', 100, 250)",
         "UWI = 'W1'", "DEPTH_IN", {"3 (100 - 250)"}},
        {"CasingString", [](CDynaDatabase* db) { return make<CRecCasingStringBox>(db, uwi<CRecCasingStringBox>); },
         "INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH) VALUES ('W1', 2, 'Surface', 350.5)",
         "UWI = 'W1'", "ID", {"2 (Surface, 350.5)"}},
        {"CoreBox", [](CDynaDatabase* db) { return make<CRecCoreBoxRecordBox>(db, uwi<CRecCoreBoxRecordBox>); },
         "INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, CORE_BASE_DEPTH) VALUES ('W1', 7, 3, 100, 101)",
         "UWI = 'W1'", "CORE_TOP_DEPTH", {"100 to 101 -- Core No. 3Box No. 7"}},
        {"CorePlug", [](CDynaDatabase* db) { return make<CRecCorePlugRecordBox>(db, uwi<CRecCorePlugRecordBox>); },
         "INSERT INTO KV_CORE_PLUG_DATA (UWI, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, SAMPLE_CODE) VALUES ('W1', 100, 100.5, '12', 'A'), ('W1', 101, 101.5, '12', '12')",
         "UWI = 'W1'", "TOP_DEPTH", {"A12 -  [100 to 100.5]", "12 -  [101 to 101.5]"}},
        {"CurveFill", [](CDynaDatabase* db) { return make<CRecCurveFillBox>(db, uwi<CRecCurveFillBox>); },
         "INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, CURVE_2_ID) VALUES ('W1', 1, 'GR', 'SP')",
         "UWI = 'W1'", "ID", {"1 (Curves: GR and SP )"}},
        {"DetLithologyGroup", [](CDynaDatabase* db) { return make<CRecDetLithologyGroupBox>(db, uwi<CRecDetLithologyGroupBox>); },
         "INSERT INTO KV_DET_LITHOLOGY_GROUP (UWI, GROUP_ID) VALUES ('W1', 'D1')",
         "UWI = 'W1'", "GROUP_ID", {"D1"}},
        {"DrillingSchedule", [](CDynaDatabase* db) { return make<CRecDrillingScheduleBox>(db, uwi<CRecDrillingScheduleBox>); },
         "INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE) VALUES ('W1', 500, " + d + ")",
         "UWI = 'W1'", "TOP_DEPTH", {"500 Jun 5, 2004"}},
        {"KVCurve", [](CDynaDatabase* db) { return make<CRecKVCurveBox>(db, uwi<CRecKVCurveBox>); },
         "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, REMARK) VALUES ('W1', 'GR', 'API', 'core gamma'), ('W1', 'CGR', 'API', 'CORE GAMMA')",
         "UWI = 'W1'", "ID", {"GR (API)"}},
        {"MorningReport", [](CDynaDatabase* db) { return make<CRecMorningReportBox>(db, uwi<CRecMorningReportBox>); },
         "INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH) VALUES ('W1', " + d + ", 1200)",
         "UWI = 'W1'", "REPORT_DATE DESC", {"Jun 5, 2004 (1200)"}},
        {"MudType", [](CDynaDatabase* db) { return make<CRecMudTypeBox>(db, uwi<CRecMudTypeBox>); },
         "INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 0, 500, 'Gel')",
         "UWI = 'W1'", "TOP_DEPTH", {"0 - 500 (Gel)"}},
        {"SneiderRockG", [](CDynaDatabase* db) { return make<CRecSneiderRockGRecordBox>(db, uwi<CRecSneiderRockGRecordBox>); },
         "INSERT INTO KV_CORE_PERMEABILITY (UWI, TOP_DEPTH, BASE_DEPTH, A_TYPE_PCT, B_TYPE_PCT, D_TYPE_PCT, ONE_TYPE_PCT, TWO_TYPE_PCT) VALUES ('W1', 10, 11, 1, 2, 4, 5, 6)",
         "UWI = 'W1'", "TOP_DEPTH", {"10 to 11 -- 1 | 2 |  | 4 | 5 | 6"}},
        {"WellCore", [](CDynaDatabase* db) { return make<CRecWellCoreBox>(db, uwi<CRecWellCoreBox>); },
         "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'C1', 100, 118)",
         "UWI = 'W1'", "ID", {"C1 (100, 118)"}},
        {"WellTest", [](CDynaDatabase* db) { return make<CRecWellTestBox>(db, uwi<CRecWellTestBox>); },
         "INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE) VALUES ('W1', 1, 'T2', 'DST')",
         "UWI = 'W1'", "RUN_NO, TEST_NO", {"1, T2, DST"}},
        {"WirelineLog", [](CDynaDatabase* db) { return make<CRecWirelineLogBox>(db, uwi<CRecWirelineLogBox>); },
         "INSERT INTO KV_WELL_LOG_JOB (UWI, JOB_ID) VALUES ('W1', 'J1')",
         "UWI = 'W1'", "JOB_ID", {"J1"}},
        {"Annotation", [](CDynaDatabase* db) { return make<CRecAnnotationBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strGroupID = "G1"; }); },
         "INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, TEXT_Y, TEXT_DESC) VALUES ('W1', 'G1', 250, 'A long annotation text here'), ('W1', 'G2', 1, 'x')",
         "UWI = 'W1' AND GROUP_ID = 'G1'", "TEXT_Y", {"250 (A long annotation te)"}},
        {"CurveScale", [](CDynaDatabase* db) { return make<CRecCurveScaleBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strCurveID = "GR"; }); },
         "INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 'GR', 0, 1000, 0, 150)",
         "UWI = 'W1' AND CURVE_ID = 'GR'", "TOP_DEPTH, BOTTOM_DEPTH", {"0 - 1000 (0 - 150)"}},
        {"DipMeter", [](CDynaDatabase* db) { return make<CRecDipMeterRecordBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strGroupID = "G1"; }); },
         "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM, QUAL, DEVI, HAZI) VALUES ('W1', 'G1', 100, 5, 90, 1, 2, 45)",
         "UWI = 'W1' AND GROUP_ID = 'G1'", "DEPTH", {"100 -  [5, 90, 1, 2, 45, ]"}},
        {"MDT", [](CDynaDatabase* db) { return make<CRecMDTBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_RunNo.SetText("2"); b.m_strUnits = "M"; }); },
         "INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH, TVD_DEPTH) VALUES ('W1', 2, 4, 234.5, 230.1), ('W1', 3, 1, 1, 1)",
         "UWI = 'W1' AND RUN_NO = 2", "MEASURED_DEPTH", {"234.5M -  [ Run#2, Seq# 4, TVD 230.1M]"}},
        {"TestPeriod", [](CDynaDatabase* db) { return make<CRecTestPeriodBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_RunNo.SetText("1"); b.m_strTestNo = "T2"; b.m_strTestType = "DST"; }); },
         "INSERT INTO KV_WELL_TEST_PERIOD (UWI, RUN_NO, TEST_NO, TEST_TYPE, PERIOD_OBS_NO, PERIOD_TYPE, DURATION, START_PRESSURE, END_PRESSURE) VALUES ('W1', 1, 'T2', 'DST', 1, 'Flow', 30, 100, 200)",
         "UWI = 'W1' AND RUN_NO = 1 AND TEST_NO = 'T2' AND TEST_TYPE = 'DST'", "PERIOD_OBS_NO", {"1 (Flow 100 - 200 30)"}},
        {"WirelineTrip", [](CDynaDatabase* db) { return make<CRecWirelineLogTripBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strJobID = "J1"; }); },
         "INSERT INTO KV_WELL_LOG_TRIP (UWI, JOB_ID, RUN_NO) VALUES ('W1', 'J1', 3)",
         "UWI = 'W1' AND JOB_ID = 'J1'", "RUN_NO", {"3"}},
        {"DirSurveyPoint", [](CDynaDatabase* db) { return make<CRecDirSurveyPointBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strDirSurveyID = "S1"; }); },
         "INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', 'S1', 1000, 998.5, 3, 45)",
         "UWI = 'W1' AND DIR_SURVEY_ID = 'S1'", "MEASURED_DEPTH", {QString::fromUtf8("1000  (998.5; 3\u00B0; 45)")}},
        {"Formation", [](CDynaDatabase* db) { return make<CRecFormationBox>(db, uwi<CRecFormationBox>); },
         "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD) VALUES ('W1', 1, 'Banff', 1500)",
         "UWI = 'W1'", "SAMPLE_TOP_MD", {"Banff (1500)"}},
        {"GeologyDict", [](CDynaDatabase* db) { return make<CRecGeologyDictBox>(db); },
         "INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) VALUES ('ss', 'sandstone', 'rock')",
         "", "CATEGORY, LONG_FORM", {"sandstone [ss] rock"}},
        {"Interval", [](CDynaDatabase* db) { return make<CRecIntervalBox>(db, uwi<CRecIntervalBox>); },
         "INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'Coring', 100, 200)",
         "UWI = 'W1'", "OBJ_TYPE, TOP_DEPTH, BASE_DEPTH", {"100 to 200  Coring"}},
        {"LithDescTp", [](CDynaDatabase* db) { return make<CRecLithDescTpBox>(db); },
         "INSERT INTO KV_LITH_DESC_TEMPLATE (TP_ID, SEQ_NO) VALUES ('TP1', 1), ('TP1', 2)",
         "", "TP_ID", {"TP1"},
         [](kvtest::TestDatabase& t) { CLithDescTpSet s(&t.db()); t.createTable(s); }},
        {"LithRockType", [](CDynaDatabase* db) { return make<CRecLithRockTypeBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strLithLogID = "L1"; }); },
         "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT) VALUES ('W1', 'L1', 100, 110, 'ss', 'massive', 60)",
         "UWI = 'W1' AND LITH_LOG_ID = 'L1'", "TOP_DEPTH, MAJOR_ROCK_TYPE_PCT DESC", {"100 - 110 ss massive (60%)"},
         [](kvtest::TestDatabase& t) {
             // Rock types follow their interval.
             CLithIntervalSet interval(&t.db());
             t.createTable(interval);
             t->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'L1', 100, 110)");
             CLithRockTypeSet s(&t.db());
             t.createTable(s);
         }},
        {"LogLayer", [](CDynaDatabase* db) { return make<CRecLogLayerBox>(db, [](auto& b) { b.m_strProjectID = "P1"; b.m_strLogConfigID = "C1"; b.m_strTrackID = "T1"; }); },
         "INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID) VALUES ('P1', 'C1', 'T1', 'LAY1')",
         "PRJ_ID = 'P1' AND LOG_CONFIG_ID = 'C1' AND TRACK_ID = 'T1'", "ID", {"LAY1"}},
        {"LogTrack", [](CDynaDatabase* db) { return make<CRecLogTrackBox>(db, [](auto& b) { b.m_strProjectID = "P1"; b.m_strLogConfigID = "C1"; }); },
         "INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID) VALUES ('P1', 'C1', 'TR1')",
         "PRJ_ID = 'P1' AND LOG_CONFIG_ID = 'C1'", "ID", {"TR1"}},
        {"Project", [](CDynaDatabase* db) { return make<CRecProjectBox>(db); },
         "INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES ('PA', 'Horz', 'W1'), ('PB', NULL, 'W2')",
         "", "ID", {"H  PA [W1]", "V  PB [W2]"}},
        {"Well", [](CDynaDatabase* db) { return make<CRecWellBox>(db); },
         "INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Alpha')",
         "", "WELL_NAME, UWI", {"Alpha  [W1]"}},
        {"DirSurvey", [](CDynaDatabase* db) { return make<CRecDirSurveyBox>(db, uwi<CRecDirSurveyBox>); },
         "INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, SURVEY_TYPE, SURVEY_MODE, SURVEY_DATE, PROGNOSIS) VALUES ('W1', 'S1', 'Gyro', 'Actual', " + d + ", NULL), ('W1', 'SYSTEM', 'x', 'x', " + d + ", NULL), ('W1', 'P1', 'x', 'x', " + d + ", 'y')",
         "UWI = 'W1' AND ID <> 'SYSTEM' AND (PROGNOSIS <> 'y' OR PROGNOSIS IS NULL) ", "SURVEY_DATE", {"Jun 5, 2004 S1 Gyro Actual"}},
        {"GasSummary", [](CDynaDatabase* db) { return make<CRecGasSummaryBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_ReportDate = kv::DbTimestamp::fromDate(2004, 6, 5); }); },
         "INSERT INTO KV_GAS_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', " + d + ", 100, 200), ('W1', '2004-06-06 00:00:00', 1, 2)",
         "UWI = 'W1' AND REPORT_DATE = #Jun 5, 2004#", "TOP_DEPTH", {"100 - 200"}},
        {"LithDescSummary", [](CDynaDatabase* db) { return make<CRecLithDescSummaryBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_ReportDate = kv::DbTimestamp::fromDate(2004, 6, 5); }); },
         "INSERT INTO KV_LITH_DESC_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', " + d + ", 100, 200)",
         "UWI = 'W1' AND REPORT_DATE = #Jun 5, 2004#", "TOP_DEPTH", {"100 - 200"}},
        {"GeologyDescText", [](CDynaDatabase* db) { return make<CRecGeologyDescTextBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strDescKind = "sample"; }); },
         "INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, DESC_TYPE) VALUES ('W1', 100, 110, 'Sandstone', 80, NULL), ('W1', 120, 130, 'Core', 100, 'C')",
         "UWI = 'W1' AND (DESC_TYPE IS NULL OR DESC_TYPE = '')", "TOP_DEPTH, ROCK_PCT DESC, HEADING", {"100 - 110 Sandstone (80%)"}},
        {"DetLithology", [](CDynaDatabase* db) { return make<CRecDetLithologyBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strGroupID = "D1"; }); },
         "INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_3, TVD_2, MAJOR_ROCK_TYPE, SEQ_NO) VALUES ('W1', 'D1', 100, 99, 110, 98, 'ss', 1)",
         "UWI = 'W1' AND GROUP_ID = 'D1'", "MD_1", {"ss - 1 (100, 99, 110, 98)"}},
        {"VisualRange", [](CDynaDatabase* db) { return make<CVisualRangeBox>(db, [](auto& b) { b.m_strUWI = "W1"; b.m_strGroupID = "V1"; }); },
         "INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, DIR_TYPE) VALUES ('W1', 'V1', 10, 20, NULL), ('W1', 'V1', 30, 40, 1), ('W1', 'V2', 50, 60, 0)",
         "GROUP_ID = 'V1' AND UWI = 'W1'", "TOP_DEPTH", {"10 - 20 [ Decreasing ]", "30 - 40 [ Increasing ]"}},
    };
}

class RecordBoxes : public ::testing::Test {
protected:
    // Shared by the cases within one test, while GoogleTest builds a new fixture object, and so a
    // new tdb, for each test.
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(RecordBoxes, FilterSortAndItemTextOfEveryBox) {
    for (const BoxCase& c : boxCases()) {
        SCOPED_TRACE(c.name);
        BoxPtr box = c.make(&tdb.db());
        CExtRecordset* set = box->OnGetOpenRecordset();
        // An empty function counts as false. Three cases bring their own: the annotation groups
        // and templates, whose sets are queries and cannot describe the table, and the rock types,
        // which need a parent interval first.
        if (c.create)
            c.create(tdb);
        else
            tdb.createTable(*set);
        tdb->execute(c.insert);
        ASSERT_TRUE(box->Requery());
        // The filter was never set by hand, so it shows what Requery composed from the keys. Both
        // strings are compared exactly, down to the space that ends the DirSurvey filter.
        EXPECT_EQ(set->m_filter, c.filter);
        EXPECT_EQ(set->m_sort, c.sort);
        EXPECT_EQ(box->Items(), c.items);
        EXPECT_TRUE(ui->boxes.empty());
    }
}

// These boxes have no connection; BuildFilter composes text and reads no table. Calls on one box
// follow each other on purpose, since a refused text must leave the filter of the call before it.
TEST_F(RecordBoxes, TypedStartValues) {
    // Text start columns begin the list at the typed value; quotes are refused.
    CRecWellBox well;
    well.SetWindowText("M");
    well.BuildFilter();
    EXPECT_EQ(well.m_set.m_filter, "WELL_NAME >= 'M'");
    well.SetWindowText("O'Brien");
    well.BuildFilter();
    EXPECT_EQ(well.m_set.m_filter, "WELL_NAME >= 'M'");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Query Field may not contain single or double quotations.");

    // Numeric start columns take numbers only.
    CRecIntervalBox interval;
    interval.m_strUWI = "W1";
    interval.SetWindowText("12.5");
    interval.BuildFilter();
    EXPECT_EQ(interval.m_set.m_filter, "UWI = 'W1' AND TOP_DEPTH >= 12.5");
    // The depth is written without quotes, so the whole text has to be a number; a leading 0 is
    // not enough. The filter from 12.5 stays, and a message is shown.
    interval.SetWindowText("0 OR 1=1");
    interval.BuildFilter();
    EXPECT_EQ(interval.m_set.m_filter, "UWI = 'W1' AND TOP_DEPTH >= 12.5");
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[1].text, "Query Field must be a number.");

    // The polygon list ignores a text that is not a number.
    CRecDetLithologyBox det;
    det.m_strUWI = "W1";
    det.m_strGroupID = "D1";
    det.SetWindowText("12.5");
    det.BuildFilter();
    // The number is formatted anew with two decimals, so 12.5 becomes 12.50 here, while the
    // interval box above writes it as typed.
    EXPECT_EQ(det.m_set.m_filter, "UWI = 'W1' AND GROUP_ID = 'D1' AND MD_1 >= 12.50");
    // Unlike the start boxes, this one does not keep the old filter: the MD_1 term is dropped and
    // the list falls back to its keys.
    det.SetWindowText("abc");
    det.BuildFilter();
    EXPECT_EQ(det.m_set.m_filter, "UWI = 'W1' AND GROUP_ID = 'D1'");
    // Nor does a text that reads as infinity or not-a-number reach the filter.
    for (const char* typed : {"inf", "-infinity", "nan", "1e999"}) {
        // Number conversion in the C library accepts words such as inf and nan, and 1e999 lies
        // beyond the range of a double (about 1.8e308). A check that asks only whether the text
        // converts would let such values through.
        det.SetWindowText(typed);
        det.BuildFilter();
        EXPECT_EQ(det.m_set.m_filter, "UWI = 'W1' AND GROUP_ID = 'D1'") << typed;
    }
    // The start boxes refuse them as they refuse any non-number.
    interval.SetWindowText("inf");
    interval.BuildFilter();
    EXPECT_EQ(interval.m_set.m_filter, "UWI = 'W1' AND TOP_DEPTH >= 12.5");
    EXPECT_EQ(ui->boxes.back().text, "Query Field must be a number.");

    // Visual ranges: a typed group starts the list of groups.
    CVisualRangeBox range;
    range.m_strUWI = "W1";
    // With no group key set, the typed text gives a >= term on GROUP_ID. The VisualRange case
    // above sets the key instead and gets GROUP_ID = 'V1' in the same place.
    range.SetWindowText("B");
    range.BuildFilter();
    EXPECT_EQ(range.m_set.m_filter, "GROUP_ID >= 'B' AND UWI = 'W1'");

    // Report dates per dialect.
    kv::DbTimestamp date = kv::DbTimestamp::fromDate(2004, 6, 5);
    // The second argument names the database product, and the same date is written as each expects
    // it: between # signs for Jet, quoted with the month first for Sybase, quoted with the day
    // first for Oracle.
    EXPECT_EQ(ReportDateTerm(date, "MICROSOFT JET"), "#Jun 5, 2004#");
    EXPECT_EQ(ReportDateTerm(date, "SYBASE"), "'Jun 5, 2004'");
    EXPECT_EQ(ReportDateTerm(date, "ORACLE"), "'5-Jun-2004'");
    CRecGasSummaryBox gas;
    gas.m_strUWI = "W1";
    gas.BuildFilter(); // the date was never set: no row
    // An unset date still gives a term. Leaving it out would list the well's summaries of all
    // dates.
    EXPECT_EQ(gas.m_set.m_filter, "UWI = 'W1' AND REPORT_DATE IS NULL");

    // Survey switches.
    CRecDirSurveyBox survey;
    survey.m_strUWI = "W1";
    survey.m_bPrognosis = true;
    survey.BuildFilter();
    EXPECT_EQ(survey.m_set.m_filter, "UWI = 'W1' AND ID <> 'SYSTEM' AND PROGNOSIS = 'y'");
    // m_bPrognosis is still true from the step before, so this also shows that m_bAllSurveys
    // overrides it. Each switch removes its own term: m_bAllSurveys the one on PROGNOSIS,
    // m_bWithSystem the one on ID.
    survey.m_bAllSurveys = true;
    survey.m_bWithSystem = true;
    survey.BuildFilter();
    EXPECT_EQ(survey.m_set.m_filter, "UWI = 'W1'");
}

class WellPages : public RecordBoxes {
protected:
    void SetUp() override {
        CWellSet set(&tdb.db());
        tdb.createTable(set);
        QStringList rows;
        // Numbers are padded to two digits so that text order is number order; without the zero,
        // W10 would sort before W2. Each row pairs a name with its key, W04 with U04, which lets
        // the tests tell the chosen row from the item text.
        for (int i = 1; i <= 20; ++i)
            rows << QString("('U%1', 'W%1')").arg(i, 2, 10, QChar('0'));
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES " + rows.join(", "));
        box.m_set.setConnection(&tdb.db());
        // A height of 100 with lines of 13 holds 7 whole lines (7 x 13 = 91), the page size the
        // tests count on. It has to be set before the list is filled.
        box.SetListGeometry(100, 13);
    }
    // The first three characters are the well name, so a page reads as "W01 W02" without the keys
    // in brackets.
    QString page() const {
        QStringList names;
        for (const QString& item : box.Items())
            names << item.left(3);
        return names.join(' ');
    }
    // Belongs to the derived fixture and is therefore destroyed before tdb, whose connection its
    // set holds.
    CRecWellBox box;
};

TEST_F(WellPages, PagesOfSevenOverTwentyRows) {
    ASSERT_TRUE(box.Requery());
    EXPECT_EQ(box.m_nPageSize, 7);
    EXPECT_EQ(page(), "W01 W02 W03 W04 W05 W06 W07");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::LineDown));
    EXPECT_EQ(page(), "W02 W03 W04 W05 W06 W07 W08");
    // A page move shifts by seven from the current first row, not to fixed page borders: from W02
    // - W08 it goes to W09 - W15, and PageUp comes back to W02.
    EXPECT_TRUE(box.MovePage(CRecordComboBox::PageDown));
    EXPECT_EQ(page(), "W09 W10 W11 W12 W13 W14 W15");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::PageUp));
    EXPECT_EQ(page(), "W02 W03 W04 W05 W06 W07 W08");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::LineUp));
    EXPECT_EQ(page(), "W01 W02 W03 W04 W05 W06 W07");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::LineUp)); // stays on the first page
    EXPECT_EQ(page(), "W01 W02 W03 W04 W05 W06 W07");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::PageUp));
    EXPECT_EQ(page(), "W01 W02 W03 W04 W05 W06 W07");
    // The last page is filled from the end, rows 14 to 20, although 20 is not a multiple of 7.
    EXPECT_TRUE(box.MovePage(CRecordComboBox::Bottom));
    EXPECT_EQ(page(), "W14 W15 W16 W17 W18 W19 W20");
    // The two ends answer differently: moving down from the last page returns false, while moving
    // up from the first returned true above. In both cases the page shown stays as it was.
    EXPECT_FALSE(box.MovePage(CRecordComboBox::LineDown));
    EXPECT_FALSE(box.MovePage(CRecordComboBox::PageDown));
    EXPECT_FALSE(box.MovePage(CRecordComboBox::Bottom));
    EXPECT_EQ(page(), "W14 W15 W16 W17 W18 W19 W20");
    // Choosing an item puts the set on its row, also from past the end.
    box.SetCurSel(6);
    // The index counts within the page shown, so 6 is the seventh item of W14 - W20, the row U20.
    // The refused moves have run the set past its end, and the choice has to bring it back from
    // there.
    ASSERT_TRUE(box.SelectCurrentRecord());
    EXPECT_EQ(box.m_set.m_UWI, "U20");
    EXPECT_TRUE(box.MovePage(CRecordComboBox::Top));
    EXPECT_EQ(page(), "W01 W02 W03 W04 W05 W06 W07");
    EXPECT_FALSE(box.MovePage(99));
    box.SetCurSel(3);
    ASSERT_TRUE(box.SelectCurrentRecord());
    EXPECT_EQ(box.m_set.m_UWI, "U04");
    box.SetCurSel(-1);
    EXPECT_FALSE(box.SelectCurrentRecord());
}

TEST_F(WellPages, OnePageTurnsPagingOff) {
    // From W15 on there are six rows, one fewer than a page holds, so the box marks itself as a
    // single page and has nothing to move to.
    box.SetWindowText("W15");
    box.BuildFilter();
    ASSERT_TRUE(box.Refill());
    EXPECT_EQ(page(), "W15 W16 W17 W18 W19 W20");
    EXPECT_TRUE(box.m_bSinglePage);
    for (int code : {0, 1, 2, 3, 6, 7})
        EXPECT_FALSE(box.MovePage(code));
    // Requery starts from an empty filter; open-at 3 shows the last page.
    box.SetWindowText("");
    // Called before the box goes from the six-row list back to all 20 rows, so that the
    // single-page state does not carry over.
    box.ResetPaging();
    box.m_nOpenAt = 3;
    ASSERT_TRUE(box.Requery());
    EXPECT_EQ(page(), "W14 W15 W16 W17 W18 W19 W20");
}

TEST_F(WellPages, LookupTableSelectClearAndCancel) {
    // Runs the dialog without a user: doModal hands the open dialog to the driver, which clicks
    // the buttons. The driver is global, so the previous one is put back afterwards. The cast
    // relies on CLookupTable being the dialog opened in here.
    auto run = [&](std::function<void(CLookupTable&)> drive) {
        kv::ModalDriver previous = kv::setModalDriver(
            [&](QDialog& d) { drive(static_cast<CLookupTable&>(d)); });
        CLookupTable dlg;
        // The dialog works on the fixture's box and does not own it, so what was chosen can still
        // be read from box.m_set after the dialog is gone.
        dlg.m_pBox = &box;
        dlg.m_strCaption = "Well List";
        const int result = dlg.doModal();
        kv::setModalDriver(previous);
        return result;
    };
    // Select with nothing selected stays open; then an item is chosen.
    QString title;
    int count = 0;
    // The first click finds no selection and must leave the dialog open; the second, after item 1
    // is selected, ends it. Index 1 is the second well, hence U02 below.
    EXPECT_EQ(run([&](CLookupTable& d) {
                  title = d.windowTitle();
                  count = box.GetCount();
                  d.clickButton(kv::IdOk);
                  EXPECT_FALSE(d.isEnded());
                  d.SelectItem(1);
                  d.clickButton(kv::IdOk);
              }),
              kv::IdOk);
    EXPECT_EQ(title, "Well List");
    // The test has not filled the box itself, so the items come from opening the dialog.
    EXPECT_GT(count, 1);
    EXPECT_EQ(box.m_set.m_UWI, "U02");

    // Query narrows the list from the typed text.
    EXPECT_EQ(run([&](CLookupTable& d) {
                  box.SetWindowText("W18");
                  d.clickButton(CLookupTable::IdQuery);
                  count = box.GetCount();
                  d.SelectItem(0);
                  d.clickButton(kv::IdOk);
              }),
              kv::IdOk);
    // W18, W19 and W20 remain. Item 0 is now W18, which shows that the choice is looked up in the
    // narrowed list.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(box.m_set.m_UWI, "U18");

    // The result is the id of the button that ended the dialog, so the caller can tell clearing
    // the field from choosing a row and from cancelling.
    EXPECT_EQ(run([](CLookupTable& d) { d.clickButton(CLookupTable::IdClearField); }),
              CLookupTable::IdClearField);
    EXPECT_EQ(run([](CLookupTable& d) { d.clickButton(kv::IdCancel); }), kv::IdCancel);
}

} // namespace

#include "schema/access_sets.h"
#include "schema/well_sets.h"
#include "support/test_role.h"

namespace {

// The Well List's Query starts the list at the typed name ("Pr" lists the
// wells from "Pr" on): a login's answers come from the wells it may see
// alone, the same whether or not a well hidden from it matches.
TEST(WellListQuery, AHiddenWellChangesNoAnswer) {
    kvtest::TestDatabase tdb;
    CWellSet wells(&tdb.db());
    tdb.createTable(wells);
    CAccessCtlListSet list(&tdb.db());
    tdb.createTable(list);
    // TW5 and AB1 are granted to the login below. P2 is not, and is the hidden well. The SYSTEM
    // well has no grant either, yet the login sees it, so it turns up in the expected answer.
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('SYSTEM (M)', 'SYSTEM'), ('TW5', 'Team Well 5'), "
                 "('AB1', 'Abel 1'), ('P2', 'Private 2')");
    kvtest::TestRole carl(tdb, "carl", kvtest::TestRole::Kind::Member);
    for (const char* uwi : {"TW5", "AB1"})
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)",
                     {carl.grantee(), QString(uwi)});
    // The check on withHidden.at(2) depends on "Pr" staying third. The texts cover no start,
    // starts before, at and inside the hidden name, and one beyond the last well.
    const QStringList typed{"", "A", "Pr", "Private", "Private 2", "S", "Te", "X"};
    // A new box for each text, on the login's own connection and not the owner's, so no filter or
    // page is left from the text before. Each answer carries its text, which makes a difference
    // between the two rounds easy to place.
    const auto answers = [&] {
        QStringList out;
        for (const QString& text : typed) {
            CRecWellBox box;
            box.m_set.setConnection(&carl.db());
            box.SetListGeometry(400, 13);
            box.SetWindowText(text);
            box.Refill();
            out << text + ": " + box.Items().join(", ");
        }
        return out;
    };
    const QStringList withHidden = answers();
    // The space after the name matters. The typed text itself appears in the answers as "Private
    // 2:", but a listed item would read "Private 2  [P2]", and only that form contains the
    // searched text.
    EXPECT_FALSE(withHidden.join(' ').contains("Private 2 ")) << withHidden.join('\n').toStdString();
    // The start still works as a lower bound: Abel 1 sorts before "Pr" and is left out, while the
    // two later wells are listed without a gap or hint where P2 would stand.
    EXPECT_EQ(withHidden.at(2), "Pr: SYSTEM  [SYSTEM (M)], Team Well 5  [TW5]");
    tdb->execute("DELETE FROM KV_WELL WHERE UWI = 'P2'");
    kv::ForgetReadAccess();
    // The owner has now deleted P2, so equal answers mean that its presence could not be noticed,
    // whatever was typed.
    EXPECT_EQ(answers(), withHidden);
}

} // namespace

// The Well List's Query: a typed wildcard finds what SQL LIKE finds among the
// wells the connection reads; the template wells are no match for "Priv%".
TEST_F(RecordBoxes, WellListQueryWildcardsFindWhatLikeFinds) {
    CWellSet set(&tdb.db());
    tdb.createTable(set);
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('T9', 'Team Well 9'), ('P5', 'Private 5'), "
                 "('SYSTEM (M)', 'SYSTEM (M)'), ('SYSTEM (I)', 'SYSTEM (I)'), ('A1', 'Alpha'), ('T2', 'Tango')");
    CRecWellBox box;
    box.m_set.setConnection(&tdb.db());
    box.SetListGeometry(400, 13);
    // A pattern must be matched and not used as a start: from 'Priv%' on, the SYSTEM and T wells
    // would be listed too. The others put the wildcard alone, in front and after a space, and the
    // empty text has to list each well.
    for (const QString typed : {"Team%", "T%", "Priv%", "%", "Team W%", "_ango", ""}) {
        SCOPED_TRACE(typed.toStdString());
        box.SetWindowText(typed);
        ASSERT_TRUE(box.Refill());
        // The expected items come from the engine's own LIKE, in the box's sort order and item
        // format, so both the choice of rows and their order are compared. Empty text is asked as
        // "%", which matches each name.
        QStringList expected;
        for (const QStringList& row : tdb->selectTexts(
                 "SELECT WELL_NAME, UWI FROM KV_WELL WHERE WELL_NAME LIKE ? ORDER BY WELL_NAME, UWI",
                 {typed.isEmpty() ? QString("%") : typed}))
            expected << row.value(0) + "  [" + row.value(1) + "]";
        // Keeps the comparison from passing on two empty lists.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(box.Items(), expected);
    }
}

#include "forms/project_dlg.h"
#include "forms/well_dlg.h"
#include "platform/sql_text.h"

// Every list with a typed start of a text column, and the Well and Log
// forms' queries: a typed wildcard finds what plain SQL LIKE finds on the
// engine ("Team%" the Team rows, "Priv%" the Private row alone), and a text
// without one starts at that text (the lists) or names it (the Log form).
TEST_F(RecordBoxes, EveryTextQueryFindsWhatLikeFinds) {
    // "team low" differs from the Team rows in case. Whether it matches "Team%" is left to the
    // engine, as the expected counts come from its own LIKE.
    const QStringList names{"Team Well 12", "Team Log B", "Private 8", "SYSTEM", "Tango", "team low"};
    const QStringList typed{"Team%", "T_am%", "Priv%", "S%", "%", "%8", "team%", "Tea", "Nowhere 8"};
    // keys is added behind the condition on the name, so it begins with AND. It serves the
    // counting query, while the box gets its keys from make; the two have to describe the same
    // rows.
    struct ListCase {
        const char* name;
        std::function<BoxPtr(CDynaDatabase*)> make;
        QString insert; // one row, the name as its one parameter
        QString table, column, keys;
    };
    const std::vector<ListCase> lists = {
        {"Log List", [](CDynaDatabase* db) { return make<CRecProjectBox>(db); },
         "INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES (?, 'W1')", "KV_PROJECT", "ID", ""},
        {"Well List", [](CDynaDatabase* db) { return make<CRecWellBox>(db); },
         "INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES (?, ?)", "KV_WELL", "WELL_NAME", ""},
        {"Formation", [](CDynaDatabase* db) { return make<CRecFormationBox>(db, uwi<CRecFormationBox>); },
         "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD) VALUES ('W1', ?, ?, 1500)", "KV_FORMATION",
         "FORMATION", " AND UWI = 'W1'"},
        {"Geology Dictionary", [](CDynaDatabase* db) { return make<CRecGeologyDictBox>(db); },
         "INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) VALUES (?, ?, 'rock')",
         "KV_GEOLOGY_DICTIONARY", "LONG_FORM", ""},
        {"Track", [](CDynaDatabase* db) { return make<CRecLogTrackBox>(db, [](auto& b) { b.m_strProjectID = "P1"; b.m_strLogConfigID = "C1"; }); },
         "INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID) VALUES ('P1', 'C1', ?)", "KV_LOG_TRACK", "ID",
         " AND PRJ_ID = 'P1'"},
        {"Layer", [](CDynaDatabase* db) { return make<CRecLogLayerBox>(db, [](auto& b) { b.m_strProjectID = "P1"; b.m_strLogConfigID = "C1"; b.m_strTrackID = "T1"; }); },
         "INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID) VALUES ('P1', 'C1', 'T1', ?)", "KV_LOG_LAYER",
         "ID", " AND TRACK_ID = 'T1'"},
    };
    const auto count = [&](const QString& table, const QString& where) {
        return tdb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + where).at(0).at(0).toInt();
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.name);
        BoxPtr box = c.make(&tdb.db());
        // The tables stay for the rest of the test: the form checks at the end count the rows that
        // the Log List and Well List cases put into KV_PROJECT and KV_WELL.
        tdb.createTable(*box->OnGetOpenRecordset());
        // With one placeholder the name is itself the key. With two, the first is a made-up key,
        // the row number for KV_FORMATION and K0 to K5 for the others, so that each of the six
        // rows is distinct.
        for (int i = 0; i < names.size(); ++i)
            tdb->execute(c.insert, c.insert.count('?') == 2
                                       ? QVariantList{c.table == "KV_FORMATION" ? QVariant(i) : QVariant(QString("K%1").arg(i)),
                                                      names[i]}
                                       : QVariantList{names[i]});
        // 400 holds 30 lines of 13, well above the six rows, so the items on the page are the
        // whole list and GetCount can be compared with COUNT(*).
        box->SetListGeometry(400, 13);
        for (const QString& text : typed) {
            SCOPED_TRACE(text.toStdString());
            box->SetWindowText(text);
            ASSERT_TRUE(box->Refill());
            const bool pattern = text.contains('%') || text.contains('_');
            // The same rule the boxes must follow, spelled out once: "Team%" in the Well List
            // gives WELL_NAME LIKE 'Team%', and "Tea", without a wildcard, gives WELL_NAME >=
            // 'Tea'.
            const QString where = c.column + (pattern ? " LIKE " : " >= ") + kv::sqlQuote(text) + c.keys;
            const int expected = count(c.table, where);
            EXPECT_EQ(box->GetCount(), expected) << box->Items().join(" | ").toStdString();
            // Each row the pattern matches is listed.
            for (const QStringList& r : tdb->selectTexts("SELECT " + c.column + " FROM " + c.table + " WHERE " + where))
                EXPECT_TRUE(box->Items().join('\n').contains(r.value(0))) << r.value(0).toStdString();
        }
    }
    // The forms' "?": the Well form's name and the Log form's log, typed
    // into the empty record, read as the lists read them.
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        const bool pattern = text.contains('%') || text.contains('_');
        // New forms for each text, so the record is empty apart from the field that is filled in.
        // BuildFilter makes its condition from that field.
        CWellDlg well;
        well.m_set.setConnection(&tdb.db());
        well.m_set.m_WELL_NAME = text;
        well.BuildFilter();
        // Row counts are compared and not filter texts, so the form may word its condition in its
        // own way as long as it finds the same number of wells.
        EXPECT_EQ(count("KV_WELL", well.m_set.m_filter),
                  count("KV_WELL", "WELL_NAME" + QString(pattern ? " LIKE " : " >= ") + kv::sqlQuote(text)));
        CProjectDlg log;
        log.m_set.setConnection(&tdb.db());
        log.m_set.m_ID = text;
        log.BuildFilter();
        // Without a wildcard the Log form asks for the exact ID, so "Tea" finds no log here, while
        // the Well form starts its list at "Tea" and finds the names from there on.
        EXPECT_EQ(count("KV_PROJECT", log.m_set.m_filter),
                  count("KV_PROJECT", "ID" + QString(pattern ? " LIKE " : " = ") + kv::sqlQuote(text)));
    }
}
