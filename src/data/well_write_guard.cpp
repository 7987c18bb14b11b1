/*
 * Holds one process-wide guard in a function-local static; installing another hands back the
 * previous one, which the caller can later restore.
 */
#include "data/well_write_guard.h"

#include <utility>

namespace {
WellWriteGuard& Guard() {
    static WellWriteGuard guard;
    return guard;
}
} // namespace

WellWriteGuard SetWellWriteGuard(WellWriteGuard guard) {
    return std::exchange(Guard(), std::move(guard));
}

bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error) {
    const WellWriteGuard& g = Guard();
    return uwi.isEmpty() || !g || g(db, uwi, error);
}
