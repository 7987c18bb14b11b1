#pragma once
// Picture bitmaps and the operations the symbol boxes and layers share on
// them. A picture bitmap carries its pixel size as its stored dimension; every
// operation here reads the size from there and sets it on what it makes.
#include "platform/dc.h"

#include <QImage>
#include <QSize>

class CExtBitmap {
public:
    CExtBitmap() = default;
    // A picture: the stored dimension is the image's size.
    explicit CExtBitmap(const QImage& image) : m_image(image), m_size(image.size()) {}

    bool HasHandle() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    void SetBitmapDimension(QSize size) { m_size = size; }
    QSize GetBitmapDimension() const { return m_size; }
    void DeleteObject() {
        m_image = QImage();
        m_size = QSize();
    }

    // This bitmap becomes a copy of the source's stored-size area, in the
    // colour format of the device (the screen's when none); false without a source.
    bool CopyBitmap(const CExtBitmap* source, const kv::DC* dc = nullptr);
    // One bit per pixel: black where it was black, white everywhere else.
    bool MakeMonochrome(const kv::DC* dc = nullptr);

private:
    QImage m_image;
    QSize m_size;
};

// Bitmap drawing on any device context; nothing to construct.
namespace CExtDC {
// The stored-size bitmap with its top-left corner at (x, y), logical units.
// Mode 1 copies pixel by pixel, any other mode in one block transfer.
bool DrawBitmap(kv::DC& dc, int x, int y, const CExtBitmap& bitmap, int mode);
// The same with every pixel of the transparent colour left out. Falls back to
// DrawBitmap when printing, when deviceKind is 2, or when it is 0 and the
// device is black and white.
bool DrawTransparentBitmap(kv::DC& dc, int x, int y, const CExtBitmap& bitmap,
                           kv::ColorRef transparent, int mode, int deviceKind);
} // namespace CExtDC
