/*
 * Drives the open-log dialog as a user would, by setting control contents and sending
 * notifications, and checks what its lists, buttons, message boxes and profile entries hold
 * afterwards. The fixture seeds a test database with wells and logs and points the profile at a
 * temporary directory, so a test can write settings before it starts a dialog. Searches are judged
 * by the UWIs left in the well list. The recent-log test runs two dialogs in turn, the second
 * reading the profile the first one rewrote. The row comparison is tested directly, without a
 * dialog or database.
 */
#include "forms/open_log_dlg.h"
#include "platform/profile.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using D = COpenLogListDlg;

// Members outlive TearDown, so the profile path has already left the temporary directory when that
// directory is removed.
class OpenLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        // These recordsets serve to describe the two tables to createTable; the rows come from the
        // SQL below.
        CWellSet w(&db());
        CProjectSet p(&db());
        tdb.createTable(w);
        tdb.createTable(p);
        // The rows are chosen in contrasting pairs. Smoky 1 and 2 differ in one part of the UWI,
        // O'Brien and OBrien differ only by the quote, and two wells have neither date nor depth,
        // so a comparison on those columns must pass them over.
        db().ExecuteSQL(
            "INSERT INTO KV_WELL (UWI, WELL_NAME, SPUD_DATE, DRILL_TOTAL_DEPTH, ASSIGNED_FIELD, WELL_NO, "
            "CONFIDENTIAL_FORM) VALUES "
            "('100061203405W500', 'Smoky 1', '1998-11-05 00:00:00', 2600, 'Kaybob', 'L1', NULL), "
            "('100071203405W500', 'Smoky 2', '2004-01-01 10:00:00', 2400, 'Kaybob', 'L2', 'Facies'), "
            "('200A001B094H0500', 'O''Brien', '2010-03-15 00:00:00', 1500, 'Kay''bob', 'L3', NULL), "
            "('W-QUOTE', 'OBrien', NULL, NULL, 'Kaybob', 'L4', NULL), "
            "('SYSTEM (M)', 'SYSTEM (M)', NULL, NULL, NULL, NULL, NULL)");
        // One log has its type in lower case, and Smoky 1 holds two logs of different types, which
        // the log list rules below depend on.
        db().ExecuteSQL("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES "
                        "('Smoky Vert', 'VERT', '100061203405W500'), ('Smoky Horz', 'horz', '100061203405W500'), "
                        "('Facies Log', 'VERT', '100071203405W500'), ('SYSTEM', 'VERT', 'SYSTEM (M)')");
    }
    void TearDown() override { kv::setProfilePath(QString()); }
    CDynaDatabase& db() { return tdb.db(); }
    // The database and dialect go in before show(), because the lists are already filled when it
    // returns.
    void start(D& dlg) {
        dlg.m_pDatabase = &db();
        dlg.m_strDialect = kDialectJet;
        dlg.show();
    }
    // Subitem 1 of a row is its UWI. The result is sorted, so a test compares which wells are
    // listed and not their order; expected lists must therefore be written in ascending order.
    static QStringList uwis(const D& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.count(D::IdWellList); ++i)
            out << dlg.subItemText(D::IdWellList, i, 1);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Unlike uwis(), this keeps the order of the control, so the order of the logs is part of what
    // is checked.
    static QStringList entries(const D& dlg, int id) {
        QStringList out;
        for (int i = 0; i < dlg.count(id); ++i)
            out << dlg.stringAt(id, i);
        return out;
    }
    // The selection change is sent by hand after the selection is set, since the dialog swaps its
    // search controls in answer to it.
    static void chooseField(D& dlg, int field) {
        dlg.setCurSel(D::IdField, field);
        dlg.sendCommand(D::IdField, kv::Notify::SelChange);
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// Declared in ascending order, the order in which uwis() returns them.
const QString smoky1 = "100061203405W500", smoky2 = "100071203405W500", obrien = "200A001B094H0500";

TEST_F(OpenLogTest, FieldSearchListsTheWellsAsked) {
    struct Case {
        int field, op;
        QString text;
        QStringList expected;
    };
    // Each op is an index in the operator list: 1 is greater than and 4 is at most. For depth 2500
    // that leaves 2600 alone; for 2400, typed with spaces around it, it leaves 2400 and 1500. The
    // underscore stands for exactly one character, so _Brien finds OBrien and not O'Brien. The
    // last text is looked up as one literal name, which no well has.
    const std::vector<Case> cases = {
        {0, 5, "0712", {smoky2}},                 // Like adds % on both sides
        {1, 0, "Smoky 1", {smoky1}},              // Equal to
        {1, 0, "Smoky%", {smoky1, smoky2}},       // a wildcard makes it LIKE
        {1, 0, "_Brien", {"W-QUOTE"}},
        {3, 1, "2500", {smoky1}},                 // depth compares as a number
        {3, 4, " 2400 ", {smoky2, obrien}},
        {8, 0, "L3", {obrien}},                   // LICENSE is WELL_NO
        {1, 0, "O'Brien", {obrien}},              // a quote finds only what it names
        {1, 5, "O'B", {obrien}},
        {4, 5, "y'b", {obrien}},
        {1, 0, "x' OR 'a'='a", {}},
    };
    D dlg;
    start(dlg);
    // One dialog runs through the whole table, so each result also has to replace the one before
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        chooseField(dlg, c.field);
        dlg.setCurSel(D::IdOperator, c.op);
        dlg.setItemText(D::IdSearchText, c.text);
        dlg.clickButton(D::IdSearch);
        EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
        EXPECT_EQ(uwis(dlg), c.expected);
        // A box left from this case would make the next one fail as well.
        ui->boxes.clear();
    }
}

// An empty search lists again what the dialog listed when it opened, whatever
// operator or pattern the search before it used.
TEST_F(OpenLogTest, AnEmptySearchListsEveryWellAgain) {
    D dlg;
    start(dlg);
    // The list as it stood after opening is the yardstick, so the test needs no well names of its
    // own.
    const QStringList all = uwis(dlg);
    ASSERT_FALSE(all.isEmpty());
    // Operator 0 turns into LIKE because of the % in the text, while 5 is LIKE already. Both must
    // be forgotten once the text is empty.
    for (int op : {0, 5}) {
        SCOPED_TRACE(op);
        chooseField(dlg, 1);
        dlg.setCurSel(D::IdOperator, op);
        dlg.setItemText(D::IdSearchText, "Nobody%");
        dlg.clickButton(D::IdSearch);
        // The list has to be empty here, or the next check could pass without a new query.
        EXPECT_TRUE(uwis(dlg).isEmpty());
        dlg.setItemText(D::IdSearchText, "");
        dlg.clickButton(D::IdSearch);
        EXPECT_EQ(uwis(dlg), all);
    }
}

TEST_F(OpenLogTest, DepthThatIsNoNumberIsRefused) {
    D dlg;
    start(dlg);
    const QStringList all = uwis(dlg);
    chooseField(dlg, 3);
    // The texts all begin with digits, so a conversion that stops at the first bad character would
    // accept them. The % that is a wildcard in a name has no meaning for a depth.
    for (const char* text : {"25abc", "2500; DELETE FROM KV_WELL", "25%"}) {
        ui->boxes.clear();
        dlg.setCurSel(D::IdOperator, 1);
        dlg.setItemText(D::IdSearchText, text);
        dlg.clickButton(D::IdSearch);
        ASSERT_EQ(ui->boxes.size(), 1u) << text;
        EXPECT_EQ(ui->boxes[0].text, "Total Depth must be a number.");
        // A refused search leaves the former rows in place instead of clearing the list.
        EXPECT_EQ(uwis(dlg), all);
    }
}

TEST_F(OpenLogTest, SpudDateSearch) {
    struct Case {
        int op;
        QString year, month, day;
        QStringList expected;
    };
    // Equality tests the given parts one by one, so 2004 with day 1 needs no month. The other
    // operators build a whole date and fill in what is missing. Smoky 2 was spudded at 10:00 on
    // Jan 1, 2004, so operator 4 finds it only if the limit is the end of that day. Wells without
    // a date are never expected.
    const std::vector<Case> cases = {
        {0, "1998", "Nov", "", {smoky1}},
        {0, "", "Nov", "", {smoky1}},              // equality on the month alone
        {0, "2004", "", "1", {smoky2}},
        {1, "2000", "", "", {smoky2, obrien}},     // after Jan 1, 2000 00:00:00
        {4, "2004", "Jan", "1", {smoky1, smoky2}}, // to the end of that day
        {1, "", "", "", {smoky1, smoky2, obrien}}, // no year: from 1900
        {2, "", "Jan", "", {smoky1, smoky2, obrien}},
    };
    D dlg;
    start(dlg);
    chooseField(dlg, 2);
    // Choosing the date field replaces the text box with the year, month and day boxes; the cases
    // below type into those.
    ASSERT_TRUE(dlg.isItemShown(D::IdYear));
    EXPECT_FALSE(dlg.isItemShown(D::IdSearchText));
    EXPECT_EQ(dlg.itemText(D::IdSearchLabel), "Enter Date");
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.op).arg(c.year, c.month, c.day).toStdString());
        dlg.setCurSel(D::IdOperator, c.op);
        dlg.setItemText(D::IdYear, c.year);
        dlg.setItemText(D::IdMonth, c.month);
        dlg.setItemText(D::IdDay, c.day);
        dlg.clickButton(D::IdSearch);
        EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
        EXPECT_EQ(uwis(dlg), c.expected);
        ui->boxes.clear();
    }
    // Typed text that is no date part never reaches the query.
    for (const char* year : {"19x8", "1998' OR 1=1 --"}) {
        ui->boxes.clear();
        dlg.setCurSel(D::IdOperator, 0);
        dlg.setItemText(D::IdYear, year);
        dlg.setItemText(D::IdMonth, "");
        dlg.setItemText(D::IdDay, "");
        dlg.clickButton(D::IdSearch);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, "The year must be a number.");
    }
}

TEST_F(OpenLogTest, LocationSearchBuildsTheUwiPattern) {
    D dlg;
    start(dlg);
    // Fills in the location boxes and searches. An edit notification follows each text because the
    // dialog uses it to switch from field search to location search.
    auto search = [&](std::vector<std::pair<int, QString>> fields, int eastWest = -1) {
        // Text left in a box would become part of the next pattern, so both groups are emptied
        // first.
        for (int id : {D::IdDlsSystem, D::IdDlsLocEx, D::IdDlsLsd, D::IdDlsSec, D::IdDlsTwp, D::IdDlsRge, D::IdDlsMer,
                       D::IdDlsOa, D::IdDlsEs, D::IdNtsSystem, D::IdNtsLocEx, D::IdNtsQuarter, D::IdNtsUnit,
                       D::IdNtsBlock, D::IdNtsPQuad, D::IdNtsLQuad, D::IdNtsSixteenth, D::IdNtsEs})
            dlg.setItemText(id, "");
        for (const auto& [id, text] : fields) {
            dlg.setItemText(id, text);
            dlg.sendCommand(id, kv::Notify::EditChange);
        }
        dlg.setCurSel(D::IdDlsEastWest, eastWest);
        dlg.clickButton(D::IdSearch);
    };
    // In 100061203405W500 the section is 12, the township 034, the range 05 and the meridian W5.
    // Smoky 2 differs only in the 07 before the section, so both wells match.
    search({{D::IdDlsSec, "12"}, {D::IdDlsTwp, "34"}, {D::IdDlsRge, "5"}, {D::IdDlsMer, "5"}}, 0);
    EXPECT_EQ(dlg.checkedRadioButton(D::IdByField, D::IdByLocation), D::IdByLocation);
    EXPECT_EQ(uwis(dlg), (QStringList{smoky1, smoky2}));
    EXPECT_EQ(dlg.itemText(D::IdDlsTwp), "034"); // padded in place
    EXPECT_EQ(dlg.itemText(D::IdDlsRge), "05");

    // The 7 has to match as 07, and the parts left blank accept anything.
    search({{D::IdDlsLsd, "7"}, {D::IdDlsSec, "12"}});
    EXPECT_EQ(uwis(dlg), QStringList{smoky2});

    // In 200A001B094H0500 the unit is 001 and the primary quadrangle 094, so 1 and 94 need padding
    // to three digits.
    search({{D::IdNtsUnit, "1"}, {D::IdNtsPQuad, "94"}});
    EXPECT_EQ(uwis(dlg), QStringList{obrien});

    search({{D::IdDlsSec, "12"}, {D::IdNtsPQuad, "94"}}); // either pattern
    EXPECT_EQ(uwis(dlg), (QStringList{smoky1, smoky2, obrien}));
    EXPECT_TRUE(ui->boxes.empty());

    // No seeded well has section 06, so a query run in spite of the bad township would empty the
    // list. The three wells of the search above must still be there.
    for (const char* bad : {"12abc", "1'2", "W"}) {
        ui->boxes.clear();
        search({{D::IdDlsSec, "06"}, {D::IdDlsTwp, bad}});
        ASSERT_EQ(ui->boxes.size(), 1u) << bad;
        EXPECT_EQ(ui->boxes[0].text, "Enter a number.");
        EXPECT_EQ(uwis(dlg), (QStringList{smoky1, smoky2, obrien})) << bad; // no query ran
    }
}

TEST_F(OpenLogTest, LogListRules) {
    struct Case {
        const char* showAll;
        const char* editSystem;
        QString uwi;
        QStringList logs;
    };
    // The leading letter follows the log type whatever its case, but a well with Facies in
    // CONFIDENTIAL_FORM gives F for a VERT log. Horizontal logs need Show All Logs, and the system
    // log needs Edit System Log.
    const std::vector<Case> cases = {
        {"n", "", smoky1, {"V  Smoky Vert"}},
        {"y", "", smoky1, {"H  Smoky Horz", "V  Smoky Vert"}},
        {"n", "", smoky2, {"F  Facies Log"}},
        {"n", "", "SYSTEM (M)", {}},
        {"n", "y", "SYSTEM (M)", {"V  SYSTEM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uwi.toStdString() + c.showAll + c.editSystem);
        // The settings are written before the dialog exists, and each case builds a new one, so
        // nothing read earlier can linger.
        kv::profile().writeString("General", "Show All Logs", c.showAll);
        kv::profile().writeString("General", "Edit System Log", c.editSystem);
        D dlg;
        start(dlg);
        const QStringList all = uwis(dlg);
        // The row is looked up by UWI because the list order is not fixed here; -1 means not found
        // and ends the test at the assertion.
        int row = -1;
        for (int i = 0; i < dlg.count(D::IdWellList); ++i)
            if (dlg.subItemText(D::IdWellList, i, 1) == c.uwi)
                row = i;
        ASSERT_GE(row, 0);
        dlg.setCurSel(D::IdWellList, row);
        dlg.sendCommand(D::IdWellList, kv::Notify::SelChange);
        EXPECT_EQ(entries(dlg, D::IdLogs), c.logs);
        // The first log is selected without a click, which is why OK is enabled as soon as there
        // is one.
        EXPECT_EQ(dlg.curSel(D::IdLogs), c.logs.isEmpty() ? -1 : 0);
        EXPECT_EQ(dlg.isItemEnabled(kv::IdOk), !c.logs.isEmpty());
    }
}

TEST_F(OpenLogTest, RecentLogsMoveToTheTopAndOpenNeedsAChoice) {
    auto& ini = kv::profile();
    for (int n = 1; n <= 10; ++n)
        ini.writeString("General", QString("MRU%1").arg(n), QString("V  Log %1").arg(n));
    // Written in lower case to show that the entry is found regardless of case: Log 3 is at index
    // 2.
    ini.writeString("General", "Last MRU", "v  log 3");
    D dlg;
    start(dlg);
    ASSERT_EQ(dlg.count(D::IdRecent), 10);
    EXPECT_EQ(dlg.curSel(D::IdRecent), 2);
    EXPECT_TRUE(dlg.isItemEnabled(kv::IdOk));
    dlg.setCurSel(D::IdRecent, -1);
    dlg.sendCommand(D::IdRecent, kv::Notify::SelChange);
    EXPECT_FALSE(dlg.isItemEnabled(kv::IdOk));
    dlg.clickButton(kv::IdOk); // disabled: nothing happens
    EXPECT_FALSE(dlg.isEnded());

    // A recent entry chosen again moves to the top without a duplicate.
    dlg.setCurSel(D::IdRecent, 4);
    dlg.sendCommand(D::IdRecent, kv::Notify::SelChange);
    EXPECT_TRUE(dlg.isItemEnabled(kv::IdOk));
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
    EXPECT_EQ(dlg.m_strRecentSel, "V  Log 5");
    // Log 5 came from fifth place, so logs 1 to 4 each move down one, and from Log 6 on nothing
    // changes.
    EXPECT_EQ(ini.readString("General", "MRU1"), "V  Log 5");
    EXPECT_EQ(ini.readString("General", "MRU2"), "V  Log 1");
    EXPECT_EQ(ini.readString("General", "MRU5"), "V  Log 4");
    EXPECT_EQ(ini.readString("General", "MRU6"), "V  Log 6");
    EXPECT_EQ(ini.readString("General", "Last MRU"), "V  Log 5");

    // A log of the well list goes on top; the profile keeps ten.
    D again;
    start(again);
    for (int i = 0; i < again.count(D::IdWellList); ++i)
        if (again.subItemText(D::IdWellList, i, 1) == smoky1)
            again.setCurSel(D::IdWellList, i);
    again.sendCommand(D::IdWellList, kv::Notify::SelChange);
    again.setCurSel(D::IdLogs, 0);
    again.sendCommand(D::IdLogs, kv::Notify::SelChange);
    // The two lists share one choice: picking a log of the well clears the recent selection.
    EXPECT_EQ(again.curSel(D::IdRecent), -1);
    const QString log = again.stringAt(D::IdLogs, 0);
    EXPECT_EQ(log, "V  Smoky Vert");
    again.clickButton(kv::IdOk);
    EXPECT_EQ(again.m_strLogSel, log);
    EXPECT_EQ(again.m_strUWI, smoky1);
    EXPECT_EQ(ini.readString("General", "MRU1"), log);
    // The order is now Smoky Vert, Log 5, logs 1 to 4, then 6 to 9. That makes ten, and Log 10
    // drops out.
    EXPECT_EQ(ini.readString("General", "MRU10"), "V  Log 9");
    EXPECT_TRUE(ini.readString("General", "MRU11").isEmpty());
}

TEST_F(OpenLogTest, NoAutoLoadLeavesTheListsEmpty) {
    kv::profile().writeString("General", "AutoLoadWells", "n");
    D dlg;
    start(dlg);
    EXPECT_EQ(dlg.count(D::IdWellList), 0);
    EXPECT_EQ(dlg.count(D::IdLogs), 0);
    // Clearing the query loads the wells even though the setting kept them out at the start.
    dlg.clickButton(D::IdClearQuery);
    EXPECT_EQ(dlg.count(D::IdWellList), 5);
}

TEST(OpenLogSort, CompareWellRowsIsAStrictOrder) {
    // The column number is not the index of the text: column 0 reads text 2, column 2 reads text 3
    // and column 3 reads text 10.
    OpenLogWellRow a, b, c;
    a.text[2] = "Alpha";
    b.text[2] = "Alpha";
    c.text[2] = "beta";
    EXPECT_EQ(CompareWellRows(a, b, 0, true), 0);
    EXPECT_LT(CompareWellRows(a, c, 0, true), 0);
    EXPECT_GT(CompareWellRows(a, c, 0, false), 0);
    // Two empty dates, two empty depths, equal depths: equal both ways.
    for (int column : {2, 3}) {
        EXPECT_EQ(CompareWellRows(a, b, column, true), 0);
        EXPECT_EQ(CompareWellRows(a, b, column, false), 0);
    }
    a.text[10] = "2500";
    b.text[10] = "2500.0";
    EXPECT_EQ(CompareWellRows(a, b, 3, true), 0);
    // As text, 2500 would come before 900; as a number it comes after.
    c.text[10] = "900";
    EXPECT_GT(CompareWellRows(a, c, 3, true), 0);
    // As text, Jan would come before Nov; by date, 1998 comes first.
    a.text[3] = "Nov 05, 1998";
    c.text[3] = "Jan 01, 2004";
    EXPECT_LT(CompareWellRows(a, c, 2, true), 0);
    EXPECT_GT(CompareWellRows(a, b, 2, true), 0); // a date after none
    EXPECT_EQ(CompareWellRows(a, a, 2, false), 0);
    // These rows differ in name, date and depth, yet column 12 ranks them equal.
    EXPECT_EQ(CompareWellRows(a, c, 12, true), 0);
}

TEST_F(OpenLogTest, FirstHeaderClickSortsDescending) {
    // The direction is static and shared by all dialogs, so an earlier one may have changed it.
    // Set to true here, the first click turns it to descending.
    D::s_bAscending = true;
    D dlg;
    start(dlg);
    dlg.OnColumnClick(3);
    QStringList names;
    for (int i = 0; i < dlg.count(D::IdWellList); ++i)
        names << dlg.stringAt(D::IdWellList, i);
    // Depths 2600, 2400 and 1500 lead. The two wells without a depth follow, and their order is
    // left open.
    EXPECT_EQ(names.mid(0, 3), (QStringList{"Smoky 1", "Smoky 2", "O'Brien"}));
    // The second click turns the direction back to ascending, so the lowest UWI comes first.
    dlg.OnColumnClick(1);
    EXPECT_EQ(dlg.subItemText(D::IdWellList, 0, 1), "100061203405W500");
}

} // namespace
