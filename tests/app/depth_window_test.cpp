// Screen calibration, depth/pixel conversion, snapping and grid steps of a log
// document built without the application.
#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "schema/log_sets.h"

#include "support/recording_ui.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 254 mm is 10 inches, so the size the device reports agrees with a monitor size of 10.0 given by
// a test.
ScreenMetrics Screen96() {
    ScreenMetrics m;
    m.horzRes = 960;
    m.vertRes = 960;
    m.widthMm = 254;
    m.heightMm = 254;
    return m;
}

TEST(DepthWindow, PixelsPerUnitAtScale) {
    const ScreenMetrics m = Screen96(); // 960 pixels over a 10-inch monitor: 96 per inch
    // For metres: 96 / 2.54 * 100 / 240 = 15.748 pixels. The next line is for feet: 96 * 12 / 240
    // = 4.8.
    EXPECT_NEAR(ComputePixelsPerUnit(m, 10.0, 10.0, true, 240, true), 15.748, 0.001);
    EXPECT_NEAR(ComputePixelsPerUnit(m, 10.0, 10.0, true, 240, false), 4.800, 0.001);
    // Horizontal logs use the width; printers their logical resolution per inch.
    EXPECT_NEAR(ComputePixelsPerUnit(m, 20.0, 5.0, false, 100, true), 192 / 2.54 * 100 / 100, 0.001);
    // A printer ignores the monitor sizes: 600 dots per inch at scale 100 give 600 / 2.54 pixels
    // per metre.
    ScreenMetrics printer = m;
    printer.printing = true;
    printer.logPixelsY = 600;
    EXPECT_NEAR(ComputePixelsPerUnit(printer, 10.0, 10.0, true, 100, true), 600 / 2.54, 0.001);
    // A scale of 0 gives 0 and not a division by zero, so callers that divide by the result must
    // check it first.
    EXPECT_EQ(ComputePixelsPerUnit(m, 10.0, 10.0, true, 0, true), 0.0);
}

TEST(DepthWindow, MonitorSizeSetting) {
    // The setting is in hundredths of an inch and is rounded to one decimal: 775 is 7.75, so 7.8.
    // The second argument is the device's size in millimetres, used only as the fallback: 508 /
    // 25.4 = 20.
    EXPECT_DOUBLE_EQ(MonitorInches("775", 500.0), 7.8);
    EXPECT_DOUBLE_EQ(MonitorInches("975", 500.0), 9.8);
    EXPECT_DOUBLE_EQ(MonitorInches("300", 500.0), 3.0);
    // Outside 3 .. 30 inches (a typo, an empty value) the device's own size counts.
    EXPECT_DOUBLE_EQ(MonitorInches("250", 508.0), 20.0);
    EXPECT_DOUBLE_EQ(MonitorInches("7750", 508.0), 20.0);
    EXPECT_DOUBLE_EQ(MonitorInches("", 254.0), 10.0);
}

// Inches on the calibrated screen: cut to whole pixels, except a fraction of
// 0.9 or more across (X); printers count their own resolution.
TEST(DepthWindow, CalibratedPixelsTable) {
    ScreenMetrics m = Screen96();
    m.horzRes = 800;
    m.vertRes = 600;
    // The height comes before the width: 600 / 7.5 and 800 / 10 both give 80.
    const ScreenCalibration screen = CalibrationOf(m, 7.5, 10.0); // 80 pixels per inch both ways
    // The small values sit around the 0.9 rule. Across, 0.0235 * 80 = 1.88 is cut to 1 and 0.0245
    // * 80 = 1.96 becomes 2. Down, 0.0249 * 80 = 1.992 is still cut to 1. The case of the axis
    // letter makes no difference.
    struct Case {
        char axis;
        double inches;
        int pixels;
    } const cases[] = {
        {'X', 1.0, 80},  {'x', 0.25, 20}, {'X', 0.0175, 1}, {'X', 0.011, 0},
        {'X', 0.0124, 1}, {'X', 0.0235, 1}, {'X', 0.0245, 2},
        {'Y', 2.0, 160}, {'Y', 0.0124, 0}, {'y', 0.0249, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibratedPixels(screen, c.axis, c.inches), c.pixels) << c.axis << " " << c.inches;
    ScreenMetrics printer = m;
    printer.printing = true;
    printer.logPixelsX = 600;
    EXPECT_EQ(CalibratedPixels(CalibrationOf(printer, 7.5, 10.0), 'X', 1.5), 900);
}

// Depths go to the nearest multiple of the step, on both sides of zero: -0.7 / 0.5 = -1.4, so -1
// step, -0.5. The halfway depth 100.25 goes to 100.0, and a step of 0 leaves the depth alone.
TEST(DepthWindow, SnapToStepTable) {
    struct Case {
        double depth, step, snapped;
    } cases[] = {
        {100.2, 0.5, 100.0}, {100.3, 0.5, 100.5}, {100.25, 0.5, 100.0}, {99.9, 1.0, 100.0},
        {-0.7, 0.5, -0.5},   {-0.2, 0.5, 0.0},    {12.34, 0.0, 12.34},
        // Depths on a grid that binary fractions cannot hold stay where they are.
        {1010.0, 0.01, 1010.0}, {2500.3, 0.1, 2500.3}, {1010.004, 0.01, 1010.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SnapToStep(c.depth, c.step), c.snapped, 1e-9) << c.depth << " / " << c.step;
}

// With these values a depth lies at pixel 50 + (depth - 1000) * 10, which the expected numbers
// below follow. host is declared before doc because doc is constructed from it.
class DocDepth : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    CKelvaneDocHost host;
    CKelvaneDoc doc{host};
    void SetUp() override {
        doc.m_pixelsPerUnit = 10.0;
        doc.m_topDepth = 1000.0;
        doc.m_headerHeight = 50;
        doc.m_logScale = 240;
    }
};

TEST_F(DocDepth, DepthAndPixelRoundTrip) {
    EXPECT_EQ(doc.DepthToPixel(1000.0), 50);
    // 50 + 12.37 * 10 = 173.7 is cut to 173, not rounded.
    EXPECT_EQ(doc.DepthToPixel(1012.37), 173);
    EXPECT_DOUBLE_EQ(doc.DepthToPixelExact(1012.5), 175.0);
    EXPECT_DOUBLE_EQ(doc.PixelToDepthExact(175.0), 1012.5);
    // Pixel 173 is depth 1012.3, which snaps to 1012.5. The call also stores the snapped depth in
    // the document, with ten decimals.
    EXPECT_DOUBLE_EQ(doc.PixelToDepth(173, 0.5), 1012.5);
    EXPECT_EQ(doc.m_snappedDepth.GetText(), "1012.5000000000");
}

TEST_F(DocDepth, SubSeaDepthsRunUpwardsOnVerticalLogs) {
    doc.m_depthMode = DepthMode::kSsl;
    EXPECT_EQ(doc.GetDepthDirection(), -1);
    EXPECT_LT(doc.PixelToDepthExact(150.0), doc.m_topDepth);
    // 100 pixels below the header are 10 units, and with direction -1 that is 1000 - 10. Only
    // vertical logs turn round, so clearing m_isVertical brings the direction back to 1.
    EXPECT_EQ(doc.DepthToPixel(990.0), 150);
    doc.m_isVertical = false;
    EXPECT_EQ(doc.GetDepthDirection(), 1);
}

TEST_F(DocDepth, FarDepthsSaturateOnTheirOwnSide) {
    doc.m_pixelsPerUnit = 1000.0;
    QString message;
    // 1e7 units at 1000 pixels each are 1e10 pixels, more than a 32-bit int can hold. The result
    // stops at the limit on the side where the depth lies, and the message tells the caller so.
    EXPECT_EQ(doc.DepthToPixel(1000.0 + 1e7, &message), kHighestDepthPixel);
    EXPECT_EQ(message, "Distance between curve points cannot be accurately displayed at this scale");
    message.clear();
    EXPECT_EQ(doc.DepthToPixel(1000.0 - 1e7, &message), kLowestDepthPixel);
    EXPECT_FALSE(message.isEmpty());
    // Just inside the range: no message.
    message.clear();
    // 2147478 * 1000 + 50 = 2147478050, just under the 32-bit maximum of 2147483647.
    EXPECT_EQ(doc.DepthToPixel(1000.0 + 2147478.0, &message), 2147478050);
    EXPECT_TRUE(message.isEmpty());
    // The exact form stops at the same limits, though it returns a double.
    EXPECT_DOUBLE_EQ(doc.DepthToPixelExact(1000.0 + 1e9), double(kHighestDepthPixel));
    EXPECT_DOUBLE_EQ(doc.DepthToPixelExact(1000.0 - 1e9), double(kLowestDepthPixel));
}

TEST_F(DocDepth, CursorDepthAtFullScaleUsesThreeDecimals) {
    doc.m_logScale = 1;
    doc.m_accuracyStep = 0.01;
    doc.UpdateCursorDepth(61); // 1001.1
    // At scale 1 the document replaces the step of 0.01 set above with 0.001, so the call changes
    // m_accuracyStep as well as the text.
    EXPECT_DOUBLE_EQ(doc.m_accuracyStep, 0.001);
    EXPECT_EQ(doc.m_cursorDepth.GetText(), "1001.100");
    doc.m_logScale = 240;
    doc.m_accuracyStep = 0.5;
    doc.UpdateCursorDepth(64); // 1001.4 -> 1001.5
    EXPECT_EQ(doc.m_cursorDepth.GetText(), "1001.50");
    // Above the header nothing changes.
    doc.UpdateCursorDepth(10);
    EXPECT_EQ(doc.m_cursorDepth.GetText(), "1001.50");
}

TEST_F(DocDepth, WindowBottomFollowsTheFirstView) {
    kv::View view;
    view.resize(400, 550);
    view.setDocument(&doc);
    doc.m_pConfigSet->m_HEADER_DISPLAY = "N";
    doc.UpdateWindowBottom();
    // With the header display off, the whole view counts: 550 / 10 = 55 units, although
    // m_headerHeight is 50. The expected bottom lies a further margin beyond that, here about 8.13
    // units.
    const double extra = 5.0 / 10.0 * 16.25603;
    EXPECT_NEAR(doc.m_bottomDepth, 1000.0 + 55.0 + extra, 1e-9);
    doc.m_depthMode = DepthMode::kSsl;
    doc.UpdateWindowBottom();
    EXPECT_NEAR(doc.m_bottomDepth, 1000.0 - 55.0 - extra, 1e-9);
    // A client exactly as high as the header shows nothing below the top.
    doc.m_pConfigSet->m_HEADER_DISPLAY = "Y";
    // The header length is multiplied by the view's horizontal dots per inch, so this view is all
    // header. The bottom then equals the top, without the extra margin.
    doc.m_pConfigSet->m_HEADER_LENGTH.SetText("2");
    view.resize(400, 2 * view.logicalDpiX());
    doc.UpdateWindowBottom();
    EXPECT_DOUBLE_EQ(doc.m_bottomDepth, doc.m_topDepth);
    view.setDocument(nullptr);
}

TEST_F(DocDepth, GridIntervalsByScale) {
    // The result is the base interval times a factor that depends on the scale: 1.45 at scale 30
    // gives 1.45 / 5 = 0.29. With units "I" the small scales 10, 20 and 48 get a minor step 1.25
    // times the major one.
    struct Case {
        int scale;
        const char* units;
        double base, major, minor;
    } cases[] = {
        {1, "M", 10, 0.1, 0.1},      {10, "M", 10, 0.2, 0.2},     {10, "I", 10, 0.2, 0.25},
        {20, "M", 10, 1.0, 1.0},     {20, "I", 10, 1.0, 1.25},    {48, "I", 10, 2.0, 2.5},
        {120, "M", 10, 5.0, 5.0},    {240, "M", 10, 10.0, 10.0},  {480, "M", 10, 20.0, 20.0},
        {1200, "M", 10, 50.0, 50.0}, {2400, "M", 10, 100, 100},   {4800, "M", 10, 150, 150},
        {30, "M", 1.45, 0.29, 0.29}, {5, "M", 0.5, 0.01, 0.01},
    };
    for (const Case& c : cases) {
        doc.m_logScale = c.scale;
        doc.m_units = c.units;
        double minor = 0;
        EXPECT_NEAR(doc.GetGridIntervals(c.base, minor), c.major, 1e-9) << c.scale << c.units;
        EXPECT_NEAR(minor, c.minor, 1e-9) << c.scale << c.units;
    }
    double minor = 0;
    // Without a base interval there is no grid: the major step is 0 and the minor is set to -1.
    EXPECT_EQ(doc.GetGridIntervals(0.0, minor), 0.0);
    EXPECT_EQ(minor, -1.0);
    doc.m_logScale = 240;
    doc.m_depthMode = DepthMode::kSsl;
    // Sub-sea depths run upwards, so both steps come back negative; a loop over grid lines must
    // allow for the sign.
    EXPECT_DOUBLE_EQ(doc.GetGridIntervals(10, minor), -10.0);
    EXPECT_DOUBLE_EQ(minor, -10.0);
}

TEST_F(DocDepth, MajorGridIntervalOfTheConfiguration) {
    EXPECT_EQ(doc.GetMajorGridInterval(), 0.0); // no Y_GRID_MAJOR
    doc.m_pConfigSet->m_Y_GRID_MAJOR.SetText("10");
    // These steps do not all follow the factors of GetGridIntervals: at scale 5 the result here is
    // 1/40 of the configured 10, while there a base of 0.5 gives 1/50.
    struct Case {
        int scale;
        double step;
    } cases[] = {{1, 0.1}, {5, 0.25}, {4, 0.25}, {6, 1.0}, {48, 2.0}, {120, 5.0}, {240, 10.0}, {600, 20.0}, {4800, 150.0}};
    for (const Case& c : cases) {
        doc.m_logScale = c.scale;
        EXPECT_NEAR(doc.GetMajorGridInterval(), c.step, 1e-9) << c.scale;
    }
}

} // namespace
