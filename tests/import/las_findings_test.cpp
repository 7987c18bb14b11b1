// What a LAS file holds, said and kept: the check names every inconsistency
// with its line and what the import does with it; two columns of one
// mnemonic are both imported; a decimal comma is offered as the decimal
// mark; a merge never changes a curve's unit or description and widens the
// curve's first scale; a value too large for a scale is limited, saying so.
#include "import/las3.h"
#include "import/las_field_fixtures.h"
#include "import/las_import_common.h"
#include "import/las_transfer.h"
#include "import/las_transfer_file.h"
#include "import/las_well_import.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using Samples = std::vector<std::pair<double, double>>;

class LasFindings : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')");
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Reads the file and imports `curves` (every one when empty) into W1.
    CLasWellImport::Result Import(const QByteArray& bytes, const QStringList& curves = {},
                                  std::map<QString, QString> targets = {}) {
        CLasWellImport import(&tdb.db());
        if (!import.Read(Write("f.las", bytes)))
            return {false, false, import.Error()};
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = curves.isEmpty() ? import.AllCurves() : curves;
        options.targets = std::move(targets);
        return import.Import(options);
    }
    QStringList Row(const QString& sql) {
        const auto rows = tdb->selectTexts(sql);
        return rows.empty() ? QStringList() : rows.front();
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

TEST_F(LasFindings, TheCheckNamesEachInconsistencyWithItsLineAndWhatTheImportDoes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* finding;
    } cases[] = {
        {"two SFLU", kvtest::TwoSfluFile(),
         "Warning: the curve SFLU is defined again (first at line 12); the import offers this one as SFLU:2 (line 14)"},
        {"no WRAP", kvtest::NoWrapFile(),
         "Warning: the ~Version section has no WRAP line; the data are read as one line per depth step (line 1)"},
        {"header beyond the data", kvtest::HeaderBeyondDataFile(),
         "Warning: STRT 0.05 (line 5) is not the first depth of the data, 12; the import takes the depths of the data "
         "(line 14)"},
        {"header beyond the data", kvtest::HeaderBeyondDataFile(),
         "Warning: STOP 136.6 (line 6) is not the last depth of the data, 12.2; the import takes the depths of the data "
         "(line 16)"},
        {"repeated depths", kvtest::RepeatedDepthsFile(4),
         "Warning: 9 data row(s) repeat a depth read before, the first 1670; the import keeps the first row of each depth "
         "(line 17)"},
        {"decimal comma", kvtest::DecimalCommaFile(),
         "Warning: the value \"123,420\" of SFLU is not a number: a decimal comma is the likely cause (1 value(s) of the "
         "curve); the import offers to read the comma as the decimal mark (line 16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLasWellImport import(nullptr);
        ui->answers = {kv::IdNo}; // the decimal comma is not read
        ASSERT_TRUE(import.Read(Write("f.las", c.bytes))) << import.Error().toStdString();
        EXPECT_TRUE(import.Findings().split('\n').contains(QString::fromUtf8(c.finding))) << import.Findings().toStdString();
    }
    // A file that agrees with itself has nothing to report.
    CLasWellImport plain(nullptr);
    ASSERT_TRUE(plain.Read(Write("plain.las", kvtest::SmallLasFile(" GR.GAPI : g\n", "1670 1\n1669.875 2\n1669.75 3\n"))));
    EXPECT_EQ(plain.Findings(), "");
}

TEST_F(LasFindings, TwoColumnsOfOneMnemonicAreBothImported) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("two.las", kvtest::TwoSfluFile())));
    EXPECT_EQ(import.AllCurves(), (QStringList{"SFLU", "GR", "SFLU:2"}));
    ASSERT_EQ(import.Curves().size(), 3u);
    EXPECT_EQ(import.Curves()[2].into, "SFLU_2");
    EXPECT_EQ(import.Curves()[2].description, "SHALLOW RESISTIVITY");
    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("3 curve(s), 9 samples stored")) << r.message.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "SFLU"), (Samples{{1669.75, 123.45}, {1669.875, 123.45}, {1670, 123.45}}));
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "SFLU_2"), (Samples{{1669.75, 125.45}, {1669.875, 125.45}, {1670, 125.45}}));
    EXPECT_EQ(Row("SELECT REMARK FROM KV_DIGITAL_CURVE WHERE ID = 'SFLU_2'"), QStringList{"SHALLOW RESISTIVITY"});
    // The second column goes where the user names it.
    const CLasWellImport::Result named = Import(kvtest::TwoSfluFile(), {"SFLU:2"}, {{"SFLU:2", "RSHAL"}});
    ASSERT_TRUE(named.ok) << named.message.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "RSHAL").size(), 3u);
    EXPECT_DOUBLE_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "RSHAL").front().second, 125.45);
}

TEST_F(LasFindings, ADecimalCommaIsReadAsTheDecimalMarkOnlyWhenTheUserAgrees) {
    // No: SFLU is left out, the reason names the value and its line.
    ui->answers = {kv::IdNo};
    CLasWellImport no(&tdb.db());
    ASSERT_TRUE(no.Read(Write("comma.las", kvtest::DecimalCommaFile())));
    EXPECT_EQ(no.AllCurves(), QStringList{"SFLA"});
    EXPECT_EQ(no.LeftOut(), QStringList{"SFLU (text values: \"123,420\" at line 16, a decimal comma)"});
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Decimal Comma");
    EXPECT_TRUE(ui->boxes[0].text.contains("the first \"123,420\" at line 16")) << ui->boxes[0].text.toStdString();
    // Yes: the value is read as 123.42 and the curve is imported whole.
    ui->answers = {kv::IdYes};
    const CLasWellImport::Result r = Import(kvtest::DecimalCommaFile());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("left out")) << r.message.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "SFLU"), (Samples{{1669.75, 123.45}, {1669.875, 123.42}, {1670, 123.45}}));
    // A curve with other text values besides is not offered.
    ui->boxes.clear();
    QByteArray mixed = kvtest::DecimalCommaFile();
    mixed.replace("1670.000 123.45 123.45", "1670.000 n/a 123.45");
    CLasWellImport other(&tdb.db());
    ASSERT_TRUE(other.Read(Write("mixed.las", mixed)));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(other.AllCurves(), QStringList{"SFLA"});
}

TEST_F(LasFindings, AMergeKeepsTheCurvesUnitAndDescriptionConvertsOrAsks) {
    const QByteArray first = kvtest::SmallLasFile(" RHOB.K/M : bulk density\n GR.GAPI : gamma ray\n DT.US/M : sonic\n",
                                                  "1670 2500 90 300\n1669.875 2510 91 301\n1669.75 2520 92 302\n");
    ASSERT_TRUE(Import(first).ok);
    struct Case {
        const char* name;
        QByteArray curveLines;
        const char* curve;
        const char* depth; // of the file's one sample
        int answer;        // to the question, when one is asked
        bool asked;
        bool stored;  // the file's sample is in the well's curve
        double value; // ... with this value
        const char* said;
    } cases[] = {
        {"unknown unit, merged on Yes", " RHOB.K/M3 : density\n", "RHOB", "1669.5", kv::IdYes, true, true, 2600,
         "RHOB: merged into RHOB as they are; the curve keeps its unit K/M (the file gives K/M3)."},
        {"unknown unit, left out on No", " RHOB.K/M3 : density\n", "RHOB", "1669.4", kv::IdNo, true, false, 0,
         "left out: RHOB (in K/M3, the well's curve RHOB in K/M)"},
        {"one kind: converted", " DT.US/FT : sonic\n", "DT", "1669.3", kv::IdYes, false, true, 2600 / 0.3048,
         "DT: its values converted from US/FT to US/M, the unit of the well's curve DT."},
        {"another kind: refused", " GR.US/M : dummy data\n", "GR", "1669.2", kv::IdYes, false, false, 0,
         "the curve GR (US/M) cannot be merged into the well's curve GR (GAPI)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        ui->answers = {c.answer};
        const QByteArray depth(c.depth);
        const CLasWellImport::Result r =
            Import(kvtest::SmallLasFile(c.curveLines, depth + " 2600\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                                        " STRT.M " + depth + " : s\n STOP.M " + depth + " : s\n STEP.M 0 : s\n"));
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.said))) << r.message.toStdString();
        EXPECT_EQ(!ui->boxes.empty() && ui->boxes[0].caption == "Curve Units", c.asked);
        const Samples stored = kvtest::StoredCurveSamples(tdb.db(), "W1", c.curve);
        const auto at = std::find_if(stored.begin(), stored.end(), [&](const auto& s) { return s.first == depth.toDouble(); });
        EXPECT_EQ(at != stored.end(), c.stored);
        if (c.stored && at != stored.end())
            EXPECT_NEAR(at->second, c.value, 1e-9);
    }
    // No merge changed a unit or a description.
    for (const auto& [id, unit, remark] : {std::tuple{"RHOB", "K/M", "bulk density"}, std::tuple{"GR", "GAPI", "gamma ray"},
                                           std::tuple{"DT", "US/M", "sonic"}})
        EXPECT_EQ(Row(QStringLiteral("SELECT UNITS, REMARK FROM KV_DIGITAL_CURVE WHERE ID = '%1'").arg(id)),
                  (QStringList{unit, remark}));
}

TEST_F(LasFindings, MergedSamplesWidenTheFirstScaleOrAreOfferedOne) {
    // GR's first import: 92 to 96 API, and its first scale of them.
    ASSERT_TRUE(Import(kvtest::SmallLasFile(" GR.GAPI : g\n", "1670 92\n1669.875 94\n1669.75 96\n")).ok);
    const QStringList first = Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'");
    ASSERT_EQ(first.size(), 2);
    QByteArray shallow;
    for (int i = 0; i <= 60; ++i)
        shallow += QByteArray::number(12 + i * 0.1, 'f', 1) + ' ' + QByteArray::number(41 + (i * 82) / 60) + '\n';
    const QByteArray more = kvtest::SmallLasFile(" GR.GAPI : g\n", shallow, " VERS. 2.0 : v\n WRAP. NO : w\n",
                                                 " STRT.M 12 : s\n STOP.M 18 : s\n STEP.M 0.1 : s\n");
    const CLasWellImport::Result widened = Import(more);
    ASSERT_TRUE(widened.ok) << widened.message.toStdString();
    const QStringList wide = Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'");
    ASSERT_EQ(wide.size(), 2);
    EXPECT_LE(wide[0].toDouble(), 41);
    EXPECT_GE(wide[1].toDouble(), 123);
    EXPECT_TRUE(widened.message.contains(QStringLiteral("GR: its first scale widened from %1 to %2 to")
                                             .arg(first[0].toDouble())
                                             .arg(first[1].toDouble())))
        << widened.message.toStdString();
    // A scale the user set is not changed: the wider one is offered.
    tdb->execute("UPDATE KV_DIGITAL_CURVE_SCALE SET LEFT_SCALE = 60, RIGHT_SCALE = 110 WHERE CURVE_ID = 'GR'");
    const CLasWellImport::Result offered =
        Import(kvtest::SmallLasFile(" GR.GAPI : g\n", "1700 10\n1700.1 200\n1700.2 20\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                                    " STRT.M 1700 : s\n STOP.M 1700.2 : s\n STEP.M 0.1 : s\n"));
    ASSERT_TRUE(offered.ok) << offered.message.toStdString();
    EXPECT_EQ(Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'")[0].toDouble(), 60);
    EXPECT_TRUE(offered.message.contains("GR: the samples reach beyond its scale 60 to 110; a scale of"))
        << offered.message.toStdString();
}

TEST(LasTransferScale, AValueTooLargeForAScaleIsLimitedNamingTheCurve) {
    // A fuzzer's find: a wrapped file with one value of 8.9e36, read whole.
    QFile file(QStringLiteral(KV_LAS_DATA_DIR "/transfer/huge_value_wrapped.las"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CDTTransferData d;
    CDTLASFileSource f;
    f.data = &d;
    f.SetReadBuffer(file.readAll().mid(1)); // after the fuzz target's mode byte
    ASSERT_TRUE(f.ReadHeader()) << d.errorText.toStdString();
    ASSERT_TRUE(f.ReadAllData()) << d.errorText.toStdString();
    ASSERT_TRUE(f.AddScaleRanges());
    ASSERT_EQ(d.notes.size(), 1);
    EXPECT_TRUE(d.notes[0].startsWith("The values of ")) << d.notes[0].toStdString();
    EXPECT_TRUE(d.notes[0].contains("its scale range is limited to -1e+15 to 1e+15")) << d.notes[0].toStdString();
    for (const CDTScaleRange& r : d.scaleRanges) {
        EXPECT_LE(r.high, 1e15);
        EXPECT_GE(r.low, -1e15);
    }
}

} // namespace
