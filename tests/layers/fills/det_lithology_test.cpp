// The detailed lithology layer: beds filled as the hull of their corners in
// any order, stacked by sequence (0 on top, -1 never), a scale of no width,
// and the snapping and point-in-bed rules of its builder.
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_rock_builder.h"
#include "logview/doc_access.h"
#include "data/det_lithology_buffer.h"
#include "fills_fixture.h"

#include <gtest/gtest.h>

using kvtest::PixelColour;
using namespace kv::fills;

namespace {

class DetLayer : public ::testing::Test {
protected:
    DetLayer() : f(25) {
        f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("D1"));
        f.layerColumn(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
        f.tile(QStringLiteral("ss rock"), kv::RGB(0, 160, 0));
        f.tile(QStringLiteral("ls rock"), kv::RGB(0, 0, 200));
    }
    void scale(double l, double r) {
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, "
                              "RIGHT_SCALE) VALUES ('W1', 'D1', 0, 0, ?, ?)"),
               {l, r});
    }
    // Corners as (md, tvd) pairs in stored order.
    void bed(std::initializer_list<std::pair<double, double>> c, const QString& rock, int seq) {
        QVariantList p;
        for (auto& x : c)
            p << x.first << x.second;
        p << rock << seq;
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, "
                              "MD_4, TVD_4, MAJOR_ROCK_TYPE, SEQ_NO) VALUES ('W1', 'D1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               p);
    }
    kvtest::FillsFixture f;
};

} // namespace

TEST_F(DetLayer, HullOfAnyCornerOrderAndStacking) {
    scale(0, 100);
    // Top-left, top-right, base-left, base-right: the hull, not two triangles.
    bed({{1010, 0}, {1010, 50}, {1030, 0}, {1030, 50}}, QStringLiteral("ss"), 3);
    // Overlapping bed with sequence 0 ends on top.
    bed({{1020, 25}, {1020, 75}, {1040, 25}, {1040, 75}}, QStringLiteral("ls"), 0);
    // Never drawn.
    bed({{1050, 0}, {1050, 100}, {1060, 0}, {1060, 100}}, QStringLiteral("ss"), -1);
    auto pane = f.pane(200, 800);
    const QImage img = f.render(*pane);
    EXPECT_EQ(PixelColour(img, 50, f.y(1015)), kv::RGB(0, 160, 0)) << "inside the hull";
    EXPECT_EQ(PixelColour(img, 20, f.y(1028)), kv::RGB(0, 160, 0)) << "the half two triangles would miss";
    EXPECT_EQ(PixelColour(img, 80, f.y(1025)), kv::RGB(0, 0, 200)) << "sequence 0 covers sequence 3";
    EXPECT_EQ(PixelColour(img, 100, f.y(1055)), kv::RGB(255, 255, 255));
}

TEST_F(DetLayer, UnknownRockIsRedCrossHatchAndZeroWidthScaleDoesNotCrash) {
    scale(0, 100);
    bed({{1010, 0}, {1010, 100}, {1030, 0}, {1030, 100}}, QStringLiteral("zz"), 0);
    auto pane = f.pane(200, 800);
    QImage img = f.render(*pane);
    int red = 0;
    for (int y = f.y(1012); y < f.y(1028); ++y)
        for (int x = 10; x < 190; ++x)
            red += PixelColour(img, x, y) == kv::RGB(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 100);
    f.exec(QStringLiteral("UPDATE KV_DET_LITHOLOGY_SCALE SET RIGHT_SCALE = 0"));
    auto* v = dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    v->m_pScaleBuffer->LoadWindow(0, 5000, true, true);
    img = f.render(*pane);
    EXPECT_EQ(v->ScaleValueToPixel(1010, 50), 0);
}

TEST_F(DetLayer, MissingScaleSaysSo) {
    bed({{1010, 0}, {1010, 100}, {1030, 0}, {1030, 100}}, QStringLiteral("ss"), 0);
    auto pane = f.pane(200, 800);
    f.render(*pane);
    EXPECT_EQ(kv::logview::docx::StatusText1(f.log.doc.get()),
              QStringLiteral("DB: Curve or Detailed Lithology scale is missing."));
}

TEST(DetailedRules, SnapToIncrement) {
    struct {
        double v, inc, origin, want;
    } cases[] = {{1.26, 0.25, 0, 1.25}, {1.38, 0.25, 0, 1.5},  {-1.38, 0.25, 0, -1.5}, {1.375, 0.25, 0, 1.25},
                 {7.4, 1, 2, 7},         {7.6, 1, 2, 8},       {3, 0, 0, 3}};
    for (const auto& c : cases)
        EXPECT_NEAR(SnapToIncrement(c.v, c.inc, c.origin), c.want, 1e-9) << c.v << " by " << c.inc;
}

TEST(DetailedRules, PointInBedEdges) {
    const double md[4] = {10, 10, 20, 20};
    const double tvd[4] = {0, 5, 0, 5};
    struct {
        double d, v;
        bool in;
    } cases[] = {{15, 2, true}, {10, 2, true} /* top edge */, {15, 0, true} /* left edge */,
                 {20, 2, false} /* base edge */, {15, 5, false} /* right edge */, {25, 2, false}, {9.9, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PointInBed(c.d, c.v, md, tvd), c.in) << c.d << ", " << c.v;
    // Corner order does not matter: the hull.
    const double md2[4] = {10, 20, 10, 20};
    const double tvd2[4] = {0, 5, 5, 0};
    EXPECT_TRUE(PointInBed(15, 2, md2, tvd2));
}

TEST(DetailedRules, RockKeys) {
    EXPECT_EQ(DetailedRockText(QStringLiteral("sh"), {}, {}), QStringLiteral("sh m gy"));
    EXPECT_EQ(DetailedRockText(QStringLiteral("clyst"), {}, {}), QStringLiteral("clyst grn"));
    EXPECT_EQ(DetailedRockText(QStringLiteral("LS"), QStringLiteral("Ool"), {}), QStringLiteral("ls ool"));
}

// With the builder open: the increment grid in front of the beds (dotted
// lines at every MD increment and TVD increment) and the first stroke of a
// bed drawn as a solid line; without it, neither.
TEST_F(DetLayer, BuilderGridAndRubberLine) {
    scale(0, 100);
    auto pane = f.pane(200, 800);
    auto* v = dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(v && v->m_bHasData);
    auto blackNear = [&](const QImage& img, int x, int y, int r) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (PixelColour(img, x + dx, y + dy) == kv::kBlack)
                    return true;
        return false;
    };
    const QImage plain = f.render(*pane);
    EXPECT_FALSE(blackNear(plain, 70, f.y(1005), 0));

    CDetRockTypeBuilderDlg builder;
    v->m_pBuilder = &builder;
    v->m_pBuilder->m_nShowGrid = 1;
    v->m_pBuilder->m_ntMdInc.SetValue(5);
    v->m_pBuilder->m_ntTvdInc.SetValue(25);
    v->m_pBuilder->m_nStrokes = 1;
    v->m_rubberLine[0] = 10; // value, depth at both ends
    v->m_rubberLine[1] = 1062;
    v->m_rubberLine[2] = 90;
    v->m_rubberLine[3] = 1062;
    const QImage img = f.render(*pane);
    int dots = 0;
    for (int x = 0; x < 180; ++x)
        dots += PixelColour(img, x, f.y(1005)) == kv::kBlack ? 1 : 0;
    EXPECT_GT(dots, 20) << "a dotted depth line at 1005";
    EXPECT_LT(dots, 170);
    EXPECT_TRUE(blackNear(img, 100, f.y(1062), 1)) << "the first stroke";
    // A zero increment draws no grid and does not hang.
    v->m_pBuilder->m_ntMdInc.SetValue(0);
    v->m_pBuilder->m_ntTvdInc.SetValue(0);
    v->m_pBuilder->m_nStrokes = 0;
    const QImage none = f.render(*pane);
    EXPECT_FALSE(blackNear(none, 70, f.y(1005), 0));
}
