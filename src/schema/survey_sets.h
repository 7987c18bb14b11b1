/*
 * Declares four survey record classes whose public members hold the current row. Each passes
 * itself to CTableSet as the template argument, and the base reaches the members through the
 * pointers listed in Def(). A member missing from that list is not bound, cleared, copied or
 * archived. Numbers are held as text that may be empty, which stands for null.
 */
#pragma once
// Directional surveys: survey headers, their stations, the master survey
// groups that say which survey the well path follows, and survey coordinates.
#include "schema/table_def.h"

class CDirSurveySet : public CTableSet<CDirSurveySet> {
public:
    // InitFromDef writes starting texts and decimals into the members, so it is called in this
    // body: while the base constructor runs, the members do not exist yet.
    explicit CDirSurveySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    // The class sets no ID rule, so AssignNewId returns true without filling this. While it is
    // empty, BuildKeyFilter gives an empty filter.
    QString m_ID;
    QString m_SURVEY_COMPANY;
    QString m_DIRECTIONAL_DRILLER;
    QString m_MWD_HAND;
    QString m_SURVEY_TYPE;
    QString m_SURVEY_MODE;
    kv::DbTimestamp m_SURVEY_DATE;
    QString m_CALCULATION_METHOD;
    CNumberText m_VERT_SECTION_PLANE;
    CNumberText m_KICK_OFF_DEPTH;
    CNumberText m_KICK_OFF_TVD;
    QString m_KICK_OFF_LONGITUDE;
    QString m_KICK_OFF_LATITUDE;
    QString m_KICK_OFF_NS;
    QString m_KICK_OFF_EW;
    CNumberText m_TIE_IN_DEPTH;
    CNumberText m_TIE_IN_TVD;
    QString m_TIE_IN_LONGITUDE;
    QString m_TIE_IN_LATITUDE;
    QString m_TIE_IN_NS;
    QString m_TIE_IN_EW;
    QString m_REMARK;
    CNumberText m_KICKOFF_INC;
    CNumberText m_KICKOFF_AZ;
    CNumberText m_KICKOFF_E;
    CNumberText m_KICKOFF_N;
    CNumberText m_KICKOFF_VSEC;
    CNumberText m_KICKOFF_DOGLEG;
    CNumberText m_TIEIN_DOGLEG;
    CNumberText m_TIEIN_VSEC;
    CNumberText m_TIEIN_N;
    CNumberText m_TIEIN_E;
    CNumberText m_TIEIN_AZ;
    CNumberText m_TIEIN_INC;
    CNumberText m_DLSC;
    QString m_TVD_ID;
    QString m_USER_CALC;
    QString m_USER_CALC_METHOD;
    QString m_USER_CALC_FROM;
    // A new object starts with N, but ClearFields leaves this empty and does not restore the N.
    QString m_PROGNOSIS;
    static const TableDef<CDirSurveySet>& Def();

    // Connection, filter, sort and every field but SURVEY_DATE, which stays:
    // the survey computation copies a header onto a row it dates itself.
    void CopyFrom(const CDirSurveySet& other);
};
extern template class CTableSet<CDirSurveySet>;

class CDirSurveyPointSet : public CTableSet<CDirSurveyPointSet> {
public:
    explicit CDirSurveyPointSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_DIR_SURVEY_ID;
    // Part of the key: after a change, BuildKeyFilter has to run again before the key filter names
    // this station.
    CNumberText m_MEASURED_DEPTH;
    CNumberText m_TV_DEPTH;
    QString m_DERIVED_IND;
    CNumberText m_DEVIATION_N;
    CNumberText m_DEVIATION_E;
    CNumberText m_DEVIATION_ANGLE;
    CNumberText m_DEVIATION_AZIMUTH;
    CNumberText m_DOG_LEG_SERVERITY;
    QString m_N_S_DIR;
    CNumberText m_VERTICAL_SECTION;
    QString m_E_W_DIR;
    CNumberText m_DISPLAY_DEPTH;
    QString m_ALIGNMENT;
    QString m_MISRUN;
    CNumberText m_POSX;
    static const TableDef<CDirSurveyPointSet>& Def();

    // Built only when both the survey and the depth are given.
    void BuildKeyFilter() override;
};
extern template class CTableSet<CDirSurveyPointSet>;

// Has no key terms of its own: BuildKeyFilter takes over the current filter, so m_filter must
// select the wanted rows first.
class CMasterDirSurveyGroupSet : public CTableSet<CMasterDirSurveyGroupSet> {
public:
    explicit CMasterDirSurveyGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) {
        InitFromDef();
    }
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_GROUP_ID;
    QString m_DIR_SURVEY_ID;
    QString m_WELL_PATH_CURVE_ID;
    static const TableDef<CMasterDirSurveyGroupSet>& Def();
};
extern template class CTableSet<CMasterDirSurveyGroupSet>;

class CSurveyCoordsSet : public CTableSet<CSurveyCoordsSet> {
public:
    explicit CSurveyCoordsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_EAST;
    CNumberText m_NORTH;
    CNumberText m_UNIT;
    QString m_CORNER;
    QString m_BLOCK;
    QString m_QRT_UNIT;
    CNumberText m_ROAD;
    CNumberText m_TWN;
    CNumberText m_SEC;
    CNumberText m_SERIES;
    CNumberText m_SHEET;
    CNumberText m_NS_CORNER;
    CNumberText m_EW_CORNER;
    QString m_AREA;
    CNumberText m_DEG_N;
    CNumberText m_MIN_N;
    CNumberText m_SEC_N;
    CNumberText m_DEG_W;
    CNumberText m_MIN_W;
    CNumberText m_SEC_W;
    CNumberText m_MERIDIAN;
    CNumberText m_RANGE;
    // Empty in a new object; the value 1 comes only from loading an older archive.
    CNumberText m_COORD_TYPE;
    static const TableDef<CSurveyCoordsSet>& Def();
};
extern template class CTableSet<CSurveyCoordsSet>;
