/*
 * Describes the tables of well tests, wireline jobs and trips, MDT runs and points, depth ranges
 * and dips as constant data. Each Def ties column names to the members of one row class and states
 * the terms of its key and, for some, rules for archives. The base template CTableSet works from
 * this description when it builds the key filter. CMDTSet and CMdtRunSet step in before that and
 * leave the filter empty when the row has no run. The explicit instantiations at the end emit the
 * base code for the row classes described here.
 */
#include "schema/test_sets.h"

// A test is identified by well, run, test number and test type together, so TEST_NO 1 can occur
// again in another run or under another TEST_TYPE. Leaving out a term would make the filter match
// several tests although the key is declared as OneRecord.
const TableDef<CWellTestSet>& CWellTestSet::Def() {
    using C = CWellTestSet;
    // Designated initializers must follow the declaration order of the struct, so table, columns,
    // key, archive and the row names cannot be swapped freely. The column text is not checked
    // against the member beside it; only the member pointer is checked by the compiler.
    // TOOL_CHASED_DISTANCE is bound with NumAsText, unlike the other numeric columns, so take care
    // when copying lines.
    static const TableDef<C> def{
        .table = "KV_WELL_FORMATION_TEST",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("RUN_NO", &C::m_RUN_NO),
                    Text("TEST_NO", &C::m_TEST_NO),
                    Text("TEST_TYPE", &C::m_TEST_TYPE),
                    Date("TEST_DATE", &C::m_TEST_DATE),
                    Text("MISRUN_IND", &C::m_MISRUN_IND),
                    Text("CLOSE_CHAMBER_COMPANY", &C::m_CLOSE_CHAMBER_COMPANY),
                    Text("CLOSE_CHAMBER_REP", &C::m_CLOSE_CHAMBER_REP),
                    Text("REPORT_TOP_FORMATION", &C::m_REPORT_TOP_FORMATION),
                    Text("REPORT_BOTTOM_FORMATION", &C::m_REPORT_BOTTOM_FORMATION),
                    Num("REPORT_TEMP", &C::m_REPORT_TEMP, 2),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("TOP_TVD", &C::m_TOP_TVD, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("BASE_TVD", &C::m_BASE_TVD, 2),
                    Num("TOTAL_DEPTH", &C::m_TOTAL_DEPTH, 2),
                    Num("TOTAL_TVD", &C::m_TOTAL_TVD, 2),
                    Text("TESTING_COMPANY", &C::m_TESTING_COMPANY),
                    Text("TESTING_COMPANY_REP", &C::m_TESTING_COMPANY_REP),
                    Text("TRUCK_NUMBER", &C::m_TRUCK_NUMBER),
                    Text("HOLE_CONDITIONS", &C::m_HOLE_CONDITIONS),
                    NumAsText("TOOL_CHASED_DISTANCE", &C::m_TOOL_CHASED_DISTANCE, 1),
                    Num("MUD_DROP", &C::m_MUD_DROP, 2),
                    Text("STRING_EQUIPMENTS", &C::m_STRING_EQUIPMENTS, 40000),
                    Text("CUSHIONS", &C::m_CUSHIONS, 40000),
                    Text("MUDS", &C::m_MUDS, 40000),
                    Text("FLUID_REC_REMARK", &C::m_FLUID_REC_REMARK, 40000),
                    Text("FLUID_REC_ANAL_REMARK", &C::m_FLUID_REC_ANAL_REMARK, 40000),
                    Text("GENERAL_REMARK", &C::m_GENERAL_REMARK, 40000)},
        .key = {.guard = "TEST_NO",
                .terms = {{"UWI = ", "UWI"},
                          {" AND RUN_NO = ", "RUN_NO"},
                          {" AND TEST_NO = ", "TEST_NO"},
                          {" AND TEST_TYPE = ", "TEST_TYPE"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"TEST_DATE"}},
        .rowName = "formation test",
        .rowsName = "formation tests",
    };
    // The reference stays valid after the return because def is static: it is built on the first
    // call, and later calls return the same object.
    return def;
}

// One row is one period of a test. Its first four key terms repeat the key of CWellTestSet, which
// is how a period finds its test; a change to that key has to be made here too.
const TableDef<CWellTestPeriodSet>& CWellTestPeriodSet::Def() {
    using C = CWellTestPeriodSet;
    // The terms are joined in the order given, and each one after the first brings its own " AND
    // ". For run 2 and period 3 the filter starts with the UWI term, goes on with " AND RUN_NO =
    // 2" and the two test terms, and ends with " AND PERIOD_OBS_NO = 3". Without that last term it
    // would match all periods of the test.
    static const TableDef<C> def{
        .table = "KV_WELL_TEST_PERIOD",
        .columns = {Text("UWI", &C::m_UWI), Num("RUN_NO", &C::m_RUN_NO),
                    Text("TEST_NO", &C::m_TEST_NO), Text("TEST_TYPE", &C::m_TEST_TYPE),
                    Num("PERIOD_OBS_NO", &C::m_PERIOD_OBS_NO),
                    Text("PERIOD_TYPE", &C::m_PERIOD_TYPE), Num("DURATION", &C::m_DURATION),
                    Num("START_PRESSURE", &C::m_START_PRESSURE, 2),
                    Num("END_PRESSURE", &C::m_END_PRESSURE, 2),
                    Text("SURFACE_CHOKE_TYPE", &C::m_SURFACE_CHOKE_TYPE),
                    Num("SURFACE_CHOKE_DIAM", &C::m_SURFACE_CHOKE_DIAM, 2),
                    Text("FLOW_RATE_UNITS", &C::m_FLOW_RATE_UNITS),
                    Text("FLOW_RATES", &C::m_FLOW_RATES, 40000),
                    Text("FLOW_DESC", &C::m_FLOW_DESC)},
        .key = {.guard = "PERIOD_OBS_NO",
                .terms = {{"UWI = ", "UWI"},
                          {" AND RUN_NO = ", "RUN_NO"},
                          {" AND TEST_NO = ", "TEST_NO"},
                          {" AND TEST_TYPE = ", "TEST_TYPE"},
                          {" AND PERIOD_OBS_NO = ", "PERIOD_OBS_NO"}}, .selects = KeyDef::OneRecord},
    };
    return def;
}

// The table name does not follow the class name: this class maps to KV_WELL_LOG_JOB, and its child
// CWirelineTripSet to KV_WELL_LOG_TRIP. Search by table name when tracing a column.
const TableDef<CWirelineLoggingSet>& CWirelineLoggingSet::Def() {
    using C = CWirelineLoggingSet;
    // The guard is JOB_ID, the narrower of the two key columns, since a well alone does not name a
    // job. The archive gate ties REMARK, the last column, to version 1.92.
    static const TableDef<C> def{
        .table = "KV_WELL_LOG_JOB",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("JOB_ID", &C::m_JOB_ID),
                    Date("LOGGING_DATE", &C::m_LOGGING_DATE),
                    Text("LOGGING_COMPANY", &C::m_LOGGING_COMPANY),
                    Text("LOGGING_ENGINEER", &C::m_LOGGING_ENGINEER),
                    Text("WITNESS", &C::m_WITNESS),
                    Text("DISTRICT", &C::m_DISTRICT),
                    Text("UNIT_NO", &C::m_UNIT_NO),
                    Num("BIT_SIZE", &C::m_BIT_SIZE, 2),
                    Num("DRILLER_TOTAL_DEPTH", &C::m_DRILLER_TOTAL_DEPTH, 2),
                    Num("DRILLER_TOTAL_TVD", &C::m_DRILLER_TOTAL_TVD, 2),
                    Num("STEEL_LINE_DEPTH", &C::m_STEEL_LINE_DEPTH, 2),
                    Num("DRILLER_CASING_DEPTH", &C::m_DRILLER_CASING_DEPTH, 2),
                    Num("DRILLER_CASING_TVD", &C::m_DRILLER_CASING_TVD, 2),
                    Num("DRILLER_CASING_SIZE", &C::m_DRILLER_CASING_SIZE, 2),
                    Num("LOGGER_CASING_DEPTH", &C::m_LOGGER_CASING_DEPTH, 2),
                    Num("LOGGER_CASING_TVD", &C::m_LOGGER_CASING_TVD, 2),
                    Num("LOST_TIME", &C::m_LOST_TIME, 2),
                    Num("LOGGER_DOWN_TIME", &C::m_LOGGER_DOWN_TIME, 2),
                    Num("JOB_TIME", &C::m_JOB_TIME, 2),
                    Num("MAX_DEVIATION", &C::m_MAX_DEVIATION, 1),
                    Text("PRES_CTL_EQUIP_USED_IND", &C::m_PRES_CTL_EQUIP_USED_IND),
                    Text("MECH_ASSIST_IND", &C::m_MECH_ASSIST_IND),
                    Text("REMARK", &C::m_REMARK, 40000)},
        .key = {.guard = "JOB_ID", .terms = {{"UWI = ", "UWI"}, {" AND JOB_ID = ", "JOB_ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"REMARK", "1.92"}}, .clampDates = {"LOGGING_DATE"}},
    };
    return def;
}

// A trip belongs to a job through UWI and JOB_ID, and RUN_NO tells the trips of one job apart. The
// same RUN_NO under two jobs therefore means two different rows.
const TableDef<CWirelineTripSet>& CWirelineTripSet::Def() {
    using C = CWirelineTripSet;
    // Both date columns appear in clampDates; the names there are plain text, so renaming a date
    // column means changing it in both places. RUN_NO is the guard because it is the part that
    // singles out the trip.
    static const TableDef<C> def{
        .table = "KV_WELL_LOG_TRIP",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("JOB_ID", &C::m_JOB_ID),
                    Num("RUN_NO", &C::m_RUN_NO),
                    Text("DRILLING_FLUID", &C::m_DRILLING_FLUID),
                    Num("DENSITY", &C::m_DENSITY, 1),
                    Num("VISCOSITY", &C::m_VISCOSITY),
                    Num("PH", &C::m_PH, 1),
                    Num("FLUID_LOSS", &C::m_FLUID_LOSS, 1),
                    Num("RM", &C::m_RM, 4),
                    Num("RM_MEASURED_TEMP", &C::m_RM_MEASURED_TEMP, 2),
                    Num("RMF", &C::m_RMF, 4),
                    Num("RMF_MEASURED_TEMP", &C::m_RMF_MEASURED_TEMP, 2),
                    Num("RMC", &C::m_RMC, 4),
                    Num("RMC_MEASURED_TEMP", &C::m_RMC_MEASURED_TEMP, 2),
                    Num("RM_BH", &C::m_RM_BH, 4),
                    Num("RM_BH_TEMP", &C::m_RM_BH_TEMP, 2),
                    Text("RMF_SOURCE", &C::m_RMF_SOURCE),
                    Text("RMC_SOURCE", &C::m_RMC_SOURCE),
                    Num("MAX_DEPTH", &C::m_MAX_DEPTH, 2),
                    Num("MAX_TVD", &C::m_MAX_TVD, 2),
                    Num("MAX_TEMP", &C::m_MAX_TEMP, 2),
                    Date("ON_BOTTOM_DATE", &C::m_ON_BOTTOM_DATE),
                    Date("TRIP_DATE", &C::m_TRIP_DATE),
                    Text("LOGGING_TOOLS", &C::m_LOGGING_TOOLS, 40000),
                    Text("HOLE_CONDITION_REMARK", &C::m_HOLE_CONDITION_REMARK, 40000),
                    Text("REMARK", &C::m_REMARK, 40000)},
        .key = {.guard = "RUN_NO",
                .terms = {{"UWI = ", "UWI"},
                          {" AND JOB_ID = ", "JOB_ID"},
                          {" AND RUN_NO = ", "RUN_NO"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"ON_BOTTOM_DATE", "TRIP_DATE"}},
    };
    return def;
}

// The key names the run only: it matches every point of the run. An archive
// older than 9.0.0.5 holds no values and leaves the row as it was.
const TableDef<CMDTSet>& CMDTSet::Def() {
    using C = CMDTSet;
    // SEQ_NO is a column but not a key term. If run 2 has points 1 to 5, the filter built from any
    // of them is the same and covers all five, so it cannot be used to reach a single point. The
    // key does not ask for OneRecord, unlike that of CMdtRunSet.
    static const TableDef<C> def{
        .table = "KV_MDT",
        .columns = {Text("UWI", &C::m_UWI), Num("RUN_NO", &C::m_RUN_NO),
                    Num("SEQ_NO", &C::m_SEQ_NO), Num("MEASURED_DEPTH", &C::m_MEASURED_DEPTH, 2),
                    Num("TVD_DEPTH", &C::m_TVD_DEPTH, 2), Num("SSL_DEPTH", &C::m_SSL_DEPTH, 2),
                    Num("DISPLAY_DEPTH", &C::m_DISPLAY_DEPTH, 2),
                    Num("HP_BEFORE", &C::m_HP_BEFORE, 4), Num("HP_AFTER", &C::m_HP_AFTER, 4),
                    Num("FORM_P", &C::m_FORM_P, 4), Num("EFW_CC", &C::m_EFW_CC, 4),
                    Num("TEMPERATURE", &C::m_TEMPERATURE, 4), Num("MOB_MDCP", &C::m_MOB_MDCP, 4),
                    Text("FORMATION", &C::m_FORMATION), Text("COMMENT", &C::m_COMMENT, 40000)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND RUN_NO = ", "RUN_NO"}}},
        .archive = {.gates = {{"UWI", "9.0.0.5", nullptr, true}}},
    };
    return def;
}

// Uses the same two key terms as CMDTSet, but here they select one record: for run 2 the same
// condition finds one row in KV_MDT_RUN and every point of that run in KV_MDT.
const TableDef<CMdtRunSet>& CMdtRunSet::Def() {
    using C = CMdtRunSet;
    static const TableDef<C> def{
        .table = "KV_MDT_RUN",
        .columns = {Text("UWI", &C::m_UWI), Num("RUN_NO", &C::m_RUN_NO),
                    Date("TEST_DATE", &C::m_TEST_DATE), Text("GEOLOGIST", &C::m_GEOLOGIST),
                    Text("TOOL_TYPE", &C::m_TOOL_TYPE),
                    Text("SERVICE_COMPANY", &C::m_SERVICE_COMPANY),
                    Text("SERVICE_REP", &C::m_SERVICE_REP), Text("COMMENT", &C::m_COMMENT, 40000),
                    Text("DISPLAY", &C::m_DISPLAY)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND RUN_NO = ", "RUN_NO"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"UWI", "9.0.0.5", nullptr, true}}},
    };
    return def;
}

// Range, visual range and dip keys match a whole series, group or well.
const TableDef<CRangeDataSet>& CRangeDataSet::Def() {
    using C = CRangeDataSet;
    // Depths are not part of the key. Two rows with the same ID, say 100 to 110 and 110 to 120,
    // give the same filter, which covers the whole series.
    static const TableDef<C> def{
        .table = "KV_RANGE_DATA",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("NUM_DATA", &C::m_NUM_DATA, 2)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}},
    };
    return def;
}

// GROUP_ID links a range to its row in KV_VISUAL_RANGE_GROUP, and the filter reaches all ranges of
// that group at once.
const TableDef<CVisualRangeSet>& CVisualRangeSet::Def() {
    using C = CVisualRangeSet;
    // Neither the depths nor POSX appear in the key terms, so changing them in a row leaves its
    // filter the same.
    static const TableDef<C> def{
        .table = "KV_VISUAL_RANGE",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("DIR_TYPE", &C::m_DIR_TYPE), Num("POSX", &C::m_POSX, 2)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}}},
    };
    return def;
}

// The group is a text: it is quoted like every text value.
const TableDef<CVisualRangeGroupSet>& CVisualRangeGroupSet::Def() {
    using C = CVisualRangeGroupSet;
    // With IfNotEmpty the group term is dropped when GROUP_ID is empty, and the filter is then the
    // UWI term alone. This works because the optional term comes second and carries the " AND "
    // itself; placed first, its absence would leave a filter that begins with " AND ".
    static const TableDef<C> def{
        .table = "KV_VISUAL_RANGE_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID)},
        .key = {.terms = {{"UWI = ", "UWI"},
                          {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty}}, .selects = KeyDef::OneRecord},
    };
    return def;
}

// The key is the well only, although each row has a GROUP_ID. With 200 dips in one group and 300
// in another, the filter from any of these rows matches all 500, so it must not be taken for a
// filter on one group.
const TableDef<CDipMeterSet>& CDipMeterSet::Def() {
    using C = CDipMeterSet;
    static const TableDef<C> def{
        .table = "KV_DIP_METER",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("DEPTH", &C::m_DEPTH, 2), Num("DIP", &C::m_DIP, 2),
                    Num("AZIM", &C::m_AZIM, 2), Num("QUAL", &C::m_QUAL, 2),
                    Num("DEVI", &C::m_DEVI, 2), Num("HAZI", &C::m_HAZI, 2),
                    Text("TYPE", &C::m_TYPE)},
        .key = {.terms = {{"UWI = ", "UWI"}}},
        .archive = {.gates = {{"UWI", "9.0.0.1"}}},
        .rowName = "dip",
        .rowsName = "dips",
    };
    return def;
}

// Like the dips, the groups are matched by well: the filter covers every dip meter group of the
// well, not just the one whose GROUP_ID the row holds.
const TableDef<CDipMeterGroupSet>& CDipMeterGroupSet::Def() {
    using C = CDipMeterGroupSet;
    // Differs from CVisualRangeGroupSet, which has the same two columns but adds GROUP_ID to its
    // key. Copying the key from one to the other would change which rows are matched.
    static const TableDef<C> def{
        .table = "KV_DIP_METER_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID)},
        .key = {.terms = {{"UWI = ", "UWI"}}},
        .archive = {.gates = {{"UWI", "9.0.0.0"}}},
        .rowName = "dip meter group",
        .rowsName = "dip meter groups",
    };
    return def;
}
// Refuses to build a filter without a run, then leaves the rest to the base class. UWI is already
// the guard in Def, so the check on RUN_NO has to be made here.
void CMDTSet::BuildKeyFilter() {
    // The well is the guard of the description; the run is a second one.
    if (m_RUN_NO.IsNull()) {
        // The filter is a member and keeps its text between calls. If run 3 was used before and
        // RUN_NO is now null, skipping the clear would leave the condition for run 3 in place.
        m_keyFilter.clear();
        return;
    }
    // Reached only with a run present; the base assembles the terms listed in Def.
    CTableSet::BuildKeyFilter();
}

// Applies the same rule as CMDTSet to the run row itself. The two classes share no code for it, so
// a change to the check belongs in both.
void CMdtRunSet::BuildKeyFilter() {
    if (m_RUN_NO.IsNull()) {
        // Empties what an earlier call may have left; the return that follows keeps the base from
        // building a condition around a null run.
        m_keyFilter.clear();
        return;
    }
    // Qualified with the base name on purpose: an unqualified call would enter this method again
    // without end.
    CTableSet::BuildKeyFilter();
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CWellTestSet>;
// Each row class with a Def above has its own line in this block. A new class needs one too,
// together with the extern declaration in the header.
template class CTableSet<CWellTestPeriodSet>;
template class CTableSet<CWirelineLoggingSet>;
template class CTableSet<CWirelineTripSet>;
// The base version of BuildKeyFilter called by CMDTSet above is emitted by this line, and that for
// CMdtRunSet by the next.
template class CTableSet<CMDTSet>;
template class CTableSet<CMdtRunSet>;
template class CTableSet<CRangeDataSet>;
template class CTableSet<CVisualRangeSet>;
template class CTableSet<CVisualRangeGroupSet>;
template class CTableSet<CDipMeterSet>;
// If a line is dropped while the header still declares the class extern, this file still compiles,
// but uses of the template's non-inline members can fail at link time.
template class CTableSet<CDipMeterGroupSet>;
