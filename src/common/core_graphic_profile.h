#pragma once
// A core graphic profile (".cgp"): the pieces of a core photograph as
// rectangles in picture pixels. The file is little-endian with no header: a
// 32-bit record count, a double scale, then 16 bytes per record (left, top,
// right, bottom as signed 32-bit integers).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct CCoreGraphicRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const CCoreGraphicRect&) const = default;
};

class CCoreGraphicProfile {
public:
    std::vector<CCoreGraphicRect> records;
    std::uint32_t count = 0;
    double scale = 1.0;

    // Reads the whole profile from the bytes; false (the profile emptied)
    // unless their length is exactly 12 + 16 x their count.
    bool Load(const QByteArray& bytes);
    // The stored form of the profile; the count becomes the number of records.
    QByteArray Store();
    // Reads or writes a profile file; false with `error` set on failure.
    bool LoadFile(const QString& path, QString* error = nullptr);
    bool StoreFile(const QString& path, QString* error = nullptr);

    void FreeRecords() { records.clear(); }
    static void CopyRecords(const std::vector<CCoreGraphicRect>& from, std::vector<CCoreGraphicRect>& to) { to = from; }
    void SetRecords(const std::vector<CCoreGraphicRect>& from, bool replace) {
        if (replace)
            records = from;
    }
};
