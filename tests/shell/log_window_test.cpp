// The log window as a geologist uses it: what the first paint of a log shows,
// opened and after the program was started again.
#include "program_fixture.h"

#include "logview/pane_view.h"
#include "platform/dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

using kvtest::ProgramFixture;

namespace {
class LogWindowTest : public ProgramFixture {
protected:
    // Every bed shows its pattern across the lithology track, and the curve
    // crosses its track beside each bed, in what the window shows.
    void ExpectBedsAndCurve(const char* when) {
        const QImage shot = Grab();
        ASSERT_FALSE(shot.isNull()) << when;
        const QRect curves = PaneRect(0);
        const QRect lith = PaneRect(2);
        ASSERT_TRUE(curves.isValid() && lith.isValid()) << when;
        const struct {
            double top, base;
        } beds[] = {{1650, 1655}, {1655, 1662}, {1662, 1668}};
        for (const auto& b : beds) {
            const int top = lith.top() + RowOf(b.top) + 3;
            const int base = lith.top() + RowOf(b.base) - 3;
            ASSERT_LT(top, base) << when;
            ASSERT_LT(base, lith.bottom()) << when << ": the bed lies in the window";
            const QRect bedBand(lith.left() + 3, top, lith.width() - 6, base - top);
            EXPECT_GT(InkShare(shot, bedBand), 0.3) << when << ": bed " << b.top << " to " << b.base;
            const QRect curveBand(curves.left() + 2, top, curves.width() - 4, base - top);
            EXPECT_GT(InkShare(shot, curveBand), 0.002) << when << ": curve beside " << b.top;
        }
    }
};
} // namespace

TEST_F(LogWindowTest, FirstPaintShowsEveryBedAndTheCurveOpenedAndAfterARestart) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    ExpectBedsAndCurve("opened");
    Quit();
    ASSERT_NE(StartAndOpen(), nullptr);
    ExpectBedsAndCurve("restarted");
}

namespace {
// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// A log left alone paints once and then rests: no pane paints again while
// nothing happens (a pane that asked for another paint from inside its paint
// kept the program busy on every core).
TEST_F(LogWindowTest, AnOpenLogRestsOnceShown) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    QTest::qWait(50);
    PaintCounter counter;
    for (int i = 0; i < 4; ++i)
        Pane(i)->installEventFilter(&counter);
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0);
    // A scroll paints the panes, then they rest again.
    Frame()->OnMouseWheelDelta(-120);
    QTest::qWait(50);
    EXPECT_GT(counter.paints, 0);
    counter.paints = 0;
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0);
}

// While the digits of a curve are edited (a double click on the curve), the
// log's depth line marks the edited depth in red; afterwards it goes.
TEST_F(LogWindowTest, ADigitEditMarksItsDepthInRed) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    CPaneView* curves = Pane(0);
    const QPoint at(curves->width() / 2, RowOf(1660));
    QColor during;
    QRect lineDuring;
    int state = -2;
    kv::setModalDriver([&](QDialog& d) {
        state = Doc()->m_curveEditState;
        during = Frame()->DepthLineColor();
        lineDuring = Frame()->DepthLineRect();
        d.reject();
    });
    // A double click as the window system delivers it: press, release, the
    // second press as a double click, release.
    QTest::mouseClick(curves, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(curves, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(curves, Qt::LeftButton, Qt::NoModifier, at);
    kv::setModalDriver({});
    EXPECT_EQ(state, 1);
    EXPECT_EQ(during, QColor(255, 0, 0));
    EXPECT_EQ(lineDuring.top(), curves->mapTo(Frame(), at).y());
    EXPECT_EQ(Doc()->m_curveEditState, -1);
    EXPECT_TRUE(Frame()->DepthLineRect().isEmpty());
}

// Over a pane, a touchpad's small deltas add up to a notch every 120; Home
// and End typed in a pane go to the log's top and base.
TEST_F(LogWindowTest, TouchpadAndHomeEndOverAPane) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    CPaneView* pane = Pane(2);
    const double top = Doc()->m_topDepth, span = Doc()->m_bottomDepth - Doc()->m_topDepth;
    const double shown = Doc()->VisibleBottomDepth() - top;
    auto swipe = [&](int delta) {
        const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
        QWheelEvent e(at, pane->mapToGlobal(at), QPoint(0, delta), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(pane, &e);
    };
    for (int i = 0; i < 23; ++i)
        swipe(-5);
    EXPECT_DOUBLE_EQ(Doc()->m_topDepth, top);
    swipe(-5);
    EXPECT_NEAR(Doc()->m_topDepth, top + 0.25 * span, 1e-6);
    QTest::keyClick(pane, Qt::Key_End);
    EXPECT_NEAR(Doc()->m_topDepth, std::max(1640.0, 1800.0 - (shown - 5)), 1e-6);
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_NEAR(Doc()->m_topDepth, 1640.0, 1e-6);
}

// The depth label at the window's top (1640 m, where the log opens) is shown
// whole below the header, as long as the next one.
TEST_F(LogWindowTest, TheTopDepthLabelIsNotCut) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    ASSERT_DOUBLE_EQ(Doc()->m_topDepth, 1640.0);
    const QImage shot = Grab();
    const QRect depth = PaneRect(1);
    // Rows with ink, gathered across the small gaps between characters: the
    // labels, top to bottom.
    std::vector<std::pair<int, int>> runs;
    for (int y = depth.top() + Doc()->m_headerHeight + 1; y < depth.bottom(); ++y) {
        const bool ink = InkShare(shot, QRect(depth.left() + 2, y, depth.width() - 6, 1)) > 0;
        if (ink && (runs.empty() || runs.back().second < y - 6))
            runs.push_back({y, y});
        else if (ink)
            runs.back().second = y;
    }
    ASSERT_GE(runs.size(), 2u);
    const int first = runs[0].second - runs[0].first, second = runs[1].second - runs[1].first;
    EXPECT_NEAR(first, second, 2) << "1640 m and 1650 m are labels of the same length";
}

// TVD asked for a well without a master survey: the user is told, the mode
// stays and the list shows it again.
TEST_F(LogWindowTest, TvdWithoutASurveyIsRefused) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    kv::setModalDriver([](QDialog& d) { d.reject(); }); // the survey group dialog
    QComboBox* mode = Main()->SelectionList(IDC_VIEW_MODE);
    mode->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(mode, Qt::Key_Down);
    kv::setModalDriver({});
    EXPECT_EQ(Doc()->m_depthMode, 2);
    EXPECT_EQ(mode->currentText(), "MD");
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().text, "Master survey group for primary well does not exist.");
}

// Refresh Data (10203) through the main frame reads the log again: a track
// added to its configuration meanwhile gets its pane; Refresh Window (59670)
// repaints.
TEST_F(LogWindowTest, RefreshDataShowsATrackAddedMeanwhile) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    const std::size_t panes = Frame()->GetSplitter()->paneCount();
    db_.db().execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
                     "('LOG1', 'C1', 'Added', 9, 1, 'Y')");
    EXPECT_TRUE(Main()->queryCommand(59670).enabled());
    EXPECT_TRUE(Main()->executeCommand(59670));
    EXPECT_EQ(std::size_t(Frame()->GetSplitter()->paneCount()), panes);
    EXPECT_TRUE(Main()->executeCommand(10203));
    EXPECT_EQ(std::size_t(Frame()->GetSplitter()->paneCount()), panes + 1);
}

// A new log's configuration holds no depth limits (both 0): the depth bar
// spans the well from 0 to its deepest data (the gamma ray's last sample at
// 1675 m, below the last bed) and shows its thumb; its arrow and trough
// clicked and End, Page Down and Home typed over a pane scroll the log.
TEST_F(LogWindowTest, TheDepthBarOfALogWithoutLimitsScrolls) {
    SeedWell();
    db_.db().execute("UPDATE KV_LOG_CONFIGURATION SET TOP_DEPTH = 0, BASE_DEPTH = 0");
    ASSERT_NE(StartAndOpen(), nullptr);
    QScrollBar* bar = Frame()->scrollBar(Qt::Vertical);
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_GT(bar->maximum(), bar->minimum()) << "the bar has a thumb";
    const double top = Doc()->m_topDepth, span = Doc()->m_bottomDepth - top;
    const double shown = Doc()->VisibleBottomDepth() - top;
    ASSERT_DOUBLE_EQ(top, 1640.0);
    const int at = bar->value();
    EXPECT_GT(at, 0);
    // The arrow at the bar's top: a quarter of the window up; the thumb follows.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 3));
    EXPECT_NEAR(Doc()->m_topDepth, top - 0.25 * span, 1e-6);
    EXPECT_LT(bar->value(), at);
    // The trough above the thumb (which stands low: the well's data end at
    // 1675 m): three quarters of the window up.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 4));
    EXPECT_NEAR(Doc()->m_topDepth, top - span, 1e-6);
    // Page Down and End over a pane.
    CPaneView* pane = Pane(2);
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_NEAR(Doc()->m_topDepth, top - 0.25 * span, 1e-6);
    QTest::keyClick(pane, Qt::Key_End);
    EXPECT_NEAR(Doc()->m_topDepth, 1675.0 - (shown - 5), 1e-6);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Home: where the well's data start (the gamma ray at 1645 m), not 0 m.
    QTest::keyClick(pane, Qt::Key_Home);
    EXPECT_NEAR(Doc()->m_topDepth, 1645.0, 0.5);
    EXPECT_GT(bar->value(), 0);
}

// Edit Layer (6062) on the active pane, then OK: the log is laid out again,
// its panes built anew, and nothing of the replaced pane is read after (a
// sanitizer build reported the freed pane read).
TEST_F(LogWindowTest, EditLayerThenOkRebuildsThePanes) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    QPointer<CPaneView> before = Pane(0);
    ASSERT_TRUE(before);
    before->setFocus();
    int sheets = 0;
    kv::setModalDriver([&](QDialog& d) {
        ++sheets;
        d.accept();
    });
    before->OnPaneCommand(6062);
    kv::setModalDriver({});
    EXPECT_EQ(sheets, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(before.isNull()) << "the layout was rebuilt";
    ASSERT_NE(Pane(0), nullptr);
    EXPECT_EQ(Pane(0)->m_layers.size(), 1u);
}

// A depth typed in the bar's box and Enter go there; after a scroll by the
// wheel, a click on the log (the box loses its focus) keeps the scrolled
// window rather than going back to the typed depth.
TEST_F(LogWindowTest, AClickOnTheLogAfterAScrollKeepsTheWindow) {
    SeedWell();
    ASSERT_NE(StartAndOpen(), nullptr);
    QComboBox* depth = Main()->SelectionList(IDC_GOTO_DEPTH);
    ASSERT_NE(depth, nullptr);
    depth->setFocus(Qt::MouseFocusReason);
    depth->lineEdit()->clear();
    QTest::keyClicks(depth->lineEdit(), "1700");
    QTest::keyClick(depth->lineEdit(), Qt::Key_Return);
    ASSERT_DOUBLE_EQ(Doc()->m_topDepth, 1700.0);
    Frame()->OnMouseWheelDelta(-120);
    const double scrolled = Doc()->m_topDepth;
    ASSERT_GT(scrolled, 1700.0);
    CPaneView* pane = Pane(2);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() / 2));
    pane->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(depth->hasFocus());
    EXPECT_DOUBLE_EQ(Doc()->m_topDepth, scrolled);
}
