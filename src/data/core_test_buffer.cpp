/*
 * Reads, writes and caches laboratory tests in two shapes: single tests of one type and kind, and
 * one composite row that owns every test of a well. CCoreTestBuffer supplies the filters and
 * column copying its base class needs, and keeps its cached rows in order of top depth.
 * CCoreTestTableBuffer instead replaces a whole set, meaning the interval tests of one type, by
 * deleting it and inserting the new tests. WriteRows settles the type of that set and stamps it on
 * the rows, and the cache, undo and redo steps rely on the stamp to address the same set later.
 */
#include "data/core_test_buffer.h"

#include "data/welldata_rows.h"

#include <algorithm>

KV_IMPLEMENT_ROW(CCoreTestData)
KV_IMPLEMENT_ROW(CCoreTestTableData)

// ---- Rows -------------------------------------------------------------------

void CCoreTestData::Clear() {
    m_strUWI.clear();
    m_strTestId = EmptyNumber(0);
    m_strTestType.clear();
    m_strSinglePoint.clear();
    m_strTopId.clear();
    m_strBaseId.clear();
    m_strTopDepth = EmptyNumber(2);
    m_strBaseDepth = EmptyNumber(2);
}

void CCoreTestData::CopyFromRecordset(const CCoreTestSet& rs) {
    m_strUWI = rs.m_UWI;
    m_strTestId = rs.m_TEST_ID;
    m_strTestType = rs.m_TEST_TYPE;
    m_strSinglePoint = rs.m_SINGLE_POINT;
    m_strTopId = rs.m_TOP_ID;
    m_strBaseId = rs.m_BASE_ID;
    m_strTopDepth = rs.m_TOP_DEPTH;
    m_strBaseDepth = rs.m_BASE_DEPTH;
}

// Mirror of CopyFromRecordset over the same eight columns; a column added to one has to be added
// to the other, or it is lost on the way in or out.
CCoreTestSet& SetFromData(CCoreTestSet& set, const CCoreTestData& row) {
    set.m_UWI = row.m_strUWI;
    set.m_TEST_ID = row.m_strTestId;
    set.m_TEST_TYPE = row.m_strTestType;
    set.m_SINGLE_POINT = row.m_strSinglePoint;
    set.m_TOP_ID = row.m_strTopId;
    set.m_BASE_ID = row.m_strBaseId;
    set.m_TOP_DEPTH = row.m_strTopDepth;
    set.m_BASE_DEPTH = row.m_strBaseDepth;
    return set;
}

void CCoreTestTableData::DeleteTests() {
    for (CCoreTestData* t : m_tests)
        delete t;
    // The pointers are dropped right after their tests are deleted, so a second call, such as the
    // one from the destructor, finds nothing left to delete.
    m_tests.clear();
}

CCoreTestTableData* CCoreTestTableData::CopyFrom(const CCoreTestTableData& other) {
    // Without this check, a copy onto itself would delete the very tests it is about to read.
    if (&other == this)
        return this;
    DeleteTests();
    // Each test is copied into a new object because both rows own their tests and delete them;
    // sharing pointers would delete a test twice.
    for (const CCoreTestData* t : other.m_tests)
        m_tests.push_back((new CCoreTestData())->CopyFrom(*t));
    m_cStatus = other.m_cStatus;
    m_strUWI = other.m_strUWI;
    m_strTestType = other.m_strTestType;
    return this;
}

// ---- Tests of one type and kind ----------------------------------------------------

void CCoreTestBuffer::BuildFilter(char) {
    // The kind is part of the filter, so one buffer holds either point tests or interval tests of
    // its type, not both.
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("TEST_TYPE", m_strTestType) +
                       (m_bSinglePoint ? QStringLiteral(" AND SINGLE_POINT = 'y'")
                                       : QStringLiteral(" AND SINGLE_POINT = 'n'"));
}

bool CCoreTestBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CCoreTestBuffer::CreateRowFromRecordset(char) {
    // A set without a database gives no row, so the caller has to allow for null.
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* t = new CCoreTestData();
    t->CopyFromRecordset(*m_pSet);
    return t;
}

QString CCoreTestBuffer::GetTitle(int) const {
    return (m_bSinglePoint ? QStringLiteral("Core Tests (point) for well ")
                           : QStringLiteral("Core Tests (interval) for well ")) +
           m_strUWI;
}

// Builds the condition that finds the stored record of a row. A point test is named by well, top
// depth, test number and type; an interval test needs its base depth as well.
QString CCoreTestBuffer::StoredRowFilter(const CCoreTestData& o) const {
    const QString AND = QStringLiteral(" AND ");
    QString f = CExtRecordset::SqlTextTerm("UWI", o.m_strUWI) + AND +
                CExtRecordset::SqlNumberTerm("TOP_DEPTH", o.m_strTopDepth);
    if (m_bSinglePoint)
        return f + AND + CExtRecordset::SqlNumberTerm("TEST_ID", o.m_strTestId) + AND +
               CExtRecordset::SqlTextTerm("TEST_TYPE", o.m_strTestType);
    f += AND + CExtRecordset::SqlNumberTerm("BASE_DEPTH", o.m_strBaseDepth) + AND +
         CExtRecordset::SqlTextTerm("TEST_TYPE", o.m_strTestType);
    // The two IDs go in as a pair, decided by the top one: with an empty TOP_ID neither is
    // compared.
    if (!o.m_strTopId.isEmpty())
        f += AND + CExtRecordset::SqlTextTerm("TOP_ID", o.m_strTopId) + AND +
             CExtRecordset::SqlTextTerm("BASE_ID", o.m_strBaseId);
    return f + AND + CExtRecordset::SqlNumberTerm("TEST_ID", o.m_strTestId);
}

void CCoreTestBuffer::FillColumns(CCoreTestSet& rs, CCoreTestData& row, bool adding) {
    // Has to be read before SetFromData, which overwrites the column with the row's own UWI.
    const QString storedUwi = rs.m_UWI;
    SetFromData(rs, row);
    if (!adding)
        rs.m_UWI = storedUwi; // an update keeps the stored well
}

// Well and type are not compared, since the buffer's filter already fixes them. Depths are
// compared exactly, and a missing number counts as 0.0, so an empty base depth equals a base depth
// of 0.
bool CCoreTestBuffer::SameStoredRow(const CCoreTestData& a, const CCoreTestData& b) const {
    return a.m_strTopDepth.GetValue(0.0) == b.m_strTopDepth.GetValue(0.0) &&
           a.m_strBaseDepth.GetValue(0.0) == b.m_strBaseDepth.GetValue(0.0) &&
           a.m_strTestId.GetValue(0.0) == b.m_strTestId.GetValue(0.0);
}

bool CCoreTestBuffer::RemoveCachedRow(CCoreTestData* row) {
    if (!row)
        return true;
    // Several tests can share a top depth, so the search by depth only gives a place to start. The
    // loop below begins at the first row of that depth and lets SameStoredRow pick the right one
    // by base depth and test number.
    int start = FindByDepth(row->m_strTopDepth.GetValue(0.0), QStringLiteral("<="), 1);
    if (start < 0)
        return false;
    // The changed range is noted before the exact match is known, so it is set even when the loop
    // then finds no row.
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    for (int i = FirstIndexAtSameDepth(start); i < GetCount(); ++i) {
        if (SameStoredRow(*RowAt(i), *row)) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

bool CCoreTestBuffer::InsertCachedRow(CCoreTestData* row) {
    // Placing the row behind the last one that is not deeper keeps the cache in depth order, which
    // the search by depth depends on. With rows at 1000 and 1010, a test at 1005 goes between
    // them.
    PlaceRowAfter(FindByDepth(row->m_strTopDepth.GetValue(0.0), QStringLiteral("<="), 1), row);
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// ---- All tests of a well -------------------------------------------------------------

void CCoreTestTableBuffer::BuildFilter(char) {
    // The filter applies to the well table, so the well's record, and not each test, becomes a
    // row.
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QLatin1Char(' ');
}

bool CCoreTestTableBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CCoreTestTableBuffer::CreateRowFromRecordset(char) {
    CDynaDatabase* db = m_pSet->GetDatabase();
    if (!db)
        return nullptr;
    // The tests come from a second recordset on the same database, with all types and both kinds
    // together. A well without tests still gives a row, with an empty list, and not null.
    CCoreTestSet rs(db);
    rs.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
    rs.m_sort = QStringLiteral("TOP_DEPTH");
    rs.Open(CDynaRecordset::snapshot);
    auto* row = new CCoreTestTableData();
    row->m_strUWI = m_strUWI;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        auto* t = new CCoreTestData();
        t->CopyFromRecordset(rs);
        row->m_tests.push_back(t);
    }
    rs.Close();
    return row;
}

// Only interval tests can belong to a set: a point test of the same type is outside it. Upper and
// lower case count as equal in both texts.
bool CCoreTestTableBuffer::InSet(const CCoreTestData& t, const QString& type) const {
    return t.m_strSinglePoint.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0 &&
           t.m_strTestType.compare(type, Qt::CaseInsensitive) == 0;
}

int CCoreTestTableBuffer::CachedIndexOf(const CCoreTestTableData& row) const {
    for (int i = 0; i < GetCount(); ++i)
        if (SameStoredRow(*RowAt(i), row))
            return i;
    return -1;
}

// The interval tests of the set are deleted; an add or update inserts the new
// row's tests of that set (tests of other sets that the row holds are stored
// already and stay as they are).
bool CCoreTestTableBuffer::WriteRows(CWellSet&, char status, CCoreTestTableData* oldRow,
                                     CCoreTestTableData* newRow) {
    CDynaDatabase* db = GetDatabase();
    // The new row decides the type when there is one, otherwise the old row, so at least one of
    // them must be given. A row without a type of its own falls back to the buffer's
    // m_strTestType.
    const QString type = SetType(newRow ? *newRow : *oldRow);
    m_strWrittenType = type;
    // Stamping the rows ties them to this set even if the buffer's m_strTestType is changed
    // afterwards.
    if (oldRow)
        oldRow->m_strTestType = type;
    if (newRow)
        newRow->m_strTestType = type;
    db->execute(QStringLiteral("DELETE FROM KV_CORE_TEST WHERE UWI = ? AND SINGLE_POINT = 'n' AND TEST_TYPE = ?"),
                {m_strUWI, type});
    // A delete ends here and never looks at newRow, which may then be null; any other status needs
    // it.
    if (status == CBufferDataObject::kDeleted)
        return true;
    CCoreTestSet rs(db);
    rs.m_filter = QStringLiteral("UWI = ''");
    rs.Open(CDynaRecordset::snapshot);
    for (const CCoreTestData* t : newRow->m_tests) {
        if (!InSet(*t, type))
            continue;
        rs.AddNew();
        rs.SetFieldNull(nullptr, false);
        SetFromData(rs, *t);
        // Set after SetFromData so that the buffer's well wins over the test's own UWI. The
        // inserted tests thus belong to the same well as the ones deleted above.
        rs.m_UWI = m_strUWI;
        rs.Update();
    }
    rs.Close();
    return true;
}

// The rows themselves may be gone by now (a cache read again): the type comes from the write.
void CCoreTestTableBuffer::AfterCommitCopies(CCoreTestTableData*, CCoreTestTableData*, CCoreTestTableData* oldCopy,
                                             CCoreTestTableData* newCopy) {
    if (oldCopy)
        oldCopy->m_strTestType = m_strWrittenType;
    if (newCopy)
        newCopy->m_strTestType = m_strWrittenType;
}

bool CCoreTestTableBuffer::RemoveCachedRow(CCoreTestTableData* row) {
    if (!row)
        return true;
    const int i = CachedIndexOf(*row);
    if (i < 0)
        return false;
    const QString type = SetType(*row);
    std::vector<CCoreTestData*>& tests = RowAt(i)->m_tests;
    // Only the tests of the set go; the composite row stays in the cache even if its list ends up
    // empty. The list owns its tests, so each one is deleted before its pointer is erased.
    for (auto it = tests.begin(); it != tests.end();) {
        if (InSet(**it, type)) {
            delete *it;
            it = tests.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool CCoreTestTableBuffer::InsertCachedRow(CCoreTestTableData* row) {
    if (!row)
        return true;
    // Tests outside the set are dropped from the new row first, because the cached row supplies
    // its own objects for them below and they would otherwise appear twice.
    const QString type = SetType(*row);
    // The row keeps the tests that were stored from it ...
    for (auto it = row->m_tests.begin(); it != row->m_tests.end();) {
        if (InSet(**it, type)) {
            ++it;
        } else {
            delete *it;
            it = row->m_tests.erase(it);
        }
    }
    const int i = CachedIndexOf(*row);
    if (i >= 0) {
        // ... and takes over the other tests of the well from the cached row.
        CCoreTestTableData* cached = RowAt(i);
        // Ownership moves here: each pointer leaves the cached row as it enters the new one, so
        // that no test has two owners when the cached row goes. If type A is replaced, with cached
        // tests A at 1000 and B at 1010 and a new A at 1005, the new row ends with 1005 and 1010,
        // and the old A stays behind.
        for (auto it = cached->m_tests.begin(); it != cached->m_tests.end();) {
            if (InSet(**it, type)) {
                ++it;
            } else {
                row->m_tests.push_back(*it);
                it = cached->m_tests.erase(it);
            }
        }
        // The tests taken over were appended at the end, so depth order has to be restored. The
        // sort is stable: at equal depths the newly written tests come first.
        std::stable_sort(row->m_tests.begin(), row->m_tests.end(), [](const CCoreTestData* a, const CCoreTestData* b) {
            return a->m_strTopDepth.GetValue(0.0) < b->m_strTopDepth.GetValue(0.0);
        });
        RemoveAt(i);
        // Index i - 1 puts the new row exactly where the cached one was.
        PlaceRowAfter(i - 1, row);
        return true;
    }
    // Nothing cached for the well: its other tests are read again.
    PlaceRowAfter(GetCount() - 1, row);
    if (GetCount() == 1)
        Reload();
    return true;
}

bool CCoreTestTableBuffer::UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                                      bool* refresh, bool flag) {
    // An add that has an old row replaced an existing set. Undoing it as a plain add would only
    // remove the new tests, so the change is replayed with the two copies swapped, which writes
    // the old set back.
    if (oldCopy && newCopy && ChangeStatus(oldCopy, newCopy) == CBufferDataObject::kAdded)
        return ReplayChange(newCopy, oldCopy, error);
    return CWriteBackBuffer::UndoChange(oldCopy, newCopy, error, refresh, flag);
}

bool CCoreTestTableBuffer::RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error,
                                      bool* refresh, bool flag) {
    // The same case as in UndoChange, replayed in its original direction: the old set is replaced
    // by the new one again.
    if (oldCopy && newCopy && ChangeStatus(oldCopy, newCopy) == CBufferDataObject::kAdded)
        return ReplayChange(oldCopy, newCopy, error);
    return CWriteBackBuffer::RedoChange(oldCopy, newCopy, error, refresh, flag);
}
