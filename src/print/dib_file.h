#pragma once
// A device-independent bitmap as Windows keeps one: the packed bitmap (a
// 40-byte information or 12-byte core header, the colour table, then the
// pixel rows bottom-up) with the palette made from its colour table. It reads
// and writes .bmp files with every size checked against the file, paints
// stretched or at its own size, converts from and to an image, and goes
// through the clipboard. Palette realisation has no meaning here: Qt draws
// in true colour, so the colour table is kept as the palette and nothing is
// realised.
#include "platform/dc.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

class QIODevice;
class QPixmap;

class CDib {
public:
    // Reads a .bmp file; false for a short file, a type other than "BM" or
    // pixels the file does not hold. A bitmap without a colour table (24 bits
    // per pixel) is held and can be painted, but the result is false as
    // there is no palette.
    bool LoadFile(const QString& path);
    // The same from the bytes of a file.
    bool LoadBytes(const QByteArray& bytes);
    // After a new packed bitmap: size, palette and the image painted. False
    // without a colour table (the bitmap stays held), and for a negative
    // width or height ("DIB is too large", the bitmap dropped).
    bool SetupFromBits();
    // Reads the file when nothing is held, then paints.
    bool Draw(kv::DC& dc, const QString& path, int left, int top, int right, int bottom, bool stretch);
    // Paints into the logical rectangle; false without a bitmap.
    bool Paint(kv::DC& dc, int left, int top, int right, int bottom, bool stretch) const;
    bool HasBitmap() const { return !m_image.isNull(); }
    bool HasPalette() const { return !m_palette.isEmpty(); }

    // Header facts of a packed bitmap (40-byte information or 12-byte core
    // header); 0 when the bytes are too short.
    static int ColourCount(const QByteArray& packed);
    static int ColourTableSize(const QByteArray& packed);
    static int BitsWidth(const QByteArray& packed);
    static int BitsHeight(const QByteArray& packed);
    // Offset of the pixel rows.
    static int PixelRows(const QByteArray& packed);
    // The colour table as a palette; false when the bitmap has none.
    static bool MakePalette(const QByteArray& packed, QVector<QRgb>& palette);

    // A copy of a block of its own (none for none), and taking one over.
    static QByteArray DuplicateBlock(const QByteArray& block);
    void Replace(const QByteArray& packed);

    // The clipboard (as a device-independent bitmap, and as an image for
    // other programs). Copy is true also when there is nothing to copy;
    // Paste is false when the clipboard holds no bitmap.
    bool CopyToClipboard() const;
    bool PasteFromClipboard();

    // A packed bitmap of an image: 1, 4 or 8 bits a pixel with the image's
    // colour table (or the palette given) for an indexed image, else 24; none
    // for a null image.
    static QByteArray FromBitmap(const QImage& bitmap, const QVector<QRgb>* palette = nullptr);
    static QByteArray FromBitmap(const QPixmap& bitmap, const QVector<QRgb>* palette = nullptr);
    // The held bitmap for the screen; null without one.
    QPixmap ToBitmap() const;

    // Fills a 40-byte information header; returns the image size.
    static quint32 FillHeader(QByteArray& header, int width, int height, int bits);
    // Writes the held packed bitmap as a .bmp file ("Couldn't save DIB" when
    // it cannot be written as one; no message when the file cannot be made).
    bool Save(const QString& path) const;
    // Converts an image and writes it as Save does.
    static bool SaveBitmap(const QString& path, const QImage& bitmap, const QVector<QRgb>* palette = nullptr);
    // File header and packed bitmap into an open file; false for none or a
    // core header.
    static bool WriteBits(const QByteArray& packed, QIODevice& file);
    // A .bmp file from a header-with-colour-table block and a pixel block.
    static bool WriteParts(const QByteArray& header, const QByteArray& pixels, const QString& path);

    int m_nWidth = 100, m_nHeight = 100;
    QByteArray m_hBits;      // the packed bitmap
    QVector<QRgb> m_palette; // from its colour table
    QImage m_image;          // what is painted
};
