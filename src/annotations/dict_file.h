#pragma once
// The dictionary cache files: 16-bit record markers and strings with the
// archive's length prefix (one byte below 255; else 0xFF and a 16-bit length
// below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length), Windows-1252 bytes.
// The files are read as untrusted input: every read is bounds-checked.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

class DictFileWriter {
public:
    void marker(std::uint16_t value);
    void string(const QString& text);
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

class DictFileReader {
public:
    explicit DictFileReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    // False, and the reader failed, when the bytes run out.
    bool marker(std::uint16_t& value);
    bool string(QString& text);
    bool atEnd() const { return pos_ == bytes_.size(); }
    bool failed() const { return failed_; }

private:
    bool take(qsizetype count, const char*& data);
    QByteArray bytes_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// `name` inside the mapped home directory, matched without regard to case;
// empty when the home directory is empty or the name is not a plain file name.
QString HomeFile(const QString& home, const QString& name);

} // namespace kv
