#pragma once
// Windows bitmap files (.bmp) for report templates: read with every size
// checked against the file, painted stretched or at their own size, and
// written from an image.
#include "platform/dc.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class CDib {
public:
    // Reads a .bmp file; false for a short file, a type other than "BM" or
    // pixels the file does not hold. A bitmap without a colour table (24 bits
    // per pixel) is held and can be painted, but the result is false as
    // there is no palette.
    bool LoadFile(const QString& path);
    // The same from the bytes of a file.
    bool LoadBytes(const QByteArray& bytes);
    // Reads the file when nothing is held, then paints.
    bool Draw(kv::DC& dc, const QString& path, int left, int top, int right, int bottom, bool stretch);
    // Paints into the logical rectangle; false without a bitmap.
    bool Paint(kv::DC& dc, int left, int top, int right, int bottom, bool stretch) const;
    bool HasBitmap() const { return !m_image.isNull(); }
    bool HasPalette() const { return m_nColours > 0; }

    // Header facts of a packed bitmap (40-byte information or 12-byte core
    // header); 0 when the bytes are too short.
    static int ColourCount(const QByteArray& packed);
    static int ColourTableSize(const QByteArray& packed);

    // Fills a 40-byte information header; returns the image size.
    static quint32 FillHeader(QByteArray& header, int width, int height, int bits);
    // A .bmp file of the image (24 bits per pixel, bottom-up).
    static QByteArray FileBytes(const QImage& image);
    bool Save(const QString& path) const;

    int m_nWidth = 100, m_nHeight = 100;
    QImage m_image;
    int m_nColours = 0;
};
