/*
 * Asks the one installed rule for a read's extra condition, and gives none while a frame-read
 * guard lives on the calling thread.
 */
#include "platform/read_door.h"

#include <utility>

namespace kv {
namespace {
ReadDoor& Door() {
    static ReadDoor door;
    return door;
}

// A count rather than a flag, so guards may nest.
thread_local int t_frameReads = 0;
} // namespace

ReadDoor SetReadDoor(ReadDoor door) {
    return std::exchange(Door(), std::move(door));
}

QString ReadDoorCondition(DbConnection& connection, const QString& table, const QString& wellColumn,
                          const QString& where) {
    if (t_frameReads > 0)
        return {};
    const ReadDoor& door = Door();
    return door ? door(connection, table, wellColumn, where) : QString();
}

LogFrameReads::LogFrameReads() { ++t_frameReads; }
LogFrameReads::~LogFrameReads() { --t_frameReads; }
} // namespace kv
