/*
 * Gives each test a database and keeps unixODBC on a temporary odbc.ini. testDsn() settles once
 * per process which DSN serves the run and sets ODBCINI; odbcIniFirst triggers it during static
 * initialisation, before a test can make a handle. On PostgreSQL a TestDatabase works in a schema
 * of its own, which its destructor drops unless the park hook takes it over. On SQLite the objects
 * of a process share one file, and the constructor empties it, so making a second SQLite object
 * drops the tables of the first.
 */
#include "support/test_database.h"

#include "platform/db_ddl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace kvtest {

namespace {

struct SqliteDsn {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/kvtest-db-XXXXXX")};
    QString ini;
    QString database;
};

SqliteDsn& sqliteDsn() {
    static SqliteDsn dsn = [] {
        SqliteDsn d;
        d.ini = d.dir.filePath(QStringLiteral("odbc.ini"));
        d.database = d.dir.filePath(QStringLiteral("test.db"));
        QFile f(d.ini);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&f);
            // On a PostgreSQL run the file holds the server's entries too, so
            // that one process can reach both engines.
            const char* serverIni = std::getenv("ODBCINI");
            // ODBCINI still names the server's file here: testDsn() evaluates sqliteDsn() as an
            // argument of the very setenv call that replaces the variable.
            if (usingPostgres() && serverIni) {
                QFile server(QString::fromLocal8Bit(serverIni));
                if (server.open(QIODevice::ReadOnly | QIODevice::Text))
                    out << QString::fromUtf8(server.readAll()) << "\n";
            }
            out << "[KVTEST]\n"
                << "Description=Korvelan test database\n"
                << "Driver=SQLite3\n"
                << "Database=" << d.database << "\n"
                << "Timeout=10000\n"
                << "SyncPragma=OFF\n";
        }
        return d;
    }();
    return dsn;
}

} // namespace

bool usingPostgres() {
    const char* v = std::getenv("KV_TEST_DB");
    return v && QString::fromLocal8Bit(v).compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

QString testOdbcIni() {
    // Called for its side effect, so that ODBCINI has been set by the time a caller uses the path.
    testDsn();
    return sqliteDsn().ini;
}

QString odbcIniSection(const QString& iniPath, const QString& section) {
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString body;
    bool in = false;
    // A header line switches `in` on or off, so the lines of a section that occurs twice are
    // joined. An unreadable file and an absent section both give an empty string.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith('['))
            in = t.compare("[" + section + "]", Qt::CaseInsensitive) == 0;
        else if (in)
            body += line + '\n';
    }
    return body;
}

QString testDsn() {
    // Worked out once: later changes to KV_TEST_DB or KV_PG_DSN do not alter the DSN.
    static const QString dsn = [] {
        QString dsn = QStringLiteral("KVTEST");
        if (usingPostgres()) {
            const char* name = std::getenv("KV_PG_DSN");
            if (!name || !std::getenv("ODBCINI"))
                return QString(); // .ci/postgres.sh was not sourced
            dsn = QString::fromLocal8Bit(name);
        }
        // Before the first ODBC handle: unixODBC then reads this file for
        // user DSNs instead of ~/.odbc.ini.
        setenv("ODBCINI", sqliteDsn().ini.toLocal8Bit().constData(), 1);
        return dsn;
    }();
    return dsn;
}

namespace {
// Constant-initialised, so a hook set by another file's static initialiser is not overwritten.
bool (*parkHook_)(TestDatabase&) = nullptr;
} // namespace

void SetSchemaParkHook(bool (*park)(TestDatabase&)) {
    parkHook_ = park;
}

TestDatabase::TestDatabase(Engine engine)
    : db_(std::make_unique<CDynaDatabase>()), postgres_(engine == Engine::Sqlite ? false : usingPostgres()) {
    QString dsn = testDsn();
    // In a PostgreSQL run testDsn() names the server, so an Engine::Sqlite object switches to the
    // KVTEST entry of the same ini. An empty DSN stays empty and reaches the throw.
    if (!postgres_ && !dsn.isEmpty())
        dsn = QStringLiteral("KVTEST");
    if (dsn.isEmpty())
        throw kv::DbError(QStringLiteral("KV_TEST_DB=postgres but no PostgreSQL DSN: source .ci/postgres.sh"),
                          QStringLiteral("08001"));
    if (postgres_) {
        db_->Open(dsn, QString::fromLocal8Bit(std::getenv("KV_PG_USER")),
                  QString::fromLocal8Bit(std::getenv("KV_PG_PASSWORD")));
        static std::atomic<int> counter{0};
        // The process ID keeps programs running side by side apart, the counter the objects within
        // one: process 4711 makes kvt_4711_0, then kvt_4711_1.
        schema_ = QStringLiteral("kvt_%1_%2").arg(getpid()).arg(counter++);
        // A process ID can come round again and meet a schema that a killed run left behind.
        db_->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
        db_->execute(QStringLiteral("CREATE SCHEMA %1").arg(schema_));
        db_->execute(QStringLiteral("SET search_path TO %1, public").arg(schema_));
    } else {
        // The embedded database has no password.
        db_->Open(dsn, QString(), QString());
        file_ = sqliteDsn().database;
        // Tables are dropped in listing order; with enforcement on, dropping a parent table whose
        // rows are still referred to could fail.
        db_->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (const QString& t : db_->tableNames())
            db_->execute(QStringLiteral("DROP TABLE \"%1\"").arg(t));
        db_->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
}

TestDatabase::~TestDatabase() {
    try {
        if (postgres_ && db_->isOpen()) {
            // After a failed statement PostgreSQL refuses further ones until the rollback, so it
            // must come before the park hook or the DROP.
            if (db_->inTransaction())
                db_->rollback();
            if (!(parkHook_ && parkHook_(*this)))
                db_->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
        }
    } catch (const kv::DbError& e) {
        // An exception must not leave a destructor, so the error becomes a test failure and the
        // connection is still closed.
        ADD_FAILURE() << "dropping the test schema: " << e.what();
    }
    db_->close();
}

void TestDatabase::reopen() {
    if (postgres_)
        return;
    db_->close();
    db_->Open(QStringLiteral("KVTEST"), QString(), QString());
    // SQLite keeps this setting per connection. The tables stay, unlike in the constructor.
    db_->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void TestDatabase::createTable(CDynaRecordset& rs) {
    kv::createTable(*db_, rs.DescribeTable());
}

std::unique_ptr<CDynaDatabase> TestDatabase::openSecondConnection() {
    auto db = std::make_unique<CDynaDatabase>();
    if (postgres_) {
        db->Open(testDsn(), QString::fromLocal8Bit(std::getenv("KV_PG_USER")),
                 QString::fromLocal8Bit(std::getenv("KV_PG_PASSWORD")));
        // search_path belongs to the session, so the new connection does not inherit the first
        // one's schema.
        db->execute(QStringLiteral("SET search_path TO %1, public").arg(schema_));
    } else {
        db->Open(QStringLiteral("KVTEST"), QString(), QString());
    }
    return db;
}

namespace {

// Points unixODBC at the test odbc.ini as the program starts, before any test
// can make a handle: no test reads the user's own ~/.odbc.ini.
const struct OdbcIniFirst {
    // testDsn() builds what it needs in function-local statics, so this works in whatever order
    // the files' static objects are made.
    OdbcIniFirst() { testDsn(); }
} odbcIniFirst;

} // namespace

} // namespace kvtest
