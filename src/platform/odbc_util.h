#pragma once
// Internal to the database layer: ODBC includes, string conversion between
// QString and SQLWCHAR (both UTF-16), and parameter binding.
#include "platform/db_connection.h"
#include "platform/db_field_exchange.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <deque>
#include <vector>

namespace kv::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(QChar), "unixODBC must use 2-byte SQLWCHAR");
static_assert(sizeof(DbTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT));

inline SQLWCHAR* w(const QString& s) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(s.constData()));
}
inline QString fromW(const SQLWCHAR* p, qsizetype units) {
    return QString(reinterpret_cast<const QChar*>(p), units);
}

inline bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Throws the DbError of a failed call.
[[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc);
inline void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
    if (!ok(rc))
        raise(handleType, handle, rc);
}
// A refusal of the layer itself (no driver call failed).
[[noreturn]] void refuse(const QString& text, const QString& state = QStringLiteral("HY010"));

// Statement handle that frees itself.
class Statement {
public:
    explicit Statement(SQLHDBC dbc);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return h_; }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// Keeps parameter values alive and bound until the statement has run.
class Params {
public:
    Params(SQLHSTMT stmt, DbEngine engine) : stmt_(stmt), engine_(engine) {}
    void addNull();
    void addText(const QString& text);
    void addDouble(double v);
    void addBigInt(long long v);
    void addTimestamp(const DbTimestamp& ts);
    void addBinary(const QByteArray& bytes);
    void addVariant(const QVariant& v);

private:
    void bind(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits,
              SQLPOINTER data, SQLLEN bufferLength, SQLLEN* ind);
    SQLHSTMT stmt_;
    DbEngine engine_;
    SQLUSMALLINT next_ = 1;
    std::deque<QString> texts_;
    std::deque<QByteArray> bytes_;
    std::deque<double> doubles_;
    std::deque<SQLBIGINT> ints_;
    std::deque<DbTimestamp> stamps_;
    std::deque<SQLLEN> inds_;
};

// "YYYY-MM-DD HH:MM:SS" with ".fff" when there are milliseconds.
QString timestampText(const DbTimestamp& ts);

} // namespace kv::odbc
