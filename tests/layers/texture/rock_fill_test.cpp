// The grain-size layer's rock fills and interbeds, the facies overlay, the
// class labels of the heading, and the texture layers drawn in horizontal
// logs (depth along x, the size scale from the bottom edge up).
#include "layers/texture/category_views.h"
#include "logview/doc_access.h"
#include "platform/profile.h"
#include "schema/well_sets.h"
#include "texture_fixture.h"

#include <gtest/gtest.h>

using kvtest::TextureFixture;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
// With the matching builder open, entire-interval rows are expected in this first colour and
// sub-interval rows in the second, so a probe tells which kind of row was painted at its depth.
const QRgb kEntireHl = qRgb(200, 0, 200);
const QRgb kSubHl = qRgb(0, 200, 200);

// The value goes into the profile, not into the fixture, so a test that changes a key also has to
// put it back. Key and value are taken as Latin-1.
void setGeneral(const char* key, const char* value) {
    kv::profile().writeString(QStringLiteral("General"), QLatin1String(key), QLatin1String(value));
}

// Restores the settings a test changed.
struct GeneralSettings {
    // Writes two fixed values rather than whatever was set before, and does so on an early return
    // from a failed ASSERT too. Another key changed by a test is not covered here and needs its
    // own reset, as the edge type tests do at their end.
    ~GeneralSettings() {
        setGeneral("GSF_P", "FALSE");
        setGeneral("Interbed Line Display", "y");
    }
};

// Gives null when the first layer is of another class, so callers assert on the result before
// using it. The cast also succeeds for the carbonate layer of type 39, whose tests use this
// helper. Index 0 is read unchecked: the pane must hold a layer.
CGrainSizeView* grainView(CPaneView& pane) { return dynamic_cast<CGrainSizeView*>(pane.m_layers[0].get()); }

} // namespace

TEST(RockFills, PatternFillTakesTheBedsRockSymbol) {
    TextureFixture f(13);
    GeneralSettings keep;
    setGeneral("GSF_P", "TRUE");
    // The tile is solid black and the plain fill is grey, so counting dark pixels tells a pattern
    // fill from a plain one.
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
    f.bed(1040, 1060, QStringLiteral("sh")); // no symbol: the piece is not drawn
    // The f.texture calls name no rock, so the shale's row is written out here. Its depths, rock
    // and bedding type repeat those of the bed it belongs to.
    f.exec(QStringLiteral("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, SCALE_SOURCE, TYPE_IND, "
                          "PREFIX_CMT) VALUES ('W1', 'GEOLOGIST', 1040, 1060, 'sh', 'whole bed', 1040, 1060, "
                          "'c snd', 'c snd', 'wentworth', 'G', 'n')"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // The class c snd covers pixels 25 to 50. Sampling 28 to 47 keeps clear of the frame drawn on
    // those bounds, so the dark pixels counted are the pattern's.
    EXPECT_GT(kvtest::DarkIn(img, 28, f.y(1005), 47, f.y(1027)), 200);
    EXPECT_EQ(kvtest::DarkIn(img, 28, f.y(1043), 47, f.y(1057)), 0);
    // No dark pixels alone would also fit a plain grey fill. This rules that out: without a symbol
    // the piece is left out rather than falling back to the layer's colour.
    EXPECT_NE(img.pixel(37, f.y(1050)), kGrey);
    // The grain-matrix layer never fills with rock symbols.
    TextureFixture m(50);
    m.tile(QStringLiteral("ss rock"), kv::kBlack);
    setGeneral("GSF_P", "TRUE");
    m.bed(1002, 1030, QStringLiteral("ss"));
    // The last argument marks a matrix row. Layer type 50 draws only those, so without it the
    // probe would find white whatever the fill setting does.
    m.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"), {}, true);
    auto mp = m.pane();
    EXPECT_EQ(m.render(*mp).pixel(37, m.y(1016)), kGrey);
}

TEST(RockFills, InterbedsSpanTheSecondaryGrainSizes) {
    struct Case {
        const char* name;
        const char* secFrom; // null: no secondary grain size
        const char* lineDisplay;
        bool builder;
        bool drawn;
    };
    // The first case has everything an interbed needs. Each of the others changes one condition,
    // so a failure points at the condition that was ignored.
    const Case cases[] = {
        {"drawn", "m snd", "y", false, true},
        {"no secondary size", nullptr, "y", false, false},
        {"switched off", "m snd", "n", false, false},
        {"builder open", "m snd", "y", true, false},
    };
    for (const Case& c : cases) {
        TextureFixture f(13);
        GeneralSettings keep;
        setGeneral("Interbed Line Display", c.lineDisplay);
        f.tile(QStringLiteral("sh rock"), kv::kBlack);
        f.tile(QStringLiteral("ss rock"), kv::kBlack);
        f.bed(1002, 1030, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"));
        f.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
        f.interbed(1002, 1030, QStringLiteral("ss"), QStringLiteral("sh"), 50, 50);
        // The update has no WHERE clause because the table holds just the one interbed. The pair
        // is given coarse class first, m snd then f snd, so the span must be ordered by size and
        // not by column.
        if (c.secFrom)
            f.exec(QStringLiteral("UPDATE KV_LITH_INTERBEDS SET SEC_GRAIN_SIZE_FROM = ?, SEC_GRAIN_SIZE_TO = 'f snd'"),
                   {QString::fromLatin1(c.secFrom)});
        if (c.builder)
            f.openBuilder(kv::texture::kToolGrainSize, false);
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        CGrainSizeView* v = grainView(*pane);
        ASSERT_NE(v, nullptr);
        // Asserted, not expected, because the checks below index the first entry. The list holds
        // what the last render drew, so it stays empty when the interbed is suppressed.
        ASSERT_EQ(v->m_drawnInterbeds.size(), c.drawn ? 1u : 0u) << c.name;
        // Between the finer class's lower bound (f snd: 0.125 mm) and the coarser one's upper bound (m snd: 0.5 mm).
        if (c.drawn) {
            // On the scale of 0 to 2 mm over 100 pixels, 0.125 mm falls at 6.25 and is kept as 6,
            // while 0.5 mm falls exactly at 25.
            EXPECT_EQ(v->m_drawnInterbeds[0].from, 6) << c.name;
            EXPECT_EQ(v->m_drawnInterbeds[0].to, 25) << c.name;
        }
        // This strip lies inside the interbed's span of 6 to 25 but left of the c snd piece, which
        // starts at 25. Dark pixels here can therefore come only from the interbed.
        EXPECT_EQ(kvtest::DarkIn(img, 8, f.y(1003), 23, f.y(1029)) > 0, c.drawn) << c.name;
    }
}

TEST(RockFills, FaciesOverlayFillsThePieceFromTheGeologistsBeds) {
    TextureFixture f(13);
    f.tile(QStringLiteral("ss rock"), kv::kBlack);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.bed(1040, 1060, QStringLiteral("dol"));
    auto pane = f.pane();
    f.render(*pane);
    CGrainSizeView* v = grainView(*pane);
    ASSERT_NE(v, nullptr);
    // A fresh white image receives the overlay alone, so nothing painted by the render above can
    // be counted as the overlay's ink.
    QImage img(100, 600, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner scope ends the device context before the image's pixels are read.
        kv::DC dc(&img);
        // The piece runs from 1020 to 1050, so it takes in the end of the sandstone, the gap from
        // 1030 to 1040 and the start of the dolomite. Across, it covers pixels 10 to 40, which
        // leaves room to its right to check the clipping.
        kv::Region piece = kv::Region::rect(kv::Rect(10, f.y(1020), 40, f.y(1050)));
        v->DrawInterbedOverlay(dc, &piece);
    }
    EXPECT_GT(kvtest::DarkIn(img, 12, f.y(1021), 38, f.y(1029)), 100); // the sandstone's part
    EXPECT_EQ(kvtest::DarkIn(img, 12, f.y(1041), 38, f.y(1049)), 0);   // no symbol for the dolomite
    EXPECT_EQ(kvtest::DarkIn(img, 45, f.y(1021), 90, f.y(1029)), 0);   // nothing outside the piece
}

// A geologist's bed whose base contact falls on the piece hangs the contact's
// picture below it, filled with its rock; one ending off the piece does not.
TEST(RockFills, FaciesOverlayDrawsTheBedsBaseContactPicture) {
    struct Case {
        const char* name;
        const char* contact;
        double pieceBase;
        bool drawn;
    };
    // The contact lies at 1016. A piece down to 1030 contains it, while one ending at 1012 stops
    // inside the sandstone, so that bed is still filled but its base is never reached.
    const Case cases[] = {
        {"contact on the piece", "Scour", 1030, true},
        {"no contact", "", 1030, false},
        {"piece ends above the contact", "Scour", 1012, false},
    };
    for (const Case& c : cases) {
        TextureFixture f(13);
        f.contactFile(QStringLiteral("scour.wmf"));
        f.tile(QStringLiteral("ss rock"), kv::kBlack);
        f.bed(1002, 1016, QStringLiteral("ss"), {}, QString::fromLatin1(c.contact));
        f.bed(1016, 1030, QStringLiteral("dol")); // no symbol: white but for the picture
        auto pane = f.pane();
        f.render(*pane);
        CGrainSizeView* v = grainView(*pane);
        ASSERT_NE(v, nullptr);
        QImage img(100, 600, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            kv::DC dc(&img);
            kv::Region piece = kv::Region::rect(kv::Rect(10, f.y(1004), 40, f.y(c.pieceBase)));
            v->DrawInterbedOverlay(dc, &piece);
        }
        // Flushed before the check so that a report held back during painting, such as one about
        // the picture file, has reached the message boxes by then.
        kv::logview::FlushPaintReports();
        EXPECT_TRUE(f.ui->boxes.empty()) << c.name;
        // Holds in all three cases, so a missing picture below cannot be explained by an overlay
        // that drew nothing at all.
        EXPECT_GT(kvtest::DarkIn(img, 12, f.y(1005), 38, f.y(1011)), 50) << c.name; // the sandstone
        // Counting starts 2 pixels below the contact, so ink on the contact line itself does not
        // pass for the picture.
        const int below = kvtest::DarkIn(img, 0, f.y(1016) + 2, 100, f.y(1016) + 9);
        EXPECT_EQ(below > 0, c.drawn) << c.name << " " << below;
        // Across, the picture stays within the piece.
        EXPECT_EQ(kvtest::DarkIn(img, 45, f.y(1016) + 2, 100, f.y(1016) + 9), 0) << c.name;
    }
}

// Through the layer's drawing of a facies log: the facies bed's profile is
// filled from the geologist's beds, and a contact among them hangs its
// picture inside the profile.
TEST(RockFills, FaciesLogProfileShowsTheGeologistsContactPicture) {
    // The two runs differ only in the contact's name, so any ink below the contact in the second
    // run is due to the picture.
    for (const bool named : {false, true}) {
        TextureFixture f(13);
        GeneralSettings keep;
        setGeneral("GSF_P", "TRUE");
        // The log now goes by the id Facies, under which the interval, component and grain-size
        // row below are stored. The two beds stay with the geologist's log, and the profile has to
        // fetch its fill from there.
        f.log.doc->m_pWellSet->m_CONFIDENTIAL_FORM = QStringLiteral("Facies");
        f.contactFile(QStringLiteral("scour.wmf"));
        f.tile(QStringLiteral("ss rock"), kv::kBlack);
        f.bed(1002, 1016, QStringLiteral("ss"), {}, named ? QStringLiteral("Scour") : QString());
        f.bed(1016, 1030, QStringLiteral("dol")); // no symbol: white but for the picture
        const QString facies = QStringLiteral("Facies");
        f.interval(1002, 1030, {}, {}, facies);
        f.component(1002, 1030, QStringLiteral("fac"), {}, QStringLiteral("whole bed"), 100, {}, facies);
        f.exec(QStringLiteral("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, "
                              "SCALE_SOURCE, TYPE_IND, PREFIX_CMT) VALUES ('W1', 'Facies', 1002, 1030, 'fac', "
                              "'whole bed', 1002, 1030, 'c snd', 'c snd', 'wentworth', 'G', 'n')"));
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        kv::logview::FlushPaintReports();
        EXPECT_TRUE(f.ui->boxes.empty()) << named;
        EXPECT_GT(kvtest::DarkIn(img, 4, f.y(1005), 44, f.y(1011)), 100) << named; // the sandstone
        // The strip stays inside the profile and the dolomite under the contact adds no ink, so
        // the count is zero unless the picture is drawn.
        const int below = kvtest::DarkIn(img, 4, f.y(1016) + 2, 44, f.y(1016) + 9);
        EXPECT_EQ(below > 0, named) << below;
    }
}

TEST(Headings, CarbonateClassLabelsShowLeftPlusI) {
    struct Case {
        bool vertical;
        double left, right;
        QStringList labels;
    };
    // Four grid steps over 0 to 4 leave three inner positions, 1, 2 and 3, which name classes 1 to
    // 3. With left 4 and right 0 the count runs down, 3, 2, 1, so the names come out reversed. The
    // two ends get no label.
    const std::vector<Case> cases = {
        {true, 0, 4, {"Mudstone", "Wackestone", "Packstone"}},
        {false, 0, 4, {"Mudstone", "Wackestone", "Packstone"}},
        {false, 4, 0, {"Packstone", "Wackestone", "Mudstone"}},
    };
    for (const Case& c : cases) {
        TextureFixture f(39, QStringLiteral("ln"), c.left, c.right);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_GRID_CYCLE = 4"));
        f.log.doc->m_isVertical = c.vertical;
        // In a horizontal log the depth takes the long side, so the pane is 600 wide and the class
        // scale has the 100 pixels of its height.
        auto pane = c.vertical ? f.pane() : f.pane(600, 100);
        f.render(*pane);
        auto* v = dynamic_cast<CCarbonateTextureView*>(pane->m_layers[0].get());
        ASSERT_NE(v, nullptr);
        // Left unfilled because only the recorded labels and the line counter are checked, never
        // the pixels.
        QImage img(600, 600, QImage::Format_RGB32);
        kv::DC dc(&img);
        int line = 0;
        v->DrawHeading(dc, 0, &line);
        // The counter is passed in as 0 and advanced by the call: the heading takes up one line.
        EXPECT_EQ(line, 1);
        EXPECT_EQ(v->m_headingLabels, c.labels) << c.vertical << " " << c.left;
    }
}

TEST(HorizontalLogs, TextureAndGradeLayersDrawAcrossFromTheBottomEdge) {
    struct Probe {
        // The depth gives the x position and the distance from the bottom edge gives y, the
        // reverse of the vertical log's probes.
        double depth;
        int fromBottom; // pixels above the layer's bottom edge
        QRgb expected;
    };
    struct Case {
        const char* name;
        int type;
        double right;
        int builderKind;
        std::vector<Probe> probes;
    };
    // Grain: 0 .. 2 mm over 100 pixels (c snd 25 .. 50, vc snd 50 .. 100).
    // Carbonate: 0 .. 10 (pkst 20 .. 30, fltst .. rudst 40 .. 60). Grade: 0 .. 50 %, 2 pixels a percent.
    const std::vector<Case> cases = {
        {"grain", 13, 2, 0,
         {{1005, 37, kGrey}, {1005, 15, kWhite}, {1005, 60, kWhite}, {1012, 75, kGrey}, {1012, 37, kWhite},
          {1017, 37, kGrey}, {1001, 37, kWhite}}},
        {"grain, builder open", 13, 2, kv::texture::kToolGrainSize, {{1005, 37, kEntireHl}, {1012, 75, kSubHl}}},
        {"carbonate", 39, 10, 0, {{1005, 25, kGrey}, {1005, 35, kWhite}, {1012, 55, kGrey}, {1012, 25, kWhite}}},
        {"porosity grade", 14, 50, 0, {{1005, 15, kGrey}, {1005, 25, kWhite}, {1012, 45, kGrey}, {1017, 15, kGrey}}},
        {"porosity grade, builder open", 14, 50, kv::texture::kToolPorosityGrade,
         {{1005, 15, kEntireHl}, {1012, 45, kSubHl}}},
    };
    for (const Case& c : cases) {
        TextureFixture f(c.type, QStringLiteral("Linear"), 0, c.right);
        f.log.doc->m_isVertical = false;
        // Without a layer colour an entire row keeps its grey even while the builder is open, so
        // the kEntireHl probes depend on this update. Sub-intervals are highlighted either way.
        if (c.builderKind)
            f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET FG_COLOR = 5"));
        f.bed(1002, 1030, QStringLiteral("ss"));
        // The grade layer reads percentages from the category table, not size classes from a
        // texture table, so it gets its own rows: an entire interval and one sub-interval, as for
        // the other types.
        if (c.type == 14) {
            const QString insert = QStringLiteral(
                "INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                "BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
                "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', ?, ?, ?)");
            // At 2 pixels a percent, 10 % makes a bar of 20 pixels: the probe at 15 hits it and
            // the one at 25 misses. The 25 % sub-interval reaches 50 pixels, so 45 is grey there.
            f.exec(insert, {1002.0, 1030.0, 10.0});
            f.exec(insert, {1010.0, 1015.0, 25.0});
        } else {
            const bool carb = c.type == 39;
            f.texture(1002, 1030, 1002, 1030, carb ? QStringLiteral("pkst") : QStringLiteral("c snd"), {}, {}, false, carb);
            // The carbonate pair is given coarse class first, rudst then fltst, and must still
            // cover 40 to 60. The grain row leaves the second size empty and stands for vc snd
            // alone.
            f.texture(1002, 1030, 1010, 1015, carb ? QStringLiteral("rudst") : QStringLiteral("vc snd"),
                      carb ? QStringLiteral("fltst") : QString(), {}, false, carb);
        }
        if (c.builderKind)
            f.openBuilder(c.builderKind, false);
        auto pane = f.pane(600, 100);
        const QImage img = f.render(*pane);
        CLayerView& v = *pane->m_layers[0];
        // Read after the render and used as the zero of the size scale. Image rows count
        // downwards, so a larger class lies at a smaller y.
        const int bottom = v.m_rcLayer.bottom;
        for (const Probe& p : c.probes)
            EXPECT_EQ(img.pixel(v.DepthToPixel(p.depth), bottom - p.fromBottom), p.expected)
                << c.name << ": depth " << p.depth << " up " << p.fromBottom;
    }
}

TEST(PorosityGradeBars, SoftBarsSquareTheirZeroEndAndStrokeTheValueEnd) {
    struct Case {
        int edge;
        QRgb zeroCorner, valueCorner, stroke;
    };
    const kv::ColorRef black = kv::kBlack;
    // Converted channel by channel so that the colour can be compared with the QRgb values the
    // image returns.
    const QRgb dark = qRgb(kv::GetRValue(black), kv::GetGValue(black), kv::GetBValue(black));
    // Edge type 1 is the soft bar: filled corner at zero, white rounded-off corner at the value
    // end and a dark stroke there. Type 0 is a plain rectangle, grey at all three points.
    const Case cases[] = {{1, kGrey, kWhite, dark}, {0, kGrey, kGrey, kGrey}};
    for (const Case& c : cases) {
        TextureFixture f(14, QStringLiteral("Linear"), 0, 50); // 2 pixels a percent
        kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), c.edge);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_INC_CYCLE = 25"));
        f.bed(1002, 1030, QStringLiteral("ss"));
        f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
                              "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', 1002, 1030, 40)"));
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        // The bar runs from the layer's left edge (0 %) to 80 pixels (40 %).
        EXPECT_EQ(img.pixel(2, f.y(1002) + 1), c.zeroCorner) << c.edge;
        EXPECT_EQ(img.pixel(77, f.y(1002) + 2), c.valueCorner) << c.edge;
        // Sampled halfway down the bar, away from the rounded corners, and 2 pixels inside its end
        // at 80, where the soft bar's stroke lies.
        EXPECT_EQ(img.pixel(78, f.y(1016)), c.stroke) << c.edge;
        EXPECT_EQ(img.pixel(40, f.y(1016)), kGrey) << c.edge;
    }
    // GeneralSettings does not cover this key, so it is reset by hand. The checks above are all
    // EXPECT, which carry on after a failure; an ASSERT would return before this line and leave
    // the last value for later tests.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
}

// A soft bar's top takes the shape of its contact with the narrower bar above
// it (a fillet beside that bar's end); hard bars meet square.
TEST(PorosityGradeBars, SoftBarTopFollowsItsContactWithTheBarAbove) {
    struct Case {
        int edge;
        bool fillet;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        TextureFixture f(14, QStringLiteral("Linear"), 0, 50); // 2 pixels a percent
        kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), c.edge);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_INC_CYCLE = 25"));
        f.bed(1002, 1030, QStringLiteral("ss"));
        const QString insert = QStringLiteral(
            "INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
            "BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
            "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', ?, ?, ?)");
        // 20 % and 40 % give bars of 40 and 80 pixels that meet at 1016, so the lower bar sticks
        // out 40 pixels past the upper one.
        f.exec(insert, {1002.0, 1016.0, 20.0}); // 40 pixels
        f.exec(insert, {1016.0, 1030.0, 40.0}); // 80 pixels
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        const int contact = f.y(1016);
        // Right of the upper bar's end, just above the contact.
        int ink = 0;
        // The window of 10 by 5 pixels starts 2 pixels right of the upper bar's end and stops
        // short of the contact, so neither bar's own edge is counted. Anything but white counts,
        // be it fill or stroke.
        for (int y = contact - 6; y < contact - 1; ++y)
            for (int x = 42; x < 52; ++x)
                ink += img.pixel(x, y) != kWhite ? 1 : 0;
        EXPECT_EQ(ink > 0, c.fillet) << c.edge << ": " << ink;
        // Far from the upper bar the lower bar's top stays where it was.
        EXPECT_EQ(img.pixel(70, contact - 4), kWhite) << c.edge;
    }
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
}

TEST(GrainSizeReadOuts, ClassUnderThePointerAndBaseContacts) {
    TextureFixture f(13);
    // Only this bed gets a contact. Its base at 1030 is also the next bed's top, while the second
    // bed's base at 1040 has none recorded.
    f.bed(1002, 1030, QStringLiteral("ss"), {}, QStringLiteral("sharp"));
    f.bed(1030, 1040, QStringLiteral("ss"));
    auto pane = f.pane();
    f.render(*pane);
    CGrainSizeView* v = grainView(*pane);
    ASSERT_NE(v, nullptr);
    // Only while the builder is open: the Wentworth class at 37 pixels (0.74 mm).
    kv::logview::docx::UpdateCursorDepth(f.log.doc.get(), f.y(1010));
    // The argument is only the position across; the depth comes from the cursor position just
    // stored in the document. With no builder open the text is empty even over a bed.
    EXPECT_EQ(v->GetValueText(37), QString());
    f.openBuilder(kv::texture::kToolGrainSize, false);
    // The same view answers without being rebuilt or redrawn after the builder opens. 0.74 mm lies
    // in c snd, which runs from 0.5 to 1 mm.
    EXPECT_EQ(v->GetValueText(37), QStringLiteral("c snd"));
    // A base contact is recorded at the first bed's base only.
    EXPECT_TRUE(v->HasBaseContactAt(1030));
    EXPECT_FALSE(v->HasBaseContactAt(1040));
    // A depth inside the first bed does not count, though that bed has a contact at its base.
    EXPECT_FALSE(v->HasBaseContactAt(1020));
}

// Each bed row is outlined on its own: two touching beds keep the line between them.
TEST(GrainSizeOutline, AdjacentBedsKeepTheirContactLine) {
    TextureFixture f(13);
    f.bed(1002, 1016, QStringLiteral("ss"));
    f.texture(1002, 1016, 1002, 1016, QStringLiteral("c snd"), QStringLiteral("c snd"));
    f.bed(1016, 1030, QStringLiteral("ss"));
    f.texture(1016, 1030, 1016, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // c snd spans 25 .. 50: a dark line across it where the beds meet, none inside a bed.
    const int contact = f.y(1016);
    // The strip is 47 - 28 = 19 pixels wide, so the count asks for as much ink as one unbroken row
    // across it. Merging both beds into one outline would leave it empty.
    EXPECT_GE(kvtest::DarkIn(img, 28, contact - 1, 47, contact + 1), 19);
    // 1009 and 1023 are the middles of the two beds, as far as possible from their outlines.
    EXPECT_EQ(kvtest::DarkIn(img, 28, f.y(1009), 47, f.y(1009) + 1), 0);
    EXPECT_EQ(kvtest::DarkIn(img, 28, f.y(1023), 47, f.y(1023) + 1), 0);
}

// In pattern fill the base contact's picture hangs below the bed's last piece,
// filled with the bed's rock pattern.
TEST(GrainSizeOutline, BaseContactPictureBelowThePatternFilledBed) {
    for (const bool named : {false, true}) {
        TextureFixture f(13);
        GeneralSettings keep;
        setGeneral("GSF_P", "TRUE");
        f.contactFile(QStringLiteral("scour.wmf"));
        f.tile(QStringLiteral("ss rock"), kv::kBlack);
        f.bed(1002, 1016, QStringLiteral("ss"), {}, named ? QStringLiteral("Scour") : QString());
        f.texture(1002, 1016, 1002, 1016, QStringLiteral("c snd"), QStringLiteral("c snd"));
        f.bed(1016, 1030, QStringLiteral("ls")); // no rows: white below the contact but for its picture
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        kv::logview::FlushPaintReports();
        EXPECT_TRUE(f.ui->boxes.empty()) << named;
        // Starts 2 pixels below the contact, past the bed's own outline. With a named contact more
        // than 40 dark pixels are required, so a few stray ones are not enough.
        const int below = kvtest::DarkIn(img, 2, f.y(1016) + 2, 48, f.y(1016) + 9);
        if (named)
            EXPECT_GT(below, 40);
        else
            EXPECT_EQ(below, 0);
    }
}

// Carbonate interbeds come from the secondary carbonate texture on the Dunham
// scale, never from the secondary grain size.
TEST(RockFills, CarbonateInterbedsSpanTheSecondaryTextures) {
    struct Case {
        const char* name;
        const char* carbFrom;
        const char* carbTo;
        const char* grainFrom;
        bool drawn;
        int to; // pixel of the coarser class's upper bound
    };
    // Classes are 10 pixels wide and pkst is the third, so its upper bound is at 30. The last case
    // fills only the grain-size column, which this layer must not use as a substitute.
    const Case cases[] = {
        {"mudstone to packstone", "mdst", "pkst", nullptr, true, 30},
        {"packstone alone", "pkst", nullptr, nullptr, true, 30},
        {"only a secondary grain size", nullptr, nullptr, "m snd", false, 0},
    };
    for (const Case& c : cases) {
        TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
        f.tile(QStringLiteral("sh rock"), kv::kBlack);
        f.bed(1002, 1030, QStringLiteral("ls"), {}, {}, QStringLiteral("IB"));
        f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                              "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ls', 'whole bed', 1002, 1030, 'grst', 'n')"));
        f.interbed(1002, 1030, QStringLiteral("ls"), QStringLiteral("sh"), 50, 50);
        // A null pointer becomes an invalid QVariant, which is bound as SQL NULL, so a missing
        // class is stored as absent and not as an empty string.
        auto text = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        f.exec(QStringLiteral("UPDATE KV_LITH_INTERBEDS SET SEC_CARB_TEX_FROM = ?, SEC_CARB_TEX_TO = ?, "
                              "SEC_GRAIN_SIZE_FROM = ?"),
               {text(c.carbFrom), text(c.carbTo), text(c.grainFrom)});
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        CGrainSizeView* v = grainView(*pane);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->m_drawnInterbeds.size(), c.drawn ? 1u : 0u) << c.name;
        if (c.drawn) {
            // Both drawn cases start at the left edge. For mdst that is its lower bound; for pkst
            // alone the span also begins there and not at that class's own lower bound of 20.
            EXPECT_LE(v->m_drawnInterbeds[0].from, 1) << c.name;
            EXPECT_EQ(v->m_drawnInterbeds[0].to, c.to) << c.name;
            EXPECT_GT(kvtest::DarkIn(img, 2, f.y(1003), 28, f.y(1029)), 0) << c.name;
        }
    }
}

TEST(CarbonateReadOuts, TheDunhamNameUnderThePointer) {
    TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
    f.bed(1002, 1030, QStringLiteral("ls"));
    auto pane = f.pane();
    f.render(*pane);
    CGrainSizeView* v = grainView(*pane);
    ASSERT_NE(v, nullptr);
    kv::logview::docx::UpdateCursorDepth(f.log.doc.get(), f.y(1010));
    EXPECT_EQ(v->GetValueText(25), QString()); // only while the builder is open
    // The builder has to be the carbonate one: the tools are told apart by kind, and the
    // grain-size layer likewise ignores a carbonate builder.
    f.openBuilder(kv::texture::kToolCarbTexture, false);
    EXPECT_EQ(v->GetValueText(25), QStringLiteral("Packstone")); // 2.5 lies in class 3
    // 5 pixels stand for 0.5 on the scale of 0 to 10, which lies in class 1.
    EXPECT_EQ(v->GetValueText(5), QStringLiteral("Mudstone"));
}
