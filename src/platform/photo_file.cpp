/*
 * Decodes photo bytes by offering them to one format after another: an enhanced metafile is
 * refused, a TIFF signature goes to libtiff through in-memory callbacks, a placeable metafile goes
 * to pictureImage, and the rest goes to QImageReader. Each decoding route works out width x height
 * x 4 bytes from the header and compares that with the limit before it asks for pixels. A failure
 * is a null image, with the reason in `why` when the caller passed one. Reading from a path adds a
 * check of the file size in front of the same route.
 */
#include "platform/photo_file.h"

#include "platform/emf.h"
#include "platform/picture_file.h"
#include "platform/wmf.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

// The signature is the byte order mark followed by 42 in that byte order: "II" 42 0 or "MM" 0 42.
// The size test comes first because b[2] and b[3] are indexed directly.
bool isTiff(const QByteArray& b) {
    return b.size() >= 4 && ((b.startsWith("II") && b[2] == 42 && b[3] == 0) ||
                             (b.startsWith("MM") && b[2] == 0 && b[3] == 42));
}

// libtiff reads from memory through these.
struct MemTiff {
    // Borrowed: the byte array must outlive the TIFF handle opened over it.
    const QByteArray* bytes;
    toff_t pos = 0;
};
tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<MemTiff*>(h);
    const toff_t size = toff_t(m->bytes->size());
    // A seek may have left the position past the end. toff_t is unsigned, so without this test
    // `size - pos` would wrap to a huge count.
    if (m->pos >= size)
        return 0;
    const tsize_t got = tsize_t(std::min<toff_t>(toff_t(n), size - m->pos));
    std::memcpy(buf, m->bytes->constData() + m->pos, size_t(got));
    m->pos += toff_t(got);
    return got;
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
// The sums are done in signed 64-bit, so that a backward offset works although toff_t is unsigned:
// with 100 bytes, SEEK_END and -8 give position 92. A target before the start returns -1 and
// leaves the position alone; one past the end is accepted, and tiffRead then returns 0.
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemTiff*>(h);
    const qint64 size = m->bytes->size();
    qint64 to = qint64(off);
    if (whence == SEEK_CUR)
        to = qint64(m->pos) + qint64(off);
    else if (whence == SEEK_END)
        to = size + qint64(off);
    if (to < 0)
        return toff_t(-1);
    m->pos = toff_t(to);
    return m->pos;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return toff_t(static_cast<MemTiff*>(h)->bytes->size()); }
// Zero tells libtiff that nothing can be mapped, so the data comes through tiffRead; the "m" in
// the open mode asks for the same.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}
void tiffQuiet(const char*, const char*, va_list) {}

QImage decodeTiff(const QByteArray& bytes, qint64 limit, QString* why) {
    // These handlers are global to libtiff and stay installed after the call; they keep its
    // messages off stderr.
    TIFFSetErrorHandler(tiffQuiet);
    TIFFSetWarningHandler(tiffQuiet);
    MemTiff mem{&bytes};
    TIFF* tif = TIFFClientOpen("photo", "rm", &mem, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif) {
        if (why)
            *why = QStringLiteral("unreadable TIFF");
        return {};
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    QImage img;
    // At the default limit of 268435456 bytes, 8000 x 6000 needs 192000000 and passes, while 10000
    // x 8000 needs 320000000 and is refused. A missing size tag leaves a 0 and ends here too.
    if (w == 0 || h == 0 || qint64(w) * qint64(h) * 4 > limit) {
        if (why)
            *why = QStringLiteral("picture too large");
    } else {
        img = QImage(int(w), int(h), QImage::Format_RGBA8888);
        // The null test must come first, since bits() of a failed allocation gives no buffer to
        // fill. The final 0 lets libtiff carry on after a decoding error, so a partly damaged
        // picture can still come back.
        if (img.isNull() ||
            !TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(img.bits()), ORIENTATION_TOPLEFT, 0)) {
            img = QImage();
            if (why)
                *why = QStringLiteral("unreadable TIFF");
        }
    }
    TIFFClose(tif);
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace {
// Shrinks an already decoded picture, each side by its own divisor: 1000 x 800 with 4 and 1
// becomes 250 x 800. A side never falls below one pixel.
QImage reduced(const QImage& img, int reduceX, int reduceY) {
    if ((reduceX <= 1 && reduceY <= 1) || img.isNull())
        return img;
    return img.scaled(std::max(1, img.width() / std::max(1, reduceX)), std::max(1, img.height() / std::max(1, reduceY)),
                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
} // namespace

QImage decodePhoto(const QByteArray& bytes, qint64 limit, QString* why, int reduce, int reduceY) {
    if (reduceY <= 0)
        reduceY = reduce;
    if (EnhMetafile::looksLikeEmf(bytes)) {
        if (why)
            *why = QStringLiteral("enhanced metafile");
        return {};
    }
    if (isTiff(bytes))
        return reduced(decodeTiff(bytes, limit, why), reduce, reduceY);
    if (auto head = readPlaceableHeader(bytes)) {
        // Played at 96 per inch (each side at most 8000): refused unplayed
        // when that picture would pass the limit.
        const qint64 w = head->unitsPerInch ? std::clamp<qint64>(qint64(head->right - head->left) * 96 / head->unitsPerInch, 1, 8000) : 1;
        const qint64 h = head->unitsPerInch ? std::clamp<qint64>(qint64(head->bottom - head->top) * 96 / head->unitsPerInch, 1, 8000) : 1;
        // For example, 14400 units at 1440 per inch make 960 pixels. A reversed rectangle or zero
        // units per inch gives a side of 1 here, passes this test and is then turned down by
        // pictureImage.
        if (w * h * 4 > limit) {
            if (why)
                *why = QStringLiteral("picture too large");
            return {};
        }
        QImage img = pictureImage(bytes);
        if (img.isNull() && why)
            *why = QStringLiteral("unreadable metafile");
        return reduced(img, reduce, reduceY);
    }
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true);
    // The size comes from the header without decoding. An invalid one means that Qt knows no
    // reader for the bytes or cannot tell the size, and is reported as "no picture".
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * qint64(size.height()) * 4 > limit) {
        if (why)
            *why = size.isValid() ? QStringLiteral("picture too large") : QStringLiteral("no picture");
        return {};
    }
    // The scaled size has to be set before read(): 4000 x 3000 with a reduction of 4 is delivered
    // as 1000 x 750.
    if (reduce > 1 || reduceY > 1)
        reader.setScaledSize(QSize(std::max(1, size.width() / std::max(1, reduce)),
                                   std::max(1, size.height() / std::max(1, reduceY))));
    // Qt's limit is one setting for the whole process, counted in megabytes, so it is put back
    // right after the read. The added 1 makes up for the rounding down: 256 MB becomes 257, and a
    // picture just within `limit` is not refused by Qt.
    const int oldLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(std::max<qint64>(1, limit / (1024 * 1024) + 1)));
    QImage img = reader.read();
    QImageReader::setAllocationLimit(oldLimit);
    if (img.isNull() && why)
        *why = reader.errorString();
    return img;
}

QImage loadPhotoFile(const QString& path, qint64 limit, QString* why, int reduce, int reduceY) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot open");
        return {};
    }
    // Larger files than a decoded photo may be are refused unread.
    if (f.size() > limit) {
        if (why)
            *why = QStringLiteral("file too large");
        return {};
    }
    return decodePhoto(f.readAll(), limit, why, reduce, reduceY);
}

// Only the size is read, not the pixels. A square picture keeps the fallback.
QString uprightOrientation(const QString& path, const QString& fallback) {
    const QSize size = QImageReader(path).size();
    if (size.isValid() && size.height() > size.width())
        return QStringLiteral("0");
    return fallback;
}

} // namespace kv
