/*
 * Keeps one write counter per table name in a map shared by the process.
 */
#include "common/table_serials.h"

#include <QHash>

namespace kv {

namespace {
QHash<QString, int>& serials() {
    static QHash<QString, int> map;
    return map;
}
} // namespace

void MarkTableWritten(const QString& table) {
    // A new table starts at 0, so its first mark gives 1.
    ++serials()[table.toUpper()];
}

int TableWriteSerial(const QString& table) {
    return serials().value(table.toUpper(), 0);
}

} // namespace kv
