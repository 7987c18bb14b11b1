#pragma once
// Every table class of the schema, so the set-up can create every table and
// tests can check them all. Aggregate classes (MAX(ID) and the like) are not
// tables and are not listed.
#include "common/ext_recordset.h"

#include <QDir>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct CTableClassEntry {
    const char* className; // "CWellSet"
    std::function<std::unique_ptr<CExtRecordset>(CDynaDatabase*)> create;
};

// An entry for table class T (constructed on the given connection).
template <class T>
CTableClassEntry TableClass(const char* className) {
    return {className, [](CDynaDatabase* db) { return std::unique_ptr<CExtRecordset>(new T(db)); }};
}

// Filled in tables_first.cpp and tables_second.cpp (one list each).
std::vector<CTableClassEntry> TableClassesFirst();
std::vector<CTableClassEntry> TableClassesSecond();
// Log layout, annotations, fonts, pictures and links (tables_layout.cpp).
std::vector<CTableClassEntry> TableClassesLayout();
// Lithology, dictionary and well symbol tables (tables_lithology.cpp).
std::vector<CTableClassEntry> TableClassesLithology();
// Well data: wireline, surveys, locations, drilling, reports, tests (tables_welldata.cpp).
std::vector<CTableClassEntry> TableClassesWellData();
// Every list, parents before children.
std::vector<CTableClassEntry> AllTableClasses();

// Creates every registered table that the database lacks (parents before
// children, as listed) and fills the newly created ones with their seed rows
// from `seedDir` (one file per table, see docs/database.md). Existing tables
// and their rows are never touched. Returns the names of the tables created.
// Throws kv::DbError.
QStringList CreateMissingTables(CDynaDatabase& db, const QDir& seedDir);
// The same for a given list of classes.
QStringList CreateMissingTables(CDynaDatabase& db, const std::vector<CTableClassEntry>& classes,
                                const QDir& seedDir);

// Loads one seed file into its table with bound parameters; returns rows added.
int LoadSeedFile(CDynaDatabase& db, CExtRecordset& table, const QString& path);
// With `missingOnly`, only the rows whose primary key the table lacks.
int LoadSeedFile(CDynaDatabase& db, CExtRecordset& table, const QString& path, bool missingOnly);

// The template rows a database set up by an earlier version lacks: the
// system wells, the template logs with their configurations, tracks and
// layers, and the layer types, each added when its key is missing (rows that
// are there are never changed). Returns the rows added. Throws kv::DbError.
int AddMissingTemplateRows(CDynaDatabase& db, const QDir& seedDir);

// Where the seed rows lie: $KORVELAN_SEED_DIR, else home/seed of the source
// tree above the executable, else share/korvelan/seed beside it.
QDir DefaultSeedDir();

// The embedded database of a home directory.
struct EmbeddedSetup {
    QString homeDir;      // ~/Korvelan
    QString databaseFile; // <home>/korvelan.db
    QString odbcIni;      // the user odbc.ini unixODBC reads ($ODBCINI, else the account's ~/.odbc.ini)
    QString dsn = QStringLiteral("KORVELAN");
    QString units; // a new database's units, "M" or "I" (empty: metric)
    // When the data source already names another database file: point it at
    // `databaseFile` (true) or refuse (false).
    bool repoint = false;
};

// The refusal of SetUpEmbeddedDatabase when the data source names another
// database file and `repoint` is false: nothing was created or changed.
class DataSourceElsewhere : public kv::DbError {
public:
    using kv::DbError::DbError;
};
EmbeddedSetup DefaultEmbeddedSetup();

// Adds a user DSN section for the SQLite3 driver to the odbc.ini (the one the
// driver manager reads when `odbcIni` is empty), keeping every byte already
// there. A section of that name that exists is left as it is (false, with a
// note). Throws nothing; false with `error` set on a refusal or a file error.
bool RegisterUserDsn(const QString& odbcIni, const QString& dsn, const QString& databaseFile,
                     QString* note, QString* error);

// Refuses a home path holding a line break. Creates the home folder, registers the DSN, creates the database file with
// every registered table and its seed rows, or adds the tables an existing
// database lacks. Never deletes or rewrites what is there. A data source of
// that name that names another file is pointed at `databaseFile` with
// `repoint`, else the set-up throws DataSourceElsewhere before it touches
// anything, so the database it reports is always the one it set up. Returns a
// report line per step; throws kv::DbError on a database failure.
QStringList SetUpEmbeddedDatabase(const EmbeddedSetup& setup, const QDir& seedDir);
