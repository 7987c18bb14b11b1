/*
 * Keeps the parts of one lithology track in memory, in three buffers with a row type each. A
 * buffer turns the records of its table into rows sorted by one depth column, and GetRowDepth and
 * GetWorkingRowDepth return that same column, since lookups by depth depend on the order. The well
 * and group members must be set before loading, because the filters are built from them. The
 * polygon and accessory buffers add the hooks for writing changes back; the scale buffer has none.
 */
#pragma once
// Detailed lithology of one group of a well: rock polygons given by four
// corners, the scale ranges of the track and accessory symbols.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/percent_lith_sets.h"

class CDetLithologyData : public CBufferDataObject {
    KV_DECLARE_ROW(CDetLithologyData)
public:
    CDetLithologyData();
    // Assigning a row to itself is skipped; the result is this object, not a new one.
    CDetLithologyData* CopyFrom(const CDetLithologyData& other);
    // The smallest and largest of the four MD values.
    double MdTop() const;
    double MdBase() const;

    // A corner is an MD and a TVD with the same digit, each held with two decimals. MD_1 is the
    // sort and lookup depth, even when another corner is shallower.
    CNumberText m_strMd1, m_strTvd1, m_strMd2, m_strTvd2, m_strMd3, m_strTvd3, m_strMd4, m_strTvd4;
    QString m_strMajorRockType;
    QString m_strRockModifier;
    QString m_strColor;
    // Loaded and saved with the polygon, but neither the sort nor the row matching uses it.
    CNumberText m_strSeqNo;
};

// The depths and scales are plain doubles, unlike the CNumberText of the other two rows, so an
// empty column is held as 0.
class CDetLithScaleData : public CBufferDataObject {
    KV_DECLARE_ROW(CDetLithScaleData)
public:
    CDetLithScaleData* CopyFrom(const CDetLithScaleData& other) {
        if (&other != this)
            *this = other;
        return this;
    }
    double m_dTopDepth = 0.0;
    double m_dBaseDepth = 0.0;
    QString m_strBackupScaleType;
    double m_dLeftScale = 0.0;
    double m_dRightScale = 0.0;
};

class CDetAccessoryData : public CBufferDataObject {
    KV_DECLARE_ROW(CDetAccessoryData)
public:
    CDetAccessoryData();
    CDetAccessoryData* CopyFrom(const CDetAccessoryData& other);

    // Together with m_strTvd this identifies the accessory within its group, yet two accessories
    // may share both.
    CNumberText m_strMd;
    CNumberText m_strTvd;
    QString m_strCategory;
    QString m_strObjType;
};

class CDetLithologyBuffer : public CWriteBackBuffer<CDetLithologySet, CDetLithologyData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CDetLithologyBuffer"; }
    static constexpr int kUndoKind = 512;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("MD_1"); }
    // MD_1 and not MdTop, to agree with the sort: a polygon with MD_1 1200 and a corner at 1195 is
    // looked up at 1200.
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strMd1.GetValue(0.0); }
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strMd1.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // The well alone counts as enough to load; the group goes into the filter even when it is
    // empty.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Detailed Lithology for ") + m_strUWI; }

    bool InsertCachedRow(CDetLithologyData* row) override;
    // Can remove several polygons with equal corners in one call, where the accessory buffer
    // removes only one; null counts as done.
    bool RemoveCachedRow(CDetLithologyData* row) override;

    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CDetLithologyData& row) const override;
    void FillColumns(CDetLithologySet& rs, CDetLithologyData& row, bool adding) override;
    bool SameStoredRow(const CDetLithologyData& cached, const CDetLithologyData& row) const override;
};

// Read only: the scale rows are edited in a record dialog on the table.
class CDetLithScaleBuffer : public CTableBuffer<CDetLithScaleSet, CDetLithScaleData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CDetLithScaleBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_dTopDepth; }
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dTopDepth; }
    // Fills the recordset from the working row, with the well and group taken from the buffer.
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // Gives no copy of the working row, so a caller must expect null.
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Detailed Lithology Scales for ") + m_strUWI; }

    QString m_strUWI;
    QString m_strGroupId;
};

class CDetAccessoryBuffer : public CWriteBackBuffer<CDetAccessorySet, CDetAccessoryData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CDetAccessoryBuffer"; }
    static constexpr int kUndoKind = 1024;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("MD"); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strMd.GetValue(0.0); }
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strMd.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Detailed Accessory for ") + m_strUWI; }

    bool InsertCachedRow(CDetAccessoryData* row) override;
    bool RemoveCachedRow(CDetAccessoryData* row) override;

    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return kUndoKind; }
    // Accessories are added and deleted only; an update is refused.
    bool HandlesStatus(char status) const override {
        // With updates refused, moving an accessory takes a delete and an add.
        return status == CBufferDataObject::kAdded || status == CBufferDataObject::kDeleted;
    }
    QString StoredRowFilter(const CDetAccessoryData& row) const override;
    void FillColumns(CDetAccessorySet& rs, CDetAccessoryData& row, bool adding) override;
    bool SameStoredRow(const CDetAccessoryData& cached, const CDetAccessoryData& row) const override;
};
