#pragma once
// Photographs of large pictures (core photos): decoded under an allocation
// limit, so that a damaged or huge file cannot exhaust memory. TIFF goes
// through libtiff, placeable metafiles through our own player; enhanced
// metafiles are not photographs and are refused.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace kv {

inline constexpr qint64 kPhotoAllocationLimit = 256LL * 1024 * 1024; // bytes of one decoded photo

// Null, with `why` set, when the bytes hold no photo this program reads or
// the decoded picture would need more than `limit` bytes at full size.
// `reduce` (1, 2, 4 or 8) decodes at that fraction of the size, which JPEG
// does without decoding the whole picture first; `reduceY` (0: as `reduce`)
// shrinks the height by its own fraction, `reduce` then being the width's.
QImage decodePhoto(const QByteArray& bytes, qint64 limit = kPhotoAllocationLimit, QString* why = nullptr,
                   int reduce = 1, int reduceY = 0);
QImage loadPhotoFile(const QString& path, qint64 limit = kPhotoAllocationLimit, QString* why = nullptr,
                     int reduce = 1, int reduceY = 0);

// The orientation (ORIENT) that draws a photograph upright: "0" for a picture
// taller than wide, whose depth runs down it; `fallback` for a wide one or a
// file whose size cannot be read.
QString uprightOrientation(const QString& path, const QString& fallback);

} // namespace kv
