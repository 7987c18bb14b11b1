#pragma once
// The access-control list: who may see which well. Besides the table class, a
// distinct list of the grantees and a join that names the wells of a grantee.
#include "common/well_read_door.h"
#include "platform/db_connection.h"
#include "schema/table_def.h"

class CAccessCtlListSet : public CTableSet<CAccessCtlListSet> {
public:
    explicit CAccessCtlListSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_AC_GRANTEE_ID;
    QString m_AC_OBJECT_ID;
    QString m_AC_PERMISSION;
    static const TableDef<CAccessCtlListSet>& Def();
};
extern template class CTableSet<CAccessCtlListSet>;

// Each grantee once; callers sort by AC_GRANTEE_ID. Read-only, not a table.
class CAccCtlGranteeSet : public CTableSet<CAccCtlGranteeSet> {
public:
    explicit CAccCtlGranteeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_AC_GRANTEE_ID;
    static const TableDef<CAccCtlGranteeSet>& Def();
};
extern template class CTableSet<CAccCtlGranteeSet>;

// The entries of a grantee with their well names; the caller's filter carries
// the join condition. Read-only, not a table.
class CAccCtlWellSet : public CTableSet<CAccCtlWellSet> {
public:
    explicit CAccCtlWellSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_AC_GRANTEE_ID;
    QString m_AC_OBJECT_ID;
    QString m_AC_PERMISSION;
    QString m_WELL_NAME;
    static const TableDef<CAccCtlWellSet>& Def();
};
extern template class CTableSet<CAccCtlWellSet>;

// Who may change the access-control list.
struct AccessAuthority {
    bool allowed = false;
    bool advisory = false; // the database has no users (SQLite): allowed, not enforced
    QString user;          // the connected user
    QString owner;         // the owner of KV_ACCESS_CONTROL_LIST (PostgreSQL)
};

// The rule: on PostgreSQL the owner (names compared without regard to case), a
// member of the owner role or a superuser; other engines are advisory.
bool AccessChangeAllowed(kv::DbEngine engine, const QString& user, const QString& owner,
                         bool superuser, bool memberOfOwner);
// Asks the database who is connected and who owns the list. Throws kv::DbError.
AccessAuthority QueryAccessAuthority(CDynaDatabase& db);

namespace kv {
// The access-list filter for a grantee and a well (values quoted).
QString AccessListFilter(const QString& userId, const QString& uwi);
// Whether the user may open the logs of a well: the schema owner always,
// anyone else by an entry of the access list; a system well everyone.
// Throws kv::DbError.
bool MayOpenWell(CDynaDatabase* db, const QString& userId, const QString& uwi);
// What a user without access to a well is told, in words: whose access is
// missing, to which well, and who can grant it (the user, when the login may
// change the access list). `why` opens the text ("This
// log is empty", "Not saved"). Never throws: an owner that cannot be read is
// named "the owner of the database".
QString NoWellAccessText(CDynaDatabase* db, const QString& userId, const QString& uwi,
                         const QString& why);
// What a login that may read a well but not change it (its login has no
// right to change the program's tables) is told, in words naming who gives
// the rights. `why` opens the text ("Not saved"); empty, the text opens with
// "You (USER) may read the well ...". Never throws.
QString ReadOnlyWellText(CDynaDatabase* db, const QString& userId, const QString& uwi, const QString& why);
// What a login is told of a UWI it may not use for a new well or log: the
// same whether a well it may not see holds the UWI or the UWI is unusable
// otherwise, so that no message confirms a hidden well. `why` opens the text.
QString UnusableUwiText(const QString& why);
// Whether a well the user may not open is kept from it so that no answer
// tells it is there: a login that may grant access reads the list anyway and
// is told to grant it; any other is answered as for a well the database lacks.
// Throws kv::DbError.
bool WellHiddenFrom(CDynaDatabase& db, const QString& userId, const QString& uwi);
// The answer for a well or log (`what`) the database lacks, and for one the
// user may not see: "There is no well "W" in this database that you (X) may open."
QString NoSuchText(const char* what, const QString& name, const QString& userId);
// Whether the connection's login may read a well (kv::MayReadWell); when not,
// *error gets the refusal in words, opened by `why`: NoWellAccessText; on a
// connection of wells named from outside (kv::WellsNamedFromOutside) that only
// to a login that may grant access, for a stored well, and NoSuchText else,
// the same for a well it may not see and one the database lacks. Throws kv::DbError.
bool MayReadWellOrSay(CDynaDatabase* db, const QString& uwi, const QString& why, QString* error);
} // namespace kv
