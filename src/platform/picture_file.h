#pragma once
// A picture file as an image: any image format Qt reads, a placeable
// metafile or an enhanced metafile, the metafiles drawn at their own size.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace kv {

// Null when the bytes are no picture this program reads.
QImage pictureImage(const QByteArray& bytes, int dpi = 96);
// Null when the file cannot be read or holds no picture.
QImage loadPictureImage(const QString& path, int dpi = 96);

} // namespace kv
