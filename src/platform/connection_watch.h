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

} // namespace kv
