#pragma once
// Companion programs that end as real ones do, and the wait for what the
// program was then asked to reload.
#include "app/deferred_reloads.h"
#include "common/sibling_launcher.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace kvtest {

// A companion program ends as a real one does: after its start has returned.
inline void EndLater(const kv::SiblingStart& start, int code = 0) {
    if (start.finished)
        QTimer::singleShot(0, [f = start.finished, code] { f(code); });
}

// Waits until what the program was asked to reload (a companion's end posted
// before, a refresh request) has run; false when it still waits.
inline bool ReloadsSettled(int ms = 5000) {
    QCoreApplication::processEvents();
    CDeferredReloads* reloads = kv::ProgramReloads();
    return !reloads || QTest::qWaitFor([reloads] { return !reloads->IsPending(); }, ms);
}

} // namespace kvtest
