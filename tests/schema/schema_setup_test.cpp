/*
 * Tests how the program's database is made, completed and registered as an ODBC data source. The
 * first tests run CreateMissingTables on two small table classes with seed files written on the
 * spot, the next run SetUpDatabase on the program's own classes and seed directory. Above these,
 * SetUpEmbeddedDatabase adds the database file and the odbc.ini entry, and RunSetup starts the
 * korvelan-setup program itself and checks exit status, output and files. Several tests repeat a
 * set-up on the same database, since a second run may add only what is lacking. Files are written
 * to temporary directories, so the user's own odbc.ini is not used for them.
 */
#include "schema/schema_registry.h"
#include "schema/database_setup.h"

#include "common/number_text.h"
#include "common/rfx.h"
#include "platform/odbc_installer.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The field exchange names the columns and DeclareKeys the key, and from both CreateMissingTables
// makes the table. The primary key on UWI is what the child's foreign key refers to.
class CParentSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_UWI;
    QString m_NAME;
    QString GetDefaultSQL() override { return "KV_TEST_PARENT"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_TextField(pFX, "NAME", m_NAME);
    }
    void DeclareKeys(kv::TableDesc& t) override { t.primaryKey = {"UWI"}; }
};

// Covers a number and a timestamp column beside text. It declares no primary key, so two seed rows
// may share the UWI W-1. The foreign key names only the columns; that deletes cascade is checked
// in the first test.
class CChildSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_UWI;
    CNumberText m_DEPTH;
    // The braces set the struct to zero, so it holds no random values before a row is read.
    TIMESTAMP_STRUCT m_WHEN{};
    QString GetDefaultSQL() override { return "KV_TEST_CHILD"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_NumberText(pFX, "DEPTH", m_DEPTH);
        RFX_TimestampField(pFX, "WHEN_TAKEN", m_WHEN);
    }
    void DeclareKeys(kv::TableDesc& t) override {
        t.foreignKeys.push_back({{"UWI"}, "KV_TEST_PARENT", {"UWI"}});
    }
};

// The parent stands first because the child's foreign key refers to its table. The list of created
// tables is expected in this same order.
std::vector<CTableClassEntry> testClasses() {
    return {TableClass<CParentSet>("CParentSet"), TableClass<CChildSet>("CChildSet")};
}

// WriteOnly empties a file that exists, so a second call replaces the text. The text is flushed
// when the QFile goes out of scope, before the caller reads the file.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(SchemaSetup, CreatesMissingTablesWithSeedRowsOnceAndCascadesDeletes) {
    kvtest::TestDatabase tdb;
    QTemporaryDir seed;
    // The seed format: the first line names the columns and tabs part the fields. A backslash with
    // t or n inside a field stands for a tab or line break in the value; the second backslash is
    // only C++ escaping. The apostrophe needs no escape.
    writeFile(seed.filePath("KV_TEST_PARENT.tsv"),
              "UWI\tNAME\nW-1\tFirst well\nW-2\tTab\\there, line\\nbreak, O'Neil\n");
    // Column names match in any case. An empty field becomes NULL, as the count of one NULL depth
    // below shows, and a date without a time is accepted.
    writeFile(seed.filePath("KV_TEST_CHILD.tsv"),
              "uwi\tdepth\tWHEN_TAKEN\nW-1\t12.50\t2004-06-05 10:30:00\nW-1\t\t\nW-2\t3\t2004-06-06\n");

    QStringList created = CreateMissingTables(tdb.db(), testClasses(), QDir(seed.path()));
    EXPECT_EQ(created, (QStringList{"KV_TEST_PARENT", "KV_TEST_CHILD"}));
    CParentSet parents(&tdb.db());
    // The sort puts W-1 first, so one MoveNext lands on W-2, the row with the escaped text.
    parents.m_sort = "UWI";
    parents.Open();
    parents.MoveNext();
    EXPECT_EQ(parents.m_NAME, "Tab\there, line\nbreak, O'Neil");
    CChildSet children(&tdb.db());
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_CHILD WHERE DEPTH IS NULL").at(0).at(0), "1");
    children.m_filter = "DEPTH = 12.5";
    children.Open();
    ASSERT_FALSE(children.IsEOF());
    EXPECT_EQ(children.m_WHEN.hour, 10);
    // Closed so that this recordset is not left reading the table that is dropped further down.
    children.Close();

    // Again: nothing to do, nothing loaded twice.
    EXPECT_TRUE(CreateMissingTables(tdb.db(), testClasses(), QDir(seed.path())).isEmpty());
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_CHILD").at(0).at(0), "3");

    // A missing table is added; the existing one keeps its rows.
    tdb->execute("DROP TABLE KV_TEST_CHILD");
    EXPECT_EQ(CreateMissingTables(tdb.db(), testClasses(), QDir(seed.path())), QStringList{"KV_TEST_CHILD"});
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_PARENT").at(0).at(0), "2");

    // Child rows follow their parent.
    tdb->execute("DELETE FROM KV_TEST_PARENT WHERE UWI = ?", {QString("W-1")});
    // The child table was filled again from its file when it was recreated: two rows for W-1 and
    // one for W-2. Deleting W-1 takes two of the three along.
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_CHILD").at(0).at(0), "1");
}

TEST(SchemaSetup, BadSeedFileIsRefusedAndNothingIsLeftHalfMade) {
    kvtest::TestDatabase tdb;
    QTemporaryDir seed;
    // "deep" is no number for DEPTH. The parent file is good and its table comes first, yet it
    // must vanish too: all tables of one call are made or none.
    writeFile(seed.filePath("KV_TEST_CHILD.tsv"), "UWI\tDEPTH\tWHEN_TAKEN\nW-1\tdeep\t\n");
    writeFile(seed.filePath("KV_TEST_PARENT.tsv"), "UWI\tNAME\nW-1\tx\n");
    EXPECT_THROW(CreateMissingTables(tdb.db(), testClasses(), QDir(seed.path())), kv::DbError);
    EXPECT_TRUE(tdb->tableNames().isEmpty()) << tdb->tableNames().join(",").toStdString();

    // A header field ends up as a column name, which SQL cannot take as a bound parameter. A text
    // that is no column of the table therefore has to be refused before it reaches a statement.
    writeFile(seed.filePath("KV_TEST_CHILD.tsv"), "UWI\tDEPTH); DROP TABLE KV_TEST_PARENT; --\n");
    EXPECT_THROW(CreateMissingTables(tdb.db(), testClasses(), QDir(seed.path())), kv::DbError);
}

TEST(SchemaSetup, EveryRegisteredTableClassCreatesItsTable) {
    kvtest::TestDatabase tdb;
    const auto classes = AllTableClasses();
    QStringList created = CreateMissingTables(tdb.db(), classes, DefaultSeedDir());
    // The database is new, so every class must report a table. A smaller number means that two
    // classes share a table name or one was passed over.
    EXPECT_EQ(created.size(), qsizetype(classes.size()));
    for (const CTableClassEntry& e : classes) {
        // Opening reads the columns named in the class's field exchange, so a column that the
        // created table lacks shows up here with the class name.
        auto rs = e.create(&tdb.db());
        EXPECT_NO_THROW(rs->Open()) << e.className;
    }
}

// One set-up for both engines: everything at first, then only what is missing,
// and never a row twice.
TEST(SchemaSetup, SetUpAddsOnlyWhatIsMissing) {
    kvtest::TestDatabase tdb;
    // An imperial installation: its units chosen with the first set-up only.
    const QStringList created = SetUpDatabase(tdb.db(), DefaultSeedDir(), UnitsOption("imperial"));
    EXPECT_EQ(created.size(), qsizetype(AllTableClasses().size()));
    auto units = [&] { return tdb->selectTexts("SELECT MEASURE_UNITS FROM KV_SYSTEM_SETUP").at(0).at(0); };
    EXPECT_EQ(units(), "I");
    // Other units than the database keeps are refused, never converted.
    try {
        // Reaching the next line means that no exception came, so the failure is added by hand.
        // The exception is caught by its type because its text is checked as well.
        SetUpDatabase(tdb.db(), DefaultSeedDir(), "M");
        ADD_FAILURE() << "metric units accepted on an imperial database";
    } catch (const UnitsOfExistingDatabase& e) {
        EXPECT_TRUE(
            e.text().startsWith("The database keeps its depths in imperial units; --units metric"))
            << e.text().toStdString();
    }
    EXPECT_EQ(units(), "I");
    // Naming the units the database already keeps is no conflict: the call passes and creates
    // nothing.
    EXPECT_TRUE(SetUpDatabase(tdb.db(), DefaultSeedDir(), "I").isEmpty());
    EXPECT_EQ(units(), "I");
    // UnitsOption takes the word in any case and returns the letter stored in MEASURE_UNITS. A
    // word it does not know gives an empty text, not an error.
    EXPECT_EQ(UnitsOption("Metric"), "M");
    EXPECT_EQ(UnitsOption("feet"), "");
    EXPECT_TRUE(MissingProgramTables(tdb.db()).isEmpty());
    auto colours = [&] { return tdb->selectTexts("SELECT COUNT(*) FROM KV_COLOR_TYPE").at(0).at(0); };
    // The count is taken from the first set-up instead of being written here, so the seed file may
    // grow. It must not be 0, or the later comparisons would prove nothing.
    const QString seeded = colours();
    EXPECT_NE(seeded, "0");
    // Without a units argument the set-up accepts whatever units the database keeps.
    EXPECT_TRUE(SetUpDatabase(tdb.db(), DefaultSeedDir()).isEmpty());
    EXPECT_EQ(colours(), seeded);
    tdb->execute("DROP TABLE KV_RCH_FONTS");
    EXPECT_EQ(MissingProgramTables(tdb.db()), QStringList{"KV_RCH_FONTS"});
    EXPECT_EQ(SetUpDatabase(tdb.db(), DefaultSeedDir()), QStringList{"KV_RCH_FONTS"});
    EXPECT_EQ(colours(), seeded);
    const QString message = MissingTablesMessage("KORVELAN", {"KV_COLOR_TYPE"}, false, "korvelan");
    EXPECT_TRUE(message.contains("KORVELAN") && message.contains("korvelan-setup")) << message.toStdString();
}

// A database set up when the lost core layer kind was named for lab curves:
// set up again, the kind and the templates' layer bear its name, once each;
// a log made from the template keeps the name it was given.
TEST(SchemaSetup, TheLostCoreLayerKindIsNamedForWhatItDrawsAndComesOnce) {
    kvtest::TestDatabase tdb;
    SetUpDatabase(tdb.db(), DefaultSeedDir());
    const QString lab = "Core Analysis (Lab Curves)", lost = "Core Analysis (Lost Core)";
    // Finds the layers by OBJ_TYPE and not by ID, because the ID is the very name that changes.
    auto layers = [&] {
        return tdb->selectTexts("SELECT PRJ_ID, ID FROM KV_LOG_LAYER WHERE OBJ_TYPE = 81 ORDER BY PRJ_ID");
    };
    auto kind = [&] { return tdb->selectTexts("SELECT NAME FROM KV_LAYER_TYPE WHERE ID = 81").at(0).at(0); };
    EXPECT_EQ(kind(), lost);
    EXPECT_EQ(layers(), (std::vector<QStringList>{{"SYSTEM", lost}, {"SYSTEM (I)", lost}}));
    // These updates put the older names back, to stand for a database set up earlier. The insert
    // then adds a user's log with the same layer name under a project that is no template.
    tdb->execute("UPDATE KV_LAYER_TYPE SET NAME = ? WHERE ID = 81", {lab});
    tdb->execute("UPDATE KV_LOG_LAYER SET ID = ? WHERE OBJ_TYPE = 81", {lab});
    tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE) VALUES "
                 "('Well 1', 'Striplog', 'Core', ?, 81)",
                 {lab});
    // The result names created tables only, so it stays empty although names are changed in this
    // run.
    EXPECT_TRUE(SetUpDatabase(tdb.db(), DefaultSeedDir()).isEmpty());
    EXPECT_EQ(kind(), lost);
    // The exact list shows three things: both templates are renamed, no second layer was added
    // beside them, and the layer of Well 1 keeps its name.
    EXPECT_EQ(layers(), (std::vector<QStringList>{{"SYSTEM", lost}, {"SYSTEM (I)", lost}, {"Well 1", lab}}));
}

// A failure halfway (a damaged seed file of a late table) leaves no table.
TEST(SchemaSetup, SetUpThatFailsLeavesTheDatabaseEmpty) {
    kvtest::TestDatabase tdb;
    QTemporaryDir seed;
    for (const QString& name : QDir(DefaultSeedDir()).entryList({"*.tsv"}))
        ASSERT_TRUE(QFile::copy(DefaultSeedDir().filePath(name), seed.filePath(name)));
    // QFile::copy takes the permissions over as well, so the copy of a read-only seed file could
    // not be opened for writing. It is removed and written anew.
    QFile::remove(seed.filePath("KV_WELL.tsv"));
    writeFile(seed.filePath("KV_WELL.tsv"), "UWI\tSTORAGE_UNITS\nW-1\tMetric\nW-1\tMetric\n"); // a key twice
    EXPECT_THROW(SetUpDatabase(tdb.db(), QDir(seed.path())), kv::DbError);
    EXPECT_EQ(tdb->tableNames(), QStringList{});
}

TEST(SchemaSetup, AHomePathWithALineBreakIsRefused) {
    QTemporaryDir dir;
    EmbeddedSetup setup;
    // Written into odbc.ini as it is, the text after the line break would become a Driver line of
    // its own. The set-up must refuse it before it writes, so neither the ini file nor the home
    // directory may exist afterwards.
    setup.homeDir = dir.filePath("home\nDriver=/tmp/x.so");
    setup.databaseFile = setup.homeDir + "/korvelan.db";
    setup.odbcIni = dir.filePath("odbc.ini");
    EXPECT_THROW(SetUpEmbeddedDatabase(setup, DefaultSeedDir()), kv::DbError);
    EXPECT_FALSE(QFileInfo::exists(setup.odbcIni));
    EXPECT_FALSE(QFileInfo::exists(setup.homeDir));
}

TEST(SchemaSetup, UserDsnIsAddedBesideExistingEntriesOnce) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    writeFile(ini, "[Mine]\nDriver=PostgreSQL Unicode\nServername=db.example\n");
    QString note, error;
    EXPECT_TRUE(RegisterUserDsn(ini, "KORVELAN", "/home/u/Korvelan/korvelan.db", &note, &error));
    // False has two meanings: the entry was there already and is left alone, or it failed. Only
    // the error text tells them apart, and here it is empty. The other path must not replace the
    // first one.
    EXPECT_FALSE(RegisterUserDsn(ini, "KORVELAN", "/elsewhere.db", &note, &error));
    EXPECT_TRUE(error.isEmpty());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The entry of another data source comes through unchanged and stays in front of the new one.
    EXPECT_TRUE(text.startsWith("[Mine]\nDriver=PostgreSQL Unicode\nServername=db.example\n"));
    EXPECT_EQ(text.count("[KORVELAN]"), 1);
    EXPECT_TRUE(text.contains("Driver=SQLite3\nDatabase=/home/u/Korvelan/korvelan.db\n"));
    EXPECT_FALSE(text.contains("elsewhere"));
}

} // namespace

namespace {

TEST(SchemaSetup, EmbeddedSetUpRegistersTheSourceAndKeepsAnExistingDatabase) {
    if (kvtest::usingPostgres())
        GTEST_SKIP() << "the embedded database is SQLite";
    kvtest::testDsn();
    // The environment is shared by all tests in this process, so the value is kept here and put
    // back at the end.
    const QByteArray previous = qgetenv("ODBCINI");
    QTemporaryDir dir;
    EmbeddedSetup setup;
    setup.homeDir = dir.filePath("home/Korvelan");
    setup.databaseFile = dir.filePath("home/Korvelan/korvelan.db");
    setup.odbcIni = dir.filePath("odbc.ini");
    setup.dsn = "KORVELAN_SETUP_TEST";
    QStringList report = SetUpEmbeddedDatabase(setup, DefaultSeedDir());
    // One line for the data source and one for the database. A third line comes only when template
    // rows were added, so the three runs report 2, 3 and 2 lines.
    ASSERT_EQ(report.size(), 2);
    EXPECT_TRUE(report[0].contains("added")) << report[0].toStdString();
    EXPECT_TRUE(report[1].contains("created")) << report[1].toStdString();
    ASSERT_TRUE(QFileInfo::exists(setup.databaseFile));

    // Rows of the user stay through a second run.
    {
        // The connection lives in this block only, so it is gone before the set-up runs again.
        CDynaDatabase db;
        db.Open(setup.dsn, QString(), QString());
        db.execute("CREATE TABLE USER_NOTES (T TEXT)");
        db.execute("INSERT INTO USER_NOTES VALUES ('mine')");
        // A template row gone (an older set-up lacked it): added again, and said.
        db.execute("DELETE FROM KV_LAYER_TYPE WHERE ID = (SELECT MIN(ID) FROM KV_LAYER_TYPE)");
    }
    report = SetUpEmbeddedDatabase(setup, DefaultSeedDir());
    ASSERT_EQ(report.size(), 3) << report.join('\n').toStdString();
    EXPECT_TRUE(report[0].contains("left as it is"));
    EXPECT_TRUE(report[1].endsWith("its tables were up to date.")) << report[1].toStdString();
    EXPECT_EQ(
        report[2],
        "1 template row added (system wells, template logs and layer types the database lacked).");
    report = SetUpEmbeddedDatabase(setup, DefaultSeedDir());
    ASSERT_EQ(report.size(), 2) << report.join('\n').toStdString();
    EXPECT_TRUE(report[1].contains("up to date"));
    CDynaDatabase db;
    db.Open(setup.dsn, QString(), QString());
    // The user's table is unknown to the program's classes and has to outlast both later runs.
    EXPECT_EQ(db.selectTexts("SELECT T FROM USER_NOTES").at(0).at(0), "mine");
    db.close();
    qputenv("ODBCINI", previous);
}

} // namespace

namespace {

// A file that cannot be opened reads as empty. Comparing two reads therefore also works for a file
// that is missing both times.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status stays -1 when the program did not start, ran too long or crashed, so it cannot be
// taken for the exit codes 0, 1 or 3 expected in these tests.
struct SetupRun {
    int status = -1;
    QString out, err;
};

// korvelan-setup as a user runs it, with its own odbc.ini.
SetupRun RunSetup(const QString& odbcIni, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ODBCINI is set for the child process only; the test's own environment is not touched.
    env.insert("ODBCINI", odbcIni);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_BIN_DIR "/korvelan-setup"), args);
    SetupRun r;
    // waitForFinished returns false for a failed start too, so this one test covers a missing
    // program as well as the limit of two minutes.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// korvelan-setup --units imperial on a metric database: refused with why,
// exit status 3, and the database keeps its units; the same units pass.
TEST(SchemaSetup, UnitsOtherThanAnExistingDatabaseKeepsAreRefused) {
    if (kvtest::usingPostgres())
        GTEST_SKIP() << "the embedded database is SQLite";
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    const QString home = dir.filePath("Korvelan");
    SetupRun r = RunSetup(ini, {"--home", home});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The whole file is kept for a comparison byte by byte. A refused run may not write to the
    // database at all, not only leave its units alone.
    const QByteArray before = readAll(home + "/korvelan.db");
    r = RunSetup(ini, {"--home", home, "--units", "imperial"});
    EXPECT_EQ(r.status, 3) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(
        "The database keeps its depths in metric units; --units imperial chooses the units "
        "of a new database only"))
        << r.err.toStdString();
    EXPECT_EQ(readAll(home + "/korvelan.db"), before);
    r = RunSetup(ini, {"--home", home, "--units", "metric"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("is up to date")) << r.out.toStdString();
}

// A second home while the data source still names the first one's database,
// once moved away (folder gone) and once still there: without --repoint
// nothing is touched and the refusal names the file and the option; with it
// the source names the new file and the new database is the one set up.
TEST(SchemaSetup, ASecondHomeNeverReportsADatabaseItDidNotSetUp) {
    if (kvtest::usingPostgres())
        GTEST_SKIP() << "the embedded database is SQLite";
    for (const bool firstStays : {false, true}) {
        SCOPED_TRACE(firstStays ? "first database still there" : "first home moved away");
        QTemporaryDir dir;
        const QString ini = dir.filePath("odbc.ini");
        const QString firstHome = dir.filePath("first/Korvelan"), secondHome = dir.filePath("second/Korvelan");
        const QString firstDb = firstHome + "/korvelan.db", secondDb = secondHome + "/korvelan.db";
        SetupRun r = RunSetup(ini, {"--home", firstHome});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        if (!firstStays)
            ASSERT_TRUE(QDir(dir.filePath("first")).removeRecursively());
        const QByteArray iniBefore = readAll(ini);
        // Empty when the first home was removed. The comparisons further down then show that the
        // file was not made again.
        const QByteArray firstBytes = readAll(firstDb);

        r = RunSetup(ini, {"--home", secondHome});
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // The message has to give the reason that fits the case: a file that exists, or a folder
        // that is gone.
        EXPECT_TRUE(r.err.contains("names the database " + firstDb)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(firstStays ? "an existing file" : "whose folder does not exist")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--repoint")) << r.err.toStdString();
        EXPECT_EQ(readAll(ini), iniBefore);
        // Not even the folder is made when the run is refused, so the check comes before any step
        // that writes.
        EXPECT_FALSE(QFileInfo::exists(secondHome));
        EXPECT_EQ(readAll(firstDb), firstBytes);

        r = RunSetup(ini, {"--home", secondHome, "--repoint"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("now names " + secondDb + " (it named " + firstDb + ")")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Database " + secondDb + " created")) << r.out.toStdString();
        // Read back from the file by key, which shows that the entry can be found as a data source
        // and not only that the path occurs somewhere in the text.
        EXPECT_EQ(kv::dataSourceValueInFile("KORVELAN", "Database", ini), secondDb);
        EXPECT_TRUE(QFileInfo::exists(secondDb));
        EXPECT_EQ(readAll(firstDb), firstBytes);
        // Only that one line changed.
        EXPECT_EQ(QString::fromLocal8Bit(readAll(ini)), QString::fromLocal8Bit(iniBefore).replace(firstDb, secondDb));
        // The same home again is simply up to date.
        r = RunSetup(ini, {"--home", secondHome});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("up to date")) << r.out.toStdString();
    }
}

// A wrong password at korvelan-setup --dsn: said in words, not as the
// driver's text, and nothing is set up.
TEST(SchemaSetup, AWrongPasswordIsSaidInWords) {
    if (!kvtest::usingPostgres())
        GTEST_SKIP() << "the shared database is PostgreSQL";
    QProcess p;
    p.start(QStringLiteral(KV_BIN_DIR "/korvelan-setup"),
            {"--dsn", kvtest::testDsn(), "--user", qEnvironmentVariable("KV_PG_USER")});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The password goes in through standard input, not as an argument. Closing the channel
    // afterwards gives an end of input, so the program cannot wait for another try until the time
    // limit.
    p.write("not the password\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // Status 1 is a failed connection here, as against 3 for a set-up that was refused.
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("the server did not accept the password of that user ID. Give the password again"))
        << err.toStdString();
    // FATAL is the severity word in the PostgreSQL server's own message, so finding it would mean
    // that the raw text got through. The password given must not be repeated either.
    EXPECT_FALSE(err.contains("FATAL")) << err.toStdString();
    EXPECT_FALSE(err.contains("not the password")) << err.toStdString();
}

TEST(SchemaSetup, HelpListsEveryOption) {
    // The empty text leaves ODBCINI without a file: the help has to come without any data source.
    const SetupRun r = RunSetup(QString(), {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--home", "--repoint", "--seed", "--units", "--dsn", "--user"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option;
}

TEST(SchemaSetup, OneKeyOfADataSourceChangesAndEveryOtherByteStays) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    // Line ends are CR LF, and the key to change is in lower case with blanks around it. The
    // sections before and after also have a Database key, so a change in the wrong section would
    // show.
    writeFile(ini, "[A]\r\nDatabase=/a.db\r\n\r\n[K]\r\nDriver=SQLite3\r\n database = /old.db \r\n\r\n[Z]\r\nDatabase=/z.db\r\n");
    QString error;
    // Section and key are found in any case. The whole line is written anew with the key as given,
    // so " database = /old.db " becomes "Database=/new.db" with its CR LF kept.
    ASSERT_TRUE(kv::setUserDataSourceValue("k", "Database", "/new.db", &error, ini)) << error.toStdString();
    EXPECT_EQ(readAll(ini), "[A]\r\nDatabase=/a.db\r\n\r\n[K]\r\nDriver=SQLite3\r\nDatabase=/new.db\r\n\r\n[Z]\r\nDatabase=/z.db\r\n");
    // The section has no such key yet. It is added after the last entry and before the blank line
    // that parts K from Z, not at the end of the file.
    ASSERT_TRUE(kv::setUserDataSourceValue("K", "Timeout", "10", &error, ini));
    EXPECT_EQ(kv::dataSourceValueInFile("K", "timeout", ini), "10");
    EXPECT_EQ(kv::dataSourceValueInFile("Z", "Database", ini), "/z.db");
    EXPECT_TRUE(readAll(ini).contains("Database=/new.db\r\nTimeout=10\r\n\r\n[Z]"));
    // A section that does not exist is an error; it is not created.
    EXPECT_FALSE(kv::setUserDataSourceValue("MISSING", "Database", "/x.db", &error, ini));
    // A line break in the value would start a second entry, here another Driver line, so the call
    // is refused. The Driver read afterwards is still the old one.
    EXPECT_FALSE(kv::setUserDataSourceValue("K", "Database", "/x.db\nDriver=/evil.so", &error, ini));
    EXPECT_EQ(kv::dataSourceValueInFile("K", "Driver", ini), "SQLite3");
}

} // namespace
