#pragma once
// Further terms of a row filter, built with the recordset's quoting helpers:
// " AND COLUMN = 'text'" and " AND COLUMN = <number parsed from its text>".
#include "common/ext_recordset.h"
#include "common/number_text.h"

inline QString AndTextTerm(const char* column, const QString& text) {
    return QStringLiteral(" AND ") + CExtRecordset::SqlTextTerm(column, text);
}

inline QString AndNumberTerm(const char* column, const CNumberText& number) {
    return QStringLiteral(" AND ") + CExtRecordset::SqlNumberTerm(column, number);
}
