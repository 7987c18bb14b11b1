/*
 * Declares five record sets whose public members hold the column values of a row, each class tying
 * its members to its table through a static Def(). Each passes itself to CTableSet as the template
 * argument, so the shared base can be compiled against that class's own definition. The two dated
 * reports also override BuildKeyFilter(), which reads the members as they stand at the call.
 */
#pragma once
// Daily well-site report tables: morning reports, gas summaries, mud types,
// and the lower-case mud sample and resistivity tables (no archive row).
#include "schema/table_def.h"

class CMorningReportSet : public CTableSet<CMorningReportSet> {
public:
    // InitFromDef() runs in this body and not in the base constructor because the members below
    // are constructed only after the base; pointers to them are usable from here on. A new set
    // class needs the same call.
    explicit CMorningReportSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    kv::DbTimestamp m_REPORT_DATE;
    CNumberText m_REPORT_DEPTH;
    CNumberText m_REPORT_TIME;
    CNumberText m_PROGRESS;
    CNumberText m_DRILLING_HOURS;
    QString m_FORMATION;
    CNumberText m_DAILY_COST;
    QString m_OPERATIONAL_STATUS;
    QString m_OPERATIONAL_SUMMARY;
    QString m_REMARK;
    CNumberText m_ACCUML_COST;
    CNumberText m_TVD_MORNING_DEPTH;
    static const TableDef<CMorningReportSet>& Def();

    // UWI and report date, then the depth when it is given; empty without a date.
    void BuildKeyFilter() override;
};
extern template class CTableSet<CMorningReportSet>;

class CGasSummarySet : public CTableSet<CGasSummarySet> {
public:
    explicit CGasSummarySet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    kv::DbTimestamp m_REPORT_DATE;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    CNumberText m_TG_MIN;
    CNumberText m_TG_MAX;
    CNumberText m_C1_MIN;
    CNumberText m_C1_MAX;
    CNumberText m_C2_MIN;
    CNumberText m_C2_MAX;
    CNumberText m_C3_MIN;
    CNumberText m_C3_MAX;
    CNumberText m_IC4_MIN;
    CNumberText m_IC4_MAX;
    CNumberText m_NC4_MIN;
    CNumberText m_NC4_MAX;
    CNumberText m_IC5_MIN;
    CNumberText m_IC5_MAX;
    CNumberText m_NC5_MIN;
    CNumberText m_NC5_MAX;
    QString m_REMARK;
    static const TableDef<CGasSummarySet>& Def();

    // UWI and report date, then the top depth when it is given; empty without a date.
    void BuildKeyFilter() override;
};
extern template class CTableSet<CGasSummarySet>;

// The filter pieces for this table stand in the key terms of Def(), so renaming a key column means
// changing the term's SQL text as well as its column name.
class CMudTypeSet : public CTableSet<CMudTypeSet> {
public:
    explicit CMudTypeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    CNumberText m_TOP_DEPTH;
    CNumberText m_BASE_DEPTH;
    QString m_NAME;
    static const TableDef<CMudTypeSet>& Def();
};
extern template class CTableSet<CMudTypeSet>;

// A member added here stays unbound until Def() pairs it with a column; matching names alone do
// not connect them.
class CMudSamplesSet : public CTableSet<CMudSamplesSet> {
public:
    explicit CMudSamplesSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_sample_id;
    kv::DbTimestamp m_circ_stop_date;
    QString m_density_units;
    QString m_viscosity_units;
    QString m_source_location;
    CNumberText m_mud_density;
    CNumberText m_mud_ph;
    QString m_mud_type;
    QString m_remarks;
    CNumberText m_mud_viscosity;
    CNumberText m_fluid_loss;
    static const TableDef<CMudSamplesSet>& Def();
};
extern template class CTableSet<CMudSamplesSet>;

class CMudResistivitiesSet : public CTableSet<CMudResistivitiesSet> {
public:
    explicit CMudResistivitiesSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_wb_uwi;
    QString m_source;
    QString m_mud_sample_id;
    QString m_sample_type;
    CNumberText m_resist_obs_no;
    CNumberText m_mud_resistivity;
    CNumberText m_resistivity_temp;
    QString m_temperature_units;
    QString m_remarks;
    static const TableDef<CMudResistivitiesSet>& Def();
};
extern template class CTableSet<CMudResistivitiesSet>;
