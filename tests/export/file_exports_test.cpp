// The DBL, flat-file lithology and core section exports against golden files
// written from their layouts, their edge cases and their failures.
#include "export/core_section_export.h"
#include "export/dbl_export.h"
#include "export/export_dialogs.h"
#include "export/flat_file_export.h"
#include "export_fixture.h"

#include "platform/db_error.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvtest::InsertRow;
using kvtest::RowValues;

// The file is opened without QIODevice::Text, so line ends are compared byte for byte as written.
// A file that cannot be opened reads as empty, just like an empty one; tests that care about the
// difference also ask QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// KV_EXPORT_DATA_DIR has to be a string literal macro: it is joined to "/" at compile time, which
// a variable could not be.
QByteArray Golden(const char* name) { return ReadAll(QStringLiteral(KV_EXPORT_DATA_DIR "/") + QLatin1String(name)); }

// GoogleTest builds a new fixture object for each test, so a test gets its own database and folder
// and sees no rows or files of another.
class FileExports : public ::testing::Test {
protected:
    // A derived fixture overrides this and has to call it before its first InsertRow, since the
    // rows need the tables.
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    CDynaDatabase& db() { return tdb.db(); }
    kvtest::TestDatabase tdb;
    // Deleted with its contents when the fixture goes, so paths made from it hold only within one
    // test.
    QTemporaryDir dir;
};

// ---- DBL -------------------------------------------------------------------------

class DblExport : public FileExports {
protected:
    // Three wells for three outcomes: W-1 has all the export asks for, W-2 has a member but no
    // facies, and W-3 has no hole ID. The tests build on W-1 being the only well that yields
    // records.
    void SetUp() override {
        FileExports::SetUp();
        InsertRow(db(), "KV_WELL", {{"UWI", "W-1"}, {"WELL_NAME", "Alpha"}, {"HOLE_ID", "H1"}, {"UTM_EAST", "123456.7"},
                                    {"UTM_NORTH", "5432109"}, {"GROUND_ELEV", "850"}, {"DRILL_TOTAL_DEPTH", "2500.5"}});
        auto generic = [&](const char* uwi, const char* group, const char* fill, const char* top, const char* base) {
            InsertRow(db(), "KV_GENERIC_CATEGORY", {{"UWI", uwi}, {"GROUP_ID", group}, {"FILL_ID", fill}, {"TOP_DEPTH", top}, {"BASE_DEPTH", base}});
        };
        // The member spans 100 to 200. The facies below go in from the deepest up, the reverse of
        // depth order, and sit against its limits: 190 to 210 crosses the base, 160.5 to 199.123
        // lies within, and 100 to 150 starts on the top.
        generic("W-1", "MEMBER", "MBR1   []", "100", "200");
        generic("W-1", "FACIES", "FAC3   []", "190", "210"); // reaches below the member
        generic("W-1", "FACIES", "FAC2   []", "160.5", "199.123");
        generic("W-1", "FACIES", "FAC1   []", "100", "150"); // the member's own top: inside
        // Takes the row by value because the UWI is put in front of the caller's columns.
        auto plug = [&](RowValues v) {
            v.insert(v.begin(), {"UWI", "W-1"});
            InsertRow(db(), "KV_CORE_PLUG_DATA", v);
        };
        // The only seeded plug with mass fractions; the two after it leave those columns unset.
        plug({{"TOP_DEPTH", "100"}, {"BASE_DEPTH", "100.5"}, {"REP_LENGTH", "0.5"}, {"ST_BLK_MASS_FRC_OIL", "0.25"},
              {"ST_BLK_MASS_FRC_SOLIDS", "0.5"}, {"ST_BLK_MASS_FRC_TOTAL", "0.75"}, {"ST_BLK_MASS_FRC_FLUIDS", "0.1"}, {"SAMPLE_NO", "S1"}});
        // This plug and the next share their depths and differ only in SAMPLE_NO, so a depth does
        // not identify a plug.
        plug({{"TOP_DEPTH", "101"}, {"BASE_DEPTH", "101.5"}, {"REP_LENGTH", "0.5"}, {"SAMPLE_NO", "S2"}});
        plug({{"TOP_DEPTH", "101"}, {"BASE_DEPTH", "101.5"}, {"REP_LENGTH", "0.5"}, {"SAMPLE_NO", "S3"}});
        // Beta has no facies; Gamma no hole ID.
        InsertRow(db(), "KV_WELL", {{"UWI", "W-2"}, {"WELL_NAME", "Beta"}, {"HOLE_ID", "H2"}});
        generic("W-2", "MEMBER", "M   []", "0", "10");
        InsertRow(db(), "KV_WELL", {{"UWI", "W-3"}, {"WELL_NAME", "Gamma"}});
    }
    // Beta, which is refused, stands before Alpha: a refused well must not end the loop over the
    // others.
    std::vector<CDblExport::Well> wells{{"W-2", "Beta"}, {"W-1", "Alpha"}, {"W-3", "Gamma"}};
};

TEST_F(DblExport, SingleFileEqualsGoldenAndListsSkippedWells) {
    const QString path = dir.filePath("all.dbl");
    CDblExport e(&db());
    // Gives the same bytes as the dialog's IdDecToPct choice; both are held against alpha.dbl.
    e.m_conversion = 1;
    e.m_target = path;
    // The result is ok although two of the three wells are refused. Refusals are told in the
    // message only.
    const auto r = e.Export(wells);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    // Equality with Alpha's records alone also shows that the refused wells leave no partial
    // records behind.
    EXPECT_EQ(ReadAll(path), Golden("alpha.dbl"));
    EXPECT_TRUE(r.message.startsWith("Exported DBL FORMATS"));
    EXPECT_TRUE(r.message.contains("Beta: FACIES and/or MEMBER categories are not present for well Beta"));
    EXPECT_TRUE(r.message.contains("Gamma: Hole ID is not set in Well."));
    // A second export appends.
    ASSERT_TRUE(e.Export({{"W-1", "Alpha"}}).ok());
    // Because an existing file is added to, the first comparison holds only for a path nobody has
    // written to yet.
    EXPECT_EQ(ReadAll(path), Golden("alpha.dbl") + Golden("alpha.dbl"));
}

TEST_F(DblExport, MultipleFilesOnePerWell) {
    CDblExport e(&db());
    e.m_conversion = 1;
    // In this mode m_target is a folder, not a file. The files take the well's name, so W-1 goes
    // to Alpha.dbl.
    e.m_multipleFiles = true;
    e.m_target = dir.path();
    ASSERT_TRUE(e.Export(wells).ok());
    EXPECT_EQ(ReadAll(dir.filePath("Alpha.dbl")), Golden("alpha.dbl"));
    // A refused well gets no file at all, not an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath("Beta.dbl")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Gamma.dbl")));
}

TEST_F(DblExport, WidthsDecimalsAndConversions) {
    struct Case {
        const char* column;
        const char* value;
        int conversion;
        const char* expectInRecord; // empty: the well is refused, naming the column
    } cases[] = {
        {"DRILL_TOTAL_DEPTH", "123", 0, "     123.00"},
        {"DRILL_TOTAL_DEPTH", "123456789.5", 0, ""}, // 12 characters in 11
        {"UTM_EAST", "1234567890.25", 0, " 1234567890.25"},
    };
    // The value doubles as the UWI, which gives each case a well of its own. Hole ID, member and
    // facies are filled in so that the well is not refused for lacking them before the tested
    // column counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        InsertRow(db(), "KV_WELL", {{"UWI", c.value}, {"WELL_NAME", "X"}, {"HOLE_ID", "HX"}, {c.column, c.value}});
        InsertRow(db(), "KV_GENERIC_CATEGORY", {{"UWI", c.value}, {"GROUP_ID", "MEMBER"}, {"FILL_ID", "M"}, {"TOP_DEPTH", "0"}, {"BASE_DEPTH", "1"}});
        InsertRow(db(), "KV_GENERIC_CATEGORY", {{"UWI", c.value}, {"GROUP_ID", "FACIES"}, {"FILL_ID", "F"}, {"TOP_DEPTH", "0"}, {"BASE_DEPTH", "1"}});
        CDblExport e(&db());
        e.m_conversion = c.conversion;
        QString text, reason;
        const bool ok = e.BuildWellRecords({c.value, "X"}, text, reason);
        // An empty string starts with its terminating zero and so takes the refusal branch. For
        // the first case, "123.00" is 6 characters and 5 blanks fill it up to the width of 11.
        if (*c.expectInRecord) {
            EXPECT_TRUE(ok) << reason.toStdString();
            EXPECT_TRUE(text.contains(c.expectInRecord)) << text.toStdString();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(reason.contains(c.column)) << reason.toStdString();
            EXPECT_TRUE(reason.contains(c.value));
        }
    }
    // Conversions of the mass fractions: "% to Dec." and none.
    InsertRow(db(), "KV_CORE_PLUG_DATA", {{"UWI", "W-1"}, {"TOP_DEPTH", "300"}, {"BASE_DEPTH", "301"}, {"ST_BLK_MASS_FRC_OIL", "25"},
                                          {"ST_BLK_MASS_FRC_WTR", "0.25"}});
    // Used for both conversions below. Conversion 2 divides by 100, so the oil value 25 becomes
    // 0.250; -99.99 stands where a value is not above 0.
    CDblExport e(&db());
    QString text, reason;
    e.m_conversion = 2;
    ASSERT_TRUE(e.BuildWellRecords({"W-1", "Alpha"}, text, reason));
    EXPECT_TRUE(text.contains("      0.250     -99.99")) << text.toStdString(); // 0.0025 rounds to 0.00: not above 0
    // Emptied so that the next expectation can match only what the second call puts there.
    text.clear();
    e.m_conversion = 0;
    ASSERT_TRUE(e.BuildWellRecords({"W-1", "Alpha"}, text, reason));
    // Unconverted, the row keeps 25 and 0.25. Both fields are 11 wide, but the first has three
    // decimals and the second two.
    EXPECT_TRUE(text.contains("     25.000       0.25")) << text.toStdString();
}

// ---- flat files ---------------------------------------------------------------------

TEST_F(FileExports, FlatFilesEqualGoldenFiles) {
    // The apostrophe would end an SQL string literal early, so the export finds these rows only if
    // it quotes or binds the UWI.
    const QString uwi = "W'1";
    // Puts the columns shared by all the lithology rows in front. The log is GEOLOGIST unless a
    // row names another.
    auto lith = [&](const char* table, RowValues v, const char* log = "GEOLOGIST") {
        v.insert(v.begin(), {{"UWI", uwi}, {"LITH_LOG_ID", log}, {"BEDDING_TYPE", "bed"}});
        kvtest::InsertLithRow(db(), table, v);
    };
    // Every detail row hangs on the Sandstone bed.
    auto sub = [](const char* top, const char* base) { return RowValues{{"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", top}, {"SUB_BASE_DEPTH", base}}; };
    // Both lists are copies, so the result can be built in the first without touching the
    // caller's.
    auto with = [](RowValues a, RowValues b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The deeper bed goes in first, so insertion order and depth order differ.
    lith("KV_LITH_MAJOR_ROCK_TYPE", {{"TOP_DEPTH", "101"}, {"BASE_DEPTH", "102"}, {"MAJOR_ROCK_TYPE", "Shale"}});
    lith("KV_LITH_MAJOR_ROCK_TYPE", {{"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"MAJOR_ROCK_TYPE", "Sandstone"}, {"ROCK_MODIFIER", "Silty"}});
    lith("KV_LITH_CATEGORY_SUBINTERVAL_1", with(sub("100.5", "101"), {{"CATEGORY", "fwk"}, {"TOTAL_FROM", "60"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_CATEGORY_SUBINTERVAL_1", with(sub("100", "100.5"), {{"CATEGORY", "fwk"}, {"TOTAL_FROM", "-40"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    // Same well, depths and category as the row above but under another log; the value 5 tells it
    // apart from that row's -40.
    lith("KV_LITH_CATEGORY_SUBINTERVAL_1", with(sub("100", "100.5"), {{"CATEGORY", "fwk"}, {"TOTAL_FROM", "5"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}), "OTHER");
    lith("KV_LITH_CATEGORY_SUBINTERVAL_1", with(sub("100", "101"), {{"CATEGORY", "por"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    // The three grain size rows have two, one and no sizes of the "f l" form, and SCALE_SOURCE is
    // spelled in two cases.
    lith("KV_LITH_GRAIN_SIZE", with(sub("100", "101"), {{"SIZE_FROM", "f l"}, {"SIZE_TO", "m u"}, {"SCALE_SOURCE", "canstrat"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_GRAIN_SIZE", with(sub("101", "102"), {{"SIZE_FROM", "xx"}, {"SIZE_TO", "m l"}, {"SCALE_SOURCE", "Canstrat"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_GRAIN_SIZE", with(sub("101.5", "102"), {{"SIZE_FROM", "xx"}, {"SIZE_TO", "yy"}, {"SCALE_SOURCE", "canstrat"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_OIL_SHOW", with(sub("100", "100.5"), {{"STAIN_TYPE", "live"}, {"STAIN_FROM", "20"}, {"STAIN_TO", "40"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_OIL_SHOW", with(sub("100.5", "101"), {{"HYDROCARBON_TYPE", "dead oil"}, {"DEAD_FROM", "10"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    // Three X values against two Y values: the lists need not be equally long, and ParseValuePairs
    // leaves a value without a partner out.
    lith("KV_LITH_CATEGORY_TYPE", {{"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"CATEGORY", "por"}, {"MAJOR_ROCK_TYPE", "Sandstone"},
                                   {"OBJ_TYPE", "frac"}, {"DISPLAY_X", "1 2 3"}, {"DISPLAY_Y", "100.2 100.7"}});
    lith("KV_LITH_CATEGORY_SUBINTERVAL_2", with(sub("100", "101"), {{"CATEGORY", "rnd"}, {"OBJ_TYPE", "rdd"}, {"OBJ_TYPE_TO", "sbrdd"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));
    lith("KV_LITH_CATEGORY_SUBINTERVAL_2", with(sub("100", "101"), {{"CATEGORY", "srt"}, {"OBJ_TYPE", "w"}, {"MAJOR_ROCK_TYPE", "Sandstone"}}));

    const QString rocks = dir.filePath("rocks.txt");
    QFile f(rocks);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three shapes of line: code, name and a surplus field; a code alone; and a code and name
    // among empty fields.
    f.write("SS,sandstone silty,extra\r\nSH\r\n,,LS,,limestone\r\n");
    // Closing flushes the buffered text, which has to be on disk before Export reads the file.
    f.close();
    // The last argument is a base path; each kind adds its own extension, as in flat.FWK.
    CFlatFileExport e(&db(), uwi, dir.filePath("flat"));
    e.m_entries = CFlatFileExport::CategoryEntries();
    e.m_rocksFile = rocks;
    const auto r = e.Export();
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.message.startsWith("ASCII file export completed."));
    // Three grain size rows went in, and the message speaks of one.
    EXPECT_TRUE(r.message.contains("1 grain size rows"));
    for (const char* ext : {"FWK", "GSZ", "ILG", "OIL", "POR", "PTY", "RND", "SRT"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("flat.") + ext)), Golden((std::string("flat.") + ext).c_str()));
    }
}

// The parsers are static and work on text alone, so no fixture or database is needed.
TEST(FlatFileParsers, RockLinesAndValuePairs) {
    const QHash<QString, QString> codes = CFlatFileExport::ParseRockCodes("SS,sandstone silty\nSH\n,,LS,,limestone,x\nXX,sandstone silty\n");
    EXPECT_EQ(codes.value("sandstone silty"), "XX"); // a later line replaces
    // QHash::value gives an empty string for a missing key, so "SH" shows that the empty name
    // really is a key.
    EXPECT_EQ(codes.value(""), "SH");                // a code without a name
    EXPECT_EQ(codes.value("limestone"), "LS");        // empty fields passed over
    // The 3 has no partner and is dropped, and the double blank does not count as an empty value.
    // That leaves (1, 100.2) and (2, 100.7).
    const auto pairs = CFlatFileExport::ParseValuePairs("1 2 3", "100.2  100.7");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1], std::make_pair(2.0, 100.7));
    EXPECT_TRUE(CFlatFileExport::ParseValuePairs("", "1").empty());
}

// The folder "none" is never made, so no file in it can be opened. The export still tries the
// second kind after the first fails, and names both.
TEST_F(FileExports, FlatFileFailuresNameTheFile) {
    CFlatFileExport e(&db(), "W1", dir.filePath("none/flat"));
    e.m_entries = {"Porosity (POR)", "Sorting (SRT)"};
    const auto r = e.Export();
    EXPECT_EQ(r.status, kv::exports::ExportResult::Failed);
    EXPECT_TRUE(r.message.contains(dir.filePath("none/flat.POR")));
    EXPECT_TRUE(r.message.contains(dir.filePath("none/flat.SRT")));
    EXPECT_FALSE(r.message.contains("completed"));
}

TEST_F(FileExports, FlatFileDatabaseErrorKeepsTheOtherKinds) {
    CFlatFileExport e(&db(), "W1", dir.filePath("flat"));
    e.m_entries = {"Porosity (POR)", "Sorting (SRT)"};
    // Throws only for the table that holds the "por" row, so the failure strikes one kind and the
    // sorting export can run.
    e.m_rowHook = [](const QString& table) {
        if (table == "KV_LITH_CATEGORY_SUBINTERVAL_1")
            throw kv::DbError("[test] gone", "HY000");
    };
    kvtest::InsertLithRow(db(), "KV_LITH_CATEGORY_SUBINTERVAL_1", {{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", "1"},
                                                                   {"BASE_DEPTH", "2"}, {"MAJOR_ROCK_TYPE", "ss"}, {"BEDDING_TYPE", "b"},
                                                                   {"CATEGORY", "por"}});
    const auto r = e.Export();
    EXPECT_EQ(r.status, kv::exports::ExportResult::Failed);
    EXPECT_TRUE(r.message.contains(dir.filePath("flat.POR") + ": [test] gone"));
    // The failed kind leaves no partial file, while sorting gets its file even without a row to
    // put in it.
    EXPECT_FALSE(QFile::exists(dir.filePath("flat.POR")));
    EXPECT_TRUE(QFile::exists(dir.filePath("flat.SRT")));
}

// ---- core sections ------------------------------------------------------------------

class CoreSections : public FileExports {
protected:
    void SetUp() override {
        FileExports::SetUp();
        auto section = [&](const char* id, const char* box, const char* top, const char* base, const char* type) {
            InsertRow(db(), "KV_CORE_ANALYSIS_SECTIONS", {{"UWI", "W1"}, {"CORE_ANALYSIS_ID", id}, {"BOX_ID", box}, {"TOP_DEPTH", top},
                                                          {"BASE_DEPTH", base}, {"TYPE", type}});
        };
        section("C2", "2", "103", "104", "x"); // touches the one before: no gap
        // The comma in the type forces quoting in the CSV. This section starts at 102, half a unit
        // below the end of the one above at 101.5.
        section("C1", "1", "102", "103", "slab, cut");
        // Inserted last though it is the shallowest. Its type holds a blank, which needs quotes
        // only when a blank is the separator.
        section("C1", "0", "100", "101.5", "whole core");
    }
};

TEST_F(CoreSections, CsvEqualsGoldenAndEveryFormatQuotes) {
    const QString path = dir.filePath("core.csv");
    CCoreSectionExport e(&db(), "W1");
    const auto r = e.Export(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.message, "File " + path + " created");
    EXPECT_EQ(ReadAll(path), Golden("core.csv"));
    e.m_format = 2;
    // BuildText ends its lines with \n; the file that Export writes has \r\n.
    const QString text = e.BuildText();
    // The box stored as 0 goes out as sleeve 1.
    EXPECT_TRUE(text.contains("C1 1 100.00 101.50 \"whole core\"\n"));
    e.m_format = 1;
    // The second argument is the format: 0 comma, 1 tab, 2 blank. A field is quoted when it holds
    // the separator, and quotes inside it are doubled.
    EXPECT_EQ(CCoreSectionExport::Field("a\tb", 1), "\"a\tb\"");
    EXPECT_EQ(CCoreSectionExport::Field("say \"hi\"\nthere", 0), "\"say \"\"hi\"\"\nthere\"");
    EXPECT_EQ(CCoreSectionExport::Field("plain", 2), "plain");
}

TEST_F(CoreSections, DialogAsksFormatAndConfirmation) {
    kvtest::ScopedUi ui;
    CExportCoreDataDlg dlg(&db(), "W1");
    dlg.show();
    // With no format chosen the click ends at one message box, before a file name is asked for, so
    // none is queued yet.
    dlg.clickButton(CExportCoreDataDlg::IdExport);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "No File Format Specified");
    dlg.checkRadioButton(CExportCoreDataDlg::IdComma, CExportCoreDataDlg::IdSpace, CExportCoreDataDlg::IdTab);
    const QString path = dir.filePath("core.TXT");
    // File name and answer are queued before the click because the dialog asks for both while the
    // click is being handled.
    ui->fileNames.push_back(path);
    ui->answers.push_back(kv::IdNo);
    dlg.clickButton(CExportCoreDataDlg::IdExport);
    EXPECT_TRUE(ui->boxes.back().text.startsWith("A file core.TXT will be created in the "));
    // Answering No must leave nothing on disk, not even an empty file.
    EXPECT_FALSE(QFile::exists(path));
    ui->fileNames.push_back(path);
    dlg.clickButton(CExportCoreDataDlg::IdExport);
    EXPECT_EQ(ui->boxes.back().text, "File " + path + " created");
    EXPECT_TRUE(ReadAll(path).startsWith("CORE_ID\tSLEEVE_ID\tTOP\tBASE\tTYPE\r\n"));
}

// Each click stops at the first thing missing: the well, then the base name, then the categories.
// The test supplies them in that order, so every message shows that the checks before it passed.
TEST_F(FileExports, FlatFileDialogChecksInOrder) {
    kvtest::ScopedUi ui;
    CFlatFileExportDlg dlg(&db());
    dlg.show();
    ASSERT_EQ(dlg.count(CFlatFileExportDlg::IdList), 8);
    dlg.clickButton(CFlatFileExportDlg::IdExport);
    EXPECT_EQ(ui->boxes.back().text, "Well not selected.");
    dlg.m_uwi = "W1";
    dlg.updateData(false);
    dlg.clickButton(CFlatFileExportDlg::IdExport);
    EXPECT_EQ(ui->boxes.back().text, "Flat file name not specified.");
    ui->fileNames.push_back(dir.filePath("out.txt"));
    dlg.clickButton(CFlatFileExportDlg::IdFileName);
    // The chosen name loses its extension, since each kind adds its own.
    EXPECT_EQ(dlg.itemText(CFlatFileExportDlg::IdBaseName), dir.filePath("out"));
    dlg.clickButton(CFlatFileExportDlg::IdExport);
    EXPECT_EQ(ui->boxes.back().text, "No data category selected.");
    // Without a home folder only the lithology file (which reads its rock
    // codes there) says so.
    kv::profile().writeString("General", "Home Directory", "");
    // The first pass selects the seven kinds other than ILG, the second ILG alone. Every item is
    // set one way or the other, so nothing stays selected from the pass before.
    for (const bool lithology : {false, true}) {
        // Emptied so that the search below sees only the boxes of this pass.
        ui->boxes.clear();
        for (int i = 0; i < 8; ++i)
            dlg.setSel(CFlatFileExportDlg::IdList, i,
                       dlg.stringAt(CFlatFileExportDlg::IdList, i).contains("ILG") == lithology);
        dlg.clickButton(CFlatFileExportDlg::IdExport);
        bool asked = false;
        for (const auto& box : ui->boxes)
            asked = asked || box.text == "Home Directory not found in configuration file!";
        EXPECT_EQ(asked, lithology);
        // A missing home folder is reported but does not stop the lithology export from
        // completing.
        EXPECT_EQ(ui->boxes.back().text, "ASCII file export completed.");
    }
}

TEST_F(DblExport, DialogListsWellsAndChecksTheTarget) {
    kvtest::ScopedUi ui;
    C_Tov_DblExportDlg dlg(&db());
    dlg.show();
    ASSERT_EQ(dlg.count(C_Tov_DblExportDlg::IdWells), 3);
    dlg.clickButton(C_Tov_DblExportDlg::IdExport);
    // Both complaints come in one box, unlike the flat file dialog, which reports one at a time.
    EXPECT_EQ(ui->boxes.back().text, "Folder Path is Empty, please set location to save files.\nNo Wells are selected for exporting.\n");
    const QString path = dir.filePath("chosen.dbl");
    ui->fileNames.push_back(path);
    dlg.clickButton(C_Tov_DblExportDlg::IdChoose);
    // Choosing a name already creates the file. It must be empty, as the export adds to it and the
    // result still equals alpha.dbl exactly.
    EXPECT_TRUE(QFile::exists(path));
    // Only Alpha is selected, so no refused well adds a line and the message can be compared
    // whole.
    dlg.setSel(C_Tov_DblExportDlg::IdWells, dlg.findStringExact(C_Tov_DblExportDlg::IdWells, -1, "Alpha"), true);
    dlg.checkRadioButton(C_Tov_DblExportDlg::IdNoChange, C_Tov_DblExportDlg::IdPctToDec, C_Tov_DblExportDlg::IdDecToPct);
    dlg.clickButton(C_Tov_DblExportDlg::IdExport);
    EXPECT_EQ(ui->boxes.back().text, "Exported DBL FORMATS");
    EXPECT_EQ(ReadAll(path), Golden("alpha.dbl"));
}

TEST_F(CoreSections, NoSectionsAndDatabaseError) {
    CCoreSectionExport none(&db(), "NONE");
    // A well without sections still yields the header line and is no error.
    EXPECT_EQ(none.BuildText(), "CORE_ID,SLEEVE_ID,TOP,BASE,TYPE\n");
    const QString path = dir.filePath("core.csv");
    CCoreSectionExport e(&db(), "W1");
    // W1 has three sections to read, and the error comes from the reading, not from the file. The
    // message still names the path, and no file is left there.
    e.m_rowHook = [](const QString&) { throw kv::DbError("[test] gone", "HY000"); };
    const auto r = e.Export(path);
    EXPECT_EQ(r.status, kv::exports::ExportResult::Failed);
    EXPECT_TRUE(r.message.contains("gone"));
    EXPECT_TRUE(r.message.contains(path));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
