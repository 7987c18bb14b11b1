// Free-standing symbol layers: rows of their own kind drawn in their columns,
// and rows added, moved, resized and deleted with synthetic mouse gestures.
#include "data/symbol_write_back.h"
#include "symbol_fixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using kv::symlayers::CNBRParentSymbolView;
using kv::symlayers::CNBRSymbolDlgParent;
using kvtest::CountNear;
using kvtest::SymbolFixture;

namespace {
constexpr kv::ColorRef kGreen = kv::RGB(0, 150, 0);

CNBRParentSymbolView* viewOf(CPaneView& p) {
    return static_cast<CNBRParentSymbolView*>(p.m_layers[0].get());
}
} // namespace

TEST(FreeSymbolLayers, FactoryBuildsEveryFreeKind) {
    for (const auto& k : kv::symlayers::FreeKinds()) {
        SymbolFixture f(k.type);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Minerals'"));
        auto pane = f.pane();
        auto* v = dynamic_cast<CNBRParentSymbolView*>(pane->m_layers[0].get());
        ASSERT_NE(v, nullptr) << k.type;
        EXPECT_TRUE(v->m_bDataBound) << k.type;
    }
}

TEST(FreeSymbolLayers, DrawsOwnRowsWithAbundance) {
    SymbolFixture f(34);
    f.freeSymbol(1005, 1010, 0.21, QStringLiteral("trof"), QStringLiteral("xlam"), 3);
    f.freeSymbol(990, 1004, 0.42, QStringLiteral("trof"), QStringLiteral("xlam"), 3);
    f.freeSymbol(1020, 1025, 0.0, QStringLiteral("biotrbw"), QStringLiteral("bio"), 3);
    f.freeSymbol(1030, 1035, 0.0, QStringLiteral("x"), QStringLiteral("diagenesis"), 3);
    f.lines(QStringLiteral("trof xlam"));
    f.lines(QStringLiteral("biotrbw bio"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    auto* v = viewOf(*pane);
    ASSERT_EQ(v->m_drawnBoxes.size(), 2u); // the bio row has no symbol under its key; diagenesis is another layer's
    EXPECT_EQ(v->m_drawnBoxes[0], kv::Rect(40, 96, 60, f.y(1004))); // clipped at the header
    EXPECT_EQ(v->m_drawnBoxes[1], kv::Rect(20, f.y(1005), 40, f.y(1010)));
    EXPECT_GT(CountNear(img, QRect(20, f.y(1005), 20, 50), kGreen), 20);
    EXPECT_EQ(CountNear(img, QRect(40, 0, 20, 96), kGreen), 0);
}

// On a 600 dpi device the column is 120 pixels wide and POS_X counts in its inches.
TEST(FreeSymbolLayers, ColumnIs120PixelsAt600Dpi) {
    SymbolFixture f(54);
    f.freeSymbol(1005, 1010, 0.1, QStringLiteral("op"), QStringLiteral("fractures"), 2);
    f.lines(QStringLiteral("op fractures"));
    auto pane = f.pane();
    f.render(*pane); // lays the layer out
    auto* v = viewOf(*pane);
    QImage img = kv::makeImage(600, 600, 600);
    kv::DC dc(&img);
    dc.setPrinting(true);
    v->m_drawnBoxes.clear();
    v->DrawLayer(dc, pane.get(), 0);
    ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
    EXPECT_EQ(v->m_drawnBoxes[0].right - v->m_drawnBoxes[0].left, 120);
    EXPECT_EQ(v->m_drawnBoxes[0].left, 60); // 0.1 inch at 600 dpi
}

TEST(FreeSymbolLayers, BoxFillsAndBedRestrictedRowsStayOut) {
    SymbolFixture f(54);
    f.freeSymbol(1005, 1010, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 2);
    f.freeSymbol(1015, 1020, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 2, QStringLiteral("y"));
    f.lines(QStringLiteral("op fractures"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    ASSERT_EQ(viewOf(*pane)->m_drawnBoxes.size(), 1u);
    EXPECT_GT(CountNear(img, QRect(0, f.y(1005), 20, 50), kv::RGB(100, 100, 255), 30), 300);
    EXPECT_EQ(CountNear(img, QRect(0, f.y(1015), 20, 50), kv::kBlack, 30), 0);
}

class FreeSymbolEdit : public ::testing::Test {
protected:
    FreeSymbolEdit() : f(54) { f.tile(QStringLiteral("op fractures"), kv::kBlack); }
    void open() {
        pane = f.pane();
        f.render(*pane);
        dlg = viewOf(*pane)->OpenDialog();
        ASSERT_NE(dlg, nullptr);
        dlg->SetChosenSymbol(QStringLiteral("op"), QStringLiteral("fractures"), QStringLiteral("open"));
        dlg->m_pAbundance->setCurrentIndex(3); // Common
    }
    QStringList rows() {
        return f.column(QStringLiteral("SELECT POS_X, TOP_DEPTH, BASE_DEPTH, ABUNDANCE, BED_RESTRICTED FROM "
                                       "KV_NBR_SYMBOL ORDER BY TOP_DEPTH, POS_X"));
    }
    // Numbers as the engines print them differ: compare values.
    std::vector<std::vector<double>> values() {
        std::vector<std::vector<double>> out;
        for (const QString& r : rows()) {
            std::vector<double> v;
            for (const QString& p : r.split('|').mid(0, 4))
                v.push_back(std::round(p.toDouble() * 100) / 100);
            out.push_back(v);
        }
        return out;
    }
    SymbolFixture f;
    std::unique_ptr<CPaneView> pane;
    CNBRSymbolDlgParent* dlg = nullptr;
};

TEST_F(FreeSymbolEdit, MouseGesturesWriteSingleRows) {
    open();
    using V = std::vector<std::vector<double>>;
    f.click(*pane, 45, f.y(1005));
    EXPECT_EQ(values(), V({{0.42, 1005, 1006, 3}}));
    QString label;
    EXPECT_TRUE(f.log.doc->m_pUndoRedo->CanUndo(&label));
    EXPECT_EQ(label, QStringLiteral("Add fractures op symbol data"));
    EXPECT_TRUE(rows()[0].endsWith(QStringLiteral("|n")));
    f.drag(*pane, 85, f.y(1010), 85, f.y(1014));
    EXPECT_EQ(values(), V({{0.42, 1005, 1006, 3}, {0.83, 1010, 1014, 3}}));
    // Move keeps thickness.
    f.drag(*pane, 50, f.y(1005) + 5, 50, f.y(1007) + 5);
    EXPECT_EQ(values(), V({{0.42, 1007, 1008, 3}, {0.83, 1010, 1014, 3}}));
    // Ctrl-resize of the base by the frame's lower left handle.
    f.click(*pane, 50, f.y(1007) + 5); // select
    f.drag(*pane, 42, f.y(1008) - 2, 42, f.y(1009) - 2, 0x8);
    EXPECT_EQ(values(), V({{0.42, 1007, 1009, 3}, {0.83, 1010, 1014, 3}}));
    // Overlap refused.
    dlg->ClearSelection();
    f.click(*pane, 85, f.y(1012));
    EXPECT_EQ(values().size(), 2u);

    f.log.doc->OnUndo();
    EXPECT_EQ(values(), V({{0.42, 1007, 1008, 3}, {0.83, 1010, 1014, 3}}));
    f.log.doc->OnRedo();
    EXPECT_EQ(values(), V({{0.42, 1007, 1009, 3}, {0.83, 1010, 1014, 3}}));
    EXPECT_TRUE(f.ui->boxes.empty());
}

TEST_F(FreeSymbolEdit, ShiftDragOverThreeSymbolsIsOneUndoStep) {
    for (double top : {1005.0, 1010.0, 1015.0})
        f.freeSymbol(top, top + 1, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    f.drag(*pane, 5, f.y(1004), 15, f.y(1017), 0x4);
    EXPECT_TRUE(rows().isEmpty());
    f.log.doc->OnUndo();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_FALSE(f.log.doc->m_pUndoRedo->CanUndo());
}

// A move writes exactly the selected row; a row gone from the table is said so
// and nothing is added.
TEST_F(FreeSymbolEdit, MoveWritesOnlyTheSelectedRow) {
    f.freeSymbol(1005, 1006, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    f.freeSymbol(1005, 1006, 0.42, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    ASSERT_GE(dlg->PickSymbolAt(QPoint(5, f.y(1005) + 5), true), 0);
    EXPECT_TRUE(dlg->MoveSymbol(1020, 1021, 0.0));
    using V = std::vector<std::vector<double>>;
    EXPECT_EQ(values(), V({{0.42, 1005, 1006, 1}, {0, 1020, 1021, 1}}));

    ASSERT_GE(dlg->PickSymbolAt(QPoint(45, f.y(1005) + 5), true), 0);
    f.exec(QStringLiteral("DELETE FROM KV_NBR_SYMBOL WHERE POS_X > 0.1"));
    EXPECT_FALSE(dlg->MoveSymbol(1030, 1031, 0.42));
    EXPECT_EQ(values(), V({{0, 1020, 1021, 1}}));
    EXPECT_EQ(f.ui->boxes.size(), 1u);
}

// A press with Ctrl selects the symbol under it without loading the lists
// (a Ctrl drag then sizes it); on empty ground it drops the selection.
TEST_F(FreeSymbolEdit, CtrlPressSelectsTheSymbolUnderItOrNone) {
    f.freeSymbol(1005, 1006, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    f.freeSymbol(1010, 1012, 0.42, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    f.click(*pane, 5, f.y(1005) + 5);
    ASSERT_EQ(dlg->SelectedIndex(), 0);
    pane->OnLButtonDown(1 | 0x8, 50, f.y(1011));
    EXPECT_EQ(dlg->SelectedIndex(), 1);
    EXPECT_EQ(dlg->m_pTop->text().toDouble(), 1010.0);
    pane->OnLButtonUp(0x8, 50, f.y(1011));
    pane->m_mouseLeft.FlushPending();
    pane->OnLButtonDown(1 | 0x8, 50, f.y(1030));
    EXPECT_EQ(dlg->SelectedIndex(), -1);
    pane->OnLButtonUp(0x8, 50, f.y(1030));
    pane->m_mouseLeft.FlushPending();
    EXPECT_EQ(rows().size(), 2) << "a Ctrl click adds nothing";
}

// A plain click on empty ground while a symbol is selected only drops the
// selection; the next click there adds a symbol.
TEST_F(FreeSymbolEdit, AClickAwayDeselectsAndTheNextOneAdds) {
    f.freeSymbol(1005, 1006, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    f.click(*pane, 5, f.y(1005) + 5);
    ASSERT_EQ(dlg->SelectedIndex(), 0);
    f.click(*pane, 5, f.y(1030));
    EXPECT_EQ(dlg->SelectedIndex(), -1);
    EXPECT_EQ(rows().size(), 1) << "the click away added nothing";
    f.click(*pane, 5, f.y(1030));
    EXPECT_EQ(rows().size(), 2);
}

// The context menu opened with Shift held commands nothing: its Delete keeps
// the symbol; without Shift it deletes it.
TEST_F(FreeSymbolEdit, AShiftMenuCommandsNothing) {
    f.freeSymbol(1005, 1006, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    CNBRParentSymbolView* v = viewOf(*pane);
    v->m_ptMenu = QPoint(5, f.y(1005) + 5);
    v->m_nMenuFlags = 0x4;
    EXPECT_FALSE(v->OnCommand(210, 0));
    EXPECT_EQ(rows().size(), 1);
    v->m_nMenuFlags = 0;
    EXPECT_TRUE(v->OnCommand(210, 0));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(FreeSymbolEdit, SaveWritesTheSelectedRowAndRefusesAnEmptyInterval) {
    f.freeSymbol(1005, 1006, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    f.freeSymbol(1005, 1006, 0.42, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    ASSERT_GE(dlg->PickSymbolAt(QPoint(5, f.y(1005) + 5), true), 0);
    dlg->m_pTop->setText(QStringLiteral("1008"));
    dlg->m_pBase->setText(QStringLiteral("1008"));
    EXPECT_FALSE(dlg->ApplyEntry());
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Base depth is higher than top depth."));
    dlg->m_pBase->setText(QStringLiteral("1010"));
    dlg->m_pAbundance->setCurrentIndex(4);
    EXPECT_TRUE(dlg->ApplyEntry());
    using V = std::vector<std::vector<double>>;
    EXPECT_EQ(values(), V({{0.42, 1005, 1006, 1}, {0, 1008, 1010, 4}}));
}

// A favourite given to a cement row stores the favourite's category, so the
// row keeps keying a library symbol.
TEST(FreeRockAccessories, FavouriteChangeStoresTheChosenCategory) {
    SymbolFixture f(37);
    f.freeSymbol(1005, 1010, 0.0, QStringLiteral("calc"), QStringLiteral("cem"), 1);
    f.tile(QStringLiteral("calc cem"), kv::kBlack);
    f.choice(QStringLiteral("rc grain"), QStringLiteral("glauc"), QStringLiteral("glauconite"));
    f.choice(QStringLiteral("rc grain"), QStringLiteral("qz"), QStringLiteral("quartz"));
    f.dict.m_symbolRefs.insert(QStringLiteral("glauc rkc"), QStringLiteral("glauc grain"));
    f.tile(QStringLiteral("glauc grain"), kv::kBlack);
    f.tile(QStringLiteral("qz rkc"), kv::kBlack);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = viewOf(*pane);
    auto* dlg = view->OpenDialog();
    ASSERT_NE(dlg, nullptr);
    const int row = dlg->PickSymbolAt(QPoint(5, f.y(1006)), true);
    ASSERT_GE(row, 0);
    // A component whose reference names no type word selects nothing and writes nothing.
    EXPECT_FALSE(dlg->SelectFavourite(QStringLiteral("rkc:qz")));
    EXPECT_FALSE(dlg->ReplaceWithChosenSymbol(row));
    EXPECT_EQ(f.column(QStringLiteral("SELECT SHORT_FORM, CATEGORY FROM KV_NBR_SYMBOL")), QStringList({"calc|cem"}));
    ASSERT_TRUE(dlg->SelectFavourite(QStringLiteral("rkc:glauc")));
    ASSERT_TRUE(dlg->ReplaceWithChosenSymbol(row));
    EXPECT_EQ(f.column(QStringLiteral("SELECT SHORT_FORM, LONG_FORM, CATEGORY FROM KV_NBR_SYMBOL")),
              QStringList({"glauc|glauconite|rkc"}));
    f.render(*pane);
    EXPECT_EQ(view->m_drawnBoxes.size(), 1u);
}

// With Snap To Nearest a new symbol pressed just below another starts at its base.
TEST_F(FreeSymbolEdit, SnapToNearestStartsAtTheNeighboursEdge) {
    f.freeSymbol(1005, 1007, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 1);
    open();
    dlg->m_bSnapToNearest = true;
    f.drag(*pane, 5, f.y(1008), 5, f.y(1012));
    using V = std::vector<std::vector<double>>;
    EXPECT_EQ(values(), V({{0, 1005, 1007, 1}, {0, 1007, 1012, 3}}));
}

// In edit mode bioturbation marks every own row, the other kinds only rows
// whose symbol the dictionary knows.
TEST(FreeSymbolLayers, EditTintFollowsTheKindsLookupRule) {
    for (int type : {54, 44}) {
        SymbolFixture f(type);
        const QString cat = type == 54 ? QStringLiteral("fractures") : QStringLiteral("bio");
        f.freeSymbol(1005, 1010, 0.0, QStringLiteral("nosuch"), cat, 0);
        auto pane = f.pane();
        f.render(*pane);
        ASSERT_NE(viewOf(*pane)->OpenDialog(), nullptr);
        const QImage img = f.render(*pane);
        const int tinted = CountNear(img, QRect(0, f.y(1005), 20, f.y(1010) - f.y(1005)), kv::symlayers::kEditFill);
        if (type == 54)
            EXPECT_EQ(tinted, 0);
        else
            EXPECT_GT(tinted, 100);
    }
}
