// The LAS reader program's whole-file import loses nothing without a word:
// every core data section stored, the sections and rows it does not store
// named with why, a text among a curve's numbers a gap, a curve of nulls left
// out, the header taken only from a file of the same well, depths without
// STRT/STOP named, and a first scale that follows the stored samples.
#include "common/dyna_database.h"
#include "import/las_field_fixtures.h"
#include "import/las_well_import.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
                                 "~Perforations_Data | Perforations_Definition\n1001,1001.5\n";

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
    QStringList Row(const QString& sql) { return tdb->selectTexts(sql).front(); }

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
                             "not imported: ~tops_data (2 row(s), line 35): formation tops",
                             "not imported: ~inclinometry_data (1 row(s), line 42): survey stations",
                             "not imported: ~perforations_data (1 row(s), line 47): perforations are imported "
                             "with Import > Perforations"})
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
    EXPECT_EQ(r.headerFields, (QStringList{"OPERATOR", "SURFACE_LOCATION", "COUNTRY"}));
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

    // A file refused before its version is read shows no header of zeros.
    QByteArray utf16("\xff\xfe", 2);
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
    // A scale a user set stays as it is.
    tdb->execute("UPDATE KV_DIGITAL_CURVE_SCALE SET LEFT_SCALE = 0, RIGHT_SCALE = 500 WHERE CURVE_ID = 'DT'");
    r = ImportAll(DtFile(1000, {122, 124, 126}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ends(), (std::pair{0.0, 500.0}));
    EXPECT_FALSE(r.message.contains("scale narrowed"));
}
