// Well, access-control, project and system tables.
#include "schema/access_sets.h"
#include "schema/project_sets.h"
#include "schema/schema_registry.h"
#include "schema/well_sets.h"
#include "support/test_database.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The table name is spliced into the statement because SQL cannot bind an identifier as a
// parameter, so pass only fixed names. COUNT(*) yields one row even for an empty table, which is
// why the first cell is taken unchecked. The number comes back as text and is compared with "3",
// not 3.
QString Count(kvtest::TestDatabase& tdb, const QString& table) {
    return tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0);
}

// The walk follows the column description, so a Number column added to the well is expected to
// start at "-1" unless its name joins the three exceptions. The totals 78 and 20 have to follow
// such a change.
TEST(WellSet, NewWellStartsItsNumbersAtMinusOneButNotUtmAndRig) {
    CWellSet w;
    EXPECT_EQ(w.DescribedColumnCount(), 78);
    int minusOne = 0;
    for (int i = 0; i < w.DescribedColumnCount(); ++i) {
        if (w.DescribedColumnKind(i) != ColKind::Number)
            continue;
        const QString name = QLatin1String(w.DescribedColumnName(i));
        const QString text = w.DescribedValue(i).toString();
        if (name == "UTM_NORTH" || name == "UTM_EAST" || name == "RIG_NO") {
            EXPECT_TRUE(text.isEmpty()) << name.toStdString();
        } else {
            EXPECT_EQ(text, "-1") << name.toStdString();
            ++minusOne;
        }
    }
    // Guards against a hollow pass: columns of another kind are skipped above, so without this
    // total a column that changed its kind would drop out unnoticed.
    EXPECT_EQ(minusOne, 20);
    // Two decimals, yet the text stays "-1".
    EXPECT_EQ(w.m_TVD_DEPTH.m_nDecimals, 2);
    EXPECT_EQ(w.m_TVD_DEPTH.GetValue(0), -1);
    EXPECT_EQ(w.m_UTM_NORTH.m_nDecimals, 2);
    EXPECT_EQ(w.m_KB_ELEV.m_strText, "-1");
}

TEST(WellSet, CaptionsKeyNameAndUnboundMembers) {
    kvtest::TestDatabase tdb;
    CWellSet w(&tdb.db());
    EXPECT_EQ(w.GetFieldCaption("AGENT"), "Drilling Contractor");
    EXPECT_EQ(w.GetFieldCaption("LICENSEE"), "Oil Company");
    // Captions are looked up by exact case, and a column without a caption gives an empty text
    // rather than its own name, as UWI does next.
    EXPECT_EQ(w.GetFieldCaption("agent"), "");
    EXPECT_EQ(w.GetFieldCaption("UWI"), "");
    w.m_UWI = "W1";
    w.m_WELL_NAME = "Alpha 1";
    EXPECT_EQ(w.GetKeyText(), "W1");
    EXPECT_EQ(w.GetNameText(), "Alpha 1");

    tdb.createTable(w);
    ASSERT_TRUE(w.Open());
    // AddNew has to reset these four members too, so 3, 4, 5 and "x" must be gone after it. Values
    // meant for a new row are therefore assigned after AddNew.
    w.m_nUser1 = 3;
    w.m_nUser2 = 4;
    w.m_nUser3 = 5;
    w.m_strUser = "x";
    w.AddNew();
    EXPECT_EQ(w.m_nUser1, 0);
    EXPECT_EQ(w.m_nUser2, 0);
    EXPECT_EQ(w.m_nUser3, 0);
    EXPECT_TRUE(w.m_strUser.isEmpty());
    w.CancelUpdate();
}

TEST(WellTables, KeyFilters) {
    struct Case {
        const char* what;
        QString uwi, id;
        const char* expected;
    };
    const Case cases[] = {
        {"well", "W1", "", "UWI = 'W1'"},
        {"well", "", "", "UWI = ''"}, // not guarded; matches no row
        {"well", "O'Brien", "", "UWI = 'O''Brien'"},
        {"core", "W1", "C2", "UWI = 'W1' AND ID = 'C2'"},
        {"core", "W1", "", ""}, // guarded by ID
        {"core", "", "C'2", "UWI = '' AND ID = 'C''2'"},
        {"project", "", "Log 1", "ID = 'Log 1'"},
        {"project", "", "", ""},
        {"associate", "", "ACME", "ID = 'ACME'"},
        {"associate", "", "", ""},
    };
    for (const Case& c : cases) {
        QString filter;
        const std::string what = c.what;
        if (what == "well") {
            CWellSet s;
            s.m_UWI = c.uwi;
            s.BuildKeyFilter();
            filter = s.m_keyFilter;
        } else if (what == "core") {
            // Only the ID decides whether a core gets a filter. An empty well with the ID C'2
            // still builds UWI = '' AND ID = 'C''2'.
            CWellCoreSet s;
            s.m_UWI = c.uwi;
            s.m_ID = c.id;
            s.BuildKeyFilter();
            filter = s.m_keyFilter;
        } else if (what == "project") {
            CProjectSet s;
            s.m_ID = c.id;
            s.BuildKeyFilter();
            filter = s.m_keyFilter;
        } else {
            // This branch takes every label the others did not, so a case for a further class
            // needs its own branch before it.
            CBusinessAssociateSet s;
            s.m_ID = c.id;
            s.BuildKeyFilter();
            filter = s.m_keyFilter;
        }
        EXPECT_EQ(filter, c.expected) << c.what << " " << c.uwi.toStdString() << "/" << c.id.toStdString();
    }
    // The print sections keep the base rule: the current filter.
    CWellSectionSet sections;
    sections.m_filter = "UWI = 'W9'";
    sections.BuildKeyFilter();
    EXPECT_EQ(sections.m_keyFilter, "UWI = 'W9'");
}

// A well whose UWI holds a quote is stored, found by its key filter and deleted
// without touching the wells around it; a UWI shaped like SQL stays a value.
TEST(WellSet, QuotedUwiIsFoundAndDeletedAlone) {
    kvtest::TestDatabase tdb;
    CWellSet w(&tdb.db());
    tdb.createTable(w);
    // The neighbours differ only in their quotes. Without doubling, the fourth value would end its
    // literal early and give UWI = 'x' OR '1'='1', which is true for every row.
    const QStringList uwis = {"O'Brien", "OBrien", "O''Brien", "x' OR '1'='1", "Brien"};
    ASSERT_TRUE(w.Open());
    for (const QString& uwi : uwis) {
        w.AddNew();
        w.m_UWI = uwi;
        w.m_WELL_NAME = uwi + " well";
        ASSERT_TRUE(w.Update());
    }
    w.Close();

    for (const QString& uwi : {QStringLiteral("O'Brien"), QStringLiteral("x' OR '1'='1")}) {
        // The probe has no connection: BuildKeyFilter works from the members alone, and a second
        // set does the reading.
        CWellSet probe;
        probe.m_UWI = uwi;
        probe.BuildKeyFilter();
        CWellSet found(&tdb.db());
        found.m_filter = probe.m_keyFilter;
        ASSERT_TRUE(found.Open());
        ASSERT_FALSE(found.IsEOF());
        EXPECT_EQ(found.m_UWI, uwi);
        EXPECT_EQ(found.m_WELL_NAME, uwi + " well");
        found.Delete();
        // Steps off the deleted row, so IsEOF now tells whether the filter had matched a further
        // well.
        found.MoveNext();
        EXPECT_TRUE(found.IsEOF()) << "the key filter found more than one well";
    }
    // Five wells stored less the two deleted leaves OBrien, O''Brien and Brien.
    EXPECT_EQ(Count(tdb, "KV_WELL"), "3");
    EXPECT_TRUE(tdb->selectTexts("SELECT UWI FROM KV_WELL WHERE UWI = ?", {QString("O'Brien")}).empty());
    // A bound value is taken as it stands, so the two quotes here are two characters of the name
    // and not one escaped quote. This checks the rows without relying on the key filter.
    EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_WELL WHERE UWI = ?", {QString("O''Brien")}).size(), 1u);
}

TEST(WellSet, EmptyUwiKeyFilterSelectsNothing) {
    kvtest::TestDatabase tdb;
    CWellSet w(&tdb.db());
    tdb.createTable(w);
    ASSERT_TRUE(w.Open());
    // One well is stored so that the end of file below comes from the filter and not from an empty
    // table.
    w.AddNew();
    w.m_UWI = "W1";
    ASSERT_TRUE(w.Update());
    w.Close();
    CWellSet probe(&tdb.db());
    probe.BuildKeyFilter();
    // BuildKeyFilter fills only m_keyFilter. Open is steered by m_filter, so the key has to be
    // handed over before opening.
    probe.m_filter = probe.m_keyFilter;
    ASSERT_TRUE(probe.Open());
    EXPECT_TRUE(probe.IsEOF());
}

TEST(WellSectionSet, CopyFromTakesConnectionFilterSortAndColumns) {
    kvtest::TestDatabase tdb;
    CWellSectionSet a(&tdb.db());
    a.m_filter = "UWI = 'W1'";
    a.m_sort = "UWI";
    a.m_UWI = "W1";
    // The column has two decimals, so 1234.5 becomes the text "1234.50". The copy must carry both
    // the text and the decimals.
    a.m_TODAY_PRINT_BASE_DEPTH.SetValue(1234.5);
    CWellSectionSet b;
    b.CopyFrom(a);
    EXPECT_EQ(b.connection(), a.connection());
    EXPECT_EQ(b.m_filter, a.m_filter);
    EXPECT_EQ(b.m_sort, "UWI");
    EXPECT_EQ(b.m_UWI, "W1");
    EXPECT_EQ(b.m_TODAY_PRINT_BASE_DEPTH.m_strText, "1234.50");
    EXPECT_EQ(b.m_TODAY_PRINT_BASE_DEPTH.m_nDecimals, 2);
}

TEST(AccessControl, GranteesOnceAndWellNamesThroughTheJoin) {
    kvtest::TestDatabase tdb;
    CWellSet wells(&tdb.db());
    CAccessCtlListSet acl(&tdb.db());
    tdb.createTable(wells);
    tdb.createTable(acl);
    ASSERT_TRUE(wells.Open());
    for (const char* uwi : {"W1", "W2"}) {
        wells.AddNew();
        wells.m_UWI = uwi;
        wells.m_WELL_NAME = QString("Name of ") + uwi;
        ASSERT_TRUE(wells.Update());
    }
    ASSERT_TRUE(acl.Open());
    // Four grants name three grantees, because SMITH holds two wells. The PUBLIC grant points at
    // no stored well.
    const char* rows[][2] = {{"SMITH", "W1"}, {"SMITH", "W2"}, {"PUBLIC", "PUBLIC"}, {"JONES", "W2"}};
    for (const auto& r : rows) {
        acl.AddNew();
        acl.m_AC_GRANTEE_ID = r[0];
        acl.m_AC_OBJECT_ID = r[1];
        ASSERT_TRUE(acl.Update());
    }

    CAccCtlGranteeSet grantees(&tdb.db());
    grantees.m_sort = "AC_GRANTEE_ID";
    ASSERT_TRUE(grantees.Open());
    QStringList names;
    for (; !grantees.IsEOF(); grantees.MoveNext())
        names << grantees.m_AC_GRANTEE_ID;
    EXPECT_EQ(names, (QStringList{"JONES", "PUBLIC", "SMITH"}));

    CAccCtlWellSet joined(&tdb.db());
    // The join condition is part of the caller's filter: AC_OBJECT_ID of the grant has to equal
    // UWI of the well for m_WELL_NAME to belong to the grant shown.
    joined.m_filter = "AC_GRANTEE_ID = 'SMITH' AND UWI = AC_OBJECT_ID";
    joined.m_sort = "AC_OBJECT_ID";
    ASSERT_TRUE(joined.Open());
    QStringList shown;
    for (; !joined.IsEOF(); joined.MoveNext())
        shown << joined.m_WELL_NAME + " [" + joined.m_AC_OBJECT_ID + "]";
    EXPECT_EQ(shown, (QStringList{"Name of W1 [W1]", "Name of W2 [W2]"}));
}

TEST(ProjectSet, DatesStartTodayAndCopyValuesToCopiesTheRow) {
    const QDate today = QDate::currentDate();
    CProjectSet p;
    for (const kv::DbTimestamp* t : {&p.m_CREATION_DATE, &p.m_START_DATE, &p.m_END_DATE}) {
        EXPECT_EQ(t->year, today.year());
        EXPECT_EQ(t->month, today.month());
        EXPECT_EQ(t->day, today.day());
        EXPECT_EQ(t->hour, 0);
    }
    EXPECT_EQ(p.DescribedColumnCount(), 19);

    p.m_ID = "LOG 1";
    p.m_OBJ_TYPE = "HORZ";
    p.m_PRIMARY_UWI = "W1";
    p.m_SURVEY_SYS = "DLS";
    p.m_TP_NAME = "T";
    p.m_END_DATE = kv::DbTimestamp::fromDate(1999, 12, 31);
    CProjectSet target;
    // The target starts with values that differ from the source, so the checks show a full copy:
    // the source's empty remark replaces the old one, and the 1999 date replaces a null.
    target.m_REMARK = "old remark";
    target.m_END_DATE = {}; // null
    EXPECT_TRUE(p.CopyValuesTo(target));
    EXPECT_EQ(target.m_ID, "LOG 1");
    EXPECT_EQ(target.m_OBJ_TYPE, "HORZ");
    EXPECT_TRUE(target.m_REMARK.isEmpty());
    EXPECT_EQ(target.m_PRIMARY_UWI, "W1");
    EXPECT_EQ(target.m_SURVEY_SYS, "DLS");
    EXPECT_EQ(target.m_TP_NAME, "T");
    EXPECT_EQ(target.m_END_DATE, kv::DbTimestamp::fromDate(1999, 12, 31));
    EXPECT_EQ(target.m_CREATION_DATE, p.m_CREATION_DATE);
}

TEST(BusinessAssociateSet, CallerSuppliesTheId) {
    CBusinessAssociateSet s;
    s.m_ID = "ACME";
    // Succeeds without a connection and leaves the ID alone, so the caller must have filled it in
    // before.
    EXPECT_TRUE(s.AssignNewId());
    EXPECT_EQ(s.m_ID, "ACME");
    EXPECT_EQ(s.DescribedColumnCount(), 9);
}

TEST(ProjectSet, RowRoundTripKeepsTodayDates) {
    kvtest::TestDatabase tdb;
    CProjectSet p(&tdb.db());
    tdb.createTable(p);
    ASSERT_TRUE(p.Open());
    p.AddNew(); // every bound member starts null
    p.m_ID = "LOG'1";
    p.m_CREATION_DATE = kv::DbTimestamp::fromDate(2004, 6, 5);
    ASSERT_TRUE(p.Update());
    p.Close();
    CProjectSet probe;
    probe.m_ID = "LOG'1";
    probe.BuildKeyFilter();
    CProjectSet found(&tdb.db());
    found.m_filter = probe.m_keyFilter;
    ASSERT_TRUE(found.Open());
    ASSERT_FALSE(found.IsEOF());
    EXPECT_EQ(found.m_CREATION_DATE, kv::DbTimestamp::fromDate(2004, 6, 5));
    // The constructor had set this date to today. Null here shows that AddNew cleared it in the
    // stored row and that the fetch overwrites the constructor's value.
    EXPECT_TRUE(found.m_END_DATE.isNull());
}

// The seeded counters hand out their values and move on; the system set-up row
// says metric.
TEST(SystemTables, SeededCountersAndSetUpRow) {
    kvtest::TestDatabase tdb;
    // Only these two tables are created and seeded, so the rest of the test can rely on nothing
    // else.
    const std::vector<CTableClassEntry> classes = {TableClass<CSystemSetupSet>("CSystemSetupSet"),
                                                   TableClass<CSequenceSet>("CSequenceSet")};
    CreateMissingTables(tdb.db(), classes, DefaultSeedDir());

    CSystemSetupSet setup(&tdb.db());
    ASSERT_TRUE(setup.Open());
    ASSERT_FALSE(setup.IsEOF());
    EXPECT_EQ(setup.m_MEASURE_UNITS.left(1), "M");

    CSequenceSet seq(&tdb.db());
    seq.m_filter = "NAME = 'COLOR'";
    ASSERT_TRUE(seq.Open());
    ASSERT_FALSE(seq.IsEOF());
    // Reading the counter through the set does not use it up: the first value taken below is still
    // 100.
    EXPECT_EQ(seq.m_NEXT_VALUE.m_strText, "100");
    EXPECT_FALSE(seq.m_ID.IsNull());
    seq.Close();

    // Each call returns the stored value and moves that counter on by one, giving 100 and then
    // 101. Counters are separate by name, so the next one starts at its own 1000.
    EXPECT_EQ(tabledef::TakeSequenceValue(&tdb.db(), "COLOR"), 100);
    EXPECT_EQ(tabledef::TakeSequenceValue(&tdb.db(), "COLOR"), 101);
    EXPECT_EQ(tabledef::TakeSequenceValue(&tdb.db(), "DOC LAYER TYPE"), 1000);
    // An unknown name throws instead of starting a new counter, so a counter must be seeded before
    // its first use.
    EXPECT_THROW(tabledef::TakeSequenceValue(&tdb.db(), "NO SUCH"), kv::DbError);
}

} // namespace
