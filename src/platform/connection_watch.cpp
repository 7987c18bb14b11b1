/*
 * Lets the database layer announce lost connections and this process's own writes without knowing
 * who listens. A loss is queued to the event loop for one handler; writes and statements go at
 * once to their watches, in the order these were added. The state is process-wide and has no lock,
 * so the calls must come from one thread.
 */
#include "platform/connection_watch.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>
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
        // Cleared before the handler runs, so a loss noted during it is queued again.
        g_pending = false;
        // A copy, so the handler may replace itself while it runs.
        if (const ConnectionLostHandler h = Handler())
            h();
    });
}

namespace {
std::map<int, OwnWriteWatch>& OwnWriteWatches() {
    static std::map<int, OwnWriteWatch> watches;
    return watches;
}
int g_nextWatch = 0;
} // namespace

int AddOwnWriteWatch(OwnWriteWatch watch) {
    // Both kinds of watch draw from this counter, so an ID is unique across the two maps.
    OwnWriteWatches().emplace(++g_nextWatch, std::move(watch));
    return g_nextWatch;
}

void RemoveOwnWriteWatch(int id) {
    OwnWriteWatches().erase(id);
}

void NoteOwnWrite(DbConnection& db) {
    // By id, so that a watch may add or remove others (not itself) meanwhile;
    // nothing is copied per row of a long import.
    const std::map<int, OwnWriteWatch>& watches = OwnWriteWatches();
    for (auto it = watches.begin(); it != watches.end();) {
        const int id = it->first;
        it->second(db);
        // Looks up the next ID afresh: with 1, 2 and 5 held, if 1 removes 2 the pass goes on at 5.
        // A watch added meanwhile has a higher ID and is still told in this pass.
        it = watches.upper_bound(id);
    }
}

namespace {
std::map<int, OwnStatementWatch>& OwnStatementWatches() {
    static std::map<int, OwnStatementWatch> watches;
    return watches;
}
OwnWritesFollower& Follower() {
    static OwnWritesFollower follower;
    return follower;
}
} // namespace

int AddOwnStatementWatch(OwnStatementWatch watch) {
    OwnStatementWatches().emplace(++g_nextWatch, std::move(watch));
    return g_nextWatch;
}

void RemoveOwnStatementWatch(int id) {
    OwnStatementWatches().erase(id);
}

void NoteOwnStatement(DbConnection& db, const QString& sql, const QVariantList& params) {
    const std::map<int, OwnStatementWatch>& watches = OwnStatementWatches();
    for (auto it = watches.begin(); it != watches.end();) {
        const int id = it->first;
        it->second(db, sql, params);
        it = watches.upper_bound(id);
    }
}

bool HasOwnStatementWatches() {
    return !OwnStatementWatches().empty();
}

OwnWritesFollower SetOwnWritesFollower(OwnWritesFollower follower) {
    return std::exchange(Follower(), std::move(follower));
}

void FollowOwnWritesNow() {
    if (const OwnWritesFollower& f = Follower())
        f();
}

} // namespace kv
