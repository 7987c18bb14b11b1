#pragma once
// Two configuration tables read through buffers: the user's favourite
// description symbols of one category, and the display settings of one layer
// of a log. Both only read.
#include "common/number_text.h"
#include "data/buffer.h"
#include "schema/dictionary_sets.h"
#include "schema/log_sets.h"

class CFavoriteData : public CBufferDataObject {
    KV_DECLARE_ROW(CFavoriteData)
public:
    QString m_strLongForm;
    QString m_strShortForm;
    QString m_strCategory;

    void Clear();
    CFavoriteData* CopyFrom(const CFavoriteData& other);
};

class CLayerDisplayData : public CBufferDataObject {
    KV_DECLARE_ROW(CLayerDisplayData)
public:
    CLayerDisplayData();

    QString m_strPrjId;
    QString m_strLogConfigId;
    QString m_strTrackId;
    QString m_strId; // the layer
    CNumberText m_strObjType;
    QString m_strRefId;
    CNumberText m_strNum1, m_strNum2, m_strNum3, m_strNum4, m_strNum5; // 5 decimals
    QString m_strTxt1, m_strTxt2, m_strTxt3, m_strTxt4, m_strTxt5;

    void Clear();
    CLayerDisplayData* CopyFrom(const CLayerDisplayData& other);
};

// The favourites of m_strCategory, in order of category and short form.
class CFavoritesBuffer : public CTableBuffer<CFavoritesSet, CFavoriteData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CFavoritesBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    QString GetRowKeyText(const CRowArray& rows, int i) const override;
    bool HasKeys() const override { return !m_strCategory.isEmpty(); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    // The key text is "short form category", which does not follow the sort
    // (category first): searched linearly.
    bool IsKeyOrdered(int which) const override { (void)which; return false; }

    QString m_strCategory;
};

// The display rows of one layer (m_strLayerId) of one log (m_strPrjId),
// optionally of one referenced object (m_strRefId).
class CLayerDisplayBuffer : public CTableBuffer<CLayerDisplaySet, CLayerDisplayData> {
public:
    using CTableBuffer::CTableBuffer;
    const char* GetClassName() const override { return "CLayerDisplayBuffer"; }

    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    bool HasKeys() const override { return !m_strPrjId.isEmpty() && !m_strLayerId.isEmpty(); }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    QString GetTitle(int) const override;
    bool SetRecordsetFields() override;
    CBufferDataObject* CloneWorkingRow(char status) override { (void)status; return nullptr; }

    QString m_strPrjId;
    QString m_strLayerId;
    QString m_strRefId;
};
