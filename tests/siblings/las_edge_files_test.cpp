// LAS files of our own on the edges of the format, each read by the LAS
// Reader window, checked by `korvelan-lasreader --check` and imported by
// `korvelan-lasreader --import` as built: the window's count, the check's
// exit and what the import stores (read back from the database) agree, and
// every value the reader takes is the value the Python LAS reader (lasio)
// takes. The expected values follow lasio's reading rules: a ~Well or
// ~Parameter line's mnemonic ends at its first period and its value runs to
// the colon of the description (a ~Parameter line's "hh:mm" colon is none),
// the mnemonic that runs into a double period is read so on ~Curve lines
// only, a curve line without a colon has an empty description, and a data
// value between "..." or '...' is one value without its quotes.
#include "import/las3.h"
#include "import/las_field_fixtures.h"
#include "import/las_reader_dlg.h"
#include "import/las_well_import.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Outcome {
    int exitCode = -1;
    QString err;
    QString out;
};

class LasEdgeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Edge "
                     "well', 'Metric')");
        if (tdb.isPostgres()) {
            dsn = kvtest::testDsn();
            user = qEnvironmentVariable("KV_PG_USER");
            password = qEnvironmentVariable("KV_PG_PASSWORD");
        }
    }
    Outcome Reader(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (tdb.isPostgres())
            env.insert("PGOPTIONS", "-c search_path=" + tdb.schema() + ",public");
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        p.setProcessEnvironment(env);
        p.start(QDir(QStringLiteral(KV_BIN_DIR)).filePath("korvelan-lasreader"),
                QStringList{"|"} + args + QStringList{"--dsn", dsn, "--user", user});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write((password + "\n").toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, err,
                QString::fromUtf8(p.readAllStandardOutput())};
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // What the LAS Reader window says of the file.
    QString WindowStatus(const QString& path) {
        kvtest::ScopedUi ui;
        CLasReaderDlg dlg;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.show();
        ui->fileNames.push_back(path);
        dlg.clickButton(CLasReaderDlg::IdSelectFile);
        return dlg.itemText(CLasReaderDlg::IdStatus);
    }
    std::vector<std::pair<double, double>> Samples(const QString& id) {
        return kvtest::StoredCurveSamples(tdb.db(), "W1", id);
    }
    QStringList Column(const QString& sql) {
        QStringList out;
        for (const QStringList& row : tdb->selectTexts(sql))
            out << row.value(0);
        return out;
    }

    kvtest::TestDatabase tdb;
    QTemporaryDir dir;
    QString dsn = QStringLiteral("KVTEST");
    QString user = QStringLiteral("korvelan");
    QString password;
};

const QByteArray kV2 = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n";
const QByteArray kWell =
    "~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n";

// The value of a file column's rows as the reader took them.
// (None where the reader kept no such column.)
QStringList Values(const CLas3& reader, std::size_t set, std::size_t column) {
    QStringList out;
    const auto& sets = reader.GetCurves()->m_dataSets;
    if (set >= sets.size() || column >= sets[set].m_columns.size())
        return out;
    const Clas3Column& c = sets[set].m_columns[column];
    for (int r = 0; r < c.RowCount(); ++r)
        out << c.ValueText(r);
    return out;
}

// A definition as the reader took it (an empty one where it kept none).
Clas3Item Definition(const Clas3DataSection* cat, std::size_t set, std::size_t index) {
    if (!cat || set >= cat->m_definitionSets.size() || index >= cat->m_definitionSets[set].size())
        return {};
    return cat->m_definitionSets[set][index];
}

} // namespace

TEST_F(LasEdgeFiles, TheWindowTheCheckAndTheImportAgreeAndReadAsLasioReads) {
    struct Case {
        const char* name;
        QByteArray las;
        QStringList importArgs; // after --import FILE --uwi W1 --yes
        bool importable;        // read, checked with exit 0, something stored
        int curves, allCurves;  // the window's "N of M curve(s)"
        int sectionRows;        // the window's rows of tops ...
        QStringList stored;     // the curves stored, by ID
        int tops;               // formation tops stored
        std::function<void(const CLas3&)> asLasio;
    };
    const Case cases[] = {
        {"comp-dots.las",
         kV2 + kWell +
             " COMP.  ACME.. : company\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 20\n",
         {},
         true,
         1,
         1,
         0,
         {"GR"},
         0,
         [this](const CLas3& r) {
             // lasio: mnemonic COMP, no unit, value "ACME..".
             EXPECT_EQ(r.GetWellText(Clas3Header::COMP), "ACME..");
             EXPECT_EQ(r.GetHeader().m_items[Clas3Header::COMP].m_unit, "");
             EXPECT_EQ(Column("SELECT OPERATOR FROM KV_WELL WHERE UWI = 'W1'"),
                       QStringList{"ACME.."});
         }},
        {"time-and-tops.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.S 0 : s\n STOP.S "
         "20 : s\n"
         " STEP.S 10 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Log_Parameter\n RUNS. "
         "1 : r\n"
         "~Log_Definition\n ETIM.S : time {F}\n PRES.KPA : p {F}\n~Log_Data | "
         "Log_Definition\n0,100\n10,110\n20,120\n"
         "~Tops_Parameter\n TOPS. 1 : t\n~Tops_Definition\n TOPN. : name {S}\n TOPT.M : top {F}\n"
         "~Tops_Data | Tops_Definition\nViking,1000.5\nColony,1200\n",
         {},
         true,
         0,
         1,
         2,
         {},
         2,
         [this](const CLas3& r) {
             // lasio: ETIM in S, TOPT in M; the tops stored in m as they are.
             EXPECT_EQ(Definition(r.GetCurves(), 0, 0).m_unit, "S");
             EXPECT_EQ(Definition(r.GetTops(), 0, 1).m_unit, "M");
             EXPECT_EQ(
                 Column("SELECT LOG_TOP_MD FROM KV_FORMATION WHERE UWI = 'W1' ORDER BY LOG_TOP_MD")
                     .size(),
                 2);
             for (const char* top : {"Viking", "Colony"})
                 EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM KV_FORMATION WHERE UWI = "
                                                 "'W1' AND FORMATION = '%1'")
                                      .arg(top)),
                           QStringList{"1"});
             const QStringList depths =
                 Column("SELECT LOG_TOP_MD FROM KV_FORMATION WHERE UWI = 'W1' ORDER BY LOG_TOP_MD");
             ASSERT_EQ(depths.size(), 2);
             EXPECT_DOUBLE_EQ(depths[0].toDouble(), 1000.5);
             EXPECT_DOUBLE_EQ(depths[1].toDouble(), 1200);
         }},
        {"time-and-tops-in-s.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.S 0 : s\n STOP.S "
         "20 : s\n"
         " STEP.S 10 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Log_Parameter\n RUNS. "
         "1 : r\n"
         "~Log_Definition\n ETIM.S : time {F}\n PRES.KPA : p {F}\n~Log_Data | "
         "Log_Definition\n0,100\n10,110\n20,120\n"
         "~Tops_Parameter\n TOPS. 1 : t\n~Tops_Definition\n TOPN. : name {S}\n TOPT.S : top {F}\n"
         "~Tops_Data | Tops_Definition\nViking,5\n",
         {},
         false,
         0,
         0,
         0,
         {},
         0,
         [](const CLas3& r) { EXPECT_EQ(Definition(r.GetTops(), 0, 1).m_unit, "S"); }},
        {"feet-set.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n "
         "STOP.M 1100 : s\n"
         " STEP.M 50 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Log_Definition[1]\n "
         "DEPT.M : d {F}\n"
         " GR .API : g {F}\n~Log_Data[1] | Log_Definition[1]\n1000 10\n1050 20\n1100 "
         "30\n~Log_Definition[2]\n"
         " DEPT.F : d {F}\n GR .API : g {F}\n~Log_Data[2] | Log_Definition[2]\n3300 40\n3400 50\n",
         {"--depths", "convert"},
         true,
         2,
         2,
         0,
         {"GR", "GR_2"},
         0,
         [this](const CLas3& r) {
             EXPECT_EQ(Definition(r.GetCurves(), 1, 0).m_unit, "F");
             EXPECT_EQ(Values(r, 1, 1), (QStringList{"40", "50"}));
             const auto set2 = Samples("GR_2");
             ASSERT_EQ(set2.size(), 2u);
             EXPECT_NEAR(set2[0].first, 3300 * 0.3048, 1e-9);
             EXPECT_NEAR(set2[1].first, 3400 * 0.3048, 1e-9);
         }},
        // Set 1's depth column says FT under STRT in M: the question about it
        // (unanswered here) is no business of set 2's DT.
        {"later-set-alone.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 1000 : s\n "
         "STOP.M 1001 : s\n"
         " STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Log_Definition[1]\n "
         "DEPT.FT : d {F}\n"
         " GR .API : g {F}\n~Log_Data[1] | Log_Definition[1]\n3280 10\n3281 "
         "20\n~Log_Definition[2]\n DEPT.M : d {F}\n"
         " DT .US/M : dt {F}\n~Log_Data[2] | Log_Definition[2]\n1000 300\n1001 310\n",
         {"--curves", "DT"},
         true,
         2,
         2,
         0,
         {"DT"},
         0,
         [this](const CLas3& r) {
             EXPECT_EQ(Definition(r.GetCurves(), 1, 1).m_unit, "US/M");
             EXPECT_EQ(Samples("DT"),
                       (std::vector<std::pair<double, double>>{{1000, 300}, {1001, 310}}));
         }},
        {"no-colon.las",
         kV2 + kWell + "~Curve\n DEPT.M : d\n GR .API\n~A\n1000 10\n1001 20\n",
         {},
         true,
         1,
         1,
         0,
         {"GR"},
         0,
         [this](const CLas3& r) {
             // lasio: mnemonic GR, unit API, an empty description.
             const Clas3Item gr = Definition(r.GetCurves(), 0, 1);
             EXPECT_EQ(gr.m_mnemonic, "GR");
             EXPECT_EQ(gr.m_unit, "API");
             EXPECT_EQ(gr.m_description, "");
             EXPECT_TRUE(r.GetErrorText().contains(
                 "a colon after the unit, \"GR.API :\", mends the line) (line 12)"))
                 << r.GetErrorText().toStdString();
             EXPECT_EQ(Samples("GR"),
                       (std::vector<std::pair<double, double>>{{1000, 10}, {1001, 20}}));
         }},
        {"quoted.las",
         kV2 + kWell +
             "~Curve\n DEPT.M : d\n TEST.CPS : t\n ZONE. : z\n~A\n1000 190 \"fine sand\"\n"
             "1001 200 'coarse sand'\n1002 210 shale\n",
         {},
         true,
         1,
         2,
         0,
         {"TEST"},
         0,
         [this](const CLas3& r) {
             // lasio: one value each, quotes removed.
             EXPECT_EQ(Values(r, 0, 1), (QStringList{"190", "200", "210"}));
             EXPECT_EQ(Values(r, 0, 2), (QStringList{"fine sand", "coarse sand", "shale"}));
             EXPECT_EQ(Samples("TEST"), (std::vector<std::pair<double, double>>{
                                            {1000, 190}, {1001, 200}, {1002, 210}}));
         }},
        // A tops section without a top depth column stores nothing: refused
        // where it is read, alone and beside curves.
        {"tops-without-top.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.M 1000 : s\n "
         "STOP.M "
         "1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n"
         "~Tops_Definition\n TOPN. : name {S}\n PICK.M : pick {F}\n"
         "~Tops_Data | Tops_Definition\nViking,1000.5\nColony,1001\n",
         {},
         false,
         0,
         0,
         0,
         {},
         0,
         [](const CLas3& r) { EXPECT_EQ(Definition(r.GetTops(), 0, 1).m_mnemonic, "PICK"); }},
        {"tops-without-top-beside-curves.las",
         "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.M 1000 : s\n "
         "STOP.M "
         "1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : "
         "c\n~Log_Parameter\n RUNS. 1 : r\n"
         "~Log_Definition\n DEPT.M : d {F}\n GRZ.API : g {F}\n~Log_Data | "
         "Log_Definition\n1000,10\n1001,11\n"
         "~Tops_Definition\n TOPN. : name {S}\n PICK.M : pick {F}\n"
         "~Tops_Data | Tops_Definition\nViking,1000.5\nColony,1001\n",
         {},
         true,
         1,
         1,
         0,
         {"GRZ"},
         0,
         [this](const CLas3&) {
             EXPECT_EQ(Samples("GRZ"),
                       (std::vector<std::pair<double, double>>{{1000, 10}, {1001, 11}}));
         }},
        {"date-times.las",
         kV2 + "~Well\n STRT.   2020-01-01 00:00:00 : start\n STOP.   2020-01-01 00:00:10 : stop\n "
               "STEP.S 10 : s\n"
               " NULL. -999.25 : n\n UWI . W1 : u\n~Curve\n DEPT.M : d\n GR.API : g\n~A\n1500.25 "
               "126.5\n1500.35 127\n",
         {},
         true,
         1,
         1,
         0,
         {"GR"},
         0,
         [](const CLas3& r) {
             // lasio: STRT and STOP hold the date and time as written.
             EXPECT_EQ(r.GetHeader().m_items[Clas3Header::STRT].m_value, "2020-01-01 00:00:00");
             EXPECT_EQ(r.GetHeader().m_items[Clas3Header::STOP].m_value, "2020-01-01 00:00:10");
             EXPECT_EQ(r.GetHeader().m_items[Clas3Header::STRT].m_description, "start");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE");
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE_SCALE");
        tdb->execute("DELETE FROM KV_FORMATION");
        tdb->execute("UPDATE KV_WELL SET OPERATOR = NULL WHERE UWI = 'W1'");
        const QString path = Write(c.name, c.las);

        const QString status = WindowStatus(path);
        const QString counted =
            QStringLiteral(
                "%1 of %2 curve(s) can be imported, 0 core row(s)%3; choose what to import.")
                .arg(c.curves)
                .arg(c.allCurves)
                .arg(c.sectionRows
                         ? QStringLiteral(", %1 row(s) of tops, surveys, perforations and tests")
                               .arg(c.sectionRows)
                         : QString());
        EXPECT_EQ(status, c.importable ? counted : QStringLiteral("The file cannot be imported."));

        const Outcome check = Reader({"--check", path});
        EXPECT_EQ(check.exitCode, c.importable ? 0 : 1) << check.err.toStdString();

        const Outcome import =
            Reader(QStringList{"--import", path, "--uwi", "W1", "--yes"} + c.importArgs);
        EXPECT_EQ(import.exitCode, c.importable ? 0 : 1) << import.err.toStdString();
        QStringList stored = Column("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = 'W1' ORDER BY ID");
        EXPECT_EQ(stored, c.stored) << import.err.toStdString();
        const int tops = Column("SELECT ID FROM KV_FORMATION WHERE UWI = 'W1'").size();
        EXPECT_EQ(tops, c.tops);
        // An import of every curve stores what the window counts.
        if (c.importArgs.isEmpty() || c.importArgs.front() != "--curves") {
            EXPECT_EQ(stored.size(), c.importable ? c.curves : 0);
            EXPECT_EQ(tops, c.importable ? c.sectionRows : 0);
        }
        EXPECT_EQ(c.importable, !stored.isEmpty() || tops > 0);

        CLasWellImport reader(&tdb.db());
        kvtest::ScopedUi ui;
        EXPECT_EQ(reader.Read(path), c.importable) << reader.Error().toStdString();
        ASSERT_NE(reader.Reader(), nullptr);
        c.asLasio(*reader.Reader());
    }
}

// The header a user checks shows what the file writes where it is no number.
TEST_F(LasEdgeFiles, ADateAndTimeStartIsShownAsWritten) {
    CLasWellImport reader(&tdb.db());
    kvtest::ScopedUi ui;
    ASSERT_TRUE(reader.Read(Write(
        "d.las", kV2 + "~Well\n STRT.   2020-01-01 00:00:00 : start\n"
                       " STOP.   2020-01-01 00:00:10 : stop\n STEP.S 10 : s\n NULL. -999.25 : n\n"
                       "~Curve\n DEPT.M : d\n GR.API : g\n~A\n1500.25 126.5\n")))
        << reader.Error().toStdString();
    EXPECT_TRUE(reader.HeaderText().contains("Start: 2020-01-01 00:00:00 \n"))
        << reader.HeaderText().toStdString();
    EXPECT_TRUE(reader.HeaderText().contains("Stop: 2020-01-01 00:00:10 \n"))
        << reader.HeaderText().toStdString();
}

// An import that adds or changes no row ends non-zero, saying so.
TEST_F(LasEdgeFiles, AnImportThatStoresNothingEndsNonZero) {
    const QString path = Write(
        "twice.las", kV2 + kWell + "~Curve\n DEPT.M : d\n GR.API : g\n~A\n1000 10\n1001 20\n");
    const Outcome first = Reader({"--import", path, "--uwi", "W1", "--yes"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const Outcome again = Reader({"--import", path, "--uwi", "W1", "--yes"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(
        "Nothing was stored from twice.las: well W1 already holds what was chosen of it"))
        << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("0 curve(s), 0 samples stored")) << again.err.toStdString();
    EXPECT_EQ(Samples("GR"), (std::vector<std::pair<double, double>>{{1000, 10}, {1001, 20}}));
}

// An import that only removes stored rows, after the question that names
// them, did what was asked: it says what it removed and ends 0. No progress
// line claims a commit where nothing is stored.
TEST_F(LasEdgeFiles, AnImportThatOnlyRemovesSaysWhatItRemovedAndEndsZero) {
    const QByteArray head = kV2 + kWell + "~Curve\n DEPT.M : d\n GR.API : g\n~A\n";
    const QString whole = Write("gr.las", head + "1000 10\n1001 20\n1002 30\n");
    ASSERT_EQ(Reader({"--import", whole, "--uwi", "W1", "--yes"}).exitCode, 0);
    // A changed reading is asked about first; unanswered, nothing is stored,
    // and no line claims a commit.
    Outcome r = Reader({"--import", Write("gr-changed.las", head + "1000 11\n"), "--uwi", "W1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Replace Stored Data")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Committ")) << r.err.toStdString();
    EXPECT_EQ(Samples("GR").size(), 3u);
    // A part of the curve with Replace, after the question that names the removal.
    const QString part = Write("gr-part.las", head + "1000 10\n1001 20\n");
    r = Reader({"--import", part, "--uwi", "W1", "--replace", "--yes"});
    EXPECT_TRUE(r.err.contains("all 3 stored reading(s) are replaced by the file's 2")) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("gr-part.las imported into well W1:")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("1 sample(s) removed from curve GR")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("held every sample")) << r.out.toStdString();
    EXPECT_EQ(Samples("GR"), (std::vector<std::pair<double, double>>{{1000, 10}, {1001, 20}}));
    // Unchanged again: nothing stored, and no line says a commit.
    r = Reader({"--import", part, "--uwi", "W1", "--replace", "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Nothing was stored from gr-part.las")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Committ")) << r.err.toStdString();

    // A survey file given again with one station fewer.
    const QByteArray las3 = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
                            "~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n"
                            " UWI . W1 : u\n"
                            "~Inclinometry_Parameter\n RUNS. 1 : r\n~Inclinometry_Definition\n DEPT.M : d\n"
                            " INCLINATION.DEG : i\n AZIMUTH.DEG : a\n"
                            "~Inclinometry_Data | Inclinometry_Definition\n";
    const QString survey = Write("dev.las", las3 + "1000,1.5,120\n1001,2,121\n1002,2.5,122\n");
    r = Reader({"--import", survey, "--uwi", "W1", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Write("dev.las", las3 + "1000,1.5,120\n1001,2,121\n");
    r = Reader({"--import", survey, "--uwi", "W1", "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("1 station(s) removed from the directional survey group \"LAS dev\""))
        << r.out.toStdString();
    EXPECT_EQ(Column("SELECT MEASURED_DEPTH FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = 'W1' ORDER BY "
                     "MEASURED_DEPTH")
                  .size(),
              2);
}

// A file refused says which line or part keeps it out, and what to do.
TEST_F(LasEdgeFiles, ARefusedFileNamesTheLineAndThePart) {
    const QByteArray curves = "~Curve\n DEPT.M : d\n GR.API : g\n";
    const QByteArray las3 = "~Version\n VERS. 3.0 : v\n WRAP. NO : w\n"
                            "~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n"
                            " UWI . W1 : u\n";
    struct Case {
        const char* name;
        QByteArray las;
        QStringList said;
    } cases[] = {
        // A data title with no section name (line 13).
        {"bare-title.las",
         las3 + "~Parameter\n RUNS. 1 : r\n" + curves + "~   DEPTH GR\n1000 10\n1001 20\n",
         {"The file holds no curve data to import:",
          "The file has no data section: no ~A title (~ASCII, or ~Log_Data | Log_Definition in LAS 3.0) follows "
          "its curve section (line 12).",
          "Line 15, \"~ DEPTH GR\", is a section title the reader does not know, and the 2 line(s) under it were "
          "not read",
          "begin that line with \"~A\" and read the file again."}},
        // A header without a data section.
        {"no-data.las", kV2 + kWell + curves,
         {"The file has no data section: no ~A title (~ASCII, or ~Log_Data | Log_Definition in LAS 3.0) follows "
          "its curve section (line 10)."}},
        // A ~Version section without its VERS line.
        {"no-vers.las", "~Version\n WRAP. NO : w\n" + kWell + curves + "~A\n1000 10\n",
         {"The ~Version section has no VERS line, so the file's LAS version is not known: add a line such as",
          "(line 1)"}},
        // Only a curve and a data section.
        {"bare.las", "# no header\n" + curves + "~A\n1000 10\n",
         {"The file has no ~Version and no ~Well section: it begins with \"~Curve\". A LAS file begins with its "
          "~Version section",
          "(line 2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.las);
        CLasWellImport import(&tdb.db());
        kvtest::ScopedUi ui;
        EXPECT_FALSE(import.Read(path));
        for (const QString& said : c.said)
            EXPECT_TRUE(import.Error().contains(said)) << said.toStdString() << "\n---\n"
                                                       << import.Error().toStdString();
        EXPECT_FALSE(import.Error().contains("not the first section")) << import.Error().toStdString();
        EXPECT_FALSE(import.Error().contains("not the second section")) << import.Error().toStdString();
        const Outcome check = Reader({"--check", path});
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_TRUE(check.err.contains(c.said.front())) << check.err.toStdString();
    }
}
