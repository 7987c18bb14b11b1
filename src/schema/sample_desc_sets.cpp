/*
 * Binds the columns of three database tables or views, plus one aggregate query, to the member
 * fields of four recordset classes. Each definition is a function-local static that is built on
 * the first call and shared by later callers through a const reference, so the objects of one
 * class work from a single description. The definitions are plain data: SQL column names, pointers
 * to members and, for the two editable tables, the pieces of a key condition. The explicit
 * instantiations at the end supply the base template code that the header promises with its extern
 * declarations.
 */
#include "schema/sample_desc_sets.h"

// A row is identified by well, both depths and rock type, so one sample interval can hold several
// rows as long as their rock types differ. Each key term pairs a piece of SQL with the column
// whose value follows it. The pieces carry their own " AND " with its spaces, and the first has
// none, so in the order given they read UWI = value AND TOP_DEPTH = value AND BASE_DEPTH = value
// AND ROCK_TYPE = value. Moving a term to the front therefore means changing its text too.
const TableDef<CSampleDescSet>& CSampleDescSet::Def() {
    using C = CSampleDescSet;
    // Text() entries point at QString members and Num() entries at CNumberText members. The
    // compiler can't notice two members of the same type being swapped: binding CLR_PREFIX_CMT to
    // m_CLS_PREFIX_CMT would build and put the values in the wrong field. Designated initialisers
    // must also keep the order in which TableDef declares its members, so a new setting can't be
    // inserted just anywhere. Only the two depths pass a third argument to Num(), and only
    // SAMPLE_DESC passes one to Text().
    static const TableDef<C> def{
        .table = "KV_SAMPLE_DESCRIPTION",
        .columns = {Text("UWI", &C::m_UWI),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("ROCK_TYPE", &C::m_ROCK_TYPE),
                    Num("ROCK_PCT", &C::m_ROCK_PCT),
                    Text("DRILLED_SECTION", &C::m_DRILLED_SECTION),
                    Text("SAMPLE_ID", &C::m_SAMPLE_ID),
                    Text("CLR_INTENSITY_FROM", &C::m_CLR_INTENSITY_FROM),
                    Text("CLR_INTENSITY_TO", &C::m_CLR_INTENSITY_TO),
                    Text("CLR_ADJ", &C::m_CLR_ADJ),
                    Text("COLOR", &C::m_COLOR),
                    Text("LUSTER_FROM", &C::m_LUSTER_FROM),
                    Text("LUSTER_TO", &C::m_LUSTER_TO),
                    Text("WEATHERED_IND", &C::m_WEATHERED_IND),
                    Text("DRY_IND", &C::m_DRY_IND),
                    Text("CLR_DISTRIBUTION", &C::m_CLR_DISTRIBUTION),
                    Text("DOMINANT_CLR_IND", &C::m_DOMINANT_CLR_IND),
                    Num("CLR_PCT", &C::m_CLR_PCT),
                    Text("GRN_SIZE_FROM", &C::m_GRN_SIZE_FROM),
                    Text("GRN_SIZE_TO", &C::m_GRN_SIZE_TO),
                    Text("GRN_SIZE_SCALE_SOURCE", &C::m_GRN_SIZE_SCALE_SOURCE),
                    Text("GRN_SIZE_TYPE_IND", &C::m_GRN_SIZE_TYPE_IND),
                    Text("GRN_SIZE_COARSENING_SEQ", &C::m_GRN_SIZE_COARSENING_SEQ),
                    Text("CLASS", &C::m_CLASS),
                    Text("CLASS_MODIFIER", &C::m_CLASS_MODIFIER),
                    Text("CLASS_SOURCE", &C::m_CLASS_SOURCE),
                    Text("SORTING", &C::m_SORTING),
                    Text("ROUNDING", &C::m_ROUNDING),
                    Text("PERM_GRADE", &C::m_PERM_GRADE),
                    Num("PERM_FROM", &C::m_PERM_FROM),
                    Num("PERM_TO", &C::m_PERM_TO),
                    Num("FRAMEWORK_PCT", &C::m_FRAMEWORK_PCT),
                    Text("OIL_STAIN_TYPE", &C::m_OIL_STAIN_TYPE),
                    Text("OIL_STAIN_DISTRIBUTION", &C::m_OIL_STAIN_DISTRIBUTION),
                    Num("OIL_STAIN_FROM", &C::m_OIL_STAIN_FROM),
                    Num("OIL_STAIN_TO", &C::m_OIL_STAIN_TO),
                    Text("OIL_STAIN_INTENSITY_FROM", &C::m_OIL_STAIN_INTENSITY_FROM),
                    Text("OIL_STAIN_INTENSITY_TO", &C::m_OIL_STAIN_INTENSITY_TO),
                    Text("OIL_STAIN_COLOR_ADJ", &C::m_OIL_STAIN_COLOR_ADJ),
                    Text("OIL_STAIN_COLOR", &C::m_OIL_STAIN_COLOR),
                    Text("OIL_FLUOR_INTENSITY_FROM", &C::m_OIL_FLUOR_INTENSITY_FROM),
                    Text("OIL_FLUOR_INTENSITY_TO", &C::m_OIL_FLUOR_INTENSITY_TO),
                    Text("OIL_FLUOR_COLOR_ADJ", &C::m_OIL_FLUOR_COLOR_ADJ),
                    Text("OIL_FLUOR_COLOR", &C::m_OIL_FLUOR_COLOR),
                    Text("OIL_CUTFL_CUT_RATE", &C::m_OIL_CUTFL_CUT_RATE),
                    Text("OIL_CUTFL_CUT_TYPE", &C::m_OIL_CUTFL_CUT_TYPE),
                    Text("OIL_CUTFL_INTENSITY_FROM", &C::m_OIL_CUTFL_INTENSITY_FROM),
                    Text("OIL_CUTFL_INTENSITY_TO", &C::m_OIL_CUTFL_INTENSITY_TO),
                    Text("OIL_CUTFL_COLOR_ADJ", &C::m_OIL_CUTFL_COLOR_ADJ),
                    Text("OIL_CUTFL_COLOR", &C::m_OIL_CUTFL_COLOR),
                    Text("OIL_HYDROCARBON_TYPE", &C::m_OIL_HYDROCARBON_TYPE),
                    Text("OIL_DEAD_DISTRIBUTION", &C::m_OIL_DEAD_DISTRIBUTION),
                    Num("OIL_DEAD_FROM", &C::m_OIL_DEAD_FROM),
                    Num("OIL_DEAD_TO", &C::m_OIL_DEAD_TO),
                    Text("OIL_DEAD_INTENSITY_FROM", &C::m_OIL_DEAD_INTENSITY_FROM),
                    Text("OIL_DEAD_INTENSITY_TO", &C::m_OIL_DEAD_INTENSITY_TO),
                    Text("OIL_DEAD_COLOR_ADJ", &C::m_OIL_DEAD_COLOR_ADJ),
                    Text("OIL_DEAD_COLOR", &C::m_OIL_DEAD_COLOR),
                    Text("OIL_MINFL_INTENSITY_FROM", &C::m_OIL_MINFL_INTENSITY_FROM),
                    Text("OIL_MINFL_INTENSITY_TO", &C::m_OIL_MINFL_INTENSITY_TO),
                    Text("OIL_MINFL_COLOR_ADJ", &C::m_OIL_MINFL_COLOR_ADJ),
                    Text("OIL_MINFL_COLOR", &C::m_OIL_MINFL_COLOR),
                    Num("TOTAL_POROSITY_FROM", &C::m_TOTAL_POROSITY_FROM),
                    Num("TOTAL_POROSITY_TO", &C::m_TOTAL_POROSITY_TO),
                    Num("TOTAL_CEMENT_FROM", &C::m_TOTAL_CEMENT_FROM),
                    Num("TOTAL_CEMENT_TO", &C::m_TOTAL_CEMENT_TO),
                    Num("TOTAL_MATRIX_FROM", &C::m_TOTAL_MATRIX_FROM),
                    Num("TOTAL_MATRIX_TO", &C::m_TOTAL_MATRIX_TO),
                    Num("TOTAL_DIAGENESIS_FROM", &C::m_TOTAL_DIAGENESIS_FROM),
                    Num("TOTAL_DIAGENESIS_TO", &C::m_TOTAL_DIAGENESIS_TO),
                    Text("RCK_PREFIX_CMT", &C::m_RCK_PREFIX_CMT),
                    Text("RCK_SUFFIX_CMT", &C::m_RCK_SUFFIX_CMT),
                    Text("GRN_PREFIX_CMT", &C::m_GRN_PREFIX_CMT),
                    Text("GRN_SUFFIX_CMT", &C::m_GRN_SUFFIX_CMT),
                    Text("SRT_PREFIX_CMT", &C::m_SRT_PREFIX_CMT),
                    Text("SRT_SUFFIX_CMT", &C::m_SRT_SUFFIX_CMT),
                    Text("RND_PREFIX_CMT", &C::m_RND_PREFIX_CMT),
                    Text("RND_SUFFIX_CMT", &C::m_RND_SUFFIX_CMT),
                    Text("FWK_PREFIX_CMT", &C::m_FWK_PREFIX_CMT),
                    Text("FWK_SUFFIX_CMT", &C::m_FWK_SUFFIX_CMT),
                    Text("OSS_PREFIX_CMT", &C::m_OSS_PREFIX_CMT),
                    Text("OSS_SUFFIX_CMT", &C::m_OSS_SUFFIX_CMT),
                    Text("OSF_PREFIX_CMT", &C::m_OSF_PREFIX_CMT),
                    Text("OSF_SUFFIX_CMT", &C::m_OSF_SUFFIX_CMT),
                    Text("OSC_PREFIX_CMT", &C::m_OSC_PREFIX_CMT),
                    Text("OSC_SUFFIX_CMT", &C::m_OSC_SUFFIX_CMT),
                    Text("OSD_PREFIX_CMT", &C::m_OSD_PREFIX_CMT),
                    Text("OSD_SUFFIX_CMT", &C::m_OSD_SUFFIX_CMT),
                    Text("OSM_PREFIX_CMT", &C::m_OSM_PREFIX_CMT),
                    Text("OSM_SUFFIX_CMT", &C::m_OSM_SUFFIX_CMT),
                    Text("CLR_PREFIX_CMT", &C::m_CLR_PREFIX_CMT),
                    Text("CLR_SUFFIX_CMT", &C::m_CLR_SUFFIX_CMT),
                    Text("CLS_PREFIX_CMT", &C::m_CLS_PREFIX_CMT),
                    Text("CLS_SUFFIX_CMT", &C::m_CLS_SUFFIX_CMT),
                    Text("PRM_PREFIX_CMT", &C::m_PRM_PREFIX_CMT),
                    Text("PRM_SUFFIX_CMT", &C::m_PRM_SUFFIX_CMT),
                    Text("SAMPLE_DESC", &C::m_SAMPLE_DESC, 40000)},
        .key = {.guard = "ROCK_TYPE",
                .terms = {{"UWI = ", "UWI"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {" AND BASE_DEPTH = ", "BASE_DEPTH"},
                          {" AND ROCK_TYPE = ", "ROCK_TYPE"}}, .selects = KeyDef::OneRecord},
        // After loading, archives before 3.3 have their old colour words turned
        // into "grn" (after-load step, before the row is recorded by name).
        .archive = {.recordByName = true},
        .rowName = "sample description",
        .rowsName = "sample descriptions",
    };
    return def;
}

// A detail row repeats the four key columns of its sample description and adds CATEGORY and
// OBJ_TYPE, which is how it is tied to its parent. If a parent's depth or rock type is changed,
// its detail rows must change with it or they no longer match. SEQ_NO is an ordinary column
// outside the key: two rows for the same parent, category and object type that differ only in
// SEQ_NO, say 1 and 2, share one key.
const TableDef<CSampleDataSet>& CSampleDataSet::Def() {
    using C = CSampleDataSet;
    // The first four key terms match those of CSampleDescSet word for word, and the depths pass
    // the same third argument, 2. Keep both definitions in step when either changes, since the
    // same depth has to find the description and its details. The guard column is again the last
    // term of the key.
    static const TableDef<C> def{
        .table = "KV_SAMPLE_CATEGORY_DATA",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("ROCK_TYPE", &C::m_ROCK_TYPE),
                    Text("CATEGORY", &C::m_CATEGORY), Num("SEQ_NO", &C::m_SEQ_NO),
                    Text("PREFIX_COMMENT", &C::m_PREFIX_COMMENT), Text("OBJ_TYPE", &C::m_OBJ_TYPE),
                    Num("PCT_DISTRIBUTION", &C::m_PCT_DISTRIBUTION),
                    Text("SUFFIX_COMMENT", &C::m_SUFFIX_COMMENT)},
        .key = {.guard = "OBJ_TYPE",
                .terms = {{"UWI = ", "UWI"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {" AND BASE_DEPTH = ", "BASE_DEPTH"},
                          {" AND ROCK_TYPE = ", "ROCK_TYPE"},
                          {" AND CATEGORY = ", "CATEGORY"},
                          {" AND OBJ_TYPE = ", "OBJ_TYPE"}}, .selects = KeyDef::OneRecord},
        .archive = {.recordByName = true},
    };
    return def;
}

// This definition has no key, so nothing in it singles out one row for an update or delete. It is
// also marked as having no archive row and as not registered, unlike the two definitions above,
// which leave the registered setting at its default.
const TableDef<CSampleDescWithFormations>& CSampleDescWithFormations::Def() {
    using C = CSampleDescWithFormations;
    // LONG_TEXT takes the same 40000 as SAMPLE_DESC in CSampleDescSet; raise the two together if
    // longer descriptions are ever needed. The three SAMPLE_TOP and THICKNESS columns use the same
    // third argument as the depths.
    static const TableDef<C> def{
        .table = "KV_SAMPLE_DESC_FORMATION",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("HEADING", &C::m_HEADING),
                    Num("ROCK_PCT", &C::m_ROCK_PCT), Text("DESC_TYPE", &C::m_DESC_TYPE),
                    Text("LONG_HEADING", &C::m_LONG_HEADING), Text("LONG_TEXT", &C::m_LONG_TEXT, 40000),
                    Text("FORMATION", &C::m_FORMATION), Text("MEMBER", &C::m_MEMBER),
                    Num("SAMPLE_TOP_MD", &C::m_SAMPLE_TOP_MD, 2),
                    Num("SAMPLE_TOP_TVD", &C::m_SAMPLE_TOP_TVD, 2),
                    Num("THICKNESS", &C::m_THICKNESS, 2)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// The single column is an SQL expression in the place of a column name, so this definition serves
// for reading only. An aggregate without GROUP BY yields one row even when no description passes
// the filter, and its value is then NULL, so a caller must look at the value and not at whether a
// row came back.
const TableDef<CMaxTopDepthSampleDescSet>& CMaxTopDepthSampleDescSet::Def() {
    using C = CMaxTopDepthSampleDescSet;
    // The table name is the same as in CSampleDescSet::Def(), but the column list describes a
    // query result and not the stored table. This definition is therefore marked as not
    // registered, leaving the full definition to stand for the table.
    static const TableDef<C> def{
        .table = "KV_SAMPLE_DESCRIPTION",
        .columns = {Num("MAX(TOP_DEPTH)", &C::m_MAX_TOP_DEPTH, 2)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CSampleDescSet>;
// Each line here needs its extern counterpart in the header. A class that has the extern
// declaration but no instantiation here fails at link time with undefined symbols, so add or
// remove the two together.
template class CTableSet<CSampleDataSet>;
template class CTableSet<CSampleDescWithFormations>;
template class CTableSet<CMaxTopDepthSampleDescSet>;
