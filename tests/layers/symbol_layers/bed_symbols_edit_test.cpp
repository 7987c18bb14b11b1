// Editing bed symbols with synthetic mouse gestures and the builder: every
// action writes the bed once, with one undo step, and a refused or failed
// write leaves the cache and the table as they were.
#include "app/log_windows.h"
#include "data/lith_interval_buffer.h"
#include "symbol_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using kv::symlayers::CBRCoreSymbolParentDlg;
using kv::symlayers::CBRSymbolViewParent;
using kvtest::SymbolFixture;

namespace {

// Drives one layer of kind 29 by mouse gestures and builder calls, then compares two views of the
// result: the stored rows and the entry in the view's interval buffer. The constructor sets up two
// adjoining beds and one library tile. A test seeds its symbols first and then calls open(), which
// builds and renders the pane, takes the view from layer 0 and opens its builder with trof xlam at
// Common chosen. After that, gestures go through the pane, while the raw view and builder pointers
// serve for direct calls and checks.
class BedSymbolEdit : public ::testing::Test {
protected:
    BedSymbolEdit() : f(29) {
        f.bed(1002, 1030);
        f.bed(1030, 1060);
        f.tile(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
    }
    // Seed symbols before this call, because the pane is built and rendered here. It returns void
    // because ASSERT_NE can only be used in a function without a return value.
    void open() {
        pane = f.pane();
        f.render(*pane);
        view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
        builder = view->OpenBuilder();
        ASSERT_NE(builder, nullptr);
        builder->SetChosenSymbol(QStringLiteral("trof"), QStringLiteral("xlam"));
        builder->SelectAbundance(QStringLiteral("Common"));
    }
    // Columns come back joined with a bar, and DISPLAY_X has a bar of its own. In "trof
    // xlam|0.42|3.00|1005.00,1006.00" the name is followed by position 0.42 and abundance 3.00
    // (Common), then top and base. Further symbols of the same type extend both lists, separated
    // by spaces, so the nth pair of one belongs to the nth pair of the other.
    QStringList rows() {
        return f.column(QStringLiteral("SELECT OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE "
                                       "WHERE CATEGORY = 'cra' ORDER BY OBJ_TYPE"));
    }
    // Reads the buffer and not the table, so a test can tell a stale cache from a stale row. The
    // pointer leads into the buffer's own list, so fetch it again after an edit instead of keeping
    // it. Null means the bed has no entry in that slot.
    const LithSubRow* cachedEntry(int bed = 0) {
        const CLithIntervalData* iv = view->m_pBuffer->GetAt(bed);
        const auto& list = iv->m_Components.front().m_CategoryTypes[5];
        return list.empty() ? nullptr : &list.front();
    }

    // Declared before pane, so it is destroyed after it: the pane goes while the fixture it came
    // from still exists.
    SymbolFixture f;
    std::unique_ptr<CPaneView> pane;
    CBRSymbolViewParent* view = nullptr;
    CBRCoreSymbolParentDlg* builder = nullptr;
};

} // namespace

// Does without open(), which would open the builder itself and prove nothing about the double
// click.
TEST_F(BedSymbolEdit, DoubleClickOpensTheBuilderOfItsKind) {
    pane = f.pane();
    f.render(*pane);
    view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    f.doubleClick(*pane, 45, f.y(1005));
    EXPECT_EQ(f.log.doc->m_modelessKind, 17);
    EXPECT_NE(view->Builder(), nullptr);
    EXPECT_TRUE(rows().isEmpty()); // opening adds nothing
}

// Click, drag, move, Ctrl-resize and undo/redo, the rows checked after each.
TEST_F(BedSymbolEdit, MouseGesturesWriteOneBedEach) {
    open();
    // With snapping on, a new symbol may start at a neighbour's edge instead of at the depth
    // pressed.
    builder->m_bSnapToNearest = false;
    // A click without a drag adds a symbol one metre thick, here 1005 to 1006.
    f.click(*pane, 45, f.y(1005));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00|1005.00,1006.00"}));

    // Press and release give top and base. Pixel 85 falls in column 0.83, and since the type is
    // the same the symbol joins the existing row.
    f.drag(*pane, 85, f.y(1010), 85, f.y(1014));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1005.00,1006.00 1010.00,1014.00"}));

    // A move keeps the thickness.
    f.drag(*pane, 50, f.y(1005) + 5, 50, f.y(1008) + 5);
    // Both ends of the drag lie five pixels lower than the depths named, so the shift is still
    // exactly three metres: 1005 to 1006 becomes 1008 to 1009. Pixel 50 at both ends keeps column
    // 0.42.
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1008.00,1009.00 1010.00,1014.00"}));

    // Select with a click, then Ctrl-drag the frame's lower left handle down two metres.
    f.click(*pane, 50, f.y(1008) + 5);
    // The handles belong to the frame of the selected symbol, so the resize below depends on this
    // click having selected it.
    ASSERT_TRUE(builder->m_bSelected);
    // The last argument carries the modifier key, 0x8 for Ctrl. Pressing two pixels above the base
    // grabs the handle; the base goes from 1009 to 1011 and the top stays at 1008.
    f.drag(*pane, 42, f.y(1009) - 2, 42, f.y(1011) - 2, 0x8);
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1008.00,1011.00 1010.00,1014.00"}));

    // Moving onto the other symbol is refused.
    builder->ClearSelection();
    // Forty pixels across lead from column 0.42 to 0.83, and two metres down would give 1010 to
    // 1013, which overlaps the symbol at 1010 to 1014.
    f.drag(*pane, 50, f.y(1009), 90, f.y(1011));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1008.00,1011.00 1010.00,1014.00"}));

    // This takes back the resize, which shows that the refused move left no undo step.
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1008.00,1009.00 1010.00,1014.00"}));
    // These two take back the move and then the second add, leaving the first symbol where it was
    // clicked.
    f.log.doc->OnUndo();
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00|1005.00,1006.00"}));
    f.log.doc->OnRedo();
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.83|3.00|1005.00,1006.00 1010.00,1014.00"}));
    // The refused move is silent too: it shows no message.
    EXPECT_TRUE(f.ui->boxes.empty());
}

// A drag of 9 pixels across stays in its column, one of 10 goes to the next.
TEST_F(BedSymbolEdit, MovesSnapToTheNearerColumn) {
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.42|3.00"),
                QStringLiteral("1005.00,1007.00"));
    open();
    // Columns 0.42 and 0.83 lie forty pixels apart, with 0.62 midway, so neighbours are about
    // twenty pixels apart and the change comes at ten.
    f.drag(*pane, 45, f.y(1006), 54, f.y(1006));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00|1005.00,1007.00"}));
    f.drag(*pane, 45, f.y(1006), 55, f.y(1006));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.62|3.00|1005.00,1007.00"}));
}

// With Snap To Nearest a new symbol pressed just below another starts at its base.
TEST_F(BedSymbolEdit, SnapToNearestStartsAtTheNeighboursEdge) {
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.42|3.00"),
                QStringLiteral("1005.00,1007.00"));
    open();
    builder->m_bSnapToNearest = true;
    // The press is a metre below the neighbour's base and in its column, so the new top becomes
    // 1007 instead of 1008. The base stays at the depth of release, 1012.
    f.drag(*pane, 45, f.y(1008), 45, f.y(1012));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.42|3.00 0.42|3.00|1005.00,1007.00 1007.00,1012.00"}));
}

// The abundances 1, 2 and 3 differ so that the undo check also shows each symbol getting its own
// value back, in the old order.
TEST_F(BedSymbolEdit, ShiftDragOverThreeSymbolsIsOneUndoStep) {
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"),
                QStringLiteral("0.00|1.00 0.00|2.00 0.00|3.00"),
                QStringLiteral("1005.00,1006.00 1010.00,1011.00 1015.00,1016.00"));
    open();
    // With 0x4 for Shift the drag spans a rectangle. It runs from 1004 to 1017 across column 0.00
    // and so encloses the three symbols.
    f.drag(*pane, 5, f.y(1004), 15, f.y(1017), 0x4);
    EXPECT_TRUE(rows().isEmpty());
    // One question covers the whole group, not one per symbol.
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Confirm Multiple Delete"));
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.00|1.00 0.00|2.00 0.00|3.00|1005.00,1006.00 1010.00,1011.00 "
                                   "1015.00,1016.00"}));
    QString label;
    // A single undo restored the three symbols, and nothing may be left to undo; a delete written
    // symbol by symbol would leave further steps.
    EXPECT_FALSE(f.log.doc->m_pUndoRedo->CanUndo(&label)) << label.toStdString();
}

// A failing write shows one message and leaves cache and table as they were.
TEST_F(BedSymbolEdit, FailedWriteKeepsCacheAndTable) {
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.00|1.00"),
                QStringLiteral("1005.00,1006.00"));
    open();
    // Renaming the table makes writes to it fail, while the beds already read stay in the buffer
    // for the builder to work on.
    f.exec(QStringLiteral("ALTER TABLE KV_LITH_CATEGORY_TYPE RENAME TO KV_LITH_CATEGORY_GONE"));
    f.click(*pane, 45, f.y(1020));
    builder->ClearSelection();
    // The add has failed; now the stored symbol is selected so that a change in place is tried as
    // well. A result of 0 or more means a symbol was found.
    ASSERT_TRUE(builder->SelectBedAt(1005.5, QPoint(5, f.y(1005) + 5), true) >= 0);
    EXPECT_FALSE(builder->UpdateAbundance(QStringLiteral("Abundant")));
    // One message for the failed add and one for the failed abundance change.
    EXPECT_EQ(f.ui->boxes.size(), 2u);
    ASSERT_NE(cachedEntry(), nullptr);
    ASSERT_EQ(cachedEntry()->m_Items.size(), 1u);
    // Still 1 (Trace): the new abundance must not reach the buffer when the write fails.
    EXPECT_EQ(cachedEntry()->m_Items[0].count, 1);
    // The table needs its name back before rows() can read it.
    f.exec(QStringLiteral("ALTER TABLE KV_LITH_CATEGORY_GONE RENAME TO KV_LITH_CATEGORY_TYPE"));
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.00|1.00|1005.00,1006.00"}));
}

// A list past 1000 characters is refused whole; nothing is dropped.
TEST_F(BedSymbolEdit, TooLongListIsRefused) {
    QStringList xs, ys;
    // Each depth pair takes 15 characters, so 62 pairs with 61 spaces make 991, just under the
    // limit. One more pair with its space would make 1007. The last symbol ends at 1026.50, still
    // inside the bed.
    for (int i = 0; i < 62; ++i) {
        xs << QStringLiteral("0.00|0.00");
        ys << QStringLiteral("%1,%2").arg(1002.0 + i * 0.4, 0, 'f', 2).arg(1002.1 + i * 0.4, 0, 'f', 2);
    }
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), xs.join(' '), ys.join(' '));
    open();
    const QStringList before = rows();
    builder->m_bSnapToNearest = false;
    // Column 0.83 is empty, as the seeded symbols stand in 0.00, so the length and not an overlap
    // is what refuses this add.
    f.click(*pane, 85, f.y(1020));
    EXPECT_EQ(rows(), before);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Too many symbols."));
    EXPECT_EQ(cachedEntry()->m_Items.size(), 62u);
}

// Save with a selection changes that symbol in place, so the refused depths must leave it ready
// for the valid pair that follows.
TEST_F(BedSymbolEdit, SaveRefusesTopNotAboveBaseAndNamesKeepApostrophes) {
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.00|1.00"),
                QStringLiteral("1005.00,1006.00"));
    open();
    ASSERT_GE(builder->SelectBedAt(1005.5, QPoint(5, f.y(1005) + 5), true), 0);
    // Equal depths are refused as well as reversed ones.
    for (const auto& [top, base] : std::vector<std::pair<QString, QString>>{{"1008", "1008"}, {"1009", "1007"}}) {
        builder->m_pTop->setText(top);
        builder->m_pBase->setText(base);
        EXPECT_FALSE(builder->SaveSymbols());
    }
    builder->m_pTop->setText(QStringLiteral("1004"));
    builder->m_pBase->setText(QStringLiteral("1007"));
    EXPECT_TRUE(builder->SaveSymbols()); // the selection's own abundance (Trace) stays
    EXPECT_EQ(rows(), QStringList({"trof xlam|0.00|1.00|1004.00,1007.00"}));

    // Without a selection the next click adds a symbol instead of working on the one just saved.
    builder->ClearSelection();
    // The apostrophe would end a quoted SQL text early if the name were pasted into the statement
    // unescaped.
    builder->SetChosenSymbol(QStringLiteral("o'k"), QStringLiteral("xlam"));
    builder->m_bSnapToNearest = false;
    f.click(*pane, 45, f.y(1020));
    // The new symbol gets abundance 1.00, not the Common set by open(): selecting the Trace symbol
    // changed what the builder holds. A different type makes a row of its own.
    EXPECT_EQ(rows(), QStringList({"o'k xlam|0.42|1.00|1020.00,1021.00", "trof xlam|0.00|1.00|1004.00,1007.00"}));
}

// The user kind refuses an add when its category has no code.
TEST(BedUserSymbols, AddWithoutCategoryCodeIsRefused) {
    SymbolFixture f(69);
    // The layer names a category, but no KV_SYMBOL_REFERENCE row is added to give it a code; the
    // builders' test at the end adds one and its save succeeds.
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Minerals'"));
    f.bed(1002, 1030);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    auto* b = view->OpenBuilder();
    ASSERT_NE(b, nullptr);
    b->SetChosenSymbol(QStringLiteral("q"), QStringLiteral("minerals"));
    b->m_bSnapToNearest = false;
    f.click(*pane, 45, f.y(1010));
    // Read without a category filter, so a row stored under an empty or wrong code would show up
    // too.
    EXPECT_TRUE(f.column(QStringLiteral("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE")).isEmpty());
    EXPECT_EQ(f.ui->boxes.size(), 1u);
}

// Context commands: an abundance and a favourite re-type the entry under the menu.
TEST(BedRockAccessories, ContextCommandsGradeAndRetype) {
    SymbolFixture f(36);
    // A favourite without a library symbol gets no item; the next keeps its number.
    f.dict.m_accessories = {QStringLiteral("rkc:nosym"), QStringLiteral("rkc:glauc")};
    f.tile(QStringLiteral("glauc rkc"), kv::RGB(0, 150, 0));
    f.bed(1002, 1030);
    f.bedSymbol(1002, 1030, QStringLiteral("cem_"), QStringLiteral("calc"), QStringLiteral("0.00|1.00"),
                QStringLiteral("1005.00,1010.00"));
    auto pane = f.pane();
    f.render(*pane);
    auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
    ASSERT_NE(view->OpenBuilder(), nullptr);
    // Pixel 5 and depth 1007 hit the seeded calc symbol, which the two commands below then work
    // on.
    ASSERT_TRUE(view->ShowContextMenu(0, 5, f.y(1007)));
    ASSERT_FALSE(view->m_lastMenu.empty());
    EXPECT_EQ(view->m_lastMenu[0].text, QStringLiteral("Rock Accessories"));
    ASSERT_EQ(view->m_lastMenu[0].children.size(), 1u);
    const LayerMenuItem& item = view->m_lastMenu[0].children[0];
    // The number follows the favourite's place in m_accessories, where glauc is second, and not
    // its place in the menu, where it is the sole item. Otherwise the command would pick the wrong
    // favourite.
    EXPECT_EQ(item.id, 231);
    ASSERT_FALSE(item.picture.isNull());
    EXPECT_GT(kvtest::CountNear(item.picture, item.picture.rect(), kv::RGB(0, 150, 0), 30), 10);
    // This raises the abundance from 1.00 to 4.00. The next command must still find the same entry
    // after that write.
    EXPECT_TRUE(view->OnCommand(314));
    EXPECT_TRUE(view->OnCommand(231));
    // The category code changes with the type, from cem_ to rkc_, and a single row shows that the
    // old entry did not stay behind.
    EXPECT_EQ(f.column(QStringLiteral("SELECT CATEGORY, OBJ_TYPE, DISPLAY_X FROM KV_LITH_CATEGORY_TYPE")),
              QStringList({"rkc_|glauc|0.00|4.00"}));
}

// Deleting a diagenesis symbol empties the builder's Top and Base; a
// sedimentary structure delete leaves them as typed.
TEST(BedSymbolDelete, DiagenesisEmptiesTopAndBase) {
    for (const int type : {53, 29}) {
        SymbolFixture f(type);
        f.bed(1002, 1030);
        const bool dia = type == 53;
        f.tile(dia ? QStringLiteral("qtz diagenesis") : QStringLiteral("trof xlam"), kv::kBlack);
        f.bedSymbol(1002, 1030, dia ? QStringLiteral("dia_") : QStringLiteral("cra"),
                    dia ? QStringLiteral("qtz") : QStringLiteral("trof xlam"), QStringLiteral("0.42|3.00"),
                    QStringLiteral("1005.00,1007.00"));
        auto pane = f.pane();
        f.render(*pane);
        auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
        CBRCoreSymbolParentDlg* builder = view->OpenBuilder();
        ASSERT_NE(builder, nullptr) << type;
        builder->m_pTop->setText(QStringLiteral("1005"));
        builder->m_pBase->setText(QStringLiteral("1007"));
        // Pixel 90 is outside the symbol's column, so the call returns false and deletes nothing,
        // although the depth matches.
        EXPECT_FALSE(builder->DeleteSymbolAt(QPoint(90, f.y(1006)))) << type; // nothing there
        ASSERT_TRUE(builder->DeleteSymbolAt(QPoint(50, f.y(1006)))) << type;
        EXPECT_TRUE(f.column(QStringLiteral("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE")).isEmpty()) << type;
        // Compares two booleans: the field must be empty for kind 53 and must still hold its text
        // for kind 29.
        EXPECT_EQ(builder->m_pTop->text().isEmpty(), type == 53) << type;
        EXPECT_EQ(builder->m_pBase->text().isEmpty(), type == 53) << type;
        // Closes the builder before this turn's pane and fixture are destroyed.
        f.log.doc->CloseModelessDialog();
    }
}

// The favourites of trace fossils and permeability classes are bare short
// forms: a re-type from the menu keeps a name the layer draws.
TEST(BedRockAccessories, BareFavouritesRetypeToDrawnNames) {
    // The two kinds store names differently. Kind 31 keeps the type word, so "track" must become
    // "track trace fossils". Kind 42 stores the bare "IB", though its library tile is keyed "IB
    // geo perm".
    struct Case {
        int kind;
        const char* category;
        const char* stored;
        const char* favourite;
        const char* tile;
        const char* retyped;
    } cases[] = {
        {31, "tr fs", "burrow trace fossils", "track", "track trace fossils", "track trace fossils"},
        {42, "geo_", "IA", "IB", "IB geo perm", "IB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SymbolFixture f(c.kind);
        f.dict.m_traceFossils = {QStringLiteral("track")};
        f.dict.m_classes = {QStringLiteral("IB")};
        f.tile(QString::fromLatin1(c.tile), kv::RGB(0, 150, 0));
        f.bed(1002, 1030);
        f.bedSymbol(1002, 1030, QString::fromLatin1(c.category), QString::fromLatin1(c.stored),
                    QStringLiteral("0.00|1.00"), QStringLiteral("1005.00,1010.00"));
        auto pane = f.pane();
        f.render(*pane);
        auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
        auto* b = view->OpenBuilder();
        ASSERT_NE(b, nullptr);
        // As the menu's favourite command does it.
        ASSERT_TRUE(b->SetTypeFromFavourite(QString::fromLatin1(c.favourite)));
        // Selecting the old symbol comes after the favourite is set. The favourite is kept in
        // m_strFavCode and m_strFavShort, from which the re-type below takes it.
        ASSERT_GE(b->SelectBedAt(1007, QPoint(5, f.y(1007)), true), 0);
        EXPECT_TRUE(b->ChangeSymbolType(b->m_strFavCode, b->m_strFavShort));
        EXPECT_EQ(f.column(QStringLiteral("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE")),
                  QStringList({QString::fromLatin1(c.retyped)}));
        if (c.kind == 31) { // the layer draws the re-typed symbol
            const QImage shot = f.render(*pane);
            EXPECT_GT(kvtest::CountNear(shot, shot.rect(), kv::RGB(0, 150, 0), 30), 10);
        }
    }
}

// In every bed builder, Save with nothing selected adds the symbol the window
// shows once: the window then holds what it added, so a Save again stores it
// as it is and a changed abundance changes it in place. The kinds come from
// the kinds' own table.
TEST(BedSymbolBuilders, ASecondSaveKeepsTheSymbolTheFirstAdded) {
    // Looping over the table brings a newly added kind under this test without a change here.
    for (const auto& k : kv::symlayers::BedKinds()) {
        SCOPED_TRACE(k.type);
        SymbolFixture f(k.type);
        // The user kind draws a category of the user's, known by its code.
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Minerals'"));
        // Gives the user's category its code, u01, without which the user kind refuses to add.
        f.exec(QStringLiteral("INSERT INTO KV_SYMBOL_REFERENCE (SHORT_FORM, CATEGORY, REF_SHORT_FORM, REF_CATEGORY) "
                              "VALUES ('q', 'minerals', 'q', 'u01')"));
        f.bed(1002, 1030);
        auto pane = f.pane();
        f.render(*pane);
        auto* view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
        CBRCoreSymbolParentDlg* builder = view->OpenBuilder();
        ASSERT_NE(builder, nullptr);
        builder->ClearSelection();
        // Kinds 36 and 29 offer symbols from several library categories, so the choice has to name
        // one; the others are given an empty category.
        builder->SetChosenSymbol(QStringLiteral("q"), k.type == 36   ? QStringLiteral("cem")
                                                      : k.type == 29 ? QStringLiteral("xlam")
                                                                     : QString());
        builder->SelectAbundance(QStringLiteral("Common"));
        ASSERT_TRUE(builder->isVisible());
        kv::HoldsTyping(builder); // its fields are watched from here
        // Cleared first, since typed keys would otherwise be added to text already there. Key
        // clicks are used because setText does not count as user editing in Qt.
        for (QLineEdit* field : {builder->m_pTop, builder->m_pBase}) {
            field->clear();
            QTest::keyClicks(field, field == builder->m_pTop ? QStringLiteral("1004") : QStringLiteral("1006"));
        }
        const QString entries = QStringLiteral("SELECT CATEGORY, OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM "
                                               "KV_LITH_CATEGORY_TYPE ORDER BY CATEGORY, OBJ_TYPE");
        ASSERT_TRUE(builder->SaveSymbols()) << (f.ui->boxes.empty() ? "" : f.ui->boxes.back().text.toStdString());
        const QStringList once = f.column(entries);
        ASSERT_EQ(once.size(), 1);
        // A duplicate could also hide inside the one row's list, so the depth pair is counted as
        // well as the rows.
        ASSERT_EQ(once.front().count(QStringLiteral("1004.00,1006.00")), 1) << once.front().toStdString();
        EXPECT_FALSE(kv::HoldsTyping(builder)) << "what was saved is still taken for typing";
        // The first Save left its symbol selected, so this one rewrites it with the same values.
        EXPECT_TRUE(builder->SaveSymbols());
        EXPECT_EQ(f.column(entries), once) << "a second Save added the symbol again";
        builder->SelectAbundance(QStringLiteral("Abundant"));
        EXPECT_TRUE(builder->SaveSymbols());
        const QStringList changed = f.column(entries);
        ASSERT_EQ(changed.size(), 1);
        // The depths must still occur once: a changed abundance may not add a second symbol beside
        // the first.
        EXPECT_EQ(changed.front().count(QStringLiteral("1004.00,1006.00")), 1) << changed.front().toStdString();
        EXPECT_NE(changed, once) << "the abundance was not changed";
        f.log.doc->CloseModelessDialog();
    }
}
