// Core sleeve data, Rido-Stark and core test exports: the bytes of each file
// and what an error leaves behind.
#include "common/window_helpers.h"
#include "export/core_exports.h"

#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvtest::TestDatabase;

// Each test starts from its own database with freshly created tables. The scoped user interface
// records message boxes and hands out file names and answers that a test has queued, so dialogs
// run without a person.
class CoreExports : public ::testing::Test {
protected:
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    void exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    // Well, group and picture are fixed, so a section belongs to this core simply by naming the
    // same id.
    void core(const QString& id, double top, double base) {
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 'G1', ?, 'a.jpg', ?, ?)"),
             {id, top, base});
    }
    // The box counts from 0 but the export counts sleeves from 1: core stored with box 0 is
    // expected as sleeve 1.
    void section(const QString& core, double top, double base, int box, const QString& type) {
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, GRAPHIC_FILE, "
                            "TOP_DEPTH, BASE_DEPTH, BOX_ID, TYPE) VALUES ('W1', 'G1', ?, 'a.jpg', ?, ?, ?, ?)"),
             {core, top, base, box, type});
    }
    // Each line, the last one too, ends in CR LF, so an empty entry in the list stands for a blank
    // line in the file. Latin-1 gives one byte per character.
    static QByteArray crlf(const QStringList& lines) {
        QByteArray out;
        for (const QString& l : lines)
            out += l.toLatin1() + "\r\n";
        return out;
    }
    TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// The expected totals split the cored length without remainder: 45 lost, 10 rubble, 0 rubble
// removed, 10 slough, 5 preserved and 30 recovered make the 100 cm cut. A change to how one type
// is counted has to keep that sum.
TEST_F(CoreExports, SleevesLostCoreMergedSleevesSloughAndTotals) {
    core(QStringLiteral("C1"), 100, 101);
    // The core starts at 100.00 but its first section at 100.10, which gives the opening 10 cm of
    // lost core. At the other end the sections stop at 100.80, so the last 20 cm to 101.00 are
    // lost as well.
    section(QStringLiteral("C1"), 100.10, 100.30, 0, QStringLiteral("Core"));
    section(QStringLiteral("C1"), 100.30, 100.50, 0, QStringLiteral("Core")); // same sleeve, no gap: one line
    section(QStringLiteral("C1"), 100.50, 100.60, 1, QStringLiteral("Slough"));
    section(QStringLiteral("C1"), 100.60, 100.70, 1, QStringLiteral("Rubble"));
    // An empty spacer gets no line of its own, but its 5 cm from 100.70 to 100.75 still come out
    // as lost core. Slough differs: it has its own line, without depths, and its 10 cm of depth
    // are shown as lost core too.
    section(QStringLiteral("C1"), 100.70, 100.75, 2, QStringLiteral("Empty"));
    section(QStringLiteral("C1"), 100.75, 100.80, 2, QStringLiteral("Preserved"));
    const QByteArray text = kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), true).bytes();
    EXPECT_EQ(text, crlf({"Core Sleeve Data Export for Well UWI W1", "", "Core ID, Sleeve #, Top, Base, Length (cm), Type",
                          "C1,-999.25,100.00,100.10,10.00,Lost Core",
                          "C1,1,-999.25,-999.25,10.00,Slough",
                          "C1,1,100.10,100.50,40.00,Core",
                          // spacers do not move the position: their depth shows as lost core too
                          "C1,-999.25,100.50,100.60,10.00,Lost Core",
                          "C1,2,100.60,100.70,10.00,Rubble",
                          "C1,-999.25,100.70,100.75,5.00,Lost Core",
                          "C1,3,100.75,100.80,5.00,Preserved",
                          "C1,-999.25,100.80,101.00,20.00,Lost Core",
                          "", "", "Totals (cm)", "-----------",
                          "Total Cored: 100.00",
                          "Total Lost Core: 45.00 ( 45.00%)",
                          "Total Rubble: 10.00 ( 10.00%)",
                          "Total Rubble Removed: 0.00 ( 0.00%)",
                          "Total Slough: 10.00 ( 10.00%)",
                          "Total Preserved: 5.00 ( 5.00%)",
                          "Total Recovered: 30.00 ( 30.00%)"}))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Empty"));
    // Imperial: half a foot is 6.00 inches; no cores: the two header lines only.
    exec(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS_SECTIONS"));
    exec(QStringLiteral("DELETE FROM KV_CORE_ANALYSIS"));
    core(QStringLiteral("C2"), 10, 10.5);
    section(QStringLiteral("C2"), 10, 10.5, 0, QStringLiteral("Core"));
    EXPECT_TRUE(kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), false)
                    .bytes()
                    .contains("C2,1,10.00,10.50,6.00,Core\r\n"));
    // The three lines are the title, the blank line and the column headings; the totals block is
    // left out when the group has no cores.
    EXPECT_EQ(kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"), QStringLiteral("G9"), true).lineCount(), 3);
    // A second core 7.5 ft below the first: a filler line of no core for the
    // stretch never cut, counted neither as cored nor as lost.
    core(QStringLiteral("C3"), 18, 19);
    section(QStringLiteral("C3"), 18, 19, 0, QStringLiteral("Core"));
    const QByteArray two = kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), false).bytes();
    // The filler has an empty core id and -999.25 for the sleeve. Its length is in inches like the
    // others: 18.00 - 10.50 = 7.5 ft, times 12 = 90.00.
    EXPECT_TRUE(two.contains("C2,1,10.00,10.50,6.00,Core\r\n,-999.25,10.50,18.00,90.00,Not Cored\r\nC3,1,18.00,19.00,12.00,Core\r\n"))
        << two.toStdString();
    // Only the two cuts count: 0.5 ft + 1 ft = 1.5 ft, or 18.00 inches. Adding the filler by
    // mistake would give 108.00.
    EXPECT_TRUE(two.contains("Total Cored: 18.00\r\nTotal Lost Core: 0.00 ( 0.00%)")) << two.toStdString();
}

// Two cores entered with Reports > Core... (60 m cut, 58.5 recovered; 40 m cut,
// 38.2 recovered) and photographed with New Core, whose sleeves end where the
// recovery ends: each core's unrecovered base is its own lost core, the
// stretch between the cuts belongs to no core, and the totals are the cuts.
TEST_F(CoreExports, EachCoreEndsAtItsOwnCutWithItsOwnLostCore) {
    // The W2 row has the same core id with a deeper base. If the cut were looked up by id without
    // the well, core 1 could end at 4990 instead of 4980.
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
                        "('W1', '1', 4920, 4980, 58.5), ('W1', '2', 5010, 5050, 38.2), ('W2', '1', 4920, 4990, 10)"));
    // The photographed core ends at 4920 + 58.5 = 4978.5, above the cut's base of 4980. The
    // missing 1.5 m can only come from the core record, so this checks that the record decides
    // where the core ends.
    core(QStringLiteral("1"), 4920, 4978.5);
    section(QStringLiteral("1"), 4920, 4950, 0, QStringLiteral("Core"));
    section(QStringLiteral("1"), 4950, 4978.5, 1, QStringLiteral("Core"));
    core(QStringLiteral("2"), 5010, 5048.2);
    section(QStringLiteral("2"), 5010, 5048.2, 0, QStringLiteral("Core"));
    const QByteArray text = kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), true).bytes();
    // The cuts of 60 m and 40 m make 10000 cm, and 150 + 180 cm lost make 330, or 3.30%. The 30 m
    // between the cuts is listed but enters neither figure.
    EXPECT_EQ(text, crlf({"Core Sleeve Data Export for Well UWI W1", "", "Core ID, Sleeve #, Top, Base, Length (cm), Type",
                          "1,1,4920.00,4950.00,3000.00,Core",
                          "1,2,4950.00,4978.50,2850.00,Core",
                          "1,-999.25,4978.50,4980.00,150.00,Lost Core",
                          ",-999.25,4980.00,5010.00,3000.00,Not Cored",
                          "2,1,5010.00,5048.20,3820.00,Core",
                          "2,-999.25,5048.20,5050.00,180.00,Lost Core",
                          "", "", "Totals (cm)", "-----------",
                          "Total Cored: 10000.00",
                          "Total Lost Core: 330.00 ( 3.30%)",
                          "Total Rubble: 0.00 ( 0.00%)",
                          "Total Rubble Removed: 0.00 ( 0.00%)",
                          "Total Slough: 0.00 ( 0.00%)",
                          "Total Preserved: 0.00 ( 0.00%)",
                          "Total Recovered: 9670.00 ( 96.70%)"}))
        << text.toStdString();
}

// The core day's core: Reports > Core... keeps 47 m cut and 44.6 m
// recovered, while the photo's sleeves, edited in Core Graphics, hold 41.13 m.
// The file's totals are what the sleeves hold, in the unit the header says;
// the export names both figures of the core, and the dialog says so when the
// file is written.
TEST_F(CoreExports, ACoreWhoseRecordKeepsAnotherRecoveryIsNamedWithBothFigures) {
    // Core 2 is the control: its record and its sleeve both hold 27.5 m, so it must not appear in
    // the notes.
    exec(QStringLiteral(
        "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
        "('W1', '1', 2415, 2462, 44.6), ('W1', '2', 2470, 2497.5, 27.5)"));
    exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G1')"));
    core(QStringLiteral("1"), 2415, 2459.6);
    // The sleeves add up as 8.92 + 8.92 + 6.60 + 6.69 + 10.00 = 41.13 m. The two gaps between
    // them, 4.55 m and 1.32 m, are the 5.87 m of lost core. The last sleeve reaches 2462, the base
    // of the cut, although the photographed core is stored as ending at 2459.6.
    section(QStringLiteral("1"), 2415, 2423.92, 0, QStringLiteral("Core"));
    section(QStringLiteral("1"), 2428.47, 2437.39, 1, QStringLiteral("Core"));
    section(QStringLiteral("1"), 2437.39, 2443.99, 2, QStringLiteral("Core"));
    section(QStringLiteral("1"), 2445.31, 2452.0, 3, QStringLiteral("Core"));
    section(QStringLiteral("1"), 2452.0, 2462.0, 4, QStringLiteral("Core"));
    core(QStringLiteral("2"), 2470, 2497.5);
    section(QStringLiteral("2"), 2470, 2497.5, 0, QStringLiteral("Core"));
    // The notes are an optional output, left out by the other calls. Both percentages are taken of
    // the 47 m cut: 41.13 / 47 = 87.51% and 44.6 / 47 = 94.89%.
    QStringList notes;
    const QByteArray text = kv::core_export::CoreSleeveText(&tdb.db(), QStringLiteral("W1"),
                                                            QStringLiteral("G1"), true, &notes)
                                .bytes();
    // 41.13 + 27.5 m of 47 + 27.5 m cut, in centimetres.
    EXPECT_TRUE(text.contains("Total Cored: 7450.00\r\nTotal Lost Core: 587.00 ( 7.88%)"))
        << text.toStdString();
    // The recovered total follows the sleeves and not the record: 4113 + 2750 = 6863 cm of 7450.
    // The 44.6 m kept in the record would have given 7210.
    EXPECT_TRUE(text.contains("Total Recovered: 6863.00 ( 92.12%)")) << text.toStdString();
    EXPECT_EQ(
        notes,
        QStringList{
            "Core 1: its sleeves hold 41.13 m (87.51%); its core record keeps recovered 44.60 m "
            "(94.89%)."});

    QTemporaryDir dir;
    CCoreAnalysisExportDlg dlg(&tdb.db(), QStringLiteral("W1"), true);
    // The dialog has to be created before its group field can be filled, and the file name has to
    // be queued before OK, because the export asks for it while the click is being handled.
    dlg.create();
    dlg.setItemText(CCoreAnalysisExportDlg::IdGroup, QStringLiteral("G1"));
    ui->fileNames = {dir.filePath("sleeves.txt")};
    dlg.clickButton(kv::IdOk);
    // An assert, because the checks below index the first box. Exactly one box also means that the
    // note about core 1 is part of the success message and not a second box.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Core Sleeve Data Export File Created");
    EXPECT_EQ(ui->boxes[0].text,
              "File " + dir.filePath("sleeves.txt") +
                  " created: the sleeves of core group G1, with totals of what the sleeves hold.\n"
                  "Core 1: its sleeves hold 41.13 m (87.51%); its core record keeps recovered "
                  "44.60 m (94.89%).");
    // The file must equal the text built directly above, byte for byte: the note goes to the
    // message only and never into the file.
    QFile written(dir.filePath("sleeves.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), text);
}

// The format numbers select the separator: 0 is a comma, 1 a tab and 2 a space.
TEST_F(CoreExports, RidoStarkAndCoreTestsInEachFormatQuotedWhenNeeded) {
    // One description has a letter outside ASCII, the other a comma and quotes. The W2 row must
    // stay out of the files, and id 3 is expected before id 1, so the rows are not sorted by id.
    exec(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                        "('W1', '3', 120.5, 121, 'Gr\u00e8s'), ('W1', '1', 130, 131, 'a, \"b\"'), ('W2', '9', 1, 2, 'x')"));
    // Test 2 is inserted before test 1 and is also the shallower one, so the expected order 1, 2
    // can only come from the test id. The single-point flag divides the rows: tests 1 and 2 go to
    // the interval export, test 5 to the point export.
    exec(QStringLiteral("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_ID, BASE_ID, TOP_DEPTH, "
                        "BASE_DEPTH) VALUES ('W1', 2, 'POR', 'n', NULL, NULL, 10, 11), ('W1', 1, 'PERM', 'n', '3', '4', 12, 13), "
                        "('W1', 5, 'PERM', 'y', NULL, NULL, 14.5, NULL)"));
    using kv::core_export::CoreTestText;
    using kv::core_export::RidoStarkText;
    // Quotes inside a field are doubled and the field is then wrapped in quotes. The accented
    // letter must be the single byte E8; the "s" after it is no hex digit, so the escape ends
    // where it should.
    QByteArray expected = QByteArray("ID,TOP,BASE,DSCRIP\r\n3,120.50,121.00,Gr\xe8s\r\n1,130.00,131.00,\"a, \"\"b\"\"\"\r\n");
    EXPECT_EQ(RidoStarkText(&tdb.db(), QStringLiteral("W1"), 0).bytes(), expected);
    // The description with the comma and quotes is quoted here too, although the separator is a
    // tab.
    EXPECT_EQ(RidoStarkText(&tdb.db(), QStringLiteral("W1"), 1).bytes(),
              QByteArray("ID\tTOP\tBASE\tDSCRIP\r\n3\t120.50\t121.00\tGr\xe8s\r\n1\t130.00\t131.00\t\"a, \"\"b\"\"\"\r\n"));
    EXPECT_TRUE(RidoStarkText(&tdb.db(), QStringLiteral("W1"), 2).bytes().contains("3 120.50 121.00 Gr\xe8s\r\n"));
    // Null ids become empty fields, so each row keeps its six columns. The last argument picks
    // point tests, whose file has a single depth column.
    EXPECT_EQ(CoreTestText(&tdb.db(), QStringLiteral("W1"), 0, false).bytes(),
              QByteArray("ID,TYPE,DS Top,DS Base,Top Depth,Base Depth\r\n1,PERM,3,4,12.00,13.00\r\n2,POR,,,10.00,11.00\r\n"));
    EXPECT_EQ(CoreTestText(&tdb.db(), QStringLiteral("W1"), 2, true).bytes(), QByteArray("ID TYPE DEPTH\r\n5 PERM 14.50\r\n"));
}

TEST_F(CoreExports, DialogsWriteWholeAndLeaveAFileAloneOnError) {
    QTemporaryDir dir;
    exec(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES ('W1', '3', 1, 2, 'x')"));
    const QString path = dir.filePath(QStringLiteral("rs.csv"));
    {
        // The old content is a marker: as long as it can be read back, no failed export has
        // touched the file. The block closes the file before the dialog uses the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    CCoreFormatExportDlg dlg(CCoreFormatExportDlg::RidoStark, &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    // No format chosen.
    EXPECT_FALSE(dlg.Export());
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Please choose a format type for output file."));
    // The member alone is not enough: updateData(false) carries it into the controls, so that the
    // dialog shows the chosen format when Export runs.
    dlg.m_format = 0;
    dlg.updateData(false);
    // A database error: the old file stays, nothing says "created".
    exec(QStringLiteral("DROP TABLE KV_RIDO_STARK"));
    ui->fileNames.push_back(path);
    ui->answers.push_back(kv::IdYes);
    // Boxes pile up over the whole test, so the count taken here limits the check below to those
    // raised by this export.
    const size_t before = ui->boxes.size();
    // Export returns true although nothing was written. False was returned above for the missing
    // format, so the result does not tell whether a file was made; the boxes and the file's
    // content do.
    EXPECT_TRUE(dlg.Export());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    for (size_t i = before; i < ui->boxes.size(); ++i)
        EXPECT_FALSE(ui->boxes[i].caption.contains(QStringLiteral("Created")));
    // An unwritable folder: refused, "cannot be opened".
    kvtest::CreateProgramTables(tdb, false);
    // The folder "missing" is never made, so the file cannot be opened for writing. The tables
    // were created again first, so that the failure comes from the path and not from the database.
    ui->fileNames.push_back(dir.filePath(QStringLiteral("missing/rs.csv")));
    ui->answers.push_back(kv::IdYes);
    EXPECT_TRUE(dlg.Export());
    EXPECT_TRUE(ui->boxes.back().text.endsWith(QStringLiteral("cannot be opened")));
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("Rido Stark Export Failed"));
    // And a good run.
    ui->fileNames.push_back(path);
    ui->answers.push_back(kv::IdYes);
    EXPECT_TRUE(dlg.Export());
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("Rido Stark Export File Created"));
    f.close();
    // Closed and opened again so that reading starts at the beginning of the newly written
    // content.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the heading line is left, because dropping and recreating the table removed the row
    // inserted at the start. An export without rows still counts as created.
    EXPECT_EQ(f.readAll(), QByteArray("ID,TOP,BASE,DSCRIP\r\n"));
}

// The test exports open where Exit (or a finished export) left them; the
// Rido-Stark export keeps no place.
TEST_F(CoreExports, TestExportsKeepTheirPlace) {
    // Gives the dialogs a main window of known place and size, so the result does not depend on
    // the machine's own windows.
    QWidget main;
    main.setGeometry(0, 0, 1000, 800);
    SetMainWindow(&main);
    for (const auto kind : {CCoreFormatExportDlg::IntervalTests, CCoreFormatExportDlg::PointTests}) {
        {
            CCoreFormatExportDlg dlg(kind, &tdb.db(), QStringLiteral("W1"));
            dlg.show();
            // The kind is added to the x position so that the two exports are left in different
            // places; if both stored their position under one key, the values would not be told
            // apart otherwise.
            dlg.QWidget::move(120 + kind, 140);
            dlg.clickButton(kv::IdCancel);
        }
        // The first dialog is already destroyed here, so the position can only come from what it
        // stored on closing.
        CCoreFormatExportDlg again(kind, &tdb.db(), QStringLiteral("W1"));
        again.show();
        EXPECT_EQ(again.QWidget::pos(), QPoint(120 + kind, 140)) << kind;
    }
    // The main window is a local of this test, so the global pointer must be cleared before it
    // goes out of scope.
    SetMainWindow(nullptr);
}

} // namespace
