/*
 * Asks PostgreSQL's has_table_privilege whether the login may update a table, and answers true
 * without a query on other engines.
 */
#include "platform/table_rights.h"

#include "platform/db_connection.h"

namespace kv {

bool MayUpdateTable(DbConnection& connection, const QString& table) {
    if (connection.engine() != DbEngine::PostgreSQL)
        return true;
    // The CASE gives 1 or 0, so the answer does not hang on how a boolean is spelled as text.
    const auto rows =
        connection.selectTexts(QStringLiteral("SELECT CASE WHEN has_table_privilege(?, 'UPDATE') THEN 1 ELSE 0 END"),
                               {table});
    return !rows.empty() && rows.front().value(0) == QLatin1String("1");
}

} // namespace kv
