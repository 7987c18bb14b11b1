/*
 * Loads a picture from memory, a file or a resource and draws it at a chosen size. LoadFromGlobal
 * keeps it in one of three forms: enhanced metafile, placeable metafile or raster image. Whatever
 * the form, the raw sizes are in hundredths of a millimetre. The file and resource loaders finish
 * with takeSizes, which derives the working sizes, and Render converts to the target's resolution.
 */
#include "symbols/picture.h"

#include "platform/interaction.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kv {

void CIPicture::Release() {
    m_image = QImage();
    m_metafile.reset();
    m_enhanced.reset();
    m_nWidth = m_nHeight = m_nRawWidth = m_nRawHeight = 0;
}

bool CIPicture::LoadFromMemory(const char* bytes, qsizetype count) {
    if (!bytes || count <= 0)
        return false;
    m_Data = QByteArray(bytes, count);
    return LoadFromGlobal(m_Data);
}

// True means that the block was not empty, not that it could be decoded. Callers have to ask
// HasPicture, as takeSizes does.
bool CIPicture::LoadFromGlobal(const QByteArray& block) {
    m_image = QImage();
    m_metafile.reset();
    m_enhanced.reset();
    if (block.isEmpty())
        return false;
    m_Data = block;
    if (EnhMetafile::looksLikeEmf(block)) {
        // The frame is kept in hundredths of a millimetre, the unit of the sizes here.
        m_enhanced = EnhMetafile::fromBytes(block);
        if (m_enhanced) {
            const Rect f = m_enhanced->frame();
            // Subtracted in 64 bits and clamped, so a reversed frame gives 0 and an extreme one
            // cannot overflow int.
            m_nRawWidth = int(std::clamp((long long)f.right - f.left, 0LL, 1LL << 30));
            m_nRawHeight = int(std::clamp((long long)f.bottom - f.top, 0LL, 1LL << 30));
        }
    } else if (auto ph = readPlaceableHeader(block)) {
        auto mf = Metafile::fromBytes(block.mid(kPlaceableHeaderSize));
        if (mf && ph->unitsPerInch > 0) {
            m_metafile = std::move(mf);
            m_metaW = ph->right - ph->left;
            m_metaH = ph->bottom - ph->top;
            // An inch is 2540 hundredths of a millimetre: a box 50 wide at 254 units per inch
            // gives 500, or 5 mm.
            m_nRawWidth = int(std::lround(double(m_metaW) * 2540.0 / ph->unitsPerInch));
            m_nRawHeight = int(std::lround(double(m_metaH) * 2540.0 / ph->unitsPerInch));
        }
    } else {
        QBuffer buf(&m_Data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        // Applies the orientation stored in the image, so the width and height taken below are
        // those of the upright picture.
        reader.setAutoTransform(true);
        m_image = reader.read();
        if (!m_image.isNull()) {
            // An image without a resolution counts as 3780 dots per metre, about 96 per inch; 378
            // pixels then make 10000, or 100 mm.
            double dpmX = m_image.dotsPerMeterX() > 0 ? m_image.dotsPerMeterX() : 3780;
            double dpmY = m_image.dotsPerMeterY() > 0 ? m_image.dotsPerMeterY() : 3780;
            m_nRawWidth = int(std::lround(m_image.width() / dpmX * 100000.0));
            m_nRawHeight = int(std::lround(m_image.height() / dpmY * 100000.0));
        }
    }
    m_nDataSize = block.size();
    return true;
}

bool CIPicture::LoadFromFile(const QString& path) {
    Release();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (!LoadFromMemory(bytes.constData(), bytes.size()))
        return false;
    m_nDataSize = m_Data.size();
    return takeSizes();
}

bool CIPicture::LoadFromResource(int id, const QString& type) {
    Release();
    QFile f(QStringLiteral(":/%1/%2").arg(type).arg(id));
    if (!f.open(QIODevice::ReadOnly)) {
        ui().messageBox(QStringLiteral("Can't load resource"), QStringLiteral("Resource Error"),
                        mb::Ok | mb::IconError);
        return false;
    }
    QByteArray bytes = f.readAll();
    if (!LoadFromMemory(bytes.constData(), bytes.size()))
        return false;
    if (!HasPicture())
        return false;
    m_nDataSize = bytes.size();
    return takeSizes();
}

bool CIPicture::takeSizes() {
    if (!HasPicture())
        return false;
    m_nWidth = m_nRawWidth;
    m_nHeight = m_nRawHeight;
    // Device units of dots per inch over 96, never less than one.
    int f = 1;
    if (m_pDC && m_pDC->isValid())
        f = std::max(1, m_pDC->getDeviceCaps(DevCap::LogPixelsX) / 96);
    // The factor is a whole number taken from the horizontal resolution for both sides: 192 dots
    // per inch gives 2, while 144 still gives 1.
    m_nWidth *= f;
    m_nHeight *= f;
    return true;
}

// Unit 2 asks for inches, other values for pixels. A width of 2540 is 1 inch, or 96 pixels at 96
// dots per inch. Without m_pDC even inches come back as 0.
double CIPicture::GetWidthPixels(int unit, bool deviceAdjusted) const {
    int w = deviceAdjusted ? m_nWidth : m_nRawWidth;
    if (w == 0 || !m_pDC)
        return 0.0;
    double inches = w / 100.0 / 25.4;
    return unit == 2 ? inches : inches * m_pDC->getDeviceCaps(DevCap::LogPixelsX);
}

double CIPicture::GetHeightPixels(int unit, bool deviceAdjusted) const {
    int h = deviceAdjusted ? m_nHeight : m_nRawHeight;
    if (h == 0 || !m_pDC)
        return 0.0;
    double inches = h / 100.0 / 25.4;
    return unit == 2 ? inches : inches * m_pDC->getDeviceCaps(DevCap::LogPixelsY);
}

// Leaves pixels of dc in m_nWidth and m_nHeight, where the loaders leave scaled hundredths of a
// millimetre. Render reads these two for the side that a target does not fix.
bool CIPicture::GetRenderSize(const DC* dc) {
    if (!dc || !HasPicture()) {
        m_nWidth = m_nHeight = 0;
        return false;
    }
    m_nHeight = int((long long)m_nRawHeight * dc->getDeviceCaps(DevCap::LogPixelsY) / 2540);
    m_nWidth = int((long long)m_nRawWidth * dc->getDeviceCaps(DevCap::LogPixelsX) / 2540);
    return true;
}

bool CIPicture::Render(DC& dc, double scale, int x, int y, const Rect* target, bool fillRect) {
    if (!dc.isValid() || !HasPicture())
        return false;
    const int W = m_nRawWidth, H = m_nRawHeight;
    int w, h;
    if (!target) {
        w = int(int((long long)W * dc.getDeviceCaps(DevCap::LogPixelsX) / 2540) * scale);
        h = int(int((long long)H * dc.getDeviceCaps(DevCap::LogPixelsY) / 2540) * scale);
    } else if (m_bVertical) {
        w = target->width();
        h = fillRect ? target->height() : int(m_nHeight * scale);
    } else {
        w = fillRect ? target->width() : int(m_nWidth * scale);
        h = target->height();
    }
    if (w == 0 || h == 0)
        return false;
    if (m_enhanced) {
        m_enhanced->play(dc, Rect(x, y, x + w, y + h));
    } else if (m_metafile) {
        int saved = dc.saveDC();
        // Both conversions must run before the mapping mode changes, since they depend on the
        // caller's mapping. Afterwards the metafile's own box is mapped onto that device area.
        QPoint origin = dc.lpToDp(QPoint(x, y));
        Rect devSize = dc.lpToDp(Rect(x, y, x + w, y + h));
        dc.setMapMode(mm::Anisotropic);
        dc.setWindowOrg(0, 0);
        dc.setWindowExt(std::max(1, m_metaW), std::max(1, m_metaH));
        dc.setViewportOrg(origin.x(), origin.y());
        dc.setViewportExt(devSize.width() ? devSize.width() : 1,
                          devSize.height() ? devSize.height() : 1);
        m_metafile->play(dc);
        dc.restoreDC(saved);
    } else {
        // A mapping whose y axis points up gives a negative height, hence normalized. Scaling to
        // device pixels first lets Qt smooth the image, leaving stretchImage little to resize.
        Rect d = dc.lpToDp(Rect(x, y, x + w, y + h)).normalized();
        QImage scaled = m_image.scaled(std::max(1, d.width()), std::max(1, d.height()),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        dc.stretchImage(x, y, w, h, scaled, 0, 0, scaled.width(), scaled.height());
    }
    if (m_bVertical)
        m_rcDrawn = Rect(0, y, w, y + h);
    else
        m_rcDrawn = Rect(x, y, x + w, y + h);
    return true;
}

} // namespace kv
