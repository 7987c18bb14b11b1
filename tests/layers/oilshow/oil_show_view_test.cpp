// The oil show layer rendered offscreen: each show's symbol by kind and
// percent, the whole-bed show in the gaps between sub-interval shows, the
// cases that draw nothing, centred drawing and the tint while editing.
#include "app/undo_redo.h"
#include "layers/oilshow/oil_show_builder.h"
#include "layers/oilshow/oil_show_view.h"
#include "oilshow_fixture.h"

#include <gtest/gtest.h>

using kv::oilshow::ShowClass;
using kvtest::OilShowFixture;

namespace {

// The tests recognise a symbol by its tile's colour. Any two of these differ by more than 60 in at
// least one channel, so with the tolerance of 30 in near() no pixel can count for two classes. The
// closest pair, (200, 200, 0) and (255, 128, 0), differs by 72 in green.
const kv::ColorRef kColours[7] = {kv::RGB(0, 0, 255),   kv::RGB(0, 160, 0),  kv::RGB(128, 0, 128), kv::RGB(0, 128, 128),
                                  kv::RGB(200, 200, 0), kv::RGB(255, 128, 0), kv::RGB(90, 60, 30)};
// In the order of kAllClasses: 100%, 75%, 50%, 25%, fluor, qos, dos.
kv::ColorRef colourOf(ShowClass c) {
    // Looks the class up by its position in kAllClasses, so kColours must keep that order.
    for (int i = 0; i < 7; ++i)
        if (kv::oilshow::kAllClasses[i] == c)
            return kColours[i];
    return kv::kWhite;
}
// Each channel may be off by up to 30, which allows for blending when the tile is drawn.
bool near(QRgb c, kv::ColorRef want) {
    return std::abs(qRed(c) - kv::GetRValue(want)) <= 30 && std::abs(qGreen(c) - kv::GetGValue(want)) <= 30 &&
           std::abs(qBlue(c) - kv::GetBValue(want)) <= 30;
}
// Counts matching pixels over the full width in the rows from y0 up to but not including y1. The
// range is clamped to the image, and an empty one gives 0.
int count(const QImage& img, int y0, int y1, kv::ColorRef want) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += near(img.pixel(x, y), want) ? 1 : 0;
    return n;
}

// Gives each class a tile of one plain colour, paints the layer offscreen and reads back which
// colours appear between two depths.
class OilShowDraw : public ::testing::Test {
protected:
    OilShowDraw() {
        for (int i = 0; i < 7; ++i)
            f.tile(kv::oilshow::ShowSymbolKey(kv::oilshow::kAllClasses[i]), kColours[i]);
    }
    // Builds a new pane on each call, so rows written since the last call are drawn, and a view
    // pointer taken from the old pane is no longer valid. Tests that must keep the same view, with
    // its open builder or its cached beds, call f.render(*pane) instead.
    QImage render() {
        f.buffer();
        pane = f.pane();
        return f.render(*pane);
    }
    // Which classes show between two depths.
    std::vector<ShowClass> drawnIn(const QImage& img, double top, double base) {
        // The band is drawn in by a pixel at both ends so that a neighbouring show or an edge line
        // is not counted. The result follows the order of kAllClasses, not the order of depth.
        std::vector<ShowClass> out;
        for (ShowClass c : kv::oilshow::kAllClasses)
            if (count(img, f.y(top) + 1, f.y(base) - 1, colourOf(c)) > 0)
                out.push_back(c);
        return out;
    }
    // Declared before the pane so that it outlives it.
    OilShowFixture f;
    std::unique_ptr<CPaneView> pane;
};

} // namespace

TEST_F(OilShowDraw, LivePercentPicksItsClass) {
    f.bed(10, 15);
    // The fraction is dropped before the class is chosen: 25.9 counts as 25 and stays in the
    // lowest class, while 26 moves up. A percent of 0 still draws the lowest class.
    const std::pair<const char*, ShowClass> cases[] = {{"0", ShowClass::Pct25},  {"25", ShowClass::Pct25},
                                                       {"25.9", ShowClass::Pct25}, {"26", ShowClass::Pct50},
                                                       {"75", ShowClass::Pct75},   {"76", ShowClass::Pct100}};
    for (const auto& [pct, want] : cases) {
        SCOPED_TRACE(pct);
        f.exec(QStringLiteral("DELETE FROM KV_LITH_OIL_SHOW"));
        f.show(10, 15, 10, 15, QStringLiteral("live"), QString::fromLatin1(pct).toDouble());
        EXPECT_EQ(drawnIn(render(), 10, 15), std::vector<ShowClass>{want});
    }
}

TEST_F(OilShowDraw, KindsAndDeadStains) {
    struct Case {
        const char* name;
        QString stain;
        // An invalid QVariant leaves the percent empty, which is not the same as 0: a live show
        // with 0 is drawn, one without a percent is not.
        QVariant pct;
        QString dead;
        std::vector<ShowClass> drawn;
    };
    const std::vector<Case> cases = {
        {"both percents empty draw nothing, not even the dead stain", "live", QVariant(), "bit", {}},
        {"dead stain beside live", "live", 60, "bit", {ShowClass::Pct75, ShowClass::Dos}},
        {"dead stain beside questionable", "questionable", QVariant(), "bit", {ShowClass::Qos, ShowClass::Dos}},
        {"fluorescence ignores the dead stain", "fluorescence", QVariant(), "bit", {ShowClass::Fluor}},
        {"dead stain alone", "", QVariant(), "bit", {ShowClass::Dos}},
        {"nothing recorded", "", QVariant(), "", {}},
    };
    f.bed(10, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.exec(QStringLiteral("DELETE FROM KV_LITH_OIL_SHOW"));
        f.show(10, 15, 10, 15, c.stain, c.pct, c.dead);
        std::vector<ShowClass> got = drawnIn(render(), 10, 15);
        std::vector<ShowClass> want = c.drawn;
        // Both lists are sorted because just the set of classes matters here, and the cases need
        // not follow the order of kAllClasses.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(OilShowDraw, WholeBedShowFillsOnlyTheGaps) {
    f.bed(10, 15);
    // 40 percent falls in the 50% class. The two fluorescence shows leave the gaps 11-13 and
    // 14-15, and the whole-bed symbol must appear there and not under the shows.
    f.show(10, 15, 10, 15, QStringLiteral("live"), 40);
    f.show(10, 15, 10, 11, QStringLiteral("fluorescence"));
    f.show(10, 15, 13, 14, QStringLiteral("fluorescence"));
    const QImage img = render();
    EXPECT_EQ(drawnIn(img, 10, 11), std::vector<ShowClass>{ShowClass::Fluor});
    EXPECT_EQ(drawnIn(img, 11, 13), std::vector<ShowClass>{ShowClass::Pct50});
    EXPECT_EQ(drawnIn(img, 13, 14), std::vector<ShowClass>{ShowClass::Fluor});
    EXPECT_EQ(drawnIn(img, 14, 15), std::vector<ShowClass>{ShowClass::Pct50});
}

TEST_F(OilShowDraw, WithoutWholeBedShowTheGapsStayEmpty) {
    f.bed(10, 15);
    f.show(10, 15, 11, 12, QStringLiteral("fluorescence"));
    const QImage img = render();
    EXPECT_TRUE(drawnIn(img, 10, 11).empty());
    EXPECT_EQ(drawnIn(img, 11, 12), std::vector<ShowClass>{ShowClass::Fluor});
    EXPECT_TRUE(drawnIn(img, 12, 15).empty());
}

TEST_F(OilShowDraw, InterbedOnlyBedAndSystemLogShowNothing) {
    // Bed and show both belong to the interbed component, so this bed has nothing the layer draws.
    f.bed(10, 15, QStringLiteral("interbed"));
    f.show(10, 15, 10, 15, QStringLiteral("fluorescence"), QVariant(), QString(), QStringLiteral("interbed"));
    EXPECT_TRUE(drawnIn(render(), 10, 15).empty());

    f.bed(20, 25);
    f.show(20, 25, 20, 25, QStringLiteral("fluorescence"));
    EXPECT_EQ(drawnIn(render(), 20, 25), std::vector<ShowClass>{ShowClass::Fluor});
    // The same bed was drawn a moment ago, so the empty result can come from nothing but the
    // project's ID.
    f.log.doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM LOG");
    EXPECT_TRUE(drawnIn(render(), 20, 25).empty());
}

TEST_F(OilShowDraw, ArrowedSubintervalsDrawOnceCentred) {
    f.bed(10, 30);
    f.show(10, 30, 12, 20, QStringLiteral("fluorescence"));
    // Without the option the symbol repeats down the show, so it is already found near the top,
    // between 12 and 14.
    const QImage repeated = render();
    EXPECT_GT(count(repeated, f.y(12), f.y(14), colourOf(ShowClass::Fluor)), 0);
    // The option now asks for one symbol at the middle of the show, (12 + 20) / 2 = 16. The bands
    // 12-14 and 18-20 must then stay empty and 15-17 must not.
    f.dict.m_options.m_bSubArrows = true;
    const QImage centred = render();
    // One occurrence at the middle (16), none near the ends.
    EXPECT_EQ(count(centred, f.y(12) + 1, f.y(14), colourOf(ShowClass::Fluor)), 0);
    EXPECT_GT(count(centred, f.y(15), f.y(17), colourOf(ShowClass::Fluor)), 0);
    EXPECT_EQ(count(centred, f.y(18), f.y(20) - 1, colourOf(ShowClass::Fluor)), 0);
}

TEST_F(OilShowDraw, RedTintOnlyWhileTheBuilderIsOpen) {
    f.bed(10, 15);
    f.show(10, 15, 11, 12, QStringLiteral("fluorescence"));
    QImage img = render();
    EXPECT_EQ(count(img, f.y(11) + 1, f.y(12) - 1, kv::RGB(255, 0, 0)), 0);
    // The cast relies on the oil show layer being the first layer of the fixture's pane.
    auto* view = static_cast<COilShowView*>(pane->m_layers[0].get());
    ASSERT_NE(view->OpenBuilder(), nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, 7);
    // Paints the same pane again: render() would replace it, and with it the view whose builder is
    // open.
    img = f.render(*pane);
    EXPECT_GT(count(img, f.y(11) + 1, f.y(12) - 1, kv::RGB(255, 0, 0)), 0);
    // The bed reaches 15, but the tint covers the show 11-12 alone, so the rest of the bed has no
    // red.
    EXPECT_EQ(count(img, f.y(12) + 1, f.y(15) - 1, kv::RGB(255, 0, 0)), 0);
    f.log.doc->CloseModelessDialog();
    img = f.render(*pane);
    EXPECT_EQ(count(img, f.y(11) + 1, f.y(12) - 1, kv::RGB(255, 0, 0)), 0);
}

// A click on the layer while the builder is open enters a show of the
// accuracy step; a second click at the same place adds nothing and leaves no
// undo step (Undo then takes the first click's show back).
TEST_F(OilShowDraw, ClickEntersAShowThroughTheBuilder) {
    f.bed(10, 15);
    render();
    auto* view = static_cast<COilShowView*>(pane->m_layers[0].get());
    COilShowBuilderDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(view->OnCommand(225)); // sub-interval: fluorescence
    f.log.doc->m_pressDepth.SetValue(12);
    // The click's show runs from the press depth over one step, 12 to 13.
    f.log.doc->m_accuracyStep = 1;
    view->OnLayerClick(0, 50, f.y(12));
    EXPECT_EQ(f.column(QStringLiteral("SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW WHERE SUB_TOP_DEPTH = 12 AND "
                                      "SUB_BASE_DEPTH = 13")),
              QStringList({"fluorescence"}));
    const int steps = f.log.doc->m_pUndoRedo->UndoCount();
    view->OnLayerClick(0, 50, f.y(12));
    EXPECT_EQ(f.column(QStringLiteral("SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW")), QStringList({"fluorescence"}));
    // The step count shows that the repeated click was dropped. Comparing rows alone would miss a
    // rewrite that stored the same values and still left a step.
    EXPECT_EQ(f.log.doc->m_pUndoRedo->UndoCount(), steps);
    f.log.doc->OnUndo();
    EXPECT_TRUE(f.column(QStringLiteral("SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW")).isEmpty());
}

// With two rows over the whole bed, what the builder saves is what the layer draws.
TEST_F(OilShowDraw, BuilderAndLayerTakeTheSameWholeBedRow) {
    f.bed(10, 15);
    f.show(10, 15, 10, 15, QStringLiteral("live"), 40);
    f.show(10, 15, 10, 15, QStringLiteral("fluorescence"));
    render();
    auto* view = static_cast<COilShowView*>(pane->m_layers[0].get());
    COilShowBuilderDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    ASSERT_GE(b->SelectIntervalAt(view->m_pBuffer, 12), 0);
    // A dead stain alone differs from both seeded rows. If the builder replaced one row and the
    // layer drew the other, the 50% or the fluorescence symbol would still be seen.
    b->SetEntireShow(QString(), 0, QStringLiteral("bit"));
    ASSERT_TRUE(b->SaveEntireShow());
    // Closed before painting, so that the editing tint does not colour the symbols.
    f.log.doc->CloseModelessDialog();
    const std::vector<ShowClass> drawn = drawnIn(f.render(*pane), 10, 15);
    EXPECT_EQ(drawn, std::vector<ShowClass>{ShowClass::Dos});
}

// The menus of the open builder show the seven show symbols as pictures.
TEST_F(OilShowDraw, ShowMenusCarrySymbolPictures) {
    f.bed(10, 15);
    render();
    auto* view = static_cast<COilShowView*>(pane->m_layers[0].get());
    ASSERT_NE(view->OpenBuilder(), nullptr);
    f.log.doc->m_cursorDepth.SetValue(12);
    // The right click builds the menu for the cursor depth set above, and the view keeps it in
    // m_lastMenu for inspection.
    pane->OnRButtonDown(0, 50, f.y(12));
    int pictures = 0, popups = 0;
    for (const LayerMenuItem& m : view->m_lastMenu)
        if (m.text == QLatin1String("Sub Interval") || m.text == QLatin1String("Entire Interval")) {
            // Counted so that a missing popup fails the test; otherwise the loop would pass over
            // it in silence.
            ++popups;
            ASSERT_EQ(m.children.size(), 7u);
            for (const LayerMenuItem& item : m.children)
                pictures += item.picture.isNull() ? 0 : 1;
        }
    EXPECT_EQ(popups, 2);
    // Two popups with seven items each.
    EXPECT_EQ(pictures, 14);
}

// A lithology change the document noted for this well and log makes the
// layer read its beds again at the next paint, once.
TEST_F(OilShowDraw, NotedLithologyChangeReloadsTheShows) {
    f.bed(10, 15);
    render();
    // Written after the first paint, so the pane still holds the bed without this show and the
    // next paint draws nothing at 11-12.
    f.show(10, 15, 11, 12, QStringLiteral("fluorescence"));
    EXPECT_TRUE(drawnIn(f.render(*pane), 11, 12).empty());
    f.log.doc->m_reloadUwi = QStringLiteral("W1");
    f.log.doc->m_reloadLithLogId = QStringLiteral("GEOLOGIST");
    // The note consists of the well, the log and this bit together. Painting clears the bit, so
    // later paints do not load again.
    f.log.doc->m_reloadFlags = 1;
    EXPECT_EQ(drawnIn(f.render(*pane), 11, 12), std::vector<ShowClass>{ShowClass::Fluor});
    EXPECT_EQ(f.log.doc->m_reloadFlags & 1, 0);
}

namespace {
// A sub-interval layer of the base class with the oil show builder to drive.
class SubintervalLayer : public CSubintervalTypeParentView {
public:
    using CSubintervalTypeParentView::CSubintervalTypeParentView;
    // Null means no builder. The test sets it after the view is built, so the base has to ask
    // Builder() when an event arrives and cannot keep an earlier answer.
    COilShowBuilderDlg* builder = nullptr;
    COilShowBuilderDlg* Builder() const override { return builder; }
};
} // namespace

// The sub-interval base drives a builder as the oil show layer does: a press
// selects the bed under the cursor, a click enters a show of the accuracy
// step, a drag one over the dragged depths; without a builder nothing happens.
TEST_F(OilShowDraw, SubintervalBaseDrivesItsBuilder) {
    f.bed(10, 15);
    CLithIntervalBuffer* buf = f.buffer();
    f.log.openRows(QStringLiteral("T"));
    auto p = f.pane();
    SubintervalLayer view(p.get(), f.log.doc.get(), *f.log.layerSet);
    view.m_rcLayer = kv::Rect(0, 96, 100, 600);
    EXPECT_FALSE(view.IsEditToolActive());
    view.OnLayerClick(0, 50, f.y(12)); // no builder: nothing
    EXPECT_TRUE(f.shows().isEmpty());

    COilShowBuilderDlg b;
    b.m_pDoc = f.log.doc.get();
    b.m_pBuffer = buf;
    view.builder = &b;
    // The press finds its bed by the cursor depth, while the click and the drag below start from
    // m_pressDepth, so the two are set separately.
    f.log.doc->m_cursorDepth.SetValue(12);
    f.log.doc->m_accuracyStep = 1;
    view.OnLayerLButtonDown(1, 50, f.y(12));
    EXPECT_TRUE(b.HasBed());
    EXPECT_TRUE(f.log.doc->m_layerDrag);
    view.OnLayerLButtonUp(0, 50, f.y(12));
    EXPECT_FALSE(f.log.doc->m_layerDrag);
    b.SetSubShow(QStringLiteral("fluorescence"), 0, QString());
    f.log.doc->m_pressDepth.SetValue(12);
    view.OnLayerClick(0, 50, f.y(12));
    // The drag runs upwards, from 14 to 13, and must still be stored with the smaller depth as its
    // top. It touches the clicked show 12-13 at 13 without trimming it.
    f.log.doc->m_pressDepth.SetValue(14);
    f.log.doc->m_dragDepth.SetValue(13);
    view.OnLayerDragSelect(0, 50, f.y(13));
    QStringList entered;
    for (const QStringList& r : f.log.tdb.db().selectTexts(QStringLiteral(
             "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE FROM KV_LITH_OIL_SHOW ORDER BY SUB_TOP_DEPTH")))
        entered << QStringLiteral("%1-%2 %3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2]);
    EXPECT_EQ(entered, QStringList({"12-13 fluorescence", "13-14 fluorescence"}));
}
