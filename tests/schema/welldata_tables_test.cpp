// Well data tables: every class round-trips on the test database; key filters,
// dated keys, new IDs, defaults and copies.
#include "schema/drilling_sets.h"
#include "schema/location_sets.h"
#include "schema/report_sets.h"
#include "schema/schema_registry.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/wireline_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// ---- Every class: create, insert, read back, update, delete ----------------

template <class T> class WellDataTable : public ::testing::Test {};

using WellDataClasses = ::testing::Types<
    CWellLogJobsSet, CWellLogTripsSet, CWellLogToolsSet, CWellLogCurvesSet, CWellLogCurveIntSet,
    CWellLogDigitCrvSet, CWellLogCrvScaleSet, CWellLogCrvDigitsSet, CDirSurveySet,
    CDirSurveyPointSet, CMasterDirSurveyGroupSet, CSurveyCoordsSet, CNodeSet, CDLSNTSSet,
    CMetesBoundsSet, CSteerCurveSet, CSteerRefSet, CSteerZoneSet, CSegmentSet, CFormationSet,
    CBitRecordSet, CMorningReportSet, CGasSummarySet, CMudTypeSet, CMudSamplesSet,
    CMudResistivitiesSet, CWellTestSet, CWellTestPeriodSet, CWirelineLoggingSet, CWirelineTripSet,
    CMdtRunSet, CMDTSet, CRangeDataSet, CVisualRangeGroupSet, CVisualRangeSet, CDipMeterGroupSet,
    CDipMeterSet, CCasingStringSet, CAbandonmentPlugSet, CDrillingScheduleSet, CWorkScheduleSet,
    CSlideRotateSet>;
// Both typed tests below run once for each class listed. A class needs a static Def() and must be
// constructible with and without a database. The list holds 42 classes, the same number that the
// registry test expects, so a new table changes both.
TYPED_TEST_SUITE(WellDataTable, WellDataClasses);

// A distinct value per column and pass; numbers bound as text keep their zeros.
template <class T> void FillRow(T& s, int pass) {
    // The position counts from 1 and goes into the text, number and date values, so two columns
    // bound in each other's place would show up as a mismatch.
    int i = 0;
    for (const ColumnDef<T>& c : T::Def().columns) {
        ++i;
        switch (c.kind) {
        case ColKind::Text:
            // Pass 1, column 3 gives 1'3. The quote in each text makes the round trip fail if a
            // value were pasted into the SQL unescaped.
            s.*c.text = QStringLiteral("%1'%2").arg(pass).arg(i);
            break;
        // Column 3 gets 103.5 in pass 1 and 203.5 in pass 2. There is no trailing zero because a
        // number bound as a number is trimmed after the fetch, and the comparison is by text.
        case ColKind::Number:
            (s.*c.number).SetText(QStringLiteral("%1.5").arg(pass * 100 + i));
            break;
        // Here the trailing zero matters: column 3 stores "103.50" and must come back with both
        // decimals.
        case ColKind::NumberAsText:
            (s.*c.number).SetText(QStringLiteral("%1.50").arg(pass * 100 + i));
            break;
        case ColKind::Timestamp:
            // The pass becomes the day, so an update changes every date. The remainder keeps the
            // position below 60 for wide tables: column 61 gives 1.
            s.*c.timestamp = kv::DbTimestamp::fromDate(2004, 6, pass, 0, i % 60, 0);
            break;
        case ColKind::LongBinary:
            s.*c.binary = QByteArray(3, char(pass));
            break;
        }
    }
}

// The member pointers timestamp and binary are null for columns of other kinds, so testing them
// picks the comparison. Text and both sorts of numbers are compared through ColumnText, which
// makes "12.5" and "12.50" differ.
template <class T> void ExpectRow(const T& got, const T& want, const char* step) {
    for (const ColumnDef<T>& c : T::Def().columns) {
        if (c.timestamp)
            EXPECT_TRUE(got.*c.timestamp == want.*c.timestamp) << step << " " << c.name;
        else if (c.binary)
            EXPECT_EQ(got.*c.binary, want.*c.binary) << step << " " << c.name;
        else
            EXPECT_EQ(got.ColumnText(c.name).toStdString(), want.ColumnText(c.name).toStdString())
                << step << " " << c.name;
    }
}

// Each stage reads through a newly built set, so the values compared come from the table and not
// from members left over by the writing set.
TYPED_TEST(WellDataTable, CreatesInsertsReadsUpdatesDeletes) {
    using T = TypeParam;
    kvtest::TestDatabase tdb;
    T s(&tdb.db());
    tdb.createTable(s);
    ASSERT_TRUE(s.Open());
    s.AddNew();
    FillRow(s, 1);
    // This set is never stored. It only holds the expected values, which FillRow produces again
    // from the same pass number.
    T want1(&tdb.db());
    FillRow(want1, 1);
    ASSERT_TRUE(s.Update());

    T r(&tdb.db());
    ASSERT_TRUE(r.Open());
    ASSERT_FALSE(r.IsEOF());
    ExpectRow(r, want1, "insert");
    // Edit has to come before the members change. FillRow then replaces every column, key columns
    // included, so Update cannot locate the row by its new values.
    r.Edit();
    FillRow(r, 2);
    ASSERT_TRUE(r.Update());

    T u(&tdb.db());
    T want2(&tdb.db());
    FillRow(want2, 2);
    ASSERT_TRUE(u.Open());
    ASSERT_FALSE(u.IsEOF());
    ExpectRow(u, want2, "update");
    u.Delete();

    // A new set opened on the same table shows that the deletion reached the database.
    T d(&tdb.db());
    ASSERT_TRUE(d.Open());
    EXPECT_TRUE(d.IsEOF());
}

// The descriptions name only their own columns (gates, dates, archive order).
TYPED_TEST(WellDataTable, DescriptionNamesItsOwnColumns) {
    using T = TypeParam;
    T s;
    const TableDef<T>& def = T::Def();
    for (const KeyTerm& t : def.key.terms)
        EXPECT_NE(s.FindColumn(t.column), nullptr) << t.column;
    // The guard may be null for a table whose filter is built without one, so it is looked up only
    // when it is given.
    if (def.key.guard) {
        EXPECT_NE(s.FindColumn(def.key.guard), nullptr) << def.key.guard;
    }
    for (const ArchiveGate& g : def.archive.gates)
        EXPECT_NE(s.FindColumn(g.firstColumn), nullptr) << g.firstColumn;
    for (const char* d : def.archive.clampDates) {
        // This must stop the test on failure, because the next line dereferences the column that
        // was found.
        ASSERT_NE(s.FindColumn(d), nullptr) << d;
        EXPECT_EQ(s.FindColumn(d)->kind, ColKind::Timestamp) << d;
    }
    // An empty order is allowed and skipped. A given order may leave out no column: with columns
    // A, B, C and the order A, B, B, every name is known, but the set holds 2 names and not 3.
    if (!def.archive.order.empty()) {
        std::set<std::string> names;
        for (const char* o : def.archive.order) {
            EXPECT_NE(s.FindColumn(o), nullptr) << o;
            names.insert(o);
        }
        EXPECT_EQ(names.size(), def.columns.size());
    }
}

TEST(WellDataRegistry, ListsEveryTableOnce) {
    std::set<std::string> names;
    for (const CTableClassEntry& e : TableClassesWellData())
        EXPECT_TRUE(names.insert(e.className).second) << e.className;
    // The insert above catches a class listed twice; this total catches one left out or added
    // without its tests.
    EXPECT_EQ(names.size(), 42u);
}

// ---- Key filters -----------------------------------------------------------

struct KeyCase {
    const char* what;
    // Wrapping the work in a function without parameters hides the set's class, so cases for
    // different tables fit into one array.
    std::function<QString()> build;
    const char* expected;
};

// The closure keeps its own copy of the setter, because it is called only after this function has
// returned.
template <class T> std::function<QString()> Key(std::function<void(T&)> set) {
    return [set] {
        T s;
        // The old text must not survive: when a required value is missing, BuildKeyFilter has to
        // empty the filter, and "stale" would show that it was merely left untouched.
        s.m_keyFilter = QStringLiteral("stale");
        set(s);
        s.BuildKeyFilter();
        return s.m_keyFilter;
    };
}

TEST(WellDataKeys, FilterShapes) {
    const KeyCase cases[] = {
        // Guarded: the quoted well, the bare number; nothing without the guard.
        {"formation", Key<CFormationSet>([](auto& s) {
             s.m_UWI = "W1";
             // ID is a number here, so it is written without quotes.
             s.m_ID.SetText("3");
         }),
         "UWI = 'W1' AND ID = 3"},
        {"formation, no ID", Key<CFormationSet>([](auto& s) { s.m_UWI = "W1"; }), ""},
        {"formation, apostrophe", Key<CFormationSet>([](auto& s) {
             s.m_UWI = "O'Brien";
             s.m_ID.SetText("4");
         }),
         "UWI = 'O''Brien' AND ID = 4"},
        {"formation, ID not a number", Key<CFormationSet>([](auto& s) {
             s.m_UWI = "W1";
             // Text that is no number is not pasted in but becomes NULL. A comparison with NULL is
             // never true in SQL, so the filter selects no row.
             s.m_ID.SetText("1 OR 1=1");
         }),
         "UWI = 'W1' AND ID = NULL"},
        {"bit record, numbers compared as text", Key<CBitRecordSet>([](auto& s) {
             s.m_UWI = "W1";
             // The bit number is a text column, so the quotes keep its leading zero: "07" and "7"
             // are two different bits.
             s.m_BIT_NO = "07";
         }),
         "UWI = 'W1' AND BIT_NO = '07'"},
        {"bit record, no bit", Key<CBitRecordSet>([](auto& s) { s.m_UWI = "W1"; }), ""},
        {"survey", Key<CDirSurveySet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_ID = "S1";
         }),
         "UWI = 'W1' AND ID = 'S1'"},
        {"survey point", Key<CDirSurveyPointSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_DIR_SURVEY_ID = "S1";
             // A number in a filter loses its trailing zeros: "1200.50" is written as 1200.5.
             s.m_MEASURED_DEPTH.SetText("1200.50");
         }),
         "UWI = 'W1' AND DIR_SURVEY_ID = 'S1' AND MEASURED_DEPTH = 1200.5"},
        {"survey point, no depth", Key<CDirSurveyPointSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_DIR_SURVEY_ID = "S1";
         }),
         ""},
        {"survey point, no survey", Key<CDirSurveyPointSet>([](auto& s) {
             // The survey and the depth are both needed. The case before leaves out the depth and
             // this one the survey, and each gives no filter.
             s.m_UWI = "W1";
             s.m_MEASURED_DEPTH.SetText("5");
         }),
         ""},
        // Well only, with the trailing blank.
        {"survey coordinates", Key<CSurveyCoordsSet>([](auto& s) { s.m_UWI = "W1"; }),
         "UWI = 'W1' "},
        {"survey coordinates, no well", Key<CSurveyCoordsSet>([](auto&) {}), ""},
        {"steering curve", Key<CSteerCurveSet>([](auto& s) { s.m_UWI = "W1"; }), "UWI = 'W1' "},
        {"steering reference", Key<CSteerRefSet>([](auto& s) { s.m_UWI = "W1"; }), "UWI = 'W1' "},
        {"steering zone", Key<CSteerZoneSet>([](auto& s) { s.m_UWI = "W1"; }), "UWI = 'W1' "},
        {"segment", Key<CSegmentSet>([](auto& s) { s.m_UWI = "W1"; }), "UWI = 'W1' "},
        // Location keys are written whatever the values.
        {"node, empty", Key<CNodeSet>([](auto&) {}), "node_id = '' AND loc_qual = ''"},
        {"DLS/NTS", Key<CDLSNTSSet>([](auto& s) {
             // n_loc_qual is left unset and still appears, as an empty literal. The observation
             // number is text, so "1.0" keeps its zero and its quotes.
             s.m_n_node_id = "N1";
             s.m_source = "S";
             s.m_loc_obs_no = "1.0";
         }),
         "n_node_id = 'N1' AND source = 'S' AND n_loc_qual = '' AND loc_obs_no = '1.0'"},
        {"metes and bounds", Key<CMetesBoundsSet>([](auto& s) { s.m_n_node_id = "N1"; }),
         "n_node_id = 'N1' AND n_loc_qual = '' AND loc_obs_no = ''"},
        // Tests and logging.
        {"well test", Key<CWellTestSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_RUN_NO.SetText("2");
             s.m_TEST_NO = "3";
             // The trailing blank belongs to the value and must reach the literal; a trimmed text
             // would be a different key.
             s.m_TEST_TYPE = "Inflate Bottom Hole ";
         }),
         "UWI = 'W1' AND RUN_NO = 2 AND TEST_NO = '3' AND TEST_TYPE = 'Inflate Bottom Hole '"},
        {"well test, no test number", Key<CWellTestSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_RUN_NO.SetText("2");
         }),
         ""},
        {"test period", Key<CWellTestPeriodSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_RUN_NO.SetText("2");
             s.m_TEST_NO = "3";
             s.m_TEST_TYPE = "T";
             s.m_PERIOD_OBS_NO.SetText("4");
         }),
         "UWI = 'W1' AND RUN_NO = 2 AND TEST_NO = '3' AND TEST_TYPE = 'T' AND PERIOD_OBS_NO = 4"},
        {"test period, no period", Key<CWellTestPeriodSet>([](auto& s) {
             // The run and the type are left empty as well as the period, and the result is an
             // empty filter, not one built from the remaining values.
             s.m_UWI = "W1";
             s.m_TEST_NO = "3";
         }),
         ""},
        {"logging job", Key<CWirelineLoggingSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_JOB_ID = "J";
         }),
         "UWI = 'W1' AND JOB_ID = 'J'"},
        {"trip", Key<CWirelineTripSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_JOB_ID = "J";
             s.m_RUN_NO.SetText("1");
         }),
         "UWI = 'W1' AND JOB_ID = 'J' AND RUN_NO = 1"},
        {"trip, no run", Key<CWirelineTripSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_JOB_ID = "J";
         }),
         ""},
        {"pressure point", Key<CMDTSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_RUN_NO.SetText("2");
             // The sequence number is set but does not enter the filter, so this key covers all
             // pressure points of a run and not a single one.
             s.m_SEQ_NO.SetText("9");
         }),
         "UWI = 'W1' AND RUN_NO = 2"},
        {"pressure point, no well", Key<CMDTSet>([](auto& s) { s.m_RUN_NO.SetText("2"); }), ""},
        {"pressure point, no run", Key<CMDTSet>([](auto& s) { s.m_UWI = "W1"; }), ""},
        {"tester run", Key<CMdtRunSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_RUN_NO.SetText("2");
         }),
         "UWI = 'W1' AND RUN_NO = 2"},
        {"tester run, no well", Key<CMdtRunSet>([](auto& s) { s.m_RUN_NO.SetText("2"); }), ""},
        // Ranges and dips.
        {"range data", Key<CRangeDataSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_ID = "R";
         }),
         "UWI = 'W1' AND ID = 'R'"},
        {"range data, no well", Key<CRangeDataSet>([](auto& s) { s.m_ID = "R"; }), ""},
        {"visual range", Key<CVisualRangeSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_GROUP_ID = "G";
         }),
         "UWI = 'W1' AND GROUP_ID = 'G'"},
        {"visual range, no well", Key<CVisualRangeSet>([](auto& s) { s.m_GROUP_ID = "G"; }), ""},
        {"visual range group", Key<CVisualRangeGroupSet>([](auto& s) { s.m_UWI = "W1"; }),
         "UWI = 'W1'"},
        {"visual range group, group quoted", Key<CVisualRangeGroupSet>([](auto& s) {
             s.m_UWI = "W1";
             // The group is an optional term: without it the filter covers the whole well, as in
             // the case before. When present it is quoted, so this text is one value to compare
             // and not a condition.
             s.m_GROUP_ID = "1 OR 1=1";
         }),
         "UWI = 'W1' AND GROUP_ID = '1 OR 1=1'"},
        {"dip reading", Key<CDipMeterSet>([](auto& s) {
             s.m_UWI = "W1";
             // The group is ignored for dip readings, so the filter covers every reading of the
             // well.
             s.m_GROUP_ID = "G";
         }),
         "UWI = 'W1'"},
        {"dip meter group", Key<CDipMeterGroupSet>([](auto& s) { s.m_UWI = "W1"; }), "UWI = 'W1'"},
        // Casing, plugs, schedules, mud.
        {"casing", Key<CCasingStringSet>([](auto& s) {
             s.m_UWI = "W1";
             // The casing ID is a number and is written bare as 2, while the plug ID in the next
             // case is text and is written as '2'.
             s.m_ID.SetText("2");
         }),
         "UWI = 'W1' AND ID = 2"},
        {"plug", Key<CAbandonmentPlugSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_ID = "2";
         }),
         "UWI = 'W1' AND ID = '2'"},
        {"plug, no ID", Key<CAbandonmentPlugSet>([](auto& s) { s.m_UWI = "W1"; }), ""},
        {"drilling schedule", Key<CDrillingScheduleSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_TOP_DEPTH.SetText("850");
         }),
         "UWI = 'W1' AND TOP_DEPTH = 850"},
        {"drilling schedule, no depth", Key<CDrillingScheduleSet>([](auto& s) { s.m_UWI = "W1"; }),
         ""},
        {"work schedule", Key<CWorkScheduleSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_OBJ_TYPE = "Coring";
             s.m_TOP_DEPTH.SetText("10");
             // The base depth is not part of the key: two entries with the same well, type and top
             // depth get the same filter, whatever their base depths are.
             s.m_BASE_DEPTH.SetText("20");
         }),
         "UWI = 'W1' AND OBJ_TYPE = 'Coring' AND TOP_DEPTH = 10"},
        {"mud type", Key<CMudTypeSet>([](auto& s) {
             s.m_UWI = "W1";
             s.m_TOP_DEPTH.SetText("5");
         }),
         "UWI = 'W1' AND TOP_DEPTH = 5"},
        {"mud type, no depth", Key<CMudTypeSet>([](auto& s) { s.m_UWI = "W1"; }), ""},
        // No key of their own: the current filter stands in.
        {"slide/rotate", Key<CSlideRotateSet>([](auto& s) { s.m_filter = "UWI = 'W1'"; }),
         "UWI = 'W1'"},
        {"wireline digits", Key<CWellLogCrvDigitsSet>([](auto& s) { s.m_filter = "depth > 3"; }),
         "depth > 3"},
        {"mud samples", Key<CMudSamplesSet>([](auto& s) { s.m_filter = ""; }), ""},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(c.build().toStdString(), std::string(c.expected)) << c.what;
}

// The same date is written in three ways: between # signs for Jet, as a quoted month-first text
// for Sybase, and as a quoted day-month-year for Oracle. The single-digit day shows that no zero
// is put in front.
TEST(WellDataKeys, DatedKeyFollowsTheDialect) {
    struct Case {
        const char* dialect;
        // Zero stands for a null date: the setters below skip the assignment and the filter must
        // come out empty.
        int year;
        // An empty depth drops only its own term, so the filter then covers the whole day.
        const char* depth;
        const char* expected;
    } cases[] = {
        {"MICROSOFT JET", 2004, "850.50",
         "UWI = 'O''Brien' AND REPORT_DATE = #Jan 5, 2004# AND REPORT_DEPTH = 850.5"},
        {"MICROSOFT JET", 2004, "", "UWI = 'O''Brien' AND REPORT_DATE = #Jan 5, 2004#"},
        {"SYBASE", 2004, "850.5",
         "UWI = 'O''Brien' AND REPORT_DATE = 'Jan 5, 2004' AND REPORT_DEPTH = 850.5"},
        {"ORACLE", 2004, "850.5",
         "UWI = 'O''Brien' AND REPORT_DATE = '5-Jan-2004' AND REPORT_DEPTH = 850.5"},
        {"MICROSOFT JET", 0, "850.5", ""}, // null date: no key, whatever the depth
    };
    for (const Case& c : cases) {
        CMorningReportSet m;
        m.m_dialect = c.dialect;
        m.m_UWI = "O'Brien";
        if (c.year)
            m.m_REPORT_DATE = kv::DbTimestamp::fromDate(c.year, 1, 5);
        m.m_REPORT_DEPTH.SetText(c.depth);
        m.BuildKeyFilter();
        EXPECT_EQ(m.m_keyFilter.toStdString(), std::string(c.expected)) << c.dialect << c.depth;

        CGasSummarySet g;
        g.m_dialect = c.dialect;
        g.m_UWI = "O'Brien";
        if (c.year)
            g.m_REPORT_DATE = kv::DbTimestamp::fromDate(c.year, 1, 5);
        g.m_TOP_DEPTH.SetText(c.depth);
        g.BuildKeyFilter();
        // Both tables share the expected texts and differ only in the name of the depth column.
        // REPORT_DATE is not touched, because the replacement looks for the full name
        // REPORT_DEPTH.
        QString expected = QString::fromLatin1(c.expected);
        expected.replace(QStringLiteral("REPORT_DEPTH"), QStringLiteral("TOP_DEPTH"));
        EXPECT_EQ(g.m_keyFilter, expected) << c.dialect << c.depth;
    }
}

// The Jet date in the key is adapted by the connection and finds its row.
TEST(WellDataKeys, DatedKeysFindTheirRows) {
    kvtest::TestDatabase tdb;
    {
        CMorningReportSet s(&tdb.db());
        tdb.createTable(s);
        ASSERT_TRUE(s.Open());
        // Each later row differs from the first in one part of the key only: the depth, the day or
        // the well. A filter that dropped a term would therefore find a second row.
        const struct {
            const char* uwi;
            int month, day;
            const char* depth;
        } rows[] = {{"O'Brien", 6, 5, "850.5"},
                    {"O'Brien", 6, 5, "900"},
                    {"O'Brien", 6, 6, "850.5"},
                    {"OBrien", 6, 5, "850.5"}};
        for (const auto& r : rows) {
            s.AddNew();
            s.m_UWI = r.uwi;
            s.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, r.month, r.day);
            s.m_REPORT_DEPTH.SetText(r.depth);
            // The remark spells out the row's key, so the check below can tell which row was
            // found.
            s.m_REMARK = QStringLiteral("%1/%2/%3").arg(r.uwi).arg(r.day).arg(r.depth);
            ASSERT_TRUE(s.Update());
        }
        CMorningReportSet key(&tdb.db());
        key.m_dialect = kDialectJet;
        key.m_UWI = "O'Brien";
        key.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 6, 5);
        key.m_REPORT_DEPTH.SetText("850.5");
        key.BuildKeyFilter();
        CMorningReportSet found(&tdb.db());
        found.m_filter = key.m_keyFilter;
        ASSERT_TRUE(found.Open());
        ASSERT_FALSE(found.IsEOF());
        EXPECT_EQ(found.m_REMARK, "O'Brien/5/850.5");
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF());

        // With the depth emptied, the key matches both reports of June 5, at 850.5 and 900. June 6
        // and the well OBrien stay out, which gives 2.
        key.m_REPORT_DEPTH.SetText("");
        key.BuildKeyFilter();
        CMorningReportSet both(&tdb.db());
        both.m_filter = key.m_keyFilter;
        both.m_sort = "REPORT_DEPTH";
        ASSERT_TRUE(both.Open());
        int n = 0;
        for (; !both.IsEOF(); both.MoveNext())
            ++n;
        EXPECT_EQ(n, 2);
    }
    {
        CGasSummarySet s(&tdb.db());
        tdb.createTable(s);
        ASSERT_TRUE(s.Open());
        // Well and depth are the same in both rows, so only the date can tell them apart.
        for (int day : {4, 5}) {
            s.AddNew();
            s.m_UWI = "O'Brien";
            s.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 6, day);
            s.m_TOP_DEPTH.SetText("100");
            s.m_REMARK = QString::number(day);
            ASSERT_TRUE(s.Update());
        }
        CGasSummarySet key(&tdb.db());
        key.m_UWI = "O'Brien";
        key.m_REPORT_DATE = kv::DbTimestamp::fromDate(2004, 6, 5);
        key.m_TOP_DEPTH.SetText("100");
        key.BuildKeyFilter();
        CGasSummarySet found(&tdb.db());
        found.m_filter = key.m_keyFilter;
        ASSERT_TRUE(found.Open());
        ASSERT_FALSE(found.IsEOF());
        EXPECT_EQ(found.m_REMARK, "5");
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF());
    }
}

// A well named O'Brien: stored, found by its key and deleted alone.
TEST(WellDataKeys, ApostropheInTheWellTouchesNoOtherRow) {
    kvtest::TestDatabase tdb;
    CBitRecordSet s(&tdb.db());
    tdb.createTable(s);
    ASSERT_TRUE(s.Open());
    // Two rows share the well and differ in "7" against "07", two share the bit number under
    // similar names. Only the first row may match the key.
    const char* rows[][2] = {{"O'Brien", "7"}, {"O'Brien", "07"}, {"OBrien", "7"}, {"O", "7"}};
    for (const auto& r : rows) {
        s.AddNew();
        s.m_UWI = r[0];
        s.m_BIT_NO = r[1];
        ASSERT_TRUE(s.Update());
    }
    CBitRecordSet key;
    key.m_UWI = "O'Brien";
    key.m_BIT_NO = "7";
    key.BuildKeyFilter();
    CBitRecordSet found(&tdb.db());
    found.m_filter = key.m_keyFilter;
    ASSERT_TRUE(found.Open());
    ASSERT_FALSE(found.IsEOF());
    EXPECT_EQ(found.m_UWI, "O'Brien");
    EXPECT_EQ(found.m_BIT_NO, "7");
    found.Delete();

    CBitRecordSet rest(&tdb.db());
    // Sorting makes the joined text below predictable. The apostrophe sorts before letters, so
    // O'Brien comes ahead of OBrien.
    rest.m_sort = "UWI, BIT_NO";
    ASSERT_TRUE(rest.Open());
    QStringList left;
    for (; !rest.IsEOF(); rest.MoveNext())
        left << rest.m_UWI + "/" + rest.m_BIT_NO;
    EXPECT_EQ(left.join(","), "O/7,O'Brien/07,OBrien/7");
}

// ---- New IDs ---------------------------------------------------------------

TEST(WellDataIds, FormationTakesMaxPlusOneWithinItsWell) {
    kvtest::TestDatabase tdb;
    CFormationSet s(&tdb.db());
    tdb.createTable(s);
    ASSERT_TRUE(s.Open());
    auto add = [&](const char* uwi, const char* id) {
        s.AddNew();
        s.m_UWI = uwi;
        s.m_ID.SetText(id);
        ASSERT_TRUE(s.Update());
    };
    // The larger ID is stored first, so taking the last row's ID plus one would give 3 instead of
    // 8.
    add("W1", "7");
    add("W1", "2");
    add("O'Brien", "3");

    struct Case {
        // The next ID counts within one well: W1 gets 7 + 1 = 8 and O'Brien 3 + 1 = 4. W2 and O
        // have no rows and start at 1, and O also shows that a name is not cut off at its
        // apostrophe.
        const char* uwi;
        double expected;
    } cases[] = {{"W1", 8}, {"O'Brien", 4}, {"W2", 1}, {"O", 1}};
    for (const Case& c : cases) {
        CFormationSet n(&tdb.db());
        n.m_UWI = c.uwi;
        EXPECT_TRUE(n.AssignNewId());
        // The fallback of -1 would be returned for a null ID, so it can't be mistaken for one of
        // the expected numbers.
        EXPECT_EQ(n.m_ID.GetValue(-1), c.expected) << c.uwi;
        EXPECT_EQ(n.m_ID.m_nDecimals, 0);
    }
}

TEST(WellDataIds, FormationIdErrorIsShownAndKeepsTheId) {
    // Message boxes are recorded in ui->boxes for the checks below, so this must exist before the
    // call that fails.
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb; // no KV_FORMATION table: the MAX(ID) query fails
    CFormationSet s(&tdb.db());
    s.m_UWI = "W1";
    s.m_ID.SetText("5");
    EXPECT_FALSE(s.AssignNewId());
    // A failed query must not leave a half-assigned key: the ID stays at 5 and the false result
    // tells the caller to stop.
    EXPECT_EQ(s.m_ID.m_strText, "5");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_FALSE(ui->boxes[0].text.isEmpty());
    EXPECT_TRUE(ui->boxes[0].caption.isEmpty());
    // The mask leaves only the icon bits, so other style bits in the same value do not matter.
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconWarning, kv::mb::IconWarning);
}

TEST(WellDataIds, KeysEnteredByTheCallerStay) {
    kvtest::TestDatabase tdb;
    CMetesBoundsSet mb(&tdb.db());
    tdb.createTable(mb);
    ASSERT_TRUE(mb.Open());
    mb.AddNew();
    mb.m_n_node_id = "N1";
    // AssignNewId replaces this value with the fixed text "1.0", whatever was entered. For jobs
    // and nodes further down it leaves the caller's key as it is.
    mb.m_loc_obs_no = "7";
    EXPECT_TRUE(mb.AssignNewId());
    EXPECT_EQ(mb.m_loc_obs_no, "1.0");
    ASSERT_TRUE(mb.Update());
    CMetesBoundsSet back(&tdb.db());
    ASSERT_TRUE(back.Open());
    ASSERT_FALSE(back.IsEOF());
    EXPECT_EQ(back.m_loc_obs_no, "1.0"); // stored as text, not NULL

    // No connection is given, so assigning the ID here cannot depend on a query.
    CWellLogJobsSet job;
    job.m_job_id = "J7";
    EXPECT_TRUE(job.AssignNewId());
    EXPECT_EQ(job.m_job_id, "J7");
    CNodeSet node;
    node.m_node_id = "N";
    EXPECT_TRUE(node.AssignNewId());
    EXPECT_EQ(node.m_node_id, "N");
}

// ---- Defaults, clearing, copies, text-bound numbers ------------------------

TEST(WellDataDefaults, ConstructorsAndClearFields) {
    CDirSurveySet survey;
    // The decimals do not reformat the starting text: it stays "6", not "6.00".
    EXPECT_EQ(survey.m_VERT_SECTION_PLANE.m_strText, "6");
    EXPECT_EQ(survey.m_VERT_SECTION_PLANE.m_nDecimals, 2);
    EXPECT_EQ(survey.m_PROGNOSIS, "N");
    EXPECT_EQ(survey.m_KICKOFF_INC.m_nDecimals, 5);
    EXPECT_TRUE(survey.m_USER_CALC.isEmpty());

    CBitRecordSet bit;
    EXPECT_EQ(bit.m_BIT_SIZE.m_nDecimals, 3);
    EXPECT_EQ(bit.m_NOZZLE1_SIZE.m_nDecimals, 1);
    EXPECT_TRUE(bit.m_SEQ_NO.IsNull());

    CWellLogCrvDigitsSet digits;
    EXPECT_EQ(digits.m_value.m_nDecimals, 10);

    CDrillingScheduleSet sched;
    sched.m_UWI = "W1";
    sched.m_TOP_DEPTH.SetText("850");
    sched.m_DISPLAY_FORMAT = "MM/DD";
    sched.m_DRILLING_DATE = kv::DbTimestamp::fromDate(2004, 6, 5);
    // Text members and the depth are emptied, but the drilling date stays. A caller who reuses the
    // set for another entry has to set the date itself.
    sched.ClearFields();
    EXPECT_TRUE(sched.m_UWI.isEmpty());
    EXPECT_TRUE(sched.m_TOP_DEPTH.IsNull());
    EXPECT_TRUE(sched.m_DISPLAY_FORMAT.isEmpty());
    EXPECT_TRUE(sched.m_DRILLING_DATE == kv::DbTimestamp::fromDate(2004, 6, 5));
    // With the top depth cleared there is no key, so the filter comes out empty and does not fall
    // back to the well alone.
    sched.BuildKeyFilter();
    EXPECT_TRUE(sched.m_keyFilter.isEmpty());
}

TEST(WellDataCopies, SurveyCopyKeepsItsOwnDate) {
    CDirSurveySet from;
    from.m_UWI = "W1";
    from.m_ID = "S1";
    from.m_KICKOFF_INC.SetText("1.25");
    from.m_SURVEY_DATE = kv::DbTimestamp::fromDate(2001, 1, 1);
    from.m_filter = "UWI = 'W1'";
    CDirSurveySet to;
    // The target's own date must survive CopyFrom, although the ID, numbers and filter are taken
    // over. Code that needs the source's date has to assign it separately.
    to.m_SURVEY_DATE = kv::DbTimestamp::fromDate(2010, 2, 3);
    to.CopyFrom(from);
    EXPECT_EQ(to.m_ID, "S1");
    EXPECT_EQ(to.m_KICKOFF_INC.m_strText, "1.25");
    EXPECT_EQ(to.m_filter, "UWI = 'W1'");
    EXPECT_TRUE(to.m_SURVEY_DATE == kv::DbTimestamp::fromDate(2010, 2, 3));

    CDirSurveyPointSet p1, p2;
    p1.m_MISRUN = "Y";
    p1.m_POSX.SetText("3");
    p2.CopyFrom(p1);
    EXPECT_EQ(p2.m_MISRUN, "Y");
    EXPECT_EQ(p2.m_POSX.m_strText, "3");
}

TEST(WellDataNumbers, TextBoundNumbersKeepTheirText) {
    kvtest::TestDatabase tdb;
    CWellLogCrvDigitsSet s(&tdb.db());
    tdb.createTable(s);
    ASSERT_TRUE(s.Open());
    s.AddNew();
    s.m_wb_uwi = "W1";
    s.m_depth.SetText("12.50");
    s.m_value.SetText("0.1000");
    ASSERT_TRUE(s.Update());

    CWellLogCrvDigitsSet back(&tdb.db());
    // The text and the numeric value are separate members. Setting 99 before opening shows which
    // of them the fetch writes: m_strText becomes "12.50", while m_dValue still holds the older
    // number and does not reflect the row.
    back.m_depth.SetValue(99);
    ASSERT_TRUE(back.Open());
    ASSERT_FALSE(back.IsEOF());
    EXPECT_EQ(back.m_depth.m_strText, "12.50");
    EXPECT_EQ(back.m_value.m_strText, "0.1000");
    EXPECT_EQ(back.m_depth.m_dValue, 99); // the fetch changes only the text

    // A number bound as a number is trimmed after the fetch.
    CMudTypeSet mud(&tdb.db());
    tdb.createTable(mud);
    ASSERT_TRUE(mud.Open());
    mud.AddNew();
    mud.m_UWI = "W1";
    // The same text as above but in a column bound as a number: it comes back as "12.5", and
    // GetValue gives 12.5 from the fetched row.
    mud.m_TOP_DEPTH.SetText("12.50");
    ASSERT_TRUE(mud.Update());
    CMudTypeSet mudBack(&tdb.db());
    ASSERT_TRUE(mudBack.Open());
    ASSERT_FALSE(mudBack.IsEOF());
    EXPECT_EQ(mudBack.m_TOP_DEPTH.m_strText, "12.5");
    EXPECT_EQ(mudBack.m_TOP_DEPTH.GetValue(0), 12.5);
}

TEST(WellDataKeys, SubKeyTexts) {
    // The sub-key is the part of the key below the well: the run number for pressure points and
    // tester runs, the group for visual ranges.
    CMDTSet p;
    p.m_RUN_NO.SetText("3");
    EXPECT_EQ(p.GetSubKeyText(), "3");
    CMdtRunSet r;
    r.m_RUN_NO.SetText("4");
    EXPECT_EQ(r.GetSubKeyText(), "4");
    CVisualRangeGroupSet g;
    g.m_GROUP_ID = "G";
    EXPECT_EQ(g.GetSubKeyText(), "G");
}

TEST(WellDataArchive, BitRecordOrderMovesTheLastSix) {
    const TableDef<CBitRecordSet>& def = CBitRecordSet::Def();
    // Both sizes are asserted first because the loops index straight into the two lists, up to
    // position 86.
    ASSERT_EQ(def.columns.size(), 87u);
    ASSERT_EQ(def.archive.order.size(), 87u);
    // Positions 0 to 80 follow the column order. The six names below fill 81 to 86, and their
    // sequence is part of the archive layout, so reordering the columns must not change it
    // unnoticed.
    for (size_t i = 0; i < 81; ++i)
        EXPECT_STREQ(def.archive.order[i], def.columns[i].name) << i;
    const char* lastSix[] = {
        "PUMP1_INT_LINER_SIZE", "PUMP1_MAIN_LINER_SIZE", "IADC_NUM", "IADC_CHAR",
        "PUMP2_INT_LINER_SIZE", "PUMP2_MAIN_LINER_SIZE"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_STREQ(def.archive.order[81 + i], lastSix[i]);
}

} // namespace
