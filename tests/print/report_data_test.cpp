// Data groups of report templates on seeded rows: field texts with unit
// suffixes, dates, composed ranges, the sub-sea depth and survey-notation
// UWIs, on both database engines.
#include "print/report_data.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Seeds the tables of one well and checks the texts that report data groups give for their fields.
// SetUp runs before each test, so each starts from the same rows. A test gets a group by name,
// already tied to the database, the UWI and the units, then opens it, reads fields of the current
// row and steps on with MoveNext. The mud table is created but left empty, for the case of a group
// without rows.
class ReportData : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;

    void SetUp() override {
        // These recordsets have no database and are never opened here. They serve only to tell
        // createTable which table to make.
        CWellSet well(nullptr);
        CWorkScheduleSet work(nullptr);
        CFormationSet tops(nullptr);
        CCasingStringSet casing(nullptr);
        CWirelineTripSet trips(nullptr);
        CMudTypeSet mud(nullptr);
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&well, &work, &tops, &casing, &trips, &mud})
            tdb.createTable(*s);
        // The doubled quote is SQL escaping, so the stored name is O'Brien Oil. The elevations and
        // the cut are chosen for the checks on subsea and cut fill.
        Exec("INSERT INTO KV_WELL (UWI, OPERATOR, GROUND_ELEV, KB_ELEV, CUT, SPUD_DATE) "
             "VALUES ('100010200304W500', 'O''Brien Oil', 812.5, 820.25, 1.5, ?)",
             {QDateTime(QDate(2001, 3, 4), QTime(13, 5))});
        Exec("INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH, BASE_DEPTH, START_DATE, END_DATE, WORKER) "
             "VALUES ('100010200304W500', 'A', 500, 750, ?, ?, 'J. Smith')",
             {QDateTime(QDate(2001, 3, 4), QTime(0, 0)), QDateTime(QDate(2001, 3, 9), QTime(99 % 24, 0))});
        // This row leaves both dates null, which the date range check relies on.
        Exec("INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH, BASE_DEPTH, WORKER) "
             "VALUES ('100010200304W500', 'B', 750, 900, 'K. Lee')");
        Exec("INSERT INTO KV_FORMATION (UWI, ID, SEQ_NO, FORMATION, LOG_TOP_MD) VALUES ('100010200304W500', 1, 1, 'Belly River', 600.5)");
        // This formation has no LOG_TOP_MD, so there is nothing to work out a subsea depth from.
        Exec("INSERT INTO KV_FORMATION (UWI, ID, SEQ_NO, FORMATION) VALUES ('100010200304W500', 2, 2, 'Unknown')");
        Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, HOLE_SIZE, LANDED_DEPTH) "
             "VALUES ('100010200304W500', 1, 'Surface', 311, 250)");
        // The tool text ends in a line break on purpose, and the test expects it printed without
        // one.
        Exec("INSERT INTO KV_WELL_LOG_TRIP (UWI, JOB_ID, RUN_NO, RM_BH_TEMP, LOGGING_TOOLS) "
             "VALUES ('100010200304W500', 'J1', 1, 65, ?)",
             {QStringLiteral("DLL\r\n")});
    }
    void Exec(const QString& sql, const QVariantList& p = {}) { tdb->execute(sql, p); }
    // The group comes back unopened, so a test can still change its UWI or flags before Open. The
    // name has to be a known one, because MakeReportDataGroup gives null for others and the result
    // is used at once.
    std::unique_ptr<CRptDataGroup> Group(const char* name, const QString& units = QStringLiteral("M")) {
        auto g = MakeReportDataGroup(QString::fromLatin1(name));
        g->m_pDatabase = &tdb.db();
        g->m_strUwi = QStringLiteral("100010200304W500");
        g->SetUnits(units);
        return g;
    }
};

TEST_F(ReportData, WellTexts) {
    auto g = Group("well");
    ASSERT_TRUE(g->Open());
    EXPECT_EQ(g->GetFieldText(QStringLiteral("operator")), QStringLiteral("O'Brien Oil"));
    EXPECT_EQ(g->GetFieldText(QStringLiteral("ground")), QStringLiteral("812.5 m"));
    // The cut is stored as a positive 1.5 and printed with a minus sign.
    EXPECT_EQ(g->GetFieldText(QStringLiteral("cut fill")), QStringLiteral("-1.5 m"));
    EXPECT_EQ(g->GetFieldText(QStringLiteral("spud date")), QStringLiteral("Mar 4, 2001 @ 13:05hrs"));
    EXPECT_EQ(g->GetFieldText(QStringLiteral("uwi")), QStringLiteral("100010200304W500"));
    EXPECT_EQ(g->GetFieldText(QStringLiteral("Operator")), QString()); // names are case-sensitive
    g->Close();
    g->m_bFormatUwi = true;
    ASSERT_TRUE(g->Open());
    // The sixteen characters split as 100, 01, 02, 003, 04, W5 and 00, and the closing 00 prints
    // as a single 0.
    EXPECT_EQ(g->GetFieldText(QStringLiteral("uwi")), QStringLiteral("100/01-02-003-04W5/0"));
}

TEST_F(ReportData, RowsDatesAndSuffixes) {
    auto work = Group("work", QStringLiteral("I"));
    ASSERT_TRUE(work->Open());
    // The units choose the suffix and do not convert the value: the stored 500 stays 500 and gets
    // ft.
    EXPECT_EQ(work->GetFieldText(QStringLiteral("interval")), QStringLiteral("500 ft - 750 ft"));
    // The stored time is midnight and only the date is printed, while the spud date at 13:05 above
    // prints its time as well.
    EXPECT_EQ(work->GetFieldText(QStringLiteral("start date")), QStringLiteral("Mar 4, 2001"));
    EXPECT_TRUE(work->MoveNext());
    EXPECT_EQ(work->GetFieldText(QStringLiteral("geologist")), QStringLiteral("K. Lee"));
    // With both dates null the separator still prints, so the text is not empty.
    EXPECT_EQ(work->GetFieldText(QStringLiteral("date range")), QStringLiteral(" - "));
    EXPECT_FALSE(work->MoveNext());
    work->Close();

    auto casing = Group("casing", QStringLiteral("I"));
    ASSERT_TRUE(casing->Open());
    // In imperial units the suffix goes by field, inches for the hole size and feet for the landed
    // depth.
    EXPECT_EQ(casing->GetFieldText(QStringLiteral("hole size")), QStringLiteral("311 in"));
    EXPECT_EQ(casing->GetFieldText(QStringLiteral("landed")), QStringLiteral("250 ft"));

    auto wl = Group("wireline");
    ASSERT_TRUE(wl->Open());
    EXPECT_EQ(wl->GetFieldText(QStringLiteral("TEMP")), QStringLiteral("65 \u00B0C"));
    EXPECT_EQ(wl->GetFieldText(QStringLiteral("tool type")), QStringLiteral("DLL"));
    wl->Close();
    // A run without a temperature prints none, not the unit alone.
    Exec("INSERT INTO KV_WELL_LOG_TRIP (UWI, JOB_ID, RUN_NO) VALUES ('100010200304W500', 'J2', 2)");
    // The group is opened again to pick up the run inserted after Close, which is the second row.
    ASSERT_TRUE(wl->Open());
    ASSERT_TRUE(wl->MoveNext());
    EXPECT_EQ(wl->GetFieldText(QStringLiteral("temp")), QString());

    auto mud = Group("mud");
    // Open succeeds on an empty table. The lack of rows shows only in the empty texts and in
    // MoveNext returning false.
    ASSERT_TRUE(mud->Open());
    EXPECT_EQ(mud->GetFieldText(QStringLiteral("fluid type")), QString()); // no rows
    EXPECT_FALSE(mud->MoveNext());
}

TEST_F(ReportData, SubSeaAndFormationNames) {
    auto g = Group("formation");
    ASSERT_TRUE(g->Open());
    // The depth is taken from the KB elevation, 820.25 - 600.5 = 219.75. From the ground elevation
    // it would be 212.
    EXPECT_EQ(g->GetFieldText(QStringLiteral("subsea")), QStringLiteral("219.75 m"));
    EXPECT_EQ(g->GetFieldText(QStringLiteral("Era")), QString());
    ASSERT_TRUE(g->MoveNext());
    // A missing top must not count as zero, which would print the KB elevation itself as the
    // depth.
    EXPECT_EQ(g->GetFieldText(QStringLiteral("subsea")), QString()); // no top at all
}

TEST_F(ReportData, SingleRowRefusesASecondOpen) {
    auto g = Group("well");
    ASSERT_TRUE(g->Open());
    // The flag is set after a successful Open, so the next one is refused even though the group
    // was closed. Without the flag a group can be reopened, as WellTexts does.
    g->m_bSingleRow = true;
    g->Close();
    EXPECT_FALSE(g->Open());
    auto none = Group("well");
    // Without a UWI the group does not open, and reading a field afterwards still gives an empty
    // string.
    none->m_strUwi.clear();
    EXPECT_FALSE(none->Open());
    EXPECT_EQ(none->GetFieldText(QStringLiteral("operator")), QString());
    EXPECT_EQ(MakeReportDataGroup(QStringLiteral("nothing")), nullptr);
}

TEST(ReportDataText, DatesAndSurveyNotation) {
    CRptDataGroup g;
    // An hour of 99 gives the date alone, with no time after it.
    EXPECT_EQ(g.FormatDate(kv::DbTimestamp::fromDate(2001, 3, 4, 99, 0)), QStringLiteral("Mar 4, 2001"));
    EXPECT_EQ(g.FormatDate(kv::DbTimestamp{}), QString());
    // Text that does not fit the notation comes back unchanged: this one has fifteen characters
    // and a small w, and the next starts with 2 instead of 1.
    EXPECT_EQ(SurveyNotationUwi(QStringLiteral("100010200304w50")), QStringLiteral("100010200304w50"));
    EXPECT_EQ(SurveyNotationUwi(QStringLiteral("200010200304W500")), QStringLiteral("200010200304W500"));
}

} // namespace
