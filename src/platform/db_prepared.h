#pragma once
// A statement prepared once and run many times with new parameter values:
// bulk loading (the archive reader) without parsing the SQL for every row.
//
//   kv::DbPrepared ins(db, "INSERT INTO T (A, B) VALUES (?, ?)");
//   ins.run({QString("x"), 12.5});
#include "platform/db_connection.h"
#include "platform/db_field_exchange.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace kv {

// A parameter: NULL, a text (empty is NULL), a number, a timestamp (null is
// NULL), a long binary (empty is NULL).
using DbValue = std::variant<std::monostate, QString, double, DbTimestamp, QByteArray>;

class DbPrepared {
public:
    // Prepares the statement (adapted for the engine). Throws DbError.
    DbPrepared(DbConnection& db, const QString& sql);
    ~DbPrepared();
    DbPrepared(const DbPrepared&) = delete;
    DbPrepared& operator=(const DbPrepared&) = delete;

    // Binds the values in order and executes; returns the row count (-1 when
    // the driver does not say). Throws DbError.
    long long run(const std::vector<DbValue>& values);

private:
    DbConnection& db_;
    void* stmt_ = nullptr;
};

} // namespace kv
