/*
 * Declares four recordset classes whose public fields hold the values of one row. Each class
 * passes itself to CTableSet as the template argument, which lets the shared base code work with
 * the fields and the static Def() of the derived class. A column takes part through two matching
 * places: a field here and an entry in that class's Def(). The extern template lines keep the base
 * code from being compiled again in each file that includes this header.
 */
#pragma once
// The sample description of a well: one row per rock type of a sample
// interval, its per-category detail rows, a description view joined with
// formations, and the deepest described top.
#include "schema/table_def.h"

// Holds the fields of one described rock type. The first four fields together form the key, so
// changing one of them on a loaded row makes it name a different record.
class CSampleDescSet : public CTableSet<CSampleDescSet> {
public:
    // InitFromDef() is called from the constructor body and not from the base constructor, because
    // the derived fields are constructed only after the base is finished; the definition's member
    // pointers would otherwise refer to fields that don't exist yet.
    explicit CSampleDescSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_ROCK_TYPE;
    CNumberText m_ROCK_PCT;
    QString m_DRILLED_SECTION;
    QString m_SAMPLE_ID;
    // A FROM and TO pair keeps the two ends of a range in separate columns. The intensity, luster
    // and grain size ranges are texts, while the permeability, stain, dead oil and total ranges
    // further down are numbers.
    QString m_CLR_INTENSITY_FROM;
    QString m_CLR_INTENSITY_TO;
    QString m_CLR_ADJ;
    QString m_COLOR;
    QString m_LUSTER_FROM;
    QString m_LUSTER_TO;
    QString m_WEATHERED_IND;
    QString m_DRY_IND;
    QString m_CLR_DISTRIBUTION;
    QString m_DOMINANT_CLR_IND;
    CNumberText m_CLR_PCT;
    QString m_GRN_SIZE_FROM;
    QString m_GRN_SIZE_TO;
    QString m_GRN_SIZE_SCALE_SOURCE;
    QString m_GRN_SIZE_TYPE_IND;
    QString m_GRN_SIZE_COARSENING_SEQ;
    QString m_CLASS;
    QString m_CLASS_MODIFIER;
    QString m_CLASS_SOURCE;
    QString m_SORTING;
    QString m_ROUNDING;
    QString m_PERM_GRADE;
    CNumberText m_PERM_FROM;
    CNumberText m_PERM_TO;
    CNumberText m_FRAMEWORK_PCT;
    QString m_OIL_STAIN_TYPE;
    QString m_OIL_STAIN_DISTRIBUTION;
    CNumberText m_OIL_STAIN_FROM;
    CNumberText m_OIL_STAIN_TO;
    QString m_OIL_STAIN_INTENSITY_FROM;
    QString m_OIL_STAIN_INTENSITY_TO;
    QString m_OIL_STAIN_COLOR_ADJ;
    QString m_OIL_STAIN_COLOR;
    QString m_OIL_FLUOR_INTENSITY_FROM;
    QString m_OIL_FLUOR_INTENSITY_TO;
    QString m_OIL_FLUOR_COLOR_ADJ;
    QString m_OIL_FLUOR_COLOR;
    QString m_OIL_CUTFL_CUT_RATE;
    QString m_OIL_CUTFL_CUT_TYPE;
    QString m_OIL_CUTFL_INTENSITY_FROM;
    QString m_OIL_CUTFL_INTENSITY_TO;
    QString m_OIL_CUTFL_COLOR_ADJ;
    QString m_OIL_CUTFL_COLOR;
    QString m_OIL_HYDROCARBON_TYPE;
    QString m_OIL_DEAD_DISTRIBUTION;
    CNumberText m_OIL_DEAD_FROM;
    CNumberText m_OIL_DEAD_TO;
    QString m_OIL_DEAD_INTENSITY_FROM;
    QString m_OIL_DEAD_INTENSITY_TO;
    QString m_OIL_DEAD_COLOR_ADJ;
    QString m_OIL_DEAD_COLOR;
    QString m_OIL_MINFL_INTENSITY_FROM;
    QString m_OIL_MINFL_INTENSITY_TO;
    QString m_OIL_MINFL_COLOR_ADJ;
    QString m_OIL_MINFL_COLOR;
    CNumberText m_TOTAL_POROSITY_FROM;
    CNumberText m_TOTAL_POROSITY_TO;
    CNumberText m_TOTAL_CEMENT_FROM;
    CNumberText m_TOTAL_CEMENT_TO;
    CNumberText m_TOTAL_MATRIX_FROM;
    CNumberText m_TOTAL_MATRIX_TO;
    CNumberText m_TOTAL_DIAGENESIS_FROM;
    CNumberText m_TOTAL_DIAGENESIS_TO;
    // The comment fields from here on come in prefix and suffix pairs. Several differ by one
    // letter, such as OSS, OSF, OSC, OSD and OSM, so check the binding in Def() when touching
    // them.
    QString m_RCK_PREFIX_CMT;
    QString m_RCK_SUFFIX_CMT;
    QString m_GRN_PREFIX_CMT;
    QString m_GRN_SUFFIX_CMT;
    QString m_SRT_PREFIX_CMT;
    QString m_SRT_SUFFIX_CMT;
    QString m_RND_PREFIX_CMT;
    QString m_RND_SUFFIX_CMT;
    QString m_FWK_PREFIX_CMT;
    QString m_FWK_SUFFIX_CMT;
    QString m_OSS_PREFIX_CMT;
    QString m_OSS_SUFFIX_CMT;
    QString m_OSF_PREFIX_CMT;
    QString m_OSF_SUFFIX_CMT;
    QString m_OSC_PREFIX_CMT;
    QString m_OSC_SUFFIX_CMT;
    QString m_OSD_PREFIX_CMT;
    QString m_OSD_SUFFIX_CMT;
    QString m_OSM_PREFIX_CMT;
    QString m_OSM_SUFFIX_CMT;
    QString m_CLR_PREFIX_CMT;
    QString m_CLR_SUFFIX_CMT;
    QString m_CLS_PREFIX_CMT;
    QString m_CLS_SUFFIX_CMT;
    QString m_PRM_PREFIX_CMT;
    QString m_PRM_SUFFIX_CMT;
    QString m_SAMPLE_DESC;

    // A level of 1 or more is returned unchanged and anything lower becomes 2: 0 gives 2, 1 gives
    // 1 and 3 gives 3.
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CSampleDescSet>& Def();
};
extern template class CTableSet<CSampleDescSet>;

class CSampleDataSet : public CTableSet<CSampleDataSet> {
public:
    explicit CSampleDataSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_ROCK_TYPE;
    QString m_CATEGORY;
    // Not part of the key, so it can be renumbered without changing which record the row is.
    CNumberText m_SEQ_NO;
    QString m_PREFIX_COMMENT;
    QString m_OBJ_TYPE;
    CNumberText m_PCT_DISTRIBUTION;
    QString m_SUFFIX_COMMENT;

    // Uses the same fallback as CSampleDescSet, so a description and its details report the same
    // level when neither has one set.
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }

    static const TableDef<CSampleDataSet>& Def();
};
extern template class CTableSet<CSampleDataSet>;

// A description text joined with its formation and member (a view of the
// database, not a table of its own).
class CSampleDescWithFormations : public CTableSet<CSampleDescWithFormations> {
public:
    explicit CSampleDescWithFormations(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_HEADING;
    CNumberText m_ROCK_PCT;
    QString m_DESC_TYPE;
    QString m_LONG_HEADING;
    QString m_LONG_TEXT;
    QString m_FORMATION;
    QString m_MEMBER;
    CNumberText m_SAMPLE_TOP_MD;
    CNumberText m_SAMPLE_TOP_TVD;
    CNumberText m_THICKNESS;

    static const TableDef<CSampleDescWithFormations>& Def();
};
extern template class CTableSet<CSampleDescWithFormations>;

// MAX(TOP_DEPTH) of the sample descriptions under the caller's filter.
class CMaxTopDepthSampleDescSet : public CTableSet<CMaxTopDepthSampleDescSet> {
public:
    explicit CMaxTopDepthSampleDescSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    // Has no value when the filter matches no description, because MAX over no rows is NULL; that
    // differs from a deepest top of 0.
    CNumberText m_MAX_TOP_DEPTH;

    static const TableDef<CMaxTopDepthSampleDescSet>& Def();
};
extern template class CTableSet<CMaxTopDepthSampleDescSet>;
