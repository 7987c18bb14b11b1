// The percent lithology layer: columns in the order of the sort list, edges
// between columns, steps where a rock's column moves, and the no-sample box.
#include "layers/fills/pct_lithology_view.h"
#include "fills_fixture.h"

#include <gtest/gtest.h>

using kvtest::PixelColour;

namespace {

// Sets up a layer with two coloured rocks and a sort list that puts ls before ss. Tests insert
// rows, render a pane 200 pixels wide, where 1 percent is 2 pixels, and read single pixels back.
class PctLayer : public ::testing::Test {
protected:
    PctLayer() : f(27) {
        f.tile(QStringLiteral("ss rock"), kv::RGB(0, 160, 0));
        f.tile(QStringLiteral("ls rock"), kv::RGB(0, 0, 200));
        f.dict.m_options.m_percentLithOrder = QStringList{QStringLiteral("ls"), QStringLiteral("ss")};
    }
    // An empty rock is stored as NULL, which gives rows that have a percentage but no rock.
    void row(double top, double base, const QString& heading, const QString& rock, double pct) {
        f.exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                              "PL_ROCK_TYPE) VALUES ('W1', ?, ?, ?, ?, ?)"),
               {top, base, heading, pct, rock.isEmpty() ? QVariant() : QVariant(rock)});
    }
    kvtest::FillsFixture f;
};

} // namespace

TEST_F(PctLayer, SortOrderEdgesAndSteps) {
    // Sandstone is inserted first but expected second, so the columns must follow the sort list
    // and not the row order.
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    row(1010, 1020, QStringLiteral("Limestone"), QStringLiteral("ls"), 40);
    // A row without a rock takes no space: its 30 would otherwise push the total past 100.
    row(1010, 1020, QStringLiteral("Nothing"), {}, 30);
    // The next sample: ls alone, 0-70.
    row(1020, 1030, QStringLiteral("Limestone"), QStringLiteral("ls"), 70);
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    const int y = f.y(1015);
    EXPECT_EQ(PixelColour(img, 20, y), kv::RGB(0, 0, 200)) << "ls first";
    EXPECT_EQ(PixelColour(img, 140, y), kv::RGB(0, 160, 0));
    auto black = [&](int x, int yy) { return PixelColour(img, x, yy) == kv::kBlack; };
    // 40 percent of 200 is x 80; the line may fall on either side of that boundary.
    EXPECT_TRUE(black(80, y) || black(79, y)) << "edge at 40 %";
    for (int x = 190; x < 200; ++x)
        EXPECT_FALSE(black(x, y)) << "no edge after a sample totalling 100, x " << x;
    // Second sample 70 %: an edge at 70 %, the rest empty.
    const int y2 = f.y(1025);
    // 70 percent of 200 is x 140, and right of it the pane stays white.
    EXPECT_TRUE(black(140, y2) || black(139, y2));
    EXPECT_EQ(PixelColour(img, 170, y2), kv::RGB(255, 255, 255));
    // ls continues 0-40 -> 0-70: a step on the boundary from 40 % to 70 %, none over 0-40 %.
    const int b = f.y(1020);
    // The right edge of ls moves from x 80 to x 140, so the step is looked for midway at 110,
    // while 40 lies inside both columns.
    EXPECT_TRUE(black(110, b) || black(110, b - 1)) << "step from 40 % to 70 %";
    EXPECT_FALSE(black(40, b) || black(40, b - 1)) << "no step where the column stays";
}

TEST_F(PctLayer, NoSampleBox) {
    row(1010, 1020, QStringLiteral("No Sample"), {}, 100);
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    EXPECT_TRUE(kvtest::IsDark(img, 1, f.y(1015)));
    EXPECT_TRUE(kvtest::IsDark(img, 198, f.y(1015)));
    EXPECT_GT(kvtest::DarkIn(img, 20, f.y(1012), 180, f.y(1018)), 5) << "the heading";
    // The area is one column wide and two rows high, so a count of 2 means the line is two pixels
    // thick.
    EXPECT_EQ(kvtest::DarkIn(img, 50, f.y(1010), 51, f.y(1010) + 2), 2) << "line along the top";
}

TEST(PctLithItems, InsertAndPreviousColumns) {
    std::vector<PctLithItem> items;
    // The last value is the sort index. b with 0 goes before a with 1, and c with 0 goes before b,
    // as a new item is placed ahead of its equals.
    kv::fills::InsertBySortIndex(items, {0, 0, QStringLiteral("a"), 10, 1});
    kv::fills::InsertBySortIndex(items, {0, 0, QStringLiteral("b"), 20, 0});
    kv::fills::InsertBySortIndex(items, {0, 0, QStringLiteral("c"), 30, 0});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].rock, QStringLiteral("c")) << "equal indexes end in reverse row order";
    EXPECT_EQ(items[1].rock, QStringLiteral("b"));
    EXPECT_EQ(items[2].rock, QStringLiteral("a"));
    int l = -1, r = -1;
    EXPECT_TRUE(kv::fills::PreviousColumn(items, QStringLiteral("b"), 200, &l, &r));
    // c takes 30 percent of 200, so b starts at 60; its own 20 percent adds 40 and ends it at 100.
    EXPECT_EQ(l, 60);
    EXPECT_EQ(r, 100);
    // A rock absent from the previous sample has no column to compare with, which the caller
    // learns from the false result.
    EXPECT_FALSE(kv::fills::PreviousColumn(items, QStringLiteral("z"), 200, &l, &r));
}
