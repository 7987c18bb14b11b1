/*
 * Works out which wells a login may read, from the schema owner's name and the rows of the access
 * list, and puts that check in front of single statements. ReadWellAccess settles the owner first
 * and asks the list only for other logins. SelectWellTexts asks MayReadWell before it runs the
 * statement.
 */
#include "common/well_read_door.h"

#include "common/dyna_database.h"
#include "platform/sql_text.h"

namespace kv {

bool IsSystemWell(const QString& uwi) {
    return uwi == QLatin1String("SYSTEM") || uwi == QLatin1String("SYSTEM (M)") ||
           uwi == QLatin1String("SYSTEM (I)");
}

QStringList SystemWells() {
    return {QStringLiteral("SYSTEM"), QStringLiteral("SYSTEM (M)"), QStringLiteral("SYSTEM (I)")};
}

QString SchemaOwnerName(CDynaDatabase* db) {
    if (db && db->isOpen() && db->engine() == DbEngine::PostgreSQL) {
        const auto rows = db->selectTexts(QStringLiteral(
            "SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = current_schema()"));
        if (!rows.empty() && !rows.front().isEmpty() && !rows.front().front().isEmpty())
            return rows.front().front().toUpper();
        // No schema to own: nobody is exempt.
        return {};
    }
    return QString::fromLatin1(kFixedOwnerName);
}

WellReadAccess ReadWellAccess(CDynaDatabase* db, const QString& userId) {
    WellReadAccess access;
    const QString user = userId.toUpper();
    const QString owner = SchemaOwnerName(db);
    // An empty owner must match nobody: without the first test an empty user ID would equal it and
    // read every well.
    if (!owner.isEmpty() && user == owner) {
        access.every = true;
        return access;
    }
    const auto rows = db->selectTexts(
        QStringLiteral("SELECT AC_OBJECT_ID, AC_GRANTEE_ID FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID IN "
                       "('PUBLIC', ?)"),
        {user});
    for (const QStringList& row : rows) {
        const QString object = row.value(0);
        // Only this pair opens every well. Names gathered from earlier rows are dropped, as the
        // flag covers them.
        if (object == QLatin1String("PUBLIC") && row.value(1) == QLatin1String("PUBLIC")) {
            access.every = true;
            access.wells.clear();
            return access;
        }
        // A well granted both to PUBLIC and to the user comes back twice.
        if (!object.isEmpty() && !access.wells.contains(object))
            access.wells << object;
    }
    return access;
}

std::vector<QStringList> SelectWellTexts(CDynaDatabase* db, const QString& uwi, const QString& sql,
                                         const QVariantList& params) {
    // Only uwi is checked, so the caller must limit sql to that same well.
    if (!db || !MayReadWell(db, uwi))
        return {};
    return db->selectTexts(sql, params);
}

bool WellExists(CDynaDatabase* db, const QString& uwi) {
    return !db->selectTexts(QStringLiteral("SELECT UWI FROM KV_WELL WHERE UWI = ?"), {uwi}).empty();
}

} // namespace kv
