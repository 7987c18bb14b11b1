// The WS export: a seeded well against a golden file written from the
// format's layout, the rules of its tracks, and what happens on failure.
#include "export/ws_export.h"
#include "export/export_dialogs.h"
#include "export_fixture.h"

#include "common/grain_size.h"
#include "export/table_rows.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvtest::InsertRow;

// Builds one well with a small amount of data for each kind of track, exports it in the WS format
// and compares the bytes with a golden file or searches them for single lines. The fixture's
// Export helper fixes the date and passes on the row hook, so output can be repeated and a failure
// can be placed at a chosen table. Tests that need more rows add them before they export. The
// dialog test also goes through the profile file, which carries the selection from one dialog to
// the next. The last test calls the small conversion rules without a database.
const QString kUwi = QStringLiteral("100141607420W500");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps the body in a fixed RTF head and a closing brace. The body is raw RTF, so control words
// such as \par work in it, and a brace or backslash meant as text has to be escaped.
QString Rtf(const char* body) { return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0 ") + QString::fromLatin1(body) + u'}'; }

class WsExport : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        CDynaDatabase& db = tdb.db();
        // The name contains a tab, the character that separates the fields of the file, so the
        // golden comparison covers how it is written.
        InsertRow(db, "KV_WELL", {{"UWI", kUwi}, {"WELL_NAME", "Test\tWell"}, {"STORAGE_UNITS", "METRIC"},
                                  {"DRILL_TOTAL_DEPTH", "103"}, {"GROUND_ELEV", "850.5"}, {"OPERATOR", "Acme"},
                                  {"SPUD_DATE", QDateTime(QDate(2014, 3, 15), QTime(0, 0))}});
        // The export is started with this log ID; for an ID without a project row it is refused.
        InsertRow(db, "KV_PROJECT", {{"ID", "LOG1"}, {"PRIMARY_UWI", kUwi}});
        InsertRow(db, "KV_MUD_TYPE", {{"UWI", kUwi}, {"TOP_DEPTH", "0"}, {"BASE_DEPTH", "103"}, {"NAME", "Gel"}});
        InsertRow(db, "KV_WORK_SCHEDULE", {{"UWI", kUwi}, {"TOP_DEPTH", "0"}, {"WORKER", "Old Hand"}, {"CONTRACTOR", "OldCo"}});
        InsertRow(db, "KV_WORK_SCHEDULE", {{"UWI", kUwi}, {"TOP_DEPTH", "50"}, {"WORKER", "J. Smith"}, {"CONTRACTOR", "RockCo"}});
        // A curve without samples goes in ahead of GR, so the golden file also settles what
        // becomes of an empty curve.
        kvtest::AddSeedCurve(db, kUwi, "EMPTY", "X", {}, "");
        kvtest::AddSeedCurve(db, kUwi, "GR", "API", {{100, 10}, {100.5, 20}, {102, 30}}, "");
        InsertRow(db, "KV_DIGITAL_CURVE_SCALE", {{"UWI", kUwi}, {"CURVE_ID", "GR"}, {"TOP_DEPTH", "100"}, {"LEFT_SCALE", "0"}, {"RIGHT_SCALE", "150"}});
        InsertRow(db, "KV_DIRECTIONAL_SURVEY", {{"UWI", kUwi}, {"ID", "S1"}, {"PROGNOSIS", "N"}});
        InsertRow(db, "KV_DIRECTIONAL_SURVEY", {{"UWI", kUwi}, {"ID", "P"}, {"PROGNOSIS", "y"}});
        InsertRow(db, "KV_DIRECTIONAL_SURVEY_POINT",
                  {{"UWI", kUwi}, {"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", "100.25"}, {"TV_DEPTH", "99.75"}, {"DEVIATION_ANGLE", "1.5"},
                   {"DEVIATION_AZIMUTH", "45"}, {"DEVIATION_N", "0.1"}, {"DEVIATION_E", "0.2"}, {"VERTICAL_SECTION", "0.3"},
                   {"DOG_LEG_SERVERITY", "0.05"}});
        InsertRow(db, "KV_DIRECTIONAL_SURVEY_POINT", {{"UWI", kUwi}, {"DIR_SURVEY_ID", "P"}, {"MEASURED_DEPTH", "100"}});
        // The beds (and their intervals) first: detail rows hang on them.
        kvtest::InsertLithRow(db, "KV_LITH_MAJOR_ROCK_TYPE", {{"UWI", kUwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"MAJOR_ROCK_TYPE", "ss"},
                                                              {"BEDDING_TYPE", "bed"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}});
        kvtest::InsertLithRow(db, "KV_LITH_MAJOR_ROCK_TYPE", {{"UWI", kUwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"MAJOR_ROCK_TYPE", "ls"},
                                                              {"BEDDING_TYPE", "bed"}, {"TOP_DEPTH", "101"}, {"BASE_DEPTH", "102.8"}});
        // Puts the key of the first bed in front of every detail row. Log, rock type and bedding
        // type must match that bed, and the callers add its depths 100 to 101, because a detail
        // row belongs to a bed that already exists.
        auto lith = [&](const char* table, RowValues extra) {
            RowValues v{{"UWI", kUwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"MAJOR_ROCK_TYPE", "ss"}, {"BEDDING_TYPE", "bed"}};
            v.insert(v.end(), extra.begin(), extra.end());
            kvtest::InsertLithRow(db, table, v);
        };
        // The sub-interval starts at 99.5, above the bed's own top of 100, and the oil show
        // further down starts at 99. Details that reach out of their bed are thereby part of the
        // golden file.
        lith("KV_LITH_CATEGORY_SUBINTERVAL_1", {{"CATEGORY", "por"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", "99.5"},
                                                {"SUB_BASE_DEPTH", "101"}, {"TOTAL_FROM", "4"}});
        lith("KV_LITH_CATEGORY_TYPE", {{"CATEGORY", "por"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"OBJ_TYPE", "FRAC"},
                                       {"DISPLAY_Y", "100.2 100.7"}});
        lith("KV_LITH_CATEGORY_SUBINTERVAL_2", {{"CATEGORY", "rkc"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", "100"},
                                                {"SUB_BASE_DEPTH", "101"}, {"OBJ_TYPE", "crin"}, {"DISPLAY_Y", "100.6"}});
        lith("KV_LITH_CATEGORY_SUBINTERVAL_2", {{"CATEGORY", "rnd"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", "100"},
                                                {"SUB_BASE_DEPTH", "101"}, {"OBJ_TYPE", "rdd"}, {"OBJ_TYPE_TO", "sbrdd"}});
        lith("KV_LITH_OIL_SHOW", {{"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", "99"}, {"SUB_BASE_DEPTH", "101"},
                                  {"STAIN_TYPE", "live"}, {"STAIN_FROM", "100"}});
        InsertRow(db, "KV_SYMBOL", {{"SHORT_FORM", "ss"}, {"CATEGORY", "rock"}});
        InsertRow(db, "KV_SYMBOL", {{"SHORT_FORM", "sh"}, {"CATEGORY", "rock"}});
        InsertRow(db, "KV_SYMBOL", {{"SHORT_FORM", "crinoid"}, {"CATEGORY", "fossil"}});
        // Leads from the short form crin under rkc to the symbol crinoid under fossil. The mineral
        // track depends on this row to write the component as CRINOID.
        InsertRow(db, "KV_SYMBOL_REFERENCE", {{"REF_SHORT_FORM", "crin"}, {"REF_CATEGORY", "rkc"}, {"SHORT_FORM", "crinoid"}, {"CATEGORY", "fossil"}});
        // The three intervals go in deepest first, and the two S ones meet at 101.5, so output in
        // insertion order would differ from output in depth order.
        InsertRow(db, "KV_GENERIC_CATEGORY", {{"UWI", kUwi}, {"GROUP_ID", "SLIDES"}, {"FILL_ID", "S   []"}, {"TOP_DEPTH", "101.5"}, {"BASE_DEPTH", "102.3"}});
        InsertRow(db, "KV_GENERIC_CATEGORY", {{"UWI", kUwi}, {"GROUP_ID", "SLIDES"}, {"FILL_ID", "S   []"}, {"TOP_DEPTH", "101"}, {"BASE_DEPTH", "101.5"}});
        InsertRow(db, "KV_GENERIC_CATEGORY", {{"UWI", kUwi}, {"GROUP_ID", "SLIDES"}, {"FILL_ID", "R   []"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}});
        // Groups A and a differ only in case, and one annotation sits at the negative depth -1.
        // Tabs and line breaks inside the texts matter because both also structure the file.
        InsertRow(db, "KV_RTF_ANNOTATION", {{"UWI", kUwi}, {"GROUP_ID", "A"}, {"ID", "1"}, {"TEXT_Y", "100.7"}, {"TEXT_DESC", Rtf("Line1\\par Line\\tab Two")}});
        InsertRow(db, "KV_RTF_ANNOTATION", {{"UWI", kUwi}, {"GROUP_ID", "B"}, {"ID", "2"}, {"TEXT_Y", "100.2"}, {"TEXT_DESC", "b\tc"}});
        InsertRow(db, "KV_RTF_ANNOTATION", {{"UWI", kUwi}, {"GROUP_ID", "a"}, {"ID", "3"}, {"TEXT_Y", "101.2"}, {"TEXT_DESC", "plain"}});
        InsertRow(db, "KV_RTF_ANNOTATION", {{"UWI", kUwi}, {"GROUP_ID", "A"}, {"ID", "4"}, {"TEXT_Y", "-1"}, {"TEXT_DESC", "hidden"}});
        InsertRow(db, "KV_GEOLOGY_DESC_TEXT", {{"UWI", kUwi}, {"TOP_DEPTH", "100.2"}, {"BASE_DEPTH", "101.9"}, {"LONG_TEXT", "fine\tsand\r\nline"}});
        InsertRow(db, "KV_WELL_CORE", {{"UWI", kUwi}, {"ID", "1"}, {"TOP_DEPTH", "123.3"}, {"BASE_DEPTH", "142.8"}});
        InsertRow(db, "KV_WELL_FORMATION_TEST", {{"UWI", kUwi}, {"TOP_DEPTH", "101.2"}, {"BASE_DEPTH", "101.9"}});
        InsertRow(db, "KV_SIDEWALL_CORE_RUN", {{"UWI", kUwi}, {"RUN_NO", "1"}});
        InsertRow(db, "KV_SIDEWALL_CORE", {{"UWI", kUwi}, {"RUN_NO", "1"}, {"CORE_NO", "1"}, {"MEASURED_DEPTH", "150.75"}});
        InsertRow(db, "KV_MDT_RUN", {{"UWI", kUwi}, {"RUN_NO", "1"}});
        InsertRow(db, "KV_MDT", {{"UWI", kUwi}, {"RUN_NO", "1"}, {"SEQ_NO", "1"}, {"MEASURED_DEPTH", "101.3"}});
        // Core plugs are no MDT points.
        InsertRow(db, "KV_CORE_PLUG_DATA", {{"UWI", kUwi}, {"TOP_DEPTH", "200"}, {"BASE_DEPTH", "201"}});
    }

    using RowValues = kvtest::RowValues;

    kv::exports::ExportResult Export(QStringList categories, const QString& logId = "LOG1") {
        CWsExport e(&tdb.db(), logId, kUwi);
        for (const QString& c : categories)
            e.m_categories.insert(c);
        // A fixed day keeps anything that depends on the date the same from one run to the next,
        // which the golden comparison needs.
        e.m_today = QDate(2026, 1, 5);
        e.m_rowHook = hook;
        return e.Export(path);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    QString path = dir.filePath("well.PWS");
    kv::exports::RowHook hook;
};

TEST_F(WsExport, SeededWellEqualsGoldenFile) {
    QStringList categories = CWsExport::CategoryNames();
    // These two tracks have a test of their own, which adds the cement, the choice list and the
    // grain size row they are checked with.
    categories.removeAll("Minerals");
    categories.removeAll("Grain Size");
    const auto r = Export(categories);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.message, path + " created.");
    const QByteArray golden = ReadAll(QStringLiteral(KV_EXPORT_DATA_DIR "/well.pws"));
    // ReadAll returns an empty array for a file it cannot open, so a golden file that is not found
    // is reported here and not as a long text difference.
    ASSERT_FALSE(golden.isEmpty());
    const QByteArray written = ReadAll(path);
    EXPECT_EQ(QString::fromLatin1(written).toStdString(), QString::fromLatin1(golden).toStdString());
}

TEST_F(WsExport, EmptySelectionWritesTheHeaderOnly) {
    ASSERT_TRUE(Export({}).ok());
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    EXPECT_EQ(lines.size(), 24); // 23 lines and the empty rest after the last line break
}

TEST_F(WsExport, MineralsAndGrainSizeTracks) {
    // The cement sits at 100.6, the same depth as the crinoid, but has no symbol. Both therefore
    // appear at the same depth, one with a code and one without.
    kvtest::InsertLithRow(tdb.db(), "KV_LITH_CATEGORY_TYPE", {{"UWI", kUwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"MAJOR_ROCK_TYPE", "ss"}, {"BEDDING_TYPE", "bed"},
                                                  {"CATEGORY", "cem"}, {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"OBJ_TYPE", "calc"},
                                                  {"DISPLAY_Y", "100.6"}});
    InsertRow(tdb.db(), "KV_CHOICE_LIST", {{"CATEGORY", "gs canstrat"}, {"SHORT_FORM", "m l"}, {"SEQ_NO", "1"}});
    InsertRow(tdb.db(), "KV_CHOICE_LIST", {{"CATEGORY", "gs canstrat"}, {"SHORT_FORM", "m u"}, {"SEQ_NO", "2"}});
    kvtest::InsertLithRow(tdb.db(), "KV_LITH_GRAIN_SIZE", {{"UWI", kUwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"MAJOR_ROCK_TYPE", "ss"}, {"BEDDING_TYPE", "bed"},
                                               {"TOP_DEPTH", "100"}, {"BASE_DEPTH", "101"}, {"SUB_TOP_DEPTH", "100"}, {"SUB_BASE_DEPTH", "100.5"},
                                               {"SIZE_TO", "m u"}, {"SCALE_SOURCE", "canstrat"}});
    ASSERT_TRUE(Export({"Minerals", "Grain Size"}).ok());
    const QString text = QString::fromLatin1(ReadAll(path));
    // The crinoid is a fossil component; the cement has no symbol: an empty code.
    EXPECT_TRUE(text.contains("\tCHOICE_TRACK\t4411\tMineral\tDEPTH\t1\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("1600=CRINOID\t1601=BIOTURBATED") || text.contains("1600=CRINOID\t1601="));
    // Both stored depths of 100.6 are written as 100.500, since depths are taken down to the half
    // unit. The second line ends right after its tab, which is the empty code.
    EXPECT_TRUE(text.contains("       100.500\tCHOICE_DATUM\t4411\t100.500\t1600\r\n       100.500\tCHOICE_DATUM\t4411\t100.500\t\r\n"))
        << text.toStdString();
    double lo = 0, hi = 0;
    GrainSizeRangeFromName("m u", "canstrat", lo, hi);
    // Asked first, so that a class name the scale does not know is reported as such and not as a
    // fault of the track.
    ASSERT_GT(hi, 0) << "the class m u is known on the canstrat scale";
    EXPECT_TRUE(text.contains("\tCHOICE_TRACK\t4414\tGrain Size\tRANGE\t4\t2\t1="));
    // Sub-interval 100..100.5: sampled at 100 only (top inclusive, base exclusive).
    EXPECT_TRUE(text.contains("       100.000\tCHOICE_DATUM\t4414\t100.000\t100.500\t")) << text.toStdString();
    EXPECT_FALSE(text.contains("\tCHOICE_DATUM\t4414\t100.500\t"));
}

TEST_F(WsExport, RefusesWithoutProjectAndFailsWithoutWriting) {
    auto r = Export({}, "NO LOG");
    EXPECT_EQ(r.status, kv::exports::ExportResult::Refused);
    EXPECT_TRUE(r.message.contains("NO LOG"));
    EXPECT_FALSE(QFile::exists(path));

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    // The hook goes off at the first row of the description table. The export below has to select
    // all categories, as a table that is not read would never trigger it.
    hook = [](const QString& table) {
        if (table == "KV_GEOLOGY_DESC_TEXT")
            throw kv::DbError("[test] lost", "08S01");
    };
    r = Export(CWsExport::CategoryNames());
    EXPECT_EQ(r.status, kv::exports::ExportResult::Failed);
    EXPECT_TRUE(r.message.contains("lost"));
    EXPECT_TRUE(r.message.contains(path));
    EXPECT_EQ(ReadAll(path), QByteArray("before"));
}

TEST_F(WsExport, DialogKeepsTheSelectionAndWrites) {
    // Points the profile at a file in the temporary folder, so the saved selection neither comes
    // from nor ends up in the settings of the user running the test. The last line of the test
    // resets the path.
    kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
    {
        // The inner block destroys this dialog before the second one is built, so the selection
        // can reach the second only by way of the profile.
        CWSExportDlg dlg(&tdb.db(), "LOG1", kUwi);
        dlg.show();
        ASSERT_EQ(dlg.count(CWSExportDlg::IdList), 20);
        const int cores = dlg.findStringExact(CWSExportDlg::IdList, -1, "Cores");
        dlg.setSel(CWSExportDlg::IdList, cores, true);
        // The name must be waiting before the button is clicked, because the click runs the whole
        // export including the file question.
        ui->fileNames.push_back(path);
        dlg.clickButton(CWSExportDlg::IdExport);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_EQ(ui->boxes.back().text, path + " created.");
    }
    const QString text = QString::fromLatin1(ReadAll(path));
    EXPECT_TRUE(text.contains("\tCHOICE_TRACK\t7000\t"));
    // Only Cores was selected, so the stored GR curve must not produce a track.
    EXPECT_FALSE(text.contains("CURVE_TRACK"));
    {
        CWSExportDlg dlg(&tdb.db(), "LOG1", kUwi);
        dlg.show();
        const std::vector<int> selected = dlg.selectedIndexes(CWSExportDlg::IdList);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(dlg.stringAt(CWSExportDlg::IdList, selected[0]), "Cores");
        // A step outside 0.1..10 is refused before any file is chosen.
        dlg.setItemText(CWSExportDlg::IdStep, "0.05");
        dlg.clickButton(CWSExportDlg::IdExport);
        EXPECT_TRUE(ui->fileNames.empty());
    }
    kv::setProfilePath(QString());
}

TEST_F(WsExport, TableReadsDoNotGrowWithTheDepthRange) {
    const QStringList all = CWsExport::CategoryNames();
    // The counter is a running total shared by all reads, so each export is measured as the
    // difference before and after it.
    long long before = kv::exports::TableRows::ReadCount();
    ASSERT_TRUE(Export(all).ok());
    const long long shallow = kv::exports::TableRows::ReadCount() - before;
    // The depth grows from 103 to 3000 while the rows stay the same. An equal number of reads
    // shows that tables are not read again for every depth step.
    tdb.db().execute("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 3000");
    before = kv::exports::TableRows::ReadCount();
    ASSERT_TRUE(Export(all).ok());
    EXPECT_EQ(kv::exports::TableRows::ReadCount() - before, shallow);
    // A ceiling on the count itself, since equal numbers alone would also hold for an export that
    // reads the same tables many times over.
    EXPECT_LT(shallow, 40);
}

TEST(WsRules, SnapCodesAndProgress) {
    // Snapping goes down to the next half unit and not to the nearest one: 12.7 doubled is 25.4,
    // cut to 25 and halved gives 12.5. Below zero it still goes down, so -0.3 becomes -0.5 and not
    // 0.
    const std::pair<double, double> snaps[] = {{12.3, 12}, {12.7, 12.5}, {12.5, 12.5}, {12, 12}, {150.75, 150.5}, {-0.3, -0.5}};
    for (const auto& [in, out] : snaps)
        EXPECT_EQ(HalfUnitSnap(in), out) << in;
    // Anything below 4 is grade 0 and 4 itself is grade 3. Above that the samples go up to the
    // next multiple of 3: 4.5 gives 6 and 21.01 gives 24, while 9 and 21 stay as they are.
    const std::pair<double, const char*> grades[] = {{4, "3"}, {4.5, "6"}, {21, "21"}, {21.01, "24"}, {0, "0"}, {3.9, "0"}, {9, "9"}};
    for (const auto& [x, code] : grades)
        EXPECT_EQ(PorosityGradeCode(x), code) << x;
    EXPECT_EQ(PorosityTypeCode("FRAC"), "1002");
    EXPECT_EQ(PorosityTypeCode("bdeye"), "1010");
    EXPECT_EQ(PorosityTypeCode("other"), "1003");
    // An empty range has no length to divide by and gives 0.
    EXPECT_EQ(CWsExport::ProgressPercent(5, 5, 5), 0); // from equal to to
    // A depth of 20 in a range from 0 to 10 would be 200 percent; the result stops at 100.
    EXPECT_EQ(CWsExport::ProgressPercent(0, 10, 20), 100);
    // The comma is dropped as a thousands mark and the value is kept to three decimals, so
    // 1,000.1234 becomes 1000.123. The x is no number and repeats the depth before it, so the list
    // keeps one entry for each word.
    EXPECT_EQ(ParseDisplayDepths(" 100.2  1,000.1234 x "), (std::vector<double>{100.2, 1000.123, 1000.123}));
}

} // namespace
