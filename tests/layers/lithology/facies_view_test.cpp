// The facies layer: gradient, hatch and frame fills of its fill group, and the
// group chosen through "Add Group ID" stored verbatim whatever it holds.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "layers/lithology/facies_view.h"
#include "lith_fixture.h"

#include <gtest/gtest.h>

using kvtest::DarkIn;
using kvtest::IsDark;

namespace {

// Fixture for the facies fill tests. group names the fill group on the stored layer, fillType
// defines a fill in group 'FG', and faciesBed stores a bed that uses one. The tests write these
// rows before f.pane, because the view they check is built there.
class Facies : public ::testing::Test {
protected:
    Facies() : f(73) {}
    void group(const QString& g) {
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = ?"), {g});
    }
    // bgR goes into all three background channels, so a fill is a plain grey from 0 (black) to 255
    // (white) under a black foreground. An empty pattern or gradient is bound as NULL, not as
    // empty text.
    void fillType(const QString& id, int bgR, const QString& pattern, const QString& gradient) {
        f.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                              "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, "
                              "PATTERN, GRADIENT) VALUES ('FG', ?, 'Long', ?, ?, ?, 0, 0, 0, ?, ?)"),
               {id, bgR, bgR, bgR, pattern.isEmpty() ? QVariant() : QVariant(pattern),
                gradient.isEmpty() ? QVariant() : QVariant(gradient)});
    }
    // A facies bed needs three writes at the same depths: the interval, its component on the
    // Facies log, and the category row that ties it to a fill. With displayFill "n" the row keeps
    // its FILL_ID but the fill is not painted.
    void faciesBed(double top, double base, const QString& fill, const QString& displayFill = QStringLiteral("y")) {
        f.interval(top, base, {}, {}, QStringLiteral("Facies"));
        f.component(top, base, QStringLiteral("fac"), {}, QStringLiteral("facies"), 100, {},
                    QStringLiteral("Facies"));
        f.exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                              "SYSTEM_INFO, DISPLAY_FILL) VALUES ('W1', 'FG', ?, ?, ?, 'Facies', ?)"),
               {fill, top, base, displayFill});
    }
    kvtest::LithFixture f;
};

} // namespace

TEST_F(Facies, GradientHatchAndFrame) {
    group(QStringLiteral("FG"));
    fillType(QStringLiteral("GR"), 0, {}, QStringLiteral("y"));
    // White background, so that the dark rows counted below can come from the hatch alone.
    fillType(QStringLiteral("HT"), 255, QStringLiteral("HS_HORIZONTAL"), {});
    fillType(QStringLiteral("NF"), 255, {}, {});
    faciesBed(1002, 1010, QStringLiteral("GR"));
    faciesBed(1012, 1020, QStringLiteral("HT"));
    faciesBed(1022, 1030, QStringLiteral("NF"), QStringLiteral("n"));
    auto pane = f.pane(200, 600);
    auto* v = dynamic_cast<CExtFaciesView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->m_bHasData);
    const QImage img = f.render(*pane);
    const int g = f.y(1006);
    EXPECT_EQ(qRed(img.pixel(0, g)), 0);
    // The red channel climbs about 2.8 per percent of the width from its start at 0. Pixel 100 of
    // 200 is 50 %, which gives about 140; full white comes near 91 %, so pixel 183 is 255 and
    // pixel 175 is not yet.
    EXPECT_NEAR(qRed(img.pixel(100, g)), 140, 2);
    EXPECT_EQ(qRed(img.pixel(183, g)), 255); // about 91 % of the width
    EXPECT_LT(qRed(img.pixel(175, g)), 255);
    // One hatch line every 8 pixels at 96 dpi.
    int lines = 0, first = -1;
    // A row counts as a hatch line when all its 200 pixels are dark. The spacing is measured from
    // the first line found, so the pattern may start anywhere in the bed.
    for (int y = f.y(1012); y < f.y(1020); ++y)
        if (DarkIn(img, 0, y, 200, y + 1) == 200) {
            if (first < 0)
                first = y;
            ++lines;
            EXPECT_EQ((y - first) % 8, 0) << y;
        }
    EXPECT_EQ(lines, (f.y(1020) - f.y(1012)) / 8);
    // Without its fill, a light grey frame.
    EXPECT_EQ(img.pixel(100, f.y(1022)), qRgb(192, 192, 192));
    EXPECT_EQ(img.pixel(100, f.y(1026)), qRgb(255, 255, 255));
}

TEST(FaciesFills, HatchCellsAndGradientChannels) {
    EXPECT_EQ(CExtFaciesView::HatchCell(96), 8);
    // The cell keeps its size on paper: 8 pixels at 96 dpi is a twelfth of an inch, and 600 / 12
    // is 50.
    EXPECT_EQ(CExtFaciesView::HatchCell(600), 50);
    EXPECT_EQ(CExtFaciesView::GradientChannel(0, 0, 100), 0);
    EXPECT_EQ(CExtFaciesView::GradientChannel(0, 91, 100), 254);
    EXPECT_EQ(CExtFaciesView::GradientChannel(0, 92, 100), 255);
    // A start of 200 would run past the top of the range long before the right edge, so the
    // channel is held at 255.
    EXPECT_EQ(CExtFaciesView::GradientChannel(200, 100, 100), 255);
}

TEST_F(Facies, ChosenGroupIsStoredVerbatim) {
    const QString hostile = QStringLiteral("G'; DROP TABLE KV_LOG_LAYER; --");
    int asked = 0;
    // Plays the user who types the text and presses OK. The maker holds references to locals of
    // this test, so it is replaced by an empty one as soon as the pane exists.
    kv::RegisterDialogMaker(kv::dialogs::kAddGroupId, [&](kv::DialogArgs& a) {
        ++asked;
        a.out = hostile;
        return int(kv::IdOk);
    });
    // No group was set in this test, so building the pane is what asks for one.
    auto pane = f.pane();
    kv::RegisterDialogMaker(kv::dialogs::kAddGroupId, {});
    EXPECT_EQ(asked, 1);
    const auto rows = f.log.tdb->selectTexts(QStringLiteral("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], hostile);
    const auto groups = f.log.tdb->selectTexts(QStringLiteral("SELECT UWI, ID, TYPE FROM KV_GENERIC_CATEGORY_GROUP"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][1], hostile);
    EXPECT_EQ(groups[0][2], QStringLiteral("Facies"));
}

TEST_F(Facies, WithoutTheGroupDialogNothingIsStored) {
    auto pane = f.pane();
    // No maker: the user is told, nothing is written.
    EXPECT_FALSE(f.ui->boxes.empty() && f.ui->statusTexts.empty());
    const auto rows = f.log.tdb->selectTexts(QStringLiteral("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER"));
    EXPECT_TRUE(rows[0][0].isEmpty());
}
