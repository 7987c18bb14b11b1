/*
 * Declares one record class per table for tests, logging, pressure points and ranges. Each class
 * passes itself to CTableSet as the template argument, so the shared base works on the concrete
 * type while the class adds only its members, its constructor and Def(). The constructor connects
 * the two by calling the base's InitFromDef(). The classes hold no pointers to one another: a
 * detail row finds its parent by repeating the well and the run, job, test or group members. A few
 * classes also override the base's key hooks to give a second key part besides the well.
 */
#pragma once
// Well tests and their periods, wireline logging jobs and trips, formation
// tester runs and pressure points, range data, visual ranges and dip meter readings.
#include "schema/table_def.h"

class CWellTestSet : public CTableSet<CWellTestSet> {
public:
    // InitFromDef() is called from this constructor's body because the members below exist by
    // then; while the base constructor runs they are not yet constructed. A class added here needs
    // the same call in its own constructor. The database may be null, so a set can be made before
    // there is a connection.
    explicit CWellTestSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    QString m_TEST_NO;
    QString m_TEST_TYPE;
    kv::DbTimestamp m_TEST_DATE;
    QString m_MISRUN_IND;
    QString m_CLOSE_CHAMBER_COMPANY;
    QString m_CLOSE_CHAMBER_REP;
    QString m_REPORT_TOP_FORMATION;
    QString m_REPORT_BOTTOM_FORMATION;
    CNumberText m_REPORT_TEMP;
    CNumberText m_TOP_DEPTH;
    CNumberText m_TOP_TVD;
    CNumberText m_BASE_DEPTH;
    CNumberText m_BASE_TVD;
    CNumberText m_TOTAL_DEPTH;
    CNumberText m_TOTAL_TVD;
    QString m_TESTING_COMPANY;
    QString m_TESTING_COMPANY_REP;
    QString m_TRUCK_NUMBER;
    QString m_HOLE_CONDITIONS;
    CNumberText m_TOOL_CHASED_DISTANCE;
    CNumberText m_MUD_DROP;
    QString m_STRING_EQUIPMENTS;
    QString m_CUSHIONS;
    QString m_MUDS;
    QString m_FLUID_REC_REMARK;
    QString m_FLUID_REC_ANAL_REMARK;
    QString m_GENERAL_REMARK;
    // Returned by reference, so the definition has to outlive every set that uses it. A member
    // added to or dropped from the class has to be matched in this definition, which is kept apart
    // from the declaration.
    static const TableDef<CWellTestSet>& Def();
};
// Stops each file that includes this header from instantiating the base again. One source file has
// to hold the matching explicit instantiation, else the program does not link; the same goes for
// the other classes here.
extern template class CTableSet<CWellTestSet>;

// A period carries the same four members that open CWellTestSet (well, run, test number, test
// type), and m_PERIOD_OBS_NO tells the periods of one test apart. Change the type of one of the
// four in both classes together, or the values no longer compare.
class CWellTestPeriodSet : public CTableSet<CWellTestPeriodSet> {
public:
    explicit CWellTestPeriodSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    QString m_TEST_NO;
    QString m_TEST_TYPE;
    CNumberText m_PERIOD_OBS_NO;
    QString m_PERIOD_TYPE;
    CNumberText m_DURATION;
    CNumberText m_START_PRESSURE;
    CNumberText m_END_PRESSURE;
    QString m_SURFACE_CHOKE_TYPE;
    CNumberText m_SURFACE_CHOKE_DIAM;
    QString m_FLOW_RATE_UNITS;
    QString m_FLOW_RATES;
    QString m_FLOW_DESC;
    static const TableDef<CWellTestPeriodSet>& Def();
};
extern template class CTableSet<CWellTestPeriodSet>;

// One logging job of a well. m_JOB_ID is text, and CWirelineTripSet repeats it with m_UWI to say
// which job a trip was part of.
class CWirelineLoggingSet : public CTableSet<CWirelineLoggingSet> {
public:
    explicit CWirelineLoggingSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_JOB_ID;
    kv::DbTimestamp m_LOGGING_DATE;
    QString m_LOGGING_COMPANY;
    QString m_LOGGING_ENGINEER;
    QString m_WITNESS;
    QString m_DISTRICT;
    QString m_UNIT_NO;
    CNumberText m_BIT_SIZE;
    CNumberText m_DRILLER_TOTAL_DEPTH;
    CNumberText m_DRILLER_TOTAL_TVD;
    CNumberText m_STEEL_LINE_DEPTH;
    CNumberText m_DRILLER_CASING_DEPTH;
    CNumberText m_DRILLER_CASING_TVD;
    CNumberText m_DRILLER_CASING_SIZE;
    CNumberText m_LOGGER_CASING_DEPTH;
    CNumberText m_LOGGER_CASING_TVD;
    CNumberText m_LOST_TIME;
    CNumberText m_LOGGER_DOWN_TIME;
    CNumberText m_JOB_TIME;
    CNumberText m_MAX_DEVIATION;
    QString m_PRES_CTL_EQUIP_USED_IND;
    QString m_MECH_ASSIST_IND;
    QString m_REMARK;
    static const TableDef<CWirelineLoggingSet>& Def();
};
extern template class CTableSet<CWirelineLoggingSet>;

// A trip within a job: m_UWI and m_JOB_ID lead to the CWirelineLoggingSet row, m_RUN_NO separates
// the trips. The mud values stand here and not on the job, so each trip can have its own.
class CWirelineTripSet : public CTableSet<CWirelineTripSet> {
public:
    explicit CWirelineTripSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_JOB_ID;
    CNumberText m_RUN_NO;
    QString m_DRILLING_FLUID;
    CNumberText m_DENSITY;
    CNumberText m_VISCOSITY;
    CNumberText m_PH;
    CNumberText m_FLUID_LOSS;
    CNumberText m_RM;
    CNumberText m_RM_MEASURED_TEMP;
    CNumberText m_RMF;
    CNumberText m_RMF_MEASURED_TEMP;
    CNumberText m_RMC;
    CNumberText m_RMC_MEASURED_TEMP;
    CNumberText m_RM_BH;
    CNumberText m_RM_BH_TEMP;
    QString m_RMF_SOURCE;
    QString m_RMC_SOURCE;
    CNumberText m_MAX_DEPTH;
    CNumberText m_MAX_TVD;
    CNumberText m_MAX_TEMP;
    kv::DbTimestamp m_ON_BOTTOM_DATE;
    kv::DbTimestamp m_TRIP_DATE;
    QString m_LOGGING_TOOLS;
    QString m_HOLE_CONDITION_REMARK;
    QString m_REMARK;
    static const TableDef<CWirelineTripSet>& Def();
};
extern template class CTableSet<CWirelineTripSet>;

// One pressure point of a run. The run's own data (date, tool, service company) is kept once in
// CMdtRunSet and reached through m_UWI and m_RUN_NO; m_SEQ_NO numbers the points.
class CMDTSet : public CTableSet<CMDTSet> {
public:
    explicit CMDTSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    CNumberText m_SEQ_NO;
    CNumberText m_MEASURED_DEPTH;
    CNumberText m_TVD_DEPTH;
    CNumberText m_SSL_DEPTH;
    CNumberText m_DISPLAY_DEPTH;
    CNumberText m_HP_BEFORE;
    CNumberText m_HP_AFTER;
    CNumberText m_FORM_P;
    CNumberText m_EFW_CC;
    CNumberText m_TEMPERATURE;
    CNumberText m_MOB_MDCP;
    QString m_FORMATION;
    QString m_COMMENT;
    static const TableDef<CMDTSet>& Def();

    // Built only when both the well and the run are given.
    void BuildKeyFilter() override;
    // Hands out the run number's text as it is held, without converting it to a number, so an
    // empty text gives an empty sub key.
    QString GetSubKeyText() override { return m_RUN_NO.m_strText; }
};
extern template class CTableSet<CMDTSet>;

// The parent of the CMDTSet points. Both classes filter on well and run and give the run as sub
// key, so a change to one side's key handling has to be made on the other too.
class CMdtRunSet : public CTableSet<CMdtRunSet> {
public:
    explicit CMdtRunSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_RUN_NO;
    kv::DbTimestamp m_TEST_DATE;
    QString m_GEOLOGIST;
    QString m_TOOL_TYPE;
    QString m_SERVICE_COMPANY;
    QString m_SERVICE_REP;
    QString m_COMMENT;
    QString m_DISPLAY;
    static const TableDef<CMdtRunSet>& Def();

    // Built only when both the well and the run are given.
    void BuildKeyFilter() override;
    QString GetSubKeyText() override { return m_RUN_NO.m_strText; }
};
extern template class CTableSet<CMdtRunSet>;

class CRangeDataSet : public CTableSet<CRangeDataSet> {
public:
    explicit CRangeDataSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_NUM_DATA;
    static const TableDef<CRangeDataSet>& Def();
};
extern template class CTableSet<CRangeDataSet>;

class CVisualRangeSet : public CTableSet<CVisualRangeSet> {
public:
    explicit CVisualRangeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_DIR_TYPE;
    CNumberText m_POSX;
    static const TableDef<CVisualRangeSet>& Def();
};
extern template class CTableSet<CVisualRangeSet>;

// Holds nothing but the key of a group; the depth intervals are CVisualRangeSet rows with the same
// m_UWI and m_GROUP_ID.
class CVisualRangeGroupSet : public CTableSet<CVisualRangeGroupSet> {
public:
    explicit CVisualRangeGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    static const TableDef<CVisualRangeGroupSet>& Def();

    // The group takes the place the run number has in the pressure classes: it is the key part
    // below the well.
    QString GetSubKeyText() override { return m_GROUP_ID; }
};
extern template class CTableSet<CVisualRangeGroupSet>;

class CDipMeterSet : public CTableSet<CDipMeterSet> {
public:
    explicit CDipMeterSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_DEPTH;
    CNumberText m_DIP;
    CNumberText m_AZIM;
    CNumberText m_QUAL;
    CNumberText m_DEVI;
    CNumberText m_HAZI;
    QString m_TYPE;
    static const TableDef<CDipMeterSet>& Def();
};
extern template class CTableSet<CDipMeterSet>;

// Names a group of readings of one well; the readings are CDipMeterSet rows that repeat both
// members.
class CDipMeterGroupSet : public CTableSet<CDipMeterGroupSet> {
public:
    explicit CDipMeterGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_GROUP_ID;
    static const TableDef<CDipMeterGroupSet>& Def();
};
extern template class CTableSet<CDipMeterGroupSet>;
