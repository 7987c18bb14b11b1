/*
 * Describes the drilling-related tables of a well (formation tops, bit runs, casing, plugs,
 * schedules, slide and rotate intervals) as data that the shared CTableSet code works from. Each
 * Def() builds one constant TableDef on its first call, tying column names to member pointers and,
 * where the table needs it, adding key-filter terms and archive rules such as version gates, field
 * order and dates to clamp. Only CFormationSet adds behaviour here: AssignNewId() runs a small
 * aggregate recordset over the same table and takes the next number from it. The explicit
 * instantiations at the end supply the code of the CTableSet base classes.
 */
#include "schema/drilling_sets.h"

#include "common/message_box.h"
#include "platform/interaction.h"

namespace {

// The archive row of a bit record: the binding order, but the six columns added
// last travel pump 1 liners, IADC number and character, pump 2 liners.
std::vector<const char*> BitRecordArchiveOrder() {
    // The position in this list is the position of the value in an archive row, so moving,
    // inserting or dropping a name shifts each value after it, and archives already written would
    // load into the wrong columns. A new column belongs at the end, with a gate in
    // CBitRecordSet::Def() for the archives that lack it. The names must match those bound there
    // exactly; being plain strings, they get no check from the compiler.
    return {"UWI",
            "BIT_NO",
            "MAKE",
            "BIT_TYPE",
            "IADC_SERIES",
            "IADC_TYPE",
            "SERIAL_NO",
            "BIT_SIZE",
            "NOZZLE1_SIZE",
            "NOZZLE2_SIZE",
            "NOZZLE3_SIZE",
            "NOZZLE4_SIZE",
            "TFA",
            "DEPTH_IN",
            "DEPTH_OUT",
            "ROTATING_HOURS",
            "AVE_DRILL_RATE",
            "TOTAL_ROTATING_HOURS",
            "FORMATION_DRILLED",
            "FOB_MIN",
            "FOB_MAX",
            "RPM_MIN",
            "RPM_MAX",
            "SPP_MIN",
            "SPP_MAX",
            "MUD_DENSITY_MIN",
            "MUD_DENSITY_MAX",
            "FUNNEL_VISCOSITY_MIN",
            "FUNNEL_VISCOSITY_MAX",
            "DRIFT_ANGLE_MIN",
            "DRIFT_ANGLE_MAX",
            "PUMP1_MODEL",
            "PUMP1_SIZE",
            "PUMP1_TYPE",
            "PUMP1_PISTON_ROD_DIAM",
            "PUMP1_LINER_SIZE",
            "PUMP1_STOKE_LENGTH",
            "PUMP1_SPM",
            "PUMP1_EFFICIENCY",
            "PUMP1_OUTPUT",
            "PUMP2_MODEL",
            "PUMP2_SIZE",
            "PUMP2_TYPE",
            "PUMP2_PISTON_ROD_DIAM",
            "PUMP2_LINER_SIZE",
            "PUMP2_STOKE_LENGTH",
            "PUMP2_SPM",
            "PUMP2_EFFICIENCY",
            "PUMP2_OUTPUT",
            "ANNULAR_VELOCITY_DC",
            "ANNULAR_VELOCITY_HWDP",
            "ANNULAR_VELOCITY_DP",
            "BOTTOMS_UP_DEPTH",
            "BOTTOMS_UP_THEORETICAL",
            "BOTTOMS_UP_ACTUAL",
            "IADC_INNER_ROWS",
            "IADC_OUTER_ROWS",
            "IADC_MAJOR_DULL_CHAR",
            "IADC_LOCATION",
            "IADC_SHOW_CONE_NO",
            "IADC_NONSEALED_BEARING",
            "IADC_SEALED_BEARING",
            "IADC_GAGE",
            "IADC_OTHER_DULL_CHAR",
            "IADC_PULLED_REASON1",
            "IADC_PULLED_REASON2",
            "TBG_TEETH",
            "TBG_BEARING",
            "TBG_GAGE",
            "BIT_COND_REMARK",
            "IN_DISPLAY_DEPTH",
            "IN_ALIGNMENT",
            "OUT_DISPLAY_DEPTH",
            "OUT_ALIGNMENT",
            "SEQ_NO",
            "NOZZLE1_NUM",
            "NOZZLE2_NUM",
            "NOZZLE3_NUM",
            "NOZZLE4_NUM",
            "POSX_IN",
            "POSX_OUT",
            "PUMP1_INT_LINER_SIZE",
            "PUMP1_MAIN_LINER_SIZE",
            "IADC_NUM",
            "IADC_CHAR",
            "PUMP2_INT_LINER_SIZE",
            "PUMP2_MAIN_LINER_SIZE"};
}

} // namespace

// Loading also renumbers the row within its well (MAX(ID)+1, then one up per row
// of the same well); the key filter of a loaded row carries the new ID.
const TableDef<CFormationSet>& CFormationSet::Def() {
    using C = CFormationSet;
    static const TableDef<C> def{
        .table = "KV_FORMATION",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("ID", &C::m_ID),
                    Text("ERA", &C::m_ERA),
                    Text("SERIES", &C::m_SERIES),
                    Text("PERIOD", &C::m_PERIOD),
                    Text("STAGE", &C::m_STAGE),
                    Num("AGE", &C::m_AGE, 3),
                    Text("FORMATION_GROUP", &C::m_FORMATION_GROUP),
                    Text("FORMATION", &C::m_FORMATION),
                    Text("MEMBER", &C::m_MEMBER),
                    Text("SHORT_GROUP", &C::m_SHORT_GROUP),
                    Text("SHORT_FORMATION", &C::m_SHORT_FORMATION),
                    Text("SHORT_MEMBER", &C::m_SHORT_MEMBER),
                    Text("BOUNDARY_TYPE", &C::m_BOUNDARY_TYPE),
                    Text("FAULT_TYPE", &C::m_FAULT_TYPE),
                    Num("PROGNOSIS_TOP_TVD", &C::m_PROGNOSIS_TOP_TVD, 2),
                    Num("SAMPLE_TOP_MD", &C::m_SAMPLE_TOP_MD, 2),
                    Num("SAMPLE_TOP_TVD", &C::m_SAMPLE_TOP_TVD, 2),
                    Num("LOG_TOP_MD", &C::m_LOG_TOP_MD, 2),
                    Num("LOG_TOP_TVD", &C::m_LOG_TOP_TVD, 2),
                    Num("DISPLAY_DEPTH", &C::m_DISPLAY_DEPTH, 2),
                    NumAsText("ALIGNMENT", &C::m_ALIGNMENT),
                    Num("SEQ_NO", &C::m_SEQ_NO),
                    Text("EVALUATION", &C::m_EVALUATION, 40000),
                    Text("CONCLUSION", &C::m_CONCLUSION, 40000),
                    Num("THICKNESS", &C::m_THICKNESS, 2),
                    Num("DISPLAY_TYPE", &C::m_DISPLAY_TYPE),
                    Num("POSX", &C::m_POSX, 2),
                    Num("TVD_THICKNESS", &C::m_TVD_THICKNESS, 2),
                    Num("DISPLAY", &C::m_DISPLAY),
                    Num("CLR", &C::m_CLR)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"SEQ_NO", "1.92", "0"},
                              {"EVALUATION", nullptr},
                              {"THICKNESS", "3.1", "0"},
                              {"DISPLAY_TYPE", "9.0.0.3", "1"},
                              {"POSX", "10.0.0.2"},
                              {"TVD_THICKNESS", "10.0.0.14"},
                              {"DISPLAY", "2016.0.0.0", "0"},
                              {"CLR", "2016.0.0.0"}},
                    .recordByName = true, .renumberedKey = {"UWI", "FORMATION_GROUP", "FORMATION", "MEMBER"}},
        .rowName = "formation top",
        .rowsName = "formation tops",
    };
    return def;
}

// A one-column view of KV_FORMATION that serves AssignNewId(). The "column" is an SQL aggregate,
// so a query yields the highest ID among the rows the filter lets through, not a formation row. It
// has no key and is meant for reading only; the filter must be set before opening, or the maximum
// runs over the formations of all wells.
const TableDef<CFormationMaxIDSet>& CFormationMaxIDSet::Def() {
    using C = CFormationMaxIDSet;
    // CFormationSet already describes KV_FORMATION in full. This second description therefore opts
    // out of both the archive row and the registration, so that the table does not turn up twice
    // where descriptions are gathered.
    static const TableDef<C> def{
        .table = "KV_FORMATION",
        .columns = {Num("MAX(ID)", &C::m_MAX_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// Gives the row the highest stored ID of its own well plus one, so m_UWI must be set before the
// call. With stored IDs 1, 2 and 7 the result is 8: gaps are not filled, but the number of a
// deleted last row is handed out again. Only stored rows count, so a new row has to be saved
// before the next one asks for its number. On a database error the method returns false and m_ID
// keeps its old value, because it is assigned last.
bool CFormationSet::AssignNewId() {
    try {
        // Uses this recordset's own connection, so the query runs where the new row will be
        // stored. The cast is unchecked: the connection has to be a CDynaDatabase.
        CFormationMaxIDSet max(static_cast<CDynaDatabase*>(connection()));
        // IDs are numbered per well, so the same ID may occur under different UWIs; this is why
        // the key filter in Def() needs both columns.
        max.m_filter = SqlTextTerm("UWI", m_UWI);
        // Stays 1 when the query cannot be opened or gives no row. An aggregate over no rows
        // normally still gives one row holding NULL, which the code below turns into 0 + 1, so
        // both routes start a well at 1.
        double next = 1;
        // The order of the tests matters: the position is asked for only after a successful open.
        if (max.Open(CDynaRecordset::snapshot) && !max.IsBOF() && !max.IsEOF())
            next = max.m_MAX_ID.GetValue(0) + 1; // NULL: a well without formations
        // The value is held as a double, which represents whole numbers exactly far beyond any
        // realistic formation count, so adding one loses nothing.
        m_ID.SetValue(next);
        return true;
    } catch (const kv::DbError& e) {
        // The error ends here: it is shown and not thrown on, so the return value is the caller's
        // only sign that the row has no new ID. By this point the aggregate recordset has already
        // been destroyed, and does not stay open while the message box waits.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
}

// The order of the columns below and the order of an archive row are two separate things for this
// table. A column added here must also be added to BitRecordArchiveOrder(), which replaces the
// binding order for archives.
const TableDef<CBitRecordSet>& CBitRecordSet::Def() {
    using C = CBitRecordSet;
    static const TableDef<C> def{
        .table = "KV_BIT_RECORD",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("BIT_NO", &C::m_BIT_NO),
                    Text("MAKE", &C::m_MAKE),
                    Text("BIT_TYPE", &C::m_BIT_TYPE),
                    Num("IADC_SERIES", &C::m_IADC_SERIES),
                    Num("IADC_TYPE", &C::m_IADC_TYPE),
                    Text("SERIAL_NO", &C::m_SERIAL_NO),
                    Num("BIT_SIZE", &C::m_BIT_SIZE, 3),
                    Num("NOZZLE1_SIZE", &C::m_NOZZLE1_SIZE, 1),
                    Num("NOZZLE2_SIZE", &C::m_NOZZLE2_SIZE, 1),
                    Num("NOZZLE3_SIZE", &C::m_NOZZLE3_SIZE, 1),
                    Num("NOZZLE4_SIZE", &C::m_NOZZLE4_SIZE, 1),
                    Num("TFA", &C::m_TFA, 1),
                    Num("DEPTH_IN", &C::m_DEPTH_IN, 2),
                    Num("DEPTH_OUT", &C::m_DEPTH_OUT, 2),
                    Num("ROTATING_HOURS", &C::m_ROTATING_HOURS, 2),
                    Num("AVE_DRILL_RATE", &C::m_AVE_DRILL_RATE, 2),
                    Num("TOTAL_ROTATING_HOURS", &C::m_TOTAL_ROTATING_HOURS, 2),
                    Text("FORMATION_DRILLED", &C::m_FORMATION_DRILLED),
                    Num("FOB_MIN", &C::m_FOB_MIN),
                    Num("FOB_MAX", &C::m_FOB_MAX),
                    Num("RPM_MIN", &C::m_RPM_MIN),
                    Num("RPM_MAX", &C::m_RPM_MAX),
                    Num("SPP_MIN", &C::m_SPP_MIN),
                    Num("SPP_MAX", &C::m_SPP_MAX),
                    Num("MUD_DENSITY_MIN", &C::m_MUD_DENSITY_MIN),
                    Num("MUD_DENSITY_MAX", &C::m_MUD_DENSITY_MAX),
                    Num("FUNNEL_VISCOSITY_MIN", &C::m_FUNNEL_VISCOSITY_MIN),
                    Num("FUNNEL_VISCOSITY_MAX", &C::m_FUNNEL_VISCOSITY_MAX),
                    Num("DRIFT_ANGLE_MIN", &C::m_DRIFT_ANGLE_MIN, 3),
                    Num("DRIFT_ANGLE_MAX", &C::m_DRIFT_ANGLE_MAX, 3),
                    Text("PUMP1_MODEL", &C::m_PUMP1_MODEL),
                    Text("PUMP1_SIZE", &C::m_PUMP1_SIZE),
                    Text("PUMP1_TYPE", &C::m_PUMP1_TYPE),
                    Num("PUMP1_PISTON_ROD_DIAM", &C::m_PUMP1_PISTON_ROD_DIAM),
                    Num("PUMP1_LINER_SIZE", &C::m_PUMP1_LINER_SIZE),
                    Num("PUMP1_STOKE_LENGTH", &C::m_PUMP1_STOKE_LENGTH),
                    Num("PUMP1_SPM", &C::m_PUMP1_SPM),
                    Num("PUMP1_EFFICIENCY", &C::m_PUMP1_EFFICIENCY),
                    Num("PUMP1_OUTPUT", &C::m_PUMP1_OUTPUT, 2),
                    Text("PUMP2_MODEL", &C::m_PUMP2_MODEL),
                    Text("PUMP2_SIZE", &C::m_PUMP2_SIZE),
                    Text("PUMP2_TYPE", &C::m_PUMP2_TYPE),
                    Num("PUMP2_PISTON_ROD_DIAM", &C::m_PUMP2_PISTON_ROD_DIAM),
                    Num("PUMP2_LINER_SIZE", &C::m_PUMP2_LINER_SIZE),
                    Num("PUMP2_STOKE_LENGTH", &C::m_PUMP2_STOKE_LENGTH),
                    Num("PUMP2_SPM", &C::m_PUMP2_SPM),
                    Num("PUMP2_EFFICIENCY", &C::m_PUMP2_EFFICIENCY),
                    Num("PUMP2_OUTPUT", &C::m_PUMP2_OUTPUT, 2),
                    Num("ANNULAR_VELOCITY_DC", &C::m_ANNULAR_VELOCITY_DC),
                    Num("ANNULAR_VELOCITY_HWDP", &C::m_ANNULAR_VELOCITY_HWDP),
                    Num("ANNULAR_VELOCITY_DP", &C::m_ANNULAR_VELOCITY_DP),
                    Num("BOTTOMS_UP_DEPTH", &C::m_BOTTOMS_UP_DEPTH, 2),
                    Num("BOTTOMS_UP_THEORETICAL", &C::m_BOTTOMS_UP_THEORETICAL),
                    Num("BOTTOMS_UP_ACTUAL", &C::m_BOTTOMS_UP_ACTUAL),
                    Text("IADC_INNER_ROWS", &C::m_IADC_INNER_ROWS),
                    Text("IADC_OUTER_ROWS", &C::m_IADC_OUTER_ROWS),
                    Text("IADC_MAJOR_DULL_CHAR", &C::m_IADC_MAJOR_DULL_CHAR),
                    Text("IADC_LOCATION", &C::m_IADC_LOCATION),
                    Text("IADC_SHOW_CONE_NO", &C::m_IADC_SHOW_CONE_NO),
                    Text("IADC_NONSEALED_BEARING", &C::m_IADC_NONSEALED_BEARING),
                    Text("IADC_SEALED_BEARING", &C::m_IADC_SEALED_BEARING),
                    Num("IADC_GAGE", &C::m_IADC_GAGE),
                    Text("IADC_OTHER_DULL_CHAR", &C::m_IADC_OTHER_DULL_CHAR),
                    Text("IADC_PULLED_REASON1", &C::m_IADC_PULLED_REASON1),
                    Text("IADC_PULLED_REASON2", &C::m_IADC_PULLED_REASON2),
                    Text("TBG_TEETH", &C::m_TBG_TEETH),
                    Text("TBG_BEARING", &C::m_TBG_BEARING),
                    Num("TBG_GAGE", &C::m_TBG_GAGE),
                    Text("BIT_COND_REMARK", &C::m_BIT_COND_REMARK),
                    Num("IN_DISPLAY_DEPTH", &C::m_IN_DISPLAY_DEPTH, 2),
                    Text("IN_ALIGNMENT", &C::m_IN_ALIGNMENT),
                    Num("OUT_DISPLAY_DEPTH", &C::m_OUT_DISPLAY_DEPTH, 2),
                    Text("OUT_ALIGNMENT", &C::m_OUT_ALIGNMENT),
                    NumAsText("SEQ_NO", &C::m_SEQ_NO),
                    Num("NOZZLE1_NUM", &C::m_NOZZLE1_NUM),
                    Num("NOZZLE2_NUM", &C::m_NOZZLE2_NUM),
                    Num("NOZZLE3_NUM", &C::m_NOZZLE3_NUM),
                    Num("NOZZLE4_NUM", &C::m_NOZZLE4_NUM),
                    Num("POSX_IN", &C::m_POSX_IN, 2),
                    Num("POSX_OUT", &C::m_POSX_OUT, 2),
                    Num("PUMP1_INT_LINER_SIZE", &C::m_PUMP1_INT_LINER_SIZE),
                    Num("PUMP1_MAIN_LINER_SIZE", &C::m_PUMP1_MAIN_LINER_SIZE),
                    Num("PUMP2_INT_LINER_SIZE", &C::m_PUMP2_INT_LINER_SIZE),
                    Num("PUMP2_MAIN_LINER_SIZE", &C::m_PUMP2_MAIN_LINER_SIZE),
                    Num("IADC_NUM", &C::m_IADC_NUM),
                    Text("IADC_CHAR", &C::m_IADC_CHAR)},
        .key = {.guard = "BIT_NO", .terms = {{"UWI = ", "UWI"}, {" AND BIT_NO = ", "BIT_NO"}}, .selects = KeyDef::OneRecord},
        .archive = {.order = BitRecordArchiveOrder(),
                    .gates = {{"SEQ_NO", "1.92", "0"},
                              {"NOZZLE1_NUM", "9.0.0.0", "1"},
                              {"POSX_IN", "10.0.0.0"},
                              {"PUMP1_INT_LINER_SIZE", "2015.0.0.0"}}},
        .rowName = "bit record",
        .rowsName = "bit records",
    };
    return def;
}

// From archives older than 12.0.0.0 DISPLAY_DEPTH ends empty even when read.
const TableDef<CCasingStringSet>& CCasingStringSet::Def() {
    using C = CCasingStringSet;
    static const TableDef<C> def{
        .table = "KV_WELL_CASING_STRING",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("ID", &C::m_ID),
                    Text("OBJ_TYPE", &C::m_OBJ_TYPE),
                    Num("CASING_SIZE", &C::m_CASING_SIZE, 2),
                    Num("HOLE_SIZE", &C::m_HOLE_SIZE, 2),
                    Text("JOINTS", &C::m_JOINTS, 40000),
                    Num("JOINT_TOTAL", &C::m_JOINT_TOTAL),
                    Num("LANDED_DEPTH", &C::m_LANDED_DEPTH, 2),
                    Date("CASING_DATE", &C::m_CASING_DATE),
                    Date("PLUG_DOWN_DATE", &C::m_PLUG_DOWN_DATE),
                    Text("CEMENT_REMARK", &C::m_CEMENT_REMARK, 40000),
                    Text("REMARK", &C::m_REMARK, 40000),
                    Num("DISPLAY_DEPTH", &C::m_DISPLAY_DEPTH, 2),
                    Text("SHOW_TEXT", &C::m_SHOW_TEXT),
                    Text("TEXT_ALIGN", &C::m_TEXT_ALIGN),
                    Text("SHOW_LEFT", &C::m_SHOW_LEFT),
                    Text("SHOW_RIGHT", &C::m_SHOW_RIGHT),
                    Text("ABRV", &C::m_ABRV),
                    Num("POSX", &C::m_POSX, 2),
                    Num("VIEW_SCALE", &C::m_VIEW_SCALE)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"DISPLAY_DEPTH", "10.0.0.9"},
                              {"SHOW_TEXT", "10.0.0.9", nullptr, true},
                              {"VIEW_SCALE", "12.0.0.0", "100"}},
                    .clampDates = {"CASING_DATE", "PLUG_DOWN_DATE"}},
        .rowName = "casing string",
        .rowsName = "casing strings",
    };
    return def;
}

// No gates are given, so an archive row is expected to hold all of these columns whatever its
// version. A column added later needs a gate, or older archives would be read as if they contained
// it.
const TableDef<CAbandonmentPlugSet>& CAbandonmentPlugSet::Def() {
    using C = CAbandonmentPlugSet;
    // ID is bound as text here, unlike the numeric ID of formations and casing strings, so code
    // that numbers those rows cannot simply be reused for plugs. No row names are given either.
    static const TableDef<C> def{
        .table = "KV_WELL_ABANDONMENT_PLUG",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("CEMENT_AMOUNT", &C::m_CEMENT_AMOUNT, 2),
                    Num("CEMENT_VOLUME", &C::m_CEMENT_VOLUME, 2),
                    Num("CEMENT_DENSITY", &C::m_CEMENT_DENSITY),
                    Text("CEMENT_BLEND", &C::m_CEMENT_BLEND, 40000),
                    Date("PLUG_DOWN_DATE", &C::m_PLUG_DOWN_DATE),
                    Text("LOGGING_COMPANY", &C::m_LOGGING_COMPANY),
                    Text("LOGGING_REP", &C::m_LOGGING_REP),
                    Num("PLUG_FELT_DEPTH", &C::m_PLUG_FELT_DEPTH),
                    Date("PLUG_FELT_DATE", &C::m_PLUG_FELT_DATE),
                    Text("REMARK", &C::m_REMARK, 40000)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"PLUG_DOWN_DATE", "PLUG_FELT_DATE"}},
    };
    return def;
}

const TableDef<CDrillingScheduleSet>& CDrillingScheduleSet::Def() {
    using C = CDrillingScheduleSet;
    // A row is found by well and TOP_DEPTH alone, so one well can hold only one date per depth if
    // the filter is to select a single record. DRILLING_DATE is not part of the key and can be
    // changed without losing the row; changing TOP_DEPTH changes the key itself.
    static const TableDef<C> def{
        .table = "KV_DRILLING_SCHEDULE",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH),
                    Date("DRILLING_DATE", &C::m_DRILLING_DATE),
                    Text("DISPLAY_FORMAT", &C::m_DISPLAY_FORMAT)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"}, {" AND TOP_DEPTH = ", "TOP_DEPTH"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"DRILLING_DATE"}},
    };
    return def;
}

const TableDef<CWorkScheduleSet>& CWorkScheduleSet::Def() {
    using C = CWorkScheduleSet;
    // OBJ_TYPE is part of the key, so two kinds of work may start at the same depth in one well,
    // but two entries of the same kind at that depth would share one filter, whatever their dates
    // or BASE_DEPTH. The guard is TOP_DEPTH only: it does not watch over OBJ_TYPE, which callers
    // must fill in themselves. The terms are joined as they stand, so the leading space and AND in
    // each later term are needed for valid SQL.
    static const TableDef<C> def{
        .table = "KV_WORK_SCHEDULE",
        .columns = {Text("UWI", &C::m_UWI), Text("OBJ_TYPE", &C::m_OBJ_TYPE),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH), Num("BASE_DEPTH", &C::m_BASE_DEPTH),
                    Date("START_DATE", &C::m_START_DATE), Date("END_DATE", &C::m_END_DATE),
                    Text("CONTRACTOR", &C::m_CONTRACTOR), Text("WORKER", &C::m_WORKER),
                    Text("REMARK", &C::m_REMARK)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"},
                          {" AND OBJ_TYPE = ", "OBJ_TYPE"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"START_DATE", "END_DATE"}},
    };
    return def;
}

const TableDef<CSlideRotateSet>& CSlideRotateSet::Def() {
    using C = CSlideRotateSet;
    // The only full table here without key terms: a row cannot be addressed through a key filter
    // built from this description, so callers have to select intervals with a filter of their own.
    // There are no gates either, so the four columns are expected in archives of any version.
    static const TableDef<C> def{
        .table = "KV_SLIDE_ROTATE",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("STATUS", &C::m_STATUS)},
        .archive = {.recordByName = true},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CFormationSet>;
// Needed even though this class is unregistered and has no archive row: AssignNewId() opens it
// through the CTableSet code instantiated here.
template class CTableSet<CFormationMaxIDSet>;
template class CTableSet<CBitRecordSet>;
template class CTableSet<CCasingStringSet>;
template class CTableSet<CAbandonmentPlugSet>;
template class CTableSet<CDrillingScheduleSet>;
template class CTableSet<CWorkScheduleSet>;
// A new table class needs a line in this list as well as the extern declaration in the header.
// With the declaration alone the code still compiles, but the link fails for want of the base
// class members.
template class CTableSet<CSlideRotateSet>;
