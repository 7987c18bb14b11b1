/*
 * Ties the lower-case wireline tables to their row classes. Each Def() pairs column names with
 * pointers to members, and the CTableSet code instantiated at the end of the file works from these
 * definitions. A definition holds no row data, so one static object serves every instance of its
 * class. To add a column, add the member in the header and its binding here; a member without a
 * binding is not part of the definition.
 */
#include "schema/wireline_sets.h"

// No key filter of their own (the current filter stands in), no archive row;
// a new row keeps the key values its caller entered.

const TableDef<CWellLogJobsSet>& CWellLogJobsSet::Def() {
    using C = CWellLogJobsSet;
    // Built on the first call and kept until the program ends, which is why a reference to it can
    // be returned. The designated initialisers have to stay in the order in which TableDef
    // declares its fields, or the code does not compile.
    static const TableDef<C> def{
        .table = "well_log_jobs",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("job_id", &C::m_job_id), Date("start_date", &C::m_start_date),
                    Text("ba_observer", &C::m_ba_observer),
                    Text("ba_logging_co", &C::m_ba_logging_co), Date("end_date", &C::m_end_date),
                    NumAsText("casing_shoe_depth", &C::m_casing_shoe_depth),
                    Text("remarks", &C::m_remarks)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The same thing is named differently from table to table: job_id in well_log_jobs is wlj_job_id
// here, and log_run here is wlt_log_run in the curve tables. Bindings therefore cannot be copied
// from one definition to the next without checking the column names.
const TableDef<CWellLogTripsSet>& CWellLogTripsSet::Def() {
    using C = CWellLogTripsSet;
    // on_bottom_date and on_bottom_time are two separate columns, both bound as dates to members
    // of their own. The definition does not merge them, so code that sets one has to set the other
    // itself.
    static const TableDef<C> def{
        .table = "well_log_trips",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("wlj_source", &C::m_wlj_source),
                    Text("wlj_job_id", &C::m_wlj_job_id), NumAsText("log_run", &C::m_log_run),
                    Text("mud_sample_id", &C::m_mud_sample_id),
                    Text("mud_source", &C::m_mud_source),
                    NumAsText("maximum_depth", &C::m_maximum_depth),
                    Text("temperature_units", &C::m_temperature_units),
                    NumAsText("tubing_btm_depth", &C::m_tubing_btm_depth),
                    Date("trip_date", &C::m_trip_date),
                    NumAsText("maximum_temp", &C::m_maximum_temp),
                    Date("on_bottom_date", &C::m_on_bottom_date),
                    Date("on_bottom_time", &C::m_on_bottom_time), Text("remarks", &C::m_remarks)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The only definition here without a wb_uwi column: tool rows are not held per well, and the
// sidetrack rules have no entry for this table.
const TableDef<CWellLogToolsSet>& CWellLogToolsSet::Def() {
    using C = CWellLogToolsSet;
    static const TableDef<C> def{
        .table = "well_log_tools",
        .columns = {Text("tool_id", &C::m_tool_id), Text("source", &C::m_source),
                    Text("tool_type", &C::m_tool_type), Text("tool_name", &C::m_tool_name)},
        .archive = {.hasRow = false},
    };
    return def;
}

// A curve row names its tool in lt_tool_id, whereas the tool table calls its own column tool_id.
const TableDef<CWellLogCurvesSet>& CWellLogCurvesSet::Def() {
    using C = CWellLogCurvesSet;
    static const TableDef<C> def{
        .table = "well_log_curves",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("wlj_job_id", &C::m_wlj_job_id),
                    NumAsText("wlt_log_run", &C::m_wlt_log_run), Text("curve_id", &C::m_curve_id),
                    Text("curve_name", &C::m_curve_name), Text("curve_units", &C::m_curve_units),
                    Text("lt_tool_id", &C::m_lt_tool_id)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The depths are bound as text, so a comparison made on the column compares characters: "1000"
// sorts before "950" because "1" comes before "9". Convert to numbers before ordering or cutting
// by depth. The unit stands in the row itself, in depth_units, so depths of two rows are
// comparable only when their units agree.
const TableDef<CWellLogCurveIntSet>& CWellLogCurveIntSet::Def() {
    using C = CWellLogCurveIntSet;
    static const TableDef<C> def{
        .table = "well_log_curve_int",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("wlj_job_id", &C::m_wlj_job_id),
                    NumAsText("wlt_log_run", &C::m_wlt_log_run),
                    Text("crv_curve_id", &C::m_crv_curve_id), NumAsText("pass_no", &C::m_pass_no),
                    NumAsText("top_depth", &C::m_top_depth),
                    NumAsText("bottom_depth", &C::m_bottom_depth),
                    Text("depth_units", &C::m_depth_units), Text("quality", &C::m_quality),
                    Text("remarks", &C::m_remarks)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The pass is called ci_pass_no here and pass_no in well_log_curve_int. Four of the numeric
// columns pass their own third argument to NumAsText, the others take its default; keep each
// argument with its column when reordering.
const TableDef<CWellLogDigitCrvSet>& CWellLogDigitCrvSet::Def() {
    using C = CWellLogDigitCrvSet;
    static const TableDef<C> def{
        .table = "well_log_digit_crv",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("wlj_job_id", &C::m_wlj_job_id),
                    NumAsText("wlt_log_run", &C::m_wlt_log_run),
                    Text("crv_curve_id", &C::m_crv_curve_id),
                    NumAsText("ci_pass_no", &C::m_ci_pass_no),
                    Text("digital_curve_id", &C::m_digital_curve_id),
                    NumAsText("top_depth", &C::m_top_depth, 5),
                    NumAsText("bottom_depth", &C::m_bottom_depth, 5),
                    Text("ba_digitizer", &C::m_ba_digitizer),
                    Text("depth_corr_method", &C::m_depth_corr_method),
                    Text("quality", &C::m_quality), NumAsText("null_value", &C::m_null_value, 4),
                    NumAsText("depth_increment", &C::m_depth_increment, 2),
                    Date("digitized_date", &C::m_digitized_date)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The right scale is bound before the left one. Both have the same type, so swapping the two
// members would compile without a message and mirror the scale.
const TableDef<CWellLogCrvScaleSet>& CWellLogCrvScaleSet::Def() {
    using C = CWellLogCrvScaleSet;
    static const TableDef<C> def{
        .table = "well_log_crv_scale",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("wlj_job_id", &C::m_wlj_job_id),
                    NumAsText("wlt_log_run", &C::m_wlt_log_run),
                    Text("crv_curve_id", &C::m_crv_curve_id),
                    NumAsText("ci_pass_no", &C::m_ci_pass_no), Text("scale_id", &C::m_scale_id),
                    NumAsText("top_depth", &C::m_top_depth),
                    NumAsText("bottom_depth", &C::m_bottom_depth),
                    Text("backup_scale_type", &C::m_backup_scale_type),
                    Text("matrix", &C::m_matrix), Text("vert_scale_ratio", &C::m_vert_scale_ratio),
                    Text("transform_type", &C::m_transform_type),
                    NumAsText("right_scale", &C::m_right_scale, 4),
                    NumAsText("left_scale", &C::m_left_scale, 4)},
        .archive = {.hasRow = false},
    };
    return def;
}

// One row per sample: job, run, curve and pass are repeated with each depth and value, so a long
// curve means many rows. Compare KV_DIGITAL_CURVE, whose row carries all its samples.
const TableDef<CWellLogCrvDigitsSet>& CWellLogCrvDigitsSet::Def() {
    using C = CWellLogCrvDigitsSet;
    static const TableDef<C> def{
        .table = "well_log_crv_digits",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("wlj_job_id", &C::m_wlj_job_id),
                    NumAsText("wlt_log_run", &C::m_wlt_log_run),
                    Text("crv_curve_id", &C::m_crv_curve_id),
                    NumAsText("ci_pass_no", &C::m_ci_pass_no), NumAsText("depth", &C::m_depth, 2),
                    NumAsText("value", &C::m_value, 10)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CWellLogJobsSet>;
// Each line answers an extern template declaration in the header. A new table class needs both:
// with the declaration alone, files that use the class compile but the program does not link.
template class CTableSet<CWellLogTripsSet>;
template class CTableSet<CWellLogToolsSet>;
template class CTableSet<CWellLogCurvesSet>;
template class CTableSet<CWellLogCurveIntSet>;
template class CTableSet<CWellLogDigitCrvSet>;
template class CTableSet<CWellLogCrvScaleSet>;
template class CTableSet<CWellLogCrvDigitsSet>;
