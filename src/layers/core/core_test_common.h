#pragma once
// What the core interval and point test layers share: the numbers of new
// tests, renumbering in depth order, and the tests of a well as stored.
#include <QString>

class CCoreTestData;
class CCoreTestTableData;
class CDynaDatabase;

namespace kv::core {

// One more than the highest TEST_ID stored for the layer's tests of the well
// (1 when it has none); -1 after a database error, whose text goes to `error`.
int NextStoredTestId(CDynaDatabase* db, const QString& uwi, const QString& testType, bool singlePoint,
                     QString* error);
// Numbers the layer's tests of the well 1, 2, 3 ... by depth in one
// transaction (through 1000 and up, so that numbers stay distinct at every
// step); false with the driver's text when it failed and was rolled back.
bool RenumberCoreTests(CDynaDatabase* db, const QString& uwi, const QString& testType, bool singlePoint,
                       QString* error);
// Every test of the well as one set, read from the table (throws kv::DbError).
CCoreTestTableData* StoredCoreTests(CDynaDatabase* db, const QString& uwi);
// Whether two rows are the same stored test (well, type, number and depths).
bool SameTest(const CCoreTestData& a, const CCoreTestData& b);
// A new copy of a test with the given status.
CCoreTestData* CopyOfTest(const CCoreTestData& test, char status);
// The profile flag "LockDS" of section "General" (on unless set to 0).
bool LockToRidoStark();

} // namespace kv::core
