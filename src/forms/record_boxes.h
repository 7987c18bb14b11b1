#pragma once
// The record boxes: one per listed table, each embedding its recordset
// (m_set), public key members that the holder fills, and the filter, sort and
// item text of its table. The holder sets m_set's connection, fills the keys,
// hands the box to CLookupTable and reads the chosen row from m_set.
#include "common/number_text.h"
#include "forms/record_combo_box.h"
#include "platform/db_field_exchange.h"

#include "schema/annotation_sets.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"
#include "schema/curve_analysis_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/drilling_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/lithology_sets.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/project_sets.h"
#include "schema/report_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

// A box over one table class.
template <class Set>
class CRecBoxOf : public CRecordComboBox {
public:
    Set m_set;
    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetOpenRecordset() override { return &m_set; }
};

#define KV_REC_BOX_OVERRIDES                                                                       \
    void BuildFilter() override;                                                                   \
    void SetSortOrder() override;                                                                  \
    void FormatItemText(QString& text) override;

// ---- rows of one well ----------------------------------------------------------
#define KV_WELL_BOX(Name, Set)                                                                     \
    class Name : public CRecBoxOf<Set> {                                                           \
    public:                                                                                        \
        QString m_strUWI;                                                                          \
        KV_REC_BOX_OVERRIDES                                                                       \
    };

KV_WELL_BOX(CRecAbandonmentPlugBox, CAbandonmentPlugSet)
KV_WELL_BOX(CRecAnnotationGroupBox, CAnnotationGroupSet)
KV_WELL_BOX(CRecBitRecordBox, CBitRecordSet)
KV_WELL_BOX(CRecCasingStringBox, CCasingStringSet)
KV_WELL_BOX(CRecCoreBoxRecordBox, CCoreBoxSet)
KV_WELL_BOX(CRecCorePlugRecordBox, CCorePlugDataSet)
KV_WELL_BOX(CRecDetLithologyGroupBox, CDetLithologyGroupSet)
KV_WELL_BOX(CRecDrillingScheduleBox, CDrillingScheduleSet)
KV_WELL_BOX(CRecMorningReportBox, CMorningReportSet)
KV_WELL_BOX(CRecMudTypeBox, CMudTypeSet)
KV_WELL_BOX(CRecSneiderRockGRecordBox, CCorePermeabilitySet)
KV_WELL_BOX(CRecWellCoreBox, CWellCoreSet)
KV_WELL_BOX(CRecWellTestBox, CWellTestSet)
KV_WELL_BOX(CRecWirelineLogBox, CWirelineLoggingSet)

// Curve boxes never fetch the long binaries of their rows.
class CRecCurveFillBox : public CRecBoxOf<CCurveAnalysisSet> {
public:
    CRecCurveFillBox() { m_set.m_fetchLongBinaries = false; }
    QString m_strUWI;
    KV_REC_BOX_OVERRIDES
};

class CRecKVCurveBox : public CRecBoxOf<CDigitalCurveSet> {
public:
    CRecKVCurveBox() { m_set.m_fetchLongBinaries = false; }
    QString m_strUWI;
    KV_REC_BOX_OVERRIDES
};

// ---- rows of one well under further keys ----------------------------------------
#define KV_WELL_GROUP_BOX(Name, Set, Key)                                                          \
    class Name : public CRecBoxOf<Set> {                                                           \
    public:                                                                                        \
        QString m_strUWI;                                                                          \
        QString Key;                                                                               \
        KV_REC_BOX_OVERRIDES                                                                       \
    };

KV_WELL_GROUP_BOX(CRecAnnotationBox, CAnnotationSet, m_strGroupID)
KV_WELL_GROUP_BOX(CRecCurveScaleBox, CDigitalCurveScaleSet, m_strCurveID)
KV_WELL_GROUP_BOX(CRecDipMeterRecordBox, CDipMeterSet, m_strGroupID)
KV_WELL_GROUP_BOX(CRecWirelineLogTripBox, CWirelineTripSet, m_strJobID)

class CRecMDTBox : public CRecBoxOf<CMDTSet> {
public:
    CRecMDTBox() { m_RunNo.SetDecimals(0); }
    QString m_strUWI;
    CNumberText m_RunNo;
    // The database's units letter ("M" or "I") written after the depths; the
    // holder gives it from the application.
    QString m_strUnits;
    KV_REC_BOX_OVERRIDES
};

class CRecTestPeriodBox : public CRecBoxOf<CWellTestPeriodSet> {
public:
    QString m_strUWI;
    CNumberText m_RunNo;
    QString m_strTestNo;
    QString m_strTestType;
    KV_REC_BOX_OVERRIDES
};

// ---- boxes with a start column: the typed text starts the list -------------------
class CRecDirSurveyPointBox : public CRecBoxOf<CDirSurveyPointSet> {
public:
    CRecDirSurveyPointBox() { m_strLabel = QStringLiteral("MD (TVD; Drift Angle; Azimuth)"); }
    QString m_strUWI;
    QString m_strDirSurveyID;
    KV_REC_BOX_OVERRIDES
};

class CRecFormationBox : public CRecBoxOf<CFormationSet> {
public:
    QString m_strUWI;
    KV_REC_BOX_OVERRIDES
};

class CRecGeologyDictBox : public CRecBoxOf<CGeologyDictSet> {
public:
    KV_REC_BOX_OVERRIDES
};

class CRecIntervalBox : public CRecBoxOf<CWorkScheduleSet> {
public:
    QString m_strUWI;
    KV_REC_BOX_OVERRIDES
};

class CRecLithDescTpBox : public CRecBoxOf<CDistinctLithDescTpSet> {
public:
    KV_REC_BOX_OVERRIDES
};

class CRecLithRockTypeBox : public CRecBoxOf<CLithRockTypeSet> {
public:
    QString m_strUWI;
    QString m_strLithLogID;
    KV_REC_BOX_OVERRIDES
};

class CRecLogLayerBox : public CRecBoxOf<CLogLayerSet> {
public:
    QString m_strProjectID;
    QString m_strLogConfigID;
    QString m_strTrackID;
    KV_REC_BOX_OVERRIDES
};

class CRecLogTrackBox : public CRecBoxOf<CLogTrackSet> {
public:
    QString m_strProjectID;
    QString m_strLogConfigID;
    KV_REC_BOX_OVERRIDES
};

// The condition keeping the logs (KV_PROJECT) to those of wells the login
// of `set`'s connection may read; empty for every log.
QString ReadableLogsTerm(const CProjectSet& set);

class CRecProjectBox : public CRecBoxOf<CProjectSet> {
public:
    // "M" or "I": only logs in those units (or none given); empty: every log.
    QString m_strUnits;
    KV_REC_BOX_OVERRIDES
};

class CRecWellBox : public CRecBoxOf<CWellSet> {
public:
    KV_REC_BOX_OVERRIDES
};

// ---- boxes with rules of their own ------------------------------------------------
class CRecDirSurveyBox : public CRecBoxOf<CDirSurveySet> {
public:
    QString m_strUWI;
    bool m_bPrognosis = false;
    bool m_bAllSurveys = false;
    bool m_bWithSystem = false;
    KV_REC_BOX_OVERRIDES
};

// The rows of one report date; the date starts empty and an empty date lists
// nothing.
template <class Set>
class CReportDateBox : public CRecBoxOf<Set> {
public:
    QString m_strUWI;
    kv::DbTimestamp m_ReportDate{};
};

class CRecGasSummaryBox : public CReportDateBox<CGasSummarySet> {
public:
    KV_REC_BOX_OVERRIDES
};

class CRecLithDescSummaryBox : public CReportDateBox<CLithDescSummarySet> {
public:
    KV_REC_BOX_OVERRIDES
};

class CRecGeologyDescTextBox : public CRecBoxOf<CGeologyDescTextSet> {
public:
    QString m_strUWI;
    QString m_strDescKind;
    KV_REC_BOX_OVERRIDES
};

class CRecDetLithologyBox : public CRecBoxOf<CDetLithologySet> {
public:
    QString m_strUWI;
    QString m_strGroupID;
    KV_REC_BOX_OVERRIDES
};

class CVisualRangeBox : public CRecBoxOf<CVisualRangeSet> {
public:
    QString m_strGroupID;
    QString m_strUWI;
    KV_REC_BOX_OVERRIDES
};

// The filter text of a report date in the connection's dialect: Jet between
// number signs, ORACLE and SYBASE quoted (ORACLE as DD-MMM-YYYY). Empty when
// the date is empty or invalid.
QString ReportDateTerm(const kv::DbTimestamp& date, const QString& dialect);
