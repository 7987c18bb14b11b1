// Beds stored overlapping, met while the program opens a log: the log leaves
// them out and, once the log has painted, tells the user why, once, however
// often the log reads its data again.
#include "app/shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/main_frame.h"
#include "logview/deferred_report.h"
#include "platform/dialog.h"
#include "program/program_parts.h"

#include <QCoreApplication>

using kvtest::ShellFixture;

namespace {

class LithOverlap : public ShellFixture {
protected:
    static void SetUpTestSuite() {
        static bool installed = false;
        if (!installed)
            InstallProgramParts();
        installed = true;
    }
    void TearDown() override {
        kv::setModalDriver({});
        kv::logview::ResetPaintReports();
        ShellFixture::TearDown();
    }
    void Bed(double top, double base) {
        db_.db().execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                         "VALUES ('W1', 'GEOLOGIST', ?, ?)",
                         {top, base});
        db_.db().execute(
            "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
            "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
            "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', 100, 1)",
            {top, base});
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
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false,
                    {{QStringLiteral("T1"), 1.5, QStringLiteral("Y")}});
    CDynaDatabase& db = db_.db();
    db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', "
               "'PUBLIC')");
    db.execute(
        "INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
        "VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y')");
    db.execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L1'");
    Bed(1000, 1020);
    Bed(1010, 1030); // starts inside the bed above
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    kv::setModalDriver([](QDialog& d) { d.reject(); });
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* main = app.GetMainFrame();
    main->resize(900, 700);
    main->show();
    QCoreApplication::processEvents();
    auto* frame = dynamic_cast<CSplitFrame*>(main->activeChild());
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    ASSERT_NE(doc, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(OverlapBoxes(), 1);
    // The log reads and paints again: nothing more is said.
    doc->RefreshData(-1);
    main->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(OverlapBoxes(), 1);
}

} // namespace
