#pragma once
// PostgreSQL only: a schema that holds the program's tables is not dropped when
// its test ends but emptied back to what it held when made, and renamed into
// the next test of the same program that asks for the program's tables. A
// hundred CREATE TABLE statements on the server cost a test case more than
// everything else it does; emptying the few tables a test wrote costs little.
#include "support/test_database.h"

#include <QStringList>

namespace kvtest {
// What a test database calls as it ends, before it drops its schema: true when
// the schema was parked instead (test_database.cpp).
void SetSchemaParkHook(bool (*park)(TestDatabase&));
} // namespace kvtest

namespace kvtest::schema_pool {

// Puts a parked schema of the same kind in place of tdb's schema, carrying over
// the rows of the program tables tdb's schema holds already; false when there is
// none or it does not fit (tdb's schema is then unchanged).
bool TakeParked(TestDatabase& tdb, bool seeded);
// Records that tdb's schema now holds just the program's tables; `created`
// are the ones made (and seeded) just now.
void MarkProgramTables(TestDatabase& tdb, bool seeded, const QStringList& created);

} // namespace kvtest::schema_pool
