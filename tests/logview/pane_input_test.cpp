// Mouse input of a track pane: click, drag and double click told apart, the
// template log, the edge guards, the read-outs and the depth-snapping tracker.
#include "log_fixture.h"
#include "logview/rect_tracker.h"
#include "support/recording_ui.h"

#include <QApplication>
#include <QElapsedTimer>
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
    void OnLayerMouseMove(int, int x, int y) override { last = QPoint(x, y); }
    QPoint last;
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
