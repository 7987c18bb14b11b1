#pragma once
// Generic category tracks: the intervals of a group (KV_GENERIC_CATEGORY),
// written back with undo; the groups of a well; the fill types of a group
// (KV_FACIES_FILL_TYPES), only read.
#include "common/number_text.h"
#include "data/category_rows.h"
#include "data/write_back.h"
#include "schema/generic_sets.h"

// A FILL_ID as a free-standing interval stores it: with the "   []" ending
// unless it has one or the interval is an interpreted-facies one.
QString StoredGenericFillId(const QString& fillId, const QString& systemInfo);

// Every bound member of an interval recordset from a row (FILL_ID as held).
CGenericSet& SetFromData(CGenericSet& set, const CGenericData& row);

class CGenericGroupData : public CBufferDataObject {
    KV_DECLARE_ROW(CGenericGroupData)
public:
    CGenericGroupData* CopyFrom(const CGenericGroupData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    QString m_strUWI;
    QString m_strGroupId; // ID
    QString m_strGroupType; // TYPE
};

// The intervals of one well and group (every group when the group is empty):
// the free-standing ones, or with m_bFacies the interpreted-facies ones.
// Always loaded whole; sorted by group, then top.
class CGenericBuffer : public CWriteBackBuffer<CGenericSet, CGenericData> {
public:
    static constexpr int kUndoKind = 0x8000000;

    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CGenericBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("GROUP_ID, TOP_DEPTH"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
    }
    // "<group in lower case> <top with two decimals>"
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    QString GetRowSecondKeyText(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strGroupId.toLower();
    }
    // The database orders groups by its own collation: key searches scan.
    bool IsKeyOrdered(int which) const override { (void)which; return false; }
    // The row's first two texts for FindByTwoTextKeys: UWI, then GROUP_ID.
    QString GetRowTextField(const CRowArray& rows, int i, int field) const override {
        return field == 0 ? RowOf(rows, i)->m_strUWI : RowOf(rows, i)->m_strGroupId;
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }
    bool SetRecordsetFields() override { return false; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;

    // One change with undo; noCopies or noUndo: nothing reaches the undo stack.
    bool CommitChange(CGenericData* oldRow, CGenericData* newRow, QString* error, const QString& description,
                      bool noCopies = false, bool noUndo = false, bool newGroup = true) {
        return CWriteBackBuffer::CommitChange(oldRow, newRow, error, description, noCopies || noUndo, newGroup);
    }
    bool InsertCachedInterval(CGenericData* row) { return InsertCachedRow(row); }
    bool RemoveCachedInterval(CGenericData* row) { return RemoveCachedRow(row); }
    bool InsertCachedRow(CGenericData* row) override;
    bool RemoveCachedRow(CGenericData* row) override;

    // The first row of the buffer's group meeting op ("<=", "<", ">=", ">", "=")
    // against depth, or -1.
    int FindIntervalInGroup(const CNumberText& depth, const QString& op) const;
    // The last row of the group whose top lies above depth (the scan stops at
    // the first one at or below it), or -1.
    int FindInsertIndexInGroup(const CNumberText& depth) const;
    // The last row with these group and fill texts and exactly these depths, or -1.
    int FindRow(const QString& groupId, const QString& fillId, const CNumberText& top,
                const CNumberText& base) const;
    // The first facies row of the group covering depth; -1 when none, -2 without rows.
    int FindFaciesRowAt(const CNumberText& depth) const;

    bool m_bFacies = false;
    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CGenericData& row) const override;
    void FillColumns(CGenericSet& rs, CGenericData& row, bool adding) override;
    bool SameStoredRow(const CGenericData& cached, const CGenericData& row) const override;
};

class CFillTypeData : public CBufferDataObject {
    KV_DECLARE_ROW(CFillTypeData)
public:
    CFillTypeData();
    CFillTypeData* CopyFrom(const CFillTypeData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    QString m_strGroupId;
    QString m_strFillId;
    QString m_strLongName;
    CNumberText m_strBgColorRed, m_strBgColorGreen, m_strBgColorBlue; // 0 decimals
    CNumberText m_strFgColorRed, m_strFgColorGreen, m_strFgColorBlue; // 0 decimals
    QString m_strPattern;
    QString m_strGradient;
    CNumberText m_strSpareNumber; // not loaded
    QString m_strSpareText;       // not loaded
    QString m_strText1;
    QString m_strType;
    CNumberText m_strSample, m_strSampleMin, m_strSampleMax, m_strLcMax; // 2 decimals
    QString m_strFaciesCode;
};

// The fill types of one group (every fill when the group is empty).
class CFillTypeBuffer : public CTableBuffer<CFillTypesSet, CFillTypeData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CFillTypeBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("GROUP_ID,   FILL_ID"); }
    double GetRowDepth(const CRowArray&, int) const override { return -1.0; }
    // "<group> <fill>", lower-cased and trimmed at both ends.
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    bool IsKeyOrdered(int which) const override { (void)which; return false; }
    // The row's first two texts for FindByTwoTextKeys: GROUP_ID, then FILL_ID.
    QString GetRowTextField(const CRowArray& rows, int i, int field) const override {
        return field == 0 ? RowOf(rows, i)->m_strGroupId : RowOf(rows, i)->m_strFillId;
    }
    bool SetRecordsetFields() override { return false; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;

    QString m_strGroupId;
    // Set by the well cache for its own use.
    QString m_strOwnerText;
    bool m_bOwnerFlag = false;
};
