/*
 * Exercises CSymbol from the rendering of one metafile to the filling of beds, runs, regions and
 * paths with it. SetProperties names the files and scale limits, Prepare renders at the effective
 * scale into m_bmpScreen or m_bmpPrinter, and the drawing methods place copies and record each
 * position in m_vDrawnAt. The tests compare those positions and the resulting pixels with values
 * worked out from the 500 x 210 unit test picture. Fills that take no scale argument need a
 * Prepare call first. The settings behind symbolDrawSettings() are shared by the tests, so the
 * fixture resets them.
 */
#include "symbols/symbol.h"
#include "symbols/symbol_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Converts to ColorRef so that pixels compare directly with RGB() values. QImage::pixel looks up
// the colour table, so this works for one-bit bitmaps too.
ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}

int countColor(const QImage& img, ColorRef c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += px(img, x, y) == c;
    return n;
}

class SymbolTest : public ::testing::Test {
protected:
    // The folders must exist before writeSymbol runs: QFile does not create them, and writeSymbol
    // returns the path even when the file could not be opened.
    void SetUp() override {
        QDir(dir.path()).mkpath("symbol");
        QDir(dir.path()).mkpath("symbolm");
        colour = kvtest::writeSymbol(dir, "symbol/rock.wmf", kvtest::symbolMetafile());
        mono = kvtest::writeSymbol(dir, "symbolm/rock.wmf", kvtest::symbolMetafile());
        symbolDrawSettings() = SymbolDrawSettings();
    }
    // Own scale 1:200, natural size up to 1:480 on screen and 1:960 on paper.
    void init(CSymbol& s, bool repeatable = false, char align = ' ') {
        // The size 50 by 21 agrees with the file: 500 x 210 units at 254 per inch are 50 x 21 mm.
        // Both files hold the same picture, so a difference between colour and monochrome results
        // comes from the rendering.
        s.SetProperties(nullptr, -1, colour, mono, 200, 50, 21, repeatable, 480, 960, align, true,
                        true, false, kWhite, "Sandstone", "ss", "rock");
    }
    QTemporaryDir dir;
    QString colour, mono;
};

} // namespace

TEST_F(SymbolTest, RendersToItsPixelSizeAtEachResolution) {
    // The scale is held between the symbol's own 200 and the screen limit 480 before the formula
    // applies. So 1:100 gives the same size as 1:200, and 1:1000 counts as 1:480: 500 x 200 / 480
    // x 96 / 254 = 78.7, rounded up to 79, plus 1 is 80.
    struct Case {
        int dpi, scale;
        QSize want;
    } cases[] = {
        // ceil(500 x 200 / scale x dpi / 254) + 1 by ceil(210 x ...) + 1
        {96, 200, {190, 81}}, {600, 200, {1183, 498}}, {96, 100, {190, 81}},
        {96, 1000, {80, 35}}, {600, 1000, {494, 208}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi 1:" << c.scale);
        CSymbol s;
        init(s);
        QImage img = makeImage(50, 50, c.dpi);
        DC dc(&img);
        // The third argument 0 renders into a bitmap, while 2 keeps the metafile for playback. The
        // fourth is 1 for colour and 2 for monochrome.
        ASSERT_TRUE(s.Prepare(dc, c.scale, 0, 1));
        EXPECT_EQ(s.m_bmpScreen.size(), c.want);
        EXPECT_EQ(s.GetDrawSize(dc), c.want);
        // These stay in the metafile's own units, whatever the resolution and scale.
        EXPECT_EQ(s.m_nWidth, 500);
        EXPECT_EQ(s.m_nHeight, 210);
    }
}

TEST_F(SymbolTest, SameEffectiveScaleRendersOnceAndPrinterSideHasItsOwnRules) {
    CSymbol s;
    init(s);
    QImage img = makeImage(50, 50, 96);
    DC dc(&img);
    s.Prepare(dc, 1000, 0, 1);
    s.Prepare(dc, 2000, 0, 1); // both 1:480
    EXPECT_EQ(s.m_nRenderCount, 1);
    EXPECT_EQ(s.m_nScreenScale, 480);
    // 300 lies between the limits 200 and 480, so it is used as it stands and forces a new
    // rendering.
    s.Prepare(dc, 300, 0, 1);
    EXPECT_EQ(s.m_nRenderCount, 2);
    // The print pass has its own bitmap, scale and limit: 2000 is held at 960 here, not at 480,
    // and the bitmap is 41 x 18. The screen bitmap does not serve for it, so the count rises to 3.
    s.m_bPrintPass = true;
    s.Prepare(dc, 2000, 0, 1);
    EXPECT_EQ(s.m_nPrinterScale, 960);
    EXPECT_EQ(s.m_bmpPrinter.size(), QSize(ceil(500 * 200 / 960.0 * 96 / 254) + 1,
                                           ceil(210 * 200 / 960.0 * 96 / 254) + 1));
    EXPECT_EQ(s.m_nRenderCount, 3);
    // Playback keeps the metafile instead of a bitmap; it is read once too.
    CSymbol p;
    init(p);
    p.Prepare(dc, 1000, 2, 1);
    p.Prepare(dc, 2000, 2, 1);
    EXPECT_TRUE(p.m_hMetafile);
    EXPECT_TRUE(p.m_bmpScreen.isNull());
    EXPECT_EQ(p.m_nRenderCount, 1);
}

TEST_F(SymbolTest, ForcedHeightStretchesOnlyVertically) {
    CSymbol s;
    init(s);
    QImage img = makeImage(50, 50, 96);
    DC dc(&img);
    // The last argument replaces the computed height of 81 with 120. The width stays at the 190
    // that scale 1:200 gives.
    s.Prepare(dc, 200, 0, 1, 0, 120);
    EXPECT_EQ(s.m_bmpScreen.size(), QSize(190, 120));
    // The frame's bottom line now lies near the stretched bottom.
    EXPECT_EQ(px(s.m_bmpScreen, 100, 119), kBlack);
}

TEST_F(SymbolTest, MissingOrCorruptFileRendersAQuestionMark) {
    QString corrupt = dir.filePath("symbol/bad.wmf");
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header is well formed, so the failure comes only when the 40 bytes behind it are
        // read as a metafile.
        f.write(placeableHeaderBytes(254, 500, 210) + QByteArray(40, '\x7f'));
    }
    // The picture itself is intact, but zero units per inch leave nothing to divide by when its
    // physical size is worked out.
    QString zeroUnits =
        kvtest::writeSymbol(dir, "symbol/zero.wmf", kvtest::symbolMetafile(), 500, 210, 0);
    for (const QString& file : {dir.filePath("symbol/none.wmf"), corrupt, zeroUnits}) {
        SCOPED_TRACE(file.toStdString());
        CSymbol s;
        s.SetProperties(nullptr, -1, file, file, 200, 50, 21, false, 480, 960, ' ', true, true,
                        false, kWhite, "x", "x", "rock");
        QImage img = makeImage(50, 50, 96);
        DC dc(&img);
        // Prepare still succeeds. It turns the symbol into a text symbol showing "?" and clears
        // the file name, and the mark has to survive the later Prepare at another scale.
        EXPECT_TRUE(s.Prepare(dc, 200, 0, 1));
        EXPECT_EQ(s.m_strText, "?");
        EXPECT_TRUE(s.m_strColorFile.isEmpty());
        ASSERT_FALSE(s.m_bmpScreen.isNull());
        // Measured in 10-point Arial: about 13 pixels high at 96 dpi, with ink.
        EXPECT_NEAR(s.m_bmpScreen.height(), 16, 3);
        EXPECT_GT(s.m_bmpScreen.width() * s.m_bmpScreen.height(),
                  countColor(s.m_bmpScreen, kWhite));
        s.Prepare(dc, 400, 0, 1);
        EXPECT_EQ(s.m_strText, "?");
    }
}

TEST_F(SymbolTest, MonochromeRenderingKeepsOnlyBlack) {
    CSymbol s;
    init(s);
    QImage img = makeImage(50, 50, 96);
    DC dc(&img);
    s.Prepare(dc, 200, 0, 2);
    const QImage& b = s.m_bmpScreen;
    ASSERT_EQ(b.depth(), 1);
    EXPECT_EQ(px(b, 0, 0), kBlack);   // the frame
    // At 1:200 and 96 dpi the red box covers about x 19 to 94 and y 8 to 39. Red has to turn white
    // here, not black, so only the black lines remain.
    EXPECT_EQ(px(b, 40, 20), kWhite); // inside the red box
    QImage rgb = b.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(countColor(rgb, kBlack) + countColor(rgb, kWhite), rgb.width() * rgb.height());
    // The colour rendering of the same file keeps its red.
    CSymbol c;
    init(c);
    c.Prepare(dc, 200, 0, 1);
    EXPECT_EQ(px(c.m_bmpScreen, 40, 20), RGB(255, 0, 0));
}

TEST_F(SymbolTest, InBedColumnsAndTiles) {
    QImage img = makeImage(700, 400, 96);
    DC dc(&img);
    CSymbol right;
    init(right, false, 'r');
    Rect clip(0, 0, 700, 400);
    // The bed is 100 wide and the symbol 190, so right alignment would give x = -90; the column
    // starts at the bed's left edge instead. Rows step by the bitmap height of 81 for as long as
    // they start above the bottom at 200.
    right.DrawInBed(dc, Rect(0, 0, 100, 200), clip, 200, 0, 1, nullptr);
    EXPECT_EQ(right.m_vDrawnAt, (std::vector<QPoint>{{0, 0}, {0, 81}, {0, 162}}));
    right.DrawInBed(dc, Rect(300, 0, 600, 100), clip, 200, 0, 1, nullptr);
    // Here the symbol fits: 600 - 190 = 410.
    EXPECT_EQ(right.m_vDrawnAt, (std::vector<QPoint>{{410, 0}, {410, 81}}));
    // The bed starts at y 500, below the clip's bottom at 400, so nothing is drawn and the result
    // is false.
    EXPECT_FALSE(right.DrawInBed(dc, Rect(0, 500, 10, 510), clip, 200, 0, 1, nullptr));

    CSymbol tiled;
    init(tiled, true);
    tiled.DrawInBed(dc, Rect(10, 10, 400, 100), clip, 200, 0, 1, nullptr);
    // Tiles repeat at the picture's extent (189 x 80), a pixel less than the
    // bitmap: the next tile lies over the bitmap's extra column and row.
    EXPECT_EQ(tiled.GetTileSize(tiled.m_bmpScreen), QSize(189, 80));
    // Columns start at 10, 199 and 388 and rows at 10 and 90, all before the bed's right edge at
    // 400 and bottom at 100.
    EXPECT_EQ(tiled.m_vDrawnAt.size(), 3u * 2u);
    EXPECT_EQ(tiled.m_vDrawnAt.back(), QPoint(10 + 2 * 189, 10 + 80));
    // Drawn inside the bed only.
    EXPECT_EQ(px(img, 9, 10), kWhite);
    EXPECT_EQ(px(img, 10, 10), kBlack);
    EXPECT_EQ(px(img, 399, 99), px(tiled.m_bmpScreen, 399 - 388, 99 - 90));
    EXPECT_EQ(px(img, 400, 50), kWhite);
}

TEST(SymbolRun, RunOffsetTable) {
    // count = extent / (spacing - 1), at least 1; offset (extent - count x spacing) / 2, at least
    // 0.
    struct Case {
        int extent, spacing, want;
    } cases[] = {
        {100, 1, 0},    // spacing 1 acts as 2
        {30, 50, 0},    // shorter than the spacing: count 1
        {100, 100, 0},  // count 1
        {250, 100, 25}, // count 2
        {160, 50, 5},   // count 3
        {0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent << " / " << c.spacing);
        // The last argument chooses the axis: true measures the height, false the width. The other
        // side, 10, plays no part. For 250 and spacing 100 the count is 250 / 99 = 2 and the
        // offset (250 - 200) / 2 = 25.
        EXPECT_EQ(CSymbol::GetRunOffset(Rect(0, 0, 10, c.extent), c.spacing, 0, 0, true), c.want);
        EXPECT_EQ(CSymbol::GetRunOffset(Rect(0, 0, c.extent, 10), c.spacing, 0, 0, false), c.want);
    }
    // Spacing 1 would make the divisor spacing - 1 zero, so it has to be raised to 2 first.
    EXPECT_EQ(CSymbol::GetRunOffset(Rect(0, 0, 10, 101), 1, 0, 0, true),
              CSymbol::GetRunOffset(Rect(0, 0, 10, 101), 2, 0, 0, true));
}

TEST_F(SymbolTest, RepeatedRunsFollowTheSpacing) {
    QImage img = makeImage(400, 1100, 96);
    DC dc(&img);
    CSymbol s;
    init(s);
    const Rect clip(0, 0, 400, 1100);
    // 80 x 35 at 1:480.
    struct Case {
        Rect cell;
        std::vector<int> ys;
    } cases[] = {
        {Rect(0, 100, 300, 160), {113}}, // shorter than the spacing: one, centred
        {Rect(0, 100, 300, 200), {100}}, // exactly one spacing: at the run offset
        {Rect(0, 0, 300, 1000), {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {Rect(0, 0, 300, 250), {25, 125}},
    };
    for (const Case& c : cases) {
        // Each start is the cell's top plus the run offset plus a multiple of the spacing. For the
        // 250 high cell that is 25 and 125; the 1000 high cell has count 1000 / 99 = 10 and offset
        // 0. Only a cell shorter than the spacing centres its symbol: rows 113 to 147 lie around
        // the middle, 130.
        s.DrawRepeated(dc, c.cell, clip, 1000, 100, true, 0, 1, false, true);
        std::vector<int> ys;
        for (QPoint p : s.m_vDrawnAt) {
            ys.push_back(p.y());
            EXPECT_EQ(p.x(), 0 + (300 - 80) / 2);
        }
        EXPECT_EQ(ys, c.ys);
    }
    // Spacing 0 still ends.
    s.DrawRepeated(dc, Rect(0, 0, 300, 100), clip, 1000, 0, true, 0, 1, false, true);
    EXPECT_FALSE(s.m_vDrawnAt.empty());
    // Horizontal: x from the left plus half the spacing less half the width.
    s.DrawRepeated(dc, Rect(0, 0, 300, 100), clip, 1000, 100, false, 0, 1, false, false);
    ASSERT_FALSE(s.m_vDrawnAt.empty());
    EXPECT_EQ(s.m_vDrawnAt[0], QPoint(0 + 0 + 50 - 40, 0 + (100 - 35) / 2));
}

TEST_F(SymbolTest, SpreadThroughABed) {
    QImage img = makeImage(400, 400, 96);
    DC dc(&img);
    CSymbol s;
    init(s);
    const Rect clip(0, 0, 400, 400);
    auto ys = [&] {
        std::vector<int> v;
        for (QPoint p : s.m_vDrawnAt)
            v.push_back(p.y());
        return v;
    };
    // h 300, H 35: r = trunc(263 / 70) = 3, gap (300 - 140 - 2) / 3 = 52.
    s.DrawRepeatedWithText(dc, Rect(0, 0, 200, 300), clip, 1000, 1.0, true, 0, 1);
    // The first symbol starts one pixel down, and the next ones follow at height plus gap, 35 + 52
    // = 87. The last ends at 262 + 35 = 297, inside the 300.
    EXPECT_EQ(ys(), (std::vector<int>{1, 88, 175, 262}));
    // A negative factor gives the same spread as 1.0.
    s.DrawRepeatedWithText(dc, Rect(0, 0, 200, 300), clip, 1000, -3.0, true, 0, 1);
    EXPECT_EQ(ys(), (std::vector<int>{1, 88, 175, 262}));
    // One pixel shorter than the symbol: still one.
    s.DrawRepeatedWithText(dc, Rect(0, 10, 200, 44), clip, 1000, 1.0, true, 0, 1);
    EXPECT_EQ(ys().size(), 1u);
    // Two pixels shorter: does not fit.
    s.DrawRepeatedWithText(dc, Rect(0, 10, 200, 43), clip, 1000, 1.0, true, 0, 1);
    EXPECT_TRUE(ys().empty());
}

TEST_F(SymbolTest, GridFillsLeaveTheEndPointAloneWhenNothingIntersects) {
    QImage img = makeImage(300, 300, 96);
    DC dc(&img);
    CSymbol s;
    init(s, true);
    // FillRegionGrid takes no scale, so it tiles with the bitmap rendered here.
    s.Prepare(dc, 1000, 0, 1);
    // A value that no tiling would produce, so an untouched end point can be told from one set to
    // zero.
    QPoint end(-7, -7);
    s.FillRegionGrid(dc, Rect(0, 0, 10, 10), Rect(50, 50, 60, 60), Region::rect(0, 0, 300, 300), 0,
                     0, 300, 300, 0, 0, &end);
    EXPECT_EQ(end, QPoint(-7, -7));
    EXPECT_TRUE(s.m_vDrawnAt.empty());
    s.FillRegionGrid(dc, Rect(0, 0, 200, 100), Rect(0, 0, 300, 300), Region::rect(0, 0, 300, 300),
                     0, 0, 200, 100, 0, 0, &end);
    // 79 x 34 tiles (the bitmaps' extra column and row lie under the next):
    // columns 0, 79, 158; rows 0, 34, 68.
    EXPECT_EQ(s.m_vDrawnAt.size(), 9u);
    // The end point is where the next tile would start: 3 x 79 and 3 x 34, past the area's own
    // corner at (200, 100).
    EXPECT_EQ(end, QPoint(237, 102));

    // Aligned tiling starts at the caller's start rectangle.
    s.FillRegionAligned(dc, nullptr, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), 0, 0);
    // Without a region nothing is drawn, and the positions of the previous fill are cleared.
    EXPECT_TRUE(s.m_vDrawnAt.empty());
    Region r = Region::rect(20, 20, 200, 120);
    s.FillRegionAligned(dc, &r, Rect(0, 0, 300, 120), Rect(-60, 10, 200, 120), 0, 0);
    EXPECT_EQ(s.m_vDrawnAt.front(), QPoint(-60, 10));
    // From -60 in steps of 79 the columns are -60, 19, 98 and 177; from 10 in steps of 34 the rows
    // are 10, 44, 78 and 112. Tiles partly outside the region are recorded too, and the clip cuts
    // them.
    EXPECT_EQ(s.m_vDrawnAt.size(), 4u * 4u);
    EXPECT_EQ(px(img, 30, 90), RGB(255, 0, 0));
    EXPECT_EQ(px(img, 19, 90), kWhite); // the frame of the tile at -60, outside the region
    Region none;
    // getClipRgn returns false when no clip is set, so the fill has taken its own clip off the DC
    // again.
    EXPECT_FALSE(dc.getClipRgn(none));
}

TEST_F(SymbolTest, RangeMarksOnlyForCellsLongerThanTwoSymbols) {
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        QImage img = makeImage(200, 300, 96);
        {
            DC dc(&img);
            CSymbol s;
            init(s);
            // The symbol is 35 high at 1:480, so a cell of 70 is exactly two symbols and gets no
            // marks, while 71 does.
            s.DrawCentered(dc, Rect(0, 10, 120, 10 + 70 + extra), Rect(0, 0, 200, 300), true, 0,
                           1000, true, 0, 1);
        }
        // The arrowheads are grey ANDed with white; the range line of "none" is grey.
        int marks = countColor(img, RGB(85, 85, 85)) + countColor(img, RGB(100, 100, 100));
        if (extra)
            EXPECT_GT(marks, 0);
        else
            EXPECT_EQ(marks, 0);
    }
}

TEST_F(SymbolTest, RangeLinesEndBelowNinetySixDpi) {
    for (int abundance = 0; abundance <= 4; ++abundance) {
        QImage img = makeImage(200, 600, 48);
        {
            DC dc(&img);
            CSymbol s;
            init(s);
            symbolDrawSettings().abundance = abundance;
            // At 48 dpi the symbol is 41 x 18, so both cells are longer than two symbols and range
            // lines are drawn. That the drawing ends shows in the test finishing; the pixel count
            // below only shows that something was drawn.
            s.DrawCentered(dc, Rect(0, 0, 120, 590), Rect(0, 0, 200, 600), true, 0, 1000, true, 0,
                           1);
            s.DrawCentered(dc, Rect(0, 0, 190, 100), Rect(0, 0, 200, 600), true, 0, 1000, false, 0,
                           1);
        }
        EXPECT_LT(countColor(img, kWhite), 200 * 600) << abundance;
    }
}

TEST_F(SymbolTest, ContactOutlineNeverOverrunsItsBuffer) {
    CSymbol s;
    init(s);
    QPoint zig[5] = {{0, 10}, {5, 0}, {10, 10}, {15, 0}, {20, 10}};
    // More points than the symbol keeps: only the first 50 are read.
    std::vector<QPoint> many(CSymbol::kMaxContactPoints + 10, QPoint(1, 1));
    s.SetContacts(zig, 5, many.data(), int(many.size()));
    EXPECT_EQ(s.m_nBaseContactPoints, CSymbol::kMaxContactPoints);
    s.SetContacts(zig, 5, zig, 5);
    s.m_bUseTopContact = true;
    Region pattern, result;
    Rect box;
    // Nine points, of which the call is told eight: the ninth shows whether anything is written
    // past the stated size. Too little room gives -2.
    std::vector<QPoint> small(9, QPoint(-99, -99));
    EXPECT_EQ(s.MakePolygonRegions(pattern, result, box, Rect(0, 0, 100, 50), small.data(), 8, 0),
              -2);
    EXPECT_EQ(small[8], QPoint(-99, -99));
    std::vector<QPoint> buf(100);
    int n = s.MakePolygonRegions(pattern, result, box, Rect(0, 0, 100, 50), buf.data(),
                                 int(buf.size()), 3);
    ASSERT_GT(n, 5);
    // The box holds the pattern's own extent, 20 by 10, without the offset of 3 that the points in
    // buf carry.
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(buf[0], QPoint(3, 10));
    // Entries past the returned count are filled as well: buf[n] and buf[n + 1] close the outline.
    // A buffer therefore needs room for at least n + 2 points.
    EXPECT_EQ(buf[n + 1], QPoint(3, 10)); // the first pattern point, moved by the offset
    EXPECT_EQ(buf[n].y(), 10);
    EXPECT_FALSE(result.isEmpty());
}

TEST_F(SymbolTest, TextSymbolsAndSequences) {
    QImage img = makeImage(300, 400, 96);
    DC dc(&img);
    CSymbol t;
    t.SetTextProperties(-1, "Py", 200, 50, 21, false, 480, 960, ' ', true, true, "pyrite", "py",
                        "accessory");
    CSymbol m;
    init(m);
    t.Prepare(dc, 200, 0, 1);
    EXPECT_FALSE(t.m_bmpScreen.isNull());
    CSymbol::DrawSequence(dc, Rect(0, 0, 200, 300), Rect(0, 0, 300, 400), 1000, {&t, &m}, 60, true,
                          0, 1);
    EXPECT_FALSE(t.m_vDrawnAt.empty());
    EXPECT_FALSE(m.m_vDrawnAt.empty());
    // The symbols alternate, beginning with the text symbol, so it is drawn either as often as the
    // other or once more. More copies of the second symbol would fail here.
    EXPECT_EQ(t.m_vDrawnAt.size(),
              m.m_vDrawnAt.size() + (t.m_vDrawnAt.size() > m.m_vDrawnAt.size() ? 1 : 0));
}

TEST_F(SymbolTest, RecolouredRenderingChangesLinesAndOptionallyFills) {
    QImage img = makeImage(50, 50, 96);
    DC dc(&img);
    CSymbol s;
    init(s);
    s.m_crBackground = RGB(0, 255, 0);
    // RenderColored takes no scale and Prepare has not run, so the effective scale is set by hand.
    s.m_nScreenScale = 200;
    ASSERT_TRUE(s.RenderColored(dc, 0, 1, RGB(0, 0, 255), false));
    EXPECT_EQ(px(s.m_bmpScreen, 100, 0), RGB(0, 0, 255));
    EXPECT_EQ(px(s.m_bmpScreen, 40, 20), RGB(255, 0, 0));
    // With the last argument true the fills take m_crBackground, so the red box turns green. With
    // false only the lines change colour.
    ASSERT_TRUE(s.RenderColored(dc, 0, 1, RGB(0, 0, 255), true));
    EXPECT_EQ(px(s.m_bmpScreen, 40, 20), RGB(0, 255, 0));
}

TEST_F(SymbolTest, BandFillsTileInsideTheBandAndAccumulateOnce) {
    QImage img = makeImage(400, 400, 96);
    DC dc(&img);
    CSymbol s;
    init(s, true);
    s.Prepare(dc, 1000, 0, 1);
    Region acc;
    EXPECT_EQ(
        s.FillRectBand(dc, Rect(0, 0, 300, 300), 0, 0, 50, Rect(0, 50, 400, 150), nullptr, &acc),
        1);
    // The area is the rectangle cut by the band: y 0 to 300 and 50 to 150 leave 50 to 150, and x
    // ends at the rectangle's 300 rather than the band's 400.
    EXPECT_EQ(acc.box(), Rect(0, 50, 300, 150));
    EXPECT_EQ(px(img, 100, 40), kWhite);
    EXPECT_NE(countColor(img.copy(0, 50, 300, 100), kWhite), 300 * 100);
    Region none;
    // A missing region, or a polygon of two points, is reported as -1 and not as an empty fill.
    EXPECT_EQ(s.FillRegionExcluding(dc, nullptr, 0, 0, 0, nullptr, &none), -1);
    EXPECT_EQ(s.FillPolygonBand(dc, 2, nullptr, 0, 0, 0, Rect(), nullptr, nullptr), -1);

    // Printing with logical accumulation: the area goes in once, in logical units.
    QImage page = makeImage(400, 400, 96);
    DC pdc(&page);
    pdc.setPrinting(true);
    pdc.setWindowOrg(0, 100);
    CSymbol p;
    init(p, true);
    p.m_bAccumulateLogical = true;
    p.Prepare(pdc, 1000, 0, 1);
    Region logical;
    EXPECT_EQ(p.FillRectBand(pdc, Rect(0, 100, 200, 300), 0, 0, 0, Rect(0, 150, 400, 250), nullptr,
                             &logical),
              1);
    // With the window origin at y 100, device rows would be 50 to 150. The accumulated box keeps
    // the logical 150 to 250.
    EXPECT_EQ(logical.box(), Rect(0, 150, 200, 250));
}

TEST_F(SymbolTest, StripRowsStopAtTheDocumentsTopLimit) {
    QImage img = makeImage(400, 200, 96);
    DC dc(&img);
    CSymbol s;
    init(s, true);
    s.Prepare(dc, 1000, 0, 1);
    SymbolDocState doc;
    doc.topDrawLimit = 60;
    s.m_pDoc = &doc;
    s.m_rcStrip = Rect(10, 0, 200, 200);
    s.TileStrip(dc, 0); // 0..35 lies wholly above the limit
    EXPECT_TRUE(s.m_vDrawnAt.empty());
    // The row from 40 to 75 crosses the limit at 60, so it is drawn but cut there: row 59 stays
    // white. Strip tiles step by the full bitmap width of 80, where the grid fill steps by 79.
    s.TileStrip(dc, 40);
    EXPECT_EQ(s.m_vDrawnAt.size(), 4u); // 10, 90, 170 and one beyond the right edge
    EXPECT_EQ(px(img, 50, 59), kWhite);
    EXPECT_EQ(px(img, 5, 70), kWhite);
    Region clip;
    EXPECT_FALSE(dc.getClipRgn(clip));
}

TEST_F(SymbolTest, PathFillsTileOnlyInsideTheCurrentPath) {
    SymbolDocState doc;
    doc.drawingMode = 1;
    auto fill = [&](bool usePath) {
        QImage img = makeImage(300, 300, 96);
        DC dc(&img);
        CSymbol s;
        init(s, true);
        s.Prepare(dc, 1000, 0, 1);
        s.m_pDoc = &doc;
        dc.beginPath();
        // The path's long side runs along x + y = 300. The square from (160, 160) therefore lies
        // wholly outside the triangle, and the one from (0, 0) to (99, 99) wholly inside, where
        // both fills must agree.
        QPoint tri[3] = {{0, 0}, {300, 0}, {0, 300}};
        dc.polygon(tri, 3);
        dc.endPath();
        s.FillPath(dc, Region::rect(0, 0, 300, 300), nullptr, usePath);
        Region clip;
        EXPECT_FALSE(dc.getClipRgn(clip)); // removed at the end
        return img;
    };
    QImage region = fill(false), path = fill(true);
    // Without the flag the whole region is tiled; with it only the triangle.
    EXPECT_LT(countColor(region.copy(200, 200, 100, 100), kWhite), 100 * 100);
    EXPECT_EQ(countColor(path.copy(160, 160, 140, 140), kWhite), 140 * 140);
    EXPECT_EQ(path.copy(0, 0, 100, 100), region.copy(0, 0, 100, 100));
}

// A pattern whose dashes cross the tile's edge (cut into a piece at each
// side, as the library's converted patterns are) fills without a light line
// where its tiles meet.
TEST_F(SymbolTest, PatternTilesMeetWithoutASeam) {
    // A dark band across the whole tile, drawn as the two cut pieces of a dash.
    MetafileRecorder r;
    r.setMapMode(mm::Anisotropic);
    r.setWindowOrg(0, 0);
    r.setWindowExt(500, 210);
    // Without a pen the pieces have no outline, so the pixels at the tile's edge come from the
    // fill alone.
    r.selectObject(r.createPen(nullPen()));
    r.selectObject(r.createBrush(solidBrush(kBlack)));
    // The pieces overlap between 240 and 260, so a light column can come only from a join between
    // tiles.
    const QPoint left[] = {{0, 60}, {260, 60}, {260, 150}, {0, 150}};
    const QPoint right[] = {{240, 60}, {500, 60}, {500, 150}, {240, 150}};
    r.polygon(left, 4);
    r.polygon(right, 4);
    const QString file = kvtest::writeSymbol(dir, "symbol/band.wmf", r.finish());
    CSymbol band;
    band.SetProperties(nullptr, -1, file, file, 200, 50, 21, true, 480, 960, ' ', true, true, false, kWhite,
                       "Band", "band", "rock");
    QImage img = makeImage(800, 200, 96);
    DC dc(&img);
    band.DrawInBed(dc, Rect(0, 0, 800, 200), Rect(0, 0, 800, 200), 200, 0, 1, nullptr);
    const QSize step = band.GetTileSize(band.m_bmpScreen);
    ASSERT_GT(step.width(), 0);
    // The band's middle row is dark all the way, over the joins too.
    const int y = step.height() / 2;
    for (int x = 0; x < 800; ++x)
        ASSERT_EQ(px(img, x, y), kBlack) << "x " << x << ", tiles every " << step.width();
}
