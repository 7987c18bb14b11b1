// The lithology column of a seeded well painted offscreen: patterns that keep
// their depths, the "?" of a rock without symbol, no-data boxes, the sample
// column, interbed wedges, base lines, accessories and the core rule of print.
#include "layers/lithology/lithology_view.h"
#include "lith_fixture.h"
#include "data/doc_services.h"
#include "logview/install.h"

#include <gtest/gtest.h>

using kvtest::DarkIn;
using kvtest::IsDark;

namespace {

class LithView : public ::testing::Test {
protected:
    kvtest::LithFixture f;
};

// The inked rows of a column of the image between two rows.
std::vector<bool> column(const QImage& img, int x, int y0, int y1) {
    std::vector<bool> v;
    for (int y = y0; y < y1; ++y)
        v.push_back(IsDark(img, x, y));
    return v;
}

} // namespace

TEST_F(LithView, RegisteredForTypeTwelve) {
    auto pane = f.pane();
    ASSERT_EQ(pane->m_layers.size(), 1u);
    EXPECT_NE(dynamic_cast<CLithologyView*>(pane->m_layers[0].get()), nullptr);
    auto* v = static_cast<CLithologyView*>(pane->m_layers[0].get());
    EXPECT_TRUE(v->m_bHasData);
    EXPECT_EQ(v->m_strLithLogId, QStringLiteral("GEOLOGIST"));
}

TEST_F(LithView, PatternPhaseRunsOnAcrossBedsAndScrolling) {
    f.tile(QStringLiteral("ss rock"), kv::kBlack, 2);
    f.tile(QStringLiteral("ls rock"), kv::kBlack, 2);
    // Boundaries at depths that are no whole number of tiles.
    f.bed(1002, 1013.3, QStringLiteral("ss"));
    f.bed(1013.3, 1060, QStringLiteral("LS"));
    auto pane = f.pane(100, 600);
    const QImage first = f.render(*pane);
    const auto a = column(first, 50, f.y(1003), f.y(1040));
    ASSERT_GT(std::count(a.begin(), a.end(), true), 20);
    // The tile's height from the first two stripes; stripes run at that period
    // straight through the boundary at 1013.3.
    std::vector<size_t> starts;
    for (size_t i = 1; i < a.size() && starts.size() < 2; ++i)
        if (a[i] && !a[i - 1])
            starts.push_back(i);
    ASSERT_EQ(starts.size(), 2u);
    const size_t period = starts[1] - starts[0];
    EXPECT_GE(period, 8u);
    for (size_t i = 0; i + period < a.size(); ++i)
        EXPECT_EQ(a[i], a[i + period]) << "row " << f.y(1003) + int(i);
    // A page further down (100 pixels, no whole number of tiles) the same depths show the same rows.
    f.log.doc->m_topDepth = 1010;
    f.log.doc->m_bottomDepth = 1110;
    const QImage second = f.render(*pane);
    for (int y = f.y(1014); y < f.y(1040); ++y)
        EXPECT_EQ(IsDark(second, 50, y), IsDark(first, 50, y + 100)) << y;
    kv::logview::FlushPaintReports();
    EXPECT_TRUE(f.ui->boxes.empty());
}

// Beds stored overlapping are left out of the log; the user is told why,
// once, after the paint, however often the log is drawn and read again.
TEST_F(LithView, OverlappingBedsAreExplainedOnceAfterThePaint) {
    const LoadProblemReporter previous = SetLoadProblemReporter(nullptr);
    kv::logview::InstallLogViewPanes();
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    f.bed(1002, 1020, QStringLiteral("ss"));
    f.bed(1010, 1030, QStringLiteral("ss")); // starts inside the bed above
    auto pane = f.pane();
    const QImage first = f.render(*pane);
    EXPECT_TRUE(f.ui->boxes.empty()); // nothing is shown from inside the paint
    kv::logview::FlushPaintReports();
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Lithology interval overlap detected. Run Lithology Integrity "
                                                  "Check to correct the problem."));
    EXPECT_EQ(f.ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconWarning);
    // The bed left out is not drawn below the one kept.
    EXPECT_GT(DarkIn(first, 0, f.y(1003), 100, f.y(1019)), 0);
    EXPECT_EQ(DarkIn(first, 0, f.y(1021), 100, f.y(1029)), 0);
    // Reading and drawing again tells nothing more.
    f.log.doc->RefreshData(-1);
    f.render(*pane);
    kv::logview::FlushPaintReports();
    EXPECT_EQ(f.ui->boxes.size(), 1u);
    SetLoadProblemReporter(previous);
}

TEST_F(LithView, UnknownRockShowsQuestionMarks) {
    f.bed(1002, 1030, QStringLiteral("zzz"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    const int ink = DarkIn(img, 0, f.y(1002), 100, f.y(1030));
    EXPECT_GT(ink, 20);                        // some "?" marks
    EXPECT_LT(ink, 100 * (f.y(1030) - f.y(1002)) / 4); // but no solid fill
}

TEST_F(LithView, NoDataBox) {
    f.bed(1002, 1030, QString(), QString(), QString(), QStringLiteral("NR"));
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    const int mid = f.y(1020);
    EXPECT_TRUE(IsDark(img, 1, mid));
    EXPECT_TRUE(IsDark(img, 98, mid));
    EXPECT_FALSE(IsDark(img, 5, mid));
    EXPECT_GT(DarkIn(img, 30, f.y(1016) - 8, 70, f.y(1016) + 8), 5); // the text, centred
    EXPECT_TRUE(IsDark(img, 50, f.y(1002)));                          // the frame
}

TEST_F(LithView, SampleQualityColumn) {
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    f.bed(1002, 1010, QStringLiteral("ss"), {}, {}, {}, QStringLiteral("Ore"));
    f.bed(1015, 1030, QStringLiteral("ss"), {}, {}, {}, QStringLiteral("Good"));
    f.bed(1035, 1040, QStringLiteral("ss"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // "Ore": the bed narrows and the column stays empty.
    const int ore = f.y(1006);
    EXPECT_TRUE(IsDark(img, 50, ore));
    EXPECT_FALSE(IsDark(img, 98, ore));
    int left = 99;
    while (left > 50 && !IsDark(img, left, ore))
        --left;
    EXPECT_LT(left, 95);
    // "Good": the column has its line and marks.
    const int good0 = f.y(1016), good1 = f.y(1029);
    EXPECT_GT(DarkIn(img, left + 1, good0, left + 3, good1), good1 - good0);
    EXPECT_GT(DarkIn(img, left + 3, good0, 100, good1), 5);
    // Without a sample quality the pattern reaches the edge.
    EXPECT_TRUE(IsDark(img, 98, f.y(1037)));
}

TEST_F(LithView, InterbedWedge) {
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Interbed Line Display"), QStringLiteral("n"));
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    f.tile(QStringLiteral("ls rock"), kv::RGB(160, 160, 160));
    f.bed(1002, 1020, QStringLiteral("ss"), {}, {}, QStringLiteral("ib"));
    f.interbed(1002, 1020, QStringLiteral("ss"), QStringLiteral("ls"), 20, 60);
    f.bed(1030, 1040, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"));
    f.interbed(1030, 1040, QStringLiteral("ss"), QStringLiteral("ls"), 0, 0);
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // The secondary rock widens from 20 % at the top to 60 % at the base.
    const int top = f.y(1003), base = f.y(1019);
    EXPECT_TRUE(IsDark(img, 70, top));
    EXPECT_FALSE(IsDark(img, 90, top));
    EXPECT_TRUE(IsDark(img, 30, base));
    EXPECT_FALSE(IsDark(img, 50, base));
    // 0 % and 0 %: the main rock alone.
    EXPECT_EQ(DarkIn(img, 0, f.y(1031), 100, f.y(1039)), 100 * (f.y(1039) - f.y(1031)));
}

// The wedge's rocks tile from the bed's own top row, wherever the bed lies
// against the depth origin (1002.5 is half a tile off it).
TEST_F(LithView, InterbedWedgeTilesFromTheBedsTopRow) {
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Interbed Line Display"), QStringLiteral("n"));
    f.tile(QStringLiteral("ss rock"), kv::kBlack, 4); // the tile's top rows inked, its last three white
    f.tile(QStringLiteral("ls rock"), kv::RGB(160, 160, 160));
    f.bed(1002.5, 1020, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"));
    f.interbed(1002.5, 1020, QStringLiteral("ss"), QStringLiteral("ls"), 20, 20);
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    const int top = f.y(1002.5);
    for (int tile = 0; tile < 3; ++tile) {
        const int y = top + 8 * tile;
        EXPECT_EQ(DarkIn(img, 10, y, 11, y + 4), 4) << tile;
        EXPECT_EQ(DarkIn(img, 10, y + 5, 11, y + 8), 0) << tile;
    }
}

TEST_F(LithView, BaseLinesOnlyWhereBedsDoNotTouch) {
    f.log.doc->m_showBeddingLines = true;
    f.tile(QStringLiteral("ss rock"), kv::RGB(200, 200, 200));
    f.bed(1002, 1010, QStringLiteral("ss"));
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1025, 1030, QStringLiteral("ss"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    auto line = [&](int y) { return DarkIn(img, 0, y, 100, y + 1) > 90; };
    EXPECT_FALSE(line(f.y(1010) - 1)); // touching: no base line
    EXPECT_TRUE(line(f.y(1010)));      // the next bed's top
    EXPECT_TRUE(line(f.y(1020) - 1));  // a gap follows
    EXPECT_TRUE(line(f.y(1030) - 1));  // the last bed
    f.log.doc->m_showBeddingLines = false;
    const QImage off = f.render(*pane);
    EXPECT_EQ(DarkIn(off, 0, f.y(1001), 100, f.y(1031)), 0);
}

TEST_F(LithView, ShaleBedsTakeTheirColourPatterns) {
    f.tile(QStringLiteral("sh m gy rock"), kv::kBlack);
    f.tile(QStringLiteral("sh blk rock"), kv::RGB(150, 150, 150));
    f.bed(1002, 1010, QStringLiteral("sh"));
    f.bed(1012, 1020, QStringLiteral("SH"), QStringLiteral("BLK"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    EXPECT_TRUE(IsDark(img, 50, f.y(1006)));
    EXPECT_NEAR(qGray(img.pixel(50, f.y(1016))), 150, 10);
}

TEST_F(LithView, CoredBedsLoseAccessoriesOnPrintedLogPages) {
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 2"));
    f.exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', '1', 1000, 1050)"));
    f.tile(QStringLiteral("ss rock"), kv::kWhite);
    f.tile(QStringLiteral("pyr accessory"), kv::kBlack);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.accessory(1002, 1030, QStringLiteral("ss"), QStringLiteral("accessory"), QStringLiteral("pyr"), 30);
    auto pane = f.pane();
    const QImage screen = f.render(*pane);
    EXPECT_GT(DarkIn(screen, 0, f.y(1002), 100, f.y(1030)), 60);
    kv::lithology::printState() = {1, false};
    pane->m_bPrintPass = true;
    const QImage printed = f.render(*pane);
    EXPECT_EQ(DarkIn(printed, 0, f.y(1002), 100, f.y(1030)), 0);
    kv::lithology::printState() = {1, true};
    const QImage withOption = f.render(*pane);
    EXPECT_GT(DarkIn(withOption, 0, f.y(1002), 100, f.y(1030)), 60);
    kv::lithology::printState() = {};
    f.log.doc->m_showAccessories = false;
    pane->m_bPrintPass = false;
    const QImage hidden = f.render(*pane);
    EXPECT_EQ(DarkIn(hidden, 0, f.y(1002), 100, f.y(1030)), 0);
}

TEST_F(LithView, SpacingOfAHundredDrawsNoAccessories) {
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Acc Spacing Pct"), QStringLiteral("100"));
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 2"));
    f.tile(QStringLiteral("ss rock"), kv::kWhite);
    f.tile(QStringLiteral("pyr accessory"), kv::kBlack);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.accessory(1002, 1030, QStringLiteral("ss"), QStringLiteral("accessory"), QStringLiteral("pyr"), 30);
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    EXPECT_EQ(DarkIn(img, 0, f.y(1002), 100, f.y(1030)), 0);
}

// Printed with the print method "metafile" (drawing mode 2) the rock pattern
// plays its metafile at every tile instead of copying a rendered bitmap; the
// other methods and the screen copy bitmaps.
TEST_F(LithView, PrintedPatternsPlayTheirMetafileInDrawingMode2) {
    kv::CSymbol* ss = f.tile(QStringLiteral("ss rock"), kv::kBlack, 4);
    f.bed(1002, 1030, QStringLiteral("ss"));
    auto pane = f.pane();
    const int onScreen = DarkIn(f.render(*pane), 0, f.y(1003), 100, f.y(1029));
    EXPECT_GT(onScreen, 500);
    struct Case {
        int method;
        bool bitmap;
    } const cases[] = {{2, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        f.dict.ReleaseSymbolGraphics();
        f.log.doc->m_bPrinting = true;
        f.log.doc->m_printMethod = c.method;
        pane->m_bPrintPass = true;
        const QImage printed = f.render(*pane);
        EXPECT_EQ(!ss->m_bmpPrinter.isNull(), c.bitmap) << c.method;
        EXPECT_EQ(ss->m_hMetafile.has_value(), !c.bitmap) << c.method;
        EXPECT_GT(DarkIn(printed, 0, f.y(1003), 100, f.y(1029)), onScreen / 2) << c.method; // the pattern is there
    }
    f.log.doc->m_bPrinting = false;
    f.log.doc->m_printMethod = 0;
}
