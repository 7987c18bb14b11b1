/*
 * Runs the depth shift dialog against a small test database and checks what it lists, asks, moves
 * and reports. A typical test opens it on well W, selects entries in the list, fills in the depths
 * and presses OK. The answers to the message boxes are queued beforehand, in the order the
 * questions come, because the click runs the whole exchange before it returns. The outcome is then
 * read from the tables, the recorded boxes, the dialog result and the reload mask.
 */
#include "common/xy_binary.h"
#include "forms/global_data_shift_dlg.h"
#include "schema/digital_curve_sets.h"
#include "forms/shift_rows.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

using D = CGlobalDataShiftDlg;

class GlobalDataShiftDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        exec("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W', 'Test Well')");
        // Out of order and with A twice, so that expanding the kind has to sort the groups and
        // list each of them once.
        exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, TEXT_Y) VALUES ('W', 'B', 1), ('W', "
             "'A', 2), ('W', 'A', 3)");
    }
    CDynaDatabase& db() { return tdb.db(); }
    void exec(const QString& sql) { db().ExecuteSQL(sql); }
    // The database and well are set before show(), so they are in place when the dialog looks up
    // the well name and fills its list.
    std::unique_ptr<D> open() {
        auto dlg = std::make_unique<D>();
        dlg->m_pDatabase = &db();
        dlg->m_strUWI = "W";
        dlg->m_strDialect = kDialectJet;
        dlg->show();
        return dlg;
    }
    static QStringList entries(D& d) {
        QStringList out;
        for (int i = 0; i < d.count(D::IdDataGroups); ++i)
            out << d.stringAt(D::IdDataGroups, i);
        return out;
    }
    // The kinds the dialog lists when it opens: one entry each.
    static int kinds() { return int(D::DataKindNames().size()); }
    static int indexOf(D& d, const QString& text) {
        return d.findStringExact(D::IdDataGroups, -1, text);
    }
    // The notification carries no row, so the entry is made the current one before it is sent.
    static void doubleClick(D& d, const QString& text) {
        qobject_cast<QListWidget*>(d.item(D::IdDataGroups))->setCurrentRow(indexOf(d, text));
        d.sendCommand(D::IdDataGroups, kv::Notify::DoubleClicked);
    }
    // Adds to the selection, so repeated calls select several entries.
    static void select(D& d, const QString& text) {
        d.setSel(D::IdDataGroups, indexOf(d, text), true);
    }
    // Deletes first, so a test can call it again to undo an earlier shift. Both curves run from
    // depth 100 to 200 in steps of 10, which puts their first sample exactly at the old top used
    // by run().
    void curves() {
        exec("DELETE FROM KV_DIGITAL_CURVE");
        for (const char* id : {"GR", "SP"}) {
            CXYBinary xy;
            for (int i = 0; i <= 10; ++i)
                xy.Append(100 + 10 * i, i);
            db().execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, DIGITS) VALUES ('W', ?, ?)",
                         {QString(id), xy.GetBytes()});
        }
    }
    // Curve depths sit inside the DIGITS blob, not in a column, so each curve is decoded to read
    // its first depth. Moved curves give 1100 and untouched ones 100.
    std::map<QString, double> firstSamples() {
        CDigitalCurveSet set(&db());
        set.Open(CDynaRecordset::snapshot);
        std::map<QString, double> out;
        for (; !set.IsEOF(); set.MoveNext()) {
            CXYBinary xy;
            xy.SetBytes(set.m_DIGITS);
            out[set.m_ID] = xy.GetX(0);
        }
        return out;
    }
    // Start Shift in "Top Depth" mode from 100 to 1100: no backup, Yes.
    void run(D& d) {
        d.setItemText(D::IdTopDepth, "100");
        d.setItemText(D::IdNewTopDepth, "1100");
        ui->answers = {kv::IdNo, kv::IdYes};
        d.clickButton(kv::IdOk);
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(GlobalDataShiftDlgTest, OpensWithTheKindsAndTopDepthMode) {
    auto d = open();
    EXPECT_EQ(d->itemText(D::IdWellName), "Test Well");
    EXPECT_EQ(d->itemText(D::IdUwi), "W");
    EXPECT_EQ(d->count(D::IdDataGroups), kinds());
    EXPECT_EQ(entries(*d).first(), "Abandonment Plugs");
    EXPECT_EQ(entries(*d).last(), "Work Schedule");
    EXPECT_EQ(d->checkedRadioButton(D::IdIntervalMode, D::IdTopDepthMode), D::IdTopDepthMode);
    EXPECT_EQ(d->itemText(D::IdTopDepth), "0");
    EXPECT_EQ(d->itemText(D::IdNewTopDepth), "0");
    EXPECT_EQ(d->itemText(D::IdIntervalTop), "");
    // Typing into an interval field switches the mode by itself; no radio button is clicked.
    d->setItemText(D::IdIntervalBase, "5");
    EXPECT_EQ(d->checkedRadioButton(D::IdIntervalMode, D::IdTopDepthMode), D::IdIntervalMode);
    EXPECT_EQ(d->m_nShiftMode, 1);
    d->clickButton(D::IdSelectAll);
    EXPECT_EQ(int(d->selectedIndexes(D::IdDataGroups).size()), kinds());
    d->clickButton(D::IdSelectNone);
    EXPECT_TRUE(d->selectedIndexes(D::IdDataGroups).empty());
}

TEST_F(GlobalDataShiftDlgTest, ExpandsAndCollapsesKinds) {
    curves();
    auto d = open();
    doubleClick(*d, "Curves"); // a well without curves would insert nothing
    const int at = indexOf(*d, "Curves");
    EXPECT_EQ(d->stringAt(D::IdDataGroups, at + 1), "   GR");
    EXPECT_EQ(d->stringAt(D::IdDataGroups, at + 2), "   SP");
    // Expanding a kind does not select its groups, so the user has to choose them.
    EXPECT_FALSE(d->isSelected(D::IdDataGroups, at + 1));
    doubleClick(*d, "   GR"); // nothing on a group entry
    EXPECT_EQ(d->count(D::IdDataGroups), kinds() + 2);
    doubleClick(*d, "Annotations");
    const int a = indexOf(*d, "Annotations");
    EXPECT_EQ(d->stringAt(D::IdDataGroups, a + 1), "   A");
    EXPECT_EQ(d->stringAt(D::IdDataGroups, a + 2), "   B");
    // Two curves and two annotation groups make four extra entries, although there are three
    // annotation rows.
    EXPECT_EQ(d->count(D::IdDataGroups), kinds() + 4);
    doubleClick(*d, "Curves");
    doubleClick(*d, "Annotations");
    EXPECT_EQ(d->count(D::IdDataGroups), kinds());
    doubleClick(*d, "Detailed Lithologies"); // no groups
    EXPECT_EQ(d->count(D::IdDataGroups), kinds());
}

TEST_F(GlobalDataShiftDlgTest, EntryCasesChooseTheCurves) {
    struct Case {
        const char* what;
        bool expand;
        QStringList chosen;
        double gr, sp;
        int result;
    };
    // A collapsed kind stands for all its groups. Once expanded, only the selected groups count,
    // with or without the kind itself; an expanded kind with no group selected shifts nothing, and
    // the dialog ends with Cancel.
    const Case cases[] = {
        {"kind alone", false, {"Curves"}, 1100, 1100, kv::IdOk},
        {"kind with one group", true, {"Curves", "   GR"}, 1100, 100, kv::IdOk},
        {"group alone", true, {"   SP"}, 100, 1100, kv::IdOk},
        {"expanded kind, no group", true, {"Curves"}, 100, 100, kv::IdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have moved the curves, so each case starts again from depth 100.
        curves();
        auto d = open();
        if (c.expand)
            doubleClick(*d, "Curves");
        for (const QString& e : c.chosen)
            select(*d, e);
        run(*d);
        EXPECT_TRUE(d->isEnded());
        EXPECT_EQ(d->dialogResult(), c.result);
        const auto first = firstSamples();
        EXPECT_DOUBLE_EQ(first.at("GR"), c.gr);
        EXPECT_DOUBLE_EQ(first.at("SP"), c.sp);
        EXPECT_EQ(d->m_nReloadFlags, c.result == kv::IdOk ? 0x80u : 0u);
    }
}

TEST_F(GlobalDataShiftDlgTest, ResultAndReloadMaskPerSelection) {
    exec("INSERT INTO KV_WELL_ABANDONMENT_PLUG (UWI, TOP_DEPTH) VALUES ('W', 150)");
    struct Case {
        QStringList chosen;
        std::uint32_t flags;
        int result;
    };
    // The result does not depend on rows being found: Casing Strings has none here, yet ends with
    // OK and its flags. A zero mask does not mean Cancel either, as Abandonment Plugs shows. With
    // two kinds the mask joins the bits of both.
    const Case cases[] = {
        {{}, 0, kv::IdCancel},
        {{"Carbonate Texture"}, 0, kv::IdCancel},
        {{"Abandonment Plugs"}, 0, kv::IdOk}, // rows moved: the log reloads
        {{"Casing Strings"}, 0x10000400, kv::IdOk},
        {{"Directional Surveys", "Formations"}, 0x2008 | 0x4, kv::IdOk},
        {{"Interpreted Lithologies", "Interpreted Facies"}, 0x60500001, kv::IdOk},
        {{"Core Photos", "Dip Meters"}, 0x10004080, kv::IdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.join(", ").toStdString());
        auto d = open();
        for (const QString& e : c.chosen)
            select(*d, e);
        run(*d);
        EXPECT_EQ(d->dialogResult(), c.result);
        EXPECT_EQ(d->m_nReloadFlags, c.flags);
    }
    // The cases share one table and only one of them selects the plugs, so 150 + 1000 = 1150 shows
    // that the others left the row alone.
    EXPECT_EQ(kvtest::cells(db().selectTexts("SELECT TOP_DEPTH FROM KV_WELL_ABANDONMENT_PLUG").front()),
              "1150");
}

TEST_F(GlobalDataShiftDlgTest, ARunEndsWithTheRowsMovedPerKind) {
    // The plug at 50 lies above the old top of 100, so it stays put and is not counted.
    exec("INSERT INTO KV_WELL_ABANDONMENT_PLUG (UWI, TOP_DEPTH) VALUES ('W', 150), ('W', 50)");
    // Two depth columns, but one row in the count: the total of 2 is one plug plus one bit record.
    exec("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W', '1', 120, 900)");
    auto d = open();
    for (const char* e : {"Abandonment Plugs", "Bit Records", "Casing Strings"})
        select(*d, e);
    run(*d);
    ASSERT_FALSE(ui->boxes.empty());
    const kvtest::ShownBox& last = ui->boxes.back();
    EXPECT_EQ(last.caption, "Global Data Shift");
    EXPECT_TRUE(last.text.startsWith("Data shift done: 2 row(s) moved.")) << last.text.toStdString();
    for (const char* line : {"Abandonment Plugs: 1 row(s)", "Bit Records: 1 row(s)", "Casing Strings: 0 row(s)",
                             "run Calculate TVD"})
        EXPECT_TRUE(last.text.contains(QLatin1String(line))) << line;
}

TEST_F(GlobalDataShiftDlgTest, QuestionsAndRefusalsKeepItOpen) {
    // A single dialog serves all the steps below, so each one starts from the fields and mode left
    // by the one before.
    auto d = open();
    select(*d, "Formations");
    // Yes to the backup runs it and goes on to the confirmation, asked once;
    // No there leaves the dialog open.
    int backups = 0;
    d->m_runBackup = [&] { ++backups; };
    // The old top is still 0; with the new top also 0 the dialog would stop at "nothing is
    // shifted" and never reach the confirmation.
    d->setItemText(D::IdNewTopDepth, "10");
    ui->answers = {kv::IdYes, kv::IdNo};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(d->isEnded());
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, "It is strongly recommended you run BACKUP first before data "
                                 "shift.\n\n Do you want to start BACKUP now?");
    EXPECT_EQ(ui->boxes[0].caption, "System Verification");
    EXPECT_TRUE(ui->boxes[1].text.startsWith("Do you really want to SHIFT")) << ui->boxes[1].text.toStdString();
    // Without a backup command it says so, and stays open.
    d->m_runBackup = nullptr;
    ui->answers = {kv::IdYes};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text, "Backup is not available.");
    EXPECT_FALSE(d->isEnded());

    // Both confirmation texts; anything but Yes keeps it open.
    d->setItemText(D::IdTopDepth, "1000");
    // The prompt shows two decimals, so 1010.5 comes back as 1010.50.
    d->setItemText(D::IdNewTopDepth, "1010.5");
    ui->answers = {kv::IdNo, kv::IdNo};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text,
              "Do you really want to SHIFT the log starting at \n\n\t1000.00 to \n\t1010.50?");
    // Editing the interval fields also selects interval mode, which brings up the other
    // confirmation text.
    d->setItemText(D::IdIntervalTop, "100");
    d->setItemText(D::IdIntervalBase, "200");
    ui->answers = {kv::IdNo, kv::IdCancel};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text,
              "Do you really want to SHIFT the log interval \n\n\t100.00 - 200.00 to the new "
              "interval starting at\n\t1010.50?");
    EXPECT_FALSE(d->isEnded());

    // A new top equal to the old shifts nothing and asks nothing more, in
    // either mode.
    for (const auto& [mode, top] : {std::pair{0, D::IdTopDepth}, std::pair{1, D::IdIntervalTop}}) {
        SCOPED_TRACE(mode);
        // The base goes first: with 200 left in place, a top of 1010.5 would lie below it and the
        // interval itself would be refused.
        if (mode == 1)
            d->setItemText(D::IdIntervalBase, "2000");
        d->setItemText(top, "1010.5");
        ui->boxes.clear();
        ui->answers = {kv::IdNo, kv::IdYes};
        d->clickButton(kv::IdOk);
        // The backup question and the refusal. The queued Yes is there so that a wrongly asked
        // confirmation would let the shift run and show up as a failure.
        ASSERT_EQ(ui->boxes.size(), 2u);
        EXPECT_EQ(ui->boxes[1].text, "The new top 1010.50 is the top the data have now: nothing is shifted.");
        EXPECT_FALSE(d->isEnded());
        // Puts back a top that differs from the new top, and below it the matching base, so the
        // later steps meet only the error they are about.
        d->setItemText(top, mode == 0 ? "1000" : "100");
        if (mode == 1)
            d->setItemText(D::IdIntervalBase, "200");
    }

    // The interval's base must lie below its top; a depth must be a number.
    d->setItemText(D::IdIntervalBase, "100");
    ui->answers = {kv::IdNo};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text, "A must be greater than B.");
    d->setItemText(D::IdIntervalBase, "");
    ui->answers = {kv::IdNo};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text, "Enter a number.");
    // A valid base again, so that "ten" is the only bad field left.
    d->setItemText(D::IdIntervalBase, "300");
    d->setItemText(D::IdNewTopDepth, "ten");
    ui->answers = {kv::IdNo};
    d->clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text, "Enter a number.");
    EXPECT_FALSE(d->isEnded());

    // Enter cancels: "Cancel" is the default button.
    d->setFocusTo(D::IdNewTopDepth);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d.get(), &enter);
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(d->dialogResult(), kv::IdCancel);
}

// Selects kinds that draw on the same tables together. A row reached by two of them must move once
// only: from 150 to 1150, where a second shift would leave it at 2150.
TEST_F(GlobalDataShiftDlgTest, PairsOfKindsMoveEachRowOnce) {
    exec("UPDATE KV_WELL SET CONFIDENTIAL_FORM = 'Lithology' WHERE UWI = 'W'");
    exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W', "
         "'GEOLOGIST', 150, 200)");
    exec("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, CATEGORY, BED_RESTRICTED) VALUES ('W', 150, "
         "'bio', 'Y'), "
         "('W', 160, 'bio', 'N')");
    exec("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH) VALUES "
         "('W', 'SYSTEM_RESERVED', 'S   []', 150), ('W', 'G', 'Sand   []', 150)");
    auto d = open();
    for (const char* e :
         {"Bioturbations", "Interpreted Lithologies", "Generic Fills", "Slide Rotate"})
        select(*d, e);
    run(*d);
    EXPECT_EQ(d->dialogResult(), kv::IdOk);
    // Gives one string per row, with the columns joined by "|", as in "Sand   []|1150".
    auto depths = [&](const QString& sql) {
        QStringList out;
        for (const QStringList& r : db().selectTexts(sql))
            out << kvtest::cells(r);
        return out;
    };
    EXPECT_EQ(depths("SELECT TOP_DEPTH FROM KV_NBR_SYMBOL ORDER BY TOP_DEPTH"),
              (QStringList{"1150", "1160"}));
    EXPECT_EQ(depths("SELECT FILL_ID, TOP_DEPTH FROM KV_GENERIC_CATEGORY ORDER BY FILL_ID"),
              (QStringList{"S   []|1150", "Sand   []|1150"}));
    EXPECT_EQ(depths("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL"), QStringList{"1150"});
}

} // namespace
