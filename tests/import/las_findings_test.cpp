// What the LAS reader says of a file is what the file holds: its findings
// point at the lines they are about, the header shows the values as written
// (an empty one as empty, the ~Other remarks too), a section is advised to be
// renamed only where the rename stores what it means, and an import counts as
// stored only the rows the well did not hold as they are.
#include "common/dyna_database.h"
#include "import/las3.h"
#include "import/las_field_fixtures.h"
#include "import/las_import_common.h"
#include "import/las_reader_dlg.h"
#include "import/las_well_import.h"
#include "schema/replaced_rows.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kLas3Head =
    "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
    "~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n"
    " UWI . W1 : u\n CTRY. CA : c\n";

class LasFindings : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Findings "
                     "well', 'Metric')");
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    CLasWellImport::Result ImportAll(CLasWellImport& import, bool replace = false) {
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        options.replace = replace;
        return import.Import(options);
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

} // namespace

// A date and time in a header value is a value, not an illegal character.
TEST_F(LasFindings, ADateAndTimeHeaderValueGivesNoFinding) {
    const QByteArray las =
        "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . TAB : d\n"
        "~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n"
        " DATE. 01/01/2001 00:00:00 : log date\n UWI . W1 : u\n CTRY. CA : c\n"
        "~Log_Parameter\n RUN_START. 01/01/2001 00:00:00 : run start\n"
        "~Log_Definition\n DEPT.M : d\n GR.API : g\n~Log_Data | "
        "Log_Definition\n1000\t10\n1001\t11\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("dt.las", las))) << import.Error().toStdString();
    EXPECT_FALSE(import.Findings().contains("Values Error")) << import.Findings().toStdString();
    EXPECT_EQ(import.Reader()->GetWellText(Clas3Header::DATE), "01/01/2001 00:00:00");
    const Clas3Item& start = import.Reader()->GetCurves()->m_parameterSets.at(0).at(0);
    EXPECT_EQ(start.m_valueText, "01/01/2001 00:00:00");
    EXPECT_EQ(start.m_description, "run start");
    // A colon that is no time's is still refused.
    CLas3 reader;
    ASSERT_EQ(
        reader.Parse(QByteArray(las).replace("01/01/2001 00:00:00 : log", "A{B : log"), "x.las"),
        1);
    EXPECT_TRUE(reader.GetErrorText().contains(
        "Values Error ( illegal characters in value -:{}|) (line 10)"))
        << reader.GetErrorText().toStdString();
}

// Each finding says what the file holds, at the line it is about.
TEST_F(LasFindings, EachFindingSaysWhatTheFileHoldsWhereItHoldsIt) {
    struct Case {
        const char* name;
        QByteArray las;
        QStringList said;     // in the findings or the header
        QStringList notSaid;  // nowhere in them
        int sectionRows = -1; // rows of tops ... the import stores (-1: not asked)
    };
    const Case cases[] = {
        // The LAS 2.0 titles in a LAS 3.0 file are the log's own sections:
        // its parameters are parameters, and the tops after them are read.
        {"plain-titles.las",
         kLas3Head +
             "~Parameter\n RUNS. 1 : r\n~Curve\n DEPT.M : d\n GR.API : "
             "g\n~Ascii\n1000,10\n1001,11\n"
             "~Parameter\n RUNS. 2 : r\n~Curve\n DEPT.M : d\n DT.US/M : "
             "t\n~Ascii\n1000,300\n1001,310\n"
             "~Tops_Parameter\n TOPS. 1 : t\n~Tops_Definition\n TOPN. : n {S}\n TOPT.M : t {F}\n"
             "~Tops_Data | Tops_Definition\nViking,1000.5\nColony,1001.5\n",
         {},
         {"Log Data found but no Parameters", "no parameter section", "has no parameters"},
         2},
        // Without any parameter section the tops are read all the same, and
        // the note names the definitions it is about.
        {"no-parameters.las",
         kLas3Head + "~Log_Definition\n DEPT.M : d\n GR.API : g\n~Log_Data | "
                     "Log_Definition\n1000,10\n1001,11\n"
                     "~Tops_Definition\n TOPN. : n {S}\n TOPT.M : t {F}\n"
                     "~Tops_Data | Tops_Definition\nViking,1000.5\n",
         {"Note: the file has no parameter section (~Log_Parameter or ~Parameter) beside "
          "~Log_Definition; LAS 3.0 "
          "asks for one, and the import needs none (nothing to do) (line 12)",
          "Note: the file has no parameter section (~Tops_Parameter) beside ~Tops_Definition; LAS "
          "3.0 asks for one, "
          "and the import needs none (nothing to do) (line 18)"},
         {"Log Data found but no Parameters", "Curve has no parameters", "Tops has no parameters"},
         1},
        // An empty STOP is shown empty, not as a number.
        {"empty-stop.las",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M  : s\n STEP.M "
         "1 : s\n"
         " NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 11\n",
         {"Stop: (no value, line 6)\n", "Start: 1000 M\n"},
         {"Stop: -1"}},
        // LAS 1.2 writes the value after the colon; the mark before it is none of it.
        {"comp-mark.las",
         "~Version\n VERS. 1.2 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n "
         "STEP.M 1 : s\n"
         " NULL. -999.25 : n\n COMP. COMPANY: # ANY OIL COMPANY LTD.\n"
         "~Curve\n DEPT.M : d\n GR.API : g\n~Other\n     Note: The logging tools became stuck at "
         "625 meters\n"
         "\t   causing the data to be invalid.\n~A\n1000 10\n1001 11\n",
         {"Company: ANY OIL COMPANY LTD.\n", "Remarks (~Other, line 13): Note: The logging tools "
                                             "became stuck at 625 meters causing the data to be "
                                             "invalid."},
         {"# ANY"}},
        // A set that gives no curve (lithology names) repeats its depths to no harm.
        {"lith-set.las",
         kLas3Head + "~Log_Parameter\n RUNS. 1 : r\n~Log_Definition[1]\n DEPT.M : d\n GR.API : g\n"
                     "~Log_Data[1] | Log_Definition[1]\n1000,10\n1001,11\n"
                     "~Log_Definition[2]\n DEPT.M : d\n LITH. : l\n"
                     "~Log_Data[2] | Log_Definition[2]\n1000,SAND\n1001,SHALE\n1001,COAL\n",
         {},
         {"repeat a depth"}},
        // One that gives a curve is warned about.
        {"numeric-set.las",
         kLas3Head + "~Log_Parameter\n RUNS. 1 : r\n~Log_Definition\n DEPT.M : d\n GR.API : g\n"
                     "~Log_Data | Log_Definition\n1000,10\n1001,11\n1001,12\n",
         {"Warning: 1 data row(s) repeat a depth read before, the first 1001; the import keeps the "
          "first row of each "
          "depth (line 20)"},
         {}},
        // A deviation survey in log data: said that it is offered as curves,
        // and how to store it as stations.
        {"survey-set.las",
         kLas3Head + "~Parameter\n RUNS. 1 : r\n~Curve\n DEPT.M : d\n INCLINATION.DEG : i\n "
                     "AZIMUTH.DEG : a\n"
                     "~Ascii\n1000,1.5,120\n1001,2,121\n",
         {"Note: log data set 1 (line 18) holds a deviation survey (INCLINATION, AZIMUTH by DEPT): "
          "the import offers "
          "its columns as curves, not as the well's survey stations, which it takes from an "
          "~Inclinometry section. "
          "To store them as stations, read a copy with the set's titles renamed to "
          "~Inclinometry_Definition and "
          "~Inclinometry_Data | Inclinometry_Definition."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(Write(c.name, c.las))) << import.Error().toStdString();
        const QString shown = import.HeaderText() + u'\n' + import.Findings();
        for (const QString& said : c.said)
            EXPECT_TRUE(shown.contains(said)) << said.toStdString() << "\n---\n"
                                              << shown.toStdString();
        for (const QString& not_ : c.notSaid)
            EXPECT_FALSE(shown.contains(not_)) << not_.toStdString() << "\n---\n"
                                               << shown.toStdString();
        if (c.sectionRows >= 0)
            EXPECT_EQ(import.SectionRowCount(), c.sectionRows);
    }
}

// The survey's stations come from the copy the note advises.
TEST_F(LasFindings, TheSurveyNotesAdviceStoresTheStations) {
    const QByteArray copy =
        kLas3Head + "~Inclinometry_Parameter\n RUNS. 1 : r\n~Inclinometry_Definition\n DEPT.M : d\n"
                    " INCLINATION.DEG : i\n AZIMUTH.DEG : a\n"
                    "~Inclinometry_Data | Inclinometry_Definition\n1000,1.5,120\n1001,2,121\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("survey-copy.las", copy))) << import.Error().toStdString();
    EXPECT_EQ(import.SectionRowCount(), 2);
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.surveyStations, 2);
    const auto rows =
        tdb->selectTexts("SELECT MEASURED_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH FROM "
                         "KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = 'W1' ORDER BY MEASURED_DEPTH");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].value(0).toDouble(), 1001);
    EXPECT_DOUBLE_EQ(rows[1].value(1).toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows[1].value(2).toDouble(), 121);
}

// A section of the file's own whose first column is no depth index gets no
// advice to rename it; one indexed by depth gets it, in the file's spelling,
// and the advice imports its columns.
TEST_F(LasFindings, ARenameIsAdvisedOnlyForASectionIndexedByDepth) {
    const QByteArray state = kLas3Head +
                             "~Phase_A_parameter\n RUNS. 1 : r\n~Phase_A_definition\n"
                             " BAT_DEP_STATE. : battery state\n APRES.KPA : pressure\n"
                             "~Phase_A_data | Phase_A_definition\n0,100\n0,101\n1,102\n0,103\n";
    CLasWellImport byState(&tdb.db());
    EXPECT_FALSE(byState.Read(Write("state.las", state)));
    EXPECT_TRUE(byState.Error().contains(
        "Its data are in the LAS 3.0 section ~Phase_A_data (4 row(s) from line 17), "
        "a section of the file's own, which the program does not store."))
        << byState.Error().toStdString();
    EXPECT_TRUE(byState.Error().contains(
        "Renamed to the log's sections it would not import as curves either: the "
        "values of its first column (BAT_DEP_STATE without a unit, line 15) repeat "
        "or turn back"))
        << byState.Error().toStdString();
    EXPECT_FALSE(byState.Error().contains("save a copy")) << byState.Error().toStdString();

    const QByteArray byDepth =
        QByteArray(state)
            .replace(" BAT_DEP_STATE. : battery state", " DEPT.M : depth")
            .replace("0,100\n0,101\n1,102\n0,103\n", "1000,100\n1001,101\n1002,102\n");
    CLasWellImport advised(&tdb.db());
    EXPECT_FALSE(advised.Read(Write("depth.las", byDepth)));
    EXPECT_TRUE(advised.Error().contains(
        "Its first column, DEPT, is a depth index: to import its columns as curves, "
        "save a copy of the file with the titles ~Phase_A_parameter, "
        "~Phase_A_definition and ~Phase_A_data | Phase_A_definition renamed to "
        "~Log_Parameter, ~Log_Definition and ~Log_Data | Log_Definition and read "
        "the copy."))
        << advised.Error().toStdString();
    // Followed, the advice stores what the section holds.
    QByteArray renamed = byDepth;
    renamed.replace("~Phase_A_parameter", "~Log_Parameter")
        .replace("~Phase_A_definition", "~Log_Definition")
        .replace("~Phase_A_data | Phase_A_definition", "~Log_Data | Log_Definition");
    CLasWellImport copy(&tdb.db());
    ASSERT_TRUE(copy.Read(Write("renamed.las", renamed))) << copy.Error().toStdString();
    ASSERT_TRUE(ImportAll(copy).ok);
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "APRES"),
              (std::vector<std::pair<double, double>>{{1000, 100}, {1001, 101}, {1002, 102}}));
}

// Stored counts only what the well did not hold as it is.
TEST_F(LasFindings, AnImportRepeatedUnchangedSaysNothingWasStored) {
    const QByteArray las =
        "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1670 : s\n STOP.M 1669.75 : s\n"
        " STEP.M -0.125 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : d\n GR.API : g\n"
        " DT.US/M : t\n~A\n1670 10 300\n1669.875 11 301\n1669.75 12 302\n";
    const QString path = Write("twice.las", las);
    {
        CLasWellImport first(&tdb.db());
        ASSERT_TRUE(first.Read(path));
        const CLasWellImport::Result r = ImportAll(first);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.curves, 2);
        EXPECT_EQ(r.samples, 6);
        EXPECT_FALSE(CLasWellImport::StoredNothing(r));
    }
    // Rows another program wrote count as held too.
    const kv::StoredRows before = kv::ReadStoredRows(tdb.db(), {.wells = {"W1"}});
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "merge");
        CLasWellImport again(&tdb.db());
        ASSERT_TRUE(again.Read(path));
        const CLasWellImport::Result r = ImportAll(again, replace);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.curves, 0);
        EXPECT_EQ(r.samples, 0);
        EXPECT_TRUE(CLasWellImport::StoredNothing(r));
        EXPECT_TRUE(r.message.startsWith(
            "Nothing was stored from twice.las: well W1 already holds what was chosen "
            "of it, as the file gives it:\n- 0 curve(s), 0 samples stored"))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(
            "- 2 curve(s) held every sample of the file already, with its value: GR, DT"))
            << r.message.toStdString();
        EXPECT_TRUE(
            kv::CompareStoredRows(before, kv::ReadStoredRows(tdb.db(), {.wells = {"W1"}})).empty());
    }
    // One changed value is one sample stored; the other curve is not counted.
    CLasWellImport changed(&tdb.db());
    ASSERT_TRUE(changed.Read(
        Write("changed.las", QByteArray(las).replace("1669.875 11 301", "1669.875 11 305"))));
    ui->answers = {kv::IdYes};
    const CLasWellImport::Result r = ImportAll(changed);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.curves, 1);
    EXPECT_EQ(r.samples, 1);
    EXPECT_TRUE(r.message.contains("- 1 curve(s), 1 samples stored")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("held every sample of the file already, with its value: GR"))
        << r.message.toStdString();
}

// A tops section without the column its rows are stored by is refused where
// the file is read, with its line: the count, the check and the import agree.
TEST_F(LasFindings, ASectionLackingItsKeyColumnIsRefusedWithItsLine) {
    const QByteArray tops =
        "~Tops_Parameter\n TOPS. 1 : t\n~Tops_Definition\n TOPN. : name {S}\n PICK.M : pick {F}\n"
        "~Tops_Data | Tops_Definition\nViking,1000.5\nColony,1001.5\n";
    const QString refusal =
        "~Tops_Data | Tops_Definition (line 17) has no top depth column (TOPT, TOP or MD) (its "
        "columns are TOPN, PICK): its 2 tops row(s) are left out. To import them, read a copy "
        "with the column named so.";
    const QString alonePath = Write("tops-only.las", kLas3Head + tops);
    CLasWellImport alone(&tdb.db());
    EXPECT_FALSE(alone.Read(alonePath));
    EXPECT_TRUE(alone.Error().contains(refusal)) << alone.Error().toStdString();
    EXPECT_EQ(alone.SectionRowCount(), 0);
    // The window says it where it offers the import, and offers none.
    auto window = [&](const QString& path, QString* status) {
        CLasReaderDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.show();
        ui->fileNames.push_back(path);
        dlg.clickButton(CLasReaderDlg::IdSelectFile);
        *status = dlg.itemText(CLasReaderDlg::IdStatus);
        const QString findings = dlg.itemText(CLasReaderDlg::IdFindings);
        EXPECT_TRUE(findings.contains(refusal.section(" (line", 0, 0))) << findings.toStdString();
        return dlg.isItemEnabled(CLasReaderDlg::IdImport);
    };
    QString status;
    EXPECT_FALSE(window(alonePath, &status));
    EXPECT_EQ(status, "The file cannot be imported.");

    const QByteArray withCurves =
        kLas3Head +
        "~Log_Parameter\n RUNS. 1 : r\n~Log_Definition\n DEPT.M : d\n GR.API : g\n"
        "~Log_Data | Log_Definition\n1000,10\n1001,11\n" +
        tops;
    const QString besidePath = Write("tops-curves.las", withCurves);
    EXPECT_TRUE(window(besidePath, &status));
    EXPECT_EQ(status, "1 of 1 curve(s) can be imported, 0 core row(s); choose what to import.");
    CLasWellImport beside(&tdb.db());
    ASSERT_TRUE(beside.Read(besidePath)) << beside.Error().toStdString();
    EXPECT_EQ(beside.SectionRowCount(), 0);
    EXPECT_TRUE(beside.Findings().contains(QString(refusal).replace("line 17", "line 25")))
        << beside.Findings().toStdString();
    const CLasWellImport::Result r = ImportAll(beside);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(
        r.message.contains("- not imported: " + QString(refusal).replace("line 17", "line 25")))
        << r.message.toStdString();
    EXPECT_EQ(tdb->selectTexts("SELECT ID FROM KV_FORMATION WHERE UWI = 'W1'").size(), 0u);

    // Every kind of section, by the columns its rows need.
    const struct {
        QByteArray section;
        const char* lacks;
    } kinds[] = {
        {"~Core_Definition\n SAMP. : s\n POR.% : p\n~Core_Data | Core_Definition\n1,12\n",
         "no top depth column (CORET, TOP or DEPT)"},
        {"~Inclinometry_Definition\n INC.DEG : i\n AZI.DEG : a\n~Inclinometry_Data | "
         "Inclinometry_Definition\n1,2\n",
         "no measured depth column (MD)"},
        {"~Perforations_Definition\n PERFT.M : t\n SHOTS. : s\n~Perforations_Data | "
         "Perforations_Definition\n1000,4\n",
         "no perforation base depth column (PERFB)"},
        {"~Test_Definition\n TESTN. : n\n ISIP.KPA : i\n~Test_Data | Test_Definition\n1,12000\n",
         "no test top depth column (TESTT)"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.lacks);
        CLasWellImport import(&tdb.db());
        EXPECT_FALSE(import.Read(Write("kind.las", kLas3Head + k.section)));
        EXPECT_TRUE(import.Error().contains(QLatin1String(k.lacks)))
            << import.Error().toStdString();
        EXPECT_EQ(import.CoreRowCount() + import.SectionRowCount(), 0);
    }
}

// The advice to bind a new curve to a layer is given only for a curve no
// layer of the well's logs names already.
TEST_F(LasFindings, OnlyANewCurveNoLayerNamesIsToldHowToBindIt) {
    tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('Orion Log', 'W1')");
    tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, SEQ_NO, "
                 "KV_DIGITAL_CURVE_ID) VALUES "
                 "('Orion Log', 'Orion Log', 1, 1, 1, 'GR')");
    const QByteArray las =
        "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n"
        " STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : d\n GR.API : g\n"
        " DT.US/M : t\n~A\n1000 10 300\n1001 11 301\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("bind.las", las)));
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(
        "- new curves, each given a first scale: GR, DT (GR drawn by the layer of the "
        "well's log that names it; a curve layer shows another once it is bound to it: "
        "Edit > Curve Maintenance..., click the layer, click the curve, Update Mapping)"))
        << r.message.toStdString();
}

// Depths converted into the well's unit leave a curve of lengths in its own
// unit, and the import says so.
TEST_F(LasFindings, ACurveOfLengthsKeepsItsUnitAndIsSaidToWhenDepthsAreConverted) {
    const QByteArray las =
        "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.FT 3280 : s\n STOP.FT 3285 : s\n"
        " STEP.FT 5 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.FT : d\n TVD.FT : t\n"
        " GR.API : g\n~A\n3280 3270 10\n3285 3275 11\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("tvd.las", las)));
    ui->answers = {kv::IdYes}; // convert the depths
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(
        "- TVD holds lengths in FT: its values are stored in FT as the file gives them (only "
        "the depths were converted)"))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("GR holds lengths")) << r.message.toStdString();
    const auto tvd = kvtest::StoredCurveSamples(tdb.db(), "W1", "TVD");
    ASSERT_EQ(tvd.size(), 2u);
    EXPECT_NEAR(tvd[0].first, 3280 * 0.3048, 1e-9);
    EXPECT_EQ(tvd[0].second, 3270);
}

// A new curve name typed into "goes into curve" stays as typed beside a
// well's curve it begins.
TEST_F(LasFindings, ATypedNewCurveNameIsNotCompletedToAStoredCurve) {
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'GR_CDR', 'API')");
    const QByteArray las =
        "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n"
        " STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : d\n DD.US/M : t\n"
        "~A\n1000 10\n1001 11\n";
    CLasReaderDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    ui->fileNames.push_back(Write("dd.las", las));
    dlg.clickButton(CLasReaderDlg::IdSelectFile);
    dlg.setSel(CLasReaderDlg::IdCurves, 0, true);
    auto* combo = qobject_cast<QComboBox*>(dlg.item(CLasReaderDlg::IdTarget));
    ASSERT_TRUE(combo && combo->lineEdit());
    ASSERT_TRUE(combo->isEnabled());
    QLineEdit* edit = combo->lineEdit();
    ASSERT_GE(combo->findText("GR_CDR"), 0) << combo->count();
    // Typed as a user types, into the window in front.
    QApplication::setActiveWindow(&dlg);
    combo->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->clear();
    for (const QChar c : QStringLiteral("GR")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), "GR");
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &tab);
    EXPECT_EQ(edit->text(), "GR");
}
