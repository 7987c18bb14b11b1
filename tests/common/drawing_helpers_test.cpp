/*
 * Exercises drawing helpers by painting on small images and reading the pixels back, and by
 * comparing computed rectangles, points and metafile records. Painting is done in an inner scope,
 * so the device context is gone before its image is inspected. Text and curves are checked by the
 * bounds of their ink, because exact glyph pixels depend on the fonts at hand, while fills and
 * metafile playback are compared by exact colour. Metafile tests record or load a file first and
 * then recolour, collect or replay its records.
 */
#include "common/drawing_helpers.h"
#include "platform/metafile_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

using namespace kv;

namespace {
// Converts to the colour type that RGB() yields, so that pixels compare directly with the
// constants in the tests.
ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}
// Gives the smallest rectangle around the pixels that are not white, ignoring alpha, or a null
// rectangle for a blank image. Coordinates are those of the image passed in, so a caller that
// passes a copied strip must add the strip's offset.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(DrawingHelpers, PatternTileAnchoredToDepthAndOffset) {
    Region r = Region::rect(13, 105, 70, 300);
    Rect t;
    // Vertical: top = 20 x (trunc(1000 x 0.5 / 20) - 1) - trunc(900 x 0.5) = 480 - 450.
    ASSERT_TRUE(GetPatternTileRect(t, r, 900.0, 1000.0, 16, 20, true, 0.5, 0, 7, false));
    // The left edge backs up to a tile boundary: (7 + 13) % 16 = 4, so it starts at 9 and covers
    // the region's left side at 13. Right and bottom are the region's own.
    EXPECT_EQ(t, Rect(13 - (7 + 13) % 16, 30, 70, 300));
    // Sub-sea mode mirrors about the top depth.
    ASSERT_TRUE(GetPatternTileRect(t, r, 900.0, 1000.0, 16, 20, true, 0.5, 4, 7, false));
    // The mirrored depth is 900 - (1000 - 900) = 800, which gives 20 x 19 - 450 = -70.
    EXPECT_EQ(t.top, 20 * (int(800 * 0.5 / 20) - 1) - 450);
    // Horizontal: the tile's top follows the offset; with keep the left stays.
    t = Rect(-5, 0, 99, 0);
    ASSERT_TRUE(GetPatternTileRect(t, r, 900.0, 1000.0, 16, 20, false, 0.5, 0, 7, true));
    // (7 + 105) % 20 = 12 puts the top at 93. The caller's -5 and 99 both survive, so the
    // rectangle is input as well as output when keep is set.
    EXPECT_EQ(t, Rect(-5, 105 - (7 + 105) % 20, 99, 300));
    EXPECT_FALSE(GetPatternTileRect(t, Region(), 0, 0, 16, 20, true, 1, 0, 0, false));
    // A tile of no size does not divide by zero.
    EXPECT_TRUE(GetPatternTileRect(t, r, 0, 0, 0, 0, true, 1, 0, 0, false));
    // An empty region has no origin and is reported as (-1, -1).
    EXPECT_EQ(GetTileOrigin(Region(), 0, 0, 1, 1, true, 1, 0, 0, false), QPoint(-1, -1));
    // With keep set, x stays 0 instead of the 9 worked out from the region above.
    EXPECT_EQ(GetTileOrigin(r, 900.0, 1000.0, 16, 20, true, 0.5, 0, 7, true).x(), 0);
    // INT_MIN has no positive counterpart in an int, so it is nudged up by one.
    int v = INT_MIN;
    AvoidIntMin(&v);
    EXPECT_EQ(v, INT_MIN + 1);
}

TEST(DrawingHelpers, ShapeRegionCoversFourCornersInAnyOrder) {
    QPoint crossed[4] = {{0, 0}, {20, 20}, {20, 0}, {0, 20}}; // a bow-tie order
    Region r;
    ASSERT_TRUE(BuildShapeRegion(r, crossed, 4, fill::Alternate));
    // This is the point that proves the reordering: in the crossed order it lies between the two
    // triangles, outside the outline.
    EXPECT_TRUE(r.contains(10, 2));
    EXPECT_TRUE(r.contains(2, 10));
    EXPECT_TRUE(r.contains(17, 10));
    // Exactly three points are refused; the helper is tested with four corners.
    EXPECT_FALSE(BuildShapeRegion(r, crossed, 3, fill::Alternate));
}

TEST(DrawingHelpers, TextAtAPointAndTurned) {
    QImage img = makeImage(300, 300, 96);
    {
        DC dc(&img);
        Font f;
        f.height = -16;
        dc.selectFont(f);
        DrawScaledTextSimple(dc, "ABC", 150, 20, dt::Center, kTransparent, RGB(255, 0, 0));
        TextOutAligned(dc, "ABC", true, 150, 100, dt::Right | dt::Bottom);
    }
    QRect top = inkBox(img.copy(0, 0, 300, 60));
    EXPECT_NEAR(top.center().x(), 150, 3);
    EXPECT_GE(top.top(), 20);
    // The strip starts at y = 60, which is why 60 is added back before comparing with the anchor
    // at 100.
    QRect lower = inkBox(img.copy(0, 60, 300, 100));
    EXPECT_LE(lower.right(), 150);
    EXPECT_LE(lower.bottom() + 60, 100);
    Rect out;
    QImage img2 = makeImage(300, 300, 96);
    {
        DC dc(&img2);
        EXPECT_TRUE(
            DrawScaledText(dc, "SCALE CHANGE", 100, 100, dt::Right, kOpaque, kBlack, 0, &out));
        EXPECT_EQ(dc.textColor(), kBlack);
    }
    // Right-aligned: the right half of a box centred on the anchor.
    EXPECT_EQ(out.left, 100);
    EXPECT_GT(out.right, 100);
    // A sum of 200 means the box is centred vertically on y = 100.
    EXPECT_EQ(out.top + out.bottom, 200);
}

TEST(DrawingHelpers, GradientsAndTransparentBitmaps) {
    QImage img = makeImage(100, 40, 96);
    {
        DC dc(&img);
        // A missing rectangle is the error case, whereas an empty one, further down, succeeds and
        // draws nothing.
        EXPECT_EQ(FillGradientRect(nullptr, &dc, kBlack), -1);
        Rect r(0, 0, 100, 10);
        EXPECT_EQ(FillGradientRect(&r, &dc, RGB(0, 0, 0)), 0);
        Rect empty(5, 5, 5, 5);
        EXPECT_EQ(FillGradientRect(&empty, &dc, kBlack), 0);
        Rect band(0, 20, 100, 30);
        EXPECT_EQ(FillSteppedGradient(&band, &dc, RGB(0, 0, 100), true, nullptr), 1);
        QImage sym = makeImage(4, 4, 96);
        sym.setPixel(2, 2, qRgb(0, 255, 0));
        DrawTransparentBitmap(dc, sym, 50, 32, kWhite);
    }
    EXPECT_EQ(px(img, 0, 5), kBlack);
    EXPECT_EQ(px(img, 50, 5), RGB(140, 140, 140)); // 50 x 280 / 100
    // The ramp gives 99 x 280 / 100 = 277, which is capped at 255, so the last columns are plain
    // white.
    EXPECT_EQ(px(img, 99, 5), RGB(255, 255, 255));
    EXPECT_EQ(px(img, 0, 25), RGB(0, 0, 100));
    // The stepped fill starts at the exact colour and has gained 3 in each channel by the second
    // column.
    EXPECT_EQ(px(img, 1, 25), RGB(3, 3, 103));
    // Symbol pixel (2, 2) drawn at (50, 32) lands on (52, 34).
    EXPECT_EQ(px(img, 52, 34), RGB(0, 255, 0));
    EXPECT_EQ(px(img, 51, 34), kWhite);
}

TEST(DrawingHelpers, DibFilesPointAtTheirPixels) {
    QImage img = makeImage(3, 2, 96, 0, RGB(1, 2, 3));
    QByteArray dib = BitmapToDib(img);
    // A 40-byte header, then 2 rows of 3 pixels at 4 bytes each.
    ASSERT_EQ(dib.size(), 40 + 3 * 4 * 2);
    EXPECT_TRUE(BitmapToDib(img, 3).isEmpty());
    QTemporaryDir dir;
    QString path = dir.filePath("x.bmp");
    ASSERT_TRUE(WriteDibFile(path, dib));
    QImage back(path);
    // Loading the file through Qt checks the header written in front of the pixels: a wrong pixel
    // offset would show as a failed load or a shifted colour.
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(fromQRgb(back.pixel(2, 1)), RGB(1, 2, 3));
}

TEST(DrawingHelpers, StyledLines) {
    QImage img = makeImage(60, 30, 96);
    {
        DC dc(&img);
        DrawLineByStyle(dc, "Straight", Rect(0, 0, 60, 10));
        DrawLineByStyle(dc, "sine", Rect(0, 10, 60, 30));
    }
    EXPECT_EQ(px(img, 30, 5), kBlack);
    QRect wave = inkBox(img.copy(0, 10, 60, 20));
    // Rows count from the strip's top at y = 10, so the wave stays within rows 14 to 20 of the
    // whole image, one of them allowed for the pen.
    EXPECT_GE(wave.top(), 5 - 1);
    EXPECT_LE(wave.bottom(), 5 + 5);
    std::vector<QPoint> pts;
    AddStylePoints(nullptr, pts, Rect(0, 0, 40, 10), "wavy");
    // Points step by 5 and alternate between the top and the bottom of the rectangle.
    EXPECT_EQ(pts, (std::vector<QPoint>{{0, 0}, {5, 10}, {10, 0}, {15, 10}}));
    AddStylePoints(nullptr, pts, Rect(0, 0, 40, 10), "straight");
    EXPECT_EQ(pts.size(), 4u); // only into an empty array
}

TEST(DrawingHelpers, MetafileRecolouringAndPolygonCollection) {
    MetafileRecorder rec;
    rec.setTextColor(RGB(1, 1, 1));
    rec.createPen(makePen(ps::Solid, 1, RGB(255, 0, 0)));
    rec.createPen(makePen(ps::Solid, 50, RGB(255, 0, 0)));
    rec.createBrush(solidBrush(kWhite));
    rec.createBrush(solidBrush(RGB(0, 255, 0)));
    // More points than the collector holds: this polygon must set the truncated flag without
    // disturbing the small ones around it.
    std::vector<QPoint> big(3000, QPoint(1, 1));
    QPoint tri[3] = {{0, 0}, {4, 0}, {0, 4}};
    rec.polygon(tri, 3);
    rec.polygon(big.data(), int(big.size()));
    rec.polygon(tri, 3);
    auto mf = Metafile::fromBytes(rec.finish());
    ASSERT_TRUE(mf);
    // Both passes change the text colour, so the later one wins there. The pen of width 50 and the
    // white brush are exempt and keep their colours.
    RecolorTextAndPens(*mf, RGB(0, 0, 9));
    RecolorTextAndBrushes(*mf, RGB(0, 0, 7));
    std::vector<ColorRef> got;
    for (const WmfRecord& r : mf->records()) {
        if (r.function == wmf::SetTextColor)
            got.push_back(mf->color(r, 0));
        if (r.function == wmf::CreatePenIndirect)
            got.push_back(mf->color(r, 3));
        if (r.function == wmf::CreateBrushIndirect)
            got.push_back(mf->color(r, 1));
    }
    // Colours are in the order the records were written: text, thin pen, wide pen, white brush,
    // green brush.
    EXPECT_EQ(got, (std::vector<ColorRef>{RGB(0, 0, 7), RGB(0, 0, 9), RGB(255, 0, 0), kWhite,
                                          RGB(0, 0, 7)}));
    auto c = std::make_unique<PolygonCollector>();
    CollectPolygons(*mf, *c);
    EXPECT_EQ(c->countA, 3);
    EXPECT_EQ(c->a[1], QPoint(4, 0));
    EXPECT_EQ(c->countB, 3); // the last polygon wins B
    EXPECT_TRUE(c->truncated);
}

TEST(DrawingHelpers, EnhancedMetafilesPlayRecordByRecord) {
    auto mf = EnhMetafile::fromBytes(kvfix::emfState());
    ASSERT_TRUE(mf);
    QImage whole = makeImage(100, 100, 96), stepped = makeImage(100, 100, 96),
           cut = makeImage(100, 100, 96);
    {
        DC dc(&whole);
        mf->play(dc, Rect(0, 0, 100, 100));
    }
    size_t seen = 0;
    {
        DC dc(&stepped);
        mf->enumerate(dc, Rect(0, 0, 100, 100), [&](EmfPlayer& p, const EmfRecord& r) {
            // Counting the calls proves that each record reaches the callback, and the image
            // comparison proves that playing them singly equals playing the whole file.
            ++seen;
            return PlayEnhancedRecordProc(p, r);
        });
    }
    EXPECT_EQ(seen, mf->records().size());
    EXPECT_EQ(stepped, whole);
    // A callback that stops after the first rectangle leaves the rest undrawn.
    {
        DC dc(&cut);
        mf->enumerate(dc, Rect(0, 0, 100, 100), [](EmfPlayer& p, const EmfRecord& r) {
            PlayEnhancedRecordProc(p, r);
            // The return value asks whether to go on; the rectangle itself has already been played
            // by then.
            return r.type != emr::Rectangle;
        });
    }
    EXPECT_EQ(fromQRgb(cut.pixel(60, 10)), RGB(255, 0, 0));
    EXPECT_EQ(fromQRgb(cut.pixel(10, 10)), kWhite);
}
