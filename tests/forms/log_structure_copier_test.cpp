/*
 * Checks CProjectStructure, which copies the layout of log S into log N within one database:
 * configurations, tracks, layers and the data that layers need. The tests place source rows with
 * SQL, set source and target through copier(), call CopyConfigurations or CopyLayers, and read the
 * target rows back. For CopyLayers the configuration and track names have to be set on the object
 * first, while CopyConfigurations is called with just the logs and the well. The object, the
 * database and the recorded message boxes belong to the fixture and are new for each test.
 */
#include "forms/log_structure_copier.h"
#include "schema/annotation_sets.h"
#include "schema/curve_analysis_sets.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/project_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CopierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture makes no tables but these, each taken from its recordset, so a recordset the
        // copy comes to need has to join the list. The recordsets are locals and are gone when
        // SetUp returns.
        CProjectSet p(&db());
        CLogConfigSet c(&db());
        CLogTrackSet t(&db());
        CLogLayerSet l(&db());
        CLayerDisplaySet d(&db());
        CRTFAnnotationSet a(&db());
        CDetLithologyGroupSet g(&db());
        CCurveAnalysisSet ca(&db());
        CPercentFillSet pf(&db());
        CMultiArrayGroupSet m(&db());
        CMdtRunSet r(&db());
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&p, &c, &t, &l, &d, &a, &g, &ca, &pf, &m, &r})
            tdb.createTable(*s);
    }
    CDynaDatabase& db() { return tdb.db(); }
    void exec(const QString& sql) { db().ExecuteSQL(sql); }
    QStringList column(const QString& sql) {
        QStringList out;
        for (const QStringList& row : db().selectTexts(sql))
            out << row.join('|');
        return out;
    }
    // Source log S: configurations, each with tracks, each with layers.
    void sourceLog() {
        exec("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('S', 'SRC-W')");
        // The rows go in out of sequence (Third before First, T2 before T1), so a copy that loses
        // SEQ_NO shows up in the ordered reads.
        exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO) VALUES "
             "('S', 'Third', 3), ('S', 'First', 1), ('S', 'Second', 2)");
        for (const char* cfg : {"First", "Second", "Third"}) {
            exec(QString("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH) VALUES "
                         "('S', '%1', 'T2', 2, 1.5), ('S', '%1', 'T1', 1, 2)")
                     .arg(cfg));
            exec(QString("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO) VALUES "
                         "('S', '%1', 'T1', 'Depth', 4, 1), ('S', '%1', 'T1', 'Gamma', 1, 2), "
                         "('S', '%1', 'T2', 'Depth', 4, 1)")
                     .arg(cfg));
        }
        exec("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, REF_ID, TXT1) VALUES "
             "('S', 'First', 'T1', 'Gamma', '1', 'R1', 'shade'), ('S', 'First', 'T1', 'Gamma', '3', 'R2', 'other')");
    }
    // Returns the fixture's one object, not a new one. A second call sets just these five fields
    // again, so names from an earlier use stay until the caller replaces them.
    CProjectStructure& copier(const QString& target) {
        c_.m_pSrcDatabase = &db();
        c_.m_pDatabase = &db();
        c_.m_strSrcPrjId = "S";
        c_.m_strPrjId = target;
        c_.m_strUWI = "W1";
        return c_;
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    CProjectStructure c_;
};

TEST_F(CopierTest, CopiesEveryConfigurationWithTracksAndLayersInOrder) {
    sourceLog();
    ASSERT_TRUE(copier("N").CopyConfigurations(false, true));
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'N' ORDER BY SEQ_NO"),
              (QStringList{"First", "Second", "Third"}));
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'N' ORDER BY LOG_CONFIG_ID, SEQ_NO"),
              (QStringList{"First|T1", "First|T2", "Second|T1", "Second|T2", "Third|T1", "Third|T2"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'"), QStringList{"9"});
    EXPECT_EQ(column("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N' AND LOG_CONFIG_ID = 'Second' "
                     "ORDER BY TRACK_ID, SEQ_NO"),
              (QStringList{"T1|Depth", "T1|Gamma", "T2|Depth"}));
    // Only the display row of the layer's own kind follows it.
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, TRACK_ID, ID, REF_ID, TXT1 FROM KV_LAYER_DISPLAY WHERE PRJ_ID = 'N'"),
              QStringList{"First|T1|Gamma|R1|shade"});
    EXPECT_EQ(c_.m_nTransDepth, 0);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(CopierTest, DuplicateLayerRollsTheWholeCopyBack) {
    sourceLog();
    // A layer row of the target already holds the key the third configuration's copy needs.
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE) VALUES "
         "('N', 'Third', 'T2', 'DEPTH', 4)");
    // 'DEPTH' clashes with the copied 'Depth' because the key compares names without case. The
    // clash sits in Third alone, so First and Second have nothing wrong with them, and still none
    // of their rows may stay.
    EXPECT_FALSE(copier("N").CopyConfigurations(false, true));
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'N'").isEmpty());
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'N'").isEmpty());
    EXPECT_TRUE(column("SELECT ID FROM KV_LAYER_DISPLAY WHERE PRJ_ID = 'N'").isEmpty());
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'"), QStringList{"DEPTH"});
    // Said in words, without the driver's raw text.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Layer name already used in the Active Layers. Pick a unique layer name and save again.");
    EXPECT_EQ(ui->boxes[0].caption, "Database Tips");
    // The object's own counter and the database's transaction state are checked apart: the counter
    // has to return to 0 after a failure too, and the transaction has to be closed.
    EXPECT_EQ(c_.m_nTransDepth, 0);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(CopierTest, DuplicateTrackShowsTheTrackTip) {
    sourceLog();
    exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID) VALUES ('N', 'First', 'T1')");
    EXPECT_FALSE(copier("N").CopyConfigurations(false, true));
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'N'").isEmpty());
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'").isEmpty());
    // Said in words on either engine (SQLite's "UNIQUE constraint failed" too),
    // without the driver's raw text.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Track name already used in the Active Tracks. Pick a unique track name and save again.");
    EXPECT_EQ(ui->boxes[0].caption, "Database Tips");
}

TEST_F(CopierTest, OneLayerUnderTheTrackNameWhenNamesAreNotKept) {
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE) VALUES "
         "('S', 'C', 'T', 'Symbols (BR)', 69), ('S', 'C', 'T', 'Fill', 48)");
    CProjectStructure& c = copier("N");
    // With m_bKeepNames off, a copied layer is named after the target track T2, not after its
    // source. The '(BR)' ending is carried over, so 'Symbols (BR)' becomes 'T2 (BR)'. The layer
    // 'Fill' becomes 'T2', and its PERCENT_ID gets the same name. Each call copies just the layer
    // named in m_strSrcLayerId, hence two calls.
    c.m_bKeepNames = false;
    c.m_cMode = 'b';
    c.m_strSrcConfigId = "C";
    c.m_strSrcTrackId = "T";
    c.m_strConfigId = "C";
    c.m_strTrackId = "T2";
    c.m_strSrcLayerId = "Symbols (BR)";
    ASSERT_TRUE(c.CopyLayers(true));
    c.m_strSrcLayerId = "Fill";
    ASSERT_TRUE(c.CopyLayers(true));
    EXPECT_EQ(column("SELECT ID, PERCENT_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N' ORDER BY OBJ_TYPE"),
              (QStringList{"T2|T2", "T2 (BR)|"}));
}

// One kind of layer for the table-driven test below. The strings are spliced into SQL, so column
// must be a real KV_LOG_LAYER column. With nothing to insert, existing must be "" and not null,
// because its first character is read.
struct DefaultDataCase {
    const char* name;
    const char* column; // the source layer's column that the kind reads
    int type;
    const char* value;
    const char* existing; // rows there before the copy
    const char* check;    // text columns of what the copy made
    QStringList expected;
};

TEST_F(CopierTest, DefaultDataOfNewLayers) {
    // A new group name is the source's name without its trailing digits plus the first free
    // number: Notes7 gives Notes, Notes1 is in use, so Notes2. Sand12 meets 'sand1' without regard
    // to case and becomes SAND2; 42 leaves no letters, and the group is DETLITH1. The curve fill
    // reads analysis 2 of SRC-W, the primary well of S, and stores it for W1 under 5, one above
    // the 4 already there. The percent fill is stored again for log N under the layer's name L.
    const std::vector<DefaultDataCase> cases = {
        {"annotation", "ANNOTATION_GROUP_ID", 3, "Notes7",
         "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W1', 'Notes1', 1)",
         // The next free group; no placeholder annotation is written.
         "SELECT l.ANNOTATION_GROUP_ID, (SELECT COUNT(*) FROM KV_RTF_ANNOTATION) FROM KV_LOG_LAYER l "
         "WHERE l.PRJ_ID = 'N'",
         {"Notes2|1"}},
        {"detailed lithology", "LITH_LOG_ID", 25, "Sand12",
         "INSERT INTO KV_DET_LITHOLOGY_GROUP (UWI, GROUP_ID) VALUES ('W1', 'sand1')",
         "SELECT l.LITH_LOG_ID, g.UWI FROM KV_LOG_LAYER l, KV_DET_LITHOLOGY_GROUP g WHERE l.PRJ_ID = 'N' "
         "AND g.GROUP_ID = l.LITH_LOG_ID",
         {"SAND2|W1"}},
        {"detailed lithology, first group", "LITH_LOG_ID", 25, "42", "",
         "SELECT GROUP_ID FROM KV_DET_LITHOLOGY_GROUP WHERE UWI = 'W1'", {"DETLITH1"}},
        {"survey", "DIR_SURVEY_ID", 24, "X", "", "SELECT DIR_SURVEY_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'", {"1"}},
        {"multi-array", "MULTI_ID", 62, "7", "",
         "SELECT l.MULTI_ID, g.GROUP_ID, g.UNITS FROM KV_LOG_LAYER l, KV_MULTICURVE_ARRAY_GROUP g "
         "WHERE l.PRJ_ID = 'N' AND g.UWI = 'W1'",
         {"1|1|units"}},
        {"formation tester, run there", "REMARK", 66, "x",
         "INSERT INTO KV_MDT_RUN (UWI, RUN_NO) VALUES ('W1', 1)", "SELECT UWI FROM KV_MDT_RUN WHERE RUN_NO = 1",
         {"W1"}},
        {"curve fill", "DATASET", 28, "2",
         "INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, CURVE_2_ID) VALUES ('SRC-W', 2, 'GR', 'SP'), "
         "('W1', 4, 'A', 'B')",
         "SELECT l.DATASET, a.CURVE_1_ID, a.CURVE_2_ID FROM KV_LOG_LAYER l, KV_CURVE_ANALYSIS a "
         "WHERE l.PRJ_ID = 'N' AND a.UWI = 'W1' AND a.ID = 5",
         {"5|GR|SP"}},
        {"percent", "PERCENT_ID", 48, "P1",
         "INSERT INTO KV_PERCENT_FILL (LOG_ID, ID, BG_COLOR_RED, GRADIENT) VALUES ('S', 'P1', 200, 'y')",
         "SELECT LOG_ID, ID, GRADIENT FROM KV_PERCENT_FILL WHERE LOG_ID = 'N' AND BG_COLOR_RED = 200",
         {"N|L|y"}},
    };
    for (const DefaultDataCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the same layer key (N, C, T, L), so rows left by the case before would
        // clash or be counted.
        for (const char* table : {"KV_PROJECT", "KV_LOG_LAYER", "KV_RTF_ANNOTATION", "KV_DET_LITHOLOGY_GROUP",
                                  "KV_CURVE_ANALYSIS", "KV_PERCENT_FILL", "KV_MULTICURVE_ARRAY_GROUP", "KV_MDT_RUN"})
            exec(QString("DELETE FROM %1").arg(table));
        exec("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('S', 'SRC-W')");
        exec(QString("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, %1) "
                     "VALUES ('S', 'C', 'T', 'L', %2, '%3')")
                 .arg(c.column)
                 .arg(c.type)
                 .arg(c.value));
        if (*c.existing)
            exec(c.existing);
        CProjectStructure& copy = copier("N");
        copy.m_strSrcConfigId = copy.m_strConfigId = "C";
        copy.m_strSrcTrackId = copy.m_strTrackId = "T";
        ASSERT_TRUE(copy.CopyLayers(false));
        EXPECT_EQ(column(c.check), c.expected);
        EXPECT_TRUE(ui->boxes.empty());
    }
}

TEST_F(CopierTest, AnnotationGroupsShownByTheWellsLogsAreTaken) {
    // Another log of the well shows Notes1 (through its primary well) and
    // Notes2 (through the layer's own well) without any annotation yet.
    exec("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('OTHER', 'W1'), ('THIRD', 'W9')");
    // Notes3 is shown by a log whose primary well is W9, in a layer that names no well, so it does
    // not count for W1. With Notes1 and Notes2 taken, the copy gets Notes3.
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, ANNOTATION_GROUP_ID, UWI) VALUES "
         "('OTHER', 'C', 'T', 'A', 3, 'Notes1', NULL), ('THIRD', 'C', 'T', 'B', 3, 'Notes2', 'W1'), "
         "('THIRD', 'C', 'T', 'C', 3, 'Notes3', NULL), ('S', 'C', 'T', 'Notes', 3, 'Notes7', NULL)");
    CProjectStructure& c = copier("N");
    c.m_strSrcConfigId = c.m_strConfigId = "C";
    c.m_strSrcTrackId = c.m_strTrackId = "T";
    ASSERT_TRUE(c.CopyLayers(false));
    EXPECT_EQ(column("SELECT ANNOTATION_GROUP_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'"), QStringList{"Notes3"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), QStringList{"0"});
}

TEST_F(CopierTest, NoAnnotationGroupWhenAllNamesAreTaken) {
    QStringList values;
    for (int n = 1; n <= 999; ++n)
        values << QString("('W1', 'Notes%1', 1)").arg(n);
    // Every number from 1 to 999 is in use for the well, so no free name is found. That does not
    // fail the copy: the layer keeps the source's Notes7, and no annotation row is added.
    exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES " + values.join(", "));
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, ANNOTATION_GROUP_ID) "
         "VALUES ('S', 'C', 'T', 'Notes', 3, 'Notes7')");
    CProjectStructure& c = copier("N");
    c.m_strSrcConfigId = c.m_strConfigId = "C";
    c.m_strSrcTrackId = c.m_strTrackId = "T";
    ASSERT_TRUE(c.CopyLayers(false));
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), QStringList{"999"});
    EXPECT_EQ(column("SELECT ANNOTATION_GROUP_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'N'"), QStringList{"Notes7"});
}

// Digits go only from the end, so A1B keeps its 1. A name of digits alone gives an empty string,
// which a caller has to be ready for, as with the lithology group 42 above.
TEST(CopierText, StripTrailingDigits) {
    EXPECT_EQ(CProjectStructure::StripTrailingDigits("Notes12"), "Notes");
    EXPECT_EQ(CProjectStructure::StripTrailingDigits("A1B"), "A1B");
    EXPECT_EQ(CProjectStructure::StripTrailingDigits("123"), "");
    EXPECT_EQ(CProjectStructure::StripTrailingDigits(""), "");
}

TEST_F(CopierTest, NextCurveAnalysisIdFollowsTheLastRow) {
    CProjectStructure& c = copier("N");
    EXPECT_EQ(c.NextCurveAnalysisId("W1"), "1");
    // The highest ID of the well counts, compared as a number: 10 gives 11, while as text '3'
    // would sort last and give 4. The free IDs between 3 and 10 are not filled, and the 40 of W2
    // plays no part.
    exec("INSERT INTO KV_CURVE_ANALYSIS (UWI, ID) VALUES ('W1', 3), ('W1', 10), ('W2', 40)");
    EXPECT_EQ(c.NextCurveAnalysisId("W1"), "11");
}

} // namespace
