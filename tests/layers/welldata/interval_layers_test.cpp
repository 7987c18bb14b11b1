// Well cores, well tests and MDT points: boxes, fills, labels, hatch, misruns
// and the pressure-point symbols with their leaders.
#include "app/well_cache.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/mdt_view.h"
#include "layers/welldata/well_core_view.h"
#include "layers/welldata/well_test_view.h"
#include "layers/welldata/welldata_fixture.h"

#include "platform/profile.h"

namespace {

using kvtest::WellDataLog;

// Draws well cores, well tests and MDT points on a vertical log and checks them by pixel colour,
// by the amount of ink in a rectangle, or by the symbol centres a view recorded. The rows go into
// the database before makePane, and render must run before recorded positions are read. With
// row(), one depth unit is 10 pixels at both resolutions, so depth 1015 lies on row 246 at 96 dpi.
// The double-click test goes further and changes rows while a form is open, then expects the same
// pane to show them.
class CoreLayer : public WellDataLog {
protected:
    // An invalid QVariant is bound as NULL, which is how a core gets no recovery or, by default,
    // no colour.
    void addCore(const QString& id, double top, double base, QVariant recovered, QVariant rgb = {}) {
        exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT, FILL_RGB) "
                            "VALUES ('W1', ?, ?, ?, ?, ?)"),
             {id, top, base, recovered, rgb});
    }
};

// Core 1 recovered 10 of 20 units, so its fill ends at 1020: 1015 is red and 1027 white. Core 2
// recovered 25 in a 10-unit interval and would reach 1065, but has to stop at 1050.
TEST_F(CoreLayer, RecoveryFillStopsAtTheBaseAndMissingRecoveryIsNotDrawn) {
    addCore(QStringLiteral("1"), 1010, 1030, 10.0, double(0x0000FF)); // half, red
    addCore(QStringLiteral("2"), 1040, 1050, 25.0, double(0x00FF00)); // longer than the interval, green
    addCore(QStringLiteral("3"), 1060, 1070, QVariant());             // no recovery
    addLayer(21);
    makePane(100, 1200);
    for (int dpi : {96, 300}) {
        const QImage img = render(dpi);
        EXPECT_EQ(img.pixel(10, row(1015, dpi)), qRgb(255, 0, 0)) << dpi;
        EXPECT_EQ(img.pixel(10, row(1027, dpi)), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(img.pixel(10, row(1048, dpi)), qRgb(0, 255, 0)) << dpi;
        EXPECT_NE(img.pixel(10, row(1052, dpi)), qRgb(0, 255, 0)) << dpi;
        // The two extra rows at either end take in the interval's limits, so an outline would be
        // caught as well as a fill.
        EXPECT_EQ(inkInRect(img, 0, row(1060, dpi) - 2, 100, row(1070, dpi) + 2), 0) << dpi;
    }
}

TEST_F(CoreLayer, ACoreWithoutAColourIsFilledLightNeverBlack) {
    addCore(QStringLiteral("1"), 1010, 1030, 20.0);
    addLayer(21);
    makePane(100, 1200);
    EXPECT_EQ(render().pixel(10, row(1015)), qRgb(200, 200, 200));
    // The colour last chosen in the core form, when there is one.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Core Color"), 0x00FFFF);
    // The colour keeps red in its low byte, so 0x00FFFF is red plus green, which is yellow. The
    // pane is not rebuilt in between: a render is enough to pick up a changed profile.
    EXPECT_EQ(render().pixel(10, row(1015)), qRgb(255, 255, 0));
}

TEST_F(CoreLayer, RecoveryPercentFollowsTheProfileToggle) {
    // The percentage is recovery over interval length: 10 of 20 gives 50%, 10 of 30 gives 33.33%.
    // It has at most two decimals and drops trailing zeros.
    EXPECT_EQ(CWellCoreView::LabelText(QStringLiteral("C1"), 1000, 1020, 10, true), QStringLiteral("C1 (50%)"));
    EXPECT_EQ(CWellCoreView::LabelText(QStringLiteral("C1"), 1000, 1030, 10, true), QStringLiteral("C1 (33.33%)"));
    EXPECT_EQ(CWellCoreView::LabelText(QStringLiteral("C1"), 1000, 1020, 10, false), QStringLiteral("C1"));
    addCore(QStringLiteral("1"), 1010, 1030, 10.0);
    addLayer(21);
    makePane(100, 1200);
    auto* v = layer<CWellCoreView>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(CWellCoreView::ShowsRecovery());
    v->ShowContextMenu(0, 10, 10);
    ASSERT_FALSE(v->m_lastMenu.empty());
    EXPECT_EQ(v->m_lastMenu.front().text, QStringLiteral("Show % Rec."));
    EXPECT_TRUE(v->m_lastMenu.front().checked);
    const QImage with = render();
    // Command 211 flips the setting. ShowsRecovery is static, so the state belongs to no single
    // view, and the next render of this pane already uses it.
    EXPECT_TRUE(v->OnCommand(211));
    EXPECT_FALSE(CWellCoreView::ShowsRecovery());
    const QImage without = render();
    // The shorter label leaves more of the box white.
    EXPECT_LT(inkInRect(without, 0, row(1010), 100, row(1030)), inkInRect(with, 0, row(1010), 100, row(1030)));
}

class TestLayer : public WellDataLog {};

TEST_F(TestLayer, HatchMisrunsAndLabelsThatFit) {
    // Four cases: a normal test, a misrun, a test one unit long and a test without a base.
    // MISRUN_IND is NULL for the last two.
    exec(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE, TOP_DEPTH, BASE_DEPTH, "
                        "MISRUN_IND) VALUES ('W1', 1, '1', 'X', 1010, 1040, 'N'), ('W1', 1, '2', 'X', 1050, 1060, 'Y'), "
                        "('W1', 2, '3', 'X', 1070, 1071, NULL), ('W1', 2, '4', 'X', 1080, NULL, NULL)"));
    addLayer(22);
    makePane(100, 1200);
    for (int dpi : {96, 300}) {
        const QImage img = render(dpi);
        // Hatched: about a quarter of the pixels of a tile are black.
        const int ink = inkInRect(img, 0, row(1012, dpi), 100, row(1014, dpi));
        EXPECT_GT(ink, 20) << dpi;
        // The strip from 1012 to 1014 is 20 rows of 100 pixels. The limit works out at 2000, the
        // size of the whole strip, so this bound rejects a solid black fill.
        EXPECT_LT(ink, 2 * 100 * 20 / 2) << dpi;
        // The inset of one pixel leaves out the rows at 1050 and 1060 themselves, so the check
        // covers the interior of the box.
        EXPECT_EQ(inkInRect(img, 0, row(1050, dpi) + 1, 100, row(1060, dpi) - 1), 0) << "misrun, " << dpi;
        EXPECT_EQ(inkInRect(img, 0, row(1080, dpi) + 1, 100, row(1090, dpi)), 0) << "no base, " << dpi;
    }
    // The one-metre test (10 pixels) is hatched without its label: the hatch
    // alone has no run of 3 dark pixels in a row.
    const QImage img = render();
    // The longest horizontal run of dark pixels over the ten rows 796 to 805. The run restarts on
    // each new row, so ink in neighbouring rows is not joined.
    int longest = 0;
    for (int y = row(1070); y < row(1071); ++y) {
        int run = 0;
        for (int x = 0; x < 100; ++x) {
            run = dark(img, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_LE(longest, 2);
}

// A double click opens the form through the document: what the form saved
// shows at once, without scrolling.
TEST_F(CoreLayer, EditsThroughTheDoubleClickFormShowAtOnce) {
    addCore(QStringLiteral("1"), 1010, 1030, 20.0, double(0x0000FF));
    exec(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE, TOP_DEPTH, BASE_DEPTH, "
                        "MISRUN_IND) VALUES ('W1', 1, '1', 'X', 1010, 1030, 'N')"));
    addLayer(21);
    addLayer(22, {}, QStringLiteral("L2"));
    makePane(100, 1200);
    const QImage before = render();
    EXPECT_EQ(before.pixel(10, row(1020)), qRgb(255, 0, 0));
    int forms = 0;
    // The driver receives the form instead of a user. It writes the new depths straight to the
    // database and closes the form as rejected, so the refresh must not depend on an accepted
    // dialog.
    kv::setModalDriver([&](QDialog& d) {
        ++forms;
        // What the form saves: the core and the test moved to 1050 .. 1070.
        exec(QStringLiteral("UPDATE KV_WELL_CORE SET TOP_DEPTH = 1050, BASE_DEPTH = 1070"));
        exec(QStringLiteral("UPDATE KV_WELL_FORMATION_TEST SET TOP_DEPTH = 1050, BASE_DEPTH = 1070"));
        d.reject();
    });
    // Both layers get the same click, inside the core and the test as first stored. The first form
    // already moves both rows to 1050 .. 1070, yet the second click at 1020 must still open a
    // form, hence the count of two.
    for (const auto& layer : pane->m_layers)
        layer->OnLayerDoubleClick(0, 10, row(1020));
    EXPECT_EQ(forms, 2);
    const QImage after = render();
    // The recovery of 20 still covers the full length of the moved core, so its middle at 1060 is
    // red, while 1020 has lost its fill.
    EXPECT_NE(after.pixel(10, row(1020)), qRgb(255, 0, 0));
    EXPECT_EQ(after.pixel(10, row(1060)), qRgb(255, 0, 0));
    // The test's new place is read from the well's cached buffer rather than from pixels, since
    // the core is drawn over the same depths.
    CWellTestBuffer* tests = doc->FindWellCache(QStringLiteral("W1"))->GetLoadedWellTestBuffer();
    ASSERT_NE(tests, nullptr);
    ASSERT_EQ(tests->GetCount(), 1);
    EXPECT_DOUBLE_EQ(tests->RowAt(0)->m_strTopDepth.GetValue(0.0), 1050.0);
}

class MdtLayer : public WellDataLog {};

TEST_F(MdtLayer, SymbolAQuarterInchAboveItsDepthWithALeader) {
    exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'y')"));
    // The first point has no DISPLAY_DEPTH and is placed by its measured depth. The second was
    // measured at 1080 but is shown at 1070.
    exec(QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH, DISPLAY_DEPTH) VALUES "
                        "('W1', 1, 1, 1050, NULL), ('W1', 1, 2, 1080, 1070)"));
    addLayer(66, QStringLiteral("MDT_RUN_NO = 1"));
    makePane(200, 1200);
    auto* v = layer<CMDTView>();
    ASSERT_NE(v, nullptr);
    for (int dpi : {96, 300}) {
        const QImage img = render(dpi);
        ASSERT_EQ(v->m_symbolCentres.size(), 2u) << dpi;
        // Half the pane's width is 100. At 96 dpi the symbol for 1050 sits on row 596 - 24 = 572,
        // at 300 dpi on row 800 - 75 = 725.
        EXPECT_EQ(v->m_symbolCentres[0], QPoint(100, row(1050, dpi) - dpi / 4)) << dpi;
        EXPECT_EQ(v->m_symbolCentres[1], QPoint(100, row(1070, dpi) - dpi / 4)) << dpi;
        // Pixel offsets grow in whole steps: 96 dpi gives 1 and 300 dpi gives 3, because the
        // integer division drops the fraction.
        const int s = dpi / 96;
        // The leader runs along the MD row to the arrow tip near the right edge.
        EXPECT_TRUE(dark(img, 150, row(1050, dpi) - s)) << dpi;
        EXPECT_TRUE(dark(img, 200 - 3 * s - 1, row(1050, dpi) - s)) << dpi;
    }
}

TEST_F(MdtLayer, NoRunOrAHiddenRunDrawsNothingAndTheDeepestPointAboveShows) {
    exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y'), ('W1', 2, 'n')"));
    // Run 1 has points at 900 and 990, both above the window's top at 1000; only 990 may be drawn.
    // Run 2 has its point at 1050, well inside the window, so nothing but its DISPLAY value keeps
    // it hidden.
    exec(QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, 900), "
                        "('W1', 1, 2, 990), ('W1', 2, 1, 1050)"));
    addLayer(66, QStringLiteral("MDT_RUN_NO = 1"));
    addLayer(66, QStringLiteral("MDT_RUN_NO = 2, SEQ_NO = 2"), QStringLiteral("L2"));
    // This layer names no run at all and must draw nothing rather than fall back on some run.
    addLayer(66, QStringLiteral("SEQ_NO = 3"), QStringLiteral("L3"));
    makePane(200, 1200);
    render();
    auto* run1 = dynamic_cast<CMDTView*>(pane->m_layers[0].get());
    auto* run2 = dynamic_cast<CMDTView*>(pane->m_layers[1].get());
    auto* none = dynamic_cast<CMDTView*>(pane->m_layers[2].get());
    ASSERT_TRUE(run1 && run2 && none);
    // The window lies below every point of run 1: the deepest point above it is still drawn.
    EXPECT_EQ(run1->m_symbolCentres.size(), 1u);
    EXPECT_TRUE(run2->m_symbolCentres.empty());
    EXPECT_TRUE(none->m_symbolCentres.empty());
}

} // namespace
