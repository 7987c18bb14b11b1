#include "schema/access_sets.h"

#include "common/dyna_database.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"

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

namespace kv {

QString AccessListFilter(const QString& userId, const QString& uwi) {
    return QStringLiteral("(AC_GRANTEE_ID in ('PUBLIC', %1) AND AC_OBJECT_ID = %2)"
                          "OR (AC_GRANTEE_ID = 'PUBLIC' AND AC_OBJECT_ID = 'PUBLIC')")
        .arg(sqlQuote(userId), sqlQuote(uwi));
}

bool MayOpenWell(CDynaDatabase* db, const QString& userId, const QString& uwi) {
    return IsSystemWell(uwi) || ReadWellAccess(db, userId).allows(uwi);
}

QString NoWellAccessText(CDynaDatabase* db, const QString& userId, const QString& uwi,
                         const QString& why) {
    QString owner;
    try {
        owner = SchemaOwnerName(db);
    } catch (const DbError&) {
    }
    const QString who = owner.isEmpty() ? QStringLiteral("the owner of the database")
                                        : QStringLiteral("the owner of the database (%1)").arg(owner);
    return QStringLiteral("%1: you (%2) have no access to the well %3. Only %4 can grant it, with "
                          "File > Access Registration > Grant Access.")
        .arg(why, userId.toUpper(), uwi, who);
}

bool MayReadWellOrSay(CDynaDatabase* db, const QString& uwi, const QString& why, QString* error) {
    if (MayReadWell(db, uwi))
        return true;
    if (error)
        *error = NoWellAccessText(db, ReadLogin(db), uwi, why);
    return false;
}

} // namespace kv

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CAccessCtlListSet>;
template class CTableSet<CAccCtlGranteeSet>;
template class CTableSet<CAccCtlWellSet>;
