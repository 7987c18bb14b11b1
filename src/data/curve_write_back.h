#pragma once
// Multi-array curves: the curves of one group of a well drawn together as a
// colour-gradient image. A row is one member curve (KV_MULTICURVE_ARRAY)
// with the settings of its group (KV_MULTICURVE_ARRAY_GROUP), which a
// change writes back to the group row.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/curve_analysis_sets.h"

class CMultiArrayData : public CBufferDataObject {
    KV_DECLARE_ROW(CMultiArrayData)
public:
    CMultiArrayData() { Clear(); }
    CMultiArrayData* CopyFrom(const CMultiArrayData& other) {
        if (&other != this)
            *this = other;
        return this;
    }
    // Every field empty, the decimals of each number set.
    void Clear();

    QString m_strUWI;
    QString m_strGroupId;
    QString m_strCurveId;
    CNumberText m_strSeq;        // 0 decimals: place of the curve in its group
    CNumberText m_strRightScale; // 5 decimals, of the group
    CNumberText m_strLeftScale;  // 5 decimals, of the group
    CNumberText m_strFromRgb;    // 0 decimals: colours as numbers, of the group
    CNumberText m_strToRgb;
    CNumberText m_strMidRgb;
};

// The curves of group m_strGroupId of well m_strUWI, ordered by curve.
class CMultiArrayBuffer : public CWriteBackBuffer<CMultiArraySet, CMultiArrayData> {
public:
    static constexpr int kUndoKind = 0x10004000;

    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CMultiArrayBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("GROUP_ID, CURVE_ID"); }
    // "<group> <curve>"; the table orders texts without regard to case.
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override {
        (void)which;
        return QString::compare(rowText, key, Qt::CaseInsensitive);
    }
    bool HasKeys() const override { return !m_strUWI.isEmpty() || !m_strGroupId.isEmpty(); }
    // A curve whose group row is missing is not cached (nullptr).
    CBufferDataObject* CreateRowFromRecordset(char status) override;

    bool CommitChange(CMultiArrayData* oldRow, CMultiArrayData* newRow, QString* error, const QString& undoLabel,
                      bool noUndo = false, int unused = 0) {
        (void)unused;
        return CWriteBackBuffer::CommitChange(oldRow, newRow, error, undoLabel, noUndo, true);
    }
    bool InsertCachedRow(CMultiArrayData* row) override;
    bool RemoveCachedRow(CMultiArrayData* row) override;

    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CMultiArrayData& row) const override;
    // The curve record's columns.
    void FillColumns(CMultiArraySet& rs, CMultiArrayData& row, bool adding) override;
    bool SameStoredRow(const CMultiArrayData& cached, const CMultiArrayData& row) const override;
    // The curve record and, for an add or update, the group row.
    bool WriteRows(CMultiArraySet& rs, char status, CMultiArrayData* oldRow, CMultiArrayData* newRow) override;

private:
    QString GroupFilter() const;
};
