// Value mapping, layer windows and the grid positions of a layer.
#include "app/kelvane_doc.h"
#include "logview/doc_access.h"
#include "logview/layer_grid.h"
#include "logview/layer_mapping.h"
#include "logview/pane_utils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv::logview;
namespace docx = kv::logview::docx;

TEST(LayerMapping, ScaleTypesCompareExactly) {
    EXPECT_EQ(ScaleTypeFromText("Linear"), ScaleType::Linear);
    EXPECT_EQ(ScaleTypeFromText("ln"), ScaleType::Ln);
    EXPECT_EQ(ScaleTypeFromText("linear"), ScaleType::Log10);
    EXPECT_EQ(ScaleTypeFromText("Logarithmic"), ScaleType::Log10);
    EXPECT_EQ(ScaleTypeFromText(""), ScaleType::None);
    EXPECT_EQ(ValueToPixel(ScaleType::None, 50, 0, 100, 100, true), 0);
}

TEST(LayerMapping, LinearTruncatesLnRoundsLog10RoundsUp) {
    // 12.9 px of 100 px over 0..1000.
    EXPECT_EQ(LinearValueToPixel(129, 0, 1000, 100, true), 12);
    // ln: a value whose exact offset is 12.9 rounds to 13.
    const double lnValue = std::exp(std::log(1.0) + 12.9 / 100.0 * (std::log(1000.0) - std::log(1.0)));
    EXPECT_EQ(LnValueToPixel(lnValue, 1, 1000, 100, true), 13);
    // log10: an exact offset of 12.1 rounds up to 13.
    const double l10 = std::pow(10.0, 12.1 / 100.0 * 3.0);
    EXPECT_EQ(Log10ValueToPixel(l10, 1, 1000, 100, true), 13);
}

TEST(LayerMapping, OutOfRangeAndOrientation) {
    EXPECT_EQ(LinearValueToPixel(-50, 0, 100, 200, true), 0);
    EXPECT_EQ(LinearValueToPixel(500, 0, 100, 200, true), 200);
    // Horizontal log: the minimum sits at the far edge, the maximum at 0.
    EXPECT_EQ(LinearValueToPixel(0, 0, 100, 200, false), 200);
    EXPECT_EQ(LinearValueToPixel(100, 0, 100, 200, false), 0);
    EXPECT_EQ(Log10ValueToPixel(0, 1, 1000, 100, true), 0);
    EXPECT_EQ(LnValueToPixel(-5, 1, 1000, 100, true), 0);
    // A reversed scale runs the other way.
    EXPECT_EQ(LinearValueToPixel(75, 100, 0, 100, true), 25);
    EXPECT_DOUBLE_EQ(PixelToValue(25, 100, 0, 200, true), 50);
    EXPECT_DOUBLE_EQ(PixelToValue(25, 100, 0, 200, false), 150);
    EXPECT_DOUBLE_EQ(Log10PixelToValue(0, 100, 1, 1000, true), 1);
    EXPECT_NEAR(Log10PixelToValue(50, 100, 1, 10000, true), 100, 1e-9);
    EXPECT_DOUBLE_EQ(PixelToScaleValue(ScaleType::Linear, 10, 0, 0, 100, true), 0);
}

TEST(LayerMapping, LayerWindowTakesOffsets) {
    // Layer offset 5 in a track offset 10: data from window top - 15, 150 px lower.
    LayerWindow w = ComputeLayerWindow(1000, 1100, 10, 5, 1, 10);
    EXPECT_DOUBLE_EQ(w.viewTop, 985);
    EXPECT_DOUBLE_EQ(w.viewBottom, 1085);
    EXPECT_EQ(w.shift, 150);
    // Sub-sea level in a vertical log: the window moves the other way, the shift keeps its sign.
    w = ComputeLayerWindow(1000, 1100, 10, 5, -1, 10);
    EXPECT_DOUBLE_EQ(w.viewTop, 1015);
    EXPECT_EQ(w.shift, 150);
}

TEST(LayerMapping, DepthPixelsClampAndSay) {
    // The layers convert through the document: its formula, clamp and message.
    CKelvaneDocHost host;
    CKelvaneDoc doc(host);
    doc.m_topDepth = 1000;
    doc.m_pixelsPerUnit = 10;
    doc.m_headerHeight = 96;
    QString tooFar;
    EXPECT_EQ(docx::DepthToPixel(&doc, 1010, &tooFar), 196);
    EXPECT_TRUE(tooFar.isEmpty());
    doc.m_depthMode = DepthMode::kSsl;
    EXPECT_EQ(docx::DepthToPixel(&doc, 1010, &tooFar), -4);
    doc.m_depthMode = DepthMode::kMd;
    doc.m_topDepth = 0;
    doc.m_headerHeight = 0;
    EXPECT_EQ(docx::DepthToPixel(&doc, 1e12, &tooFar), 2147478647);
    EXPECT_EQ(tooFar, QStringLiteral("Distance between curve points cannot be accurately displayed at this scale"));
    EXPECT_EQ(docx::DepthToPixel(&doc, -1e12, nullptr), -2147478648);
    // Picked depths snap the document's way.
    doc.m_topDepth = 1000;
    doc.m_headerHeight = 96;
    EXPECT_DOUBLE_EQ(docx::PixelToDepth(&doc, 96 + 17, 0.5), 1001.5);
    EXPECT_DOUBLE_EQ(docx::PixelToDepth(&doc, 96 + 13, 0.5), 1001.5);
}

TEST(LayerGrid, LinearSetsLeaveOutTheEdges) {
    EXPECT_EQ(LinearGridPositions(100, 4), (std::vector<int>{25, 50, 75}));
    EXPECT_EQ(LinearGridPositions(100, 3), (std::vector<int>{33, 66}));
    EXPECT_TRUE(LinearGridPositions(100, 0).empty());
    EXPECT_TRUE(LinearGridPositions(100, 1).empty());
}

TEST(LayerGrid, LogCyclesGiveLog10LinesAndBoundaries) {
    const auto lines = LogGridPositions(200, 2, 10, true);
    // Three cycles' worth (i runs to 2), ten lines each (nine inner plus the boundary).
    ASSERT_EQ(lines.size(), 33u);
    // First cycle: log10(1..10) of 100 px: 0, 30, 47, 60, 69, 77, 84, 90, 95, then the boundary at 100.
    const int expected[] = {0, 30, 47, 60, 69, 77, 84, 90, 95};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(lines[std::size_t(k)].pos, expected[k]) << k;
        EXPECT_FALSE(lines[std::size_t(k)].boundary);
    }
    EXPECT_EQ(lines[10].pos, 100);
    EXPECT_TRUE(lines[10].boundary);
    // ln: boundaries only, equally spaced.
    const auto ln = LogGridPositions(200, 2, 0, true);
    ASSERT_EQ(ln.size(), 3u);
    EXPECT_EQ(ln[0].pos, 0);
    EXPECT_EQ(ln[1].pos, 100);
    EXPECT_EQ(ln[2].pos, 200);
    EXPECT_TRUE(LogGridPositions(200, 0, 10, true).empty());
}

TEST(LayerGrid, DepthTicksByInterval) {
    DepthGridInput in;
    in.topDepth = 1000;
    in.step = 1;
    in.stepResult = 1;
    in.incActive = in.minorActive = in.majorActive = true;
    in.yMinor = 5;
    in.yMajor = 10;
    in.logScale = 500;
    in.span = 50;
    in.end = 296;
    in.ruler = true;
    in.depthToPixel = [](double d) { return int((d - 1000) * 10 + 96); };
    const auto ticks = DepthGridTicks(in);
    ASSERT_EQ(ticks.size(), 21u); // 1000 .. 1020
    EXPECT_EQ(ticks[0].kind, TickKind::Major);
    EXPECT_EQ(ticks[0].length, 13); // ruler: 50 / 5 + 3
    EXPECT_EQ(ticks[0].pixel, 96);
    EXPECT_EQ(ticks[1].kind, TickKind::Increment);
    EXPECT_EQ(ticks[1].length, 10);
    EXPECT_EQ(ticks[5].kind, TickKind::Minor);
    EXPECT_EQ(ticks[5].length, 12);
    EXPECT_EQ(ticks[10].kind, TickKind::Major);
    // Lines across the layer without the ruler style; nothing without a step.
    in.ruler = false;
    EXPECT_EQ(DepthGridTicks(in)[1].length, 55);
    in.stepResult = 0;
    EXPECT_TRUE(DepthGridTicks(in).empty());
}

// Sub-sea depths run upwards: at 1:1 to 1:10 the document gives the minor
// interval negative, and the grid still runs through the whole window.
TEST(LayerGrid, SubSeaGridAtLargeScalesReachesTheWindowsEnd) {
    DepthGridInput in;
    in.topDepth = -500;
    in.step = -0.1;
    in.stepResult = -0.1;
    in.incActive = in.minorActive = in.majorActive = true;
    in.yMinor = 5;
    in.yMajor = 10;
    in.majorInterval = -0.2;
    in.minorInterval = -0.1;
    in.minorIntervalOut = -0.1;
    in.logScale = 5;
    in.span = 50;
    in.end = 596;
    in.depthToPixel = [](double d) { return int(std::lround((-500 - d) * 500 + 96)); };
    const auto ticks = DepthGridTicks(in);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.back().pixel, 590); // down to the window's end, not stopped at the first tick
    EXPECT_GT(ticks.size(), 9u);
}

TEST(PaneUtils, FeetAndInches) {
    EXPECT_EQ(FeetInchesText(234.5), QStringLiteral("234' 6.00\""));
    EXPECT_EQ(FeetInchesText(234.0), QStringLiteral("234' "));
    EXPECT_EQ(FeetInchesText(QStringLiteral("1250")), QStringLiteral("1250"));
    EXPECT_EQ(FeetInchesText(10.25), QStringLiteral("10' 3.00\""));
}
