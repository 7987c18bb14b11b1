// Favourite pickers driven headless, the user category picker's rows, the
// Toolbox handing a pick to the open builder, and the favourites of a user
// layer's context menu.
#include "app/system_options_sheet.h"
#include "layers/symbol_layers/favourites.h"
#include "logview/doc_access.h"
#include "symbol_fixture.h"

#include <QListWidget>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kv::symlayers;
using kvtest::SymbolFixture;

namespace {

class Favourites : public ::testing::Test {
protected:
    Favourites() : f(36) {
        oldDict = kv::logview::docx::SetDictionaryOverride(&f.dict);
        f.dict.m_pDatabase = &f.log.tdb.db();
    }
    ~Favourites() override { kv::logview::docx::SetDictionaryOverride(oldDict); }
    void choices(const QString& category, int n, const QString& stem) {
        for (int i = 0; i < n; ++i)
            f.exec(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES "
                                  "(?, ?, ?, ?)"),
                   {category, QStringLiteral("%1%2").arg(stem).arg(i, 2, 10, QChar('0')),
                    QStringLiteral("long %1%2").arg(stem).arg(i), double(i)});
        f.dict.LoadChoiceDictionary(true);
    }
    const FavouritePicker& picker(const QString& name) {
        for (const auto& p : FavouritePickers())
            if (p.name == name)
                return p;
        return FavouritePickers().front();
    }
    SymbolFixture f;
    CDBDictionary* oldDict = nullptr;
};

} // namespace

TEST_F(Favourites, SixtyChosenWithSizeFiftyKeepTheFirstFiftyAndWarn) {
    choices(QStringLiteral("diagenesis"), 60, QStringLiteral("d"));
    QStringList list;
    CSymbolFavoritesDlg dlg(picker(kv::dialogs::kDiagenesisFavorites), &f.dict, &list, 50);
    ASSERT_EQ(dlg.m_lists.size(), 1u);
    ASSERT_EQ(dlg.m_lists[0]->count(), 60);
    dlg.m_lists[0]->selectAll();
    EXPECT_EQ(dlg.UpdateSelectedCount(), 60);
    ASSERT_TRUE(dlg.OnOK());
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.front(), QStringLiteral("diagenesis:d00"));
    EXPECT_EQ(list.back(), QStringLiteral("diagenesis:d49"));
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("More than 50 favorites selected. Only these will be saved."));

    // Opened again, the saved entries are selected; a size past 50 keeps it open.
    CSymbolFavoritesDlg again(picker(kv::dialogs::kDiagenesisFavorites), &f.dict, &list, 50);
    EXPECT_EQ(again.UpdateSelectedCount(), 50);
    again.m_pListSize->setText(QStringLiteral("51"));
    EXPECT_FALSE(again.OnOK());
}

TEST_F(Favourites, AccessoriesFillInListOrderUpToTheSize) {
    choices(QStringLiteral("tbd"), 2, QStringLiteral("t"));
    choices(QStringLiteral("rc grain"), 2, QStringLiteral("g"));
    QStringList list;
    CSymbolFavoritesDlg dlg(picker(kv::dialogs::kRockAccFavorites), &f.dict, &list, 3);
    ASSERT_EQ(dlg.m_lists.size(), 4u);
    dlg.m_lists[0]->selectAll();
    dlg.m_lists[1]->selectAll();
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(list, QStringList({"tbd:t00", "tbd:t01", "rkc:g00"}));
    // Fewer than the size: the rest are empty entries.
    dlg.m_pListSize->setText(QStringLiteral("6"));
    dlg.OnClearAll();
    dlg.m_lists[1]->item(1)->setSelected(true);
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(list, QStringList({"rkc:g01", "", "", "", "", ""}));
}

// The user category picker replaces its category's rows, one per long form.
TEST_F(Favourites, GenericPickerReplacesItsCategorysRows) {
    f.exec(QStringLiteral("INSERT INTO KV_SYMBOL (LONG_FORM, SHORT_FORM, CATEGORY, UDC) VALUES ('a', 'a', 'Marks', 'y')"));
    choices(QStringLiteral("marks"), 3, QStringLiteral("m"));
    f.exec(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('marks', 'mx', "
                          "'long m0', 10)"));
    f.dict.LoadChoiceDictionary(true);
    f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('marks', 'old', 'old'), "
                          "('other', 'keep', 'keep')"));
    CGenericUserSymbolFavorites dlg(&f.log.tdb.db(), &f.dict);
    EXPECT_EQ(dlg.m_pCategory->currentText(), QStringLiteral("marks"));
    ASSERT_EQ(dlg.m_pList->count(), 4);
    for (int i = 0; i < dlg.m_pList->count(); ++i)
        dlg.m_pList->item(i)->setSelected(dlg.m_pList->item(i)->text() != QStringLiteral("m01 [long m1]"));
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY, SHORT_FORM, LONG_FORM FROM KV_FAVORITES ORDER BY CATEGORY, "
                                      "SHORT_FORM")),
              QStringList({"marks|m00|long m0", "marks|m02|long m2", "other|keep|keep"}));
}

TEST_F(Favourites, ToolboxPickSelectsInTheOpenBuilder) {
    f.dict.m_accessories = {QStringLiteral("tbd:sltst"), QStringLiteral("rkc:glauc"), QString()};
    f.bed(1002, 1030);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    CBRCoreSymbolParentDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    CBuilderToolboxDlg box(f.log.doc.get(), QStringLiteral("rockacc"), true);
    ASSERT_EQ(box.m_pList->count(), 2);
    EXPECT_EQ(box.m_pList->item(0)->text(), QStringLiteral("sltst  [tbd:sltst]"));
    EXPECT_EQ(box.m_pList->item(1)->text(), QStringLiteral("glauc rkc [rkc:glauc]"));
    EXPECT_TRUE(box.OnSelchangeFavorite(1));
    EXPECT_EQ(b->m_strChosenShort, QStringLiteral("glauc"));
    EXPECT_EQ(b->m_strChosenLibCategory, QStringLiteral("rkc"));
    // Another kind's Toolbox does nothing to this builder.
    CBuilderToolboxDlg other(f.log.doc.get(), QStringLiteral("fractures"), true);
    other.m_pList->addItem(QStringLiteral("op fractures [frac:op]"));
    EXPECT_FALSE(other.OnSelchangeFavorite(0));
    EXPECT_EQ(b->m_strChosenShort, QStringLiteral("glauc"));
}

TEST_F(Favourites, ToolboxButtonTogglesTheKindsToolbox) {
    f.bed(1002, 1030);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    CBRCoreSymbolParentDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    QPushButton* button = nullptr;
    for (QPushButton* p : b->findChildren<QPushButton*>())
        if (p->text() == QStringLiteral("Toolbox"))
            button = p;
    ASSERT_NE(button, nullptr);
    button->click();
    auto* box = b->findChild<CBuilderToolboxDlg*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_strCategory, QStringLiteral("rockacc"));
    EXPECT_TRUE(box->m_bBedRestrictedOwner);
    button->click();
    EXPECT_EQ(b->findChild<CBuilderToolboxDlg*>(), nullptr);
}

// A user layer's menu offers at most the favourites that stay below the
// abundance commands.
TEST(UserLayerMenu, OffersAtMostNinetyFavourites) {
    SymbolFixture f(68);
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Marks'"));
    for (int i = 0; i < 95; ++i)
        f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('marks', ?, ?)"),
               {QStringLiteral("s%1").arg(i), QStringLiteral("l%1").arg(i)});
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get());
    ASSERT_NE(view->OpenDialog(), nullptr);
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].text, QStringLiteral("Marks"));
    ASSERT_EQ(menu[0].children.size(), 90u);
    EXPECT_EQ(menu[0].children.back().id, 309);
}
