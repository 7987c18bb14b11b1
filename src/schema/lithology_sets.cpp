/*
 * Describes the tables of a lithology log as a tree: intervals, the rocks of each interval, and
 * the detail rows of each rock, such as grain size, oil show or colour. The small builders at the
 * top supply the columns, key terms and foreign keys that the levels share, so that a child names
 * its parent the same way everywhere. Each Def() joins these parts with its own columns into a
 * static definition, built on the first call and returned by reference from then on. Logs and
 * interbeds declare no foreign keys, and two further definitions only read aggregates over tables
 * described here.
 */
#include "schema/lithology_sets.h"

namespace {

// The four columns that identify an interval. They serve as both the child's and the parent's side
// of the foreign key, so their names and order must agree with the primary key of
// KV_LITH_INTERVAL.
const QStringList kIntervalKey{QStringLiteral("UWI"), QStringLiteral("LITH_LOG_ID"),
                               QStringLiteral("TOP_DEPTH"), QStringLiteral("BASE_DEPTH")};
// Extends the list above, which must therefore be initialised first; within one file that follows
// the order of the definitions. The six columns match the unique key of KV_LITH_MAJOR_ROCK_TYPE,
// because a foreign key may only point at columns that are declared unique.
const QStringList kBedKey = kIntervalKey + QStringList{QStringLiteral("MAJOR_ROCK_TYPE"),
                                                       QStringLiteral("BEDDING_TYPE")};

// Beds follow their interval and detail rows their bed, on delete and when the
// parent's depths (or rock type) change: the depth shift moves only the
// intervals and relies on their rows following them.
kv::ForeignKey FollowInterval() {
    // The two flags turn on following for delete and for update. Moving an interval from 100-110
    // to 101-111 thus rewrites the depths of its rocks, and that change travels on to their detail
    // rows through FollowBed.
    return {kIntervalKey, QStringLiteral("KV_LITH_INTERVAL"), kIntervalKey, true, true};
}
kv::ForeignKey FollowBed() {
    // The parent here is the rock row and not the interval, so deleting one rock of an interval
    // takes just that rock's details and leaves those of its neighbours.
    return {kBedKey, QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), kBedKey, true, true};
}

// Joins column lists in the order given, so a table can mix the shared blocks with columns of its
// own. The first sub-interval table, for example, gets 6 bed columns, 1 category, 2 sub-depths and
// 4 more, 13 in all. Nothing removes duplicates: a column present in two parts would be listed
// twice.
template <class T>
std::vector<ColumnDef<T>> Cols(std::initializer_list<std::vector<ColumnDef<T>>> parts) {
    std::vector<ColumnDef<T>> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// UWI to BEDDING_TYPE of a bed's detail row.
template <class T>
std::vector<ColumnDef<T>> BedColumns() {
    // T must declare all six members under exactly these names, or the instantiation does not
    // compile. The rock table itself cannot use this block, because its ROCK_MODIFIER stands
    // between the rock type and the bedding type.
    return {Text("UWI", &T::m_UWI),
            Text("LITH_LOG_ID", &T::m_LITH_LOG_ID),
            Num("TOP_DEPTH", &T::m_TOP_DEPTH, 2),
            Num("BASE_DEPTH", &T::m_BASE_DEPTH, 2),
            Text("MAJOR_ROCK_TYPE", &T::m_MAJOR_ROCK_TYPE),
            Text("BEDDING_TYPE", &T::m_BEDDING_TYPE)};
}

// The stretch within a bed that a detail row covers. It is a block of its own because some tables
// put CATEGORY between the bed columns and these two, while others follow on directly.
template <class T>
std::vector<ColumnDef<T>> SubDepthColumns() {
    return {Num("SUB_TOP_DEPTH", &T::m_SUB_TOP_DEPTH, 2), Num("SUB_BASE_DEPTH", &T::m_SUB_BASE_DEPTH, 2)};
}

// The counterpart of Cols for key terms. The order of the parts is the order of the conditions in
// the filter, and no joining text is added between them: each term must bring its own.
std::vector<KeyTerm> Terms(std::initializer_list<std::vector<KeyTerm>> parts) {
    std::vector<KeyTerm> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "UWI = '..' AND LITH_LOG_ID = '..' AND TOP_DEPTH = t  AND BASE_DEPTH = b"
std::vector<KeyTerm> IntervalTerms() {
    // The first term has no AND in front, so this list has to open every filter built from it. The
    // later terms begin with a blank and AND, which lets further parts simply be appended.
    return {{"UWI = ", "UWI"},
            {" AND LITH_LOG_ID = ", "LITH_LOG_ID"},
            {" AND TOP_DEPTH = ", "TOP_DEPTH"},
            {"  AND BASE_DEPTH = ", "BASE_DEPTH"}};
}

// The interval, then " AND MAJOR_ROCK_TYPE = '..' AND BEDDING_TYPE = '..'"
// (the beds themselves have two blanks before the rock type).
std::vector<KeyTerm> BedTerms(const char* rockTypeBefore = " AND MAJOR_ROCK_TYPE = ") {
    // Both columns are needed to find one rock: the same rock type may occur twice in an interval
    // with different bedding. Only the rock table passes its own text for the first term; the
    // detail tables take the default.
    return Terms({IntervalTerms(),
                  {{rockTypeBefore, "MAJOR_ROCK_TYPE"}, {" AND BEDDING_TYPE = ", "BEDDING_TYPE"}}});
}

// Starts with AND and so can only follow other terms, never open a filter.
std::vector<KeyTerm> SubDepthTerms() {
    return {{" AND SUB_TOP_DEPTH = ", "SUB_TOP_DEPTH"}, {" AND SUB_BASE_DEPTH = ", "SUB_BASE_DEPTH"}};
}

} // namespace

const TableDef<CLithLogSet>& CLithLogSet::Def() {
    using C = CLithLogSet;
    // The log's own identifier is called ID here, while the tables below it carry LITH_LOG_ID. The
    // filter needs both well and ID, and the guard is on ID because a well alone may have several
    // logs.
    static const TableDef<C> def{
        .table = "KV_LITH_LOG",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID), Text("SOURCE", &C::m_SOURCE),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Date("LOGGED_DATE", &C::m_LOGGED_DATE)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}, .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"LOGGED_DATE"}},
        .rowName = "lithology log",
        .rowsName = "lithology logs",
    };
    return def;
}

const TableDef<CLithIntervalSet>& CLithIntervalSet::Def() {
    using C = CLithIntervalSet;
    // Both depths are guards, since a filter with an empty one would have no number to compare
    // with. No foreign key leads up to KV_LITH_LOG, so the database does not remove intervals
    // along with their log; whoever deletes a log has to see to them.
    static const TableDef<C> def{
        .table = "KV_LITH_INTERVAL",
        .columns = {Text("UWI", &C::m_UWI), Text("LITH_LOG_ID", &C::m_LITH_LOG_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("CYCLE_BED", &C::m_CYCLE_BED), Text("STRUCTURE_TYPE", &C::m_STRUCTURE_TYPE),
                    Text("THIN_BED_IND", &C::m_THIN_BED_IND), Text("SAMPLE_QUAL", &C::m_SAMPLE_QUAL),
                    Text("NO_DATA_DESC", &C::m_NO_DATA_DESC), Text("SAMPLE_ID", &C::m_SAMPLE_ID)},
        .key = {.guard = "TOP_DEPTH", .terms = IntervalTerms(), .guard2 = "BASE_DEPTH"},
        // The writers always give the four key columns, so a primary key holds.
        .primaryKey = {"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH"},
        .archive = {.recordByName = true},
        .rowName = "bed",
        .rowsName = "beds",
    };
    return def;
}

const TableDef<CLithRockTypeSet>& CLithRockTypeSet::Def() {
    using C = CLithRockTypeSet;
    static const TableDef<C> def{
        .table = "KV_LITH_MAJOR_ROCK_TYPE",
        .columns = {Text("UWI", &C::m_UWI),
                    Text("LITH_LOG_ID", &C::m_LITH_LOG_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("MAJOR_ROCK_TYPE", &C::m_MAJOR_ROCK_TYPE),
                    Text("ROCK_MODIFIER", &C::m_ROCK_MODIFIER),
                    Text("BEDDING_TYPE", &C::m_BEDDING_TYPE),
                    Num("SEQ_NO", &C::m_SEQ_NO),
                    Num("MAJOR_ROCK_TYPE_PCT", &C::m_MAJOR_ROCK_TYPE_PCT),
                    Text("CAT_DISPLAY_IND", &C::m_CAT_DISPLAY_IND),
                    Text("DRILLED_SECTION", &C::m_DRILLED_SECTION),
                    Text("BRIEF_CMT", &C::m_BRIEF_CMT),
                    Text("PREFIX_CMT", &C::m_PREFIX_CMT),
                    Text("SUFFIX_CMT", &C::m_SUFFIX_CMT),
                    Text("LITH_DESC", &C::m_LITH_DESC, 40000),
                    Num("DIP_ANGLE", &C::m_DIP_ANGLE, 2),
                    Text("TOP_BEDDING_CONTACT", &C::m_TOP_BEDDING_CONTACT),
                    Text("BASE_BEDDING_CONTACT", &C::m_BASE_BEDDING_CONTACT),
                    Num("TVD_EXTENT_TOP", &C::m_TVD_EXTENT_TOP, 2),
                    Num("TVD_EXTENT_BASE", &C::m_TVD_EXTENT_BASE, 2)},
        .key = {.guard = "MAJOR_ROCK_TYPE", .terms = BedTerms("  AND MAJOR_ROCK_TYPE = ")},
        .foreignKeys = {FollowInterval()},
        // Unique rather than primary: a bed's rock type or bedding may be empty
        // (NULL), which a primary key refuses on PostgreSQL.
        .uniqueKey = {"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH", "MAJOR_ROCK_TYPE", "BEDDING_TYPE"},
        .archive = {.gates = {{"DIP_ANGLE", "3.3"},
                              {"TOP_BEDDING_CONTACT", "5.0"},
                              {"TVD_EXTENT_TOP", "10.0.0.4", "-300"},
                              {"TVD_EXTENT_BASE", "10.0.0.4", "300"}},
                    .recordByName = true},
        .rowName = "rock of a bed",
        .rowsName = "rocks of beds",
    };
    return def;
}

const TableDef<CLithInterbedSet>& CLithInterbedSet::Def() {
    using C = CLithInterbedSet;
    // Identifies its log by ID and not by LITH_LOG_ID, so the shared interval terms do not fit and
    // the filter is spelled out. There is no foreign key either: when an interval is deleted or
    // its depths change, the database leaves the interbeds as they are, and the code that makes
    // the change must handle them.
    static const TableDef<C> def{
        .table = "KV_LITH_INTERBEDS",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("MAIN_LITHOLOGY", &C::m_MAIN_LITHOLOGY), Text("SEC_LITHOLOGY", &C::m_SEC_LITHOLOGY),
                    Num("TOP_PERCENT", &C::m_TOP_PERCENT, 2), Num("BASE_PERCENT", &C::m_BASE_PERCENT, 2),
                    Text("BEDDING_TYPE", &C::m_BEDDING_TYPE),
                    Text("SEC_GRAIN_SIZE_FROM", &C::m_SEC_GRAIN_SIZE_FROM),
                    Text("SEC_GRAIN_SIZE_TO", &C::m_SEC_GRAIN_SIZE_TO),
                    Text("SEC_CARB_TEX_FROM", &C::m_SEC_CARB_TEX_FROM),
                    Text("SEC_CARB_TEX_TO", &C::m_SEC_CARB_TEX_TO), Text("INCLINED", &C::m_INCLINED)},
        // The well alone would land every archived interbed on one stored row:
        // the row is the one its writer finds, by well, log ID and depths.
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"},
                          {" AND ID = ", "ID"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {" AND BASE_DEPTH = ", "BASE_DEPTH"}}, .selects = KeyDef::OneRecord},
        // Nothing is read from archives older than 7.0.
        .archive = {.gates = {{"UWI", "7.0"}}},
        .rowName = "interbed",
        .rowsName = "interbeds",
    };
    return def;
}

const TableDef<CLogIntervalSet>& CLogIntervalSet::Def() {
    using C = CLogIntervalSet;
    // Reads the overall extent of the intervals under the caller's filter: 100-110 and 110-125
    // give 100 and 125. An aggregate without grouping returns one row even when nothing matches,
    // and then both values are NULL, so an empty field and not an empty result means that there
    // are no intervals. The table belongs to CLithIntervalSet, which is why this view is neither
    // registered nor archived.
    static const TableDef<C> def{
        .table = "KV_LITH_INTERVAL",
        .columns = {Num("MIN(TOP_DEPTH)", &C::m_MIN_TOP_DEPTH, 2),
                    Num("MAX(BASE_DEPTH)", &C::m_MAX_BASE_DEPTH, 2)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

const TableDef<CMaxTopDepthMajorRockSet>& CMaxTopDepthMajorRockSet::Def() {
    using C = CMaxTopDepthMajorRockSet;
    // Finds the top of the deepest bed under the caller's filter, not the bottom of the log: beds
    // at 100-110 and 110-125 give 110. As with the other aggregate, no matching bed shows as an
    // empty value in one row, and the view stays out of the archive and the registration.
    static const TableDef<C> def{
        .table = "KV_LITH_MAJOR_ROCK_TYPE",
        .columns = {Num("MAX(TOP_DEPTH)", &C::m_MAX_TOP_DEPTH, 2)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// ---------------------------------------------------------------------------

const TableDef<CLithCatTypeSet>& CLithCatTypeSet::Def() {
    using C = CLithCatTypeSet;
    static const TableDef<C> def{
        .table = "KV_LITH_CATEGORY_TYPE",
        .columns = Cols<C>({BedColumns<C>(),
                            {Text("CATEGORY", &C::m_CATEGORY), Text("OBJ_TYPE", &C::m_OBJ_TYPE),
                             Num("PCT_DISTRIBUTION", &C::m_PCT_DISTRIBUTION), Num("SEQ_NO", &C::m_SEQ_NO),
                             Text("PREFIX_CMT", &C::m_PREFIX_CMT), Text("SUFFIX_CMT", &C::m_SUFFIX_CMT),
                             Text("DISPLAY_X", &C::m_DISPLAY_X, 1000), Text("DISPLAY_Y", &C::m_DISPLAY_Y, 1000),
                             Text("IS_GENERIC", &C::m_IS_GENERIC, 1000)}}),
        .key = {.guard = "OBJ_TYPE",
                .terms = Terms({BedTerms(), {{" AND CATEGORY = ", "CATEGORY"}, {" AND OBJ_TYPE = ", "OBJ_TYPE"}}})},
        .foreignKeys = {FollowBed()},
        .archive = {.gates = {{"IS_GENERIC", "10.0.0.10", "n"}}, .recordByName = true},
        .rowName = "category of a bed",
        .rowsName = "categories of beds",
    };
    return def;
}

const TableDef<CLithCatSubInterval1Set>& CLithCatSubInterval1Set::Def() {
    using C = CLithCatSubInterval1Set;
    // Holds the ranges of a category within part of a bed. CATEGORY is in the filter as well as
    // the sub-depths, so two categories may cover the same stretch, say 101-103, without matching
    // each other's rows. Both sub-depths are guards, because the pair is needed to name the
    // stretch.
    static const TableDef<C> def{
        .table = "KV_LITH_CATEGORY_SUBINTERVAL_1",
        .columns = Cols<C>({BedColumns<C>(),
                            {Text("CATEGORY", &C::m_CATEGORY)},
                            SubDepthColumns<C>(),
                            {Num("TOTAL_FROM", &C::m_TOTAL_FROM), Num("TOTAL_TO", &C::m_TOTAL_TO),
                             Text("PREFIX_CMT", &C::m_PREFIX_CMT), Text("SUFFIX_CMT", &C::m_SUFFIX_CMT)}}),
        .key = {.guard = "SUB_TOP_DEPTH",
                .terms = Terms({BedTerms(), {{" AND CATEGORY = ", "CATEGORY"}}, SubDepthTerms()}),
                .guard2 = "SUB_BASE_DEPTH"},
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
    };
    return def;
}

const TableDef<CLithCatSubInterval2Set>& CLithCatSubInterval2Set::Def() {
    using C = CLithCatSubInterval2Set;
    // Adds OBJ_TYPE to the key of the first sub-interval table, so one stretch and category can
    // hold several objects here. The foreign key goes to the bed, which means that deleting the
    // bed clears both tables, while deleting a row of the first leaves the matching rows here in
    // place.
    static const TableDef<C> def{
        .table = "KV_LITH_CATEGORY_SUBINTERVAL_2",
        .columns = Cols<C>({BedColumns<C>(),
                            {Text("CATEGORY", &C::m_CATEGORY)},
                            SubDepthColumns<C>(),
                            {Text("OBJ_TYPE", &C::m_OBJ_TYPE), Text("OBJ_TYPE_TO", &C::m_OBJ_TYPE_TO),
                             Num("SEQ_NO", &C::m_SEQ_NO), Num("TOTAL_FROM", &C::m_TOTAL_FROM),
                             Num("TOTAL_TO", &C::m_TOTAL_TO), Text("PREFIX_CMT", &C::m_PREFIX_CMT),
                             Text("SUFFIX_CMT", &C::m_SUFFIX_CMT), Text("DISPLAY_X", &C::m_DISPLAY_X, 1000),
                             Text("DISPLAY_Y", &C::m_DISPLAY_Y, 1000)}}),
        .key = {.guard = "SUB_TOP_DEPTH",
                .terms = Terms({BedTerms(),
                                {{" AND CATEGORY = ", "CATEGORY"}},
                                SubDepthTerms(),
                                {{" AND OBJ_TYPE = ", "OBJ_TYPE"}}}),
                .guard2 = "SUB_BASE_DEPTH"},
        // Not tied to its sub-interval 1 row: the two are rewritten apart, and a
        // rewrite of the first must not take the second with it.
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
    };
    return def;
}

// ---------------------------------------------------------------------------

namespace {

// The key shared by detail tables that describe a stretch of a bed: six bed conditions, then the
// two sub-depths, then any extra terms. The extras must begin with AND, as they are appended
// unchanged. With no extras the filter cannot tell apart two rows that cover the same stretch of
// the same bed.
KeyDef BedPropertyKey(std::vector<KeyTerm> extra = {}) {
    return {.guard = "SUB_TOP_DEPTH",
            .terms = Terms({BedTerms(), SubDepthTerms(), extra}),
            .guard2 = "SUB_BASE_DEPTH"};
}

} // namespace

const TableDef<CLithGrainSizeSet>& CLithGrainSizeSet::Def() {
    using C = CLithGrainSizeSet;
    // SIZE_FROM and SIZE_TO are values, not part of the key. Changing them therefore edits the
    // same row, while changing a sub-depth makes the filter look for another one.
    static const TableDef<C> def{
        .table = "KV_LITH_GRAIN_SIZE",
        .columns = Cols<C>({BedColumns<C>(),
                            SubDepthColumns<C>(),
                            {Text("SIZE_FROM", &C::m_SIZE_FROM), Text("SIZE_TO", &C::m_SIZE_TO),
                             Text("SCALE_SOURCE", &C::m_SCALE_SOURCE), Text("TYPE_IND", &C::m_TYPE_IND),
                             Text("COARSENING_SEQ", &C::m_COARSENING_SEQ), Text("PREFIX_CMT", &C::m_PREFIX_CMT),
                             Text("SUFFIX_CMT", &C::m_SUFFIX_CMT)}}),
        .key = BedPropertyKey(),
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
        .rowName = "grain size",
        .rowsName = "grain sizes",
    };
    return def;
}

const TableDef<CLithCarbonateTextureSet>& CLithCarbonateTextureSet::Def() {
    using C = CLithCarbonateTextureSet;
    static const TableDef<C> def{
        .table = "KV_LITH_CARB_TEXTURE",
        .columns = Cols<C>({BedColumns<C>(),
                            SubDepthColumns<C>(),
                            {Text("SIZE_FROM", &C::m_SIZE_FROM), Text("SIZE_TO", &C::m_SIZE_TO),
                             Text("SCALE_SOURCE", &C::m_SCALE_SOURCE), Text("TYPE_IND", &C::m_TYPE_IND),
                             Text("COARSENING_SEQ", &C::m_COARSENING_SEQ), Text("MATRIX", &C::m_MATRIX)}}),
        .key = BedPropertyKey({{" AND MATRIX = ", "MATRIX"}}),
        .foreignKeys = {FollowBed()},
        // COARSENING_SEQ is read from archives newer than 5.1.1 (strictly, as the
        // archive compares versions: 5.1.2 and 5.1.1.1 are newer, 5.1.1.0 is not).
        .archive = {.gates = {{.firstColumn = "COARSENING_SEQ", .version = "5.1.1", .op = ">"},
                              {"MATRIX", "6.0.0.0"}},
                    .recordByName = true},
        .rowName = "carbonate texture",
        .rowsName = "carbonate textures",
    };
    return def;
}

const TableDef<CLithOilShowSet>& CLithOilShowSet::Def() {
    using C = CLithOilShowSet;
    // A single row holds everything about the shows of one stretch, in groups marked by the
    // prefixes STAIN, FLUOR, CUTFL, DEAD and MINFL. The remarks of all groups stand together at
    // the end, a prefix and a suffix for each, apart from the values they belong to. The FROM and
    // TO of STAIN and DEAD are numbers, whereas the intensity ranges are texts.
    static const TableDef<C> def{
        .table = "KV_LITH_OIL_SHOW",
        .columns = Cols<C>({BedColumns<C>(),
                            SubDepthColumns<C>(),
                            {Text("STAIN_TYPE", &C::m_STAIN_TYPE),
                             Text("STAIN_DISTRIBUTION", &C::m_STAIN_DISTRIBUTION),
                             Num("STAIN_FROM", &C::m_STAIN_FROM),
                             Num("STAIN_TO", &C::m_STAIN_TO),
                             Text("STAIN_INTENSITY_FROM", &C::m_STAIN_INTENSITY_FROM),
                             Text("STAIN_INTENSITY_TO", &C::m_STAIN_INTENSITY_TO),
                             Text("STAIN_COLOR_ADJ", &C::m_STAIN_COLOR_ADJ),
                             Text("STAIN_COLOR", &C::m_STAIN_COLOR),
                             Text("FLUOR_INTENSITY_FROM", &C::m_FLUOR_INTENSITY_FROM),
                             Text("FLUOR_INTENSITY_TO", &C::m_FLUOR_INTENSITY_TO),
                             Text("FLUOR_COLOR_ADJ", &C::m_FLUOR_COLOR_ADJ),
                             Text("FLUOR_COLOR", &C::m_FLUOR_COLOR),
                             Text("CUTFL_CUT_RATE", &C::m_CUTFL_CUT_RATE),
                             Text("CUTFL_CUT_TYPE", &C::m_CUTFL_CUT_TYPE),
                             Text("CUTFL_INTENSITY_FROM", &C::m_CUTFL_INTENSITY_FROM),
                             Text("CUTFL_INTENSITY_TO", &C::m_CUTFL_INTENSITY_TO),
                             Text("CUTFL_COLOR_ADJ", &C::m_CUTFL_COLOR_ADJ),
                             Text("CUTFL_COLOR", &C::m_CUTFL_COLOR),
                             Text("HYDROCARBON_TYPE", &C::m_HYDROCARBON_TYPE),
                             Text("DEAD_DISTRIBUTION", &C::m_DEAD_DISTRIBUTION),
                             Num("DEAD_FROM", &C::m_DEAD_FROM),
                             Num("DEAD_TO", &C::m_DEAD_TO),
                             Text("DEAD_INTENSITY_FROM", &C::m_DEAD_INTENSITY_FROM),
                             Text("DEAD_INTENSITY_TO", &C::m_DEAD_INTENSITY_TO),
                             Text("DEAD_COLOR_ADJ", &C::m_DEAD_COLOR_ADJ),
                             Text("DEAD_COLOR", &C::m_DEAD_COLOR),
                             Text("MINFL_INTENSITY_FROM", &C::m_MINFL_INTENSITY_FROM),
                             Text("MINFL_INTENSITY_TO", &C::m_MINFL_INTENSITY_TO),
                             Text("MINFL_COLOR_ADJ", &C::m_MINFL_COLOR_ADJ),
                             Text("MINFL_COLOR", &C::m_MINFL_COLOR),
                             Text("STAIN_PREFIX_CMT", &C::m_STAIN_PREFIX_CMT),
                             Text("STAIN_SUFFIX_CMT", &C::m_STAIN_SUFFIX_CMT),
                             Text("FLUOR_PREFIX_CMT", &C::m_FLUOR_PREFIX_CMT),
                             Text("FLUOR_SUFFIX_CMT", &C::m_FLUOR_SUFFIX_CMT),
                             Text("CUTFL_PREFIX_CMT", &C::m_CUTFL_PREFIX_CMT),
                             Text("CUTFL_SUFFIX_CMT", &C::m_CUTFL_SUFFIX_CMT),
                             Text("DEAD_PREFIX_CMT", &C::m_DEAD_PREFIX_CMT),
                             Text("DEAD_SUFFIX_CMT", &C::m_DEAD_SUFFIX_CMT),
                             Text("MINFL_PREFIX_CMT", &C::m_MINFL_PREFIX_CMT),
                             Text("MINFL_SUFFIX_CMT", &C::m_MINFL_SUFFIX_CMT)}}),
        .key = BedPropertyKey(),
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
        .rowName = "oil show",
        .rowsName = "oil shows",
    };
    return def;
}

const TableDef<CLithRockClassSet>& CLithRockClassSet::Def() {
    using C = CLithRockClassSet;
    // Gives no rowName or rowsName, like the two sub-interval tables, so anything that names rows
    // to the user gets the defaults of TableDef for it. CLASS is not in the key: reclassifying a
    // stretch changes its row and does not add one.
    static const TableDef<C> def{
        .table = "KV_LITH_CLASSIFICATION",
        .columns = Cols<C>({BedColumns<C>(),
                            SubDepthColumns<C>(),
                            {Text("CLASS", &C::m_CLASS), Text("CLASS_MODIFIER", &C::m_CLASS_MODIFIER),
                             Text("CLASS_SOURCE", &C::m_CLASS_SOURCE), Text("PREFIX_CMT", &C::m_PREFIX_CMT),
                             Text("SUFFIX_CMT", &C::m_SUFFIX_CMT)}}),
        .key = BedPropertyKey(),
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
    };
    return def;
}

const TableDef<CLithRockColorSet>& CLithRockColorSet::Def() {
    using C = CLithRockColorSet;
    // COLOR_PCT is the one column in these definitions that goes through NumAsText and not Num, so
    // its member must have the type that function expects; switching it to Num means changing the
    // class too. COLOR and DISTRIBUTION are not in the key, so the filter matches every colour row
    // of a stretch.
    static const TableDef<C> def{
        .table = "KV_LITH_ROCK_COLOR",
        .columns = Cols<C>({BedColumns<C>(),
                            SubDepthColumns<C>(),
                            {Text("INTENSITY_FROM", &C::m_INTENSITY_FROM), Text("INTENSITY_TO", &C::m_INTENSITY_TO),
                             Text("ADJECTIVE", &C::m_ADJECTIVE), Text("COLOR", &C::m_COLOR),
                             Text("LUSTER_FROM", &C::m_LUSTER_FROM), Text("LUSTER_TO", &C::m_LUSTER_TO),
                             Text("WEATHERED_IND", &C::m_WEATHERED_IND), Text("DRY_IND", &C::m_DRY_IND),
                             Text("DISTRIBUTION", &C::m_DISTRIBUTION), Text("DOMINANT_IND", &C::m_DOMINANT_IND),
                             NumAsText("COLOR_PCT", &C::m_COLOR_PCT), Text("PREFIX_CMT", &C::m_PREFIX_CMT),
                             Text("SUFFIX_CMT", &C::m_SUFFIX_CMT)}}),
        .key = BedPropertyKey(),
        .foreignKeys = {FollowBed()},
        .archive = {.recordByName = true},
        .rowName = "rock colour",
        .rowsName = "rock colours",
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CLithLogSet>;
// Each class with a Def() above has its line in this list, the two aggregate views included. A
// class added without one compiles against the extern declaration but fails at link time.
template class CTableSet<CLithIntervalSet>;
template class CTableSet<CLithRockTypeSet>;
template class CTableSet<CLithInterbedSet>;
template class CTableSet<CLogIntervalSet>;
template class CTableSet<CMaxTopDepthMajorRockSet>;
template class CTableSet<CLithCatTypeSet>;
template class CTableSet<CLithCatSubInterval1Set>;
template class CTableSet<CLithCatSubInterval2Set>;
template class CTableSet<CLithGrainSizeSet>;
template class CTableSet<CLithCarbonateTextureSet>;
template class CTableSet<CLithOilShowSet>;
template class CTableSet<CLithRockClassSet>;
template class CTableSet<CLithRockColorSet>;
