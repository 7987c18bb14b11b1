#pragma once
// Writes that fail inside the database, on SQLite and PostgreSQL alike.
#include "support/test_database.h"

#include <QString>

namespace kvtest {

// Makes every write of `events` ("UPDATE", "DELETE OR INSERT") on a table fail inside the database.
inline void ForceFailure(TestDatabase& tdb, const QString& table, const QString& events) {
    if (tdb.isPostgres()) {
        tdb->execute(QStringLiteral("CREATE OR REPLACE FUNCTION kv_forced_failure() RETURNS trigger AS "
                                    "$$ BEGIN RAISE EXCEPTION 'forced failure'; END $$ LANGUAGE plpgsql"));
        tdb->execute(QStringLiteral("CREATE TRIGGER kv_forced_failure BEFORE ") + events + QStringLiteral(" ON ") +
                     table + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()"));
        return;
    }
    for (const QString& event : events.split(QStringLiteral(" OR ")))
        tdb->execute(QStringLiteral("CREATE TRIGGER kv_forced_failure_") + event + QStringLiteral(" BEFORE ") + event +
                     QStringLiteral(" ON ") + table + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
}

} // namespace kvtest
