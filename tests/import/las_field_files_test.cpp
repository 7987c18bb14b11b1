// LAS files as they come from the field, through the reader and the LAS
// reader program's import on the test database: a wrapped survey file
// unwrapped and imported whole with its feet converted, well items that
// begin with digits, a LAS 1.2 well section, a curve name backups cannot
// carry, a non-numeric index column, data lines shorter than ~C, and the
// first scale a new curve gets.
#include "common/xy_binary.h"
#include "import/las3.h"
#include "import/las_field_fixtures.h"
#include "import/las_import_common.h"
#include "import/las_transfer_db.h"
#include "import/las_unwrap_joiner.h"
#include "import/las_well_import.h"
#include "schema/digital_curve_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    struct Case {
        const char* name;
        std::vector<double> values;
        const char* left;
        const char* right;
    } cases[] = {
        {"gamma with spikes", gamma, "0", "150"},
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
    EXPECT_EQ(Row("SELECT WELL_NAME, OPERATOR, ASSIGNED_FIELD FROM KV_WELL WHERE UWI = 'W1'"),
              (QStringList{"1-28", "Kansas Survey Co.", "Wildcat"}));
}

TEST_F(LasFieldImport, ALas12HeaderFillsTheWellWithItsValues) {
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("old.las", kvtest::Las12File()))) << import.Error().toStdString();
    EXPECT_TRUE(import.HeaderText().startsWith("UWI: 4021-118\nWell name: ANY ET AL 3-14\nCompany: ANY OIL")) << import.HeaderText().toStdString();
    const CLasWellImport::Result r = ImportAll(import);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Row("SELECT WELL_NAME, OPERATOR, ASSIGNED_FIELD, PROVINCE_STATE FROM KV_WELL WHERE UWI = 'W1'"),
              (QStringList{"ANY ET AL 3-14", "ANY OIL COMPANY LTD.", "EDAM", "SASKATCHEWAN"}));
    EXPECT_EQ(StoredSamples(tdb, "W1", "GR").size(), 3u);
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
                 (i < 8 ? QByteArray("-2324.28") : i % 50 == 0 ? QByteArray("-99999") : QByteArray::number(20 + i % 110)) +
                 '\n';
    CLasWellImport import(&tdb.db());
    ASSERT_TRUE(import.Read(Write("spikes.las", bytes))) << import.Error().toStdString();
    ASSERT_TRUE(ImportAll(import).ok);
    const QStringList scale = Row("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'");
    ASSERT_EQ(scale.size(), 2);
    EXPECT_DOUBLE_EQ(scale[0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(scale[1].toDouble(), 150);
}

} // namespace
