#pragma once
// The four column binders of the table classes. Each is called from
// DoFieldExchange in column order; the same calls describe the columns for the
// SELECT and the CREATE TABLE.
#include "platform/db_field_exchange.h"

#include <QByteArray>
#include <QString>

#include <sqltypes.h> // TIMESTAMP_STRUCT, the date type of the date helpers

class CNumberText;
using CFieldExchange = kv::FieldExchange;

// ODBC column types the table classes pass (the binders need no more).
inline constexpr int kSqlVarchar = 12;
inline constexpr int kSqlLongVarchar = -1;

// Text column: empty text is NULL both ways; a text longer than maxLength is cut
// on reading. The column type is accepted as given (text either way).
void RFX_TextField(CFieldExchange* pFX, const char* column, QString& value,
                   int maxLength = 255, int columnType = kSqlVarchar);
// A number-with-text bound as plain text: only its text changes on a fetch.
void RFX_TextField(CFieldExchange* pFX, const char* column, CNumberText& value,
                   int maxLength = 255, int columnType = kSqlVarchar);
// Number column (numeric in the database): an empty text is written as NULL, a
// NULL column leaves the text empty and the value untouched, a fetched value
// reads trimmed (12.500 as 12.5) and is parsed (TrimZeros).
void RFX_NumberText(CFieldExchange* pFX, const char* column, CNumberText& value,
                    int maxLength = 255, int columnType = kSqlVarchar, int scale = 0);
// Timestamp column; NULL reads as year 0, year 0 is written as NULL.
void RFX_TimestampField(CFieldExchange* pFX, const char* column, TIMESTAMP_STRUCT& value);
void RFX_TimestampField(CFieldExchange* pFX, const char* column, kv::DbTimestamp& value);
// Long binary (BLOB / bytea): fetched only while the recordset's
// m_fetchLongBinaries is set. The size hint is accepted and ignored.
void RFX_LongBinaryField(CFieldExchange* pFX, const char* column, QByteArray& value,
                         int sizeHint = 16384);
