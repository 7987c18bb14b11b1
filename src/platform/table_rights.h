#pragma once
// Whether the login of a connection may change the rows of a table, asked
// before work nobody asked for (a paint's tidying writes): a login whose
// database rights only read leaves that work to a login that can write,
// without a refusal box.
#include <QString>

namespace kv {
class DbConnection;
// PostgreSQL: the UPDATE right on the table (as the search path finds it);
// elsewhere true. Throws kv::DbError.
bool MayUpdateTable(DbConnection& connection, const QString& table);
} // namespace kv
