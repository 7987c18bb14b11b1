#pragma once
// Where a well's rows lie, found from the table registry so that a table added
// later is never missed.
//
//   for (const UwiColumn& t : UwiKeyedTables()) ...     // the well's own rows
//   MoveUwiRows(db, "W1", "W1 NEW");                    // a UWI change
#include "common/dyna_database.h"
#include "common/well_write_guard.h"

#include <QString>
#include <QStringList>

#include <vector>

// A table and the column of it that holds a UWI.
struct UwiColumn {
    QString table;
    QString column;
    QString rowName, rowsName; // the table's rows in its users' words (may be empty)
};

// Every registered table keyed by a well, once each, in the registry's order
// (parents before children), with its well column: UWI, or wb_uwi (the well
// identifier of the wireline and report tables). A UWI change moves their rows;
// a sidetrack copies them.
const std::vector<UwiColumn>& UwiKeyedTables();

// Every other registered column whose name ends in "_UWI": it names a well
// from a row of its own (a project's PRIMARY_UWI, the reference well of a
// steering curve). A UWI change points them at the new UWI.
const std::vector<UwiColumn>& UwiReferenceColumns();

// Refuses (kv::DbError with the reason) a change of a well's UWI to a login
// that may not change the access list: the list names wells by their UWI.
// The server refuses it too.
void RefuseUwiChangeUnlessListChanger(CDynaDatabase& db, const QString& oldUwi);

// Gives every row of well `oldUwi` in the UWI-keyed tables the UWI `newUwi`,
// and points the references and the access list's entries at it (refused,
// before anything moves, to a login that may not change the list), in the
// registry's order: a parent's key
// moves before its children's, whose foreign keys follow it by their cascades.
// Tables the database lacks are passed over. Runs on the caller's connection
// without a transaction of its own (the caller holds one: a failure part way
// must roll back the rows moved before it). Throws kv::DbError.
void MoveUwiRows(CDynaDatabase& db, const QString& oldUwi, const QString& newUwi);

// Where a log's rows lie, from the same registry: the table of logs is the
// one that names a primary well (PRIMARY_UWI), its key names the log; every
// other table's PRJ_ID or LOG_ID column names a log too. Installed with the
// write guard, so that a log's layout passes it through the log's well.
const LogKeyedTables& RegisteredLogTables();

// Gives every row that names the log `oldId` the name `newId`: the log's own
// row and each log column of the registry (tables the database lacks are
// passed over). Runs on the caller's connection without a transaction of its
// own. Throws kv::DbError.
void MoveLogRows(CDynaDatabase& db, const QString& oldId, const QString& newId);

// The tables that name a log, with its well, by its ID cut to the 30
// characters of their group column: the text boxes first, then the file
// links (table, column).
const std::vector<std::pair<QString, QString>>& LogGroupTables();

// Moves a log's rich-text annotations and file links from its old ID to its
// new one in each of LogGroupTables(). In one transaction (the caller's when it holds one). Throws
// kv::DbError (rolled back).
void MoveLogAnnotations(CDynaDatabase& db, const QString& uwi, const QString& oldId, const QString& newId);

// Deletes every row a rename of the log `id` of well `uwi` moves, its own row
// of the table of logs aside: each log column of the registry (children
// first), and its rich-text annotations and file links by the group the
// rename gives them, and the text boxes of every group its layers show on the
// well that no layer of another log of the well shows. Nothing of the well's
// own (its plain annotations are shown by no layer) goes. Tables the database
// lacks are passed over. Runs on the caller's connection without a transaction
// of its own. Throws kv::DbError.
void DeleteLogRows(CDynaDatabase& db, const QString& uwi, const QString& id);
// What DeleteLogRows would delete, table by table, tables with rows only: for
// the question, in LogRowsInWords.
std::vector<std::pair<QString, long long>> RowsOfLogToDelete(CDynaDatabase& db, const QString& uwi, const QString& id);

// The rows that name the log `id` in the registry's log columns (its row of
// the table of logs aside), table by table, tables with rows only: what a log
// of that name left behind when no log bears it (a Del of an earlier build).
std::vector<std::pair<QString, long long>> RowsNamingLog(CDynaDatabase& db, const QString& id);
// Such rows in the words of the program's users ("12 tracks, 78 layers").
QStringList LogRowsInWords(const std::vector<std::pair<QString, long long>>& rows);

// What a well holds: its logs by name and, table by table, the rows of it
// (the well's own row of `wellTable` aside).
struct WellHoldings {
    QStringList logs;
    std::vector<std::pair<QString, long long>> rows; // tables with rows only
    long long total() const;
    bool empty() const { return logs.isEmpty() && rows.empty(); }
};
WellHoldings ReadWellHoldings(CDynaDatabase& db, const QString& uwi, const QString& wellTable);
// The rows of `held` in the words of the program's users, in the registry's
// order ("16 text box fonts", "1 bed"); the rows of tables the registry has
// no words for come last, together, as "N other rows".
QStringList HeldRowsInWords(const WellHoldings& held);

// Deletes everything the well holds but its row of `wellTable`: its logs with
// every row that names them, then the rows of every UWI-keyed table, children
// before parents. A layer of another log that shows the well's data is that
// log's and stays. Runs on the caller's connection without a transaction of
// its own. Throws kv::DbError.
void DeleteWellHoldings(CDynaDatabase& db, const QString& uwi, const QString& wellTable);
