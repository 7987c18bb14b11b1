// The builders' picture lists: each kind lists the choice rows of its own
// categories that have a library symbol, one choice at a time, and a
// favourite or Toolbox pick selects in the list of its category.
#include "forms/symbol_choice.h"
#include "symbol_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kv::symlayers;
using kvtest::SymbolFixture;

namespace {

QStringList itemsOf(const CBmpChoiceCbx* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->QComboBox::itemText(i);
    return out;
}

QPushButton* button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Sedimentary structure choices with symbols, a bioturbation entry among the
// "Other" rows, and one choice without a symbol.
void seedSedimentary(SymbolFixture& f) {
    f.choice(QStringLiteral("xbed"), QStringLiteral("pb"), QStringLiteral("planar bedding"));
    f.choice(QStringLiteral("xlam"), QStringLiteral("rl"), QStringLiteral("ripple lamination"));
    f.choice(QStringLiteral("xlam"), QStringLiteral("nosym"), QStringLiteral("no picture"));
    f.choice(QStringLiteral("c_other"), QStringLiteral("lc"), QStringLiteral("load casts"));
    f.choice(QStringLiteral("c_other"), QStringLiteral("biotrbc"), QStringLiteral("common bioturbated"));
    for (const char* key : {"pb xbed", "rl xlam", "lc c_other", "biotrbc c_other"})
        f.tile(QLatin1String(key), kv::kBlack);
}

} // namespace

TEST(BuilderLists, SedimentaryBuilderHasThreeListsOneChoiceAtATime) {
    SymbolFixture f(29);
    seedSedimentary(f);
    f.bed(1002, 1030);
    auto pane = f.pane();
    f.render(*pane);
    CBRCoreSymbolParentDlg* b = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get())->OpenBuilder();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_lists.m_boxes.size(), 3u);
    EXPECT_EQ(b->m_lists.m_specs[1].label, QStringLiteral("Laminations / Cross Laminations"));
    EXPECT_EQ(itemsOf(b->m_lists.m_boxes[0]), QStringList({"pb [planar bedding]"}));
    EXPECT_EQ(itemsOf(b->m_lists.m_boxes[1]), QStringList({"rl [ripple lamination]"})); // no symbol, no entry
    EXPECT_EQ(itemsOf(b->m_lists.m_boxes[2]), QStringList({"lc [load casts]"}));      // bioturbation stays out
    ASSERT_NE(button(b, QStringLiteral("Edit Favorites")), nullptr);
    EXPECT_TRUE(button(b, QStringLiteral("Edit Favorites"))->isVisibleTo(b));

    emit b->m_lists.m_boxes[0]->activated(0);
    EXPECT_EQ(b->m_strChosenShort, QStringLiteral("pb"));
    EXPECT_EQ(b->m_strChosenLibCategory, QStringLiteral("xbed"));
    emit b->m_lists.m_boxes[2]->activated(0);
    EXPECT_EQ(b->m_lists.m_boxes[0]->currentIndex(), -1);
    EXPECT_EQ(b->m_strChosenLibCategory, QStringLiteral("c_other"));

    // A favourite stored with "lam" selects in the laminations list.
    EXPECT_TRUE(b->SetTypeFromFavourite(QStringLiteral("lam:rl")));
    EXPECT_EQ(b->m_lists.m_boxes[1]->currentIndex(), 0);
    EXPECT_EQ(b->m_lists.m_boxes[2]->currentIndex(), -1);
    EXPECT_EQ(b->m_strChosenLibCategory, QStringLiteral("xlam"));
}

// Bioturbation lists only the bioturbated "Other" entries and has no
// favourites page; the free-standing one stores its rows as "bio".
TEST(BuilderLists, BioturbationListsBioturbatedEntriesOnly) {
    for (const int type : {41, 44}) {
        SymbolFixture f(type);
        seedSedimentary(f);
        f.bed(1002, 1030);
        auto pane = f.pane();
        f.render(*pane);
        QDialog* dlg = nullptr;
        SymbolChoiceLists* lists = nullptr;
        QString chosen;
        if (type == 41) {
            auto* b = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get())->OpenBuilder();
            ASSERT_NE(b, nullptr);
            dlg = b;
            lists = &b->m_lists;
            emit lists->m_boxes[0]->activated(0);
            chosen = b->m_strChosenLibCategory;
        } else {
            auto* d = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get())->OpenDialog();
            ASSERT_NE(d, nullptr);
            dlg = d;
            lists = &d->m_lists;
            emit lists->m_boxes[0]->activated(0);
            chosen = d->m_strChosenCategory;
        }
        ASSERT_EQ(lists->m_boxes.size(), 1u) << type;
        EXPECT_EQ(itemsOf(lists->m_boxes[0]), QStringList({"biotrbc [common bioturbated]"})) << type;
        EXPECT_EQ(chosen, type == 41 ? QStringLiteral("c_other") : QStringLiteral("bio"));
        EXPECT_FALSE(button(dlg, QStringLiteral("Edit Favorites"))->isVisibleTo(dlg)) << type;
    }
}

// Rock accessories: seven lists; components split by their choice category,
// matrix and cement keyed by their codes.
TEST(BuilderLists, RockAccessoryListsSplitComponents) {
    SymbolFixture f(37);
    f.choice(QStringLiteral("tbd"), QStringLiteral("sltst"), QStringLiteral("siltstone"));
    f.choice(QStringLiteral("rc grain"), QStringLiteral("qz"), QStringLiteral("quartz grains"));
    f.choice(QStringLiteral("rc fossil"), QStringLiteral("crin"), QStringLiteral("crinoids"));
    f.choice(QStringLiteral("matrix"), QStringLiteral("mi"), QStringLiteral("micrite"));
    f.choice(QStringLiteral("cement"), QStringLiteral("ca"), QStringLiteral("calcite"));
    // Components reach their symbols through the symbol references.
    f.dict.m_symbolRefs.insert(QStringLiteral("crin rkc"), QStringLiteral("crin fossil"));
    for (const char* key : {"sltst", "qz rkc", "crin fossil", "mi mtx", "ca cem"})
        f.tile(QLatin1String(key), kv::kBlack);
    auto pane = f.pane();
    f.render(*pane);
    CNBRSymbolDlgParent* d = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get())->OpenDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->m_lists.m_boxes.size(), 7u);
    const std::vector<QStringList> want = {{"sltst [siltstone]"}, {}, {"qz [quartz grains]"}, {"crin [crinoids]"},
                                           {},                    {"mi [micrite]"}, {"ca [calcite]"}};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(itemsOf(d->m_lists.m_boxes[i]), want[i]) << d->m_lists.m_specs[i].label.toStdString();
    emit d->m_lists.m_boxes[5]->activated(0);
    EXPECT_EQ(d->m_strChosenShort, QStringLiteral("mi"));
    EXPECT_EQ(d->m_strChosenCategory, QStringLiteral("mtx"));
    EXPECT_EQ(d->m_strChosenLong, QStringLiteral("micrite"));
    // A Toolbox pick of a component selects it in the list its reference's type word names.
    EXPECT_TRUE(d->SelectFavourite(QStringLiteral("rkc:crin")));
    EXPECT_EQ(d->m_lists.m_boxes[3]->currentIndex(), 0);
    EXPECT_EQ(d->m_lists.m_boxes[5]->currentIndex(), -1);
    EXPECT_EQ(d->m_strChosenCategory, QStringLiteral("rkc"));
    EXPECT_EQ(d->m_strChosenLong, QStringLiteral("crinoids"));
    // Without a reference the name holds no type word: nothing is chosen.
    EXPECT_FALSE(d->SelectFavourite(QStringLiteral("rkc:qz")));
    EXPECT_EQ(d->m_lists.m_boxes[2]->currentIndex(), -1);
    EXPECT_EQ(d->m_lists.m_boxes[3]->currentIndex(), -1);
    EXPECT_TRUE(d->m_strChosenShort.isEmpty());
    // Cement by its code; another code is a thin bed.
    EXPECT_TRUE(d->SelectFavourite(QStringLiteral("cem:ca")));
    EXPECT_EQ(d->m_lists.m_boxes[6]->currentIndex(), 0);
    EXPECT_EQ(d->m_strChosenCategory, QStringLiteral("cem"));
    EXPECT_TRUE(d->SelectFavourite(QStringLiteral("xyz:sltst")));
    EXPECT_EQ(d->m_lists.m_boxes[0]->currentIndex(), 0);
    EXPECT_EQ(d->m_lists.m_boxes[6]->currentIndex(), -1);
    EXPECT_EQ(d->m_strChosenCategory, QStringLiteral("tbd"));
}

// The interval-entry box reads as each dialog words it; user dialogs offer Edit Favorites.
TEST(BuilderLists, EntryDialogsWordTheirIntervalEntryBox) {
    const std::vector<std::pair<int, const char*>> cases = {
        {52, "Dbl Click Interval Entry Method"}, {68, "Dbl Click Interval Entry Method"},
        {54, "Dbl Click Interval Entry"},        {37, "Dbl Click Interval Entry"}};
    for (const auto& [type, text] : cases) {
        SymbolFixture f(type);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Marks'"));
        auto pane = f.pane();
        f.render(*pane);
        CNBRSymbolDlgParent* d = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get())->OpenDialog();
        ASSERT_NE(d, nullptr) << type;
        QStringList boxes;
        for (const QCheckBox* c : d->findChildren<QCheckBox*>())
            boxes << c->text();
        EXPECT_TRUE(boxes.contains(QLatin1String(text))) << type << boxes.join(u'/').toStdString();
        ASSERT_NE(button(d, QStringLiteral("Edit Favorites")), nullptr);
        EXPECT_TRUE(button(d, QStringLiteral("Edit Favorites"))->isVisibleTo(d)) << type;
        f.log.doc->CloseModelessDialog();
    }
}
