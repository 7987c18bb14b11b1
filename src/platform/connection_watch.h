#pragma once
// A connection the server or the network has dropped is noticed where the
// driver says so; the application is told once, after the failing call has
// unwound, and may offer to connect again.
#include <QString>
#include <QVariantList>

#include <functional>

namespace kv {

using ConnectionLostHandler = std::function<void()>;
// Installs the handler and returns the one it replaces.
ConnectionLostHandler SetConnectionLostHandler(ConnectionLostHandler handler);
// Called by the database layer when a call failed because the connection is
// gone: the handler runs once from the event loop, however many calls fail
// before it does.
void NoteConnectionLost();

class DbConnection;
// Told before each statement or recordset row that changes rows, with the
// connection that writes: what is derived from the tables can follow this
// process's own writes apart from what other connections store.
using OwnWriteWatch = std::function<void(DbConnection& db)>;
// Adds a watch; the id removes it.
int AddOwnWriteWatch(OwnWriteWatch watch);
void RemoveOwnWriteWatch(int id);
// Called by the database layer before it writes.
void NoteOwnWrite(DbConnection& db);

// Told before each INSERT, UPDATE or DELETE statement this process sends
// (direct, prepared or a recordset's), with its text and parameters: what
// holds rows as read (a log's beds, its undo steps) learns which of them this
// program itself is changing. A recordset's row, written by its row id, is
// told with its columns as read added to the WHERE (text and number columns
// that hold a value), so that the row can be known by its key columns.
using OwnStatementWatch = std::function<void(DbConnection& db, const QString& sql, const QVariantList& params)>;
int AddOwnStatementWatch(OwnStatementWatch watch);
void RemoveOwnStatementWatch(int id);
void NoteOwnStatement(DbConnection& db, const QString& sql, const QVariantList& params);
// Whether any watch listens: a writer need not build the parameters otherwise.
bool HasOwnStatementWatches();

// Where what follows this program's own writes may catch up at once (before
// a comparison with rows as read), else it does once the user's action is over.
using OwnWritesFollower = std::function<void()>;
OwnWritesFollower SetOwnWritesFollower(OwnWritesFollower follower);
void FollowOwnWritesNow();

} // namespace kv
