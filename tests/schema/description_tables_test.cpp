// Generic categories, lithology, property, description and curve-analysis
// tables: key filters (with their pinned spellings), the fill-type lookup, the
// dated summary filters on a real database, quoting, and the seed fill types.
#include "schema/curve_analysis_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/sample_desc_sets.h"
#include "schema/schema_registry.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs BuildKeyFilter on a fresh T that has no connection: the filter is put together from the key
// fields alone. T has to be named by the caller, because it cannot be deduced from a lambda passed
// as a std::function.
template <class T>
QString KeyOf(const std::function<void(T&)>& fill) {
    T s;
    // Starts from a non-empty filter, so a case that expects "" proves that BuildKeyFilter cleared
    // the old text and did not merely leave the field untouched.
    s.m_keyFilter = QStringLiteral("stale");
    fill(s);
    s.BuildKeyFilter();
    return s.m_keyFilter;
}

// One row of the table below. The build step is stored as a function returning QString, which lets
// sets of unrelated types share one array; each set is created only when the loop calls it.
struct KeyCase {
    const char* what;
    std::function<QString()> build;
    const char* expected;
};

// Compares whole strings, blanks included, so any change of spacing or term order in a builder
// fails here. The open-ended sets keep a term for an empty UWI, while the guarded ones give an
// empty filter as soon as a required key is missing. Numbers are normalised on the way: "10.50"
// becomes 10.5, and text that is no number becomes NULL, so it cannot add conditions of its own.
TEST(DescriptionTables, KeyFilters) {
    const KeyCase cases[] = {
        // Open-ended: UWI always, further terms when set.
        {"generic, group and fill",
         [] { return KeyOf<CGenericSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "FAC"; s.m_FILL_ID = "SH   []"; }); },
         "UWI = 'W1' AND GROUP_ID = 'FAC' AND FILL_ID = 'SH   []'"},
        {"generic, no fill",
         [] { return KeyOf<CGenericSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "FAC"; }); },
         "UWI = 'W1' AND GROUP_ID = 'FAC'"},
        {"generic, UWI alone",
         [] { return KeyOf<CGenericSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1'"},
        {"generic group, empty UWI stays a valid term",
         [] { return KeyOf<CGenericGroupSet>([](auto& s) { s.m_ID = "G"; }); }, "UWI = '' AND ID = 'G'"},
        {"fill types",
         [] { return KeyOf<CFillTypesSet>([](auto& s) { s.m_GROUP_ID = "SYSTEM_RESERVED"; s.m_FILL_ID = "S"; }); },
         "GROUP_ID = 'SYSTEM_RESERVED' AND FILL_ID = 'S'"},
        // Guarded.
        {"percent", [] { return KeyOf<CPercentSet>([](auto& s) { s.m_UWI = "W1"; s.m_ID = "P1"; }); },
         "UWI = 'W1' AND ID = 'P1'"},
        {"percent without ID", [] { return KeyOf<CPercentSet>([](auto& s) { s.m_UWI = "W1"; }); }, ""},
        {"det lith group", [] { return KeyOf<CDetLithologyGroupSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "g"; }); },
         "UWI = 'W1' AND GROUP_ID = 'g'"},
        {"det lith scale, two blanks before the base",
         [] { return KeyOf<CDetLithScaleSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "g"; s.m_TOP_DEPTH.SetText("10.50"); s.m_BASE_DEPTH.SetText("20"); }); },
         "UWI = 'W1' AND GROUP_ID = 'g' AND TOP_DEPTH = 10.5  AND BASE_DEPTH = 20"},
        {"det lith scale without base",
         [] { return KeyOf<CDetLithScaleSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("10"); }); }, ""},
        {"rock property quotes the number",
         [] { return KeyOf<CRockPropertySet>([](auto& s) { s.m_ID.SetText("12"); }); }, "ID = '12'"},
        {"rock property, text that is no number",
         [] { return KeyOf<CRockPropertySet>([](auto& s) { s.m_ID.SetText("1 OR 1=1"); }); }, "ID = NULL"},
        {"symbol",
         [] { return KeyOf<CNBRSymbolSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); }); },
         "UWI = 'W1' AND TOP_DEPTH = 1  AND BASE_DEPTH = 2"},
        {"symbol without base",
         [] { return KeyOf<CNBRSymbolSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); }); }, ""},
        {"sample description",
         [] { return KeyOf<CSampleDescSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); s.m_ROCK_TYPE = "sh"; }); },
         "UWI = 'W1' AND TOP_DEPTH = 1 AND BASE_DEPTH = 2 AND ROCK_TYPE = 'sh'"},
        {"sample description without rock type",
         [] { return KeyOf<CSampleDescSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); }); }, ""},
        {"sample data",
         [] { return KeyOf<CSampleDataSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); s.m_ROCK_TYPE = "sh"; s.m_CATEGORY = "clr"; s.m_OBJ_TYPE = "gry"; }); },
         "UWI = 'W1' AND TOP_DEPTH = 1 AND BASE_DEPTH = 2 AND ROCK_TYPE = 'sh' AND CATEGORY = 'clr' AND OBJ_TYPE = 'gry'"},
        {"sample data without object",
         [] { return KeyOf<CSampleDataSet>([](auto& s) { s.m_UWI = "W1"; s.m_ROCK_TYPE = "sh"; }); }, ""},
        {"description text, two blanks before the base",
         [] { return KeyOf<CGeologyDescTextSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); s.m_HEADING = "SS"; }); },
         "UWI = 'W1' AND TOP_DEPTH = 1  AND BASE_DEPTH = 2 AND HEADING = 'SS'"},
        {"description text without heading",
         [] { return KeyOf<CGeologyDescTextSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_BASE_DEPTH.SetText("2"); }); }, ""},
        {"description text without base",
         [] { return KeyOf<CGeologyDescTextSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("1"); s.m_HEADING = "SS"; }); }, ""},
        {"template", [] { return KeyOf<CLithDescTpSet>([](auto& s) { s.m_TP_ID = "SYSTEM"; }); }, "TP_ID = 'SYSTEM'"},
        {"template without name", [] { return KeyOf<CLithDescTpSet>([](auto&) {}); }, ""},
        {"dictionary", [] { return KeyOf<CGeologyDictSet>([](auto& s) { s.m_SHORT_FORM = "ss"; }); }, "SHORT_FORM = 'ss'"},
        {"comment, no blank before the last quote",
         [] { return KeyOf<CCommentSet>([](auto& s) { s.m_REF_ID = "R"; s.m_CATEGORY = "C"; s.m_OBJ_TYPE = "O"; }); },
         "REF_ID = 'R' AND CATEGORY = 'C' AND OBJ_TYPE ='O'"},
        {"comment, all empty",
         [] { return KeyOf<CCommentSet>([](auto&) {}); }, "REF_ID = '' AND CATEGORY = '' AND OBJ_TYPE =''"},
        {"curve", [] { return KeyOf<CDigitalCurveSet>([](auto& s) { s.m_UWI = "W1"; s.m_ID = "GR"; }); },
         "UWI = 'W1' AND ID = 'GR'"},
        {"curve without ID", [] { return KeyOf<CDigitalCurveSet>([](auto& s) { s.m_UWI = "W1"; }); }, ""},
        {"curve scale",
         [] { return KeyOf<CDigitalCurveScaleSet>([](auto& s) { s.m_UWI = "W1"; s.m_CURVE_ID = "GR"; s.m_TOP_DEPTH.SetText("0"); s.m_BOTTOM_DEPTH.SetText("0"); }); },
         "UWI = 'W1' AND TOP_DEPTH = 0  AND BOTTOM_DEPTH = 0"},
        {"curve scale without bottom",
         [] { return KeyOf<CDigitalCurveScaleSet>([](auto& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText("0"); }); }, ""},
        {"analysis", [] { return KeyOf<CCurveAnalysisSet>([](auto& s) { s.m_UWI = "W1"; s.m_ID.SetText("3"); }); },
         "UWI = 'W1' AND ID = 3"},
        {"analysis without ID", [] { return KeyOf<CCurveAnalysisSet>([](auto& s) { s.m_UWI = "W1"; }); }, ""},
        {"analysis scale, ID empty",
         [] { return KeyOf<CCurveAnalysisScaleSet>([](auto& s) { s.m_UWI = "W1"; }); }, "UWI = 'W1'"},
        {"analysis scale",
         [] { return KeyOf<CCurveAnalysisScaleSet>([](auto& s) { s.m_UWI = "W1"; s.m_ID.SetText("3"); }); },
         "UWI = 'W1' AND ID = 3"},
        {"analysis scale, UWI empty",
         [] { return KeyOf<CCurveAnalysisScaleSet>([](auto& s) { s.m_ID.SetText("3"); }); }, ""},
        {"array group",
         [] { return KeyOf<CMultiArrayGroupSet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "NMR"; }); },
         "UWI = 'W1' AND GROUP_ID = 'NMR'"},
        {"array member never names its curve",
         [] { return KeyOf<CMultiArraySet>([](auto& s) { s.m_UWI = "W1"; s.m_GROUP_ID = "NMR"; s.m_CURVE_ID = "T2"; }); },
         "UWI = 'W1' AND GROUP_ID = 'NMR'"},
        // Not overridden: the current filter.
        {"percent fill keeps the filter",
         [] { return KeyOf<CPercentFillSet>([](auto& s) { s.m_filter = "ID = 'P'"; }); }, "ID = 'P'"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the case's description is printed to
    // tell which set and which input failed.
    for (const KeyCase& c : cases)
        EXPECT_EQ(c.build(), QString::fromLatin1(c.expected)) << c.what;
}

// The same date takes three spellings: # marks for Jet, quoted month-first text for Sybase, and
// day-month-year for Oracle. The day is written without a leading zero in all three.
TEST(DescriptionTables, SummaryKeyFilterPerDialect) {
    struct Case {
        const char* dialect;
        const char* top;
        const char* expected;
    } cases[] = {
        {"MICROSOFT JET", "1200", "UWI = 'W1' AND REPORT_DATE = #Jan 5, 2004# AND TOP_DEPTH = 1200"},
        {"SYBASE", "1200", "UWI = 'W1' AND REPORT_DATE = 'Jan 5, 2004' AND TOP_DEPTH = 1200"},
        {"ORACLE", "", "UWI = 'W1' AND REPORT_DATE = '5-Jan-2004'"},
    };
    // A new set for each dialect, so no date or depth is carried over from the case before. The
    // Oracle case passes an empty depth, which drops the TOP_DEPTH term but keeps the rest of the
    // filter.
    for (const Case& c : cases) {
        CLithDescSummarySet s;
        // These sets have no connection to tell them the dialect, so it is set by hand before the
        // filter is built.
        s.m_dialect = c.dialect;
        s.m_UWI = "W1";
        s.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 1, 5);
        s.m_TOP_DEPTH.SetText(c.top);
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, QString::fromLatin1(c.expected)) << c.dialect;
    }
    // The date is required where the depth is optional: without it the whole filter is empty, even
    // though UWI and depth are both set.
    CLithDescSummarySet noDate;
    noDate.m_UWI = "W1";
    noDate.m_TOP_DEPTH.SetText("1200");
    noDate.BuildKeyFilter();
    EXPECT_TRUE(noDate.m_keyFilter.isEmpty());
}

// The Jet date literal of the key filter finds its row on the real engine.
TEST(DescriptionTables, DatedKeyFilterFindsItsRow) {
    kvtest::TestDatabase tdb;
    CLithDescSummarySet s(&tdb.db());
    tdb.createTable(s);
    s.Open();
    // Three neighbouring days with the same well and depth, so the date is the one key term that
    // can tell the rows apart.
    for (int day : {4, 5, 6}) {
        s.AddNew();
        s.m_UWI = "O'Brien";
        s.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 6, day);
        s.m_TOP_DEPTH.SetText("1200");
        // The remark records the day, which lets the check below see which row came back without
        // comparing dates.
        s.m_REMARK = QStringLiteral("day %1").arg(day);
        ASSERT_TRUE(s.Update());
    }
    s.Close();

    CLithDescSummarySet key(&tdb.db());
    // Selects the # date form, since this filter is about to be run by the engine and not just
    // compared as text.
    key.m_dialect = kDialectJet;
    key.m_UWI = "O'Brien";
    key.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 6, 5);
    key.m_TOP_DEPTH.SetText("1200");
    key.BuildKeyFilter();
    EXPECT_TRUE(key.m_keyFilter.contains("#Jun 5, 2004#"));

    // BuildKeyFilter writes m_keyFilter, but Open selects by m_filter, so the text must be copied
    // across before opening.
    CLithDescSummarySet found(&tdb.db());
    found.m_filter = key.m_keyFilter;
    found.Open();
    // Stops the test when nothing was found, as the remark checked next has a meaning only on a
    // current row.
    ASSERT_FALSE(found.IsEOF());
    EXPECT_EQ(found.m_REMARK, "day 5");
    // Reaching the end after one step shows that exactly one of the three rows matched. A date
    // term that was ignored would have let days 4 and 6 through as well.
    found.MoveNext();
    EXPECT_TRUE(found.IsEOF());
}

// Stores one fill type and then asks about it from a second set that is never opened: IsNewRecord
// does its own lookup from the key fields.
TEST(DescriptionTables, FillTypeIsNewRecord) {
    kvtest::TestDatabase tdb;
    CFillTypesSet s(&tdb.db());
    tdb.createTable(s);
    s.Open();
    s.AddNew();
    s.m_GROUP_ID = "FAC";
    s.m_FILL_ID = "SH";
    s.m_LONG_NAME = "Shale";
    ASSERT_TRUE(s.Update());
    s.Close();

    CFillTypesSet probe(&tdb.db());
    probe.m_GROUP_ID = "fac"; // group IDs compare without regard to case
    probe.m_FILL_ID = "SH";
    EXPECT_FALSE(probe.IsNewRecord());
    // Same group with another fill ID, so the fill ID takes part in the key. Using the same probe
    // again also shows that the answer follows the current fields and not the earlier lookup.
    probe.m_FILL_ID = "SS";
    EXPECT_TRUE(probe.IsNewRecord());
}

TEST(DescriptionTables, FillTypeIsNewRecordReportsDatabaseErrors) {
    kvtest::TestDatabase tdb; // no fill-type table: the lookup fails
    // Records message boxes in place of showing them, and has to exist before the failing call so
    // that its box is caught.
    kvtest::ScopedUi ui;
    CFillTypesSet probe(&tdb.db());
    probe.m_GROUP_ID = "FAC";
    probe.m_FILL_ID = "SH";
    EXPECT_FALSE(probe.IsNewRecord()); // never "new" on a guess
    // Exactly one box, and an ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes.front().caption.isEmpty());
}

// A well named O'Brien: stored, found by its key filter and deleted alone.
TEST(DescriptionTables, ApostropheInKeyTouchesNoOtherRow) {
    kvtest::TestDatabase tdb;
    CGenericSet s(&tdb.db());
    tdb.createTable(s);
    s.Open();
    // "O" and "Brien" are the two pieces left if the apostrophe ended the quoted text early.
    // Group, fill and depth are equal in all three rows, so the UWI alone decides which one is
    // found.
    for (const char* uwi : {"O'Brien", "O", "Brien"}) {
        s.AddNew();
        s.m_UWI = uwi;
        s.m_GROUP_ID = kGroupSystemPerforation;
        // Stored through the constant but looked up below with the literal "P   []", which pins
        // the marker's exact text, three blanks included.
        s.m_FILL_ID = QStringLiteral("P") + kFreeFillMarker;
        s.m_TOP_DEPTH.SetText("100");
        ASSERT_TRUE(s.Update());
    }
    s.Close();

    // Needs no database: the key object only supplies the filter text, and a second, connected set
    // does the reading and deleting.
    CGenericSet key;
    key.m_UWI = "O'Brien";
    key.m_GROUP_ID = kGroupSystemPerforation;
    key.m_FILL_ID = "P   []";
    key.BuildKeyFilter();
    CGenericSet found(&tdb.db());
    found.m_filter = key.m_keyFilter;
    found.Open();
    // Must stop here on an empty result, because Delete below acts on the current row.
    ASSERT_FALSE(found.IsEOF());
    EXPECT_EQ(found.m_UWI, "O'Brien");
    EXPECT_EQ(found.m_FILL_ID, "P   []"); // the marker's blanks survive
    found.Delete();
    found.Close();

    // Reads the table again through a new set without a filter, so the check sees what the
    // database really holds after the deletion.
    CGenericSet rest(&tdb.db());
    // Without a sort the engine may return rows in any order, and the list comparison below
    // depends on it.
    rest.m_sort = "UWI";
    rest.Open();
    QStringList left;
    for (; !rest.IsEOF(); rest.MoveNext())
        left << rest.m_UWI;
    EXPECT_EQ(left, (QStringList{"Brien", "O"}));
}

// The set-up gives a new database the fill types of the reserved groups.
TEST(DescriptionTables, SeedFillTypesOfReservedGroups) {
    kvtest::TestDatabase tdb;
    // Returns the names of the tables it created. The name is compared without regard to case, so
    // the test does not depend on how it is spelled in that list.
    const QStringList created = CreateMissingTables(tdb.db(), DefaultSeedDir());
    EXPECT_TRUE(created.contains("KV_FACIES_FILL_TYPES", Qt::CaseInsensitive));

    CFillTypesSet fills(&tdb.db());
    // In LIKE the underscore stands for any single character and % for any run of them, so one
    // filter covers all the reserved groups.
    fills.m_filter = "GROUP_ID LIKE  'SYSTEM_%' ";
    fills.m_sort = "GROUP_ID, FILL_ID";
    fills.Open();
    // Each row becomes one text such as "SYSTEM_RESERVED2|BN|221,221,221". Comparing the sorted
    // list as a whole catches missing rows, extra rows and changed colours at once.
    QStringList keys;
    for (; !fills.IsEOF(); fills.MoveNext())
        keys << fills.m_GROUP_ID + "|" + fills.m_FILL_ID + "|" + fills.m_BG_COLOR_RED.m_strText +
                    "," + fills.m_BG_COLOR_GREEN.m_strText + "," + fills.m_BG_COLOR_BLUE.m_strText;
    EXPECT_EQ(keys, (QStringList{"SYSTEM_PERFORATION|P|0,0,0", "SYSTEM_RESERVED|S|0,0,0",
                                 "SYSTEM_RESERVED2|BG|225,206,166", "SYSTEM_RESERVED2|BLK|0,0,0",
                                 "SYSTEM_RESERVED2|BN|221,221,221", "SYSTEM_RESERVED2|DK BRN|128,64,0",
                                 "SYSTEM_RESERVED2|LT BRN|158,124,52",
                                 "SYSTEM_RESERVED2|MD BRN|179,89,0"}));
    // Every stain colour carries its caption text.
    fills.Close();
    // The set is closed first because a filter takes effect when the set is opened.
    fills.m_filter = "GROUP_ID = 'SYSTEM_RESERVED2'";
    fills.Open();
    // The count guards against an empty result, with which the loop would check nothing and still
    // pass. Six is the number of SYSTEM_RESERVED2 rows in the list above.
    int stains = 0;
    for (; !fills.IsEOF(); fills.MoveNext(), ++stains)
        EXPECT_FALSE(fills.m_TEXT1.trimmed().isEmpty()) << fills.m_FILL_ID.toStdString();
    EXPECT_EQ(stains, 6);
}

// Checks the defaults of sets that are neither connected nor opened.
TEST(DescriptionTables, ConstructorDecimals) {
    CDigitalCurveSet curve;
    EXPECT_EQ(curve.m_NULL_VALUE.m_nDecimals, 5);
    // Having a number of decimals gives the field no value: it stays null until one is set.
    EXPECT_TRUE(curve.m_NULL_VALUE.IsNull());
    CFillTypesSet fill;
    EXPECT_EQ(fill.m_SAMPLE.m_nDecimals, 2);
    EXPECT_EQ(fill.m_BG_COLOR_RED.m_nDecimals, 0);
    CDetLithScaleSet scale;
    EXPECT_EQ(scale.m_LEFT_SCALE.m_nDecimals, 5);
    CDigitalCurveScaleSet curveScale;
    // Answers true with no connection at all, unlike CSymbolSet, which says false in that state.
    EXPECT_TRUE(curveScale.IsNewRecord());
    CDetLithologySet lith;
    // The level is 2 on a fresh set and follows m_classLevel afterwards, so it is a default and
    // not a constant.
    EXPECT_EQ(lith.GetClassLevel(), 2);
    lith.m_classLevel = 3;
    EXPECT_EQ(lith.GetClassLevel(), 3);
}

} // namespace
