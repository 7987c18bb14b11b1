#pragma once
// Rich-text and plain-text annotations of a log: boxes with a top depth, a
// position in the track and an optional leader line, numbered by ID within
// their well and annotation group. Both buffers write back the same way: an
// add takes the next ID inside its write transaction (so two users adding at
// once never get the same one), a delete or update finds its record by ID.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/annotation_sets.h"

// The next annotation ID of a well and group (largest + 1, or 1), taken in the
// caller's open transaction after locking the table against other writers.
// Throws kv::DbError.
int TakeAnnotationId(CDynaDatabase* db, const char* table, const QString& uwi, const QString& group);

// The upper depth of an annotation: its top, or the upper end of its leader
// line (when it has one, head x not negative) when that is not deeper.
double AnnotationUpperDepth(double textY, double lineHeadX, double lineHeadY, double lineTailY);

class CRTFAnnoData : public CBufferDataObject {
    KV_DECLARE_ROW(CRTFAnnoData)
public:
    CRTFAnnoData();
    CRTFAnnoData* CopyFrom(const CRTFAnnoData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    int GetDataType() const override { return 34; }
    QString GetFieldText(int) const override { return {}; }
    void SetFieldText(const QString&, int) override {}
    QString GetDataName() const override { return QStringLiteral("RTF Annotation Data"); }
    CBufferDataObject* Clone() const override; // every field; the status blank
    void GetSelectColumns(QString& columns) const override;

    QString m_strUWI, m_strGroupId;
    QString m_strTextDesc; // RTF
    CNumberText m_strTextX;
    CNumberText m_strTextY; // the key
    CNumberText m_strTextRight, m_strTextBottom;
    QString m_strTextDisplay, m_strTextAlignment, m_strTextBold, m_strTextItalic, m_strTextUnderline;
    CNumberText m_strTextColor;
    QString m_strHeadingBold, m_strHeadingItalic, m_strHeadingUnderline;
    CNumberText m_strHeadingColor;
    QString m_strHeadingInd;
    CNumberText m_strFontSize;
    QString m_strBoxDisplay, m_strBoxAlignment;
    CNumberText m_strLineHeadX, m_strLineHeadY;
    QString m_strLineHeadArrow;
    CNumberText m_strLineTailX, m_strLineTailY;
    QString m_strLineTailArrow, m_strLineDisplay;
    CNumberText m_strDisplayScale;
    QString m_strLineStyle;
    CNumberText m_strLineThickness;
    QString m_strLineHeadEnd, m_strLineTailEnd;
    int m_nId = 0;
};

class CAnnotationData : public CBufferDataObject {
    KV_DECLARE_ROW(CAnnotationData)
public:
    CAnnotationData* CopyFrom(const CAnnotationData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    int m_nId = 1;
    QString m_strTextDesc;
    double m_dTextX = -1, m_dTextY = -1, m_dTextRight = -1, m_dTextBottom = -1;
    bool m_bTextDisplay = false;
    QString m_strTextAlignment;
    bool m_bTextBold = false, m_bTextItalic = false, m_bTextUnderline = false;
    int m_nTextColor = 0;
    bool m_bHeadingBold = false, m_bHeadingItalic = false, m_bHeadingUnderline = false;
    int m_nHeadingColor = 0;
    QString m_strHeadingInd;
    int m_nFontSize = 0;
    bool m_bBoxDisplay = false;
    QString m_strBoxAlignment;
    double m_dLineHeadX = -1, m_dLineHeadY = -1;
    bool m_bLineHeadArrow = false;
    double m_dLineTailX = -1, m_dLineTailY = -1;
    bool m_bLineTailArrow = false, m_bLineDisplay = false;
    int m_nDisplayScale = 0;
    QString m_strLineStyle;
};

// The write-back both annotation kinds share.
template <class Set, class Row>
class CAnnotationWriteBack : public CWriteBackBuffer<Set, Row> {
    using Base = CWriteBackBuffer<Set, Row>;

public:
    using Base::Base;

    bool HasKeys() const override { return !m_strUWI.isEmpty() && !m_strGroupId.isEmpty(); }
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override {
        return Base::RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
    }
    // Copies the stored record into a row (the record a delete or update finds).
    virtual void ReadBackRecord(Row* row, Set* rs) = 0;

    // A row added back by undo or redo takes a fresh ID: the undo entry's copy
    // learns it, so that a later replay finds the record.
    bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override {
        m_nLastAddedId = -1;
        const bool ok = Base::UndoChange(oldCopy, newCopy, error, refresh, flag);
        if (ok && m_nLastAddedId >= 0 && oldCopy)
            static_cast<Row*>(oldCopy)->m_nId = m_nLastAddedId;
        return ok;
    }
    bool RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override {
        m_nLastAddedId = -1;
        const bool ok = Base::RedoChange(oldCopy, newCopy, error, refresh, flag);
        if (ok && m_nLastAddedId >= 0 && newCopy)
            static_cast<Row*>(newCopy)->m_nId = m_nLastAddedId;
        return ok;
    }

    QString m_strUWI;
    QString m_strGroupId;

protected:
    int UndoKind() const override { return 1; }
    QString StoredRowFilter(const Row& row) const override {
        return CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
               CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId) + QStringLiteral(" AND ID = ") +
               QString::number(row.m_nId);
    }
    bool SameStoredRow(const Row& cached, const Row& row) const override { return cached.m_nId == row.m_nId; }
    // The write may have given the new row its ID. Undo gives back the record
    // as it was stored, not the row the caller passed (which may lack the text
    // and its formats); the old row itself may be gone from the cache by now.
    void AfterCommitCopies(Row* oldRow, Row* newRow, Row* oldCopy, Row* newCopy) override {
        (void)oldRow;
        if (newCopy && newRow) {
            newCopy->m_nId = newRow->m_nId;
            newCopy->m_strTextDesc = newRow->m_strTextDesc; // as written
        }
        if (oldCopy && m_bStoredOldRead) {
            const char status = oldCopy->m_cStatus;
            oldCopy->CopyFrom(m_StoredOld);
            oldCopy->m_cStatus = status;
        }
        m_bStoredOldRead = false;
    }
    bool WriteRows(Set& rs, char status, Row* oldRow, Row* newRow) override {
        m_bStoredOldRead = false;
        if (status == CBufferDataObject::kAdded) {
            int id = TakeAnnotationId(rs.GetDatabase(), Set::Def().table, m_strUWI, m_strGroupId);
            // Undo and redo give a row back under its own ID while it is free:
            // the other steps that name it still find it.
            if (this->m_bReplayWrite && newRow->m_nId > 0 && newRow->m_nId != id &&
                rs.GetDatabase()
                    ->selectTexts(QStringLiteral("SELECT ID FROM ") + QString::fromLatin1(Set::Def().table) +
                                      QStringLiteral(" WHERE UWI = ? AND GROUP_ID = ? AND ID = ?"),
                                  {m_strUWI, m_strGroupId, newRow->m_nId})
                    .empty())
                id = newRow->m_nId;
            rs.m_filter = QStringLiteral("UWI = ''");
            rs.Open(CDynaRecordset::snapshot);
            rs.AddNew();
            rs.SetFieldNull(nullptr, false);
            rs.m_UWI = m_strUWI;
            rs.m_GROUP_ID = m_strGroupId;
            rs.m_ID.SetValue(id);
            this->FillColumns(rs, *newRow, true);
            rs.Update();
            rs.Close();
            newRow->m_nId = id;
            m_nLastAddedId = id;
            return true;
        }
        rs.m_filter = StoredRowFilter(*oldRow);
        rs.Open(CDynaRecordset::snapshot);
        if (rs.IsBOF() && rs.IsEOF()) {
            rs.Close();
            return false;
        }
        if (status == CBufferDataObject::kUpdated && newRow->m_strTextDesc == oldRow->m_strTextDesc) {
            // A change that leaves the text as the caller read it (a move, a
            // size, a format) keeps the text as stored now: a colleague may
            // have written it since this program read the box.
            Row stored;
            ReadBackRecord(&stored, &rs);
            newRow->m_strTextDesc = stored.m_strTextDesc;
        }
        ReadBackRecord(oldRow, &rs);
        m_StoredOld.CopyFrom(*oldRow);
        m_bStoredOldRead = true;
        if (status == CBufferDataObject::kDeleted) {
            rs.Delete();
        } else {
            rs.Edit();
            this->FillColumns(rs, *newRow, false);
            rs.Update();
            newRow->m_nId = oldRow->m_nId; // the stored ID stays
        }
        rs.Close();
        return true;
    }
    // The loaded extent and the changed range take in an annotation placed at
    // an upper depth: from there down 50.
    void WidenForAnnotation(double upper) {
        if (upper < this->m_dLoadedTop)
            this->m_dLoadedTop = upper;
        if (upper + 50 > this->m_dLoadedBase)
            this->m_dLoadedBase = upper + 50;
        if (DoubleEqual(this->m_dChangedTop, this->m_dChangedBase)) {
            this->m_dChangedTop = upper;
            this->m_dChangedBase = upper + 50;
        } else {
            this->WidenChanged(upper, upper + 50);
        }
    }

    int m_nLastAddedId = -1;
    // The stored record the last update or delete found (for its undo copy).
    Row m_StoredOld;
    bool m_bStoredOldRead = false;
};

class CRTFAnnoBuffer : public CAnnotationWriteBack<CRTFAnnotationSet, CRTFAnnoData> {
public:
    using CAnnotationWriteBack::CAnnotationWriteBack;
    const char* GetClassName() const override { return "CRTFAnnoBuffer"; }

    QString GetFieldCaption(int field) const override;
    CBufferDataObject* CreateEmptyRow(bool create) override { return create ? new CRTFAnnoData() : nullptr; }
    bool ApplyCustomSort() override;
    void SetCustomSort(const QString& sort) override { m_strCustomSort = sort; }
    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TEXT_Y"); }
    double GetRowDepth(const CRowArray& rows, int i) const override {
        return RowOf(rows, i)->m_strTextY.GetValue(0.0);
    }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_strTextY.GetValue(0.0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    QString GetTitle(int) const override { return QStringLiteral("RTF Annotations for ") + m_strUWI; }

    void ReadBackRecord(CRTFAnnoData* row, CRTFAnnotationSet* rs) override;
    // The first cached row with the ID (the depth is not used); -1 when none.
    int FindRowById(double depth, int id) const;
    bool RemoveCachedRow(CRTFAnnoData* row) override;
    bool InsertCachedRow(CRTFAnnoData* row) override;

protected:
    void FillColumns(CRTFAnnotationSet& rs, CRTFAnnoData& row, bool adding) override;
};

class CAnnotationBuffer : public CAnnotationWriteBack<CAnnotationSet, CAnnotationData> {
public:
    using CAnnotationWriteBack::CAnnotationWriteBack;
    const char* GetClassName() const override { return "CAnnotationBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TEXT_Y"); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_dTextY; }
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dTextY; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    QString GetTitle(int) const override { return QStringLiteral("Annotations for ") + m_strUWI; }

    void ReadBackRecord(CAnnotationData* row, CAnnotationSet* rs) override;
    // The cached row at the depth (to 10 decimals) with the ID; -1 when none.
    int FindRowIndex(double depth, int id) const;
    bool RemoveCachedRow(CAnnotationData* row) override;
    bool InsertCachedRow(CAnnotationData* row) override;

protected:
    void FillColumns(CAnnotationSet& rs, CAnnotationData& row, bool adding) override;
};
