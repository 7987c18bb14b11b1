// The LAS reader program's whole-file import loses nothing without a word:
// every core data section stored, the sections and rows it does not store
// named with why, a text among a curve's numbers a gap, a curve of nulls left
// out, the header taken only from a file of the same well, depths without
// STRT/STOP named, and a first scale that follows the stored samples.
#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "import/las_field_fixtures.h"
#include "import/las_well_import.h"
#include "schema/replaced_rows.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// LAS 3.0 with two core data sections under one definition, tops,
// inclinometry and perforations; RHOB holds one text null, ME only nulls.
const QByteArray kSectionsFile = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
                                 "~Well\n STRT.M 1000.0 : s\n STOP.M 1002.0 : s\n STEP.M 1.0 : s\n"
                                 " NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n"
                                 "~Log_Parameter\n RUNS. 1 : r\n"
                                 "~Log_Definition\n DEPT.M : d {F}\n GR .API : g {F}\n RHOB.K/M3 : r {F}\n"
                                 " ME .OHMM : m {F}\n"
                                 "~Log_Data | Log_Definition\n1000.0,10,2550,-999.25\n1001.0,20,ERR,-999.25\n"
                                 "1002.0,30,2560,-999.25\n"
                                 "~Core_Definition\n CORET.M : top {F}\n COREB.M : base {F}\n CDES . : d {S}\n"
                                 "~Core_Data[1] | Core_Definition\n1000.5,1000.6,Sandstone\n1001.5,1001.6,Shale\n"
                                 "~Core_Data[2] | Core_Definition\n1010.5,1010.6,Lime\n"
                                 "~Tops_Definition\n TOPN. : name {S}\n TOPT.M : top {F}\n"
                                 "~Tops_Data | Tops_Definition\nViking,1000.2\nColony,1001.2\n"
                                 "~Inclinometry_Definition\n MD.M : md {F}\n INC.DEG : i {F}\n AZI.DEG : a {F}\n"
                                 "~Inclinometry_Data | Inclinometry_Definition\n1000,1.5,120\n"
                                 "~Perforations_Definition\n PERFT.M : top {F}\n PERFB.M : base {F}\n"
                                 "~Perforations_Data | Perforations_Definition\n1001,1001.5\n"
                                 "~Test_Definition\n TESTT.M : top {F}\n TESTB.M : base {F}\n DDES . : d {S}\n"
                                 " ISIP.KPA : isip {F}\n"
                                 "~Test_Data | Test_Definition\n1001.0,1001.8,Gas to surface,12000\n"
                                 "~Drilling_Definition\n DDEP.M : d {F}\n"
                                 "~Drilling_Data | Drilling_Definition\n1000\n";

// A header of well W2 with the fields a well record has.
QByteArray HeaderFile(const char* uwi) {
    return QByteArray("~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n"
                      " STEP.M 1 : s\n NULL. -999.25 : n\n COMP. Other company : c\n LOC . 12-34-5-6W5 : l\n"
                      " LIC . 0012345 : licence\n CTRY. CA : c\n UWI . ") +
           uwi + " : u\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 20\n1002 30\n";
}

// Depths given as TVD lines instead of STRT and STOP.
const QByteArray kTvdFile = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n TVD .M 1670 : start\n"
                            " TVD .M 1669.75 : stop\n STEP.M -0.125 : s\n NULL. -999.25 : n\n UWI . W1 : u\n"
                            "~Curve\n DEPT.M : d\n DT.US/M : dt\n~A\n1670 123.45\n1669.875 124\n1669.75 125\n";

// DT samples at 1000 m down, one a metre.
QByteArray DtFile(int from, const std::vector<double>& values) {
    QByteArray las = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M " + QByteArray::number(from) +
                     " : s\n STOP.M " + QByteArray::number(from + int(values.size()) - 1) +
                     " : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : d\n DT.US/M : dt\n~A\n";
    for (std::size_t i = 0; i < values.size(); ++i)
        las += QByteArray::number(from + int(i)) + ' ' + QByteArray::number(values[i]) + '\n';
    return las;
}

class LasWholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Typed name', 'Metric')");
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    CLasWellImport::Result ImportAll(const QByteArray& bytes, bool replace = false) {
        CLasWellImport import(&tdb.db());
        EXPECT_TRUE(import.Read(Write("f.las", bytes))) << import.Error().toStdString();
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        options.replace = replace;
        return import.Import(options);
    }
    QStringList Row(const QString& sql) {
        const auto rows = tdb->selectTexts(sql);
        return rows.empty() ? QStringList() : rows.front();
    }
    // The row with its numbers written alike on both engines ("1000" for "1000.0").
    QStringList Numbers(const QString& sql) {
        QStringList row = Row(sql);
        for (QString& cell : row) {
            bool number = false;
            const double v = cell.toDouble(&number);
            if (number)
                cell = QString::number(v);
        }
        return row;
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LasWholeFile, EveryCoreSectionIsStoredAndWhatIsNotStoredIsNamed) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("sections.las", kSectionsFile))) << import.Error().toStdString();
    EXPECT_EQ(import.CoreRowCount(), 3) << import.Findings().toStdString();
    // RHOB's one text null does not cost the curve; ME holds nulls only.
    EXPECT_EQ(import.AllCurves(), (QStringList{"GR", "RHOB"}));
    EXPECT_EQ(import.LeftOut(), (QStringList{"ME (only null values)"}));

    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.corePlugs, 3);
    const auto plugs = tdb->selectTexts("SELECT TOP_DEPTH, REMARKS FROM KV_CORE_PLUG_DATA WHERE UWI = 'W1' "
                                        "ORDER BY TOP_DEPTH");
    ASSERT_EQ(plugs.size(), 3u);
    EXPECT_DOUBLE_EQ(plugs[2].value(0).toDouble(), 1010.5);
    EXPECT_EQ(plugs[2].value(1), "Lime");

    const auto rhob = kvtest::StoredCurveSamples(tdb.db(), "W1", "RHOB");
    ASSERT_EQ(rhob.size(), 3u);
    EXPECT_DOUBLE_EQ(rhob[0].second, 2550);
    EXPECT_DOUBLE_EQ(rhob[1].second, -999.25); // a gap at 1001
    EXPECT_DOUBLE_EQ(rhob[2].second, 2560);
    EXPECT_TRUE(tdb->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE ID = 'ME'").empty());

    for (const char* said : {"RHOB: \"ERR\" at line 21 not a number, stored as a gap",
                             "left out: ME (only null values)", "3 core plug(s) stored",
                             "bound to it: Edit > Curve Maintenance..., click the layer, click the curve, Update Mapping",
                             "not imported: ~drilling_data (1 row(s), line 58): drilling data has no place"})
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(said))) << said << "\n" << r.message.toStdString();
}

namespace {
// Says stop at the last point before the commit.
struct StopAtCommit final : kv::ProgressSink {
    bool progress(double, const QString& text) override { return text != "Comparing with the stored rows"; }
    bool cancelled() const override { return false; }
};
} // namespace

TEST_F(LasWholeFile, TopsSurveysPerforationsAndTestsAreStoredInTheImportsOneTransaction) {
    auto counts = [&] {
        return Row("SELECT (SELECT COUNT(*) FROM KV_FORMATION), (SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT), "
                   "(SELECT COUNT(*) FROM KV_GENERIC_CATEGORY), (SELECT COUNT(*) FROM KV_WELL_FORMATION_TEST), "
                   "(SELECT COUNT(*) FROM KV_CORE_PLUG_DATA)");
    };
    const QString path = Write("sections.las", kSectionsFile);
    auto import = [&](kv::ProgressSink* sink) {
        CLasWellImport las(&tdb.db());
        EXPECT_TRUE(las.Read(path)) << las.Error().toStdString();
        las.m_pProgress = sink;
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = las.AllCurves();
        return las.Import(options);
    };
    // Stopped before the commit: none of it is stored.
    StopAtCommit stop;
    EXPECT_FALSE(import(&stop).ok);
    EXPECT_EQ(counts(), (QStringList{"0", "0", "0", "0", "0"}));

    // A top the user typed, and a test with fields of its own.
    tdb->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, DISPLAY_TYPE, EVALUATION) "
                 "VALUES ('W1', 1, 'VIKING', 999, 1, 'typed')");
    tdb->execute("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE, TESTING_COMPANY) "
                 "VALUES ('W1', 1, '1', 'DST', 'Acme')");
    // A second import holds the same rows again, not twice, and stores none:
    // the well held them as the file gives them.
    for (int round = 0; round < 2; ++round) {
        const CLasWellImport::Result r = import(nullptr);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.tops, round == 0 ? 2 : 0);
        EXPECT_EQ(r.surveyStations, round == 0 ? 1 : 0);
        EXPECT_EQ(r.perforations, round == 0 ? 1 : 0);
        EXPECT_EQ(r.tests, round == 0 ? 1 : 0);
        EXPECT_EQ(r.corePlugs, round == 0 ? 3 : 0);
        EXPECT_EQ(CLasWellImport::StoredNothing(r), round == 1);
        EXPECT_EQ(counts(), (QStringList{"2", "1", "1", "1", "3"}));
        const std::vector<const char*> first = {
            "2 formation top(s) stored as log tops",
            "1 survey station(s) stored in the directional survey group \"LAS sections\"",
            "1 perforation(s) stored", "1 test(s) stored", "3 core plug(s) stored"};
        const std::vector<const char*> second = {
            "2 formation top(s) the well held already at the file's depths: not stored again",
            "1 survey station(s) the group \"LAS sections\" held already as the file gives them: "
            "not stored again",
            "1 perforation(s) the well held already as the file gives them: not stored again",
            "1 test(s) the well held already as the file gives them: not stored again",
            "3 core plug(s) plug group 1 held already as the file gives them: not stored again"};
        for (const char* said : round == 0 ? first : second)
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(said))) << said << "\n" << r.message.toStdString();
        EXPECT_FALSE(r.message.contains("~tops_data (2")) << r.message.toStdString();
    }
    // The typed top keeps what the user gave it and takes the file's log top.
    EXPECT_EQ(Numbers("SELECT ID, SAMPLE_TOP_MD, LOG_TOP_MD, DISPLAY_TYPE, EVALUATION FROM KV_FORMATION "
                  "WHERE FORMATION = 'VIKING'"),
              (QStringList{"1", "999", "1000.2", "1", "typed"}));
    EXPECT_EQ(Numbers("SELECT ID, LOG_TOP_MD, DISPLAY_TYPE FROM KV_FORMATION WHERE FORMATION = 'Colony'"),
              (QStringList{"2", "1001.2", "2"}));
    EXPECT_EQ(Numbers("SELECT DIR_SURVEY_ID, MEASURED_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH FROM "
                  "KV_DIRECTIONAL_SURVEY_POINT"),
              (QStringList{"LAS sections", "1000", "1.5", "120"}));
    EXPECT_EQ(Numbers("SELECT GROUP_ID, TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY"),
              (QStringList{"SYSTEM_PERFORATION", "1001", "1001.5"}));
    EXPECT_EQ(Numbers("SELECT TOP_DEPTH, BASE_DEPTH, GENERAL_REMARK, TESTING_COMPANY FROM KV_WELL_FORMATION_TEST"),
              (QStringList{"1001", "1001.8", "Gas to surface; ISIP 12000 KPA", "Acme"}));
}

TEST_F(LasWholeFile, SectionRowsWithoutTheirDepthsAreNamedWithTheirLines) {
    // Depths in feet into a metric well; rows and columns the records cannot hold.
    const QByteArray las = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
                           "~Well\n STRT.FT 1000 : s\n STOP.FT 1001 : s\n STEP.FT 1 : s\n NULL. -999.25 : n\n"
                           " UWI . W1 : u\n CTRY. CA : c\n~Log_Parameter\n RUNS. 1 : r\n"
                           "~Log_Definition\n DEPT.FT : d {F}\n GR .API : g {F}\n"
                           "~Log_Data | Log_Definition\n1000,10\n1001,20\n"
                           "~Tops_Definition\n TOPN. : name {S}\n TOPT.FT : top {F}\n TOPS. : source {S}\n"
                           "~Tops_Data | Tops_Definition\nViking,1000,Log\n,1001,Log\n"
                           "~Inclinometry_Definition\n MD.FT : md {F}\n INC.DEG : i {F}\n DLS.DEG/100FT : d {F}\n"
                           "~Inclinometry_Data | Inclinometry_Definition\n1000,1.5,0.2\n1000,1.6,0.2\n-999.25,2,0\n"
                           "~Perforations_Definition\n PERFT.FT : top {F}\n"
                           "~Perforations_Data | Perforations_Definition\n1001\n";
    ui->answers = {kv::IdYes}; // convert the feet
    const CLasWellImport::Result r = ImportAll(las);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.tops, 1) << r.message.toStdString();
    EXPECT_EQ(r.surveyStations, 1);
    EXPECT_EQ(r.perforations, 0);
    EXPECT_DOUBLE_EQ(Row("SELECT LOG_TOP_MD FROM KV_FORMATION").value(0).toDouble(), 304.8);
    EXPECT_DOUBLE_EQ(Row("SELECT MEASURED_DEPTH FROM KV_DIRECTIONAL_SURVEY_POINT").value(0).toDouble(), 304.8);
    EXPECT_EQ(Numbers("SELECT COALESCE(DOG_LEG_SERVERITY, -1) FROM KV_DIRECTIONAL_SURVEY_POINT"), QStringList{"-1"});
    for (const char* said :
         {"~Tops_Data | Tops_Definition (line 24): TOPS not stored",
          "top at line 26 left out: it has no name",
          "survey station at line 33 left out: its measured depth repeats line 32",
          "survey station at line 34 left out: it has no measured depth",
          "DLS not stored (degrees per a length of the file's depth unit",
          "not imported: ~Perforations_Data | Perforations_Definition (line 37) has no perforation "
          "base depth column (PERFB) (its columns are PERFT): its 1 perforation row(s) are left "
          "out"})
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(said))) << said << "\n" << r.message.toStdString();
}

TEST_F(LasWholeFile, TheHeaderFillsTheWellOnlyFromAFileOfThatWell) {
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W2', 'Metric')");
    // Another well's file, imported on a Yes: its header stays out.
    ui->answers = {kv::IdYes};
    CLasWellImport::Result r = ImportAll(HeaderFile("W2"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.headerFields.isEmpty());
    EXPECT_TRUE(r.message.contains("the well's fields were not filled from the header: it is of well W2"));
    EXPECT_EQ(Row("SELECT COALESCE(OPERATOR, ''), COALESCE(COUNTRY, '') FROM KV_WELL WHERE UWI = 'W1'"),
              (QStringList{"", ""}));
    // The well's own file: each field where its meaning matches; a licence
    // is no well number, a location no district.
    r = ImportAll(HeaderFile("W1"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Named as the Well form labels them, not by their columns.
    EXPECT_EQ(r.headerFields, (QStringList{"Operator", "Surf. Location", "Country"}));
    EXPECT_TRUE(r.message.contains("well fields filled from the header: Operator, Surf. Location, Country"))
        << r.message.toStdString();
    EXPECT_EQ(Row("SELECT OPERATOR, SURFACE_LOCATION, COALESCE(DISTRICT, ''), COALESCE(WELL_NO, '') FROM KV_WELL "
                  "WHERE UWI = 'W1'"),
              (QStringList{"Other company", "12-34-5-6W5", "", ""}));
}

TEST_F(LasWholeFile, DepthsWithoutStartAndStopAreNamedInTheCheckAndTheSummary) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("tvd.las", kTvdFile))) << import.Error().toStdString();
    const QString findings = import.Findings();
    EXPECT_TRUE(findings.contains("the well section has no STRT line (the well section gives TVD at line 5, 6 instead"))
        << findings.toStdString();
    EXPECT_TRUE(findings.contains("no STOP line")) << findings.toStdString();
    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("depths labelled TVD: the depths of the data were stored as measured depths"))
        << r.message.toStdString();

    // A file refused before its version is read (UTF-16 without its mark)
    // shows no header of zeros.
    QByteArray utf16;
    for (char c : QByteArray("~Version\n VERS. 2.0 : v\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    CLasWellImport refused(&tdb.db());
    EXPECT_FALSE(refused.Read(Write("utf16.las", utf16)));
    EXPECT_TRUE(refused.HeaderText().isEmpty()) << refused.HeaderText().toStdString();
}

TEST_F(LasWholeFile, AFirstScaleWidenedBySpikesNarrowsOnceTheyAreGone) {
    auto scale = [&] { return Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'DT'"); };
    auto ends = [&] {
        const QStringList s = scale();
        return std::pair{s.value(0).toDouble(), s.value(1).toDouble()};
    };
    ASSERT_TRUE(ImportAll(DtFile(1000, {122, 124, 126, 128, 130, 132, 134})).ok);
    const auto first = ends();
    EXPECT_GE(first.first, 100);
    // Spikes at new depths widen it, and say so.
    CLasWellImport::Result r = ImportAll(DtFile(1010, {9998, 9999, 10000}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("its first scale widened")) << r.message.toStdString();
    EXPECT_GE(ends().second, 10000);
    // The same depths written over with good values: back to the data.
    r = ImportAll(DtFile(1010, {125, 127, 129}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("DT: its first scale narrowed")) << r.message.toStdString();
    EXPECT_EQ(ends(), first);
    // A replace does the same.
    ASSERT_TRUE(ImportAll(DtFile(1000, {122, 9999, 10000})).ok);
    EXPECT_GE(ends().second, 10000);
    r = ImportAll(DtFile(1000, {122, 124, 126, 128, 130, 132, 134}), true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("DT: its first scale narrowed")) << r.message.toStdString();
    EXPECT_EQ(ends(), first);
    // Written over by values elsewhere altogether, and back: the scale moves,
    // neither narrower nor wider, and is said to.
    for (double value : {9999.0, 125.0}) {
        r = ImportAll(DtFile(1000, std::vector<double>(13, value)));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("DT: its first scale moved from")) << r.message.toStdString();
        EXPECT_LE(ends().first, value);
        EXPECT_GE(ends().second, value);
    }
    // A scale a user set stays as it is.
    tdb->execute("UPDATE KV_DIGITAL_CURVE_SCALE SET LEFT_SCALE = 0, RIGHT_SCALE = 500 WHERE CURVE_ID = 'DT'");
    r = ImportAll(DtFile(1000, {122, 124, 126}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ends(), (std::pair{0.0, 500.0}));
    EXPECT_FALSE(r.message.contains("scale narrowed"));
}

// An import into a curve that holds samples says what it wrote over: values
// kept, values changed, values made gaps by the file's nulls; a replace says
// how many samples went.
TEST_F(LasWholeFile, AnImportSaysWhatItWroteOver) {
    ASSERT_TRUE(ImportAll(DtFile(1000, {120, 121, 122, -999.25})).ok);
    CLasWellImport::Result r = ImportAll(DtFile(1000, {120, 125, -999.25, -999.25, 130}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("DT already held values at 3 of the file's depths: 1 the same, 1 replaced by the "
                                   "file's values, 1 replaced by gaps (the file's nulls)."))
        << r.message.toStdString();
    r = ImportAll(DtFile(2000, {140, 141}));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.message.contains("already held")) << r.message.toStdString();
    // A replace by one sample the curve holds removes the other six: said as
    // such, not as a replacement.
    r = ImportAll(DtFile(1000, {120}), true);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.message.contains("- 1 curve(s), 0 samples stored\n- 6 sample(s) removed from curve DT (the file "
                                   "gives none at their depths)"))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("replaced by the file's")) << r.message.toStdString();
    EXPECT_FALSE(CLasWellImport::StoredNothing(r));
    r = ImportAll(DtFile(1000, {121}), true);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.message.contains("DT: the 1 samples it held were replaced by the file's.")) << r.message.toStdString();
}

// A drill stem test section as service companies write it (DST, DTOP, DBOT)
// is stored as tests, not refused for want of a TESTT column.
TEST_F(LasWholeFile, DrillStemTestsByTheirOwnColumnNamesAreStored) {
    const QByteArray las = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
                           "~Well\n STRT.M 1000.0 : s\n STOP.M 1001.0 : s\n STEP.M 1.0 : s\n NULL. -999.25 : n\n"
                           " UWI . W1 : u\n CTRY. CA : c\n~Log_Parameter\n RUNS. 1 : r\n"
                           "~Log_Definition\n DEPT.M : d {F}\n GR .API : g {F}\n"
                           "~Log_Data | Log_Definition\n1000.0,10\n1001.0,20\n"
                           "~Test_Definition\n DST . : number {F}\n DTOP.M : top {F}\n DBOT.M : base {F}\n"
                           " DDES . : recovery {S}\n~Test_Data | Test_Definition\n1,1500,1505,TSTM\n2,2210,2235,Oil\n";
    const CLasWellImport::Result r = ImportAll(las);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.tests, 2) << r.message.toStdString();
    EXPECT_EQ(Numbers("SELECT TEST_NO, TOP_DEPTH, BASE_DEPTH FROM KV_WELL_FORMATION_TEST ORDER BY TOP_DEPTH DESC"),
              (QStringList{"2", "2210", "2235"}));
}

TEST_F(LasWholeFile, AReimportLeavesTheSectionsAloneUnlessChosenAndAsksBeforeReplacingAChangedRecord) {
    const QString path = Write("sections.las", kSectionsFile);
    auto import = [&](bool sections, bool cores) {
        CLasWellImport las(&tdb.db());
        EXPECT_TRUE(las.Read(path)) << las.Error().toStdString();
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = QStringList{"GR"};
        options.sections = sections;
        options.cores = cores;
        ui->boxes.clear();
        return las.Import(options);
    };
    auto viking = [&] { return Numbers("SELECT LOG_TOP_MD, COALESCE(LOG_TOP_TVD, -1) FROM KV_FORMATION WHERE FORMATION = 'Viking'"); };
    auto questions = [&] {
        int n = 0;
        for (const kvtest::ShownBox& b : ui->boxes)
            n += b.caption == kv::kReplaceStoredDataCaption;
        return n;
    };
    auto question = [&] {
        for (const kvtest::ShownBox& b : ui->boxes)
            if (b.caption == kv::kReplaceStoredDataCaption)
                return b.text;
        return QString();
    };
    ASSERT_TRUE(ImportAll(kSectionsFile).ok);
    // The geologist corrects the Viking top by half a metre, with its TVD,
    // and a plug's porosity.
    tdb->execute("UPDATE KV_FORMATION SET LOG_TOP_MD = 1000.7, LOG_TOP_TVD = 990.5 WHERE FORMATION = 'Viking'");
    tdb->execute("UPDATE KV_CORE_PLUG_DATA SET REMARKS = 'Sandstone, oil stained' WHERE REMARKS = 'Sandstone'");

    // One curve again, its samples as stored: nothing else is touched,
    // nothing is asked.
    CLasWellImport::Result r = import(false, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(r.tops + r.surveyStations + r.perforations + r.tests + r.corePlugs, 0);
    EXPECT_EQ(viking(), (QStringList{"1000.7", "990.5"}));

    // The sections and cores chosen: the changed records are named, the
    // unchanged ones not; No imports nothing, not even the curve the well
    // lost meanwhile.
    tdb->execute("DELETE FROM KV_DIGITAL_CURVE WHERE ID = 'GR'");
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(tdb.db());
    ui->answers = {kv::IdNo};
    r = import(true, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.keptStoredRows);
    EXPECT_EQ(r.message, "Nothing was imported: the rows the well holds were kept. Nothing was changed.");
    ASSERT_EQ(questions(), 1);
    for (const char* asked : {"1 formation top (1000.7: Viking", "1 core plug (1000.5-1000.6"})
        EXPECT_TRUE(question().contains(asked)) << asked << "\n" << question().toStdString();
    EXPECT_FALSE(question().contains("Colony")) << question().toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(tdb.db()), before);
    EXPECT_TRUE(kvtest::StoredCurveSamples(tdb.db(), "W1", "GR").empty());

    // Yes takes the file's top, and the TVD of the corrected depth goes with
    // it. The import ran twice (tried, then written): what it says is of the
    // one write.
    ui->answers = {kv::IdYes};
    r = import(true, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(viking(), (QStringList{"1000.2", "-1"}));
    // Only the top that moved is stored; the other the well held as it is.
    EXPECT_EQ(r.tops, 1);
    EXPECT_TRUE(r.message.contains(
        "1 formation top(s) the well held already at the file's depths: not stored again"))
        << r.message.toStdString();
    EXPECT_EQ(r.samples, 3);
    EXPECT_TRUE(r.message.contains("1 curve(s), 3 samples stored")) << r.message.toStdString();
    EXPECT_EQ(r.message.count("1 moved log top(s) had a log TVD of the old depth: it was cleared"), 1)
        << r.message.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "GR").size(), 3u);

    // A station's TVD corrected since: asked about, and kept on No.
    QByteArray withTvd = kSectionsFile;
    withTvd.replace(" AZI.DEG : a {F}\n", " AZI.DEG : a {F}\n TVD.M : t {F}\n");
    withTvd.replace("1000,1.5,120\n", "1000,1.5,120,999.9\n");
    Write("sections.las", withTvd);
    ui->answers = {kv::IdYes};
    ASSERT_TRUE(import(true, false).ok);
    tdb->execute("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET TV_DEPTH = 999.5");
    ui->answers = {kv::IdNo};
    r = import(true, false);
    EXPECT_TRUE(r.keptStoredRows) << r.message.toStdString();
    ASSERT_EQ(questions(), 1);
    EXPECT_TRUE(question().contains("1000")) << question().toStdString();
    EXPECT_EQ(Numbers("SELECT TV_DEPTH FROM KV_DIRECTIONAL_SURVEY_POINT"), QStringList{"999.5"});
}

// On a deviated well a moved log top takes the TVD of its new depth on the
// master survey, between the stations as every conversion of the program
// reads it.
TEST_F(LasWholeFile, AReplacedLogTopTakesTheTvdOfItsNewDepthOnTheMasterSurvey) {
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'SYSTEM')");
    for (const auto& [md, tvd, inclination] : {std::tuple{900.0, 900.0, 0.0}, {1100.0, 1080.0, 40.0}})
        tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                     "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', 'SYSTEM', ?, ?, ?, 90)",
                     {md, tvd, inclination});
    const QString path = Write("sections.las", kSectionsFile);
    auto import = [&] {
        CLasWellImport las(&tdb.db());
        EXPECT_TRUE(las.Read(path)) << las.Error().toStdString();
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = QStringList{"GR"};
        options.sections = true;
        ui->answers = {kv::IdYes};
        return las.Import(options);
    };
    ASSERT_TRUE(import().ok);
    tdb->execute("UPDATE KV_FORMATION SET LOG_TOP_MD = 1000.7, LOG_TOP_TVD = 990.5 WHERE FORMATION = 'Viking'");
    const CLasWellImport::Result r = import();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // On the minimum-curvature arc from 0 to 40 degrees (not the 990.18 of a
    // straight line between the stations), to the form's two decimals.
    EXPECT_EQ(Numbers("SELECT LOG_TOP_MD, LOG_TOP_TVD FROM KV_FORMATION WHERE FORMATION = 'Viking'"),
              (QStringList{"1000.2", "996.09"}));
    EXPECT_TRUE(
        r.message.contains("1 moved log top(s) took the log TVD of the new depth from the well's master survey"))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("cleared")) << r.message.toStdString();
}

// Files the reader can read in part, or not at all: what it keeps, leaves out
// or refuses is named with its line where the user imports.
TEST_F(LasWholeFile, RowsLeftOutRefusalsRepeatedDepthsAndMixedDepthUnitsAreNamedWithTheirLines) {
    const QByteArray head = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n"
                            " STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n";
    const QByteArray curves = "~Curve\n DEPT.M : d\n GR.API : g\n ILM.OHMM : m\n ILD.OHMM : d\n~A\n";
    // A row with asterisks where ILM and ILD go (the second, or the first):
    // it is left out, the others kept.
    const struct {
        QByteArray rows;
        const char* said;
    } stars[] = {
        {"1000 10 1 2\n1001 20 ****************\n1002 30 3 4\n",
         "data line 17 left out: it holds 3 values where 4 curves are defined (\"1001 20 ****************\")"},
        {"1001 20 ****************\n1000 10 1 2\n1002 30 3 4\n",
         "data line 16 left out: it holds 3 values where 4 curves are defined (\"1001 20 ****************\")"},
    };
    for (const auto& c : stars) {
        SCOPED_TRACE(c.said);
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(Write("stars.las", head + curves + c.rows))) << import.Error().toStdString();
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        const CLasWellImport::Result r = import.Import(options);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "ILD").size(), 2u);
        EXPECT_TRUE(r.message.contains(c.said)) << r.message.toStdString();
        EXPECT_TRUE(import.Findings().contains("Warning: data line left out")) << import.Findings().toStdString();
        EXPECT_FALSE(import.Findings().contains("the data lines hold")) << import.Findings().toStdString();
    }
    const struct {
        const char* name;
        QByteArray file;
        QStringList said; // in the refusal
    } refused[] = {
        {"every row one value too many",
         head + curves + "1000 10 1 2 9\n1001 20 1 2 9\n",
         {"The file holds no curve data to import:",
          "do not match: it holds 5 values where 4 curves are defined", "(line 16)"}},
        {"curve lines without a period",
         head + "~Curve\n DEPT M : d\n GR API : g\n~A\n1000 10\n1001 20\n",
         {"There is no curve information in this file:",
          "Data Line Error ( no period delimiter for MNEM) (line 11)",
          "Data Line Error ( no period delimiter for MNEM) (line 12)"}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        CLasWellImport import(&tdb.db());
        EXPECT_FALSE(import.Read(Write("bad.las", c.file)));
        for (const QString& s : c.said)
            EXPECT_TRUE(import.Error().contains(s)) << s.toStdString() << "\n" << import.Error().toStdString();
    }
    // Every depth 0: one row is stored, and the others are said to be left out.
    {
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        const CLasWellImport::Result r =
            ImportAll(head + "~Curve\n DEPT.M : d\n GR.API : g\n~A\n0.00 10\n0.00 11\n0.00 12\n0.00 13\n");
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("1 curve(s), 1 samples stored")) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("3 data row(s) repeat a depth read before (the first at line 15) and were not "
                                       "stored: each depth keeps its first row"))
            << r.message.toStdString();
    }
    // STOP in feet in a metre header: shown as it is and named.
    {
        QByteArray mixed = head + "~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 11\n1002 12\n";
        mixed.replace("STOP.M", "STOP.F");
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(Write("mixed.las", mixed))) << import.Error().toStdString();
        EXPECT_TRUE(import.HeaderText().contains("Stop: 1002 F")) << import.HeaderText().toStdString();
        EXPECT_TRUE(import.Findings().contains("Warning: the depth units disagree: STRT in M (line 5), STOP in F (line 6), "
                                               "STEP in M (line 7), the depth column DEPT in M (line 11); the depths are "
                                               "read in M."))
            << import.Findings().toStdString();
    }
}

// Drilling data indexed by time: the refusal says at once that renaming the
// titles is not enough, rather than after the renamed copy is refused.
TEST_F(LasWholeFile, DrillingDataInTimeSaysThatARenameAloneDoesNotHelp) {
    CLasWellImport import(&tdb.db());
    EXPECT_FALSE(import.Read(Write(
        "drill.las",
        "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.S 0 : s\n STOP.S "
        "10 : s\n"
        " STEP.S 10 : s\n NULL. -999.25 : n\n CTRY. CA : c\n~Drilling_Definition\n ETIM.S : t {F}\n"
        " BDEP.M : bit depth {F}\n~Drilling_Data | Drilling_Definition\n0,1000\n10,1001\n")));
    for (const char* said : {"~Drilling_Data (2 row(s) from line 14)",
                             "Renamed to the log's sections it would not import as curves either: "
                             "its first column holds times (ETIM in "
                             "S, line 12), not depths"})
        EXPECT_TRUE(import.Error().contains(said)) << said << "\n" << import.Error().toStdString();
}
