#include "platform/db_prepared.h"

#include "platform/odbc_util.h"

namespace kv {

using namespace odbc;

DbPrepared::DbPrepared(DbConnection& db, const QString& sql) : db_(db) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(db.connectionHandle()), &h), SQL_HANDLE_DBC,
          db.connectionHandle());
    stmt_ = h;
    QString text = db.adaptSql(sql);
    const SQLRETURN rc = SQLPrepareW(h, w(text), SQLINTEGER(text.size()));
    if (!ok(rc)) {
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

long long DbPrepared::run(const std::vector<DbValue>& values) {
    auto h = static_cast<SQLHSTMT>(stmt_);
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

} // namespace kv
