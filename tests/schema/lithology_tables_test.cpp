// Lithology logs, intervals, beds and their detail rows: key filters,
// defaults, and rows that follow their interval and bed on both engines.
#include "schema/lithology_sets.h"
#include "platform/db_ddl.h"
#include "schema/schema_registry.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// One bed's six key values on any class that carries them.
template <class T>
void SetBed(T& s, const QString& uwi, const QString& top, const QString& base, const QString& rock,
            const QString& bedding, const QString& log = QStringLiteral("GEOLOGIST")) {
    // Beds and their detail rows share these six values, so filling both through this function
    // makes a detail row refer to its bed. Depths are passed as text, which lets a test give an
    // empty or a non-numeric one.
    s.m_UWI = uwi;
    s.m_LITH_LOG_ID = log;
    s.m_TOP_DEPTH.SetText(top);
    s.m_BASE_DEPTH.SetText(base);
    s.m_MAJOR_ROCK_TYPE = rock;
    s.m_BEDDING_TYPE = bedding;
}

// A filter is written only when the key is complete, and is otherwise empty rather than partial,
// because a partial one would match more than one row. Each block tries an incomplete key first
// and then completes it.
TEST(LithologyTables, KeyFiltersOfLogIntervalBedAndInterbed) {
    {
        CLithLogSet s;
        s.m_UWI = "W1";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << "empty ID";
        s.m_ID = "GEOLOGIST";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "UWI = 'W1' AND ID = 'GEOLOGIST'");
    }
    {
        CLithIntervalSet s;
        s.m_UWI = "O'Brien";
        s.m_LITH_LOG_ID = "GEOLOGIST";
        s.m_TOP_DEPTH.SetText("100.50");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << "empty base";
        s.m_BASE_DEPTH.SetText("110");
        s.BuildKeyFilter();
        // Numbers are written from their value (100.50 as 100.5); two blanks before the base term.
        EXPECT_EQ(s.m_keyFilter,
                  "UWI = 'O''Brien' AND LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH = 100.5  AND BASE_DEPTH = 110");
        // The set holds a complete filter at this point. Emptying one depth must clear it, not
        // leave the earlier text in place.
        s.m_TOP_DEPTH.SetText("");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << "empty top";
    }
    {
        CLithRockTypeSet s;
        SetBed(s, "W1", "100", "110", "", "NO BED");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << "empty rock type";
        s.m_MAJOR_ROCK_TYPE = "sh";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH = 100  AND "
                                 "BASE_DEPTH = 110  AND MAJOR_ROCK_TYPE = 'sh' AND BEDDING_TYPE = 'NO BED'");
        // A depth that is no number matches nothing instead of going into the SQL.
        s.m_TOP_DEPTH.SetText("1; DROP TABLE X");
        s.BuildKeyFilter();
        // The text is not empty, so a filter is still built, but with NULL in place of the number.
        // In SQL a comparison with NULL is never true, so the whole filter finds no row.
        EXPECT_TRUE(s.m_keyFilter.contains("TOP_DEPTH = NULL  AND")) << s.m_keyFilter.toStdString();
    }
    {
        CLithInterbedSet s;
        // This class carries the log's name in ID and not in LITH_LOG_ID, and its filter has
        // single blanks between all terms.
        s.m_ID = "GEOLOGIST";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << "empty UWI";
        s.m_UWI = "W1";
        s.m_TOP_DEPTH.SetText("5");
        s.m_BASE_DEPTH.SetText("6.25");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "UWI = 'W1' AND ID = 'GEOLOGIST' AND TOP_DEPTH = 5 AND BASE_DEPTH = 6.25");
    }
}

TEST(LithologyTables, KeyFiltersOfCategoryAndPropertyRows) {
    // The common start of all detail filters. The texts are compared exactly: here two blanks
    // follow the top depth but only one the base depth, unlike in the bed's own filter, which has
    // two after both.
    const QString bed = "UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST' AND TOP_DEPTH = 100  AND BASE_DEPTH = 110 "
                        "AND MAJOR_ROCK_TYPE = 'ss' AND BEDDING_TYPE = 'NO BED'";
    {
        CLithCatTypeSet s;
        SetBed(s, "W1", "100", "110", "ss", "NO BED");
        s.m_CATEGORY = "acc";
        s.BuildKeyFilter();
        // A category without an object is still an incomplete key and gives no filter.
        EXPECT_EQ(s.m_keyFilter, "") << "empty object";
        s.m_OBJ_TYPE = "pyr";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, bed + " AND CATEGORY = 'acc' AND OBJ_TYPE = 'pyr'");
    }
    {
        CLithCatSubInterval1Set s;
        SetBed(s, "W1", "100", "110", "ss", "NO BED");
        s.m_CATEGORY = "srt";
        s.m_SUB_TOP_DEPTH.SetText("101");
        s.BuildKeyFilter();
        // One end of the sub-interval is not enough; the filter waits for both depths.
        EXPECT_EQ(s.m_keyFilter, "") << "empty sub base";
        s.m_SUB_BASE_DEPTH.SetText("102.5");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, bed + " AND CATEGORY = 'srt' AND SUB_TOP_DEPTH = 101 AND SUB_BASE_DEPTH = 102.5");
    }
    {
        // Has the key of the class before plus OBJ_TYPE, so several objects can share one category
        // and sub-interval.
        CLithCatSubInterval2Set s;
        SetBed(s, "W1", "100", "110", "ss", "NO BED");
        s.m_CATEGORY = "srt";
        s.m_SUB_TOP_DEPTH.SetText("101");
        s.m_SUB_BASE_DEPTH.SetText("102.5");
        s.m_OBJ_TYPE = "w srt";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, bed + " AND CATEGORY = 'srt' AND SUB_TOP_DEPTH = 101 AND SUB_BASE_DEPTH = 102.5"
                                       " AND OBJ_TYPE = 'w srt'");
    }
    // The five classes below have no category; the sub-interval follows directly on the bed's key.
    const QString sub = bed + " AND SUB_TOP_DEPTH = 101 AND SUB_BASE_DEPTH = 102";
    // The set is taken by value, so each call works on a fresh object and decltype(s) is the plain
    // class that the test below compares. The default SQL in the messages tells which class
    // failed.
    auto check = [&](auto s, const QString& expected) {
        SetBed(s, "W1", "100", "110", "ss", "NO BED");
        s.m_SUB_TOP_DEPTH.SetText("101");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << s.GetDefaultSQL().toStdString();
        s.m_SUB_BASE_DEPTH.SetText("102");
        // First the base was missing, now the top is, so both ends are shown to be required.
        s.m_SUB_TOP_DEPTH.SetText("");
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, "") << s.GetDefaultSQL().toStdString();
        s.m_SUB_TOP_DEPTH.SetText("101");
        // The branch is dropped at compile time for the other four classes, so they need no
        // m_MATRIX member. A plain if would not compile for a class without it.
        if constexpr (std::is_same_v<decltype(s), CLithCarbonateTextureSet>)
            s.m_MATRIX = "y";
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, expected) << s.GetDefaultSQL().toStdString();
    };
    check(CLithGrainSizeSet(), sub);
    check(CLithOilShowSet(), sub);
    check(CLithRockClassSet(), sub);
    check(CLithRockColorSet(), sub);
    check(CLithCarbonateTextureSet(), sub + " AND MATRIX = 'y'");
}

// Only the text of the statements is examined, so the rules of both engines are checked without a
// database.
TEST(LithologyTables, KeysOfTheDdl) {
    CLithIntervalSet interval;
    CLithRockTypeSet bed;
    CLithRockColorSet colour;
    for (kv::DbEngine engine : {kv::DbEngine::SQLite, kv::DbEngine::PostgreSQL}) {
        // The call gives a list of statements. Joining them lets one search cover the table and
        // its indexes.
        const QString intervalSql = kv::createTableSql(interval.DescribeTable(), engine).join('\n');
        EXPECT_TRUE(intervalSql.contains("PRIMARY KEY (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH)"));
        const QString bedSql = kv::createTableSql(bed.DescribeTable(), engine).join('\n');
        // The bed's key is UNIQUE and not a primary key, because a bed without bedding stores NULL
        // in BEDDING_TYPE, which a PostgreSQL primary key would refuse.
        EXPECT_TRUE(bedSql.contains("UNIQUE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE)"));
        // The interval's key is its depths, so moving an interval changes the key its beds refer
        // to. Without ON UPDATE CASCADE such a move would be refused or would need every table
        // updated by hand.
        EXPECT_TRUE(bedSql.contains("REFERENCES KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                                    "ON DELETE CASCADE ON UPDATE CASCADE"));
        EXPECT_FALSE(bedSql.contains("CREATE INDEX")) << "its unique key leads with the interval's columns";
        const QString colourSql = kv::createTableSql(colour.DescribeTable(), engine).join('\n');
        EXPECT_TRUE(colourSql.contains("REFERENCES KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                                       "BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE) ON DELETE CASCADE ON UPDATE CASCADE"));
        // Deleting or moving a bed makes the engine look up the detail rows by these columns;
        // without the index it would read the whole table each time.
        EXPECT_TRUE(colourSql.contains("CREATE INDEX KV_LITH_ROCK_COLOR_FK1 ON KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, "
                                       "TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE)"));
    }
}

TEST(LithologyTables, DefaultsDecimalsAndClassLevel) {
    CLithRockTypeSet bed;
    EXPECT_EQ(bed.m_TOP_DEPTH.m_nDecimals, 2);
    EXPECT_EQ(bed.m_DIP_ANGLE.m_nDecimals, 2);
    EXPECT_EQ(bed.m_TVD_EXTENT_BASE.m_nDecimals, 2);
    EXPECT_EQ(bed.m_SEQ_NO.m_nDecimals, 0);
    EXPECT_TRUE(bed.m_TVD_EXTENT_TOP.IsNull());
    EXPECT_EQ(bed.GetClassLevel(), 2);
    // The level is an ordinary member that starts at 2 for beds and can be set on a single object.
    // The log and interbed classes start at 1.
    bed.m_classLevel = 3;
    EXPECT_EQ(bed.GetClassLevel(), 3);

    CLithRockColorSet colour;
    EXPECT_EQ(colour.m_SUB_BASE_DEPTH.m_nDecimals, 2);
    EXPECT_EQ(colour.m_COLOR_PCT.m_nDecimals, 0);
    CLithOilShowSet show;
    EXPECT_EQ(show.m_STAIN_FROM.m_nDecimals, 0);
    CLithInterbedSet interbed;
    EXPECT_EQ(interbed.m_TOP_PERCENT.m_nDecimals, 2);
    EXPECT_EQ(interbed.GetClassLevel(), 1) << "the interbed class keeps the base level";
    CLithLogSet log;
    EXPECT_EQ(log.GetClassLevel(), 1);
}

// ---------------------------------------------------------------------------
// Rows that follow their parents (needs the tables of the whole family).

class LithologyDb : public ::testing::Test {
protected:
    void SetUp() override {
        CLithIntervalSet interval(&db.db());
        CLithRockTypeSet bed(&db.db());
        CLithRockColorSet colour(&db.db());
        CLithCatTypeSet cat(&db.db());
        CLithCatSubInterval1Set sub1(&db.db());
        CLithCatSubInterval2Set sub2(&db.db());
        // Parents come first: the beds refer to the interval table and the detail rows to the bed
        // table, so each table must exist before another names it. No log table is created, so the
        // intervals here stand without a log row.
        db.createTable(interval);
        db.createTable(bed);
        db.createTable(colour);
        db.createTable(cat);
        db.createTable(sub1);
        db.createTable(sub2);
    }

    void AddInterval(const QString& uwi, const QString& top, const QString& base) {
        CLithIntervalSet s(&db.db());
        // Matches no row, so the set opens empty and is ready for AddNew without reading what is
        // already stored.
        s.m_filter = "1 = 2";
        ASSERT_TRUE(s.Open());
        s.AddNew();
        s.m_UWI = uwi;
        // Must be the same log as the default of SetBed, or the beds added later would not find
        // this interval.
        s.m_LITH_LOG_ID = "GEOLOGIST";
        s.m_TOP_DEPTH.SetText(top);
        s.m_BASE_DEPTH.SetText(base);
        s.m_SAMPLE_QUAL = "Poor";
        ASSERT_TRUE(s.Update());
    }
    // The interval with the same UWI and depths has to be stored first, since Update throws for a
    // bed without one.
    void AddBed(const QString& uwi, const QString& top, const QString& base, const QString& rock,
                const QString& bedding) {
        CLithRockTypeSet s(&db.db());
        s.m_filter = "1 = 2";
        ASSERT_TRUE(s.Open());
        s.AddNew();
        SetBed(s, uwi, top, base, rock, bedding);
        s.m_MAJOR_ROCK_TYPE_PCT.SetText("100");
        ASSERT_TRUE(s.Update());
    }
    // Adds one colour row and one category row to a bed that must already exist. Every bed given
    // details therefore counts once in each of the two tables, which the totals in the tests rely
    // on.
    void AddDetails(const QString& uwi, const QString& top, const QString& base, const QString& rock,
                    const QString& bedding) {
        CLithRockColorSet c(&db.db());
        c.m_filter = "1 = 2";
        ASSERT_TRUE(c.Open());
        c.AddNew();
        SetBed(c, uwi, top, base, rock, bedding);
        // The sub-interval spans the whole bed. Its two depths are not among the columns that
        // refer to the bed.
        c.m_SUB_TOP_DEPTH.SetText(top);
        c.m_SUB_BASE_DEPTH.SetText(base);
        c.m_COLOR = "m gy";
        ASSERT_TRUE(c.Update());
        CLithCatTypeSet t(&db.db());
        t.m_filter = "1 = 2";
        ASSERT_TRUE(t.Open());
        t.AddNew();
        SetBed(t, uwi, top, base, rock, bedding);
        t.m_CATEGORY = "acc";
        t.m_OBJ_TYPE = "pyr";
        ASSERT_TRUE(t.Update());
    }
    // The condition goes into the statement as it stands, so quotes in it must already be doubled
    // by the caller.
    int Count(const char* table, const QString& where = {}) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
        if (!where.isEmpty())
            sql += " WHERE " + where;
        return db->selectTexts(sql).front().front().toInt();
    }

    kvtest::TestDatabase db;
};

// Two beds share one interval of O'Brien, and W2 repeats the depths and the rock type of one of
// them. A delete that ignored the UWI or the rock type would therefore take too many rows and
// change the counts.
TEST_F(LithologyDb, DeletingABedOrIntervalRemovesItsRowsOnly) {
    AddInterval("O'Brien", "100", "110");
    AddBed("O'Brien", "100", "110", "sh", "NO BED");
    AddBed("O'Brien", "100", "110", "ss", "NO BED");
    AddDetails("O'Brien", "100", "110", "sh", "NO BED");
    AddDetails("O'Brien", "100", "110", "ss", "NO BED");
    AddInterval("W2", "100", "110");
    AddBed("W2", "100", "110", "sh", "NO BED");
    AddDetails("W2", "100", "110", "sh", "NO BED");

    // The bed found by its key filter (a quote in the UWI) is the only one deleted.
    CLithRockTypeSet bed(&db.db());
    // "100.00" finds the bed stored with "100", because the filter writes the depth from its
    // value.
    SetBed(bed, "O'Brien", "100.00", "110", "sh", "NO BED");
    bed.BuildKeyFilter();
    bed.m_filter = bed.m_keyFilter;
    ASSERT_TRUE(bed.Open());
    ASSERT_FALSE(bed.IsEOF());
    EXPECT_EQ(bed.m_UWI, "O'Brien");
    bed.MoveNext();
    EXPECT_TRUE(bed.IsEOF());
    // MoveNext has left the only row behind, so the set is opened again to stand on it. Delete
    // acts on the current row.
    bed.Close();
    bed.Open();
    bed.Delete();
    bed.Close();
    // Of three beds two remain, and each took one colour and one category row along or kept them,
    // so those tables follow the same count.
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE"), 2);
    EXPECT_EQ(Count("KV_LITH_ROCK_COLOR", "MAJOR_ROCK_TYPE = 'sh'"), 1) << "only W2's sh colour stays";
    EXPECT_EQ(Count("KV_LITH_CATEGORY_TYPE"), 2);

    // Deleting the interval takes the remaining bed and its rows; W2 keeps everything.
    db->execute("DELETE FROM KV_LITH_INTERVAL WHERE UWI = 'O''Brien'");
    // The delete names only the interval table. The ss bed goes with its interval and the colour
    // and category rows go with the bed, so the cascade has to work over two levels.
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE"), 1);
    EXPECT_EQ(Count("KV_LITH_ROCK_COLOR"), 1);
    EXPECT_EQ(Count("KV_LITH_CATEGORY_TYPE"), 1);
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE", "UWI = 'W2'"), 1);
}

// The two intervals meet at 110, the base of one being the top of the other. Only the first is
// moved, from 100-110 to 1100-1110, and its bed and detail rows must arrive at the same depths.
TEST_F(LithologyDb, MovingAnIntervalCarriesItsRows) {
    AddInterval("W1", "100", "110");
    AddBed("W1", "100", "110", "sh", "NO BED");
    AddDetails("W1", "100", "110", "sh", "NO BED");
    AddInterval("W1", "110", "120");
    AddBed("W1", "110", "120", "ss", "NO BED");

    // As the depth shift does it: one statement on the intervals only.
    db->execute("UPDATE KV_LITH_INTERVAL SET TOP_DEPTH = TOP_DEPTH + 1000, BASE_DEPTH = BASE_DEPTH + 1000 "
                "WHERE UWI = 'W1' AND TOP_DEPTH = 100");
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE", "TOP_DEPTH = 1100 AND BASE_DEPTH = 1110"), 1);
    // The colour row refers to the bed and not to the interval, so it gets the new depths only
    // through the bed's own change.
    EXPECT_EQ(Count("KV_LITH_ROCK_COLOR", "TOP_DEPTH = 1100 AND BASE_DEPTH = 1110"), 1);
    EXPECT_EQ(Count("KV_LITH_CATEGORY_TYPE", "TOP_DEPTH = 1100"), 1);
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE", "TOP_DEPTH = 110"), 1) << "the other interval stays";

    // A bed's new rock type reaches its detail rows too.
    CLithRockTypeSet bed(&db.db());
    bed.m_filter = "UWI = 'W1' AND TOP_DEPTH = 1100";
    ASSERT_TRUE(bed.Open());
    // Edit has to come before the field is changed, so that Update changes the row found and does
    // not add one.
    bed.Edit();
    bed.m_MAJOR_ROCK_TYPE = "clyst";
    ASSERT_TRUE(bed.Update());
    EXPECT_EQ(Count("KV_LITH_ROCK_COLOR", "MAJOR_ROCK_TYPE = 'clyst'"), 1);
}

TEST_F(LithologyDb, BedsWithEmptyKeyPartsAndRowsWithoutParents) {
    AddInterval("W1", "100", "110");
    // A bed without bedding (NULL) is accepted on both engines.
    AddBed("W1", "100", "110", "sh", "");
    // The empty text passed for the bedding is stored as NULL, so a condition on an empty string
    // would not be the way to find this bed.
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE", "BEDDING_TYPE IS NULL"), 1);

    // A bed of an interval that does not exist, and a second bed with the same key, are refused.
    CLithRockTypeSet orphan(&db.db());
    orphan.m_filter = "1 = 2";
    ASSERT_TRUE(orphan.Open());
    orphan.AddNew();
    SetBed(orphan, "W1", "200", "210", "sh", "NO BED");
    // The interval 200 to 210 was never added. The refusal reaches the caller as an exception, not
    // as a false result, so code that only tests the result of Update does not handle it.
    EXPECT_THROW(orphan.Update(), kv::DbError);
    orphan.Close();
    AddBed("W1", "100", "110", "ss", "NO BED");
    CLithRockTypeSet twin(&db.db());
    twin.m_filter = "1 = 2";
    ASSERT_TRUE(twin.Open());
    twin.AddNew();
    // All six key values are filled and equal to those of the bed just added. That matters, as a
    // UNIQUE key treats NULLs as different from each other and would let two beds with NULL
    // bedding stand side by side.
    SetBed(twin, "W1", "100", "110", "ss", "NO BED");
    EXPECT_THROW(twin.Update(), kv::DbError);
}

TEST_F(LithologyDb, AggregatesReadDepthExtents) {
    AddInterval("W1", "100", "110.5");
    AddInterval("W1", "110.5", "130.25");
    AddBed("W1", "100", "110.5", "sh", "NO BED");
    AddBed("W1", "110.5", "130.25", "ss", "NO BED");
    // Gives the extent over all matching intervals: the smallest top of 100 and 110.5 is 100, the
    // largest base of 110.5 and 130.25 is 130.25.
    CLogIntervalSet extent(&db.db());
    extent.m_filter = "UWI = 'W1'";
    ASSERT_TRUE(extent.Open());
    EXPECT_EQ(extent.m_MIN_TOP_DEPTH.GetText(), "100");
    EXPECT_EQ(extent.m_MAX_BASE_DEPTH.GetText(), "130.25");
    // Opened without a filter, so it takes in every row; the larger of the tops 100 and 110.5 is
    // expected.
    CMaxTopDepthMajorRockSet deepest(&db.db());
    ASSERT_TRUE(deepest.Open());
    EXPECT_DOUBLE_EQ(deepest.m_MAX_TOP_DEPTH.GetValue(0), 110.5);
}

} // namespace

namespace {

// Every class of the group on one database, parents first: a row with a value
// in every column (the same value for the same column name, so that detail rows
// find their bed and beds their interval) is stored, read back through the
// class, and deleted through it, children first.
TEST(LithologyTables, EveryClassStoresReadsAndDeletesARow) {
    kvtest::TestDatabase db;
    const auto classes = TableClassesLithology();
    // The seed folder does not exist, so the tables start empty. The test depends on this, because
    // each table must hold exactly the one row inserted below for the last check to find it empty.
    const QStringList created = CreateMissingTables(db.db(), classes, QDir(QStringLiteral("/nonexistent")));
    ASSERT_EQ(created.size(), qsizetype(classes.size()));
    for (const CTableClassEntry& e : classes) {
        auto rs = e.create(&db.db());
        const kv::TableDesc desc = rs->DescribeTable();
        QStringList names, marks;
        QVariantList values;
        // Names, marks and values grow together, one entry per column, so that the nth mark is
        // bound to the nth value.
        for (const kv::ColumnDesc& c : desc.columns) {
            names << c.name;
            marks << QStringLiteral("?");
            switch (c.kind) {
            case kv::ColumnKind::Text:
                // The quote needs no doubling, as the value is bound and not written into the
                // statement.
                values << QVariant(c.name == "UWI" ? QStringLiteral("O'Brien") : QStringLiteral("v"));
                break;
            case kv::ColumnKind::Number:
                // Every number column gets the same value, so top and base depth are equal here,
                // and so are the depths by which a row finds its parent.
                values << QVariant(12.5);
                break;
            case kv::ColumnKind::Timestamp:
                values << QVariant(QDateTime(QDate(2004, 6, 5), QTime(10, 30)));
                break;
            case kv::ColumnKind::LongBinary:
                values << QVariant(QByteArray("\x01\x02", 2));
                break;
            }
        }
        db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(desc.name, names.join(", "), marks.join(", ")),
                    values);
        ASSERT_TRUE(rs->Open()) << e.className;
        ASSERT_FALSE(rs->IsEOF()) << e.className;
        // Compares the first field only, and relies on the class reading its columns in the order
        // in which DescribeTable lists them.
        EXPECT_EQ(rs->GetFieldValueText(0), values[0].toString()) << e.className;
    }
    // Backwards through the list, each row is deleted while its parent still exists. Going
    // forwards, the first parent's delete would cascade and leave nothing for the child classes to
    // delete.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        auto rs = it->create(&db.db());
        ASSERT_TRUE(rs->Open());
        ASSERT_FALSE(rs->IsEOF()) << it->className << ": removed with its parent too early";
        rs->Delete();
        rs->Close();
        // Opened again so that the check sees the table itself and not the state the set kept from
        // before the delete.
        rs->Open();
        EXPECT_TRUE(rs->IsEOF()) << it->className;
    }
}

} // namespace
