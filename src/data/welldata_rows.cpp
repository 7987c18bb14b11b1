/*
 * Sets up, copies and fills the rows that the buffers cache. Numeric fields start as empty number
 * texts whose decimals are chosen per field through EmptyNumber, either in a constructor or in
 * Clear. Three kinds also copy themselves from a recordset's current fields. CopyFrom assigns the
 * whole row, base class part included, and then puts back whatever belongs to the target alone,
 * such as label rectangles or the sidewall core's status.
 */
#include "data/welldata_rows.h"

#include "common/date_format.h"
#include "schema/test_sets.h"

#include <cstring>
#include <iterator>

namespace {
// Does the full work of setting the decimals. It fills the prototype table and also serves values
// outside it, so both routes give the same kind of number.
CNumberText MakeEmptyNumber(int decimals) {
    CNumberText n;
    n.SetDecimals(decimals);
    return n;
}
} // namespace

// Rows are built by the thousand while loading: copy a prototype (its texts
// are shared) instead of formatting the decimals' pattern for every field.
CNumberText EmptyNumber(int decimals) {
    // The index is the number of decimals, so the entries must stay in the order 0 to 4. A
    // function-level static is built on the first call, which is thread-safe and also works for
    // rows created during static initialisation.
    static const CNumberText prototypes[] = {MakeEmptyNumber(0), MakeEmptyNumber(1), MakeEmptyNumber(2),
                                             MakeEmptyNumber(3), MakeEmptyNumber(4)};
    // EmptyNumber(4) takes the last prototype; 5 or -1 fails this test and is built afresh below.
    // Testing for a negative value first keeps the index in bounds.
    if (decimals >= 0 && decimals < int(std::size(prototypes)))
        return prototypes[decimals];
    return MakeEmptyNumber(decimals);
}

// ---- formation tops ----------------------------------------------------------
CFormationData::CFormationData()
    : m_strAge(EmptyNumber(3)), m_strPrognosisTopTvd(EmptyNumber(2)),
      m_strSampleTopMd(EmptyNumber(2)), m_strSampleTopTvd(EmptyNumber(2)),
      m_strLogTopMd(EmptyNumber(2)), m_strLogTopTvd(EmptyNumber(2)),
      m_strDisplayDepth(EmptyNumber(2)), m_strThickness(EmptyNumber(2)),
      m_strDisplayType(EmptyNumber(0)), m_strPosX(EmptyNumber(2)), m_strClr(EmptyNumber(0)) {}

// Returns the target, not the source, so the call can be chained.
CFormationData* CFormationData::CopyFrom(const CFormationData& o) {
    if (&o == this)
        return this;
    // Saved first because the assignment overwrites every member. A row labelled at x 10 that
    // copies one labelled at x 50 still has its rectangle at 10 afterwards.
    const kv::Rect label = m_rcLabel; // the label rectangle belongs to this row's drawing
    *this = o;
    m_rcLabel = label;
    return this;
}

// ---- survey stations ---------------------------------------------------------
CDirSurveyPointData::CDirSurveyPointData()
    : m_strTvDepth(EmptyNumber(2)), m_strDeviationAngle(EmptyNumber(2)),
      m_strDeviationAzimuth(EmptyNumber(2)), m_strVerticalSection(EmptyNumber(2)),
      m_strDeviationN(EmptyNumber(2)), m_strDeviationE(EmptyNumber(2)),
      m_strDisplayDepth(EmptyNumber(2)), m_strPosX(EmptyNumber(2)) {}

// The ratios and the arc are copied with the station. They describe the stretch down to the
// source's next station, so they hold for the copy only while it has the same station below it.
CDirSurveyPointData* CDirSurveyPointData::CopyFrom(const CDirSurveyPointData& o) {
    if (&o == this)
        return this;
    const kv::Rect label = m_rcLabel;
    *this = o;
    m_rcLabel = label;
    return this;
}

// ---- bit records -------------------------------------------------------------
CBitRecordData::CBitRecordData()
    : m_strDepthIn(EmptyNumber(2)), m_strDepthOut(EmptyNumber(2)), m_strDrilled(EmptyNumber(2)),
      m_strRotatingHours(EmptyNumber(2)), m_strTbgGage(EmptyNumber(0)),
      m_strIadcGage(EmptyNumber(0)), m_strInDisplayDepth(EmptyNumber(2)),
      m_strOutDisplayDepth(EmptyNumber(2)), m_strPosXIn(EmptyNumber(2)),
      m_strPosXOut(EmptyNumber(2)), m_strPump1IntLinerSize(EmptyNumber(0)),
      m_strPump1MainLinerSize(EmptyNumber(0)), m_strIadcNum(EmptyNumber(0)) {}

CBitRecordData* CBitRecordData::CopyFrom(const CBitRecordData& o) {
    if (&o == this)
        return this;
    // A run has two labels, one for each end, and both rectangles must survive the assignment.
    const kv::Rect in = m_rcInLabel, out = m_rcOutLabel;
    *this = o;
    m_rcInLabel = in;
    m_rcOutLabel = out;
    return this;
}

// Numbers the displayed fields from 0 to 21, matching kFieldCount; a new case needs that constant
// raised too. Some members have no index here, among them m_strTbgBearing, the liner sizes and the
// display depths.
QString CBitRecordData::GetFieldText(int field) const {
    switch (field) {
    case 0: return m_strBitNo;
    case 1: return m_strMake;
    case 2: return m_strBitType;
    case 3: return m_strDepthIn.GetText();
    case 4: return m_strDepthOut.GetText();
    // Holds -1 when a depth was missing, so a reader should not take this text as a drilled length
    // without checking.
    case 5: return m_strDrilled.GetText();
    case 6: return m_strRotatingHours.GetText();
    case 7: return m_strTbgTeeth;
    case 8: return m_strTbgGage.GetText();
    case 9: return m_strIadcInnerRows;
    case 10: return m_strIadcOuterRows;
    case 11: return m_strIadcMajorDullChar;
    case 12: return m_strIadcLocation;
    case 13: return m_strIadcShowConeNo;
    case 14: return m_strIadcNonsealedBearing;
    case 15: return m_strIadcSealedBearing;
    case 16: return m_strIadcGage.GetText();
    case 17: return m_strIadcOtherDullChar;
    case 18: return m_strIadcPulledReason1;
    case 19: return m_strIadcPulledReason2;
    case 20: return m_strInAlignment;
    case 21: return m_strOutAlignment;
    // An index outside the range, such as -1 or 22, gives a null QString, which looks the same as
    // a field with no text.
    default: return {};
    }
}

QString CBitRecordData::GetDataName() const { return QStringLiteral("Bit Record Data"); }

// ---- well tests and drilling schedule -----------------------------------------
CWellTestData::CWellTestData()
    : m_strRunNo(EmptyNumber(0)), m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)) {}

// This row keeps no drawing state, so nothing has to be saved around the assignment.
CWellTestData* CWellTestData::CopyFrom(const CWellTestData& o) {
    if (&o != this)
        *this = o;
    return this;
}

CDrillingScheduleData::CDrillingScheduleData(double depth, const kv::DbTimestamp& date,
                                             const QString& format)
    : m_dTopDepth(depth), m_tsDrillingDate(date), m_strDisplayFormat(format) {
    TIMESTAMP_STRUCT ts;
    // Checks only that the sizes match. The byte copy also relies on both structures having their
    // fields in the same order, so a change to either layout needs a look here.
    static_assert(sizeof ts == sizeof date);
    // Copying the bytes avoids reading one structure type through a pointer to another, which the
    // language does not allow.
    std::memcpy(&ts, &date, sizeof ts);
    QString text;
    // Formats into a local, so whatever a refused call leaves there never reaches the row. The
    // text is made once: changing m_strDisplayFormat or the date later does not refresh
    // m_strDateText.
    if (FormatDateByName(ts, text, format))
        m_strDateText = text;
}

CDrillingScheduleData* CDrillingScheduleData::CopyFrom(const CDrillingScheduleData& o) {
    if (&o != this)
        *this = o;
    return this;
}

// ---- pressure points, dips, range data ---------------------------------------
void CMDTData::Clear() {
    m_strUWI.clear();
    // Assigning a fresh empty number resets the decimals as well as the text, which matters when
    // Clear is used on a row that already held data.
    m_strRunNo = EmptyNumber(0);
    m_strSeqNo = EmptyNumber(0);
    m_strMeasuredDepth = EmptyNumber(2);
    m_strTvdDepth = EmptyNumber(2);
    m_strSslDepth = EmptyNumber(2);
    // Zero decimals here, unlike the two given to the other depths of this row.
    m_strDisplayDepth = EmptyNumber(0);
    // The list holds addresses, so the loop resets the members themselves and not copies of them.
    for (CNumberText* n : {&m_strHpBefore, &m_strHpAfter, &m_strFormP, &m_strEfwCc,
                           &m_strTemperature, &m_strMobMdcp})
        *n = EmptyNumber(4);
    m_strFormation.clear();
    m_strComment.clear();
}

CMDTData* CMDTData::CopyFrom(const CMDTData& o) {
    if (&o != this)
        *this = o;
    return this;
}

// Sets the same fields as Clear, so no Clear is needed beforehand. The set is const and is not
// moved; the caller must have the wanted record current.
void CMDTData::CopyFromRecordset(const CMDTSet& s) {
    m_strUWI = s.m_UWI;
    m_strRunNo = s.m_RUN_NO;
    m_strSeqNo = s.m_SEQ_NO;
    m_strMeasuredDepth = s.m_MEASURED_DEPTH;
    m_strTvdDepth = s.m_TVD_DEPTH;
    m_strSslDepth = s.m_SSL_DEPTH;
    m_strDisplayDepth = s.m_DISPLAY_DEPTH;
    m_strHpBefore = s.m_HP_BEFORE;
    m_strHpAfter = s.m_HP_AFTER;
    m_strFormP = s.m_FORM_P;
    m_strEfwCc = s.m_EFW_CC;
    m_strTemperature = s.m_TEMPERATURE;
    m_strMobMdcp = s.m_MOB_MDCP;
    m_strFormation = s.m_FORMATION;
    m_strComment = s.m_COMMENT;
}

void CDipMeterData::Clear() {
    m_strUWI.clear();
    m_strGroupId.clear();
    m_strDepth = EmptyNumber(2);
    // The four values at one decimal are m_strDip, m_strAzim, m_strDevi and m_strHazi; the depth
    // and m_strQual use two.
    m_strDip = EmptyNumber(1);
    m_strAzim = EmptyNumber(1);
    m_strQual = EmptyNumber(2);
    m_strDevi = EmptyNumber(1);
    m_strHazi = EmptyNumber(1);
    m_strType.clear();
}

CDipMeterData* CDipMeterData::CopyFrom(const CDipMeterData& o) {
    if (&o != this)
        *this = o;
    return this;
}

// Covers every field that Clear resets, so nothing from an earlier record stays behind when a row
// is reused. The inherited status is left alone.
void CDipMeterData::CopyFromRecordset(const CDipMeterSet& s) {
    m_strUWI = s.m_UWI;
    m_strGroupId = s.m_GROUP_ID;
    m_strDepth = s.m_DEPTH;
    m_strDip = s.m_DIP;
    m_strAzim = s.m_AZIM;
    m_strQual = s.m_QUAL;
    m_strDevi = s.m_DEVI;
    m_strHazi = s.m_HAZI;
    m_strType = s.m_TYPE;
}

void CRangeData::Clear() {
    m_strUWI.clear();
    m_strId.clear();
    m_strTopDepth = EmptyNumber(2);
    m_strBaseDepth = EmptyNumber(2);
    m_strNumData = EmptyNumber(2);
    // The status is inherited, and of the Clear methods here only this one resets it. Calling
    // Clear on a row therefore also drops any mark it carried.
    m_cStatus = ' ';
}

CRangeData* CRangeData::CopyFrom(const CRangeData& o) {
    if (&o != this)
        *this = o;
    return this;
}

// Leaves m_cStatus as it was, so whoever creates the row has to set it separately.
void CRangeData::CopyFromRecordset(const CRangeDataSet& s) {
    m_strId = s.m_ID;
    m_strUWI = s.m_UWI;
    m_strTopDepth = s.m_TOP_DEPTH;
    m_strBaseDepth = s.m_BASE_DEPTH;
    m_strNumData = s.m_NUM_DATA;
}

// ---- sidewall cores and slide/rotate -----------------------------------------
CSideWallCoreData::CSideWallCoreData()
    : m_strRunNo(EmptyNumber(0)), m_strCoreNo(EmptyNumber(0)), m_strTvDepth(EmptyNumber(2)),
      m_strMeasuredDepth(EmptyNumber(2)), m_strRecovered(EmptyNumber(2)) {}

CSideWallCoreData* CSideWallCoreData::CopyFrom(const CSideWallCoreData& o) {
    if (&o == this)
        return this;
    // The status describes this row's own state in its buffer, so it must not come from the
    // source. With ' ' here and 'X' in the source, the row still has ' ' after the copy.
    const char status = m_cStatus;
    *this = o;
    m_cStatus = status;
    return this;
}

// Only the two depths need their decimals set; the QString members start out null.
CSlideRotateData::CSlideRotateData()
    : m_strTopDepth(EmptyNumber(2)), m_strBaseDepth(EmptyNumber(2)) {}

// Copies the status along with the data, unlike CSideWallCoreData::CopyFrom; set it again
// afterwards if the target's own must stay.
CSlideRotateData* CSlideRotateData::CopyFrom(const CSlideRotateData& o) {
    if (&o != this)
        *this = o;
    return this;
}

// Each line pairs with a KV_DECLARE_ROW in the header, so a new row class needs both.
// CDirSurveyRatioData has nothing else in this file, since its defaults are given in the class.
KV_IMPLEMENT_ROW(CFormationData)
KV_IMPLEMENT_ROW(CDirSurveyPointData)
KV_IMPLEMENT_ROW(CDirSurveyRatioData)
KV_IMPLEMENT_ROW(CBitRecordData)
KV_IMPLEMENT_ROW(CWellTestData)
KV_IMPLEMENT_ROW(CDrillingScheduleData)
KV_IMPLEMENT_ROW(CMDTData)
KV_IMPLEMENT_ROW(CDipMeterData)
KV_IMPLEMENT_ROW(CRangeData)
KV_IMPLEMENT_ROW(CSideWallCoreData)
KV_IMPLEMENT_ROW(CSlideRotateData)
