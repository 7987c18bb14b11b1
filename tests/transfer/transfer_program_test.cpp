// The data-transfer program as a user and a script run it: the command line
// with its exit codes, and the window's export and import with their result.
#include "common/dyna_database.h"
#include "import/las_field_fixtures.h"
#include "import/las_well_import.h"
#include "platform/db_ddl.h"
#include "platform/ini_file.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/schema_registry.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "transfer/transfer.h"
#include "transfer/transfer_dlg.h"
#include "transfer/transfer_program.h"
#include "well_seed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace kv::transfer;

int Count(CDynaDatabase& db, const QString& table, const QString& where) {
    return db.selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + where).front().value(0).toInt();
}

// The login the program uses for the test's database; on PostgreSQL its
// connections search the test's schema through libpq's options.
class ProgramLogin {
public:
    explicit ProgramLogin(kvtest::TestDatabase& db) : previous_(qgetenv("PGOPTIONS")) {
        if (kvtest::usingPostgres())
            qputenv("PGOPTIONS",
                    ("-c search_path=" + db->selectTexts("SELECT current_schema()").at(0).at(0) + ",public").toLocal8Bit());
    }
    ~ProgramLogin() { qputenv("PGOPTIONS", previous_); }
    static QString User() { return kvtest::usingPostgres() ? qEnvironmentVariable("KV_PG_USER") : QStringLiteral("korvelan"); }
    static QByteArray Password() {
        return kvtest::usingPostgres() ? qgetenv("KV_PG_PASSWORD") + '\n' : QByteArray();
    }
    static QStringList Options() { return {"--dsn", kvtest::testDsn(), "--user", User()}; }

private:
    QByteArray previous_;
};

// Every line of the window's result shown whole: none wider than its list,
// none cut at its edge; a line longer than the list is wrapped onto more.
void ExpectResultShownWhole(CTransferDlg& dlg) {
    auto* list = qobject_cast<QListWidget*>(dlg.item(CTransferDlg::IdResult));
    ASSERT_NE(list, nullptr);
    dlg.show();
    QCoreApplication::processEvents();
    list->doItemsLayout();
    const int width = list->viewport()->width();
    const QFontMetrics metrics(list->font());
    int longer = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QRect shown = list->visualItemRect(list->item(i));
        EXPECT_LE(shown.width(), width) << list->item(i)->text().toStdString();
        const int needed = metrics.horizontalAdvance(list->item(i)->text());
        if (needed > width) {
            ++longer;
            EXPECT_GE(shown.height(), 2 * metrics.lineSpacing())
                << list->item(i)->text().toStdString();
        }
    }
    EXPECT_GT(longer, 0); // the check saw a line longer than the list
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

class TransferProgram : public ::testing::Test {
protected:
    QTemporaryDir home;
    kvtest::ScopedUi ui;
};

TEST_F(TransferProgram, CommandLineExportsAndImportsAWell) {
    const QString file = home.filePath("w1.exp");
    {
        kvtest::TestDatabase src;
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
        ProgramLogin login(src);
        EXPECT_EQ(RunTransferProgram(QStringList{"--export", "--uwi", "W1", "--file", file, "--home", home.path()} +
                                         ProgramLogin::Options(),
                                     ProgramLogin::Password()),
                  ExitDone);
        EXPECT_TRUE(QFile::exists(file));
        // A well that is not there: no file, and the exit code says so.
        EXPECT_EQ(RunTransferProgram(QStringList{"--export", "--uwi", "NOPE", "--file", home.filePath("nope.exp")} +
                                         ProgramLogin::Options(),
                                     ProgramLogin::Password()),
                  ExitNotDone);
        EXPECT_FALSE(QFile::exists(home.filePath("nope.exp")));
    }
    // Options that do not make a task.
    EXPECT_EQ(RunTransferProgram({"--export", "--dsn", "X", "--file", "f"}, {}), ExitUsage);
    EXPECT_EQ(RunTransferProgram({"--import", "--file"}, {}), ExitUsage);
    EXPECT_EQ(RunTransferProgram({"--frobnicate"}, {}), ExitUsage);

    kvtest::TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    ProgramLogin login(dst);
    EXPECT_EQ(RunTransferProgram(QStringList{"--import", "--file", file, "--home", home.path()} + ProgramLogin::Options(),
                                 ProgramLogin::Password()),
              ExitDone);
    EXPECT_EQ(Count(dst.db(), "KV_WELL", "UWI = 'W1'"), 1);
    EXPECT_EQ(Count(dst.db(), "KV_LOG_LAYER", "PRJ_ID = 'LOG1'"), 1);
    const auto digits = dst->selectTexts("SELECT COUNT(*) FROM KV_DIGITAL_CURVE WHERE UWI = 'W1' AND ID = 'GR'");
    EXPECT_EQ(digits.front().value(0), "1");
    // The database holds the well now: the file (written without --update)
    // would replace its rows, which unattended takes --replace.
    dst->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES ('W1', 99, 'Own Formation')");
    const QStringList again = QStringList{"--import", "--file", file, "--home", home.path()} + ProgramLogin::Options();
    EXPECT_EQ(RunTransferProgram(again, ProgramLogin::Password()), ExitNotDone);
    EXPECT_EQ(Count(dst.db(), "KV_FORMATION", "FORMATION = 'Own Formation'"), 1);
    EXPECT_EQ(RunTransferProgram(again + QStringList{"--replace"}, ProgramLogin::Password()), ExitDone);
    EXPECT_EQ(Count(dst.db(), "KV_FORMATION", "FORMATION = 'Own Formation'"), 0);
    EXPECT_EQ(Count(dst.db(), "KV_WELL", "UWI = 'W1'"), 1);
    // A file that is not there.
    EXPECT_EQ(RunTransferProgram(QStringList{"--import", "--file", home.filePath("none.exp")} + ProgramLogin::Options(),
                                 ProgramLogin::Password()),
              ExitNotDone);
}

// Every row of every table the schema registers, its columns as the
// registry describes them (not the server's row numbers), read with plain
// SQL, as sorted texts by table (NULL told apart from an empty text).
std::map<QString, std::vector<QString>> EveryRow(CDynaDatabase& db) {
    std::map<QString, std::vector<QString>> out;
    for (const CTableClassEntry& e : AllTableClasses()) {
        const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
        QStringList columns;
        for (const kv::ColumnDesc& c : desc.columns)
            columns << kv::sqlName(c.name, db.engine());
        std::vector<QString>& rows = out[desc.name];
        for (const QStringList& row : db.selectTexts("SELECT " + columns.join(", ") + " FROM " +
                                                     kv::sqlName(desc.name, db.engine()))) {
            QStringList cells;
            for (const QString& cell : row)
                cells << (cell.isNull() ? QStringLiteral("<null>") : cell);
            rows.push_back(cells.join('|'));
        }
        std::sort(rows.begin(), rows.end());
    }
    return out;
}

// Each scope of the command line's export, read into an empty database,
// gives table by table the rows of a database that holds just what the scope
// names: a log with its well; the well with all its logs, named by its UWI or
// by one of its logs; the whole database.
TEST_F(TransferProgram, EveryExportScopeReadsBackEqualIntoAnEmptyDatabase) {
    // W1 with LOG1 (tracks, layers, beds, a curve, text boxes); `secondLog`
    // adds W1's LOG1B, `others` a well W2 with its log and a log of no well.
    auto seed = [&](kvtest::TestDatabase& tdb, bool secondLog, bool others) {
        kvtest::CreateProgramTables(tdb);
        CDynaDatabase& db = tdb.db();
        kvtest::SeedWell(db, "W1", "LOG1", home.path());
        if (secondLog) {
            kvtest::Put(db, "KV_PROJECT",
                        {{"ID", "LOG1B"}, {"PRIMARY_UWI", "W1"}, {"OBJ_TYPE", "horz"}});
            kvtest::Put(db, "KV_LOG_CONFIGURATION",
                        {{"PRJ_ID", "LOG1B"}, {"ID", "C1"}, {"SEQ_NO", 1.0}});
            kvtest::Put(
                db, "KV_LOG_TRACK",
                {{"PRJ_ID", "LOG1B"}, {"LOG_CONFIG_ID", "C1"}, {"ID", "T1"}, {"SEQ_NO", 1.0}});
            kvtest::Put(db, "KV_LOG_LAYER",
                        {{"PRJ_ID", "LOG1B"},
                         {"LOG_CONFIG_ID", "C1"},
                         {"TRACK_ID", "T1"},
                         {"ID", "GR"},
                         {"OBJ_TYPE", 1.0},
                         {"UWI", "W1"}});
        }
        if (others) {
            kvtest::SeedWell(db, "W2", "LOG2",
                             home.path()); // a link is read into the home it is imported to
            kvtest::Put(db, "KV_PROJECT", {{"ID", "LONE"}, {"OBJ_TYPE", "vert"}});
        }
    };
    std::map<QString, std::vector<QString>> logOnly, wellWhole, database;
    {
        kvtest::TestDatabase tdb;
        seed(tdb, false, false);
        logOnly = EveryRow(tdb.db());
    }
    {
        kvtest::TestDatabase tdb;
        seed(tdb, true, false);
        wellWhole = EveryRow(tdb.db());
    }
    const std::vector<std::pair<QStringList, const std::map<QString, std::vector<QString>>*>>
        scopes = {
            {{"--log", "LOG1"}, &logOnly},
            {{"--uwi", "W1"}, &wellWhole},
            {{"--log", "LOG1", "--whole-well"}, &wellWhole},
            {{"--backup"}, &database},
        };
    {
        kvtest::TestDatabase src;
        seed(src, true, true);
        database = EveryRow(src.db());
        ProgramLogin login(src);
        for (size_t i = 0; i < scopes.size(); ++i)
            ASSERT_EQ(RunTransferProgram(QStringList{"--export", "--file",
                                                     home.filePath(QString("scope%1.exp").arg(i)),
                                                     "--home", home.path()} +
                                             scopes[i].first + ProgramLogin::Options(),
                                         ProgramLogin::Password()),
                      ExitDone)
                << scopes[i].first.join(' ').toStdString();
    }
    int tablesWithRows = 0;
    for (const auto& [table, rows] : wellWhole)
        tablesWithRows += rows.empty() ? 0 : 1;
    EXPECT_GT(tablesWithRows, 30);
    for (size_t i = 0; i < scopes.size(); ++i) {
        SCOPED_TRACE(scopes[i].first.join(' ').toStdString());
        kvtest::TestDatabase dst;
        kvtest::CreateProgramTables(dst);
        ProgramLogin login(dst);
        ASSERT_EQ(RunTransferProgram(QStringList{"--import", "--file",
                                                 home.filePath(QString("scope%1.exp").arg(i)),
                                                 "--home", home.path()} +
                                         ProgramLogin::Options(),
                                     ProgramLogin::Password()),
                  ExitDone);
        const std::map<QString, std::vector<QString>> back = EveryRow(dst.db());
        for (const auto& [table, rows] : *scopes[i].second)
            EXPECT_EQ(back.at(table), rows) << table.toStdString();
    }
}

// A backup of a whole database carries the dictionaries whole: imported
// unattended into a database holding words of its own that the backup lacks,
// it replaces them, so without --replace it is refused and keeps them; with
// it they go.
TEST_F(TransferProgram, ABackupThatWouldReplaceTheDictionaryTakesReplace) {
    const QString file = home.filePath("office.exp");
    {
        kvtest::TestDatabase office(kvtest::TestDatabase::Engine::Sqlite);
        kvtest::CreateProgramTables(office);
        kvtest::SeedWell(office.db(), "W1", "LOG1", home.path());
        const ExportReport e = ExportToFile(office.db(), {.scope = Scope::Database, .homeDir = home.path()}, file, nullptr);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
    }
    kvtest::TestDatabase field;
    kvtest::CreateProgramTables(field);
    for (const char* word : {"field word one", "field word two"})
        field->execute("INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) VALUES (?, ?, 'ROCK')",
                       {QString(word).right(3), word});
    ProgramLogin login(field);
    const QStringList run = QStringList{"--import", "--file", file, "--home", home.path()} + ProgramLogin::Options();
    EXPECT_EQ(RunTransferProgram(run, ProgramLogin::Password()), ExitNotDone);
    EXPECT_EQ(Count(field.db(), "KV_GEOLOGY_DICTIONARY", "LONG_FORM LIKE 'field word%'"), 2);
    EXPECT_EQ(Count(field.db(), "KV_WELL", "UWI = 'W1'"), 0);
    EXPECT_EQ(RunTransferProgram(run + QStringList{"--replace"}, ProgramLogin::Password()), ExitDone);
    EXPECT_EQ(Count(field.db(), "KV_GEOLOGY_DICTIONARY", "LONG_FORM LIKE 'field word%'"), 0);
    EXPECT_EQ(Count(field.db(), "KV_WELL", "UWI = 'W1'"), 1);
}

// A second home made beside its own embedded database: an import without
// --home writes the user symbol's picture into that home, not into the
// settings' home of the first.
TEST_F(TransferProgram, AnImportWithoutHomeWritesThePicturesIntoTheDatabasesOwnHome) {
    if (kvtest::usingPostgres())
        GTEST_SKIP() << "a home beside an embedded database file";
    const QString file = home.filePath("w1.exp");
    {
        kvtest::TestDatabase src;
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
        ProgramLogin login(src);
        ASSERT_EQ(RunTransferProgram(QStringList{"--export", "--uwi", "W1", "--file", file, "--home", home.path()} +
                                         ProgramLogin::Options(),
                                     ProgramLogin::Password()),
                  ExitDone);
    }
    kvtest::TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    const QDir second = QFileInfo(dst.databaseFile()).absoluteDir();
    ASSERT_TRUE(second.mkpath("symbol"));
    // The settings name the first home.
    QTemporaryDir first;
    kv::setProfilePath(first.filePath("KORVELAN32.INI"));
    kv::profile().writeString("General", "Home Directory", first.path());
    ProgramLogin login(dst);
    ASSERT_EQ(RunTransferProgram(QStringList{"--import", "--file", file} + ProgramLogin::Options(),
                                 ProgramLogin::Password()),
              ExitDone);
    EXPECT_TRUE(QFile::exists(second.filePath("symbol/usr1acc.wmf")));
    EXPECT_FALSE(QFile::exists(first.filePath("symbol/usr1acc.wmf")));
    kv::setProfilePath(QString());
    QDir(second.filePath("symbol")).removeRecursively();
    QDir(second.filePath("symbolm")).removeRecursively();
}

// A well given a curve from a UTF-8 LAS file whose name Windows-1252 cannot
// carry (the import offers one it can) is exported and read back whole.
TEST_F(TransferProgram, AWellWithACurveFromAUtf8LasFileExportsAndImports) {
    const QString file = home.filePath("w1.exp");
    {
        kvtest::TestDatabase src;
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
        QFile las(home.filePath("utf8.las"));
        ASSERT_TRUE(las.open(QIODevice::WriteOnly));
        las.write(kvtest::Utf8CurveFile());
        las.close();
        CLasWellImport import(&src.db());
        ASSERT_TRUE(import.Read(las.fileName())) << import.Error().toStdString();
        CLasWellImport::Options options;
        options.uwi = "W1";
        options.curves = import.AllCurves();
        options.replace = true;
        const CLasWellImport::Result r = import.Import(options);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ProgramLogin login(src);
        ASSERT_EQ(RunTransferProgram(QStringList{"--export", "--uwi", "W1", "--file", file, "--home", home.path()} +
                                         ProgramLogin::Options(),
                                     ProgramLogin::Password()),
                  ExitDone);
    }
    kvtest::TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    ProgramLogin login(dst);
    ASSERT_EQ(RunTransferProgram(QStringList{"--import", "--file", file, "--home", home.path()} + ProgramLogin::Options(),
                                 ProgramLogin::Password()),
              ExitDone);
    EXPECT_EQ(Count(dst.db(), "KV_DIGITAL_CURVE", "UWI = 'W1' AND ID = '_B'"), 1);
    EXPECT_EQ(Count(dst.db(), "KV_DIGITAL_CURVE_SCALE", "UWI = 'W1' AND CURVE_ID = '_B'"), 1);
}

// The built program without a display: a well with rows in every table
// (series of several rows among them, a date years ahead, a generic user
// category's choice row) exported in UPDATE mode comes back equal into an
// empty database, and equal again when read into the database that holds it
// (its text boxes and tops not doubled), without a question.
TEST_F(TransferProgram, UpdateModeCarriesEverySeriesWhole) {
    const QString file = home.filePath("update.exp");
    auto run = [&](const QStringList& args, QString* output = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_TRANSFER_PROGRAM), args + QStringList{"--home", home.path()} + ProgramLogin::Options());
        p.write(ProgramLogin::Password().isEmpty() ? QByteArray("\n") : ProgramLogin::Password());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        if (output)
            *output = QString::fromLocal8Bit(p.readAll());
        return p.exitCode();
    };
    const QDateTime ahead(QDate(QDate::currentDate().year() + 5, 3, 1), QTime(0, 0));
    kvtest::TableSnapshot seeded;
    {
        kvtest::TestDatabase src;
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
        kvtest::SeedEveryTable(src.db(), "W1", home.path());
        src->execute("UPDATE KV_WELL SET CONFIDLTY_RM_DATE = ? WHERE UWI = 'W1'", {ahead});
        // A generic user-symbol category: its choice row carries no UD mark.
        kvtest::Put(src.db(), "KV_SYMBOL", {{"SHORT_FORM", "gen1"}, {"CATEGORY", "generic"}, {"LONG_FORM", "Generic one"},
                                            {"FILENAME", "gen1generic.wmf"}, {"SYMBOL_TYPE", "user-defined"}, {"UDC", "y"}});
        kvtest::Put(src.db(), "KV_CHOICE_LIST", {{"CATEGORY", "generic"}, {"SHORT_FORM", "gen1"}, {"LONG_FORM", "Generic one"}});
        seeded = kvtest::SnapshotTables(src.db(), kvtest::WellRows("W1", "LOG1"));
        ASSERT_GE(seeded.at("KV_DIP_METER").size(), 3u);
        ProgramLogin login(src);
        ASSERT_EQ(run({"--export", "--update", "--uwi", "W1", "--file", file}), int(ExitDone));
    }
    kvtest::TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    ProgramLogin login(dst);
    for (const char* round : {"into an empty database", "into the database that holds the well"}) {
        SCOPED_TRACE(round);
        QString output;
        ASSERT_EQ(run({"--import", "--file", file}, &output), int(ExitDone)) << output.toStdString();
        const kvtest::TableSnapshot back = kvtest::SnapshotTables(dst.db(), kvtest::WellRows("W1", "LOG1"));
        int series = 0;
        for (const auto& [table, rows] : seeded) {
            // Annotations and tops too: their archived numbers name no row
            // here, yet the second read finds the rows the first one stored.
            EXPECT_EQ(back.at(table), kvtest::AsReadBack(table, rows)) << table.toStdString();
            series += rows.size() > 1 ? 1 : 0;
        }
        EXPECT_GT(series, 40);
    }
    EXPECT_EQ(Count(dst.db(), "KV_WELL", "CONFIDLTY_RM_DATE IS NOT NULL"), 1) << "a date years ahead is kept";
    EXPECT_EQ(Count(dst.db(), "KV_CHOICE_LIST", "SHORT_FORM = 'gen1'"), 1);
}

// The window: the log named by the program is chosen; Start exports it and
// lists the rows per table; switched to Import it reads the file back.
TEST_F(TransferProgram, TheWindowExportsTheLogAndImportsTheFile) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb);
    kvtest::SeedWell(tdb.db(), "W1", "LOG1", home.path());
    kvtest::Put(tdb.db(), "KV_PROJECT", {{"ID", "LOG0"}, {"PRIMARY_UWI", "W1"}, {"OBJ_TYPE", "vert"}});
    TransferParameters p;
    p.dsn = kvtest::testDsn();
    p.type = "export";
    p.uwi = "W1";
    p.project = "LOG1";
    p.fileName = home.filePath("log1.exp");
    p.homeDir = home.path();
    CTransferDlg dlg(p, &tdb.db());
    dlg.create();
    EXPECT_EQ(dlg.itemData(CTransferDlg::IdWell, dlg.curSel(CTransferDlg::IdWell)).toString(), "W1");
    EXPECT_EQ(dlg.stringAt(CTransferDlg::IdLog, dlg.curSel(CTransferDlg::IdLog)), "LOG1");
    EXPECT_EQ(dlg.count(CTransferDlg::IdLog), 3); // the whole well, LOG0, LOG1
    ASSERT_TRUE(dlg.clickButton(CTransferDlg::IdStart));
    ASSERT_TRUE(QFile::exists(p.fileName)) << dlg.ResultLines().join('\n').toStdString();
    EXPECT_EQ(dlg.ExitCode(), ExitDone);
    EXPECT_EQ(dlg.ResultLines().value(0), "Written to " + p.fileName + ".");
    EXPECT_TRUE(dlg.ResultLines().contains("KV_LOG_LAYER: 1 row")) << dlg.ResultLines().join('\n').toStdString();
    EXPECT_EQ(dlg.count(CTransferDlg::IdResult), dlg.ResultLines().size());
    // The file exists now: replacing it is asked.
    ui->answers = {kv::IdNo};
    dlg.clickButton(CTransferDlg::IdStart);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("The file " + p.fileName + " exists."));

    // Import: the log's rows are replaced by the file's, once the user agreed;
    // No keeps them and says so in the result, without another box.
    tdb->execute("UPDATE KV_LOG_LAYER SET REMARK = 'changed' WHERE PRJ_ID = 'LOG1'");
    dlg.checkRadioButton(CTransferDlg::IdExport, CTransferDlg::IdImport, CTransferDlg::IdImport);
    dlg.sendCommand(CTransferDlg::IdImport);
    EXPECT_FALSE(dlg.isItemEnabled(CTransferDlg::IdWell));
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    dlg.clickButton(CTransferDlg::IdStart);
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(dlg.ExitCode(), ExitNotDone);
    EXPECT_EQ(dlg.ResultLines().value(0), "Not imported: the rows the database holds were kept. Nothing was changed.");
    EXPECT_EQ(Count(tdb.db(), "KV_LOG_LAYER", "PRJ_ID = 'LOG1' AND REMARK = 'changed'"), 1);
    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    ASSERT_TRUE(dlg.clickButton(CTransferDlg::IdStart));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, kReplaceCaption);
    EXPECT_TRUE(ui->boxes[0].text.contains(
        "The well W1 (Test well W1):\n  changed to the file's values: the layout of the "
        "log LOG1 [REMARK \"changed\" becomes (empty)]."))
        << ui->boxes[0].text.toStdString();
    EXPECT_EQ(dlg.ExitCode(), ExitDone) << dlg.ResultLines().join('\n').toStdString();
    EXPECT_TRUE(dlg.ResultLines().value(0).startsWith("36 stored rows deleted, 36 rows added and 0 updated"))
        << dlg.ResultLines().join('\n').toStdString();
    EXPECT_TRUE(dlg.ResultLines().contains("KV_LOG_LAYER: 1 added, 1 deleted")) << dlg.ResultLines().join('\n').toStdString();
    // Of the rows cleared, what is gone or changed and that the rest came back.
    EXPECT_EQ(dlg.ResultLines().value(1),
              "Of the rows the database held: 0 removed (the file did not hold them), 1 "
              "changed; the other 35 deleted came back as they were.");
    ExpectResultShownWhole(dlg);
    EXPECT_EQ(Count(tdb.db(), "KV_LOG_LAYER", "PRJ_ID = 'LOG1' AND REMARK IS NULL"), 1);
    EXPECT_EQ(Count(tdb.db(), "KV_PROJECT", "ID = 'LOG0'"), 1);
    int ended = -1;
    QObject::connect(&dlg, &QDialog::finished, [&](int code) { ended = code; });
    dlg.clickButton(kv::IdCancel);
    EXPECT_EQ(ended, ExitDone);
}

} // namespace

namespace {

// The section as the program's launchers leave it: an import after a backup
// still holds the backup's keys, which count only for the export a backup is.
TEST(TransferParameters, TheSettingsKeysAsTheLaunchersLeaveThem) {
    QTemporaryDir dir;
    kv::IniFile ini(dir.filePath("KORVELAN32.INI"));
    const QString s = "Data Transfer Parameters";
    ini.writeString(s, "DSN", "KORVELAN");
    ini.writeString(s, "Database Server", "MICROSOFT JET");
    ini.writeString(s, "UserID", "korvelan");
    ini.writeString(s, "Transfer Type", "export");
    ini.writeString(s, "UWI", "W1");
    ini.writeString(s, "Project", "LOG1");
    ini.writeString(s, "Backup", "y");
    ini.writeString(s, "File Name", "/home/g/Korvelan/BACKUP/26030701.exp");
    TransferParameters p;
    ReadSettingsParameters(ini, p);
    EXPECT_TRUE(p.backup);
    EXPECT_EQ(p.fileName, "/home/g/Korvelan/BACKUP/26030701.exp");
    EXPECT_EQ(p.dsn, "KORVELAN");
    ini.writeString(s, "Transfer Type", "import");
    TransferParameters q;
    ReadSettingsParameters(ini, q);
    EXPECT_FALSE(q.backup);
    EXPECT_EQ(q.type, "import");
    EXPECT_TRUE(q.fileName.isEmpty());

    // The command line: the program's start, options, and what is refused.
    struct Case {
        QStringList args;
        bool ok;
        bool fromProgram;
    };
    for (const Case& c : std::vector<Case>{
             {{}, true, true},
             {{"|"}, true, true},
             {{"--settings", "x.ini"}, true, true},
             {{"--import", "--dsn", "D", "--file", "f"}, true, false},
             {{"--backup", "--dsn", "D", "--file", "f"}, true, false},
             {{"--export", "--dsn", "D", "--file", "f", "--log", "L"}, true, false},
             {{"--export", "--dsn", "D", "--file", "f"}, false, false},
             {{"--import", "--file", "f"}, false, false},
             {{"a", "b|"}, false, true},
             {{"--export", "--dsn", "D", "--file", "f", "--uwi", "W", "--whole-well"}, true, false},
             {{"--backup", "--dsn", "D", "--file", "f", "--update"}, true, false},
             {{"--window", "--export", "--uwi", "W", "--log", "L", "--whole-well"}, true, false}}) {
        TransferParameters t;
        bool fromProgram = false;
        QString error;
        EXPECT_EQ(ParseCommandLine(c.args, t, &fromProgram, &error), c.ok) << c.args.join(' ').toStdString();
        if (c.ok)
            EXPECT_EQ(fromProgram, c.fromProgram) << c.args.join(' ').toStdString();
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

// Every option the line gives is honoured by what it asks, or the line is
// refused with the option named: none is left unused without a word.
TEST(TransferParameters, AnOptionTheTaskCannotHonourIsRefused) {
    const QStringList base{"--dsn", "D", "--file", "f"};
    struct Case {
        QStringList args;
        const char* named; // the option the refusal names
    };
    for (const Case& c : std::vector<Case>{
             {{"--import", "--uwi", "W"}, "--uwi"},
             {{"--import", "--log", "L"}, "--log"},
             {{"--import", "--update"}, "--update"},
             {{"--import", "--whole-well"}, "--whole-well"},
             {{"--export", "--uwi", "W", "--replace"}, "--replace"},
             {{"--backup", "--replace"}, "--replace"},
             {{"--backup", "--log", "L"}, "--log"},
             {{"--backup", "--uwi", "W", "--whole-well"}, "--whole-well"},
             {{"--export", "--import"}, "--import"},
             {{"--backup", "--import"}, "--import"},
             {{"--export", "--uwi", "W", "--uwi", "V"}, "--uwi"},
             {{"--window", "--import", "--replace"}, "--replace"},
         }) {
        TransferParameters t;
        bool fromProgram = true;
        QString error;
        EXPECT_FALSE(ParseCommandLine(c.args + base, t, &fromProgram, &error))
            << c.args.join(' ').toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
        EXPECT_EQ(RunTransferProgram(c.args + base, {}), ExitUsage)
            << c.args.join(' ').toStdString();
    }
}

// A log named beside a well it is not a log of is refused whichever way the
// well is asked for: nothing is written, and the refusal names the mismatch
// as the log's own export does; the log of the well itself, whole, is the well.
TEST_F(TransferProgram, AWholeWellWithAnotherWellsLogIsRefused) {
    kvtest::TestDatabase src;
    kvtest::CreateProgramTables(src);
    kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
    kvtest::SeedWell(src.db(), "W2", "LOG2", home.path() + "/w2");
    ProgramLogin login(src);
    const QString file = home.filePath("mixed.exp");
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole well" : "log");
        QStringList args = QStringList{"--export", "--uwi", "W2", "--log", "LOG1", "--file", file} +
                           ProgramLogin::Options();
        if (whole)
            args << "--whole-well";
        EXPECT_EQ(RunTransferProgram(args, ProgramLogin::Password()), ExitNotDone);
        EXPECT_FALSE(QFile::exists(file));
        const ExportReport r = BuildExport(src.db(),
                                           {.scope = whole ? Scope::Well : Scope::Log,
                                            .uwi = "W2",
                                            .logId = "LOG1",
                                            .homeDir = home.path()},
                                           nullptr, nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "The log \"LOG1\" is not a log of the well W2: a log is exported with "
                           "its own well. Name its "
                           "well, or leave the well out. No file was written.");
    }
    EXPECT_EQ(
        RunTransferProgram(QStringList{"--export", "--uwi", "W1", "--log", "LOG1", "--whole-well",
                                       "--file", file, "--home", home.path()} +
                               ProgramLogin::Options(),
                           ProgramLogin::Password()),
        ExitDone);
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
