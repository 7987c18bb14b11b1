/*
 * Ties five database tables to C++ objects, one object holding one row in its members. Each
 * class's Def() builds, on its first call, one static description that pairs column names with
 * pointers to members, and all objects of the class share it. The constructors pass the database
 * to CTableSet and then call InitFromDef; CTableSet takes the class itself as its template
 * argument, which lets shared table code reach the right members. The project class alone adds
 * starting dates and a copy between rows.
 */
#include "schema/project_sets.h"

#include <QDate>

// ------------------------------------------------------------- KV_PROJECT

CProjectSet::CProjectSet(CDynaDatabase* db) : CTableSet(db) {
    // Runs before the dates are set, so nothing it does to the bound members can undo them.
    InitFromDef();
    // The clock is read once: separate readings around midnight could join the 31 of January to
    // the month of February, or give the three dates different days.
    const QDate today = QDate::currentDate();
    const kv::DbTimestamp t = kv::DbTimestamp::fromDate(today.year(), today.month(), today.day());
    m_CREATION_DATE = t;
    m_START_DATE = t;
    m_END_DATE = t;
}

// The reference stays valid until the program ends, and the language makes the first call's
// construction thread-safe.
const TableDef<CProjectSet>& CProjectSet::Def() {
    using C = CProjectSet;
    // Columns are referred to by name again in the key and archive parts, so a renamed column must
    // change in each of them. The archive order has the same 19 names as the columns but not the
    // same sequence: CREATION_DATE is fifth among the columns and fifteenth in the archive. The
    // two gated names stand last there.
    static const TableDef<C> def{
        .table = "KV_PROJECT",
        .columns = {Text("ID", &C::m_ID),
                    Text("OBJ_TYPE", &C::m_OBJ_TYPE),
                    Text("REMARK", &C::m_REMARK),
                    Text("CREATOR", &C::m_CREATOR),
                    Date("CREATION_DATE", &C::m_CREATION_DATE),
                    Date("START_DATE", &C::m_START_DATE),
                    Date("END_DATE", &C::m_END_DATE),
                    Text("CLIENT", &C::m_CLIENT),
                    Text("CLIENT_CONTACT_1", &C::m_CLIENT_CONTACT_1),
                    Text("CLIENT_CONTACT_2", &C::m_CLIENT_CONTACT_2),
                    Text("CONTRACTOR", &C::m_CONTRACTOR),
                    Text("CONTRACTOR_CONTACT_1", &C::m_CONTRACTOR_CONTACT_1),
                    Text("CONTRACTOR_CONTACT_2", &C::m_CONTRACTOR_CONTACT_2),
                    Text("PRIMARY_UWI", &C::m_PRIMARY_UWI),
                    Text("MEASURE_UNITS", &C::m_MEASURE_UNITS),
                    Text("INPUT_LITH_TP_ID", &C::m_INPUT_LITH_TP_ID),
                    Text("OUTPUT_LITH_TP_ID", &C::m_OUTPUT_LITH_TP_ID),
                    Text("SURVEY_SYS", &C::m_SURVEY_SYS),
                    Text("TP_NAME", &C::m_TP_NAME)},
        .key = {.guard = "ID", .terms = {{"ID = ", "ID"}}},
        .primaryKey = {"ID"},
        .archive = {.order = {"ID", "OBJ_TYPE", "REMARK", "CREATOR", "CLIENT", "CLIENT_CONTACT_1",
                              "CLIENT_CONTACT_2", "CONTRACTOR", "CONTRACTOR_CONTACT_1", "CONTRACTOR_CONTACT_2",
                              "PRIMARY_UWI", "MEASURE_UNITS", "INPUT_LITH_TP_ID", "OUTPUT_LITH_TP_ID",
                              "CREATION_DATE", "START_DATE", "END_DATE", "SURVEY_SYS", "TP_NAME"},
                    .gates = {{"SURVEY_SYS", "3.2"}, {"TP_NAME", "12.0.0.0"}},
                    .clampDates = {"CREATION_DATE", "START_DATE", "END_DATE"}},
    };
    return def;
}

// Assigns member by member, so the target's CTableSet part is left alone. The ID goes too: the
// target then names the same project until it is given another. The assignments follow the order
// of the columns in Def(); a member added there but forgotten here leaves the target's old value
// in place without any error.
bool CProjectSet::CopyValuesTo(CProjectSet& target) {
    // An empty text is the null of a text column, so the texts go as they are.
    target.m_ID = m_ID;
    target.m_OBJ_TYPE = m_OBJ_TYPE;
    target.m_REMARK = m_REMARK;
    target.m_CREATOR = m_CREATOR;
    target.m_CREATION_DATE = m_CREATION_DATE;
    target.m_START_DATE = m_START_DATE;
    target.m_END_DATE = m_END_DATE;
    target.m_CLIENT = m_CLIENT;
    target.m_CLIENT_CONTACT_1 = m_CLIENT_CONTACT_1;
    target.m_CLIENT_CONTACT_2 = m_CLIENT_CONTACT_2;
    target.m_CONTRACTOR = m_CONTRACTOR;
    target.m_CONTRACTOR_CONTACT_1 = m_CONTRACTOR_CONTACT_1;
    target.m_CONTRACTOR_CONTACT_2 = m_CONTRACTOR_CONTACT_2;
    target.m_PRIMARY_UWI = m_PRIMARY_UWI;
    target.m_MEASURE_UNITS = m_MEASURE_UNITS;
    target.m_INPUT_LITH_TP_ID = m_INPUT_LITH_TP_ID;
    target.m_OUTPUT_LITH_TP_ID = m_OUTPUT_LITH_TP_ID;
    target.m_SURVEY_SYS = m_SURVEY_SYS;
    target.m_TP_NAME = m_TP_NAME;
    return true;
}

// -------------------------------------------------- KV_BUSINESS_ASSOCIATE

const TableDef<CBusinessAssociateSet>& CBusinessAssociateSet::Def() {
    using C = CBusinessAssociateSet;
    // Area code, phone and fax are texts, so a leading zero or a plus sign survives.
    static const TableDef<C> def{
        .table = "KV_BUSINESS_ASSOCIATE",
        .columns = {Text("ID", &C::m_ID), Text("NAME", &C::m_NAME), Text("ADDRESS", &C::m_ADDRESS),
                    Text("CITY", &C::m_CITY), Text("PROVINCE", &C::m_PROVINCE), Text("COUNTRY", &C::m_COUNTRY),
                    Text("AREA_CODE", &C::m_AREA_CODE), Text("PHONE", &C::m_PHONE), Text("FAX", &C::m_FAX)},
        .key = {.guard = "ID", .terms = {{"ID = ", "ID"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// ------------------------------------------------------ system tables

const TableDef<CSystemSetupSet>& CSystemSetupSet::Def() {
    using C = CSystemSetupSet;
    // Has no key entry, unlike the project and company tables: no column is named here to pick out
    // one row.
    static const TableDef<C> def{
        .table = "KV_SYSTEM_SETUP",
        .columns = {Text("KVDM_VERSION_NO", &C::m_KVDM_VERSION_NO), Date("INSTALL_DATE", &C::m_INSTALL_DATE),
                    Text("INSTALL_SITE", &C::m_INSTALL_SITE), Text("INSTALL_STATUS", &C::m_INSTALL_STATUS),
                    Text("MEASURE_UNITS", &C::m_MEASURE_UNITS), Text("STATION_ID", &C::m_STATION_ID)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CSequenceSet>& CSequenceSet::Def() {
    using C = CSequenceSet;
    // ID and the four counter values share the member type CNumberText; only the choice of
    // NumAsText or Num here tells how each is bound.
    static const TableDef<C> def{
        .table = "KV_SEQUENCE",
        .columns = {NumAsText("ID", &C::m_ID), Text("NAME", &C::m_NAME), Num("NEXT_VALUE", &C::m_NEXT_VALUE),
                    Num("MIN_VALUE", &C::m_MIN_VALUE), Num("MAX_VALUE", &C::m_MAX_VALUE),
                    Num("INC_VALUE", &C::m_INC_VALUE)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CSystemOptionSet>& CSystemOptionSet::Def() {
    using C = CSystemOptionSet;
    // Both numeric members go through NumAsText, so this table has no Num column.
    static const TableDef<C> def{
        .table = "KV_SYSTEM_OPTION",
        .columns = {NumAsText("ID", &C::m_ID), Text("NAME", &C::m_NAME), Text("STRING_OPTION", &C::m_STRING_OPTION),
                    NumAsText("NUMBER_OPTION", &C::m_NUMBER_OPTION)},
        .archive = {.hasRow = false},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CProjectSet>;
// A new table class needs a line here as well as the extern one in the header; with the extern
// alone, linking fails for members that were not inlined.
template class CTableSet<CBusinessAssociateSet>;
template class CTableSet<CSystemSetupSet>;
template class CTableSet<CSequenceSet>;
template class CTableSet<CSystemOptionSet>;
