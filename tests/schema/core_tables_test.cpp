// Core photo, box, header, plug, test, permeability and sidewall core tables.
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the key filter table. The builder sits in a std::function so that rows for different
// recordset classes fit in one array. The expected text is compared whole, so a trailing or
// missing space counts as a difference.
struct KeyCase {
    const char* what;
    std::function<QString()> build;
    const char* expected;
};

// Builds the key filter of a T from nothing but the fields that fill sets; no database is passed
// in. T can't be deduced from a lambda argument, so callers name it, which also fixes the type
// behind their auto& parameter.
template <class T>
QString KeyOf(const std::function<void(T&)>& fill) {
    // A new object on each call keeps key fields of one table row from leaking into the next.
    T s;
    fill(s);
    s.BuildKeyFilter();
    return s.m_keyFilter;
}

TEST(CoreTables, KeyFilters) {
    // The classes differ in how they treat an incomplete key, and the rows pin this down per
    // class. Without a UWI most give an empty filter, but the plug group still writes UWI = ''. A
    // missing depth becomes IS NULL for a box, while a sidewall run without its run number gives
    // no filter at all.
    const KeyCase cases[] = {
        {"photo group", [] { return KeyOf<CCoreAnalysisGroupSet>([](auto& s) { s.m_UWI = "W1"; s.m_ID = "2"; }); },
         "UWI = 'W1' AND ID = '2'"},
        {"photo group, no UWI", [] { return KeyOf<CCoreAnalysisGroupSet>([](auto& s) { s.m_ID = "2"; }); }, ""},
        {"photo",
         [] {
             return KeyOf<CCoreAnalysisSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_GROUP_ID = "2";
                 s.m_ID = "7";
             });
         },
         "UWI = 'W1' AND GROUP_ID = '2' AND ID = '7'"},
        {"section",
         [] {
             return KeyOf<CCoreAnalysisSectionsSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_GROUP_ID = "2";
                 s.m_CORE_ANALYSIS_ID = "7";
                 s.m_GRAPHIC_FILE = "a.jpg";
             });
         },
         "UWI = 'W1' AND GROUP_ID = '2' AND CORE_ANALYSIS_ID = '7' AND GRAPHIC_FILE ='a.jpg'"},
        {"box, negative depth",
         [] {
             // A negative depth drops the depth term, leaving the UWI alone. Depth 0 is kept as a
             // real value and an empty depth turns into IS NULL, so the three cases must stay
             // distinct.
             return KeyOf<CCoreBoxSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_CORE_TOP_DEPTH.SetText("-1");
             });
         },
         "UWI = 'W1'"},
        {"box, depth",
         [] {
             return KeyOf<CCoreBoxSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_CORE_TOP_DEPTH.SetText("1205.5");
             });
         },
         "UWI = 'W1' AND CORE_TOP_DEPTH = 1205.5"},
        {"box, depth 0", [] { return KeyOf<CCoreBoxSet>([](auto& s) { s.m_UWI = "W1"; s.m_CORE_TOP_DEPTH.SetText("0"); }); },
         "UWI = 'W1' AND CORE_TOP_DEPTH = 0"},
        {"box, empty depth", [] { return KeyOf<CCoreBoxSet>([](auto& s) { s.m_UWI = "W1"; }); },
         "UWI = 'W1' AND CORE_TOP_DEPTH IS NULL"},
        {"box, no UWI", [] { return KeyOf<CCoreBoxSet>([](auto& s) { s.m_CORE_TOP_DEPTH.SetText("12"); }); }, ""},
        {"box, nothing", [] { return KeyOf<CCoreBoxSet>([](auto&) {}); }, ""},
        {"core row", [] { return KeyOf<CCoreRowSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1'"},
        {"core row, no UWI", [] { return KeyOf<CCoreRowSet>([](auto&) {}); }, ""},
        {"header", [] { return KeyOf<CCoreHeaderSet>([](auto& s) { s.m_UWI = "O'Brien"; }); }, "UWI = 'O''Brien'"},
        {"header, no UWI", [] { return KeyOf<CCoreHeaderSet>([](auto&) {}); }, ""},
        {"plug", [] { return KeyOf<CCorePlugDataSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "G"; }); },
         "UWI = 'W1' AND GROUP_ID = 'G'"},
        {"plug, no UWI", [] { return KeyOf<CCorePlugDataSet>([](auto& s) { s.m_GROUP_ID = "G"; }); }, ""},
        {"plug group", [] { return KeyOf<CCorePlugGroupSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1'"},
        {"plug group, group", [] { return KeyOf<CCorePlugGroupSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "A 1"; }); },
         "UWI = 'W1' AND GROUP_ID = 'A 1'"},
        {"plug group, SQL-shaped group",
         [] {
             // Each of the four quotes in the ID is doubled, so the whole text stays inside one
             // SQL literal and its OR never becomes part of the condition.
             return KeyOf<CCorePlugGroupSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_GROUP_ID = "x' OR 'a'='a";
             });
         },
         "UWI = 'W1' AND GROUP_ID = 'x'' OR ''a''=''a'"},
        {"plug group, no UWI", [] { return KeyOf<CCorePlugGroupSet>([](auto& s) { s.m_GROUP_ID = "G"; }); },
         "UWI = '' AND GROUP_ID = 'G'"},
        {"core test", [] { return KeyOf<CCoreTestSet>([](auto& s) { s.m_UWI = "W1"; s.m_TEST_ID.SetText("4"); }); },
         "UWI = 'W1' "},
        {"core test, no UWI", [] { return KeyOf<CCoreTestSet>([](auto&) {}); }, ""},
        {"Rido-Stark", [] { return KeyOf<CRidoStarkDataSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1' "},
        {"sidewall run", [] { return KeyOf<CSideWallCoreRunSet>([](auto& s) { s.m_UWI = "W1"; s.m_RUN_NO.SetText("2"); }); },
         "UWI = 'W1' AND RUN_NO = 2"},
        {"sidewall run, no run", [] { return KeyOf<CSideWallCoreRunSet>([](auto& s) { s.m_UWI = "W1"; }); }, ""},
        {"sidewall core, no core number",
         [] {
             // Without a core number the filter stops at the run and so covers all cores of run 2.
             return KeyOf<CSideWallCoreSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_RUN_NO.SetText("2");
             });
         },
         "UWI = 'W1' AND RUN_NO = 2"},
        {"sidewall core",
         [] {
             return KeyOf<CSideWallCoreSet>([](auto& s) {
                 s.m_UWI = "W1";
                 s.m_RUN_NO.SetText("2");
                 // Numeric key parts are written unquoted and normalised: the text 3.0 ends up as
                 // CORE_NO = 3.
                 s.m_CORE_NO.SetText("3.0");
             });
         },
         "UWI = 'W1' AND RUN_NO = 2 AND CORE_NO = 3"},
        {"sidewall core, UWI only", [] { return KeyOf<CSideWallCoreSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1'"},
        {"permeability (current filter)",
         [] { return KeyOf<CCorePermeabilitySet>([](auto& s) { s.m_filter = "UWI = 'W3'"; }); }, "UWI = 'W3'"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    for (const KeyCase& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.what;
}

// Core boxes: the key filter finds exactly its box, also a box without a
// depth, and never any box when the UWI is empty.
TEST(CoreBoxSet, KeyFilterFindsItsBoxOnly) {
    // Declared before the recordsets that take its address, so it is destroyed after them.
    kvtest::TestDatabase tdb;
    CCoreBoxSet boxes(&tdb.db());
    tdb.createTable(boxes);
    ASSERT_TRUE(boxes.Open());
    // Boxes 1 and 4 share depth 1205.5, so only the UWI tells them apart; boxes 1 to 3 share W1,
    // so only the depth does. Box 2 has no depth and can be found only if the empty text is stored
    // as NULL, to match IS NULL.
    struct Box {
        const char* uwi;
        const char* box;
        const char* top;
    } rows[] = {{"W1", "1", "1205.5"}, {"W1", "2", ""}, {"W1", "3", "1300"}, {"W2", "4", "1205.5"}};
    for (const Box& b : rows) {
        boxes.AddNew();
        boxes.m_UWI = b.uwi;
        boxes.m_BOX_NUMBER.SetText(b.box);
        boxes.m_CORE_TOP_DEPTH.SetText(b.top);
        ASSERT_TRUE(boxes.Update());
    }
    boxes.Close();
    for (const Box& b : rows) {
        // The probe only turns the key into filter text; a second recordset then runs that filter
        // against the table.
        CCoreBoxSet probe;
        probe.m_UWI = b.uwi;
        probe.m_CORE_TOP_DEPTH.SetText(b.top);
        probe.BuildKeyFilter();
        CCoreBoxSet found(&tdb.db());
        // The filter has to be in place before Open, which runs the query.
        found.m_filter = probe.m_keyFilter;
        ASSERT_TRUE(found.Open()) << probe.m_keyFilter.toStdString();
        ASSERT_FALSE(found.IsEOF()) << probe.m_keyFilter.toStdString();
        EXPECT_EQ(found.m_BOX_NUMBER.m_strText, b.box);
        // Reaching the end after one step shows that the filter matched a single row, not just
        // that the right box came first.
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF()) << probe.m_keyFilter.toStdString();
    }
}

// Plug groups: the group term is a quoted value, valid SQL that finds its group
// alone whatever the ID looks like.
TEST(CorePlugGroupSet, TextGroupIdsFindTheirGroupOnly) {
    kvtest::TestDatabase tdb;
    CCorePlugGroupSet groups(&tdb.db());
    tdb.createTable(groups);
    ASSERT_TRUE(groups.Open());
    // Without quotes these IDs would go wrong in different ways: A 1 would be broken SQL, 12 a
    // number, and REMARKS the name of a column in this same table.
    const QStringList ids = {"A 1", "B", "12", "x' OR 'a'='a", "REMARKS"};
    for (const QString& id : ids) {
        groups.AddNew();
        groups.m_UWI = "W1";
        groups.m_GROUP_ID = id;
        // The remark carries the ID, so the check after the fetch can tell which group was found.
        groups.m_REMARKS = "group " + id;
        ASSERT_TRUE(groups.Update());
    }
    groups.Close();
    for (const QString& id : ids) {
        CCorePlugGroupSet probe;
        probe.m_UWI = "W1";
        probe.m_GROUP_ID = id;
        probe.BuildKeyFilter();
        CCorePlugGroupSet found(&tdb.db());
        found.m_filter = probe.m_keyFilter;
        // An exception from malformed SQL is reported here as a failure together with the filter
        // text.
        ASSERT_NO_THROW(found.Open()) << probe.m_keyFilter.toStdString();
        ASSERT_FALSE(found.IsEOF()) << probe.m_keyFilter.toStdString();
        EXPECT_EQ(found.m_REMARKS, "group " + id);
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF()) << probe.m_keyFilter.toStdString();
    }
}

// The DBL line of a plug row: ten fixed fields, 100 characters.
class DblLine : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;
    // Must follow tdb, because members are initialised in declaration order and this one takes the
    // database address.
    CCorePlugDataSet plug{&tdb.db()};
    void SetUp() override {
        // The table has to exist before Open, and the recordset must be open because
        // FormatExportLine returns an empty string for a closed one.
        tdb.createTable(plug);
        ASSERT_TRUE(plug.Open()); // empty, but open
    }
    // Cuts width characters starting at from. The line is formatted anew on each call, so a
    // changed field shows up at once.
    QString Field(int from, int width) { return plug.FormatExportLine().mid(from, width); }
};

TEST_F(DblLine, DepthsAndRepresentedLength) {
    plug.m_TOP_DEPTH.SetText("1234.5");
    plug.m_BASE_DEPTH.SetText("1234.75");
    const QString line = plug.FormatExportLine();
    // Three fields of 11 characters make the 33. The represented length was not set and prints as
    // .00; it is not derived from the depths, which would give 0.25.
    EXPECT_EQ(line.left(33), "    1234.50    1234.75        .00");
    EXPECT_EQ(line.size(), 100);
    EXPECT_TRUE(line.endsWith("SGS"));
    // A text wider than its field keeps its last 11 characters.
    plug.m_TOP_DEPTH.SetText("123456789.25");
    EXPECT_EQ(Field(0, 11), "23456789.25");
}

TEST_F(DblLine, FractionsByPercentMode) {
    // Mode 1 multiplies by 100 (0.1234 gives 12.340), mode 2 divides by 100 (12.34 gives 0.123)
    // and mode 0 leaves the value as it is. Empty, zero and negative values print the placeholder
    // -99.999, and so does a value that only becomes zero by rounding.
    struct Case {
        int mode;
        const char* oil;
        const char* expected;
    } cases[] = {
        {1, "0.1234", "     12.340"}, {0, "0.1234", "      0.123"}, {2, "12.34", "      0.123"},
        {0, "", "    -99.999"},     {0, "0", "    -99.999"},      {1, "-0.5", "    -99.999"},
        {0, "0.0004", "    -99.999"}, // rounds to 0.000
    };
    for (const Case& c : cases) {
        plug.m_nPercentMode = c.mode;
        plug.m_ST_BLK_MASS_FRC_OIL.SetText(c.oil);
        // Offset 33 is the fourth field, right after the three 11-character length fields.
        EXPECT_EQ(Field(33, 11), c.expected) << c.mode << " " << c.oil;
    }
}

TEST_F(DblLine, OtherFractionsSampleNumberAndTag) {
    // Empty fractions: -99.99 in fields 5 to 7 (11 wide) and 8 (10 wide).
    EXPECT_EQ(plug.FormatExportLine().mid(44),
              "     -99.99     -99.99     -99.99    -99.99          SGS");
    plug.m_ST_BLK_MASS_FRC_WTR.SetText("0.004"); // 0.00 with 2 decimals
    plug.m_ST_BLK_MASS_FRC_SOLIDS.SetText("0.5");
    plug.m_ST_BLK_MASS_FRC_TOTAL.SetText("0.987");
    // 0.125 prints as 0.12, so this tie is not rounded up, whereas 0.987 above gives 0.99.
    plug.m_ST_BLK_MASS_FRC_FLUIDS.SetText("0.125");
    // Twelve characters in a field of ten: the last two are cut, and SGS follows without a gap.
    plug.m_SAMPLE_NO = "ABCDEFGHIJKL";
    EXPECT_EQ(plug.FormatExportLine().mid(44),
              "     -99.99       0.50       0.99      0.12ABCDEFGHIJSGS");
    plug.m_SAMPLE_NO = "S1";
    // The sample number starts at 44 + 3 * 11 + 10 = 87; its 10 characters and the 3 of the tag
    // complete the 100.
    EXPECT_EQ(Field(87, 13), "S1        SGS");
}

TEST_F(DblLine, FetchedRowAndClosedRecordset) {
    plug.AddNew();
    plug.m_UWI = "W1";
    plug.m_TOP_DEPTH.SetText("1000.50");
    plug.m_BASE_DEPTH.SetText("1001");
    plug.m_REP_LENGTH.SetText("0.5");
    plug.m_ST_BLK_MASS_FRC_OIL.SetText("0.25");
    ASSERT_TRUE(plug.Update());
    // Reads the row back, so the checks below see values from the table and not those just set.
    plug.Requery();
    ASSERT_FALSE(plug.IsEOF());
    EXPECT_EQ(plug.m_TOP_DEPTH.m_strText, "1000.5"); // trimmed on the fetch
    // The export restores the fixed decimals that the fetch trimmed: 1000.5 prints as 1000.50 and
    // 0.25 as 0.250.
    EXPECT_EQ(plug.FormatExportLine().left(44), "    1000.50    1001.00       0.50      0.250");
    plug.Close();
    EXPECT_EQ(plug.FormatExportLine(), "");
}

TEST(DblFields, Alignment) {
    // RightField fills up to two decimals when the text has no point, but adds a single zero after
    // a bare point, so 12. gives 12.0. A third decimal is kept, and text that is too wide loses
    // its leading characters: 1234.125 becomes 34.125.
    EXPECT_EQ(dbl::RightField("12", 6), " 12.00");
    EXPECT_EQ(dbl::RightField("12.", 6), "  12.0");
    EXPECT_EQ(dbl::RightField("12.5", 6), " 12.50");
    EXPECT_EQ(dbl::RightField("12.125", 6), "12.125");
    EXPECT_EQ(dbl::RightField("1234.125", 6), "34.125");
    // LeftField works the other way round: it pads on the right and cuts the end.
    EXPECT_EQ(dbl::LeftField("ab", 4), "ab  ");
    EXPECT_EQ(dbl::LeftField("abcdef", 4), "abcd");
}

TEST(CoreTables, AssignFieldsCopiesNullsAndDecimals) {
    CCorePlugDataSet from;
    from.m_UWI = "W1";
    from.m_POR_HE.SetValue(0.12345);
    CCorePlugDataSet to;
    // The target starts with values the source lacks, so the test shows that empty source fields
    // overwrite old content instead of being skipped.
    to.m_GROUP_ID = "old";
    to.m_TOP_DEPTH.SetText("5");
    to.AssignFields(from);
    EXPECT_EQ(to.m_UWI, "W1");
    EXPECT_TRUE(to.m_GROUP_ID.isEmpty());
    EXPECT_TRUE(to.m_TOP_DEPTH.IsNull());
    EXPECT_EQ(to.m_TOP_DEPTH.m_nDecimals, 2);
    // The value set as 0.12345 arrives as text rounded to four decimals, along with its decimal
    // count.
    EXPECT_EQ(to.m_POR_HE.m_strText, "0.1235");
    EXPECT_EQ(to.m_POR_HE.m_nDecimals, 4);

    CCoreTestSet t1, t2;
    t1.m_TEST_ID.SetText("7");
    t1.m_SINGLE_POINT = "y";
    t2.AssignFields(t1);
    EXPECT_EQ(t2.m_TEST_ID.m_strText, "7");
    EXPECT_EQ(t2.m_SINGLE_POINT, "y");
    CRidoStarkDataSet r1, r2;
    r1.m_DSCRIP = "desc";
    // Reads the field through the return value, so AssignFields must keep returning the assigned
    // record.
    EXPECT_EQ(r2.AssignFields(r1).m_DSCRIP, "desc");
}

} // namespace
