// The core interval and point test layers: bars and lines drawn per kind and
// device, tests added, selected and deleted with the mouse and the tools,
// filled from Rido-Stark samples and renumbered in one transaction.
#include "core_fixture.h"

#include "app/log_windows.h"
#include "app/undo_redo.h"
#include "data/core_test_buffer.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_interval_test_dlg.h"
#include "layers/core/core_interval_test_view.h"
#include "layers/core/core_point_test_dlg.h"
#include "layers/core/core_point_test_view.h"
#include "layers/core/rido_stark_dlg.h"
#include "layers/core/rido_stark_view.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

using kvtest::CoreLog;

// Fixture for the interval and point test layers. Rows are seeded and read back with plain SQL, so
// the expectations compare what is stored in the tables, not what a layer or tool holds in memory.
// Each helper writes for well W1 unless a test spells out its own INSERT.
class CoreTests : public CoreLog {
protected:
    // The tool windows are closed before the base class tears down its part. The null check covers
    // a test that ends before there is a document.
    void TearDown() override {
        if (doc)
            doc->CloseModelessDialog();
        CoreLog::TearDown();
    }
    // Writes the table directly, so a layer that has already loaded its samples does not see the
    // new row until its RidoStarkBuffer() is reloaded. Tests that add a sample after open() do
    // that themselves.
    void sample(const QString& id, double top, double base) {
        exec(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES ('W1', ?, ?, ?, 'd')"),
             {id, top, base});
    }
    // An empty ID is stored as NULL, which makes the test a free one; a test with sample IDs is a
    // locked one. Nothing here checks for a number in use, so two rows can share one TEST_ID.
    void test(int number, double top, QVariant base, const QString& topId = {}, const QString& baseId = {},
              const QString& type = QStringLiteral("L1"), const QString& single = QStringLiteral("n")) {
        exec(QStringLiteral("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_ID, BASE_ID, "
                            "TOP_DEPTH, BASE_DEPTH) VALUES ('W1', ?, ?, ?, ?, ?, ?, ?)"),
             {number, type, single, topId.isEmpty() ? QVariant() : QVariant(topId),
              baseId.isEmpty() ? QVariant() : QVariant(baseId), top, base});
    }
    // Point tests live in the same table as interval tests, told apart by SINGLE_POINT = 'y', with
    // neither a base depth nor sample IDs.
    void point(int number, double depth, const QString& type = QStringLiteral("L1")) {
        test(number, depth, QVariant(), {}, {}, type, QStringLiteral("y"));
    }
    // Number, top, base, top ID, base ID of the layer's tests of one kind by depth.
    std::vector<QStringList> tests(const QString& single = QStringLiteral("n"), const QString& type = QStringLiteral("L1")) {
        // The order is by depth first and number second, so an expected list reads down the log
        // and its numbers may look unsorted. There is no filter on the well.
        auto out = rows(QStringLiteral("SELECT TEST_ID, TOP_DEPTH, BASE_DEPTH, TOP_ID, BASE_ID FROM KV_CORE_TEST WHERE "
                                       "SINGLE_POINT = '") +
                        single + QStringLiteral("' AND TEST_TYPE = '") + type +
                        QStringLiteral("' ORDER BY TOP_DEPTH, TEST_ID"));
        // A point test has no base and no IDs; cutting the row to its first two columns lets
        // expectations name just number and depth.
        if (single == QLatin1String("y"))
            for (QStringList& r : out)
                r = r.mid(0, 2);
        return out;
    }
    // Sets which kind of interval test is edited: on for tests tied to samples, off for free ones.
    // It can be switched while a pane is open, since the layer goes by the new value at the next
    // paint or press.
    void lock(bool on) {
        kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("LockDS"), on ? 1 : 0);
    }
    // The layer row has to be stored before makePane(), which builds the pane's layers from it.
    // clickRow decides what the tool starts on: a row inside a test shows that test, a row away
    // from all of them shows none. The result is null when no layer of type View came up, so
    // callers assert on it first.
    template <class View>
    View* open(int type, int clickRow) {
        addLayer(type);
        makePane();
        auto* v = layer<View>();
        if (v)
            v->OpenTool(10, clickRow);
        return v;
    }
    // Finishes a drag that OnLayerLButtonDown began, which is why a tracker must be active
    // already. The ASSERT leaves just this helper, not the calling test, so a missing tracker is
    // reported and the test runs on to its own checks.
    void dragTo(int x, int y) {
        CRectTrackerBase* t = pane->ActiveTracker();
        ASSERT_NE(t, nullptr);
        t->OnMouseMove(x, y);
        t->OnButtonUp(x, y);
    }
    // A write of TEST_ID = 1 fails inside the database: the second pass of a renumbering.
    void failSecondPass() {
        // The trigger acts on updates alone, so a test numbered 1 can still be inserted. It stays
        // in force until the caller drops it, which has to happen before a renumbering can
        // succeed. PostgreSQL needs a separate function for the body; CREATE OR REPLACE lets that
        // function be there from an earlier run.
        if (tdb.isPostgres()) {
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_fail_one() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.TEST_ID = 1 THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END $$ "
                                "LANGUAGE plpgsql"));
            exec(QStringLiteral("CREATE TRIGGER kv_fail_one BEFORE UPDATE ON KV_CORE_TEST FOR EACH ROW "
                                "EXECUTE FUNCTION kv_fail_one()"));
        } else {
            // In SQLite, RAISE(ABORT) takes back the failing statement but keeps earlier
            // statements of the same transaction. The old numbers therefore come back only if the
            // renumbering itself rolls back.
            exec(QStringLiteral("CREATE TRIGGER kv_fail_one BEFORE UPDATE ON KV_CORE_TEST WHEN NEW.TEST_ID = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
        }
    }
};

// qRgb sets full alpha, so comparing with these values also demands an opaque pixel.
const QRgb kRed = qRgb(255, 100, 100), kGrey = qRgb(100, 100, 100), kWhite = qRgb(255, 255, 255);

TEST_F(CoreTests, IntervalBarsGreyOrRedByTheKindEditedAndAllRedPrinted) {
    sample(QStringLiteral("1"), 1010, 1020);
    test(1, 1030, 1035, QStringLiteral("1"), QStringLiteral("1"));          // locked: drawn over sample 1
    test(2, 1040, 1050);                                                    // free
    test(3, 1060, 1070, QStringLiteral("gone"), QStringLiteral("gone"));    // its sample is missing
    test(4, 1090, 1080);                                                    // top below base
    addLayer(74);
    makePane();
    ASSERT_NE(layer<CCoreIntervalTestView>(), nullptr);
    // On the screen the kind that "LockDS" selects for editing is red and the other kind grey; on
    // paper both are red whatever the setting. The four rows are all the combinations of the two
    // flags.
    struct Case {
        bool lockDs, printing;
        QRgb locked, free;
    } cases[] = {{true, false, kRed, kGrey}, {false, false, kGrey, kRed}, {true, true, kRed, kRed},
                 {false, true, kRed, kRed}};
    // One pane serves all four cases: the setting has to take effect at the next render without
    // the layer being built again.
    for (const Case& c : cases) {
        lock(c.lockDs);
        const QImage img = render(96, c.printing);
        // A frame of the bar's colour inside its blue edge; the middle shows what lies beneath.
        EXPECT_EQ(img.pixel(20, row(1010) + 2), c.locked) << c.lockDs << c.printing;
        EXPECT_EQ(img.pixel(20, row(1015)), kWhite);
        EXPECT_EQ(img.pixel(20, row(1032)), kWhite); // not at its own depths
        EXPECT_EQ(img.pixel(20, row(1040) + 2), c.free) << c.lockDs << c.printing;
        EXPECT_EQ(img.pixel(0, row(1045)), qRgb(0, 0, 255));
        EXPECT_EQ(img.pixel(20, row(1065)), kWhite);
        EXPECT_EQ(img.pixel(20, row(1085)), kWhite);
    }
    // The highest number is taken from all stored tests, including number 4, whose top lies below
    // its base. A new test would otherwise be given a number already in use.
    EXPECT_EQ(layer<CCoreIntervalTestView>()->m_dHighest, 4.0);
}

// With "LockDS" on, a drag joins the sample under the press to the sample under the release, and
// the test takes its depths and IDs from those samples. With it off, the depths of the two mouse
// points are stored and the IDs stay empty.
TEST_F(CoreTests, FreeAndLockedTestsAddedDraggedDownAndUp) {
    sample(QStringLiteral("1"), 1010, 1020);
    sample(QStringLiteral("2"), 1020, 1030);
    sample(QStringLiteral("3"), 1030, 1040);
    sample(QStringLiteral("NA"), 1040, 1050);
    // Number 7 is the highest at the start, so the tests added below must become 8, 9 and 10,
    // although it lies deepest.
    test(7, 1080, 1090);
    lock(true);
    auto* v = open<CCoreIntervalTestView>(74, row(1100));
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->Tool(), nullptr);
    // Down from sample 1 into sample 2.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1015)));
    // The press at 1015 is in sample 1 (1010-1020) and the release at 1025 in sample 2
    // (1020-1030). The stored test runs from 1010 to 1030, the outer edges of the two samples, not
    // from 1015 to 1025.
    dragTo(50, row(1025));
    // Up from sample 3 into sample 2: the upper sample gives the top.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1035)));
    // Sample 3 (1030-1040) was pressed first, yet the result is 1020-1040 with IDs 2 and 3: the
    // ends are put in depth order before they are stored.
    dragTo(50, row(1025));
    // An end on "NA" adds nothing.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1035) + 3));
    EXPECT_EQ(pane->ActiveTracker(), nullptr); // the click selected the locked test there
    // Free tests while "LockDS" is off; numbers go on from the highest stored.
    lock(false);
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1060)));
    // A free test keeps the mouse depths, 1060 and 1070, as there is no sample to take edges from.
    dragTo(50, row(1070));
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"8", "1010", "1030", "1", "2"},
                                                 {"9", "1020", "1040", "2", "3"},
                                                 {"10", "1060", "1070", "", ""},
                                                 {"7", "1080", "1090", "", ""}}));
    lock(true);
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1005)));
    EXPECT_EQ(pane->ActiveTracker(), nullptr); // beside every sample: nothing to drag
    sample(QStringLiteral("4"), 1100, 1110);
    // Sample 4 was inserted behind the layer's back; without this the press at 1105 would find no
    // sample and start no drag.
    v->RidoStarkBuffer()->Reload();
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1105)));
    // The press on sample 4 is good enough to start a drag, so the refusal comes at the release.
    // The count stays at four.
    dragTo(50, row(1045)); // ends on "NA"
    EXPECT_EQ(tests().size(), 4u);
}

// "LockDS" is on by default, and the tool's fields store a free test: a
// press on a stored test selects it, of either kind, and keeps it when it is
// the one shown. Typing held for it is asked about before another test is
// shown: Cancel keeps it, No drops it.
TEST_F(CoreTests, APressOnAStoredTestSelectsItAskingFirstAboutTyping) {
    sample(QStringLiteral("1"), 1010, 1020);
    test(1, 1045, 1049);
    test(2, 1010, 1020, QStringLiteral("1"), QStringLiteral("1"));
    lock(true);
    auto* v = open<CCoreIntervalTestView>(74, row(1047));
    ASSERT_NE(v, nullptr);
    render();
    // A QPointer turns null by itself if the tool is deleted, so a later check fails cleanly
    // instead of reading a dead window.
    QPointer<CCoreIntervalTestDlg> tool = v->Tool();
    ASSERT_TRUE(tool);
    // Gives 0 when the tool shows no stored test; the numbers used here start at 1, so the two
    // cases cannot be confused.
    const auto shown = [&] {
        return tool->m_current ? tool->m_current->m_strTestId.GetValue(0.0) : 0.0;
    };
    ASSERT_EQ(shown(), 1.0);
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1047)));
    // With no tracker the press was taken as a selection, not as the start of a new test.
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    EXPECT_EQ(shown(), 1.0);
    EXPECT_EQ(tool->m_dTop, 1045.0);
    EXPECT_EQ(tool->m_dBase, 1049.0);

    auto* base = qobject_cast<QLineEdit*>(tool->item(CCoreIntervalTestDlg::IdBase));
    ASSERT_NE(base, nullptr);
    QTest::mouseClick(base, Qt::LeftButton);
    // Ctrl+A selects the old text so that the typed digits replace it; otherwise "1050" would be
    // added to what the field already holds.
    QTest::keyClick(base, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(base, QStringLiteral("1050"));
    ASSERT_TRUE(kv::HoldsTyping(tool));
    // The test shown: its typing stays.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1046)));
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_TRUE(kv::HoldsTyping(tool));
    // The order of the answers matters. Cancel leaves test 1 shown with its typing, so the same
    // press can ask again in the second round. No drops the typing and moves on to test 2; were it
    // first, there would be nothing left to ask about.
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo)}) {
        rui->boxes.clear();
        rui->answers = {answer};
        ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1015)));
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_EQ(rui->boxes.front().text,
                  QStringLiteral("Save what was typed in \"Core Interval Test\"?"));
        EXPECT_EQ(pane->ActiveTracker(), nullptr);
    }
    EXPECT_EQ(shown(), 2.0);
    EXPECT_FALSE(kv::HoldsTyping(tool));
    // The base of test 1 is still 1049, so the typed 1050 was not written by either answer.
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"2", "1010", "1020", "1", "1"},
                                                 {"1", "1045", "1049", "", ""}}));
    // The box of the No round is cleared first, so that an empty list afterwards proves that New
    // followed by Cancel, with nothing typed, asks no question. Pending events are run to catch
    // one that would come late.
    rui->boxes.clear();
    tool->clickButton(CCoreIntervalTestDlg::IdNew);
    tool->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rui->boxes.empty());
}

// Fill replaces the layer's interval tests with one test per sample, numbered from 1 by depth.
// Samples named "NA" or "lc" give no test, whichever case they are written in as here.
TEST_F(CoreTests, FillTakesOnlySampledIntervalsAndOneUndoRestores) {
    sample(QStringLiteral("NA"), 1010, 1020);
    sample(QStringLiteral("lc"), 1020, 1030);
    test(1, 1010, 1020);
    // This test of another type and the point test below share the table with the tests being
    // replaced, and both must outlive the Fill.
    test(5, 1030, 1040, {}, {}, QStringLiteral("L2"));
    point(1, 1015);
    auto* v = open<CCoreIntervalTestView>(74, row(1100));
    ASSERT_NE(v, nullptr);
    const int undo = doc->m_pUndoRedo->UndoCount();
    // Both samples are skipped, so this Fill removes test 1 and adds nothing. That is still a
    // change, and it must be one undo entry that brings the row back.
    v->OnCommand(CCoreIntervalTestView::IdFill);
    EXPECT_TRUE(tests().empty());
    EXPECT_EQ(tests(QStringLiteral("n"), QStringLiteral("L2")).size(), 1u);
    EXPECT_EQ(tests(QStringLiteral("y")).size(), 1u);
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), undo + 1);
    doc->OnUndo();
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"1", "1010", "1020", "", ""}}));
    EXPECT_EQ(tests(QStringLiteral("n"), QStringLiteral("L2")).size(), 1u);
    sample(QStringLiteral("A"), 1040, 1050);
    sample(QStringLiteral("B"), 1050, 1060);
    v->RidoStarkBuffer()->Reload();
    v->OpenTool(10, row(1100));
    v->OnCommand(CCoreIntervalTestView::IdFill);
    // The restored test 1 is gone again, and the samples A and B supply numbers 1 and 2 with their
    // own ID at both ends.
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"1", "1040", "1050", "A", "A"}, {"2", "1050", "1060", "B", "B"}}));
}

TEST_F(CoreTests, BandDeleteAndTheClickedOfTwoTestsWithOneNumber) {
    // Two tests with the number 3 at different depths: a delete that went by number alone could
    // take the wrong one, or both.
    test(3, 1010, 1020);
    test(3, 1040, 1050);
    test(4, 1060, 1070);
    lock(false);
    auto* v = open<CCoreIntervalTestView>(74, row(1100));
    ASSERT_NE(v, nullptr);
    // The menu's Delete takes the test under the menu point, not the first of its number.
    v->ShowContextMenu(0, 10, row(1045));
    // The command works on the point remembered by ShowContextMenu, so the menu has to be opened
    // first. Depth 1045 lies in the second of the two tests numbered 3, and the one at 1010 must
    // stay.
    v->OnCommand(CCoreIntervalTestView::IdDelete);
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"3", "1010", "1020", "", ""}, {"4", "1060", "1070", "", ""}}));
    rui->answers.push_back(kv::IdYes);
    // Shift turns the drag into a band for deleting. The answer has to be queued beforehand,
    // because the question comes up during the release inside dragTo. The band 1005-1075 encloses
    // both remaining tests.
    ASSERT_TRUE(v->OnLayerLButtonDown(CCoreIntervalTestView::kShiftKey, 10, row(1005)));
    dragTo(50, row(1075));
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("Do you wish to delete all Core Interval Tests between 1005.00 and 1075.00?"));
    EXPECT_TRUE(tests().empty());
}

// A renumbering that fails part way must leave every old number in place, and one that succeeds
// must touch the interval tests alone.
TEST_F(CoreTests, RenumberingIsOneTransaction) {
    test(9, 1040, 1050);
    test(5, 1010, 1020);
    point(8, 1030);
    point(6, 1060);
    auto* v = open<CCoreIntervalTestView>(74, row(1100));
    ASSERT_NE(v, nullptr);
    failSecondPass();
    const size_t shown = rui->boxes.size();
    // By depth, 5 is to become 1 and 9 to become 2, and the trigger refuses the 1. The call
    // reports the failure by its result and by exactly one message box.
    EXPECT_FALSE(v->RenumberIntervals());
    ASSERT_EQ(rui->boxes.size(), shown + 1);
    EXPECT_TRUE(rui->boxes.back().caption.isEmpty());
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"5", "1010", "1020", "", ""}, {"9", "1040", "1050", "", ""}}));
    // PostgreSQL wants the table named when a trigger is dropped, while SQLite accepts no ON
    // clause there.
    exec(QStringLiteral("DROP TRIGGER kv_fail_one") + (tdb.isPostgres() ? QStringLiteral(" ON KV_CORE_TEST") : QString()));
    v->OnCommand(CCoreIntervalTestView::IdRenumber);
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"1", "1010", "1020", "", ""}, {"2", "1040", "1050", "", ""}}));
    // The point tests have the same type and sit in the same table, yet keep 8 and 6.
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"8", "1030"}, {"6", "1060"}}));
}

TEST_F(CoreTests, IntervalToolSavesAndAddsFromTheFields) {
    test(4, 1010, 1020);
    lock(false);
    auto* v = open<CCoreIntervalTestView>(74, row(1015));
    ASSERT_NE(v, nullptr);
    CCoreIntervalTestDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_current, nullptr);
    // With "LockDS" off the depths are typed by hand and the sample IDs cannot be edited.
    EXPECT_TRUE(tool->isItemEnabled(CCoreIntervalTestDlg::IdTop));
    EXPECT_FALSE(tool->isItemEnabled(CCoreIntervalTestDlg::IdTopId));
    // The rows are read again (a colleague's changes, Refresh Data) while the
    // test is shown: the tool still writes the test it shows.
    v->m_pBuffer->Reload();
    tool->setItemText(CCoreIntervalTestDlg::IdBase, QStringLiteral("1025"));
    tool->clickButton(CCoreIntervalTestDlg::IdSave);
    // New detaches the tool from test 4, so the next Save adds a row instead of changing that one.
    // It gets number 5, one above the highest stored.
    tool->clickButton(CCoreIntervalTestDlg::IdNew);
    tool->setItemText(CCoreIntervalTestDlg::IdTop, QStringLiteral("1030"));
    tool->setItemText(CCoreIntervalTestDlg::IdBase, QStringLiteral("1035"));
    tool->clickButton(CCoreIntervalTestDlg::IdSave);
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"4", "1010", "1025", "", ""}, {"5", "1030", "1035", "", ""}}));
    tool->clickButton(CCoreIntervalTestDlg::IdDelete);
    EXPECT_EQ(tests().size(), 1u);
}

// Fill and Renumber write the whole set anew with the tool open on a test:
// the tool then shows the stored test at that place, and its Save updates it
// (no second row). The point tool's Save after Renumber alike.
TEST_F(CoreTests, AfterFillOrRenumberTheIntervalToolsSaveUpdatesTheTestItShows) {
    sample(QStringLiteral("A"), 1040, 1050);
    test(9, 1040, 1050);
    test(5, 1010, 1020);
    lock(false);
    auto* v = open<CCoreIntervalTestView>(74, row(1045));
    ASSERT_NE(v, nullptr);
    CCoreIntervalTestDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_current, nullptr);
    // The tool was opened on number 9 at 1040-1050, which is number 2 after this. A tool still
    // holding the old row would update nothing or add a third row on Save.
    v->OnCommand(CCoreIntervalTestView::IdRenumber);
    ASSERT_EQ(tests(), (std::vector<QStringList>{{"1", "1010", "1020", "", ""}, {"2", "1040", "1050", "", ""}}));
    ASSERT_NE(tool->m_current, nullptr);
    EXPECT_EQ(tool->itemText(CCoreIntervalTestDlg::IdBase).toDouble(), 1050.0);
    tool->setItemText(CCoreIntervalTestDlg::IdBase, QStringLiteral("1055"));
    tool->clickButton(CCoreIntervalTestDlg::IdSave);
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"1", "1010", "1020", "", ""}, {"2", "1040", "1055", "", ""}}));
    // Fill: the free test gives way to the sample's; the tool shows that one.
    exec(QStringLiteral("UPDATE KV_CORE_TEST SET BASE_DEPTH = 1050 WHERE TEST_ID = 2"));
    // The base was set back to 1050 by SQL, so the layer has to read the rows again before Fill
    // works with them.
    v->m_pBuffer->Reload();
    v->OnCommand(CCoreIntervalTestView::IdFill);
    ASSERT_EQ(tests(), (std::vector<QStringList>{{"1", "1040", "1050", "A", "A"}}));
    ASSERT_NE(tool->m_current, nullptr);
    EXPECT_EQ(tool->itemText(CCoreIntervalTestDlg::IdTopId), QStringLiteral("A"));
    // Saving the sample's test without a change must leave one row and keep both of its IDs, even
    // though "LockDS" is off.
    tool->clickButton(CCoreIntervalTestDlg::IdSave);
    EXPECT_EQ(tests(), (std::vector<QStringList>{{"1", "1040", "1050", "A", "A"}}));
}

// The numbers run against the depths here, 8 above 6, so the result shows that depth decides: 1030
// becomes 1 and 1060 becomes 2.
TEST_F(CoreTests, AfterRenumberThePointToolsSaveUpdatesTheTestItShows) {
    point(8, 1030);
    point(6, 1060);
    auto* p = open<CCorePointTestView>(76, row(1090));
    ASSERT_NE(p, nullptr);
    CCorePointTestDlg* pointTool = p->Tool();
    ASSERT_NE(pointTool, nullptr);
    // The marker stands just above its line, so the press goes five pixels higher than the row of
    // 1060.
    ASSERT_TRUE(p->OnLayerLButtonDown(0, 5, row(1060) - 5));
    ASSERT_EQ(pointTool->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1060.0);
    p->OnCommand(CCorePointTestView::IdRenumber);
    ASSERT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"1", "1030"}, {"2", "1060"}}));
    pointTool->setItemText(CCorePointTestDlg::IdDepth, QStringLiteral("1065"));
    pointTool->clickButton(CCorePointTestDlg::IdSave);
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"1", "1030"}, {"2", "1065"}}));
}

// The tests of W1 are there to stay untouched. They share types and depth range with those of W2,
// so a write or renumbering that left the well out of its condition would change their numbers 3
// and 4.
TEST_F(CoreTests, ALayerOfASecondWellWritesAndRenumbersThatWell) {
    test(3, 1010, 1020);
    point(4, 1010);
    for (const auto& [number, top, single] : std::vector<std::tuple<int, double, const char*>>{
             {9, 1040, "n"}, {7, 1050, "n"}, {5, 1040, "y"}})
        exec(QStringLiteral("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W2', ?, ?, ?, ?, ?)"),
             {number, single == QLatin1String("y") ? QStringLiteral("L2") : QStringLiteral("L1"),
              QString::fromLatin1(single), top, top + 5});
    lock(false);
    addLayer(74, QStringLiteral("UWI = 'W2'"));
    // The second layer shows type L2 and gets its own SEQ_NO, which puts it after the interval
    // layer in m_layers; the casts below count on that order.
    addLayer(76, QStringLiteral("UWI = 'W2', SEQ_NO = 2"), QStringLiteral("L2"));
    makePane();
    ASSERT_EQ(pane->m_layers.size(), 2u);
    auto* intervals = dynamic_cast<CCoreIntervalTestView*>(pane->m_layers[0].get());
    auto* points = dynamic_cast<CCorePointTestView*>(pane->m_layers[1].get());
    ASSERT_TRUE(intervals && points);
    intervals->OpenTool(10, row(1100));
    ASSERT_NE(intervals->Tool(), nullptr);
    intervals->Tool()->clickButton(CCoreIntervalTestDlg::IdNew);
    intervals->Tool()->setItemText(CCoreIntervalTestDlg::IdTop, QStringLiteral("1030"));
    intervals->Tool()->setItemText(CCoreIntervalTestDlg::IdBase, QStringLiteral("1035"));
    intervals->Tool()->clickButton(CCoreIntervalTestDlg::IdSave);
    // The new test at 1030 comes before the stored ones at 1040 and 1050, so they become 1, 2 and
    // 3, in place of the old 9 and 7.
    EXPECT_TRUE(intervals->RenumberIntervals());
    points->OpenTool(10, row(1100));
    ASSERT_NE(points->Tool(), nullptr);
    points->Tool()->clickButton(CCorePointTestDlg::IdNew);
    points->Tool()->setItemText(CCorePointTestDlg::IdDepth, QStringLiteral("1020"));
    points->Tool()->clickButton(CCorePointTestDlg::IdSave);
    EXPECT_TRUE(points->RenumberTests());
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, TEST_TYPE, SINGLE_POINT, TEST_ID, TOP_DEPTH FROM KV_CORE_TEST "
                                  "ORDER BY UWI, SINGLE_POINT, TOP_DEPTH")),
              (std::vector<QStringList>{{"W1", "L1", "n", "3", "1010"},
                                        {"W1", "L1", "y", "4", "1010"},
                                        {"W2", "L1", "n", "1", "1030"},
                                        {"W2", "L1", "n", "2", "1040"},
                                        {"W2", "L1", "n", "3", "1050"},
                                        {"W2", "L2", "y", "1", "1020"},
                                        {"W2", "L2", "y", "2", "1040"}}));
}

// The first argument is the ready text of the depth, and it is used for metric logs as it stands.
// For imperial logs the label is worked out from the number: 1234.25 is 1234 feet and 0.25 * 12 =
// 3.00 inches. A whole foot leaves the inches out but keeps the space after the foot mark.
TEST(CorePointLabels, FeetAndInchesOnImperialLogs) {
    const struct {
        double depth;
        bool metric;
        const char* want;
    } cases[] = {{234.5, false, "234' 6.00\""}, {234, false, "234' "}, {1234.25, false, "1234' 3.00\""},
                 {234.5, true, "234.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(CCorePointTestView::DepthLabel(QStringLiteral("234.50"), c.depth, c.metric), QLatin1String(c.want))
            << c.depth;
}

TEST_F(CoreTests, PointLinesAndMarkersOnlyOnTheScreen) {
    point(1, 1020);
    addLayer(76);
    makePane();
    ASSERT_NE(layer<CCorePointTestView>(), nullptr);
    const QImage screen = render();
    EXPECT_EQ(screen.pixel(150, row(1020)), qRgb(0, 0, 255));
    // The red square is a handle for the mouse, so the print checked below must lack it while
    // keeping the blue line.
    EXPECT_EQ(screen.pixel(5, row(1020) - 5), qRgb(255, 0, 0));
    const QImage printed = render(96, true);
    EXPECT_EQ(printed.pixel(150, row(1020)), qRgb(0, 0, 255));
    EXPECT_NE(printed.pixel(5, row(1020) - 5), qRgb(255, 0, 0));
}

// Opened away from every test the tool starts a new one there, and Delete
// deletes nothing; a test picked by its marker is the one Delete takes.
TEST_F(CoreTests, PointMarkerSquareAndDeleteFromTheToolTakesTheTestShown) {
    point(1, 1010);
    point(2, 1020);
    auto* v = open<CCorePointTestView>(76, row(1015));
    ASSERT_NE(v, nullptr);
    CCorePointTestDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1015.0);
    EXPECT_EQ(tool->m_current, nullptr);
    const int y = row(1020);
    // The marker takes the ten columns 0 to 9 and the ten rows y - 10 to y - 1, so x = 10, the
    // line itself at y, and y - 11 all miss. A hit gives the index of the test, here 1 for the
    // second one, not its TEST_ID; -1 means no marker there.
    const struct {
        int x, y, want;
    } hits[] = {{0, y - 10, 1}, {9, y - 1, 1}, {10, y - 5, -1}, {5, y, -1}, {5, y - 11, -1}};
    for (const auto& h : hits)
        EXPECT_EQ(v->FindPointTestAt(h.x, h.y), h.want) << h.x << ' ' << h.y;
    // No stored test is shown, so m_current is null and both rows must remain.
    tool->clickButton(CCorePointTestDlg::IdDelete);
    EXPECT_EQ(tests(QStringLiteral("y")).size(), 2u);
    EXPECT_TRUE(v->OnLayerLButtonDown(0, 5, y - 5));
    EXPECT_EQ(tool->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1020.0);
    tool->clickButton(CCorePointTestDlg::IdDelete);
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"1", "1010"}}));
    EXPECT_EQ(tool->m_dDepth, 1010.0); // the test above is shown next
}

TEST_F(CoreTests, PointDoubleClickAddsAtTheCursorAndRenumberIsOneTransaction) {
    point(4, 1010);
    point(2, 1050, QStringLiteral("L2"));
    auto* v = open<CCorePointTestView>(76, row(1090));
    ASSERT_NE(v, nullptr);
    // The new test takes its depth from the document's cursor, so the cursor has to be moved
    // before the double click.
    doc->UpdateCursorDepth(row(1030));
    v->OnLayerDoubleClick(0, 10, row(1030));
    // Number 5 follows the highest of type L1, which is 4.
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"4", "1010"}, {"5", "1030"}}));
    failSecondPass();
    EXPECT_FALSE(v->RenumberTests());
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"4", "1010"}, {"5", "1030"}}));
    exec(QStringLiteral("DROP TRIGGER kv_fail_one") + (tdb.isPostgres() ? QStringLiteral(" ON KV_CORE_TEST") : QString()));
    v->ShowContextMenu(0, 10, row(1040));
    ASSERT_FALSE(v->m_lastMenu.empty());
    EXPECT_EQ(v->m_lastMenu.front().id, CCorePointTestView::IdRenumber);
    const size_t shown = rui->boxes.size();
    v->OnCommand(CCorePointTestView::IdRenumber);
    EXPECT_EQ(tests(QStringLiteral("y")), (std::vector<QStringList>{{"1", "1010"}, {"2", "1030"}}));
    ASSERT_EQ(rui->boxes.size(), shown + 1) << "renumbering says nothing";
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("The 2 tests of \"L1\" are numbered 1 to 2 by depth."));
    EXPECT_EQ(tests(QStringLiteral("y"), QStringLiteral("L2")), (std::vector<QStringList>{{"2", "1050"}}));
    // One test is spoken of as one.
    exec(QStringLiteral("DELETE FROM KV_CORE_TEST WHERE TOP_DEPTH = 1030"));
    // The row at 1030 was deleted by SQL without a Reload, and the message must still speak of the
    // one test left.
    v->OnCommand(CCorePointTestView::IdRenumber);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("The one test of \"L1\" is numbered 1."));
}

// On an imperial log a point test keeps the cursor depth to the inch, not
// to the hundredth of a foot the cursor shows.
TEST_F(CoreTests, PointOnAnImperialLogKeepsTheCursorDepthWhole) {
    auto* v = open<CCorePointTestView>(76, row(1090));
    ASSERT_NE(v, nullptr);
    doc->m_units = QStringLiteral("F");
    // Depths now step by one inch, 1/12 of a foot, so the pixel below 1030 stands for 1030.0833.
    doc->m_accuracyStep = 1.0 / 12.0;
    doc->UpdateCursorDepth(row(1030) + 1);
    v->OnLayerDoubleClick(0, 10, row(1030) + 1);
    const std::vector<QStringList> stored = tests(QStringLiteral("y"));
    ASSERT_EQ(stored.size(), 1u);
    // Rounded to the 1030.08 of the display, the depth would be off by 0.0033, far outside this
    // tolerance.
    EXPECT_NEAR(stored[0][1].toDouble(), 1030.0 + 1.0 / 12.0, 1e-6);
}

// F1 in each core tool opens its own topic.
TEST(CoreTools, F1OpensEachToolsTopic) {
    QStringList topics;
    // The router is shared by the whole program and the lambda holds a reference to the local
    // list. The previous router must therefore be put back before this test returns, or a later F1
    // would write to a list that is gone.
    kv::HelpRouter previous = kv::setHelpRouter([&](const QString& topic, unsigned) {
        topics << topic;
        return true;
    });
    CCoreIntervalTestDlg interval;
    CCorePointTestDlg point;
    CRidoStarkDlg rido;
    for (QWidget* tool : std::initializer_list<QWidget*>{&interval, &point, &rido}) {
        tool->show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // sendEvent delivers the key at once, so the topics are collected in the order of the
        // tools.
        QApplication::sendEvent(tool, &press);
    }
    kv::setHelpRouter(std::move(previous));
    EXPECT_EQ(topics, (QStringList{"Chapter Eight-Lithology Layers.htm#ad", "Chapter Eight-Lithology Layers.htm#ab",
                                   "::/Chapter Eight-Lithology Layers.htm#ac>Velmora Help"}));
}

// In TVD a click where the log shows a test or a Rido-Stark interval finds
// it: MD 1080-1090 of this well stands at TVD 1020-1022.5.
TEST_F(CoreTests, InTvdAClickWhereTheRowIsShownFindsIt) {
    exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) "
                        "VALUES ('W1', '1', 0, 0)"));
    // Between 1000 and 1200 the well gains 50 m of TVD over 200 m of MD, a quarter metre for each
    // metre. MD 1080 is 1000 + 80 * 0.25 = 1020, MD 1085 is 1021.25 and MD 1090 is 1022.5.
    const double stations[][2] = {{0, 0}, {1000, 1000}, {1200, 1050}, {9000, 3000}};
    for (const auto& st : stations)
        exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, "
                            "MEASURED_DEPTH, TV_DEPTH) "
                            "VALUES ('W1', '1', ?, ?)"),
             {st[0], st[1]});
    // Set before open() builds a pane, so that row() and the clicks work in TVD. A click at 1021
    // taken as a measured depth would miss every row, as they all start at MD 1080 or below.
    doc->m_depthMode = DepthMode::kTvd;
    test(1, 1080, 1090);
    point(2, 1085);
    sample(QStringLiteral("7"), 1080, 1090);
    lock(false);
    // Ends one layer's turn: the tool is closed while its pane is still there, then the pane goes.
    // The layer row is deleted so that the next open() builds a pane with its own layer alone.
    auto reset = [&] {
        doc->CloseModelessDialog();
        pane.reset();
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
    };
    auto* intervals = open<CCoreIntervalTestView>(74, row(1021));
    ASSERT_NE(intervals, nullptr);
    render();
    ASSERT_NE(intervals->Tool(), nullptr);
    ASSERT_TRUE(intervals->Tool()->m_current);
    EXPECT_EQ(intervals->Tool()->m_current->m_strTestId.GetValue(0.0), 1.0);
    reset();
    auto* points = open<CCorePointTestView>(76, row(1021.25));
    ASSERT_NE(points, nullptr);
    ASSERT_NE(points->Tool(), nullptr);
    ASSERT_TRUE(points->Tool()->m_current);
    EXPECT_EQ(points->Tool()->m_current->m_strTestId.GetValue(0.0), 2.0);
    reset();
    auto* samples = open<CRidoStarkView>(75, row(1021));
    ASSERT_NE(samples, nullptr);
    ASSERT_NE(samples->Tool(), nullptr);
    EXPECT_EQ(samples->Tool()->m_strId, QStringLiteral("7"));
    reset();
}

} // namespace
