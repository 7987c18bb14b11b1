#pragma once
// The read door: every table recordset that reads rows of a well (a bound UWI
// column) asks it as it opens, and adds the condition it gives, so that what
// a connection may not read never leaves the database. The program's
// connection class installs the rule once; without one every row is read.
#include <QString>

#include <functional>

namespace kv {
class DbConnection;
// A condition on `wellColumn` keeping to the rows `connection` may read, or
// empty for every row. `where` is the reader's own condition (it may already
// keep to one well).
using ReadDoor = std::function<QString(DbConnection& connection, const QString& table, const QString& wellColumn,
                                       const QString& where)>;
ReadDoor SetReadDoor(ReadDoor door);
QString ReadDoorCondition(DbConnection& connection, const QString& table, const QString& wellColumn,
                          const QString& where = {});

// While one is alive on this thread, reads pass without the door: only for
// the reads that open a log's frame (its well's record and depth range),
// which a log of a well the login may not read needs too, to open empty and
// say why. The well's rows that the log shows still pass the door.
class LogFrameReads {
public:
    LogFrameReads();
    ~LogFrameReads();
    LogFrameReads(const LogFrameReads&) = delete;
    LogFrameReads& operator=(const LogFrameReads&) = delete;
};
} // namespace kv
