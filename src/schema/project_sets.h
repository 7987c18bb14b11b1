#pragma once
// Logs (projects), the address book of companies, and the system tables:
// installation row, named counters and system options.
#include "schema/table_def.h"

class CProjectSet : public CTableSet<CProjectSet> {
public:
    // The three dates start at today's local date (midnight).
    explicit CProjectSet(CDynaDatabase* db = nullptr);

    QString m_ID;
    QString m_OBJ_TYPE;
    QString m_REMARK;
    QString m_CREATOR;
    kv::DbTimestamp m_CREATION_DATE;
    kv::DbTimestamp m_START_DATE;
    kv::DbTimestamp m_END_DATE;
    QString m_CLIENT;
    QString m_CLIENT_CONTACT_1;
    QString m_CLIENT_CONTACT_2;
    QString m_CONTRACTOR;
    QString m_CONTRACTOR_CONTACT_1;
    QString m_CONTRACTOR_CONTACT_2;
    QString m_PRIMARY_UWI;
    QString m_MEASURE_UNITS;
    QString m_INPUT_LITH_TP_ID;
    QString m_OUTPUT_LITH_TP_ID;
    QString m_SURVEY_SYS;
    QString m_TP_NAME;

    static const TableDef<CProjectSet>& Def();

    // Copies this row into the target's members; nothing is written. Dates go
    // as they are, whatever their null state. Always true.
    virtual bool CopyValuesTo(CProjectSet& target);
};
extern template class CTableSet<CProjectSet>;

class CBusinessAssociateSet : public CTableSet<CBusinessAssociateSet> {
public:
    explicit CBusinessAssociateSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_ID;
    QString m_NAME;
    QString m_ADDRESS;
    QString m_CITY;
    QString m_PROVINCE;
    QString m_COUNTRY;
    QString m_AREA_CODE;
    QString m_PHONE;
    QString m_FAX;
    static const TableDef<CBusinessAssociateSet>& Def();
    // The caller supplies the ID (no ID rule): true, nothing changed.
};
extern template class CTableSet<CBusinessAssociateSet>;

class CSystemSetupSet : public CTableSet<CSystemSetupSet> {
public:
    explicit CSystemSetupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_KVDM_VERSION_NO;
    kv::DbTimestamp m_INSTALL_DATE;
    QString m_INSTALL_SITE;
    QString m_INSTALL_STATUS;
    QString m_MEASURE_UNITS;
    QString m_STATION_ID;
    static const TableDef<CSystemSetupSet>& Def();
};
extern template class CTableSet<CSystemSetupSet>;

class CSequenceSet : public CTableSet<CSequenceSet> {
public:
    explicit CSequenceSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_strReserved; // not bound, never set
    CNumberText m_ID;      // bound as plain text
    QString m_NAME;
    CNumberText m_NEXT_VALUE;
    CNumberText m_MIN_VALUE;
    CNumberText m_MAX_VALUE;
    CNumberText m_INC_VALUE;
    static const TableDef<CSequenceSet>& Def();
};
extern template class CTableSet<CSequenceSet>;

class CSystemOptionSet : public CTableSet<CSystemOptionSet> {
public:
    explicit CSystemOptionSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_ID; // bound as plain text
    QString m_NAME;
    QString m_STRING_OPTION;
    CNumberText m_NUMBER_OPTION; // bound as plain text
    static const TableDef<CSystemOptionSet>& Def();
};
extern template class CTableSet<CSystemOptionSet>;
