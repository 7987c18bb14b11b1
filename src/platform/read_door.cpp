#include "platform/read_door.h"

#include <utility>

namespace kv {
namespace {
ReadDoor& Door() {
    static ReadDoor door;
    return door;
}
} // namespace

ReadDoor SetReadDoor(ReadDoor door) {
    return std::exchange(Door(), std::move(door));
}

QString ReadDoorCondition(DbConnection& connection, const QString& table, const QString& wellColumn,
                          const QString& where) {
    const ReadDoor& door = Door();
    return door ? door(connection, table, wellColumn, where) : QString();
}
} // namespace kv
