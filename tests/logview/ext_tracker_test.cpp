// The layer items' trackers driven by mouse and key events on a pane: edges
// snap to whole depth steps, the depth limits hold, Esc brings the start back,
// the read-out goes through the document, the drag rectangle stays below the
// header.
#include "log_fixture.h"
#include "logview/rect_tracker.h"
#include "support/recording_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using kv::Rect;

namespace {

class ExtTracker : public ::testing::Test {
protected:
    void SetUp() override {
        log.addTrack(QStringLiteral("T"), QStringLiteral("D"));
        log.addLayer(QStringLiteral("T"), {QStringLiteral("D"), 4, 1});
        pane = log.makePane(QStringLiteral("T"), 100, 600);
        // 10 pixels a metre, header 96, snapping to whole metres: the depth step is 10 pixels.
        tracker.SetDepthRange(log.doc.get(), 10, 20, false, Rect());
        tracker.SetTrackRect(Rect(10, 200, 30, 260));
        tracker.m_nStyle = CRectTrackerBase::resizeInside;
        tracker.m_bHandlesEnabled = true;
        tracker.onFinished = [this](bool changed) {
            finished = true;
            changedAtEnd = changed;
        };
    }
    void mouse(QEvent::Type type, int x, int y) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(x, y), pane->mapToGlobal(QPointF(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane.get(), &e);
    }
    void move(int x, int y) { mouse(QEvent::MouseMove, x, y); }
    void release(int x, int y) { mouse(QEvent::MouseButtonRelease, x, y); }

    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
    std::unique_ptr<CPaneView> pane;
    CExtRectTracker tracker;
    bool finished = false;
    bool changedAtEnd = false;
};

} // namespace

TEST_F(ExtTracker, ResizedEdgesMoveByWholeDepthSteps) {
    // The bottom handle: less than a step stays, 2.7 steps go 2.
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 258, false));
    EXPECT_EQ(pane->ActiveTracker(), &tracker);
    EXPECT_TRUE(log.doc->m_statusHold);
    move(20, 265);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 260));
    move(20, 285);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 280));
    // The read-out: press depth at the top edge, drag depth at the bottom edge.
    EXPECT_EQ(log.doc->m_pressDepth.GetText(), QStringLiteral("1010.00"));
    EXPECT_EQ(log.doc->m_dragDepth.GetText(), QStringLiteral("1018.00"));
    EXPECT_EQ(log.doc->m_readOutText2, QStringLiteral("1010.00"));
    ASSERT_FALSE(ui->statusTexts.empty());
    EXPECT_EQ(ui->statusTexts.back(),
              QStringLiteral("top (1010.00 - 1018.00) [based on current mouse accuracy of 1]"));
    // Across the depth axis the edges keep their place.
    move(45, 285);
    EXPECT_EQ(tracker.m_rect.left, 10);
    EXPECT_EQ(tracker.m_rect.right, 30);
    release(20, 285);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(changedAtEnd);
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    EXPECT_FALSE(log.doc->m_statusHold);
    EXPECT_TRUE(log.doc->m_readOutText2.isEmpty());

    // The top handle upwards by 1.5 steps moves one step.
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 202, false));
    move(20, 187);
    release(20, 187);
    EXPECT_EQ(tracker.m_rect, Rect(10, 190, 30, 280));
}

TEST_F(ExtTracker, MovesSnapAlongDepthAndStepOnceAcross) {
    const struct {
        int dx, dy;
        Rect expected;
    } cases[] = {
        {0, 4, Rect(10, 200, 30, 260)},   // under one step: no move
        {0, 13, Rect(10, 210, 30, 270)},  // one whole step
        {0, -27, Rect(10, 180, 30, 240)}, // truncated toward zero
        {9, 0, Rect(10, 200, 30, 260)},   // under half a cross step
        {12, 0, Rect(30, 200, 50, 260)},  // past half: exactly one cross step
        {-35, 0, Rect(-30, 200, -10, 260)}, // a step per event: the release takes the second
    };
    for (const auto& c : cases) {
        tracker.SetTrackRect(Rect(10, 200, 30, 260));
        ASSERT_TRUE(tracker.Track(pane.get(), 20, 230, false));
        move(20 + c.dx, 230 + c.dy);
        release(20 + c.dx, 230 + c.dy);
        EXPECT_EQ(tracker.m_rect, c.expected) << c.dx << "," << c.dy;
    }
    // A clip rectangle keeps the item inside the track across the depth axis.
    tracker.m_rectClip = Rect(0, 96, 40, 600);
    tracker.SetTrackRect(Rect(10, 200, 30, 260));
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 230, false));
    move(35, 230);
    release(35, 230);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 260));
}

TEST_F(ExtTracker, DepthLimitsStopTheRectangle) {
    tracker.m_bDepthLimit = true;
    tracker.m_nLowLimit = 150;
    tracker.m_nHighLimit = 300;
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 230, false));
    move(20, 130);
    EXPECT_EQ(tracker.m_rect, Rect(10, 150, 30, 210));
    EXPECT_TRUE(tracker.m_bClamped);
    release(20, 130);

    tracker.SetTrackRect(Rect(10, 200, 30, 260));
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 258, false));
    move(20, 278);
    EXPECT_EQ(tracker.m_rect.bottom, 280);
    EXPECT_FALSE(tracker.m_bClamped);
    move(20, 318);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 300));
    EXPECT_TRUE(tracker.m_bClamped);
    release(20, 318);
}

TEST_F(ExtTracker, EscapeAndTheRightButtonRestoreTheStart) {
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 258, false));
    move(20, 298);
    EXPECT_EQ(tracker.m_rect.bottom, 300);
    EXPECT_FALSE(log.doc->m_readOutText2.isEmpty());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(pane.get(), &esc);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 260));
    EXPECT_TRUE(tracker.m_bCancelled);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(changedAtEnd);
    EXPECT_EQ(pane->ActiveTracker(), nullptr);
    EXPECT_TRUE(log.doc->m_readOutText2.isEmpty());
    EXPECT_FALSE(log.doc->m_statusHold);

    finished = false;
    ASSERT_TRUE(tracker.Track(pane.get(), 20, 230, false));
    move(20, 260);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(20, 260), pane->mapToGlobal(QPointF(20, 260)),
                      Qt::RightButton, Qt::RightButton | Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.get(), &right);
    EXPECT_TRUE(finished);
    EXPECT_EQ(tracker.m_rect, Rect(10, 200, 30, 260));
}

TEST_F(ExtTracker, WithoutHandlesTheItemMovesButDoesNotResize) {
    tracker.m_bHandlesEnabled = false;
    EXPECT_EQ(tracker.HitTest(QPoint(20, 258)), CRectTrackerBase::hitMiddle);
    EXPECT_EQ(tracker.HitTest(QPoint(11, 201)), CRectTrackerBase::hitMiddle);
    EXPECT_EQ(tracker.HitTest(QPoint(20, 262)), CRectTrackerBase::hitNothing);
    tracker.m_bHandlesEnabled = true;
    EXPECT_EQ(tracker.HitTest(QPoint(20, 258)), CRectTrackerBase::hitBottom);
    EXPECT_EQ(tracker.HitTest(QPoint(11, 201)), CRectTrackerBase::hitTopLeft);
    // Outside the true rectangle nothing is hit, not even a point of the grown frame.
    EXPECT_EQ(tracker.HitTest(QPoint(30, 230)), CRectTrackerBase::hitNothing);
    EXPECT_FALSE(tracker.Track(pane.get(), 50, 50, false));
}

TEST_F(ExtTracker, TheDragRectangleNeverPaintsIntoTheHeader) {
    // A rectangle reaching up into the header: only its part below is drawn.
    tracker.SetTrackRect(Rect(10, 40, 60, 160));
    tracker.m_bHandlesEnabled = false;
    const QImage before = pane->grab().toImage();
    ASSERT_TRUE(tracker.Track(pane.get(), 30, 120, false));
    const QImage during = pane->grab().toImage();
    int changedAbove = 0, changedBelow = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != during.pixel(x, y))
                ++(y < log.doc->m_headerHeight ? changedAbove : changedBelow);
    EXPECT_EQ(changedAbove, 0);
    EXPECT_GT(changedBelow, 0);
    pane->OnKeyDown(27, 0, 0);
}

TEST_F(ExtTracker, HorizontalLogsReadOutAlongX) {
    log.doc->m_isVertical = false;
    CExtRectTracker h;
    h.SetDepthRange(log.doc.get(), 10, 20, false, Rect());
    EXPECT_EQ(h.m_nStepX, 10);
    EXPECT_EQ(h.m_nStepY, 20);
    h.SetTrackRect(Rect(200, 10, 260, 30));
    h.m_nStyle = CRectTrackerBase::resizeInside;
    h.m_bHandlesEnabled = true;
    // The right handle by 2.7 steps.
    ASSERT_TRUE(h.Track(pane.get(), 258, 20, false));
    move(285, 20);
    EXPECT_EQ(h.m_rect, Rect(200, 10, 280, 30));
    EXPECT_EQ(log.doc->m_pressDepth.GetText(), QStringLiteral("1010.00"));
    EXPECT_EQ(log.doc->m_dragDepth.GetText(), QStringLiteral("1018.00"));
    EXPECT_EQ(log.doc->m_readOutText2, QStringLiteral("1010.00"));
    release(285, 20);
}

TEST(ExtGraphicsTracker, LockedAxesKeepTheirEdges) {
    kvtest::LogFixture log;
    log.addTrack(QStringLiteral("T"), QStringLiteral("D"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("D"), 4, 1});
    auto pane = log.makePane(QStringLiteral("T"), 100, 600);
    CExtGraphicsTracker g(Rect(10, 200, 40, 260), 0);
    g.m_bLockHorizontal = true;
    ASSERT_TRUE(g.Track(pane.get(), 20, 230, false));
    g.OnMouseMove(33, 241);
    EXPECT_EQ(g.m_rect, Rect(10, 211, 40, 271));
    g.OnButtonUp(33, 241);
    g.m_bLockHorizontal = false;
    g.m_bLockVertical = true;
    ASSERT_TRUE(g.Track(pane.get(), 20, 230, false));
    g.OnMouseMove(33, 241);
    g.OnButtonUp(33, 241);
    EXPECT_EQ(g.m_rect, Rect(23, 211, 53, 271));
}

// A depth range tracker: whatever the drag does across the depth axis, its
// left and right stay fixed; the read-out shows both depths.
TEST_F(ExtTracker, VisualRangeKeepsItsFixedEdges) {
    CExtRectTrackerVisualRange range;
    range.SetDepthRange(log.doc.get(), 10, 100, false, Rect());
    range.m_nFixedLeft = 5;
    range.m_nFixedRight = 45;
    range.SetTrackRect(Rect(5, 200, 45, 260));
    range.m_nStyle = CRectTrackerBase::resizeInside;
    range.m_bHandlesEnabled = true;
    // The middle, dragged 2.7 steps down and off to the side.
    ASSERT_TRUE(range.Track(pane.get(), 25, 230, false));
    move(60, 257);
    EXPECT_EQ(range.m_rect, Rect(5, 220, 45, 280));
    // The owner heard of the bottom edge: the cursor sits there.
    EXPECT_DOUBLE_EQ(log.doc->m_cursorDepth.GetValue(0), 1018);
    EXPECT_EQ(log.doc->m_readOutText2, QStringLiteral("1018.00"));
    release(60, 257);
    EXPECT_EQ(range.m_rect, Rect(5, 220, 45, 280));
    EXPECT_FALSE(range.IsTracking());
    // Both depths go to the read-out texts.
    range.ShowTrackedDepths(Rect(5, 220, 45, 280));
    EXPECT_EQ(log.doc->m_readOutText, QStringLiteral("1012.00"));
    EXPECT_EQ(log.doc->m_readOutText2, QStringLiteral("1018.00"));
}
