#pragma once
// The one error type of the database layer: what the driver said, its SQL
// state and native code. Every failing ODBC call on a connection or recordset
// ends in one of these; the connection stays usable afterwards.
#include <QString>

#include <exception>

namespace kv {

class DbError : public std::exception {
public:
    DbError() = default;
    DbError(QString text, QString state, int nativeCode = 0, int returnCode = -1);

    // The driver's message, e.g. "[SQLite]no such table: KV_X (1)".
    const QString& text() const { return text_; }
    // The five-character SQLSTATE ("42S02"); empty when the layer itself refused.
    const QString& state() const { return state_; }
    int nativeCode() const { return native_; }
    // The ODBC return code that failed (SQL_ERROR, SQL_INVALID_HANDLE, ...).
    int returnCode() const { return returnCode_; }
    // "State:42S02,Native:1,Origin:[SQLite]": the line shown under the text;
    // empty for a refusal with no state, code or origin.
    QString stateNativeOrigin() const;

    const char* what() const noexcept override;

private:
    QString text_;
    QString state_;
    int native_ = 0;
    int returnCode_ = -1;
    QByteArray what_;
};

} // namespace kv
