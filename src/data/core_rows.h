#pragma once
// Rows of the read-only core kinds: core boxes with the depths of their box
// row, box rows, plugs, permeability rock types and well cores.
#include "common/number_text.h"
#include "data/buffer_data.h"

#include <QString>

class CCorePlugDataSet;

class CCoreBoxData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreBoxData)
public:
    CCoreBoxData();
    // The first six fields; neither the row depths nor the status.
    CCoreBoxData* CopyFrom(const CCoreBoxData& other);

    QString m_strUWI;
    CNumberText m_strBoxNumber, m_strCoreNumber;
    CNumberText m_strCoreTopDepth; // the key
    CNumberText m_strCoreBaseDepth;
    CNumberText m_strRowNumber;
    // Depths of the box row, from KV_CORE_ROW_DATA.
    CNumberText m_strRowTopDepth, m_strRowBaseDepth;
};

class CCoreRowData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreRowData)
public:
    CCoreRowData();
    CCoreRowData* CopyFrom(const CCoreRowData& other); // leaves the status

    QString m_strUWI;
    CNumberText m_strRowNumber, m_strBoxNumber, m_strCoreNumber;
    CNumberText m_strCoreTopDepth, m_strCoreBaseDepth, m_strRowTopDepth, m_strRowBaseDepth;
};

class CCorePlugData : public CBufferDataObject {
    KV_DECLARE_ROW(CCorePlugData)
public:
    CCorePlugData() { Clear(); }
    void Clear();
    // Every field but the status; an empty REMARKS becomes "CORE".
    CCorePlugData* CopyFrom(const CCorePlugData& other);
    // Every column of the current record, with the same "CORE" rule.
    void CopyFromRecordset(const CCorePlugDataSet& set);

    QString m_strUWI, m_strGroupId;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
    QString m_strSampleNo;
    CNumberText m_strRepLength, m_strActualLength;
    CNumberText m_strBlkMassFrcOil, m_strBlkMassFrcWtr, m_strBlkMassFrcTotal;
    CNumberText m_strBlkMassFrcFluids, m_strBlkMassFrcSolids;
    CNumberText m_strGrainMassFrcOil, m_strGrainMassFrcWtr;
    QString m_strSampleCode;
    CNumberText m_strPoreVolOil, m_strPoreVolWtr, m_strFrcPoreVolOil, m_strFrcPoreVolWtr;
    CNumberText m_strGasPermKair, m_strGasPermKmax, m_strGasPermK90, m_strGasPermKv;
    CNumberText m_strDenGrain, m_strDenBulk;
    CNumberText m_strPorMeas, m_strPorCalc, m_strPorHe;
    QString m_strRemarks;
};

class CCorePermeabilityData : public CBufferDataObject {
    KV_DECLARE_ROW(CCorePermeabilityData)
public:
    CCorePermeabilityData();
    CCorePermeabilityData* CopyFrom(const CCorePermeabilityData& other); // leaves the status

    QString m_strUWI;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
    QString m_strGroupId;
    CNumberText m_strATypePct, m_strBTypePct, m_strCTypePct, m_strDTypePct;
    CNumberText m_strOneTypePct, m_strTwoTypePct;
};

class CWellCoreData : public CBufferDataObject {
    KV_DECLARE_ROW(CWellCoreData)
public:
    CWellCoreData();
    CWellCoreData* CopyFrom(const CWellCoreData& other);

    QString m_strId;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
    CNumberText m_strRecoveredAmount;
    CNumberText m_strFillRgb;
};
