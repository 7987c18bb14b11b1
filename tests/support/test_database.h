#pragma once
// A database for a test: a fresh temporary SQLite file behind its own DSN (in a
// temporary odbc.ini that unixODBC is pointed at through ODBCINI, never the
// user's own), or with KV_TEST_DB=postgres the PostgreSQL DSN that
// .ci/postgres.sh prepared, in a schema of its own that is dropped afterwards.
#include "common/dyna_database.h"
#include "common/ext_recordset.h"
#include "support/qt_print.h"

#include <QString>

#include <memory>

namespace kvtest {

// True when KV_TEST_DB=postgres.
bool usingPostgres();

// Points unixODBC at the test odbc.ini (once per process, before any handle).
// Returns the DSN that the tests connect to.
QString testDsn();
// The odbc.ini file in use by the tests.
QString testOdbcIni();
// The lines of one section of an odbc.ini, without its header.
QString odbcIniSection(const QString& iniPath, const QString& section);

class TestDatabase {
public:
    // The engine of the run (KV_TEST_DB), or the embedded one whatever the run:
    // a PostgreSQL run can then carry rows from one engine to the other.
    enum class Engine { OfTheRun, Sqlite };
    explicit TestDatabase(Engine engine = Engine::OfTheRun); // connects; a fresh, empty database for this object
    ~TestDatabase(); // drops what it made (PostgreSQL schema; SQLite file)

    CDynaDatabase& db() { return *db_; }
    CDynaDatabase* operator->() { return db_.get(); }
    bool isPostgres() const { return postgres_; }

    // Creates the table of a recordset class from its field exchange.
    void createTable(CDynaRecordset& rs);
    // A second connection to the same database (another user).
    std::unique_ptr<CDynaDatabase> openSecondConnection();

    // The SQLite file behind the connection (empty on PostgreSQL).
    const QString& databaseFile() const { return file_; }
    // The PostgreSQL schema of this database (empty on SQLite): another
    // process reaches the same tables with PGOPTIONS="-c search_path=<schema>,public".
    const QString& schema() const { return schema_; }
    // Connects again after the file was replaced (SQLite).
    void reopen();

private:
    std::unique_ptr<CDynaDatabase> db_;
    bool postgres_ = false;
    QString schema_;
    QString file_;
};

} // namespace kvtest
