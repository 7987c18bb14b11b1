// The generic symbol layer, built through its own constructor: the category
// chosen when it has none, the picker's tree and a symbol added through it.
#include "app/app_dialogs.h"
#include "data/symbol_write_back.h"
#include "common/dialog_registry.h"
#include "layers/symbol_layers/generic_symbols.h"
#include "symbol_fixture.h"

#include <QTreeWidget>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kv::symlayers;
using kvtest::SymbolFixture;

TEST(GenericSymbolLayer, StoredCategoryOfAWord) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"components", "rkc"},  {"red clasts", "tbd"}, {"cement", "cem"},         {"matrix", "mtx"},
        {"porosity", "por"},    {"sed. structs", "c_other"}, {"Minerals", "Minerals"},
    };
    for (const auto& [word, stored] : cases)
        EXPECT_EQ(StoredGenericCategory(word), stored) << word.toStdString();
}

TEST(GenericSymbolLayer, ChoosesACategoryAndAddsThroughThePicker) {
    SymbolFixture f(999);
    const kv::DialogMaker old = kv::RegisterDialogMaker(kv::dialogs::kSymbolCategorySelect, [](kv::DialogArgs& a) {
        a.out = QStringLiteral("matrix");
        return int(kv::IdOk);
    });
    f.exec(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('matrix', 'qtz', "
                          "'quartz'), ('matrix', 'zz', 'no symbol')"));
    f.tile(QStringLiteral("qtz mtx"), kv::kBlack);
    auto pane = f.pane();
    f.render(*pane);
    {
        CGenericSymbolView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
        view.m_pDictionary = &f.dict;
        EXPECT_EQ(f.column(QStringLiteral("SELECT GENERIC_SYMBOL_ID FROM KV_LOG_LAYER")), QStringList({"matrix"}));
        EXPECT_EQ(view.m_strCategory, QStringLiteral("mtx"));
        ASSERT_TRUE(view.m_bDataBound);
        CGenericSymbolsDlg* dlg = view.OpenPicker();
        ASSERT_NE(dlg, nullptr);
        // Only the tree, Top, Base and Exit show.
        QStringList shown;
        for (QWidget* w : dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isHidden() && w != dlg->m_pTree && w != dlg->m_pTop && w != dlg->m_pBase)
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    shown << b->text();
        EXPECT_EQ(shown, QStringList({"Exit"}));
        EXPECT_TRUE(dlg->m_pAbundance->isHidden());
        ASSERT_EQ(dlg->m_pTree->topLevelItemCount(), 1);
        EXPECT_EQ(dlg->m_pTree->topLevelItem(0)->text(0), QStringLiteral("quartz [ qtz ]"));
        EXPECT_FALSE(dlg->m_pTree->topLevelItem(0)->icon(0).isNull());
        ASSERT_TRUE(dlg->ChooseItem(0));
        EXPECT_TRUE(dlg->AddSymbol(1005, 1006, 0.21));
        EXPECT_EQ(f.column(QStringLiteral("SELECT SHORT_FORM, LONG_FORM, CATEGORY, IS_GENERIC FROM KV_NBR_SYMBOL")),
                  QStringList({"qtz|quartz|mtx|y"}));
        // A re-type finds the selected row by its values, whatever index was remembered.
        ASSERT_TRUE(dlg->m_pBuffer && dlg->m_pBuffer->GetCount() == 1);
        const kv::Rect r = view.SymbolRect(*dlg->m_pBuffer->RowAt(0));
        ASSERT_EQ(dlg->PickSymbolAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), true), 0);
        dlg->m_nSelected = 7; // stale, as after a reload that moved the rows
        EXPECT_TRUE(dlg->RetypeSelected(0));
        EXPECT_EQ(dlg->m_nSelected, 0);
        f.log.doc->CloseModelessDialog();
    }
    kv::RegisterDialogMaker(kv::dialogs::kSymbolCategorySelect, old);
}

namespace {
// A generic layer of the word "breccia" in the pane (no layer type builds it).
struct GenericLog {
    GenericLog() : f(999) {
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'breccia'"));
        pane = f.pane();
        auto v = std::make_unique<CGenericSymbolView>(pane.get(), f.log.doc.get(), *f.log.layerSet);
        v->m_pDictionary = &f.dict;
        view = v.get();
        pane->m_layers.clear();
        pane->m_layers.push_back(std::move(v));
        pane->m_pActiveLayer = view;
        f.render(*pane);
    }
    ~GenericLog() { f.log.doc->CloseModelessDialog(); }
    SymbolFixture f;
    std::unique_ptr<CPaneView> pane;
    CGenericSymbolView* view = nullptr;
};
} // namespace

// A thin-bed row is drawn with the symbol of its key cut after the first of
// the words breccia, clasts, stringers, nodules and pebbles it holds.
TEST(GenericSymbolLayer, ThinBedKeysAreCutAfterTheirWord) {
    GenericLog g;
    g.f.freeSymbol(1005, 1010, 0.0, QStringLiteral("sandy breccia"), QStringLiteral("tbd"), 0, QStringLiteral("n"),
                   QStringLiteral("y"));
    g.f.freeSymbol(1020, 1025, 0.21, QStringLiteral("grey"), QStringLiteral("tbd"), 0, QStringLiteral("n"),
                   QStringLiteral("y"));
    g.f.tile(QStringLiteral("sandy breccia"), kv::kBlack);
    g.f.tile(QStringLiteral("grey tbd"), kv::kBlack);
    g.view->m_pSymbols->LoadWindow(700, 1100, false, true);
    g.f.render(*g.pane);
    ASSERT_EQ(g.view->m_drawnBoxes.size(), 2u);
    EXPECT_EQ(g.view->m_drawnBoxes[0].top, g.f.y(1005));
}

// While its picker is open the layer's menu offers the favourites of its word
// and Delete (211); Delete takes the row under the menu away.
TEST(GenericSymbolLayer, MenuOffersFavouritesAndDelete211) {
    GenericLog g;
    g.f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('breccia', 'rb', 'red breccia')"));
    g.f.tile(QStringLiteral("rb breccia"), kv::kBlack);
    g.f.freeSymbol(1005, 1010, 0.0, QStringLiteral("sandy breccia"), QStringLiteral("tbd"), 0, QStringLiteral("n"),
                   QStringLiteral("y"));
    g.view->m_pSymbols->LoadWindow(700, 1100, false, true);
    ASSERT_NE(g.view->OpenPicker(), nullptr);
    g.view->ShowContextMenu(0, 5, g.f.y(1007));
    QStringList items;
    for (const LayerMenuItem& m : g.view->m_lastMenu) {
        items << m.text + QLatin1Char(':') + QString::number(m.id);
        for (const LayerMenuItem& c : m.children)
            items << QStringLiteral("  ") + c.text + QLatin1Char(':') + QString::number(c.id);
    }
    EXPECT_EQ(items.mid(0, 3), QStringList({"breccia:0", "  rb:220", "Delete:211"}));
    EXPECT_FALSE(items.join(' ').contains(QStringLiteral("Abundance")));
    EXPECT_TRUE(g.view->OnCommand(211));
    EXPECT_TRUE(g.f.column(QStringLiteral("SELECT SHORT_FORM FROM KV_NBR_SYMBOL")).isEmpty());
}

// With Ctrl a press in the top five pixels of the selected row moves only its
// top, in the bottom five only its base; without Ctrl the row moves whole.
TEST(GenericSymbolLayer, CtrlEdgeStripsMoveOneEdge) {
    GenericLog g;
    g.f.freeSymbol(1010, 1020, 0.0, QStringLiteral("sandy breccia"), QStringLiteral("tbd"), 0, QStringLiteral("n"),
                   QStringLiteral("y"));
    g.view->m_pSymbols->LoadWindow(700, 1100, false, true);
    g.view->m_rcLayer = kv::Rect(0, 96, 100, 600);
    CGenericSymbolsDlg* dlg = g.view->OpenPicker();
    ASSERT_NE(dlg, nullptr);
    auto depths = [&] {
        const auto r = g.f.log.tdb.db().selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_NBR_SYMBOL"));
        return QStringLiteral("%1-%2").arg(r[0][0].toDouble()).arg(r[0][1].toDouble());
    };
    // Select, then Ctrl-drag the top strip two metres up.
    g.f.click(*g.pane, 10, g.f.y(1015));
    ASSERT_GE(dlg->m_nSelected, 0);
    g.f.drag(*g.pane, 10, g.f.y(1010) + 2, 10, g.f.y(1008) + 2, 0x8);
    EXPECT_EQ(depths(), QStringLiteral("1008-1020"));
    g.f.click(*g.pane, 10, g.f.y(1015));
    g.f.drag(*g.pane, 10, g.f.y(1020) - 2, 10, g.f.y(1023) - 2, 0x8);
    EXPECT_EQ(depths(), QStringLiteral("1008-1023"));
    g.f.click(*g.pane, 10, g.f.y(1015));
    g.f.drag(*g.pane, 10, g.f.y(1015), 10, g.f.y(1017));
    EXPECT_EQ(depths(), QStringLiteral("1010-1025"));
    // A click adds nothing in this layer.
    dlg->ClearSelection();
    g.f.click(*g.pane, 50, g.f.y(1040));
    EXPECT_EQ(g.f.column(QStringLiteral("SELECT SHORT_FORM FROM KV_NBR_SYMBOL")).size(), 1);
}
