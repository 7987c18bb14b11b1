#include "print/dib_file.h"

#include "platform/dib.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"

#include <QFile>
#include <QtEndian>

namespace {

// Bitmaps larger than this are refused before anything is decoded.
constexpr qint64 kMaxBmpBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxPixels = 256LL * 1024 * 1024;

quint32 le32(const QByteArray& b, int at) {
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray& b, int at) {
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

} // namespace

int CDib::ColourCount(const QByteArray& packed) {
    const quint32 size = le32(packed, 0);
    int bits = 0;
    if (size == 40 || size > 40) {
        bits = le16(packed, 14);
        const quint32 used = le32(packed, 32);
        if (used != 0)
            return used > 256u ? 256 : int(used);
    } else {
        bits = le16(packed, 10);
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int CDib::ColourTableSize(const QByteArray& packed) {
    return ColourCount(packed) * (le32(packed, 0) >= 40 ? 4 : 3);
}

bool CDib::LoadBytes(const QByteArray& file) {
    m_image = QImage();
    m_nColours = 0;
    if (file.size() < 14 || le16(file, 0) != 0x4D42)
        return false;
    const QByteArray packed = file.mid(14);
    if (packed.size() < 12)
        return false;
    const quint32 headerSize = le32(packed, 0);
    qint64 w = 0, h = 0;
    if (headerSize >= 40) {
        w = qint32(le32(packed, 4));
        h = qint32(le32(packed, 8));
    } else {
        w = qint16(le16(packed, 4));
        h = qint16(le16(packed, 6));
    }
    // Top-down bitmaps store a negative height; a negative width is no bitmap.
    if (w <= 0 || h == 0 || w * std::abs(h) > kMaxPixels) {
        if (w < 0)
            kv::ui().messageBox(QStringLiteral("DIB is too large"), {}, kv::mb::IconInformation);
        return false;
    }
    QString why;
    auto dib = kv::decodePackedDib(packed.constData(), packed.size(), kv::dibColors::Rgb, false, &why);
    if (!dib || dib->image.isNull())
        return false;
    m_image = dib->image;
    m_nWidth = m_image.width();
    m_nHeight = m_image.height();
    m_nColours = ColourCount(packed);
    return m_nColours > 0;
}

bool CDib::LoadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBmpBytes)
        return false;
    return LoadBytes(f.readAll());
}

bool CDib::Paint(kv::DC& dc, int left, int top, int right, int bottom, bool stretch) const {
    if (m_image.isNull())
        return false;
    QPoint a = dc.lpToDp(QPoint(left, top));
    QPoint b = dc.lpToDp(QPoint(right, bottom));
    if (!stretch)
        b = QPoint(a.x() + m_nWidth, a.y() + m_nHeight);
    const kv::Rect target = kv::Rect(a.x(), a.y(), b.x(), b.y()).normalized();
    if (target.isEmpty())
        return true;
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
    if (m_image.isNull())
        LoadFile(path);
    return Paint(dc, left, top, right, bottom, stretch);
}

quint32 CDib::FillHeader(QByteArray& header, int width, int height, int bits) {
    header = QByteArray(40, '\0');
    const int count = bits < 2 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    const quint32 image = quint32((qint64(width) * count + 31) / 32 * 4 * height);
    char* p = header.data();
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(quint16(count), p + 14);
    qToLittleEndian<quint32>(image, p + 20);
    return image;
}

QByteArray CDib::FileBytes(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    QByteArray header;
    const quint32 imageSize = FillHeader(header, img.width(), img.height(), 24);
    QByteArray out(14, '\0');
    qToLittleEndian<quint16>(0x4D42, out.data());
    qToLittleEndian<quint32>(14 + 40 + imageSize, out.data() + 2);
    qToLittleEndian<quint32>(14 + 40, out.data() + 10);
    out += header;
    const int stride = (img.width() * 3 + 3) / 4 * 4;
    QByteArray row(stride, '\0');
    for (int y = img.height() - 1; y >= 0; --y) {
        const uchar* s = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x) { // BGR order
            row[3 * x] = char(s[3 * x + 2]);
            row[3 * x + 1] = char(s[3 * x + 1]);
            row[3 * x + 2] = char(s[3 * x]);
        }
        out += row;
    }
    return out;
}

bool CDib::Save(const QString& path) const {
    if (m_image.isNull()) {
        kv::ui().messageBox(QStringLiteral("Couldn't save DIB"), {}, kv::mb::IconInformation);
        return false;
    }
    return kv::writeFileWhole(path, FileBytes(m_image));
}
