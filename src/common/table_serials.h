#pragma once
// Write marks of tables: a writer that changes rows of a table behind the
// buffers holding them bumps the table's serial; a view whose buffer holds
// rows of that table reloads it at its next paint when the serial moved,
// instead of reloading on every paint.
#include <QString>

namespace kv {

// Marks the table's held rows stale (the name as in SQL, any case).
void MarkTableWritten(const QString& table);
// The table's serial: 0 until the first mark, then counting up.
int TableWriteSerial(const QString& table);

} // namespace kv
