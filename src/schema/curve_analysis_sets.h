/*
 * Maps four tables onto recordset classes, one class per table with a field for each column it
 * uses. A constructor hands the optional database to CTableSet and then calls InitFromDef; the
 * table description comes from the class's static Def(), defined in a source file. A new column
 * therefore needs both a field here and an entry in Def().
 */
#pragma once
// What the curve layers draw beside the curves: curve analyses (area fills)
// with their scale ranges, and multi-curve array groups with their members.
#include "schema/table_def.h"

class CCurveAnalysisSet : public CTableSet<CCurveAnalysisSet> {
public:
    // InitFromDef is called from this body and not from the base constructor because the fields
    // below are constructed only after the base; run earlier, it would meet fields that do not
    // exist yet.
    explicit CCurveAnalysisSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_ID;
    QString m_CURVE_1_ID;
    QString m_CURVE_2_ID;
    QString m_ANALYSIS_METHOD;
    QString m_ANALYSIS_MODE;
    CNumberText m_AREA_FILL_FG_COLOR;
    CNumberText m_FILL_TO_VALUE;
    CNumberText m_AREA_FILL_BG_COLOR;
    CNumberText m_SURROUND_CURVE_WIDTH;
    QString m_AREA_FILL_MAJOR_ROCK_TYPE;
    QString m_AREA_FILL_ROCK_MODIFIER;
    QString m_AREA_FILL_ROCK_COLOR;

    static const TableDef<CCurveAnalysisSet>& Def();
};
// Stops including files from instantiating the base themselves; one source file must hold the
// matching explicit instantiation, or linking fails.
extern template class CTableSet<CCurveAnalysisSet>;

class CCurveAnalysisScaleSet : public CTableSet<CCurveAnalysisScaleSet> {
public:
    explicit CCurveAnalysisScaleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    CNumberText m_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_BACKUP_SCALE_TYPE;
    CNumberText m_LEFT_SCALE;
    CNumberText m_RIGHT_SCALE;

    static const TableDef<CCurveAnalysisScaleSet>& Def();
};
extern template class CTableSet<CCurveAnalysisScaleSet>;

class CMultiArrayGroupSet : public CTableSet<CMultiArrayGroupSet> {
public:
    explicit CMultiArrayGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_RIGHT_SCALE;
    CNumberText m_LEFT_SCALE;
    QString m_UNITS;
    QString m_ID;
    CNumberText m_FROM_RGB;
    CNumberText m_TO_RGB;
    QString m_REMARK;
    CNumberText m_MID_RGB;

    static const TableDef<CMultiArrayGroupSet>& Def();
};
extern template class CTableSet<CMultiArrayGroupSet>;

class CMultiArraySet : public CTableSet<CMultiArraySet> {
public:
    explicit CMultiArraySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    QString m_CURVE_ID;
    CNumberText m_SEQ;

    static const TableDef<CMultiArraySet>& Def();
};
extern template class CTableSet<CMultiArraySet>;
