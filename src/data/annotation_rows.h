#pragma once
// Rows of the read-only annotation kinds: pictures placed on a log, links from
// a depth to a file, comments on database objects; and the interbed row of the
// lithology log.
#include "common/number_text.h"
#include "data/buffer_data.h"
#include "symbols/picture.h"

#include <QString>

// Where the picture layer draws a picture from.
struct GraphicDataItem {
    QString m_strText1; // left empty by the buffer
    QString m_strText2; // left empty by the buffer
    double m_dScale = 0.0;
    double m_dTop = 0.0;
    double m_dBase = 0.0;
    double m_dExtra = 0.0;
    bool m_bLockAspect = false;
    bool m_bLockBottom = false;
    QString m_strRemark;
    double m_dPosX = 0.0;
};

class CGraphicData : public CBufferDataObject {
    KV_DECLARE_ROW(CGraphicData)
public:
    CGraphicData();
    // Every field and the item; neither the picture nor the status.
    CGraphicData* CopyFrom(const CGraphicData& other);

    QString m_strUWI;
    QString m_strGroupId;
    CNumberText m_strTopDepth, m_strBaseDepth, m_strScale;
    CNumberText m_strAlignment, m_strLockAspect, m_strLockBottom;
    QString m_strRemark;
    kv::CIPicture m_Picture;
    GraphicDataItem m_Item;
    CNumberText m_strPosX;
};

class CLinksData : public CBufferDataObject {
    KV_DECLARE_ROW(CLinksData)
public:
    CLinksData() { Clear(); }
    void Clear(); // every field but the status
    CLinksData* CopyFrom(const CLinksData& other);

    CNumberText m_strLinkDepth, m_strLinkXPos;
    QString m_strLinkPath, m_strLinkFile, m_strLinkRemark, m_strLogId, m_strUWI;
};

class CCommentData : public CBufferDataObject {
    KV_DECLARE_ROW(CCommentData)
public:
    CCommentData() = default;
    CCommentData(const QString& refId, const QString& category, const QString& objType,
                 const QString& remark)
        : m_strRefId(refId), m_strCategory(category), m_strObjType(objType), m_strRemark(remark) {}
    CCommentData* CopyFrom(const CCommentData& other) {
        if (&other != this)
            *this = other;
        return this;
    }

    QString m_strRefId, m_strCategory, m_strObjType, m_strRemark;
};

class CLithInterbedData : public CBufferDataObject {
    KV_DECLARE_ROW(CLithInterbedData)
public:
    CLithInterbedData();
    CLithInterbedData* CopyFrom(const CLithInterbedData& other); // the fourteen fields

    QString m_strUWI, m_strId;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
    QString m_strMainLithology, m_strSecLithology;
    CNumberText m_strTopPercent, m_strBasePercent;
    QString m_strBeddingType;
    QString m_strSecGrainSizeFrom, m_strSecGrainSizeTo, m_strSecCarbTexFrom, m_strSecCarbTexTo;
    QString m_strInclined;
};
