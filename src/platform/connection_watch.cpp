#include "platform/connection_watch.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace kv {
namespace {
ConnectionLostHandler& Handler() {
    static ConnectionLostHandler handler;
    return handler;
}
bool g_pending = false;
} // namespace

ConnectionLostHandler SetConnectionLostHandler(ConnectionLostHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void NoteConnectionLost() {
    if (!Handler() || g_pending || !QCoreApplication::instance())
        return;
    g_pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        g_pending = false;
        if (const ConnectionLostHandler h = Handler())
            h();
    });
}

} // namespace kv
