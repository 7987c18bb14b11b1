/*
 * Builds the queries and row handling behind the numbering, reading and copying of a well's core
 * tests. One filter text picks the rows for both finding the next number and renumbering, so the
 * two work on the same set. Renumbering runs inside a transaction, and database errors come back
 * as a return value and text; reading the whole well lets them through as exceptions instead.
 */
#include "layers/core/core_test_common.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/ext_recordset.h"
#include "platform/sql_text.h"
#include "data/core_test_buffer.h"
#include "platform/profile.h"
#include "schema/core_plug_sets.h"

#include <cmath>

namespace kv::core {

namespace {
QString SetFilter(const QString& uwi, const QString& testType, bool singlePoint) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND SINGLE_POINT = ") +
           (singlePoint ? QStringLiteral("'y'") : QStringLiteral("'n'")) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("TEST_TYPE", testType);
}
} // namespace

int NextStoredTestId(CDynaDatabase* db, const QString& uwi, const QString& testType, bool singlePoint,
                     QString* error) {
    if (!db)
        return 1;
    try {
        const auto rows = db->selectTexts(QStringLiteral("SELECT MAX(TEST_ID) FROM KV_CORE_TEST WHERE ") +
                                          SetFilter(uwi, testType, singlePoint));
        // MAX over no rows yields an empty value, which does not parse, so highest stays 0 and the
        // first test gets 1. A highest number of 7 gives 8.
        double highest = 0.0;
        if (!rows.empty() && !rows.front().isEmpty())
            if (const std::optional<double> v = kv::parseNumber(rows.front().front()))
                highest = *v;
        return int(std::floor(highest)) + 1;
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        return -1;
    }
}

bool RenumberCoreTests(CDynaDatabase* db, const QString& uwi, const QString& testType, bool singlePoint,
                       QString* error) {
    if (!db)
        return false;
    const std::optional<DbError> failed = RunInTransaction(*db, [&] {
        CCoreTestSet set(db);
        set.m_filter = SetFilter(uwi, testType, singlePoint);
        set.m_sort = QStringLiteral("TOP_DEPTH");
        set.Open(CDynaRecordset::snapshot);
        // Two passes keep numbers from colliding midway: tests numbered 2, 1 in depth order become
        // 1000, 1001 and then 1, 2. Writing 1 to the first at once would repeat the number the
        // second still holds.
        for (int start : {1000, 1}) {
            // The first pass leaves the cursor past the last row, so the second has to go back;
            // the IsBOF test guards a set without rows.
            if (start == 1 && !set.IsBOF())
                set.MoveFirst();
            for (int n = start; !set.IsEOF(); set.MoveNext(), ++n) {
                set.Edit();
                set.m_TEST_ID.SetValue(n);
                set.Update();
            }
        }
        set.Close();
    });
    if (failed && error)
        *error = failed->text();
    return !failed;
}

CCoreTestTableData* StoredCoreTests(CDynaDatabase* db, const QString& uwi) {
    auto* set = new CCoreTestTableData();
    set->m_strUWI = uwi;
    CCoreTestSet rs(db);
    // Filtered by well alone, so interval and point tests of every type come together.
    rs.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    rs.m_sort = QStringLiteral("TOP_DEPTH");
    try {
        rs.Open(CDynaRecordset::snapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto* t = new CCoreTestData();
            t->CopyFromRecordset(rs);
            set->m_tests.push_back(t);
        }
        rs.Close();
    } catch (...) {
        // The caller gets a complete set, which it then owns, or the exception, but no partly
        // filled set.
        delete set;
        throw;
    }
    return set;
}

// Numbers are compared exactly, with no tolerance.
bool SameTest(const CCoreTestData& a, const CCoreTestData& b) {
    return a.m_strUWI == b.m_strUWI && a.m_strTestType == b.m_strTestType &&
           a.m_strTestId.GetValue(0.0) == b.m_strTestId.GetValue(0.0) &&
           a.m_strTopDepth.GetValue(0.0) == b.m_strTopDepth.GetValue(0.0) &&
           a.m_strBaseDepth.GetValue(0.0) == b.m_strBaseDepth.GetValue(0.0);
}

CCoreTestData* CopyOfTest(const CCoreTestData& test, char status) {
    auto* copy = (new CCoreTestData())->CopyFrom(test);
    // Set after CopyFrom, so that the given status has the last word.
    copy->m_cStatus = status;
    return copy;
}

bool LockToRidoStark() {
    return profile().readInt(QStringLiteral("General"), QStringLiteral("LockDS"), 1) != 0;
}

} // namespace kv::core
