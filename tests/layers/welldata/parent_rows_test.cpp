// Renamed and deleted MDT runs and well tests take their children along.
#include "layers/welldata/parent_rows.h"
#include "layers/welldata/welldata_fixture.h"

namespace {

using kvtest::WellDataLog;
using namespace kv::welldata;

// Checks the functions that rename, delete and count MDT runs and well tests together with the
// child rows that carry the parent's key. Each test starts from the same parents and children,
// calls the functions on the test database and reads both tables back. The last test makes writes
// to the child table fail and expects the parent table unchanged.
class ParentRows : public WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO) VALUES ('W1', 1), ('W1', 2)"));
        exec(QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, 1000), "
                            "('W1', 1, 2, 1010), ('W1', 2, 1, 1020)"));
        // The two tests differ in TEST_NO alone, so a re-key or delete that compared just the run
        // and type would also catch the other test's period.
        exec(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE) VALUES "
                            "('W1', 1, '1', 'Conventional Straddle'), ('W1', 1, '2', 'Conventional Straddle')"));
        exec(QStringLiteral("INSERT INTO KV_WELL_TEST_PERIOD (UWI, RUN_NO, TEST_NO, TEST_TYPE, PERIOD_OBS_NO) VALUES "
                            "('W1', 1, '1', 'Conventional Straddle', 1), ('W1', 1, '1', 'Conventional Straddle', 2), "
                            "('W1', 1, '2', 'Conventional Straddle', 1)"));
    }
    // Gives one entry for each point, not for each run, so a repeated number shows how many points
    // a run has.
    QStringList mdtRuns() { return column(QStringLiteral("SELECT RUN_NO FROM KV_MDT ORDER BY RUN_NO, SEQ_NO")); }
};

TEST_F(ParentRows, MdtRunsReKeyAndDeleteTheirPoints) {
    EXPECT_EQ(CountMdtPoints(tdb.db(), QStringLiteral("W1"), 1), 2);
    EXPECT_TRUE(DeleteParentQuestion(QStringLiteral("run 1"), 2, QStringLiteral("pressure points"))
                    .contains(QStringLiteral("2 pressure points")));
    // Run 1 becomes 3 and its two points follow. In number order the list then reads 2, 3, 3.
    EXPECT_TRUE(RenameMdtRun(tdb.db(), QStringLiteral("W1"), 1, 3));
    EXPECT_EQ(mdtRuns(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_TRUE(DeleteMdtRun(tdb.db(), QStringLiteral("W1"), 3));
    EXPECT_EQ(mdtRuns(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(column(QStringLiteral("SELECT RUN_NO FROM KV_MDT_RUN")), QStringList{QStringLiteral("2")});
}

TEST_F(ParentRows, WellTestsReKeyAndDeleteTheirPeriods) {
    // A well test is identified by run, number and type together. The rename changes number and
    // type at once, and both periods must be found under the whole new key.
    const WellTestKey one{1, QStringLiteral("1"), QStringLiteral("Conventional Straddle")};
    const WellTestKey renamed{1, QStringLiteral("1A"), QStringLiteral("Inflate Straddle")};
    EXPECT_EQ(CountTestPeriods(tdb.db(), QStringLiteral("W1"), one), 2);
    EXPECT_TRUE(RenameWellTest(tdb.db(), QStringLiteral("W1"), one, renamed));
    EXPECT_EQ(CountTestPeriods(tdb.db(), QStringLiteral("W1"), renamed), 2);
    EXPECT_TRUE(DeleteWellTest(tdb.db(), QStringLiteral("W1"), renamed));
    // The one period left is that of test 2, which shows that the delete stayed within the renamed
    // key.
    EXPECT_EQ(column(QStringLiteral("SELECT TEST_NO FROM KV_WELL_TEST_PERIOD")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(column(QStringLiteral("SELECT TEST_NO FROM KV_WELL_FORMATION_TEST")), QStringList{QStringLiteral("2")});
}

TEST_F(ParentRows, AFailedChildWriteKeepsTheParent) {
    // The failure is set on the child table only; KV_MDT_RUN itself could still be written. That
    // both runs are still there therefore shows that a failed child write holds back the parent's
    // change.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_MDT"), QStringLiteral("UPDATE OR DELETE"));
    EXPECT_FALSE(RenameMdtRun(tdb.db(), QStringLiteral("W1"), 1, 3));
    EXPECT_FALSE(DeleteMdtRun(tdb.db(), QStringLiteral("W1"), 1));
    EXPECT_EQ(column(QStringLiteral("SELECT RUN_NO FROM KV_MDT_RUN ORDER BY RUN_NO")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(mdtRuns(), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    // Rename and delete fail once each and report once each, so there are exactly two boxes.
    ASSERT_EQ(rui->boxes.size(), 2u);
    EXPECT_TRUE(rui->boxes.front().text.contains(QStringLiteral("forced failure")));
}

} // namespace
