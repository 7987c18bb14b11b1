// The older curve-fill layer and its companions: codes and rock texts, the
// extra boundary points (starts, depths, crossings, nulls, contacts), one
// fill drawn step by step, and the layer painted offscreen over two crossing
// curves (it has no layer type: the test makes it in place of type 28).
#include "derived_fixture.h"

#include "layers/curve_derived/older_curve_fill.h"
#include "logview/layer_factory.h"
#include "platform/dc.h"

#include <gtest/gtest.h>

using namespace kv::curvefill;
using kvtest::DerivedFixture;
using kvtest::IsRed;

namespace {

// Builds one boundary from (value, depth) pairs: the value goes to x and the depth to y. The null
// flag and the rock texts keep their defaults, so a test that needs a null sets it on the finished
// list.
BoundaryList Line(std::initializer_list<std::pair<int, int>> valueDepth) {
    BoundaryList l;
    for (auto [v, d] : valueDepth) {
        BoundaryPoint p;
        p.x = v;
        p.y = d;
        l.push_back(p);
    }
    return l;
}

// Reduces a boundary to its coordinates, so a comparison sees inserted points and their order but
// not null flags or texts, which need checks of their own.
std::vector<std::pair<int, int>> Points(const BoundaryList& l) {
    std::vector<std::pair<int, int>> out;
    for (const BoundaryPoint& p : l)
        out.emplace_back(p.x, p.y);
    return out;
}

using VD = std::vector<std::pair<int, int>>;

} // namespace

TEST(OlderCurveFill, CodesAndRockTexts) {
    // The code "odd" gets 4, the side number for which the drawing test below fills both sides of
    // a crossing. WAVY gets -999, the pattern number those tests use for a fill in the plain
    // pattern colour.
    EXPECT_EQ(OlderSideNumber(QStringLiteral("RofM")), 2);
    EXPECT_EQ(OlderSideNumber(QStringLiteral("FVtoC")), 10);
    EXPECT_EQ(OlderSideNumber(QStringLiteral("odd")), 4);
    EXPECT_EQ(OlderPatternNumber(QString()), 4);
    EXPECT_EQ(OlderPatternNumber(QStringLiteral("DCROS")), 5);
    EXPECT_EQ(OlderPatternNumber(QStringLiteral("LITH")), -99);
    EXPECT_EQ(OlderPatternNumber(QStringLiteral("WAVY")), -999);
    // With no colour given, the description supplies it: "sh dk gy firm" yields "dk gy". A given
    // colour wins, so "rd" replaces the "gy" of "sh gy". For sh and cly the colour stands in both
    // texts; for ss it appears in the second only.
    struct Case {
        const char *rock, *colour, *description, *first, *second;
    } cases[] = {
        {"sh", "", "sh dk gy firm", "sh dk gy rock", "dk gy"},
        {"sh", "", "sh cold", "sh grn rock", "grn"},
        {"sh", "", "sh soft", "sh m gy rock", "m gy"},
        {"sh", "rd", "sh gy", "sh rd rock", "rd"},
        {"cly", "", "cly gy soft", "cly gy rock", "gy"},
        {"ss", "", "ss gy", "ss rock", "gy rock"},
    };
    for (const Case& c : cases) {
        const auto [a, b] = OlderRockTexts(QLatin1String(c.rock), QLatin1String(c.colour), QLatin1String(c.description));
        EXPECT_EQ(a, QLatin1String(c.first)) << c.description;
        EXPECT_EQ(b, QLatin1String(c.second)) << c.description;
    }
}

TEST(OlderCurveFill, VirtualPointsAlignAndCross) {
    // Crossing lines: one point at the crossing in both lists.
    BoundaryList a = Line({{10, 0}, {90, 100}});
    BoundaryList b = Line({{90, 0}, {10, 100}});
    // Complete edits both lists in place. The values run as 10 + 0.8 d and 90 - 0.8 d, which are
    // equal at depth 50 with value 50, so each list gains that point.
    CVirtualPoints(a, b, true, true).Complete();
    EXPECT_EQ(Points(a), (VD{{10, 0}, {50, 50}, {90, 100}}));
    EXPECT_EQ(Points(b), (VD{{90, 0}, {50, 50}, {10, 100}}));
    // A later start and a missing depth are filled in; stepped lines hold the upper value.
    for (bool pointToPoint : {true, false}) {
        // Each list lacks a depth of the other: the first has no 20, the second no 40. Both are
        // filled in, but the second is not extended up to depth 0, where only the first has data.
        BoundaryList f = Line({{10, 0}, {30, 40}, {50, 100}});
        BoundaryList s = Line({{80, 20}, {80, 100}});
        CVirtualPoints(f, s, pointToPoint, true).Complete();
        if (pointToPoint) {
            // Depth 20 is halfway from 0 to 40, so the value is halfway from 10 to 30.
            EXPECT_EQ(Points(f), (VD{{10, 0}, {20, 20}, {30, 40}, {50, 100}}));
        } else {
            EXPECT_EQ(Points(f), (VD{{10, 0}, {10, 20}, {30, 40}, {50, 100}}));
        }
        EXPECT_EQ(Points(s), (VD{{80, 20}, {80, 40}, {80, 100}})) << pointToPoint;
    }
    // A null takes its value between its neighbours.
    BoundaryList n = Line({{10, 0}, {999, 50}, {30, 100}});
    // The 999 must not survive: depth 50 is halfway from 0 to 100, so the null takes 20, halfway
    // from 10 to 30.
    n[1].null = true;
    // The other edge has the same depths and stays left of the first line, so no point is inserted
    // and index 1 is still the null.
    BoundaryList e = Line({{0, 0}, {0, 50}, {0, 100}});
    CVirtualPoints(n, e, true, true).Complete();
    EXPECT_EQ(n[1].x, 20);
    // Contacts split the lists and name the rock of the points inside.
    BoundaryList c1 = Line({{10, 0}, {10, 100}});
    BoundaryList c2 = Line({{50, 0}, {50, 100}});
    CVirtualPoints contacts(c1, c2, true, true);
    contacts.InsertContacts({{30, 60, QStringLiteral("sh m gy rock"), QStringLiteral("m gy")}});
    EXPECT_EQ(Points(c1), (VD{{10, 0}, {10, 30}, {10, 60}, {10, 100}}));
    // The rock is attached to the point at the contact's top, depth 30, and not to the one at its
    // base, 60, so it does not carry on below the contact.
    EXPECT_EQ(c1[1].text1, QStringLiteral("sh m gy rock"));
    EXPECT_TRUE(c1[2].text1.isEmpty());
}

TEST(OlderCurveFill, OneFillTakesItsSideStepByStep) {
    // Crossing at depth 50: the second line is right of the first above, left below.
    const BoundaryList first = Line({{10, 0}, {50, 50}, {90, 100}});
    const BoundaryList second = Line({{90, 0}, {50, 50}, {10, 100}});
    // At depth 20 the lines stand at 26 and 74, at depth 80 at 74 and 26, so x 50 lies between
    // them both times. Only their order differs, and that is what sides 2 and 3 choose by; side 4
    // takes either order.
    struct Case {
        int side;
        bool above, below;
    } cases[] = {{2, true, false}, {3, false, true}, {4, true, true}};
    for (const Case& c : cases) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block destroys the DC before the pixels of the image are read.
            kv::DC dc(&img);
            CCurveFill fill;
            // The fill keeps plain pointers, so the lists must outlive Draw. They already share
            // their depths and hold the crossing point, the form in which Complete leaves such a
            // pair.
            fill.m_pFirst = &first;
            fill.m_pSecond = &second;
            fill.m_nSide = c.side;
            fill.m_nPattern = -999;
            fill.m_crPattern = kv::RGB(255, 0, 0);
            fill.m_rcData = kv::Rect(0, 0, 100, 100);
            fill.Draw(dc);
        }
        EXPECT_EQ(IsRed(img, 50, 20), c.above) << c.side;
        EXPECT_EQ(IsRed(img, 50, 80), c.below) << c.side;
        // Left of both lines at depth 20, so no side may paint here.
        EXPECT_FALSE(IsRed(img, 5, 20)) << c.side;
    }
    // Nulls leave their steps open unless bridged.
    BoundaryList withNull = Line({{10, 0}, {10, 50}, {10, 100}});
    // The middle point ends both steps, so one null opens the whole fill. Its value of 10 stays
    // usable, which is why the bridged fill covers x 50 at depth 30.
    withNull[1].null = true;
    const BoundaryList edge = Line({{90, 0}, {90, 50}, {90, 100}});
    for (bool bridge : {false, true}) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            kv::DC dc(&img);
            CCurveFill fill;
            fill.m_pFirst = &withNull;
            fill.m_pSecond = &edge;
            fill.m_nPattern = -999;
            fill.m_crPattern = kv::RGB(255, 0, 0);
            fill.m_bBridgeNulls = bridge;
            fill.m_rcData = kv::Rect(0, 0, 100, 100);
            fill.Draw(dc);
        }
        EXPECT_EQ(IsRed(img, 50, 30), bridge);
    }
}

TEST(OlderCurveFill, LayerFillsBetweenCrossingCurvesAndTheEdges) {
    // At 1005 curve A is at 37.5 and B at 112.5, a quarter and three quarters of the scale; at
    // 1015 they have changed places. The FtoV row is red from the left edge to the nearer of A and
    // the value 75: A bounds it at 1005, the value at 1015.
    struct Case {
        const char* mode;
        const char* method;
        // Probes at x 10, 40, 60, 90 at 1005 and at 1015: '1' filled red.
        const char* at1005;
        const char* at1015;
    } cases[] = {
        {"BOTH", "SOLID", "0110", "0110"},
        {"RofM", "SOLID", "0110", "0000"},
        {"L", "SOLID", "1000", "1110"},
        {"R", "SOLID", "0111", "0001"},
        {"FtoV", "SOLID", "1000", "1100"},
    };
    for (const Case& c : cases) {
        DerivedFixture f;
        f.addCurve(QStringLiteral("A"), DerivedFixture::samples({{1000, 0}, {1020, 150}}));
        f.addCurve(QStringLiteral("B"), DerivedFixture::samples({{1000, 150}, {1020, 0}}));
        f.addScale(QStringLiteral("A"), 0, 0, 150);
        f.addScale(QStringLiteral("B"), 0, 0, 150);
        f.addFillLayer();
        DerivedFixture::Fill fill;
        fill.mode = QLatin1String(c.mode);
        fill.method = QLatin1String(c.method);
        fill.value = 75;
        f.addFill(fill);
        // Making the pane creates its layers, so the maker for type 28 is swapped just around
        // makePane. It is put back before the first ASSERT, which could leave the test early and
        // keep the replacement registered for later tests.
        const auto previous = kv::logview::RegisterLayerMaker(
            28, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
                return new CCurveFillView(pane, doc, row);
            });
        auto pane = f.makePane(QStringLiteral("T"));
        kv::logview::RegisterLayerMaker(28, previous);
        auto* view = dynamic_cast<CCurveFillView*>(pane->m_layers.at(0).get());
        ASSERT_NE(view, nullptr);
        const QImage img = f.render(*pane);
        // Ten pixels per metre with 1010 at row 196, so 1005 is row 146 and 1015 is row 246.
        const auto y = [](double md) { return 196 + int((md - 1010) * 10); };
        QString got1005, got1015;
        for (int x : {10, 40, 60, 90}) {
            got1005 += IsRed(img, x, y(1005)) ? QLatin1Char('1') : QLatin1Char('0');
            got1015 += IsRed(img, x, y(1015)) ? QLatin1Char('1') : QLatin1Char('0');
        }
        EXPECT_EQ(got1005, QLatin1String(c.at1005)) << c.mode;
        EXPECT_EQ(got1015, QLatin1String(c.at1015)) << c.mode;
        // The menu: the layer's ID, a separator, Options.
        std::vector<LayerMenuItem> menu;
        view->AddContextMenuItems(menu);
        ASSERT_GE(menu.size(), 3u);
        EXPECT_EQ(menu[0].text, QStringLiteral("FILL"));
        EXPECT_EQ(menu[2].text, QStringLiteral("Options"));
    }
}
