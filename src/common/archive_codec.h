#pragma once
// The byte codec of the data-transfer archive (.exp): little-endian numbers,
// Windows-1252 strings with the framework's length prefix, 16-byte timestamps,
// length-prefixed long binaries. The reader never reads past its input: a
// declared length beyond the bytes left fails before anything is allocated.
// Also the data-version rules every row layout is read against.
//
//   kv::ArchiveWriter w;  w.writeString("[TABLE]");  w.writeCount(n);
//   kv::ArchiveReader r(bytes);  QString s = r.readString();   // throws ArchiveFormatError
#include "platform/db_field_exchange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace kv {

// Errors of the archive, with their text for the one message the caller shows.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A malformed archive: truncated, or a value the layout cannot hold.
class ArchiveFormatError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// A text that Windows-1252 cannot carry (export is refused rather than
// writing "?").
class ArchiveEncodeError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

class ArchiveWriter {
public:
    const QByteArray& bytes() const { return buf_; }
    QByteArray& bytes() { return buf_; }
    qsizetype size() const { return buf_.size(); }

    void writeU8(std::uint8_t v) { buf_.append(char(v)); }
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    // The framework's string: 1-byte length below 255, else 0xFF + 16-bit
    // length below 0xFFFE, else 0xFF, 0xFFFF and a 32-bit length. Throws
    // ArchiveEncodeError for a character outside Windows-1252.
    void writeString(const QString& text);
    void writeCount(std::uint16_t n) { writeU16(n); }
    void writeTimestamp(const DbTimestamp& ts);
    // 32-bit length, then the bytes.
    void writeLongBinary(const QByteArray& bytes);
    // The framework's byte-array form: a 16-bit count, or 0xFFFF and a 32-bit
    // count when there are 0xFFFF bytes or more; then the bytes.
    void writeByteArray(const QByteArray& bytes);
    void append(const QByteArray& bytes) { buf_.append(bytes); }

private:
    QByteArray buf_;
};

class ArchiveReader {
public:
    explicit ArchiveReader(QByteArrayView bytes) : data_(bytes) {}
    // The reader only views its bytes: a temporary array would be freed
    // before the first read.
    explicit ArchiveReader(QByteArray&&) = delete;

    bool atEnd() const { return pos_ >= data_.size(); }
    qsizetype pos() const { return pos_; }
    void seek(qsizetype pos) { pos_ = pos; }
    qsizetype remaining() const { return data_.size() - pos_; }

    // Each throws ArchiveFormatError when the input ends first.
    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    QString readString();
    std::uint16_t readCount() { return readU16(); }
    DbTimestamp readTimestamp();
    QByteArray readLongBinary();
    QByteArray readByteArray();

private:
    void need(qsizetype n, const char* what) const;
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// Data versions: two to four dotted numbers ("9.0.0.5", "5.1.1", "2015.0.0.1").
// Each part read as "%d" reads it; missing parts are 0; a text without a dot
// gives 0 and the number as its second part.
void ParseDataVersion(int& a, int& b, int& c, int& d, const QString& text);
// Whether the archive's version stands in the relation `op` ("=", "<", "<=",
// ">", ">=") to `version`, by the archive's own (not fully ordered) rules.
// False when any text is empty or the operator unknown.
bool CompareDataVersion(const QString& archiveVersion, const QString& version, const QString& op);

// Repairs an impossible timestamp read from an archive (a year up to 1900, a
// day, hour or minute out of range); future dates are kept. False when it was
// absent (null) or anything was repaired.
bool ClampTimestamp(DbTimestamp* ts);

// "Jun 05, 2004" -> "05-Jun-2004" is ToOracleDate; this rewrites a range
// ">= #d1# AND REPORT_DATE <= #d2#" into " BETWEEN 'd1' AND 'd2'" in ORACLE form.
QString ToOracleDateRange(const QString& clause);
// Rewrites a date range of a delete clause for the dialect.
QString AdaptDateClause(const QString& clause, const QString& dialect, const QString& dataVersion);

// Every character the name check rejects becomes "-"; the check accepts every
// text, so the text comes back unchanged.
void ReplaceInvalidNameChars(QString& text);

} // namespace kv
