/*
 * Declares the casing row and the buffer that loads and writes such rows for the well in m_strUWI.
 * The buffer supplies filter, sort order, keys and column mapping, and leaves the common load,
 * write and undo steps to CWriteBackBuffer. Set m_strUWI before loading, since the filter is built
 * from it and HasKeys answers false while it is empty.
 */
#pragma once
// Casing strings of a well: the pipe data and how the casing layer marks them.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/drilling_sets.h"

#include <QRect>

// Plain values without owned pointers, so ordinary assignment copies a row completely; CopyFrom
// relies on this.
class CCasingData : public CBufferDataObject {
    KV_DECLARE_ROW(CCasingData)
public:
    CCasingData();
    // Every field but the status and the label rectangle.
    CCasingData* CopyFrom(const CCasingData& other);
    void Clear();

    QString m_strUWI;
    CNumberText m_strId;
    QString m_strObjType;
    CNumberText m_strCasingSize;
    CNumberText m_strHoleSize;
    QString m_strJoints;
    CNumberText m_strJointTotal;
    CNumberText m_strLandedDepth;
    kv::DbTimestamp m_tsCasingDate;
    kv::DbTimestamp m_tsPlugDownDate;
    QString m_strCementRemark;
    QString m_strRemark;
    CNumberText m_strDisplayDepth;
    QString m_strShowText;
    QString m_strTextAlign;
    QString m_strShowLeft;
    QString m_strShowRight;
    QString m_strAbrv;
    CNumberText m_strPosX;
    // Not a stored column: neither the load nor the write touches it, and CopyFrom keeps the
    // target's own.
    QRect m_rcLabel;
    CNumberText m_strViewScale;
};

class CCasingBuffer : public CWriteBackBuffer<CCasingStringSet, CCasingData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CCasingBuffer"; }
    static constexpr int kUndoKind = 1;

    void BuildFilter(char mode) override;
    // Searched and inserted by landed depth, so sorted by it too.
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("LANDED_DEPTH, ID"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strLandedDepth.GetValue(0.0);
    }
    // The key is the landed depth as text, so two strings landed at the same depth give the same
    // key.
    QString GetRowKeyText(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strLandedDepth.GetText().toLower();
    }
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // Answers nullptr for any status, so a caller has to do without a working copy.
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Casing Data for well ") + m_strUWI; }

    bool InsertCachedRow(CCasingData* row) override;
    bool RemoveCachedRow(CCasingData* row) override;

    QString m_strUWI;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CCasingData& row) const override;
    void FillColumns(CCasingStringSet& rs, CCasingData& row, bool adding) override;
    bool SameStoredRow(const CCasingData& cached, const CCasingData& row) const override;
};
