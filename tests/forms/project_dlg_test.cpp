/*
 * Runs the project dialog against a test database and checks the stored rows with plain SQL, apart
 * from what the form shows. Dialogs that open on top of it are answered by a modal driver, and
 * questions in message boxes take their replies from a queue the test fills beforehand. The larger
 * tests let one action reach other tables: moving a well, renaming a log and deleting a log. The
 * last two seed the tables of the schema registry and compare their contents before and after, so
 * a row missed or taken by mistake shows up. Tests that need a profile set its path themselves and
 * reset it at the end.
 */
#include "forms/generic3_button_dlg.h"
#include "forms/lookup_table.h"
#include "forms/open_log_dlg.h"
#include "forms/project_dlg.h"
#include "forms/uwi_format_dlg.h"
#include "forms/well_dlg.h"
#include "platform/profile.h"
#include "schema/geology_desc_sets.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

using J = CProjectDlg;
using P = CRecordProtocol;

// Holds two logs: LOG A in imperial units with an input template, and Bob's log in metric units
// without one. The quote in the second name runs through the tests as a check on how keys get into
// SQL.
class ProjectDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CProjectSet project(&tdb.db());
        tdb.createTable(project);
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        tdb->execute(
            "INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, MEASURE_UNITS, START_DATE, INPUT_LITH_TP_ID) "
            "VALUES ('LOG A', 'W1', 'I', ?, 'TP1'), ('Bob''s log', 'W2', 'M', ?, NULL)",
            {QDateTime(QDate(2020, 1, 2), QTime()), QDateTime(QDate(2021, 3, 4), QTime())});
        // Nested dialogs would wait for a user, so the driver ends them at once. It reads
        // lookupAnswer when a lookup opens, not when it is installed, so a test can change the
        // answer between two clicks.
        previous_ = kv::setModalDriver([this](QDialog& d) {
            if (auto* g = dynamic_cast<CGeneric3ButtonDlg*>(&d)) {
                g->endDialog(4);
                return;
            }
            if (auto* l = dynamic_cast<CLookupTable*>(&d)) {
                l->endDialog(lookupAnswer);
                return;
            }
            // The cast is unchecked: whatever dialog gets this far must be a kv::ModalWindow.
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
    }
    // The driver holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { kv::setModalDriver(previous_); }
    // The connection and the ID have to be set before show(), which looks the log up and decides
    // between editing and adding.
    void open(J& dlg, const QString& id) {
        dlg.m_set.setConnection(&tdb.db());
        dlg.m_set.m_ID = id;
        dlg.show();
    }
    // Gives units, input template and primary UWI, in that order. With no such log the list is
    // empty, and value(n) on it yields a null string instead of failing. The ID is bound as a
    // parameter, so quotes in it need no doubling.
    QStringList row(const QString& id) {
        const auto rows = tdb->selectTexts(
            "SELECT MEASURE_UNITS, INPUT_LITH_TP_ID, PRIMARY_UWI FROM KV_PROJECT WHERE ID = ?",
            {id});
        return rows.empty() ? QStringList() : rows[0];
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    int lookupAnswer = kv::IdCancel;
    kv::ModalDriver previous_;
};

TEST_F(ProjectDialog, UnitsAreStoredAsTheirLetter) {
    J dlg;
    open(dlg, "LOG A");
    EXPECT_EQ(dlg.itemText(J::IdUnits), "Imperial");
    EXPECT_FALSE(dlg.isItemEnabled(P::ID_RECORD_ADD));
    dlg.setCurSel(J::IdUnits, dlg.findStringExact(J::IdUnits, -1, "Metric"));
    // The reply is queued before the click because the question comes up while the click is being
    // handled.
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(row("LOG A").value(0), "M");
    EXPECT_EQ(dlg.m_strLogName, "LOG A");
}

TEST_F(ProjectDialog, FilterQuotesTheKeyAndNameIsTrimmed) {
    J dlg;
    open(dlg, "Bob's log");
    EXPECT_EQ(dlg.m_set.m_filter, "ID = 'Bob''s log'");
    EXPECT_EQ(dlg.itemText(J::IdId), "Bob's log");
    EXPECT_EQ(dlg.itemText(J::IdUnits), "Metric");
    dlg.setItemText(J::IdId, "  Bob's new log  ");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    // The row is found under the trimmed name and still has W2, so the existing log was renamed
    // with its data.
    EXPECT_EQ(row("Bob's new log").value(2), "W2");
    EXPECT_EQ(dlg.m_strLogName, "Bob's new log");
}

TEST_F(ProjectDialog, MandatoryFields) {
    // A new dialog for each field keeps the blank of one round out of the next, so the message can
    // come only from the field under test.
    for (int id : {int(J::IdId), int(J::IdPrimaryUwi), int(J::IdStartDate)}) {
        SCOPED_TRACE(id);
        ui->boxes.clear();
        J dlg;
        open(dlg, "LOG A");
        dlg.setItemText(id, "");
        dlg.clickButton(P::ID_FILE_SAVE);
        bool mandatory = false;
        // The message is looked for in all the boxes, as the save may show others too.
        for (const auto& b : ui->boxes)
            mandatory = mandatory || b.text.contains("Mandatory field cannot be empty.");
        EXPECT_TRUE(mandatory);
        // The stored well shows that the refused save wrote nothing over it.
        EXPECT_EQ(row("LOG A").value(2), "W1");
    }
}

TEST_F(ProjectDialog, ClearFieldEmptiesTheTemplate) {
    CDistinctLithDescTpSet tp(&tdb.db());
    J dlg;
    open(dlg, "LOG A");
    EXPECT_EQ(dlg.itemText(J::IdInput), "TP1");
    // Leaving the lookup with Cancel keeps the template; the ClearField result further down is a
    // separate answer that empties it.
    lookupAnswer = kv::IdCancel;
    dlg.clickButton(J::IdInputButton);
    EXPECT_EQ(dlg.itemText(J::IdInput), "TP1");
    lookupAnswer = J::ClearField;
    dlg.clickButton(J::IdInputButton);
    EXPECT_EQ(dlg.itemText(J::IdInput), "");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(row("LOG A").value(1), QString());
    // Qt counts a null string equal to an empty one, so the line above cannot tell them apart.
    // This one asks for NULL in the table.
    EXPECT_TRUE(row("LOG A").value(1).isNull());
}

TEST_F(ProjectDialog, LogBuilderSavesANewLogFirst) {
    int built = 0;
    QString builtFor;
    // The service is shared by the whole process and this function refers to local variables, so
    // it is taken out again before the test ends.
    WellDialogServices().logBuilder = [&](CDynaDatabase*, const QString& id, IWellDlgLog*) {
        ++built;
        builtFor = id;
    };
    J dlg;
    open(dlg, "NEW LOG");
    // An ID that is not in the table puts the dialog into adding.
    ASSERT_EQ(dlg.m_nEditState, P::StateAdding);
    // No primary well: the save fails and the builder stays shut.
    dlg.setItemText(J::IdId, "NEW LOG");
    dlg.clickButton(J::IdLogBuilder);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(row("NEW LOG").isEmpty());
    // With the well given, the same click saves the log and then calls the builder. The row is
    // already in the table when the builder has run.
    dlg.setItemText(J::IdPrimaryUwi, "W2");
    dlg.clickButton(J::IdLogBuilder);
    WellDialogServices().logBuilder = nullptr;
    EXPECT_EQ(built, 1);
    EXPECT_EQ(builtFor, "NEW LOG");
    EXPECT_EQ(row("NEW LOG").value(2), "W2");
}

// The log the well dialog closes after moving its well.
class ClosingLog : public IWellDlgLog {
public:
    // The database is borrowed and must outlive this object.
    explicit ClosingLog(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* GetDatabase() override { return db_; }
    // The same well as LOG A has in the table, so the log and the project row agree before the
    // move.
    QString GetPrimaryUwi() override { return "W1"; }
    double MdToTvd(const QString&, double) override { return -1; }
    std::vector<SurveyStation> MasterSurveyStations() override { return {}; }
    void RefreshData(int) override {}
    // Just notes the call; nothing is freed, so the test can look at the object afterwards.
    void CloseDocument() override { closed = true; }
    void SetStatusPaneText(const QString&, int) override {}
    bool closed = false;

private:
    CDynaDatabase* db_;
};

TEST_F(ProjectDialog, WellButtonFollowsAMovedWell) {
    QTemporaryDir home;
    kv::setProfilePath(home.filePath("KORVELAN32.INI"));
    kv::profile().writeString("General", "Home Directory", home.path());
    tdb->execute(
        "INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Alpha', 'Metric')");
    ClosingLog log(&tdb.db());
    // Stands in for a user who moves the well. The UWI button opens the format dialog, which comes
    // back into this same driver and enters W1 B; then the well is saved and its dialog closed.
    // The save has to follow the new UWI, or the move would not be stored.
    kv::ModalDriver outer = kv::setModalDriver([&](QDialog& d) {
        if (auto* well = dynamic_cast<CWellDlg*>(&d)) {
            well->clickButton(CWellDlg::IdUwiButton);
            well->clickButton(P::ID_FILE_SAVE);
            well->sendCommand(kv::IdCancel);
        } else if (auto* uwi = dynamic_cast<CUWIFormatDlg*>(&d)) {
            uwi->setItemText(CUWIFormatDlg::IdName, "W1 B");
            uwi->clickButton(kv::IdOk);
        } else {
            static_cast<kv::ModalWindow&>(d).endDialog(4);
        }
    });
    J dlg;
    // open() is not used here: no connection is set, and it is the log that carries the database.
    dlg.m_pLog = &log;
    dlg.m_set.m_ID = "LOG A";
    dlg.show();
    dlg.clickButton(J::IdWell);
    // Puts back the fixture's driver, since this one refers to variables of the test.
    kv::setModalDriver(outer);
    kv::setProfilePath(QString());
    EXPECT_TRUE(log.closed);
    // The document is closed, so the dialog must drop its pointer and not call the log again.
    EXPECT_EQ(dlg.m_pLog, nullptr);
    EXPECT_TRUE(dlg.m_bUWIChanged);
    EXPECT_EQ(row("LOG A").value(2), "W1 B");
    // The form shows the stored well, so a later save keeps it.
    EXPECT_EQ(dlg.itemText(J::IdPrimaryUwi), "W1 B");
    // A change to another field makes the save write the row, well included. A form still showing
    // W1 would undo the move.
    dlg.setItemText(J::IdRemark, "after the move");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(row("LOG A").value(2), "W1 B");
}

TEST_F(ProjectDialog, NewLogStartsMetricToday) {
    J dlg;
    open(dlg, "NO SUCH LOG");
    EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
    EXPECT_EQ(dlg.itemText(J::IdUnits), "Metric");
    // The start date is mandatory, so a new log has to bring one without any typing.
    EXPECT_FALSE(dlg.itemText(J::IdStartDate).isEmpty());
}

// A new name moves every row that names the log with the log's own, in one
// transaction: no table the registry knows as a log's keeps the old name, so
// the renamed log opens with its layout. A name another log holds is refused
// with the reason and nothing moves.
TEST_F(ProjectDialog, ARenameMovesEveryRowThatNamesTheLogOrIsRefused) {
    const LogKeyedTables& logs = RegisteredLogTables();
    ASSERT_FALSE(logs.columns.empty());
    // The registry lists the table and column pairs that refer to a log. The key of the log table
    // itself is added, so the count covers the log's own row too.
    std::vector<std::pair<QString, QString>> named = logs.columns;
    named.emplace_back(logs.logTable, logs.logKey);
    for (const CTableClassEntry& entry : AllTableClasses()) {
        std::unique_ptr<CExtRecordset> set = entry.create(&tdb.db());
        const kv::TableDesc desc = set->DescribeTable();
        // The annotation table has to exist as well, though it may have no registered log column:
        // it names the log in GROUP_ID.
        if (logs.logColumnsOf(desc.name).isEmpty() && desc.name != "KV_RTF_ANNOTATION")
            continue;
        // Tables made by SetUp are passed over, as is a table that an earlier class already
        // created. LOG A is in the log table from the start.
        if (tdb->tableNames().contains(desc.name, Qt::CaseInsensitive))
            continue;
        tdb.createTable(*set);
        // One row for each log column, with LOG A in it and W1 in the key columns. UWI is tried
        // even where it is no key, so the row belongs to a well, and the two checks keep out a
        // column already listed or one the table lacks.
        for (const QString& column : logs.logColumnsOf(desc.name)) {
            QStringList columns{column}, values{"'LOG A'"};
            for (const QString& key : desc.primaryKey + QStringList{"UWI"})
                if (!columns.contains(key) &&
                    std::any_of(desc.columns.begin(), desc.columns.end(), [&](const auto& c) { return c.name == key; })) {
                    columns << key;
                    values << "'W1'";
                }
            tdb->execute("INSERT INTO " + desc.name + " (" + columns.join(", ") + ") VALUES (" + values.join(", ") + ")");
        }
    }
    tdb->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID) VALUES ('W1', 'LOG A', 1)");
    // One line per place with the number of rows found there. The name searched for is not in the
    // text, so the lists for two names can be compared directly.
    const auto count = [&](const QString& name) {
        QStringList out;
        for (const auto& [table, column] : named)
            out << table + "." + column + " " +
                       tdb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {name})
                           .at(0)
                           .at(0);
        out << "annotations " + tdb->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE GROUP_ID = ?", {name})
                                    .at(0)
                                    .at(0);
        return out;
    };
    QTemporaryDir home;
    kv::setProfilePath(home.filePath("KORVELAN32.INI"));
    kv::profile().writeString("General", "MRU1", "V  Bob's log");
    kv::profile().writeString("General", "MRU2", "V  LOG A");
    const QStringList held = count("LOG A");
    // A place with no row would prove nothing about the rename, so each must hold at least one.
    // The space before the zero keeps a count such as 10 from matching.
    ASSERT_FALSE(held.join(' ').contains(" 0")) << held.join(", ").toStdString();
    {
        J dlg;
        open(dlg, "LOG A");
        dlg.setItemText(J::IdId, "LOG B");
        ui->answers = {kv::IdYes};
        dlg.clickButton(P::ID_FILE_SAVE);
        EXPECT_EQ(dlg.m_strLogName, "LOG B");
    }
    // Equal counts under the new name mean that no row was lost and none was doubled.
    EXPECT_EQ(count("LOG B"), held);
    // The recent entry takes the new name but keeps its place and its leading letter.
    EXPECT_EQ(RecentLogEntries(nullptr), QStringList({"V  Bob's log", "V  LOG B"}));
    for (const QString& left : count("LOG A"))
        EXPECT_TRUE(left.endsWith(" 0")) << left.toStdString();
    // Another log's name: refused, nothing moves.
    ui->boxes.clear();
    {
        J dlg;
        open(dlg, "LOG B");
        dlg.setItemText(J::IdId, "Bob's log");
        ui->answers = {kv::IdYes};
        dlg.clickButton(P::ID_FILE_SAVE);
    }
    // LOG B still has its rows in full, so the refusal came before any table was changed or the
    // changes were undone.
    EXPECT_EQ(count("LOG B"), held);
    QStringList told;
    // The reason may come in a box after others, so the texts are joined before the search.
    for (const auto& b : ui->boxes)
        told << b.text;
    EXPECT_TRUE(told.join('\n').contains("The log was not renamed: the name Bob's log is already used by another log."))
        << told.join('\n').toStdString();
    kv::setProfilePath(QString());
}

// A Del takes the log's rows and the text boxes of the groups only its layers
// show on its well (the default group of a layer without one too), and the log
// leaves the recent logs. Every other row of every table stays: the well's
// plain annotations of the same groups (shown by no layer), boxes another log
// of the well shows, another log's layout, another well's rows. The question
// names each kind of row that goes and says the annotations stay.
TEST_F(ProjectDialog, ADeleteTakesTheLogsRowsAndNothingOfTheWellsOwn) {
    const LogKeyedTables& logs = RegisteredLogTables();
    std::vector<kv::TableDesc> tables;
    for (const CTableClassEntry& entry : AllTableClasses()) {
        std::unique_ptr<CExtRecordset> set = entry.create(&tdb.db());
        const kv::TableDesc desc = set->DescribeTable();
        // Several classes can describe one table. It is listed once, or its rows would be seeded
        // and compared twice.
        if (std::any_of(tables.begin(), tables.end(), [&](const kv::TableDesc& t) { return t.name == desc.name; }))
            continue;
        if (!tdb->tableNames().contains(desc.name, Qt::CaseInsensitive))
            tdb.createTable(*set);
        tables.push_back(desc);
    }
    // LOG C shares well W1 with LOG A, which makes it the log whose layers can keep a text box of
    // that well alive.
    tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, MEASURE_UNITS) VALUES ('LOG C', 'W1', 'M')");
    // A row naming each log in every log column, as the rename test seeds them.
    for (const kv::TableDesc& desc : tables)
        for (const QString& column : logs.logColumnsOf(desc.name))
            for (const QString log : {"LOG A", "LOG C", "Bob's log"}) {
                QStringList columns{column};
                QVariantList values{log};
                // The key has to differ from log to log. A numeric part takes the fifth letter of
                // the name: 965 for LOG A, 967 for LOG C and 1015 for Bob's log, well above the
                // small numbers used for the rows seeded later. A text part takes the name with a
                // 9 in front, and UWI takes the log's well.
                for (const QString& key : desc.primaryKey + QStringList{"UWI"}) {
                    const auto c = std::find_if(desc.columns.begin(), desc.columns.end(),
                                                [&](const auto& c) { return c.name == key; });
                    if (columns.contains(key) || c == desc.columns.end())
                        continue;
                    columns << key;
                    if (key == "UWI")
                        values << QString(log == "Bob's log" ? "W2" : "W1");
                    else if (c->kind == kv::ColumnKind::Number)
                        values << 900 + int(log.at(4).unicode());
                    else
                        values << "9" + log;
                }
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << "?";
                tdb->execute("INSERT INTO " + desc.name + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") +
                                 ")",
                             values);
            }
    // In group and uwi a null pointer is stored as NULL and an empty text as an empty text, since
    // a layer without its own value can have either.
    struct Layer {
        const char* log;
        int id, type;
        const char* group;
        const char* uwi;
    };
    // Notes2 goes from W1, since the other layer naming it is on a log of W2. Notes1 stays,
    // because LOG C shows it, though spelled in lower case. Far stays too: that layer points at
    // another well, W9.
    for (const Layer& l : std::vector<Layer>{{"LOG A", 1, 3, "Notes2", nullptr},
                                             {"LOG A", 2, 3, "Notes1", ""},
                                             {"LOG A", 3, 3, "", nullptr},
                                             {"LOG A", 4, 3, "Far", "W9"},
                                             {"LOG C", 1, 3, "notes1", nullptr},
                                             {"LOG C", 2, 12, "", nullptr},
                                             {"Bob's log", 1, 3, "Notes2", nullptr}})
        tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, ANNOTATION_GROUP_ID, "
                     "UWI) VALUES (?, '1', 1, ?, ?, ?, ?)",
                     {l.log, l.id, l.type, l.group ? QVariant(l.group) : QVariant(),
                      l.uwi ? QVariant(l.uwi) : QVariant()});
    // Boxes, and the well's plain annotations, of the same groups.
    const QStringList groups{"W1/Notes2", "W1/Notes1", "W1/1", "W9/Far", "W2/Notes2", "W1/LOG A", "W1/LOG C"};
    int id = 0;
    for (const QString& box : groups) {
        const QStringList key = box.split('/');
        ++id;
        // Both tables get the same well, group and number, so a delete aimed at the wrong one
        // would be noticed.
        for (const char* table : {"KV_RTF_ANNOTATION", "KV_ANNOTATION"})
            tdb->execute(QString("INSERT INTO ") + table + " (UWI, GROUP_ID, ID, TEXT_Y) VALUES (?, ?, ?, 1000)",
                         {key[0], key[1], id});
        tdb->execute("INSERT INTO KV_LINKS (UWI, LOG_ID, LINKDEPTH) VALUES (?, ?, ?)", {key[0], key[1], id});
    }
    // Every table's rows as plain SQL reads them, and the rows the test says go.
    const auto rowsOf = [&](const QString& table, const QString& where = "1 = 1", const QVariantList& values = {}) {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT * FROM " + table + " WHERE " + where, values))
            out << r.join(u'|');
        out.sort();
        return out;
    };
    std::map<QString, QStringList> before, expected;
    for (const kv::TableDesc& desc : tables) {
        // Starts from every row and takes away what should go, so a row nobody thought of is
        // expected to stay.
        before[desc.name] = expected[desc.name] = rowsOf(desc.name);
        QStringList gone;
        // The columns are picked by name here and not taken from the registry, so the expectation
        // does not rest on the list that names the log columns.
        for (const auto& c : desc.columns)
            if (c.name == "PRJ_ID" || c.name == "LOG_ID" || (desc.name == "KV_PROJECT" && c.name == "ID"))
                gone += rowsOf(desc.name, c.name + " = ?", {"LOG A"});
        if (desc.name == "KV_RTF_ANNOTATION")
            gone += rowsOf(desc.name, "UWI = 'W1' AND GROUP_ID IN ('Notes2', '1', 'LOG A')");
        for (const QString& r : gone)
            expected[desc.name].removeOne(r);
    }
    // Makes sure that the seeding gave the delete something to remove.
    ASSERT_NE(before["KV_LOG_LAYER"], expected["KV_LOG_LAYER"]);
    // Seven plain annotations, one per pair above, none of which may go.
    ASSERT_EQ(before["KV_ANNOTATION"].size(), groups.size());
    QTemporaryDir home;
    kv::setProfilePath(home.filePath("KORVELAN32.INI"));
    // The log is both a recent entry and the last one opened, and has to leave both places.
    kv::profile().writeString("General", "MRU1", "V  LOG A");
    kv::profile().writeString("General", "MRU2", "V  Bob's log");
    kv::profile().writeString("General", "Last MRU", "V  LOG A");
    ui->boxes.clear();
    {
        J dlg;
        open(dlg, "LOG A");
        // More than one question may come before the delete is done, so several replies are
        // queued.
        ui->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        dlg.clickButton(P::ID_RECORD_DELETE);
    }
    ASSERT_TRUE(row("LOG A").isEmpty());
    // Every table is compared, including those the delete has no business with.
    for (const kv::TableDesc& desc : tables)
        EXPECT_EQ(rowsOf(desc.name), expected[desc.name]) << desc.name.toStdString();
    QString asked;
    for (const auto& b : ui->boxes)
        if (b.text.contains("delete the log LOG A"))
            asked = b.text;
    // The three boxes are Notes2, 1 and LOG A on W1. Four of the layers come from the table of
    // layers above and the fifth from the general seeding, which also made the single track.
    for (const char* kind : {"3 text boxes", "5 layers", "1 track", "file links"})
        EXPECT_TRUE(asked.contains(kind)) << kind << "\n" << asked.toStdString();
    EXPECT_TRUE(asked.contains("annotations (Data > Annotation...) stay")) << asked.toStdString();
    // Starts with a text, so finding it empty proves that the call set it.
    QString last = "unset";
    EXPECT_EQ(RecentLogEntries(&last), QStringList{"V  Bob's log"});
    EXPECT_TRUE(last.isEmpty()) << last.toStdString();
    kv::setProfilePath(QString());
}

} // namespace
