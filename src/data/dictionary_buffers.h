#pragma once
// The vocabulary of the database, held whole: choice lists, named colours
// and the description-symbol catalogue. These buffers have no well and never
// write back.
#include "common/number_text.h"
#include "data/buffer.h"
#include "schema/dictionary_sets.h"

class CChoiceData : public CBufferDataObject {
    KV_DECLARE_ROW(CChoiceData)
public:
    QString m_strCategory;
    QString m_strShortForm;
    QString m_strLongForm;
    QString m_strUD;
    int m_nSeqNo = 0; // integer part of SEQ_NO, 0 when null
    QString m_strText; // not read from the table

    CChoiceData* CopyFrom(const CChoiceData& other);
};

class CColorTypeData : public CBufferDataObject {
    KV_DECLARE_ROW(CColorTypeData)
public:
    CNumberText m_strId;
    QString m_strName; // lower case
    CNumberText m_strRed;
    CNumberText m_strGreen;
    CNumberText m_strBlue;

    CColorTypeData* CopyFrom(const CColorTypeData& other);
};

class CSymbolData : public CBufferDataObject {
    KV_DECLARE_ROW(CSymbolData)
public:
    QString m_strCategory;
    QString m_strShortForm;
    QString m_strLongForm;

    CSymbolData* CopyFrom(const CSymbolData& other);
};

// Choice rows in order of category, sequence number, short form. FindByKey
// with which 0 finds the first row of a category, with which 1 the row of
// "category short form" (any case).
class CChoiceListBuffer : public CTableBuffer<CChoiceListSet, CChoiceData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CChoiceListBuffer"; }

    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    QString GetRowSecondKeyText(const CRowArray& rows, int i) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // Categories sort without regard to case in the database; within a
    // category the rows follow the sequence number, not the short form, so
    // the second key is searched linearly.
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
    bool IsKeyOrdered(int which) const override { return which == 0; }
};

// Colour rows in order of ID; FindByDepth finds a colour number.
class CColorTypeSetBuffer : public CTableBuffer<CColorTypeSet, CColorTypeData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CColorTypeSetBuffer"; }

    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool SetRecordsetFields() override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override;

    // Index of the first row named `name` (lowered), -1 when none.
    int FindByName(const QString& name) const;
    // ID of the first row named `name` (lowered), 8 when none.
    int GetIdByName(const QString& name) const;
    // Name of the first row with that ID, "black" when none.
    QString GetNameById(int id) const;
    // Row i as red + 256 * green + 65536 * blue (each component cut to its
    // low 8 bits); 0 (black) when out of range.
    unsigned GetColorAt(int i) const;
};

// Symbol catalogue rows in order of category and short form.
class CSymbolBuffer : public CTableBuffer<CSymbolSet, CSymbolData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CSymbolBuffer"; }

    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    int CompareKeyText(const QString& rowText, const QString& key, int which) const override;
};
