#pragma once
// Laboratory tests on core: one row per test (interval or point tests of one
// type), and one composite row per well holding every test of the well, through
// which a whole set of interval tests of one type is replaced at once.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/core_plug_sets.h"
#include "schema/well_sets.h"

#include <vector>

class CCoreTestData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreTestData)
public:
    CCoreTestData() { Clear(); }
    void Clear(); // every field but the status
    CCoreTestData* CopyFrom(const CCoreTestData& other) {
        if (&other != this)
            *this = other;
        return this;
    }
    void CopyFromRecordset(const CCoreTestSet& rs); // the eight columns; the status stays

    QString m_strUWI;
    CNumberText m_strTestId;
    QString m_strTestType;
    QString m_strSinglePoint; // "y" a point test, "n" an interval test
    QString m_strTopId, m_strBaseId;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
};

class CCoreTestTableData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreTestTableData)
public:
    CCoreTestTableData() = default;
    ~CCoreTestTableData() override { DeleteTests(); }
    CCoreTestTableData(const CCoreTestTableData&) = delete;
    CCoreTestTableData& operator=(const CCoreTestTableData&) = delete;
    void DeleteTests();
    // New copies of the tests (replacing this row's own), the status, UWI and
    // test type (an undo copy must replace the set it was written to).
    CCoreTestTableData* CopyFrom(const CCoreTestTableData& other);
    void Clear() { m_strUWI.clear(); }

    QString m_strUWI;
    QString m_strTestType; // the set the row was written to; empty: the buffer's
    std::vector<CCoreTestData*> m_tests;
};

CCoreTestSet& SetFromData(CCoreTestSet& set, const CCoreTestData& row);

class CCoreTestBuffer : public CWriteBackBuffer<CCoreTestSet, CCoreTestData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CCoreTestBuffer"; }
    static constexpr int kUndoKind = 0x10020000;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
    }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strTestType.isEmpty(); }
    QString GetTitle(int) const override;

    bool InsertCachedRow(CCoreTestData* row) override;
    bool RemoveCachedRow(CCoreTestData* row) override;

    QString m_strUWI;
    QString m_strTestType;
    bool m_bSinglePoint = false;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CCoreTestData& row) const override;
    void FillColumns(CCoreTestSet& rs, CCoreTestData& row, bool adding) override;
    bool SameStoredRow(const CCoreTestData& cached, const CCoreTestData& row) const override;
};

// Read through the well table: the well's record becomes one row holding all
// its tests. A change replaces the interval tests of one type (the row's, else
// m_strTestType) and leaves every other test alone, in the table and in the
// cached row.
class CCoreTestTableBuffer : public CWriteBackBuffer<CWellSet, CCoreTestTableData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CCoreTestTableBuffer"; }
    static constexpr int kUndoKind = 0x10020000;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("UWI"); }
    double GetRowDepth(const CRowArray&, int) const override { return -1.0; }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Core Test [Table] for well ") + m_strUWI; }
    // A fill made over an older set (an add with an old row) is undone by
    // putting that set back.
    bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override;
    bool RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override;

    // The cached row of the well keeps its tests outside the replaced set.
    bool InsertCachedRow(CCoreTestTableData* row) override;
    bool RemoveCachedRow(CCoreTestTableData* row) override;

    QString m_strUWI;
    QString m_strTestType; // the type whose interval tests a change replaces

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CCoreTestTableData&) const override { return {}; }
    void FillColumns(CWellSet&, CCoreTestTableData&, bool) override {}
    bool SameStoredRow(const CCoreTestTableData& cached, const CCoreTestTableData& row) const override {
        return cached.m_strUWI == row.m_strUWI;
    }
    void AfterCommitCopies(CCoreTestTableData* oldRow, CCoreTestTableData* newRow, CCoreTestTableData* oldCopy,
                           CCoreTestTableData* newCopy) override;
    bool WriteRows(CWellSet& rs, char status, CCoreTestTableData* oldRow, CCoreTestTableData* newRow) override;

private:
    QString SetType(const CCoreTestTableData& row) const {
        return row.m_strTestType.isEmpty() ? m_strTestType : row.m_strTestType;
    }
    bool InSet(const CCoreTestData& test, const QString& type) const;
    int CachedIndexOf(const CCoreTestTableData& row) const;

    QString m_strWrittenType; // the set the last write replaced
};
