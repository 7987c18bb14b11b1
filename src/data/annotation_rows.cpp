/*
 * Defines how the annotation and interbed rows start out empty and how one row takes over the
 * contents of another. The copy methods differ in what they carry along, above all in whether the
 * row status follows the data.
 */
#include "data/annotation_rows.h"

#include "data/welldata_rows.h"

CGraphicData::CGraphicData()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)), m_strScale(EmptyNumber(2)),
      m_strAlignment(EmptyNumber(0)), m_strLockAspect(EmptyNumber(0)),
      m_strLockBottom(EmptyNumber(0)), m_strPosX(EmptyNumber(4)) {}

CGraphicData* CGraphicData::CopyFrom(const CGraphicData& o) {
    if (&o == this)
        return this;
    // Copied field by field because the picture and the status must stay behind; a field added to
    // the class has to be added here too.
    m_strUWI = o.m_strUWI;
    m_strGroupId = o.m_strGroupId;
    m_strTopDepth = o.m_strTopDepth;
    m_strBaseDepth = o.m_strBaseDepth;
    m_strScale = o.m_strScale;
    m_strAlignment = o.m_strAlignment;
    m_strLockAspect = o.m_strLockAspect;
    m_strLockBottom = o.m_strLockBottom;
    m_strRemark = o.m_strRemark;
    m_Item = o.m_Item;
    m_strPosX = o.m_strPosX;
    return this;
}

void CLinksData::Clear() {
    m_strLinkDepth = CNumberText();
    m_strLinkXPos = CNumberText();
    m_strLinkPath.clear();
    m_strLinkFile.clear();
    m_strLinkRemark.clear();
    m_strLogId.clear();
    m_strUWI.clear();
}

CLinksData* CLinksData::CopyFrom(const CLinksData& o) {
    // Assigns the whole object, so the base part goes along with the fields.
    if (&o != this)
        *this = o;
    return this;
}

CLithInterbedData::CLithInterbedData()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)),
      m_strTopPercent(EmptyNumber(2)), m_strBasePercent(EmptyNumber(2)) {}

CLithInterbedData* CLithInterbedData::CopyFrom(const CLithInterbedData& o) {
    if (&o == this)
        return this;
    // The assignment would overwrite the status of this row as well, so it is kept aside and put
    // back. New fields are covered without a change here.
    const char status = m_cStatus;
    *this = o;
    m_cStatus = status;
    return this;
}

KV_IMPLEMENT_ROW(CGraphicData)
KV_IMPLEMENT_ROW(CLinksData)
KV_IMPLEMENT_ROW(CCommentData)
KV_IMPLEMENT_ROW(CLithInterbedData)
