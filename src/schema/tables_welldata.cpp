// Table classes of the well data: wireline logs, directional surveys, locations
// and steering, formations, bit records, daily reports and mud, tests and
// logging runs, ranges and dips, casing, plugs, schedules and slides. Parents
// before children.
#include "schema/drilling_sets.h"
#include "schema/location_sets.h"
#include "schema/report_sets.h"
#include "schema/schema_registry.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/wireline_sets.h"

// Makes the list on demand and hands it over by value. The order of the entries is a property of
// this list alone: the order in which the row classes are defined in their own source files has no
// effect on it. CMDTSet, for example, is defined before CMdtRunSet in test_sets.cpp but is listed
// after it here.
std::vector<CTableClassEntry> TableClassesWellData() {
    // The keys in test_sets.cpp show how parents and children relate. The key of
    // CWellTestPeriodSet is the whole key of CWellTestSet plus PERIOD_OBS_NO, and the key of
    // CWirelineTripSet is that of CWirelineLoggingSet plus RUN_NO, so test and job come first.
    // CVisualRangeGroupSet and CDipMeterGroupSet likewise precede the classes whose rows carry
    // their GROUP_ID.
    return {
        TableClass<CWellLogJobsSet>("CWellLogJobsSet"),
        TableClass<CWellLogTripsSet>("CWellLogTripsSet"),
        TableClass<CWellLogToolsSet>("CWellLogToolsSet"),
        TableClass<CWellLogCurvesSet>("CWellLogCurvesSet"),
        TableClass<CWellLogCurveIntSet>("CWellLogCurveIntSet"),
        TableClass<CWellLogDigitCrvSet>("CWellLogDigitCrvSet"),
        TableClass<CWellLogCrvScaleSet>("CWellLogCrvScaleSet"),
        TableClass<CWellLogCrvDigitsSet>("CWellLogCrvDigitsSet"),
        TableClass<CDirSurveySet>("CDirSurveySet"),
        TableClass<CDirSurveyPointSet>("CDirSurveyPointSet"),
        TableClass<CMasterDirSurveyGroupSet>("CMasterDirSurveyGroupSet"),
        TableClass<CSurveyCoordsSet>("CSurveyCoordsSet"),
        TableClass<CNodeSet>("CNodeSet"),
        TableClass<CDLSNTSSet>("CDLSNTSSet"),
        TableClass<CMetesBoundsSet>("CMetesBoundsSet"),
        TableClass<CSteerCurveSet>("CSteerCurveSet"),
        TableClass<CSteerRefSet>("CSteerRefSet"),
        TableClass<CSteerZoneSet>("CSteerZoneSet"),
        TableClass<CSegmentSet>("CSegmentSet"),
        TableClass<CFormationSet>("CFormationSet"),
        TableClass<CBitRecordSet>("CBitRecordSet"),
        TableClass<CMorningReportSet>("CMorningReportSet"),
        TableClass<CGasSummarySet>("CGasSummarySet"),
        TableClass<CMudTypeSet>("CMudTypeSet"),
        TableClass<CMudSamplesSet>("CMudSamplesSet"),
        TableClass<CMudResistivitiesSet>("CMudResistivitiesSet"),
        TableClass<CWellTestSet>("CWellTestSet"),
        TableClass<CWellTestPeriodSet>("CWellTestPeriodSet"),
        TableClass<CWirelineLoggingSet>("CWirelineLoggingSet"),
        TableClass<CWirelineTripSet>("CWirelineTripSet"),
        TableClass<CMdtRunSet>("CMdtRunSet"),
        TableClass<CMDTSet>("CMDTSet"),
        TableClass<CRangeDataSet>("CRangeDataSet"),
        TableClass<CVisualRangeGroupSet>("CVisualRangeGroupSet"),
        TableClass<CVisualRangeSet>("CVisualRangeSet"),
        TableClass<CDipMeterGroupSet>("CDipMeterGroupSet"),
        TableClass<CDipMeterSet>("CDipMeterSet"),
        TableClass<CCasingStringSet>("CCasingStringSet"),
        TableClass<CAbandonmentPlugSet>("CAbandonmentPlugSet"),
        TableClass<CDrillingScheduleSet>("CDrillingScheduleSet"),
        TableClass<CWorkScheduleSet>("CWorkScheduleSet"),
        TableClass<CSlideRotateSet>("CSlideRotateSet"),
    };
}
