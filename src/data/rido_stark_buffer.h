/*
 * Declares a single interval row, a composite row that owns a list of them, and a buffer for each.
 * The interval buffer edits records singly and sorts them by top depth. The composite buffer
 * replaces the base class's writing by overriding WriteRows, which leaves its StoredRowFilter and
 * FillColumns with nothing to do. Both hold the well in m_strUWI, which must be set before
 * loading.
 */
#pragma once
// Rido-Stark intervals of a well: one row per interval, and one composite row
// per well that owns every interval and is written back as a whole set.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/core_plug_sets.h"
#include "schema/well_sets.h"

#include <vector>

// Holds values and no pointers, so plain assignment is enough to copy it, unlike the composite
// below.
class CRidoStarkData : public CBufferDataObject {
    KV_DECLARE_ROW(CRidoStarkData)
public:
    CRidoStarkData();
    CRidoStarkData* CopyFrom(const CRidoStarkData& other) {
        if (&other != this)
            *this = other;
        return this;
    }
    void CopyFromRecordset(const CRidoStarkDataSet& rs);

    QString m_strUWI;
    // Part of the interval's identity together with the depths, both in the stored filter and in
    // the cache comparison.
    QString m_strDsId;
    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    QString m_strDscrip;
};

class CRidoStarkTableData : public CBufferDataObject {
    KV_DECLARE_ROW(CRidoStarkTableData)
public:
    CRidoStarkTableData() = default;
    // A member-wise copy would share the interval pointers, and both destructors would delete
    // them. CopyFrom is the way to duplicate a row.
    CRidoStarkTableData(const CRidoStarkTableData&) = delete;
    CRidoStarkTableData& operator=(const CRidoStarkTableData&) = delete;
    ~CRidoStarkTableData() override { ClearIntervals(); }
    // Deep: the copy owns new interval objects.
    CRidoStarkTableData* CopyFrom(const CRidoStarkTableData& other);
    // Deletes the intervals and empties the list; m_strUWI stays.
    void ClearIntervals();

    QString m_strUWI;
    // Owning pointers: put in objects made with new, and do not delete them elsewhere or keep them
    // past ClearIntervals().
    std::vector<CRidoStarkData*> m_Intervals;
};

class CRidoStarkDataBuffer : public CWriteBackBuffer<CRidoStarkDataSet, CRidoStarkData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CRidoStarkDataBuffer"; }
    // CRidoStarkTableDataBuffer uses the same value, so the kind alone does not tell an interval
    // change from a whole-set change.
    static constexpr int kUndoKind = 0x10010000;

    void BuildFilter(char mode) override;
    // InsertCachedRow finds its place by top depth and relies on this order.
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strTopDepth.GetValue(0.0); }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // No copy of the working row is offered; the result is null for any status.
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Rido Stark Data for well ") + m_strUWI; }

    bool InsertCachedRow(CRidoStarkData* row) override;
    bool RemoveCachedRow(CRidoStarkData* row) override;

    QString m_strUWI;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CRidoStarkData& row) const override;
    void FillColumns(CRidoStarkDataSet& rs, CRidoStarkData& row, bool adding) override;
    bool SameStoredRow(const CRidoStarkData& cached, const CRidoStarkData& row) const override;
};

// Read through the well table: each well record found becomes one composite
// row whose intervals come from the interval table.
class CRidoStarkTableDataBuffer : public CWriteBackBuffer<CWellSet, CRidoStarkTableData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CRidoStarkTableDataBuffer"; }
    static constexpr int kUndoKind = 0x10010000;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("UWI"); }
    // The composite spans many depths and has none of its own, so a fixed -1 is returned for any
    // row.
    double GetRowDepth(const CRowArray&, int) const override { return -1.0; }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Rido Stark Data [Table] for well ") + m_strUWI; }

    // Swaps out the cached row of the same well instead of adding a second one.
    bool InsertCachedRow(CRidoStarkTableData* row) override;

    QString m_strUWI;

protected:
    int UndoKind() const override { return kUndoKind; }
    // The whole set of the well is replaced: no stored twin to find.
    QString StoredRowFilter(const CRidoStarkTableData&) const override { return {}; }
    // Empty because WriteRows fills the interval recordset itself; the well record is not changed.
    void FillColumns(CWellSet&, CRidoStarkTableData&, bool) override {}
    bool SameStoredRow(const CRidoStarkTableData& cached, const CRidoStarkTableData& row) const override {
        // The well is the whole identity: two sets with different intervals still count as the
        // same row.
        return cached.m_strUWI == row.m_strUWI;
    }
    // The well recordset is used just to reach its database; the records written belong to the
    // interval table.
    bool WriteRows(CWellSet& rs, char status, CRidoStarkTableData* oldRow, CRidoStarkTableData* newRow) override;
};
