#pragma once
// The rows of free-standing description symbols (KV_NBR_SYMBOL) and of
// generic category intervals (KV_GENERIC_CATEGORY). The lithology record
// holds both; their buffers live beside the symbol and category layers' data.
#include "common/number_text.h"
#include "data/buffer_data.h"

class CNBRSymbolData : public CBufferDataObject {
    KV_DECLARE_ROW(CNBRSymbolData)
public:
    CNBRSymbolData();

    CNumberText m_strTopDepth;  // 2 decimals; the row's key
    CNumberText m_strBaseDepth; // 2 decimals
    CNumberText m_strPosX;      // 2 decimals (a loaded row takes the column's 5)
    QString m_strCategory;
    QString m_strLongForm;
    QString m_strShortForm;
    CNumberText m_strAbundance; // 0 decimals: 0 none, 1 trace, 2 occasional, 3 common, 4 other
    QString m_strGroupId;       // never read from the table
    QString m_strUWI;
    QString m_strIsGeneric;     // "y" for a user-defined symbol

    // Copies every field and the status; an empty group id becomes "0" in the copy.
    CNBRSymbolData* CopyFrom(const CNBRSymbolData& other);
};

class CGenericData : public CBufferDataObject {
    KV_DECLARE_ROW(CGenericData)
public:
    CGenericData() { Clear(); }

    QString m_strUWI;
    QString m_strGroupId;
    QString m_strFillId; // free-standing tracks' fills end with "   []"
    CNumberText m_strTopDepth;  // 2 decimals; the key within the group
    CNumberText m_strBaseDepth; // 2 decimals
    QString m_strTextVertAlignment;
    QString m_strTextHorzAlignment;
    QString m_strTextOrientation;
    QString m_strDisplayFill;
    QString m_strDisplayText;
    QString m_strDisplayLongForm;
    QString m_strDisplayTextOpaque;
    QString m_strSystemInfo; // "Facies" for interpreted-facies intervals
    CNumberText m_strNumData1; // 2 decimals
    QString m_strTextData1;

    // Every field empty, the three numbers at 2 decimals, the status blank.
    void Clear();
    CGenericData* CopyFrom(const CGenericData& other);
};
