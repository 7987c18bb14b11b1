/*
 * Describes the tables for percent layers and detailed lithology, so that the shared CTableSet
 * code can read, write and archive them. The sets differ mainly in their keys. A percent layer's
 * key covers all its intervals, lithology groups and scale ranges are picked as single records,
 * and fills, lithology polygons and accessories define no key at all. Only the scale ranges add
 * code of their own, a check made before the key condition is built.
 */
#include "schema/percent_lith_sets.h"

const TableDef<CPercentSet>& CPercentSet::Def() {
    using C = CPercentSet;
    // The depths are not part of the key, so intervals 100 to 110 and 110 to 125 with the same UWI
    // and ID are both selected. Code that uses this key must expect several rows, and a delete
    // through it would cover the whole layer.
    static const TableDef<C> def{
        .table = "KV_PERCENT_LAYER",
        .columns = {Text("ID", &C::m_ID), Text("UWI", &C::m_UWI),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("PCTVAL", &C::m_PCTVAL)},
        // Selects every interval of the percent layer, not one row.
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}},
    };
    return def;
}

const TableDef<CPercentFillSet>& CPercentFillSet::Def() {
    using C = CPercentFillSet;
    // Each colour is held as separate red, green and blue numbers, so a colour is complete only
    // when its three columns are set together.
    static const TableDef<C> def{
        .table = "KV_PERCENT_FILL",
        .columns = {Text("ID", &C::m_ID), Text("LOG_ID", &C::m_LOG_ID),
                    Num("BG_COLOR_RED", &C::m_BG_COLOR_RED), Num("BG_COLOR_GREEN", &C::m_BG_COLOR_GREEN),
                    Num("BG_COLOR_BLUE", &C::m_BG_COLOR_BLUE), Num("FG_COLOR_RED", &C::m_FG_COLOR_RED),
                    Num("FG_COLOR_GREEN", &C::m_FG_COLOR_GREEN), Num("FG_COLOR_BLUE", &C::m_FG_COLOR_BLUE),
                    Text("PATTERN", &C::m_PATTERN), Text("GRADIENT", &C::m_GRADIENT)},
        // Archives before 7.1 carry ten texts of an older layout: they are read
        // and the row is then emptied (after-load step).
    };
    return def;
}

const TableDef<CDetLithologyGroupSet>& CDetLithologyGroupSet::Def() {
    using C = CDetLithologyGroupSet;
    // OneRecord marks the key as naming a single row; UWI and GROUP_ID are the whole table, so
    // there is nothing further to tell rows apart.
    static const TableDef<C> def{
        .table = "KV_DET_LITHOLOGY_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID)},
        .key = {.guard = "GROUP_ID",
                .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.recordByName = true},
    };
    return def;
}

const TableDef<CDetLithologySet>& CDetLithologySet::Def() {
    using C = CDetLithologySet;
    // The numbered MD and TVD columns are pairs, one pair for each polygon corner. No key is
    // given, so callers must supply their own condition to select a group's polygons.
    static const TableDef<C> def{
        .table = "KV_DET_LITHOLOGY",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("MD_1", &C::m_MD_1, 2), Num("TVD_1", &C::m_TVD_1, 2),
                    Num("MD_2", &C::m_MD_2, 2), Num("TVD_2", &C::m_TVD_2, 2),
                    Num("MD_3", &C::m_MD_3, 2), Num("TVD_3", &C::m_TVD_3, 2),
                    Num("MD_4", &C::m_MD_4, 2), Num("TVD_4", &C::m_TVD_4, 2),
                    Text("MAJOR_ROCK_TYPE", &C::m_MAJOR_ROCK_TYPE),
                    Text("ROCK_MODIFIER", &C::m_ROCK_MODIFIER), Text("COLOR", &C::m_COLOR),
                    Num("SEQ_NO", &C::m_SEQ_NO)},
        // After loading: GROUP_ID in capitals under ORACLE, and the old shale
        // colour words of archives before 3.3 become "grn" (after-load steps).
        .archive = {.recordByName = true},
    };
    return def;
}

const TableDef<CDetLithScaleSet>& CDetLithScaleSet::Def() {
    using C = CDetLithScaleSet;
    // Both depths belong to the key, since one group can have many scale ranges. The guard names
    // only TOP_DEPTH; BuildKeyFilter adds the test for BASE_DEPTH.
    static const TableDef<C> def{
        .table = "KV_DET_LITHOLOGY_SCALE",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("BACKUP_SCALE_TYPE", &C::m_BACKUP_SCALE_TYPE),
                    Num("LEFT_SCALE", &C::m_LEFT_SCALE, 5), Num("RIGHT_SCALE", &C::m_RIGHT_SCALE, 5)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"},
                          {" AND GROUP_ID = ", "GROUP_ID"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {"  AND BASE_DEPTH = ", "BASE_DEPTH"}}, .selects = KeyDef::OneRecord},
        .archive = {.recordByName = true},
    };
    return def;
}

// Extends the guard to a second column. With top 100 and no base the filter stays empty; with top
// 100 and base 150 the base class builds the condition from all four terms.
void CDetLithScaleSet::BuildKeyFilter() {
    // Cleared before the test, so an early return cannot leave the filter of the previous row in
    // place.
    m_keyFilter.clear();
    if (m_BASE_DEPTH.IsNull())
        return;
    CTableSet::BuildKeyFilter();
}

const TableDef<CDetAccessorySet>& CDetAccessorySet::Def() {
    using C = CDetAccessorySet;
    // The string is the table's name in the database and must keep its spelling, though the class
    // spells the word differently.
    static const TableDef<C> def{
        .table = "KV_DET_ACCESSARY",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("MD", &C::m_MD, 2), Num("TVD", &C::m_TVD, 2),
                    Text("CATEGORY", &C::m_CATEGORY), Text("OBJ_TYPE", &C::m_OBJ_TYPE)},
        .archive = {.recordByName = true},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CPercentSet>;
template class CTableSet<CPercentFillSet>;
template class CTableSet<CDetLithologyGroupSet>;
template class CTableSet<CDetLithologySet>;
template class CTableSet<CDetLithScaleSet>;
template class CTableSet<CDetAccessorySet>;
