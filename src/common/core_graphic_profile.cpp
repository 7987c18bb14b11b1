/*
 * Converts a list of rectangles and a scale to and from a fixed little-endian byte layout, and
 * moves those bytes through files. Load and Store work purely in memory; LoadFile and StoreFile
 * wrap them with the disk access and the error text. Both directions address the fields by byte
 * offset, so a change to the layout has to be made in Load and Store together.
 */
#include "common/core_graphic_profile.h"

#include "platform/folder_file.h"

#include <QFile>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace {

constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kRecordSize = 16;

std::int32_t Int32At(const char* p) { return qFromLittleEndian<qint32>(p); }

} // namespace

// Rejected bytes leave no records and a count of 0, but scale keeps its earlier value because it
// is assigned only after the length check.
bool CCoreGraphicProfile::Load(const QByteArray& bytes) {
    FreeRecords();
    count = 0;
    if (bytes.size() < kHeaderSize)
        return false;
    const char* p = bytes.constData();
    // A count of 2 demands 12 + 2 x 16 = 44 bytes. The product is taken in 64 bits, so a huge
    // count cannot wrap round to a small length.
    const std::uint32_t n = qFromLittleEndian<quint32>(p);
    const std::uint64_t bits = qFromLittleEndian<quint64>(p + 4);
    // The count is checked against the length before anything is allocated:
    // a file is exactly its header and its records, neither short nor long.
    if (std::uint64_t(bytes.size() - kHeaderSize) != std::uint64_t(n) * kRecordSize)
        return false;
    scale = std::bit_cast<double>(bits);
    count = n;
    records.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const char* r = p + kHeaderSize + qsizetype(i) * kRecordSize;
        records.push_back({Int32At(r), Int32At(r + 4), Int32At(r + 8), Int32At(r + 12)});
    }
    return true;
}

QByteArray CCoreGraphicProfile::Store() {
    // Refreshed here, so code that edits the vector directly need not keep count in step.
    count = std::uint32_t(records.size());
    QByteArray out(kHeaderSize + qsizetype(records.size()) * kRecordSize, '\0');
    char* p = out.data();
    qToLittleEndian<quint32>(count, p);
    qToLittleEndian<quint64>(std::bit_cast<std::uint64_t>(scale), p + 4);
    for (std::size_t i = 0; i < records.size(); ++i) {
        char* r = p + kHeaderSize + qsizetype(i) * kRecordSize;
        qToLittleEndian<qint32>(records[i].left, r);
        qToLittleEndian<qint32>(records[i].top, r + 4);
        qToLittleEndian<qint32>(records[i].right, r + 8);
        qToLittleEndian<qint32>(records[i].bottom, r + 12);
    }
    return out;
}

bool CCoreGraphicProfile::LoadFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        FreeRecords();
        return false;
    }
    if (!Load(f.readAll())) {
        if (error)
            *error = QStringLiteral("The file ") + path + QStringLiteral(" is not a core graphic profile.");
        return false;
    }
    return true;
}

bool CCoreGraphicProfile::StoreFile(const QString& path, QString* error) {
    QString why;
    if (kv::writeFileWhole(path, Store(), &why))
        return true;
    if (error)
        *error = why;
    return false;
}
