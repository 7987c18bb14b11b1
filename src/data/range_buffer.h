/*
 * Declares the row types of two interval tables and the buffers that cache and store them. Both
 * buffers follow the same pattern: set the keys, load in order of top depth, then commit changes
 * through the CWriteBackBuffer base, which calls the protected hooks. The order matters, because
 * InsertCachedRow looks up its place by depth. They differ in their keys (well and group against
 * well alone) and in which depth column leads.
 */
#pragma once
// Depth intervals held per well (visual ranges per group) and written back
// one change at a time: visual ranges and segments.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/location_sets.h"
#include "schema/test_sets.h"

class CVisualRangeData : public CBufferDataObject {
    KV_DECLARE_ROW(CVisualRangeData)
public:
    // Clear() gives the numbers their decimals, so a fresh row and a cleared one have the same
    // fields.
    CVisualRangeData() { Clear(); }
    CVisualRangeData* CopyFrom(const CVisualRangeData& other) {
        // The assignment copies the base part of the row along with the fields. Returning this
        // lets a copy be made in one expression from a new row.
        if (&other != this)
            *this = other;
        return this;
    }
    // Resets the fields declared here; what the base class holds, such as the row status, is left
    // as it was.
    void Clear();
    void CopyFromRecordset(const CVisualRangeSet& rs);

    QString m_strUWI;
    // A number here but text in the buffer. Filters and writes use the buffer's text, so this form
    // is not fit to be a key.
    CNumberText m_strGroupId;
    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    CNumberText m_strDirType;
    CNumberText m_strPosX;
};

class CSegmentData : public CBufferDataObject {
    KV_DECLARE_ROW(CSegmentData)
public:
    CSegmentData();
    CSegmentData* CopyFrom(const CSegmentData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    QString m_strUWI;
    // Two depth pairs: the Md pair gives the row its place in the cache and its identity, the Rsd
    // pair is just stored along.
    CNumberText m_strMdTopDepth, m_strMdBaseDepth, m_strRsdTopDepth, m_strRsdBaseDepth;
    CNumberText m_strSegAngle, m_strSegAzimuth, m_strSegThrow;
    CNumberText m_strSegColor, m_strSegOn;
};

class CVisualRangeBuffer : public CWriteBackBuffer<CVisualRangeSet, CVisualRangeData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CVisualRangeBuffer"; }

    void BuildFilter(char mode) override;
    // The same column that GetRowDepth returns, so the loaded order agrees with searches by depth.
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strTopDepth.GetValue(0.0); }
    QString GetRowKeyText(const CRowArray& rows, int i) const override {
        // The key is the text of the top depth, not its value: 100 and 100.00 would give different
        // keys.
        return RowOf(rows, i)->m_strTopDepth.GetText().toLower();
    }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strGroupId.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Visual Range Data for well ") + m_strUWI; }

    bool InsertCachedRow(CVisualRangeData* row) override;
    bool RemoveCachedRow(CVisualRangeData* row) override;

    QString m_strUWI;
    QString m_strGroupId;
    // A member rather than a constant as in CSegmentBuffer, so the owner can give a buffer its own
    // kind. UndoKind() returns the current value, so set it before committing changes.
    int m_nUndoKind = 0x10018000;

protected:
    int UndoKind() const override { return m_nUndoKind; }
    QString StoredRowFilter(const CVisualRangeData& row) const override;
    void FillColumns(CVisualRangeSet& rs, CVisualRangeData& row, bool adding) override;
    bool SameStoredRow(const CVisualRangeData& cached, const CVisualRangeData& row) const override;
};

class CSegmentBuffer : public CWriteBackBuffer<CSegmentSet, CSegmentData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CSegmentBuffer"; }
    static constexpr int kUndoKind = 0x10020000;

    void BuildFilter(char mode) override;
    // Must stay in step with GetRowDepth and InsertCachedRow, which also go by the measured top.
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("MD_TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strMdTopDepth.GetValue(0.0);
    }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // There is no group here: the buffer covers the segments of a whole well.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Segments for well ") + m_strUWI; }

    bool InsertCachedRow(CSegmentData* row) override;
    bool RemoveCachedRow(CSegmentData* row) override;

    QString m_strUWI;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CSegmentData& row) const override;
    void FillColumns(CSegmentSet& rs, CSegmentData& row, bool adding) override;
    bool SameStoredRow(const CSegmentData& cached, const CSegmentData& row) const override;
};
