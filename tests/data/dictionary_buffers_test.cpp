// Choice lists, colours, symbols, favourites and layer display settings.
#include "data/dictionary_buffers.h"
#include "data/display_buffers.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Supplies an empty database and records message boxes. It creates no tables: each test creates
// the ones it needs from the set's own description before it inserts rows.
class DictionaryTest : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// Lookups that must always give a usable colour fall back to black, ID 8, when the name or ID is
// unknown or nothing is loaded. FindByName instead reports a missing name with -1, so a caller can
// tell the two cases apart.
TEST_F(DictionaryTest, ColourLookups) {
    CColorTypeSet s(&tdb.db());
    tdb.createTable(s);
    tdb->execute("INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) VALUES (8, 'Black', 0, 0, 0)");
    tdb->execute("INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) VALUES (1, 'Red', 255, 0, 0)");
    tdb->execute("INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) VALUES (9, 'Odd', 300, 1, 2)");
    CColorTypeSetBuffer b(&tdb.db());
    EXPECT_EQ(b.GetIdByName("red"), 8); // nothing loaded yet
    b.Load(0, 0);
    ASSERT_EQ(b.GetCount(), 3); // by ID: red, black, odd
    EXPECT_EQ(b.FindByName("RED"), 0);
    EXPECT_EQ(b.FindByName("mauve"), -1);
    EXPECT_EQ(b.GetIdByName("black"), 8);
    EXPECT_EQ(b.GetIdByName("mauve"), 8);
    // Names come back in lower case, though "Red" is stored with a capital.
    EXPECT_EQ(b.GetNameById(1), "red");
    EXPECT_EQ(b.GetNameById(5), "black");
    EXPECT_EQ(b.GetColorAt(0), 255u);
    EXPECT_EQ(b.GetColorAt(1), 0u);
    // Red takes the lowest byte, green the next and blue the third. A stored red of 300 does not
    // fit in a byte and keeps its low eight bits: 300 - 256 = 44, so it cannot spill into green.
    EXPECT_EQ(b.GetColorAt(2), 44u + 256u * 1 + 65536u * 2);
    // Positions outside the rows give 0, the same value as black.
    EXPECT_EQ(b.GetColorAt(3), 0u);
    EXPECT_EQ(b.GetColorAt(-1), 0u);
    // This buffer has no depths; the lookup takes the ID in their place, and ID 8 is at index 1.
    EXPECT_EQ(b.FindByDepth(8, "=", 1), 1);
}

// The second key ("category short form") does not follow the row order
// (category, sequence, short form): it is found by a linear walk.
TEST_F(DictionaryTest, ChoiceListOrderAndKeys) {
    CChoiceListSet s(&tdb.db());
    tdb.createTable(s);
    tdb->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('lith', 'ss', 'sandstone', 1)");
    tdb->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('lith', 'ab', 'anhydrite', 2)");
    tdb->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM) VALUES ('lith', 'zz', 'last')");
    tdb->execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES ('Colour', 'rd', 'red', 1)");
    CChoiceListBuffer b(&tdb.db());
    b.Load(0, 0);
    ASSERT_EQ(b.GetCount(), 4);
    EXPECT_EQ(b.RowAt(0)->m_strCategory, "Colour");
    EXPECT_EQ(b.FindByKey("lith", "=", 0), 1);
    EXPECT_EQ(b.FindByKey("colour", "=", 0), 0);
    // Where a null sequence sorts depends on the engine; it reads as 0.
    const int zz = b.FindByKey("lith zz", "=", 1);
    // The row with the null sequence may come first or last among the three "lith" rows, so all
    // that can be required is that it comes after "Colour" at index 0.
    ASSERT_GE(zz, 1);
    EXPECT_EQ(b.RowAt(zz)->m_nSeqNo, 0);
    const int ss = b.FindByKey("lith ss", "=", 1);
    const int ab = b.FindByKey("LITH AB", "=", 1);
    ASSERT_GE(ss, 1);
    EXPECT_EQ(ab, ss + 1); // sequence 1 before sequence 2, whatever the short forms
    EXPECT_EQ(b.RowAt(ab)->m_strShortForm, "ab");
    EXPECT_EQ(b.FindByKey("lith qq", "=", 1), -1);
}

// The rows are inserted in reverse, so "cal" at index 0 shows that the load sorts them. A key that
// matches both rows must return the first.
TEST_F(DictionaryTest, SymbolCatalogueLoads) {
    CSymbolSet s(&tdb.db());
    tdb.createTable(s);
    tdb->execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM) VALUES ('pyr', 'acc', 'pyrite')");
    tdb->execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM) VALUES ('cal', 'acc', 'calcite')");
    CSymbolBuffer b(&tdb.db());
    b.Load(0, 0);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.RowAt(0)->m_strShortForm, "cal");
    EXPECT_EQ(b.FindByKey("acc", "=", 0), 0);
}

TEST_F(DictionaryTest, FavouritesAndLayerDisplay) {
    CFavoritesSet f(&tdb.db());
    tdb.createTable(f);
    tdb->execute("INSERT INTO KV_FAVORITES (LONG_FORM, SHORT_FORM, CATEGORY) VALUES ('pyrite', 'pyr', 'acc')");
    tdb->execute("INSERT INTO KV_FAVORITES (LONG_FORM, SHORT_FORM, CATEGORY) VALUES ('calcite', 'cal', 'acc')");
    tdb->execute("INSERT INTO KV_FAVORITES (LONG_FORM, SHORT_FORM, CATEGORY) VALUES ('x', 'x', 'bio')");
    CFavoritesBuffer none(&tdb.db());
    none.LoadWindow(0, 100, false, false);
    // Without a category the favourites buffer loads nothing, rather than the favourites of all
    // categories.
    EXPECT_EQ(none.GetCount(), 0);
    CFavoritesBuffer fav(&tdb.db());
    fav.m_strCategory = "acc";
    fav.LoadWindow(0, 100, false, false);
    ASSERT_EQ(fav.GetCount(), 2);
    EXPECT_EQ(fav.RowAt(0)->m_strShortForm, "cal");
    // The key is the short form followed by the category, the reverse of the choice list's second
    // key.
    EXPECT_EQ(fav.FindByKey("pyr acc", "=", 0), 1);

    CLayerDisplaySet d(&tdb.db());
    tdb.createTable(d);
    tdb->execute("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, ID, REF_ID, NUM1, TXT1) VALUES ('P''1', 'L1', 'A', 1.5, 'a')");
    tdb->execute("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, ID, REF_ID, NUM1, TXT1) VALUES ('P''1', 'L1', 'B', 2.5, 'b')");
    CLayerDisplayBuffer ld(&tdb.db());
    ld.m_strPrjId = "P'1";
    ld.m_strLayerId = "L1";
    // The filter is built directly here to check its text: the quote in P'1 is doubled, and an
    // empty m_strRefId adds no condition. Once the reference is set to "B" below, the two rows
    // shrink to one.
    ld.BuildFilter('r');
    EXPECT_EQ(ld.m_pSet->m_filter, "PRJ_ID = 'P''1' AND ID = 'L1'");
    ld.LoadWindow(0, 0, true, true);
    EXPECT_EQ(ld.GetCount(), 2);
    ld.m_strRefId = "B";
    ld.LoadWindow(0, 0, true, true);
    ASSERT_EQ(ld.GetCount(), 1);
    const CLayerDisplayData* row = ld.RowAt(0);
    EXPECT_EQ(row->m_strTxt1, "b");
    EXPECT_DOUBLE_EQ(row->m_strNum1.GetValue(0), 2.5);
    EXPECT_EQ(ld.GetTitle(0), "Layer Display Data for P'1");

    CLayerDisplaySet out;
    // SetFromData must leave the reference ID alone: the row loaded above has "B", but the set
    // keeps its own text.
    out.m_REF_ID = "keep";
    out.SetFromData(*row);
    EXPECT_EQ(out.m_PRJ_ID, "P'1");
    EXPECT_EQ(out.m_TXT1, "b");
    EXPECT_EQ(out.m_NUM1.GetText(), row->m_strNum1.GetText());
    EXPECT_EQ(out.m_REF_ID, "keep");
    CLayerDisplayData empty;
    EXPECT_EQ(empty.m_strNum3.m_nDecimals, 5);
}

} // namespace
