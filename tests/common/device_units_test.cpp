/*
 * Converts between inches, centimetres, points and device pixels, and checks the line widths,
 * hatch bitmaps, fonts and pens that go with them. Images made at a chosen resolution stand in for
 * a screen (96 dpi), a printer (600) and a coarse device (72), so each expected number follows
 * from the resolution and the rounding rule of the function under test.
 */
#include "common/device_units.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(DeviceUnits, InchesAndPointsToPixels) {
    QImage img = makeImage(10, 10, 96);
    DC dc(&img);
    EXPECT_EQ(InchesToPixels(&dc, 'X', 1.0), 96);
    EXPECT_EQ(InchesToPixels(&dc, 'Y', 1.0), 96);
    EXPECT_EQ(InchesToPixels(&dc, 'y', 0.1), 9);  // 9.6 truncated
    EXPECT_EQ(InchesToPixels(&dc, 'x', 0.1), 10); // a half or more rounds up
    // Without a device context the screen's resolution is used.
    EXPECT_EQ(InchesToPixels(nullptr, 'X', 1.0), screenDpiX());
    EXPECT_DOUBLE_EQ(PixelsToInches(&dc, 'X', 48), 0.5);
    EXPECT_DOUBLE_EQ(PixelsPerUnit(&dc, 'y', 192), 2.0);
    EXPECT_EQ(CentimetresToPixels(&dc, 'X', 2.54), 96);
    EXPECT_EQ(CentimetresToPixels(&dc, 'X', 1.0), 37); // 37.795 truncated
    EXPECT_NEAR(PixelsToCentimetres(&dc, 'X', 96), 2.54, 1e-9);
    // A point is 1/72 inch: 10 x 96 / 72 = 13.33 gives 13, and at 600 dpi 83.33 gives 83.
    EXPECT_EQ(PointsToLogical(&dc, 10), 13);
    QImage printer = makeImage(10, 10, 600);
    DC p(&printer);
    EXPECT_EQ(PointsToLogical(&p, 10), 83);
    // 2 x 600 / 96 = 12.5, rounded up.
    EXPECT_EQ(ScreenPixelsToDevice(&p, 2), 13);
}

TEST(DeviceUnits, LineWidthsAndDeviceUnit) {
    QImage printer = makeImage(10, 10, 600), low = makeImage(10, 10, 72);
    DC p(&printer), l(&low);
    EXPECT_EQ(ScaleLineWidth(nullptr, 0, false), 1);
    EXPECT_EQ(ScaleLineWidth(nullptr, 15, false), 10);
    EXPECT_EQ(ScaleLineWidth(&p, 2, true), 13);
    // Not the plain ratio, which would give 37.5.
    EXPECT_EQ(ScaleLineWidth(&p, 6, true), 30);
    EXPECT_EQ(ScaleLineWidth(&l, 0, true), 1);
    EXPECT_EQ(DeviceUnit(&p), 6);
    EXPECT_EQ(DeviceUnit(&l), 1); // never 0 below 96 dpi
    // Halves round away from zero, so 7.5 gives 8 and -7.5 gives -8; a zero divisor gives -1.
    EXPECT_EQ(MulDiv(5, 3, 2), 8);
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(DeviceUnits, HatchPatternBitmapsAndFonts) {
    QImage img = makeImage(10, 10, 96);
    DC dc(&img);
    // Set to opaque first so that the switch to transparent made by the next call shows.
    dc.setBkMode(kOpaque);
    QImage h = HatchPatternBitmap(&dc, 0);
    EXPECT_EQ(dc.bkMode(), kTransparent);
    ASSERT_EQ(h.size(), QSize(8, 8));
    EXPECT_EQ(h.pixelIndex(3, 0), 0);
    EXPECT_EQ(h.pixelIndex(3, 1), 1);
    QImage solid = HatchPatternBitmap(nullptr, -999);
    QImage cross = HatchPatternBitmap(nullptr, 17);
    EXPECT_EQ(solid.pixelIndex(5, 5), 0);
    EXPECT_EQ(cross.pixelIndex(4, 0), 0); // column 4 of the cross
    EXPECT_EQ(cross.pixelIndex(0, 0), 1);
    Font f = CreateLogFont(-20, 0, 900, 900, 700, true, false, "Arial");
    EXPECT_EQ(f.escapement, 900);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.strikeOut);
    SelectPenOrDefault(&dc, true, nullptr);
    EXPECT_EQ(dc.pen().width, 1);
    Pen red = makePen(ps::Dash, 1, RGB(255, 0, 0));
    // With the flag off the given pen is passed over and the default black one selected.
    SelectPenOrDefault(&dc, false, &red);
    EXPECT_EQ(dc.pen().color, kBlack);
}
