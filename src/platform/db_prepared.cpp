/*
 * Runs prepared statements with fresh values on each call, and builds bulk inserts on top of them.
 * A run first tells the connection about the coming change if the statement writes, then binds,
 * executes and reports the row count. The batch insert gathers rows in a flat list, sends a full
 * list through one many-row statement and leaves a remainder to a one-row statement. That
 * remainder reaches the table only through finish(), so the caller must end with it.
 */
#include "platform/db_prepared.h"
#include "platform/connection_watch.h"

#include "platform/odbc_util.h"
#include "platform/sql_text.h"

#include <algorithm>

namespace kv {

using namespace odbc;

DbPrepared::DbPrepared(DbConnection& db, const QString& sql) : db_(db) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(db.connectionHandle()), &h), SQL_HANDLE_DBC,
          db.connectionHandle());
    stmt_ = h;
    write_ = db.preparedWrite(sql);
    if (write_.write)
        sql_ = sql;
    QString text = db.adaptSql(sql);
    const SQLRETURN rc = SQLPrepareW(h, w(text), SQLINTEGER(text.size()));
    if (!ok(rc)) {
        // The error is read before the handle is freed, because freeing discards its diagnostics.
        // The destructor does not run when a constructor throws, so the handle has to be released
        // here.
        DbError e = DbConnection::errorFor(SQL_HANDLE_STMT, h, rc);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        stmt_ = nullptr;
        throw e;
    }
}

DbPrepared::~DbPrepared() {
    if (stmt_)
        SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt_));
}

void DbPrepared::beforeRun(const std::vector<DbValue>& values) {
    db_.noteWrite();
    NoteOwnWrite(db_);
    if (HasOwnStatementWatches()) {
        QVariantList params;
        params.reserve(qsizetype(values.size()));
        for (const DbValue& v : values) {
            if (const auto* t = std::get_if<QString>(&v))
                params << *t;
            else if (const auto* d = std::get_if<double>(&v))
                params << *d;
            else if (const auto* ts = std::get_if<DbTimestamp>(&v))
                params << ts->toDateTime();
            else if (const auto* b = std::get_if<QByteArray>(&v))
                params << *b;
            else
                params << QVariant();
        }
        NoteOwnStatement(db_, sql_, params);
    }
    if (write_.keyless)
        db_.beforeRowWrite(write_.table, {}, {});
    // With no row width set, the whole value list counts as one row. For a batch of two columns
    // the width is 2, so the loop below looks at values 0, 2, 4 and so on for a key in parameter
    // 0.
    const std::size_t width = rowWidth_ > 0 ? std::size_t(rowWidth_) : std::max<std::size_t>(values.size(), 1);
    for (const DbConnection::PreparedKey& key : write_.keys) {
        QStringList keys = key.keys;
        // A key equal to the one just collected is skipped, which keeps a run of rows of one
        // parent down to a single entry; the same key coming back later is listed again.
        for (std::size_t row = 0; row < values.size(); row += width)
            for (int p : key.params)
                if (row + std::size_t(p) < values.size())
                    if (const auto* t = std::get_if<QString>(&values[row + std::size_t(p)]);
                        t && !t->isEmpty() && (keys.isEmpty() || keys.constLast() != *t))
                        keys << *t;
        if (!keys.isEmpty())
            db_.beforeRowWrite(write_.table, key.column, keys);
    }
}

long long DbPrepared::run(const std::vector<DbValue>& values) {
    if (write_.write)
        beforeRun(values);
    auto h = static_cast<SQLHSTMT>(stmt_);
    // The bindings of the previous run belong to a Params object that ended with that run, so they
    // are dropped before new ones are made.
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    Params ps(h, db_.engine());
    for (const DbValue& v : values) {
        if (const auto* t = std::get_if<QString>(&v))
            ps.addText(*t);
        else if (const auto* d = std::get_if<double>(&v))
            ps.addDouble(*d);
        else if (const auto* ts = std::get_if<DbTimestamp>(&v))
            ps.addTimestamp(*ts);
        else if (const auto* b = std::get_if<QByteArray>(&v))
            ps.addBinary(*b);
        else
            ps.addNull();
    }
    SQLRETURN rc = SQLExecute(h);
    // ODBC reports an UPDATE or DELETE that matched no row this way; it is a count of 0 and not an
    // error.
    if (rc == SQL_NO_DATA) {
        SQLFreeStmt(h, SQL_CLOSE);
        return 0;
    }
    check(rc, SQL_HANDLE_STMT, h);
    SQLLEN rows = -1;
    SQLRowCount(h, &rows);
    SQLFreeStmt(h, SQL_CLOSE);
    return rows;
}

// Parameters of one statement stay well below the engines' limits (SQLite
// allows 999 in older builds).
constexpr int kMaxBatchParams = 900;

DbBatchInsert::DbBatchInsert(DbConnection& db, const QString& table, const QStringList& columns)
    : db_(db), columns_(int(columns.size())) {
    QString names;
    for (int c = 0; c < columns_; ++c) {
        names += (c ? QStringLiteral(", ") : QString()) + sqlName(columns[c], db.engine());
        marks_ += c ? QStringLiteral(", ?") : QStringLiteral("(?");
    }
    marks_ += QLatin1Char(')');
    head_ = QStringLiteral("INSERT INTO ") + sqlName(table, db.engine()) + QStringLiteral(" (") + names +
            QStringLiteral(") VALUES ");
    // Two columns give 900 / 2 = 450 rows a statement. The inner max avoids a division by zero,
    // and the outer one keeps one row a batch for a table of more than 900 columns.
    batchRows_ = std::max(1, kMaxBatchParams / std::max(1, columns_));
    pending_.reserve(size_t(batchRows_) * size_t(columns_));
}

void DbBatchInsert::add(std::vector<DbValue>&& values) {
    // A short row is filled up with NULL and a long one cut, so that value c of row r stays at r *
    // columns_ + c in pending_.
    values.resize(size_t(columns_));
    pending_.insert(pending_.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    if (++pendingRows_ < batchRows_)
        return;
    if (batchRows_ == 1) {
        runSingle(pending_.begin());
    } else {
        // Prepared on the first full batch, so a load smaller than that pays only for the one-row
        // statement.
        if (!batch_) {
            QString rows;
            for (int r = 0; r < batchRows_; ++r)
                rows += (r ? QStringLiteral(", ") : QString()) + marks_;
            batch_ = std::make_unique<DbPrepared>(db_, head_ + rows);
            batch_->setRowWidth(columns_);
        }
        batch_->run(pending_);
    }
    pending_.clear();
    pendingRows_ = 0;
}

void DbBatchInsert::runSingle(std::vector<DbValue>::iterator first) {
    if (!single_)
        single_ = std::make_unique<DbPrepared>(db_, head_ + marks_);
    single_->run(std::vector<DbValue>(std::make_move_iterator(first), std::make_move_iterator(first + columns_)));
}

void DbBatchInsert::finish() {
    for (int r = 0; r < pendingRows_; ++r)
        runSingle(pending_.begin() + qsizetype(r) * columns_);
    pending_.clear();
    pendingRows_ = 0;
}

} // namespace kv
