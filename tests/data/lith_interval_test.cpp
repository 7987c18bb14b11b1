// Lithology intervals: position lists, snapping, loading, bed rules with undo
// and redo, and a randomized check of the no-overlap and no-orphan rules.
#include "data/lith_interval_buffer.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <memory>
#include <random>

namespace {

// ---------------------------------------------------------------------------
// Undo and redo by group over the test document's stack: an action that
// opened a group is undone last and redone first, as the application does.

bool undoGroup(kvtest::TestUndoStack& stack, QString* error = nullptr) {
    if (stack.undo.empty())
        return false;
    bool ok = true;
    while (!stack.undo.empty()) {
        const bool opened = stack.undo.back().newGroup;
        QString e;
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
    while (!stack.redo.empty() && (first || !stack.redo.back().newGroup)) {
        first = false;
        QString e;
        ok = stack.Redo(&e) && ok;
        if (error && !e.isEmpty())
            *error = e;
    }
    return ok;
}

int groupCount(const kvtest::TestUndoStack& stack) {
    return int(std::count_if(stack.undo.begin(), stack.undo.end(),
                             [](const kvtest::UndoAction& a) { return a.newGroup; }));
}

// ---------------------------------------------------------------------------
// Database fixture

const char* const kUwi = "W-1";
const char* const kLog = "LITH";

class LithDb : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    kvtest::TestUndoStack& undo = doc.stack;
    CLithIntervalBuffer buf{&tdb.db()};

    void SetUp() override {
        CLithIntervalSet a(&tdb.db());
        tdb.createTable(a);
        CLithRockTypeSet b(&tdb.db());
        tdb.createTable(b);
        CLithRockColorSet c1(&tdb.db());
        tdb.createTable(c1);
        CLithRockClassSet c2(&tdb.db());
        tdb.createTable(c2);
        CLithGrainSizeSet c3(&tdb.db());
        tdb.createTable(c3);
        CLithOilShowSet c4(&tdb.db());
        tdb.createTable(c4);
        CLithCatSubInterval1Set c5(&tdb.db());
        tdb.createTable(c5);
        CLithCatSubInterval2Set c6(&tdb.db());
        tdb.createTable(c6);
        CLithCatTypeSet c7(&tdb.db());
        tdb.createTable(c7);
        CLithCarbonateTextureSet c8(&tdb.db());
        tdb.createTable(c8);
        CLithInterbedSet d(&tdb.db());
        tdb.createTable(d);
        CNBRSymbolSet e(&tdb.db());
        tdb.createTable(e);
        CGenericSet f(&tdb.db());
        tdb.createTable(f);
        buf.m_strUWI = kUwi;
        buf.m_strLithLogId = kLog;
        doc.uwi = kUwi;
        buf.SetOwnerDocument(&doc);
    }

    void exec(const QString& sql, const QVariantList& p = {}) { tdb->execute(sql, p); }

    void bed(double top, double base, const QString& sample = {}) {
        exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, CYCLE_BED, "
             "SAMPLE_ID) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {kUwi, kLog, top, base, "c", sample.isEmpty() ? QVariant() : QVariant(sample)});
    }
    void comp(double top, double base, const QString& rock, const QString& bedding, double pct,
              const QString& contact = "sharp") {
        exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO, DIP_ANGLE, BASE_BEDDING_CONTACT, "
             "LITH_DESC) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2.5, ?, 'desc')",
             {kUwi, kLog, top, base, rock, bedding, pct, contact});
    }
    void colour(double top, double base, const QString& rock, const QString& bedding, double st,
                double sb, const QString& color = "red") {
        exec("INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
             "?)",
             {kUwi, kLog, top, base, rock, bedding, st, sb, color});
    }
    void grain(double top, double base, const QString& rock, double st, double sb,
               const QString& from = "f") {
        exec("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO) VALUES (?, ?, ?, ?, "
             "?, 'whole bed', ?, ?, ?, 'm')",
             {kUwi, kLog, top, base, rock, st, sb, from});
    }
    // Every detail table of one component filled with one row spanning the bed.
    void fullComponent(double top, double base, const QString& rock, double pct) {
        comp(top, base, rock, "whole bed", pct);
        colour(top, base, rock, "whole bed", top, base);
        const QVariantList k{kUwi, kLog, top, base, rock, top, base};
        exec("INSERT INTO KV_LITH_CLASSIFICATION (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CLASS) VALUES (?, ?, ?, ?, ?, 'whole "
             "bed', ?, ?, 'x')",
             k);
        grain(top, base, rock, top, base);
        exec("INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM) VALUES (?, ?, "
             "?, ?, ?, 'whole bed', ?, ?, 'oil', 3)",
             k);
        exec("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) VALUES (?, ?, ?, ?, "
             "?, 'whole bed', ?, ?, 'mud', 'y')",
             k);
        exec("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, TOTAL_FROM) VALUES (?, ?, ?, "
             "?, ?, 'whole bed', ?, ?, 'por', 5)",
             k);
        exec("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, SEQ_NO, TOTAL_FROM) VALUES "
             "(?, ?, ?, ?, ?, 'whole bed', ?, ?, 'srt', 1, 2)",
             k);
        const QString range = FormatFixed(top, 2) + "," + FormatFixed(base, 2);
        exec("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, "
             "IS_GENERIC) "
             "VALUES (?, ?, ?, ?, ?, 'whole bed', 'cra', 'fossil', 10, 1, '12.00|3.00', ?, 'N')",
             {kUwi, kLog, top, base, rock, range});
    }
    // A bed with every detail table, an interbed row and a bed-bound fill.
    void fullBed(double top, double base) {
        bed(top, base);
        fullComponent(top, base, "ls", 100);
        interbed(top, base);
        fill(top, base, "G1", "Lith");
    }
    void interbed(double top, double base) {
        exec("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, "
             "TOP_PERCENT) "
             "VALUES (?, ?, ?, ?, 'ss', 40)",
             {kUwi, kLog, top, base});
    }
    void fill(double top, double base, const QString& fillId, const QVariant& systemInfo,
              const QString& uwi = kUwi) {
        exec("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
             "SYSTEM_INFO) "
             "VALUES (?, 'G', ?, ?, ?, ?)",
             {uwi, fillId, top, base, systemInfo});
    }
    void symbol(double top, double base, double code) {
        exec("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, CATEGORY, LONG_FORM, "
             "BED_RESTRICTED) "
             "VALUES (?, ?, ?, ?, 'cra', 'x', 'y')",
             {kUwi, top, base, code});
    }

    int count(const QString& table, const QString& where = "1 = 1") {
        return tdb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + where)
            .at(0)
            .at(0)
            .toInt();
    }

    // Every row of the thirteen tables, numbers normalised, sorted.
    QStringList dump() {
        QStringList out;
        const QStringList plain{"KV_LITH_INTERVAL", "KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERBEDS"};
        auto addTable = [&](const QString& table, const QStringList& cols,
                            const std::vector<bool>& numeric) {
            const auto rows = tdb->selectTexts("SELECT " + cols.join(", ") + " FROM " + table);
            for (const QStringList& r : rows) {
                QStringList v;
                for (qsizetype i = 0; i < r.size(); ++i) {
                    double d = 0;
                    if (numeric[size_t(i)] && !r[i].isEmpty() && ParseDoubleText(r[i], d))
                        v << FormatFixed(d, 4);
                    else
                        v << r[i];
                }
                out << table + ": " + v.join("|");
            }
        };
        for (int t = 0; t < int(LithTable::Count); ++t) {
            const LithTableLayout& l = LithLayout(LithTable(t));
            QStringList cols = l.columns;
            for (QString& c : cols)
                c = kv::sqlName(c, tdb->engine());
            addTable(l.table, cols, l.numeric);
        }
        addTable("KV_LITH_INTERVAL",
                 {"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH", "CYCLE_BED", "STRUCTURE_TYPE",
                  "SAMPLE_ID"},
                 {false, false, true, true, false, false, false});
        addTable("KV_LITH_MAJOR_ROCK_TYPE",
                 {"TOP_DEPTH", "BASE_DEPTH", "MAJOR_ROCK_TYPE", "BEDDING_TYPE",
                  "MAJOR_ROCK_TYPE_PCT", "SEQ_NO", "DIP_ANGLE", "BASE_BEDDING_CONTACT",
                  "LITH_DESC"},
                 {true, true, false, false, true, true, true, false, false});
        addTable("KV_LITH_INTERBEDS",
                 {"UWI", "ID", "TOP_DEPTH", "BASE_DEPTH", "MAIN_LITHOLOGY", "TOP_PERCENT"},
                 {false, false, true, true, false, true});
        (void)plain;
        out.sort();
        return out;
    }

    QString beds() {
        QStringList s;
        for (int i = 0; i < buf.GetCount(); ++i)
            s << FormatFixed(buf.GetAt(i)->m_dTopDepth, 0) + "-" +
                     FormatFixed(buf.GetAt(i)->m_dBaseDepth, 0);
        return s.join(" ");
    }
    QString storedBeds() {
        QStringList s;
        for (const QStringList& r : tdb->selectTexts(
                 "SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH")) {
            double t = 0, b = 0;
            ParseDoubleText(r[0], t);
            ParseDoubleText(r[1], b);
            s << FormatFixed(t, 0) + "-" + FormatFixed(b, 0);
        }
        return s.join(" ");
    }

    // A new bed with one whole-bed component and one colour.
    CLithIntervalData* newBed(double top, double base, const QString& rock = "sh") {
        auto* r = new CLithIntervalData;
        r->m_dTopDepth = top;
        r->m_dBaseDepth = base;
        r->m_strCycleBed = "n";
        LithComponent c;
        c.m_strMajorRockType = rock;
        c.m_strBeddingType = "whole bed";
        c.m_strMajorRockTypePct = CNumberText(100, 0);
        LithSubRow col(LithTable::RockColor);
        col.setSubTop(top);
        col.setSubBase(base);
        col.col("COLOR") = "grey";
        c.m_RockColors.push_back(col);
        r->m_Components.push_back(c);
        r->SetStatus('a');
        return r;
    }
    bool add(double top, double base, QString* error = nullptr) {
        CLithIntervalData* r = newBed(top, base);
        QString e;
        const bool ok = buf.CommitChange(nullptr, r, &e, "Add Rock", false);
        if (!ok)
            delete r;
        if (error)
            *error = e;
        return ok;
    }
    bool resize(int index, double top, double base, QString* error = nullptr) {
        CLithIntervalData* cached = buf.GetAt(index);
        auto* after = new CLithIntervalData;
        after->CopyFrom(cached);
        after->m_dTopDepth = top;
        after->m_dBaseDepth = base;
        after->m_cStatus = 'u';
        QString e;
        const bool ok = buf.CommitChange(cached, after, &e, "Resize", false);
        if (!ok)
            delete after;
        if (error)
            *error = e;
        return ok;
    }
    bool remove(int index) {
        auto* before = new CLithIntervalData;
        before->CopyFrom(buf.GetAt(index));
        before->m_cStatus = 'd';
        QString e;
        const bool ok = buf.CommitChange(before, nullptr, &e, "Delete Rock", false);
        delete before;
        return ok;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Position lists

TEST(LithPositionLists, ValueLists) {
    std::vector<LithDisplayPoint> pts;
    const QString x = "1 2 3", y = "10 20";
    CLithIntervalBuffer::ParseValueList(&pts, &x, &y);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].x, 2.0);
    EXPECT_EQ(pts[1].y, 20.0);
    QString xs, ys;
    EXPECT_TRUE(CLithIntervalBuffer::FormatValueList(10, 20, &pts, &xs, &ys, 1000));
    EXPECT_EQ(xs, "1.00 ");
    EXPECT_EQ(ys, "10.00 ");
    EXPECT_EQ(pts.size(), 2u); // the point on the base stays in the list
}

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
    EXPECT_TRUE(CLithIntervalBuffer::FormatSymbolList(100, 110, &items, &code, &range, 1000));
    EXPECT_EQ(code, "12.00|3.00 8.00|2.00");
    EXPECT_EQ(range, "100.00,101.00 101.00,110.00"); // snapped to the base
    EXPECT_EQ(items.size(), 3u);
}

TEST(LithPositionLists, TooManySymbols) {
    kvtest::ScopedUi ui;
    std::vector<LithSymbolItem> items{{12, 100, 101, 0, 0, 3}, {13, 101, 102, 0, 0, 3}};
    QString code = "old", range = "old";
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
    EXPECT_FALSE(CLithIntervalBuffer::FormatValueList(100, 110, &pts, &code, &range, 8, &later));
    EXPECT_EQ(code, "1.00 ");
    EXPECT_EQ(later, QStringList{"Too many symbols."});
    EXPECT_EQ(ui->boxes.size(), 1u);
}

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
    EXPECT_EQ(buf.SnapDepth(105, 1), -1.0); // no intervals
    bed(100, 110);
    bed(112, 120);
    buf.Load(0, 1000);
    ASSERT_EQ(buf.GetCount(), 2);
    const struct {
        double a, expect;
    } cases[] = {{109.5, -1.0}, {111.5, 112}, {110.5, 110}, {111, 112},
                 {99.5, 100},   {98, -1.0},   {100, 100}};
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
    EXPECT_EQ(beds(), "100-110 120-130");
    EXPECT_FALSE(buf.m_strOverlapMessage.isEmpty());

    bed(950, 1005);
    fullComponent(950, 1005, "ls", 100);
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
    ASSERT_EQ(tables.size(), 12);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        ui->boxes.clear();
        buf.Load(0, 1000);
        ASSERT_EQ(buf.GetCount(), 2);
        EXPECT_TRUE(ui->boxes.empty());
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

TEST_F(LithDb, LoadOrdersComponentsMergesGrainSizesAndMapsColours) {
    bed(100, 110);
    comp(100, 110, "a", "lam", 20);
    comp(100, 110, "b", "lam", 60);
    comp(100, 110, "c", "lam", 60);
    comp(100, 110, "d", "whole bed", 10);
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
    ASSERT_EQ(cs[0].m_GrainSizes.size(), 1u);
    EXPECT_EQ(cs[0].m_GrainSizes[0].subBase(), 104);
    const auto& s = buf.GetAt(1)->m_Components.at(0);
    EXPECT_EQ(s.m_strMajorRockTypePct.GetValue(0), 51);
    EXPECT_EQ(s.m_GrainSizes.size(), 2u); // together they would span the bed
    EXPECT_EQ(buf.GetWholeBedComponent(buf.GetAt(0)), &cs[0]);
}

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
    EXPECT_EQ(facies.GetWholeBedComponent(facies.GetAt(0)), &fc);
}

TEST_F(LithDb, CopyIsDeepAndStatusReachesSubRows) {
    bed(100, 110);
    fullComponent(100, 110, "ls", 100);
    buf.Load(0, 500);
    CLithIntervalData copy;
    copy.CopyFrom(buf.GetAt(0));
    copy.CopyFrom(&copy);
    ASSERT_EQ(copy.m_Components.size(), 1u);
    copy.SetStatus('a');
    EXPECT_EQ(copy.m_Components[0].m_CategoryTypes[5][0].m_cStatus, 'a');
    EXPECT_EQ(buf.GetAt(0)->m_Components[0].m_CategoryTypes[5][0].m_cStatus, ' ');
    copy.m_Components[0].m_RockColors[0].col("COLOR") = "blue";
    EXPECT_EQ(buf.GetAt(0)->m_Components[0].m_RockColors[0].col("COLOR"), "red");
    copy.CopyFrom(buf.GetAt(0));
    EXPECT_EQ(copy.m_Components.size(), 2u); // copy onto a record: the components are appended
}

// ---------------------------------------------------------------------------
// Bed rules: scenario table, each undone and redone exactly.

TEST_F(LithDb, BedRuleScenarios) {
    struct Scenario {
        const char* name;
        std::vector<std::pair<double, double>> beds;
        enum { Add, Resize } op;
        double top, base;
        int index; // bed to resize
        int answer;
        bool ok;
        const char* expectBeds;
        const char* error;
        const char* question;
        int groupActions;
    } scenarios[] = {
        {"across two beds",
         {{100, 110}, {110, 120}},
         Scenario::Add,
         105,
         115,
         0,
         kv::IdYes,
         true,
         "100-105 105-115 115-120",
         "",
         "Do you want to RESIZE the existing interval?",
         3},
        {"inside one bed",
         {{100, 120}},
         Scenario::Add,
         105,
         110,
         0,
         kv::IdYes,
         true,
         "100-105 105-110 110-120",
         "",
         "Do you want to ADD an interbedded interval?",
         3},
        {"at the top of a bed",
         {{100, 120}},
         Scenario::Add,
         100,
         110,
         0,
         kv::IdYes,
         true,
         "100-110 110-120",
         "",
         "Do you want to RESIZE the existing interval?",
         2},
        {"enclosing",
         {{100, 110}, {112, 114}},
         Scenario::Add,
         105,
         120,
         0,
         kv::IdYes,
         false,
         "100-110 112-114",
         "New bed cannot completely enclose existing beds.",
         "",
         0},
        {"declined",
         {{100, 120}},
         Scenario::Add,
         105,
         110,
         0,
         kv::IdNo,
         false,
         "100-120",
         "Unsupported add sequence.",
         "Do you want to ADD an interbedded interval?",
         0},
        {"touching",
         {{100, 120}},
         Scenario::Add,
         120,
         130,
         0,
         kv::IdYes,
         true,
         "100-120 120-130",
         "",
         "",
         1},
        {"resize base",
         {{100, 110}, {110, 120}},
         Scenario::Resize,
         100,
         115,
         0,
         kv::IdYes,
         true,
         "100-115 115-120",
         "",
         "",
         2},
        {"resize both ends",
         {{100, 110}, {110, 120}},
         Scenario::Resize,
         95,
         115,
         0,
         kv::IdYes,
         false,
         "100-110 110-120",
         "You may only resize either top or base at a time.",
         "",
         0},
        {"resize over a bed",
         {{100, 110}, {110, 112}, {112, 120}},
         Scenario::Resize,
         100,
         115,
         0,
         kv::IdYes,
         false,
         "100-110 110-112 112-120",
         "New bed cannot completely enclose existing beds.",
         "",
         0},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        exec("DELETE FROM KV_LITH_INTERVAL");
        exec("DELETE FROM KV_LITH_INTERBEDS");
        exec("DELETE FROM KV_GENERIC_CATEGORY");
        undo.undo.clear();
        undo.redo.clear();
        ui->boxes.clear();
        ui->answers.clear();
        for (auto [t, b] : s.beds)
            fullBed(t, b);
        buf.Load(0, 1000);
        const QStringList initial = dump();
        ui->answers.push_back(s.answer);
        QString error;
        const bool ok = s.op == Scenario::Add ? add(s.top, s.base, &error)
                                              : resize(s.index, s.top, s.base, &error);
        EXPECT_EQ(ok, s.ok) << error.toStdString();
        EXPECT_EQ(error, QString(s.error));
        EXPECT_EQ(beds(), QString(s.expectBeds));
        EXPECT_EQ(storedBeds(), QString(s.expectBeds));
        if (*s.question) {
            ASSERT_FALSE(ui->boxes.empty());
            EXPECT_EQ(ui->boxes[0].text, QString(s.question));
            EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNo);
        }
        EXPECT_EQ(int(undo.undo.size()), s.groupActions);
        if (!ok) {
            EXPECT_EQ(dump(), initial);
            continue;
        }
        EXPECT_EQ(groupCount(undo), 1);
        // Every bed keeps one row of each detail kind under its own depths.
        EXPECT_EQ(count("KV_LITH_ROCK_COLOR",
                        "NOT (TOP_DEPTH = SUB_TOP_DEPTH OR SUB_TOP_DEPTH > TOP_DEPTH)"),
                  0);
        const int nBeds = count("KV_LITH_INTERVAL");
        EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE"), nBeds);
        // The bed cut above the new one loses its base contact, in the table too.
        if (QString(s.name) == "across two beds" || QString(s.name) == "inside one bed")
            EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE",
                            QString("BASE_DEPTH = %1 AND BASE_BEDDING_CONTACT IS NOT NULL")
                                .arg(s.top)),
                      0);
        const QStringList changed = dump();
        ASSERT_TRUE(undoGroup(undo));
        EXPECT_EQ(dump(), initial);
        buf.Load(0, 1000);
        EXPECT_EQ(dump(), initial);
        ASSERT_TRUE(redoGroup(undo));
        EXPECT_EQ(dump(), changed);
        ASSERT_TRUE(undoGroup(undo));
        EXPECT_EQ(dump(), initial);
    }
}

TEST_F(LithDb, SubRowsFollowAResize) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    colour(100, 110, "sh", "whole bed", 100, 110);
    colour(100, 110, "sh", "whole bed", 105, 110, "blue");
    grain(100, 110, "sh", 100, 104);
    interbed(100, 110);
    buf.Load(0, 500);
    ASSERT_TRUE(resize(0, 100, 115));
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
    ASSERT_TRUE(resize(0, 100, 104));
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR", "COLOR = 'blue'"), 0);
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR"), 1);
}

TEST_F(LithDb, DeletedBedLeavesNothingForTheNextBed) {
    bed(100, 110);
    fullComponent(100, 110, "ls", 100);
    interbed(100, 110);
    fill(101, 102, "G1", QVariant());
    fill(101, 102, "T   []", "Lith");
    buf.Load(0, 500);
    ASSERT_TRUE(remove(0));
    for (int t = 0; t < int(LithTable::BedSymbol); ++t)
        EXPECT_EQ(count(LithLayout(LithTable(t)).table), 0)
            << LithLayout(LithTable(t)).table.toStdString();
    EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE"), 0);
    EXPECT_EQ(count("KV_LITH_INTERBEDS"), 0);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 1); // the free-standing fill stays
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
    ASSERT_EQ(buf.GetAt(0)->m_Components.at(0).m_GenericFills.size(), 2u);
    // Both rows stay the caller's for a delete.
    auto before = std::make_unique<CLithIntervalData>();
    before->CopyFrom(buf.GetAt(0));
    before->m_cStatus = 'd';
    auto after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(buf.GetAt(0));
    after->m_cStatus = 'd';
    QString e;
    ASSERT_TRUE(buf.CommitChange(before.get(), after.get(), &e, "Delete Rock", false))
        << e.toStdString();
    EXPECT_EQ(count("KV_LITH_INTERVAL"), 0);
    // Only the free-standing fill is left: no fill outlives its bed.
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 1);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'T   []'"), 1);
    ASSERT_TRUE(undoGroup(undo, &e)) << e.toStdString();
    EXPECT_EQ(count("KV_LITH_INTERVAL"), 1);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY"), 3);
}

TEST_F(LithDb, FillsAreRewrittenOnceAndUnderTheBuffersWell) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    fill(101, 102, "G1", QVariant());
    buf.Load(0, 500);
    for (int i = 0; i < 3; ++i) {
        auto* after = new CLithIntervalData;
        after->CopyFrom(buf.GetAt(0));
        after->m_strStructureType = QString::number(i);
        after->m_cStatus = 'u';
        after->m_Components[0].m_GenericFills[0].m_cStatus = 'u';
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
    exec("DELETE FROM KV_LITH_INTERVAL");
    auto* after = new CLithIntervalData;
    after->CopyFrom(buf.GetAt(0));
    after->m_strStructureType = "x";
    after->m_cStatus = 'u';
    QString error;
    EXPECT_FALSE(buf.CommitChange(buf.GetAt(0), after, &error, "Edit", false));
    delete after;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(undo.undo.empty());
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
// Randomized: adds, resizes, splits and deletes keep the log consistent, and
// undoing everything gives back the initial database.

TEST_F(LithDb, RandomEditsKeepBedsApartAndUndoToTheStart) {
    for (int k = 0; k < 6; ++k) {
        const double t = 100 + k * 20;
        bed(t, t + 10);
        fullComponent(t, t + 10, "ls", 100);
        interbed(t, t + 10);
        fill(t + 1, t + 2, "G", "Lith");
    }
    buf.Load(0, 1000);
    const QStringList initial = dump();
    std::mt19937 rng(20261213);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 40; ++step) {
        ui->answers.push_back(pick(0, 4) == 0 ? kv::IdNo : kv::IdYes);
        const int n = buf.GetCount();
        switch (pick(0, 3)) {
        case 0: { // add anywhere
            const double t = 90 + pick(0, 110);
            add(t, t + pick(1, 12));
            break;
        }
        case 1: // split inside a bed
            if (n > 0) {
                CLithIntervalData* b = buf.GetAt(pick(0, n - 1));
                const double span = b->m_dBaseDepth - b->m_dTopDepth;
                if (span > 2)
                    add(b->m_dTopDepth + 1,
                        b->m_dTopDepth + 1 + std::max(1.0, std::floor(span / 2) - 1));
            }
            break;
        case 2: // move one end
            if (n > 0) {
                const int i = pick(0, n - 1);
                CLithIntervalData* b = buf.GetAt(i);
                if (pick(0, 1))
                    resize(i, b->m_dTopDepth, b->m_dBaseDepth + pick(-3, 6));
                else
                    resize(i, b->m_dTopDepth + pick(-6, 3), b->m_dBaseDepth);
            }
            break;
        default:
            if (n > 0)
                remove(pick(0, n - 1));
        }
        // No two beds overlap, in memory or stored.
        for (int i = 1; i < buf.GetCount(); ++i)
            ASSERT_LE(buf.GetAt(i - 1)->m_dBaseDepth, buf.GetAt(i)->m_dTopDepth + 1e-9)
                << "step " << step;
        const auto stored = tdb->selectTexts(
            "SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH");
        for (size_t i = 1; i < stored.size(); ++i) {
            double b0 = 0, t1 = 0;
            ParseDoubleText(stored[i - 1][1], b0);
            ParseDoubleText(stored[i][0], t1);
            ASSERT_LE(b0, t1 + 1e-9) << "step " << step;
        }
        // No orphans: interbeds and bed-bound fills lie within a stored bed.
        ASSERT_EQ(
            count(
                "KV_LITH_INTERBEDS",
                "NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL i WHERE i.UWI = KV_LITH_INTERBEDS.UWI "
                "AND i.LITH_LOG_ID = KV_LITH_INTERBEDS.ID AND i.TOP_DEPTH = "
                "KV_LITH_INTERBEDS.TOP_DEPTH "
                "AND i.BASE_DEPTH = KV_LITH_INTERBEDS.BASE_DEPTH)"),
            0)
            << "step " << step;
        ASSERT_EQ(count("KV_GENERIC_CATEGORY", "NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL i WHERE "
                                               "i.TOP_DEPTH <= KV_GENERIC_CATEGORY.TOP_DEPTH AND "
                                               "i.BASE_DEPTH >= KV_GENERIC_CATEGORY.BASE_DEPTH)"),
                  0)
            << "step " << step;
        // The cache agrees with the table.
        const QStringList cached = QStringList{beds()};
        CLithIntervalBuffer fresh(&tdb.db());
        fresh.m_strUWI = kUwi;
        fresh.m_strLithLogId = kLog;
        fresh.Load(0, 1000);
        QStringList f;
        for (int i = 0; i < fresh.GetCount(); ++i)
            f << FormatFixed(fresh.GetAt(i)->m_dTopDepth, 0) + "-" +
                     FormatFixed(fresh.GetAt(i)->m_dBaseDepth, 0);
        ASSERT_EQ(f.join(" "), beds()) << "step " << step;
        (void)cached;
    }
    const QStringList changed = dump();
    int groups = 0;
    QString error;
    while (!undo.undo.empty()) {
        ASSERT_TRUE(undoGroup(undo, &error)) << error.toStdString();
        ++groups;
    }
    EXPECT_GT(groups, 5);
    EXPECT_EQ(dump(), initial);
    while (!undo.redo.empty())
        ASSERT_TRUE(redoGroup(undo, &error)) << error.toStdString();
    EXPECT_EQ(dump(), changed);
}

// ---------------------------------------------------------------------------
// Messages after the transaction, single-bed reload, failures inside a bed
// rule, and undo actions of changes the caller wrote itself.

namespace {

// Records, for every box, whether a write transaction was open when it was shown.
class TransactionWatchUi final : public kv::Interaction {
public:
    TransactionWatchUi(kvtest::RecordingUi& inner, CDynaDatabase& db) : inner_(inner), db_(db) {}
    std::vector<bool> inTransaction;
    int messageBox(const QString& text, const QString& caption, unsigned style) override {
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
    const QString depth = FormatFixed(top, 2);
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

    auto* watch = new TransactionWatchUi(*ui, tdb.db());
    auto previous = kv::setInteraction(std::unique_ptr<kv::Interaction>(watch));
    QString error;
    const bool ok = resize(0, 100, 112, &error);
    std::vector<bool> shownInTransaction = watch->inTransaction;
    kv::setInteraction(std::move(previous));

    EXPECT_TRUE(ok) << error.toStdString();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Too many symbols.");
    EXPECT_TRUE(ui->boxes[0].style & kv::mb::IconError);
    ASSERT_EQ(shownInTransaction.size(), 1u);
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

    EXPECT_TRUE(buf.ReloadInterval(120, 130, 1));
    EXPECT_EQ(beds(), "100-110 110-120");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LithDb, FailureInsideAddBedChangesNothing) {
    fullBed(100, 110);
    fullBed(110, 120);
    buf.Load(0, 1000);
    const QStringList initial = dump();
    CLithIntervalData* upper = buf.GetAt(0);
    CLithIntervalData* lower = buf.GetAt(1);
    // The new bed is written last, after both neighbours were shortened.
    FailIntervalInsertsAt(tdb, 105);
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
    ASSERT_EQ(undo.undo.size(), 1u);
    EXPECT_TRUE(undo.undo[0].newGroup);
}

TEST_F(LithDb, CommitChangeOrDiscardRecordsAWriteDoneByTheCaller) {
    bed(100, 110);
    comp(100, 110, "sh", "whole bed", 100);
    buf.Load(0, 500);
    // A builder writes a rounding sub-interval itself, then registers the change.
    auto* before = new CLithIntervalData;
    before->CopyFrom(buf.GetAt(0));
    before->m_cStatus = 'u';
    exec("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
         "MAJOR_ROCK_TYPE, "
         "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, SEQ_NO) VALUES (?, ?, 100, 110, "
         "'sh', 'whole bed', "
         "100, 105, 'rnd', 1)",
         {kUwi, kLog});
    ASSERT_TRUE(buf.ReloadInterval(100, 110, 1));
    auto* after = new CLithIntervalData;
    after->CopyFrom(buf.GetAt(0));
    after->m_cStatus = 'u';
    const QStringList written = dump();

    kvtest::TestDoc active;
    kvtest::ScopedActiveDoc activeGuard(&active);
    EXPECT_TRUE(buf.CommitChangeOrDiscard(before, after, "Add Rounding [Sub Interval]", 0, true));
    EXPECT_EQ(dump(), written);             // nothing written by the call
    EXPECT_TRUE(active.stack.undo.empty()); // the owner document records, not the active one
    ASSERT_EQ(undo.undo.size(), 1u);
    EXPECT_EQ(undo.undo[0].kind, 1);
    EXPECT_EQ(undo.undo[0].label, "Add Rounding [Sub Interval]");
    EXPECT_TRUE(undo.undo[0].newGroup);
    EXPECT_EQ(undo.undo[0].buffer, &buf);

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
    kvtest::ScopedActiveDoc none(nullptr);
    auto* b3 = new CLithIntervalData;
    b3->CopyFrom(buf.GetAt(0));
    b3->m_cStatus = 'u';
    EXPECT_FALSE(buf.CommitChangeOrDiscard(b3, nullptr, "Edit", 0, true));
}
