#pragma once
// Every table of the program in a test database, as korvelan-setup makes
// them. On SQLite the tables come from a template file made once per test
// program and build (the first test case that asks makes it) and copied for
// each test case: a file copy instead of a hundred CREATE statements per test.
// On PostgreSQL they are created in the test's schema, or it takes the schema an
// earlier test of the same program left parked (support/schema_pool.h).
#include "support/test_database.h"

namespace kvtest {

// Into an empty test database (as TestDatabase leaves it) from the template;
// into one that has tables already, only the missing ones (nothing is lost).
// With `seeded`, the rows of home/seed too. The connection stays usable; on SQLite it is
// opened anew.
void CreateProgramTables(TestDatabase& tdb, bool seeded = true);

} // namespace kvtest
