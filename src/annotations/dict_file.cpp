/*
 * Packs and unpacks the records of the cache files and builds the paths to them. Writer and reader
 * mirror each other, low byte first, so a change to one needs the same change in the other. Reads
 * go through take, whose failure is lasting: once one read fails, the later ones fail too.
 */
#include "annotations/dict_file.h"

#include "platform/cp1252.h"
#include "platform/folder_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kv {

void DictFileWriter::marker(std::uint16_t value) {
    bytes_.append(char(value & 0xFF));
    bytes_.append(char(value >> 8));
}

// The length counts the encoded bytes, not the characters of the QString. A length of 254 is the
// single byte FE; 255 becomes FF FF 00.
void DictFileWriter::string(const QString& text) {
    const QByteArray b = toCp1252(text);
    const auto n = std::uint32_t(b.size());
    if (n < 0xFF) {
        bytes_.append(char(n));
    } else {
        bytes_.append(char(0xFF));
        if (n < 0xFFFE) {
            marker(std::uint16_t(n));
        } else {
            marker(0xFFFF);
            for (int i = 0; i < 4; ++i)
                bytes_.append(char((n >> (8 * i)) & 0xFF));
        }
    }
    bytes_.append(b);
}

bool DictFileReader::take(qsizetype count, const char*& data) {
    // Comparing with the bytes that remain, rather than adding count to pos_, keeps a huge length
    // from the file from overflowing the sum.
    if (failed_ || count < 0 || bytes_.size() - pos_ < count) {
        failed_ = true;
        return false;
    }
    data = bytes_.constData() + pos_;
    pos_ += count;
    return true;
}

bool DictFileReader::marker(std::uint16_t& value) {
    const char* p = nullptr;
    if (!take(2, p))
        return false;
    value = std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
    return true;
}

bool DictFileReader::string(QString& text) {
    const char* p = nullptr;
    if (!take(1, p))
        return false;
    qsizetype n = std::uint8_t(p[0]);
    if (n == 0xFF) {
        std::uint16_t n16 = 0;
        if (!marker(n16))
            return false;
        n = n16;
        if (n16 == 0xFFFF) {
            if (!take(4, p))
                return false;
            std::uint32_t n32 = 0;
            for (int i = 0; i < 4; ++i)
                n32 |= std::uint32_t(std::uint8_t(p[i])) << (8 * i);
            n = qsizetype(n32);
        }
    }
    if (!take(n, p))
        return false;
    text = fromCp1252(QByteArrayView(p, n));
    return true;
}

QString HomeFile(const QString& home, const QString& name) {
    if (home.isEmpty())
        return {};
    return fileInFolder(home, name);
}

} // namespace kv
