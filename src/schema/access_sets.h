#pragma once
// The access-control list: who may see which well. Besides the table class, a
// distinct list of the grantees and a join that names the wells of a grantee.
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

namespace kv {
// The schema owner needs no access entry. Elsewhere than PostgreSQL it is this fixed name.
inline constexpr const char* kFixedOwnerName = "KORVELAN";
// The name of the schema owner, upper case: on PostgreSQL the role that owns
// the current schema (read from the database; empty when there is none, so
// nobody is exempt); elsewhere the fixed owner name.
QString SchemaOwnerName(CDynaDatabase* db);
// The access-list filter for a grantee and a well (values quoted).
QString AccessListFilter(const QString& userId, const QString& uwi);
// The wells of the log formats ("SYSTEM", "SYSTEM (M)", "SYSTEM (I)"): every
// user's, never on the access list.
bool IsSystemWell(const QString& uwi);
// Whether the user may open the logs of a well: the schema owner always,
// anyone else by an entry of the access list; a system well everyone.
// Throws kv::DbError.
bool MayOpenWell(CDynaDatabase* db, const QString& userId, const QString& uwi);
// What a user without access to a well is told, in words: whose access is
// missing, to which well, and who can grant it. `why` opens the text ("This
// log is empty", "Not saved"). Never throws: an owner that cannot be read is
// named "the owner of the database".
QString NoWellAccessText(CDynaDatabase* db, const QString& userId, const QString& uwi,
                         const QString& why);
} // namespace kv
