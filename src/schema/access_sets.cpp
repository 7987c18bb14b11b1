/*
 * Describes three views of the access-control table and answers who may open a well and who may
 * change the list. The wording functions turn a refusal into a sentence; for a missing grant they
 * ask QueryAccessAuthority whether the login could give itself the right, and choose the text by
 * that. MayReadWellOrSay joins the two halves: first the check, then the text for a refusal.
 */
#include "schema/access_sets.h"
#include "schema/well_access_policies.h"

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
        .rowName = "access list entry",
        .rowsName = "access list entries",
    };
    return def;
}

const TableDef<CAccCtlGranteeSet>& CAccCtlGranteeSet::Def() {
    using C = CAccCtlGranteeSet;
    // DISTINCT is written into the column name, so the select list itself yields a grantee with
    // twenty entries once.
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
    // Two tables in one select: without a join condition in the caller's filter this pairs each
    // entry with each well.
    static const TableDef<C> def{
        .table = "KV_ACCESS_CONTROL_LIST, KV_WELL",
        .columns = {Text("AC_GRANTEE_ID", &C::m_AC_GRANTEE_ID), Text("AC_OBJECT_ID", &C::m_AC_OBJECT_ID),
                    Text("AC_PERMISSION", &C::m_AC_PERMISSION), Text("WELL_NAME", &C::m_WELL_NAME)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

bool AccessChangeAllowed(kv::DbEngine engine, const QString& user, const QString& owner,
                         bool superuser, bool memberOfOwner) {
    if (engine != kv::DbEngine::PostgreSQL)
        return true;
    // An empty owner means none was found; without that test an empty user name would compare
    // equal to it and be let through.
    return superuser || memberOfOwner ||
           (!owner.isEmpty() && user.compare(owner, Qt::CaseInsensitive) == 0);
}

AccessAuthority QueryAccessAuthority(CDynaDatabase& db) {
    AccessAuthority a;
    if (db.engine() != kv::DbEngine::PostgreSQL) {
        a.allowed = true;
        a.advisory = true;
        return a;
    }
    // The owner of the list's table; membership in the owner role counts as ownership.
    const auto rows = db.selectTexts(QStringLiteral(
        "SELECT current_user, o.rolname, "
        "CASE WHEN u.rolsuper THEN 1 ELSE 0 END, "
        "CASE WHEN pg_has_role(current_user, c.relowner, 'MEMBER') THEN 1 ELSE 0 END "
        "FROM pg_class c JOIN pg_roles o ON o.oid = c.relowner "
        "JOIN pg_roles u ON u.rolname = current_user "
        "WHERE c.oid = to_regclass('kv_access_control_list')"));
    // to_regclass gives null when the table does not exist, and a comparison with null selects no
    // row, so a missing table ends here with the user filled in and allowed still false.
    if (rows.empty() || rows[0].size() < 4) {
        a.user = db.selectTexts(QStringLiteral("SELECT current_user")).at(0).value(0);
        return a; // no list to change
    }
    const QStringList& r = rows[0];
    a.user = r[0];
    a.owner = r[1];
    // The CASE expressions arrive as the texts 1 or 0. A login "ann" that is a member of the owner
    // role "kv" gives r[2] "0" and r[3] "1", and is allowed.
    a.allowed = AccessChangeAllowed(db.engine(), a.user, a.owner, r[2] == QLatin1String("1"),
                                    r[3] == QLatin1String("1"));
    return a;
}

namespace kv {

// An entry counts for the user or for PUBLIC on this well, or for PUBLIC on the object PUBLIC. The
// OR stands at the top level, so a caller adding a term with AND has to bracket the whole text.
// Both values go in with one arg call, so a "%2" inside the user id is not taken for a
// placeholder.
QString AccessListFilter(const QString& userId, const QString& uwi) {
    return QStringLiteral("(AC_GRANTEE_ID in ('PUBLIC', %1) AND AC_OBJECT_ID = %2)"
                          "OR (AC_GRANTEE_ID = 'PUBLIC' AND AC_OBJECT_ID = 'PUBLIC')")
        .arg(sqlQuote(userId), sqlQuote(uwi));
}

// A system well is let through before the list is read.
bool MayOpenWell(CDynaDatabase* db, const QString& userId, const QString& uwi) {
    return IsSystemWell(uwi) || ReadWellAccess(db, userId).allows(uwi);
}

QString NoWellAccessText(CDynaDatabase* db, const QString& userId, const QString& uwi,
                         const QString& why) {
    // A login that may change the list (a member of the owner's role, or any
    // user of a database without users) is told to grant it itself.
    bool mayGrant = false;
    QString owner;
    // An error in the authority query also skips the owner's name, and the general wording is
    // used. If just the owner's name fails, mayGrant keeps the answer it already has.
    try {
        mayGrant = db && db->isOpen() && QueryAccessAuthority(*db).allowed;
        owner = SchemaOwnerName(db);
    } catch (const DbError&) {
    }
    if (mayGrant)
        return QStringLiteral("%1: you (%2) have no access to the well %3. You can grant it yourself, with "
                              "File > Access Registration > Grant Access.")
            .arg(why, userId.toUpper(), uwi);
    const QString who = owner.isEmpty() ? QStringLiteral("the owner of the database")
                                        : QStringLiteral("the owner of the database (%1)").arg(owner);
    return QStringLiteral("%1: you (%2) have no access to the well %3. Only %4 can grant it, with "
                          "File > Access Registration > Grant Access.")
        .arg(why, userId.toUpper(), uwi, who);
}

QString ReadOnlyWellText(CDynaDatabase* db, const QString& userId, const QString& uwi, const QString& why) {
    QString owner;
    try {
        owner = SchemaOwnerName(db);
    } catch (const DbError&) {
    }
    const QString who = owner.isEmpty() ? QStringLiteral("The owner of the database")
                                        : QStringLiteral("The owner of the database (%1)").arg(owner);
    const QString said = QStringLiteral("you (%1) may read the well %2 but not change it: your login has no right "
                                        "to change the program's tables. %3 or an administrator gives the rights, "
                                        "by making you a member of the team's users group.")
                             .arg(userId.toUpper(), uwi, who);
    // Without `why` the sentence stands alone and gets its capital: "you (ANN) may read" becomes
    // "You (ANN) may read".
    return why.isEmpty() ? said.left(1).toUpper() + said.mid(1) : why + QStringLiteral(": ") + said;
}

QString UnusableUwiText(const QString& why) {
    return QStringLiteral("%1: that UWI cannot be used. Type another UWI, or pick a well from the Well List.").arg(why);
}

bool WellHiddenFrom(CDynaDatabase& db, const QString& userId, const QString& uwi) {
    // An empty user id hides nothing. The authority is asked only after the well was refused, so a
    // permitted well does not reach that query.
    if (userId.isEmpty() || MayOpenWell(&db, userId, uwi))
        return false;
    return !QueryAccessAuthority(db).allowed;
}

QString NoSuchText(const char* what, const QString& name, const QString& userId) {
    return userId.isEmpty() ? QStringLiteral("There is no %1 \"%2\" in this database.").arg(QLatin1String(what), name)
                            : QStringLiteral("There is no %1 \"%2\" in this database that you (%3) may open.")
                                  .arg(QLatin1String(what), name, userId.toUpper());
}

bool MayReadWellOrSay(CDynaDatabase* db, const QString& uwi, const QString& why, QString* error) {
    if (MayReadWell(db, uwi))
        return true;
    // A caller that passes no error text gets the refusal without the queries that word it.
    if (!error)
        return false;
    const QString user = ReadLogin(db);
    // A well named from outside is told stored only to a login that may
    // grant it; inside the program the log has named the well already.
    if (!db || !WellsNamedFromOutside(db) || (QueryAccessAuthority(*db).allowed && WellStored(*db, uwi))) {
        *error = NoWellAccessText(db, user, uwi, why);
    } else {
        // The sentence goes on after `why`, so its capital is lowered: "Not saved: there is no
        // well ...".
        const QString none = NoSuchText("well", uwi, user);
        *error = why.isEmpty() ? none : why + QStringLiteral(": ") + none.left(1).toLower() + none.mid(1);
    }
    return false;
}

} // namespace kv

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CAccessCtlListSet>;
template class CTableSet<CAccCtlGranteeSet>;
template class CTableSet<CAccCtlWellSet>;
