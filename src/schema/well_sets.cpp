/*
 * Describes the KV_WELL tables of wells, well sections and cores to the shared table-set template,
 * as data rather than as code for each table. Every class hands out one static definition through
 * Def(), which pairs column names with its own members and adds the key, the start values and the
 * archive rules. The objects hold the current values, while the definition is shared and constant.
 * CWellSet fills itself from its definition by calling InitFromDef() in its constructor. The
 * explicit instantiations at the end provide the template's code for these classes.
 */
#include "schema/well_sets.h"

// ---------------------------------------------------------------- KV_WELL

CWellSet::CWellSet(CDynaDatabase* db) : CTableSet(db) { InitFromDef(); }

// Each entry pairs a column with a pointer to member, not with an address, so one definition
// serves every CWellSet object. UTM_NORTH, UTM_EAST and RIG_NO are the numbers given no start
// value of -1. The key joins its text to the quoted member: a UWI of W1 gives UWI = 'W1'. The
// names UWI and STORAGE_UNITS also stand as literals in the SQL of StoredWellUnits() and the
// kv_well_units helper, so renaming either column here means changing those too.
const TableDef<CWellSet>& CWellSet::Def() {
    using C = CWellSet;
    // Most numbers of a new well start at -1 (unknown), also those with 2 decimals.
    static const TableDef<C> def{
        .table = "KV_WELL",
        .columns =
            {
                Text("UWI", &C::m_UWI),
                Text("STORAGE_UNITS", &C::m_STORAGE_UNITS),
                Text("AGENT", &C::m_AGENT),
                Text("LICENSEE", &C::m_LICENSEE),
                Text("OPERATOR", &C::m_OPERATOR),
                Text("SURFACE_LONGITUDE", &C::m_SURFACE_LONGITUDE),
                Text("SURFACE_LATITUDE", &C::m_SURFACE_LATITUDE),
                Text("SURFACE_NS", &C::m_SURFACE_NS),
                Text("SURFACE_EW", &C::m_SURFACE_EW),
                Text("BASE_LONGITUDE", &C::m_BASE_LONGITUDE),
                Text("BASE_LATITUDE", &C::m_BASE_LATITUDE),
                Text("BASE_NS", &C::m_BASE_NS),
                Text("BASE_EW", &C::m_BASE_EW),
                Text("TERMINATING_FORM", &C::m_TERMINATING_FORM),
                Text("CONFIDENTIAL_FORM", &C::m_CONFIDENTIAL_FORM),
                Text("ASSIGNED_FIELD", &C::m_ASSIGNED_FIELD),
                Num("CONF_INDEX_RATIO", &C::m_CONF_INDEX_RATIO, 0, "-1"),
                Num("CONF_INDEX_LEVEL", &C::m_CONF_INDEX_LEVEL, 0, "-1"),
                Num("WHIPSTOCK_DEPTH", &C::m_WHIPSTOCK_DEPTH, 0, "-1"),
                Text("WELL_NO", &C::m_WELL_NO),
                Text("WELL_NAME", &C::m_WELL_NAME),
                Text("WATER_DEPTH_REF", &C::m_WATER_DEPTH_REF),
                Num("WATER_DEPTH", &C::m_WATER_DEPTH, 0, "-1"),
                Num("TVD_DEPTH", &C::m_TVD_DEPTH, 2, "-1"),
                Date("SPUD_DATE", &C::m_SPUD_DATE),
                Text("SHORT_NAME", &C::m_SHORT_NAME),
                Date("RIG_RELEASE_DATE", &C::m_RIG_RELEASE_DATE),
                Num("REF_ELEV", &C::m_REF_ELEV, 0, "-1"),
                Text("PROVINCE_STATE", &C::m_PROVINCE_STATE),
                Text("PROPRIETARY_IND", &C::m_PROPRIETARY_IND),
                Num("PLUGBACK_DEPTH", &C::m_PLUGBACK_DEPTH, 0, "-1"),
                Text("PLOT_SYMBOL", &C::m_PLOT_SYMBOL),
                Text("DISTRICT", &C::m_DISTRICT),
                Text("DISCOVERY_IND", &C::m_DISCOVERY_IND),
                Text("DEVIATION_IND", &C::m_DEVIATION_IND),
                Text("COUNTY", &C::m_COUNTY),
                Text("COUNTRY", &C::m_COUNTRY),
                Text("CONFIDLTY_TYPE", &C::m_CONFIDLTY_TYPE),
                Date("CONFIDLTY_RM_DATE", &C::m_CONFIDLTY_RM_DATE),
                Text("CONFIDLTY_IND", &C::m_CONFIDLTY_IND),
                Text("PLOT_NAME", &C::m_PLOT_NAME),
                Text("ORIGINAL_UNITS", &C::m_ORIGINAL_UNITS),
                Text("LEASE_NUMBER", &C::m_LEASE_NUMBER),
                Text("LEASE_NAME", &C::m_LEASE_NAME),
                Num("KB_ELEV", &C::m_KB_ELEV, 0, "-1"),
                Text("INITIAL_CLASS", &C::m_INITIAL_CLASS),
                Text("HOLE_DIRECTION", &C::m_HOLE_DIRECTION),
                Num("GROUND_ELEV", &C::m_GROUND_ELEV, 0, "-1"),
                Text("GOVT_ASSIGN_NUMBER", &C::m_GOVT_ASSIGN_NUMBER),
                Text("GEOLOGIC_PROVINCE", &C::m_GEOLOGIC_PROVINCE),
                Date("FINAL_DRILL_DATE", &C::m_FINAL_DRILL_DATE),
                Text("FIELD_POOL_WILDCAT", &C::m_FIELD_POOL_WILDCAT),
                Text("FAULTED_IND", &C::m_FAULTED_IND),
                Text("ELEVATION_REF", &C::m_ELEVATION_REF),
                Num("DRILL_TOTAL_DEPTH", &C::m_DRILL_TOTAL_DEPTH, 2, "-1"),
                Text("DISTRICT_NUMBER", &C::m_DISTRICT_NUMBER),
                Num("CONFIDLTY_DEPTH", &C::m_CONFIDLTY_DEPTH, 0, "-1"),
                Num("CASING_FLANGE_ELEV", &C::m_CASING_FLANGE_ELEV, 0, "-1"),
                Num("CONFIDENCE_INDEX", &C::m_CONFIDENCE_INDEX, 0, "-1"),
                Text("CLASS", &C::m_CLASS),
                Num("CUT", &C::m_CUT, 0, "-1"),
                Num("FILL", &C::m_FILL, 0, "-1"),
                Num("KB_TO_GROUND", &C::m_KB_TO_GROUND, 0, "-1"),
                Num("STEEL_LINE_DEPTH", &C::m_STEEL_LINE_DEPTH, 2, "-1"),
                Num("STEEL_LINE_TVD", &C::m_STEEL_LINE_TVD, 2, "-1"),
                Num("LOGGER_DEPTH", &C::m_LOGGER_DEPTH, 2, "-1"),
                Num("LOGGER_TVD", &C::m_LOGGER_TVD, 2, "-1"),
                Text("REMARK", &C::m_REMARK, 40000),
                Text("WELL_STATUS", &C::m_WELL_STATUS),
                Num("UTM_NORTH", &C::m_UTM_NORTH, 2),
                Num("UTM_EAST", &C::m_UTM_EAST, 2),
                Text("HOLE_ID", &C::m_HOLE_ID),
                Text("ICP_LONGITUDE", &C::m_ICP_LONGITUDE),
                Text("ICP_LATITUDE", &C::m_ICP_LATITUDE),
                Text("ICP_NS", &C::m_ICP_NS),
                Text("ICP_EW", &C::m_ICP_EW),
                Num("RIG_NO", &C::m_RIG_NO),
                Text("SURFACE_LOCATION", &C::m_SURFACE_LOCATION),
            },
        // Not guarded: an empty UWI gives UWI = '', which matches no row.
        .key = {.terms = {{"UWI = ", "UWI"}}},
        .primaryKey = {"UWI"},
        .archive = {.gates = {{"WELL_STATUS", "3.1"},
                              {"UTM_NORTH", "7.1.0.0"},
                              {"ICP_LONGITUDE", "9.0.0.9"},
                              {"RIG_NO", "10.0.0.0"},
                              {"SURFACE_LOCATION", "12.0.0.0"}},
                    .clampDates = {"RIG_RELEASE_DATE", "SPUD_DATE", "CONFIDLTY_RM_DATE",
                                   "FINAL_DRILL_DATE"}},
    };
    // The definition is built on the first call, once even when threads race for it, and lives
    // until the program ends, so the returned reference can be kept. Being const, it cannot be
    // adjusted for a single object.
    return def;
}

// Gives the columns whose wording differs from what their name suggests: AGENT is shown as the
// drilling contractor and LICENSEE as the oil company. Only the wording changes here; the column
// names in Def() and in the SQL stay as they are.
QString CWellSet::GetFieldCaption(const QString& column) {
    // The comparison is exact, so "agent" in lower case finds no caption, unlike IsWellKey() in
    // the access policies, which ignores case.
    if (column == QLatin1String("AGENT"))
        return QStringLiteral("Drilling Contractor");
    if (column == QLatin1String("LICENSEE"))
        return QStringLiteral("Oil Company");
    // Any other column, OPERATOR for example, gets a null string, for which isEmpty() is true. It
    // means that this class has no wording of its own for the column, not that the column is
    // unknown.
    return {};
}

// These four members have no column in Def(), so loading a row through the definition cannot
// overwrite them. Without this reset they would carry the values of one well over to the next. A
// member added to the class without a column belongs here as well.
void CWellSet::ResetUnboundMembers() {
    m_nUser1 = 0;
    m_nUser2 = 0;
    m_nUser3 = 0;
    m_strUser.clear();
}

// ------------------------------------------------------ KV_WELL_2 and _3

const TableDef<CWell2Set>& CWell2Set::Def() {
    using C = CWell2Set;
    // Only the UWI is bound. No key or primary key is given, so both keep the defaults of their
    // types, unlike KV_WELL, which spells out its UWI term.
    static const TableDef<C> def{
        .table = "KV_WELL_2",
        .columns = {Text("UWI", &C::m_UWI)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CWell3Set>& CWell3Set::Def() {
    using C = CWell3Set;
    // Same shape as KV_WELL_2, but a definition of its own, since TableDef is typed by the class
    // whose members it points to.
    static const TableDef<C> def{
        .table = "KV_WELL_3",
        .columns = {Text("UWI", &C::m_UWI)},
        .archive = {.hasRow = false},
    };
    return def;
}

// -------------------------------------------------------- KV_WELL_SECTION

const TableDef<CWellSectionSet>& CWellSectionSet::Def() {
    using C = CWellSectionSet;
    // The depths come in top and base pairs for four sections (VERT, BUILD, HORZ and TODAY), each
    // with 2 decimals. Unlike the depths of KV_WELL they name no start value, so -1 should not be
    // taken as their mark for unknown.
    static const TableDef<C> def{
        .table = "KV_WELL_SECTION",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("VERT_PRINT_TOP_DEPTH", &C::m_VERT_PRINT_TOP_DEPTH, 2),
                    Num("VERT_PRINT_BASE_DEPTH", &C::m_VERT_PRINT_BASE_DEPTH, 2),
                    Num("BUILD_PRINT_TOP_DEPTH", &C::m_BUILD_PRINT_TOP_DEPTH, 2),
                    Num("BUILD_PRINT_BASE_DEPTH", &C::m_BUILD_PRINT_BASE_DEPTH, 2),
                    Num("HORZ_PRINT_TOP_DEPTH", &C::m_HORZ_PRINT_TOP_DEPTH, 2),
                    Num("HORZ_PRINT_BASE_DEPTH", &C::m_HORZ_PRINT_BASE_DEPTH, 2),
                    Num("TODAY_PRINT_TOP_DEPTH", &C::m_TODAY_PRINT_TOP_DEPTH, 2),
                    Num("TODAY_PRINT_BASE_DEPTH", &C::m_TODAY_PRINT_BASE_DEPTH, 2)},
        // The base key filter (the current filter) applies. One row per well:
        // the sections printing and its dialog read.
        .key = {.selects = KeyDef::OneRecord},
        .archive = {.recordByName = true},
        .rowName = "well section",
        .rowsName = "well sections",
    };
    return def;
}

// ----------------------------------------------------------- KV_WELL_CORE

const TableDef<CWellCoreSet>& CWellCoreSet::Def() {
    using C = CWellCoreSet;
    // A core is found by its well and its ID together: UWI W1 and ID 2 give UWI = 'W1' AND ID =
    // '2'. The second term brings its own leading AND, so the order of the terms matters. The
    // guard is on ID, whereas the key of KV_WELL has none. Diameters and the hole size keep 3
    // decimals, depths 2.
    static const TableDef<C> def{
        .table = "KV_WELL_CORE",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("ID", &C::m_ID),
                    Date("CORING_DATE", &C::m_CORING_DATE),
                    Text("FORMATION", &C::m_FORMATION),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("RECOVERED_AMOUNT", &C::m_RECOVERED_AMOUNT, 2),
                    Num("DIAMETER", &C::m_DIAMETER, 3),
                    Text("CORING_COMPANY", &C::m_CORING_COMPANY),
                    Text("CORING_REPS", &C::m_CORING_REPS),
                    Text("BIT_MAKE", &C::m_BIT_MAKE),
                    Text("BIT_TYPE", &C::m_BIT_TYPE),
                    Text("BIT_SERIAL_NO", &C::m_BIT_SERIAL_NO),
                    Num("BIT_OUTSIDE_DIAM", &C::m_BIT_OUTSIDE_DIAM, 3),
                    Num("HOLE_SIZE", &C::m_HOLE_SIZE, 3),
                    Text("REMARK", &C::m_REMARK, 40000),
                    Text("KV_DIGITAL_CURVE_ID", &C::m_KV_DIGITAL_CURVE_ID),
                    Num("FILL_RGB", &C::m_FILL_RGB)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"FILL_RGB", "12.0.0.0", "0"}}, .clampDates = {"CORING_DATE"}},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CWellSet>;
template class CTableSet<CWell2Set>;
template class CTableSet<CWell3Set>;
template class CTableSet<CWellSectionSet>;
// A further class that the header declares extern needs its own line here, or the program fails to
// link when other files use the template's members for it.
template class CTableSet<CWellCoreSet>;
