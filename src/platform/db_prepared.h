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
#include <QStringList>

#include <memory>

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
    // The statement holds rows of `columns` values each (an insert of many
    // VALUES rows): every row's key is asked for, not only the first's.
    void setRowWidth(int columns) { rowWidth_ = columns; }

private:
    // Asks the connection, as execute() does, before rows change.
    void beforeRun(const std::vector<DbValue>& values);
    DbConnection& db_;
    void* stmt_ = nullptr;
    DbConnection::PreparedWrite write_;
    QString sql_; // as the program wrote it, for the statement watch
    int rowWidth_ = 0;
};

// Inserts rows into one table several at a time (one statement of many VALUES
// rows): far fewer statements to run than one insert a row. Rows left over
// when finish() is called go one by one. Names are quoted for the engine.
//
//   kv::DbBatchInsert ins(db, "KV_DIP_METER", {"UWI", "DEPTH"});
//   for (...) ins.add({uwi, depth});
//   ins.finish();
class DbBatchInsert {
public:
    DbBatchInsert(DbConnection& db, const QString& table, const QStringList& columns);
    // Queues one row (as many values as columns); runs a full batch. Throws DbError.
    void add(std::vector<DbValue>&& values);
    // Inserts the queued rows; call before anything else reads the table. Throws DbError.
    void finish();
    int columnCount() const { return columns_; }

private:
    void runSingle(std::vector<DbValue>::iterator first);
    DbConnection& db_;
    QString head_;  // INSERT INTO t (a, b) VALUES
    QString marks_; // (?, ?)
    int columns_ = 0;
    int batchRows_ = 1;
    int pendingRows_ = 0;
    std::vector<DbValue> pending_;
    std::unique_ptr<DbPrepared> batch_, single_;
};

} // namespace kv
