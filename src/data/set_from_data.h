#pragma once
// The table classes' copies from a row of the same kind, kept here because the
// table library knows nothing of the rows. Each copies every field of the row
// into the bound member of the same column (numbers whole: text, value,
// decimals), leaves the row unchanged and returns the recordset.
class CCorePlugDataSet;
class CCorePlugData;
class CMDTSet;
class CMDTData;
class CRangeDataSet;
class CRangeData;
class CDipMeterSet;
class CDipMeterData;

CCorePlugDataSet& SetFromData(CCorePlugDataSet& set, const CCorePlugData& row);
CMDTSet& SetFromData(CMDTSet& set, const CMDTData& row);
CRangeDataSet& SetFromData(CRangeDataSet& set, const CRangeData& row);
CDipMeterSet& SetFromData(CDipMeterSet& set, const CDipMeterData& row);
