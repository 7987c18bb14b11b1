// Beds stored overlapping, met while the program opens a log: the log leaves
// them out and, once the log has painted, tells the user why, once, however
// often the log reads its data again.
#include "program_fixture.h"

#include "app/log_frame.h"
#include "logview/deferred_report.h"

using kvtest::ProgramTest;

namespace {

class LithOverlap : public ProgramTest {
protected:
    void TearDown() override {
        kv::logview::ResetPaintReports();
        ProgramTest::TearDown();
    }
    int OverlapBoxes() {
        int n = 0;
        for (const auto& b : ui_->boxes)
            n += b.text.startsWith(QLatin1String("Lithology interval overlap detected.")) ? 1 : 0;
        return n;
    }
};

TEST_F(LithOverlap, TheLogTellsOnceAfterItsPaint) {
    kv::logview::ResetPaintReports();
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), [](CDynaDatabase& db) {
        // The user may see the well's data whoever owns the schema.
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, "
                   "SEQ_NO, DISPLAY) "
                   "VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y')");
        db.execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L1' WHERE ID = 'T1'");
        // The second bed starts inside the first.
        for (const auto& [top, base] : {std::pair{1000.0, 1020.0}, std::pair{1010.0, 1030.0}}) {
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                       "VALUES ('W1', 'GEOLOGIST', ?, ?)",
                       {top, base});
            db.execute(
                "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', 100, 1)",
                {top, base});
        }
    });
    ASSERT_NE(main, nullptr);
    auto* frame = dynamic_cast<CSplitFrame*>(main->activeChild());
    ASSERT_NE(frame, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(OverlapBoxes(), 1);
    // The log reads and paints again: nothing more is said.
    frame->GetDocument()->RefreshData(-1);
    main->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(OverlapBoxes(), 1);
}

} // namespace
