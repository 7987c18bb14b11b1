// Editing in horizontal logs: depth runs along x, and a symbol's across-track
// position is its 20-pixel row counted up from the layer's bottom edge.
#include "symbol_fixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace kv::symlayers;
using kvtest::SymbolFixture;

namespace {
// The pixel column of a depth (96 + 10 per unit from the window top).
int px(const SymbolFixture& f, double depth) {
    return f.y(depth);
}
} // namespace

TEST(HorizontalBedEdit, ClicksDragsMovesAndResizesAlongX) {
    SymbolFixture f(53, false);
    f.bed(1002, 1030);
    f.tile(QStringLiteral("a diagenesis"), kv::kBlack, QStringLiteral("a"), QStringLiteral("diagenesis"));
    auto pane = f.pane(600, 100);
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    const int bottom = view->m_rcLayer.bottom;
    CBRCoreSymbolParentDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    b->SetChosenSymbol(QStringLiteral("a"), QStringLiteral("diagenesis"));
    b->SelectAbundance(QStringLiteral("Common"));
    b->m_bSnapToNearest = false;
    auto rows = [&] {
        return f.column(QStringLiteral("SELECT DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE WHERE CATEGORY = 'dia_'"));
    };

    // A click in the bottom row sits on the edge; one in the second row 20 pixels up.
    f.click(*pane, px(f, 1005), bottom - 5);
    EXPECT_EQ(rows(), QStringList({"0.00|3.00|1005.00,1006.00"}));
    f.click(*pane, px(f, 1010), bottom - 25);
    EXPECT_EQ(rows(), QStringList({"0.00|3.00 0.21|3.00|1005.00,1006.00 1010.00,1011.00"}));
    // A drag along x adds its depths.
    f.drag(*pane, px(f, 1015), bottom - 5, px(f, 1019), bottom - 5);
    EXPECT_EQ(rows(), QStringList({"0.00|3.00 0.21|3.00 0.00|3.00|1005.00,1006.00 1010.00,1011.00 1015.00,1019.00"}));
    // A move along x keeps the thickness and snaps to the row it was dragged into.
    f.drag(*pane, px(f, 1005) + 3, bottom - 5, px(f, 1007) + 3, bottom - 16);
    EXPECT_EQ(rows(), QStringList({"0.21|3.00 0.21|3.00 0.00|3.00|1007.00,1008.00 1010.00,1011.00 1015.00,1019.00"}));
    // Ctrl-drag of the right edge resizes.
    f.click(*pane, px(f, 1015) + 5, bottom - 5);
    ASSERT_TRUE(b->m_bSelected);
    f.drag(*pane, px(f, 1019) - 1, bottom - 5, px(f, 1022) - 1, bottom - 5, 0x8);
    EXPECT_EQ(rows(), QStringList({"0.21|3.00 0.21|3.00 0.00|3.00|1007.00,1008.00 1010.00,1011.00 1015.00,1022.00"}));

    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"0.21|3.00 0.21|3.00 0.00|3.00|1007.00,1008.00 1010.00,1011.00 1015.00,1019.00"}));
    EXPECT_TRUE(f.ui->boxes.empty());

    // What was written draws where it was placed: the resized symbol on the bottom row.
    f.log.doc->OnRedo();
    f.render(*pane);
    bool found = false;
    for (const kv::Rect& r : view->m_drawnBoxes)
        if (r.left == px(f, 1015)) {
            found = true;
            EXPECT_EQ(r.right, px(f, 1022));
            EXPECT_EQ(r.bottom, bottom);
            EXPECT_EQ(r.top, bottom - 20);
        }
    EXPECT_TRUE(found);
}

TEST(HorizontalFreeEdit, RowsTakeTheRowOffsetAndMoveAcrossRows) {
    SymbolFixture f(52, false);
    f.tile(QStringLiteral("a diagenesis"), kv::kBlack, QStringLiteral("a"), QStringLiteral("diagenesis"));
    auto pane = f.pane(600, 100);
    f.render(*pane);
    auto* view = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get());
    const int bottom = view->m_rcLayer.bottom;
    CNBRSymbolDlgParent* d = view->OpenDialog();
    ASSERT_NE(d, nullptr);
    d->SetChosenSymbol(QStringLiteral("a"), QStringLiteral("diagenesis"), QStringLiteral("a"));
    d->m_pAbundance->setCurrentIndex(3);
    d->m_bSnapToNearest = false;
    auto values = [&] {
        std::vector<std::vector<double>> out;
        for (const QString& r : f.column(QStringLiteral("SELECT POS_X, TOP_DEPTH, BASE_DEPTH FROM KV_NBR_SYMBOL "
                                                        "ORDER BY TOP_DEPTH"))) {
            std::vector<double> v;
            for (const QString& p : r.split('|'))
                v.push_back(std::round(p.toDouble() * 100) / 100);
            out.push_back(v);
        }
        return out;
    };
    using V = std::vector<std::vector<double>>;
    f.click(*pane, px(f, 1005), bottom - 25);
    EXPECT_EQ(values(), V({{0.21, 1005, 1006}}));
    f.drag(*pane, px(f, 1010), bottom - 5, px(f, 1014), bottom - 5);
    EXPECT_EQ(values(), V({{0.21, 1005, 1006}, {0, 1010, 1014}}));
    // Moving the first one along x and down a row.
    f.drag(*pane, px(f, 1005) + 3, bottom - 25, px(f, 1007) + 3, bottom - 5);
    EXPECT_EQ(values(), V({{0, 1007, 1008}, {0, 1010, 1014}}));
    // Ctrl-drag of the right edge of the second resizes it along x.
    f.click(*pane, px(f, 1012), bottom - 5);
    ASSERT_GE(d->m_nSelected, 0);
    f.drag(*pane, px(f, 1014) - 1, bottom - 5, px(f, 1016) - 1, bottom - 5, 0x8);
    EXPECT_EQ(values(), V({{0, 1007, 1008}, {0, 1010, 1016}}));
    EXPECT_TRUE(f.ui->boxes.empty());
}
