#include "common/rfx.h"

#include "common/number_text.h"

#include <cstddef>

void RFX_TextField(CFieldExchange* pFX, const char* column, QString& value, int maxLength,
                   int columnType) {
    (void)columnType; // text either way
    pFX->text(column, value, maxLength);
}

void RFX_TextField(CFieldExchange* pFX, const char* column, CNumberText& value, int maxLength,
                   int columnType) {
    (void)columnType;
    pFX->text(column, value.m_strText, maxLength);
}

void RFX_NumberText(CFieldExchange* pFX, const char* column, CNumberText& value, int maxLength,
                    int columnType, int scale) {
    (void)columnType;
    (void)scale;
    pFX->number(column, value.m_strText, maxLength);
    if (pFX->operation() == CFieldExchange::Fixup && !pFX->lastWasNull()) {
        // The text is already the trimmed form ("12.5" for 12.500: the shortest
        // decimal of the fetched double), and parses to exactly that double.
        value.m_dValue = pFX->lastNumber();
    }
}

static_assert(sizeof(TIMESTAMP_STRUCT) == sizeof(kv::DbTimestamp) &&
              offsetof(TIMESTAMP_STRUCT, fraction) == offsetof(kv::DbTimestamp, fraction) &&
              offsetof(TIMESTAMP_STRUCT, second) == offsetof(kv::DbTimestamp, second));

void RFX_TimestampField(CFieldExchange* pFX, const char* column, TIMESTAMP_STRUCT& value) {
    // Same layout; the exchange reads and writes the member bytewise.
    pFX->timestamp(column, *reinterpret_cast<kv::DbTimestamp*>(&value));
}

void RFX_TimestampField(CFieldExchange* pFX, const char* column, kv::DbTimestamp& value) {
    pFX->timestamp(column, value);
}

void RFX_LongBinaryField(CFieldExchange* pFX, const char* column, QByteArray& value, int sizeHint) {
    (void)sizeHint;
    pFX->longBinary(column, value);
}
