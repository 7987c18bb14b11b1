// The generic symbol layer, built through its own constructor: the category
// chosen when it has none, the picker's tree and a symbol added through it.
#include "app/app_dialogs.h"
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
        f.log.doc->CloseModelessDialog();
    }
    kv::RegisterDialogMaker(kv::dialogs::kSymbolCategorySelect, old);
}
