// Lithology intervals: position lists, snapping, loading, sub-rows that
// follow a resize, deletes and fills, messages and failures of a bed rule. The
// bed rules with undo and redo run on the real document (tests/app).
#include "data/lith_interval_buffer.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/lith_seed.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

// ---------------------------------------------------------------------------
// Undo and redo by group over the test document's stack: an action that
// opened a group is undone last and redone first, as the application does.

bool undoGroup(kvtest::TestUndoStack& stack, QString* error = nullptr) {
    // An empty stack counts as a failure, so a test that expects an action to undo notices when
    // none was recorded.
    if (stack.undo.empty())
        return false;
    bool ok = true;
    while (!stack.undo.empty()) {
        // The flag is read before Undo, which takes the action off the stack. With actions A
        // (opens a group), B and C, the loop undoes C, B and A and then stops.
        const bool opened = stack.undo.back().newGroup;
        QString e;
        // Undo is called first and combined with ok afterwards, so a failure does not keep the
        // remaining actions of the group from being undone.
        ok = stack.Undo(&e) && ok;
        if (error && !e.isEmpty())
            *error = e;
        if (opened)
            break;
    }
    return ok;
}

bool redoGroup(kvtest::TestUndoStack& stack, QString* error = nullptr) {
    if (stack.redo.empty())
        return false;
    bool ok = true;
    bool first = true;
    // The action on top normally opens the group, so it is redone whatever its flag; after it the
    // loop runs until it meets the next opener. Without first, the loop would end before redoing
    // anything.
    while (!stack.redo.empty() && (first || !stack.redo.back().newGroup)) {
        first = false;
        QString e;
        ok = stack.Redo(&e) && ok;
        if (error && !e.isEmpty())
            *error = e;
    }
    return ok;
}


// ---------------------------------------------------------------------------
// Database fixture

const char* const kUwi = "W-1";
const char* const kLog = "LITH";

// The helpers taken from LithSeed, such as bed, comp and fill, write straight to the tables, while
// add, resize and remove go through the buffer with its bed rules and undo. Rows that were seeded
// are therefore unknown to buf until Load is called.
class LithDb : public ::testing::Test, protected kvtest::LithSeed {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    // A short name for the document's stack. It refers into doc and so must be declared after it.
    kvtest::TestUndoStack& undo = doc.stack;
    CLithIntervalBuffer buf{&tdb.db()};

    // The seeding helpers and the buffer get the same well and log, so that seeded beds are the
    // ones buf loads. The buffer records its undo actions with doc, its owner document.
    void SetUp() override {
        CreateLithTables(tdb);
        seedDb = &tdb.db();
        seedUwi = kUwi;
        seedLog = kLog;
        buf.m_strUWI = kUwi;
        buf.m_strLithLogId = kLog;
        doc.uwi = kUwi;
        buf.SetOwnerDocument(&doc);
    }

    // Writes the cached beds as text, such as "100-110 120-130", so one comparison checks their
    // number, order and depths.
    QString beds() { return LithSeed::beds(buf); }
    bool add(double top, double base, QString* error = nullptr) { return AddBed(buf, top, base, error); }
    bool resize(int index, double top, double base, QString* error = nullptr) {
        return ResizeBed(buf, index, top, base, error);
    }
    bool remove(int index) { return DeleteBed(buf, index); }
};

} // namespace

// ---------------------------------------------------------------------------
// Position lists

TEST(LithPositionLists, ValueLists) {
    // Values are paired by position and the longer list is cut: the third x, 3, has no y and is
    // dropped.
    std::vector<LithDisplayPoint> pts;
    const QString x = "1 2 3", y = "10 20";
    CLithIntervalBuffer::ParseValueList(&pts, &x, &y);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].x, 2.0);
    EXPECT_EQ(pts[1].y, 20.0);
    QString xs, ys;
    // Points are written from the top, 10, up to but not including the base, 20, so (1, 10) is
    // written and (2, 20) is not. Each number gets two decimals and a blank after it.
    EXPECT_TRUE(CLithIntervalBuffer::FormatValueList(10, 20, &pts, &xs, &ys, 1000));
    EXPECT_EQ(xs, "1.00 ");
    EXPECT_EQ(ys, "10.00 ");
    EXPECT_EQ(pts.size(), 2u); // the point on the base stays in the list
}

// The first text lists items as code|count and the second their depths as top and base, parted by
// "," or "^"; the two are matched by position. "5|2 7|1" with "100,101 102^103" gives code 5 at
// 100 to 101 with count 2 and code 7 at 102 to 103 with count 1.
TEST(LithPositionLists, SymbolListsTable) {
    struct Case {
        const char* code;
        const char* range;
        const char* expect; // code:top-base:count items
    } cases[] = {
        {"5|2 7|1", "100,101 102^103", "5:100-101:2 7:102-103:1"},
        {"", "100,101", ""},
        {"5|2 7|1", "100,101 102", "5:100-101:2"}, // a range without separator ends the reading
        {"5|2 6 7|1", "1,2 3,4 5,6", "5:1-2:2 6:3-4:2 7:5-6:1"}, // no "|": count of the item before
        {"  9|4  ", " 1^2 ", "9:1-2:4"},
    };
    for (const Case& c : cases) {
        std::vector<LithSymbolItem> items;
        CLithIntervalBuffer::ParseSymbolList(&items, c.code, c.range);
        QStringList got;
        for (const LithSymbolItem& s : items)
            got << QString("%1:%2-%3:%4").arg(s.code).arg(s.top).arg(s.base).arg(s.count);
        EXPECT_EQ(got.join(" "), QString(c.expect)) << c.code;
    }
    std::vector<LithSymbolItem> items{
        {12, 100, 101, 0, 0, 3}, {7, 99, 100, 0, 0, 1}, {8, 101, 105, 0, 1, 2}};
    QString code, range;
    // Code 7 lies above the bed, 99 to 100, and is left out. Code 8 is marked to reach the base,
    // so it is written down to 110 instead of its own 105. The item list itself keeps its three
    // entries.
    EXPECT_TRUE(CLithIntervalBuffer::FormatSymbolList(100, 110, &items, &code, &range, 1000));
    EXPECT_EQ(code, "12.00|3.00 8.00|2.00");
    EXPECT_EQ(range, "100.00,101.00 101.00,110.00"); // snapped to the base
    EXPECT_EQ(items.size(), 3u);
}

TEST(LithPositionLists, TooManySymbols) {
    kvtest::ScopedUi ui;
    std::vector<LithSymbolItem> items{{12, 100, 101, 0, 0, 3}, {13, 101, 102, 0, 0, 3}};
    QString code = "old", range = "old";
    // A single item, "12.00|3.00", already takes ten characters and the limit is five. On this
    // failure the symbol list clears both texts and the items, so old contents cannot pass for a
    // result.
    EXPECT_FALSE(CLithIntervalBuffer::FormatSymbolList(100, 110, &items, &code, &range, 5));
    EXPECT_TRUE(code.isEmpty());
    EXPECT_TRUE(range.isEmpty());
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Too many symbols.");
    EXPECT_TRUE(ui->boxes[0].style & kv::mb::IconError);
    // Collected instead of shown when the caller asks for it.
    QStringList later;
    std::vector<LithDisplayPoint> pts{{1, 100}, {2, 101}};
    // The depth "100.00 " takes seven of the eight characters allowed, so the first point fits and
    // the second does not. Unlike the symbol list, the value list keeps what fitted. With a
    // message list passed in, the text goes there and no second box appears.
    EXPECT_FALSE(CLithIntervalBuffer::FormatValueList(100, 110, &pts, &code, &range, 8, &later));
    EXPECT_EQ(code, "1.00 ");
    EXPECT_EQ(later, QStringList{"Too many symbols."});
    EXPECT_EQ(ui->boxes.size(), 1u);
}

// Each of the 200 ranges takes 16 characters, 3200 in all, so this text is far longer than the
// limit of 1000 used when writing above. Reading must not stop early.
TEST(LithPositionLists, LongStoredListsReadWhole) {
    QString code, range;
    for (int i = 0; i < 200; ++i) {
        code += QString("%1|1 ").arg(i);
        range +=
            QString("%1,%2 ").arg(1000 + i * 0.1, 0, 'f', 2).arg(1000 + i * 0.1 + 0.05, 0, 'f', 2);
    }
    ASSERT_GT(range.size(), 1000);
    std::vector<LithSymbolItem> items;
    CLithIntervalBuffer::ParseSymbolList(&items, code, range);
    EXPECT_EQ(items.size(), 200u);
}

// ---------------------------------------------------------------------------
// Snapping

TEST_F(LithDb, SnapTable) {
    // With no beds loaded there is nothing to snap to, and the answer is -1.
    EXPECT_EQ(buf.SnapDepth(105, 1), -1.0); // no intervals
    bed(100, 110);
    bed(112, 120);
    buf.Load(0, 1000);
    ASSERT_EQ(buf.GetCount(), 2);
    const struct {
        double a, expect;
    } cases[] = {{109.5, -1.0}, {111.5, 112}, {110.5, 110}, {111, 112},
                 {99.5, 100},   {98, -1.0},   {100, 100}};
    // Snapping works in the gaps, not inside a bed: 109.5 is only 0.5 from the base at 110 but
    // lies in the first bed, so it gives -1. At 111 both 110 and 112 are 1 away, and the lower
    // bed's top wins. An exact top, 100, returns itself.
    for (auto c : cases)
        EXPECT_EQ(buf.SnapDepth(c.a, 1), c.expect) << c.a;
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(LithDb, LoadSkipsOverlapsAndReadsBedsReachingIntoTheWindow) {
    bed(100, 110);
    bed(105, 120); // overlaps
    bed(120, 120); // no thickness
    bed(120, 130); // touches
    buf.Load(0, 500);
    // The bed from 105 begins above the base of the one before it and is skipped, as is the one
    // with equal top and base. A shared boundary is no overlap. The skipped overlap is reported
    // through m_strOverlapMessage.
    EXPECT_EQ(beds(), "100-110 120-130");
    EXPECT_FALSE(buf.m_strOverlapMessage.isEmpty());

    bed(950, 1005);
    fullComponent(950, 1005, "ls", 100);
    // The bed starts at 950, above the window, but its base at 1005 lies inside it. It must load
    // with its true top and its details, not cut off at 1000.
    buf.Load(1000, 1100);
    ASSERT_EQ(buf.GetCount(), 1);
    CLithIntervalData* r = buf.GetAt(0);
    EXPECT_EQ(r->m_dTopDepth, 950);
    ASSERT_EQ(r->m_Components.size(), 1u);
    const LithComponent& c = r->m_Components[0];
    EXPECT_EQ(c.m_RockColors.size(), 1u);
    EXPECT_EQ(c.m_Classifications.size(), 1u);
    EXPECT_EQ(c.m_GrainSizes.size(), 1u);
    EXPECT_EQ(c.m_OilShows.size(), 1u);
    EXPECT_EQ(c.m_CarbTextures.size(), 1u);
    EXPECT_TRUE(c.m_CarbTextures[0].m_bFlag);
    EXPECT_EQ(c.m_Subintervals1[1].size(), 1u);
    EXPECT_EQ(c.m_Subintervals2[0].size(), 1u);
    ASSERT_EQ(c.m_CategoryTypes[5].size(), 1u);
    ASSERT_EQ(c.m_CategoryTypes[5][0].m_Items.size(), 1u);
    // The symbol list is stored as text and parsed during the load; the count is that of the
    // parsed item.
    EXPECT_EQ(c.m_CategoryTypes[5][0].m_Items[0].count, 3);
    EXPECT_EQ(c.m_strLithDesc, "desc");
}

// Any one of the twelve tables a load reads failing (here: missing) ends the
// load with one warning and no beds, instead of beds without their details.
TEST_F(LithDb, FailingSubTableReadEndsTheLoadWithOneError) {
    bed(100, 110);
    fullComponent(100, 110, "ss", 100);
    bed(110, 120);
    QStringList tables{"KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERBEDS"};
    for (int k = 0; k < int(LithTable::Count); ++k)
        tables << LithLayout(LithTable(k)).table;
    // Two tables are named by hand and the others come from the LithTable enumeration. Adding a
    // value there changes the total, so this number has to be changed with it.
    ASSERT_EQ(tables.size(), 12);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        ui->boxes.clear();
        buf.Load(0, 1000);
        // A good load comes first in each pass. It shows that the table renamed in the pass before
        // is back, and it fills the cache, so the failing load has something to drop.
        ASSERT_EQ(buf.GetCount(), 2);
        EXPECT_TRUE(ui->boxes.empty());
        // Renaming makes the table missing for the load but keeps its rows, so it can be put back
        // unchanged for the next pass.
        exec("ALTER TABLE " + table + " RENAME TO KV_LITH_AWAY");
        buf.Load(0, 1000);
        EXPECT_LE(buf.GetCount(), 0);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_TRUE(ui->boxes[0].style & kv::mb::IconWarning);
        exec("ALTER TABLE KV_LITH_AWAY RENAME TO " + table);
    }
    // The next load reads everything again.
    buf.Load(0, 1000);
    ASSERT_EQ(buf.GetCount(), 2);
    EXPECT_EQ(buf.GetAt(0)->m_Components.size(), 1u);
}

// Whole-bed components come first and the others follow by falling share, with equal shares in the
// order read. So d leads with 10 percent, then b and c with 60 each, then a with 20.
TEST_F(LithDb, LoadOrdersComponentsMergesGrainSizesAndMapsColours) {
    bed(100, 110);
    comp(100, 110, "a", "lam", 20);
    comp(100, 110, "b", "lam", 60);
    comp(100, 110, "c", "lam", 60);
    comp(100, 110, "d", "whole bed", 10);
    // The colour is seeded as "cold" and must come back as "grn": the load translates such values.
    colour(100, 110, "a", "lam", 100, 110, "cold");
    grain(100, 110, "d", 100, 102);
    grain(100, 110, "d", 102, 104);
    bed(200, 204);
    comp(200, 204, "s", "whole bed", 50.7);
    grain(200, 204, "s", 200, 202);
    grain(200, 204, "s", 202, 204);
    buf.Load(0, 500);
    ASSERT_EQ(buf.GetCount(), 2);
    const auto& cs = buf.GetAt(0)->m_Components;
    ASSERT_EQ(cs.size(), 4u);
    EXPECT_EQ(cs[0].m_strMajorRockType, "d");
    EXPECT_EQ(cs[1].m_strMajorRockType, "b");
    EXPECT_EQ(cs[2].m_strMajorRockType, "c");
    EXPECT_EQ(cs[3].m_strMajorRockType, "a");
    EXPECT_EQ(cs[3].m_RockColors.at(0).col("COLOR"), "grn");
    // The two touching grain sizes, 100 to 102 and 102 to 104, are joined into one down to 104. In
    // the bed from 200 to 204 the joined row would cover the whole bed, so there the two stay
    // separate.
    ASSERT_EQ(cs[0].m_GrainSizes.size(), 1u);
    EXPECT_EQ(cs[0].m_GrainSizes[0].subBase(), 104);
    const auto& s = buf.GetAt(1)->m_Components.at(0);
    // The stored share 50.7 is rounded to a whole percent on loading.
    EXPECT_EQ(s.m_strMajorRockTypePct.GetValue(0), 51);
    EXPECT_EQ(s.m_GrainSizes.size(), 2u); // together they would span the bed
    EXPECT_EQ(buf.GetWholeBedComponent(buf.GetAt(0)), &cs[0]);

    // Every whole-bed component comes before the others, in the order read;
    // an empty share or sequence number stays empty.
    bed(300, 310);
    comp(300, 310, "e", "lam", 90);
    comp(300, 310, "f", "whole bed", 5);
    comp(300, 310, "g", "whole bed", 10);
    exec("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET SEQ_NO = NULL, MAJOR_ROCK_TYPE_PCT = NULL WHERE MAJOR_ROCK_TYPE = 'e'");
    buf.Load(0, 500);
    const auto& three = buf.GetAt(2)->m_Components;
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].m_strMajorRockType, "f");
    EXPECT_EQ(three[1].m_strMajorRockType, "g");
    EXPECT_EQ(three[2].m_strMajorRockType, "e");
    EXPECT_TRUE(three[2].m_strSeqNo.IsNull());
    EXPECT_TRUE(three[2].m_strMajorRockTypePct.IsNull());
    // The working row's clone is the interval alone.
    buf.m_WorkingRow.CopyFrom(buf.GetAt(2));
    // The clone belongs to the caller, hence the unique_ptr. It carries the interval's own fields
    // and the status passed in, but no components, although the working row was copied from a bed
    // that has three.
    std::unique_ptr<CBufferDataObject> clone(buf.CloneWorkingRow('a'));
    const auto* interval = static_cast<const CLithIntervalData*>(clone.get());
    EXPECT_EQ(interval->m_dTopDepth, 300);
    EXPECT_EQ(interval->m_strCycleBed, "c");
    EXPECT_EQ(interval->m_cStatus, 'a');
    EXPECT_TRUE(interval->m_Components.empty());
}

// One table holds the fills of several uses. A lithology buffer takes those without the "Facies"
// mark and without the ending "   []", provided they lie inside the bed. A fill or symbol that
// reaches past the base is passed over without ending the search.
TEST_F(LithDb, LoadSplitsFaciesAndLithologyFillsAndSkipsStrayRecords) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    fill(101, 102, "F1", "Facies");
    fill(102, 103, "L1", "Lith");
    fill(103, 104, "L2", QVariant());  // NULL SYSTEM_INFO: a lithology fill
    fill(100, 115, "L3", "Lith");      // reaches below the bed: attached to none
    fill(105, 106, "L4", "Lith");      // after it: still attached
    fill(106, 107, "T1   []", "Lith"); // free-standing track
    symbol(100, 112, 1);               // reaches below
    symbol(104, 105, 2);
    buf.Load(0, 500);
    const LithComponent& c = buf.GetAt(0)->m_Components.at(0);
    QStringList ids;
    for (const LithSubRow& f : c.m_GenericFills)
        ids << f.col("FILL_ID");
    EXPECT_EQ(ids.join(","), "L1,L2,L4");
    ASSERT_EQ(c.m_BedSymbols.size(), 1u);
    EXPECT_EQ(c.m_BedSymbols[0].num("POS_X"), 2);

    // The same stored fills are now read through a buffer for the log "Facies", which picks the
    // other side: F1 alone. The bed is inserted by hand because the seeding helpers write under
    // the log LITH.
    CLithIntervalBuffer facies(&tdb.db());
    facies.m_strUWI = kUwi;
    facies.m_strLithLogId = "Facies";
    exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, "
         "'Facies', 100, 110)",
         {kUwi});
    exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
         "MAJOR_ROCK_TYPE, BEDDING_TYPE) "
         "VALUES (?, 'Facies', 100, 110, 'f', 'facies')",
         {kUwi});
    facies.Load(0, 500);
    const LithComponent& fc = facies.GetAt(0)->m_Components.at(0);
    ASSERT_EQ(fc.m_GenericFills.size(), 1u);
    EXPECT_EQ(fc.m_GenericFills[0].col("FILL_ID"), "F1");
    // A component with the bedding type "facies" counts as the whole-bed component here.
    EXPECT_EQ(facies.GetWholeBedComponent(facies.GetAt(0)), &fc);
}

TEST_F(LithDb, CopyIsDeepAndStatusReachesSubRows) {
    bed(100, 110);
    fullComponent(100, 110, "ls", 100);
    buf.Load(0, 500);
    CLithIntervalData copy;
    copy.CopyFrom(buf.GetAt(0));
    // Copying a record onto itself must change nothing. As CopyFrom appends components, a
    // self-copy that went through the normal path would leave two.
    copy.CopyFrom(&copy);
    ASSERT_EQ(copy.m_Components.size(), 1u);
    copy.SetStatus('a');
    EXPECT_EQ(copy.m_Components[0].m_CategoryTypes[5][0].m_cStatus, 'a');
    // SetStatus reached the nested rows of the copy, while the cached bed still has its blank
    // status: the two share no sub-rows.
    EXPECT_EQ(buf.GetAt(0)->m_Components[0].m_CategoryTypes[5][0].m_cStatus, ' ');
    copy.m_Components[0].m_RockColors[0].col("COLOR") = "blue";
    EXPECT_EQ(buf.GetAt(0)->m_Components[0].m_RockColors[0].col("COLOR"), "red");
    copy.CopyFrom(buf.GetAt(0));
    EXPECT_EQ(copy.m_Components.size(), 2u); // copy onto a record: the components are appended
}

// ---------------------------------------------------------------------------
// Sub-rows, deletes and fills (the bed rules with undo and redo run on the
// real document: tests/app/lith_doc_test.cpp).

TEST_F(LithDb, SubRowsFollowAResize) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    colour(100, 110, "sh", "whole bed", 100, 110);
    colour(100, 110, "sh", "whole bed", 105, 110, "blue");
    grain(100, 110, "sh", 100, 104);
    interbed(100, 110);
    buf.Load(0, 500);
    ASSERT_TRUE(resize(0, 100, 115));
    // The colour that spanned the whole bed grows with it, from 100-110 to 100-115. The grain size
    // ending at 104 keeps its own depths; just the bed depths stored in its row change.
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR",
                    "SUB_TOP_DEPTH = 100 AND SUB_BASE_DEPTH = 115 AND BASE_DEPTH = 115"),
              1);
    EXPECT_EQ(count("KV_LITH_GRAIN_SIZE", "SUB_BASE_DEPTH = 104 AND BASE_DEPTH = 115"), 1);
    EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE", "BASE_DEPTH = 115"), 1);
    EXPECT_EQ(count("KV_LITH_INTERBEDS", "BASE_DEPTH = 110"), 0);
    EXPECT_EQ(count("KV_LITH_INTERBEDS", "BASE_DEPTH = 115"), 1);
    // Shrinking away from a sub-row drops it.
    ASSERT_TRUE(undoGroup(undo));
    buf.Load(0, 500);
    // The blue colour starts at 105, below the new base of 104, so it has no place left in the bed
    // and is removed. The whole-bed colour remains.
    ASSERT_TRUE(resize(0, 100, 104));
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR", "COLOR = 'blue'"), 0);
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR"), 1);
}

// A bed the resized bed already overlaps (stored before the bed rules, or by
// a file), or a bed of another log at its depths: the fills lying in that
// bed stay, also where the new extent leaves them out, and undo gives back
// each fill once (over the overlap, the bed rules then trim the other bed).
TEST_F(LithDb, AResizeKeepsTheFillsOfAnotherBedAtItsDepths) {
    // Both passes share one database, so the beds, components and fills of the first must be
    // cleared before the second. The first pass puts the other bed in the same log, where the two
    // overlap; the second puts it in another log.
    for (const char* otherLog : {kLog, "OTHER"}) {
        SCOPED_TRACE(otherLog);
        for (const char* table : {"KV_LITH_INTERVAL", "KV_LITH_MAJOR_ROCK_TYPE", "KV_GENERIC_CATEGORY"})
            exec(QString("DELETE FROM %1").arg(table));
        bed(100, 110);
        comp(100, 110, "sh", "whole bed", 100);
        seedLog = otherLog;
        bed(105, 120);
        comp(105, 120, "ss", "whole bed", 100);
        seedLog = kLog;
        fill(106, 108, "THEIRS", QVariant()); // in both beds
        fill(101, 103, "OWN", QVariant());    // in the resized bed only
        auto fills = [&] { return seedDb->selectTexts("SELECT FILL_ID, TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY "
                                                      "ORDER BY FILL_ID"); };
        const auto before = fills();
        buf.Load(0, 500);
        // The bed is looked up by its top, since in the first pass the overlapping bed is stored
        // but skipped by the load.
        ASSERT_TRUE(resize(buf.FindByDepth(100, "=", 1), 100, 104));
        EXPECT_EQ(count("KV_LITH_INTERVAL", "TOP_DEPTH = 100 AND BASE_DEPTH = 104"), 1);
        // THEIRS, 106 to 108, lies outside the new extent of 100 to 104 and would go if it were
        // the resized bed's alone. It also lies in the other bed and so must stay.
        EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'THEIRS' AND TOP_DEPTH = 106 AND BASE_DEPTH = 108"), 1);
        EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'OWN' AND TOP_DEPTH = 101 AND BASE_DEPTH = 103"), 1);
        // The total guards against a fill being written a second time, once for each bed that
        // holds it.
        EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 2);
        QString e;
        ASSERT_TRUE(undoGroup(undo, &e)) << e.toStdString();
        EXPECT_EQ(count("KV_LITH_INTERVAL", "TOP_DEPTH = 100 AND BASE_DEPTH = 110"), 1);
        EXPECT_EQ(fills(), before);
    }
}

TEST_F(LithDb, DeletedBedLeavesNothingForTheNextBed) {
    bed(100, 110);
    fullComponent(100, 110, "ls", 100);
    interbed(100, 110);
    fill(101, 102, "G1", QVariant());
    fill(101, 102, "T   []", "Lith");
    buf.Load(0, 500);
    ASSERT_TRUE(remove(0));
    // The loop stops before BedSymbol in the enumeration. The generic fills are not among the
    // tables it covers; they are counted separately below, because the free-standing one must
    // survive.
    for (int t = 0; t < int(LithTable::BedSymbol); ++t)
        EXPECT_EQ(count(LithLayout(LithTable(t)).table), 0)
            << LithLayout(LithTable(t)).table.toStdString();
    EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE"), 0);
    EXPECT_EQ(count("KV_LITH_INTERBEDS"), 0);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 1); // the free-standing fill stays
    // A bed added at the same depths would pick up any detail row left behind. It may have a rock
    // colour, which comes with the new bed, but no grain size and no interbed.
    ASSERT_TRUE(add(100, 110));
    buf.Load(0, 500);
    const LithComponent& c = buf.GetAt(0)->m_Components.at(0);
    EXPECT_EQ(c.m_GrainSizes.size(), 0u);
    EXPECT_EQ(c.m_RockColors.size(), 1u);
    EXPECT_TRUE(buf.GetAt(0)->m_Interbed.m_strId.isEmpty());
}

TEST_F(LithDb, DeleteWithAnAfterRowMarkedDeletedWritesNoFill) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    fill(101, 102, "G1", "Lith");
    fill(103, 104, "G2", QVariant());
    fill(101, 102, "T   []", "Lith");
    buf.Load(0, 500);
    // Two of the three fills belong to the bed; the one ending in "   []" is free-standing and not
    // attached.
    ASSERT_EQ(buf.GetAt(0)->m_Components.at(0).m_GenericFills.size(), 2u);
    // Both rows stay the caller's for a delete.
    auto before = std::make_unique<CLithIntervalData>();
    before->CopyFrom(buf.GetAt(0));
    before->m_cStatus = 'd';
    auto after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(buf.GetAt(0));
    after->m_cStatus = 'd';
    QString e;
    // Although an after row is passed, its status 'd' must keep the commit from writing its fills
    // back. Otherwise G1 and G2 would remain in the table without a bed.
    ASSERT_TRUE(buf.CommitChange(before.get(), after.get(), &e, "Delete Rock", false))
        << e.toStdString();
    EXPECT_EQ(count("KV_LITH_INTERVAL"), 0);
    // Only the free-standing fill is left: no fill outlives its bed.
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 1);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'T   []'"), 1);
    ASSERT_TRUE(undoGroup(undo, &e)) << e.toStdString();
    EXPECT_EQ(count("KV_LITH_INTERVAL"), 1);
    // Undo brings back the bed's two fills, which together with the free-standing one makes three.
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 3);
}

TEST_F(LithDb, FillsAreRewrittenOnceAndUnderTheBuffersWell) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    fill(101, 102, "G1", QVariant());
    buf.Load(0, 500);
    // Three edits in a row would expose a fill that is inserted again without removing the old
    // one: the count would climb to 4. A new after row is needed each time, because the commit
    // takes it into the cache.
    for (int i = 0; i < 3; ++i) {
        auto* after = new CLithIntervalData;
        after->CopyFrom(buf.GetAt(0));
        after->m_strStructureType = QString::number(i);
        after->m_cStatus = 'u';
        after->m_Components[0].m_GenericFills[0].m_cStatus = 'u';
        // The wrong well is set on purpose; the write must use the buffer's well, or the fill
        // would vanish from this bed.
        after->m_Components[0].m_GenericFills[0].col("UWI") = "OTHER";
        ASSERT_TRUE(buf.CommitChange(buf.GetAt(0), after, nullptr, "Edit", false));
    }
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 1);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY", "UWI = 'W-1'"), 1);
}

TEST_F(LithDb, UpdateOfAMissingRowFails) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    buf.Load(0, 500);
    // The interval row is removed behind the buffer's back, so the update finds nothing to change.
    // That must count as a failure and not as a success with no rows affected.
    exec("DELETE FROM KV_LITH_INTERVAL");
    auto* after = new CLithIntervalData;
    after->CopyFrom(buf.GetAt(0));
    after->m_strStructureType = "x";
    after->m_cStatus = 'u';
    QString error;
    EXPECT_FALSE(buf.CommitChange(buf.GetAt(0), after, &error, "Edit", false));
    // After a failed commit the new row still belongs to the caller, who has to free it; after a
    // successful one the buffer owns it.
    delete after;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(undo.undo.empty());
    // The count of -1 stands for no row array, which is what a load without beds leaves.
    EXPECT_EQ(buf.GetCount(), -1); // read again: the bed is gone
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].style & kv::mb::IconError);
}

TEST_F(LithDb, UnknownStatusInUndo) {
    CLithIntervalData r;
    r.m_cStatus = 'x';
    QString error;
    EXPECT_FALSE(buf.UndoChange(nullptr, &r, &error, nullptr, false));
    EXPECT_EQ(error, "Unknown m_cStatus: [x]");
}

// ---------------------------------------------------------------------------
// Messages after the transaction, single-bed reload, failures inside a bed
// rule, and undo actions of changes the caller wrote itself.

namespace {

// Records, for every box, whether a write transaction was open when it was shown.
class TransactionWatchUi final : public kv::Interaction {
public:
    // Both references are borrowed, so the recorder and the database must outlive this object.
    // Calls are passed on to the recorder, which means the boxes still appear in ui->boxes.
    TransactionWatchUi(kvtest::RecordingUi& inner, CDynaDatabase& db) : inner_(inner), db_(db) {}
    std::vector<bool> inTransaction;
    int messageBox(const QString& text, const QString& caption, unsigned style) override {
        // The state is noted before the call is passed on, so it is the state at the moment the
        // box was requested.
        inTransaction.push_back(db_.inTransaction());
        return inner_.messageBox(text, caption, style);
    }
    void statusText(const QString& text) override { inner_.statusText(text); }
    QString openFileName(const QString& a, const QString& b, const QString& c) override {
        return inner_.openFileName(a, b, c);
    }
    QString saveFileName(const QString& a, const QString& b, const QString& c) override {
        return inner_.saveFileName(a, b, c);
    }
    QString folderName(const QString& a, const QString& b) override {
        return inner_.folderName(a, b);
    }

private:
    kvtest::RecordingUi& inner_;
    CDynaDatabase& db_;
};

// Makes inserts of KV_LITH_INTERVAL rows with the given top fail inside the database.
void FailIntervalInsertsAt(kvtest::TestDatabase& tdb, double top) {
    // The depth is written into the trigger text with two decimals, for example 105.00.
    const QString depth = FormatFixed(top, 2);
    // PostgreSQL needs a function for the trigger to call, while SQLite takes the condition and
    // the RAISE in the trigger itself. Both fire on inserts only, so updates of existing beds
    // still succeed and the failure comes late in a bed rule.
    if (tdb.isPostgres()) {
        tdb->execute(
            "CREATE OR REPLACE FUNCTION kv_fail_interval() RETURNS trigger AS $$ BEGIN IF "
            "NEW.top_depth = " +
            depth +
            " THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        tdb->execute(
            "CREATE TRIGGER kv_fail_interval BEFORE INSERT ON KV_LITH_INTERVAL FOR EACH ROW "
            "EXECUTE FUNCTION kv_fail_interval()");
    } else {
        tdb->execute("CREATE TRIGGER kv_fail_interval BEFORE INSERT ON KV_LITH_INTERVAL WHEN "
                     "NEW.TOP_DEPTH = " +
                     depth + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    }
}

// Counts the boxes with the error icon alone, so a question asked during a bed rule does not
// disturb the number.
int errorBoxes(const kvtest::RecordingUi& ui) {
    return int(std::count_if(ui.boxes.begin(), ui.boxes.end(), [](const kvtest::ShownBox& b) {
        return (b.style & kv::mb::IconError) != 0;
    }));
}

} // namespace

TEST_F(LithDb, TooManySymbolsIsShownAfterTheWriteTransaction) {
    bed(100, 110);
    comp(100, 110, "ls", "whole bed", 100);
    // 120 symbols stored in short form fit the column; written again with two
    // decimals they would not fit in a list.
    QString code, range;
    // In short form the 120 items take 599 characters and their ranges 959. With two decimals, as
    // "12.00|3.00" and "101.00,102.00", they would take 1319 and 1679.
    for (int i = 0; i < 120; ++i) {
        code += QString(code.isEmpty() ? "" : " ") + "12|3";
        range += QString(range.isEmpty() ? "" : " ") + "101,102";
    }
    exec("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
         "MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "CATEGORY, PCT_DISTRIBUTION, DISPLAY_X, DISPLAY_Y) VALUES (?, ?, 100, 110, 'ls', 'whole "
         "bed', 'cra', 10, ?, ?)",
         {kUwi, kLog, code, range});
    buf.Load(0, 500);
    ASSERT_EQ(buf.GetAt(0)->m_Components.at(0).m_CategoryTypes[5].at(0).m_Items.size(), 120u);

    // The raw pointer is kept because setInteraction takes ownership on the next line. It may be
    // used only while this object is the installed one.
    auto* watch = new TransactionWatchUi(*ui, tdb.db());
    auto previous = kv::setInteraction(std::unique_ptr<kv::Interaction>(watch));
    QString error;
    const bool ok = resize(0, 100, 112, &error);
    // The list is copied before the previous interaction is put back: that call returns the
    // watcher, the result is dropped, and the watcher is destroyed with it.
    std::vector<bool> shownInTransaction = watch->inTransaction;
    kv::setInteraction(std::move(previous));

    EXPECT_TRUE(ok) << error.toStdString();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Too many symbols.");
    EXPECT_TRUE(ui->boxes[0].style & kv::mb::IconError);
    ASSERT_EQ(shownInTransaction.size(), 1u);
    // A box waits for the user, and an open write transaction would hold its locks for as long;
    // the message must therefore come after the transaction has ended.
    EXPECT_FALSE(shownInTransaction[0]);
    // The list that did not fit keeps its stored texts: no symbol is lost.
    EXPECT_EQ(count("KV_LITH_CATEGORY_TYPE", "BASE_DEPTH = 112"), 1);
    EXPECT_EQ(tdb->selectTexts("SELECT DISPLAY_X FROM KV_LITH_CATEGORY_TYPE").at(0).at(0), code);
}

TEST_F(LithDb, ReloadIntervalReadsOneBedAgain) {
    CLithIntervalBuffer empty(&tdb.db());
    empty.m_strUWI = kUwi;
    empty.m_strLithLogId = kLog;
    empty.Load(0, 500); // nothing stored: no row array
    // Without a row array there is no row to replace, and the call reports false.
    EXPECT_FALSE(empty.ReloadInterval(100, 110, 1));

    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    bed(110, 120);
    comp(110, 120, "ls", "whole bed", 100);
    bed(120, 130);
    buf.Load(0, 500);
    ASSERT_EQ(buf.GetCount(), 3);
    CLithIntervalData* first = buf.GetAt(0);
    CLithIntervalData* last = buf.GetAt(2);
    // Another user changes the middle bed and removes the last one.
    exec("UPDATE KV_LITH_INTERVAL SET STRUCTURE_TYPE = 'x' WHERE TOP_DEPTH = 110");
    colour(110, 120, "ls", "whole bed", 110, 115, "blue");
    interbed(110, 120);
    exec("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 120");

    // The call gets the bed's depths and its index, and replaces that one row with what is stored
    // now, components and interbed included.
    EXPECT_TRUE(buf.ReloadInterval(110, 120, 1));
    ASSERT_EQ(buf.GetCount(), 3);
    EXPECT_EQ(buf.GetAt(0), first); // the other beds stay as they were
    EXPECT_EQ(buf.GetAt(2), last);
    const CLithIntervalData* mid = buf.GetAt(1);
    EXPECT_EQ(mid->m_dTopDepth, 110);
    EXPECT_EQ(mid->m_strStructureType, "x");
    ASSERT_EQ(mid->m_Components.size(), 1u);
    ASSERT_EQ(mid->m_Components[0].m_RockColors.size(), 1u);
    EXPECT_EQ(mid->m_Components[0].m_RockColors[0].col("COLOR"), "blue");
    EXPECT_EQ(mid->m_Interbed.m_strMainLithology, "ss");

    // The bed at index 2 is no longer stored. The reload still succeeds, and takes the row out of
    // the cache.
    EXPECT_TRUE(buf.ReloadInterval(120, 130, 1));
    EXPECT_EQ(beds(), "100-110 110-120");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LithDb, FailureInsideAddBedChangesNothing) {
    fullBed(100, 110);
    fullBed(110, 120);
    buf.Load(0, 1000);
    // The stored rows and the two row pointers are noted now, so the test can show that a failed
    // change leaves both the tables and the cached objects as they were.
    const QStringList initial = dump();
    CLithIntervalData* upper = buf.GetAt(0);
    CLithIntervalData* lower = buf.GetAt(1);
    // The new bed is written last, after both neighbours were shortened.
    FailIntervalInsertsAt(tdb, 105);
    // The new bed cuts into both neighbours, so the user is asked first; the answer is queued
    // before the call. By then 100-110 would be shortened to 100-105 and 110-120 to 115-120.
    ui->answers.push_back(kv::IdYes);
    QString error;
    EXPECT_FALSE(add(105, 115, &error));
    EXPECT_TRUE(error.contains("forced failure")) << error.toStdString();
    EXPECT_EQ(errorBoxes(*ui), 1);
    EXPECT_EQ(dump(), initial);
    EXPECT_EQ(beds(), "100-110 110-120");
    EXPECT_EQ(buf.GetAt(0), upper);
    EXPECT_EQ(buf.GetAt(1), lower);
    EXPECT_TRUE(undo.undo.empty());
    EXPECT_FALSE(tdb.db().inTransaction());
    // The next change starts a group of its own.
    ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(add(120, 130));
    // The trigger is still in place but fires for top 105 alone. A single action that opens a
    // group shows that the failed attempt left no half-open group behind.
    ASSERT_EQ(undo.undo.size(), 1u);
    EXPECT_TRUE(undo.undo[0].newGroup);
}

TEST_F(LithDb, CommitChangeOrDiscardRecordsAWriteDoneByTheCaller) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    buf.Load(0, 500);
    // A builder writes a rounding sub-interval itself, then registers the change.
    auto* before = new CLithIntervalData;
    // This copy must be taken before the INSERT below, since it is the state undo goes back to.
    before->CopyFrom(buf.GetAt(0));
    before->m_cStatus = 'u';
    exec("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
         "MAJOR_ROCK_TYPE, "
         "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, SEQ_NO) VALUES (?, ?, 100, 110, "
         "'sh', 'whole bed', "
         "100, 105, 'rnd', 1)",
         {kUwi, kLog});
    // The INSERT went past the buffer, so the bed is read again to bring the new sub-interval into
    // the cache before the after copy is made from it.
    ASSERT_TRUE(buf.ReloadInterval(100, 110, 1));
    auto* after = new CLithIntervalData;
    after->CopyFrom(buf.GetAt(0));
    after->m_cStatus = 'u';
    const QStringList written = dump();

    kvtest::TestDoc active;
    kvtest::ScopedActiveDoc activeGuard(&active);
    // The call takes over both copies whether or not a document records the change, so the test
    // frees neither. It writes nothing itself, but files the pair as one undo action.
    EXPECT_TRUE(buf.CommitChangeOrDiscard(before, after, "Add Rounding [Sub Interval]", 0, true));
    EXPECT_EQ(dump(), written);             // nothing written by the call
    EXPECT_TRUE(active.stack.undo.empty()); // the owner document records, not the active one
    ASSERT_EQ(undo.undo.size(), 1u);
    EXPECT_EQ(undo.undo[0].kind, 1);
    EXPECT_EQ(undo.undo[0].label, "Add Rounding [Sub Interval]");
    EXPECT_TRUE(undo.undo[0].newGroup);
    EXPECT_EQ(undo.undo[0].buffer, &buf);

    // Undo works from the difference between the two copies: the sub-interval is missing in the
    // first, so its row is deleted, and redo writes it again.
    ASSERT_TRUE(undoGroup(undo));
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_2"), 0);
    EXPECT_EQ(buf.GetAt(0)->m_Components.at(0).m_Subintervals2[1].size(), 0u);
    ASSERT_TRUE(redoGroup(undo));
    EXPECT_EQ(dump(), written);

    // Without an owner the active document records; without either the copies are dropped.
    buf.SetOwnerDocument(nullptr);
    auto* b2 = new CLithIntervalData;
    b2->CopyFrom(buf.GetAt(0));
    b2->m_cStatus = 'u';
    auto* a2 = new CLithIntervalData;
    a2->CopyFrom(buf.GetAt(0));
    a2->m_cStatus = 'u';
    EXPECT_TRUE(buf.CommitChangeOrDiscard(b2, a2, "Edit", 0, true));
    EXPECT_EQ(active.stack.undo.size(), 1u);
    // This second guard leaves no active document for the rest of the test. With no owner either,
    // nobody can record the change, and the call returns false.
    kvtest::ScopedActiveDoc none(nullptr);
    auto* b3 = new CLithIntervalData;
    b3->CopyFrom(buf.GetAt(0));
    b3->m_cStatus = 'u';
    EXPECT_FALSE(buf.CommitChangeOrDiscard(b3, nullptr, "Edit", 0, true));
}
