/*
 * Describes four curve tables to the shared recordset template: curve analyses with their fill
 * settings, the depth-ranged scales of an analysis, and groups of curves with their members. Each
 * Def() returns one static object built on first use. The tables join through their keys: an
 * analysis and its scales share UWI and ID, a group and its member curves share UWI and GROUP_ID.
 */
#include "schema/curve_analysis_sets.h"

const TableDef<CCurveAnalysisSet>& CCurveAnalysisSet::Def() {
    using C = CCurveAnalysisSet;
    // One analysis is addressed by well and ID together, and both terms are unconditional. The
    // guard is ID, since the well alone would not single out a record.
    static const TableDef<C> def{
        .table = "KV_CURVE_ANALYSIS",
        .columns = {Text("UWI", &C::m_UWI), Num("ID", &C::m_ID),
                    Text("CURVE_1_ID", &C::m_CURVE_1_ID), Text("CURVE_2_ID", &C::m_CURVE_2_ID),
                    Text("ANALYSIS_METHOD", &C::m_ANALYSIS_METHOD),
                    Text("ANALYSIS_MODE", &C::m_ANALYSIS_MODE),
                    Num("AREA_FILL_FG_COLOR", &C::m_AREA_FILL_FG_COLOR),
                    Num("FILL_TO_VALUE", &C::m_FILL_TO_VALUE, 5),
                    Num("AREA_FILL_BG_COLOR", &C::m_AREA_FILL_BG_COLOR),
                    Num("SURROUND_CURVE_WIDTH", &C::m_SURROUND_CURVE_WIDTH, 2),
                    Text("AREA_FILL_MAJOR_ROCK_TYPE", &C::m_AREA_FILL_MAJOR_ROCK_TYPE),
                    Text("AREA_FILL_ROCK_MODIFIER", &C::m_AREA_FILL_ROCK_MODIFIER),
                    Text("AREA_FILL_ROCK_COLOR", &C::m_AREA_FILL_ROCK_COLOR)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"UWI", "3.3"}}},
    };
    return def;
}

const TableDef<CCurveAnalysisScaleSet>& CCurveAnalysisScaleSet::Def() {
    using C = CCurveAnalysisScaleSet;
    // Holds several rows per analysis, one for each depth range, so the key is not marked
    // OneRecord. With ID empty its term is dropped and the filter covers the scales of all
    // analyses in the well.
    static const TableDef<C> def{
        .table = "KV_CURVE_ANALYSIS_SCALE",
        .columns = {Text("UWI", &C::m_UWI), Num("ID", &C::m_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("BACKUP_SCALE_TYPE", &C::m_BACKUP_SCALE_TYPE),
                    Num("LEFT_SCALE", &C::m_LEFT_SCALE, 5), Num("RIGHT_SCALE", &C::m_RIGHT_SCALE, 5)},
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID", KeyTerm::IfNotEmpty}}},
    };
    return def;
}

const TableDef<CMultiArrayGroupSet>& CMultiArrayGroupSet::Def() {
    using C = CMultiArrayGroupSet;
    // GROUP_ID is the key; the ID column is plain data and takes no part in the filter.
    // RIGHT_SCALE is bound before LEFT_SCALE, the reverse of the scale table above, so column
    // lists should not be copied between the two.
    static const TableDef<C> def{
        .table = "KV_MULTICURVE_ARRAY_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("RIGHT_SCALE", &C::m_RIGHT_SCALE, 5), Num("LEFT_SCALE", &C::m_LEFT_SCALE, 5),
                    Text("UNITS", &C::m_UNITS), Text("ID", &C::m_ID), Num("FROM_RGB", &C::m_FROM_RGB),
                    Num("TO_RGB", &C::m_TO_RGB), Text("REMARK", &C::m_REMARK),
                    Num("MID_RGB", &C::m_MID_RGB)},
        .key = {.terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"MID_RGB", "2015.0.0.1"}}},
    };
    return def;
}

const TableDef<CMultiArraySet>& CMultiArraySet::Def() {
    using C = CMultiArraySet;
    // With GROUP_ID empty the filter widens to the members of every group in the well.
    static const TableDef<C> def{
        .table = "KV_MULTICURVE_ARRAY",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Text("CURVE_ID", &C::m_CURVE_ID), Num("SEQ", &C::m_SEQ)},
        // Selects every member curve of the group.
        .key = {.terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty}}},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CCurveAnalysisSet>;
template class CTableSet<CCurveAnalysisScaleSet>;
template class CTableSet<CMultiArrayGroupSet>;
template class CTableSet<CMultiArraySet>;
