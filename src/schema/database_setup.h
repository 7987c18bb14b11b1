#pragma once
// Setting up a database for the program, one path for both engines: the
// embedded SQLite file and a shared PostgreSQL database reached through an
// existing data source (korvelan-setup --dsn). Checking at Connect that a
// database has the program's tables.
#include "common/dyna_database.h"
#include "platform/db_error.h"

#include <QDir>
#include <QString>
#include <QStringList>

// In one transaction: on PostgreSQL the citext extension (when the role may
// create it) and the ownership of the current schema for the connected role
// (when it may take it), then every table the database lacks with its seed
// rows (CreateMissingTables) and the template rows an older database lacks
// (AddMissingTemplateRows). A failure anywhere leaves the database as it was.
// A new database keeps its depths in `units` ("M" metric, "I" imperial; empty:
// the seed's, metric). On PostgreSQL the server is then made to hold the
// access list (InstallWellAccessPolicies); *accessRulesChanged tells whether
// that changed anything; *templateRowsAdded counts the template rows added to
// tables that were there. Returns the names of the tables created. Throws kv::DbError.
QStringList SetUpDatabase(CDynaDatabase& db, const QDir& seedDir, const QString& units = QString(),
                          bool* accessRulesChanged = nullptr, int* templateRowsAdded = nullptr);

// The report line for template rows a set-up added to existing tables;
// empty when none were.
QString TemplateRowsAddedText(int rows);

// The refusal of SetUpDatabase when `units` names other units than the
// existing database keeps: a database's units are never converted, and the
// database is left as it was.
class UnitsOfExistingDatabase : public kv::DbError {
public:
    using kv::DbError::DbError;
};

// korvelan-setup --dsn: connects to an existing data source as `user`, checks
// that it is PostgreSQL and sets it up (SetUpDatabase). The password is only
// passed to the driver; no message carries it. Returns report lines; throws
// kv::DbError.
QStringList SetUpSharedDatabase(const QString& dsn, const QString& user, const QString& password,
                                const QDir& seedDir, const QString& units = QString());

// The units letter of a --units option ("metric" or "imperial", any case, or
// the letters themselves); empty for anything else.
QString UnitsOption(const QString& value);

// The program's tables the connected database lacks (empty when it has them all).
QStringList MissingProgramTables(CDynaDatabase& db);

// The one message for a database without (all of) the program's tables, naming
// the data source and the set-up command.
QString MissingTablesMessage(const QString& dataSource, const QStringList& missing, bool postgres,
                             const QString& userId);

// On PostgreSQL, what the connected role lacks to work with the program's
// tables that are there (the right USAGE on the schema, SELECT on tables,
// INSERT, UPDATE and DELETE), in words naming the right and who can give it;
// empty when nothing is missing, on other engines and when no program table
// is there at all (then the tables are missing, not a right). `readOnly` is
// set when the role may read every table but not change some: it may still
// look at logs. Throws kv::DbError.
QString MissingRightsMessage(CDynaDatabase& db, const QString& userId, bool* readOnly = nullptr);
