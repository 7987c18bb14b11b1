/*
 * Holds the rule for each well table that says which rows a sidetrack takes, and looks a rule up
 * by table name. MakeRules() builds the list once, on the first call of WellTableRules(), and
 * FindWellTableRule() searches that same list. Nothing is copied here: the rules are data, and the
 * code that reads them does the work. Since the list never changes after it is built, references
 * and pointers into it can be kept while the program runs.
 */
#include "schema/well_table_rules.h"

namespace {

using enum WellCopy;

// Each entry gives table, kind of copy, depth columns and note. Whole and Depth entries have no
// note; LogStage and LeftOut entries carry one. Under the Depth rule with a sidetrack at 1500, a
// KV_MUD_TYPE row with its top at 1490 and its base at 1510 is taken, because only TOP_DEPTH is
// listed. A KV_DET_LITHOLOGY row with MD_1 1490 and MD_2 1510 is not, because both of its columns
// are listed. An empty column list on a Depth entry would leave nothing to test.
std::vector<WellTableRule> MakeRules() {
    // The usual depth column list, written once; each rule that names it gets its own copy of the
    // vector. The names are string literals, so the stored pointers stay valid after this function
    // returns. A name built at run time could not be stored this way.
    const std::vector<const char*> top{"TOP_DEPTH"};
    return {
        // The well and its header, sections, reports and summaries.
        {"KV_WELL", Whole, {}, nullptr},
        {"KV_WELL_2", Whole, {}, nullptr},
        {"KV_WELL_3", Whole, {}, nullptr},
        {"KV_WELL_SECTION", Whole, {}, nullptr},
        {"KV_MORNING_REPORT", Whole, {}, nullptr},
        {"KV_LITH_DESC_SUMMARY", Whole, {}, nullptr},
        {"KV_GAS_SUMMARY", Whole, {}, nullptr},
        // Annotations by the depth of their box.
        {"KV_RTF_ANNOTATION", Depth, {"TEXT_Y"}, nullptr},
        {"KV_ANNOTATION", Depth, {"TEXT_Y"}, nullptr},
        // Interval data by top depth.
        {"KV_PERCENT_LAYER", Depth, top, nullptr},
        {"KV_RANGE_DATA", Depth, top, nullptr},
        {"KV_OIL_STAINS", Depth, top, nullptr},
        {"KV_DRILLING_SCHEDULE", Depth, top, nullptr},
        {"KV_CORE_PERMEABILITY", Depth, top, nullptr},
        {"KV_SAMPLE_DESCRIPTION", Depth, top, nullptr},
        {"KV_SAMPLE_CATEGORY_DATA", Depth, top, nullptr},
        {"KV_GEOLOGY_DESC_TEXT", Depth, top, nullptr},
        {"KV_LITH_LOG", Whole, {}, nullptr},
        {"KV_LITH_INTERVAL", Depth, top, nullptr},
        {"KV_LITH_MAJOR_ROCK_TYPE", Depth, top, nullptr},
        {"KV_LITH_ROCK_COLOR", Depth, top, nullptr},
        {"KV_LITH_GRAIN_SIZE", Depth, top, nullptr},
        {"KV_LITH_CLASSIFICATION", Depth, top, nullptr},
        {"KV_LITH_OIL_SHOW", Depth, top, nullptr},
        {"KV_LITH_CATEGORY_SUBINTERVAL_1", Depth, top, nullptr},
        {"KV_LITH_CATEGORY_SUBINTERVAL_2", Depth, top, nullptr},
        {"KV_LITH_CATEGORY_TYPE", Depth, top, nullptr},
        {"KV_LITH_CARB_TEXTURE", Depth, top, nullptr},
        {"KV_DET_LITHOLOGY_GROUP", Whole, {}, nullptr},
        {"KV_LITH_INTERBEDS", Depth, top, nullptr},
        {"KV_GRAPHICS", Depth, top, nullptr},
        {"KV_NBR_SYMBOL", Depth, top, nullptr},
        {"KV_CORE_PLUG_DATA_GROUP", Whole, {}, nullptr},
        {"KV_CORE_PLUG_DATA", Depth, top, nullptr},
        {"KV_DET_LITHOLOGY", Depth, {"MD_1", "MD_2"}, nullptr},
        {"KV_CORE_BOX_DATA", Depth, {"CORE_TOP_DEPTH"}, nullptr},
        {"KV_CORE_ROW_DATA", Depth, {"CORE_TOP_DEPTH"}, nullptr},
        {"KV_DET_LITHOLOGY_SCALE", Depth, top, nullptr},
        {"KV_DET_ACCESSARY", Depth, {"MD"}, nullptr},
        {"KV_SLIDE_ROTATE", Depth, top, nullptr},
        {"KV_SIDEWALL_CORE_RUN", Depth, top, nullptr},
        {"KV_SIDEWALL_CORE", Depth, {"MEASURED_DEPTH"}, nullptr},
        {"KV_MDT_RUN", Whole, {}, nullptr},
        {"KV_MDT", Depth, {"MEASURED_DEPTH"}, nullptr},
        {"KV_MULTICURVE_ARRAY_GROUP", Whole, {}, nullptr},
        {"KV_MULTICURVE_ARRAY", Whole, {}, nullptr},
        {"KV_CORE_HEADER", Whole, {}, nullptr},
        {"KV_WELL_CORE", Depth, top, nullptr},
        {"KV_MUD_TYPE", Depth, top, nullptr},
        {"KV_GENERIC_CATEGORY_GROUP", Whole, {}, nullptr},
        {"KV_GENERIC_CATEGORY", Depth, top, nullptr},
        {"KV_WELL_FORMATION_TEST", Depth, top, nullptr},
        {"KV_DIP_METER_GROUP", Whole, {}, nullptr},
        {"KV_DIP_METER", Depth, {"DEPTH"}, nullptr},
        {"KV_WELL_ABANDONMENT_PLUG", Whole, {}, nullptr},
        {"KV_BIT_RECORD", Whole, {}, nullptr},
        {"KV_WELL_CASING_STRING", Whole, {}, nullptr},
        // Whole rows; the samples below the depth are cut afterwards.
        {"KV_DIGITAL_CURVE", Whole, {}, nullptr},
        {"KV_DIGITAL_CURVE_SCALE", Whole, {}, nullptr},
        {"KV_DIRECTIONAL_SURVEY", Whole, {}, nullptr},
        {"KV_DIRECTIONAL_SURVEY_POINT", Whole, {}, nullptr},
        {"KV_MASTER_DIR_SURVEY_GROUP", Whole, {}, nullptr},
        {"KV_FORMATION", Whole, {}, nullptr},
        // Only the periods whose test was copied.
        {"KV_WELL_TEST_PERIOD", Whole, {}, nullptr},
        {"KV_WELL_LOG_JOB", Whole, {}, nullptr},
        {"KV_WELL_LOG_TRIP", Whole, {}, nullptr},
        {"KV_WORK_SCHEDULE", Whole, {}, nullptr},
        {"KV_CURVE_ANALYSIS", Whole, {}, nullptr},
        {"KV_WELL_SYMBOL", Whole, {}, nullptr},
        {"KV_RIDO_STARK", Whole, {}, nullptr},
        {"KV_CORE_ANALYSIS_GROUP", Whole, {}, nullptr},
        {"KV_CORE_ANALYSIS", Depth, top, nullptr},
        // Only the sections whose core analysis was copied.
        {"KV_CORE_ANALYSIS_SECTIONS", Depth, top, nullptr},
        {"KV_CORE_TEST", Depth, top, nullptr},
        {"KV_SEGMENTS", Depth, {"MD_TOP_DEPTH"}, nullptr},
        {"KV_STEER_CURVES", Whole, {}, nullptr},
        {"KV_STEER_REF", Whole, {}, nullptr},
        {"KV_STEER_ZONES", Whole, {}, nullptr},
        {"KV_SURVEY_COORDS", Whole, {}, nullptr},
        {"KV_CURVE_ANALYSIS_SCALE", LogStage, {},
         "copied whole with the open log's layout"},
        {"KV_LOG_LAYER", LogStage, {},
         "the open log's layers under the new log; a layer that showed the parent shows the new well"},
        {"KV_LINKS", LogStage, {"LINKDEPTH"},
         "the open log's links at or above the depth, under the new log"},
        // Well tables the first list of the copy did not name: the same rules
        // as their neighbours.
        {"KV_VISUAL_RANGE_GROUP", Whole, {}, nullptr},
        {"KV_VISUAL_RANGE", Depth, top, nullptr},
        {"KV_GEO_PERMEABILITY", Depth, top, nullptr},
        {"KV_DIGITAL_CURVE_DATA", Depth, {"DEPTH"}, nullptr},
        {"KV_WELL_CHOICE_LIST", Whole, {}, nullptr},
        {"KV_WELL_SYMBOL_REFERENCE", Whole, {}, nullptr},
        {"KV_RCH_FONTS", Whole, {}, nullptr},
        {"mud_samples", Whole, {}, nullptr},
        {"mud_resistivities", Whole, {}, nullptr},
        // The exchange tables of the wireline runs, whole like the jobs and
        // trips they belong to (their depths are texts, not numbers).
        {"well_log_jobs", Whole, {}, nullptr},
        {"well_log_trips", Whole, {}, nullptr},
        {"well_log_curves", Whole, {}, nullptr},
        {"well_log_curve_int", Whole, {}, nullptr},
        {"well_log_digit_crv", Whole, {}, nullptr},
        {"well_log_crv_scale", Whole, {}, nullptr},
        {"well_log_crv_digits", Whole, {}, nullptr},
        {"KV_WELL_SYMBOL_STAGING", LeftOut, {},
         "the rows an import of well symbols is working on; the import fills it anew"},
        {"KV_DIGITAL_CURVE_DIGIT", LeftOut, {},
         "the samples of a curve in pieces for a server without long binaries; "
         "here the curve row carries its samples, which the copy cuts at the depth"},
    };
}

} // namespace

// Returned by const reference, so callers share one list and cannot add to it. A new rule belongs
// in MakeRules().
const std::vector<WellTableRule>& WellTableRules() {
    // A function-local static is built on first use, and C++ guarantees that this happens once
    // even when several threads call at the same time. It also lets other static initialisers ask
    // for the rules without depending on the order in which source files are initialised.
    static const std::vector<WellTableRule> rules = MakeRules();
    return rules;
}

// Walks the list from the start and returns the first match, so a second entry for the same table
// would never be found. The whole name has to match: "kv_mud_type" finds the KV_MUD_TYPE rule, but
// a name with a schema prefix or surrounding blanks finds none.
const WellTableRule* FindWellTableRule(const QString& table) {
    // The loop variable has to be a reference, because its address is returned. With a copy the
    // caller would receive a pointer to an object that is gone when the loop ends.
    for (const WellTableRule& r : WellTableRules())
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return &r;
    // Callers have to test for null before reading the rule. For example, "well_log_tools" has no
    // entry and ends here, while "well_log_jobs" yields a Whole rule.
    return nullptr;
}
