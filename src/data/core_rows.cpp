/*
 * Sets up, clears and copies the rows of the core kinds. Constructors give number fields an empty
 * number made for their sort of value, so that an unset field is empty and not zero. The CopyFrom
 * methods differ on purpose in what they carry over, above all in whether the target keeps its own
 * status. Plug rows also replace an empty remark, both when copied and when read from a recordset.
 */
#include "data/core_rows.h"

#include "data/welldata_rows.h"
#include "schema/core_plug_sets.h"

// The two row depths are not in this list and start as default numbers; they belong to the box row
// and are filled in separately.
CCoreBoxData::CCoreBoxData()
    : m_strBoxNumber(EmptyNumber(0)), m_strCoreNumber(EmptyNumber(0)),
      m_strCoreTopDepth(EmptyNumber(2)), m_strCoreBaseDepth(EmptyNumber(2)),
      m_strRowNumber(EmptyNumber(0)) {}

// Copies field by field, because assigning the whole object would also overwrite the status and
// the row depths of the target. A new field has to be added here by hand.
CCoreBoxData* CCoreBoxData::CopyFrom(const CCoreBoxData& o) {
    if (&o == this)
        return this;
    m_strUWI = o.m_strUWI;
    m_strBoxNumber = o.m_strBoxNumber;
    m_strCoreNumber = o.m_strCoreNumber;
    m_strCoreTopDepth = o.m_strCoreTopDepth;
    m_strCoreBaseDepth = o.m_strCoreBaseDepth;
    m_strRowNumber = o.m_strRowNumber;
    return this;
}

CCoreRowData::CCoreRowData()
    : m_strRowNumber(EmptyNumber(0)), m_strBoxNumber(EmptyNumber(0)),
      m_strCoreNumber(EmptyNumber(0)), m_strCoreTopDepth(EmptyNumber(2)),
      m_strCoreBaseDepth(EmptyNumber(2)), m_strRowTopDepth(EmptyNumber(2)),
      m_strRowBaseDepth(EmptyNumber(2)) {}

CCoreRowData* CCoreRowData::CopyFrom(const CCoreRowData& o) {
    if (&o == this)
        return this;
    // The assignment below replaces every member, so the target's own status is set aside first
    // and put back afterwards.
    const char status = m_cStatus;
    *this = o;
    m_cStatus = status;
    return this;
}

// Serves as the constructor's body too, so a new row and a cleared one hold the same values. The
// status is left as it is.
void CCorePlugData::Clear() {
    m_strUWI.clear();
    m_strGroupId.clear();
    m_strSampleNo.clear();
    m_strSampleCode.clear();
    m_strRemarks.clear();
    // Number fields are reset in three groups by the argument of EmptyNumber. A field added to the
    // class has to join one of these lists, or it would keep its old value through Clear.
    for (CNumberText* n : {&m_strTopDepth, &m_strBaseDepth, &m_strRepLength, &m_strActualLength,
                           &m_strGasPermKair, &m_strGasPermKmax, &m_strGasPermK90, &m_strGasPermKv,
                           &m_strDenGrain, &m_strDenBulk})
        *n = EmptyNumber(2);
    for (CNumberText* n : {&m_strBlkMassFrcOil, &m_strBlkMassFrcWtr, &m_strBlkMassFrcTotal,
                           &m_strBlkMassFrcFluids, &m_strBlkMassFrcSolids, &m_strGrainMassFrcOil,
                           &m_strGrainMassFrcWtr, &m_strPorMeas, &m_strPorCalc, &m_strPorHe})
        *n = EmptyNumber(4);
    for (CNumberText* n :
         {&m_strPoreVolOil, &m_strPoreVolWtr, &m_strFrcPoreVolOil, &m_strFrcPoreVolWtr})
        *n = EmptyNumber(3);
}

CCorePlugData* CCorePlugData::CopyFrom(const CCorePlugData& o) {
    if (&o == this)
        return this;
    const char status = m_cStatus;
    *this = o;
    m_cStatus = status;
    // Must follow the assignment, which would otherwise bring the empty text back. A source remark
    // of "" arrives as "CORE", while "LAB" arrives unchanged; copying a row onto itself returns
    // earlier and leaves even an empty remark alone.
    if (m_strRemarks.isEmpty())
        m_strRemarks = QStringLiteral("CORE");
    return this;
}

// Reads the record the set stands on, so the set must be positioned on one. The status is not
// touched.
void CCorePlugData::CopyFromRecordset(const CCorePlugDataSet& s) {
    m_strUWI = s.m_UWI;
    m_strGroupId = s.m_GROUP_ID;
    m_strTopDepth = s.m_TOP_DEPTH;
    m_strBaseDepth = s.m_BASE_DEPTH;
    m_strSampleNo = s.m_SAMPLE_NO;
    m_strRepLength = s.m_REP_LENGTH;
    m_strActualLength = s.m_ACTUAL_LENGTH;
    m_strBlkMassFrcOil = s.m_ST_BLK_MASS_FRC_OIL;
    m_strBlkMassFrcWtr = s.m_ST_BLK_MASS_FRC_WTR;
    m_strBlkMassFrcTotal = s.m_ST_BLK_MASS_FRC_TOTAL;
    m_strBlkMassFrcFluids = s.m_ST_BLK_MASS_FRC_FLUIDS;
    m_strBlkMassFrcSolids = s.m_ST_BLK_MASS_FRC_SOLIDS;
    m_strGrainMassFrcOil = s.m_ST_GRAIN_MASS_FRC_OIL;
    m_strGrainMassFrcWtr = s.m_ST_GRAIN_MASS_FRC_WTR;
    m_strSampleCode = s.m_SAMPLE_CODE;
    m_strPoreVolOil = s.m_ST_PORE_VOL_OIL;
    m_strPoreVolWtr = s.m_ST_PORE_VOL_WTR;
    m_strFrcPoreVolOil = s.m_ST_FRC_PORE_VOL_OIL;
    m_strFrcPoreVolWtr = s.m_ST_FRC_PORE_VOL_WTR;
    m_strGasPermKair = s.m_GAS_PERM_KAIR;
    m_strGasPermKmax = s.m_GAS_PERM_KMAX;
    m_strGasPermK90 = s.m_GAS_PERM_K90;
    m_strGasPermKv = s.m_GAS_PERM_KV;
    m_strDenGrain = s.m_DEN_GRAIN;
    m_strDenBulk = s.m_DEN_BULK;
    m_strPorMeas = s.m_POR_MEAS;
    m_strPorCalc = s.m_POR_CALC;
    m_strPorHe = s.m_POR_HE;
    m_strRemarks = s.m_REMARKS.isEmpty() ? QStringLiteral("CORE") : s.m_REMARKS;
}

CCorePermeabilityData::CCorePermeabilityData()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)),
      m_strATypePct(EmptyNumber(2)), m_strBTypePct(EmptyNumber(2)),
      m_strCTypePct(EmptyNumber(2)), m_strDTypePct(EmptyNumber(2)),
      m_strOneTypePct(EmptyNumber(2)), m_strTwoTypePct(EmptyNumber(2)) {}

CCorePermeabilityData* CCorePermeabilityData::CopyFrom(const CCorePermeabilityData& o) {
    if (&o == this)
        return this;
    const char status = m_cStatus;
    *this = o;
    // The status describes this row and not the source, so it survives the copy.
    m_cStatus = status;
    return this;
}

CWellCoreData::CWellCoreData()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)),
      m_strRecoveredAmount(EmptyNumber(2)), m_strFillRgb(EmptyNumber(0)) {}

// Takes the status along with the data, unlike the other CopyFrom methods here; a caller who wants
// to keep the old status has to save it.
CWellCoreData* CWellCoreData::CopyFrom(const CWellCoreData& o) {
    if (&o != this)
        *this = o;
    return this;
}

KV_IMPLEMENT_ROW(CCoreBoxData)
KV_IMPLEMENT_ROW(CCoreRowData)
KV_IMPLEMENT_ROW(CCorePlugData)
KV_IMPLEMENT_ROW(CCorePermeabilityData)
KV_IMPLEMENT_ROW(CWellCoreData)
