/*
 * Converts between Windows-1252 bytes and UTF-16 text through one table for 0x80 to 0x9F; the
 * other bytes keep their value.
 */
#include "platform/cp1252.h"

namespace kv {
namespace {

// 0x80..0x9F; the other bytes equal their Latin-1 code points.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int toByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A linear search: 0x2026 is at index 5 and gives 0x85, while 0x0080 is not in the table and
    // gives -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString fromCp1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Unsigned, since a plain char may be negative and would miss the table range.
        auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray toCp1252(QStringView text, char replacement) {
    QByteArray out(text.size(), Qt::Uninitialized);
    // Works per UTF-16 unit, so a character stored as a surrogate pair yields two replacements.
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = toByte(text[i].unicode());
        out[i] = b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

bool fitsCp1252(QStringView text) {
    for (QChar c : text)
        if (toByte(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace kv
