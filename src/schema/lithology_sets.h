/*
 * Declares one record class for each kind of lithology row, with the row's values as public
 * members. Each class derives from CTableSet instantiated with itself and offers its table
 * description through a static Def(), so one shared base can serve rows of different shape.
 * Constructing a set passes the optional database pointer to the base and then runs InitFromDef().
 * No set points to its parent: the way from log to interval, bed and detail row goes through key
 * values that the child row repeats.
 */
#pragma once
// Lithology logs, intervals, beds and their detail rows. Rows are linked by
// value: an interval by UWI, LITH_LOG_ID, TOP_DEPTH and BASE_DEPTH, a bed adds
// MAJOR_ROCK_TYPE and BEDDING_TYPE, the detail rows add their own columns. The
// DDL ties beds to their interval and detail rows to their bed, so that
// deleting an interval or a bed removes its rows and moving an interval's
// depths carries its rows along.
#include "schema/table_def.h"

// Classes that override the class level answer it when set, else 2.
#define KV_LITH_CLASS_LEVEL \
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

// Naming itself as the template argument gives the base access to Def() and to the fields. The
// class is still incomplete while its base is instantiated, so CTableSet can use those members
// inside function bodies but not in its own layout. The level macro is absent here, so the base's
// GetClassLevel() stays in force, as it does for the interbed set and the two aggregates.
class CLithLogSet : public CTableSet<CLithLogSet> {
public:
    // InitFromDef() stands in the constructor body because the fields are constructed after the
    // base and before the body; called from the base constructor it would run ahead of them. The
    // null default allows a set without a database, and explicit keeps a bare pointer from turning
    // into a set unnoticed.
    explicit CLithLogSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_ID;
    QString m_SOURCE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    kv::DbTimestamp m_LOGGED_DATE;
    static const TableDef<CLithLogSet>& Def();
};
// Keeps including files from instantiating the base's members themselves. The program then needs
// one matching explicit instantiation definition in a source file; a set with this line but no
// definition compiles and fails at link time once a non-inline member is used.
extern template class CTableSet<CLithLogSet>;

// Both depths are part of the link, not just measurements. If an interval 1500-1510 is moved to
// 1500-1512, a bed set already in memory with base 1510 still holds the old value and no longer
// matches, even though the stored rows moved along.
class CLithIntervalSet : public CTableSet<CLithIntervalSet> {
public:
    explicit CLithIntervalSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LITH_LOG_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_CYCLE_BED;
    QString m_STRUCTURE_TYPE;
    QString m_THIN_BED_IND;
    QString m_SAMPLE_QUAL;
    QString m_NO_DATA_DESC;
    QString m_SAMPLE_ID;
    // "Set" means at least 1 here: m_classLevel 1 gives 1, 3 gives 3, while 0 or a negative value
    // gives 2. The result is therefore never below 1.
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithIntervalSet>& Def();
};
extern template class CTableSet<CLithIntervalSet>;

// Beds of one interval share its depths, so m_MAJOR_ROCK_TYPE and m_BEDDING_TYPE must tell them
// apart. A sandstone and a shale bed in 1500-1510 agree in the first four fields and differ in the
// fifth. Detail rows repeat both texts, which makes them key values and not mere description.
class CLithRockTypeSet : public CTableSet<CLithRockTypeSet> {
public:
    explicit CLithRockTypeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LITH_LOG_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_MAJOR_ROCK_TYPE;
    QString m_ROCK_MODIFIER;
    QString m_BEDDING_TYPE;
    // Not part of the link to the detail rows, so a new sequence number leaves those rows attached
    // to their bed.
    CNumberText m_SEQ_NO;
    CNumberText m_MAJOR_ROCK_TYPE_PCT;
    QString m_CAT_DISPLAY_IND;
    QString m_DRILLED_SECTION;
    QString m_BRIEF_CMT;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    QString m_LITH_DESC;
    CNumberText m_DIP_ANGLE;
    QString m_TOP_BEDDING_CONTACT;
    QString m_BASE_BEDDING_CONTACT;
    CNumberText m_TVD_EXTENT_TOP;
    CNumberText m_TVD_EXTENT_BASE;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithRockTypeSet>& Def();
};
extern template class CTableSet<CLithRockTypeSet>;

// The fields differ in name from those of a bed: m_ID stands where beds have m_LITH_LOG_ID, and
// m_MAIN_LITHOLOGY where they have m_MAJOR_ROCK_TYPE. Code written against the bed's member names
// does not compile for this class.
class CLithInterbedSet : public CTableSet<CLithInterbedSet> {
public:
    explicit CLithInterbedSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_MAIN_LITHOLOGY;
    QString m_SEC_LITHOLOGY;
    CNumberText m_TOP_PERCENT;
    CNumberText m_BASE_PERCENT;
    QString m_BEDDING_TYPE;
    QString m_SEC_GRAIN_SIZE_FROM;
    QString m_SEC_GRAIN_SIZE_TO;
    QString m_SEC_CARB_TEX_FROM;
    QString m_SEC_CARB_TEX_TO;
    QString m_INCLINED;
    static const TableDef<CLithInterbedSet>& Def();
};
extern template class CTableSet<CLithInterbedSet>;

// Depth extent of the described intervals (aggregate).
class CLogIntervalSet : public CTableSet<CLogIntervalSet> {
public:
    explicit CLogIntervalSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    // The two values are taken independently and may come from different rows. Intervals 1500-1510
    // and 1520-1525 give 1500 and 1525, so the extent says nothing about the gap between them.
    // Over no rows at all, SQL's MIN and MAX yield NULL, not 0.
    CNumberText m_MIN_TOP_DEPTH;
    CNumberText m_MAX_BASE_DEPTH;
    static const TableDef<CLogIntervalSet>& Def();
};
extern template class CTableSet<CLogIntervalSet>;

// Deepest top of the beds (aggregate).
class CMaxTopDepthMajorRockSet : public CTableSet<CMaxTopDepthMajorRockSet> {
public:
    explicit CMaxTopDepthMajorRockSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    // This is a top, not the bottom of the description: beds 1500-1510 and 1510-1525 give 1510.
    CNumberText m_MAX_TOP_DEPTH;
    static const TableDef<CMaxTopDepthMajorRockSet>& Def();
};
extern template class CTableSet<CMaxTopDepthMajorRockSet>;

// ---------------------------------------------------------------------------
// Category rows of a bed.

class CLithCatTypeSet : public CTableSet<CLithCatTypeSet> {
public:
    explicit CLithCatTypeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LITH_LOG_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_MAJOR_ROCK_TYPE;
    QString m_BEDDING_TYPE;
    // Comes on top of the six bed fields, so rows of the same bed can differ by category and,
    // within it, by m_OBJ_TYPE.
    QString m_CATEGORY;
    QString m_OBJ_TYPE;
    CNumberText m_PCT_DISTRIBUTION;
    CNumberText m_SEQ_NO;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    QString m_DISPLAY_X;
    QString m_DISPLAY_Y;
    QString m_IS_GENERIC;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithCatTypeSet>& Def();
};
extern template class CTableSet<CLithCatTypeSet>;

// Carries a from-to total for a category over a stretch of the bed, without naming an object type.
// The bed's own depths stay in m_TOP_DEPTH and m_BASE_DEPTH as the link; the stretch goes into the
// two sub depths.
class CLithCatSubInterval1Set : public CTableSet<CLithCatSubInterval1Set> {
public:
    explicit CLithCatSubInterval1Set(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LITH_LOG_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_MAJOR_ROCK_TYPE;
    QString m_BEDDING_TYPE;
    QString m_CATEGORY;
    CNumberText m_SUB_TOP_DEPTH;
    CNumberText m_SUB_BASE_DEPTH;
    CNumberText m_TOTAL_FROM;
    CNumberText m_TOTAL_TO;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithCatSubInterval1Set>& Def();
};
extern template class CTableSet<CLithCatSubInterval1Set>;

// Unlike CLithCatSubInterval1Set, it also names an object type, or a range of them with
// m_OBJ_TYPE_TO, so one stretch can hold several rows of the same category, with m_SEQ_NO to
// number them.
class CLithCatSubInterval2Set : public CTableSet<CLithCatSubInterval2Set> {
public:
    explicit CLithCatSubInterval2Set(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LITH_LOG_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_MAJOR_ROCK_TYPE;
    QString m_BEDDING_TYPE;
    QString m_CATEGORY;
    CNumberText m_SUB_TOP_DEPTH;
    CNumberText m_SUB_BASE_DEPTH;
    QString m_OBJ_TYPE;
    QString m_OBJ_TYPE_TO;
    CNumberText m_SEQ_NO;
    CNumberText m_TOTAL_FROM;
    CNumberText m_TOTAL_TO;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    QString m_DISPLAY_X;
    QString m_DISPLAY_Y;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithCatSubInterval2Set>& Def();
};
extern template class CTableSet<CLithCatSubInterval2Set>;

// ---------------------------------------------------------------------------
// Bed properties (whole bed or a depth sub-interval of it).

#define KV_LITH_BED_COLUMNS       \
    QString m_UWI;                \
    QString m_LITH_LOG_ID;        \
    CNumberText m_TOP_DEPTH;      \
    CNumberText m_BASE_DEPTH;     \
    QString m_MAJOR_ROCK_TYPE;    \
    QString m_BEDDING_TYPE;       \
    CNumberText m_SUB_TOP_DEPTH;  \
    CNumberText m_SUB_BASE_DEPTH;

class CLithGrainSizeSet : public CTableSet<CLithGrainSizeSet> {
public:
    explicit CLithGrainSizeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    // Brings in the six bed fields and two sub depths, each with its own semicolon, so none
    // follows the macro. A row for 1502-1504 within bed 1500-1510 keeps 1500 and 1510 in the bed
    // depths and puts 1502 and 1504 in the sub depths; overwriting the former would cut its link.
    // A change to the macro reaches all five classes that use it.
    KV_LITH_BED_COLUMNS
    QString m_SIZE_FROM;
    QString m_SIZE_TO;
    QString m_SCALE_SOURCE;
    QString m_TYPE_IND;
    QString m_COARSENING_SEQ;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithGrainSizeSet>& Def();
};
extern template class CTableSet<CLithGrainSizeSet>;

// Repeats the size fields of CLithGrainSizeSet by name but shares no type with it, so a function
// taking one does not accept the other. It adds m_MATRIX and has no comment fields.
class CLithCarbonateTextureSet : public CTableSet<CLithCarbonateTextureSet> {
public:
    explicit CLithCarbonateTextureSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    KV_LITH_BED_COLUMNS
    QString m_SIZE_FROM;
    QString m_SIZE_TO;
    QString m_SCALE_SOURCE;
    QString m_TYPE_IND;
    QString m_COARSENING_SEQ;
    QString m_MATRIX;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithCarbonateTextureSet>& Def();
};
extern template class CTableSet<CLithCarbonateTextureSet>;

// One row holds five groups side by side, told apart by prefix: STAIN, FLUOR, CUTFL, DEAD and
// MINFL. Each has an intensity range, a colour with adjective and its own pair of comments; STAIN
// and DEAD also have a distribution and a numeric from-to pair.
class CLithOilShowSet : public CTableSet<CLithOilShowSet> {
public:
    explicit CLithOilShowSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    KV_LITH_BED_COLUMNS
    QString m_STAIN_TYPE;
    QString m_STAIN_DISTRIBUTION;
    CNumberText m_STAIN_FROM;
    CNumberText m_STAIN_TO;
    QString m_STAIN_INTENSITY_FROM;
    QString m_STAIN_INTENSITY_TO;
    QString m_STAIN_COLOR_ADJ;
    QString m_STAIN_COLOR;
    QString m_FLUOR_INTENSITY_FROM;
    QString m_FLUOR_INTENSITY_TO;
    QString m_FLUOR_COLOR_ADJ;
    QString m_FLUOR_COLOR;
    QString m_CUTFL_CUT_RATE;
    QString m_CUTFL_CUT_TYPE;
    QString m_CUTFL_INTENSITY_FROM;
    QString m_CUTFL_INTENSITY_TO;
    QString m_CUTFL_COLOR_ADJ;
    QString m_CUTFL_COLOR;
    QString m_HYDROCARBON_TYPE;
    QString m_DEAD_DISTRIBUTION;
    CNumberText m_DEAD_FROM;
    CNumberText m_DEAD_TO;
    QString m_DEAD_INTENSITY_FROM;
    QString m_DEAD_INTENSITY_TO;
    QString m_DEAD_COLOR_ADJ;
    QString m_DEAD_COLOR;
    QString m_MINFL_INTENSITY_FROM;
    QString m_MINFL_INTENSITY_TO;
    QString m_MINFL_COLOR_ADJ;
    QString m_MINFL_COLOR;
    QString m_STAIN_PREFIX_CMT;
    QString m_STAIN_SUFFIX_CMT;
    QString m_FLUOR_PREFIX_CMT;
    QString m_FLUOR_SUFFIX_CMT;
    QString m_CUTFL_PREFIX_CMT;
    QString m_CUTFL_SUFFIX_CMT;
    QString m_DEAD_PREFIX_CMT;
    QString m_DEAD_SUFFIX_CMT;
    QString m_MINFL_PREFIX_CMT;
    QString m_MINFL_SUFFIX_CMT;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithOilShowSet>& Def();
};
extern template class CTableSet<CLithOilShowSet>;

class CLithRockClassSet : public CTableSet<CLithRockClassSet> {
public:
    explicit CLithRockClassSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    KV_LITH_BED_COLUMNS
    QString m_CLASS;
    QString m_CLASS_MODIFIER;
    QString m_CLASS_SOURCE;
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithRockClassSet>& Def();
};
extern template class CTableSet<CLithRockClassSet>;

// There is room for one colour per row, so a bed with two colours needs two rows that agree in the
// bed fields.
class CLithRockColorSet : public CTableSet<CLithRockColorSet> {
public:
    explicit CLithRockColorSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    KV_LITH_BED_COLUMNS
    QString m_INTENSITY_FROM;
    QString m_INTENSITY_TO;
    QString m_ADJECTIVE;
    QString m_COLOR;
    QString m_LUSTER_FROM;
    QString m_LUSTER_TO;
    QString m_WEATHERED_IND;
    QString m_DRY_IND;
    QString m_DISTRIBUTION;
    QString m_DOMINANT_IND;
    CNumberText m_COLOR_PCT; // bound as plain text
    QString m_PREFIX_CMT;
    QString m_SUFFIX_CMT;
    KV_LITH_CLASS_LEVEL
    static const TableDef<CLithRockColorSet>& Def();
};
// Both helper macros are undefined right after this line, so a class that uses them must stand
// above it, and including files do not see them.
extern template class CTableSet<CLithRockColorSet>;

#undef KV_LITH_BED_COLUMNS
#undef KV_LITH_CLASS_LEVEL
