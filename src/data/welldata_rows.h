#pragma once
// Rows of the read-only well data kinds: formation tops, survey stations, bit
// runs, well tests, drilling schedule dates, pressure points, dips, range data,
// sidewall cores and slide/rotate intervals. The buffers in welldata_buffers.h
// cache them; the layers read their fields directly.
#include "common/min_curvature.h"
#include "common/number_text.h"
#include "data/buffer_data.h"
#include "platform/db_field_exchange.h"
#include "platform/draw_types.h"

#include <QString>

class CFormationSet;
class CMDTSet;
class CDipMeterSet;
class CRangeDataSet;

class CFormationData : public CBufferDataObject {
    KV_DECLARE_ROW(CFormationData)
public:
    CFormationData();
    CFormationData* CopyFrom(const CFormationData& other);

    QString m_strId;
    QString m_strEra, m_strSeries, m_strPeriod, m_strStage;
    CNumberText m_strAge;
    QString m_strFormationGroup, m_strFormation, m_strMember;
    QString m_strShortGroup, m_strShortFormation, m_strShortMember;
    QString m_strBoundaryType, m_strFaultType;
    CNumberText m_strPrognosisTopTvd;
    CNumberText m_strSampleTopMd; // the key
    CNumberText m_strSampleTopTvd;
    CNumberText m_strLogTopMd, m_strLogTopTvd;
    CNumberText m_strDisplayDepth;
    QString m_strAlignment;
    QString m_strEvaluation, m_strConclusion;
    CNumberText m_strThickness;
    CNumberText m_strDisplayType;
    CNumberText m_strPosX;
    kv::Rect m_rcLabel; // where the view last drew the label; never stored
    CNumberText m_strClr;
};

class CDirSurveyPointData : public CBufferDataObject {
    KV_DECLARE_ROW(CDirSurveyPointData)
public:
    CDirSurveyPointData();
    CDirSurveyPointData* CopyFrom(const CDirSurveyPointData& other);

    double m_dMeasuredDepth = 0.0; // the key
    CNumberText m_strTvDepth;
    CNumberText m_strDeviationAngle;
    CNumberText m_strDeviationAzimuth;
    QString m_strAlignment;
    bool m_bMisrun = false;
    // Interpolation ratios down to the next station, set by the survey loader.
    double m_dTvdPerMd = 0.0;
    double m_dMdPerTvd = 0.0;
    double m_dVsPerMd = 0.0;
    // The minimum-curvature arc down to the next station, and per MD down it
    // what the stored TVD and section distance add to the arc's (nothing when
    // the stations were computed by minimum curvature; it keeps every station
    // exactly where it is stored). Set by the survey loader.
    MinCurvatureArc m_arc;
    double m_dArcTvdPerMd = 0.0;
    double m_dArcVsPerMd = 0.0;
    double m_dPlaneCos = 1.0, m_dPlaneSin = 0.0;
    CNumberText m_strVerticalSection;
    CNumberText m_strDeviationN;
    CNumberText m_strDeviationE;
    int m_nStationIndex = -1;
    bool m_bPastVertical = false;
    CNumberText m_strDisplayDepth;
    CNumberText m_strPosX;
    kv::Rect m_rcLabel;
};

// Five ratios and a count; nothing loads or caches it.
class CDirSurveyRatioData : public CBufferDataObject {
    KV_DECLARE_ROW(CDirSurveyRatioData)
public:
    double m_dRatio[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
    int m_nCount = 1;
};

class CBitRecordData : public CBufferDataObject {
    KV_DECLARE_ROW(CBitRecordData)
public:
    static constexpr int kFieldCount = 22;

    CBitRecordData();
    CBitRecordData* CopyFrom(const CBitRecordData& other);

    int GetDataType() const override { return 21; }
    QString GetFieldText(int field) const override;
    QString GetDataName() const override;

    QString m_strBitNo, m_strMake, m_strBitType;
    CNumberText m_strDepthIn; // the key
    CNumberText m_strDepthOut;
    CNumberText m_strDrilled; // DEPTH_OUT - DEPTH_IN, -1 when either is missing
    CNumberText m_strRotatingHours;
    QString m_strTbgTeeth, m_strTbgBearing;
    CNumberText m_strTbgGage;
    QString m_strIadcInnerRows, m_strIadcOuterRows, m_strIadcMajorDullChar, m_strIadcLocation;
    QString m_strIadcShowConeNo, m_strIadcNonsealedBearing, m_strIadcSealedBearing;
    CNumberText m_strIadcGage;
    QString m_strIadcOtherDullChar, m_strIadcPulledReason1, m_strIadcPulledReason2;
    QString m_strInAlignment, m_strOutAlignment;
    CNumberText m_strInDisplayDepth, m_strOutDisplayDepth;
    kv::Rect m_rcInLabel, m_rcOutLabel;
    CNumberText m_strPosXIn, m_strPosXOut;
    CNumberText m_strPump1IntLinerSize, m_strPump1MainLinerSize;
    CNumberText m_strIadcNum;
    QString m_strIadcChar;
};

class CWellTestData : public CBufferDataObject {
    KV_DECLARE_ROW(CWellTestData)
public:
    CWellTestData();
    CWellTestData* CopyFrom(const CWellTestData& other);

    CNumberText m_strRunNo;
    QString m_strTestNo, m_strTestType;
    bool m_bMisrun = false;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
};

class CDrillingScheduleData : public CBufferDataObject {
    KV_DECLARE_ROW(CDrillingScheduleData)
public:
    CDrillingScheduleData() = default;
    // Writes the date into m_strDateText in the named format; a date or format
    // the formatter refuses leaves it empty.
    CDrillingScheduleData(double depth, const kv::DbTimestamp& date, const QString& format);
    CDrillingScheduleData* CopyFrom(const CDrillingScheduleData& other);

    double m_dTopDepth = 0.0; // the key
    kv::DbTimestamp m_tsDrillingDate{};
    QString m_strDisplayFormat;
    QString m_strDateText;
};

class CMDTData : public CBufferDataObject {
    KV_DECLARE_ROW(CMDTData)
public:
    CMDTData() { Clear(); }
    void Clear();
    CMDTData* CopyFrom(const CMDTData& other);
    void CopyFromRecordset(const CMDTSet& set);

    QString m_strUWI;
    CNumberText m_strRunNo, m_strSeqNo;
    CNumberText m_strMeasuredDepth; // the key
    CNumberText m_strTvdDepth, m_strSslDepth, m_strDisplayDepth;
    CNumberText m_strHpBefore, m_strHpAfter, m_strFormP, m_strEfwCc, m_strTemperature, m_strMobMdcp;
    QString m_strFormation, m_strComment;
};

class CDipMeterData : public CBufferDataObject {
    KV_DECLARE_ROW(CDipMeterData)
public:
    CDipMeterData() { Clear(); }
    void Clear();
    CDipMeterData* CopyFrom(const CDipMeterData& other);
    void CopyFromRecordset(const CDipMeterSet& set);

    QString m_strUWI, m_strGroupId;
    CNumberText m_strDepth; // the key
    CNumberText m_strDip, m_strAzim, m_strQual, m_strDevi, m_strHazi;
    QString m_strType;
};

class CRangeData : public CBufferDataObject {
    KV_DECLARE_ROW(CRangeData)
public:
    CRangeData() { Clear(); }
    void Clear();
    CRangeData* CopyFrom(const CRangeData& other);
    void CopyFromRecordset(const CRangeDataSet& set);

    QString m_strUWI, m_strId;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth, m_strNumData;
};

class CSideWallCoreData : public CBufferDataObject {
    KV_DECLARE_ROW(CSideWallCoreData)
public:
    CSideWallCoreData();
    CSideWallCoreData* CopyFrom(const CSideWallCoreData& other); // leaves the status

    QString m_strUWI;
    CNumberText m_strRunNo, m_strCoreNo;
    CNumberText m_strTvDepth;
    CNumberText m_strMeasuredDepth; // the key
    CNumberText m_strRecovered;
    QString m_strRockTypeLong, m_strRockType, m_strRemarkLong, m_strRemark;
    QString m_strFluor, m_strStain, m_strDisplay, m_strLost;
};

class CSlideRotateData : public CBufferDataObject {
    KV_DECLARE_ROW(CSlideRotateData)
public:
    CSlideRotateData();
    CSlideRotateData* CopyFrom(const CSlideRotateData& other);

    QString m_strUWI; // not filled by the buffer
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth;
    QString m_strSlideStatus;
};

// A number-text with no text and the given decimals.
CNumberText EmptyNumber(int decimals);
