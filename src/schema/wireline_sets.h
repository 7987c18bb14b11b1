/*
 * Row classes for the wireline tables, one per table, each holding the current row in its members
 * and built from its own Def(). Most of the tables form a chain in which each level repeats the
 * key values of the one above and adds its own: a job has well, source and job id, a trip adds the
 * log run, a curve its curve id, a pass its number, and a sample its depth. Tools stand apart and
 * are named by a curve through its tool id. Nothing in these classes fills the repeated values, so
 * the caller enters them before storing a row.
 */
#pragma once
// The lower-case wireline tables: logging jobs, trips, tools, curves, curve
// passes, digitised curves, curve scales and curve samples. Every column but
// the dates is bound as plain text, also where the member is a number; none
// has a key filter of its own or an archive row.
#include "schema/table_def.h"

class CWellLogJobsSet : public CTableSet<CWellLogJobsSet> {
public:
    // explicit keeps a bare connection pointer from turning into a set by accident. Without an
    // argument the set is built with a null connection.
    explicit CWellLogJobsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_job_id;
    kv::DbTimestamp m_start_date;
    QString m_ba_observer;
    QString m_ba_logging_co;
    kv::DbTimestamp m_end_date;
    // A number held as CNumberText although the column is bound as text; the definition uses
    // NumAsText to bridge the two. Changing the member to QString would also mean changing that
    // binding to Text.
    CNumberText m_casing_shoe_depth;
    QString m_remarks;
    static const TableDef<CWellLogJobsSet>& Def();
};
extern template class CTableSet<CWellLogJobsSet>;

// A trip refers to its job by well, m_wlj_source and m_wlj_job_id; m_log_run tells the trips of
// one job apart.
class CWellLogTripsSet : public CTableSet<CWellLogTripsSet> {
public:
    explicit CWellLogTripsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_wlj_source;
    QString m_wlj_job_id;
    CNumberText m_log_run;
    QString m_mud_sample_id;
    QString m_mud_source;
    CNumberText m_maximum_depth;
    QString m_temperature_units;
    CNumberText m_tubing_btm_depth;
    kv::DbTimestamp m_trip_date;
    CNumberText m_maximum_temp;
    kv::DbTimestamp m_on_bottom_date;
    kv::DbTimestamp m_on_bottom_time;
    QString m_remarks;
    static const TableDef<CWellLogTripsSet>& Def();
};
extern template class CTableSet<CWellLogTripsSet>;

// Has no well id, so one tool row can be named by curves of different wells.
class CWellLogToolsSet : public CTableSet<CWellLogToolsSet> {
public:
    explicit CWellLogToolsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_tool_id;
    QString m_source;
    QString m_tool_type;
    QString m_tool_name;
    static const TableDef<CWellLogToolsSet>& Def();
};
extern template class CTableSet<CWellLogToolsSet>;

class CWellLogCurvesSet : public CTableSet<CWellLogCurvesSet> {
public:
    explicit CWellLogCurvesSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_wlj_job_id;
    CNumberText m_wlt_log_run;
    QString m_curve_id;
    QString m_curve_name;
    QString m_curve_units;
    QString m_lt_tool_id;
    static const TableDef<CWellLogCurvesSet>& Def();
};
extern template class CTableSet<CWellLogCurvesSet>;

// One interval logged for a curve, told apart by m_pass_no. A curve logged in two passes has two
// rows that agree in well, source, job, run and curve id.
class CWellLogCurveIntSet : public CTableSet<CWellLogCurveIntSet> {
public:
    explicit CWellLogCurveIntSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_wlj_job_id;
    CNumberText m_wlt_log_run;
    QString m_crv_curve_id;
    CNumberText m_pass_no;
    CNumberText m_top_depth;
    CNumberText m_bottom_depth;
    QString m_depth_units;
    QString m_quality;
    QString m_remarks;
    static const TableDef<CWellLogCurveIntSet>& Def();
};
extern template class CTableSet<CWellLogCurveIntSet>;

// Links a pass to a digital curve through m_digital_curve_id; the samples themselves are not
// members of this row.
class CWellLogDigitCrvSet : public CTableSet<CWellLogDigitCrvSet> {
public:
    explicit CWellLogDigitCrvSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_wlj_job_id;
    CNumberText m_wlt_log_run;
    QString m_crv_curve_id;
    CNumberText m_ci_pass_no;
    QString m_digital_curve_id;
    CNumberText m_top_depth;
    CNumberText m_bottom_depth;
    QString m_ba_digitizer;
    QString m_depth_corr_method;
    QString m_quality;
    CNumberText m_null_value;
    CNumberText m_depth_increment;
    kv::DbTimestamp m_digitized_date;
    static const TableDef<CWellLogDigitCrvSet>& Def();
};
extern template class CTableSet<CWellLogDigitCrvSet>;

// m_vert_scale_ratio is text both in the member and in the column, unlike the left and right
// scales, which are number texts.
class CWellLogCrvScaleSet : public CTableSet<CWellLogCrvScaleSet> {
public:
    explicit CWellLogCrvScaleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_wlj_job_id;
    CNumberText m_wlt_log_run;
    QString m_crv_curve_id;
    CNumberText m_ci_pass_no;
    QString m_scale_id;
    CNumberText m_top_depth;
    CNumberText m_bottom_depth;
    QString m_backup_scale_type;
    QString m_matrix;
    QString m_vert_scale_ratio;
    QString m_transform_type;
    CNumberText m_right_scale;
    CNumberText m_left_scale;
    static const TableDef<CWellLogCrvScaleSet>& Def();
};
extern template class CTableSet<CWellLogCrvScaleSet>;

// A single sample. Reading a curve means stepping through many rows of this set, not reading one
// row with an array.
class CWellLogCrvDigitsSet : public CTableSet<CWellLogCrvDigitsSet> {
public:
    explicit CWellLogCrvDigitsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_wlj_job_id;
    CNumberText m_wlt_log_run;
    QString m_crv_curve_id;
    CNumberText m_ci_pass_no;
    CNumberText m_depth;
    CNumberText m_value;
    static const TableDef<CWellLogCrvDigitsSet>& Def();
};
extern template class CTableSet<CWellLogCrvDigitsSet>;
