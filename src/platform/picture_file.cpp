/*
 * Makes an image from picture bytes by testing for an enhanced metafile, then a placeable one, and
 * leaving the rest to Qt's readers. Metafiles are played onto an image whose size follows from
 * `dpi`; for the formats Qt reads `dpi` has no effect.
 */
#include "platform/picture_file.h"

#include "platform/emf.h"
#include "platform/wmf.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace kv {

QImage pictureImage(const QByteArray& bytes, int dpi) {
    if (EnhMetafile::looksLikeEmf(bytes)) {
        auto emf = EnhMetafile::fromBytes(bytes);
        return emf ? emf->toImage(dpi) : QImage();
    }
    if (auto head = readPlaceableHeader(bytes)) {
        auto mf = Metafile::fromBytes(bytes.mid(kPlaceableHeaderSize));
        const int w = head->right - head->left, h = head->bottom - head->top;
        if (!mf || head->unitsPerInch == 0 || w <= 0 || h <= 0)
            return QImage();
        // A width of 2880 units at 1440 per inch and 96 dpi gives 192 pixels. The clamp bounds
        // each side on its own.
        QImage img = makeImage(std::clamp(w * dpi / head->unitsPerInch, 1, 8000),
                               std::clamp(h * dpi / head->unitsPerInch, 1, 8000), dpi);
        DC dc(&img);
        // The header's rectangle is mapped onto the whole image, so the drawing fills it even when
        // a side was clamped.
        dc.setMapMode(mm::Anisotropic);
        dc.setWindowOrg(head->left, head->top);
        dc.setWindowExt(w, h);
        dc.setViewportExt(img.width(), img.height());
        mf->play(dc);
        return img;
    }
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage loadPictureImage(const QString& path, int dpi) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QImage();
    return pictureImage(f.readAll(), dpi);
}

} // namespace kv
