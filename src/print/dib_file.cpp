/*
 * Holds a bitmap as a packed DIB (header, colour table and pixel rows, without the 14-byte file
 * header) and converts it to and from files, images and the clipboard. Loading, pasting and
 * replacing put the packed bytes in m_hBits and then run SetupFromBits, which derives the image,
 * its size and the palette from them. Painting uses the decoded image, while saving works from the
 * packed bytes, so the two must change together. The static functions work on whatever packed
 * block they are given and share one set of helpers for header fields and row sizes.
 */
#include "print/dib_file.h"

#include "platform/dib.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QtEndian>

#include <cstdlib>

namespace {

// Bitmaps larger than this are refused before anything is decoded.
constexpr qint64 kMaxBmpBytes = 512LL * 1024 * 1024;
// SetupFromBits refuses only what is above this: 16384 by 16384 is exactly 268435456 pixels and
// still passes.
constexpr qint64 kMaxPixels = 256LL * 1024 * 1024;
constexpr quint16 kBm = 0x4D42; // "BM"
const QString kBmpMime = QStringLiteral("image/bmp");

// Reads outside the block give 0, so a truncated header looks like one with zero fields instead of
// reading past the buffer.
quint32 le32(const QByteArray& b, int at) {
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray& b, int at) {
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
// Headers of 40 bytes or more have 32-bit sizes and 4-byte colour entries; the older 12-byte
// header has 16-bit sizes and 3-byte entries. Every field offset below depends on this choice.
bool infoHeader(const QByteArray& packed) {
    return le32(packed, 0) >= 40;
}
int bitCount(const QByteArray& packed) {
    return infoHeader(packed) ? le16(packed, 14) : le16(packed, 10);
}
// Bytes of the pixel rows as the header's size and bit count give them.
quint32 imageBytes(qint64 width, qint64 height, int bits) {
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 words (integer division), so 32 bytes a row. The absolute height lets top-down bitmaps
    // give the same size.
    return quint32((width * bits + 31) / 32 * 4 * std::abs(height));
}

} // namespace

// ---- header facts ------------------------------------------------------------

int CDib::ColourCount(const QByteArray& packed) {
    if (packed.size() < 12)
        return 0;
    if (infoHeader(packed)) {
        // A non-zero count in the header wins over the bit depth, even at 24 bits, and is capped
        // at 256.
        const quint32 used = le32(packed, 32);
        if (used != 0)
            return used > 256u ? 256 : int(used);
    }
    switch (bitCount(packed)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int CDib::ColourTableSize(const QByteArray& packed) {
    return ColourCount(packed) * (infoHeader(packed) ? 4 : 3);
}

int CDib::BitsWidth(const QByteArray& packed) {
    // The 32-bit field is signed, so a negative width reaches SetupFromBits as negative; the
    // 16-bit field of the short header is unsigned.
    return infoHeader(packed) ? qint32(le32(packed, 4)) : le16(packed, 4);
}

int CDib::BitsHeight(const QByteArray& packed) {
    return infoHeader(packed) ? qint32(le32(packed, 8)) : le16(packed, 6);
}

int CDib::PixelRows(const QByteArray& packed) {
    // The result is a byte offset to the pixels, not a number of rows. With a 40-byte header, 8
    // bits and no colour count stored, it is 40 + 256 * 4 = 1064.
    return packed.size() < 12 ? 0 : int(le32(packed, 0)) + ColourTableSize(packed);
}

bool CDib::MakePalette(const QByteArray& packed, QVector<QRgb>& palette) {
    palette.clear();
    const int count = ColourCount(packed);
    const int entry = infoHeader(packed) ? 4 : 3;
    // Kept in 64 bits so that a huge header size cannot wrap and slip past the length check. On
    // failure the palette is left empty.
    const qint64 table = qint64(le32(packed, 0));
    if (count == 0 || table + qint64(count) * entry > packed.size())
        return false;
    palette.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* e = packed.constData() + table + qint64(i) * entry; // blue, green, red
        palette.push_back(qRgb(uchar(e[2]), uchar(e[1]), uchar(e[0])));
    }
    return true;
}

// ---- holding a bitmap ----------------------------------------------------------

bool CDib::SetupFromBits() {
    // The old image goes first, so a bitmap that fails to decode never leaves the previous picture
    // on show.
    m_palette.clear();
    m_image = QImage();
    if (m_hBits.size() < 12)
        return false;
    const qint64 w = BitsWidth(m_hBits);
    const qint64 h = BitsHeight(m_hBits);
    // Top-down bitmaps store a negative height; a negative width is no bitmap.
    if (w < 0) {
        m_hBits.clear();
        kv::ui().messageBox(QStringLiteral("DIB is too large"), {}, kv::mb::IconInformation);
        return false;
    }
    // Both factors are at most 2^31 in magnitude, so the 64-bit product cannot overflow.
    if (w == 0 || h == 0 || w * std::abs(h) > kMaxPixels)
        return false;
    QString why;
    auto dib = kv::decodePackedDib(m_hBits.constData(), m_hBits.size(), kv::dibColors::Rgb, false, &why);
    if (!dib || dib->image.isNull())
        return false;
    m_image = dib->image;
    // Taken from the decoded image, so the height is positive even when the header stores it
    // negative for a top-down bitmap.
    m_nWidth = m_image.width();
    m_nHeight = m_image.height();
    return MakePalette(m_hBits, m_palette);
}

bool CDib::LoadBytes(const QByteArray& file) {
    m_hBits.clear();
    m_palette.clear();
    m_image = QImage();
    if (file.size() < 14 || le16(file, 0) != kBm)
        return false;
    m_hBits = file.mid(14);
    return SetupFromBits();
}

bool CDib::LoadFile(const QString& path) {
    QFile f(path);
    // The size is checked before readAll, so an oversized file is never brought into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBmpBytes)
        return false;
    return LoadBytes(f.readAll());
}

QByteArray CDib::DuplicateBlock(const QByteArray& block) {
    if (block.isEmpty())
        return {};
    return QByteArray(block.constData(), block.size()); // its own copy, not shared
}

// If the new bytes cannot be decoded, the old image is gone as well and Paint returns false.
void CDib::Replace(const QByteArray& packed) {
    m_hBits = packed;
    SetupFromBits();
}

// ---- painting ------------------------------------------------------------------

bool CDib::Paint(kv::DC& dc, int left, int top, int right, int bottom, bool stretch) const {
    if (m_image.isNull())
        return false;
    // The corners are turned into device units under the caller's mapping, before that mapping is
    // replaced below. Without stretch only the top left corner counts, and one bitmap pixel covers
    // one device pixel.
    QPoint a = dc.lpToDp(QPoint(left, top));
    QPoint b = dc.lpToDp(QPoint(right, bottom));
    if (!stretch)
        b = QPoint(a.x() + m_nWidth, a.y() + m_nHeight);
    const kv::Rect target = kv::Rect(a.x(), a.y(), b.x(), b.y()).normalized();
    if (target.isEmpty())
        return true;
    // The target is already in device units, so text mapping with zero origins keeps it from being
    // converted twice. restoreDC(-1) then brings back the caller's state.
    dc.saveDC();
    dc.setMapMode(kv::mm::Text);
    dc.setWindowOrg(0, 0);
    dc.setViewportOrg(0, 0);
    if (target.width() == m_nWidth && target.height() == m_nHeight)
        dc.drawImage(target.left, target.top, m_image);
    else
        dc.stretchImage(target.left, target.top, target.width(), target.height(), m_image, 0, 0, m_nWidth,
                        m_nHeight);
    dc.restoreDC(-1);
    return true;
}

bool CDib::Draw(kv::DC& dc, const QString& path, int left, int top, int right, int bottom, bool stretch) {
    // The path is read only while no image is held; once one is loaded, a different path has no
    // effect.
    if (m_image.isNull())
        LoadFile(path);
    return Paint(dc, left, top, right, bottom, stretch);
}

// ---- clipboard -----------------------------------------------------------------

bool CDib::CopyToClipboard() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Nothing to copy counts as success and leaves the clipboard as it was.
    if (!clipboard || m_hBits.isEmpty())
        return true;
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    auto* data = new QMimeData;
    // The BMP form keeps the original depth and colour table. WriteBits refuses 12-byte headers,
    // and then only the decoded image is offered. The clipboard takes ownership of the data
    // object.
    if (WriteBits(m_hBits, file))
        data->setData(kBmpMime, file.data());
    if (!m_image.isNull())
        data->setImageData(m_image);
    clipboard->setMimeData(data);
    return true;
}

bool CDib::PasteFromClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return true;
    QByteArray packed;
    // BMP bytes are preferred because they need no conversion; the plain image is only the
    // fallback. Until one of them yields a packed block, the bitmap already held stays untouched.
    if (data->hasFormat(kBmpMime)) {
        const QByteArray file = data->data(kBmpMime);
        if (file.size() > 14 && le16(file, 0) == kBm)
            packed = file.mid(14);
    }
    if (packed.isEmpty() && data->hasImage())
        packed = FromBitmap(qvariant_cast<QImage>(data->imageData()));
    if (packed.isEmpty())
        return false;
    m_hBits = DuplicateBlock(packed);
    return SetupFromBits();
}

// ---- conversions -----------------------------------------------------------------

quint32 CDib::FillHeader(QByteArray& header, int width, int height, int bits) {
    header = QByteArray(40, '\0');
    // Depths round up to one that is written here: 2 becomes 4, 5 becomes 8, and 16 or 32 becomes
    // 24. Compression and colour count stay 0, so ColourCount later goes by the depth.
    const int count = bits < 2 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    const quint32 image = imageBytes(width, height, count);
    char* p = header.data();
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(quint16(count), p + 14);
    qToLittleEndian<quint32>(image, p + 20);
    return image;
}

QByteArray CDib::FromBitmap(const QImage& bitmap, const QVector<QRgb>* palette) {
    if (bitmap.isNull())
        return {};
    QImage img;
    int bits = 24;
    if (bitmap.depth() == 1) {
        // Both one-bit formats are brought to the one with the leftmost pixel in the high bit, the
        // order a DIB uses.
        img = bitmap.convertToFormat(QImage::Format_Mono);
        bits = 1;
    } else if (bitmap.format() == QImage::Format_Indexed8) {
        img = bitmap;
        bits = 8;
    } else {
        img = bitmap.convertToFormat(QImage::Format_RGB888);
    }
    QByteArray header;
    const quint32 size = FillHeader(header, img.width(), img.height(), bits);
    QByteArray table;
    if (bits <= 8) {
        // A palette from the caller replaces only the table; the pixel indexes are not remapped to
        // it.
        const QVector<QRgb> colours = palette && !palette->isEmpty() ? *palette : img.colorTable();
        // The table always has its full 2 or 256 entries, since the header stores no count and
        // readers assume the full size. Entries without a colour stay black.
        const int count = 1 << bits;
        table = QByteArray(count * 4, '\0');
        for (int i = 0; i < count && i < colours.size(); ++i) { // blue, green, red, 0
            table[4 * i] = char(qBlue(colours[i]));
            table[4 * i + 1] = char(qGreen(colours[i]));
            table[4 * i + 2] = char(qRed(colours[i]));
        }
    }
    const int stride = int(imageBytes(img.width(), 1, bits));
    QByteArray rows(qsizetype(size), '\0');
    for (int y = 0; y < img.height(); ++y) {
        char* out = rows.data() + qsizetype(img.height() - 1 - y) * stride; // bottom row first
        const uchar* in = img.constScanLine(y);
        if (bits == 24) {
            for (int x = 0; x < img.width(); ++x) { // blue, green, red
                out[3 * x] = char(in[3 * x + 2]);
                out[3 * x + 1] = char(in[3 * x + 1]);
                out[3 * x + 2] = char(in[3 * x]);
            }
        } else {
            // The image's line length may differ from the DIB's, so the shorter one limits the
            // copy; bytes left over stay 0.
            std::copy_n(in, std::min<qsizetype>(stride, img.bytesPerLine()), out);
        }
    }
    return header + table + rows;
}

QByteArray CDib::FromBitmap(const QPixmap& bitmap, const QVector<QRgb>* palette) {
    return FromBitmap(bitmap.toImage(), palette);
}

QPixmap CDib::ToBitmap() const {
    if (m_image.isNull())
        return {};
    return QPixmap::fromImage(m_image);
}

// ---- writing --------------------------------------------------------------------

bool CDib::WriteBits(const QByteArray& packed, QIODevice& file) {
    if (packed.size() < 40 || !infoHeader(packed))
        return false;
    const quint32 headerSize = le32(packed, 0);
    const quint32 tableSize = quint32(ColourTableSize(packed));
    // At least 40 bytes long after the check above, so the size field at 20 can be written. It is
    // a copy, so the caller's block does not change.
    QByteArray header = packed.left(qsizetype(headerSize));
    const quint32 compression = le32(packed, 16);
    quint32 image = le32(packed, 20);
    // Run-length data (1 and 2) has no size that follows from the dimensions, so the stored one is
    // used. Otherwise it is computed, because the field may be 0 in an uncompressed bitmap.
    if (compression != 1 && compression != 2) {
        image = imageBytes(BitsWidth(packed), BitsHeight(packed), bitCount(packed));
        qToLittleEndian<quint32>(image, header.data() + 20);
    }
    const qint64 whole = qint64(headerSize) + tableSize + image;
    if (whole > packed.size())
        return false;
    QByteArray fileHeader(14, '\0');
    qToLittleEndian<quint16>(kBm, fileHeader.data());
    // For 10 by 10 pixels at 8 bits with 256 colours, whole is 40 + 1024 + 120 = 1184, the file
    // size 1198 and the pixel offset 14 + 40 + 1024 = 1078.
    qToLittleEndian<quint32>(quint32(14 + whole), fileHeader.data() + 2);
    qToLittleEndian<quint32>(14 + headerSize + tableSize, fileHeader.data() + 10);
    const QByteArray rest = packed.mid(qsizetype(headerSize), qsizetype(tableSize + image));
    return file.write(fileHeader + header + rest) == 14 + whole;
}

namespace {
// A .bmp file of a packed bitmap, or the message Save gives.
bool saveFile(const QString& path, const QByteArray& packed) {
    // Built in memory first, so a bitmap that cannot be written fails before the file at the path
    // is touched.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (!CDib::WriteBits(packed, bytes)) {
        kv::ui().messageBox(QStringLiteral("Couldn't save DIB"), {}, kv::mb::IconInformation);
        return false;
    }
    return kv::writeFileWhole(path, bytes.data());
}
} // namespace

bool CDib::Save(const QString& path) const {
    return saveFile(path, m_hBits);
}

bool CDib::SaveBitmap(const QString& path, const QImage& bitmap, const QVector<QRgb>* palette) {
    const QByteArray packed = FromBitmap(bitmap, palette);
    // An empty conversion returns false without the message; saveFile shows it only when WriteBits
    // fails.
    return !packed.isEmpty() && saveFile(path, packed);
}

bool CDib::WriteParts(const QByteArray& header, const QByteArray& pixels, const QString& path) {
    // The header block holds the colour table too, and its header must be exactly 40 bytes because
    // the offsets below rely on 54 = 14 + 40.
    if (header.size() < 40 || le32(header, 0) != 40 || pixels.isEmpty())
        return false;
    const quint32 tableSize = quint32(ColourTableSize(header));
    const quint32 compression = le32(header, 16);
    const quint32 image = compression == 1 || compression == 2
                              ? le32(header, 20)
                              : imageBytes(BitsWidth(header), BitsHeight(header), bitCount(header));
    if (header.size() < qsizetype(40 + tableSize) || pixels.size() < qsizetype(image))
        return false;
    QByteArray out(14, '\0');
    qToLittleEndian<quint16>(kBm, out.data());
    qToLittleEndian<quint32>(tableSize + image + 54, out.data() + 2);
    qToLittleEndian<quint32>(tableSize + 54, out.data() + 10);
    // Surplus bytes after the table or the pixels are cut off, so the file matches the sizes just
    // written.
    out += header.left(qsizetype(40 + tableSize));
    out += pixels.left(qsizetype(image));
    return kv::writeFileWhole(path, out);
}
