/*
 * Draws in the manner of a GDI device context on top of a QPainter, for screens, images and
 * printers alike. Callers set pens, brushes, fonts, colours, mapping and clip in the state s_; a
 * drawing call maps its logical points to device pixels, hands the pen or brush to the painter,
 * sets the mix, draws and resets the mix. The clip is the exception: it lives in the painter, so
 * applyClip must run whenever s_.clip changes or the painter is restored. While a path is open,
 * lines, shapes and text collect their outlines in pathData_ instead, to be stroked, filled or
 * turned into a clip after endPath. Fonts, text widths and laid-out texts are cached, as a repaint
 * asks for the same ones again.
 */
#include "platform/dc.h"

#include <QPrinter>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStaticText>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so a mapping with y growing
// upwards rounds as the mirror image of one with y growing downwards.
int roundHalfAway(double v) {
    return int(std::lround(v));
}
// Zero counts as positive: fixIsotropic multiplies a new extent by this sign, and a sign of 0
// would make the extent 0, which the mappings later divide by.
int sgn(int v) {
    return v < 0 ? -1 : 1;
}

// Runs its body once in the program, however many contexts are made. init calls it before anything
// else, so the substitutions stand before a context builds its first QFont.
void ensureFontSubstitutions() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The faces the drawing code names, on their metric-compatible free fonts.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

// Qt has FreeType render the glyphs of a font up to 64 device pixels as
// bitmaps, and FreeType's rasteriser overflows on a glyph stretched over
// about 1,200 pixels wide (the complex ones; most go to 1,700): Qt then
// copies from the bitmap it never got and the program dies. A font is held
// to eight times its natural width (512 pixels at 64, whatever the painter's
// scale) and its stretched em to 512 pixels, but never made narrower than its
// natural width for it. Qt ignores a pen wider than 32,767 pixels (the line
// comes out thin).
constexpr int kMaxStretchedEm = 512;
constexpr int kMaxStretch = 800;
constexpr int kMaxPenWidth = 32767;

// The widest stretch in percent for a font of this pixel size. At 64 pixels 100 * 512 / 64 gives
// 800, the upper limit; at 128 it gives 400; at 1000 it gives 51, which is raised to 100 so that
// the natural width is kept. The inner max keeps a size of 0 from dividing by zero.
int maxStretch(int pixelSize) {
    return std::clamp(100 * kMaxStretchedEm / std::max(1, pixelSize), 100, kMaxStretch);
}

// Whether a text's box, placed at origin and turned by its escapement (tenths
// of a degree), lies wholly outside the clip, with a little room for a
// slanted or overhanging glyph.
bool textOutside(const QRegion& clip, QPoint origin, int escapement, const QRect& box, int ascent) {
    // The translation comes before the rotation so that the box turns about origin, not about the
    // corner of the device. The angle is negated because escapement counts counterclockwise while
    // QTransform turns clockwise with y growing downwards.
    QTransform place;
    place.translate(origin.x(), origin.y());
    if (escapement != 0)
        place.rotate(-double(escapement) / 10.0);
    const int m = std::max(1, ascent / 8);
    // mapRect gives the upright rectangle around the turned box, which is larger than the box
    // itself. The test therefore errs towards drawing: a slanted text near the clip may be drawn
    // for nothing, but is not dropped while part of it shows.
    return !clip.intersects(place.mapRect(box).adjusted(-m, -m, m, m));
}

// Pixel size of a face per unit of cell height (ascent plus descent).
double emPerCell(const QString& family) {
    // Measuring a face is slow and its ratio does not depend on the size, so it is taken once per
    // family at 1000 pixels, where rounding hardly counts. A cell of 1250 gives 1000 / 1250 = 0.8,
    // so a cell height of 20 pixels asks for a 16 pixel font. A face without metrics gives 1.
    static QHash<QString, double> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    QFont f(family);
    f.setPixelSize(1000);
    QFontMetricsF fm(f);
    double cell = fm.ascent() + fm.descent();
    double ratio = cell > 0 ? 1000.0 / cell : 1.0;
    cache.insert(family, ratio);
    return ratio;
}

// Builds the 8 by 8 tile that setupBrush uses as a texture. A 0 bit in the row pattern is a drawn
// pixel and the highest bit is the leftmost one. The other pixels take the background colour, or
// stay fully transparent when opaque is false, so what lies beneath shows through.
QImage hatchTexture(int hatch, ColorRef fg, ColorRef bg, bool opaque) {
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    const std::uint8_t* rows = hatchRows(hatch);
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < 8; ++x) {
            bool drawn = !(rows[y] & (0x80 >> x));
            line[x] = drawn ? toQRgb(fg) : (opaque ? toQRgb(bg) : 0u);
        }
    }
    return img;
}

// Source is the pen or brush colour, destination what is already on the surface. Black and White
// have no case here and paint as plain SourceOver: mixColor and setupBrush put the fixed colour in
// the pen and brush instead. Nop does not get here, as applyMix stops it first.
QPainter::CompositionMode mixToComposition(int mix) {
    switch (mix) {
    case r2::NotMergePen:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case r2::MaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case r2::NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case r2::MaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case r2::Not:
        return QPainter::RasterOp_NotDestination;
    case r2::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case r2::NotMaskPen:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case r2::MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case r2::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case r2::MergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case r2::MergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case r2::MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

} // namespace

QImage makeImage(int w, int h, int dpiX, int dpiY, ColorRef fillColor) {
    if (dpiY <= 0)
        dpiY = dpiX;
    // A size of 0 or less becomes 1, because a QImage without pixels is null and no painter can
    // begin on it.
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 96 dpi becomes 96 /
    // 0.0254 = 3779.5, stored as 3780. A context on this image reads its dpi back from here, so
    // the physical mapping modes and font sizes depend on it.
    img.setDotsPerMeterX(int(std::lround(std::max(dpiX, 1) / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(std::max(dpiY, 1) / 0.0254)));
    img.fill(toQRgb(fillColor));
    return img;
}

// Only pure black becomes bit 0; any other colour, even a nearly black one, becomes bit 1. There
// is no threshold or dithering, so a grey picture turns out white. monoToColor later gives the 0
// bits the text colour and the 1 bits the background colour.
QImage toMonochrome(const QImage& src) {
    QImage rgb = src.convertToFormat(QImage::Format_RGB32);
    QImage mono(rgb.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.setDotsPerMeterX(src.dotsPerMeterX());
    mono.setDotsPerMeterY(src.dotsPerMeterY());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            mono.setPixel(x, y, (line[x] & 0xFFFFFF) == 0 ? 0 : 1);
    }
    return mono;
}

// ---------------------------------------------------------------------------

DC::DC(QPaintDevice* device) {
    // Without a device, or when the painter cannot begin on it, painter_ is left unset. The
    // drawing methods test for that and return false, so a caller may go on drawing without
    // checking the construction first.
    if (!device)
        return;
    ownPainter_ = std::make_unique<QPainter>();
    if (!ownPainter_->begin(device)) {
        ownPainter_.reset();
        return;
    }
    painter_ = ownPainter_.get();
    init(device);
}

// Borrows a painter that the caller has already begun. The context does not end it, and keeps bare
// pointers to it and to the device, so both must outlive the context's use. init changes its
// render hints and switches its clipping off, and these are not put back afterwards.
DC::DC(QPainter* painter, QPaintDevice* device) {
    if (!painter || !device || !painter->isActive())
        return;
    painter_ = painter;
    init(device);
}

DC::~DC() {
    if (ownPainter_ && ownPainter_->isActive())
        ownPainter_->end();
}

void DC::init(QPaintDevice* device) {
    ensureFontSubstitutions();
    device_ = device;
    if (device->devType() == QInternal::Image) {
        image_ = static_cast<QImage*>(device);
        // Where the painter's own origin falls in the image. Drawing passes through the painter's
        // transform but getPixel reads the image directly, so it must add this offset: with a
        // painter moved by (10, 20), device point (0, 0) is image pixel (10, 20). It is taken
        // once, so later changes to that transform are not followed.
        imageOrigin_ = painter_->transform().map(QPoint(0, 0));
    }
    printing_ = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    dpiX_ = std::max(1, device->logicalDpiX());
    dpiY_ = std::max(1, device->logicalDpiY());
    // Bitwise mixes need an engine that can read back what it has drawn. Where this is false,
    // applyMix and blitImage fall back on plain painting, and the invert calls draw nothing.
    rasterOps_ =
        painter_->paintEngine() && painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setClipping(false);
}

int DC::getDeviceCaps(DevCap cap) const {
    if (!device_)
        return 0;
    switch (cap) {
    case DevCap::HorzSize:
        return device_->widthMM();
    case DevCap::VertSize:
        return device_->heightMM();
    case DevCap::HorzRes:
        return device_->width();
    case DevCap::VertRes:
        return device_->height();
    case DevCap::LogPixelsX:
        return dpiX_;
    case DevCap::LogPixelsY:
        return dpiY_;
    // An image that is not one bit deep reports 24, even when it is stored with 32 bits per pixel,
    // so callers see the number of colour bits and not the storage size.
    case DevCap::BitsPixel:
        if (image_)
            return image_->depth() == 1 ? 1 : 24;
        // A printer set to print in grey is a one-bit device to the drawing.
        if (const auto* printer = dynamic_cast<const QPrinter*>(device_))
            return printer->colorMode() == QPrinter::GrayScale ? 1 : 24;
        return printing_ ? 24 : device_->depth();
    case DevCap::Planes:
        return 1;
    }
    return 0;
}

// ---- mapping ---------------------------------------------------------------

void DC::fixedExtents() {
    // Sets the extents that belong to a fixed mapping mode. Isotropic and Anisotropic take the
    // default branch and keep the extents they find, so switching to one of them carries on from
    // the scale of the mode before.
    int units = 0;
    switch (s_.mapMode) {
    case mm::LoMetric:
        units = 254;
        break;
    case mm::HiMetric:
        units = 2540;
        break;
    case mm::LoEnglish:
        units = 100;
        break;
    case mm::HiEnglish:
        units = 1000;
        break;
    case mm::Twips:
        units = 1440;
        break;
    case mm::Text:
        s_.wExt = QSize(1, 1);
        s_.vExt = QSize(1, 1);
        return;
    default:
        return;
    }
    // Fixed modes: so many units to the inch, y growing upwards.
    s_.wExt = QSize(units, units);
    // The negative height turns the y axis round. With LoEnglish at 96 dpi the window is 100 by
    // 100 and the viewport 96 by -96: logical (50, 100) maps to 50 * 96 / 100 = 48 and 100 * -96 /
    // 100 = -96, that is, above the viewport origin.
    s_.vExt = QSize(dpiX_, -dpiY_);
}

// Makes both axes scale alike by shrinking the viewport extent of the axis with the larger scale.
// With a window of 100 by 100 and a viewport of 200 by -100 the scales are 2 and 1, so the width
// becomes 1 * 100 = 100. Signs are kept, so the direction of an axis survives, and an extent stays
// at least 1 in size.
void DC::fixIsotropic() {
    if (s_.mapMode != mm::Isotropic)
        return;
    double sx = std::fabs(double(s_.vExt.width()) / s_.wExt.width());
    double sy = std::fabs(double(s_.vExt.height()) / s_.wExt.height());
    if (sx < sy)
        s_.vExt.setHeight(sgn(s_.vExt.height()) *
                          std::max(1, roundHalfAway(sx * std::abs(s_.wExt.height()))));
    else if (sy < sx)
        s_.vExt.setWidth(sgn(s_.vExt.width()) *
                         std::max(1, roundHalfAway(sy * std::abs(s_.wExt.width()))));
}

// Returns the former mode, or 0 with nothing changed when the mode is out of range. The extents
// are brought in line at once, since the mappings use them without looking at the mode, apart from
// Text.
int DC::setMapMode(int mode) {
    int old = s_.mapMode;
    if (mode < mm::Text || mode > mm::Anisotropic)
        return 0;
    s_.mapMode = mode;
    if (mode != mm::Isotropic && mode != mm::Anisotropic)
        fixedExtents();
    else
        fixIsotropic();
    return old;
}

QPoint DC::setWindowOrg(int x, int y) {
    QPoint old = s_.wOrg;
    s_.wOrg = QPoint(x, y);
    return old;
}

QPoint DC::setViewportOrg(int x, int y) {
    QPoint old = s_.vOrg;
    s_.vOrg = QPoint(x, y);
    return old;
}

QPoint DC::offsetWindowOrg(int dx, int dy) {
    return setWindowOrg(s_.wOrg.x() + dx, s_.wOrg.y() + dy);
}
QPoint DC::offsetViewportOrg(int dx, int dy) {
    return setViewportOrg(s_.vOrg.x() + dx, s_.vOrg.y() + dy);
}

QSize DC::setWindowExt(int cx, int cy) {
    QSize old = s_.wExt;
    if (s_.mapMode != mm::Isotropic && s_.mapMode != mm::Anisotropic)
        return old; // ignored in the other modes
    // A zero extent is refused because it would become a divisor: lpToDp divides by the window
    // extent and dpToLp by the viewport extent.
    if (cx == 0 || cy == 0)
        return old;
    s_.wExt = QSize(cx, cy);
    // In Isotropic mode this trims the stored viewport, and a trimmed viewport does not grow back
    // by itself. Callers should therefore set the window extent first and the viewport extent
    // after it.
    fixIsotropic();
    return old;
}

QSize DC::setViewportExt(int cx, int cy) {
    QSize old = s_.vExt;
    if (s_.mapMode != mm::Isotropic && s_.mapMode != mm::Anisotropic)
        return old;
    if (cx == 0 || cy == 0)
        return old;
    s_.vExt = QSize(cx, cy);
    fixIsotropic();
    return old;
}

// Multiplies before dividing, in 64 bits, so the product cannot wrap: 100 * 3 / 2 gives 150. The
// division drops the fraction, and a result of 0 (1 * 1 / 2) or one beyond the int range leaves
// the extents as they were. setWindowExt still ignores the call in the fixed modes.
QSize DC::scaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return s_.wExt;
    long long cx = (long long)s_.wExt.width() * xNum / xDenom;
    long long cy = (long long)s_.wExt.height() * yNum / yDenom;
    if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX)
        return s_.wExt;
    return setWindowExt(int(cx), int(cy));
}

QSize DC::scaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return s_.vExt;
    long long cx = (long long)s_.vExt.width() * xNum / xDenom;
    long long cy = (long long)s_.vExt.height() * yNum / yDenom;
    if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX)
        return s_.vExt;
    return setViewportExt(int(cx), int(cy));
}

// Logical to device: take off the window origin, scale, add the viewport origin. Text mode skips
// the scaling and stays in whole numbers. In the other modes the product is formed as a double, so
// large coordinates times large extents do not overflow an int.
QPoint DC::lpToDp(QPoint p) const {
    if (s_.mapMode == mm::Text)
        return p - s_.wOrg + s_.vOrg;
    double x = double(p.x() - s_.wOrg.x()) * s_.vExt.width() / s_.wExt.width();
    double y = double(p.y() - s_.wOrg.y()) * s_.vExt.height() / s_.wExt.height();
    return QPoint(roundHalfAway(x) + s_.vOrg.x(), roundHalfAway(y) + s_.vOrg.y());
}

// The inverse of lpToDp up to rounding. Where the mapping shrinks, several logical points share a
// pixel and a round trip may move a point: with a window extent of 2 and a viewport extent of 1,
// logical 1 maps to device 1 and comes back as 2.
QPoint DC::dpToLp(QPoint p) const {
    if (s_.mapMode == mm::Text)
        return p - s_.vOrg + s_.wOrg;
    double x = double(p.x() - s_.vOrg.x()) * s_.wExt.width() / s_.vExt.width();
    double y = double(p.y() - s_.vOrg.y()) * s_.wExt.height() / s_.vExt.height();
    return QPoint(roundHalfAway(x) + s_.wOrg.x(), roundHalfAway(y) + s_.wOrg.y());
}

// Maps two opposite corners and does not sort them. In a mode with y growing upwards the top may
// come out below the bottom, which is why the drawing methods call normalized() on the result
// before they use its width and height.
Rect DC::lpToDp(const Rect& r) const {
    QPoint a = lpToDp(r.topLeft()), b = lpToDp(r.bottomRight());
    return Rect(a.x(), a.y(), b.x(), b.y());
}

Rect DC::dpToLp(const Rect& r) const {
    QPoint a = dpToLp(r.topLeft()), b = dpToLp(r.bottomRight());
    return Rect(a.x(), a.y(), b.x(), b.y());
}

void DC::lpToDp(QPoint* pts, int n) const {
    for (int i = 0; i < n; ++i)
        pts[i] = lpToDp(pts[i]);
}

void DC::dpToLp(QPoint* pts, int n) const {
    for (int i = 0; i < n; ++i)
        pts[i] = dpToLp(pts[i]);
}

Region DC::lpToDp(const Region& r) const {
    QRegion out;
    // Each rectangle of the region is mapped on its own and sorted, as the y axis may be turned.
    // One that a shrinking mapping reduces to no width or height is dropped, so thin parts of a
    // region can vanish.
    for (const QRect& rc : r.qregion()) {
        Rect d = lpToDp(Rect::fromQRect(rc)).normalized();
        if (!d.isEmpty())
            out += d.toQRect();
    }
    return Region(out);
}

// A length a mapping takes past the int range (a metafile's widest pen or
// font) stays the widest int rather than wrapping round.
int DC::lenToDpX(int len) const {
    // The result is a size without a sign, so a negative viewport extent still gives a positive
    // pen width or font height. At 96 device pixels to 100 units a length of 50 gives 48, whatever
    // the direction of the axis.
    return roundHalfAway(std::min(std::fabs(double(len) * s_.vExt.width() / s_.wExt.width()),
                                  double(std::numeric_limits<int>::max())));
}

int DC::lenToDpY(int len) const {
    return roundHalfAway(std::min(std::fabs(double(len) * s_.vExt.height() / s_.wExt.height()),
                                  double(std::numeric_limits<int>::max())));
}

// ---- state -----------------------------------------------------------------

int DC::saveDC() {
    // Saves the state s_ alone; a path being built is not part of it. The returned depth starts at
    // 1 and is the level restoreDC takes to come back to this point.
    saved_.push_back(s_);
    return int(saved_.size());
}

// A positive level is one that saveDC returned, a negative one counts back from the latest. With
// three states saved, -1 and 3 both mean the last one and 1 the first; 0 leads to index -1 and is
// refused. The level restored and those above it are dropped, so each can be restored once.
bool DC::restoreDC(int level) {
    int n = int(saved_.size());
    int idx = level < 0 ? n + level : level - 1;
    if (idx < 0 || idx >= n)
        return false;
    s_ = saved_[size_t(idx)];
    saved_.resize(size_t(idx));
    // Pen, brush and font reach the painter anew at each drawing call, but the clip stays in the
    // painter, so the restored one must be put there now.
    applyClip();
    return true;
}

// Like the setters below, returns the former value so that the caller can put it back. The painter
// is not touched here; setupPen reads s_.pen when something is drawn.
Pen DC::selectPen(const Pen& pen) {
    return std::exchange(s_.pen, pen);
}
Brush DC::selectBrush(const Brush& brush) {
    return std::exchange(s_.brush, brush);
}
Font DC::selectFont(const Font& font) {
    return std::exchange(s_.font, font);
}
// The top byte is cut off, so the stored colour holds just its three colour bytes. setBkColor does
// the same.
ColorRef DC::setTextColor(ColorRef c) {
    return std::exchange(s_.textColor, c & 0xFFFFFF);
}
ColorRef DC::setBkColor(ColorRef c) {
    return std::exchange(s_.bkColor, c & 0xFFFFFF);
}
int DC::setBkMode(int mode) {
    if (mode != kTransparent && mode != kOpaque)
        return 0;
    return std::exchange(s_.bkMode, mode);
}
int DC::setTextAlign(int align) {
    return std::exchange(s_.textAlign, align);
}
int DC::setPolyFillMode(int mode) {
    if (mode != fill::Alternate && mode != fill::Winding)
        return 0;
    return std::exchange(s_.polyFill, mode);
}
// The range test relies on Black being the lowest and White the highest mix value. A refused mode
// returns 0 and leaves the current mix in force.
int DC::setROP2(int mode) {
    if (mode < r2::Black || mode > r2::White)
        return 0;
    return std::exchange(s_.rop2, mode);
}
int DC::setArcDirection(int dir) {
    if (dir != kCounterClockwise && dir != kClockwise)
        return 0;
    return std::exchange(s_.arcDir, dir);
}
int DC::setStretchBltMode(int mode) {
    return std::exchange(s_.stretchMode, mode);
}
QPoint DC::setBrushOrg(int x, int y) {
    return std::exchange(s_.brushOrg, QPoint(x, y));
}
int DC::setTextCharacterExtra(int extra) {
    return std::exchange(s_.charExtra, extra);
}

// ---- clipping --------------------------------------------------------------

void DC::applyClip() {
    if (!painter_)
        return;
    if (!s_.hasClip) {
        // painterClipped_ tells whether the painter may hold a clip of this context. When it holds
        // none there is nothing to free, and the costly steps below are skipped.
        if (!painterClipped_)
            return;
        // Drop the painter's clip data, not only its enabled flag: the raster
        // engine can keep using a disabled clip's spans for the next complex
        // region, and images then ignore that region. The clip is first
        // replaced by the whole device: Qt::NoClip alone frees the clip
        // without telling the pen, whose thick-line path then reads the
        // freed bounds at the next line and fills wherever those bytes point
        // once the memory is reused (heap corruption). Replacing it marks the
        // pen's clip stale, so the next line takes the clip anew.
        const QRect whole(0, 0, std::max(1, device_->width()), std::max(1, device_->height()));
        painter_->setClipRect(whole, Qt::ReplaceClip);
        painter_->setClipRegion(QRegion(), Qt::NoClip);
        painter_->setClipping(false);
        painterClipped_ = false;
        return;
    }
    painterClipped_ = true;
    // An empty clip is not the same as no clip: nothing may be drawn. A one-pixel rectangle
    // outside the device gives the painter a real clip that shuts out every pixel of it.
    if (s_.clip.isEmpty())
        painter_->setClipRect(QRect(-4, -4, 1, 1)); // nothing visible
    else
        painter_->setClipRegion(s_.clip);
}

// The region is taken in device pixels and not mapped, unlike the rectangles given to
// intersectClipRect and excludeClipRect. A null region removes the clip, after which the whole
// device can be drawn on.
int DC::selectClipRgn(const Region* region) {
    if (!region) {
        s_.hasClip = false;
        s_.clip = QRegion();
        applyClip();
        return rgn::Simple;
    }
    s_.hasClip = true;
    s_.clip = region->qregion();
    applyClip();
    return Region(s_.clip).kind();
}

// Combines the region with the present clip. Without a clip the whole device stands in for it, so
// a Diff has something to cut from. A null region with an op other than Copy removes the clip as
// well. When combining fails, the old clip stays.
int DC::extSelectClipRgn(const Region* region, int op) {
    if (op == rgn::Copy || !region)
        return selectClipRgn(op == rgn::Copy ? region : nullptr);
    QRegion base = s_.hasClip ? s_.clip : QRegion(0, 0, device_->width(), device_->height());
    Region res;
    int kind = res.combine(Region(base), *region, op);
    if (kind == rgn::Error)
        return kind;
    s_.hasClip = true;
    s_.clip = res.qregion();
    applyClip();
    return Region(s_.clip).kind();
}

int DC::intersectClipRect(int l, int t, int r, int b) {
    Region rc = Region::rect(lpToDp(Rect(l, t, r, b)).normalized());
    return extSelectClipRgn(&rc, rgn::And);
}

int DC::excludeClipRect(int l, int t, int r, int b) {
    Region rc = Region::rect(lpToDp(Rect(l, t, r, b)).normalized());
    return extSelectClipRgn(&rc, rgn::Diff);
}

int DC::offsetClipRgn(int dx, int dy) {
    if (!s_.hasClip)
        return rgn::Simple;
    // Mapping the offset and the zero point and taking the difference cancels both origins, which
    // leaves the pure distance. In a mode with y growing upwards a positive dy thus moves the clip
    // up on the device.
    QPoint d = lpToDp(QPoint(dx, dy)) - lpToDp(QPoint(0, 0));
    s_.clip.translate(d);
    applyClip();
    return Region(s_.clip).kind();
}

// The clip's bounding box in logical units, or the whole device when there is no clip. The corners
// are sorted after mapping back, as the y axis may be turned. The box may be larger than what can
// be drawn when the clip is not a plain rectangle.
Rect DC::getClipBox() const {
    QRect dev(0, 0, device_ ? device_->width() : 0, device_ ? device_->height() : 0);
    QRect box = s_.hasClip ? s_.clip.boundingRect() : dev;
    return dpToLp(Rect::fromQRect(box)).normalized();
}

bool DC::getClipRgn(Region& out) const {
    if (!s_.hasClip)
        return false;
    out = Region(s_.clip);
    return true;
}

bool DC::ptVisible(int x, int y) const {
    QPoint d = lpToDp(QPoint(x, y));
    if (!device_ || d.x() < 0 || d.y() < 0 || d.x() >= device_->width() ||
        d.y() >= device_->height())
        return false;
    return !s_.hasClip || s_.clip.contains(d);
}

// ---- pens, brushes and mixes -------------------------------------------------

bool DC::applyMix(int mix) {
    // False tells the caller to draw nothing at all. Otherwise the painter is left in the chosen
    // mode, so a caller that gets true must call resetMix after drawing.
    if (mix == r2::Nop)
        return false;
    // A printer or PDF has no bitwise AND: a masking fill is laid on half
    // transparent, so that the lines beneath it still show, as on screen.
    if (mix == r2::MaskPen && printing_) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_->setOpacity(0.5);
        return true;
    }
    // Without bitwise modes the remaining mixes are painted plainly in their own colour; an XorPen
    // line on a PDF, for example, is an ordinary line.
    if (!rasterOps_) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }
    painter_->setCompositionMode(mixToComposition(mix));
    return true;
}

// Puts back both things applyMix may have changed. Text, fills and images drawn later rely on
// plain painting at full opacity; a forgotten reset would leave them half transparent or inverted.
void DC::resetMix() {
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setOpacity(1.0);
}

// Black and White ignore the pen's own colour. Putting the fixed colour in the pen lets these two
// mixes work on devices without raster operations too.
static QColor mixColor(int mix, ColorRef c) {
    if (mix == r2::Black)
        return QColor(0, 0, 0);
    if (mix == r2::White)
        return QColor(255, 255, 255);
    return QColor::fromRgb(toQRgb(c));
}

// Hands the current pen to the painter. drawPen comes back false for a null pen, and that is what
// callers must test, since the return value is true in each case.
bool DC::setupPen(bool& drawPen) {
    drawPen = s_.pen.style != ps::Null;
    if (!drawPen) {
        painter_->setPen(Qt::NoPen);
        return true;
    }
    // A width of 0 or less means the thinnest line. A scaled width is held between 1 and the
    // limit, so a thin pen does not vanish when the mapping shrinks it.
    int w = s_.pen.width <= 0 ? 1 : std::clamp(lenToDpX(s_.pen.width), 1, kMaxPenWidth);
    // On paper a line is as heavy as on the screen, and its dashes as long:
    // one screen pixel is dpi / 96 device pixels. Images drawn at a
    // printer's resolution (a symbol's picture for the page) count alike.
    const int unit = printing_ || image_ ? std::max(1, (dpiX_ + 48) / 96) : 1;
    QPen qp(mixColor(s_.rop2, s_.pen.color));
    // At 96 dpi unit is 1; at 600 dpi it is (600 + 48) / 96 = 6, so there a pen of up to 6 device
    // pixels counts as thin and is drawn 6 wide. Thin pens alone keep their dash style. Width 0 is
    // Qt's cosmetic pen, one pixel whatever the painter's scale.
    if (w <= unit) {
        // Dash patterns are in pen widths: a one-pixel pen's in pixels.
        qp.setWidth(unit <= 1 ? 0 : unit);
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        switch (s_.pen.style) {
        case ps::Dash:
            // Dash and gap lengths are multiples of the pen width: 18 and 6 are as many pixels on
            // a 96 dpi screen, and 108 and 36 device pixels with a unit of 6.
            qp.setDashPattern({18, 6});
            break;
        case ps::Dot:
            qp.setDashPattern({3, 3});
            break;
        case ps::DashDot:
            qp.setDashPattern({9, 6, 3, 6});
            break;
        case ps::DashDotDot:
            qp.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    } else {
        // A wide pen is drawn solid whatever its style, with round ends and corners. The round
        // caps reach past both end points by half the width.
        qp.setWidth(w);
        qp.setCapStyle(Qt::RoundCap);
        qp.setJoinStyle(Qt::RoundJoin);
    }
    painter_->setPen(qp);
    return true;
}

// Hands the current brush to the painter, and must be called for each drawing because hatches and
// one-bit patterns take the text and background colours of that moment. Callers test drawBrush;
// the return value is true in each case.
bool DC::setupBrush(bool& drawBrush) {
    const Brush& b = s_.brush;
    drawBrush = b.style != bs::Null;
    if (!drawBrush) {
        painter_->setBrush(Qt::NoBrush);
        return true;
    }
    painter_->setBrushOrigin(s_.brushOrg);
    // The fixed mixes replace colour, hatch and pattern alike, just as mixColor does for the pen,
    // because applyMix paints them as plain SourceOver.
    if (s_.rop2 == r2::Black || s_.rop2 == r2::White) {
        painter_->setBrush(mixColor(s_.rop2, 0));
        return true;
    }
    switch (b.style) {
    case bs::Hatched:
        painter_->setBrush(
            QBrush(hatchTexture(b.hatch, b.color, s_.bkColor, s_.bkMode == kOpaque)));
        break;
    case bs::Pattern:
        if (b.pattern.isNull())
            painter_->setBrush(QColor(0, 0, 0));
        else
            painter_->setBrush(QBrush(monoToColor(b.pattern)));
        break;
    default:
        painter_->setBrush(QColor::fromRgb(toQRgb(b.color)));
        break;
    }
    return true;
}

// Gives a one-bit image the context's current colours; deeper images pass through as they are.
// Replacing the colour table leaves the bits alone, so the same picture can be drawn in other
// colours after setTextColor or setBkColor.
QImage DC::monoToColor(const QImage& img) const {
    if (img.depth() != 1)
        return img;
    QImage c = img.convertToFormat(QImage::Format_Mono);
    // 0 bits take the text colour, 1 bits the background colour.
    c.setColorTable({toQRgb(s_.textColor), toQRgb(s_.bkColor)});
    return c.convertToFormat(QImage::Format_RGB32);
}

// ---- lines and shapes --------------------------------------------------------

// Qt's one-pixel lines leave out whichever end lies further right (or
// further down); the platform leaves out the end point. When the end point
// is the nearer one, the line is moved one step towards its start so that the
// pixels from the start up to the end point are drawn.
static void cosmeticLine(QPainter* p, QPoint a, QPoint b) {
    // From (10, 0) to (4, 0) d is (6, 0), so the start is the far end. The step is (1, 0) and the
    // line is drawn from 11 to 5; Qt leaves out 11, so pixels 10 down to 5 are set and the end
    // point 4 is not.
    QPoint d = a - b;
    int adx = std::abs(d.x()), ady = std::abs(d.y());
    bool startIsFar = adx >= ady ? d.x() > 0 : d.y() > 0;
    if (!startIsFar) {
        p->drawLine(a, b);
        return;
    }
    // One pixel along the longer axis and the rounded slope along the other: for d = (6, 4) the
    // step is (1, 1), as 4 / 6 rounds to 1. The divisor is above 0, since startIsFar needs a
    // positive distance on the longer axis.
    QPoint step = adx >= ady ? QPoint(1, int(std::lround(double(d.y()) / adx)))
                             : QPoint(int(std::lround(double(d.x()) / ady)), 1);
    p->drawLine(a + step, b + step);
}

// Draws nothing. Inside a path it ends the running figure, so the next lineTo starts a new one at
// this point instead of joining on to the last.
QPoint DC::moveTo(int x, int y) {
    figureOpen_ = false;
    return std::exchange(s_.curPos, QPoint(x, y));
}

bool DC::lineTo(int x, int y) {
    if (!painter_)
        return false;
    QPoint a = lpToDp(s_.curPos), b = lpToDp(QPoint(x, y));
    // The position moves on before the drawing is decided, so it is right for the next call even
    // when the pen is null, the line has no length or the mix is Nop. It is kept in logical units,
    // so a change of mapping in between moves the start of the next line.
    s_.curPos = QPoint(x, y);
    if (inPath()) {
        pathLineTo(a, b);
        return true;
    }
    bool drawPen;
    setupPen(drawPen);
    if (!drawPen || a == b || !applyMix(s_.rop2))
        return true;
    // In opaque mode the gaps of a dashed line show the background colour. A solid line in that
    // colour goes first and the dashed one over it; the other way round the dashes would be
    // covered.
    if (s_.bkMode == kOpaque && s_.pen.style >= ps::Dash && s_.pen.style <= ps::DashDotDot) {
        QPen back = painter_->pen();
        QPen solid = back;
        solid.setStyle(Qt::SolidLine);
        solid.setColor(QColor::fromRgb(toQRgb(s_.bkColor)));
        painter_->setPen(solid);
        cosmeticLine(painter_, a, b);
        painter_->setPen(back);
    }
    if (painter_->pen().width() <= 1)
        cosmeticLine(painter_, a, b);
    else
        painter_->drawLine(a, b);
    resetMix();
    return true;
}

// Neither uses nor moves the current position, unlike polylineTo. Fewer than two points are
// refused.
bool DC::polyline(const QPoint* pts, int n) {
    if (!painter_ || !pts || n < 2)
        return false;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = lpToDp(pts[i]);
    if (inPath()) {
        QPainterPath shape;
        shape.addPolygon(QPolygonF(poly));
        return pathShape(shape, false);
    }
    bool drawPen;
    setupPen(drawPen);
    if (!drawPen || !applyMix(s_.rop2))
        return true;
    painter_->setBrush(Qt::NoBrush);
    // Thin lines go segment by segment so that the end point is left out as in lineTo. A joint is
    // then drawn once, as the start of the next segment, which matters under a mix like XorPen
    // where a second pass would undo the first. The very last point stays undrawn.
    if (painter_->pen().width() <= 1) {
        for (int i = 1; i < n; ++i)
            if (poly[i - 1] != poly[i])
                cosmeticLine(painter_, poly[i - 1], poly[i]);
    } else {
        painter_->drawPolyline(poly);
    }
    resetMix();
    return true;
}

bool DC::polyPolyline(const QPoint* pts, const int* counts, int lines) {
    if (!pts || !counts || lines <= 0)
        return false;
    int at = 0;
    for (int i = 0; i < lines; ++i) {
        if (counts[i] >= 2)
            polyline(pts + at, counts[i]);
        // The points of a skipped line must still be passed over. Counts of 3, 1 and 2 draw points
        // 0 to 2, skip point 3 and draw points 4 and 5; a negative count moves nothing.
        at += std::max(0, counts[i]);
    }
    return true;
}

bool DC::polygon(const QPoint* pts, int n) {
    if (!painter_ || !pts || n < 2)
        return false;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = lpToDp(pts[i]);
    if (inPath()) {
        QPainterPath shape;
        shape.addPolygon(QPolygonF(poly));
        return pathShape(shape, true);
    }
    bool drawPen, drawBrush;
    setupPen(drawPen);
    setupBrush(drawBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return true;
    painter_->drawPolygon(poly, s_.polyFill == fill::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    resetMix();
    return true;
}

bool DC::polyPolygon(const QPoint* pts, const int* counts, int polygons) {
    if (!painter_ || !pts || !counts || polygons <= 0)
        return false;
    QPainterPath path;
    // All polygons go into one path so that the fill rule works across them: with Alternate, an
    // inner polygon cuts a hole in the outer one. Drawn one after the other, the inner one would
    // be filled over.
    path.setFillRule(s_.polyFill == fill::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        int n = counts[i];
        if (n >= 2) {
            QPolygonF poly;
            for (int k = 0; k < n; ++k)
                poly << QPointF(lpToDp(pts[at + k]));
            // Each polygon is closed by hand here, which is why pathShape is told not to close the
            // shape again.
            poly << poly.front();
            path.addPolygon(poly);
        }
        at += std::max(0, n);
    }
    if (inPath())
        return pathShape(path, false);
    bool drawPen, drawBrush;
    setupPen(drawPen);
    setupBrush(drawBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return true;
    painter_->drawPath(path);
    resetMix();
    return true;
}

bool DC::rectangle(int l, int t, int r, int b) {
    if (!painter_)
        return false;
    // The right and bottom edges are not part of the rectangle. Left 0 and right 10 covers columns
    // 0 to 9, so the outline is drawn with a width of 9, as Qt's one-pixel outline covers one
    // column more than the width it is given.
    Rect d = lpToDp(Rect(l, t, r, b)).normalized();
    if (inPath()) {
        QPainterPath shape;
        shape.addRect(QRectF(d.left, d.top, d.width() - 1, d.height() - 1));
        return pathShape(shape, true);
    }
    // An InsideFrame pen must stay within the rectangle. A line lies centred on its edge, so the
    // rectangle is moved in by half the pen width: a pen of 6 device pixels moves it by 3.
    if (s_.pen.style == ps::InsideFrame && s_.pen.width > 1) {
        int w = lenToDpX(s_.pen.width) / 2;
        d.inflate(-w, -w);
    }
    bool drawPen, drawBrush;
    setupPen(drawPen);
    setupBrush(drawBrush);
    if (!applyMix(s_.rop2))
        return true;
    int pw = drawPen ? std::max(1, painter_->pen().width()) : 0;
    if (!drawPen) {
        // Without a pen the filled area is one pixel smaller.
        if (drawBrush && d.width() > 1 && d.height() > 1)
            painter_->fillRect(QRect(d.left, d.top, d.width() - 1, d.height() - 1),
                               painter_->brush());
    } else if (pw <= 1) {
        // The fill leaves out the one-pixel border that the outline takes, so no pixel is painted
        // twice. Under a mix such as XorPen a second pass would change the border's colour.
        if (drawBrush && d.width() > 2 && d.height() > 2)
            painter_->fillRect(QRect(d.left + 1, d.top + 1, d.width() - 2, d.height() - 2),
                               painter_->brush());
        if (d.width() >= 1 && d.height() >= 1) {
            painter_->setBrush(Qt::NoBrush);
            // One pixel wide or high, the outline would have a width or height of 0, so the strip
            // is filled in the pen's colour instead.
            if (d.width() == 1 || d.height() == 1)
                painter_->fillRect(d.toQRect(), painter_->pen().color());
            else
                painter_->drawRect(QRect(d.left, d.top, d.width() - 1, d.height() - 1));
        }
    } else {
        // With a wide pen the fill covers the whole rectangle and the outline goes on top of it,
        // so no gap can open between the two.
        if (drawBrush)
            painter_->fillRect(d.toQRect(), painter_->brush());
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRect(QRectF(d.left, d.top, d.width() - 1, d.height() - 1));
    }
    resetMix();
    return true;
}

bool DC::roundRect(int l, int t, int r, int b, int ew, int eh) {
    if (!painter_)
        return false;
    Rect d = lpToDp(Rect(l, t, r, b)).normalized();
    if (inPath()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(d.left, d.top, d.width() - 1, d.height() - 1),
                             lenToDpX(ew) / 2.0, lenToDpY(eh) / 2.0);
        return pathShape(shape, true);
    }
    bool drawPen, drawBrush;
    setupPen(drawPen);
    setupBrush(drawBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return true;
    // ew and eh are the full width and height of the corner ellipse while Qt wants radii, hence
    // the halves: a corner width of 20 device pixels gives a radius of 10.
    painter_->drawRoundedRect(QRectF(d.left, d.top, d.width() - 1, d.height() - 1),
                              lenToDpX(ew) / 2.0, lenToDpY(eh) / 2.0, Qt::AbsoluteSize);
    resetMix();
    return true;
}

bool DC::ellipse(int l, int t, int r, int b) {
    if (!painter_)
        return false;
    Rect d = lpToDp(Rect(l, t, r, b)).normalized();
    if (inPath()) {
        QPainterPath shape;
        shape.addEllipse(QRectF(d.left, d.top, d.width() - 1, d.height() - 1));
        return pathShape(shape, true);
    }
    bool drawPen, drawBrush;
    setupPen(drawPen);
    setupBrush(drawBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return true;
    painter_->drawEllipse(QRectF(d.left, d.top, d.width() - 1, d.height() - 1));
    resetMix();
    return true;
}

// Common to arc (kind 0), chord (1) and pie (2). The start and end points need not lie on the
// ellipse: only their direction from its centre counts.
void DC::drawArcShape(int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Rect d = lpToDp(Rect(l, t, r, b)).normalized();
    QRectF box(d.left, d.top, d.width() - 1, d.height() - 1);
    QPoint s = lpToDp(QPoint(xs, ys)), e = lpToDp(QPoint(xe, ye));
    QPointF c = box.center();
    // The y difference is negated because device y grows downwards, while Qt's arc angles run
    // counterclockwise from three o'clock.
    double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180.0 / M_PI;
    double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180.0 / M_PI;
    double sweep;
    // With the start at 90 degrees and the end at 0, counterclockwise gives fmod(-90 + 720, 360) =
    // 270 and clockwise -fmod(90 + 720, 360) = -90. Adding 720 keeps the argument positive, since
    // fmod keeps the sign. Equal directions give 0 and are taken as the full ellipse.
    if (s_.arcDir == kCounterClockwise) {
        sweep = std::fmod(a1 - a0 + 720.0, 360.0);
        if (sweep <= 0.0)
            sweep = 360.0;
    } else {
        sweep = -std::fmod(a0 - a1 + 720.0, 360.0);
        if (sweep >= 0.0)
            sweep = -360.0;
    }
    QPainterPath path;
    if (kind == 2) { // pie
        path.moveTo(c);
        path.arcTo(box, a0, sweep);
        path.closeSubpath();
    } else {
        // Starts the path on the arc itself. Without this arcTo would first draw a line from the
        // path's initial position to the start of the arc.
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    if (inPath()) {
        pathShape(path, kind != 0);
        return;
    }
    bool drawPen, drawBrush = false;
    setupPen(drawPen);
    if (kind == 0)
        painter_->setBrush(Qt::NoBrush);
    else
        setupBrush(drawBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return;
    painter_->drawPath(path);
    resetMix();
}

bool DC::arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!painter_)
        return false;
    drawArcShape(0, l, t, r, b, xs, ys, xe, ye);
    return true;
}

bool DC::chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!painter_)
        return false;
    drawArcShape(1, l, t, r, b, xs, ys, xe, ye);
    return true;
}

bool DC::pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    if (!painter_)
        return false;
    drawArcShape(2, l, t, r, b, xs, ys, xe, ye);
    return true;
}

bool DC::polyBezier(const QPoint* pts, int n) {
    // One start point and then three points for each curve, two controls and an end, so 4, 7 or 10
    // points are accepted and 5 or 6 refused.
    if (!painter_ || !pts || n < 4 || (n - 1) % 3)
        return false;
    QPainterPath shape(QPointF(lpToDp(pts[0])));
    for (int i = 1; i + 2 < n; i += 3)
        shape.cubicTo(lpToDp(pts[i]), lpToDp(pts[i + 1]), lpToDp(pts[i + 2]));
    if (inPath())
        return pathShape(shape, false);
    bool drawPen;
    setupPen(drawPen);
    if (!drawPen || !applyMix(s_.rop2))
        return true;
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(shape);
    resetMix();
    return true;
}

bool DC::polyBezierTo(const QPoint* pts, int n) {
    if (!painter_ || !pts || n < 3 || n % 3)
        return false;
    std::vector<QPoint> all{s_.curPos};
    all.insert(all.end(), pts, pts + n);
    // In a path the curves carry on the running figure, so they join up with lines before and
    // after them. polyBezier would add them as a shape of its own and end the figure.
    if (inPath()) {
        if (!figureOpen_) {
            pathData_->moveTo(lpToDp(s_.curPos));
            figureOpen_ = true;
        }
        for (int i = 0; i + 2 < n; i += 3)
            pathData_->cubicTo(lpToDp(pts[i]), lpToDp(pts[i + 1]), lpToDp(pts[i + 2]));
    } else {
        polyBezier(all.data(), int(all.size()));
    }
    s_.curPos = pts[n - 1];
    return true;
}

bool DC::polylineTo(const QPoint* pts, int n) {
    if (!painter_ || !pts || n < 1)
        return false;
    for (int i = 0; i < n; ++i)
        lineTo(pts[i].x(), pts[i].y());
    return true;
}

// ---- paths -------------------------------------------------------------------

void DC::pathLineTo(QPoint devFrom, QPoint devTo) {
    // The figure's start is put in the path only when its first line comes, so a run of moveTo
    // calls leaves nothing behind.
    if (!figureOpen_) {
        pathData_->moveTo(devFrom);
        figureOpen_ = true;
    }
    pathData_->lineTo(devTo);
}

// Adds a finished shape to the path. Its points are already device pixels, so a mapping changed
// before the path is used does not move it.
bool DC::pathShape(const QPainterPath& shape, bool closed) {
    QPainterPath part = shape;
    if (closed)
        part.closeSubpath();
    pathData_->addPath(part);
    // A shape of its own ends the figure; a later line starts a new one.
    figureOpen_ = false;
    return true;
}

bool DC::beginPath() {
    if (!painter_)
        return false;
    // A path begun earlier is thrown away, whatever its state. A path goes from None to Open here,
    // to Closed by endPath, and back to None when it is used or aborted.
    pathData_ = std::make_unique<QPainterPath>();
    path_ = PathState::Open;
    figureOpen_ = false;
    return true;
}

bool DC::endPath() {
    if (path_ != PathState::Open)
        return false;
    path_ = PathState::Closed;
    figureOpen_ = false;
    return true;
}

bool DC::abortPath() {
    path_ = PathState::None;
    pathData_.reset();
    figureOpen_ = false;
    return true;
}

bool DC::closeFigure() {
    if (path_ != PathState::Open || pathData_->isEmpty())
        return false;
    pathData_->closeSubpath();
    figureOpen_ = false;
    return true;
}

// Hands the path over and leaves none behind, so a path serves for one stroke, fill, region or
// clip. The fill rule is the one in force now, not when the shapes were added. The move must come
// before abortPath, which frees pathData_.
bool DC::takePath(QPainterPath& out) {
    if (path_ != PathState::Closed)
        return false;
    out = std::move(*pathData_);
    out.setFillRule(s_.polyFill == fill::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    abortPath();
    return true;
}

bool DC::flattenPath() {
    if (path_ != PathState::Closed)
        return false;
    // Replaces the curves by short straight lines. The path stays Closed and can still be widened,
    // drawn or made a region.
    QPainterPath flat;
    for (const QPolygonF& poly : pathData_->toSubpathPolygons())
        flat.addPolygon(poly);
    *pathData_ = flat;
    return true;
}

bool DC::widenPath() {
    if (path_ != PathState::Closed)
        return false;
    // The path becomes the outline of the area a pen of the current width would cover, so filling
    // it afterwards paints the line. The width is worked out as in setupPen, at least one device
    // pixel; colour and dash style play no part.
    QPainterPathStroker stroker;
    stroker.setWidth(s_.pen.width <= 0 ? 1 : std::clamp(lenToDpX(s_.pen.width), 1, kMaxPenWidth));
    *pathData_ = stroker.createStroke(*pathData_);
    return true;
}

bool DC::drawPath(bool stroke, bool fillIt) {
    QPainterPath p;
    // The path is taken before pen, brush and mix are looked at, so it is used up even when
    // nothing is drawn in the end.
    if (!painter_ || !takePath(p))
        return false;
    bool drawPen = false, drawBrush = false;
    if (stroke)
        setupPen(drawPen);
    else
        painter_->setPen(Qt::NoPen);
    if (fillIt)
        setupBrush(drawBrush);
    else
        painter_->setBrush(Qt::NoBrush);
    if ((!drawPen && !drawBrush) || !applyMix(s_.rop2))
        return true;
    painter_->drawPath(p);
    resetMix();
    return true;
}

bool DC::strokeAndFillPath() {
    return drawPath(true, true);
}

bool DC::fillPath() {
    return drawPath(false, true);
}

bool DC::strokePath() {
    return drawPath(true, false);
}

Region DC::pathToRegion() {
    QPainterPath p;
    if (!takePath(p))
        return Region();
    // The points are rounded to whole pixels, as a region knows nothing smaller. The result is in
    // device pixels, which is what extSelectClipRgn expects from selectClipPath.
    return Region(QRegion(p.toFillPolygon().toPolygon(), p.fillRule()));
}

bool DC::selectClipPath(int op) {
    if (path_ != PathState::Closed)
        return false;
    Region r = pathToRegion();
    return extSelectClipRgn(&r, op) != rgn::Error;
}


bool DC::fillRect(const Rect& r, const Brush& brush) {
    if (!painter_)
        return false;
    Rect d = lpToDp(r).normalized();
    if (d.isEmpty())
        return true;
    // setupBrush reads s_.brush, so the given brush takes its place for that one call. The painter
    // then holds what it needs and the old brush can go back before drawing. frameRect, fillRgn
    // and frameRgn do the same.
    Brush old = std::exchange(s_.brush, brush);
    bool drawBrush;
    setupBrush(drawBrush);
    s_.brush = old;
    if (drawBrush)
        painter_->fillRect(d.toQRect(), painter_->brush());
    return true;
}

void DC::fillSolidRect(const Rect& r, ColorRef c) {
    fillRect(r, solidBrush(c));
}

bool DC::frameRect(const Rect& r, const Brush& brush) {
    if (!painter_)
        return false;
    Rect d = lpToDp(r).normalized();
    if (d.isEmpty())
        return true;
    int wx = std::max(1, lenToDpX(1)), wy = std::max(1, lenToDpY(1));
    QRegion frame(d.toQRect());
    // The border is one logical unit thick but at least one pixel. Cutting the inside out of a
    // region lets the corners be painted once. In a rectangle too small for an inside the cut is
    // empty and the whole of it is filled.
    frame -= QRegion(d.left + wx, d.top + wy, std::max(0, d.width() - 2 * wx),
                     std::max(0, d.height() - 2 * wy));
    Brush old = std::exchange(s_.brush, brush);
    bool drawBrush;
    setupBrush(drawBrush);
    s_.brush = old;
    if (drawBrush)
        for (const QRect& rc : frame)
            painter_->fillRect(rc, painter_->brush());
    return true;
}

bool DC::invertRect(const Rect& r) {
    if (!painter_)
        return false;
    Rect d = lpToDp(r).normalized();
    if (d.isEmpty() || !rasterOps_)
        return true;
    // NotDestination flips what is on the surface and ignores the fill colour, so a second call on
    // the same rectangle brings the picture back.
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_->fillRect(d.toQRect(), Qt::black);
    resetMix();
    return true;
}

static QRegion regionToDevice(const DC& dc, const Region& region) {
    return dc.lpToDp(region).qregion();
}

bool DC::fillRgn(const Region& region, const Brush& brush) {
    if (!painter_)
        return false;
    QRegion dev = regionToDevice(*this, region);
    Brush old = std::exchange(s_.brush, brush);
    bool drawBrush;
    setupBrush(drawBrush);
    s_.brush = old;
    if (drawBrush)
        for (const QRect& rc : dev)
            painter_->fillRect(rc, painter_->brush());
    return true;
}

bool DC::paintRgn(const Region& region) {
    return fillRgn(region, s_.brush);
}

bool DC::frameRgn(const Region& region, const Brush& brush, int w, int h) {
    if (!painter_)
        return false;
    QRegion dev = regionToDevice(*this, region);
    int dw = std::max(1, lenToDpX(w)), dh = std::max(1, lenToDpY(h));
    // A pixel is inner when the region also holds the pixels dw to its left and right and dh above
    // and below. In a box 100 wide with dw = 3, columns 3 to 96 remain, so the frame takes 0 to 2
    // and 97 to 99. A frame thicker than half the shape fills it all.
    QRegion inner = dev.intersected(dev.translated(dw, 0)).intersected(dev.translated(-dw, 0));
    inner = inner.intersected(dev.translated(0, dh)).intersected(dev.translated(0, -dh));
    QRegion frame = dev.subtracted(inner);
    Brush old = std::exchange(s_.brush, brush);
    bool drawBrush;
    setupBrush(drawBrush);
    s_.brush = old;
    if (drawBrush)
        for (const QRect& rc : frame)
            painter_->fillRect(rc, painter_->brush());
    return true;
}

bool DC::invertRgn(const Region& region) {
    if (!painter_ || !rasterOps_)
        return false;
    QRegion dev = regionToDevice(*this, region);
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    // The rectangles of a QRegion do not overlap, so each pixel is flipped once.
    for (const QRect& rc : dev)
        painter_->fillRect(rc, Qt::black);
    resetMix();
    return true;
}

ColorRef DC::setPixel(int x, int y, ColorRef c) {
    if (!painter_)
        return 0xFFFFFFFF;
    QPoint d = lpToDp(QPoint(x, y));
    // Sets one device pixel whatever the scale. Pen, brush and mix have no say, but the clip does.
    painter_->fillRect(QRect(d, QSize(1, 1)), QColor::fromRgb(toQRgb(c)));
    return c & 0xFFFFFF;
}

// Works on images alone, as other devices cannot be read back here. Points outside the image or
// the clip give 0xFFFFFFFF, which no real colour can equal because colours use 24 bits.
ColorRef DC::getPixel(int x, int y) const {
    if (!image_)
        return 0xFFFFFFFF;
    QPoint d = lpToDp(QPoint(x, y));
    if (!image_->rect().contains(d + imageOrigin_))
        return 0xFFFFFFFF;
    if (s_.hasClip && !s_.clip.contains(d))
        return 0xFFFFFFFF;
    return fromQRgb(image_->pixel(d + imageOrigin_));
}

// ---- text --------------------------------------------------------------------

DC::FontEntry& DC::fontEntry(const Font& f) const {
    const QString face = f.faceName.isEmpty() ? QStringLiteral("Arial") : f.faceName;
    // Sizes are compared in device pixels, so one logical font under two mappings gets two
    // entries. A negative height is the em size, a positive one the cell height, and 0 asks for
    // the default size.
    const int heightPx = f.height < 0 ? lenToDpY(-f.height) : f.height > 0 ? lenToDpY(f.height) : 0;
    const int widthPx = f.width > 0 ? lenToDpX(f.width) : 0;
    // Heights of 20 and -20 give the same heightPx but different fonts, so the sign is part of the
    // comparison.
    const int heightKind = (f.height > 0) - (f.height < 0);
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        FontEntry& e = *fonts_[i];
        if (e.heightPx == heightPx && e.widthPx == widthPx && e.height == heightKind && e.weight == f.weight &&
            e.italic == f.italic && e.underline == f.underline && e.strikeOut == f.strikeOut && e.face == face) {
            // Moves the entry found to the front, which keeps the list in order of last use. The
            // entries are held by pointer, so references to them outlive the shuffle.
            if (i > 0)
                std::rotate(fonts_.begin(), fonts_.begin() + std::ptrdiff_t(i), fonts_.begin() + std::ptrdiff_t(i) + 1);
            return *fonts_.front();
        }
    }
    QFont qf(face);
    int px;
    if (f.height < 0)
        px = heightPx;
    else if (f.height > 0)
        px = roundHalfAway(heightPx * emPerCell(qf.family()));
    else
        px = roundHalfAway(12.0 * dpiY_ / 72.0);
    // Without a height the size is 12 points: 12 * 96 / 72 = 16 pixels at 96 dpi. The lower bound
    // matters because a mapping can shrink a height to 0, and Qt refuses a pixel size of 0.
    qf.setPixelSize(std::clamp(px, 1, 4000));
    qf.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 1, 1000)));
    qf.setItalic(f.italic);
    qf.setUnderline(f.underline);
    qf.setStrikeOut(f.strikeOut);
    if (f.width > 0) {
        QFontMetricsF fm(qf, device_);
        double natural = fm.averageCharWidth();
        // The stretch is in percent of the natural width: an average character of 10 pixels that
        // should be 15 wide gives 150. maxStretch sets the upper limit.
        if (natural > 0 && widthPx > 0)
            qf.setStretch(roundHalfAway(
                std::clamp(100.0 * widthPx / natural, 1.0, double(maxStretch(qf.pixelSize())))));
    }
    auto e = std::make_unique<FontEntry>();
    e->face = face;
    e->heightPx = heightPx;
    e->widthPx = widthPx;
    e->height = heightKind;
    e->weight = f.weight;
    e->italic = f.italic;
    e->underline = f.underline;
    e->strikeOut = f.strikeOut;
    e->font = qf;
    // Names the font in the caches shared by all contexts. Resolution and the printing flag are
    // part of it, since the same QFont may measure differently on another device. The closing
    // control character keeps the font's name apart from the text that is added to it.
    e->key = qf.key() + QStringLiteral("|%1|%2|%3\x1f").arg(dpiX_).arg(dpiY_).arg(printing_ ? 1 : 0);
    constexpr std::size_t kKept = 6;
    // Drops the entry unused for longest. A reference from fontEntry or metricsOf therefore holds
    // only until enough other fonts have been asked for, and should not be kept beyond the current
    // call.
    if (fonts_.size() >= kKept)
        fonts_.pop_back();
    fonts_.insert(fonts_.begin(), std::move(e));
    return *fonts_.front();
}

const QStaticText& DC::laidOutText(const QString& text, const QFont& qf, const QString& fontKey) {
    // Shared by every context: a screen's texts come back paint after paint.
    static QHash<QString, QStaticText> cache;
    const QString key = fontKey + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The whole cache is emptied at the limit rather than tracking the age of each text. The
        // reference returned is good until the next call, which may clear or rearrange the table.
        if (cache.size() > 4000)
            cache.clear();
        QStaticText laid(text);
        // Otherwise Qt guesses the format, and a text that looks like markup would be laid out as
        // rich text.
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), qf);
        it = cache.insert(key, laid);
    }
    return *it;
}

QFont DC::makeQFont(const Font& f) const {
    return fontEntry(f).font;
}

const QFontMetrics& DC::metricsOf(const Font& f) const {
    FontEntry& e = fontEntry(f);
    // Made at the first request and kept with the font's entry. The device is passed along so that
    // the widths fit its resolution and not the screen's.
    if (!e.metrics)
        e.metrics = std::make_unique<QFontMetrics>(e.font, device_);
    return *e.metrics;
}

int DC::textWidth(const QString& text) const {
    // Shared by every context: the same texts are measured paint after paint.
    static QHash<QString, int> widths;
    // The width is in device pixels and without the extra character spacing, which callers add
    // themselves; a change of spacing thus leaves the cached widths valid.
    const QString key = fontEntry(s_.font).key + text;
    auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    const int w = metricsOf(s_.font).horizontalAdvance(text);
    if (widths.size() > 8000)
        widths.clear();
    widths.insert(key, w);
    return w;
}

namespace {
// Where a text run stands against its reference point: the left end and the
// baseline by the text alignment.
struct TextPlacement {
    int x0 = 0, base = 0;
};
// Offsets in device pixels with y growing downwards. A width of 40 gives x0 = 0, -20 or -40 for
// left, centre and right. With the reference at the top the baseline lies an ascent below it, with
// Bottom a descent above it.
TextPlacement placeRun(const QFontMetrics& fm, int width, unsigned textAlign) {
    TextPlacement p;
    switch (textAlign & ta::HorzMask) {
    case ta::Right:
        p.x0 = -width;
        break;
    case ta::Center:
        p.x0 = -width / 2;
        break;
    default:
        break;
    }
    p.base = fm.ascent();
    switch (textAlign & ta::VertMask) {
    case ta::Bottom:
        p.base = -fm.descent();
        break;
    case ta::Baseline:
        p.base = 0;
        break;
    default:
        break;
    }
    return p;
}
} // namespace

void DC::drawTextRun(QPoint ref, const QString& text, const QFont& qf, bool opaque, const int* dx) {
    // The caller's font is the current one (see extTextOut).
    const QFontMetrics& fm = metricsOf(s_.font);
    const int n = int(text.size());
    int w = 0;
    // Given advances decide the width in place of the font's own. Each is scaled and rounded by
    // itself, exactly as in the drawing loops below, so the width agrees with where the last
    // character ends.
    if (dx) {
        for (int i = 0; i < n; ++i)
            w += lenToDpX(dx[i]);
    } else {
        w = textWidth(text) + (s_.charExtra ? n * lenToDpX(s_.charExtra) : 0);
    }
    const TextPlacement p = placeRun(fm, w, s_.textAlign);
    const int x0 = p.x0, base = p.base;
    const int a = fm.ascent(), d = fm.descent();
    if (inPath()) {
        // Inside a path the text adds the outlines of its glyphs to it.
        QPainterPath glyphs;
        if (dx || s_.charExtra) {
            int x = x0;
            for (int i = 0; i < n; ++i) {
                glyphs.addText(QPointF(x, base), qf, QString(text[i]));
                x += dx ? lenToDpX(dx[i]) : fm.horizontalAdvance(text[i]) + lenToDpX(s_.charExtra);
            }
        } else {
            glyphs.addText(QPointF(x0, base), qf, text);
        }
        // Glyphs are laid out around (0, 0) and then turned and moved to the reference point, the
        // same order as the painter's translate and rotate below, so a path's text falls where
        // drawn text would.
        QTransform place;
        place.translate(ref.x(), ref.y());
        if (s_.font.escapement != 0)
            place.rotate(-double(s_.font.escapement) / 10.0);
        pathShape(place.map(glyphs), false);
        return;
    }
    // Text wholly outside the clip is left out: a printed page would keep it
    // as hidden text that a search of the file finds.
    if (s_.hasClip && textOutside(s_.clip, ref, s_.font.escapement,
                                  QRect(x0, base - a, std::max(1, w), a + d), a))
        return;
    painter_->save();
    painter_->translate(ref);
    if (s_.font.escapement != 0)
        painter_->rotate(-double(s_.font.escapement) / 10.0);
    // Filled after the rotation, so the background turns with the text.
    if (opaque)
        painter_->fillRect(QRect(x0, base - a, w, a + d), QColor::fromRgb(toQRgb(s_.bkColor)));
    painter_->setFont(qf);
    painter_->setPen(QColor::fromRgb(toQRgb(s_.textColor)));
    if (dx || s_.charExtra) {
        int x = x0;
        for (int i = 0; i < n; ++i) {
            painter_->drawText(QPoint(x, base), QString(text[i]));
            x += dx ? lenToDpX(dx[i]) : fm.horizontalAdvance(text[i]) + lenToDpX(s_.charExtra);
        }
    } else if (!printing_) {
        // Laid out once: a repaint draws the same texts again.
        painter_->drawStaticText(QPoint(x0, base - a), laidOutText(text, qf, fontEntry(s_.font).key));
    } else {
        // drawText takes the baseline, while drawStaticText above takes the top of the line, hence
        // the base - a there.
        painter_->drawText(QPoint(x0, base), text);
    }
    painter_->restore();
    applyClip();
}

bool DC::textOut(int x, int y, const QString& text) {
    return extTextOut(x, y, 0, nullptr, text, nullptr);
}

bool DC::extTextOut(int x, int y, unsigned options, const Rect* rect, const QString& text,
                    const int* dx) {
    if (!painter_)
        return false;
    QPoint refLogical(x, y);
    // With UpdateCP the x and y given are ignored: the text starts at the current position, which
    // then moves on by the text's width so that the next text follows it.
    if (s_.textAlign & ta::UpdateCP)
        refLogical = s_.curPos;
    QPoint ref = lpToDp(refLogical);
    QFont qf = makeQFont(s_.font);
    if (inPath()) {
        drawTextRun(ref, text, qf, false, dx);
        if (s_.textAlign & ta::UpdateCP)
            s_.curPos.rx() += getTextExtent(text).width();
        return true;
    }
    painter_->save();
    if (rect) {
        Rect d = lpToDp(*rect).normalized();
        // Bit 2 fills the rectangle with the background colour even in transparent mode, and bit 4
        // limits the text to the rectangle. The limit is set on the painter and not in s_, so the
        // restore and applyClip after the text take it away again.
        if (options & 2)
            painter_->fillRect(d.toQRect(), QColor::fromRgb(toQRgb(s_.bkColor)));
        if (options & 4) {
            painter_->setClipRect(d.toQRect(), s_.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
            painterClipped_ = true;
        }
    }
    drawTextRun(ref, text, qf, s_.bkMode == kOpaque, dx);
    painter_->restore();
    applyClip();
    if (s_.textAlign & ta::UpdateCP)
        s_.curPos.rx() += getTextExtent(text).width();
    return true;
}

int DC::drawText(const QString& text, Rect& rect, unsigned flags) {
    if (!painter_)
        return 0;
    const QFont qf = makeQFont(s_.font);
    const QFontMetrics& fm = metricsOf(s_.font);
    Rect d = lpToDp(rect).normalized();
    int qflags = 0;
    if (flags & dt::Center)
        qflags |= Qt::AlignHCenter;
    else if (flags & dt::Right)
        qflags |= Qt::AlignRight;
    else
        qflags |= Qt::AlignLeft;
    if (flags & dt::VCenter)
        qflags |= Qt::AlignVCenter;
    else if (flags & dt::Bottom)
        qflags |= Qt::AlignBottom;
    else
        qflags |= Qt::AlignTop;
    if (flags & dt::SingleLine)
        qflags |= Qt::TextSingleLine;
    else if (flags & dt::WordBreak)
        qflags |= Qt::TextWordWrap;
    if (flags & dt::ExpandTabs)
        qflags |= Qt::TextExpandTabs;
    if (flags & dt::NoClip)
        qflags |= Qt::TextDontClip;
    // Measures without drawing. The alignment is taken out so that the box grows from the top left
    // corner. Unless words are wrapped the probe is over a million pixels wide, so the text is not
    // broken. Only right and bottom of the caller's rectangle change, and its width matters only
    // with WordBreak.
    if (flags & dt::CalcRect) {
        QRect probe(d.left, d.top, (flags & dt::WordBreak) ? std::max(1, d.width()) : 1 << 20,
                    1 << 20);
        QRect br = fm.boundingRect(
            probe,
            (qflags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                Qt::AlignLeft | Qt::AlignTop,
            text);
        Rect lr = dpToLp(Rect(d.left, d.top, d.left + br.width(), d.top + br.height()));
        rect.right = rect.left + (lr.right - lr.left);
        rect.bottom = rect.top + (lr.bottom - lr.top);
        return std::abs(lr.bottom - lr.top);
    }
    QRect qr = d.toQRect();
    painter_->save();
    QRect local = qr;
    // A turned text rotates about the top left corner of its rectangle, so the origin moves there
    // and the layout uses a rectangle starting at (0, 0).
    if (s_.font.escapement != 0) {
        painter_->translate(qr.topLeft());
        painter_->rotate(-double(s_.font.escapement) / 10.0);
        local = QRect(0, 0, qr.width(), qr.height());
    }
    painter_->setFont(qf);
    QRect br = fm.boundingRect(local, qflags, text);
    // The measured height is in device pixels and is scaled back, so the caller gets logical
    // units: 48 pixels at 96 to 100 units are 50. The sign is dropped, as the y axis may be
    // turned.
    const int height = roundHalfAway(double(br.height()) * std::abs(s_.wExt.height()) /
                                     std::abs(s_.vExt.height()));
    // As for a run of text: nothing wholly outside the clip.
    if (s_.hasClip && textOutside(s_.clip, s_.font.escapement != 0 ? qr.topLeft() : QPoint(),
                                  s_.font.escapement, br, fm.ascent())) {
        painter_->restore();
        applyClip();
        return height;
    }
    if (s_.bkMode == kOpaque)
        painter_->fillRect(br, QColor::fromRgb(toQRgb(s_.bkColor)));
    painter_->setPen(QColor::fromRgb(toQRgb(s_.textColor)));
    painter_->drawText(local, qflags, text);
    painter_->restore();
    applyClip();
    return height;
}

QSize DC::getTextExtent(const QString& text) const {
    if (!device_)
        return {};
    const QFontMetrics& fm = metricsOf(s_.font);
    // The extra spacing counts after each character, the last one included, as in drawTextRun.
    // Pixels are then scaled back to logical units without a sign.
    int w = textWidth(text) + (s_.charExtra ? int(text.size()) * lenToDpX(s_.charExtra) : 0);
    int h = fm.height();
    double sx = std::fabs(double(s_.wExt.width()) / s_.vExt.width());
    double sy = std::fabs(double(s_.wExt.height()) / s_.vExt.height());
    return QSize(roundHalfAway(w * sx), roundHalfAway(h * sy));
}

DC::TextMetrics DC::getTextMetrics() const {
    TextMetrics tm{};
    if (!device_)
        return tm;
    const QFont qf = makeQFont(s_.font);
    const QFontMetrics& fm = metricsOf(s_.font);
    double sx = std::fabs(double(s_.wExt.width()) / s_.vExt.width());
    double sy = std::fabs(double(s_.wExt.height()) / s_.vExt.height());
    tm.ascent = roundHalfAway(fm.ascent() * sy);
    tm.descent = roundHalfAway(fm.descent() * sy);
    // Added up from the rounded parts, so height equals ascent plus descent exactly. Rounding the
    // font's own height could be off by one from their sum.
    tm.height = tm.ascent + tm.descent;
    // What the cell has beyond the em size: with an ascent of 15, a descent of 4 and a 16 pixel
    // font in Text mode it is 3. It is held at 0 for faces whose cell is smaller than their em.
    tm.internalLeading = std::max(0, tm.height - roundHalfAway(qf.pixelSize() * sy));
    tm.externalLeading = roundHalfAway(std::max(0, fm.leading()) * sy);
    tm.aveCharWidth = roundHalfAway(fm.averageCharWidth() * sx);
    tm.maxCharWidth = roundHalfAway(fm.maxWidth() * sx);
    return tm;
}

// ---- block transfers -------------------------------------------------------

bool DC::blitImage(const QRect& dst, const QImage& srcImg, const QRect& srcRect,
                   std::uint32_t ropCode) {
    // Takes the destination in device pixels and the source in image pixels, both already sorted.
    // An empty rectangle is a success with nothing to do.
    if (dst.isEmpty() || srcRect.isEmpty())
        return true;
    QImage img = monoToColor(srcImg);
    if (ropCode == rop::MergeCopy) {
        // Source AND the brush colour.
        QImage part = img.copy(srcRect).convertToFormat(QImage::Format_RGB32);
        // The solid colour of the brush alone is used, not its hatch or pattern. White source
        // pixels take the brush colour, black ones stay black.
        QRgb m = toQRgb(s_.brush.color);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] &= m;
        }
        painter_->setCompositionMode(QPainter::CompositionMode_Source);
        painter_->drawImage(dst, part);
        resetMix();
        return true;
    }
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool fallbackKeyWhite = false, fallbackKeyBlack = false;
    switch (ropCode) {
    case rop::SrcCopy:
        mode = QPainter::CompositionMode_SourceOver;
        break;
    case rop::SrcAnd:
        mode = QPainter::RasterOp_SourceAndDestination;
        fallbackKeyWhite = true;
        break;
    case rop::SrcPaint:
        mode = QPainter::RasterOp_SourceOrDestination;
        fallbackKeyBlack = true;
        break;
    case rop::SrcInvert:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case rop::SrcErase:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case rop::NotSrcCopy:
        mode = QPainter::RasterOp_NotSource;
        break;
    case rop::NotSrcErase:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case rop::MergePaint:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    default:
        mode = QPainter::CompositionMode_SourceOver;
        break;
    }
    if (mode != QPainter::CompositionMode_SourceOver && !rasterOps_) {
        // Devices without raster operations (printers, PDF): keep the effect
        // that matters on white paper, dropping the neutral colour.
        if (fallbackKeyWhite || fallbackKeyBlack) {
            // White changes nothing under AND, nor black under OR, so pixels of that colour are
            // made transparent and the others painted. A masked symbol thus keeps its outline on
            // paper instead of standing in a white box.
            QImage part = img.copy(srcRect).convertToFormat(QImage::Format_ARGB32);
            QRgb key = fallbackKeyWhite ? 0xFFFFFFFFu : 0xFF000000u;
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    if (line[x] == key)
                        line[x] = 0;
            }
            painter_->drawImage(dst, part);
            return true;
        }
        mode = QPainter::CompositionMode_SourceOver;
    }
    painter_->setCompositionMode(mode);
    // A plain copy must replace what is beneath, so the alpha channel is dropped; otherwise the
    // image would be blended with the surface.
    if (img.hasAlphaChannel() && mode == QPainter::CompositionMode_SourceOver)
        img = img.convertToFormat(QImage::Format_RGB32);
    painter_->drawImage(dst, img, srcRect);
    resetMix();
    return true;
}

static void mirrorRects(QRect& dst, QImage& img, QRect& src, int x, int y, int w, int h, int xs,
                        int ys, int ws, int hs) {
    // Negative extents mirror; handled by flipping the source part.
    bool mx = (w < 0) != (ws < 0), my = (h < 0) != (hs < 0);
    // An axis is mirrored when just one of the two extents is negative; two negative ones cancel
    // out. Width -10 at x = 30 becomes the span 20 to 30, and the flip makes up for the sorted
    // corners.
    dst = Rect(x, y, x + w, y + h).normalized().toQRect();
    src = Rect(xs, ys, xs + ws, ys + hs).normalized().toQRect();
    if (mx || my) {
        // The flipped copy holds only the source part, so the source rectangle becomes the whole
        // of the new image.
        src = src.intersected(img.rect());
        img = img.copy(src).mirrored(mx, my);
        src = img.rect();
    }
}

bool DC::drawImage(int x, int y, const QImage& img, std::uint32_t ropCode) {
    if (!painter_ || img.isNull())
        return false;
    // Only the position is mapped: an image pixel stays one device pixel at any scale.
    // stretchImage is the call that scales with the mapping.
    QPoint d = lpToDp(QPoint(x, y));
    return blitImage(QRect(d, img.size()), img, img.rect(), ropCode);
}

bool DC::stretchImage(int x, int y, int w, int h, const QImage& img, int xs, int ys, int ws, int hs,
                      std::uint32_t ropCode) {
    if (!painter_ || img.isNull())
        return false;
    Rect d = lpToDp(Rect(x, y, x + w, y + h));
    QRect dst, src;
    // Mirroring replaces this local image, so the caller's is left as it was.
    QImage copy = img;
    mirrorRects(dst, copy, src, d.left, d.top, d.width(), d.height(), xs, ys, ws, hs);
    return blitImage(dst, copy, src, ropCode);
}

bool DC::bitBlt(int x, int y, int w, int h, const DC* src, int xs, int ys, std::uint32_t ropCode) {
    if (!painter_)
        return false;
    // A raster code's third byte lists the results for the combinations of pattern, source and
    // destination, and shifting by 2 sets those with the source on beside those with it off. For
    // 0xF0, 0x3C ^ 0xF0 = 0xCC, and masked with 0x33 that is 0: no source needed. For 0xCC, 0x33 ^
    // 0xCC = 0xFF leaves 0x33.
    bool usesSource = ((ropCode >> 2) ^ ropCode) & 0x330000;
    if (!usesSource)
        return patBlt(x, y, w, h, ropCode);
    if (!src || !src->image_)
        return false;
    // Each context maps its own rectangle, so the sizes can differ in pixels when the two scales
    // differ, and the image is then stretched.
    Rect d = lpToDp(Rect(x, y, x + w, y + h));
    Rect s = src->lpToDp(Rect(xs, ys, xs + w, ys + h));
    QRect dst, srcR;
    QImage copy = *src->image_;
    mirrorRects(dst, copy, srcR, d.left, d.top, d.width(), d.height(), s.left, s.top, s.width(),
                s.height());
    // Clip the source to its image, moving the destination with it.
    QRect inside = srcR.intersected(copy.rect());
    if (inside.isEmpty())
        return true;
    // For a copy at the same size, the part outside the image is cut from both sides: a source
    // from x = -5 with width 20 becomes 0 to 14, and the destination starts 5 pixels further
    // right. At unequal sizes such a shift would be wrong by the scale, so the rectangles are left
    // alone.
    if (inside != srcR && dst.size() == srcR.size()) {
        dst = QRect(dst.topLeft() + (inside.topLeft() - srcR.topLeft()), inside.size());
        srcR = inside;
    }
    return blitImage(dst, copy, srcR, ropCode);
}

bool DC::stretchBlt(int x, int y, int w, int h, const DC* src, int xs, int ys, int ws, int hs,
                    std::uint32_t ropCode) {
    if (!painter_)
        return false;
    if (!src || !src->image_)
        return false;
    Rect d = lpToDp(Rect(x, y, x + w, y + h));
    Rect s = src->lpToDp(Rect(xs, ys, xs + ws, ys + hs));
    QRect dst, srcR;
    QImage copy = *src->image_;
    mirrorRects(dst, copy, srcR, d.left, d.top, d.width(), d.height(), s.left, s.top, s.width(),
                s.height());
    return blitImage(dst, copy, srcR, ropCode);
}

bool DC::transparentBlt(int x, int y, int w, int h, const QImage& img, int xs, int ys, int ws,
                        int hs, ColorRef transparent) {
    if (!painter_ || img.isNull())
        return false;
    Rect d = lpToDp(Rect(x, y, x + w, y + h)).normalized();
    QRect src = Rect(xs, ys, xs + ws, ys + hs).normalized().toQRect().intersected(img.rect());
    if (d.isEmpty() || src.isEmpty())
        return true;
    // A one-bit image gets its text and background colours first, so the transparent colour is
    // compared with those and not with black and white.
    QImage part = monoToColor(img).copy(src).convertToFormat(QImage::Format_ARGB32);
    // Alpha is set to full on each pixel before comparing, so only the colour decides. A match is
    // written as 0, fully transparent, and the surface beneath is kept there. The match is exact;
    // a slightly different shade is painted.
    QRgb key = toQRgb(transparent);
    for (int yy = 0; yy < part.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
        for (int xx = 0; xx < part.width(); ++xx)
            if ((line[xx] | 0xFF000000u) == key)
                line[xx] = 0;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(d.toQRect(), part);
    return true;
}

bool DC::transparentBlt(int x, int y, int w, int h, const DC* src, int xs, int ys, int ws, int hs,
                        ColorRef transparent) {
    if (!src || !src->image_)
        return false;
    // The source rectangle is mapped by the source's own context, which gives the image pixels the
    // other overload expects. The destination stays logical, as that overload maps it itself.
    Rect s = src->lpToDp(Rect(xs, ys, xs + ws, ys + hs));
    return transparentBlt(x, y, w, h, *src->image_, s.left, s.top, s.width(), s.height(),
                          transparent);
}

bool DC::patBlt(int x, int y, int w, int h, std::uint32_t ropCode) {
    if (!painter_)
        return false;
    Rect d = lpToDp(Rect(x, y, x + w, y + h)).normalized();
    if (d.isEmpty())
        return true;
    QRect qr = d.toQRect();
    // These three need no brush and are done before setupBrush, so they work with a null brush
    // selected.
    switch (ropCode) {
    case rop::Blackness:
        painter_->fillRect(qr, Qt::black);
        return true;
    case rop::Whiteness:
        painter_->fillRect(qr, Qt::white);
        return true;
    case rop::DstInvert:
        if (rasterOps_) {
            painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
            painter_->fillRect(qr, Qt::black);
            resetMix();
        }
        return true;
    default:
        break;
    }
    bool drawBrush;
    setupBrush(drawBrush);
    if (!drawBrush)
        return true;
    // Codes other than these two, and both of them on devices without raster operations, fill
    // plainly with the brush.
    if (ropCode == rop::PatInvert && rasterOps_)
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (ropCode == rop::PatAnd && rasterOps_)
        painter_->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter_->fillRect(qr, painter_->brush());
    resetMix();
    return true;
}

} // namespace kv
