// Scale rows, backup zones and the mapping of values across the track.
#include "layers/curves/curve_scale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv::curves;

namespace {
// Fields not set here keep their defaults, which give the linear case with backup zones; the
// logarithmic test has to switch linear and zonesActive off itself.
ValueAxis linearAxis(int width, bool vertical = true) {
    ValueAxis a;
    a.width = width;
    a.vertical = vertical;
    return a;
}
} // namespace

// The scale runs 0..150 over 300 pixels. A straight shift moves it by its own width: 200 is read
// on 150..300, so (200 - 150) / 150 * 300 = 100. A multiplier stretches it: with "x 2", 200 is
// read on 0..300 and lands at 200. Without a backup, 200 stops at the edge, 300.
TEST(CurveMapping, LinearScaleWithEachBackupType) {
    struct Case {
        const char* backup;
        double value;
        int vertical;
        int horizontal;
    } cases[] = {
        {"", 75, 150, 150},             {"", 200, 300, 0},            {"straight shi", 200, 100, 200},
        {"x 2", 200, 200, 100},         {"x 1", 200, 300, 0},         {"scale cutoff", 200, 300, 0},
        {"straight shi", -50, 200, 100}, {"* 3", 400, 266, 34},       {"x 100", 15000, 300, 0},
        {"straight shi", 150, 300, 0},   {"", -10, 0, 300},
    };
    for (const Case& c : cases) {
        const CurveScaleRow row{0, 0, QString::fromLatin1(c.backup), 0, 150};
        EXPECT_EQ(ValueToX(linearAxis(300), row, c.value, true, -999.25), c.vertical)
            << c.backup << " " << c.value;
        // Horizontally the pixel is mirrored after it was cut to an integer: "* 3" puts 400 at
        // 266.67, cut to 266, and the mirrored place is 300 - 266 = 34, not 33.
        EXPECT_EQ(ValueToX(linearAxis(300, false), row, c.value, true, -999.25), c.horizontal)
            << c.backup << " " << c.value << " horizontal";
    }
}

TEST(CurveMapping, ReversedScaleAndZones) {
    const CurveScaleRow row{0, 0, QStringLiteral("straight shi"), 150, 0};
    EXPECT_EQ(ValueToX(linearAxis(300), row, 150, true, -999.25), 0);
    EXPECT_EQ(ValueToX(linearAxis(300), row, 0, true, -999.25), 300);
    // The sign of the zone follows the direction of the scale, not the size of the value: 200 lies
    // beyond the left end 150 and gives -1, while -5 lies beyond the right end 0 and gives 1.
    EXPECT_EQ(BackupZone(row, 200), -1);
    EXPECT_EQ(BackupZone(row, -5), 1);
    EXPECT_EQ(BackupZone(row, 75), 0);
    const WrappedScale w = GetWrappedScale(row, 200, -999.25);
    // One zone to the left moves both ends by the width of 150, so 150..0 becomes 300..150 and 200
    // falls inside.
    EXPECT_DOUBLE_EQ(w.left, 300);
    EXPECT_DOUBLE_EQ(w.right, 150);
    EXPECT_TRUE(w.wrapped);
    // The null value is shifted but does not count as wrapped.
    EXPECT_FALSE(GetWrappedScale(row, -999.25, -999.25).wrapped);
    // These types have no shifted zones, so 500 stays in zone 0 although it is far beyond 150.
    for (const char* t : {"", "x 1", "scale cutoff"})
        EXPECT_EQ(BackupZone({0, 0, QString::fromLatin1(t), 0, 150}, 500), 0) << t;
}

TEST(CurveMapping, LogarithmicScale) {
    ValueAxis a = linearAxis(300);
    a.linear = false;
    a.zonesActive = false;
    a.hasCycles = true;
    a.cycles = 4;
    const CurveScaleRow row{0, 0, QString(), 0.2, 2000};
    // 0.2 to 2000 spans four decades and 20 lies two decades in, hence 2 / 4 * 300 = 150. Zero has
    // no logarithm and goes to the low edge.
    EXPECT_EQ(ValueToX(a, row, 20, true, -999.25), 150);
    EXPECT_EQ(ValueToX(a, row, 0, true, -999.25), 0);
    EXPECT_EQ(ValueToX(a, row, 2000, true, -999.25), 300);
    EXPECT_EQ(ValueToX(a, row, 1e9, true, -999.25), 300);
    a.vertical = false;
    EXPECT_EQ(ValueToX(a, row, 0, true, -999.25), 300);
    EXPECT_EQ(ValueToX(a, row, 20, true, -999.25), 150);
    a.cycles = 0.5;
    // With less than one cycle the result is 0 even horizontally, where the low edge is 300.
    EXPECT_EQ(ValueToX(a, row, 20, true, -999.25), 0);
}

TEST(CurveMapping, EqualEndsMapToTheLowEdgeWithoutDividing) {
    EXPECT_EQ(LinearValueToPixel(5, 10, 10, 300, true, false), 0);
    EXPECT_EQ(LinearValueToPixel(5, 10, 10, 300, false, true), 300);
    EXPECT_EQ(LogValueToPixel(5, 10, 10, 300, true, 2), 0);
    EXPECT_EQ(LogValueToPixel(5, 10, 10, 300, false, 2), 300);
    // Huge and not-a-number values stay inside the integer range.
    EXPECT_EQ(LinearValueToPixel(1e300, 0, 1e-300, 300, true, true), 300);
    // The conversion of a not-a-number to int is undefined in C++, and comparisons with it are
    // false, so plain clamping would not catch it.
    EXPECT_EQ(LinearValueToPixel(std::nan(""), 0, 10, 300, true, true), 0);
}

// The row in force is the last one whose top is at or above the depth. Depth -20 still gets the
// row with top 0, while a first row at 10 leaves depth 5 without any, reported as -1.
TEST(CurveMapping, RowInForceByTopDepth) {
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}, {1000, 0, QString(), 0, 300}};
    EXPECT_EQ(FindScaleRow(rows, 999.99), 0);
    EXPECT_EQ(FindScaleRow(rows, 1000), 1);
    EXPECT_EQ(FindScaleRow(rows, 999.99999999999), 1); // within the tolerance
    EXPECT_EQ(FindScaleRow(rows, -20), 0);
    EXPECT_EQ(FindScaleRow({{10, 0, QString(), 0, 1}}, 5), -1);
    EXPECT_EQ(FindScaleRow({}, 5), -1);
}

TEST(CurveMapping, CutoffReadOutAndColours) {
    const CurveScaleRow cut{0, 0, QStringLiteral("scale cutoff"), 150, 0};
    // Both ends belong to the inside, and the reversed order 150..0 makes no difference.
    EXPECT_TRUE(IsInsideCutoff(cut, 0));
    EXPECT_TRUE(IsInsideCutoff(cut, 150));
    EXPECT_FALSE(IsInsideCutoff(cut, 150.5));
    EXPECT_TRUE(IsInsideCutoff({0, 0, QStringLiteral("x 1"), 0, 150}, 1e6));
    double v = 0;
    ValueAxis a = linearAxis(300);
    ASSERT_TRUE(PixelToValue(a, {0, 0, QString(), 0, 150}, 150, &v));
    EXPECT_DOUBLE_EQ(v, 75);
    a.zonesActive = false; // logarithmic read-out
    ASSERT_TRUE(PixelToValue(a, {0, 0, QString(), 0.2, 2000}, 150, &v));
    EXPECT_NEAR(v, 20, 1e-9);
    // A zero end has no logarithm, so the read-out reports failure instead of a value.
    EXPECT_FALSE(PixelToValue(a, {0, 0, QString(), 0, 2000}, 150, &v));
    // Tint: each channel + half, 0 becomes 150; white-ish becomes grey.
    EXPECT_EQ(BackupTint(0x000080u), 0x9696C0u);
    EXPECT_EQ(BackupTint(0xFFFFFFu), 0xC8C8C8u);
    EXPECT_EQ(ReversedColor(0x0000FFu), 0xFFFF00u);
    // Each byte moves down one place and the lowest goes to the top.
    EXPECT_EQ(AfterReversalColor(0x030201u), 0x010302u);
    EXPECT_EQ(BackupMultiplier(QStringLiteral("x 20")), 20);
    // A factor of 0 would collapse the scale, so it counts as 1.
    EXPECT_EQ(BackupMultiplier(QStringLiteral("x 0")), 1);
}

TEST(CurveMapping, Labels) {
    // Three divisions need four labels, since both ends are labelled.
    EXPECT_EQ(LinearLabelTexts(0, 150, 3), QStringList({"0", "50", "100", "150"}));
    EXPECT_EQ(LogLabelTexts(0.2, 2000, 4), QStringList({"0.2", "2", "20", "200", "2000"}));
    EXPECT_EQ(LogLabelTexts(100, 1, 2), QStringList({"100", "10", "1"}));
    // Four decades over 300 pixels make 75 each; 0.301 * 75 = 22.6 is cut to 22.
    EXPECT_EQ(LogGridOffset(0.2, 2000, 4, 300), 22); // 0.2 lies 0.3 of a decade into the grid
    EXPECT_EQ(LogGridOffset(1, 1000, 3, 300), 0);
}
