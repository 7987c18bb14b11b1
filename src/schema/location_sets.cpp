/*
 * Defines the table descriptions behind the location and steering sets: table name, columns paired
 * with the members that hold their values, key filter and, where given, archive settings. Each
 * Def() builds its description on the first call and returns the same object from then on, so all
 * sets of a class share it. The explicit instantiations at the end compile the shared base for the
 * seven classes.
 */
#include "schema/location_sets.h"

// The location tables bind every column as text (numbers too) and have no
// archive row; their key filters are written whatever the values, so an empty
// key reads "node_id = ''", which finds no row (empty texts are stored as NULL).

const TableDef<CNodeSet>& CNodeSet::Def() {
    using C = CNodeSet;
    // As a function-local static it is initialised once, safely across threads, and lives until
    // the program ends, so callers may keep the reference. It is also ready for a set constructed
    // as a global in another file, where initialisation order between files is open. The
    // designated initialisers must follow the order in which TableDef declares its members. Many
    // member pointers have the same type, so pairing node_y with m_node_x would compile and put
    // values in the wrong field.
    static const TableDef<C> def{
        .table = "nodes",
        .columns = {Text("node_id", &C::m_node_id), Text("loc_qual", &C::m_loc_qual),
                    NumAsText("longitude", &C::m_longitude), NumAsText("latitude", &C::m_latitude),
                    NumAsText("node_x", &C::m_node_x), NumAsText("node_z", &C::m_node_z),
                    Text("node_zone", &C::m_node_zone), NumAsText("node_y", &C::m_node_y),
                    Text("node_position", &C::m_node_position), Text("datum", &C::m_datum),
                    Text("map_projection", &C::m_map_projection)},
        .key = {.terms = {{"node_id = ", "node_id"}, {" AND loc_qual = ", "loc_qual"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// The key terms join into one filter, such as "n_node_id = 'N1' AND source = 'S' AND n_loc_qual =
// 'A' AND loc_obs_no = '1.0'". Every term but the first brings its own AND with a leading blank,
// so moving another term to the front means changing its text too. The columns all use Text
// because their members are QString, even those that may hold numbers.
const TableDef<CDLSNTSSet>& CDLSNTSSet::Def() {
    using C = CDLSNTSSet;
    static const TableDef<C> def{
        .table = "node_dls_nts",
        .columns = {Text("n_node_id", &C::m_n_node_id),
                    Text("source", &C::m_source),
                    Text("n_loc_qual", &C::m_n_loc_qual),
                    Text("loc_obs_no", &C::m_loc_obs_no),
                    Text("dls_range", &C::m_dls_range),
                    Text("meridian_dir", &C::m_meridian_dir),
                    Text("meridian", &C::m_meridian),
                    Text("township_modifier", &C::m_township_modifier),
                    Text("sixteenth", &C::m_sixteenth),
                    Text("range_modifier", &C::m_range_modifier),
                    Text("quarter_unit", &C::m_quarter_unit),
                    Text("prim_quadrangle", &C::m_prim_quadrangle),
                    Text("nts_unit", &C::m_nts_unit),
                    Text("nts_block", &C::m_nts_block),
                    Text("dls_township", &C::m_dls_township),
                    Text("legal_subdivision", &C::m_legal_subdivision),
                    Text("letter_quadrangle", &C::m_letter_quadrangle),
                    Text("loc_exception", &C::m_loc_exception),
                    Text("event_sequence", &C::m_event_sequence),
                    Text("dls_section", &C::m_dls_section)},
        .key = {.terms = {{"n_node_id = ", "n_node_id"},
                          {" AND source = ", "source"},
                          {" AND n_loc_qual = ", "n_loc_qual"},
                          {" AND loc_obs_no = ", "loc_obs_no"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// The key has no source term, unlike that of node_dls_nts. The two distances go through NumAsText
// because their members are CNumberText; the other members are QString and use Text.
const TableDef<CMetesBoundsSet>& CMetesBoundsSet::Def() {
    using C = CMetesBoundsSet;
    static const TableDef<C> def{
        .table = "node_m_b",
        .columns = {Text("n_node_id", &C::m_n_node_id), Text("n_loc_qual", &C::m_n_loc_qual),
                    Text("loc_obs_no", &C::m_loc_obs_no), Text("e_w_boundary", &C::m_e_w_boundary),
                    Text("e_w_dir", &C::m_e_w_dir), Text("n_s_boundary", &C::m_n_s_boundary),
                    NumAsText("n_s_dist", &C::m_n_s_dist), Text("surface_loc", &C::m_surface_loc),
                    Text("reference_loc", &C::m_reference_loc), Text("n_s_dir", &C::m_n_s_dir),
                    NumAsText("e_w_dist", &C::m_e_w_dist), Text("remark", &C::m_remark)},
        .key = {.terms = {{"n_node_id = ", "n_node_id"},
                          {" AND n_loc_qual = ", "n_loc_qual"},
                          {" AND loc_obs_no = ", "loc_obs_no"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// Gives a new row its observation number without asking the database for a free one, so it cannot
// fail and returns true in every case. Any earlier m_loc_obs_no is overwritten. The other two key
// fields, m_n_node_id and m_n_loc_qual, are left alone and must be filled by the caller; with the
// number constant, they alone keep new descriptions apart.
bool CMetesBoundsSet::AssignNewId() {
    m_loc_obs_no = QStringLiteral("1.0"); // non-empty, so written (not NULL)
    return true;
}

// Steering tables: keyed by the well alone, "UWI = '...' " with its trailing blank.

const TableDef<CSteerCurveSet>& CSteerCurveSet::Def() {
    using C = CSteerCurveSet;
    static const TableDef<C> def{
        .table = "KV_STEER_CURVES",
        .columns = {Text("UWI", &C::m_UWI), Text("LAYER", &C::m_LAYER), Text("ID", &C::m_ID),
                    Num("CLR", &C::m_CLR), Num("LINE_SIZE", &C::m_LINE_SIZE),
                    Num("LINE_TYPE", &C::m_LINE_TYPE), Num("LSCALE", &C::m_LSCALE),
                    Num("RSCALE", &C::m_RSCALE), Num("GRID_MIN", &C::m_GRID_MIN),
                    Num("GRID_MAJ", &C::m_GRID_MAJ), Num("NULL_VALUE", &C::m_NULL_VALUE, 2),
                    Num("SKIP_NULL", &C::m_SKIP_NULL), Text("REF_UWI", &C::m_REF_UWI)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
        // After loading, an empty NULL_VALUE becomes -999.25 and an empty SKIP_NULL 0.
        .archive = {.gates = {{"REF_UWI", "2016.0.2.0"}}},
    };
    return def;
}

// The rows of a well differ in their depths, yet none of these is in the key, so the filter takes
// in all reference rows of the well together. The gate on IN_ZONE carries a third value, "0",
// which the one on REF_UWI in KV_STEER_CURVES does without.
const TableDef<CSteerRefSet>& CSteerRefSet::Def() {
    using C = CSteerRefSet;
    static const TableDef<C> def{
        .table = "KV_STEER_REF",
        .columns = {Text("UWI", &C::m_UWI), Num("MD_DEPTH", &C::m_MD_DEPTH, 2),
                    Num("VS_DEPTH", &C::m_VS_DEPTH, 2), Num("DIP_ANGLE", &C::m_DIP_ANGLE, 2),
                    Num("AZIMUTH", &C::m_AZIMUTH, 2), Num("TYPE_OFFSET", &C::m_TYPE_OFFSET, 2),
                    Num("IN_ZONE", &C::m_IN_ZONE, 2), Num("OUT_ZONE", &C::m_OUT_ZONE, 2)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
        .archive = {.gates = {{"IN_ZONE", "2016.0.1.0", "0"}}},
    };
    return def;
}

// With no archive entry, the member keeps the default that TableDef gives it, whereas the location
// tables switch hasRow off explicitly.
const TableDef<CSteerZoneSet>& CSteerZoneSet::Def() {
    using C = CSteerZoneSet;
    static const TableDef<C> def{
        .table = "KV_STEER_ZONES",
        .columns = {Text("UWI", &C::m_UWI), Num("RSD_DEPTH", &C::m_RSD_DEPTH, 2),
                    Num("CLR", &C::m_CLR), Num("LINE_SIZE", &C::m_LINE_SIZE),
                    Num("LINE_TYPE", &C::m_LINE_TYPE), Text("LBLTXT", &C::m_LBLTXT),
                    Num("TOP_OF_ZONE", &C::m_TOP_OF_ZONE), Num("BASE_OF_ZONE", &C::m_BASE_OF_ZONE)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
    };
    return def;
}

// A segment is stored with both ends in the same row, as an MD pair and an RSD pair, and the key
// again covers all segments of the well. Archive settings stay at their default.
const TableDef<CSegmentSet>& CSegmentSet::Def() {
    using C = CSegmentSet;
    static const TableDef<C> def{
        .table = "KV_SEGMENTS",
        .columns = {Text("UWI", &C::m_UWI), Num("MD_TOP_DEPTH", &C::m_MD_TOP_DEPTH, 2),
                    Num("MD_BASE_DEPTH", &C::m_MD_BASE_DEPTH, 2),
                    Num("RSD_TOP_DEPTH", &C::m_RSD_TOP_DEPTH, 2),
                    Num("RSD_BASE_DEPTH", &C::m_RSD_BASE_DEPTH, 2),
                    Num("SEG_ANGLE", &C::m_SEG_ANGLE, 2), Num("SEG_AZIMUTH", &C::m_SEG_AZIMUTH, 2),
                    Num("SEG_THROW", &C::m_SEG_THROW, 2), Num("SEG_COLOR", &C::m_SEG_COLOR),
                    Num("SEG_ON", &C::m_SEG_ON)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI", KeyTerm::Always, " "}}},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CNodeSet>;
template class CTableSet<CDLSNTSSet>;
template class CTableSet<CMetesBoundsSet>;
template class CTableSet<CSteerCurveSet>;
template class CTableSet<CSteerRefSet>;
template class CTableSet<CSteerZoneSet>;
// An explicit instantiation compiles every member function of the base for the class, called or
// not, so an error in the template can surface here first. A set added to the header with an
// extern line needs its own line in this list.
template class CTableSet<CSegmentSet>;
