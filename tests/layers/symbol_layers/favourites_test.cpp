// Favourite pickers driven headless, the user category picker's rows, the
// Toolbox handing a pick to the open builder, and the favourites of a user
// layer's context menu.
#include "app/app_dialogs.h"
#include "app/system_options_sheet.h"
#include "forms/symbol_choice.h"
#include "common/dialog_registry.h"
#include "common/window_helpers.h"
#include "layers/symbol_layers/favourites.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "support/force_failure.h"
#include "symbol_fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <tuple>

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
    // This picker checks the size as it is typed.
    const size_t shown = f.ui->boxes.size();
    dlg.m_pListSize->setText(QStringLiteral("60"));
    emit dlg.m_pListSize->textEdited(QStringLiteral("60"));
    EXPECT_EQ(f.ui->boxes.size(), shown + 1);
}

// The pickers' items draw the symbol their entry names, keyed with the list's
// library word (a component under "rkc", a user category under its own word).
TEST_F(Favourites, PickerItemsShowTheirSymbols) {
    choices(QStringLiteral("rc grain"), 1, QStringLiteral("g"));
    f.tile(QStringLiteral("g00 rkc"), kv::RGB(0, 150, 0));
    QStringList list;
    CSymbolFavoritesDlg dlg(picker(kv::dialogs::kRockAccFavorites), &f.dict, &list, 5);
    dlg.resize(300, 600);
    dlg.show();
    QImage shot = dlg.m_lists[1]->grab().toImage();
    EXPECT_GT(kvtest::CountNear(shot, shot.rect(), kv::RGB(0, 150, 0), 30), 20);
    shot = dlg.m_lists[2]->grab().toImage();
    EXPECT_EQ(kvtest::CountNear(shot, shot.rect(), kv::RGB(0, 150, 0), 30), 0);

    f.exec(QStringLiteral("INSERT INTO KV_SYMBOL (LONG_FORM, SHORT_FORM, CATEGORY, UDC) VALUES ('a', 'a', 'marks', 'y')"));
    choices(QStringLiteral("marks"), 1, QStringLiteral("m"));
    f.tile(QStringLiteral("m00 marks"), kv::RGB(0, 0, 200));
    CGenericUserSymbolFavorites user(&f.log.tdb.db(), &f.dict);
    user.resize(300, 400);
    user.show();
    shot = user.m_pList->grab().toImage();
    EXPECT_GT(kvtest::CountNear(shot, shot.rect(), kv::RGB(0, 0, 200), 30), 20);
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
    // The count follows the selection; Clear All empties it.
    dlg.m_pList->item(0)->setSelected(true);
    EXPECT_EQ(dlg.m_pCount->text(), QStringLiteral("1"));
    dlg.OnClearAll();
    EXPECT_EQ(dlg.m_nSelected, 0);
    for (int i = 0; i < dlg.m_pList->count(); ++i)
        dlg.m_pList->item(i)->setSelected(dlg.m_pList->item(i)->text() != QStringLiteral("m01 [long m1]"));
    EXPECT_EQ(dlg.m_pCount->text(), QStringLiteral("3"));
    // A list size outside 0 to 50 keeps the picker open; within, it limits nothing.
    dlg.m_pListSize->setText(QStringLiteral("51"));
    EXPECT_FALSE(dlg.OnOK());
    dlg.m_pListSize->setText(QStringLiteral("1"));
    f.ui->boxes.clear();
    ASSERT_TRUE(dlg.OnOK());
    const QStringList saved = {"marks|m00|long m0", "marks|m02|long m2", "other|keep|keep"};
    const QString rows = QStringLiteral("SELECT CATEGORY, SHORT_FORM, LONG_FORM FROM KV_FAVORITES ORDER BY CATEGORY, "
                                        "SHORT_FORM");
    EXPECT_EQ(f.column(rows), saved);

    // A failing insert rolls the whole replacement back, says so and keeps the picker open.
    kvtest::ForceFailure(f.log.tdb, QStringLiteral("KV_FAVORITES"), QStringLiteral("INSERT"));
    CGenericUserSymbolFavorites again(&f.log.tdb.db(), &f.dict);
    again.m_pList->item(1)->setSelected(true);
    EXPECT_FALSE(again.OnOK());
    EXPECT_EQ(f.column(rows), saved);
    EXPECT_EQ(f.ui->boxes.size(), 1u);
}

TEST_F(Favourites, ToolboxPickSelectsInTheOpenBuilder) {
    f.dict.m_accessories = {QStringLiteral("tbd:sltst"), QStringLiteral("rkc:glauc"), QString()};
    // The component's reference names the grain list that holds it.
    f.choice(QStringLiteral("rc grain"), QStringLiteral("glauc"), QStringLiteral("glauconite"));
    f.dict.m_symbolRefs.insert(QStringLiteral("glauc rkc"), QStringLiteral("glauc grain"));
    f.tile(QStringLiteral("glauc grain"), kv::kBlack);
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
    EXPECT_EQ(b->m_lists.m_boxes[2]->currentIndex(), 0); // the Grains list
    // Another kind's Toolbox does nothing to this builder.
    CBuilderToolboxDlg other(f.log.doc.get(), QStringLiteral("fractures"), true);
    other.m_pList->addItem(QStringLiteral("op fractures [frac:op]"));
    EXPECT_FALSE(other.OnSelchangeFavorite(0));
    EXPECT_EQ(b->m_strChosenShort, QStringLiteral("glauc"));
}

// The builder opens its kind's Toolbox with itself; the button closes and
// reopens it, and the builder keeps its place and switches under its class name.
TEST_F(Favourites, BuilderOpensItsToolboxAndKeepsItsPlace) {
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CRockAccessoryViewDlgX"), 123);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CRockAccessoryViewDlgY"), -4);
    kv::profile().writeInt(QStringLiteral("CRockAccessoryViewDlg"), QStringLiteral("SnapToNearest"), 0);
    f.bed(1002, 1030);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    CBRCoreSymbolParentDlg* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pos(), QPoint(123, 10));
    EXPECT_FALSE(b->m_bSnapToNearest);
    auto* box = b->findChild<CBuilderToolboxDlg*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_strCategory, QStringLiteral("rockacc"));
    EXPECT_TRUE(box->m_bBedRestrictedOwner);
    QPushButton* button = nullptr;
    for (QPushButton* p : b->findChildren<QPushButton*>())
        if (p->text() == QStringLiteral("Toolbox"))
            button = p;
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(b->findChild<CBuilderToolboxDlg*>(), nullptr);
    button->click();
    ASSERT_NE(b->findChild<CBuilderToolboxDlg*>(), nullptr);
    // Esc on the Toolbox closes it while its builder is open.
    b->findChild<CBuilderToolboxDlg*>()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(b->findChild<CBuilderToolboxDlg*>(), nullptr);

    b->move(140, 150);
    b->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("CRockAccessoryViewDlgX"), 0), 140);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("CRockAccessoryViewDlgY"), 0), 150);
}

TEST(FreeEntryDialog, OpensItsToolboxUnderItsClassName) {
    SymbolFixture g(54);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CNBRFracturesDlgX"), 60);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CNBRFracturesDlgY"), 70);
    auto pane = g.pane();
    g.render(*pane);
    auto* view = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get());
    CNBRSymbolDlgParent* d = view->OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pos(), QPoint(60, 70));
    auto* box = d->findChild<CBuilderToolboxDlg*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_strCategory, QStringLiteral("fractures"));
    EXPECT_FALSE(box->m_bBedRestrictedOwner);
}

// What each kind's Toolbox lists, and the entry a pick hands over; the items
// show the symbol their text names.
TEST_F(Favourites, ToolboxListsEachKindsEntriesWithPictures) {
    f.dict.m_sedStructs = {QStringLiteral("lam:rl"), QStringLiteral("oth:lc")};
    f.dict.m_traceFossils = {QStringLiteral("sk")};
    f.dict.m_bioturbationSymbols = {QStringLiteral("biotrbc")};
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("sedstructs"), {"rl xlam [lam:rl]", "lc c_other [oth:lc]"}},
        {QStringLiteral("tracefossils"), {"sk trace fossils [sk]"}},
        {QStringLiteral("bio"), {"biotrbc c_other [biotrbc]"}},
    };
    for (const auto& [word, want] : cases) {
        CBuilderToolboxDlg box(f.log.doc.get(), word, true);
        QStringList got;
        for (int i = 0; i < box.m_pList->count(); ++i)
            got << box.m_pList->item(i)->text();
        EXPECT_EQ(got, want) << word.toStdString();
    }
    // A user category lists its KV_FAVORITES rows, or else its choice entries.
    choices(QStringLiteral("marks"), 2, QStringLiteral("m"));
    {
        CBuilderToolboxDlg all(f.log.doc.get(), QStringLiteral("marks"), false);
        ASSERT_EQ(all.m_pList->count(), 2);
        EXPECT_EQ(all.m_pList->item(1)->text(), QStringLiteral("m01 marks [marks:m01]"));
    }
    f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('marks', 'm00', 'x')"));
    CBuilderToolboxDlg own(f.log.doc.get(), QStringLiteral("marks"), false);
    ASSERT_EQ(own.m_pList->count(), 1);
    EXPECT_EQ(own.m_pList->item(0)->text(), QStringLiteral("m00 marks [marks:m00]"));

    // An item draws the symbol its text names.
    f.tile(QStringLiteral("rl xlam"), kv::RGB(0, 150, 0));
    CBuilderToolboxDlg sed(f.log.doc.get(), QStringLiteral("sedstructs"), true);
    sed.resize(200, 300);
    sed.show();
    const QImage shot = sed.m_pList->grab().toImage();
    EXPECT_GT(kvtest::CountNear(shot, shot.rect(), kv::RGB(0, 150, 0), 30), 20);
}

// Builders of other libraries open the Toolbox by name with their selection
// operation; a pick reaches it only while that builder is the document's.
TEST_F(Favourites, RegisteredToolboxServesTheRockTypeBuilder) {
    f.dict.m_rockTypes = {QStringLiteral("rock:ss"), QStringLiteral("rock:sh")};
    QDialog owner;
    QStringList picked;
    kv::DialogArgs args;
    args.key = QStringLiteral("rock");
    args.context = f.log.doc.get();
    args.parent = &owner;
    args.in = std::function<void(const QString&)>([&](const QString& e) { picked << e; });
    ASSERT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kToolbox, args), kv::IdOk);
    auto* box = owner.findChild<CBuilderToolboxDlg*>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->m_pList->count(), 2);
    EXPECT_EQ(box->m_pList->item(1)->text(), QStringLiteral("sh rock [rock:sh]"));
    // Not the document's builder yet: nothing is handed over and Esc keeps it open.
    EXPECT_FALSE(box->OnSelchangeFavorite(1));
    box->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(owner.findChild<CBuilderToolboxDlg*>(), box);
    f.log.doc->m_pModelessDialog = &owner;
    f.log.doc->m_modelessKind = 3;
    EXPECT_TRUE(box->OnSelchangeFavorite(1));
    EXPECT_EQ(picked, QStringList({"rock:sh"}));
    // Opening again closes it.
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kToolbox, args), kv::IdCancel);
    EXPECT_EQ(owner.findChild<CBuilderToolboxDlg*>(), nullptr);
    f.log.doc->m_pModelessDialog = nullptr;
    f.log.doc->m_modelessKind = 0;
}

// A Toolbox opened while its builder is being built waits for the builder:
// shown once the builder is shown and placed (its opener moves it right after
// the show), beside it, top to top; not beside where the builder stood before.
TEST_F(Favourites, AToolboxOpenedWithItsBuilderStandsBesideItsPlace) {
    QDialog owner;
    owner.resize(200, 150);
    owner.move(10, 10);
    kv::DialogArgs args;
    args.key = QStringLiteral("rock");
    args.context = f.log.doc.get();
    args.parent = &owner;
    ASSERT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kToolbox, args), kv::IdOk);
    auto* box = owner.findChild<CBuilderToolboxDlg*>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    owner.show();
    owner.move(120, 160);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->isVisible());
    const QRect b = owner.frameGeometry(), t = box->frameGeometry();
    EXPECT_EQ(t.top(), b.top());
    EXPECT_FALSE(t.intersects(b));
    EXPECT_LE(std::min(std::abs(t.left() - b.right()), std::abs(b.left() - t.right())), 10);
}

// The shared corner: a stored position of 0 or less opens at 10, one past the
// desktop is pulled back, a move past the main window's right edge is kept
// inside it, and the last Toolbox closed writes it.
TEST_F(Favourites, ToolboxPositionIsSharedAndKeptInside) {
    auto& ini = kv::profile();
    const QString s = QStringLiteral("Dialog positions");
    ini.writeInt(s, QStringLiteral("BdrTbxX"), 0);
    ini.writeInt(s, QStringLiteral("BdrTbxY"), -7);
    {
        CBuilderToolboxDlg box(f.log.doc.get(), QStringLiteral("bio"), false);
        EXPECT_EQ(box.pos(), QPoint(10, 10));
    }
    const QRect desk = QGuiApplication::primaryScreen()->geometry();
    ini.writeInt(s, QStringLiteral("BdrTbxX"), desk.right() + 500);
    ini.writeInt(s, QStringLiteral("BdrTbxY"), 40);
    QWidget main;
    main.setGeometry(0, 0, 400, 300);
    SetMainWindow(&main);
    {
        CBuilderToolboxDlg box(f.log.doc.get(), QStringLiteral("bio"), false);
        EXPECT_LE(box.x(), desk.left() + desk.width() - 300);
        EXPECT_EQ(box.y(), 40);
        box.resize(100, 200);
        box.show();
        box.move(380, 50);
        QCoreApplication::processEvents();
        EXPECT_LE(CBuilderToolboxDlg::SharedPosition().x() + box.frameGeometry().width(), 400);
    }
    SetMainWindow(nullptr);
    EXPECT_LE(ini.readInt(s, QStringLiteral("BdrTbxX"), 0) + 100, 400);
    EXPECT_EQ(ini.readInt(s, QStringLiteral("BdrTbxX"), 0), CBuilderToolboxDlg::SharedPosition().x());
}

// A user layer's menu offers at most the favourites that stay below the
// abundance commands, those of its own category in short-form order.
TEST(UserLayerMenu, OffersAtMostNinetyFavourites) {
    SymbolFixture f(68);
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Marks'"));
    // Every favourite reaches one library symbol through its reference.
    f.tile(QStringLiteral("mark marks"), kv::kBlack);
    for (int i = 0; i < 95; ++i) {
        f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('marks', ?, ?)"),
               {QStringLiteral("s%1").arg(i), QStringLiteral("l%1").arg(i)});
        f.dict.m_symbolRefs.insert(QStringLiteral("s%1 marks").arg(i), QStringLiteral("mark marks"));
    }
    f.exec(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('bars', 'b0', 'b')"));
    f.dict.m_symbolRefs.insert(QStringLiteral("b0 bars"), QStringLiteral("mark marks"));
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
    EXPECT_EQ(menu[0].children[0].text, QStringLiteral("s0"));
    EXPECT_EQ(menu[0].children[2].text, QStringLiteral("s10"));
    // An empty category offers none, though the cache holds this one's.
    EXPECT_TRUE(KindFavourites(&f.dict, f.log.doc.get(), 68, QString()).isEmpty());
    // The well cache's favourites are read again for the next menu: the
    // picker may have rewritten them.
    f.exec(QStringLiteral("DELETE FROM KV_FAVORITES WHERE SHORT_FORM <> 's0'"));
    menu.clear();
    view->AddContextMenuItems(menu);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].children.size(), 1u);
}

// The library symbol a menu favourite shows, by its kind's key: the stored
// code turned into the library word, translated through the references.
TEST(FavouriteMenus, EachKindKeysItsLibraryWord) {
    CDBDictionary dict;
    const std::vector<std::tuple<int, QString, QString>> cases = {
        {29, "lam:rl", "rl xlam"},          {34, "oth:lc", "lc c_other"},
        {31, "sk", "sk trace fossils"},     {41, "biotrbc", "biotrbc c_other"},
        {59, "IA", "ia geo perm"},          {55, "frac:op", "op fractures"},
        {53, "diagenesis:py", "py diagenesis"}, {36, "tbd:sltst", "sltst"},
        {37, "mtx:mi", "mi mtx"},           {68, "marks:m1", "m1 marks"},
        {37, "rkc:gl", "gl grain"}, // through its reference
    };
    dict.m_symbolRefs.insert(QStringLiteral("gl rkc"), QStringLiteral("gl grain"));
    for (const auto& [type, entry, key] : cases) {
        EXPECT_EQ(FavouriteMenuSymbol(&dict, type, entry), nullptr) << entry.toStdString();
        dict.m_symbols[key] = std::make_unique<kv::CSymbol>();
        EXPECT_EQ(FavouriteMenuSymbol(&dict, type, entry), dict.m_symbols[key].get()) << entry.toStdString();
    }
}
