/*
 * Declares two cached row types and the write-back buffers that load them, find their stored
 * records and fill the columns on a save. A buffer needs its key members set before it is used:
 * HasKeys() tests them, the titles show them. Public overrides serve loading and cache upkeep. The
 * protected hooks answer the questions of the CWriteBackBuffer base during a commit: the undo
 * kind, the filter of the stored record, the column values and whether a cached row is the one
 * being changed.
 */
#pragma once
// Percentage tracks: percent lithology (rocks of a geology description
// interval with their share) and percent layers (a value per interval).
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/geology_desc_sets.h"
#include "schema/percent_lith_sets.h"

class CPctLithologyData : public CBufferDataObject {
    KV_DECLARE_ROW(CPctLithologyData)
public:
    CPctLithologyData();
    CPctLithologyData* CopyFrom(const CPctLithologyData& other);

    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    QString m_strHeading;
    CNumberText m_strRockPct;
    QString m_strPlRockType;
    QString m_strPlRockModifier;
    QString m_strPlRockColor;
    // The sample's description columns: not edited here, but held so that an
    // undo or redo, which deletes and re-adds the row, keeps them.
    QString m_strDescType;
    QString m_strText;
    QString m_strLongHeading;
    QString m_strLongText;
};

class CPercentData : public CBufferDataObject {
    KV_DECLARE_ROW(CPercentData)
public:
    // The fields are plain members, so a row can be filled from a recordset or by an editor
    // without going through a buffer.
    CPercentData();
    CPercentData* CopyFrom(const CPercentData& other);
    void Clear();

    QString m_strId;
    QString m_strUWI;
    CNumberText m_strTopDepth;
    CNumberText m_strBaseDepth;
    CNumberText m_strPctVal;
};

// Fills every bound member of a percent-layer recordset from a row.
CPercentSet& SetFromData(CPercentSet& set, const CPercentData& row);

// Bound to the geology description text recordset, not to a percentage table of its own; that is
// why its rows also carry description columns.
class CPctLithologyBuffer : public CWriteBackBuffer<CGeologyDescTextSet, CPctLithologyData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CPctLithologyBuffer"; }

    // Differs from the kind of CPercentBuffer (1), so the undo entries of the two tracks can be
    // told apart.
    static constexpr int kUndoKind = 4096;

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // The well alone is enough here, whereas CPercentBuffer also wants its m_strId.
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("% Lithology for ") + m_strUWI; }

    // A percent-lithology change always starts a new undo group.
    bool CommitChange(CPctLithologyData* oldRow, CPctLithologyData* newRow, QString* error,
                      const QString& description, bool noUndo = false) {
        // The last argument forces the new group. With one parameter fewer than the base method,
        // this one hides it rather than overrides it, so a call through a base reference does not
        // get the forced group.
        return CWriteBackBuffer::CommitChange(oldRow, newRow, error, description, noUndo, true);
    }

    bool InsertCachedRow(CPctLithologyData* row) override;
    bool RemoveCachedRow(CPctLithologyData* row) override;

    QString m_strUWI;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CPctLithologyData& row) const override;
    void FillColumns(CGeologyDescTextSet& rs, CPctLithologyData& row, bool adding) override;
    bool SameStoredRow(const CPctLithologyData& cached, const CPctLithologyData& row) const override;
};

class CPercentBuffer : public CWriteBackBuffer<CPercentSet, CPercentData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    const char* GetClassName() const override { return "CPercentBuffer"; }

    static constexpr int kUndoKind = 1;

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // Hands out no copy of the working row, whatever status is asked for; callers must be ready
    // for null.
    CBufferDataObject* CloneWorkingRow(char) override { return nullptr; }
    // The qualified call runs the CBuffer version directly and passes over whatever
    // CWriteBackBuffer would supply.
    double GetWorkingRowDepth() const override { return CBuffer::GetWorkingRowDepth(); }
    // Both parts are needed: a well without an id counts as having no keys.
    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strId.isEmpty(); }
    QString GetTitle(int) const override { return QStringLiteral("Percent for ") + m_strUWI; }

    bool InsertCachedRow(CPercentData* row) override;

    QString m_strUWI;
    QString m_strId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CPercentData& row) const override;
    void FillColumns(CPercentSet& rs, CPercentData& row, bool adding) override;
    bool SameStoredRow(const CPercentData& cached, const CPercentData& row) const override;
};
