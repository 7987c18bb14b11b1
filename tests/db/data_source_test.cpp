/*
 * Checks the steps before and during a connection: listing the data sources of odbc.ini, reading
 * name, dialect and password need from an entry, choosing cursor options and opening the database.
 * Entries have the form "name (driver)", and the dialect found in the driver part decides the
 * options unless the profile overrides them. Several tests change ODBCINI, ODBCSYSINI or the
 * profile path for the whole process and set them again before they end, since other tests rely on
 * them.
 */
#include "common/dyna_database.h"
#include "common/ext_recordset.h"
#include "platform/profile.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

TEST(DataSource, ListsEntriesAsNameAndDriverFromTheTestOdbcIni) {
    // A copy of the test odbc.ini with a few more entries; the shared one is
    // left as it is.
    const QString dsn = kvtest::testDsn();
    const QByteArray previous = qgetenv("ODBCINI");
    QTemporaryDir dir;
    const QString path = dir.filePath("odbc.ini");
    ASSERT_TRUE(QFile::copy(kvtest::testOdbcIni(), path));
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
    // The last name is 31 characters long and must come through the listing uncut.
    QTextStream(&ini) << "\n[KorvelanWells]\nDriver=Microsoft Access Driver (*.mdb)\n"
                      << "\n[KORVELAN_ORA]\nDriver=Oracle in OraClient11g_home1\n"
                      << "\n[Korvelan31CharacterNameXXXXXXXX]\nDriver=SQLite3\n";
    // Writes the added entries out before ODBCINI is pointed at the file.
    ini.close();
    qputenv("ODBCINI", path.toLocal8Bit());

    CDataSource sources;
    QStringList entries;
    QString entry;
    // The place in the list is kept in the CDataSource object, so the calls for first and next
    // have to go to the same one.
    for (bool more = sources.GetFirstDataSource(entry); more; more = sources.GetNextDataSource(entry))
        entries << entry;
    EXPECT_TRUE(entries.contains("KorvelanWells (Microsoft Access Driver (*.mdb))")) << entries.join(" | ").toStdString();
    EXPECT_TRUE(entries.contains("KORVELAN_ORA (Oracle in OraClient11g_home1)"));
    EXPECT_TRUE(entries.contains("Korvelan31CharacterNameXXXXXXXX (SQLite3)"));
    EXPECT_TRUE(entries.contains(dsn + " (" +
                                 (kvtest::usingPostgres() ? "PostgreSQL Unicode" : "SQLite3") + ")"));
    // The checks since the variable was changed are of the EXPECT kind, so a failed one still gets
    // here and the private file does not leak into later tests.
    qputenv("ODBCINI", previous);
}

TEST(DataSource, DialectAndNameFromEntry) {
    struct Case {
        const char* entry;
        const char* name;
        const char* dialect;
        // True unless a case says otherwise, so the false ones stand out: SQLite and an entry
        // without a driver.
        bool password = true;
    };
    // The dialect comes from the driver in parentheses, not from the name:
    // korvelan-oracle-on-sybase (Sybase) is SYBASE although its name says oracle. A driver that is
    // not recognised gives MICROSOFT JET, and text without parentheses gives an empty name.
    const Case cases[] = {
        {"KorvelanWells (Microsoft Access Driver (*.mdb))", "KorvelanWells", "MICROSOFT JET"},
        {"KORVELAN_ORA (Oracle in OraClient11g_home1)", "KORVELAN_ORA", "ORACLE"},
        {"KorvelanSyb (Adaptive Server Enterprise - Sybase)", "KorvelanSyb", "SYBASE"},
        {"korvelan-oracle-on-sybase (Sybase)", "korvelan-oracle-on-sybase", "SYBASE"},
        {"KORVELAN (SQLite3)", "KORVELAN", "MICROSOFT JET", false},
        {"KORVELAN_PG (PostgreSQL Unicode)", "KORVELAN_PG", "MICROSOFT JET"},
        {"no parenthesis", "", "MICROSOFT JET"},
        // A damaged odbc.ini names no driver: the driver manager says what is wrong.
        {"KORVELAN_BROKEN ()", "KORVELAN_BROKEN", "MICROSOFT JET", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialectFromDataSourceEntry(c.entry), c.dialect) << c.entry;
        EXPECT_EQ(DataSourceNameFromEntry(c.entry), c.name) << c.entry;
        EXPECT_EQ(DataSourceNeedsPassword(c.entry), c.password) << c.entry;
    }
}

TEST(DataSource, ConnectionOptionsFollowTheDialect) {
    QTemporaryDir dir;
    // A fresh settings file holds no entries, so the first four checks see the defaults of the
    // dialects themselves.
    kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
    EXPECT_TRUE(DynasetSettingFor("MICROSOFT JET"));
    EXPECT_FALSE(DynasetSettingFor("ORACLE"));
    EXPECT_TRUE(CursorLibSettingFor("ORACLE"));
    EXPECT_FALSE(CursorLibSettingFor("SYBASE"));
    // An entry in the profile wins over the dialect: MICROSOFT JET gave true for dynasets above
    // and gives false with "n" here.
    kv::profile().writeString("General", "Dynaset", "n");
    kv::profile().writeString("General", "CursorLib", "y");
    EXPECT_FALSE(DynasetSettingFor("MICROSOFT JET"));
    EXPECT_TRUE(CursorLibSettingFor("MICROSOFT JET"));

    // Each table recordset reads the dialect once, when it is made.
    EXPECT_EQ(CExtRecordset(nullptr).m_dialect, "MICROSOFT JET");
    kv::profile().writeString("Data Transfer Parameters", "Database Server", "SYBASE");
    // Made while the profile says SYBASE and kept across the change to ORACLE, to show that a set
    // that exists does not follow the profile.
    CExtRecordset sybase(nullptr);
    kv::profile().writeString("Data Transfer Parameters", "Database Server", "ORACLE");
    EXPECT_EQ(sybase.m_dialect, "SYBASE");
    EXPECT_EQ(CExtRecordset(nullptr).m_dialect, "ORACLE");
    EXPECT_FALSE(sybase.Open()); // no connection
    // The folder is about to be removed, so the profile must stop pointing into it.
    kv::setProfilePath(QString());
}

TEST(DataSource, WrongPasswordOrUnknownSourceFailsWithDriverText) {
    CDynaDatabase db;
    // Keeps the wait short should an attempt hang.
    db.SetLoginTimeout(5);
    try {
        db.Open("KV_NO_SUCH_DSN", "user", "secret");
        FAIL() << "connected to a missing data source";
    } catch (const kv::DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_FALSE(e.text().contains("secret"));
        // The driver manager gives this state when it knows no source of that name, so no driver
        // has been reached yet.
        EXPECT_EQ(e.state(), "IM002") << e.what();
    }
    EXPECT_FALSE(db.IsOpen());
    // Left to PostgreSQL, because the embedded database opens with any password, as the next test
    // shows.
    if (kvtest::usingPostgres()) {
        CDynaDatabase pg;
        EXPECT_THROW(pg.Open(kvtest::testDsn(), qEnvironmentVariable("KV_PG_USER"), "wrong password"),
                     kv::DbError);
        EXPECT_FALSE(pg.IsOpen());
    }
}

} // namespace

namespace {

TEST(DataSource, EmbeddedDatabaseConnectsWithEmptyPassword) {
    if (kvtest::usingPostgres())
        GTEST_SKIP() << "the embedded database is SQLite";
    kvtest::TestDatabase tdb; // connected with an empty user and password
    EXPECT_EQ(tdb->engine(), kv::DbEngine::SQLite);
    EXPECT_EQ(tdb->rowIdColumn(), "rowid");
    CDynaDatabase typed;
    // SQLite has no accounts, so a user ID and password typed all the same must not prevent the
    // connection.
    typed.Open(kvtest::testDsn(), "korvelan", "typed anyway");
    EXPECT_TRUE(typed.IsOpen());
    EXPECT_NO_THROW(typed.selectTexts("SELECT 1"));
}

} // namespace

namespace {

TEST(DataSource, NoDataSourcesLeavesTheEntryAsItWas) {
    kvtest::testDsn();
    const QByteArray ini = qgetenv("ODBCINI"), sys = qgetenv("ODBCSYSINI");
    QTemporaryDir dir;
    // Opening for writing creates the file, and the temporary object closes it at once: what
    // remains is an odbc.ini without a single source.
    QFile(dir.filePath("odbc.ini")).open(QIODevice::WriteOnly);
    qputenv("ODBCINI", dir.filePath("odbc.ini").toLocal8Bit());
    // The driver manager lists system sources as well, so emptying the user's list alone would not
    // make the result empty.
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit()); // an empty system odbc.ini too
    CDataSource sources;
    QString entry = "unchanged";
    EXPECT_FALSE(sources.GetFirstDataSource(entry));
    EXPECT_EQ(entry, "unchanged");
    qputenv("ODBCINI", ini);
    // A null value means that the variable was not set before. It is then removed, since setting
    // it to an empty text would be a different state.
    if (sys.isNull())
        qunsetenv("ODBCSYSINI");
    else
        qputenv("ODBCSYSINI", sys);
}

} // namespace
