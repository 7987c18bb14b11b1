// The log frame: panes per displayed track at their widths, the filler, and
// scrolling in depth and across the tracks.
#include "shell_fixture.h"
#include "app/reloads_settled.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/depth_window.h"
#include "app/track_splitter.h"
#include "app/well_cache.h"
#include "common/sibling_launcher.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "platform/pixels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using kvtest::ShellFixture;

namespace {
class LogFrameTest : public ShellFixture {
protected:
    // Opens LOG1 through File > Open after connecting.
    // Monitor sizes that calibrate both axes of the screen to 80 pixels to the
    // inch (the offscreen screen's sides are multiples of 8 pixels): the depth
    // scale's; track widths keep the screen's logical inch.
    void SetUp() override {
        ShellFixture::SetUp();
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        const QSize size = screen->geometry().size();
        ASSERT_TRUE(size.width() % 8 == 0 && size.height() % 8 == 0);
        kv::profile().writeString("General", "Monitor Width", QString::number(size.width() * 100 / 80));
        kv::profile().writeString("General", "Monitor Height", QString::number(size.height() * 100 / 80));
    }
    // Inches across the tracks in pixels of the screen's logical resolution.
    static int px(double inches) { return CalibratedPixels(LogicalInches(nullptr), 'X', inches); }
    CSplitFrame* OpenLog(bool horizontal, const std::vector<kvtest::TrackRow>& tracks, QSize frameSize = {1200, 800},
                         const char* afterSeed = nullptr) {
        CreateTables();
        kvtest::SeedLog(db_.db(), "LOG1", "W1", horizontal, tracks);
        if (afterSeed)
            db_.db().execute(afterSeed);
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        MakeApp();
        return StartShowingLog(frameSize);
    }
};
} // namespace

TEST_F(LogFrameTest, OnePanePerShownTrackThenAFiller) {
    CSplitFrame* frame =
        OpenLog(false, {{"T1", 1.0, "Y"}, {"T2", 2.5, "N"}, {"T3", 0.5, "Y"}, {"T4", 1.25, "NO"}, {"T5", 0.05, "Y"}});
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(ui_->boxes.empty());
    CExtSplitterWnd* splitter = frame->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->GetColumnCount(), 4);
    EXPECT_EQ(splitter->GetRowCount(), 1);
    // 0.05 inch is below the 0.1-inch minimum.
    const int expected[] = {px(1.0), px(0.5), 0, CExtSplitterWnd::kFillerLength};
    for (int i = 0; i < 4; ++i) {
        int current = 0, minimum = 0;
        splitter->GetColumnInfo(i, current, minimum);
        EXPECT_EQ(current, expected[i]) << i;
        ASSERT_NE(splitter->GetPane(0, i), nullptr);
        EXPECT_EQ(splitter->GetPane(0, i)->width(), expected[i]) << i;
    }
    EXPECT_EQ(frame->m_nTotalTrackPixels, px(1.0) + px(0.5) + px(0.05));
    // Panes lie side by side, 2 pixels apart.
    EXPECT_EQ(splitter->GetPane(0, 1)->mapTo(splitter, QPoint(0, 0)).x(), px(1.0) + 2);
}

TEST_F(LogFrameTest, HorizontalLogStacksItsTracks) {
    CSplitFrame* frame = OpenLog(true, {{"T1", 1.0, "Y"}, {"T2", 2.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CExtSplitterWnd* splitter = frame->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetRowCount(), 3);
    EXPECT_EQ(splitter->GetColumnCount(), 1);
    int current = 0, minimum = 0;
    splitter->GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, px(2.0));
    EXPECT_EQ(splitter->GetPane(1, 0)->height(), px(2.0));
}

// A track is as wide as its WIDTH in inches of the screen's logical
// resolution, the inch its layers place their contents in, whatever monitor
// size the settings give; that size calibrates the depth scale alone.
TEST_F(LogFrameTest, TrackWidthsAreLogicalInchesDepthFollowsTheMonitor) {
    for (const char* monitorWidth : {"1000", "500", ""}) {
        kv::profile().writeString("General", "Monitor Width", monitorWidth);
        CSplitFrame* frame = OpenLog(false, {{"T1", 2.0, "Y"}});
        ASSERT_NE(frame, nullptr) << monitorWidth;
        int current = 0, minimum = 0;
        frame->GetSplitter()->GetColumnInfo(0, current, minimum);
        EXPECT_EQ(current, 2 * LogicalInches(nullptr).pixelsPerInchX) << monitorWidth;
        // The depth axis of a vertical log is calibrated by the monitor height alone: 80 pixels
        // to the inch at 1:240 in metres.
        EXPECT_NEAR(frame->GetDocument()->m_pixelsPerUnit, 80 / 2.54 * 100 / 240, 1e-9) << monitorWidth;
        app_.reset();
        db_.db().execute("DELETE FROM KV_LOG_TRACK");
        db_.db().execute("DELETE FROM KV_LOG_CONFIGURATION");
        db_.db().execute("DELETE FROM KV_PROJECT");
        db_.db().execute("DELETE FROM KV_WELL");
    }
}

TEST_F(LogFrameTest, AllTracksHiddenGivesTwoFillers) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "N"}});
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetSplitter(), nullptr);
    EXPECT_EQ(frame->GetSplitter()->GetColumnCount(), 2);
    EXPECT_EQ(frame->m_nTotalTrackPixels, 0);
}

TEST_F(LogFrameTest, LinePageAndWheelMoveTheDepthWindow) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}, {"T2", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    ASSERT_NE(doc, nullptr);
    const double span = doc->m_bottomDepth - doc->m_topDepth;
    ASSERT_GT(span, 0);
    struct Step {
        std::function<void()> act;
        double move; // in spans
    };
    const Step steps[] = {{[&] { frame->OnDepthScroll(SB_LINEDOWN, 0); }, 0.25},
                          {[&] { frame->OnDepthScroll(SB_PAGEDOWN, 0); }, 0.75},
                          {[&] { frame->OnDepthScroll(SB_LINEUP, 0); }, -0.25},
                          {[&] { frame->OnDepthScroll(SB_PAGEUP, 0); }, -0.75},
                          {[&] { frame->OnMouseWheelDelta(-120); }, 0.25},
                          {[&] { frame->OnMouseWheelDelta(120); }, -0.25},
                          {[&] { frame->OnDepthScroll(SB_ENDSCROLL, 0); }, 0}};
    for (const Step& s : steps) {
        const double top = doc->m_topDepth;
        s.act();
        EXPECT_NEAR(doc->m_topDepth, top + s.move * span, 1e-6);
        EXPECT_NEAR(doc->m_bottomDepth - doc->m_topDepth, span, 1e-6);
    }
    // End and Home go to the log's base (its last 5 units above the bottom) and top.
    const double end = std::max(1000.0, 4000.0 - (span - 5));
    frame->OnDepthScroll(SB_BOTTOM, 0);
    EXPECT_NEAR(doc->m_topDepth, end, 1e-6);
    frame->OnDepthScroll(SB_TOP, 0);
    EXPECT_NEAR(doc->m_topDepth, 1000.0, 1e-6);
}

// The depth bar's thumb stands at the window's top between the log's first
// depth and its end, a unit a pixel; dragging it moves the window there; the
// keys Home and End reach the log's top and base.
TEST_F(LogFrameTest, TheDepthBarsThumbFollowsTheWindow) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}, {"T2", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    QScrollBar* bar = frame->scrollBar(Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    const double ppu = doc->m_pixelsPerUnit;
    const double span = doc->m_bottomDepth - doc->m_topDepth;
    const double end = std::max(1000.0, 4000.0 - (span - 5));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), int(std::lround((end - 1000.0) * ppu)));
    EXPECT_EQ(bar->value(), 0);
    frame->OnDepthScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(bar->value(), int(std::lround((doc->m_topDepth - 1000.0) * ppu)));
    // The thumb dragged half way down: the window follows.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() / 2);
    bar->setSliderDown(false);
    EXPECT_NEAR(doc->m_topDepth, 1000.0 + (bar->maximum() / 2) / ppu, 1e-6);
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
    QTest::keyClick(frame, Qt::Key_End);
    EXPECT_NEAR(doc->m_topDepth, end, 1e-6);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(frame, Qt::Key_Home);
    EXPECT_NEAR(doc->m_topDepth, 1000.0, 1e-6);
}

// A touchpad's small deltas add up: 120 of them make one notch of the wheel.
TEST_F(LogFrameTest, TouchpadDeltasAddUpToWheelSteps) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    const double top = doc->m_topDepth, span = doc->m_bottomDepth - doc->m_topDepth;
    for (int i = 0; i < 11; ++i)
        frame->OnWheelAngle(-10);
    EXPECT_DOUBLE_EQ(doc->m_topDepth, top);
    frame->OnWheelAngle(-10);
    EXPECT_NEAR(doc->m_topDepth, top + 0.25 * span, 1e-6);
    // Turning back drops what was gathered one way.
    frame->OnWheelAngle(-100);
    frame->OnWheelAngle(60);
    frame->OnWheelAngle(60);
    EXPECT_NEAR(doc->m_topDepth, top, 1e-6);
    CWheelSteps steps;
    EXPECT_EQ(steps.Add(360), 3);
    EXPECT_EQ(steps.Add(0), 0);
}

TEST_F(LogFrameTest, CrossTrackScrollingMovesThePanesByQuarterInches) {
    CSplitFrame* frame =
        OpenLog(false, {{"T1", 3.0, "Y"}, {"T2", 3.0, "Y"}, {"T3", 3.0, "Y"}, {"T4", 3.0, "Y"}}, {500, 600});
    ASSERT_NE(frame, nullptr);
    QScrollBar* bar = frame->scrollBar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    const int unit = px(0.25); // a quarter inch
    EXPECT_EQ(frame->m_nScrollUnit, unit);
    const int maximum = bar->maximum();
    ASSERT_GT(maximum, 4);
    const int client = frame->GetSplitter()->width();
    EXPECT_EQ(maximum, (frame->m_nTotalTrackPixels + 2 * 5 - client + unit - 1) / unit);
    struct Step {
        int code;
        int pos;
        int expected;
    };
    const Step steps[] = {{SB_LINERIGHT, 0, 1}, {SB_PAGERIGHT, 0, 5},  {SB_LINELEFT, 0, 4},
                          {SB_RIGHT, 0, maximum}, {SB_LINERIGHT, 0, maximum}, {SB_PAGELEFT, 0, maximum - 4},
                          {SB_THUMBPOSITION, 2, 2}, {SB_THUMBTRACK, 3, 2},   {SB_LEFT, 0, 0}};
    for (const Step& s : steps) {
        frame->OnTrackScroll(s.code, s.pos);
        EXPECT_EQ(frame->m_nScrollPos, s.expected) << s.code;
        EXPECT_EQ(frame->GetSplitter()->origin(), -s.expected * unit);
        EXPECT_EQ(bar->value(), s.expected);
    }
}

TEST_F(LogFrameTest, ExitClosesTheOpenLog) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CMainFrame* main = app_->GetMainFrame();
    EXPECT_TRUE(main->executeCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->activeChild(), nullptr);
    EXPECT_EQ(app_->m_pActiveDoc, nullptr);
}

// An unattended run opens the log of "MRU1" without the open-log list and
// says so in one line.
TEST_F(LogFrameTest, UnattendedRunOpensTheLogOfMru1) {
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG2", "W2", false, {{"T1", 1.0, "Y"}, {"T2", 1.0, "N"}, {"T3", 1.0, "Y"}});
    kv::profile().writeString("General", "MRU1", "V  LOG2");
    CKelvaneApp& app = MakeApp();
    app.m_bShowMainFrame = true;
    app.SetUnattended();
    ASSERT_TRUE(app.InitInstance());
    QCoreApplication::processEvents();
    EXPECT_EQ(openLogRuns_, 0);
    EXPECT_EQ(app.DescribeMainWindow(), "log LOG2 open, 3 panes");
    EXPECT_TRUE(app.GetMainFrame()->executeCommand(ID_APP_EXIT));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.DescribeMainWindow(), "main window not shown");
}

TEST_F(LogFrameTest, SecondReadoutTakesTheBoxUnlessATrackerHoldsIt) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    ASSERT_NE(doc, nullptr);
    doc->m_readOutText = QStringLiteral("1000.00");
    doc->m_readOutText2 = QStringLiteral("Sandstone");
    frame->OnFrameMouseMove(0, 40, 200);
    EXPECT_EQ(doc->m_readOutText, QStringLiteral("Sandstone"));
    EXPECT_TRUE(doc->m_readOutText2.isEmpty());

    doc->m_statusHold = true;
    doc->m_readOutText = QStringLiteral("1001.00");
    doc->m_readOutText2 = QStringLiteral("Top 1001.00");
    frame->OnFrameMouseMove(0, 60, 260);
    EXPECT_EQ(doc->m_readOutText, QStringLiteral("1001.00"));
    EXPECT_EQ(doc->m_readOutText2, QStringLiteral("Top 1001.00"));
}

// A damaged stored width (1e300, or below zero) or scale opens the log: the
// pane takes the largest extent a widget may have, without an out-of-range conversion.
TEST_F(LogFrameTest, AbsurdStoredWidthsStayWithinThePixelRange) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1e300, "Y"}, {"T2", -1e300, "Y"}, {"T3", 1.0, "Y"}}, {1200, 800},
                                 "UPDATE KV_LOG_CONFIGURATION SET LOG_SCALE = 1e300");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetDocument()->m_logScale, kv::kMaxPixels);
    CExtSplitterWnd* splitter = frame->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    int current = 0, minimum = 0;
    splitter->GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, kv::kMaxPixels);
    splitter->GetColumnInfo(2, current, minimum);
    EXPECT_EQ(current, px(1.0));
    EXPECT_LE(frame->m_nTotalTrackPixels, kv::kMaxPixels);
}

// Nothing scrolls under a layer drag: not in depth, not across the tracks, not by the wheel.
TEST_F(LogFrameTest, ALayerDragHoldsTheLogStill) {
    CSplitFrame* frame =
        OpenLog(false, {{"T1", 3.0, "Y"}, {"T2", 3.0, "Y"}, {"T3", 3.0, "Y"}, {"T4", 3.0, "Y"}}, {500, 600});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    doc->m_layerDrag = true;
    const double top = doc->m_topDepth;
    frame->OnDepthScroll(SB_PAGEDOWN, 0);
    frame->OnMouseWheelDelta(-120);
    frame->OnTrackScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(doc->m_topDepth, top);
    EXPECT_EQ(frame->m_nScrollPos, 0);
    doc->m_layerDrag = false;
    frame->OnDepthScroll(SB_PAGEDOWN, 0);
    frame->OnTrackScroll(SB_LINERIGHT, 0);
    EXPECT_GT(doc->m_topDepth, top);
    EXPECT_EQ(frame->m_nScrollPos, 1);
}

// The depth line: with the cross-hairs outside a drag, always during a curve
// edit, red while the edit is under way; the read-out flag hides the box.
TEST_F(LogFrameTest, DepthLineAndReadoutFollowTheirConditions) {
    CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}});
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    doc->m_readOutText = QStringLiteral("1000.00");
    const struct {
        bool crossHairs;
        bool drag;
        int curveEdit;
        bool line;
        QColor color;
    } cases[] = {
        {false, false, -1, false, {}},
        {true, false, -1, true, QColor(75, 75, 75)},
        {true, true, -1, false, {}},
        {false, true, 0, true, QColor(75, 75, 75)},
        {false, false, 1, true, QColor(255, 0, 0)},
    };
    int y = 200;
    for (const auto& c : cases) {
        doc->m_showCrossHairs = c.crossHairs;
        doc->m_layerDrag = c.drag;
        doc->m_curveEditState = c.curveEdit;
        frame->OnFrameMouseMove(0, 40, y += 10);
        EXPECT_EQ(!frame->DepthLineRect().isEmpty(), c.line) << c.crossHairs << c.drag << c.curveEdit;
        if (c.line) {
            EXPECT_EQ(frame->DepthLineRect().top(), y);
            EXPECT_EQ(frame->DepthLineColor(), c.color);
        }
    }
    doc->m_layerDrag = false;
    doc->m_readOutText = QStringLiteral("1001.00");
    frame->OnFrameMouseMove(0, 40, 300);
    EXPECT_FALSE(frame->ReadoutRect().isEmpty());
    doc->m_showReadout = false;
    frame->OnFrameMouseMove(0, 40, 320);
    EXPECT_TRUE(frame->ReadoutRect().isEmpty());
}

// Log Configuration Builder puts the panes back at the first track, the bar with them.
TEST_F(LogFrameTest, TheBuilderCommandResetsTheCrossTrackScroll) {
    CSplitFrame* frame =
        OpenLog(false, {{"T1", 3.0, "Y"}, {"T2", 3.0, "Y"}, {"T3", 3.0, "Y"}, {"T4", 3.0, "Y"}}, {500, 600});
    ASSERT_NE(frame, nullptr);
    frame->OnTrackScroll(SB_PAGERIGHT, 0);
    ASSERT_EQ(frame->m_nScrollPos, 4);
    ui_->boxes.clear();
    EXPECT_TRUE(app_->GetMainFrame()->executeCommand(ID_LOG_CONFIGURATION_BUILDER));
    EXPECT_EQ(frame->m_nScrollPos, 0);
    EXPECT_EQ(frame->GetSplitter()->origin(), 0);
    EXPECT_EQ(frame->scrollBar(Qt::Horizontal)->value(), 0);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, "Log Configuration Builder is not available.");
}

namespace {
// A track pane that records what the frame hands it.
class RecordingPane : public kv::View, public ITrackPane {
public:
    void EndAnnotationEdit() override { events.push_back("end edit"); }
    void OnVScroll(int code, int) override { events.push_back("vscroll " + std::to_string(code)); }
    std::vector<std::string> events;
};
} // namespace

// WM_VSCROLL is the depth bar of a vertical log and the track bar of a
// horizontal one: that one ends an annotation edit and reaches the pane.
class VerticalBarScrolls : public LogFrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VerticalBarScrolls, ReachTheActiveTrackPane) {
    std::vector<RecordingPane*> panes;
    TrackPaneFactory old = CSplitFrame::SetTrackPaneFactory([&](QWidget* parent, const TrackPaneInfo&) {
        auto* p = new RecordingPane;
        p->setParent(parent);
        panes.push_back(p);
        return p;
    });
    CSplitFrame* frame = OpenLog(GetParam(), {{"T1", 3.0, "Y"}, {"T2", 3.0, "Y"}}, {300, 300});
    CSplitFrame::SetTrackPaneFactory(std::move(old));
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(panes.empty());
    RecordingPane* active = panes.front();
    active->events.clear();
    frame->OnDepthScroll(SB_LINEDOWN, 0);
    frame->OnTrackScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(active->events, (std::vector<std::string>{"end edit", "vscroll 1"}));
}
INSTANTIATE_TEST_SUITE_P(LogFrame, VerticalBarScrolls, ::testing::Bool());

// When the LAS reader or the data-transfer import started from the log ends,
// the open log reloads: what it stored shows without reopening the log. An
// end that comes after the program has gone reaches nothing.
TEST_F(LogFrameTest, TheLogReloadsWhenTheLasReaderOrTheImportEnds) {
    for (int command : {6059, 10202}) {
        SCOPED_TRACE(command);
        CSplitFrame* frame = OpenLog(false, {{"T1", 1.0, "Y"}});
        // The LAS reader is started only for a well the user may see (on
        // PostgreSQL the test's user is not the schema owner).
        if (command == 6059)
            db_->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(app_->m_pActiveDoc, nullptr);
        std::vector<kv::SiblingStart> starts;
        const auto previous = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
            starts.push_back(s);
            return true;
        });
        ASSERT_TRUE(app_->dispatchCommand(command));
        kv::setSiblingStarter(previous);
        ASSERT_EQ(starts.size(), 1u);
        if (command == 6059)
            EXPECT_EQ(kv::profile().readString("Las Transfer Parameters", "UWI", {}), "W1");
        ASSERT_TRUE(starts[0].finished);

        CWellCache* cache = app_->m_pActiveDoc->GetWellCache("W1");
        ASSERT_NE(cache, nullptr);
        CKVCurveBuffer* before = cache->GetKVCurveBuffer("GR");
        ASSERT_NE(before, nullptr);
        EXPECT_LE(before->GetCount(), 0); // nothing stored yet
        // What the companion stores while it runs.
        CXYBinary samples;
        samples.Append(1000, 10);
        samples.Append(1001, 20);
        db_.db().execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DIGITS) VALUES ('W1', 'GR', 'API', ?)",
                         {samples.GetBytes()});
        starts[0].finished(0);
        ASSERT_TRUE(kvtest::ReloadsSettled());
        CKVCurveBuffer* after = cache->GetKVCurveBuffer("GR");
        ASSERT_NE(after, nullptr);
        ASSERT_EQ(after->GetCount(), 1);
        EXPECT_EQ(after->RowAt(0)->m_Samples.GetCount(), 2);
        app_.reset();
        starts[0].finished(0); // the companion outlived the program
        for (const char* table : {"KV_DIGITAL_CURVE", "KV_LOG_TRACK", "KV_LOG_CONFIGURATION", "KV_PROJECT", "KV_WELL"})
            db_.db().execute(QStringLiteral("DELETE FROM ") + table);
    }
}
