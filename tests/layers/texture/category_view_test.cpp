// The category layers of a seeded well painted offscreen: porosity-grade
// bars, framework and code texts with the entire-interval row only in the
// gaps, highlight colours while a builder is open, porosity-type marks.
#include "layers/texture/category_views.h"
#include "app/well_cache.h"
#include "texture_fixture.h"

#include <gtest/gtest.h>

using kvtest::TextureFixture;

namespace {

// Checks the texture category layers by painting them into an offscreen image and then probing
// single pixels, counting dark ones or reading what the paint left in the layer (spans, marks,
// sequence). A painting test makes a fixture with a layer type number, writes the bed and its
// category rows by SQL, and only then creates the pane and renders it. Depths reach pixel rows
// through the fixture's y(), so expectations are written in depths. Two tests skip the painting
// and call plain text and rounding functions with tables of values.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);

// Writes one category row for the bed 1002-1030 'ss', so the test must also create that same bed.
// A row whose sub-depths equal the bed's stands for the entire interval, a narrower one for a
// sub-interval. Table and column names go in through arg() because SQL placeholders can bind
// values only; an omitted `to` is bound as null.
void seedCategory(TextureFixture& f, const QString& table, const QString& cat, double subTop,
                  double subBase, const QVariant& from, const QVariant& to = {},
                  const QString& fromCol = QStringLiteral("TOTAL_FROM"),
                  const QString& toCol = QStringLiteral("TOTAL_TO")) {
    f.exec(QStringLiteral("INSERT INTO %1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                          "CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, %2, %3) "
                          "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', ?, ?, ?, ?, ?)")
               .arg(table, fromCol, toCol),
           {cat, subTop, subBase, from, to});
}

// Gives null when the pane's first layer is of another class. The pane keeps ownership, so the
// pointer must not outlive it.
template <class View>
View* layerOf(CPaneView& pane) {
    return dynamic_cast<View*>(pane.m_layers.at(0).get());
}

} // namespace

TEST(CategoryViews, PorosityGradeBars) {
    struct Case {
        const char* name;
        int builderKind;
        QRgb entire, sub;
    };
    // Kind 0 means that no builder is opened. The framework row shows that a builder for another
    // category leaves these bars grey.
    const Case cases[] = {
        {"no builder", 0, kGrey, kGrey},
        {"porosity builder", kv::texture::kToolPorosityGrade, qRgb(200, 0, 200), qRgb(0, 200, 200)},
        {"framework builder", kv::texture::kToolFramework, kGrey, kGrey},
    };
    for (const Case& c : cases) {
        TextureFixture f(14, QStringLiteral("Linear"), 0, 50); // 2 pixels a percent
        f.bed(1002, 1030, QStringLiteral("ss"));
        const QString t = QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1");
        // At 2 pixels a percent, 20 % ends the bar at x = 40: x = 30 lies inside it and x = 60
        // outside.
        seedCategory(f, t, QStringLiteral("por"), 1002, 1030, 20);
        // The bar takes 40 from the pair 30 / 40.7 and ends at x = 80. The probe at x = 70 would
        // be white if the lower value, ending at x = 60, were used.
        seedCategory(f, t, QStringLiteral("por"), 1010, 1015, 30, 40.7); // the larger, truncated
        seedCategory(f, t, QStringLiteral("fwk"), 1002, 1030, 45);       // another category
        if (c.builderKind)
            f.openBuilder(c.builderKind, false);
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        EXPECT_EQ(img.pixel(30, f.y(1005)), c.entire) << c.name;
        EXPECT_EQ(img.pixel(60, f.y(1005)), kWhite) << c.name;
        EXPECT_EQ(img.pixel(70, f.y(1012)), c.sub) << c.name;
        EXPECT_EQ(img.pixel(85, f.y(1012)), kWhite) << c.name; // 40 %, not 45 % of fwk
        // Below the sub-interval's base at 1015 the entire-interval bar resumes.
        EXPECT_EQ(img.pixel(30, f.y(1020)), c.entire) << c.name;
        EXPECT_EQ(img.pixel(30, f.y(1031)), kWhite) << c.name;
    }
}

TEST(CategoryViews, SoftEdgeRadiusHasACap) {
    struct Case {
        const char* cycle; // X_INC_CYCLE; null: empty
        int radius;
    };
    // An empty column and a stored 0 differ: empty gives the small radius 2, while 0 gives 40, the
    // same as the oversized 200.
    const Case cases[] = {{nullptr, 2}, {"0", 40}, {"10", 25}, {"200", 40}};
    for (const Case& c : cases) {
        TextureFixture f(14, QStringLiteral("Linear"), 0, 50);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_INC_CYCLE = ?"),
               {c.cycle ? QVariant(QString::fromLatin1(c.cycle).toDouble()) : QVariant()});
        auto pane = f.pane();
        f.render(*pane); // the layer's rectangle
        QImage img(10, 10, QImage::Format_RGB32);
        // The radius is asked for on a separate 10 by 10 image, so the expected 40 is not limited
        // by the size of the target.
        kv::DC dc(&img);
        EXPECT_EQ(layerOf<CPorosityGradeView>(*pane)->GetSoftEdgeRadius(dc), c.radius)
            << (c.cycle ? c.cycle : "empty");
    }
}

TEST(CategoryViews, FrameworkTexts) {
    struct Case {
        const char *from, *to, *text;
    };
    // A minus sign turns into a leading "?" and the number loses its sign. With both ends given,
    // 20 / -35 shows the 35, and -20 / 20 still gets its "?". Fractions are cut, not rounded: 12.9
    // gives 12, not 13.
    const Case cases[] = {{"-30", "", "?30"}, {"20", "-35", "?35"}, {"", "", ""},
                          {"20", "", "20"},  {"-20", "20", "?20"}, {"12.9", "", "12"}};
    for (const Case& c : cases)
        EXPECT_EQ(FrameworkText(QLatin1String(c.from), QLatin1String(c.to)), QLatin1String(c.text))
            << c.from << "/" << c.to;
}

TEST(CategoryViews, EntireRowsOnlyInTheGaps) {
    struct Case {
        int type;
        const char* table;
        const char* category;
        const char* fromCol;
        const char* toCol;
        QVariant entireFrom, entireTo, subFrom, subTo;
        const char* entireText;
        const char* subText;
    };
    // The text rows cover a single code, a range joined by "/" (ang to sbang gives "A/a"), and a
    // row with only its upper end filled ("v p" gives "vP"). A modifier stays a small letter
    // before the capital: "modly w" becomes "mW".
    const Case cases[] = {
        {16, "KV_LITH_CATEGORY_SUBINTERVAL_1", "fwk", "TOTAL_FROM", "TOTAL_TO", -30, {}, 20, {}, "?30", "20"},
        {18, "KV_LITH_CATEGORY_SUBINTERVAL_2", "rnd", "OBJ_TYPE", "OBJ_TYPE_TO", "w rdd", {}, "ang", "sbang", "wR", "A/a"},
        {19, "KV_LITH_CATEGORY_SUBINTERVAL_2", "srt", "OBJ_TYPE", "OBJ_TYPE_TO", "modly w", {}, {}, "v p", "mW", "vP"},
    };
    for (const Case& c : cases) {
        TextureFixture f(c.type);
        f.bed(1002, 1030, QStringLiteral("ss"));
        seedCategory(f, QLatin1String(c.table), QLatin1String(c.category), 1002, 1030, c.entireFrom,
                     c.entireTo, QLatin1String(c.fromCol), QLatin1String(c.toCol));
        seedCategory(f, QLatin1String(c.table), QLatin1String(c.category), 1010, 1015, c.subFrom, c.subTo,
                     QLatin1String(c.fromCol), QLatin1String(c.toCol));
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        auto* v = layerOf<CCategoryLayerView>(*pane);
        ASSERT_NE(v, nullptr);
        // This has to be an ASSERT, since the loop below indexes three spans and must not run on a
        // shorter list.
        ASSERT_EQ(v->m_spans.size(), 3u) << c.type;
        // The sub-interval at 1010-1015 cuts the entire row in two. Neighbouring spans share their
        // edge pixel, so the bed is covered from 1002 to 1030 without gap or overlap.
        const int spans[3][2] = {{f.y(1002), f.y(1010)}, {f.y(1010), f.y(1015)}, {f.y(1015), f.y(1030)}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v->m_spans[size_t(i)].top, spans[i][0]) << c.type << " span " << i;
            EXPECT_EQ(v->m_spans[size_t(i)].base, spans[i][1]) << c.type << " span " << i;
            // Only the middle span carries the sub-interval's text; the entire row's text is
            // repeated above and below it.
            EXPECT_EQ(v->m_spans[size_t(i)].text, QLatin1String(i == 1 ? c.subText : c.entireText)) << c.type;
        }
        // A low threshold of dark pixels proves that text was painted without tying the test to a
        // font's exact shapes.
        EXPECT_GT(kvtest::DarkIn(img, 0, f.y(1002), 100, f.y(1030)), 10) << c.type; // texts drawn
        EXPECT_EQ(kvtest::DarkIn(img, 0, f.y(1031), 100, f.y(1060)), 0) << c.type;
    }
}

// With "Arrowed Subintervals" a sub-interval shows its code once, centred:
// rounding puts "?" for a code without text, sorting nothing.
TEST(CategoryViews, ArrowedSubIntervalCodes) {
    struct Case {
        int type;
        const char* category;
        const char* code;
        const char* text; // empty: no span drawn
    };
    // The unknown code "zzz" separates the two layers: type 18 still makes a span holding "?",
    // type 19 makes none.
    const Case cases[] = {
        {18, "rnd", "rdd", "R"}, {18, "rnd", "zzz", "?"}, {19, "srt", "w", "W"}, {19, "srt", "zzz", ""},
    };
    for (const Case& c : cases) {
        TextureFixture f(c.type);
        f.dict.m_options.m_bSubArrows = true;
        f.bed(1002, 1030, QStringLiteral("ss"));
        // No entire-interval row is seeded here, so any span found must come from this
        // sub-interval.
        seedCategory(f, QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_2"), QLatin1String(c.category), 1010, 1020,
                     QLatin1String(c.code), {}, QStringLiteral("OBJ_TYPE"), QStringLiteral("OBJ_TYPE_TO"));
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        auto* v = layerOf<CCategoryLayerView>(*pane);
        ASSERT_NE(v, nullptr);
        if (*c.text) {
            ASSERT_EQ(v->m_spans.size(), 1u) << c.code;
            EXPECT_EQ(v->m_spans[0].text, QLatin1String(c.text));
            EXPECT_GT(kvtest::DarkIn(img, 0, f.y(1010), 100, f.y(1020)), 0) << c.code;
        } else {
            EXPECT_TRUE(v->m_spans.empty()) << c.code;
        }
    }
}

TEST(CategoryViews, NothingInATemplateLog) {
    for (int type : {14, 15, 16, 18, 19}) {
        TextureFixture f(type, QStringLiteral("Linear"), 0, 50);
        f.bed(1002, 1030, QStringLiteral("ss"));
        seedCategory(f, QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1"), QStringLiteral("por"), 1002, 1030, 20);
        // The project ID "system" is what marks the log as a template. For type 14 the same row
        // paints grey at this very pixel in PorosityGradeBars, so white here means the layer held
        // back.
        f.log.doc->m_pProjectSet->m_ID = QStringLiteral("system");
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        EXPECT_EQ(img.pixel(30, f.y(1005)), kWhite) << type;
    }
}

TEST(CategoryViews, PorosityTypeMarks) {
    TextureFixture f(15);
    // The symbol is looked up under the type's code plus " por", so this tile serves the OBJ_TYPE
    // 'intgran' seeded below.
    f.tile(QStringLiteral("intgran por"), kv::kBlack);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, IS_GENERIC) "
                          "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', 'intgran', 0, 1, "
                          "'0.00 0.00 ', '1005.00 1020.00 ', 'N')"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    auto* v = layerOf<CPorosityTypeView>(*pane);
    ASSERT_NE(v, nullptr);
    // DISPLAY_Y holds the mark depths as a space-separated list; "1005.00 1020.00 " comes out as
    // two pixel rows in the same order.
    EXPECT_EQ(v->m_marks, (std::vector<int>{f.y(1005), f.y(1020)}));
    EXPECT_GT(kvtest::DarkIn(img, 0, f.y(1005) - 10, 100, f.y(1005) + 10), 10);
    EXPECT_EQ(kvtest::DarkIn(img, 0, f.y(1010), 100, f.y(1015)), 0);
}

// DISPLAY_FORMAT 2: the types with a symbol in order of their share, largest
// first, a later type before an earlier one of the same share; nothing in a
// horizontal log.
TEST(CategoryViews, PorosityTypeDistribution) {
    for (const bool vertical : {true, false}) {
        TextureFixture f(15);
        f.log.doc->m_isVertical = vertical;
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 2"));
        for (const char* t : {"intgran por", "vugy por", "frac por"})
            f.tile(QLatin1String(t), kv::kBlack);
        f.bed(1002, 1030, QStringLiteral("ss"));
        // The pane's sides are swapped for the horizontal log, where depth runs across.
        auto pane = vertical ? f.pane() : f.pane(600, 100);
        auto* v = layerOf<CPorosityTypeView>(*pane);
        ASSERT_NE(v, nullptr);
        // Renders first and asks for the layer's rectangle afterwards, then counts dark pixels
        // inside that rectangle only.
        auto ink = [&] {
            const QImage img = f.render(*pane);
            const kv::Rect layer = v->GetLayerRect();
            return kvtest::DarkIn(img, layer.left, layer.top, layer.right, layer.bottom);
        };
        // Measured before any type row exists, so that a later difference can come only from the
        // distribution.
        const int bare = ink();
        const QString insert = QStringLiteral(
            "INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
            "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, IS_GENERIC) "
            "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', ?, ?, ?, 'N')");
        f.exec(insert, {QStringLiteral("intgran"), 20.0, 1.0});
        f.exec(insert, {QStringLiteral("vugy"), 40.5, 2.0});
        // 20.9 counts as 20 and so ties with intgran; compared with its fraction, frac would come
        // before intgran.
        f.exec(insert, {QStringLiteral("frac"), 20.9, 3.0});
        // The largest share of all, but without a tile: it must not appear in the sequence at all.
        f.exec(insert, {QStringLiteral("nosymbol"), 90.0, 4.0});
        // The rows were written straight to the database after the first render, so the document
        // has to reload its lithology before they can show.
        f.log.doc->RefreshData(ReloadMask::kLithology);
        const int drawn = ink();
        if (vertical) {
            // The bed's types come in by type code: frac, then intgran with the same share goes first.
            EXPECT_EQ(v->m_sequence, (QStringList{"vugy", "intgran", "frac"}));
            EXPECT_GT(drawn, bare);
        } else {
            EXPECT_TRUE(v->m_sequence.isEmpty());
            EXPECT_EQ(drawn, bare);
        }
    }
}

// The types of a distribution take places along the bed in proportion to
// their shares: each type's ink is its share of the whole within 5 points.
TEST(CategoryViews, PorosityTypeDistributionInProportion) {
    TextureFixture f(15);
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 2"));
    // Three distinct colours let each painted pixel be assigned to its type by an exact match.
    const std::vector<std::pair<QString, QRgb>> types = {
        {QStringLiteral("intgran"), qRgb(255, 0, 0)}, {QStringLiteral("vugy"), qRgb(0, 0, 255)},
        {QStringLiteral("frac"), qRgb(0, 160, 0)}};
    for (const auto& [type, rgb] : types)
        f.tile(type + QStringLiteral(" por"), kv::RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    // A long bed in a tall pane gives room for many symbols; with only a few, whole symbols could
    // not come near 60 : 30 : 10.
    f.bed(1002, 1100, QStringLiteral("ss"));
    // The shares add up to 100, so they can be compared directly with percentages of the counted
    // ink.
    const double shares[] = {60, 30, 10};
    for (int i = 0; i < 3; ++i)
        f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, IS_GENERIC) "
                              "VALUES ('W1', 'GEOLOGIST', 1002, 1100, 'ss', 'whole bed', 'por', ?, ?, ?, 'N')"),
               {types[size_t(i)].first, shares[i], double(i + 1)});
    auto pane = f.pane(100, 1100);
    const QImage img = f.render(*pane);
    double count[3] = {0, 0, 0}, total = 0;
    // Starts at the bed's top row, which keeps anything painted above it out of the count.
    for (int y = f.y(1002); y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            for (int i = 0; i < 3; ++i)
                if (img.pixel(x, y) == types[size_t(i)].second) {
                    ++count[i];
                    ++total;
                }
    // Stops the test before the division below when nothing was painted.
    ASSERT_GT(total, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(100.0 * count[i] / total, shares[i], 5.0) << types[size_t(i)].first.toStdString();
}

TEST(CategoryViews, PorosityPatternIsStoredForEveryGradeLayerAndHatchesTheBars) {
    TextureFixture f(14, QStringLiteral("Linear"), 0, 50);
    // A second grade layer (type 14) and a framework layer (type 16) show how far the pattern
    // spreads: P2 must receive it, F must not.
    f.log.addLayer(QStringLiteral("T"), {QStringLiteral("P2"), 14, 2});
    f.log.addLayer(QStringLiteral("T"), {QStringLiteral("F"), 16, 3});
    f.bed(1002, 1030, QStringLiteral("ss"));
    seedCategory(f, QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1"), QStringLiteral("por"), 1002, 1030, 40);
    auto pane = f.pane();
    CPorosityGradeView* v = nullptr;
    // Finds the layer by its ID, because the test should not depend on the order of three layers
    // in the pane.
    for (auto& l : pane->m_layers)
        if (l->LayerId() == QStringLiteral("L"))
            v = dynamic_cast<CPorosityGradeView*>(l.get());
    ASSERT_NE(v, nullptr);
    // The other layers are hidden so that dark pixels can come only from this one.
    for (auto& l : pane->m_layers)
        if (l.get() != v)
            l->m_bVisible = false;
    const QImage plain = f.render(*pane);
    // The 40 % bar reaches x = 80, so this area lies wholly inside it. The plain grey fill does
    // not count as dark, which makes any later dark pixel a hatch line.
    EXPECT_EQ(kvtest::DarkIn(plain, 5, f.y(1010), 75, f.y(1020)), 0);
    ASSERT_TRUE(v->SetPattern(QStringLiteral("HS_HORIZONTAL")));
    const auto rows = f.log.tdb->selectTexts(
        QStringLiteral("SELECT ID, PPDM_DIGITAL_CURVE_ID FROM KV_LOG_LAYER ORDER BY ID"));
    ASSERT_EQ(rows.size(), 3u);
    // The rows come sorted by ID: F, L, P2. The framework layer's column stays empty.
    EXPECT_EQ(rows[0], (QStringList{"F", QString()}));
    EXPECT_EQ(rows[1], (QStringList{"L", "HS_HORIZONTAL"}));
    // SetPattern was called on L alone, yet P2 holds the pattern too.
    EXPECT_EQ(rows[2], (QStringList{"P2", "HS_HORIZONTAL"}));
    const QImage hatched = f.render(*pane);
    EXPECT_GT(kvtest::DarkIn(hatched, 5, f.y(1010), 75, f.y(1020)), 50);
    EXPECT_EQ(kvtest::DarkIn(hatched, 85, f.y(1010), 98, f.y(1020)), 0); // only inside the bar
    // An open porosity-grade builder replaces the hatching by its highlight colour, so the dark
    // lines disappear although the pattern is still stored.
    f.openBuilder(kv::texture::kToolPorosityGrade, false);
    const QImage building = f.render(*pane);
    EXPECT_EQ(kvtest::DarkIn(building, 5, f.y(1010), 75, f.y(1020)), 0);
}

TEST(CategoryViews, SubIntervalSizeSettingRounds) {
    // 0.29 * 100 and 0.57 * 100 fall just below 29 and 57 in binary floating point, so plain
    // truncation would give 28 and 56. Zero and negative sizes fall back to the full 100.
    const std::pair<double, int> cases[] = {{0.29, 29}, {0.25, 25}, {1, 100}, {0, 100}, {-2, 100}, {0.57, 57}};
    for (const auto& [size, setting] : cases)
        EXPECT_EQ(kv::texture::SubIntervalSizeSetting(size), setting) << size;
}

// The porosity-grade heading: the layer ID with " (units)", and the linear
// scale's values below it.
TEST(CategoryViews, PorosityGradeHeadingWithUnitsAndScaleValues) {
    // Paints only the heading into its own white image and returns its number of dark pixels, so
    // that variants can be compared by how much ink they add.
    auto headingInk = [](const QString& units, const QString& type) {
        TextureFixture f(14, type, 0, 20);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_GRID_SCALE_UNITS = ?, X_MAJOR_CYCLE = 2"), {units});
        auto pane = f.pane();
        f.render(*pane);
        QImage img(100, 96, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner scope ends the drawing context before the image's pixels are read.
            kv::DC dc(&img);
            int line = 0;
            pane->m_layers.at(0)->DrawHeading(dc, 0, &line);
            // DrawHeading moves the caller's line counter on by the one row it used, even when
            // units and scale values are drawn.
            EXPECT_EQ(line, 1);
        }
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    // Each call changes one thing from the call before: first the units are added, then the scale
    // type becomes linear. Each growth in ink therefore belongs to that one change.
    const int bare = headingInk(QString(), QStringLiteral("ln"));
    const int units = headingInk(QStringLiteral("%"), QStringLiteral("ln"));
    const int scaled = headingInk(QStringLiteral("%"), QStringLiteral("Linear"));
    EXPECT_GT(bare, 0);
    EXPECT_GT(units, bare + 5);   // " (%)" after the ID
    EXPECT_GT(scaled, units + 5); // "0" .. "20" across the row
}
