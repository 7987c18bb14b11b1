/*
 * Sets up, clears and copies the symbol and generic category rows, and registers both classes for
 * creation by name.
 */
#include "data/category_rows.h"

KV_IMPLEMENT_ROW(CNBRSymbolData)
KV_IMPLEMENT_ROW(CGenericData)

CNBRSymbolData::CNBRSymbolData() {
    // Only the number format is set here; the values stay empty.
    m_strTopDepth.SetDecimals(2);
    m_strBaseDepth.SetDecimals(2);
    m_strPosX.SetDecimals(2);
    m_strAbundance.SetDecimals(0);
}

CNBRSymbolData* CNBRSymbolData::CopyFrom(const CNBRSymbolData& other) {
    if (&other == this)
        return this;
    *this = other;
    // Replaced after the assignment and in the copy alone, so the source keeps its empty id.
    if (m_strGroupId.isEmpty())
        m_strGroupId = QStringLiteral("0");
    return this;
}

void CGenericData::Clear() {
    for (QString* t : {&m_strUWI, &m_strGroupId, &m_strFillId, &m_strTextVertAlignment, &m_strTextHorzAlignment,
                       &m_strTextOrientation, &m_strDisplayFill, &m_strDisplayText, &m_strDisplayLongForm,
                       &m_strDisplayTextOpaque, &m_strSystemInfo, &m_strTextData1})
        t->clear();
    for (CNumberText* n : {&m_strTopDepth, &m_strBaseDepth, &m_strNumData1}) {
        *n = CNumberText();
        // The fresh CNumberText above drops the old format, so the decimals are set again.
        n->SetDecimals(2);
    }
    m_cStatus = kUnchanged;
}

CGenericData* CGenericData::CopyFrom(const CGenericData& other) {
    if (&other != this)
        *this = other;
    return this;
}
