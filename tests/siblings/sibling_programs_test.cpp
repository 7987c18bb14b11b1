// The companion programs as built (build/bin), run unattended on the test
// database the way a user runs them from a shell without a display (no
// DISPLAY, no QT_QPA_PLATFORM) or the program starts them:
// the "|"-joined argument, the settings section beside the program, the
// password on standard input. Each does its work and says so; a failed or
// cancelled run leaves the database as it was and says why.
#include "common/sibling_launcher.h"
#include "common/xy_binary.h"
#include "export/well_las_export.h"
#include "import/las_field_fixtures.h"
#include "import/las3.h"
#include "platform/local_service.h"
#include "platform/metafile_fixtures.h"
#include "platform/wmf.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "support/test_role.h"
#include "symbol_library/symbol_editor_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class SiblingPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, OPERATOR) VALUES "
                     "('W1', 'Metric well', 'Metric', 'Kelly Oil')");
        if (tdb.isPostgres()) {
            dsn = kvtest::testDsn();
            user = qEnvironmentVariable("KV_PG_USER");
            password = qEnvironmentVariable("KV_PG_PASSWORD");
        }
    }

    // Runs a program of build/bin, or its copy in `programDir`, with standard
    // input `input` (closed afterwards).
    Outcome Start(const QString& name, const QStringList& args, const QString& programDir = QString(),
                  const QString& odbcIni = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!odbcIni.isEmpty())
            env.insert("ODBCINI", odbcIni);
        if (tdb.isPostgres())
            env.insert("PGOPTIONS", "-c search_path=" + tdb.schema() + ",public");
        // Run from a shell without a screen: the unattended forms need none.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        p.setProcessEnvironment(env);
        const QString dir = programDir.isEmpty() ? QStringLiteral(KV_BIN_DIR) : programDir;
        p.start(QDir(dir).filePath(name), args);
        EXPECT_TRUE(p.waitForStarted(10000)) << name.toStdString();
        p.write((password + "\n").toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000)) << name.toStdString();
        Outcome r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // The connection options every unattended run takes.
    QStringList Connection() const { return {"--dsn", dsn, "--user", user}; }
    // The launcher's argument: data source, server, user, the password's empty place, then `rest`.
    QString Joined(const QStringList& rest) const {
        QString text = dsn + "|MICROSOFT JET|" + user + "||";
        for (const QString& v : rest)
            text += v + '|';
        return text;
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString CopyLas(const QString& relative) {
        const QString path = dir.filePath(QFileInfo(relative).fileName());
        QFile::copy(QStringLiteral(KV_LAS_DATA_DIR "/") + relative, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // What the database holds that the programs write.
    QStringList Snapshot() {
        return tdb->selectTexts("SELECT (SELECT COUNT(*) FROM KV_DIGITAL_CURVE), (SELECT COUNT(*) FROM "
                                "KV_DIGITAL_CURVE_SCALE), (SELECT COUNT(*) FROM KV_CORE_PLUG_DATA), "
                                "(SELECT ASSIGNED_FIELD FROM KV_WELL WHERE UWI = 'W1')")
            .front();
    }
    void StoreCurve(const QString& id, std::initializer_list<std::pair<double, double>> points) {
        CXYBinary b;
        for (auto [x, y] : points)
            b.Append(x, y);
        tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, REMARK, NULL_VALUE, DIGITS) VALUES "
                     "('W1', ?, 'API', 'gamma', -999.25, ?)",
                     {id, b.GetBytes()});
    }

    kvtest::TestDatabase tdb;
    QTemporaryDir dir;
    QString dsn = QStringLiteral("KVTEST");
    QString user = QStringLiteral("korvelan");
    QString password;
};

// 3280 ft to 3290 ft: 999.744 m to 1002.792 m.
const QByteArray kFeet = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.FT 3280 : s\n STOP.FT 3290 : s\n"
                         " STEP.FT 5 : s\n NULL. -999.25 : n\n FLD . Wildcat : f\n UWI. W1 : u\n~Curve\n DEPT.FT : d\n"
                         " GR.API : g\n~A\n3280 10\n3285 20\n3290 30\n";

TEST_F(SiblingPrograms, LasReaderChecksAndImportsWithTheLaunchersParameters) {
    // The program's copy beside a settings file that names the data source
    // and the log's well, as the LAS... command writes it.
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_BIN_DIR "/korvelan-lasreader"), bin + "/korvelan-lasreader"));
    QFile ini(bin + "/KORVELAN32.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Las Transfer Parameters]\r\nDSN=" + dsn + "\r\nDatabase Server=MICROSOFT JET\r\nUserID=" + user +
               "\r\nUWI=W1\r\nWell Name=Metric well\r\nProject=LOG1\r\n")
                  .toUtf8());
    ini.close();
    const QString feet = Write("feet.las", kFeet);

    // Asked for its usage: printed, and no error.
    Outcome r = Start("korvelan-lasreader", {"--help"}, bin);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("usage: korvelan-lasreader")) << r.out.toStdString();

    r = Start("korvelan-lasreader", {"|", "--check", feet}, bin);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* line : {"UWI: W1", "Start: 3280 FT", "Stop: 3290 FT", "Step: 5 FT", "Null: -999.25",
                             "No problems found.", "Curves: GR"})
        EXPECT_TRUE(r.out.contains(QLatin1String(line))) << line << "\n" << r.out.toStdString();
    // A file it cannot read: the refusal says why after its colon.
    const QString text = QStringLiteral("~Version\n VERS. 2.0 : v\n");
    const QByteArray bare(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); // UTF-16, no mark
    r = Start("korvelan-lasreader", {"|", "--check", Write("bare.las", bare)}, bin);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Cannot be imported: Critical: The file is written in UTF-16")) << r.err.toStdString();
    // The check's curves, what it leaves out and its exit are the import's:
    // a file indexed by time throughout has nothing to import.
    const QByteArray las3 = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n"
                            " STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n"
                            "~Log_Definition[1]\n DEPT.M : d {F}\n GR .API : g {F}\n"
                            "~Log_Data[1] | Log_Definition[1]\n1000 10\n1001 20\n";
    const struct {
        const char* name;
        QByteArray las;
        int exit;
        const char* said;
    } checks[] = {
        {"time.las",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.S 0 : s\n STOP.S 1 : s\n STEP.S 1 : s\n"
         " NULL. -999.25 : n\n~Curve\n ETIM.S : t\n BFR1.OHMM : r\n~A\n0 0.2\n1 0.3\n",
         1, "Cannot be imported: The log data (line 12) is indexed by time (ETIM in S, line 10)"},
        {"sets.las",
         las3 + "~Log_Definition[2]\n ETIM.S : t {F}\n PRES.KPA : p {F}\n~Log_Data[2] | Log_Definition[2]\n0 1\n1 2\n",
         0, "Curves: GR\nkorvelan-lasreader: Left out: PRES (set 2 indexed by time, not by depth)"},
        {"unnamed.las",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n .OHMM : x\n"
         " .OHMM : y\n GR.API : g\n~A\n1000 1 2 3\n",
         0, "Curves: CURVE_1, CURVE_2, GR"},
        {"nan.las",
         "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n"
         " CN.% : n\n~A\n1000 1 -1.#IND0000\n1001 2 -1.#IND0000\n",
         0, "Curves: GR\nkorvelan-lasreader: Left out: CN (only not-a-number values, \"-1.#IND0000\")"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        r = Start("korvelan-lasreader", {"|", "--check", Write(c.name, c.las)}, bin);
        EXPECT_EQ(r.exitCode, c.exit) << r.err.toStdString();
        EXPECT_TRUE((r.out + r.err).contains(QLatin1String(c.said))) << r.out.toStdString() << r.err.toStdString();
    }
    // A long file: its progress lines say what is under way, not a bare figure.
    QByteArray longFile = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n STOP.M 5999.9 : s\n"
                          " STEP.M 0.1 : s\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n";
    for (int i = 0; i < 50000; ++i)
        longFile += QByteArray::number(1000 + i * 0.1, 'f', 1) + ' ' + QByteArray::number(20 + i % 100) + '\n';
    r = Start("korvelan-lasreader", {"|", "--check", Write("long.las", longFile)}, bin);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("korvelan-lasreader: Reading " + dir.filePath("long.las") + " ("))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("korvelan-lasreader:  (")) << r.err.toStdString();

    // Not told what to do with the feet: nothing is stored, and it says why.
    const QStringList before = Snapshot();
    r = Start("korvelan-lasreader", {"|", "--import", feet}, bin);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Nothing was imported: the depth units were not settled.")) << r.err.toStdString();
    EXPECT_EQ(Snapshot(), before);

    r = Start("korvelan-lasreader", {"|", "--import", feet, "--depths", "convert"}, bin);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 curve(s), 3 samples stored, depths converted from FT to m")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("well fields filled from the header: Field")) << r.out.toStdString();
    const auto row = tdb->selectTexts("SELECT ID, DEPTH_UNITS FROM KV_DIGITAL_CURVE WHERE UWI = 'W1'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (QStringList{"GR", "m"}));
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE WHERE CURVE_ID = 'GR'").front().value(0), "1");
}

// Unattended, an import that would write over the well's stored samples
// names them and imports nothing unless told to replace them.
TEST_F(SiblingPrograms, LasReaderWritesOverStoredSamplesOnlyWhenTold) {
    StoreCurve("GR", {{1000, 5}, {1001, 6}});
    const QString file = Write("gr.las", "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT.M 1000 : s\n"
                                         " STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI. W1 : u\n"
                                         " FLD . Wildcat : f\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 20\n");
    const QStringList run = QStringList{"|", "--import", file, "--uwi", "W1", "--curves", "GR"} + Connection();
    auto samples = [&] { return kvtest::StoredCurveSamples(tdb.db(), "W1", "GR"); };
    const auto before = samples();
    const QStringList stored = Snapshot();
    Outcome r = Start("korvelan-lasreader", run);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    for (const char* said : {"Replace Stored Data: This import replaces rows the database holds:",
                             "GR: 2 stored reading(s) take the file's values (at 1000, 1001 m)",
                             "Nothing was imported: the rows the well holds were kept. Nothing was changed.",
                             "Give --yes to let the import replace them"})
        EXPECT_TRUE(r.err.contains(said)) << said << "\n" << r.err.toStdString();
    // The well's empty field is filled, never asked about; kept with the rest.
    EXPECT_FALSE(r.err.contains("well header")) << r.err.toStdString();
    EXPECT_EQ(samples(), before);
    EXPECT_EQ(Snapshot(), stored);

    for (const char* allow : {"--yes", "--replace"}) {
        r = Start("korvelan-lasreader", run + QStringList{allow});
        ASSERT_EQ(r.exitCode, 0) << allow << r.err.toStdString();
        // --yes merges, --replace replaces the curve's samples whole.
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(allow) == "--yes"
                                       ? "GR: 2 stored reading(s) take the file's values (at 1000, 1001 m)"
                                       : "GR: all 2 stored reading(s) are replaced by the file's 2"))
            << r.err.toStdString();
        EXPECT_EQ(samples(), (decltype(before){{1000, 10}, {1001, 20}}));
        EXPECT_EQ(Snapshot().value(3), "Wildcat");
        tdb->execute("UPDATE KV_WELL SET ASSIGNED_FIELD = NULL WHERE UWI = 'W1'");
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE WHERE ID = 'GR'");
        StoreCurve("GR", {{1000, 5}, {1001, 6}});
    }
}

TEST_F(SiblingPrograms, LasReaderUnwrapsAWrappedFileOnlyWhenAllowed) {
    const QString wrapped = CopyLas("2.0/sample_2.0_wrapped.las");
    const QStringList before = Snapshot();
    Outcome r = Start("korvelan-lasreader", QStringList{"|", "--import", wrapped, "--uwi", "W1"} + Connection());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is wrapped: it was not unwrapped, so nothing can be imported.")) << r.err.toStdString();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("uw_sample_2.0_wrapped.las")));

    // Of another well (the file's UWI is not W1): --yes imports it into W1.
    r = Start("korvelan-lasreader",
              QStringList{"|", "--import", wrapped, "--uwi", "W1", "--unwrap", "--yes", "--curves", "GR,RHOB"} +
                  Connection());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("uw_sample_2.0_wrapped.las")));
    EXPECT_TRUE(r.out.contains("2 curve(s), 4 samples stored")) << r.out.toStdString();
    // A well the database does not hold: refused, nothing stored.
    const QStringList after = Snapshot();
    r = Start("korvelan-lasreader", QStringList{"|", "--import", wrapped, "--uwi", "W9", "--unwrap"} + Connection());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Unique Well ID for the given file could not be found in the database. (W9)"));
    EXPECT_EQ(Snapshot(), after);
}

TEST_F(SiblingPrograms, LasExportWritesTheCurvesAsLas) {
    StoreCurve("GR", {{1000, 10}, {1000.5, 20}, {1001, 30}});
    StoreCurve("DT", {{1000.5, 100}, {1001.5, 110}});
    const QString out = dir.filePath("w1.las");
    Outcome r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", out, "--step", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("2 curve(s) of well W1, 4 depth steps from 1000 to 1001.5 (step 0.5)")) << r.out.toStdString();
    CLas3 las;
    ASSERT_TRUE(las.Parse(out)) << las.GetErrorText().toStdString();
    EXPECT_EQ(las.GetWellText(Clas3Header::WELL).trimmed(), "Metric well");
    const Clas3DataSet& data = las.GetCurves()->m_dataSets.at(0);
    ASSERT_EQ(data.m_columns.size(), 3u); // DEPT, DT, GR
    EXPECT_EQ(data.m_columns[2].m_mnemonic, "GR");
    EXPECT_DOUBLE_EQ(data.m_columns[2].Number(1), 20);
    EXPECT_DOUBLE_EQ(data.m_columns[2].Number(3), -999.25); // past the curve's last sample
    EXPECT_DOUBLE_EQ(data.m_columns[1].Number(0), -999.25);

    // A curve the well does not have: no file, and it says so.
    const QString none = dir.filePath("none.las");
    r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", none, "--curves", "NOPE"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The well has no curve NOPE.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_FALSE(QFile::exists(none + ".part"));
}

// A curve imported in feet into a metric well (top 977.3333 ft, 297.89118984
// m, every depth a converted one) exported with its own grid: every stored
// sample is a row, the first and the last among them, and the file reads
// back with STRT its first depth. A grid coarser than a curve's own says
// how many of its samples it does not write as stored.
TEST_F(SiblingPrograms, LasExportWritesEveryStepItCountsTheFirstAndLastSampleIncluded) {
    std::vector<std::pair<double, double>> gr;
    for (int i = 0; i < 3001; ++i)
        gr.emplace_back((977.3333 + 0.5 * i) * 0.3048, 40 + (i % 97) * 0.25);
    CXYBinary b;
    for (auto [x, y] : gr)
        b.Append(x, y);
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, REMARK, NULL_VALUE, DEPTH_UNITS, DIGITS) VALUES "
                 "('W1', 'GR', 'API', 'gamma', -999.25, 'm', ?)",
                 {b.GetBytes()});
    const std::vector<std::pair<double, double>> stored = kvtest::StoredCurveSamples(tdb.db(), "W1", "GR");
    ASSERT_EQ(stored.size(), gr.size());
    // Two samples alone, as a short import leaves them.
    StoreCurve("TWO", {{gr[0].first, 1}, {gr[1].first, 2}});

    struct Case {
        const char* curve;
        std::size_t rows;
    } cases[] = {{"GR", stored.size()}, {"TWO", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        const QString out = dir.filePath(QStringLiteral("%1.las").arg(c.curve));
        Outcome r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", out, "--curves", c.curve});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("%1 depth steps from 297.89118984 ").arg(c.rows)))
            << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("not written as stored")) << r.out.toStdString();
        CLas3 las;
        ASSERT_TRUE(las.Parse(out)) << las.GetErrorText().toStdString();
        const Clas3DataSet& data = las.GetCurves()->m_dataSets.at(0);
        ASSERT_EQ(data.m_columns.size(), 2u);
        ASSERT_EQ(std::size_t(data.m_columns[0].RowCount()), c.rows);
        const auto expected = kvtest::StoredCurveSamples(tdb.db(), "W1", c.curve);
        for (std::size_t k = 0; k < c.rows; ++k) {
            // The file writes six decimals.
            EXPECT_NEAR(data.m_columns[0].Number(int(k)), expected[k].first, 5e-7) << k;
            EXPECT_NEAR(data.m_columns[1].Number(int(k)), expected[k].second, 5e-7) << k;
        }
        r = Start("korvelan-lasreader", {"|", "--check", out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("is not the first depth")) << r.out.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("is not the last depth")) << r.out.toStdString();
    }
    // Imported again, the file is what is stored: into its own well it adds
    // nothing (no sample beside a stored one a rounding away), into another
    // well it gives the same samples.
    const QString grFile = dir.filePath("GR.las");
    Outcome r = Start("korvelan-lasreader", QStringList{"|", "--import", grFile, "--uwi", "W1", "--yes", "--no-header"} +
                                                Connection());
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Nothing was stored from GR.las")) << r.err.toStdString();
    EXPECT_EQ(kvtest::StoredCurveSamples(tdb.db(), "W1", "GR"), stored);
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('P1', 'Metric')");
    r = Start("korvelan-lasreader",
              QStringList{"|", "--import", grFile, "--uwi", "P1", "--yes", "--no-header"} + Connection());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto copy = kvtest::StoredCurveSamples(tdb.db(), "P1", "GR");
    ASSERT_EQ(copy.size(), stored.size());
    for (std::size_t k = 0; k < copy.size(); ++k) {
        // The grid's depths: the stored ones to what a double of them holds.
        EXPECT_NEAR(copy[k].first, stored[k].first, 5e-11) << k;
        EXPECT_EQ(copy[k].second, stored[k].second) << k;
    }

    // Three rows 0.125 m apart on the grid of GR (0.1524 m): they are not
    // written as stored, and the result says so, by curve.
    StoreCurve("ILD", {{1000.75, 5}, {1000.875, 6}, {1001, 7}});
    const QString out = dir.filePath("mixed.las");
    r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", out, "--curves", "GR,ILD"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("3 stored sample(s) of the interval lie between the depths of this grid or below its "
                               "last depth and are not written as stored (ILD 3 of 3)"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("export it with its own top and step")) << r.out.toStdString();
}

// The program's own LAS files read back: ten curves exported as LAS 2.0
// (one line per step, and wrapped) and as LAS 3.0 ("Well as LAS"), each
// imported through the LAS reader into a well of its own and compared with
// the stored curves sample by sample.
TEST_F(SiblingPrograms, TheProgramsOwnLasFilesReadBackSampleBySample) {
    QStringList ids;
    for (int k = 1; k <= 10; ++k) {
        const QString id = QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0'));
        ids << id;
        CXYBinary b;
        for (int i = 0; i <= 20; ++i)
            b.Append(1000 + 0.5 * i, k == 3 && i == 7 ? -999.25 : 10 * k + 0.25 * i - (k % 2 ? 3.125 : 0));
        tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, REMARK, NULL_VALUE, DEPTH_UNITS, DIGITS) VALUES "
                     "('W1', ?, 'API', 'curve', -999.25, 'ft', ?)",
                     {id, b.GetBytes()});
    }
    auto samples = [&](const QString& uwi, const QString& id) { return kvtest::StoredCurveSamples(tdb.db(), uwi, id); };
    const QString plain = dir.filePath("plain.las"), wrapped = dir.filePath("wrapped.las"), las3 = dir.filePath("well.las");
    Outcome r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", plain, "--step", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = Start("korvelan-lasexport", {Joined({"W1", "Metric well"}), "--out", wrapped, "--step", "0.5", "--wrap"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    CWellLasExport well(&tdb.db(), "W1");
    well.m_categories = {"Curve Data"};
    well.m_top = 1000;
    well.m_base = 1010;
    well.m_step = 0.5;
    ASSERT_TRUE(well.Export(las3).ok());

    // The LAS 2.0 header as the standard has it: LOC, and DEPT in STRT's unit
    // (the curve rows say "ft", the well is metric); no blank line in ~A.
    QFile f(wrapped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("\r\nLOC .")) << bytes.left(1500).toStdString();
    EXPECT_TRUE(bytes.contains("\r\nDEPT .M ")) << bytes.left(1500).toStdString();
    EXPECT_FALSE(bytes.mid(bytes.indexOf("~A")).contains("\r\n\r\n"));

    struct Case {
        const char* uwi;
        QString file;
    } cases[] = {{"P1", plain}, {"P2", wrapped}, {"P3", las3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uwi);
        tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES (?, 'Metric')", {c.uwi});
        r = Start("korvelan-lasreader",
                  QStringList{"|", "--import", c.file, "--uwi", c.uwi, "--unwrap", "--yes", "--no-header"} + Connection());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("10 curve(s), 210 samples stored")) << r.out.toStdString();
        for (const QString& id : ids) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(samples(c.uwi, id), samples("W1", id));
        }
    }
}

TEST_F(SiblingPrograms, LithologyExportWritesTheFlatFilesInTheSystemFormat) {
    tdb->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                 "('W1', 'GEOLOGIST', 1000, 1002.5)");
    tdb->execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, BEDDING_TYPE, TOP_DEPTH, BASE_DEPTH, "
                 "MAJOR_ROCK_TYPE) VALUES ('W1', 'GEOLOGIST', 'bed', 1000, 1002.5, 'Sandstone')");
    const QString base = dir.filePath("flat");
    Outcome r = Start("korvelan-lithexport", {Joined({"W1", "LOG1", "system"}), "--out", base, "--categories", "ILG,POR"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("ASCII file export completed."));
    QFile ilg(base + ".ILG");
    ASSERT_TRUE(ilg.open(QIODevice::ReadOnly));
    EXPECT_EQ(ilg.readAll(), "1000.00,1002.50,Sandstone,\r\n");
    EXPECT_TRUE(QFile::exists(base + ".POR"));
    EXPECT_FALSE(QFile::exists(base + ".FWK"));

    // A format this system does not write: refused, no file.
    r = Start("korvelan-lithexport", {Joined({"W1", "LOG1", "landmark"}), "--out", dir.filePath("lm")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The landmark format is not written by this system")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("lm.ILG")));
}

TEST_F(SiblingPrograms, ReportPrinterPrintsBothReportsToPdf) {
    for (const char* kind : {"morning", "wellend"}) {
        SCOPED_TRACE(kind);
        const QString pdf = dir.filePath(QString::fromLatin1(kind) + ".pdf");
        const Outcome r = Start("korvelan-reports", {Joined({kind, "W1", "Metric well"}), "--pdf", pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(" of well W1 printed.")) << r.out.toStdString();
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // The well has no report day: one morning page; the well-end report
        // its tops page and its drilling record.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), QLatin1String(kind) == "wellend" ? 2 : 1);
    }
    // A well the database does not hold: nothing printed, and it says why.
    const QString pdf = dir.filePath("none.pdf");
    const Outcome r = Start("korvelan-reports", {Joined({"morning", "W9", ""}), "--pdf", pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The well W9 is not in the database.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// The text of a PDF as pdftotext reads it, with the layout kept.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext";
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(SiblingPrograms, TheMorningReportPrintsEachDayAndTheWellEndReportItsTopsInDepthOrder) {
    tdb->execute("UPDATE KV_WELL SET UWI = '100061505225W400', SHORT_NAME = '06-15-052-25W4', SURFACE_LOCATION = "
                 "'16-10-052-25W4' WHERE UWI = 'W1'");
    const QString uwi = QStringLiteral("100061505225W400");
    const QVariant day(QDateTime::fromString(QStringLiteral("2026-12-15T00:00:00"), Qt::ISODate));
    const QVariant before(QDateTime::fromString(QStringLiteral("2026-12-14T00:00:00"), Qt::ISODate));
    tdb->execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, DRILLING_HOURS, FORMATION, DAILY_COST, "
                 "OPERATIONAL_STATUS, OPERATIONAL_SUMMARY, TVD_MORNING_DEPTH) VALUES (?, ?, 900, 18.5, 'Viking', 42000, "
                 "'Drilling ahead', 'Drilled 640 to 900 m', 846.07), (?, ?, 640, 20, 'Colorado', 39000, 'Tripping', "
                 "'Yesterday', 600)",
                 {uwi, day, uwi, before});
    tdb->execute("INSERT INTO KV_LITH_DESC_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, REMARK) VALUES "
                 "(?, ?, 640, 900, 'Shale, dark grey, silty'), (?, ?, 100, 200, 'Old day')",
                 {uwi, day, uwi, before});
    tdb->execute("INSERT INTO KV_GAS_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, TG_MIN, TG_MAX, REMARK) VALUES "
                 "(?, ?, 640, 900, 12, 85, 'Gas peak at 820')",
                 {uwi, day});
    // Tops typed shallow first: the first got sequence 0, the later ones none.
    tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, SAMPLE_TOP_MD, SAMPLE_TOP_TVD, LOG_TOP_MD) VALUES "
                 "(?, 'Belly River', 0, 350, 347.69, 352), (?, 'Second White Specks', NULL, 600, 584.19, 603), "
                 "(?, 'Viking', NULL, 820, 776.79, 822)",
                 {uwi, uwi, uwi});
    const QString morning = dir.filePath("morning.pdf");
    Outcome r = Start("korvelan-reports", {Joined({"morning", uwi, "Metric well"}), "--pdf", morning});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = PdfText(morning);
    for (const char* expected : {"Dec 15, 2026", "Depth: 900.00 m", "846.07 m", "18.5", "Viking", "42000", "Drilling ahead",
                                 "Drilled 640 to 900 m", "Shale, dark grey, silty", "Gas peak at 820", "12 - 85",
                                 "Total Gas", "C1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Both locations, each named.
    const QRegularExpression bottom(QStringLiteral("Btm\\. Location: +06-15-052-25W4"));
    const QRegularExpression surface(QStringLiteral("Surf\\. Location: +16-10-052-25W4"));
    EXPECT_TRUE(text.contains(bottom) && text.contains(surface)) << text.toStdString();
    // Each report day on a page of its own, the day before first, with its
    // own lithology and none of the other day's.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains(QLatin1String("Yesterday")) && pages[0].contains(QLatin1String("Old day")))
        << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QLatin1String("Shale, dark grey, silty"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[1].contains(QLatin1String("Old day"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QLatin1String("Drilling ahead"))) << pages[1].toStdString();

    // The drilling record the well-end report holds besides its tops.
    tdb->execute("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, MAKE, BIT_TYPE, BIT_SIZE, DEPTH_IN, DEPTH_OUT) VALUES "
                 "(?, '1', 'Acme', 'Tricone', 311, 0, 640)",
                 {uwi});
    tdb->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                 "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES (?, 'MWD 1', 850, 812.5, 17.5, 120)",
                 {uwi});
    tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES (?, 0, 900, 'Gel chem')", {uwi});
    tdb->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES (?, 'FMI', 830, 4, 215)", {uwi});
    const QString wellEnd = dir.filePath("wellend.pdf");
    r = Start("korvelan-reports", {Joined({"wellend", uwi, "Metric well"}), "--pdf", wellEnd});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString tops = PdfText(wellEnd);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        QFile::copy(wellEnd, "/tmp/wellend-record.pdf");
    for (const char* expected : {"Acme", "Tricone", "MWD 1", "850.00 m", "17.5", "Gel chem", "FMI", "830.00 m",
                                 "Drilled 640 to 900 m", "Yesterday", "Dec 14, 2026"})
        EXPECT_TRUE(tops.contains(QLatin1String(expected))) << expected << "\n" << tops.toStdString();
    EXPECT_TRUE(tops.contains(bottom) && tops.contains(surface)) << tops.toStdString();
    const qsizetype belly = tops.indexOf(QStringLiteral("Belly River"));
    const qsizetype specks = tops.indexOf(QStringLiteral("Second White Specks"));
    const qsizetype viking = tops.indexOf(QStringLiteral("Viking"));
    ASSERT_GE(belly, 0) << tops.toStdString();
    EXPECT_LT(belly, specks);
    EXPECT_LT(specks, viking);
    // The PDF's title holds the whole UWI.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {wellEnd});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains(QStringLiteral("Well End Report - ") + uwi)) << meta.toStdString();
}

TEST_F(SiblingPrograms, CoreProfileToolCutsAPhotoIntoSleevesAndShowsThem) {
    QImage photo(120, 480, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    const QString photoPath = dir.filePath("core.png");
    ASSERT_TRUE(photo.save(photoPath));
    const QString profile = dir.filePath("core.cgp");
    const QString joined = photoPath + '|' + profile + '|';
    Outcome r = Start("korvelan-coregraphics", {joined, "--sleeves", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("4 sleeve(s) of 120 x 480 pixels written to"));
    r = Start("korvelan-coregraphics", {joined, "--show"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("4 sleeve(s), scale 1, photograph 120 x 480 pixels"));
    EXPECT_TRUE(r.out.contains("4: 0,360 - 120,480"));
    // The same profile over a smaller photograph: its last sleeves lie outside.
    photo = QImage(120, 300, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(photoPath));
    r = Start("korvelan-coregraphics", {joined, "--show"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Sleeve 3 lies outside the photograph.")) << r.err.toStdString();
}

TEST_F(SiblingPrograms, TransferExportsAndImportsAWellWithoutADisplay) {
    const QString file = dir.filePath("w1.exp");
    Outcome r = Start("korvelan-transfer", QStringList{"--export", "--uwi", "W1", "--file", file, "--home", dir.path()} +
                                               Connection());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    tdb->execute("DELETE FROM KV_WELL WHERE UWI = 'W1'");
    r = Start("korvelan-transfer", QStringList{"--import", "--file", file, "--home", dir.path()} + Connection());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(tdb->selectTexts("SELECT WELL_NAME, OPERATOR FROM KV_WELL WHERE UWI = 'W1'"),
              (std::vector<QStringList>{{"Metric well", "Kelly Oil"}}));
}

// The symbol editor makes a symbol's two pictures of a drawing (SVG converted,
// placeable WMF as it is, EMF converted) and writes them under the home's
// symbol folders; what it cannot use, or a metafile outside the folder, is
// refused with the reason and leaves the symbol as it was.
TEST_F(SiblingPrograms, SymbolEditorMakesBothPicturesOfADrawingOrSaysWhy) {
    const QString home = dir.filePath("home");
    QDir().mkpath(home + "/symbol");
    const QString symbol = home + "/symbol/gnnodules.wmf";
    const QByteArray tmplt = "template";
    const QString svg = Write("red.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 54.125 54.125\">"
                                         "<circle cx=\"27\" cy=\"27\" r=\"20\" fill=\"#ff0000\"/></svg>");
    const QString emf = Write("shapes.emf", kvfix::emfPolygons());
    const QString bare = Write("bare.wmf", kvfix::wmfPolygons().mid(kv::kPlaceableHeaderSize));
    auto runOn = [&](const QString& metafile, const QString& drawing) {
        Write("home/symbol/gnnodules.wmf", tmplt);
        QFile::remove(home + "/symbolm/gnnodules.wmf");
        return Start("korvelan-symboleditor", {metafile, "--from", drawing, "--home", home});
    };
    auto stored = [&](const QString& folder) {
        QFile f(home + "/" + folder + "/gnnodules.wmf");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    Outcome r = runOn(symbol, svg);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("gnnodules.wmf written in colour and monochrome from " + svg)) << r.out.toStdString();
    // No program runs here: the user is told how the logs catch up.
    EXPECT_TRUE(r.out.contains("after Refresh Symbols in Metafile Options")) << r.out.toStdString();
    ASSERT_TRUE(kv::readPlaceableHeader(stored("symbol")));
    // In colour the drawing's red; in monochrome its ink, black.
    const QImage drawn = kv::RenderSymbolPicture(home + "/symbol/gnnodules.wmf", false, 96);
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() / 2), qRgb(255, 0, 0));
    const QImage mono = kv::RenderSymbolPicture(home + "/symbolm/gnnodules.wmf", true, 96);
    EXPECT_EQ(mono.pixel(mono.width() / 2, mono.height() / 2), qRgb(0, 0, 0));

    // A placeable metafile is taken as it is; an EMF becomes one.
    const QByteArray converted = stored("symbol");
    r = runOn(symbol, Write("copy.wmf", converted));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(stored("symbol"), converted);
    // Its monochrome picture draws the coloured ink black.
    const QImage monoCopy = kv::RenderSymbolPicture(home + "/symbolm/gnnodules.wmf", true, 96);
    EXPECT_EQ(monoCopy.pixel(monoCopy.width() / 2, monoCopy.height() / 2), qRgb(0, 0, 0));
    r = runOn(symbol, emf);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(kv::readPlaceableHeader(stored("symbolm")));
    EXPECT_GT(kv::RenderSymbolPicture(home + "/symbolm/gnnodules.wmf", false, 96).width(), 100);

    const struct {
        QString metafile, drawing, said;
    } refusals[] = {
        {dir.filePath("gnnodules.wmf"), svg, "does not lie in the symbol folder"},
        {home + "/symbol/notes.txt", svg, "is not the name of a symbol's metafile"},
        {symbol, dir.filePath("missing.svg"), "missing.svg"},
        {symbol, Write("photo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\"><text>x</text></svg>"),
         "the element <text> cannot be converted"},
        {symbol, bare, "a metafile without its placeable header cannot be sized"},
        {symbol, Write("cut.wmf", stored("symbolm").left(40)), "damaged"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.said.toStdString());
        r = runOn(c.metafile, c.drawing);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_EQ(stored("symbol"), tmplt);
        EXPECT_FALSE(QFileInfo::exists(home + "/symbolm/gnnodules.wmf"));
    }
    EXPECT_EQ(Start("korvelan-symboleditor", {symbol, "--from"}).exitCode, 2);
}

// Each program's window, asked for where there is no display, says so in one
// line and ends, where Qt would abort with its platform plugin's complaint.
TEST_F(SiblingPrograms, AWindowWithoutADisplayIsRefusedInOneLine) {
    for (const char* program : {"korvelan-transfer", "korvelan-lasreader", "korvelan-lasexport", "korvelan-lithexport",
                                "korvelan-reports", "korvelan-coregraphics", "korvelan-dbmanager",
                                "korvelan-symboleditor"}) {
        SCOPED_TRACE(program);
        const Outcome r = Start(program, {"|"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(program) + ": no display to open the window on"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// An option a companion does not know, one given twice or without its value,
// and one the task it is asked to do would leave unused are refused with the
// option named (status 2), before anything is read or written: no option is
// passed over without a word.
TEST_F(SiblingPrograms, AnOptionTheTaskDoesNotUseIsRefused) {
    const QString out = dir.filePath("never");
    const QString joined = Joined({"W1", "Metric well"});
    struct Case {
        const char* program;
        QStringList args;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"korvelan-lasexport", {joined, "--out", out, "--curvse", "GR"}, "--curvse"},
        {"korvelan-lasexport", {joined, "--out", out, "--out", out + "2"}, "--out"},
        {"korvelan-lasexport", {joined, "--out", out, "--top", "1000"}, "--top"},
        {"korvelan-lasexport", {joined, "--curves", "GR", "--wrap"}, "--curves, --wrap"},
        {"korvelan-lithexport",
         {Joined({"W1", "GEOLOGIST", "system"}), "--out", out, "--categorys", "ILG"},
         "--categorys"},
        {"korvelan-lithexport",
         {Joined({"W1", "GEOLOGIST", "system"}), "--categories", "ILG"},
         "--categories"},
        {"korvelan-reports",
         {Joined({"morning", "W1", "Metric well"}), "--pdf", out, "--printer", "p"},
         "--printer"},
        {"korvelan-reports",
         {Joined({"morning", "W1", "Metric well"}), "--pdf", out, "--templtes", "t"},
         "--templtes"},
        {"korvelan-lasreader", {"|", "--check", out, "--curves", "GR"}, "--curves"},
        {"korvelan-lasreader", {"|", "--check", out, "--import", out}, "--import"},
        {"korvelan-lasreader", {"|", "--import", out, "--cores", "--no-cores"}, "--no-cores"},
        {"korvelan-lasreader", {"|", "--curves", "GR"}, "--curves"},
        {"korvelan-lasreader", {"|", "--import", out, "--yess"}, "--yess"},
        {"korvelan-coregraphics", {"p.jpg|p.cgp|", "--show", "--sleeves", "3"}, "--sleeves"},
        {"korvelan-dbmanager", {"--check", "--frob"}, "--frob"},
        {"korvelan-symboleditor", {"m.wmf", "--from", "d.svg", "--hom", out}, "--hom"},
        {"korvelan-transfer",
         {"--export", "--dsn", dsn, "--uwi", "W1", "--file", out, "--replace"},
         "--replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString(QString::fromLatin1(c.program) + ' ' + c.args.join(' ')).toStdString());
        const Outcome r = Start(QString::fromLatin1(c.program), c.args);
        EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// sqlite3's own shell, for what the ODBC layer must not do: break an index.
QString Sqlite(const QString& file, const QString& sql) {
    QProcess p;
    p.start("sqlite3", {file, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A copy of a database whose index no longer matches its table: the manager
// keeps a copy as it was, rebuilds the index, and the check then passes.
TEST_F(SiblingPrograms, DatabaseManagerRepairsADamagedIndexAndKeepsACopy) {
    if (tdb.isPostgres())
        GTEST_SKIP() << "the embedded database's repair; PostgreSQL is vacuumed below";
    const QString file = dir.filePath("damaged.db");
    Sqlite(file, "CREATE TABLE KV_NOTE (A INTEGER, B TEXT); CREATE INDEX KV_NOTE_A ON KV_NOTE (A);"
                 "INSERT INTO KV_NOTE VALUES (1, 'z'), (2, 'y'), (3, 'x');");
    // The index now claims to order by B while its entries order by A.
    Sqlite(file, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX KV_NOTE_A ON KV_NOTE (B)'"
                 " WHERE name = 'KV_NOTE_A';");
    ASSERT_NE(Sqlite(file, "PRAGMA integrity_check;"), "ok");
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray before = damaged.readAll();
    damaged.close();
    const QString ini = Write("odbc.ini", ("[KVDAMAGED]\nDriver=SQLite3\nDatabase=" + file + "\n").toUtf8());

    const Outcome r = Start("korvelan-dbmanager", {"--check", "--compact", "--dsn", "KVDAMAGED", "--user", "korvelan"},
                            QString(), ini);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Working on the database file " + file)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("problem(s) found")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Repaired")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Compacted")) << r.out.toStdString();
    EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
    EXPECT_EQ(Sqlite(file, "SELECT group_concat(A) FROM (SELECT A FROM KV_NOTE ORDER BY B);"), "3,2,1");
    // The copy holds the database as it was.
    const QStringList copies = QDir(dir.path()).entryList({"damaged.db.before-repair-*"});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(dir.filePath(copies.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), before);

    // A sound database, with the program running: nothing to mend, said so,
    // and no further copy; the running program is named.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    kv::LocalService program;
    ASSERT_TRUE(program.listen(kv::serviceSocketPath(QString::fromLatin1(kv::kProgramServiceName))));
    const Outcome again = Start("korvelan-dbmanager", {"--check", "--dsn", "KVDAMAGED", "--user", "korvelan"},
                                QString(), ini);
    program.close();
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Check: no damage found.")) << again.out.toStdString();
    EXPECT_FALSE(again.out.contains("copy")) << again.out.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({"damaged.db.before-repair-*"}), copies);
    EXPECT_TRUE(again.out.contains("The program is running")) << again.out.toStdString();
}

// A data source that is not set up: said in words a user can act on.
TEST_F(SiblingPrograms, AnUnknownDataSourceIsNamedAsSuch) {
    const Outcome r = Start("korvelan-dbmanager", {"--check", "--dsn", "KVNOSUCHSOURCE", "--user", "korvelan"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Could not connect to KVNOSUCHSOURCE: no data source of that name is set up in the "
                               "ODBC settings (odbc.ini)"))
        << r.err.toStdString();
}

// On PostgreSQL the manager vacuums and analyses the tables of its schema.
TEST_F(SiblingPrograms, DatabaseManagerVacuumsAndAnalysesPostgres) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "PostgreSQL only; the embedded database is repaired above";
    const Outcome r = Start("korvelan-dbmanager", QStringList{"--compact"} + Connection());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("vacuumed and analysed")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("the PostgreSQL database of data source " + dsn)) << r.out.toStdString();
    tdb->execute("SELECT pg_stat_clear_snapshot()");
    const auto rows = tdb->selectTexts("SELECT COUNT(*) FROM pg_stat_user_tables WHERE schemaname = current_schema() "
                                       "AND relname = 'kv_well' AND last_vacuum IS NOT NULL AND last_analyze IS NOT NULL");
    EXPECT_EQ(rows.at(0).at(0), "1");

    // A member of the team, who owns no table: the server would skip every
    // one; the manager says so and ends with an error.
    kvtest::TestRole ben(tdb, "ben", kvtest::TestRole::Kind::Member);
    const QString ownUser = user, ownPassword = password;
    user = ben.user();
    password = ben.password();
    const Outcome member = Start("korvelan-dbmanager", QStringList{"--check"} + Connection());
    user = ownUser;
    password = ownPassword;
    EXPECT_EQ(member.exitCode, 1) << member.out.toStdString() << member.err.toStdString();
    const QString all = member.out + member.err;
    EXPECT_TRUE(all.contains(QRegularExpression("0 of \\d+ table\\(s\\) vacuumed and analysed; \\d+ skipped: only the "
                                                "owner of a table")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QRegularExpression("\\n\\d+ table\\(s\\) vacuumed"))) << all.toStdString();
}

} // namespace

// Every companion the program starts prints its usage when asked (--help) on
// standard output and ends without an error.
TEST(SiblingUsage, HelpIsNoErrorInEveryCompanion) {
    const QString first = kv::siblingExecutable(kv::Sibling(0));
    for (int k = 0; k == 0 || kv::siblingExecutable(kv::Sibling(k)) != first; ++k) {
        const QString path = QDir(QStringLiteral(KV_BIN_DIR)).filePath(kv::siblingExecutable(kv::Sibling(k)));
        if (!QFileInfo::exists(path))
            continue; // not built on this platform
        SCOPED_TRACE(path.toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(path, {"--help"});
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().toLower().startsWith("usage: "));
    }
}
