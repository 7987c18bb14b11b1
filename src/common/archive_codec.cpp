/*
 * Turns numbers, texts, timestamps and binary blocks into the bytes of the data-transfer archive
 * and back, and holds the version and date rules applied around them. The writer appends to one
 * buffer; the reader walks a view with a single position, and each of its read methods mirrors a
 * write method, so a change to one side's layout must be made on the other too. Reads must follow
 * the order of the writes, since the bytes carry no type marks. The free functions below keep no
 * state between calls.
 */
#include "common/archive_codec.h"

#include "common/ext_recordset.h"
#include "common/text_validation.h"
#include "platform/cp1252.h"

#include <QDate>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

namespace kv {

// ---- writer ----

void ArchiveWriter::writeU16(std::uint16_t v) {
    // The low byte goes first whatever the machine's own byte order: 0x1234 is stored as 34 12.
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    buf_.append(b, 2);
}

void ArchiveWriter::writeU32(std::uint32_t v) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    buf_.append(b, 4);
}

void ArchiveWriter::writeString(const QString& text) {
    // The check comes before the first byte is appended, so a refused text leaves the buffer as it
    // was.
    if (!fitsCp1252(text))
        throw ArchiveEncodeError(QStringLiteral("The text \"%1\" holds a character that Windows-1252 cannot carry.")
                                     .arg(text.left(40)));
    const QByteArray bytes = toCp1252(text);
    const auto n = std::uint64_t(bytes.size());
    // 254 is the longest text with a one-byte length, because 0xFF announces a wider one. A text
    // of 300 characters starts FF 2C 01. Lengths of 0xFFFE and above take the 32-bit form, so the
    // 16-bit field holds neither 0xFFFE nor, except as the marker for 32 bits, 0xFFFF.
    if (n < 255) {
        writeU8(std::uint8_t(n));
    } else if (n < 0xFFFE) {
        writeU8(0xFF);
        writeU16(std::uint16_t(n));
    } else {
        writeU8(0xFF);
        writeU16(0xFFFF);
        writeU32(std::uint32_t(n));
    }
    buf_.append(bytes);
}

// Six 16-bit fields and one 32-bit fraction make 16 bytes, the amount readTimestamp asks for in
// advance.
void ArchiveWriter::writeTimestamp(const DbTimestamp& ts) {
    writeU16(std::uint16_t(ts.year));
    writeU16(ts.month);
    writeU16(ts.day);
    writeU16(ts.hour);
    writeU16(ts.minute);
    writeU16(ts.second);
    writeU32(ts.fraction);
}

void ArchiveWriter::writeLongBinary(const QByteArray& bytes) {
    writeU32(std::uint32_t(bytes.size()));
    buf_.append(bytes);
}

void ArchiveWriter::writeByteArray(const QByteArray& bytes) {
    // 0xFFFF itself is the marker for a 32-bit count, so 0xFFFE is the largest count written in 16
    // bits. Unlike writeString, there is no one-byte form.
    if (bytes.size() < 0xFFFF) {
        writeU16(std::uint16_t(bytes.size()));
    } else {
        writeU16(0xFFFF);
        writeU32(std::uint32_t(bytes.size()));
    }
    buf_.append(bytes);
}

// ---- reader ----

void ArchiveReader::need(qsizetype n, const char* what) const {
    // Comparing with remaining() avoids adding n to the position, which could overflow for a huge
    // declared length. The callers ask before they move pos_ over the bytes in question.
    if (n < 0 || n > remaining())
        throw ArchiveFormatError(QStringLiteral("The archive ends inside %1 at byte %2 (%3 bytes declared, %4 left).")
                                     .arg(QLatin1String(what))
                                     .arg(pos_)
                                     .arg(n)
                                     .arg(remaining()));
}

std::uint8_t ArchiveReader::readU8() {
    need(1, "a byte");
    return std::uint8_t(data_[pos_++]);
}

std::uint16_t ArchiveReader::readU16() {
    need(2, "a number");
    // The bytes are read as unsigned: a plain char of 0x80 or more may be negative, and its sign
    // bits would spoil the combined number.
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 2;
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ArchiveReader::readU32() {
    need(4, "a number");
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 4;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

QString ArchiveReader::readString() {
    // Widens the length step by step: a first byte of 0xFF leads to the 16-bit field, and 0xFFFF
    // there leads to the 32-bit one. FF 2C 01 therefore gives 300.
    std::uint64_t n = readU8();
    if (n == 0xFF) {
        n = readU16();
        if (n == 0xFFFF)
            n = readU32();
    }
    need(qsizetype(n), "a text");
    const QString s = fromCp1252(data_.sliced(pos_, qsizetype(n)));
    pos_ += qsizetype(n);
    return s;
}

DbTimestamp ArchiveReader::readTimestamp() {
    // Asking for all 16 bytes at once makes a cut timestamp fail as a whole, before any field is
    // consumed.
    need(16, "a timestamp");
    DbTimestamp ts;
    ts.year = std::int16_t(readU16());
    ts.month = readU16();
    ts.day = readU16();
    ts.hour = readU16();
    ts.minute = readU16();
    ts.second = readU16();
    ts.fraction = readU32();
    return ts;
}

QByteArray ArchiveReader::readLongBinary() {
    const std::uint32_t n = readU32();
    need(qsizetype(n), "a long binary");
    // This constructor copies the bytes, so the result stays valid after the viewed input is gone.
    QByteArray b(data_.data() + pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return b;
}

QByteArray ArchiveReader::readByteArray() {
    std::uint32_t n = readU16();
    if (n == 0xFFFF)
        n = readU32();
    need(qsizetype(n), "a byte array");
    QByteArray b(data_.data() + pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return b;
}

// ---- data versions ----

void ParseDataVersion(int& a, int& b, int& c, int& d, const QString& text) {
    // All four outputs are set first, so parts the text lacks stay 0.
    a = b = c = d = 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    auto part = [](const QString& s) {
        int v = 0;
        // Reading stops at the first character that is not part of a number, so "5b" gives 5; a
        // part with no leading number leaves v at 0.
        std::sscanf(s.toLatin1().constData(), "%d", &v);
        return v;
    };
    if (parts.size() == 1) {
        b = part(parts[0]);
        return;
    }
    int* out[4] = {&a, &b, &c, &d};
    // Parts beyond the fourth are ignored.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *out[i] = part(parts[i]);
}

bool CompareDataVersion(const QString& archiveVersion, const QString& version, const QString& op) {
    if (version.isEmpty() || op.isEmpty() || archiveVersion.isEmpty())
        return false;
    int a1, a2, a3, a4, g1, g2, g3, g4;
    ParseDataVersion(a1, a2, a3, a4, archiveVersion);
    ParseDataVersion(g1, g2, g3, g4, version);
    // A one-digit second part is scaled when the archive's has two digits: archive "5.10" against
    // version "5.2" compares 10 with 20, so the archive counts as older. The scaling works in this
    // direction only and applies to every operator.
    if (a2 >= 10 && g2 < 10)
        g2 *= 10;
    if (op == QLatin1String("="))
        return a1 == g1 && a2 == g2 && a3 == g3 && a4 == g4;
    // The first part that differs decides: 5.1.9 is below 5.2.0 because 1 < 2, whatever the third
    // parts are.
    if (op == QLatin1String("<"))
        return a1 < g1 || (a1 == g1 && a2 < g2) || (a1 == g1 && a2 == g2 && a3 < g3) ||
               (a1 == g1 && a2 == g2 && a3 == g3 && a4 < g4);
    if (op == QLatin1String("<="))
        return a1 < g1 || (a1 == g1 && a2 <= g2 && a3 <= g3 && a4 <= g4);
    if (op == QLatin1String(">"))
        return a1 > g1 || (a1 == g1 && a2 > g2) || (a1 == g1 && a2 == g2 && a3 > g3) ||
               (a1 == g1 && a2 == g2 && a3 == g3 && a4 > g4);
    if (op == QLatin1String(">="))
        return a1 > g1 || (a1 == g1 && a2 > g2) || (a1 == g1 && a2 == g2 && a3 >= g3 && a4 >= g4);
    return false;
}

bool ClampTimestamp(DbTimestamp* ts) {
    if (!ts || ts->isNull())
        return false;
    // A rule that applies counts as a repair, even where it changes nothing
    // (a year of 1900 stays 1900).
    // Dates in the future are well formed (a planned schedule, a release of
    // confidentiality): only the years before the archive's first one are repaired.
    bool repaired = false;
    if (ts->year <= 1900) {
        ts->year = 1900;
        repaired = true;
    }
    // A day out of range falls back to the first of the month, while hour and minute drop to their
    // upper limit: day 40 becomes 1, minute 75 becomes 59. Hour 24 passes unchanged.
    if (ts->day > 31) {
        ts->day = 1;
        repaired = true;
    }
    if (ts->hour > 24) {
        ts->hour = 24;
        repaired = true;
    }
    if (ts->minute > 59) {
        ts->minute = 59;
        repaired = true;
    }
    return !repaired;
}

QString ToOracleDateRange(const QString& clause) {
    const qsizetype gt = clause.indexOf(QLatin1Char('>'));
    if (gt < 0)
        return clause;
    // Each search starts from the previous hit, and a miss passes -1 down the chain, so the single
    // test of h4 covers all of the marks. If one is lacking, the clause is returned untouched.
    const qsizetype h1 = clause.indexOf(QLatin1Char('#'), gt);
    const qsizetype h2 = h1 < 0 ? -1 : clause.indexOf(QLatin1Char('#'), h1 + 1);
    const qsizetype lt = h2 < 0 ? -1 : clause.indexOf(QLatin1Char('<'), h2);
    const qsizetype h3 = lt < 0 ? -1 : clause.indexOf(QLatin1Char('#'), lt);
    const qsizetype h4 = h3 < 0 ? -1 : clause.indexOf(QLatin1Char('#'), h3 + 1);
    if (h4 < 0)
        return clause;
    // The +1 and -1 leave the # signs out: "REPORT_DATE >= #Jun 05, 2004# AND REPORT_DATE <= #Jul
    // 01, 2004#" yields 05-Jun-2004 and 01-Jul-2004 for the BETWEEN.
    const QString d1 = ToOracleDate(clause.mid(h1 + 1, h2 - h1 - 1));
    const QString d2 = ToOracleDate(clause.mid(h3 + 1, h4 - h3 - 1));
    return clause.left(gt) + QStringLiteral(" BETWEEN '") + d1 + QStringLiteral("' AND '") + d2 +
           QLatin1Char('\'');
}

QString AdaptDateClause(const QString& clause, const QString& dialect, const QString& dataVersion) {
    (void)dataVersion; // a clause in neither form stays as it is, whatever the version
    if (!clause.contains(QLatin1String("DATE")))
        return clause;
    static const QRegularExpression between(QStringLiteral("^(.*)BETWEEN '([^']*)' AND '([^']*)'\\s*$"));
    const QRegularExpressionMatch m = between.match(clause);
    const bool oracleOrSybase = dialect == QLatin1String("ORACLE") || dialect == QLatin1String("SYBASE");
    if (m.hasMatch()) {
        if (oracleOrSybase)
            return clause;
        // Only the form of the range changes; the two dates are copied as they stand. "REPORT_DATE
        // BETWEEN 'x' AND 'y'" becomes "REPORT_DATE >= #x# AND REPORT_DATE <= #y#".
        return m.captured(1) + QStringLiteral(">= #") + m.captured(2) +
               QStringLiteral("# AND REPORT_DATE <= #") + m.captured(3) + QLatin1Char('#');
    }
    static const QRegularExpression hashes(QStringLiteral(">= #[^#]*# AND REPORT_DATE <= #[^#]*#"));
    if (hashes.match(clause).hasMatch() && dialect == QLatin1String("ORACLE"))
        return ToOracleDateRange(clause);
    return clause;
}

void ReplaceInvalidNameChars(QString& text) {
    if (AcceptAnyText(text, QString()))
        return;
    // Replacement is one character for one, so the length of the text does not change.
    for (QChar& c : text)
        if (!AcceptAnyText(QString(c), QString()))
            c = QLatin1Char('-');
}

} // namespace kv
