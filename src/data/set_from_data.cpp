/*
 * Fills the bound members of four recordsets from their row types, with the overload chosen by the
 * argument types. Nothing is opened, added or updated here, so the caller has to put the recordset
 * into the right state before the call and store the record after it. Key columns are overwritten
 * along with the rest, also when an existing record is being changed. A column added to one of
 * these tables needs its line here, or it keeps the value the recordset had.
 */
#include "data/set_from_data.h"

#include "data/core_rows.h"
#include "data/welldata_rows.h"
#include "schema/core_plug_sets.h"
#include "schema/test_sets.h"

CCorePlugDataSet& SetFromData(CCorePlugDataSet& s, const CCorePlugData& r) {
    s.m_UWI = r.m_strUWI;
    s.m_GROUP_ID = r.m_strGroupId;
    s.m_TOP_DEPTH = r.m_strTopDepth;
    s.m_BASE_DEPTH = r.m_strBaseDepth;
    s.m_SAMPLE_NO = r.m_strSampleNo;
    s.m_REP_LENGTH = r.m_strRepLength;
    s.m_ACTUAL_LENGTH = r.m_strActualLength;
    // The row's names lack the ST_ of the columns, so match the pairs by the rest of the name.
    s.m_ST_BLK_MASS_FRC_OIL = r.m_strBlkMassFrcOil;
    s.m_ST_BLK_MASS_FRC_WTR = r.m_strBlkMassFrcWtr;
    s.m_ST_BLK_MASS_FRC_TOTAL = r.m_strBlkMassFrcTotal;
    s.m_ST_BLK_MASS_FRC_FLUIDS = r.m_strBlkMassFrcFluids;
    s.m_ST_BLK_MASS_FRC_SOLIDS = r.m_strBlkMassFrcSolids;
    s.m_ST_GRAIN_MASS_FRC_OIL = r.m_strGrainMassFrcOil;
    s.m_ST_GRAIN_MASS_FRC_WTR = r.m_strGrainMassFrcWtr;
    s.m_SAMPLE_CODE = r.m_strSampleCode;
    s.m_ST_PORE_VOL_OIL = r.m_strPoreVolOil;
    s.m_ST_PORE_VOL_WTR = r.m_strPoreVolWtr;
    // Easily swapped with the two lines above: the Frc members belong to the FRC columns.
    s.m_ST_FRC_PORE_VOL_OIL = r.m_strFrcPoreVolOil;
    s.m_ST_FRC_PORE_VOL_WTR = r.m_strFrcPoreVolWtr;
    s.m_GAS_PERM_KAIR = r.m_strGasPermKair;
    s.m_GAS_PERM_KMAX = r.m_strGasPermKmax;
    s.m_GAS_PERM_K90 = r.m_strGasPermK90;
    s.m_GAS_PERM_KV = r.m_strGasPermKv;
    s.m_DEN_GRAIN = r.m_strDenGrain;
    s.m_DEN_BULK = r.m_strDenBulk;
    s.m_POR_MEAS = r.m_strPorMeas;
    s.m_POR_CALC = r.m_strPorCalc;
    s.m_POR_HE = r.m_strPorHe;
    s.m_REMARKS = r.m_strRemarks;
    return s;
}

CMDTSet& SetFromData(CMDTSet& s, const CMDTData& r) {
    s.m_UWI = r.m_strUWI;
    s.m_RUN_NO = r.m_strRunNo;
    s.m_SEQ_NO = r.m_strSeqNo;
    s.m_MEASURED_DEPTH = r.m_strMeasuredDepth;
    // The depths are copied one by one; none is worked out from another, so the row must bring
    // them all.
    s.m_TVD_DEPTH = r.m_strTvdDepth;
    s.m_SSL_DEPTH = r.m_strSslDepth;
    s.m_DISPLAY_DEPTH = r.m_strDisplayDepth;
    s.m_HP_BEFORE = r.m_strHpBefore;
    s.m_HP_AFTER = r.m_strHpAfter;
    s.m_FORM_P = r.m_strFormP;
    s.m_EFW_CC = r.m_strEfwCc;
    s.m_TEMPERATURE = r.m_strTemperature;
    s.m_MOB_MDCP = r.m_strMobMdcp;
    s.m_FORMATION = r.m_strFormation;
    s.m_COMMENT = r.m_strComment;
    return s;
}

CRangeDataSet& SetFromData(CRangeDataSet& s, const CRangeData& r) {
    s.m_UWI = r.m_strUWI;
    s.m_ID = r.m_strId;
    s.m_TOP_DEPTH = r.m_strTopDepth;
    s.m_BASE_DEPTH = r.m_strBaseDepth;
    // Taken from the row as it stands; nothing is counted here.
    s.m_NUM_DATA = r.m_strNumData;
    return s;
}

CDipMeterSet& SetFromData(CDipMeterSet& s, const CDipMeterData& r) {
    s.m_UWI = r.m_strUWI;
    s.m_GROUP_ID = r.m_strGroupId;
    // A reading has one depth, not a top and a base as in the core plug and range rows.
    s.m_DEPTH = r.m_strDepth;
    s.m_DIP = r.m_strDip;
    s.m_AZIM = r.m_strAzim;
    s.m_QUAL = r.m_strQual;
    s.m_DEVI = r.m_strDevi;
    s.m_HAZI = r.m_strHazi;
    s.m_TYPE = r.m_strType;
    return s;
}
