// The well record forms headless: morning reports and their gas summaries,
// wireline jobs and trips, mud types and work schedules. A report's or job's
// children follow a changed key and go with a deleted record.
#include "forms/morning_report_dlg.h"
#include "forms/mud_work_dlgs.h"
#include "forms/record_boxes.h"
#include "forms/wireline_dlgs.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include "common/date_format.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The QVariant holds midnight of that day, ready to bind to a ? placeholder. Rows written and rows
// looked up with the same day therefore match exactly.
QVariant Day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// GoogleTest builds a new fixture for each test, so the profile folder, the database and the
// recorded boxes start afresh. The profile path and the modal driver are set through global calls,
// so TearDown has to put them back.
class WellRecordForms : public ::testing::Test {
protected:
    void SetUp() override {
        // The path must be set before a test reads or writes the profile. Report addresses then
        // land in the temporary folder and nowhere else.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kvtest::CreateProgramTables(tdb, false);
        // A modal dialog would wait for a user, so this driver ends it at once with the result 4.
        // The cast relies on each dialog run this way being a kv::Dialog. The driver it replaces
        // is kept for TearDown.
        previous = kv::setModalDriver([](QDialog& d) { static_cast<kv::Dialog&>(d).endDialog(4); });
    }
    void TearDown() override {
        kv::setModalDriver(previous);
        kv::setProfilePath(QString());
    }
    // Gives one string per row with the cells joined by "|", so a whole result can be compared
    // with a QStringList. Row order is that of the query, so queries that expect several rows need
    // an ORDER BY.
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        for (QStringList r : tdb->selectTexts(sql, values)) {
            // The row is a copy, so its cells can be rewritten in place. Text that reads as a
            // number is changed too: "0600" would become "600". QString::number keeps six
            // significant digits, so a test value with more, such as 1234567, would come out
            // rounded.
            for (QString& cell : r) // numbers as numbers: "100.0" and "100" alike
                if (bool number = false; cell.toDouble(&number), number)
                    cell = QString::number(cell.toDouble());
            out << r.join("|");
        }
        return out;
    }
    static QString Today() {
        TIMESTAMP_STRUCT t{};
        GetCurrentDate(t);
        return QDate(t.year, t.month, t.day).toString(Qt::ISODate);
    }
    // Members are destroyed in reverse order, so the database is gone before the folder is
    // removed.
    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    // Tests queue replies in answers and read the boxes that came up from boxes. An empty boxes
    // list is how a test shows that nothing was asked.
    kvtest::ScopedUi rui;
    kv::ModalDriver previous;
};

TEST_F(WellRecordForms, MorningReportLatestFirstNewAtEightWithAddressesAndTvdWithoutSurvey) {
    // W2 has the newest report of all. The dialog for W1 must still open on Jan 5 at 700, so this
    // fails if the well is not part of the selection.
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH) VALUES ('W1', ?, 500), ('W1', ?, 700), "
                 "('W2', ?, 900)",
                 {Day(2024, 1, 1), Day(2024, 1, 5), Day(2024, 2, 1)});
    kv::profile().writeString("Morning Report", "Report From", "Rig 'A'");
    kv::profile().writeString("Morning Report", "Report To", "Office");
    CMorningReportDlg dlg(&tdb.db(), "W1");
    // The survey lookups are hooks that a test can replace. A result of -1 stands for no value,
    // and the two fields treat it differently further down.
    dlg.m_mdToTvd = [](const QString&, double) { return -1.0; }; // no master survey
    dlg.m_mdToSsl = [](const QString&, double) { return -1.0; };
    dlg.show();
    EXPECT_EQ(dlg.m_pSet->m_REPORT_DATE.toDateTime().date(), QDate(2024, 1, 5));
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdMd), "700");

    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdTime), "0800");
    EXPECT_EQ(dlg.m_pSet->m_REMARK, "Rig 'A'\r\nOffice\r\n");
    EXPECT_TRUE(dlg.itemText(CMorningReportDlg::IdRemark).startsWith("Rig 'A'"));
    // Typing the depth fills both derived fields. With -1 from both hooks the TVD falls back to
    // the depth itself, 1234.50, while the subsea field shows the -1.00 as it came.
    dlg.setItemText(CMorningReportDlg::IdMd, "1234.5");
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdTvd), "1234.50");
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdSsl), "-1.00");
    // A remark whose first line is empty leaves both addresses empty.
    dlg.setItemText(CMorningReportDlg::IdRemark, "\r\nOffice\r\nwindy");
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The row is looked up by today's date, which nobody typed, so finding it also shows that a
    // new report is dated today. The time shown as "0800" is stored as the number 800.
    EXPECT_EQ(column("SELECT REPORT_TIME, REPORT_DEPTH, TVD_MORNING_DEPTH FROM KV_MORNING_REPORT WHERE UWI = 'W1' AND "
                     "REPORT_DATE = ?",
                     {QDateTime::fromString(Today(), Qt::ISODate)}),
              QStringList{"800|1234.5|1234.5"});
    EXPECT_EQ(kv::profile().readString("Morning Report", "Report From"), "");
    EXPECT_EQ(kv::profile().readString("Morning Report", "Report To"), "");

    // Typed lines become the addresses of the next report.
    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    // Another date keeps this report apart from the one just saved for today.
    dlg.setItemText(CMorningReportDlg::IdDate, "Feb 02, 2024");
    dlg.setItemText(CMorningReportDlg::IdMd, "1300");
    // These lines end in a plain line feed, where the remark above used Windows line ends; both
    // must split the same way. The first line goes to "Report From", the second to "Report To",
    // and the third stays in the remark only.
    dlg.setItemText(CMorningReportDlg::IdRemark, "Day crew\nNight crew\nquiet");
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(kv::profile().readString("Morning Report", "Report From"), "Day crew");
    EXPECT_EQ(kv::profile().readString("Morning Report", "Report To"), "Night crew");
}

// The time of the morning depth is a clock time: "0600" typed comes back as
// "0600" (stored as the number 600), and a stored time left as loaded asks
// nothing and stays as stored, a value no clock shows included.
TEST_F(WellRecordForms, TheReportTimeComesBackAsTyped) {
    // Whole numbers are padded to four digits, so 600 shows as "0600" and 30 as "0030". 7.5 is no
    // clock time and must show as it is.
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, REPORT_TIME) VALUES "
                 "('W1', ?, 500, 600), ('W1', ?, 600, 2359), ('W1', ?, 700, 7.5), ('W1', ?, 800, 30)",
                 {Day(2024, 1, 1), Day(2024, 1, 2), Day(2024, 1, 3), Day(2024, 1, 4)});
    // Each call queries the table again, so before is a snapshot that later calls can be compared
    // with.
    const auto stored = [&] { return column("SELECT REPORT_TIME FROM KV_MORNING_REPORT ORDER BY REPORT_DATE"); };
    const QStringList before = stored();
    CMorningReportDlg dlg(&tdb.db(), "W1");
    dlg.m_mdToTvd = [](const QString&, double) { return -1.0; };
    dlg.m_mdToSsl = [](const QString&, double) { return -1.0; };
    dlg.show();
    // A question that did come up would be answered Yes and also recorded. The checks after the
    // loop would then catch both the box and a changed row.
    rui->answers.assign(8, kv::IdYes);
    dlg.clickButton(CRecordProtocol::ID_RECORD_FIRST);
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        shown << dlg.itemText(CMorningReportDlg::IdTime);
        dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    }
    EXPECT_EQ(shown, (QStringList{"0600", "2359", "7.5", "0030"}));
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_EQ(stored(), before);

    dlg.clickButton(CRecordProtocol::ID_RECORD_FIRST);
    dlg.setItemText(CMorningReportDlg::IdTime, "0545");
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The first row by date is the report of Jan 1. value(0) gives an empty string when there are
    // no rows, so the check fails instead of crashing.
    EXPECT_EQ(stored().value(0), "545");
    // Going to the next record and back makes the form fill the field from the record, so the text
    // left from typing cannot pass for it.
    dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    dlg.clickButton(CRecordProtocol::ID_RECORD_FIRST);
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdTime), "0545");
}

// A report's remark with Windows line ends (as a new report stores its
// addresses, or as another program wrote it) is shown and kept as stored:
// browsed and left, nothing is asked and the row stays byte for byte.
TEST_F(WellRecordForms, ARemarkWithWindowsLineEndsIsKeptAsStored) {
    // The line ends are built in SQL from the character codes 13 and 10, as a plain literal has no
    // escape for them. PostgreSQL calls the function chr, the other database char.
    const QString crlf = tdb.isPostgres() ? "chr(13) || chr(10)" : "char(13) || char(10)";
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, REMARK) VALUES "
                 "('W1', ?, 500, "
                 "'Rig A' || " +
                     crlf + " || 'Office' || " + crlf + " || 'calm'), ('W1', ?, 700, NULL)",
                 {Day(2024, 1, 1), Day(2024, 1, 5)});
    // This takes every column and the texts as selected. column() would rewrite numbers and could
    // hide a small change.
    const auto stored = [&] {
        return tdb->selectTexts("SELECT * FROM KV_MORNING_REPORT ORDER BY REPORT_DATE");
    };
    const auto before = stored();
    CMorningReportDlg dlg(&tdb.db(), "W1");
    dlg.m_mdToTvd = [](const QString&, double) { return -1.0; };
    dlg.m_mdToSsl = [](const QString&, double) { return -1.0; };
    dlg.show();
    rui->answers.assign(4, kv::IdYes);
    // The form opens on the latest report, Jan 5 with a NULL remark, so one step back reaches the
    // one with Windows line ends. The steps below leave each report by browsing and then close the
    // form, and none of these may ask.
    dlg.clickButton(CRecordProtocol::ID_RECORD_PREV);
    EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdRemark), "Rig A\r\nOffice\r\ncalm");
    dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    dlg.clickButton(CRecordProtocol::ID_RECORD_PREV);
    dlg.sendCommand(kv::IdCancel);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_EQ(stored(), before);
}

// "Report From:", "Report To:" and "Remarks:" name the first three lines of one box: each
// stands beside its line.
TEST_F(WellRecordForms, TheRemarkLabelsStandBesideTheirLines) {
    CMorningReportDlg dlg(&tdb.db(), "W1");
    dlg.show();
    dlg.setItemText(CMorningReportDlg::IdRemark, "Rig\nOffice\nwindy");
    // Lines are found as text blocks, which only this kind of editor offers here. The assertion
    // stops the test before a null pointer is used.
    auto* edit = qobject_cast<QPlainTextEdit*>(dlg.item(CMorningReportDlg::IdRemark));
    ASSERT_NE(edit, nullptr);
    const char* labels[] = {"Report From:", "Report To:", "Remarks:"};
    for (int line = 0; line < 3; ++line) {
        QLabel* label = nullptr;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->text() == labels[line])
                label = l;
        ASSERT_NE(label, nullptr) << labels[line];
        // Blocks count from 0, so "Rig" pairs with "Report From:", "Office" with "Report To:" and
        // "windy" with "Remarks:".
        QTextCursor at(edit->document()->findBlockByNumber(line));
        const QRect cursor = edit->cursorRect(at);
        // The cursor rectangle is in viewport coordinates. Both middles are mapped to the dialog,
        // or the two heights could not be compared.
        const int lineMid = edit->viewport()->mapTo(&dlg, cursor.center()).y();
        // Labels write their text at the top of their box.
        const int labelMid =
            label->mapTo(&dlg, QPoint(0, label->contentsRect().top() + label->fontMetrics().height() / 2)).y();
        // Up to three pixels either way are allowed: a line at 100 accepts a label from 97 to 103.
        EXPECT_LE(std::abs(lineMid - labelMid), 3) << labels[line] << ": line at " << lineMid << ", label at " << labelMid;
    }
}

TEST_F(WellRecordForms, GasSummaryOfOneDateAndChildrenFollowTheReportDate) {
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH) VALUES ('W1', ?, 500), ('W1', ?, 700)",
                 {Day(2024, 1, 1), Day(2024, 1, 5)});
    // Only the first two rows belong to the report of Jan 5, and they go in with the deeper one
    // first to test the sorting. The third has another date and the fourth another well, so
    // neither may show, move or be deleted.
    tdb->execute("INSERT INTO KV_GAS_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH) VALUES ('W1', ?, 900), ('W1', ?, 800), "
                 "('W1', ?, 100), ('W2', ?, 850)",
                 {Day(2024, 1, 5), Day(2024, 1, 5), Day(2024, 1, 1), Day(2024, 1, 5)});
    tdb->execute("INSERT INTO KV_LITH_DESC_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH) VALUES ('W1', ?, 800)",
                 {Day(2024, 1, 5)});
    CMorningReportDlg dlg(&tdb.db(), "W1");
    QStringList shown;
    QString title;
    // The hook receives the gas dialog in place of a modal run. Four steps over two rows give 800,
    // 900, 900, 900, since Next on the last row stays there.
    dlg.m_runGas = [&](CGasSummaryDlg& gas) {
        gas.show();
        title = gas.windowTitle();
        for (int i = 0; i < 4; ++i) {
            shown << gas.itemText(CGasSummaryDlg::IdTop);
            gas.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        }
    };
    bool hiddenBox = false;
    // The capture copies the first hook before the assignment replaces it, so inner still fills
    // shown and title.
    dlg.m_runGas = [&, inner = dlg.m_runGas](CGasSummaryDlg& gas) {
        inner(gas);
        // "Set Window Position" is there, hidden, and read by nothing.
        hiddenBox = gas.hasItem(CGasSummaryDlg::IdSetWindowPosition) &&
                    !gas.isItemShown(CGasSummaryDlg::IdSetWindowPosition);
    };
    dlg.show();
    dlg.clickButton(CMorningReportDlg::IdGas);
    EXPECT_TRUE(hiddenBox);
    EXPECT_EQ(title, "Gas Summary on Jan 05, 2024");
    EXPECT_EQ(shown, QStringList({"800", "900", "900", "900"}));

    // A new date takes the report's summaries along, in one write.
    dlg.setItemText(CMorningReportDlg::IdDate, "Jan 07, 2024");
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The save must have ended its transaction; one left open would keep the moved rows
    // uncommitted.
    EXPECT_FALSE(tdb->inTransaction());
    const QString dates = "SELECT UWI, TOP_DEPTH, REPORT_DATE FROM %1 ORDER BY UWI, TOP_DEPTH";
    auto day = [&](const QString& table) {
        // Depths are compared as numbers, and the date is cut to its first ten characters, so a
        // time part after it does not matter.
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(dates.arg(table)))
            out << r[0] + "|" + QString::number(r[1].toDouble()) + "|" + r[2].left(10);
        return out;
    };
    EXPECT_EQ(day("KV_GAS_SUMMARY"),
              QStringList({"W1|100|2024-01-01", "W1|800|2024-01-07", "W1|900|2024-01-07", "W2|850|2024-01-05"}));
    EXPECT_EQ(day("KV_LITH_DESC_SUMMARY"), QStringList({"W1|800|2024-01-07"}));

    // Deleting the report deletes its summaries, and only its own.
    dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    EXPECT_EQ(day("KV_GAS_SUMMARY"), QStringList({"W1|100|2024-01-01", "W2|850|2024-01-05"}));
    EXPECT_TRUE(day("KV_LITH_DESC_SUMMARY").isEmpty());
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_MORNING_REPORT"), QStringList{"1"});
}

TEST_F(WellRecordForms, PickedReportDateIsWrittenInTheSettingsFormat) {
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH) VALUES ('W1', ?, 500), ('W1', ?, 700), "
                 "('W1', ?, 900)",
                 {Day(2024, 1, 1), Day(2024, 1, 5), Day(2024, 3, 9)});
    // "MMM DD, YY" has a short year and "MMM DD" none at all, yet the picked report must still be
    // found as one of 2024.
    for (const char* format : {"YYYY-MM-DD", "MM/DD/YYYY", "MMM DD, YY", "MMM DD", "MMM DD, YYYY"}) {
        SCOPED_TRACE(format);
        SetCurrentDateFormat(format);
        CMorningReportDlg dlg(&tdb.db(), "W1");
        QString caption;
        // This plays the user choosing from the list: it puts the date into the box's record set
        // and returns OK. The cast holds only while the date list is the one box looked up here.
        dlg.m_runLookup = [&](CRecordComboBox& box, const QString& title) {
            caption = title;
            static_cast<CRecMorningReportBox&>(box).m_set.m_REPORT_DATE = kv::DbTimestamp::fromDate(2024, 1, 5);
            return kv::IdOk;
        };
        dlg.show();
        dlg.clickButton(CMorningReportDlg::IdDateList);
        EXPECT_EQ(caption, "Morning Report List");
        EXPECT_TRUE(rui->boxes.empty()) << rui->boxes[0].text.toStdString();
        // The reports from the picked date on: the picked one shows first.
        EXPECT_FALSE(dlg.m_bQueryMode);
        EXPECT_EQ(dlg.m_pSet->m_REPORT_DATE.toDateTime().date(), QDate(2024, 1, 5));
        // Without the pick the form would stand on the latest report, Mar 9 at 900, so 700 proves
        // that the choice took effect.
        EXPECT_EQ(dlg.itemText(CMorningReportDlg::IdMd), "700");
    }
    // The format outlasts the test and the fixture does not reset it. Other tests type dates such
    // as "Jan 07, 2024" and need this one back.
    SetCurrentDateFormat("MMM DD, YYYY");
}

TEST_F(WellRecordForms, ModelessMorningReportGoesWithItsWindow) {
    // The dialog is made with new because it must delete itself once closed. QPointer turns null
    // when that happens, which the last check looks for.
    QPointer<CMorningReportDlg> dlg = new CMorningReportDlg(&tdb.db(), "W1");
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_FALSE(dlg->m_bModal);
    EXPECT_TRUE(dlg->isVisible());
    // A new record nobody typed into (its mandatory fields empty): Escape
    // leaves it without a word and stores nothing.
    rui->answers = {kv::IdNo};
    rui->boxes.clear();
    dlg->reject(); // Escape
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    // A deletion put off to the event loop needs the loop to run. The zero timer ends it again
    // right after.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(dlg.isNull());
}

// The data error box comes after the form has the focus back: it names the
// field to mend.
TEST_F(WellRecordForms, TheDataErrorBoxNamesTheFieldToMend) {
    QPointer<CMorningReportDlg> dlg = new CMorningReportDlg(&tdb.db(), "W1");
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    dlg->setItemText(CMorningReportDlg::IdMd, "12x");
    rui->answers = {kv::IdYes}; // mend it
    rui->boxes.clear();
    dlg->reject();
    // The list must have an entry before back() is called on it.
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.back().text.startsWith("Data error found!\n\nMD: Enter a number."))
        << rui->boxes.back().text.toStdString();
    // Answering Yes keeps the form open for mending, so the test has to delete it. Had it gone
    // already, the QPointer would be null and the delete harmless.
    delete dlg;
}

TEST_F(WellRecordForms, WirelineUnitsTripsOfTheJobTvdAndRekeyedTrips) {
    // The unit code picks the captions: "M" gives millimetres and a density, "I" inches and a
    // weight.
    const struct {
        const char* units;
        const char* size;
        const char* fluid;
    } cases[] = {{"M", "mm", "Density:"}, {"I", "in", "Weight:"}};
    for (const auto& c : cases) {
        CWirelineLoggingDlg job(&tdb.db(), "W1", c.units);
        job.show();
        EXPECT_EQ(job.itemText(CWirelineLoggingDlg::IdBitCaption), c.size);
        EXPECT_EQ(job.itemText(CWirelineLoggingDlg::IdCasingCaption), c.size);
        CWirelineTripDlg trip(&tdb.db(), "W1", "J1", c.units);
        trip.show();
        EXPECT_EQ(trip.itemText(CWirelineTripDlg::IdDensityCaption), c.fluid);
        EXPECT_EQ(trip.windowTitle(), "Wireline Trips [Job #J1]");
    }

    tdb->execute("INSERT INTO KV_WELL_LOG_JOB (UWI, JOB_ID) VALUES ('W1', 'J''1'), ('W1', 'J2'), ('W2', 'J''1')");
    // Runs 2 and 1 belong to the job under test and go in out of order. Run 3 is of another job,
    // and run 4 has the same job number in another well, so a match on only one part of the key
    // would show up.
    tdb->execute("INSERT INTO KV_WELL_LOG_TRIP (UWI, JOB_ID, RUN_NO) VALUES ('W1', 'J''1', 2), ('W1', 'J''1', 1), "
                 "('W1', 'J2', 3), ('W2', 'J''1', 4)");
    CWirelineLoggingDlg job(&tdb.db(), "W1", "M");
    // A made-up survey that takes off a tenth, so 1000 must give 900.00.
    job.m_mdToTvd = [](const QString&, double md) { return md * 0.9; };
    QStringList runs;
    job.m_runTrips = [&](CWirelineTripDlg& trip) {
        trip.show();
        for (int i = 0; i < 3; ++i) {
            runs << trip.itemText(CWirelineTripDlg::IdRun);
            trip.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        }
    };
    job.show();
    ASSERT_EQ(job.itemText(CWirelineLoggingDlg::IdJob), "J'1");
    job.clickButton(CWirelineLoggingDlg::IdTrips);
    EXPECT_EQ(runs, QStringList({"1", "2", "2"}));

    // A depth fills its TVD through the survey; without one the typed TVD stays.
    job.setItemText(CWirelineLoggingDlg::IdDrillerTd, "1000");
    EXPECT_EQ(job.itemText(CWirelineLoggingDlg::IdDrillerTdTvd), "900.00");
    job.m_mdToTvd = [](const QString&, double) { return -1.0; };
    // The TVD is typed before the depth, so the depth change has its chance to overwrite it. Here
    // -1 leaves the 12 alone, unlike the morning report, which copies the depth.
    job.setItemText(CWirelineLoggingDlg::IdDrillerTdTvd, "12");
    job.setItemText(CWirelineLoggingDlg::IdDrillerTd, "2000");
    EXPECT_EQ(job.itemText(CWirelineLoggingDlg::IdDrillerTdTvd), "12");

    // A new job number takes the job's trips along.
    job.setItemText(CWirelineLoggingDlg::IdJob, "J9");
    job.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT UWI, JOB_ID, RUN_NO FROM KV_WELL_LOG_TRIP ORDER BY UWI, RUN_NO"),
              QStringList({"W1|J9|1", "W1|J9|2", "W1|J2|3", "W2|J'1|4"}));

    // "Trips" on a new job that cannot be saved (no job number) opens nothing.
    runs.clear();
    // runs was emptied above and is filled only by the trips hook, so it stays empty if no dialog
    // is opened.
    job.clickButton(CRecordProtocol::ID_RECORD_ADD);
    job.clickButton(CWirelineLoggingDlg::IdTrips);
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(WellRecordForms, MudTypesStartEmptyAndWorkSchedulesAsGeologyTodayByTypeThenDepth) {
    CMudTypeDlg mud(&tdb.db(), "W1");
    mud.show();
    mud.clickButton(CRecordProtocol::ID_RECORD_ADD);
    EXPECT_EQ(mud.itemText(CMudTypeDlg::IdName), "");
    EXPECT_EQ(mud.itemText(CMudTypeDlg::IdTop), "");
    mud.setItemText(CMudTypeDlg::IdTop, "100");
    // The quotes check that typed text reaches the table unharmed.
    mud.setItemText(CMudTypeDlg::IdName, "gel 'n' water");
    mud.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT UWI, TOP_DEPTH, NAME FROM KV_MUD_TYPE"), QStringList{"W1|100|gel 'n' water"});

    // 'b' has the smallest depth of W1 but must come last, since type sorts before depth. The row
    // of W2 must not appear.
    tdb->execute("INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH) VALUES ('W1', 'b', 100), ('W1', 'a', 300), "
                 "('W1', 'a', 200), ('W2', 'a', 50)");
    CWorkScheduleDlg work(&tdb.db(), "W1");
    work.show();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        order << work.itemText(CWorkScheduleDlg::IdType) + work.itemText(CWorkScheduleDlg::IdTop);
        work.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    }
    EXPECT_EQ(order, QStringList({"a200", "a300", "b100"}));
    work.clickButton(CRecordProtocol::ID_RECORD_ADD);
    EXPECT_EQ(work.itemText(CWorkScheduleDlg::IdType), "geology");
    EXPECT_EQ(work.m_pSet->m_START_DATE.toDateTime().date().toString(Qt::ISODate), Today());
    // Only the depth is typed. It finds the row again, and the type stored with it must be the
    // default that the new record came with.
    work.setItemText(CWorkScheduleDlg::IdTop, "400");
    work.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT OBJ_TYPE FROM KV_WORK_SCHEDULE WHERE TOP_DEPTH = 400"), QStringList{"geology"});

    // Both forms close by a button of their own, as the other record forms do.
    for (kv::Dialog* d : std::initializer_list<kv::Dialog*>{&mud, &work}) {
        // The form must be visible first, or finding it hidden after the click would prove
        // nothing.
        ASSERT_TRUE(d->isVisible());
        d->clickButton(kv::IdCancel);
        EXPECT_FALSE(d->isVisible()) << d->windowTitle().toStdString();
    }
}

} // namespace
