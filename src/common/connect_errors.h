#pragma once
// What a failed connection says to the user: the driver's own message and its
// SQLSTATE, never the password (some drivers echo the connect string).
#include "platform/db_error.h"

#include <QString>

// `text` with every occurrence of the password and any PWD=...; value of a
// connect string masked.
QString WithoutSecret(const QString& text, const QString& password);

// Whether the server refused the password (not the data source or the user).
bool IsPasswordRefusal(const kv::DbError& error);

// "[unixODBC][Driver Manager]Data source name not found ... (SQLSTATE IM002)",
// the password removed; a refused password and an unknown data source in words.
QString ConnectFailureText(const kv::DbError& error, const QString& password);
