// The log frame: panes per displayed track at their widths, the filler, and
// scrolling in depth and across the tracks.
#include "shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "common/device_units.h"

#include <QCoreApplication>
#include <QScrollBar>

using kvtest::ShellFixture;

namespace {
class LogFrameTest : public ShellFixture {
protected:
    // Opens LOG1 through File > Open after connecting.
    CSplitFrame* OpenLog(bool horizontal, const std::vector<kvtest::TrackRow>& tracks, QSize frameSize = {1200, 800}) {
        CreateTables();
        kvtest::SeedLog(db_.db(), "LOG1", "W1", horizontal, tracks);
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        CKelvaneApp& app = MakeApp();
        if (!app.InitInstance())
            return nullptr;
        CMainFrame* main = app.GetMainFrame();
        main->resize(frameSize);
        main->show();
        QCoreApplication::processEvents();
        auto* frame = dynamic_cast<CSplitFrame*>(main->activeChild());
        if (frame)
            frame->RecalcScroll();
        return frame;
    }
    static int Px(char axis, double inches) { return kv::InchesToPixels(nullptr, axis, inches); }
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
    const int expected[] = {Px('X', 1.0), Px('X', 0.5), 0 /* below 0.1 inch */, CExtSplitterWnd::kFillerLength};
    for (int i = 0; i < 4; ++i) {
        int current = 0, minimum = 0;
        splitter->GetColumnInfo(i, current, minimum);
        EXPECT_EQ(current, expected[i]) << i;
        ASSERT_NE(splitter->GetPane(0, i), nullptr);
        EXPECT_EQ(splitter->GetPane(0, i)->width(), expected[i]) << i;
    }
    EXPECT_EQ(frame->m_nTotalTrackPixels, Px('X', 1.0) + Px('X', 0.5) + Px('X', 0.05));
    // Panes lie side by side, 2 pixels apart.
    EXPECT_EQ(splitter->GetPane(0, 1)->mapTo(splitter, QPoint(0, 0)).x(), Px('X', 1.0) + 2);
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
    EXPECT_EQ(current, Px('Y', 2.0));
    EXPECT_EQ(splitter->GetPane(1, 0)->height(), Px('Y', 2.0));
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
    // The thumb's ends go to the log's first depth and show its last 5 units above the bottom.
    frame->OnDepthScroll(SB_THUMBPOSITION, 2);
    EXPECT_NEAR(doc->m_topDepth, std::max(1000.0, 4000.0 - (span - 5)), 1e-6);
    frame->OnDepthScroll(SB_THUMBPOSITION, 0);
    EXPECT_NEAR(doc->m_topDepth, 1000.0, 1e-6);
}

TEST_F(LogFrameTest, CrossTrackScrollingMovesThePanesByQuarterInches) {
    CSplitFrame* frame =
        OpenLog(false, {{"T1", 3.0, "Y"}, {"T2", 3.0, "Y"}, {"T3", 3.0, "Y"}, {"T4", 3.0, "Y"}}, {500, 600});
    ASSERT_NE(frame, nullptr);
    QScrollBar* bar = frame->scrollBar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    const int unit = Px('X', 0.25);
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
