/*
 * Checks the arithmetic that turns inches, centimetres, points and line widths into device pixels,
 * scale ratios into text and back, and style names into numbers. The functions are free and keep
 * no state between calls here, so the cases can run in any order. A DeviceDpi value carries the
 * horizontal resolution first and the vertical second, and an axis letter picks between them.
 * Expected values sit on rounding edges and limits, so a changed rounding rule shows up as a
 * difference of one.
 */
#include "common/units.h"
#include "platform/pixels.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Stored lengths beyond reason (a header length of 1e300, inf, NaN) give a
// clamped pixel count, never an out-of-range conversion.
TEST(Units, AbsurdLengthsClampToThePixelRange) {
    const DeviceDpi screen{96, 96};
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double inches;
        int pixels;
    } cases[] = {{1e300, kv::kMaxPixels}, {-1e300, -kv::kMaxPixels}, {inf, kv::kMaxPixels},
                 {-inf, -kv::kMaxPixels}, {std::numeric_limits<double>::quiet_NaN(), 0}, {2.0, 192}};
    for (const auto& c : cases) {
        EXPECT_EQ(InchesToPixels(screen, 'y', c.inches), c.pixels) << c.inches;
        EXPECT_EQ(InchesToPixels(screen, 'x', c.inches), c.pixels) << c.inches;
        // Multiplying by 2.54 keeps infinities and NaN as they are and leaves 1e300 finite, so the
        // centimetre path must give the same pixel counts as the inch path.
        EXPECT_EQ(CentimetresToPixels(screen, 'x', c.inches * 2.54), c.pixels) << c.inches;
    }
}

TEST(Units, InchesToPixelsTruncatesVerticallyAndRoundsHorizontally) {
    const DeviceDpi screen{96, 96};
    EXPECT_EQ(InchesToPixels(screen, 'x', 1.0), 96);
    EXPECT_EQ(InchesToPixels(screen, 'Y', 1.0), 96);
    // 0.1 inch at 96 dpi is 9.6 pixels: the vertical axis cuts it to 9, the horizontal one rounds
    // it to 10.
    EXPECT_EQ(InchesToPixels(screen, 'y', 0.1), 9);
    EXPECT_EQ(InchesToPixels(screen, 'X', 0.1), 10);
    EXPECT_EQ(InchesToPixels(screen, 'X', 0.104), 10); // 9.984
    EXPECT_EQ(InchesToPixels(screen, 'X', 0.099), 10); // 9.504
    EXPECT_EQ(InchesToPixels(screen, 'X', 0.098), 9);  // 9.408
    const DeviceDpi printer{600, 300};
    EXPECT_EQ(InchesToPixels(printer, 'x', 2.0), 1200);
    // A letter other than x or X uses the vertical resolution: 2 * 300 = 600.
    EXPECT_EQ(InchesToPixels(printer, 'z', 2.0), 600);
    EXPECT_EQ(CentimetresToPixels(screen, 'x', 2.54), 96);
    EXPECT_DOUBLE_EQ(PixelsToInches(printer, 'X', 300), 0.5);
    EXPECT_DOUBLE_EQ(PixelsToCentimetres(screen, 'y', 96), 2.54);
    EXPECT_EQ(PointsToLogical(printer, 10), 42); // 10 * 300 / 72 = 41.67
    // 2 * 300 / 96 = 6.25, which gives 6; the horizontal 600 would give 12.5.
    EXPECT_EQ(ScreenPixelsToDevice(printer, 2), 6);
}

TEST(Units, LineWidths) {
    EXPECT_EQ(ScaleLineWidth(0), 1);
    // Without resolutions the width is kept between 1 and 10; with them it is scaled first and the
    // upper limit is 30.
    EXPECT_EQ(ScaleLineWidth(15), 10);
    EXPECT_EQ(ScaleLineWidth(4), 4);
    EXPECT_EQ(ScaleLineWidth(2, 600, 96), 13); // 12.5 rounds to nearest
    EXPECT_EQ(ScaleLineWidth(6, 600, 96), 30); // 38 limited
    EXPECT_EQ(ScaleLineWidth(0, 600, 96), 1);
    EXPECT_EQ(ScaleLineWidth(3, 96, 96), 3);
    EXPECT_EQ(ScaleLineWidth(5, 0, 96), 1); // a device without resolution
    EXPECT_EQ(PointsToLogical(DeviceDpi{96, 96}, -9), -12); // halves away from zero
}

TEST(Units, ScaleRatios) {
    // Ratio and inches are two views of one scale, tied by 1200: 1200 / 2.5 = 480. Zero maps to
    // zero both ways instead of dividing.
    EXPECT_EQ(ScaleRatioFromInches(2.5), 480);
    EXPECT_EQ(ScaleRatioFromInches(1), 1200);
    EXPECT_EQ(ScaleRatioFromInches(0.25), 4800);
    EXPECT_EQ(ScaleRatioFromInches(0.5), 2400);
    EXPECT_EQ(ScaleRatioFromInches(5), 240);
    EXPECT_EQ(ScaleRatioFromInches(0), 0);
    EXPECT_DOUBLE_EQ(InchesFromScaleRatio(480), 2.5);
    EXPECT_DOUBLE_EQ(InchesFromScaleRatio(0), 0);
    // A scale as the lists and boxes write it, in either style.
    struct Case {
        const char* text;
        bool ratio;
        int scale;
    };
    // The flag decides how a bare number is read: "5" is the ratio 5, or 5 inches and so 1200 / 5
    // = 240. Negative, empty and non-numeric text gives 0.
    for (const Case& c : {Case{"240 ", true, 240}, Case{"1:240", true, 240}, Case{"5 ", false, 240},
                          Case{"5\"", false, 240}, Case{"0.25", false, 4800}, Case{"10", false, 120},
                          Case{"5", true, 5}, Case{"0", true, 0}, Case{"0", false, 0}, Case{"-5", false, 0},
                          Case{"abc", true, 0}, Case{"", false, 0}})
        EXPECT_EQ(ScaleRatioFromText(QLatin1String(c.text), c.ratio), c.scale) << c.text << " " << c.ratio;
    // Every ratio of the lists, and odd ones, read back from its text in either style.
    EXPECT_EQ(ScaleTextFromRatio(240, false), QStringLiteral("5"));
    EXPECT_EQ(ScaleTextFromRatio(120, true), QStringLiteral("120"));
    EXPECT_EQ(ScaleTextFromRatio(0, true), QString());
    // 7 is a hard case in inch style: 1200 / 7 does not end, so the text needs enough digits to
    // come back as 7.
    for (int n : {1, 5, 7, 10, 48, 96, 120, 240, 360, 480, 1200, 2400, 4800, 5000})
        for (bool ratio : {true, false})
            EXPECT_EQ(ScaleRatioFromText(ScaleTextFromRatio(n, ratio), ratio), n) << n << " " << ratio;
}

TEST(Units, StyleNames) {
    struct Case { const char* name; int hatch; };
    // An empty name gives -1, but an unknown one gives 0, the same number as HS_HORIZONTAL.
    const Case hatches[] = {{"HS_HORIZONTAL", 0}, {"hs_vertical", 1}, {"HS_FDIAGONAL", 2},
                            {"HS_BDIAGONAL", 3},  {"hs_cross", 4},    {"Hs_DiagCross", 5},
                            {"", -1},             {"dots", 0}};
    for (const Case& c : hatches)
        EXPECT_EQ(HatchStyleFromName(c.name), c.hatch) << c.name;
    const Case pens[] = {{"dash", 1}, {"DOT", 2}, {"dashdot", 3}, {"DashDotDot", 4}, {"solid", 0}, {"", 0}};
    for (const Case& c : pens)
        EXPECT_EQ(PenStyleFromName(c.name), c.hatch) << c.name;
}

} // namespace
