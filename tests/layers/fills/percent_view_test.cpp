// The percent layer: bars from the scale's zero towards the value, from the
// right when the scale runs backwards, soft ends, the data group of a new
// layer stored by the layer's whole key, and the snap of values.
#include "layers/fills/percent_view.h"
#include "fills_fixture.h"

#include <gtest/gtest.h>

using kvtest::PixelColour;

namespace {

class PercentLayer : public ::testing::Test {
protected:
    PercentLayer() : f(48) {
        f.layerColumn(QStringLiteral("PERCENT_ID"), QStringLiteral("P1"));
        f.exec(QStringLiteral("INSERT INTO KV_PERCENT_FILL (LOG_ID, ID, BG_COLOR_RED, BG_COLOR_GREEN, BG_COLOR_BLUE, "
                              "FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, GRADIENT) "
                              "VALUES ('LOG A', 'L', 0, 0, 255, 0, 0, 0, 'n')"));
    }
    void scale(double l, double r) {
        f.layerColumn(QStringLiteral("X_GRID_LEFT_SCALE"), l);
        f.layerColumn(QStringLiteral("X_GRID_RIGHT_SCALE"), r);
        f.layerColumn(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
    }
    void bar(double top, double base, double pct, const QString& id = QStringLiteral("P1")) {
        f.exec(QStringLiteral("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES (?, 'W1', ?, ?, ?)"),
               {id, top, base, pct});
    }
    kvtest::FillsFixture f;
};

} // namespace

TEST_F(PercentLayer, BarsGrowFromTheScaleZero) {
    scale(0, 100);
    bar(1010, 1020, 50);
    bar(1030, 1040, 0);
    bar(1050, 1060, 80, QStringLiteral("OTHER"));
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    const int y = f.y(1015);
    EXPECT_EQ(PixelColour(img, 5, y), kv::RGB(0, 0, 255));
    EXPECT_EQ(PixelColour(img, 95, y), kv::RGB(0, 0, 255));
    EXPECT_EQ(PixelColour(img, 110, y), kv::RGB(255, 255, 255));
    EXPECT_EQ(kvtest::DarkIn(img, 0, f.y(1032), 200, f.y(1038)), 0) << "0 % has no width";
    EXPECT_EQ(PixelColour(img, 50, f.y(1055)), kv::RGB(255, 255, 255)) << "another data group";
}

TEST_F(PercentLayer, BackwardScaleGrowsFromTheRight) {
    scale(100, 0);
    bar(1010, 1020, 25);
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    const int y = f.y(1015);
    EXPECT_EQ(PixelColour(img, 195, y), kv::RGB(0, 0, 255));
    EXPECT_EQ(PixelColour(img, 155, y), kv::RGB(0, 0, 255));
    EXPECT_EQ(PixelColour(img, 140, y), kv::RGB(255, 255, 255));
    EXPECT_EQ(PixelColour(img, 5, y), kv::RGB(255, 255, 255));
}

TEST_F(PercentLayer, SoftEdgesRoundTheCorners) {
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), QStringLiteral("1"));
    scale(0, 100);
    bar(1010, 1030, 100);
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    EXPECT_EQ(PixelColour(img, 100, f.y(1020)), kv::RGB(0, 0, 255));
    // A corner of the bar stays white; a hard bar would fill it.
    EXPECT_EQ(PixelColour(img, 198, f.y(1010)), kv::RGB(255, 255, 255));
    EXPECT_EQ(CPercentView::SoftCorner(96, 200), 40);
    EXPECT_EQ(CPercentView::SoftCorner(96, 100), 25);
    EXPECT_EQ(CPercentView::SoftCorner(600, 2000), 240);
}

// A new layer reads the group of its own ID; reading it writes no layout row.
TEST_F(PercentLayer, NewLayerReadsItsIdAsGroupWithoutWritingTheLayout) {
    f.layerColumn(QStringLiteral("PERCENT_ID"), QVariant());
    f.exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                          "DISPLAY, PERCENT_ID) VALUES ('LOG A', 'C2', 'T', 'L', 48, 1, 'Y', 'KEEP')"));
    const auto layout = [&] {
        return f.rows(QStringLiteral("SELECT LOG_CONFIG_ID, PERCENT_ID FROM KV_LOG_LAYER ORDER BY LOG_CONFIG_ID"));
    };
    const auto before = layout();
    auto pane = f.pane();
    ASSERT_FALSE(pane->m_layers.empty());
    EXPECT_EQ(pane->m_layers.front()->m_pLayer->m_PERCENT_ID, QStringLiteral("L"));
    EXPECT_EQ(layout(), before);
}

TEST(PercentSnap, RaisesToTheNextStep) {
    struct {
        double v, s, want;
    } cases[] = {{12, 5, 15}, {15, 5, 15}, {3, 5, 5}, {0, 5, 0}, {12.344, 0.01, 12.34}, {99.5, 5, 100}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kv::fills::PercentSnap(c.v, c.s), c.want) << c.v << " by " << c.s;
}

// The heading: "ID (units)" in the bar colour, and the linear scale's values.
TEST_F(PercentLayer, HeadingShowsUnitsAndScaleValuesInTheBarColour) {
    scale(0, 100);
    f.layerColumn(QStringLiteral("X_GRID_SCALE_UNITS"), QStringLiteral("%"));
    f.layerColumn(QStringLiteral("X_MAJOR_CYCLE"), 2);
    f.layerColumn(QStringLiteral("X_SCALE_DISPLAY"), QStringLiteral("Y"));
    auto pane = f.pane(200, 800);
    auto* v = dynamic_cast<CPercentView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    const QImage img = f.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/percent_heading.png"));
    EXPECT_EQ(v->m_scaleValues, (QStringList{"0", "50", "100"}));
    // Blue ink in the header (the text and the values); none without a heading.
    auto blueInHeader = [&](const QImage& i) {
        int n = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < i.width(); ++x)
                n += qBlue(i.pixel(x, y)) > 150 && qRed(i.pixel(x, y)) < 120 && qGreen(i.pixel(x, y)) < 120 ? 1 : 0;
        return n;
    };
    const int shown = blueInHeader(img);
    EXPECT_GT(shown, 30);
    f.layerColumn(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Log"));
    auto plain = f.pane(200, 800);
    const int withoutValues = blueInHeader(f.render(*plain));
    EXPECT_GT(withoutValues, 10);
    EXPECT_LT(withoutValues + 10, shown) << "the values add ink";
}

// Soft bars: the zero end on the layer's edge is square, and a long bar gets
// an edge stroke inside its value end; hard bars have neither.
TEST_F(PercentLayer, SoftBarsHaveSquareZeroEndsAndEdgeStrokes) {
    scale(0, 100);
    bar(1010, 1030, 50);
    for (const char* edge : {"1", "0"}) {
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), QLatin1String(edge));
        auto pane = f.pane(200, 800);
        const QImage img = f.render(*pane);
        const bool soft = QLatin1String(edge) == QLatin1String("1");
        EXPECT_EQ(PixelColour(img, 1, f.y(1010) + 1), kv::RGB(0, 0, 255)) << edge; // square at zero
        int black = 0;
        for (int y = f.y(1015); y < f.y(1025); ++y)
            for (int x = 95; x < 100; ++x)
                black += qGray(img.pixel(x, y)) < 20 && qBlue(img.pixel(x, y)) < 60 ? 1 : 0;
        EXPECT_EQ(black > 0, soft) << edge;
    }
}
