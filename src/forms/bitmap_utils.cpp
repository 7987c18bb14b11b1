/*
 * Copies, converts and draws bitmaps whose stored dimension, not the image's own size, decides the
 * area used. Each operation first paints the image onto a black canvas of that size, so a smaller
 * image is padded with black and a larger one cut. DrawTransparentBitmap works on a device-format
 * copy from CopyBitmap, or hands over to DrawBitmap where the mask is not to be used.
 */
#include "forms/bitmap_utils.h"

#include <QPainter>

namespace {

// No device counts as a colour one, which is why CopyBitmap without a context makes a 32-bit copy.
bool monoDevice(const kv::DC* dc) {
    return dc && dc->getDeviceCaps(kv::DevCap::Planes) <= 1 &&
           dc->getDeviceCaps(kv::DevCap::BitsPixel) <= 1;
}

// A memory context of the target's resolution holding the picture.
QImage memoryImage(const kv::DC& target, const QImage& picture) {
    QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int dpiX = target.getDeviceCaps(kv::DevCap::LogPixelsX);
    const int dpiY = target.getDeviceCaps(kv::DevCap::LogPixelsY);
    if (dpiX > 0 && dpiY > 0) {
        // Dots per inch become dots per metre: 96 / 0.0254 rounds to 3780.
        img.setDotsPerMeterX(qRound(dpiX / 0.0254));
        img.setDotsPerMeterY(qRound(dpiY / 0.0254));
    }
    return img;
}

} // namespace

bool CExtBitmap::CopyBitmap(const CExtBitmap* source, const kv::DC* dc) {
    if (!source)
        return false;
    const QSize size = source->m_size;
    m_image = QImage();
    m_size = size;
    // An empty dimension still succeeds but leaves no image, so callers who need pixels must also
    // test HasHandle.
    if (size.width() <= 0 || size.height() <= 0)
        return true;
    // A new bitmap of a device holds black until drawn on.
    QImage copy(size, monoDevice(dc) ? QImage::Format_Mono : QImage::Format_RGB32);
    copy.fill(monoDevice(dc) ? 0 : 0xFF000000u);
    if (!source->m_image.isNull()) {
        if (copy.format() == QImage::Format_Mono) {
            copy = kv::toMonochrome(source->m_image.copy(0, 0, size.width(), size.height()));
        } else {
            QPainter p(&copy);
            // Source mode replaces the black pixels instead of blending with them.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, source->m_image, 0, 0, size.width(), size.height());
        }
    }
    m_image = copy;
    return true;
}

bool CExtBitmap::MakeMonochrome(const kv::DC*) {
    if (m_image.isNull())
        return true;
    QImage sized(m_size.isValid() ? m_size : m_image.size(), QImage::Format_RGB32);
    sized.fill(0xFF000000u);
    {
        // The inner block ends the painter before the image it paints on is read.
        QPainter p(&sized);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    m_image = kv::toMonochrome(sized);
    return true;
}

bool CExtDC::DrawBitmap(kv::DC& dc, int x, int y, const CExtBitmap& bitmap, int mode) {
    const QSize size = bitmap.GetBitmapDimension();
    if (!bitmap.HasHandle() || size.width() <= 0 || size.height() <= 0)
        return true;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(0xFF000000u);
    {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, bitmap.image());
    }
    QImage mem = memoryImage(dc, picture);
    kv::DC memDC(&mem);
    // Resolution and mapping mode both follow the target, so that logical units agree on the two
    // sides of the transfer.
    memDC.setMapMode(dc.mapMode());
    if (mode == 1) {
        for (int j = 0; j < size.height(); ++j)
            for (int i = 0; i < size.width(); ++i)
                dc.setPixel(x + i, y + j, memDC.getPixel(i, j));
        return true;
    }
    dc.bitBlt(x, y, size.width(), size.height(), &memDC, 0, 0, kv::rop::SrcCopy);
    return true;
}

bool CExtDC::DrawTransparentBitmap(kv::DC& dc, int x, int y, const CExtBitmap& bitmap,
                                   kv::ColorRef transparent, int mode, int deviceKind) {
    // Kind 1 skips the black-and-white test, yet printing still takes the plain path, where the
    // transparent colour is drawn like any other.
    if (dc.isPrinting() || deviceKind == 2 || (deviceKind == 0 && monoDevice(&dc)))
        return DrawBitmap(dc, x, y, bitmap, mode);
    CExtBitmap copy;
    if (!copy.CopyBitmap(&bitmap, &dc) || !copy.HasHandle())
        return true;
    const QSize size = copy.GetBitmapDimension();
    // The mask technique leaves the target where the picture has the
    // transparent colour and takes the picture everywhere else.
    dc.transparentBlt(x, y, size.width(), size.height(), copy.image(), 0, 0, size.width(),
                      size.height(), transparent);
    return true;
}
