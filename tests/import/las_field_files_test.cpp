// LAS files as they come from the field, through the reader and the LAS
// reader program's import on the test database: a wrapped survey file
// unwrapped and imported whole with its feet converted, well items that
// begin with digits, a LAS 1.2 well section, a curve name backups cannot
// carry, a non-numeric index column, data lines shorter than ~C, and the
// first scale a new curve gets; what a file holds, said and kept: the check
// names every inconsistency with its line and what the import does with it,
// two columns of one mnemonic are both imported, a decimal comma is offered
// as the decimal mark, a merge never changes a curve's unit or description
// and widens its first scale, a value too large for a scale is limited.
#include "common/xy_binary.h"
#include "schema/replaced_rows.h"
#include "import/las3.h"
#include "import/las_field_fixtures.h"
#include "import/las_fixtures.h"
#include "import/las_import_common.h"
#include "import/las_transfer.h"
#include "import/las_transfer_db.h"
#include "import/las_transfer_file.h"
#include "import/las_unwrap_joiner.h"
#include "import/las_well_import.h"
#include "schema/digital_curve_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

namespace {

std::vector<std::pair<double, double>> StoredSamples(kvtest::TestDatabase& tdb, const QString& uwi, const QString& id) {
    return kvtest::StoredCurveSamples(tdb.db(), uwi, id);
}

TEST(LasFieldFiles, TheSurveyFileUnwrapsWithItsCaseAndOneLinePerStep) {
    CLasUnwrapJoiner::ScanResult result;
    const std::string out = CLasUnwrapJoiner::UnwrapText(kvtest::WrappedSurveyFile().toStdString(), result);
    ASSERT_EQ(result, CLasUnwrapJoiner::kScanOk);
    const QString copy = QString::fromStdString(out);
    EXPECT_TRUE(copy.contains("WRAP.                              NO:   One line per depth step\n"));
    EXPECT_FALSE(copy.contains("YES", Qt::CaseInsensitive)) << out;
    // Names and header texts keep their case.
    for (const char* kept : {"Kansas Survey Co.", "\nIdGr .UNIT : curve IdGr\n", "~A  Depth\n", "\nDept .FT"})
        EXPECT_TRUE(copy.contains(QLatin1String(kept))) << kept;
    const QStringList data = copy.section("~A  Depth\n", 1).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(data.size(), kvtest::kSurveySteps);
    for (const QString& line : data)
        EXPECT_EQ(line.split(' ', Qt::SkipEmptyParts).size(), 26) << line.toStdString();
    EXPECT_TRUE(data.back().startsWith("1784.50   12.0000 22.0000 ")) << data.back().toStdString();
}

TEST(LasFieldFiles, UnwrapFindsTheWrapItemByItsMnemonicAndSkipsBlankDataLines) {
    struct Case {
        const char* wrapLine;
        CLasUnwrapJoiner::ScanResult result;
    } cases[] = {
        {" WRAP . YES : w\n", CLasUnwrapJoiner::kScanOk},
        {" wrap.yes : w\n", CLasUnwrapJoiner::kScanOk},
        {" WRAP .   NO : w\n", CLasUnwrapJoiner::kNotWrapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrapLine);
        // A comment that speaks of wrapping is no WRAP item.
        const std::string text = std::string("~V\n# unwrapped copies are made by the utility\n VERS . 2.0 : v\n") +
                                 c.wrapLine + "~C\n DEPT.M : d\n A.M : a\n B.M : b\n C.M : c\n D.M : d\n~A\n"
                                              "100.0\n1 2 3 4\n\n100.5\n5 6 7 8\n";
        CLasUnwrapJoiner::ScanResult result;
        const std::string out = CLasUnwrapJoiner::UnwrapText(text, result);
        EXPECT_EQ(result, c.result);
        if (result != CLasUnwrapJoiner::kScanOk)
            continue;
        EXPECT_NE(out.find("~A\n100.0 1 2 3 4\n100.5   5 6 7 8\n"), std::string::npos) << out;
        EXPECT_EQ(out.find(c.wrapLine), std::string::npos);
    }
}

TEST(LasFieldFiles, WellItemsKeepTheirTextAndLas12ValuesComeFromAfterTheColon) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* uwi;
        const char* well;
        const char* company;
        const char* field;
        double strt;
    } cases[] = {
        {"digits", kvtest::DigitItemsFile(), "4021-118", "3-14", "ABC", "", 0.05},
        {"LAS 1.2", kvtest::Las12File(), "4021-118", "ANY ET AL 3-14", "ANY OIL COMPANY LTD.", "EDAM", 100.0},
        {"survey", kvtest::WrappedSurveyFile(), "12-345-67890", "1-28", "Kansas Survey Co.", "Wildcat", 1783.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLas3 las;
        ASSERT_EQ(las.Parse(c.bytes, QString::fromLatin1(c.name)), 1) << las.GetErrorText().toStdString();
        EXPECT_EQ(las.GetWellText(Clas3Header::UWI), c.uwi);
        EXPECT_EQ(las.GetWellText(Clas3Header::WELL), c.well);
        EXPECT_EQ(las.GetWellText(Clas3Header::COMP), c.company);
        EXPECT_EQ(las.GetWellText(Clas3Header::FLD), c.field);
        EXPECT_DOUBLE_EQ(las.GetHeader().m_items[Clas3Header::STRT].m_number, c.strt);
    }
    CLas3 las;
    ASSERT_EQ(las.Parse(kvtest::DigitItemsFile(), "digits"), 1);
    EXPECT_EQ(las.GetWellText(Clas3Header::API), "42-501");
    EXPECT_DOUBLE_EQ(las.GetNullValue(), -99999);
    CLas3 old;
    ASSERT_EQ(old.Parse(kvtest::Las12File(), "1.2"), 1);
    EXPECT_EQ(old.GetHeader().m_items[Clas3Header::COMP].m_description, "COMPANY");
    EXPECT_EQ(old.GetWellText(Clas3Header::PROV), "SASKATCHEWAN");
    EXPECT_EQ(old.GetHeader().m_items[Clas3Header::STRT].m_unit, "M");
}

TEST(LasFieldFiles, CurveNamesAreOfferedInTextsBackupsCanCarry) {
    EXPECT_EQ(kv::las::CarriedText("GR"), "GR");
    EXPECT_EQ(kv::las::CarriedText(QString::fromUtf8("Dichte \u00e9")), QString::fromUtf8("Dichte \u00e9"));
    EXPECT_EQ(kv::las::CarriedText(QString::fromUtf8("\u0150RHOB")), "ORHOB"); // O with double acute: its O
    EXPECT_EQ(kv::las::CarriedText(kvtest::Utf8CurveName()), "_B");
    EXPECT_EQ(kv::las::CarriedText(QString::fromUtf8("G\U0001F600R")), "G_R");
    EXPECT_EQ(kv::las::CarriedCurveId(kvtest::Utf8CurveName(), 3), "_B");
    EXPECT_EQ(kv::las::CarriedCurveId(QString::fromUtf8("\u043f\u043b"), 3), "CURVE_3");
}

TEST(LasFieldFiles, TheFirstScaleSpansTheBulkOfTheSamplesInRoundSteps) {
    // A gamma ray of 0 to 150 API with 30 spikes of -2324.28 at the top.
    std::vector<double> gamma(30, -2324.28);
    for (int i = 0; i < 3000; ++i)
        gamma.push_back(5 + (i % 140));
    // The same reading at the top and the bottom of a real well, in 7% of the samples.
    std::vector<double> filled(160, -2324.28);
    for (int i = 0; i < 2500; ++i)
        filled.push_back(5 + (i % 140));
    filled.insert(filled.end(), 40, -2324.28);
    struct Case {
        const char* name;
        std::vector<double> values;
        const char* left;
        const char* right;
    } cases[] = {
        {"gamma with spikes", gamma, "0", "150"},
        {"gamma with a filler reading", filled, "0", "150"},
        {"density", {2.05, 2.31, 2.42, 2.53, 2.71, 2.88}, "2.0", "3.0"},
        {"negative", {-42, -30, -12, -3}, "-45", "0"},
        {"one value", {100, 100, 100}, "95", "105"},
        {"no value", {}, "0", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [left, right] = CDTLASODBCSource::FirstScale(c.values);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(LasFieldFiles, ShortDataLinesKeepTheirColumnsAndNameTheRest) {
    CLas3 las;
    const QByteArray bytes = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1 : s\n STOP.M 2 : s\n"
                             " STEP.M 1 : s\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n DT.US/M : t\n"
                             " SP.MV : s\n~A\n1 10 100\n2 20 200\n";
    ASSERT_EQ(las.Parse(bytes, "short"), 1) << las.GetErrorText().toStdString();
    EXPECT_TRUE(las.GetErrorText().contains("the data lines hold 3 values; no data for SP"))
        << las.GetErrorText().toStdString();
    const Clas3DataSet& data = las.GetCurves()->m_dataSets.at(0);
    ASSERT_EQ(data.m_columns.size(), 3u);
    EXPECT_DOUBLE_EQ(data.m_columns[2].Number(1), 200);
    // A line of another width still refuses the block.
    CLas3 bad;
    bad.Parse(bytes + "3 30\n", "ragged");
    EXPECT_TRUE(bad.GetCurves()->m_dataSets.empty());
    EXPECT_FALSE(bad.GetCurves()->m_rejected.empty());
}

// Numbers run together into more values than the line has curves cannot be
// told apart: the line is refused by name, nothing read past the curves.
TEST(LasFieldFiles, NumbersRunTogetherBeyondTheCurvesAreRefused) {
    CLas3 las;
    const QByteArray bytes = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n"
                             " GR.API : g\n DT.US/M : t\n~A\n1 10 100\n2 20-30-40-50\n";
    las.Parse(bytes, "beyond");
    EXPECT_TRUE(las.GetErrorText().contains("do not match")) << las.GetErrorText().toStdString();
}

// A curve's samples come out shallowest first whichever way the log was run;
// of two rows at one depth the one earlier in the file is kept.
TEST(LasFieldFiles, SamplesComeInDepthOrderAndTheFirstOfEqualDepthsStays) {
    const struct {
        const char* name;
        const char* rows;
        std::vector<std::pair<double, double>> expected;
    } cases[] = {
        {"down", "1 10\n2 20\n2 21\n3 30\n", {{1, 10}, {2, 20}, {3, 30}}},
        {"up", "3 30\n2 20\n1 10\n", {{1, 10}, {2, 20}, {3, 30}}},
        {"up with a repeat", "3 30\n2 20\n2 21\n1 10\n", {{1, 10}, {2, 20}, {3, 30}}},
        {"mixed", "2 20\n1 10\n3 30\n1 11\n", {{1, 10}, {2, 20}, {3, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLas3 las;
        const QByteArray bytes = QByteArray("~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n"
                                            "~Curve\n DEPT.M : d\n GR.API : g\n~A\n") +
                                 c.rows;
        ASSERT_EQ(las.Parse(bytes, "order"), 1) << las.GetErrorText().toStdString();
        std::vector<std::pair<double, double>> samples;
        QString why;
        ASSERT_TRUE(kv::las::CollectCurveSamples(las, QStringLiteral("GR"), samples, why)) << why.toStdString();
        EXPECT_EQ(samples, c.expected);
    }
}

class LasFieldImport : public ::testing::Test {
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
    CLasWellImport::Result ImportAll(CLasWellImport& import) {
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        return import.Import(options);
    }
    QStringList Row(const QString& sql) {
        const auto rows = tdb->selectTexts(sql);
        return rows.empty() ? QStringList() : rows.front();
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

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

TEST_F(LasFieldImport, TheWrappedSurveyFileImportsWholeWithItsFeetConverted) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("survey.las", kvtest::WrappedSurveyFile()))) << import.Error().toStdString();
    EXPECT_TRUE(import.WasUnwrapped());
    EXPECT_EQ(import.AllCurves(), kvtest::SurveyCurveNames());
    EXPECT_TRUE(import.HeaderText().contains("Well name: 1-28\n"));
    ui->answers = {kv::IdYes, kv::IdYes}; // another well's file; convert the feet
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.curves, 25);
    EXPECT_EQ(r.depths, kv::las::DepthChoice::Convert);
    const QStringList names = kvtest::SurveyCurveNames();
    for (int k = 1; k <= names.size(); ++k) {
        SCOPED_TRACE(names[k - 1].toStdString());
        const auto stored = StoredSamples(tdb, "W1", names[k - 1]);
        ASSERT_EQ(stored.size(), std::size_t(kvtest::kSurveySteps));
        for (int s = 0; s < kvtest::kSurveySteps; ++s) {
            EXPECT_NEAR(stored[std::size_t(s)].first, kvtest::SurveyDepthFeet(s) * 0.3048, 1e-9);
            EXPECT_DOUBLE_EQ(stored[std::size_t(s)].second, kvtest::SurveyValue(k, s));
        }
    }
    EXPECT_EQ(Row("SELECT DEPTH_UNITS, UNITS FROM KV_DIGITAL_CURVE WHERE ID = 'Rhob'"), (QStringList{"m", "UNIT"}));
    // Another well's header fills none of this well's fields.
    EXPECT_EQ(Row("SELECT COALESCE(WELL_NAME, ''), COALESCE(OPERATOR, ''), COALESCE(ASSIGNED_FIELD, '') FROM KV_WELL "
                  "WHERE UWI = 'W1'"),
              (QStringList{"", "", ""}));
    EXPECT_TRUE(r.headerFields.isEmpty());
}

TEST_F(LasFieldImport, ALas12HeaderFillsTheWellWithItsValues) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("old.las", kvtest::Las12File()))) << import.Error().toStdString();
    EXPECT_TRUE(import.HeaderText().startsWith("UWI: 4021-118\nWell name: ANY ET AL 3-14\nCompany: ANY OIL")) << import.HeaderText().toStdString();
    // Into the well the file is of.
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('4021-118', 'Metric')");
    CLasWellImport::Options options;
    options.uwi = "4021-118";
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Row("SELECT WELL_NAME, OPERATOR, ASSIGNED_FIELD, PROVINCE_STATE FROM KV_WELL WHERE UWI = '4021-118'"),
              (QStringList{"ANY ET AL 3-14", "ANY OIL COMPANY LTD.", "EDAM", "SASKATCHEWAN"}));
    EXPECT_EQ(StoredSamples(tdb, "4021-118", "GR").size(), 3u);
}

TEST_F(LasFieldImport, ACurveNamedOutsideWindows1252IsOfferedANameBackupsCarry) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("utf8.las", kvtest::Utf8CurveFile()))) << import.Error().toStdString();
    ASSERT_EQ(import.Curves().size(), 2u);
    EXPECT_EQ(import.Curves()[1].mnemonic, kvtest::Utf8CurveName());
    EXPECT_EQ(import.Curves()[1].into, "_B");
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Row("SELECT ID, UNITS, REMARK FROM KV_DIGITAL_CURVE WHERE ID = '_B'"),
              (QStringList{"_B", "g/cm3", "_________"}));
    EXPECT_EQ(StoredSamples(tdb, "W1", "_B"), (std::vector<std::pair<double, double>>{{500, 2.31}, {500.5, 2.42}, {501, 2.53}}));
    // A name typed for it that backups cannot carry is refused, saying why.
    tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
    CLasWellImport::Options options;
    options.uwi = "W1";
    options.curves = {kvtest::Utf8CurveName()};
    options.targets[kvtest::Utf8CurveName()] = kvtest::Utf8CurveName();
    const CLasWellImport::Result refused = import.Import(options);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains("Windows-1252")) << refused.message.toStdString();
    EXPECT_EQ(Row("SELECT COUNT(*) FROM KV_DIGITAL_CURVE").value(0), "0");
    // Two names carried alike are offered apart.
    CLasWellImport two(&tdb.db());
    QByteArray bytes = kvtest::Utf8CurveFile();
    bytes.replace("\n~A\n", "\n" + QString::fromUtf8("\u03c3B").toUtf8() + " .g/cm3 : s\n~A\n");
    bytes.replace(" 2.31\n", " 2.31 1\n").replace(" 2.42\n", " 2.42 2\n").replace(" 2.53\n", " 2.53 3\n");
    ASSERT_TRUE(two.Read(Write("two.las", bytes))) << two.Error().toStdString();
    ASSERT_EQ(two.Curves().size(), 3u);
    EXPECT_EQ(two.Curves()[1].into, "_B");
    EXPECT_EQ(two.Curves()[2].into, "_B_2");
}

TEST_F(LasFieldImport, ATimeIndexIsLeftOutAndTheDepthColumnTakesItsPlace) {
    const QByteArray bytes = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.S 0 : s\n STOP.S 2 : s\n"
                             " STEP.S 1 : s\n NULL. -999.25 : n\n~Curve\n TIME.hh:mm:ss : time\n DEPT.M : depth\n"
                             " GR.API : g\n~A\n00:00:00 1000.0 10\n00:00:01 1000.5 20\n00:00:02 1001.0 30\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("time.las", bytes))) << import.Error().toStdString();
    EXPECT_EQ(import.AllCurves(), QStringList{"GR"});
    EXPECT_EQ(import.LeftOut(), QStringList{"TIME (text values)"});
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("- left out: TIME (text values)")) << r.message.toStdString();
    EXPECT_EQ(StoredSamples(tdb, "W1", "GR"), (std::vector<std::pair<double, double>>{{1000, 10}, {1000.5, 20}, {1001, 30}}));
}

TEST_F(LasFieldImport, ANewCurveGetsItsFirstScaleFromTheBulkOfItsSamples) {
    QByteArray bytes = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 0 : s\n STOP.M 99.9 : s\n"
                       " STEP.M 0.1 : s\n NULL. -99999 : n\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n";
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray::number(i * 0.1, 'f', 1) + ' ' +
                 (i < 70 || i >= 980 ? QByteArray("-2324.28") : i % 50 == 0 ? QByteArray("-99999") : QByteArray::number(20 + i % 110)) +
                 '\n';
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("spikes.las", bytes))) << import.Error().toStdString();
    ASSERT_TRUE(ImportAll(import).ok);
    const QStringList scale = Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'");
    ASSERT_EQ(scale.size(), 2);
    EXPECT_DOUBLE_EQ(scale[0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(scale[1].toDouble(), 150);
}

// ---- what a file holds, said and kept ------------------------------------

using Samples = std::vector<std::pair<double, double>>;

TEST_F(LasFieldImport, TheCheckNamesEachInconsistencyWithItsLineAndWhatTheImportDoes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* finding;
    } cases[] = {
        {"two SFLU", kvtest::TwoSfluFile(),
         "Warning: the curve SFLU is defined again (first at line 12); the import offers this one "
         "as SFLU:2, into the curve SFLU_2 (line 14)"},
        {"no WRAP", kvtest::NoWrapFile(),
         "Warning: the ~Version section has no WRAP line; the data are read as one line per depth "
         "step (line 1)"},
        {"header beyond the data", kvtest::HeaderBeyondDataFile(),
         "Warning: STRT 0.05 (line 5) is not the first depth of the data, 12; the import takes the "
         "depths of the data "
         "(line 14)"},
        {"header beyond the data", kvtest::HeaderBeyondDataFile(),
         "Warning: STOP 136.6 (line 6) is not the last depth of the data, 12.2; the import takes "
         "the depths of the data "
         "(line 16)"},
        {"repeated depths", kvtest::RepeatedDepthsFile(4),
         "Warning: 9 data row(s) repeat a depth read before, the first 1670; the import keeps the "
         "first row of each depth "
         "(line 17)"},
        {"decimal comma", kvtest::DecimalCommaFile(),
         "Warning: the value \"123,420\" of SFLU is not a number: a decimal comma is the likely "
         "cause (1 value(s) of the "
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

TEST_F(LasFieldImport, TwoColumnsOfOneMnemonicAreBothImported) {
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

TEST_F(LasFieldImport, ADecimalCommaIsReadAsTheDecimalMarkOnlyWhenTheUserAgrees) {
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

// A curve as Add Curve leaves it holds no sample: filling it writes over
// nothing, so it is not asked about; a curve holding samples still is, and No
// keeps both as they were.
TEST_F(LasFieldImport, ACurveThatHoldsNoSampleYetIsFilledWithoutAQuestion) {
    ASSERT_TRUE(Import(kvtest::SmallLasFile(" RHOB.K/M3 : density\n", "1670 2500\n1669.875 2510\n1669.75 2520\n")).ok);
    const auto addEmpty = [&] {
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE WHERE ID = 'GR'");
        tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, NULL_VALUE) VALUES ('W1', 'GR', 'GAPI', -999.25)");
    };
    const QByteArray file = kvtest::SmallLasFile(" GR.GAPI : gamma\n RHOB.K/M3 : density\n",
                                                 "1670 90 2600\n1669.875 91 2610\n1669.75 92 2620\n");
    const auto asked = [&] {
        QString text;
        for (const kvtest::ShownBox& b : ui->boxes)
            if (b.caption == kv::kReplaceStoredDataCaption)
                text += b.text;
        return text;
    };
    // The empty curve alone.
    addEmpty();
    ui->boxes.clear();
    CLasWellImport::Result r = Import(file, {"GR"});
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(asked(), "");
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "GR"), (Samples{{1669.75, 92}, {1669.875, 91}, {1670, 90}}));
    // Beside a curve that holds samples: only that one is named, and No keeps both.
    addEmpty();
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    r = Import(file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(asked().contains("RHOB")) << asked().toStdString();
    EXPECT_FALSE(asked().contains("(GR")) << asked().toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "GR"), Samples{});
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "RHOB"), (Samples{{1669.75, 2520}, {1669.875, 2510}, {1670, 2500}}));
}

TEST_F(LasFieldImport, AMergeKeepsTheCurvesUnitAndDescriptionConvertsOrAsks) {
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

// Curve IDs are one whatever their letter case, so a file's SFLU meets the
// well's Sflu: of one kind it merges into Sflu; of another it goes into a
// curve of its own, the same one on the next import, and the user is told.
// A name the user typed is the user's: of another kind it is refused.
TEST_F(LasFieldImport, ANameAlikeButForLetterCaseMergesOnlyACurveOfOneKind) {
    ASSERT_TRUE(Import(kvtest::SmallLasFile(" Sflu.K/M3 : density\n", "1670 2500\n1669.875 2510\n1669.75 2520\n")).ok);
    struct Case {
        const char* name;
        QByteArray curveLine;
        const char* depth;  // of the file's one sample, 2600
        const char* typed;  // the curve it goes into, as typed (none: the one proposed)
        const char* curve;  // the well's curve that holds the sample (none: no curve does)
        const char* said;
    } cases[] = {
        {"one kind: merged", " SFLU.G/CC : density\n", "1669.5", nullptr, "Sflu",
         "SFLU: merged into the well's curve Sflu (the names differ only in letter case)."},
        {"another kind: a curve of its own", " SFLU.OHMM : resistivity\n", "1669.4", nullptr, "SFLU_2",
         "SFLU (OHMM) went into a curve of its own, SFLU_2: the well's curve Sflu differs from it only in letter case "
         "and is in K/M3."},
        {"again: the same curve of its own", " SFLU.OHMM : resistivity\n", "1669.3", nullptr, "SFLU_2",
         "SFLU (OHMM) went into a curve of its own, SFLU_2"},
        {"typed: refused", " SFLU.OHMM : resistivity\n", "1669.2", "sflu", nullptr,
         "the curve SFLU (OHMM) cannot be merged into the well's curve Sflu (K/M3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        const QByteArray depth(c.depth);
        std::map<QString, QString> targets;
        if (c.typed)
            targets["SFLU"] = QString::fromLatin1(c.typed);
        const CLasWellImport::Result r =
            Import(kvtest::SmallLasFile(c.curveLine, depth + " 2600\n", " VERS. 2.0 : v\n WRAP. NO : w\n",
                                        " STRT.M " + depth + " : s\n STOP.M " + depth + " : s\n STEP.M 0 : s\n"),
                   {}, targets);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.said))) << r.message.toStdString();
        // No unit question; a merge into stored samples is asked about as every such write (Yes here).
        for (const auto& box : ui->boxes)
            EXPECT_EQ(box.caption, kv::kReplaceStoredDataCaption) << box.text.toStdString();
        for (const char* id : {"Sflu", "SFLU_2"}) {
            const Samples stored = kvtest::StoredCurveSamples(tdb.db(), "W1", id);
            const bool holds = std::any_of(stored.begin(), stored.end(), [&](const auto& s) {
                return s.first == depth.toDouble();
            });
            EXPECT_EQ(holds, c.curve && qstrcmp(c.curve, id) == 0) << id;
        }
    }
    // Sflu keeps its spelling and unit; no third curve was made.
    EXPECT_EQ(tdb->selectTexts("SELECT ID, UNITS FROM KV_DIGITAL_CURVE ORDER BY ID"),
              (std::vector<QStringList>{{"Sflu", "K/M3"}, {"SFLU_2", "OHMM"}}));
}

TEST_F(LasFieldImport, MergedSamplesWidenTheFirstScaleOrAreOfferedOne) {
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
    EXPECT_TRUE(
        widened.message.contains(QStringLiteral("GR: its first scale widened from (%1 to %2) to (")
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
    EXPECT_TRUE(offered.message.contains(
        "GR: the samples reach beyond its scale (60 to 110); a scale of ("))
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

// A depth is stored in the well's metres whatever length unit the file gives
// it in (tenths of an inch as a logging company writes them, inches,
// centimetres), asked first when the well does not store that unit; a unit
// that is no length the import knows is named by the check, which refuses
// the file before any question, and nothing is stored.
TEST_F(LasFieldImport, ADepthUnitIsConvertedToTheWellsOrRefusedByName) {
    const struct {
        const char* unit;
        double metres; // 0: refused
        bool asked;
    } cases[] = {{"M", 1, false},        {"FT", 0.3048, true}, {"F", 0.3048, true},  {"IN", 0.0254, true},
                 {".1IN", 0.00254, true}, {"CM", 0.01, true},   {"MM", 0.001, true},  {"KFT", 0, false},
                 {"метер", 0, false}};
    for (const auto& c : cases) {
        const QString unit = QString::fromUtf8(c.unit);
        SCOPED_TRACE(unit.toStdString());
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        const QByteArray las = ("~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT." + unit + " 986904 :\nSTOP." + unit +
                                " 986880 :\nSTEP." + unit + " -12 :\nNULL. -999.25 :\nUWI . W1 :\n~C\nDEPT." + unit +
                                " :\nURAN.PPM :\n~A\n986904 0.0\n986892 0.8\n986880 0.86\n")
                                   .toUtf8();
        CLasWellImport import(&tdb.db());
        const bool read = import.Read(Write("unit.las", las));
        if (c.metres == 0) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(import.Findings().contains("\"" + unit + "\"")) << import.Findings().toStdString();
            EXPECT_TRUE(import.Error().contains("\"" + unit + "\"")) << import.Error().toStdString();
            EXPECT_TRUE(import.AllCurves().isEmpty());
            EXPECT_TRUE(ui->boxes.empty());
            continue;
        }
        ASSERT_TRUE(read) << import.Error().toStdString();
        ui->answers = {kv::IdYes}; // convert
        const CLasWellImport::Result r = ImportAll(import);
        EXPECT_EQ(ui->boxes.size(), c.asked ? 1u : 0u);
        const auto stored = StoredSamples(tdb, "W1", "URAN");
        EXPECT_FALSE(import.Findings().contains(unit)) << import.Findings().toStdString();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_NEAR(stored.front().first, 986880 * c.metres, 1e-6);
        EXPECT_NEAR(stored.back().first, 986904 * c.metres, 1e-6);
    }
}

// The check names a header item given twice; the units question names the
// file's unit as the file writes it, not as the stored text carries it.
TEST_F(LasFieldImport, TheCheckNamesAnItemGivenTwiceAndTheQuestionTheFilesOwnUnit) {
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'DT', 'US/M')");
    const QByteArray las = QString::fromUtf8("~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 1670 :\nSTOP.M 1669.75 :\n"
                                             "STEP.M -0.125 :\nSTEP.M -0.25 :\nNULL. -999.25 :\nUWI . W1 :\n~C\n"
                                             "DEPT.M :\nDT.US/\u043c :\n~A\n1670 123.45\n1669.875 124\n1669.75 125\n")
                               .toUtf8();
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("twice.las", las))) << import.Error().toStdString();
    EXPECT_TRUE(import.Findings().contains("STEP is given twice, first at line 7: the later value counts (line 8)"))
        << import.Findings().toStdString();
    ui->answers = {kv::IdNo}; // leave DT out
    ImportAll(import);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.front().text.startsWith(QString::fromUtf8("The file's curve DT is in US/\u043c,")))
        << ui->boxes.front().text.toStdString();
}

// A LAS 3.0 file whose header fails checks is read whole: each finding on a
// line of its own with its line and what to do, values of several words whole.
TEST_F(LasFieldImport, AHeaderThatFailsAChecksIsReadWholeWithOneFindingALine) {
    const QByteArray las = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n"
                           "~Well\n STRT.M 1670 : s\n STOP.M 1669.75 : s\n STEP.M -0.125 : s\n NULL. -9999 : n\n"
                           " WELL. DUMMY WELL : name\n COMP. DUMMY COMP : company\n UWI . W1 : u\n"
                           " CTRY. DUMMY COUNTRY : country\n"
                           "~Curve\n DEPT.M : depth\n GR.GAPI : gamma\n"
                           "~Ascii\n1670 10\n1669.875 -9999\n1669.75 12\n";
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("a.las", las))) << import.Error().toStdString();
    EXPECT_TRUE(import.HeaderText().contains("Well name: DUMMY WELL\n")) << import.HeaderText().toStdString();
    EXPECT_TRUE(import.HeaderText().contains("Company: DUMMY COMP\n")) << import.HeaderText().toStdString();
    const QStringList findings = import.Findings().split('\n');
    EXPECT_TRUE(findings.contains("Warning: Unrecognized country code [DUMMY COUNTRY]: LAS 3.0 asks for a two-letter "
                                  "code (US, CA, GB ...); the file is read as it stands (nothing to do, or write the "
                                  "code on that line) (line 13)"))
        << import.Findings().toStdString();
    EXPECT_TRUE(findings.contains(
        "Note: the file has no parameter section (~Log_Parameter or ~Parameter) beside "
        "~Curve; LAS 3.0 asks for one, and the import needs none (nothing to do) (line 14)"))
        << import.Findings().toStdString();
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const auto gr = StoredSamples(tdb, "W1", "GR");
    ASSERT_EQ(gr.size(), 3u);
    EXPECT_EQ(gr[0], std::make_pair(1669.75, 12.0));
    EXPECT_EQ(gr[2], std::make_pair(1670.0, 10.0));
}

// Numbers run together in a data line: a sign starts a new number; where a
// second decimal point leaves the border unknown those values are missing
// (nulls, drawn as gaps) and the line's other values are kept; a line whose
// depth cannot be told is left out, named.
TEST_F(LasFieldImport, NumbersRunTogetherAreSplitOrLeftAsNullsAndTheRowKept) {
    const QByteArray las = kvtest::SmallLasFile(" A.GAPI : a\n B.OHMM : b\n C.OHMM : c\n D.OHMM : d\n",
                                                "1670.000 1.5 2.5 3.5 4.5\n"
                                                "1669.875 1.6 -999.25-999.25 4.6\n"
                                                "1669.750 1.7 2.7 7.020101130.188\n"
                                                "1669.6251.8 2.8 3.8 4.8\n"
                                                "1669.500 1.9 2.9 3.9 4.9\n");
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("b.las", las))) << import.Error().toStdString();
    const QStringList findings = import.Findings().split('\n');
    EXPECT_TRUE(findings.contains("Warning: the numbers \"-999.25-999.25\" of B, C run together: read as -999.25, "
                                  "-999.25; the line's other values are kept (line 18)"))
        << import.Findings().toStdString();
    EXPECT_TRUE(findings.contains("Warning: the numbers \"7.020101130.188\" of C, D run together and cannot be told "
                                  "apart: those values are read as missing; the line's other values are kept (line 19)"))
        << import.Findings().toStdString();
    EXPECT_TRUE(findings.contains("Warning: data line left out: the numbers \"1669.6251.8\" of DEPT, A run together "
                                  "and cannot be told apart: those values are read as missing, the depth among them, "
                                  "so the line is left out (line 20)"))
        << import.Findings().toStdString();
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    using S = std::vector<std::pair<double, double>>;
    EXPECT_EQ(StoredSamples(tdb, "W1", "A"), (S{{1669.5, 1.9}, {1669.75, 1.7}, {1669.875, 1.6}, {1670, 1.5}}));
    EXPECT_EQ(StoredSamples(tdb, "W1", "B"), (S{{1669.5, 2.9}, {1669.75, 2.7}, {1669.875, -999.25}, {1670, 2.5}}));
    EXPECT_EQ(StoredSamples(tdb, "W1", "C"), (S{{1669.5, 3.9}, {1669.75, -999.25}, {1669.875, -999.25}, {1670, 3.5}}));
    EXPECT_EQ(StoredSamples(tdb, "W1", "D"), (S{{1669.5, 4.9}, {1669.75, -999.25}, {1669.875, 4.6}, {1670, 4.5}}));
    // The missing values are the curve's nulls: the curve breaks there.
    for (const char* curve : {"B", "C", "D"})
        EXPECT_EQ(Row(QStringLiteral("SELECT NULL_VALUE FROM KV_DIGITAL_CURVE WHERE ID = '%1'").arg(curve)).value(0).toDouble(),
                  -999.25)
            << curve;
}

// STRT in metres over a depth column in feet: the import asks which unit the
// column holds (then whether to convert); "[M]" is metres, with no question,
// and units in brackets are stored without them.
TEST_F(LasFieldImport, DepthUnitsThatDisagreeAreAskedAndBracketsAreNoPartOfAUnit) {
    const auto file = [](const QByteArray& strt, const QByteArray& dept) {
        return "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT." + strt + " 100 : s\n STOP." + strt +
               " 101 : s\n STEP." + strt + " 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT." + dept +
               " : depth\n DT.[US/M] : sonic\n~A\n100 300\n101 301\n";
    };
    const struct {
        const char* name;
        QByteArray las;
        std::deque<int> answers;
        int questions;
        double first; // the first depth stored; 0: nothing
    } cases[] = {
        {"the column's feet, converted", file("M", "FT"), {kv::IdYes, kv::IdYes}, 2, 30.48},
        {"the well section's metres", file("M", "FT"), {kv::IdNo}, 1, 100},
        {"cancelled", file("M", "FT"), {kv::IdCancel}, 1, 0},
        {"brackets", file("[M]", "[M]"), {}, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        ui->boxes.clear();
        CLasWellImport import(&tdb.db());
        ASSERT_TRUE(import.Read(Write("unit.las", c.las))) << import.Error().toStdString();
        EXPECT_EQ(import.Findings().contains("the depth units disagree"), c.questions > 0)
            << import.Findings().toStdString();
        ui->answers = c.answers;
        ImportAll(import);
        ASSERT_EQ(int(ui->boxes.size()), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(ui->boxes.front().caption, "Depth Units");
            EXPECT_TRUE(ui->boxes.front().text.startsWith("The well section gives the depths in M (STRT, line 5), but "
                                                          "the depth column says FT (the depth column DEPT, line 11)."))
                << ui->boxes.front().text.toStdString();
        }
        const auto stored = StoredSamples(tdb, "W1", "DT");
        if (c.first == 0) {
            EXPECT_TRUE(stored.empty());
            continue;
        }
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_NEAR(stored.front().first, c.first, 1e-9);
        EXPECT_EQ(Row("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE ID = 'DT'"), QStringList{"US/M"});
    }
    // A unit an earlier import stored with its brackets is that unit: no question.
    tdb->execute("UPDATE KV_DIGITAL_CURVE SET UNITS = '[US/M]' WHERE ID = 'DT'");
    ui->boxes.clear();
    CLasWellImport again(&tdb.db());
    ASSERT_TRUE(again.Read(Write("again.las", file("M", "M"))));
    EXPECT_TRUE(ImportAll(again).ok);
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
}

// Every LAS file of the standard's examples (the CWLS set) is read, as before.
TEST(LasFieldFiles, EveryExampleFileIsRead) {
    kvtest::ScopedUi ui;
    int files = 0;
    for (const char* version : {"1.2", "2.0", "3.0"}) {
        QDirIterator it(kvtest::LasPath(QString::fromLatin1(version)), {QStringLiteral("*.las")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            CLas3 las;
            EXPECT_EQ(las.Parse(path), 1) << las.GetErrorText().toStdString();
            ++files;
        }
    }
    EXPECT_GE(files, 11);
    EXPECT_TRUE(ui->boxes.empty());
}
