/*
 * Draws through the DC class into small in-memory images and reads the pixels back, comparing them
 * with exact colours, counts or bounding boxes; one test prints to a PDF held in memory instead.
 * The helpers turn image pixels into ColorRef values and find or count what was drawn. Many tests
 * draw in an inner block, so that the DC has let go of the image before it is read. Tests of the
 * AtDpi suite run at two resolutions, because their results must either not depend on it or scale
 * with it.
 */
#include "platform/dc.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace kv;

namespace {

// Image pixels and ColorRef keep red and blue in opposite places, so a pixel has to be converted
// before it is compared with an RGB() value.
ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}

// Bounding box of the pixels that are not white.
QRect inkBox(const QImage& img) {
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. A blank
    // image therefore returns an empty box, which callers can test with isEmpty().
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Exact matches count; a pixel blended by smoothing would not, so a count also shows that edges
// are sharp.
int countColor(const QImage& img, ColorRef c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += px(img, x, y) == c;
    return n;
}

class AtDpi : public ::testing::TestWithParam<int> {};

} // namespace

TEST(DC, ColorRefLayoutAndHelpers) {
    // Red sits in the lowest byte: 0x12, 0x34, 0x56 reads backwards as 0x563412.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    // Three different channel values, so swapping red and blue in one of the two conversions would
    // show.
    EXPECT_EQ(fromQRgb(toQRgb(RGB(9, 8, 7))), RGB(9, 8, 7));
}

TEST_P(AtDpi, ReportsResolutionAndSize) {
    int dpi = GetParam();
    QImage img = makeImage(300, 200, dpi);
    DC dc(&img);
    EXPECT_EQ(dc.getDeviceCaps(DevCap::LogPixelsX), dpi);
    EXPECT_EQ(dc.getDeviceCaps(DevCap::LogPixelsY), dpi);
    EXPECT_EQ(dc.getDeviceCaps(DevCap::HorzRes), 300);
    EXPECT_EQ(dc.getDeviceCaps(DevCap::VertRes), 200);
    EXPECT_FALSE(dc.isPrinting());
}

TEST(DC, LinesLeaveOutLastPixelAndRectanglesTheirRightAndBottomEdges) {
    QImage img = makeImage(40, 40, 96);
    {
        DC dc(&img);
        // A pen of width 0 still draws a line one pixel wide.
        dc.selectPen(makePen(ps::Solid, 0, kBlack));
        dc.moveTo(2, 2);
        dc.lineTo(12, 2);
        dc.selectBrush(solidBrush(RGB(255, 0, 0)));
        dc.rectangle(10, 10, 20, 16);
        dc.selectPen(nullPen());
        // With no outline the fill covers 25 to 28, so pixel 28 is red and pixel 29 stays white.
        dc.rectangle(25, 25, 30, 30);
        dc.fillRect(Rect(0, 30, 5, 35), solidBrush(RGB(0, 0, 255)));
    }
    EXPECT_EQ(px(img, 2, 2), kBlack);
    EXPECT_EQ(px(img, 11, 2), kBlack);
    EXPECT_EQ(px(img, 12, 2), kWhite);
    // Outline through 10..19 x 10..15, red inside.
    EXPECT_EQ(px(img, 10, 10), kBlack);
    EXPECT_EQ(px(img, 19, 15), kBlack);
    EXPECT_EQ(px(img, 20, 15), kWhite);
    EXPECT_EQ(px(img, 19, 16), kWhite);
    EXPECT_EQ(px(img, 15, 12), RGB(255, 0, 0));
    // Without a pen one pixel smaller.
    EXPECT_EQ(px(img, 28, 28), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 29, 28), kWhite);
    // fillRect uses no pen and fills its half-open rectangle completely: 5 by 5 pixels is 25.
    EXPECT_EQ(countColor(img, RGB(0, 0, 255)), 25);
}

// The end point must stay blank whichever way the line runs, so horizontal and vertical lines and
// one diagonal are drawn both ways. No pen is selected: the DC starts with a black one.
TEST(DC, LinesLeaveOutTheirEndPointInEveryDirection) {
    struct Case {
        QPoint a, b;
    } cases[] = {{{12, 1}, {2, 1}},   {{2, 1}, {12, 1}},   {{3, 11}, {3, 2}}, {{3, 2}, {3, 11}},
                 {{14, 11}, {10, 7}}, {{10, 7}, {14, 11}}, {{14, 2}, {10, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.x() << "," << c.a.y() << " to " << c.b.x() << "," << c.b.y());
        QImage img = makeImage(16, 16, 96);
        {
            DC dc(&img);
            dc.moveTo(c.a.x(), c.a.y());
            dc.lineTo(c.b.x(), c.b.y());
        }
        EXPECT_EQ(px(img, c.a.x(), c.a.y()), kBlack);
        EXPECT_EQ(px(img, c.b.x(), c.b.y()), kWhite);
        // A one-pixel line has as many pixels as its longer side has steps. From (14, 11) to (10,
        // 7) that is 4: the start is drawn and the end is not.
        int n = std::max(std::abs(c.a.x() - c.b.x()), std::abs(c.a.y() - c.b.y()));
        EXPECT_EQ(countColor(img, kBlack), n);
    }
}

TEST_P(AtDpi, HatchStylesRepeatEveryEightDevicePixels) {
    int dpi = GetParam();
    // Counts through the hatch styles as integers, so it relies on their constants being
    // consecutive from Horizontal to DiagCross.
    for (int hatch = hs::Horizontal; hatch <= hs::DiagCross; ++hatch) {
        SCOPED_TRACE(hatch);
        QImage img = makeImage(32, 32, dpi);
        {
            DC dc(&img);
            // In transparent mode the gaps between hatch lines keep the white of the image; the
            // opaque case follows below.
            dc.setBkMode(kTransparent);
            dc.fillRect(Rect(0, 0, 32, 32), hatchBrush(hatch, RGB(0, 0, 255)));
        }
        const std::uint8_t* rows = hatchRows(hatch);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // A clear bit is a drawn pixel, and the highest bit is the leftmost one. For x =
                // 11 the mask is 0x80 >> 3 = 0x10. The pattern counts in device pixels, so it is
                // the same at both resolutions.
                bool drawn = !(rows[y % 8] & (0x80 >> (x % 8)));
                // ASSERT stops at the first wrong pixel, which avoids up to 1024 failures for one
                // bad pattern.
                ASSERT_EQ(px(img, x, y), drawn ? RGB(0, 0, 255) : kWhite) << x << "," << y;
            }
    }
    // Opaque background fills the gaps with the background colour.
    QImage img = makeImage(16, 16, dpi);
    {
        DC dc(&img);
        dc.setBkMode(kOpaque);
        dc.setBkColor(RGB(0, 255, 0));
        dc.fillRect(Rect(0, 0, 16, 16), hatchBrush(hs::Horizontal, kBlack));
    }
    EXPECT_EQ(px(img, 3, 0), kBlack);
    EXPECT_EQ(px(img, 3, 1), RGB(0, 255, 0));
}

TEST_P(AtDpi, MappingModes) {
    int dpi = GetParam();
    QImage img = makeImage(100, 100, dpi);
    DC dc(&img);
    // Text mode moves by the origins only.
    dc.setWindowOrg(10, 5);
    dc.setViewportOrg(1, 2);
    // The window origin lands on the viewport origin: 10 - 10 + 1 = 1 and 5 - 5 + 2 = 2.
    EXPECT_EQ(dc.lpToDp(QPoint(10, 5)), QPoint(1, 2));
    // Anisotropic scales each axis on its own.
    dc.setMapMode(mm::Anisotropic);
    // Origins are kept across a change of mapping mode, so they go back to zero before the scaling
    // is checked on its own.
    dc.setWindowOrg(0, 0);
    dc.setViewportOrg(0, 0);
    dc.setWindowExt(100, 100);
    dc.setViewportExt(200, 50);
    // The scale is 200/100 = 2 across and 50/100 = 0.5 down, so (10, 10) becomes (20, 5).
    EXPECT_EQ(dc.lpToDp(QPoint(10, 10)), QPoint(20, 5));
    EXPECT_EQ(dc.dpToLp(QPoint(20, 5)), QPoint(10, 10));
    EXPECT_EQ(dc.lpToDp(Rect(0, 0, 50, 50)), Rect(0, 0, 100, 25));
    // Isotropic keeps units square, shrinking the larger extent.
    dc.setMapMode(mm::Isotropic);
    // In this mode the window extent is set before the viewport extent, since the viewport is
    // fitted to the window's proportions.
    dc.setWindowExt(100, 100);
    dc.setViewportExt(200, 50);
    // The window is square and 50 is the smaller extent, so 200 by 50 shrinks to 50 by 50 and both
    // axes scale by 0.5.
    EXPECT_EQ(dc.viewportExt(), QSize(50, 50));
    EXPECT_EQ(dc.lpToDp(QPoint(100, 100)), QPoint(50, 50));
    // Metric and English modes: so many units to the inch, y upwards.
    dc.setViewportOrg(0, 0);
    dc.setMapMode(mm::LoMetric);
    // A unit is a tenth of a millimetre, so 254 units are 25.4 mm, one inch. The negative y comes
    // out positive because logical y runs upwards.
    EXPECT_EQ(dc.lpToDp(QPoint(254, -254)), QPoint(dpi, dpi));
    dc.setMapMode(mm::LoEnglish);
    // Units of a hundredth of an inch: 50 of them make half an inch.
    EXPECT_EQ(dc.lpToDp(QPoint(50, 0)), QPoint(dpi / 2, 0));
    dc.setMapMode(mm::Twips);
    // 1440 twips make an inch; the positive y goes above the origin and so turns negative in
    // device pixels.
    EXPECT_EQ(dc.lpToDp(QPoint(1440, 1440)), QPoint(dpi, -dpi));
    // Window extents are ignored outside the two scalable modes.
    dc.setWindowExt(1, 1);
    EXPECT_EQ(dc.windowExt(), QSize(1440, 1440));
}

TEST(DC, AnisotropicDrawingLandsOnScaledPixels) {
    QImage img = makeImage(200, 100, 96);
    {
        DC dc(&img);
        dc.setMapMode(mm::Anisotropic);
        dc.setWindowExt(10, 10);
        dc.setViewportExt(100, 50);
        dc.fillRect(Rect(1, 1, 3, 3), solidBrush(kBlack));
    }
    // One unit is 10 pixels across and 5 down. Units 1 and 2 are filled and 3 is left out, which
    // gives 10 to 29 across and 5 to 14 down.
    EXPECT_EQ(inkBox(img), QRect(10, 5, 20, 10));
}

TEST(DC, RegionsFollowFillRulesAndCombine) {
    // A five-pointed star: its centre is outside by the alternate rule and
    // inside by the winding rule.
    std::vector<QPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // The points are listed so that the edges cross, and the outline goes round the centre twice.
    // Twice is even, hence outside by the alternate rule, but not zero, hence inside by the
    // winding rule.
    Region alt = Region::polygon(star, fill::Alternate);
    Region wind = Region::polygon(star, fill::Winding);
    EXPECT_FALSE(alt.contains(50, 45));
    EXPECT_TRUE(wind.contains(50, 45));
    // Near the upper tip the outline goes round once, so this point is inside by either rule.
    EXPECT_TRUE(alt.contains(50, 10));
    // Rectangles and polygons leave out their right and bottom edges.
    Region r = Region::rect(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(9, 9));
    EXPECT_FALSE(r.contains(10, 5));
    std::vector<QPoint> sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(Region::polygon(sq, fill::Alternate), r);
    Region a = Region::rect(0, 0, 10, 10), b = Region::rect(5, 0, 15, 10), c;
    // The two overlap from 5 to 10, a single rectangle, which is what Simple reports.
    EXPECT_EQ(c.combine(a, b, rgn::And), rgn::Simple);
    EXPECT_EQ(c.box(), Rect(5, 0, 10, 10));
    // Without the overlap two separate pieces remain, 0 to 5 and 10 to 15, and no single rectangle
    // describes them.
    EXPECT_EQ(c.combine(a, b, rgn::Xor), rgn::Complex);
    EXPECT_FALSE(c.contains(7, 5));
    EXPECT_EQ(c.combine(a, b, rgn::Diff), rgn::Simple);
    EXPECT_EQ(c.box(), Rect(0, 0, 5, 10));
    EXPECT_EQ(c.combine(a, Region::rect(20, 20, 30, 30), rgn::And), rgn::NullRegion);
}

TEST_P(AtDpi, ClippingByRegionAndRectangle) {
    int dpi = GetParam();
    QImage img = makeImage(60, 60, dpi);
    {
        DC dc(&img);
        Region clip = Region::rect(10, 10, 30, 30);
        dc.selectClipRgn(&clip);
        // Cuts a hole of 5 by 5 out of the 20 by 20 clip, so the black fill reaches 400 - 25
        // pixels.
        dc.excludeClipRect(15, 15, 20, 20);
        dc.fillRect(Rect(0, 0, 60, 60), solidBrush(kBlack));
        // The clip box is the bounding rectangle, so the hole does not change it.
        EXPECT_EQ(dc.getClipBox(), Rect(10, 10, 30, 30));
        // Removes the clip first; intersected with the old one, the rectangle at 40 would leave
        // nothing to draw on.
        dc.selectClipRgn(nullptr);
        dc.intersectClipRect(40, 40, 45, 50);
        dc.fillRect(Rect(0, 0, 60, 60), solidBrush(RGB(255, 0, 0)));
        dc.saveDC();
        dc.intersectClipRect(0, 0, 1, 1);
        // -1 goes back to the latest saved state. Without it the clip would stay cut down to
        // nothing, since the 1 by 1 corner does not meet the rectangle at 40, and the green pixel
        // would be missing.
        dc.restoreDC(-1);
        dc.fillRect(Rect(40, 40, 41, 41), solidBrush(RGB(0, 255, 0)));
    }
    EXPECT_EQ(countColor(img, kBlack), 400 - 25);
    EXPECT_EQ(px(img, 17, 17), kWhite);
    EXPECT_EQ(px(img, 10, 10), kBlack);
    EXPECT_EQ(px(img, 30, 10), kWhite);
    // The red area is 5 by 10 pixels, less the one painted green afterwards.
    EXPECT_EQ(countColor(img, RGB(255, 0, 0)), 50 - 1);
    EXPECT_EQ(px(img, 40, 40), RGB(0, 255, 0));
}

TEST_P(AtDpi, RasterOperations) {
    const int dpi = GetParam();
    QImage src = makeImage(4, 4, dpi, 0, RGB(0x0F, 0xF0, 0x55));
    QImage img = makeImage(12, 4, dpi, 0, RGB(0xFF, 0x0F, 0x50));
    {
        DC dc(&img);
        // Traced by channel: AND gives 0x0F & 0xFF = 0x0F, 0xF0 & 0x0F = 0 and 0x55 & 0x50 = 0x50;
        // XOR on the next line gives 0xF0, 0xFF and 0x05.
        dc.drawImage(0, 0, src, rop::SrcAnd);
        dc.drawImage(4, 0, src, rop::SrcInvert);
        dc.drawImage(8, 0, src, rop::SrcCopy);
    }
    EXPECT_EQ(px(img, 1, 1), RGB(0x0F, 0x00, 0x50));
    EXPECT_EQ(px(img, 5, 1), RGB(0xF0, 0xFF, 0x05));
    EXPECT_EQ(px(img, 9, 1), RGB(0x0F, 0xF0, 0x55));

    // Pen mixes: XOR twice restores, NOT-XOR of a colour with itself is white.
    QImage img2 = makeImage(20, 20, dpi, 0, RGB(10, 20, 30));
    {
        DC dc(&img2);
        dc.selectPen(nullPen());
        dc.selectBrush(solidBrush(RGB(200, 100, 50)));
        dc.setROP2(r2::XorPen);
        dc.rectangle(0, 0, 10, 10);
        // Red, for example, is 10 ^ 200 = 194. The pixel is read through the DC here because the
        // second rectangle is about to undo it.
        EXPECT_EQ(dc.getPixel(2, 2), RGB(10 ^ 200, 20 ^ 100, 30 ^ 50));
        dc.rectangle(0, 0, 10, 10);
        dc.setROP2(r2::NotXorPen);
        dc.selectBrush(solidBrush(RGB(10, 20, 30)));
        // The brush has the colour of the background, so the XOR of the two is zero and its
        // complement is white.
        dc.rectangle(10, 10, 20, 20);
        dc.setROP2(r2::MaskPen);
        dc.selectBrush(solidBrush(RGB(0xF0, 0xFF, 0x0F)));
        // MaskPen is a plain AND: 10 & 0xF0 = 0, 20 & 0xFF = 20 and 30 & 0x0F = 14.
        dc.rectangle(10, 0, 20, 10);
    }
    EXPECT_EQ(px(img2, 2, 2), RGB(10, 20, 30));
    EXPECT_EQ(px(img2, 12, 12), kWhite);
    EXPECT_EQ(px(img2, 12, 2), RGB(10 & 0xF0, 20, 30 & 0x0F));
}

TEST(DC, MonochromeSourceTakesTextAndBackgroundColours) {
    QImage mono(8, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The left half gets index 0 and the right half index 1. When drawn, index 0 takes the text
    // colour and index 1 the background colour, instead of the colours in the image's own table.
    for (int x = 0; x < 8; ++x)
        mono.setPixel(x, 0, x < 4 ? 0 : 1);
    QImage img = makeImage(8, 1, 96, 0, RGB(200, 200, 200));
    {
        DC dc(&img);
        dc.setTextColor(RGB(85, 85, 85));
        dc.setBkColor(kWhite);
        dc.drawImage(0, 0, mono, rop::SrcAnd);
    }
    // 85 & 200 is 64. On the right half the background colour is white, and AND with white leaves
    // the 200 that was there.
    EXPECT_EQ(px(img, 0, 0), RGB(85 & 200, 85 & 200, 85 & 200));
    EXPECT_EQ(px(img, 5, 0), RGB(200, 200, 200));
}

TEST_P(AtDpi, TransparentAndStretchBlits) {
    int dpi = GetParam();
    QImage sym = makeImage(4, 4, dpi);
    sym.setPixel(1, 1, qRgb(255, 0, 0));
    QImage img = makeImage(20, 20, dpi, 0, RGB(0, 0, 255));
    {
        DC dc(&img);
        // White is the transparent colour, so just the red pixel at (1, 1) is copied and the blue
        // around it stays.
        dc.transparentBlt(0, 0, 4, 4, sym, 0, 0, 4, 4, kWhite);
        // Doubles the symbol without smoothing: source pixel (1, 1) fills 10 to 11 in both
        // directions, and source pixel (2, 2) starts at 12.
        dc.stretchImage(8, 8, 8, 8, sym, 0, 0, 4, 4);
        QImage srcImg = makeImage(4, 4, dpi, 0, RGB(0, 255, 0));
        DC src(&srcImg);
        dc.bitBlt(16, 0, 4, 4, &src, 0, 0, rop::SrcCopy);
    }
    EXPECT_EQ(px(img, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(px(img, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 8, 8), kWhite);
    EXPECT_EQ(px(img, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 12, 12), kWhite);
    EXPECT_EQ(px(img, 17, 2), RGB(0, 255, 0));
}

TEST_P(AtDpi, RotatedTextRunsUpwards) {
    int dpi = GetParam();
    QImage flat = makeImage(dpi * 2, dpi * 2, dpi), turned = flat;
    Font f;
    // A negative height asks for the character height, not the cell height. A sixth of an inch is
    // 16 pixels at 96 dpi and 100 at 600, so the text keeps its proportion to the image.
    f.height = -dpi / 6;
    {
        DC dc(&flat);
        dc.selectFont(f);
        dc.setBkMode(kTransparent);
        dc.textOut(dpi / 2, dpi, QStringLiteral("HELLO"));
    }
    // Escapement counts tenths of a degree anticlockwise, so 900 is a quarter turn and the text
    // reads upwards.
    f.escapement = 900;
    {
        DC dc(&turned);
        dc.selectFont(f);
        dc.setBkMode(kTransparent);
        dc.textOut(dpi / 2, dpi, QStringLiteral("HELLO"));
    }
    QRect a = inkBox(flat), b = inkBox(turned);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_GT(a.width(), a.height());
    EXPECT_GT(b.height(), b.width());
    // Top-left alignment: the flat text hangs below the reference point, the
    // turned one rises above it and lies to its right.
    EXPECT_GE(a.top(), dpi);
    EXPECT_LE(b.bottom(), dpi + 1);
    EXPECT_GE(b.left(), dpi / 2);
    // A quarter turn swaps width and height; two pixels are allowed because the turned glyphs are
    // rasterised on their own.
    EXPECT_NEAR(a.width(), b.height(), 2);
}

// A metafile may give any escapement: the extremes turn the text as any
// other angle does (a negated INT_MIN was undefined behaviour).
TEST(DC, TextTurnsByAnyEscapementAMetafileGives) {
    QImage img = makeImage(100, 100, 96);
    // The two ends of the int range, and a full turn backwards, which should act like no turn at
    // all.
    for (const int escapement : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -3600}) {
        DC dc(&img);
        Font f;
        f.height = -12;
        f.escapement = escapement;
        dc.selectFont(f);
        dc.setBkMode(kTransparent);
        EXPECT_TRUE(dc.textOut(50, 50, QStringLiteral("A")));
        Rect r{10, 10, 90, 90};
        dc.drawText(QStringLiteral("A"), r, 0);
        // Text inside a path takes another route than text drawn directly, so the angle has to
        // hold there too, up to the fill and stroke of the outline.
        ASSERT_TRUE(dc.beginPath());
        dc.textOut(50, 50, QStringLiteral("A"));
        ASSERT_TRUE(dc.endPath());
        EXPECT_TRUE(dc.strokeAndFillPath());
    }
}

TEST(DC, TextAlignmentAndOpaqueBackground) {
    QImage img = makeImage(200, 60, 96);
    QSize ext;
    {
        DC dc(&img);
        Font f;
        f.height = -20;
        dc.selectFont(f);
        // The opaque background is what makes the ink box equal to the whole text cell; with bare
        // glyphs it would be smaller than the measured extent.
        dc.setBkColor(RGB(0, 255, 0));
        dc.setBkMode(kOpaque);
        dc.setTextAlign(ta::Right | ta::Bottom);
        dc.textOut(150, 50, QStringLiteral("Wg"));
        ext = dc.getTextExtent(QStringLiteral("Wg"));
    }
    QRect box = inkBox(img);
    // Right and bottom alignment put the reference point just outside the cell, so a cell at (150,
    // 50) ends at pixel 149 across and 49 down.
    EXPECT_EQ(box.right(), 149);
    EXPECT_EQ(box.bottom(), 49);
    EXPECT_EQ(box.width(), ext.width());
    EXPECT_EQ(px(img, box.left(), box.top()), RGB(0, 255, 0));
}

TEST(DC, ArcsEllipsesAndPolygonsStayInsideTheirBox) {
    QImage img = makeImage(100, 100, 96);
    {
        DC dc(&img);
        dc.selectBrush(nullBrush());
        dc.ellipse(10, 10, 30, 30);
        dc.arc(40, 10, 60, 30, 60, 20, 40, 20); // upper half, counter-clockwise
        QPoint tri[3] = {{10, 50}, {30, 50}, {10, 70}};
        dc.selectBrush(solidBrush(kBlack));
        dc.polygon(tri, 3);
        dc.roundRect(50, 50, 90, 90, 10, 10);
    }
    EXPECT_EQ(px(img, 20, 10), kBlack);
    EXPECT_EQ(px(img, 20, 20), kWhite);
    // Cuts out the part with the arc alone: the circle ends at x = 30 and the other shapes begin
    // at y = 50.
    QImage arcPart = img.copy(40, 0, 30, 40);
    QRect arcBox = inkBox(arcPart);
    // The upper half ends at the centre line, y = 20; a pixel of slack is left on either side of
    // the expected range.
    EXPECT_LE(arcBox.bottom(), 21);
    EXPECT_GE(arcBox.top(), 9);
    EXPECT_EQ(px(img, 12, 52), kBlack);
    EXPECT_EQ(px(img, 70, 70), kBlack);
    EXPECT_EQ(px(img, 50, 50), kWhite); // rounded corner
}

TEST(DC, PatternBrushesAndFontWidths) {
    QImage pattern(8, 8, QImage::Format_Mono);
    pattern.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 everywhere but at the corner pixel, so each repeat of the pattern shows a single dot
    // in the text colour.
    pattern.fill(1);
    pattern.setPixel(0, 0, 0);
    QImage img = makeImage(16, 16, 96);
    {
        DC dc(&img);
        dc.setTextColor(RGB(255, 0, 0));
        dc.setBkColor(RGB(0, 0, 255));
        dc.fillRect(Rect(0, 0, 16, 16), patternBrush(pattern));
    }
    // The pattern repeats every eight pixels, so (8, 8) is its corner again.
    EXPECT_EQ(px(img, 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 9, 8), RGB(0, 0, 255));

    QImage text = makeImage(10, 10, 96);
    DC dc(&text);
    Font f;
    f.height = -20;
    dc.selectFont(f);
    // Measured while the width is still 0, which lets the font keep its natural proportions.
    int natural = dc.getTextExtent("MMMMMMMM").width();
    f.width = dc.getTextMetrics().aveCharWidth / 2;
    dc.selectFont(f);
    // Half the average width should about halve the text. The looser bound of three quarters
    // leaves room for the rounding of the width and of the glyph advances.
    EXPECT_LT(dc.getTextExtent("MMMMMMMM").width(), natural * 3 / 4);
    f.width = 0;
    f.height = 30; // cell height
    dc.selectFont(f);
    EXPECT_NEAR(dc.getTextMetrics().height, 30, 1);
}

// A font as wide as a metafile may ask (the widest int) draws each small size
// of the glyphs whose outlines FreeType rasterises worst; the text is drawn
// as wide as the engine renders it, never narrower than its natural width.
TEST(DC, FontsOfAnyWidthDrawTheirText) {
    for (const char* face : {"Arial", "Times New Roman"}) {
        for (const int height : {-30, -40, -56, -63, -64, -200}) {
            QImage img = makeImage(400, 120, 96);
            int natural = 0, wide = 0;
            {
                DC dc(&img);
                Font f;
                f.faceName = QString::fromLatin1(face);
                f.height = height;
                f.weight = 700;
                dc.selectFont(f);
                natural = dc.getTextExtent(QStringLiteral("@")).width();
                f.width = std::numeric_limits<int>::max();
                dc.selectFont(f);
                dc.setTextColor(RGB(255, 0, 0));
                dc.setBkMode(kTransparent);
                wide = dc.getTextExtent(QStringLiteral("@")).width();
                for (const QString& text :
                     {QStringLiteral("@&M\u0428\u0416\u2230W"), QStringLiteral("@")})
                    EXPECT_TRUE(dc.textOut(0, 0, text));
                // The last text sits on a baseline at y = 100, so the glyphs rise into the image
                // instead of hanging below the reference point.
                dc.setTextAlign(ta::Baseline);
                EXPECT_TRUE(dc.textOut(0, 100, QStringLiteral("@W")));
            }
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            // Asking for the widest int may be limited to what the engine can render, so the test
            // demands no exact width, just no narrowing.
            EXPECT_GE(wide, natural);
            EXPECT_GT(countColor(img, RGB(255, 0, 0)), 0);
        }
    }
}

// Qt ignores a pen wider than it takes (the line came out a pixel wide): the
// widest pen a metafile gives draws as wide as Qt draws, also where the
// mapping makes it wider than an int holds.
TEST(DC, PensOfAnyWidthDrawWide) {
    for (const int scale : {1, 4}) {
        // At scale 4 the larger width no longer fits an int once mapped, so it must not be
        // multiplied in int arithmetic.
        for (const int width : {40000, std::numeric_limits<int>::max()}) {
            QImage img = makeImage(100, 100, 96);
            {
                DC dc(&img);
                dc.setMapMode(mm::Anisotropic);
                dc.setWindowExt(1, 1);
                dc.setViewportExt(scale, scale);
                dc.selectPen(makePen(ps::Solid, width, kBlack));
                dc.moveTo(12, 0);
                dc.lineTo(12, 25);
            }
            // The pen is far wider than the image, so every pixel has to be black, even the rows
            // well below the end of the line at scale 1.
            EXPECT_EQ(countColor(img, kBlack), 100 * 100) << width << " at " << scale;
        }
    }
}

TEST(DC, PdfWriterPrintsWithoutRasterOperations) {
    QByteArray out;
    QBuffer buf(&out);
    // The buffer has to be open before the writer starts on it.
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buf);
        pdf.setResolution(600);
        DC dc(&pdf);
        ASSERT_TRUE(dc.isValid());
        EXPECT_TRUE(dc.isPrinting());
        EXPECT_EQ(dc.getDeviceCaps(DevCap::LogPixelsX), 600);
        // A PDF page cannot combine new ink with what lies below it; the calls with XOR and AND
        // are made to show that printing still goes through.
        dc.setROP2(r2::XorPen);
        dc.rectangle(100, 100, 600, 600);
        QImage sym = makeImage(8, 8, 600, 0, RGB(85, 85, 85));
        dc.drawImage(0, 0, sym, rop::SrcAnd);
        dc.textOut(100, 700, "Print");
    }
    // Checked after the block because the writer completes the document when it is destroyed; the
    // DC, declared later, goes before it.
    EXPECT_TRUE(out.startsWith("%PDF"));
}

// 96 is a usual screen resolution and 600 a usual printer one.
INSTANTIATE_TEST_SUITE_P(Resolutions, AtDpi, ::testing::Values(96, 600));

TEST(DC, PathsFillStrokeClipAndBecomeRegions) {
    QImage img = makeImage(100, 100, 96);
    DC dc(&img);
    dc.setMapMode(mm::Anisotropic);
    // 200 units map to 100 pixels, so pixel positions below are half the logical ones: pixel (50,
    // 30) is the point (100, 60) inside the triangle.
    dc.setWindowExt(200, 200);
    dc.setViewportExt(100, 100);
    dc.selectBrush(solidBrush(RGB(255, 0, 0)));
    dc.selectPen(makePen(ps::Solid, 0, RGB(0, 0, 255)));
    // Inside the bracket nothing is drawn; the shapes build the path.
    ASSERT_TRUE(dc.beginPath());
    QPoint tri[3] = {{20, 20}, {180, 20}, {100, 180}};
    dc.polygon(tri, 3);
    dc.moveTo(20, 190);
    dc.lineTo(180, 190);
    EXPECT_TRUE(dc.inPath());
    // The triangle covers this pixel, but until the path is closed and painted it has to stay
    // white.
    EXPECT_EQ(fromQRgb(img.pixel(50, 30)), kWhite);
    ASSERT_TRUE(dc.endPath());
    EXPECT_TRUE(dc.strokeAndFillPath());
    EXPECT_EQ(fromQRgb(img.pixel(50, 30)), RGB(255, 0, 0));
    EXPECT_EQ(fromQRgb(img.pixel(50, 95)), RGB(0, 0, 255)); // the open figure is stroked
    // Pixel (20, 80) is the point (40, 160), left of the triangle's narrowing lower part, so
    // neither fill nor stroke reaches it.
    EXPECT_EQ(fromQRgb(img.pixel(20, 80)), kWhite);
    EXPECT_FALSE(dc.fillPath()); // used up

    // A path as a region, and as the clip.
    dc.beginPath();
    dc.rectangle(0, 120, 100, 200);
    dc.endPath();
    Region r = dc.pathToRegion();
    // The region is in device units: the rectangle covers pixels 0 to 49 across and 60 to 99 down.
    EXPECT_TRUE(r.contains(25, 80));
    EXPECT_FALSE(r.contains(75, 80));
    dc.beginPath();
    dc.ellipse(100, 100, 200, 200);
    dc.endPath();
    // Copy replaces the clip by the path. The ellipse fills the pixel square from 50 to 100, so
    // its centre is (75, 75) and (52, 52) lies in an uncovered corner.
    ASSERT_TRUE(dc.selectClipPath(rgn::Copy));
    dc.fillSolidRect(Rect(0, 0, 200, 200), RGB(0, 255, 0));
    EXPECT_EQ(fromQRgb(img.pixel(75, 75)), RGB(0, 255, 0));
    EXPECT_NE(fromQRgb(img.pixel(52, 52)), RGB(0, 255, 0)); // the ellipse's corner
    // The curve below lies outside the ellipse, so the clip has to go before it is drawn.
    dc.selectClipRgn(nullptr);

    // Curves and an aborted path.
    dc.beginPath();
    dc.abortPath();
    // After the abort no path is open, so there is nothing to end.
    EXPECT_FALSE(dc.endPath());
    // All four points lie on one line, so the curve is straight and runs through y = 10, which is
    // pixel row 5.
    QPoint curve[4] = {{0, 10}, {60, 10}, {120, 10}, {180, 10}};
    EXPECT_TRUE(dc.polyBezier(curve, 4));
    EXPECT_EQ(fromQRgb(img.pixel(45, 5)), RGB(0, 0, 255));
    // A curve needs its start point and three points for each segment, so three points are
    // refused.
    EXPECT_FALSE(dc.polyBezier(curve, 3));
}

// A clip region chosen after the clip was removed must clip every kind of
// drawing, images included, whatever the mapping.
TEST(DC, ClipRegionAfterNoClipClipsImagesAndFills) {
    for (bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "scaled mapping" : "device units");
        QImage img = makeImage(40, 40, 96);
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        {
            DC dc(&img);
            if (mapped) {
                dc.setMapMode(mm::Anisotropic);
                dc.setWindowExt(400, 400);
                dc.setViewportExt(40, 40);
            }
            // Logical units per pixel. The fill below then covers all 40 pixels in both mappings,
            // while the regions stay in device units and need no factor.
            const int u = mapped ? 10 : 1;
            // Slanted bands, as interbeds are drawn: complex regions in device units.
            const QPoint a[4] = {{0, 2}, {30, 0}, {30, 6}, {0, 8}};
            Region first = Region::polygon(a, 4, fill::Winding);
            dc.selectClipRgn(&first);
            dc.drawImage(0, 0, red);
            // Removing the clip between the two regions is the case under test: the second region
            // must take hold again afterwards.
            dc.selectClipRgn(nullptr);
            const QPoint b[4] = {{10, 22}, {30, 20}, {30, 26}, {10, 28}};
            Region band = Region::polygon(b, 4, fill::Winding);
            dc.selectClipRgn(&band);
            dc.drawImage(0, 0, red);
            // Paints over the red image inside the same band, so blue at (20, 24) shows the fill
            // arrived, and white outside shows both were clipped.
            dc.fillRect(Rect(0, 0, 40 * u, 40 * u), solidBrush(RGB(0, 0, 255)));
        }
        // Also shows that the mapping does not shrink the image: at a tenth of its size it would
        // be 4 pixels wide and miss x = 5.
        EXPECT_EQ(px(img, 5, 4), RGB(255, 0, 0));
        EXPECT_EQ(px(img, 20, 24), RGB(0, 0, 255));
        EXPECT_EQ(px(img, 20, 12), kWhite);
        EXPECT_EQ(px(img, 5, 24), kWhite);
        EXPECT_EQ(px(img, 35, 35), kWhite);
    }
}

// A thick line drawn after the clip is removed is drawn whole, whatever
// reuses the memory the removed clip held: the track borders after a layer
// clipped its own band once read freed clip bounds and painted outside the
// window's image, corrupting the heap.
TEST(DC, AThickLineAfterTheClipIsRemovedIsNotClippedByTheFreedClip) {
    QImage img = makeImage(200, 300, 96);
    {
        DC dc(&img);
        const Region band = Region::rect(Rect(5, 5, 105, 105));
        dc.selectClipRgn(&band);
        // Two pixels wide, because the thick line is the kind of drawing under test; a thin one
        // might take another way through the painter.
        const Pen old = dc.selectPen(makePen(ps::Solid, 2, kBlack));
        dc.moveTo(20, 0);
        dc.lineTo(20, 200);
        dc.selectClipRgn(nullptr);
        // Blocks of the size the painter's clip took, handed out at once as
        // any other owner of the heap would get them (zeroed).
        std::vector<std::unique_ptr<char[]>> reuse;
        // The blocks stay alive in the vector until the block ends, so the memory is still taken
        // when the second line is drawn.
        for (int i = 0; i < 16; ++i)
            reuse.push_back(std::make_unique<char[]>(80));
        dc.moveTo(50, 0);
        dc.lineTo(50, 290);
        dc.selectPen(old);
    }
    EXPECT_EQ(px(img, 20, 150), kWhite); // the first line kept to its band
    // Row 250 is below the old band and row 2 above it, so both ends of the second line show that
    // nothing of the band is left.
    EXPECT_EQ(px(img, 50, 250), kBlack);
    EXPECT_EQ(px(img, 50, 2), kBlack);
}
