#include "schema/access_sets.h"

// The three classes keep the base key filter and have no archive row.

const TableDef<CAccessCtlListSet>& CAccessCtlListSet::Def() {
    using C = CAccessCtlListSet;
    static const TableDef<C> def{
        .table = "KV_ACCESS_CONTROL_LIST",
        .columns = {Text("AC_GRANTEE_ID", &C::m_AC_GRANTEE_ID), Text("AC_OBJECT_ID", &C::m_AC_OBJECT_ID),
                    Text("AC_PERMISSION", &C::m_AC_PERMISSION)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CAccCtlGranteeSet>& CAccCtlGranteeSet::Def() {
    using C = CAccCtlGranteeSet;
    static const TableDef<C> def{
        .table = "KV_ACCESS_CONTROL_LIST",
        .columns = {Text("DISTINCT AC_GRANTEE_ID", &C::m_AC_GRANTEE_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

const TableDef<CAccCtlWellSet>& CAccCtlWellSet::Def() {
    using C = CAccCtlWellSet;
    static const TableDef<C> def{
        .table = "KV_ACCESS_CONTROL_LIST, KV_WELL",
        .columns = {Text("AC_GRANTEE_ID", &C::m_AC_GRANTEE_ID), Text("AC_OBJECT_ID", &C::m_AC_OBJECT_ID),
                    Text("AC_PERMISSION", &C::m_AC_PERMISSION), Text("WELL_NAME", &C::m_WELL_NAME)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}
