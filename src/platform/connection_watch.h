#pragma once
// A connection the server or the network has dropped is noticed where the
// driver says so; the application is told once, after the failing call has
// unwound, and may offer to connect again.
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

} // namespace kv
