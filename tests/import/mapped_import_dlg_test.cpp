// The mapping import dialogs driven headless: mouse drags, mapping files,
// the import and the AGS dialog.
#include "import/delimited_lines.h"
#include "import/ags_import_dlg.h"
#include "import/column_import_dlgs.h"
#include "import/mapped_import_dlgs.h"
#include "platform/profile.h"
#include "schema/project_sets.h"
#include "schema/replaced_rows.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QApplication>
#include <QFile>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives each test its own directory, database and recorded user interface. The dialogs ask for
// their data file while they are being shown, so a test sets the database, the well and the
// question callbacks, and queues the file name in ui, before it calls show().
class MappedImportDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile is moved into the temporary directory first, so that the setting written
        // next lands there and not in a real profile. Saving and loading mappings needs a home
        // directory.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", dir.path());
        CDipMeterSet d(&tdb.db());
        CDipMeterGroupSet g(&tdb.db());
        CDirSurveySet s(&tdb.db());
        // The recordsets are needed only for the table definitions they carry; the pointers refer
        // to the locals above.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&d, &g, &s})
            tdb.createTable(*rs);
        // Only W1 gets a dip meter group. A test that needs a well without one uses W2.
        tdb->execute("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES ('W1', 'G1')");
    }
    // The profile path outlives the fixture, so it is reset before the temporary directory goes
    // away.
    void TearDown() override { kv::setProfilePath(QString()); }
    // Creates or overwrites a file in the test's directory. The QFile closes on return, so the
    // bytes are written out before a caller hands the path to a dialog.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

    // Presses on a column row, moves over a field row and lets go there.
    static void Drag(CDragDropImportDlg& dlg, int columnRow, int fieldRow, const std::function<void()>& whileOver = {}) {
        auto* columns = qobject_cast<QTreeWidget*>(dlg.item(CDragDropImportDlg::IdColumns));
        auto* fields = qobject_cast<QTreeWidget*>(dlg.item(CDragDropImportDlg::IdFields));
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its
        // own expectations.
        ASSERT_TRUE(columns && fields);
        const QPoint from = columns->visualItemRect(columns->topLevelItem(columnRow)).center();
        const QPoint toGlobal = fields->viewport()->mapToGlobal(fields->visualItemRect(fields->topLevelItem(fieldRow)).center());
        // Every event goes to the column list, where the button was pressed, even when the pointer
        // is over the field list. The target point is therefore taken through global coordinates
        // into the column list's own, and may lie outside its area.
        const QPoint to = columns->viewport()->mapFromGlobal(toGlobal);
        // Qt keeps the button that caused an event apart from the buttons held during it: a move
        // has no causing button but the left one held, a release has the left one as its cause and
        // none held.
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(columns->viewport()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(columns->viewport(), &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        // The only moment at which the drop target is marked: the pointer is over the field and
        // the button is still down.
        if (whileOver)
            whileOver();
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(MappedImportDialogs, DipMeterDragsMapsSavesLoadsAndImports) {
    CDragDropDipMeterImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    int offered = -1;
    // Called with the detected delimiter in code, which it may change; returning true accepts it.
    // This one only records the offer, so the file is read with the comma that was detected.
    dlg.m_askDelimiter = [&offered](const QString&, int& code) {
        offered = code;
        return true;
    };
    ui->fileNames.push_back(Write("dips.csv", "Depth,Dip,Azimuth\n100,10,20\n101,11,21\n"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Dip Meter Data Import -- dips.csv");
    EXPECT_EQ(offered, kv::delim::kComma) << "a comma file is offered the comma";
    EXPECT_EQ(dlg.itemText(CDragDropImportDlg::IdGroupLabel), "Dip Meter Group");
    EXPECT_EQ(dlg.m_strGroup, "G1");
    ASSERT_EQ(dlg.count(CDragDropImportDlg::IdColumns), 3);
    ASSERT_EQ(dlg.count(CDragDropImportDlg::IdFields), 7);

    // Rows count from 0 but column captions and FieldForColumn count from 1: row 0 is "Column 1",
    // and the drag of row 2 further down is read back with FieldForColumn(3).
    Drag(dlg, 0, 0);
    EXPECT_EQ(dlg.subItemText(CDragDropImportDlg::IdFields, 0, 1), "Column 1");
    Drag(dlg, 0, 1); // a mapped column stays where it is
    EXPECT_TRUE(dlg.subItemText(CDragDropImportDlg::IdFields, 1, 1).isEmpty());
    Drag(dlg, 1, 0); // a mapped field takes no other column
    EXPECT_EQ(dlg.subItemText(CDragDropImportDlg::IdFields, 0, 1), "Column 1");
    Drag(dlg, 1, 1);
    Drag(dlg, 2, 2);
    EXPECT_EQ(dlg.FieldForColumn(3), "Dip Azimuth");

    // Clear one mapping where the context menu was opened, then map it again.
    auto* fields = qobject_cast<QTreeWidget*>(dlg.item(CDragDropImportDlg::IdFields));
    // Takes a global position, as a context menu would report it, and finds the field row under
    // it. Row 2 is Dip Azimuth, so column 3 becomes free again.
    dlg.ClearMappingAt(fields->viewport()->mapToGlobal(fields->visualItemRect(fields->topLevelItem(2)).center()));
    EXPECT_TRUE(dlg.FieldForColumn(3).isEmpty());
    Drag(dlg, 2, 2);
    EXPECT_EQ(dlg.FieldForColumn(3), "Dip Azimuth");

    // Save, clear all, load: the same mapping.
    ui->fileNames.push_back(dir.filePath("dips"));
    // The name was given without an extension; the dialog adds .dmm.
    dlg.clickButton(CDragDropImportDlg::IdSaveMapping);
    ASSERT_TRUE(QFile::exists(dir.filePath("dips.dmm")));
    // Copied before Clear All, so that the loaded mapping is compared with what was saved and not
    // with the emptied one.
    const CFieldMapping saved = dlg.CurrentMapping();
    dlg.clickButton(CDragDropImportDlg::IdClearAll);
    EXPECT_FALSE(dlg.CurrentMapping().Any());
    ui->fileNames.push_back(dir.filePath("dips.dmm"));
    dlg.clickButton(CDragDropImportDlg::IdOpenMapping);
    EXPECT_EQ(dlg.CurrentMapping().mapped, saved.mapped);

    // The file has three lines. The first holds the captions and is counted as a header, which
    // leaves two rows to store.
    dlg.clickButton(CDragDropImportDlg::IdImport);
    EXPECT_EQ(ui->boxes.back().text, "Imported Successfully.\n1 header line(s) skipped.");
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_DIP_METER WHERE GROUP_ID = 'G1'")[0][0], "2");

    // Again over rows the file does not hold as they are: the user's No keeps
    // them, and is told as kept, not as a failure.
    tdb->execute("UPDATE KV_DIP_METER SET DIP = 99 WHERE GROUP_ID = 'G1'");
    // Emptied so that index 0 is the question of this import and index 1 its closing message.
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    dlg.clickButton(CDragDropImportDlg::IdImport);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    EXPECT_EQ(ui->boxes[1].text, "Not imported: the rows the database holds were kept. Nothing was changed.");
    // The style also carries other bits, so only the icon part is compared: a kept table is
    // information, not an error.
    EXPECT_EQ(ui->boxes[1].style & kv::mb::IconMask, unsigned(kv::mb::IconInformation));
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_DIP_METER WHERE DIP = 99")[0][0], "2");
}

// The rows show their marks: a picture with a tick once mapped, and on the
// columns a check box the user cannot toggle; the field under a drag is highlighted.
TEST_F(MappedImportDialogs, RowsShowTheirMarksAndTheDropTarget) {
    CDragDropDipMeterImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 0;
        return true;
    };
    ui->fileNames.push_back(Write("marks.csv", "100,10,20\n101,11,21\n"));
    dlg.show();
    auto* columns = qobject_cast<QTreeWidget*>(dlg.item(CDragDropImportDlg::IdColumns));
    auto* fields = qobject_cast<QTreeWidget*>(dlg.item(CDragDropImportDlg::IdFields));
    ASSERT_TRUE(columns && fields && columns->topLevelItemCount() == 3);
    // The key identifies the icon's contents. It is taken while the field is free, to be compared
    // once after mapping and again after Clear All.
    const qint64 freeIcon = fields->topLevelItem(1)->icon(0).cacheKey();
    EXPECT_FALSE(fields->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(columns->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // Starts as null, so the comparison below fails if the callback was never run during the drag.
    QTreeWidgetItem* target = nullptr;
    Drag(dlg, 0, 1, [&] { target = fields->currentItem(); });
    EXPECT_EQ(target, fields->topLevelItem(1));
    // The mark belongs to the drag alone and is gone after the drop.
    EXPECT_TRUE(fields->selectedItems().isEmpty());
    EXPECT_EQ(columns->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(columns->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // The tick is set by the program to show a mapping; without this flag a click on the box does
    // not change it.
    EXPECT_FALSE(columns->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_NE(fields->topLevelItem(1)->icon(0).cacheKey(), freeIcon);
    // Clear All has to take back both marks, the column's tick and the field's icon.
    dlg.clickButton(CDragDropImportDlg::IdClearAll);
    EXPECT_EQ(columns->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(fields->topLevelItem(1)->icon(0).cacheKey(), freeIcon);
}

TEST_F(MappedImportDialogs, SlideOptionsGiveOneOrientationFieldOverReloads) {
    CDragDropImportSlidesDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 0;
        return true;
    };
    int asked = 0;
    // Spoken orientations in a column of their own: verbal on and merged off give the fourth
    // field, Orientation.
    dlg.m_askSlideOptions = [&asked](bool& verbal, bool& merged) {
        ++asked;
        verbal = true;
        merged = false;
        return true;
    };
    ui->fileNames.push_back(Write("slides.csv", "10,20,170,LS\n"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CDragDropImportDlg::IdGroupLabel), "Slides");
    EXPECT_FALSE(dlg.isItemShown(CDragDropImportDlg::IdGroup));
    // The field list is rebuilt on each reload. A rebuild that added to the old list would show
    // more than four fields on the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(dlg.count(CDragDropImportDlg::IdFields), 4);
        EXPECT_EQ(dlg.stringAt(CDragDropImportDlg::IdFields, 3), "Orientation");
        dlg.clickButton(CDragDropImportDlg::IdReload);
    }
    // Once when the dialog is shown and once for each of the two reloads.
    EXPECT_EQ(asked, 3);
}

TEST_F(MappedImportDialogs, SurveyDialogWithoutGroupsCloses) {
    // The well's only survey is SYSTEM, which does not count as a group to import into.
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'SYSTEM')");
    CDragDropSurveyImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    EXPECT_EQ(ui->boxes.back().text, "There are currently no directional survey groups defined for this well\n"
                                     "Please create a survey group to import into first.");
    EXPECT_TRUE(ui->fileNames.empty()); // no data file was asked for
}

// A well without a dip meter group: the import says where to make one and
// closes before asking for a file it could not import into.
TEST_F(MappedImportDialogs, DipMeterDialogWithoutGroupsSaysWhereToMakeOneAndCloses) {
    CDragDropDipMeterImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W2";
    // Queued as bait: the name must still be in the queue afterwards, because the dialog closes
    // before it asks for a file.
    ui->fileNames.push_back(Write("dips.csv", "Depth,Dip\n100,10\n"));
    dlg.show();
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "There are currently no dip meter groups defined for this well\n"
                                     "Please create a dip meter group to import into first: double-click the Dip "
                                     "Meter layer of the log and name the group, then import again.");
    EXPECT_EQ(ui->fileNames.size(), 1u) << "a data file was asked for";
    EXPECT_TRUE(dlg.isEnded());
}

// The File menu (10244) of the mapping dialogs does what its buttons do.
TEST_F(MappedImportDialogs, TheFileMenuOpensFilesAndMappings) {
    CDragDropDipMeterImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 0;
        return true;
    };
    ui->fileNames.push_back(Write("a.csv", "100,10,20\n"));
    dlg.show();
    auto* bar = dlg.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (QAction* a : file->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Open", "Open &Mapping file", "Save Mapping file"}));
    // The controls sit below the bar.
    EXPECT_GE(dlg.item(CDragDropImportDlg::IdOpenFile)->y(), bar->height());
    // Finds an action by its full text, ampersand included. A text that matches no action triggers
    // nothing, and the expectations after the call then fail.
    auto run = [&](const QString& text) {
        for (QAction* a : file->actions())
            if (a->text() == text)
                a->trigger();
    };
    // Four columns instead of three, so that the count tells this file from the one opened by
    // show().
    ui->fileNames.push_back(Write("b.csv", "100,10,20,3\n"));
    run("&Open");
    EXPECT_EQ(dlg.windowTitle(), "Dip Meter Data Import -- b.csv");
    EXPECT_EQ(dlg.count(CDragDropImportDlg::IdColumns), 4);
    QFile map(dir.filePath("m.dmm"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    // The keys are the table's column names, the values the captions of the file's columns.
    // DIP=Column 2 is read back as the field caption Dip Degree.
    map.write("[Dip Meter Data Mapping]\nDEPTH=Column 1\nDIP=Column 2\nAZIM=Column 3\n");
    map.close();
    ui->fileNames.push_back(map.fileName());
    run("Open &Mapping file");
    EXPECT_EQ(dlg.FieldForColumn(2), "Dip Degree");
    ui->fileNames.push_back(dir.filePath("saved.dmm"));
    run("Save Mapping file");
    EXPECT_TRUE(QFile::exists(dir.filePath("saved.dmm")));
}

// A survey file whose lines all hold letters has no data: the analysis says so.
TEST_F(MappedImportDialogs, SurveyAnalysisNamesAFileWithoutData) {
    // An ordinary group, so the dialog gets past the group check and reaches the analysis of the
    // file.
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'S1')");
    CDragDropSurveyImportDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_askDelimiter = [](const QString&, int& code) {
        code = 0;
        return true;
    };
    // The caption line and both data lines hold letters, N45E and N50E, so no line is left to take
    // columns from.
    ui->fileNames.push_back(Write("s.csv", "MD,INC,AZ\n100,2,N45E\n200,3,N50E\n"));
    dlg.show();
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Failed to find any valid data in file\n*Note: Data lines that contain ALPHABETIC "
                                     "data are invalid.");
    EXPECT_EQ(ui->boxes.back().caption, "Failed to Set Delimiter");
    EXPECT_EQ(dlg.count(CDragDropImportDlg::IdColumns), 0);
}

TEST_F(MappedImportDialogs, AgsDialogReportsWithoutTemplate) {
    CWellSet w(&tdb.db());
    CProjectSet p(&tdb.db());
    // Both tables are created but stay empty, so the template log cannot be found.
    tdb.createTable(w);
    tdb.createTable(p);
    CImportAGSDataDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.show();
    // Queued after show(), since this dialog asks for a file only when its file button is clicked.
    ui->fileNames.push_back(Write("wells.txt", "1\tA\n"));
    dlg.clickButton(CImportAGSDataDlg::IdFile);
    EXPECT_EQ(dlg.itemText(CImportAGSDataDlg::IdPath), dir.filePath("wells.txt"));
    // The answer has to be waiting when Import is clicked. The refusal is then shown in the dialog
    // itself, not in a message box.
    ui->answers.push_back(kv::IdYes);
    dlg.clickButton(CImportAGSDataDlg::IdImport);
    EXPECT_EQ(dlg.itemText(CImportAGSDataDlg::IdProblems),
              "The template log \"AGS TEMPLATE\" does not exist; nothing was imported.");
}

// The core plug import tells a No to replacing the stored plugs as kept,
// not as a failure.
TEST(CorePlugImportDialog, ANoToReplacingStoredPlugsIsToldAsKept) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')");
    QTemporaryDir dir;
    const QString path = dir.filePath("plugs.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("S1,1520,1521\nS2,1530,1531\n");
    f.close();
    // Runs one whole import in a new dialog. The recorded boxes are cleared first, so that after a
    // call they belong to that run alone, and the answer is queued before the import can ask its
    // question.
    auto import = [&](int answer) {
        ui->boxes.clear();
        ui->answers = {answer};
        ui->fileNames.push_back(path);
        CDragDropCoreImportDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.m_askDelimiter = [](const QString&, int& code) {
            code = kv::delim::kComma;
            return true;
        };
        dlg.show();
        // Maps without the mouse: column row first, then field row, both counted from 0. It
        // returns whether the mapping was made.
        EXPECT_TRUE(dlg.DropColumn(0, 1)); // Sample #
        EXPECT_TRUE(dlg.DropColumn(1, 2)); // Top
        EXPECT_TRUE(dlg.DropColumn(2, 3)); // Base
        dlg.clickButton(CDragDropImportDlg::IdImport);
    };
    import(kv::IdYes);
    ASSERT_FALSE(ui->boxes.empty());
    ASSERT_EQ(ui->boxes.back().text, "Imported Successfully.");
    // No plug in the file has a top of 1; after the update below both stored plugs do. The count
    // therefore tells kept rows from rows written anew out of the file.
    const QString stored = "SELECT COUNT(*) FROM KV_CORE_PLUG_DATA WHERE TOP_DEPTH = 1";
    tdb->execute("UPDATE KV_CORE_PLUG_DATA SET TOP_DEPTH = 1");
    import(kv::IdNo);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, kv::kReplaceStoredDataCaption);
    EXPECT_EQ(ui->boxes[1].text, "Not imported: the rows the database holds were kept. Nothing was changed.");
    EXPECT_EQ(ui->boxes[1].style & kv::mb::IconMask, unsigned(kv::mb::IconInformation));
    // Still 2 after the No, so neither plug was deleted or overwritten.
    EXPECT_EQ(tdb->selectTexts(stored)[0][0], "2");
}

} // namespace
