/*
 * Declares the row classes of the drilling tables, whose members hold the column values, and
 * leaves the table work to the shared base CTableSet. Each class passes itself to the base as the
 * template argument, so the base can reach that class's own Def() and members. A constructor hands
 * over the database and then runs InitFromDef, which sets the object up from the description.
 * CFormationSet also overrides AssignNewId, and CFormationMaxIDSet is the matching one-value
 * query. The extern template lines stop other sources from instantiating the bases, so each needs
 * one explicit instantiation in a source file or linking fails.
 */
#pragma once
// Drilling tables of a well: formation tops, bit records, casing strings,
// abandonment plugs, drilling and work schedules and slide/rotate intervals.
#include "schema/table_def.h"

class CFormationSet : public CTableSet<CFormationSet> {
public:
    // InitFromDef has to run in this body and not in the base constructor: the members below are
    // constructed only after the base, so until then there is nothing for the description to point
    // at.
    explicit CFormationSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    // AssignNewId counts on from the highest ID in the well, so gaps are not filled: IDs 1, 2 and
    // 5 give 6. If the row with 5 is deleted first, the next ID is 3.
    CNumberText m_ID;
    QString m_ERA;
    QString m_SERIES;
    QString m_PERIOD;
    QString m_STAGE;
    CNumberText m_AGE;
    QString m_FORMATION_GROUP;
    QString m_FORMATION;
    QString m_MEMBER;
    QString m_SHORT_GROUP;
    QString m_SHORT_FORMATION;
    QString m_SHORT_MEMBER;
    QString m_BOUNDARY_TYPE;
    QString m_FAULT_TYPE;
    // The prognosis, sample and log tops are separate values, and nothing declared here derives
    // one from another. A CNumberText can be null, so test IsNull before using a depth.
    CNumberText m_PROGNOSIS_TOP_TVD;
    CNumberText m_SAMPLE_TOP_MD;
    CNumberText m_SAMPLE_TOP_TVD;
    CNumberText m_LOG_TOP_MD;
    CNumberText m_LOG_TOP_TVD;
    CNumberText m_DISPLAY_DEPTH;
    CNumberText m_ALIGNMENT;
    CNumberText m_SEQ_NO;
    QString m_EVALUATION;
    QString m_CONCLUSION;
    CNumberText m_THICKNESS;
    CNumberText m_DISPLAY_TYPE;
    CNumberText m_POSX;
    CNumberText m_TVD_THICKNESS;
    CNumberText m_DISPLAY;
    CNumberText m_CLR;
    // Members reach the table through the column entries of this description, so a member added
    // above also needs its entry there.
    static const TableDef<CFormationSet>& Def();

    // MAX(ID) + 1 within the well, 1 for a well without formations. A database
    // error is shown (warning box, empty caption); the ID stays and false returns.
    bool AssignNewId() override;
};
extern template class CTableSet<CFormationSet>;

// MAX(ID) of the formations under the caller's filter (one well).
class CFormationMaxIDSet : public CTableSet<CFormationMaxIDSet> {
public:
    explicit CFormationMaxIDSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    // SQL's MAX over no rows gives one row holding NULL, not an empty result, so a well without
    // formations shows up as a null value here and not as end of file.
    CNumberText m_MAX_ID;
    static const TableDef<CFormationMaxIDSet>& Def();
};
extern template class CTableSet<CFormationMaxIDSet>;

class CBitRecordSet : public CTableSet<CBitRecordSet> {
public:
    explicit CBitRecordSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    // Text, so it sorts as text: "10" comes before "9". A numeric order needs a number column such
    // as m_SEQ_NO.
    QString m_BIT_NO;
    QString m_MAKE;
    QString m_BIT_TYPE;
    CNumberText m_IADC_SERIES;
    CNumberText m_IADC_TYPE;
    QString m_SERIAL_NO;
    CNumberText m_BIT_SIZE;
    CNumberText m_NOZZLE1_SIZE;
    CNumberText m_NOZZLE2_SIZE;
    CNumberText m_NOZZLE3_SIZE;
    CNumberText m_NOZZLE4_SIZE;
    CNumberText m_TFA;
    CNumberText m_DEPTH_IN;
    CNumberText m_DEPTH_OUT;
    CNumberText m_ROTATING_HOURS;
    CNumberText m_AVE_DRILL_RATE;
    CNumberText m_TOTAL_ROTATING_HOURS;
    QString m_FORMATION_DRILLED;
    CNumberText m_FOB_MIN;
    CNumberText m_FOB_MAX;
    CNumberText m_RPM_MIN;
    CNumberText m_RPM_MAX;
    CNumberText m_SPP_MIN;
    CNumberText m_SPP_MAX;
    CNumberText m_MUD_DENSITY_MIN;
    CNumberText m_MUD_DENSITY_MAX;
    CNumberText m_FUNNEL_VISCOSITY_MIN;
    CNumberText m_FUNNEL_VISCOSITY_MAX;
    CNumberText m_DRIFT_ANGLE_MIN;
    CNumberText m_DRIFT_ANGLE_MAX;
    QString m_PUMP1_MODEL;
    QString m_PUMP1_SIZE;
    QString m_PUMP1_TYPE;
    CNumberText m_PUMP1_PISTON_ROD_DIAM;
    CNumberText m_PUMP1_LINER_SIZE;
    CNumberText m_PUMP1_STOKE_LENGTH;
    CNumberText m_PUMP1_SPM;
    CNumberText m_PUMP1_EFFICIENCY;
    CNumberText m_PUMP1_OUTPUT;
    QString m_PUMP2_MODEL;
    QString m_PUMP2_SIZE;
    QString m_PUMP2_TYPE;
    CNumberText m_PUMP2_PISTON_ROD_DIAM;
    CNumberText m_PUMP2_LINER_SIZE;
    CNumberText m_PUMP2_STOKE_LENGTH;
    CNumberText m_PUMP2_SPM;
    CNumberText m_PUMP2_EFFICIENCY;
    CNumberText m_PUMP2_OUTPUT;
    CNumberText m_ANNULAR_VELOCITY_DC;
    CNumberText m_ANNULAR_VELOCITY_HWDP;
    CNumberText m_ANNULAR_VELOCITY_DP;
    CNumberText m_BOTTOMS_UP_DEPTH;
    CNumberText m_BOTTOMS_UP_THEORETICAL;
    CNumberText m_BOTTOMS_UP_ACTUAL;
    QString m_IADC_INNER_ROWS;
    QString m_IADC_OUTER_ROWS;
    QString m_IADC_MAJOR_DULL_CHAR;
    QString m_IADC_LOCATION;
    QString m_IADC_SHOW_CONE_NO;
    QString m_IADC_NONSEALED_BEARING;
    QString m_IADC_SEALED_BEARING;
    CNumberText m_IADC_GAGE;
    QString m_IADC_OTHER_DULL_CHAR;
    QString m_IADC_PULLED_REASON1;
    QString m_IADC_PULLED_REASON2;
    QString m_TBG_TEETH;
    QString m_TBG_BEARING;
    CNumberText m_TBG_GAGE;
    QString m_BIT_COND_REMARK;
    CNumberText m_IN_DISPLAY_DEPTH;
    QString m_IN_ALIGNMENT;
    CNumberText m_OUT_DISPLAY_DEPTH;
    QString m_OUT_ALIGNMENT;
    CNumberText m_SEQ_NO;
    // These four pair with m_NOZZLE1_SIZE to m_NOZZLE4_SIZE by the digit in the name.
    CNumberText m_NOZZLE1_NUM;
    CNumberText m_NOZZLE2_NUM;
    CNumberText m_NOZZLE3_NUM;
    CNumberText m_NOZZLE4_NUM;
    CNumberText m_POSX_IN;
    CNumberText m_POSX_OUT;
    CNumberText m_PUMP1_INT_LINER_SIZE;
    CNumberText m_PUMP1_MAIN_LINER_SIZE;
    CNumberText m_PUMP2_INT_LINER_SIZE;
    CNumberText m_PUMP2_MAIN_LINER_SIZE;
    CNumberText m_IADC_NUM;
    QString m_IADC_CHAR;
    static const TableDef<CBitRecordSet>& Def();
};
extern template class CTableSet<CBitRecordSet>;

class CCasingStringSet : public CTableSet<CCasingStringSet> {
public:
    explicit CCasingStringSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_ID;
    QString m_OBJ_TYPE;
    CNumberText m_CASING_SIZE;
    CNumberText m_HOLE_SIZE;
    // Text beside the numeric m_JOINT_TOTAL; the two are separate columns, so code that changes
    // one must keep the other in step.
    QString m_JOINTS;
    CNumberText m_JOINT_TOTAL;
    CNumberText m_LANDED_DEPTH;
    kv::DbTimestamp m_CASING_DATE;
    kv::DbTimestamp m_PLUG_DOWN_DATE;
    QString m_CEMENT_REMARK;
    QString m_REMARK;
    CNumberText m_DISPLAY_DEPTH;
    QString m_SHOW_TEXT;
    QString m_TEXT_ALIGN;
    QString m_SHOW_LEFT;
    QString m_SHOW_RIGHT;
    QString m_ABRV;
    CNumberText m_POSX;
    CNumberText m_VIEW_SCALE;
    static const TableDef<CCasingStringSet>& Def();
};
extern template class CTableSet<CCasingStringSet>;

class CAbandonmentPlugSet : public CTableSet<CAbandonmentPlugSet> {
public:
    explicit CAbandonmentPlugSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    // Text here, whereas formation and casing IDs are CNumberText. This class declares no
    // AssignNewId of its own, so do not assume the MAX + 1 numbering of CFormationSet.
    QString m_ID;
    CNumberText m_BASE_DEPTH;
    CNumberText m_TOP_DEPTH;
    CNumberText m_CEMENT_AMOUNT;
    CNumberText m_CEMENT_VOLUME;
    CNumberText m_CEMENT_DENSITY;
    QString m_CEMENT_BLEND;
    kv::DbTimestamp m_PLUG_DOWN_DATE;
    QString m_LOGGING_COMPANY;
    QString m_LOGGING_REP;
    CNumberText m_PLUG_FELT_DEPTH;
    kv::DbTimestamp m_PLUG_FELT_DATE;
    QString m_REMARK;
    static const TableDef<CAbandonmentPlugSet>& Def();
};
extern template class CTableSet<CAbandonmentPlugSet>;

// One depth and one date make each row a single point in the drilling progress, unlike the work
// schedule below, whose rows have a top and base depth and a start and end date.
class CDrillingScheduleSet : public CTableSet<CDrillingScheduleSet> {
public:
    explicit CDrillingScheduleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    kv::DbTimestamp m_DRILLING_DATE;
    QString m_DISPLAY_FORMAT;
    static const TableDef<CDrillingScheduleSet>& Def();
};
extern template class CTableSet<CDrillingScheduleSet>;

class CWorkScheduleSet : public CTableSet<CWorkScheduleSet> {
public:
    explicit CWorkScheduleSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_OBJ_TYPE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    kv::DbTimestamp m_START_DATE;
    kv::DbTimestamp m_END_DATE;
    QString m_CONTRACTOR;
    QString m_WORKER;
    QString m_REMARK;
    static const TableDef<CWorkScheduleSet>& Def();
};
extern template class CTableSet<CWorkScheduleSet>;

// Each row gives one m_STATUS to the interval from m_TOP_DEPTH to m_BASE_DEPTH. The order of the
// two depths and any overlap between rows are left to the code that fills them.
class CSlideRotateSet : public CTableSet<CSlideRotateSet> {
public:
    explicit CSlideRotateSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_STATUS;
    static const TableDef<CSlideRotateSet>& Def();
};
extern template class CTableSet<CSlideRotateSet>;
