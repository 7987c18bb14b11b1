#pragma once
// On PostgreSQL the server holds the access list itself: every table whose
// rows belong to a well, directly (a UWI column) or through a log (its log's
// primary well), gets row-level security policies made from the table
// registry, so that a login reaches through any client only the rows of the
// wells the list grants it or PUBLIC (the schema owner and the members of its
// role all). The program's own checks stay the first door, with words.
//
//   InstallWellAccessPolicies(db);   // korvelan-setup, Grant and Revoke
//
// Elsewhere (SQLite) the access list stays advisory: nothing is installed.
#include "common/dyna_database.h"

#include <QString>

#include <optional>

#include <vector>

// A table the policies cover and how its rows name their well.
struct WellAccessTable {
    QString table;
    QString column; // the column naming the well, or the log when byLog
    bool byLog = false;
    // A log's own row or its layout (the log names it by its key): readable
    // by every login, as a log of a well it may not see opens empty with a
    // note saying why; changed only as the log's well allows.
    bool layout = false;
};

// Every registered table whose rows belong to a well, from the registry: a
// table keyed by a log goes by its log; else one with a UWI column (UWI,
// WB_UWI) by it; the table of logs by its primary well; any other table
// naming a log by that log.
const std::vector<WellAccessTable>& WellAccessTables();

// Installs the policies, their helper functions and the access list's index
// on the tables the database has, or brings them up to date (a table added
// later, a renamed schema). Does nothing when they are current (one query),
// on other engines, or without the access list's table. Needs the tables'
// owner (or a member of its role). Returns true when something was changed.
// Throws kv::DbError.
bool InstallWellAccessPolicies(CDynaDatabase& db);

namespace kv {
// Whether a well is stored, also one the connected login may not read (on
// PostgreSQL through the policies' helper when it is installed). Throws kv::DbError.
bool WellStored(CDynaDatabase& db, const QString& uwi);
// The storage units of a stored well ("Metric", "Imperial", or empty), also
// of one the connected login may not read, whose log opens empty; none when
// no such well is stored. Nothing else of a well the login may not read
// leaves the server. Throws kv::DbError.
std::optional<QString> StoredWellUnits(CDynaDatabase& db, const QString& uwi);
// How many entries of the access list the connected login reads name a well
// (the schema owner's members read them all). Throws kv::DbError.
long long AccessEntriesOfWell(CDynaDatabase& db, const QString& uwi);
// Why a login that may not change the access list may not change the UWI of
// a well: the program's words and the server's.
QString UwiChangeRefusalText(const QString& uwi, const QString& owner);
} // namespace kv
