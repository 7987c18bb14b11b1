// The generic-category layers: fills painted solid, as a gradient or hatched,
// the box of a missing fill type, the fill above the window, the repair of
// stored fills, bed-restricted fills and the group stored with bound values.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "data/category_rows.h"
#include "data/generic_write_back.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/generic_category_view.h"
#include "fills_fixture.h"
#include "logview/doc_access.h"

#include <gtest/gtest.h>

using kvtest::PixelColour;
using namespace kv::fills;

namespace {

class GenericLayer : public ::testing::Test {
protected:
    // The group has to be set before a pane is built. With no group, building the pane asks for
    // one through the group dialog, as ChosenGroupIsBoundAndKeyedByConfiguration shows.
    GenericLayer() : f(47) { f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G1")); }
    // Gives null when the first layer is of another class, and at(0) throws when the pane has no
    // layer at all.
    CGenericCategoryView* view(CPaneView& p) { return dynamic_cast<CGenericCategoryView*>(p.m_layers.at(0).get()); }
    kvtest::FillsFixture f;
};

} // namespace

TEST_F(GenericLayer, SolidGradientHatchAndMissing) {
    f.fillType(QStringLiteral("G1"), QStringLiteral("SS"), kv::RGB(0, 200, 0));
    f.fillType(QStringLiteral("G1"), QStringLiteral("GR"), kv::RGB(0, 0, 0), {}, QStringLiteral("y"));
    // Pattern wins over the gradient flag.
    f.fillType(QStringLiteral("G1"), QStringLiteral("HT"), kv::RGB(255, 255, 255), QStringLiteral("HS_HORIZONTAL"),
               QStringLiteral("y"));
    f.fill(QStringLiteral("G1"), QStringLiteral("SS   []"), 995, 1005); // begins above the window
    f.fill(QStringLiteral("G1"), QStringLiteral("GR   []"), 1010, 1020);
    f.fill(QStringLiteral("G1"), QStringLiteral("HT   []"), 1020, 1030);
    f.fill(QStringLiteral("G1"), QStringLiteral("XX   []"), 1040, 1050);
    f.fill(QStringLiteral("G1"), QStringLiteral("SS   []"), 1050, 1060, QStringLiteral("n"));
    f.fill(QStringLiteral("G2"), QStringLiteral("SS   []"), 1060, 1070); // another group
    // The pane is 200 pixels wide, which the column numbers and the full-row count of 200 below
    // rely on.
    auto pane = f.pane(200, 1200);
    ASSERT_TRUE(view(*pane)->m_bHasData);
    const QImage img = f.render(*pane);
    EXPECT_EQ(PixelColour(img, 100, f.y(1002)), kv::RGB(0, 200, 0));
    // Gradient: each channel reaches 255 at about 91 % of the width.
    const int g = f.y(1015);
    // The gradient starts at the type's own background colour, here black. Column 183 is 91.5 % of
    // the width and already full, column 175 is 87.5 % and still below 255.
    EXPECT_EQ(qRed(img.pixel(0, g)), 0);
    EXPECT_EQ(qRed(img.pixel(183, g)), 255);
    EXPECT_LT(qRed(img.pixel(175, g)), 255);
    // Hatch: a full dark row every 8 pixels.
    int lines = 0, first = -1;
    // A row counts as a hatch line only when all 200 of its pixels are dark. Spacing is measured
    // from the first line found, so the test does not depend on where the pattern starts within
    // the fill.
    for (int y = f.y(1020); y < f.y(1030); ++y)
        if (kvtest::DarkIn(img, 0, y, 200, y + 1) == 200) {
            if (first < 0)
                first = y;
            EXPECT_EQ((y - first) % 8, 0) << y;
            ++lines;
        }
    EXPECT_GE(lines, 12);
    // Missing fill type: grey box with its text.
    EXPECT_EQ(PixelColour(img, 150, f.y(1048)), kv::RGB(192, 192, 192));
    // The text is looked for in the top two depth units of the box; the grey above is sampled near
    // its base, clear of the letters.
    EXPECT_GT(kvtest::DarkIn(img, 0, f.y(1040), 200, f.y(1042)), 10);
    // Without its fill only the grey frame.
    EXPECT_EQ(PixelColour(img, 100, f.y(1055)), kv::RGB(255, 255, 255));
    // Column 0 lies on the frame and column 100 inside it, so the pair tells a bare frame from a
    // filled box.
    EXPECT_EQ(PixelColour(img, 0, f.y(1055)), kv::RGB(192, 192, 192));
    // Another group's row is not drawn.
    EXPECT_EQ(PixelColour(img, 100, f.y(1065)), kv::RGB(255, 255, 255));
}

TEST_F(GenericLayer, SystemProjectDrawsNothing) {
    f.fillType(QStringLiteral("G1"), QStringLiteral("SS"), kv::RGB(0, 200, 0));
    f.fill(QStringLiteral("G1"), QStringLiteral("SS   []"), 1000, 1010);
    // The project ID is changed before the pane is built, so loading and drawing both see it.
    f.log.doc->m_pProjectSet->m_ID = QStringLiteral("system log");
    auto pane = f.pane(200, 600);
    const QImage img = f.render(*pane);
    EXPECT_NE(PixelColour(img, 100, f.y(1005)), kv::RGB(0, 200, 0));
}

// Covers two separate repairs: the row with equal top and base disappears when the pane loads,
// while the untailed ID is handled by the explicit call.
TEST_F(GenericLayer, RepairDeletesEmptyRowsAndTailsBareFillIds) {
    f.fill(QStringLiteral("G1"), QStringLiteral("SS"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("SS   []"), 1020, 1020);
    auto pane = f.pane();
    CGenericCategoryView* v = view(*pane);
    // The row is rebuilt by hand with the well, group, fill ID and depths of the first stored
    // fill, so that it names that row.
    CGenericData bare;
    bare.m_strUWI = QStringLiteral("W1");
    bare.m_strGroupId = QStringLiteral("G1");
    bare.m_strFillId = QStringLiteral("SS");
    bare.m_strTopDepth.SetValue(1000);
    bare.m_strBaseDepth.SetValue(1010);
    EXPECT_TRUE(v->RepairStoredFills({&bare}));
    const auto after = f.rows(QStringLiteral("SELECT FILL_ID, TOP_DEPTH FROM KV_GENERIC_CATEGORY ORDER BY FILL_ID"));
    ASSERT_EQ(after.size(), 2u) << "the empty row went at the refresh, the bare one got a tailed copy";
    // The bare row stays beside its tailed copy. Ordering by FILL_ID puts "SS" first because it is
    // a prefix of the other.
    EXPECT_EQ(after[0][0], QStringLiteral("SS"));
    EXPECT_EQ(after[1][0], QStringLiteral("SS   []"));
    // A second run finds the copy and changes nothing.
    EXPECT_FALSE(v->RepairStoredFills({&bare}));
}

TEST_F(GenericLayer, ChosenGroupIsBoundAndKeyedByConfiguration) {
    f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QVariant());
    // The same track and layer ID in another configuration keeps its group.
    f.exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                          "DISPLAY, LITHO_FACIES_ID) VALUES ('LOG A', 'C2', 'T', 'L', 47, 1, 'Y', 'KEEP')"));
    // The quote would end a text literal if the group were pasted into a statement. Bound, the
    // whole string must come back character for character.
    const QString hostile = QStringLiteral("O'Neil'); DELETE FROM KV_LOG_LAYER; --");
    CLogLayerSet* handed = nullptr;
    // Stands in for the group dialog: the layer record arrives in a.in and the chosen group leaves
    // in a.out. The pointer form of any_cast gives null on a type mismatch instead of throwing, so
    // handed then stays null and the assertion below reports it.
    kv::RegisterDialogMaker(kv::dialogs::kAddGroupId, [&](kv::DialogArgs& a) {
        if (CLogLayerSet* const* record = std::any_cast<CLogLayerSet*>(&a.in))
            handed = *record;
        a.out = hostile;
        return int(kv::IdOk);
    });
    auto pane = f.pane();
    // The maker holds references to this test's locals, so it is replaced before they go out of
    // scope.
    kv::RegisterDialogMaker(kv::dialogs::kAddGroupId, {});
    // The dialog is handed the layer's own record.
    ASSERT_NE(handed, nullptr);
    // Compares addresses: a copy with equal contents would not pass.
    EXPECT_EQ(handed, view(*pane)->m_pLayer.get());
    const auto layers = f.rows(QStringLiteral("SELECT LOG_CONFIG_ID, LITHO_FACIES_ID FROM KV_LOG_LAYER ORDER BY LOG_CONFIG_ID"));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0][1], hostile);
    EXPECT_EQ(layers[1][1], QStringLiteral("KEEP"));
    const auto groups = f.rows(QStringLiteral("SELECT UWI, ID FROM KV_GENERIC_CATEGORY_GROUP"));
    // The chosen group is also stored once in the group table, not just on the layer.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][1], hostile);
    EXPECT_TRUE(view(*pane)->m_bHasData);
}

TEST(FillPaint, TextsTilesAndGradient) {
    EXPECT_EQ(FillIdProper(QStringLiteral(" SS   []")), QStringLiteral("SS"));
    // The ID ends at the first "[]", whatever follows it, and outer blanks are trimmed.
    EXPECT_EQ(FillIdProper(QStringLiteral("A[]B")), QStringLiteral("A"));
    EXPECT_TRUE(IsFreeStandingFillId(QStringLiteral("SS   []")));
    // One blank before the brackets is not enough; the tail is matched with its three blanks.
    EXPECT_FALSE(IsFreeStandingFillId(QStringLiteral("SS []")));
    EXPECT_EQ(PatternIndexFromName(QStringLiteral("hs_diagcross")), 5);
    // Names match in any letter case, and an unknown one falls back to index 0 instead of failing.
    EXPECT_EQ(PatternIndexFromName(QStringLiteral("STRIPES")), 0);
    EXPECT_EQ(PatternTileSize(96), 8);
    // The tile is 8 pixels at 96 dpi and grows with the resolution: 8 * 600 / 96 = 50.
    EXPECT_EQ(PatternTileSize(600), 50);
    EXPECT_EQ(GradientChannel(0, 91, 100), 254);
    EXPECT_EQ(GradientChannel(0, 92, 100), 255);
    // Fractions are cut off and just the low byte is kept: 266 becomes 10, 20.9 becomes 20 and -1
    // becomes 255.
    EXPECT_EQ(ChannelColour(256 + 10, 20.9, -1), kv::RGB(10, 20, 255));

    CFillTypeData type;
    type.m_strFillId = QStringLiteral("SS");
    type.m_strLongName = QStringLiteral("Sandstone");
    // The same row is changed step by step, so the order matters: the long-form flag is still "y"
    // when the reserved group shortens the text to one letter, and the number then replaces that
    // letter.
    CGenericData row;
    row.m_strGroupId = QStringLiteral("G");
    EXPECT_EQ(BuildFillText(type, row), QStringLiteral("SS"));
    row.m_strDisplayLongForm = QStringLiteral("y");
    EXPECT_EQ(BuildFillText(type, row), QStringLiteral("Sandstone"));
    row.m_strGroupId = QStringLiteral("system_reserved");
    EXPECT_EQ(BuildFillText(type, row), QStringLiteral("S"));
    row.m_strNumData1.SetText(QStringLiteral("30"));
    EXPECT_EQ(BuildFillText(type, row), QStringLiteral("30\u00B0 HS"));
}

TEST(FillPaint, AlignmentAnchors) {
    const kv::Rect r(10, 100, 110, 300); // 100 wide, 200 high
    // The text is 40 long and 12 high, and the box's centre is (60, 200). Centred horizontal text
    // therefore has its bottom-right corner at (60 + 20, 200 + 6). Empty alignment words mean
    // centred, while the unknown words of the last case give (0, 0).
    struct Case {
        bool rotated, vertical;
        const char *h, *v;
        QPoint at;
    } cases[] = {
        // Horizontal text: the box's bottom-right corner is the anchor.
        {false, true, "left", "top", {10 + 40, 100 + 12}},
        {false, true, "right", "bottom", {110, 300}},
        {false, true, "center", "center", {60 + 20, 200 + 6}},
        {false, false, "", "", {60 + 20, 200 + 6}},
        // Rotated text on a vertical log: across is H, along is W.
        {true, true, "left", "top", {10 + 12, 100 + 40}},
        {true, true, "center", "center", {60 + 6, 200 + 20}},
        // Rotated text on a horizontal log (cross-wise).
        {true, false, "left", "top", {10, 100 + 80}},
        {true, false, "right", "bottom", {110 - 12, 300 + 40}},
        {true, false, "center", "center", {60 - 6, 200 + 60}},
        {false, true, "justify", "middle", {0, 0}},
    };
    // In the cross-wise cases x is the left edge of the 12-wide text box and y is its top edge
    // plus twice the text length: 100 + 80 at the top, 180 + 80 = 260 in the centre, 260 + 80 =
    // 340 at the bottom.
    for (const Case& c : cases)
        EXPECT_EQ(AlignedTextAnchor(r, 40, 12, c.rotated, c.vertical, QString::fromLatin1(c.h),
                                    QString::fromLatin1(c.v)),
                  c.at)
            << c.h << " " << c.v << " rotated " << c.rotated << " vertical " << c.vertical;
}

TEST(FillPaint, HatchCellsAtPrinterResolution) {
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    // QImage keeps its resolution in dots per metre, so 600 dpi becomes 600 / 0.0254, rounded to
    // 23622. It is set before the DC is built on the image.
    img.setDotsPerMeterX(int(600 / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(600 / 0.0254 + 0.5));
    kv::DC dc(&img);
    PaintHatch(dc, kv::Rect(0, 0, 400, 200), QStringLiteral("HS_HORIZONTAL"), kv::kBlack, kv::kWhite);
    std::vector<int> rows;
    // One column is enough, because a horizontal hatch inks whole rows.
    for (int y = 0; y < 200; ++y)
        if (qGray(img.pixel(200, y)) < 100)
            rows.push_back(y);
    ASSERT_GE(rows.size(), 3u);
    // Each 8-row pattern is stretched to 50 pixels: its inked top row is 6 or 7 pixels thick.
    EXPECT_EQ(rows[0], 0);
    // Skips the remaining pixels of the first thick line and finds where the second tile starts.
    const auto next = std::find_if(rows.begin(), rows.end(), [](int y) { return y >= 50; });
    ASSERT_NE(next, rows.end());
    EXPECT_EQ(*next, 50);
}

TEST(BedRestrictedLayer, DrawsBedFillsAndClampsTheDrag) {
    kvtest::FillsFixture f(49);
    f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G1"));
    f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("GEOLOGIST"));
    f.fillType(QStringLiteral("G1"), QStringLiteral("SS"), kv::RGB(0, 200, 0));
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.bed(1010, 1030, QStringLiteral("ls"));
    // The layer takes the untailed ID as a bed's fill; the tailed one below lies in the other bed,
    // so each pixel check tests one of them.
    f.fill(QStringLiteral("G1"), QStringLiteral("SS"), 1012, 1020);    // kept with its bed
    f.fill(QStringLiteral("G1"), QStringLiteral("SS   []"), 1000, 1008); // free-standing: not here
    auto pane = f.pane(200, 800);
    auto* v = dynamic_cast<CGenericCategoryViewBR*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(v && v->m_bHasData);
    const QImage img = f.render(*pane);
    EXPECT_EQ(PixelColour(img, 100, f.y(1015)), kv::RGB(0, 200, 0));
    EXPECT_NE(PixelColour(img, 100, f.y(1004)), kv::RGB(0, 200, 0));
    // The press at 1012 selects the bed 1010-1030, and the drag to 1045 is cut back to that bed's
    // base.
    kv::logview::docx::SetPressDepth(f.log.doc.get(), 1012);
    kv::logview::docx::SetDragDepth(f.log.doc.get(), 1045);
    double top = 0, base = 0;
    ASSERT_TRUE(v->DraggedRange(&top, &base));
    EXPECT_DOUBLE_EQ(top, 1012);
    EXPECT_DOUBLE_EQ(base, 1030);
    // A press at 1050 is outside both beds, so there is no range. The status text names the drag
    // depth, still 1045, not the press depth.
    kv::logview::docx::SetPressDepth(f.log.doc.get(), 1050);
    EXPECT_FALSE(v->DraggedRange(&top, &base));
    EXPECT_EQ(f.ui->statusTexts.back(), QStringLiteral("No lithology @ 1045.00 - Bed restricted layer"));
}
