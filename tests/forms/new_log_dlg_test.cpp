/*
 * Drives the New Log dialog as a user would and checks the database afterwards. start() hands the
 * dialog its database and a canned UWI entry, shows it, clicks the UWI button, types the name and
 * picks a format. The test then clicks Create, and the dialog either ends with IdOk or stays open
 * after a message box. Boxes are recorded in ui and questions are answered from ui->answers, so an
 * answer has to be queued before the click that raises the question. The seeded SYSTEM log is the
 * yardstick for what a new log must contain.
 */
#include "forms/new_log_dlg.h"
#include "forms/open_log_dlg.h"
#include "platform/profile.h"
#include "schema/schema_registry.h"
#include "support/force_failure.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A database set up as a new installation: every table and the seed rows,
// among them the template log SYSTEM.
class NewLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kvtest::CreateProgramTables(tdb);
        db().m_dialect = kDialectJet;
    }
    // The profile path and the modal driver are global to kv, not part of the fixture, so they
    // have to be reset here. The temporary folder is deleted along with dir, and the path would
    // otherwise go on pointing into it.
    void TearDown() override {
        kv::setModalDriver({});
        kv::setProfilePath(QString());
    }
    CDynaDatabase& db() { return tdb.db(); }
    QStringList column(const QString& sql) {
        QStringList out;
        for (const QStringList& row : db().selectTexts(sql))
            out << row.join('|');
        return out;
    }
    // A started dialog with a UWI entry that hands over `uwi`.
    void start(CNewLogDlg& dlg, const QString& uwi, const QString& name, const QString& format = "SYSTEM") {
        dlg.m_pDatabase = &db();
        dlg.m_strDbUnits = "M";
        // uwi is captured by value because the dialog can still call this after start() has
        // returned; a reference could dangle by then.
        dlg.m_uwiEntry = [uwi](QString& u, QString& system) {
            u = uwi;
            system = "DLS";
            return true;
        };
        dlg.show();
        dlg.clickButton(CNewLogDlg::IdUwiButton);
        dlg.setItemText(CNewLogDlg::IdName, name);
        // An empty format leaves the dialog without one, for the tests that need that state or
        // choose their own type.
        if (!format.isEmpty())
            dlg.ChooseFormat(format, "VERT", "template");
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(NewLogTest, CreatesWellProjectAndTheTemplateStructure) {
    CNewLogDlg dlg;
    start(dlg, "100061203405W500", "  Smoky 1  ");
    // The entries are picked so that they change on the way: the blanks around the name are
    // dropped, 12.6 is rounded to a LOG_DEPTH of 13, and the facies box ends up in
    // CONFIDENTIAL_FORM.
    dlg.setItemText(CNewLogDlg::IdStartDepth, "12.6");
    dlg.setCheck(CNewLogDlg::IdFacies, 1);
    dlg.clickButton(CNewLogDlg::IdCreate);
    ASSERT_EQ(dlg.dialogResult(), kv::IdOk) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(column("SELECT WELL_NAME, STORAGE_UNITS, CONFIDENTIAL_FORM FROM KV_WELL WHERE UWI = '100061203405W500'"),
              QStringList{"Smoky 1|Metric|facies"});
    EXPECT_EQ(column("SELECT OBJ_TYPE, MEASURE_UNITS, PRIMARY_UWI, SURVEY_SYS, TP_NAME FROM KV_PROJECT "
                     "WHERE ID = 'Smoky 1'"),
              QStringList{"VERT|M|100061203405W500|DLS|SYSTEM"});
    // There is no well filter here: the template wells have no rows in these two tables, so the
    // new well's row must be the only one.
    EXPECT_EQ(column("SELECT UWI FROM KV_WELL_2"), QStringList{"100061203405W500"});
    EXPECT_EQ(column("SELECT UWI FROM KV_WELL_3"), QStringList{"100061203405W500"});
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'Smoky 1' AND LOG_DEPTH = 13"),
              QStringList{"Striplog"});
    EXPECT_EQ(column("SELECT ID, DISPLAY FROM KV_LOG_TRACK WHERE PRJ_ID = 'Smoky 1' ORDER BY SEQ_NO"),
              column("SELECT ID, DISPLAY FROM KV_LOG_TRACK WHERE PRJ_ID = 'SYSTEM' ORDER BY SEQ_NO"));
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Smoky 1' AND DISPLAY = 'Y' ORDER BY SEQ_NO"),
              (QStringList{"Curves", "Depth", "Lithology", "Description"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'Smoky 1'"),
              column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM'"));
    // Each rich-text layer got a group of its own in the new well, and the
    // well has no annotation yet.
    EXPECT_EQ(column("SELECT ID, ANNOTATION_GROUP_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Smoky 1' AND OBJ_TYPE = 3 "
                     "ORDER BY ID"),
              (QStringList{"Comments|Notes1", "Remarks|Remarks1"}));
    EXPECT_TRUE(column("SELECT GROUP_ID FROM KV_RTF_ANNOTATION WHERE UWI = '100061203405W500'").isEmpty());
    // The fonts are measured against the metric template well, in keeping with the "M" that
    // start() sets as the database's units.
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_RCH_FONTS WHERE UWI = '100061203405W500'"),
              column("SELECT COUNT(*) FROM KV_RCH_FONTS WHERE UWI = 'SYSTEM (M)'"));
    // The caller takes the project set over on the new row.
    ASSERT_TRUE(dlg.m_projectSet.IsOpen());
    EXPECT_EQ(dlg.m_projectSet.m_ID, "Smoky 1");
}

TEST_F(NewLogTest, FailedCopyLeavesNothingAndTheNameCanBeUsedAgain) {
    // A layer row the database refuses makes the copy fail half-way.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_LOG_LAYER"), QStringLiteral("INSERT"));
    CNewLogDlg dlg;
    start(dlg, "W-1", "Alpha");
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_FALSE(dlg.isEnded());
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Failed to create log configuration.");
    EXPECT_TRUE(column("SELECT UWI FROM KV_WELL WHERE UWI = 'W-1'").isEmpty());
    EXPECT_TRUE(column("SELECT UWI FROM KV_WELL_2").isEmpty());
    EXPECT_TRUE(column("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha'").isEmpty());
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Alpha'").isEmpty());
    EXPECT_TRUE(column("SELECT UWI FROM KV_RTF_ANNOTATION").isEmpty());
    EXPECT_FALSE(db().inTransaction());

    // The trigger has a different name on each engine, and PostgreSQL also needs the table in DROP
    // TRIGGER.
    db().ExecuteSQL(tdb.isPostgres() ? "DROP TRIGGER kv_forced_failure ON KV_LOG_LAYER"
                                     : "DROP TRIGGER kv_forced_failure_INSERT");
    ui->boxes.clear();
    // The same dialog is used again with its entries untouched. A well or project row left by the
    // failed run would bring up the existing-well question or the taken-name message, so an empty
    // box list shows that nothing stayed behind.
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(column("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha'"), QStringList{"Alpha"});
}

// A layout row a deleted log of the name left behind: named in a question;
// No writes nothing, Yes removes it and the log takes the format's layout.
TEST_F(NewLogTest, ALeftoverLayoutOfTheNameIsNamedAndRemovedOnlyOnYes) {
    db().ExecuteSQL("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE) VALUES "
                    "('Alpha', 'Striplog', 'Lithology', 'Lithology', 12)");
    CNewLogDlg dlg;
    start(dlg, "W-1", "Alpha");
    ui->answers = {kv::IdNo};
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_FALSE(dlg.isEnded());
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.back().text.startsWith("No log is named Alpha, but a log of that name deleted earlier left "
                                                 "rows behind: 1 layer."))
        << ui->boxes.back().text.toStdString();
    EXPECT_TRUE(column("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha'").isEmpty());
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'Alpha'"), QStringList{"1"});

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
    EXPECT_EQ(column("SELECT ID FROM KV_PROJECT WHERE ID = 'Alpha'"), QStringList{"Alpha"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'Alpha'"),
              column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM'"));
}

TEST_F(NewLogTest, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        QString uwi, logName, format;
        QString box;
    };
    // Each entry gets one thing wrong and keeps the rest filled in, so the single box has to name
    // that fault. Three blanks count as an empty name, and the apostrophe in Beta's is outside the
    // allowed characters.
    const std::vector<Case> cases = {
        {"empty UWI", "", "Beta", "SYSTEM", "Enter the UWI of the well, or pick a well from the Well List."},
        {"empty name", "W-2", "   ", "SYSTEM", "Enter a name in the 'Well / Log Name' box."},
        {"bad characters", "W-2", "Beta's", "SYSTEM",
         "Well / Log Name may only contain the following characters:\n\n   A to Z\n   0 to 9\n   space\n   _ - ( )"},
        {"no format", "W-2", "Beta", "", "Choose a log format with 'Log Format...'."},
        {"correlational without a well", "W-2", "Beta", "Correlational A",
         "You must select a well to create a correlational log from."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        CNewLogDlg dlg;
        start(dlg, c.uwi, c.logName, c.format);
        dlg.clickButton(CNewLogDlg::IdCreate);
        EXPECT_FALSE(dlg.isEnded());
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.box);
        EXPECT_EQ(column("SELECT COUNT(*) FROM KV_PROJECT"), QStringList{"2"}); // the two templates
        EXPECT_EQ(column("SELECT COUNT(*) FROM KV_WELL"), QStringList{"2"});
    }
}

TEST_F(NewLogTest, TakenNameGetsASuggestion) {
    db().ExecuteSQL("INSERT INTO KV_PROJECT (ID) VALUES ('Alpha'), ('Gamma VT')");
    struct Case {
        QString name, type, suggested;
    };
    // VERT adds ' VT' to a taken name. The type is compared with case, so 'vert' gets a number
    // instead: Alpha 1. Gamma VT already ends in VT and becomes Gamma VT 1, not Gamma VT VT.
    for (const Case& c : std::vector<Case>{{"Alpha", "VERT", "Alpha VT"},
                                           {"Alpha", "vert", "Alpha 1"},
                                           {"Gamma VT", "VERT", "Gamma VT 1"}}) {
        CNewLogDlg dlg;
        // start() would choose VERT, so the format is left out here and set on the next line with
        // the case's own type.
        start(dlg, "W-3", c.name, "");
        dlg.ChooseFormat("SYSTEM", c.type, "");
        ui->boxes.clear();
        dlg.clickButton(CNewLogDlg::IdCreate);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].caption, "System Information");
        EXPECT_EQ(dlg.itemText(CNewLogDlg::IdName), c.suggested);
    }
}

TEST_F(NewLogTest, ExistingWellAsksFirstAndNoWritesNothing) {
    db().ExecuteSQL("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W-4', 'Old')");
    CNewLogDlg dlg;
    start(dlg, "W-4", "Delta");
    ui->answers.push_back(kv::IdNo);
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_FALSE(dlg.isEnded());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "You are about to create a new log for an existing well. Do you want to proceed?");
    EXPECT_TRUE(column("SELECT ID FROM KV_PROJECT WHERE ID = 'Delta'").isEmpty());

    // The first click used up the No, so this Yes is the next answer in the queue.
    ui->answers.push_back(kv::IdYes);
    dlg.clickButton(CNewLogDlg::IdCreate);
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
    // The name typed in the dialog goes to the project only; the existing well keeps 'Old'.
    EXPECT_EQ(column("SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W-4'"), QStringList{"Old"});
    EXPECT_EQ(column("SELECT PRIMARY_UWI FROM KV_PROJECT WHERE ID = 'Delta'"), QStringList{"W-4"});
}

// The whole road on a new database: File > New creates well and log from the
// template, and File > Open lists the new log and opens it.
TEST_F(NewLogTest, NewDatabaseCreatesALogThatOpenLists) {
    CNewLogDlg dlg;
    start(dlg, "200A001B094H0500", "First Log");
    EXPECT_EQ(dlg.itemText(CNewLogDlg::IdFormat), "SYSTEM");
    EXPECT_EQ(dlg.itemText(CNewLogDlg::IdLogType), "VERT");
    dlg.clickButton(CNewLogDlg::IdCreate);
    ASSERT_EQ(dlg.dialogResult(), kv::IdOk) << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
    COpenLogListDlg open;
    open.m_pDatabase = &db();
    open.m_strDialect = kDialectJet;
    open.show();
    // Column 1 of the list holds the UWI. Without a match row stays -1, and the ASSERT below stops
    // the test before a wrong row is selected.
    int row = -1;
    for (int i = 0; i < open.count(COpenLogListDlg::IdWellList); ++i)
        if (open.subItemText(COpenLogListDlg::IdWellList, i, 1) == "200A001B094H0500")
            row = i;
    ASSERT_GE(row, 0);
    open.setCurSel(COpenLogListDlg::IdWellList, row);
    // The list of logs belongs to the selected well, so the change of selection is announced with
    // a notification before the logs are counted.
    open.sendCommand(COpenLogListDlg::IdWellList, kv::Notify::SelChange);
    ASSERT_EQ(open.count(COpenLogListDlg::IdLogs), 1);
    EXPECT_EQ(open.stringAt(COpenLogListDlg::IdLogs, 0), "V  First Log");
    open.clickButton(kv::IdOk);
    EXPECT_EQ(open.dialogResult(), kv::IdOk);
    // The result is the whole line of the list, with the 'V' and two blanks in front, not the bare
    // project ID.
    EXPECT_EQ(open.m_strLogSel, "V  First Log");
    EXPECT_EQ(open.m_strUWI, "200A001B094H0500");
}

} // namespace

// The units box cannot be changed: the dialog says where the units come from.
TEST_F(NewLogTest, TheUnitsBoxSaysTheDatabaseDecides) {
    CNewLogDlg dlg;
    start(dlg, "W1", "Units 1");
    // Setting KV_SAVE_IMAGES saves a picture of the dialog to look at; the checks do not depend on
    // it.
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        dlg.grab().save("/tmp/new-log.png");
    EXPECT_FALSE(dlg.item(CNewLogDlg::IdUnits)->isEnabled());
    EXPECT_EQ(dlg.itemText(CNewLogDlg::IdUnits), "Metric");
    bool said = false;
    // Both phrases have to stand in one visible label; split over two labels they would not count.
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        said = said || (l->isVisible() && l->text().contains("database's units decide") &&
                        l->text().contains("korvelan-setup --units imperial"));
    EXPECT_TRUE(said);
    // Every text of the dialog is shown whole, its last line too.
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        if (l->isVisible() && l->wordWrap())
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->text().toStdString();
}
