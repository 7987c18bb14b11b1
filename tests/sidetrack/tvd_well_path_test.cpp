// The TVD well-path curve: points at or below the start depth, empty TVDs
// asked about once (misruns never), sub-sea depths, nothing written on No or
// for a curve that does not exist.
#include "sidetrack/tvd_well_path.h"

#include "common/xy_binary.h"
#include "schema/digital_curve_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <gtest/gtest.h>

namespace {

// Each test adds survey points, runs the builder and reads the stored curve back. `b` points into
// `tdb`, which is declared first and so is destroyed after it.
class TvdWellPath : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        // The curve starts without samples, and its NULL_VALUE of -999.25 is what stands in for an
        // empty TVD in the tests.
        tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, NULL_VALUE) VALUES ('W1', 'PATH', -999.25)");
        b.m_pDatabase = &tdb.db();
        b.m_strUwi = "W1";
        b.m_strCurveId = "PATH";
    }
    // An empty QVariant is bound as NULL, which is how a test makes a point without a TVD.
    void point(double md, const QVariant& tvd, const char* misrun = "N") {
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, MISRUN) "
                     "VALUES ('W1', '1', ?, ?, ?)",
                     {md, tvd, QString(misrun)});
    }
    // The stored samples as "md=value".
    QStringList samples() {
        // Reads the curve from the database again, so the tests see what was really stored and not
        // what the builder holds in memory.
        CDigitalCurveSet set(&tdb.db());
        set.m_filter = "UWI = 'W1' AND ID = 'PATH'";
        set.Open(CDynaRecordset::snapshot);
        CXYBinary xy;
        xy.SetBytes(set.m_DIGITS);
        set.Close();
        QStringList out;
        for (int i = 0; i < xy.GetCount(); ++i)
            out << QString::number(xy.GetX(i)) + "=" + QString::number(xy.GetY(i));
        return out;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi rui;
    CTvdWellPathBuilder b;
};

TEST_F(TvdWellPath, WritesTheSurveyFromTheStartDepth) {
    point(100, 99.5);
    point(200, 190);
    point(50, 50);
    point(300, QVariant(), "Y"); // a misrun without TVD: the null value, unasked
    EXPECT_EQ(b.CheckSurveyPoints(), 0);
    // The start depth itself is included: 100 stays and 50 goes. The points were inserted out of
    // order, yet the samples come out by depth.
    ASSERT_TRUE(b.Build(100));
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_EQ(samples(), QStringList({"100=99.5", "200=190", "300=-999.25"}));

    b.m_bSubSea = true;
    b.m_dKbElevation = 1000;
    tdb->execute("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT");
    point(400, 250);
    ASSERT_TRUE(b.Build(0));
    // Sub-sea values are elevation minus TVD, 1000 - 250 = 750. The samples of the first build are
    // replaced, not added to.
    EXPECT_EQ(samples(), QStringList{"400=750"});
}

TEST_F(TvdWellPath, EmptyTvdAskedOnceAndNoLeavesTheCurve) {
    point(100, 99);
    // Gives the curve a sample first, so that answering No has something to leave unchanged.
    ASSERT_TRUE(b.Build(0));
    point(200, QVariant());
    point(300, QVariant());
    rui->answers = {kv::IdNo};
    EXPECT_FALSE(b.Build(0));
    EXPECT_EQ(samples(), QStringList{"100=99"});
    rui->boxes.clear();
    rui->answers = {kv::IdYes};
    EXPECT_TRUE(b.Build(0));
    // Two points lack a TVD, but one question covers both.
    EXPECT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(samples(), QStringList({"100=99", "200=-999.25", "300=-999.25"}));

    // No such curve: true, nothing written.
    b.m_strCurveId = "NONE";
    // The empty points are still there, so the question may come up again and needs its answer.
    rui->answers = {kv::IdYes};
    EXPECT_TRUE(b.Build(0));
    // Still one curve row: the builder does not create the missing curve.
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_DIGITAL_CURVE").at(0).at(0), "1");
    b.m_strSurveyId = "9";
    // No point belongs to survey 9, and that gives 2, as opposed to the 0 for a usable survey
    // above.
    EXPECT_EQ(b.CheckSurveyPoints(), 2);
}

TEST_F(TvdWellPath, SeveralSurveys) {
    EXPECT_FALSE(b.HasSeveralSurveys());
    EXPECT_TRUE(b.m_bSingleSurvey);
    // Two surveys of the same well are enough to turn the answer from false to true.
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'A'), ('W1', 'B')");
    EXPECT_TRUE(b.HasSeveralSurveys());
}

} // namespace
