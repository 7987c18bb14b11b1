// Opening and closing a log, the selection bar's scale, accuracy and depth,
// depth modes and the undo lists of the log document.
#include "kelvane_doc_fixture.h"

#include "app/well_cache.h"
#include "data/doc_services.h"
#include "data/percent_buffer.h"
#include "schema/percent_lith_sets.h"

#include <QPointer>
#include <QWidget>

namespace {

using logdoc_test::LogFixture;

// Gives these tests their own suite name on top of the shared fixture.
class KelvaneDoc : public LogFixture {};

TEST_F(KelvaneDoc, OpeningReadsTheLogsRows) {
    Exec("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES ('LOG-2', 'HORZ', 'W3')");
    Exec("INSERT INTO KV_WELL (UWI, STORAGE_UNITS, KB_ELEV) VALUES ('W3', 'imperial', 1234.5)");
    Exec("INSERT INTO KV_WELL_SECTION (UWI, VERT_PRINT_TOP_DEPTH, HORZ_PRINT_TOP_DEPTH, HORZ_PRINT_BASE_DEPTH) "
         "VALUES ('W3', 100, 1500, 2500)");
    // The first configuration by SEQ_NO is the log's; LOG_DEPTH is null.
    Exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE) VALUES ('LOG-2', 'LATER', 2, 600)");
    // The row with the lower SEQ_NO goes in second, so taking rows in the order of insertion would
    // wrongly pick LATER.
    Exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC) VALUES ('LOG-2', 'FIRST', 1, 96.7, 1)");
    const struct {
        const char* id;
        double width;
        const char* display;
    } tracks[] = {{"A", 1.5, "Y"}, {"B", 2, "n"}, {"C", 3, "N"}, {"D", 4, "No"}, {"E", 0.5, ""}};
    for (const auto& t : tracks)
        Exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES ('LOG-2', 'FIRST', ?, 1, ?, ?)",
             {t.id, t.width, t.display});
    // A wide track of the other configuration: if it were counted too, the width sum below would
    // be 13 instead of 4.
    Exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, WIDTH, DISPLAY) VALUES ('LOG-2', 'LATER', 'Z', 9, 'Y')");

    auto doc = Open("LOG-2");
    EXPECT_EQ(doc->GetLogId(), "LOG-2");
    EXPECT_EQ(doc->GetUwi(), "W3");
    EXPECT_EQ(doc->m_pConfigSet->m_ID, "FIRST");
    EXPECT_FALSE(doc->m_isVertical);
    EXPECT_EQ(doc->m_units, "I");
    // The log is horizontal, so its print range comes from the HORZ columns, and the vertical top
    // of 100 in the same row is ignored.
    EXPECT_DOUBLE_EQ(doc->m_printTopDepth, 1500.0);
    EXPECT_DOUBLE_EQ(doc->m_printBaseDepth, 2500.0);
    // With LOG_DEPTH null the window starts at the print top.
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1500.0);
    // Right after opening, the bottom is one less than the top, 1500 - 1 = 1499. Code that reads
    // the range must not yet count on the top being the smaller value.
    EXPECT_DOUBLE_EQ(doc->m_bottomDepth, 1499.0);
    // The stored 96.7 is cut to a whole number, not rounded to 97.
    EXPECT_EQ(doc->m_logScale, 96);
    EXPECT_TRUE(doc->m_largeScale);
    // Tracks A, B and E are counted: 1.5 + 2 + 0.5 = 4. An empty DISPLAY counts as shown.
    EXPECT_DOUBLE_EQ(doc->m_trackWidthSum, 4.0); // "n" counts, "N" and "No" do not
    EXPECT_TRUE(doc->m_hasAccess);
    EXPECT_EQ(doc->m_pWellSet->m_KB_ELEV.GetValue(0), 1234.5);
}

TEST_F(KelvaneDoc, OrientationAndUnitsTable) {
    // Only the whole word HORZ, in either case, makes a log horizontal, so "Horizontal" is still
    // vertical. Units beginning with i, in either case, are imperial; the other texts, "feet" and
    // the empty one included, fall back to metric.
    const struct {
        const char* objType;
        const char* units;
        bool vertical;
        const char* letter;
    } cases[] = {{"HORZ", "imperial", false, "I"}, {"horz", "Metric", false, "M"}, {"vert", "feet", true, "M"},
                 {"", "", true, "M"},              {"Horizontal", "i", true, "I"}};
    for (const auto& c : cases) {
        Exec("UPDATE KV_PROJECT SET OBJ_TYPE = ? WHERE ID = 'LOG-1'", {c.objType});
        Exec("UPDATE KV_WELL SET STORAGE_UNITS = ? WHERE UWI = 'W1'", {c.units});
        auto doc = Open();
        EXPECT_EQ(doc->m_isVertical, c.vertical) << c.objType;
        EXPECT_EQ(doc->m_units, c.letter) << c.units;
    }
}

// A close stores only a top the user moved: an untouched log leaves the top a
// colleague stored meanwhile, and a log another user deleted gets no write.
TEST_F(KelvaneDoc, ACloseWritesTheTopOnlyWhenTheUserMovedIt) {
    {
        // The document closes when the inner block ends, and that is the moment a top would be
        // written.
        auto doc = Open();
        EXPECT_DOUBLE_EQ(doc->m_topDepth, 1000.0);
        Exec("UPDATE KV_LOG_CONFIGURATION SET LOG_DEPTH = 1500 WHERE ID = 'MAIN'");
    }
    // Writing the top regardless would have put 1000 back over the 1500 stored while the log was
    // open.
    EXPECT_DOUBLE_EQ(Number("SELECT LOG_DEPTH FROM KV_LOG_CONFIGURATION WHERE ID = 'MAIN'"), 1500.0);
    {
        auto doc = Open();
        EXPECT_DOUBLE_EQ(doc->m_topDepth, 1500.0);
        // The top is moved, so this close has something to store. Only the project row is deleted;
        // the configuration row stays and shows whether a write took place.
        doc->m_topDepth = 1600.0;
        Exec("DELETE FROM KV_PROJECT WHERE ID = 'LOG-1'");
    }
    EXPECT_DOUBLE_EQ(Number("SELECT LOG_DEPTH FROM KV_LOG_CONFIGURATION WHERE ID = 'MAIN'"), 1500.0);
}

TEST_F(KelvaneDoc, WindowTopIsStoredAsMeasuredDepthOnClose) {
    {
        auto doc = Open();
        EXPECT_DOUBLE_EQ(doc->m_topDepth, 1000.0);
        doc->m_topDepth = 1234.4;
    }
    // The depth is stored as a whole number, so 1234.4 comes back as 1234 when the log is opened
    // again.
    EXPECT_DOUBLE_EQ(Number("SELECT LOG_DEPTH FROM KV_LOG_CONFIGURATION WHERE ID = 'MAIN'"), 1234.0);
    auto again = Open();
    EXPECT_DOUBLE_EQ(again->m_topDepth, 1234.0);
}

TEST_F(KelvaneDoc, WellCachesOnePerWell) {
    auto doc = Open();
    // An empty UWI means the primary well of the log.
    CWellCache* primary = doc->GetWellCache("");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->m_strUwi, "W1");
    // The UWI is compared without regard to case; otherwise "w1" would get a second cache for the
    // same well.
    EXPECT_EQ(doc->GetWellCache("w1"), primary);
    EXPECT_EQ(primary->KbElevation(), 850.0);
    EXPECT_NE(doc->GetWellCache("W2"), primary);
    EXPECT_EQ(doc->m_wellCaches.size(), 2u);
    // FindWellCache only looks among the caches already made and gives null for others, whereas
    // GetWellCache made the two counted above.
    EXPECT_EQ(doc->FindWellCache("W9"), nullptr);
    // Without a master survey no conversion is possible.
    EXPECT_EQ(doc->GetSurveyedWellCache("W1"), nullptr);
    // -1 is the answer when no conversion is possible, so a caller has to test for it before using
    // the result as a depth.
    EXPECT_EQ(doc->MdToTvd("W1", 100, 0), -1.0);
}

TEST_F(KelvaneDoc, ScaleBoxParsesRefusesAndPersists) {
    auto doc = Open();
    // Activating the log is what fills the boxes of the selection bar from the document, here with
    // the stored scale of 240.
    doc->ActivateLog();
    EXPECT_EQ(host.scale.currentText(), "1:240");
    // Reads the row afresh at each call, so the document's value and the stored one are checked
    // separately.
    const auto stored = [&] { return Number("SELECT LOG_SCALE FROM KV_LOG_CONFIGURATION WHERE ID = 'MAIN'"); };
    // Zero, a value above the accepted 5000, text without a number and an empty box. Each is
    // refused and the scale in force stays.
    for (const char* bad : {"1:0", "1:6000", "1:abc", ""}) {
        host.scale.setEditText(bad);
        doc->OnScaleComboKillFocus();
        EXPECT_EQ(doc->m_logScale, 240) << bad;
    }
    EXPECT_EQ(stored(), 240.0);
    host.scale.setEditText("1:5000");
    doc->OnScaleComboKillFocus();
    EXPECT_EQ(doc->m_logScale, 5000);
    EXPECT_EQ(stored(), 5000.0);
    EXPECT_FALSE(doc->m_largeScale);
    // Only the parsed number reaches the statement.
    host.scale.setEditText("1:120 WHERE 1 = 1; DELETE FROM KV_PROJECT");
    doc->OnScaleComboKillFocus();
    EXPECT_EQ(stored(), 120.0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_PROJECT"), "1");
    EXPECT_TRUE(doc->m_largeScale);
    // Leaving the box without a change does nothing.
    Exec("UPDATE KV_LOG_CONFIGURATION SET LOG_SCALE = 77");
    // Entering the box notes its text, so that leaving can tell whether something was typed. The
    // 77 put into the row behind the document's back would be overwritten by a needless write.
    doc->OnScaleComboSetFocus();
    doc->OnScaleComboKillFocus();
    EXPECT_EQ(stored(), 77.0);
    // A chosen item applies at once.
    host.scale.setCurrentIndex(host.scale.findText("1:480"));
    doc->OnScaleComboSelChange();
    EXPECT_EQ(doc->m_logScale, 480);
    EXPECT_EQ(stored(), 480.0);
    // Refused entries are dropped silently: not one of the attempts above showed a message.
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(KelvaneDoc, InchScalesOfImperialLogs) {
    Exec("UPDATE KV_WELL SET STORAGE_UNITS = 'I' WHERE UWI = 'W1'");
    host.ratioScales = false;
    auto doc = Open();
    doc->ActivateLog();
    // An inch scale is 1200 divided by the ratio, since 100 feet are 1200 inches: 1200 / 240 = 5.
    EXPECT_EQ(host.scale.currentText(), "5\"");
    // Going the other way, the ratio is 1200 divided by the inches and cut to a whole number: 1200
    // / 7 = 171.4 gives 171, and 1200 / 0.25 gives 4800.
    const struct {
        const char* text;
        int scale;
    } cases[] = {{"7\"", 171}, {"0.5\"", 2400}, {"0.25\"", 4800}, {"50\"", 24}};
    for (const auto& c : cases) {
        host.scale.setEditText(c.text);
        doc->OnScaleComboKillFocus();
        EXPECT_EQ(doc->m_logScale, c.scale) << c.text;
        EXPECT_EQ(Number("SELECT LOG_SCALE FROM KV_LOG_CONFIGURATION"), double(c.scale)) << c.text;
    }
    // 1200 / 0.2 = 6000 is above the limit of 5000, so the entry is refused and the 24 of the last
    // case stays.
    host.scale.setEditText("0.2\"");
    doc->OnScaleComboKillFocus();
    EXPECT_EQ(doc->m_logScale, 24);
    // SetLogScale takes the ratio, not the inches, and the box shows the inches that belong to it:
    // 1200 / 1200 = 1.
    doc->SetLogScale(1200);
    EXPECT_EQ(host.scale.currentText(), "1\"");
    EXPECT_EQ(doc->m_logScale, 1200);
}

TEST_F(KelvaneDoc, AccuracyBoxParsesRefusesAndPersists) {
    auto doc = Open();
    doc->ActivateLog();
    EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.5);
    EXPECT_EQ(host.accuracy.currentText(), "0.5");
    // 7 and 0.001 lie outside the ends of the list, 5 and 0.01. Being absent from the list is no
    // reason to refuse: 0.3 is accepted further down.
    for (const char* bad : {"7", "0.001", "fine", "-1"}) {
        // Clears the chosen item, so that the handler has to read the typed text and not a list
        // entry.
        host.accuracy.setCurrentIndex(-1);
        host.accuracy.setEditText(bad);
        doc->OnAccuracyComboSelChange();
        EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.5) << bad;
    }
    doc->SetAccuracy(0.25);
    EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.25);
    EXPECT_EQ(Number("SELECT LOG_INC FROM KV_LOG_CONFIGURATION"), 0.25);
    host.accuracy.setCurrentIndex(-1);
    host.accuracy.setEditText("0.3 OR 1=1");
    doc->OnAccuracyComboSelChange();
    // Only the leading number is taken from the text; what follows it never becomes part of the
    // statement.
    EXPECT_EQ(Number("SELECT LOG_INC FROM KV_LOG_CONFIGURATION"), 0.3);
}

TEST_F(KelvaneDoc, InchAccuracyOfImperialLogsReopensExactly) {
    Exec("UPDATE KV_WELL SET STORAGE_UNITS = 'I' WHERE UWI = 'W1'");
    {
        auto doc = Open();
        doc->ActivateLog();
        EXPECT_EQ(host.accuracy.count(), 8); // the imperial list
        // On an imperial log this 6 means inches, while the step is kept and stored in feet: 6 /
        // 12 = 0.5.
        doc->SetAccuracy(6);
        EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.5);
        EXPECT_EQ(Number("SELECT LOG_INC FROM KV_LOG_CONFIGURATION"), 0.5);
    }
    {
        auto doc = Open();
        doc->ActivateLog();
        // The stored half foot is shown as inches again: 0.5 * 12 = 6.
        EXPECT_EQ(host.accuracy.currentText(), "6\"");
    }
    Exec("UPDATE KV_LOG_CONFIGURATION SET LOG_INC = 0.0833333333");
    auto doc = Open();
    doc->ActivateLog();
    // The stored ten digits are not quite 1/12. The document takes the exact step of the list
    // entry they belong to, which is why the comparison allows no tolerance.
    EXPECT_EQ(doc->m_accuracyStep, 1.0 / 12.0);
    EXPECT_EQ(host.accuracy.currentText(), "1\"");
    // The text with the inch mark makes this half an inch, 0.5 / 12 = 1/24 of a foot. The same
    // number without a text is half a foot, as the next test shows.
    doc->SetAccuracy(0.5, "0.5\"");
    EXPECT_EQ(doc->m_accuracyStep, 1.0 / 24.0);
}

// A metric log opened after an imperial one lists the metric steps again, and
// Screen Accuracy 0.5 is half a unit in either (not half an inch).
TEST_F(KelvaneDoc, EachLogListsTheAccuracyStepsOfItsUnits) {
    Exec("UPDATE KV_WELL SET STORAGE_UNITS = 'I' WHERE UWI = 'W1'");
    {
        auto doc = Open();
        doc->ActivateLog();
        EXPECT_EQ(host.accuracy.count(), 8);
        doc->SetAccuracy(0.5);
        EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.5);
        EXPECT_EQ(host.accuracy.currentText(), "6\"");
    }
    // Both logs use the same combo box of the host, so the eight imperial entries are still in it
    // when the metric log is opened and have to be replaced.
    Exec("UPDATE KV_WELL SET STORAGE_UNITS = 'M' WHERE UWI = 'W1'");
    auto doc = Open();
    doc->ActivateLog();
    ASSERT_EQ(host.accuracy.count(), 10);
    EXPECT_EQ(host.accuracy.itemText(3), "0.5");
    doc->SetAccuracy(0.5);
    EXPECT_DOUBLE_EQ(doc->m_accuracyStep, 0.5);
    EXPECT_EQ(Number("SELECT LOG_INC FROM KV_LOG_CONFIGURATION"), 0.5);
}

TEST_F(KelvaneDoc, DepthBoxListsAndStoresTypedDepths) {
    auto doc = Open();
    doc->ActivateLog();
    // Twelve different depths, 1500 to 1610, are more than either list holds. The bar keeps the
    // last 5 and the box the last 10, newest first.
    for (int i = 0; i < 12; ++i) {
        host.depth.setEditText(QString::number(1500 + 10 * i));
        doc->OnDepthComboKillFocus();
    }
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1610.0);
    EXPECT_EQ(host.bar.RecentDepths().size(), 5);
    EXPECT_EQ(host.bar.RecentDepths().front(), "1610");
    EXPECT_EQ(host.depth.count(), 10);
    EXPECT_EQ(host.depth.itemText(0), "1610");
    EXPECT_DOUBLE_EQ(Number("SELECT LOG_DEPTH FROM KV_LOG_CONFIGURATION"), 1610.0);
    // Typed again: neither list grows.
    host.depth.setEditText("1600");
    doc->OnDepthComboKillFocus();
    // 1600 is already in both lists, so typing it again must not add a second entry, though the
    // window still moves there.
    EXPECT_EQ(host.depth.count(), 10);
    EXPECT_EQ(host.bar.RecentDepths().count("1600"), 1);
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1600.0);
    // The focus leaving again after a scroll, nothing new typed: the scrolled
    // window stays; Enter goes there again.
    doc->m_topDepth = 1650.0;
    doc->OnDepthComboKillFocus();
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1650.0);
    doc->OnDepthComboEnter();
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1600.0);
    // Refused: the top stays.
    host.depth.setEditText("deep");
    doc->OnDepthComboKillFocus();
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1600.0);
    // While a layer tracks the mouse the box does nothing.
    doc->m_interactionLock = true;
    host.depth.setEditText("1700");
    doc->OnDepthComboKillFocus();
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1600.0);
    doc->m_interactionLock = false;
    // Go to Depth writes whole units into the box.
    host.goToAnswer = true;
    host.goToDepth = 123.6;
    doc->GoToDepth();
    // The depth is rounded before it is used, so 123.6 gives 124 in the box, as the top of the
    // window and in the stored row.
    EXPECT_EQ(host.depth.currentText(), "124");
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 124.0);
    EXPECT_DOUBLE_EQ(Number("SELECT LOG_DEPTH FROM KV_LOG_CONFIGURATION"), 124.0);
}

TEST_F(KelvaneDoc, DatabaseErrorsOfTheBoxesAreReported) {
    auto doc = Open();
    doc->ActivateLog();
    // The table is dropped after the log is open and active, so only the updates started from the
    // boxes can fail.
    Exec("DROP TABLE KV_LOG_CONFIGURATION");
    host.scale.setEditText("1:600");
    // The handler has to catch the database error itself and show it as a box; the exception must
    // not reach the caller.
    EXPECT_NO_THROW(doc->OnScaleComboKillFocus());
    host.accuracy.setCurrentIndex(host.accuracy.findText("0.1"));
    EXPECT_NO_THROW(doc->OnAccuracyComboSelChange());
    // One message for each of the two failed updates.
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
}

TEST_F(KelvaneDoc, ModelessWindowsCloseBeforeTheirPagesGo) {
    auto doc = Open();
    auto* sheet = new QWidget;
    sheet->setAttribute(Qt::WA_DeleteOnClose); // a sheet that deletes itself on closing
    // A QPointer turns null when its object is deleted, which makes the deletions visible. This
    // page is a child of the sheet and goes with it, while loosePage has no parent and is left for
    // the document to delete.
    QPointer<QWidget> page = new QWidget(sheet);
    QPointer<QWidget> loosePage = new QWidget;
    doc->SetModelessDialog(sheet, 40, nullptr);
    doc->m_pBitRecordsSheet = sheet;
    doc->m_pBitRecordsPage = page.data();
    doc->m_pPumpsPage = loosePage.data();
    sheet->show();
    doc->CloseModelessDialog();
    EXPECT_TRUE(doc->m_pModelessDialog.isNull());
    // The page is gone as soon as the call returns. No event loop has run, so the document does
    // not leave the deletion to a deferred delete. It must not delete the page a second time after
    // the sheet took it along.
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(loosePage.isNull());
    // Kind 0 means that no modeless window is open.
    EXPECT_EQ(doc->m_modelessKind, 0);
    // Undo closes an open data-entry dialog before the data is reloaded.
    QPointer<QWidget> formation = new QWidget;
    doc->SetModelessDialog(formation, 38, nullptr);
    // The undo list is empty here, and the dialog is closed all the same.
    doc->OnUndo();
    EXPECT_TRUE(formation.isNull());
    // One still open when the log closes goes with it.
    QPointer<QWidget> last = new QWidget;
    doc->SetModelessDialog(last, 13, nullptr);
    // Destroying the document is how a log is closed in these tests.
    doc.reset();
    EXPECT_TRUE(last.isNull());
}

TEST_F(KelvaneDoc, HeaderToggleIsStored) {
    auto doc = Open();
    // The fixture stores the header as off, so the first toggle turns it on and the second turns
    // it off again.
    doc->ToggleHeader();
    EXPECT_EQ(Scalar("SELECT HEADER_DISPLAY FROM KV_LOG_CONFIGURATION"), "Y");
    EXPECT_TRUE(doc->HeaderShown());
    doc->ToggleHeader();
    EXPECT_EQ(Scalar("SELECT HEADER_DISPLAY FROM KV_LOG_CONFIGURATION"), "N");
}

TEST_F(KelvaneDoc, DepthModeKeepsTheMeasuredDepthAtTheTop) {
    // The survey is stored before the document opens, so the well's cache can find it when the
    // mode changes.
    SeedSurvey("W1");
    auto doc = Open();
    doc->GetWellCache("");
    ASSERT_TRUE(doc->SetDepthMode(DepthMode::kTvd)) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
    EXPECT_EQ(doc->m_depthMode, DepthMode::kTvd);
    EXPECT_LT(doc->m_topDepth, 1000.0);
    // The window keeps showing the same place in the well: measured depth 1000 is a survey station
    // with a vertical depth of 980.
    EXPECT_NEAR(doc->m_topDepth, 980.0, 1e-6);
    EXPECT_NEAR(doc->ViewDepthToMd("W1", doc->m_topDepth, 0), 1000.0, 1e-6);
    EXPECT_EQ(host.mode.currentText(), "TVD");
    ASSERT_TRUE(doc->SetDepthMode(DepthMode::kSsl));
    // Subsea depth is the KB elevation minus the vertical depth, 850 - 980 = -130, so it falls as
    // the well goes deeper.
    EXPECT_NEAR(doc->m_topDepth, 850.0 - 980.0, 1e-6);
    ASSERT_TRUE(doc->SetDepthMode(DepthMode::kMd));
    // After two conversions the top is back at 1000, so changing modes does not make the window
    // drift.
    EXPECT_NEAR(doc->m_topDepth, 1000.0, 1e-6);
    EXPECT_EQ(host.mode.currentText(), "MD");
    // A horizontal-only mode converts nothing on a vertical log.
    doc->m_depthMode = DepthMode::kVs;
    // The depth comes back unchanged, and not as the -1 that an impossible conversion gives.
    EXPECT_EQ(doc->MdToViewDepth("W1", 1234.0, 0), 1234.0);
    // A box would mean that one of the mode changes complained; its text becomes the failure
    // message.
    for (const auto& b : ui->boxes)
        ADD_FAILURE() << b.text.toStdString();
}

TEST_F(KelvaneDoc, DepthModeNeedsTheMasterSurveys) {
    auto doc = Open();
    // Both wells get a cache first, because the mode change asks for a master survey for each well
    // that has one.
    doc->GetWellCache("W1");
    doc->GetWellCache("W2");
    host.mode.setCurrentIndex(0);
    EXPECT_FALSE(doc->SetDepthMode(DepthMode::kTvd));
    ASSERT_EQ(ui->boxes.size(), 3u); // one per well, then the primary's
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Master survey group does not exist. Please create it.\n\nIn the "
                                              "Master Survey Group window that opens now: type the Top Depth"));
    EXPECT_EQ(ui->boxes[2].text, "Master survey group for primary well does not exist.");
    EXPECT_EQ(ui->boxes[2].caption, "System Message");
    // The dialog was offered once for each well, the primary first, and changed nothing, so the
    // mode stays at MD and the box is set back to it.
    EXPECT_EQ(host.surveyDialogs, (std::vector<QString>{"W1", "W2"}));
    EXPECT_EQ(doc->m_depthMode, DepthMode::kMd);
    EXPECT_EQ(host.mode.currentText(), "MD");

    // The primary has one; the second well gets its group in the dialog.
    ui->boxes.clear();
    host.surveyDialogs.clear();
    SeedSurvey("W1");
    // The callback plays a user who creates the survey. The host's dialog returns false even so,
    // and the mode change succeeds because the survey is looked up again afterwards.
    host.onSurveyDialog = [this](const QString& uwi) { SeedSurvey(uwi); };
    EXPECT_TRUE(doc->SetDepthMode(DepthMode::kSsl));
    EXPECT_EQ(host.surveyDialogs, (std::vector<QString>{"W2"}));
    // W1 now has its survey and is not asked about, so the only message left is the one for W2.
    ASSERT_EQ(ui->boxes.size(), 1u);
    for (const auto& b : ui->boxes)
        EXPECT_TRUE(b.text.startsWith("Master survey group does not exist. Please create it.\n\nIn the Master "
                                          "Survey Group window"));
}

TEST_F(KelvaneDoc, UnsoundSurveyKeepsTheMode) {
    SeedSurvey("W1");
    // A station at measured depth 2500 with a vertical depth of 2600. A well cannot be deeper than
    // it is long, so this survey must not be used for conversions.
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE) "
         "VALUES ('W1', 'SYSTEM', 2500, 2600, 35)");
    auto doc = Open();
    doc->GetWellCache("");
    // A survey exists, so no dialog is offered. The error names the station and the well, and the
    // mode stays as it was.
    EXPECT_FALSE(doc->SetDepthMode(DepthMode::kTvd));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "TVD > MD at MD 2500.00 for W1.");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    EXPECT_EQ(doc->m_depthMode, DepthMode::kMd);
}

TEST_F(KelvaneDoc, BuffersRecordOnTheirOwnDocument) {
    CPercentSet percent(&tdb.db());
    // This table is not among those the fixture creates, and it has to exist before the buffer
    // reads or writes it.
    tdb.createTable(percent);
    // Two documents on the same log, each with its own well caches and its own undo list.
    auto owner = Open();
    auto other = Open();
    // The other log is the active one while the owner's buffer writes.
    auto previous = SetActiveDocProvider([&] { return static_cast<IKelvaneDoc*>(other.get()); });
    // The buffer comes from the owner's cache. Its actions must therefore go to the owner's undo
    // list, even though the provider names the other document as the active one.
    CPercentBuffer* buffer = owner->GetWellCache("")->GetPercentBuffer("P");
    ASSERT_NE(buffer, nullptr);
    auto* row = new CPercentData();
    row->m_strId = "P";
    row->m_strUWI = "W1";
    row->m_strTopDepth.SetText("100");
    row->m_strBaseDepth.SetText("110");
    row->m_strPctVal.SetText("40");
    // The status tells the commit what to do with the row: kAdded leads to an insert, which the
    // count below confirms.
    row->m_cStatus = CBufferDataObject::kAdded;
    QString error;
    ASSERT_TRUE(buffer->CommitChange(nullptr, row, &error, "Add Percent")) << error.toStdString();
    EXPECT_EQ(owner->m_pUndoRedo->UndoCount(), 1);
    EXPECT_EQ(other->m_pUndoRedo->UndoCount(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_PERCENT_LAYER"), "1");
    // Undo replays through the buffer and reloads.
    owner->m_topDepth = 2000;
    // The window was moved away to 2000 first, so that its return to 1000 can only come from the
    // undo.
    owner->OnUndo();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_PERCENT_LAYER"), "0");
    EXPECT_DOUBLE_EQ(owner->m_topDepth, 1000.0); // back where the change was made
    EXPECT_EQ(owner->m_pUndoRedo->RedoCount(), 1);
    // After the single undo the undo list is empty, so its menu item is disabled and shows the
    // bare word. Redo shows the text that was given with the change.
    kv::CmdUI undoUi(10359), redoUi(10360);
    owner->dispatchUpdate(undoUi);
    owner->dispatchUpdate(redoUi);
    EXPECT_FALSE(undoUi.enabled());
    EXPECT_EQ(undoUi.text().value_or(""), "Undo");
    EXPECT_TRUE(redoUi.enabled());
    EXPECT_EQ(redoUi.text().value_or(""), "Redo Add Percent");
    owner->OnRedo();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_PERCENT_LAYER"), "1");
    // The provider refers to a local variable of this test, so the former one has to be put back
    // before that document is destroyed.
    SetActiveDocProvider(previous);
}

TEST_F(KelvaneDoc, UndoListLimitAndGroupCounter) {
    auto doc = Open();
    CBuffer buffer; // replays nothing: the base undo succeeds
    // The group counter is static and shared by the documents, so its value is saved here and
    // restored at the end.
    const int saved = CUndoRedo::GroupCounter();
    CUndoRedo::SetGroupCounter(9999);
    // The last argument says whether an action starts a new group. The first three do, then each
    // odd number joins the even one before it, so 2 and 3 share a group, as do 4 and 5.
    for (int i = 0; i < 1002; ++i)
        doc->AddAction(0x20000, QString::number(i), &buffer, nullptr, nullptr, i < 3 || i % 2 == 0);
    // Of the 1002 actions 1001 remain, one above the limit of 1000. The limit is therefore not a
    // strict bound on the length of the list.
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), 1001);
    EXPECT_EQ(doc->m_pUndoRedo->Limit(), 1000);
    // 9999 -> 10000 -> 0 -> 1 over the first three new groups.
    CUndoRedo::SetGroupCounter(10000);
    doc->AddAction(0x20000, "wrap", &buffer, nullptr, nullptr, true);
    // Group numbers run up to 10000 and then start again at 0.
    EXPECT_EQ(doc->m_pUndoRedo->FrontUndoGroup(), 0);
    doc->AddAction(0x20000, "same", &buffer, nullptr, nullptr, false);
    // An action that does not start a group takes the number of the one in front of it.
    EXPECT_EQ(doc->m_pUndoRedo->FrontUndoGroup(), 0);
    doc->AddAction(0x20000, "next", &buffer, nullptr, nullptr, true);
    EXPECT_EQ(doc->m_pUndoRedo->FrontUndoGroup(), 1);
    // One undo takes a whole group.
    doc->AddAction(0x20000, "b", &buffer, nullptr, nullptr, false);
    doc->AddAction(0x20000, "c", &buffer, nullptr, nullptr, false);
    const int before = doc->m_pUndoRedo->UndoCount();
    doc->OnUndo();
    // "next", "b" and "c" share group 1, so one undo moves these three to the redo list and leaves
    // "same" and "wrap" of group 0 in place.
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), before - 3);
    EXPECT_EQ(doc->m_pUndoRedo->RedoCount(), 3);
    CUndoRedo::SetGroupCounter(saved);
}

} // namespace
