// Layer services that change settings or answer questions: display and depth
// offset kept in step with the database, the editing gate, labels, titles
// and the context menu's common block.
#include "log_fixture.h"
#include "logview/depth_view.h"
#include "logview/rect_tracker.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

namespace {

// Exercises a layer's and a pane's settings through the calls the user interface would make,
// comparing the state in memory with the row in the database. Each test starts with a new log and
// a pane of three layers, and most work on the first, a depth layer. Database reads go past the
// layer objects, so a value changed only in memory is noticed. Messages are collected, which lets
// a test check why a call was refused.
class LayerSettings : public ::testing::Test {
protected:
    // Seeds the three spellings of the display flag: Y by default for A, a small n for B and a
    // capital N for C. A is the track's active layer. The assertion on three views guards the
    // indexes the tests use; if it fails, the test body is not run.
    void SetUp() override {
        log.addTrack(QStringLiteral("T"), QStringLiteral("A"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 4, 1});
        log.addLayer(QStringLiteral("T"), {QStringLiteral("B"), 12, 2, QStringLiteral("n")});
        log.addLayer(QStringLiteral("T"), {QStringLiteral("C"), 12, 3, QStringLiteral("N")});
        pane = log.makePane(QStringLiteral("T"));
        ASSERT_EQ(pane->m_layers.size(), 3u);
        layer = pane->m_layers[0].get();
    }
    // Reads a column of the layer's row directly from the table. The column name is pasted into
    // the statement because SQL cannot bind names, while the ID is bound. Without a matching row
    // the result is an empty string.
    QString stored(const QString& column, const QString& id = QStringLiteral("A")) {
        const auto rows = log.tdb->selectTexts(
            QStringLiteral("SELECT %1 FROM KV_LOG_LAYER WHERE ID = ?").arg(column), {id});
        return rows.empty() ? QString() : rows.front().front();
    }
    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
    // Declared after the log and the message recorder, so it is destroyed first, while the
    // document it was given still exists.
    std::unique_ptr<CPaneView> pane;
    // Points into the pane and owns nothing; it is of no use once the pane is reset or its views
    // are deleted.
    CLayerView* layer = nullptr;
};

} // namespace

TEST_F(LayerSettings, OnlyAnExactNHidesALayer) {
    EXPECT_TRUE(pane->m_layers[0]->m_bVisible);
    EXPECT_TRUE(pane->m_layers[1]->m_bVisible);
    EXPECT_FALSE(pane->m_layers[2]->m_bVisible);
    // A hidden layer's label is indented by three spaces; a shown one is its bare ID.
    EXPECT_EQ(pane->m_layers[2]->GetLayerLabel(), QStringLiteral("   C"));
    EXPECT_EQ(pane->m_layers[1]->GetLayerLabel(), QStringLiteral("B"));
}

TEST_F(LayerSettings, DisplayIsStoredAndSurvivesARefresh) {
    ASSERT_TRUE(layer->SetDisplay(false));
    EXPECT_EQ(stored(QStringLiteral("DISPLAY")), QStringLiteral("N"));
    // A refresh must arrive at the stored value. Had the change stayed in memory only, the layer
    // would come back visible here.
    layer->RefreshLayer();
    EXPECT_FALSE(layer->m_bVisible);
    ASSERT_TRUE(layer->ToggleDisplay());
    layer->RefreshLayer();
    EXPECT_TRUE(layer->m_bVisible);
    EXPECT_EQ(stored(QStringLiteral("DISPLAY")), QStringLiteral("Y"));
}

TEST_F(LayerSettings, DepthOffsetKeepsMemoryAndDatabaseInStep) {
    EXPECT_FALSE(layer->SetDepthOffset(0)); // unchanged: nothing to store
    ASSERT_TRUE(layer->SetDepthOffset(12.5));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("DEPTH_OFFSET")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), 12.5);
    // A refused write leaves the old offset in memory and says why.
    log.tdb->execute(QStringLiteral("DROP TABLE KV_LOG_LAYER"));
    // With the table gone the write must fail, so the new value may reach memory only after the
    // database has taken it: 12.5 stays, not 20.
    EXPECT_FALSE(layer->SetDepthOffset(20));
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), 12.5);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("Database Error"));
    // The display flag keeps the same order, so a failed write leaves the layer visible.
    EXPECT_FALSE(layer->SetDisplay(false));
    EXPECT_TRUE(layer->m_bVisible);
}

TEST_F(LayerSettings, QuotesInKeysStayInsideTheirValues) {
    // Pasted into a WHERE clause unquoted, this ID would make the condition true for every row,
    // and B and A would be hidden with it.
    layer->m_pLayer->m_ID = QStringLiteral("A' OR '1'='1");
    // An update that matches no row still counts as a success; only a database error makes the
    // call fail.
    EXPECT_TRUE(layer->SetDisplay(false));
    // No row matches the odd key, and the others keep their values.
    EXPECT_EQ(stored(QStringLiteral("DISPLAY"), QStringLiteral("B")), QStringLiteral("n"));
    EXPECT_EQ(stored(QStringLiteral("DISPLAY")), QStringLiteral("Y"));
}

TEST_F(LayerSettings, EditingGate) {
    log.doc->m_depthMode = 3;
    // In depth mode 3 the argument decides: false is refused with a message, true passes the same
    // mode.
    EXPECT_FALSE(layer->CanEdit(false));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Please switch to Measured Depth View Mode to access editing tools."));
    EXPECT_TRUE(layer->CanEdit(true));
    // The two offsets count together: 1.5 and -1.5 cancel out and editing is allowed, while 1.5
    // and 2 leave 3.5 and it is refused even with the argument true. The message shows both with
    // two decimals.
    layer->m_pLayer->m_DEPTH_OFFSET.SetText(QStringLiteral("1.5"));
    pane->m_pTrack->m_DEPTH_OFFSET.SetText(QStringLiteral("-1.5"));
    EXPECT_TRUE(layer->CanEdit(true));
    pane->m_pTrack->m_DEPTH_OFFSET.SetText(QStringLiteral("2"));
    EXPECT_FALSE(layer->CanEdit(true));
    EXPECT_TRUE(ui->boxes.back().text.contains(QStringLiteral("(Layer offset: 1.50)\n(Track offset: 2.00)")));
}

TEST_F(LayerSettings, AnsweringQuestionsChangesNoDepthMode) {
    log.doc->m_depthMode = 3;
    layer->m_pLayer->m_UWI = QStringLiteral("W1");
    EXPECT_EQ(layer->GetLayerWellId(), QStringLiteral("W1"));
    // Asking for the layer's well must leave the document in mode 3, since a question may not
    // change how the log is shown.
    EXPECT_EQ(log.doc->m_depthMode, 3);
    EXPECT_EQ(layer->FrameTitle(), QStringLiteral("<M> LOG A [W1]"));
}

TEST_F(LayerSettings, ContextMenuEndsWithOneCommonBlock) {
    EXPECT_TRUE(layer->ShowContextMenu(0, 10, 10));
    const auto& menu = layer->m_lastMenu;
    ASSERT_GE(menu.size(), 5u);
    EXPECT_EQ(menu.back().id, 201);
    EXPECT_EQ(menu.front().text, QStringLiteral("Font Orientation")); // the depth track's own items first
    int exits = 0;
    // Counts the entries with ID 201, because a common block added twice would still end with the
    // right item.
    for (const auto& it : menu)
        exits += it.id == 201 ? 1 : 0;
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(layer->m_ptMenu, QPoint(10, 10));
    EXPECT_FALSE(pane->m_layers[1]->OnCommand(201));
    // With its menu disabled the layer neither opens a menu nor handles a command.
    pane->m_layers[1]->m_bMenuEnabled = false;
    EXPECT_FALSE(pane->m_layers[1]->ShowContextMenu(0, 1, 1));
    EXPECT_FALSE(pane->m_layers[1]->OnCommand(204));
}

// The layer a login picks is shown and kept for its next opening in its own
// settings: the team's layout rows stay as they were.
TEST_F(LayerSettings, ActiveLayerChoiceIsTheLoginsOwnAndShown) {
    // The join has no condition between the two tables, so it gives one row for each layer, each
    // with track T's active layer beside it. One comparison thus covers the display flags and the
    // track's choice.
    const auto layout = [&] {
        return log.tdb->selectTexts(QStringLiteral("SELECT L.ID, L.DISPLAY, T.ACTIVE_LAYER_ID FROM KV_LOG_LAYER L, "
                                                   "KV_LOG_TRACK T WHERE T.ID = 'T' ORDER BY L.ID"));
    };
    const auto before = layout();
    // Index 2 is C, whose row says N, so choosing it also has to make it visible.
    pane->OnActiveLayerChange(2);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), QStringLiteral("C"));
    EXPECT_TRUE(pane->m_pActiveLayer->m_bVisible);
    EXPECT_EQ(layout(), before);
    pane.reset();
    // The track row still names A and C's row still says N, so a new pane can only know the choice
    // from the login's settings.
    pane = log.makePane(QStringLiteral("T"));
    ASSERT_NE(pane->m_pActiveLayer, nullptr);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), QStringLiteral("C"));
    EXPECT_TRUE(pane->m_pActiveLayer->m_bVisible);
    EXPECT_EQ(layout(), before);
}

TEST_F(LayerSettings, DepthOffsetBox) {
    pane->OnDepthOffsetKillFocus(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), 0);
    // The accepted range ends between 999999 and 1000000 in size: the larger entry leaves the
    // offset at 0, while -999999 is taken.
    pane->OnDepthOffsetKillFocus(QStringLiteral("1000000"));
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), 0);
    pane->OnDepthOffsetKillFocus(QStringLiteral("-999999"));
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), -999999);
    // An emptied box means no offset, so it replaces -999999 with 0 and is not ignored.
    pane->OnDepthOffsetKillFocus(QString());
    EXPECT_DOUBLE_EQ(layer->m_pLayer->m_DEPTH_OFFSET.GetValue(0), 0);
}

TEST_F(LayerSettings, NoActiveLayerIsReported) {
    // Without views there is no active layer, and the command must answer with a message and false
    // instead of reaching for one.
    pane->DeleteLayerViews();
    EXPECT_FALSE(pane->OnLayerConfiguration(0));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("No Active Layer"));
}

// The pane's toggle of its active layer's display, stored each way.
TEST_F(LayerSettings, TheActiveLayerIsShownAndHiddenInTurn) {
    pane->m_pActiveLayer = layer;
    pane->ToggleActiveLayerDisplay();
    EXPECT_FALSE(layer->m_bVisible);
    EXPECT_EQ(stored(QStringLiteral("DISPLAY")), QStringLiteral("N"));
    pane->ToggleActiveLayerDisplay();
    EXPECT_TRUE(layer->m_bVisible);
    EXPECT_EQ(stored(QStringLiteral("DISPLAY")), QStringLiteral("Y"));
}

// While a rectangle tracker drags an item the document's depth box and Go to
// Depth wait; its end or Escape lets them go.
TEST_F(LayerSettings, ATrackerLocksTheWindowWhileItDrags) {
    // Lives only as long as the test body, while the pane is a fixture member and lasts longer, so
    // the pane must not be left holding its address.
    CRectTrackerBase tracker;
    pane->BeginTracking(&tracker);
    EXPECT_TRUE(log.doc->m_interactionLock);
    pane->EndTracking(&tracker);
    EXPECT_FALSE(log.doc->m_interactionLock);
    pane->BeginTracking(&tracker);
    // 27 is the key code of Escape. It must release the lock by itself, before any call to
    // EndTracking.
    pane->OnKeyDown(27, 0, 0);
    EXPECT_FALSE(log.doc->m_interactionLock);
    pane->EndTracking(&tracker); // the tracker goes before the pane
}
