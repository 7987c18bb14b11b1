// Mouse input of a track pane: click, drag and double click told apart, the
// template log, the edge guards, the read-outs and the depth-snapping tracker.
#include "log_fixture.h"
#include "logview/rect_tracker.h"
#include "app/app_settings.h"
#include "common/depth_edit_tool.h"
#include "common/sibling_launcher.h"
#include "schema/well_sets.h"
#include "platform/help.h"
#include "support/recording_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class RecordingLayer : public CLayerView {
public:
    using CLayerView::CLayerView;
    QStringList events;
    void OnLayerClick(int, int x, int y) override { events << QStringLiteral("click %1,%2").arg(x).arg(y); }
    void OnLayerDoubleClick(int, int, int) override { events << QStringLiteral("double"); }
    void OnDragRect(int, int l, int t, int, int) override { events << QStringLiteral("dragrect %1,%2").arg(l).arg(t); }
    void OnLayerDragSelect(int, int x, int y) override { events << QStringLiteral("dragselect %1,%2").arg(x).arg(y); }
    void OnLayerRightClick(int, int, int) override { events << QStringLiteral("rclick"); }
    void OnLayerMouseMove(int, int x, int y) override {
        last = QPoint(x, y);
        if (recordMoves)
            events << QStringLiteral("move");
    }
    bool OnLayerLButtonDown(int, int, int) override {
        if (recordButtons)
            events << QStringLiteral("down");
        return false;
    }
    bool OnLayerLButtonUp(int, int, int) override {
        if (recordButtons)
            events << QStringLiteral("up");
        return false;
    }
    void OnLayerToolMouseMove(int, int, int) override { events << QStringLiteral("toolmove"); }
    QString GetValueText(int) override { return valueText; }
    bool OnLayerSetCursor() override { return setsCursor; }
    bool ShowLayerHelp() override {
        events << QStringLiteral("help");
        return hasHelp;
    }
    bool IsAnnotationLayer() const override { return annotation; }
    void AdjustInPlaceEditor() override { events << QStringLiteral("adjust"); }
    bool OnCommand(int id, long long) override {
        events << QStringLiteral("command %1").arg(id);
        return true;
    }
    QPoint last;
    QString valueText;
    bool recordMoves = false, recordButtons = false, setsCursor = false, hasHelp = false, annotation = false;
};

class PaneInput : public ::testing::Test {
protected:
    void SetUp() override {
        log.addTrack(QStringLiteral("T"), QStringLiteral("A"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
        pane = log.makePane(QStringLiteral("T"), 100, 600);
        CLogLayerSet row;
        row.m_ID = QStringLiteral("REC");
        auto* rec = new RecordingLayer(pane.get(), log.doc.get(), row);
        pane->m_layers.clear();
        pane->m_layers.emplace_back(rec);
        pane->m_pActiveLayer = rec;
        layer = rec;
        pane->m_mouseLeft.SetDoubleClickInterval(200);
        pane->m_mouseRight.SetDoubleClickInterval(200);
    }
    void click(int x, int y, int releaseX, int releaseY, bool moveBetween = true) {
        pane->OnLButtonDown(1, x, y);
        if (moveBetween)
            pane->OnMouseMove(1, releaseX, releaseY);
        pane->OnLButtonUp(0, releaseX, releaseY);
    }
    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
    std::unique_ptr<CPaneView> pane;
    RecordingLayer* layer = nullptr;
};

// Installs a fake edit tool on the document for the test's life.
struct FakeTool {
    FakeTool(CKelvaneDoc& doc, int state, CLayerView* owner) : doc_(doc) {
        doc.m_pEditTool = &object;
        doc.m_editToolState = state;
        doc.m_pEditToolOwner = owner;
    }
    ~FakeTool() {
        doc_.m_pEditTool = nullptr;
        doc_.m_editToolState = 0;
        doc_.m_pEditToolOwner = nullptr;
    }
    QObject object;
    CKelvaneDoc& doc_;
};

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST_F(PaneInput, ThreePixelsIsAClickSixIsADrag) {
    click(50, 200, 53, 200);
    pane->m_mouseLeft.FlushPending();
    EXPECT_EQ(layer->events, QStringList{QStringLiteral("click 53,200")});
    layer->events.clear();
    click(50, 200, 56, 200);
    EXPECT_EQ(layer->events,
              (QStringList{QStringLiteral("dragrect 50,200"), QStringLiteral("dragselect 56,200")}));
    // A small move that crosses to another snapped depth is a drag too.
    layer->events.clear();
    click(50, 200, 50, 203);
    EXPECT_EQ(layer->events.size(), 2);
}

TEST_F(PaneInput, TwoClicksWithinTheIntervalAreOneDoubleClick) {
    pane->OnLButtonDown(1, 40, 300);
    pane->OnLButtonUp(0, 40, 300);
    EXPECT_TRUE(pane->m_mouseLeft.HasPending());
    pane->OnLButtonDblClk(1, 40, 300);
    pane->OnLButtonUp(0, 40, 300);
    EXPECT_FALSE(pane->m_mouseLeft.FlushPending());
    EXPECT_EQ(layer->events, QStringList{QStringLiteral("double")});
}

TEST_F(PaneInput, AClickComesAfterTheIntervalThroughTheEventLoop) {
    const QPointF p(30, 250);
    QMouseEvent press(QEvent::MouseButtonPress, p, pane->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, pane->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(pane.get(), &press);
    QApplication::sendEvent(pane.get(), &release);
    EXPECT_TRUE(layer->events.isEmpty());
    waitMs(350);
    EXPECT_EQ(layer->events, QStringList{QStringLiteral("click 30,250")});
    // Press, release and the platform's double click: one double click, no click.
    layer->events.clear();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, pane->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(pane.get(), &press);
    QApplication::sendEvent(pane.get(), &release);
    QApplication::sendEvent(pane.get(), &dbl);
    QApplication::sendEvent(pane.get(), &release);
    waitMs(350);
    EXPECT_EQ(layer->events, QStringList{QStringLiteral("double")});
}

TEST_F(PaneInput, ATemplateLogTakesNoClicksOrDrags) {
    log.doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM (M) LOG");
    click(50, 200, 53, 200);
    pane->m_mouseLeft.FlushPending();
    click(50, 200, 70, 260);
    pane->OnRButtonDown(2, 50, 200); // the layer's menu does not open on a pane never shown
    EXPECT_TRUE(layer->events.isEmpty());
    pane->OnLButtonDown(1, 40, 300);
    pane->OnLButtonUp(0, 40, 300);
    pane->OnLButtonDblClk(1, 40, 300);
    EXPECT_EQ(layer->events, QStringList{QStringLiteral("double")});
}

TEST_F(PaneInput, AReleaseOutsideThePaneIsIgnored) {
    click(50, 200, 150, 200);
    pane->m_mouseLeft.FlushPending();
    EXPECT_TRUE(layer->events.isEmpty());
}

TEST_F(PaneInput, DraggingPastTheTopGuardsTheEdge) {
    pane->OnLButtonDown(1, 50, 200);
    pane->OnMouseMove(1, 50, -20);
    EXPECT_EQ(pane->m_mouseLeft.m_edge, CMouseTracking::TopEdge);
    EXPECT_EQ(layer->last, QPoint(50, -20)); // the layer sees the real point
    pane->OnMouseMove(1, 50, 700);
    EXPECT_EQ(pane->m_mouseLeft.m_edge, CMouseTracking::BottomEdge);
    pane->OnMouseMove(1, 50, 300);
    EXPECT_EQ(pane->m_mouseLeft.m_edge, CMouseTracking::NoEdge);
}

TEST_F(PaneInput, ImperialReadOutInFeetAndInches) {
    log.doc->m_units = QStringLiteral("I");
    log.doc->m_topDepth = 230;
    log.doc->m_accuracyStep = 0.5;
    pane->OnMouseMove(0, 50, 141); // 234.5 ft
    EXPECT_EQ(log.doc->m_readOutText, QStringLiteral("234' 6.00\""));
    log.doc->m_units = QStringLiteral("M");
    pane->OnMouseMove(0, 50, 141);
    EXPECT_EQ(log.doc->m_readOutText, QStringLiteral("234.50"));
    // The press depth follows the cursor at a press, the drag depth during a drag.
    pane->OnLButtonDown(1, 50, 141);
    pane->OnMouseMove(1, 50, 161);
    EXPECT_DOUBLE_EQ(log.doc->m_pressDepth.GetValue(0), 234.5);
    EXPECT_DOUBLE_EQ(log.doc->m_dragDepth.GetValue(0), 236.5);
}

TEST_F(PaneInput, TrackerSnapsToTheDepthStepAndEscRestores) {
    CKVRectTracker tracker(kv::Rect(10, 196, 60, 296), CRectTrackerBase::resizeInside);
    tracker.m_pDoc = log.doc.get();
    bool finished = false, changed = true;
    tracker.onFinished = [&](bool c) {
        finished = true;
        changed = c;
    };
    // The bottom handle.
    ASSERT_EQ(tracker.HitTest(QPoint(35, 294)), CRectTrackerBase::hitBottom);
    ASSERT_TRUE(tracker.Track(pane.get(), 35, 294, false));
    EXPECT_EQ(pane->ActiveTracker(), &tracker);
    tracker.OnMouseMove(35, 298); // 0.4 m: less than the 1 m step
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 196, 60, 296));
    EXPECT_FALSE(tracker.DrawAllowed());
    tracker.OnMouseMove(35, 304); // 1 m
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 196, 60, 306));
    EXPECT_FALSE(log.doc->m_readOutText2.isEmpty());
    // A move of the whole rectangle is never held back.
    pane->OnKeyDown(27, 0, 0);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(changed);
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 196, 60, 296));
    EXPECT_TRUE(log.doc->m_readOutText2.isEmpty());
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    ASSERT_TRUE(tracker.Track(pane.get(), 30, 240, false));
    tracker.OnMouseMove(30, 243);
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 199, 60, 299));
    tracker.OnButtonUp(30, 243);
    EXPECT_TRUE(changed);
}

// With the edit tool in state 3 its owner layer hears the mouse first and a
// drag selects on the owner, not on the active layer.
TEST_F(PaneInput, AnEditToolInState3TakesTheMouseFirst) {
    CLogLayerSet row;
    row.m_ID = QStringLiteral("OWNER");
    RecordingLayer owner(pane.get(), log.doc.get(), row);
    owner.recordMoves = owner.recordButtons = layer->recordButtons = true;
    FakeTool tool(*log.doc, 3, &owner);
    pane->OnLButtonDown(1, 50, 200);
    pane->OnMouseMove(1, 50, 260);
    pane->OnLButtonUp(0, 50, 260);
    EXPECT_EQ(owner.events, (QStringList{"down", "move", "toolmove", "up", "dragselect 50,260"}));
    EXPECT_EQ(layer->events, (QStringList{"down", "dragrect 50,200", "up"}));
    // A shifted press leaves the owner out.
    owner.events.clear();
    pane->OnLButtonDown(1 | 0x4, 50, 300);
    EXPECT_TRUE(owner.events.isEmpty());
    // In another state the active layer drags and takes the tool's moves.
    owner.events.clear();
    layer->events.clear();
    log.doc->m_editToolState = 6;
    click(50, 200, 50, 260);
    EXPECT_TRUE(owner.events.isEmpty());
    EXPECT_TRUE(layer->events.contains("toolmove"));
    EXPECT_TRUE(layer->events.contains("dragselect 50,260"));
}

// A press outside the annotation layer that holds an edit in state 2 ends it.
TEST_F(PaneInput, APressElsewhereEndsAnAnnotationEdit) {
    CLogLayerSet row;
    row.m_ID = QStringLiteral("NOTE");
    RecordingLayer note(pane.get(), log.doc.get(), row);
    note.annotation = true;
    FakeTool tool(*log.doc, 2, &note);
    pane->OnLButtonDown(1, 50, 200);
    EXPECT_EQ(log.host.endedEdits, std::vector<CLayerView*>{&note});
    // Not when the active layer is itself an annotation layer.
    layer->annotation = true;
    pane->OnLButtonDown(1, 50, 200);
    EXPECT_EQ(log.host.endedEdits.size(), 1u);
}

// The second read-out while dragging, by the tool's state and the units.
TEST_F(PaneInput, DragReadOutFollowsTheFiveRules) {
    layer->valueText = QStringLiteral("v7");
    log.doc->m_toolText = QStringLiteral("T");
    const struct {
        bool tool;
        int state;
        const char* units;
        const char* one; // null: as the press left it
        const char* two;
    } cases[] = {
        {false, 0, "M", nullptr, "kept"},             // no rule applies
        {true, 0, "M", nullptr, "1016.00 [v7]"},      // (a) the tool
        {false, 0, "I", nullptr, "1016'  [v7]"},       // (b) imperial units
        {true, 0, "I", nullptr, "1016'  [v7]"},        // (b) over (a)
        {true, 24, "M", nullptr, "1016.00 [T]"},      // (c) the tool's text
        {true, 24, "I", nullptr, "1016' "},           // (c) imperial: feet and inches alone
        {true, 6, "M", nullptr, "1016.00"},           // (d)
        {true, 29, "I", nullptr, "1016' "},           // (d)
        {true, 41, "I", "1010.00", "1016.00"},        // (e) decimal whatever the units
    };
    for (const auto& c : cases) {
        std::unique_ptr<FakeTool> tool;
        if (c.tool)
            tool = std::make_unique<FakeTool>(*log.doc, c.state, nullptr);
        log.doc->m_units = QString::fromLatin1(c.units);
        pane->OnLButtonDown(1, 50, 200);
        const QString afterPress = log.doc->m_readOutText;
        log.doc->m_readOutText2 = QStringLiteral("kept");
        pane->OnMouseMove(1, 50, 256);
        EXPECT_EQ(log.doc->m_readOutText2, QString::fromLatin1(c.two)) << c.state << c.units;
        EXPECT_EQ(log.doc->m_readOutText, c.one ? QString::fromLatin1(c.one) : afterPress) << c.state;
        pane->OnLButtonUp(0, 50, 256);
    }
}

// Cursor, help and notifications go to the active layer's hooks first.
TEST_F(PaneInput, CursorHelpAndNotifyReachTheLayer) {
    EXPECT_FALSE(pane->OnSetCursor(1, 0x200));
    layer->setsCursor = true;
    EXPECT_TRUE(pane->OnSetCursor(1, 0x200));
    QStringList programHelp;
    kv::HelpRouter previous = kv::setHelpRouter([&](const QString& topic, unsigned) {
        programHelp << topic;
        return true;
    });
    pane->OnHelpInfo();
    EXPECT_EQ(programHelp, QStringList{"Introduction.htm"});
    layer->hasHelp = true;
    pane->OnHelpInfo();
    EXPECT_EQ(programHelp.size(), 1);
    kv::setHelpRouter(std::move(previous));
    EXPECT_EQ(layer->events, (QStringList{"help", "help"}));
    // Notifications: swallowed unless an annotation layer is active.
    layer->events.clear();
    EXPECT_TRUE(pane->OnNotify(100, 562));
    EXPECT_TRUE(layer->events.isEmpty());
    layer->annotation = true;
    EXPECT_TRUE(pane->OnNotify(100, 562));
    EXPECT_FALSE(pane->OnNotify(100, 1));
    EXPECT_EQ(layer->events, QStringList{"adjust"});
}

// A command sent to the pane (a layer's context menu) goes to the pane's and
// the document's tables first and to the active layer only when neither has
// it; 10395 takes the document's pending tool away.
TEST_F(PaneInput, CommandsSentToThePaneReachTheActiveLayerLast) {
    EXPECT_TRUE(pane->OnCommand(6057)); // Show All Layers: the pane's own
    EXPECT_TRUE(pane->OnCommand(59670)); // Refresh Window: the document's
    EXPECT_TRUE(layer->events.isEmpty());
    EXPECT_TRUE(pane->OnCommand(299));
    EXPECT_EQ(layer->events, QStringList{"command 299"});
    // While annotations are drawn over the log the frame has the commands.
    layer->events.clear();
    log.doc->m_annotationMode = true;
    EXPECT_FALSE(pane->OnCommand(299));
    EXPECT_TRUE(layer->events.isEmpty());
    log.doc->m_annotationMode = false;

    QPointer<QObject> tool = new QObject;
    log.doc->m_pEditTool = tool.data();
    log.doc->m_editToolState = 3;
    EXPECT_TRUE(pane->dispatchCommand(10395));
    EXPECT_TRUE(tool.isNull());
    EXPECT_EQ(log.doc->m_editToolState, 0);
    EXPECT_TRUE(pane->dispatchCommand(10395)); // nothing pending: nothing happens
}

namespace {
// An edit tool that takes depths from the log, as the pane hands them.
struct DepthTool : QObject, kv::IDepthEditTool {
    std::vector<double> depths;
    std::vector<std::pair<double, double>> intervals;
    void TakeDepth(double d) override { depths.push_back(d); }
    void TakeInterval(double t, double b) override { intervals.emplace_back(t, b); }
};
} // namespace

// A press hands the tool the point's depth to 0.01; with an owner layer a
// press on the tracker drags it and the tool gets the new top and base.
TEST_F(PaneInput, APressHandsItsDepthOrTheTrackedIntervalToTheEditTool) {
    CKVRectTracker tracker(kv::Rect(10, 196, 60, 296), CRectTrackerBase::resizeInside);
    EXPECT_FALSE(pane->PassPressToEditTool(1, 30, 250, &tracker)); // no tool
    DepthTool tool;
    log.doc->m_pEditTool = &tool;
    ASSERT_TRUE(pane->PassPressToEditTool(1, 30, 250, &tracker));
    ASSERT_EQ(tool.depths.size(), 1u);
    EXPECT_DOUBLE_EQ(tool.depths[0], log.doc->PixelToDepth(250, 0.01));
    EXPECT_EQ(pane->ActiveTracker(), nullptr); // without an owner the tracker stays still

    log.doc->m_pEditToolOwner = layer;
    tracker.m_pDoc = log.doc.get();
    ASSERT_TRUE(pane->PassPressToEditTool(1, 35, 294, &tracker)); // its bottom handle
    EXPECT_EQ(pane->ActiveTracker(), &tracker);
    tracker.OnMouseMove(35, 304);
    tracker.OnButtonUp(35, 304);
    ASSERT_EQ(tool.intervals.size(), 1u);
    EXPECT_DOUBLE_EQ(tool.intervals[0].first, log.doc->PixelToDepth(196, 0.01));
    EXPECT_DOUBLE_EQ(tool.intervals[0].second, log.doc->PixelToDepth(tracker.m_rect.bottom, 0.01));
    EXPECT_GT(tool.intervals[0].second, log.doc->PixelToDepth(296, 0.01));
    EXPECT_EQ(tool.depths.size(), 1u);
    // Outside the tracker the depth goes to the tool again.
    EXPECT_TRUE(pane->PassPressToEditTool(1, 80, 400, &tracker));
    EXPECT_EQ(tool.depths.size(), 2u);
    log.doc->m_pEditToolOwner = nullptr;
    log.doc->m_pEditTool = nullptr;
}

// A context menu opened with Shift held is not the layer's: its own items do
// nothing while the common block still works; without Shift they reach it.
TEST_F(PaneInput, AShiftedContextMenuLeavesTheLayersOwnCommandsOut) {
    struct MenuLayer : RecordingLayer {
        using RecordingLayer::RecordingLayer;
        void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override {
            menu.push_back({300, QStringLiteral("Own Item"), false, {}});
        }
    };
    CLogLayerSet row;
    row.m_ID = QStringLiteral("MENU");
    auto* menuLayer = new MenuLayer(pane.get(), log.doc.get(), row);
    pane->m_layers.emplace_back(menuLayer);
    pane->show();
    const auto choose = [&](CLayerView* l, int flags) {
        ASSERT_TRUE(l->ShowContextMenu(flags, 40, 200));
        QMenu* menu = nullptr;
        for (QMenu* m : pane->findChildren<QMenu*>())
            if (m->isVisible())
                menu = m;
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Own Item"))
                a->trigger();
        menu->close();
        QApplication::processEvents();
    };
    for (bool active : {false, true}) {
        if (active) // the active layer's commands go through the pane
            pane->m_pActiveLayer = menuLayer;
        menuLayer->events.clear();
        choose(menuLayer, 0x2 | 0x4);
        EXPECT_FALSE(menuLayer->events.contains(QStringLiteral("command 300"))) << active;
        choose(menuLayer, 0x2);
        EXPECT_TRUE(menuLayer->events.contains(QStringLiteral("command 300"))) << active;
    }
}

// With a bound, the tracker's rectangle stays inside it: a move keeps the
// size and stops at the edge, a dragged edge stops at the bound.
TEST_F(PaneInput, ABoundedTrackerStaysInsideItsLayer) {
    CKVRectTracker tracker(kv::Rect(10, 196, 60, 296), CRectTrackerBase::resizeInside);
    tracker.m_rectBound = kv::Rect(0, 100, 100, 400);
    ASSERT_TRUE(tracker.Track(pane.get(), 35, 240, false)); // the middle
    tracker.OnMouseMove(35, 440);
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 300, 60, 400));
    tracker.OnMouseMove(35, 0);
    EXPECT_EQ(tracker.m_rect, kv::Rect(10, 100, 60, 200));
    tracker.OnButtonUp(35, 0);
    tracker.m_rect = kv::Rect(10, 196, 60, 296);
    ASSERT_TRUE(tracker.Track(pane.get(), 35, 294, false)); // the bottom handle
    tracker.OnMouseMove(35, 600);
    EXPECT_EQ(tracker.m_rect.bottom, 400);
    EXPECT_EQ(tracker.m_rect.top, 196);
    tracker.OnButtonUp(35, 600);
}
