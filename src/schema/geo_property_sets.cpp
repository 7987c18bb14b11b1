#include "schema/geo_property_sets.h"

const TableDef<CGeoPermeabilitySet>& CGeoPermeabilitySet::Def() {
    using C = CGeoPermeabilitySet;
    static const TableDef<C> def{
        .table = "KV_GEO_PERMEABILITY",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("GROUP_ID", &C::m_GROUP_ID),
                    Text("PERMEABILITY_TYPE", &C::m_PERMEABILITY_TYPE)},
        // The whole row came with 5.1.1; older archives hold none of it.
        .archive = {.order = {"UWI", "TOP_DEPTH", "BASE_DEPTH", "PERMEABILITY_TYPE", "GROUP_ID"},
                    .gates = {{"UWI", "5.1.1"}}},
    };
    return def;
}

const TableDef<COilStainSet>& COilStainSet::Def() {
    using C = COilStainSet;
    static const TableDef<C> def{
        .table = "KV_OIL_STAINS",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Num("COLOR", &C::m_COLOR),
                    Text("TYPE", &C::m_TYPE), Num("GROUP_ID", &C::m_GROUP_ID)},
        // After loading, an empty TYPE becomes "None" (after-load step).
        .archive = {.gates = {{"UWI", "5.0"}}},
        .rowName = "oil stain",
        .rowsName = "oil stains",
    };
    return def;
}

const TableDef<CRockPropertySet>& CRockPropertySet::Def() {
    using C = CRockPropertySet;
    static const TableDef<C> def{
        .table = "KV_ROCK_PROPERTY",
        .columns = {Num("ID", &C::m_ID), Text("NAME", &C::m_NAME)},
        .primaryKey = {"ID"},
        .archive = {.hasRow = false},
    };
    return def;
}

void CRockPropertySet::BuildKeyFilter() {
    m_keyFilter.clear();
    if (m_ID.IsNull())
        return;
    // A text that is no number matches nothing (and is never pasted into SQL).
    const QString value = tabledef::NumberValueSql(m_ID);
    m_keyFilter = value == QLatin1String("NULL") ? QStringLiteral("ID = NULL")
                                                 : QStringLiteral("ID = '") + value + QLatin1Char('\'');
}

const TableDef<CNBRSymbolSet>& CNBRSymbolSet::Def() {
    using C = CNBRSymbolSet;
    static const TableDef<C> def{
        .table = "KV_NBR_SYMBOL",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Num("POS_X", &C::m_POS_X, 5),
                    Text("LONG_FORM", &C::m_LONG_FORM), Text("SHORT_FORM", &C::m_SHORT_FORM),
                    Text("CATEGORY", &C::m_CATEGORY), Num("ABUNDANCE", &C::m_ABUNDANCE),
                    Text("BED_RESTRICTED", &C::m_BED_RESTRICTED), Text("IS_GENERIC", &C::m_IS_GENERIC)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {"  AND BASE_DEPTH = ", "BASE_DEPTH"}}},
        // After loading, empty SHORT_FORM and then LONG_FORM become "MT"
        // (after-load step, before the row is recorded by name).
        .archive = {.gates = {{"ABUNDANCE", "5.2.0", "0"},
                              {"BED_RESTRICTED", "7.0.0.0", "n"},
                              {"IS_GENERIC", "10.0.0.7", "n"}},
                    .recordByName = true},
    };
    return def;
}

void CNBRSymbolSet::BuildKeyFilter() {
    m_keyFilter.clear();
    if (m_BASE_DEPTH.IsNull())
        return;
    CTableSet::BuildKeyFilter();
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CGeoPermeabilitySet>;
template class CTableSet<COilStainSet>;
template class CTableSet<CRockPropertySet>;
template class CTableSet<CNBRSymbolSet>;
