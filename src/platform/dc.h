#pragma once
// A device context in the shape the drawing code expects: mapping modes,
// selected pen, brush and font, text and background colours, clipping,
// raster operations and block transfers, over a QPainter on a widget, an
// image, a printer or a PDF writer.
//
// Coordinates passed in are logical; the context maps them to device pixels
// itself and draws with the painter untransformed, so pixel rules follow the
// platform drawing code was written for: a line leaves out its last pixel,
// a rectangle leaves out its right and bottom edges, regions are sets of
// device pixels.
#include "platform/draw_types.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStaticText>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPainterPath;
class QPaintDevice;

namespace kv {

// Mapping modes (values as metafiles store them).
namespace mm {
constexpr int Text = 1, LoMetric = 2, HiMetric = 3, LoEnglish = 4, HiEnglish = 5, Twips = 6,
              Isotropic = 7, Anisotropic = 8;
}
// Background modes.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

// Mix modes for pens and brushes.
namespace r2 {
constexpr int Black = 1, NotMergePen = 2, MaskNotPen = 3, NotCopyPen = 4, MaskPenNot = 5, Not = 6,
              XorPen = 7, NotMaskPen = 8, MaskPen = 9, NotXorPen = 10, Nop = 11, MergeNotPen = 12,
              CopyPen = 13, MergePenNot = 14, MergePen = 15, White = 16;
}
// Raster operations of block transfers.
namespace rop {
constexpr std::uint32_t SrcCopy = 0x00CC0020, SrcPaint = 0x00EE0086, SrcAnd = 0x008800C6,
                        SrcInvert = 0x00660046, SrcErase = 0x00440328, NotSrcCopy = 0x00330008,
                        NotSrcErase = 0x001100A6, MergeCopy = 0x00C000CA, MergePaint = 0x00BB0226,
                        PatCopy = 0x00F00021, PatInvert = 0x005A0049, PatAnd = 0x00A000C9,
                        DstInvert = 0x00550009, Blackness = 0x00000042, Whiteness = 0x00FF0062;
}
// Text alignment.
namespace ta {
constexpr int Left = 0, Right = 2, Center = 6, Top = 0, Bottom = 8, Baseline = 24, UpdateCP = 1;
constexpr int HorzMask = 6, VertMask = 24;
} // namespace ta
// Formatted text flags.
namespace dt {
constexpr unsigned Top = 0, Left = 0, Center = 1, Right = 2, VCenter = 4, Bottom = 8,
                   WordBreak = 0x10, SingleLine = 0x20, ExpandTabs = 0x40, NoClip = 0x100,
                   CalcRect = 0x400, NoPrefix = 0x800;
}
// Arc directions.
constexpr int kCounterClockwise = 1;
constexpr int kClockwise = 2;

// What a device reports of itself.
enum class DevCap {
    HorzSize,
    VertSize,
    HorzRes,
    VertRes,
    LogPixelsX,
    LogPixelsY,
    BitsPixel,
    Planes
};

// An RGB32 image of w x h pixels that reports dpi dots per inch.
QImage makeImage(int w, int h, int dpiX, int dpiY = 0, ColorRef fill = kWhite);
// Pure black stays black, every other colour becomes white (one bit per pixel).
QImage toMonochrome(const QImage& src);

class DC {
public:
    // Draws on a paint device through a painter of its own (an image, a
    // printer, a PDF writer, or a widget inside its paint event).
    explicit DC(QPaintDevice* device);
    // Draws through a painter that the caller has begun (left untransformed).
    DC(QPainter* painter, QPaintDevice* device);
    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    bool isValid() const { return painter_ != nullptr; }
    // Printers and PDF writers print; tests may say so for an image.
    bool isPrinting() const { return printing_; }
    void setPrinting(bool on) { printing_ = on; }
    int getDeviceCaps(DevCap cap) const;
    // The image drawn on, or none for a printer or widget, and where device
    // pixel (0, 0) lies in it (a painter the caller translated moves it).
    QImage* image() const { return image_; }
    QPoint imageOrigin() const { return imageOrigin_; }
    QPainter* painter() const { return painter_; }

    // ---- mapping --------------------------------------------------------
    int setMapMode(int mode);
    int mapMode() const { return s_.mapMode; }
    QPoint setWindowOrg(int x, int y);
    QPoint setViewportOrg(int x, int y);
    QSize setWindowExt(int cx, int cy);
    QSize setViewportExt(int cx, int cy);
    QPoint offsetWindowOrg(int dx, int dy);
    QPoint offsetViewportOrg(int dx, int dy);
    QSize scaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    QSize scaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    QPoint windowOrg() const { return s_.wOrg; }
    QPoint viewportOrg() const { return s_.vOrg; }
    QSize windowExt() const { return s_.wExt; }
    QSize viewportExt() const { return s_.vExt; }
    QPoint lpToDp(QPoint p) const;
    QPoint dpToLp(QPoint p) const;
    Rect lpToDp(const Rect& r) const;
    Rect dpToLp(const Rect& r) const;
    void lpToDp(QPoint* pts, int n) const;
    void dpToLp(QPoint* pts, int n) const;
    // A region of logical rectangles in device pixels.
    Region lpToDp(const Region& r) const;
    // A logical length along an axis in device pixels, and back.
    int lenToDpX(int len) const;
    int lenToDpY(int len) const;

    // ---- state ----------------------------------------------------------
    int saveDC();              // returns the new level
    bool restoreDC(int level); // < 0 counts back from the latest save

    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    Font selectFont(const Font& font);
    const Pen& pen() const { return s_.pen; }
    const Brush& brush() const { return s_.brush; }
    const Font& font() const { return s_.font; }

    ColorRef setTextColor(ColorRef c);
    ColorRef setBkColor(ColorRef c);
    int setBkMode(int mode);
    int setTextAlign(int align);
    int setPolyFillMode(int mode);
    int setROP2(int mode);
    int setArcDirection(int dir);
    int setStretchBltMode(int mode);
    QPoint setBrushOrg(int x, int y); // device pixels
    int setTextCharacterExtra(int extra);
    ColorRef textColor() const { return s_.textColor; }
    ColorRef bkColor() const { return s_.bkColor; }
    int bkMode() const { return s_.bkMode; }
    int textAlign() const { return s_.textAlign; }
    int polyFillMode() const { return s_.polyFill; }
    int rop2() const { return s_.rop2; }

    // ---- clipping (regions in device pixels, rectangles logical) ---------
    int selectClipRgn(const Region* region); // none removes the clip
    int extSelectClipRgn(const Region* region, int op);
    int intersectClipRect(int l, int t, int r, int b);
    int intersectClipRect(const Rect& r) {
        return intersectClipRect(r.left, r.top, r.right, r.bottom);
    }
    int excludeClipRect(int l, int t, int r, int b);
    int offsetClipRgn(int dx, int dy); // logical
    Rect getClipBox() const;           // logical
    // The clip region in device pixels; false when there is none.
    bool getClipRgn(Region& out) const;
    bool ptVisible(int x, int y) const;

    // ---- lines and shapes -----------------------------------------------
    QPoint moveTo(int x, int y);
    QPoint currentPosition() const { return s_.curPos; }
    bool lineTo(int x, int y);
    bool polyline(const QPoint* pts, int n);
    bool polygon(const QPoint* pts, int n);
    bool polyPolygon(const QPoint* pts, const int* counts, int polygons);
    bool polyPolyline(const QPoint* pts, const int* counts, int lines);
    bool rectangle(int l, int t, int r, int b);
    bool rectangle(const Rect& r) { return rectangle(r.left, r.top, r.right, r.bottom); }
    bool roundRect(int l, int t, int r, int b, int ellipseW, int ellipseH);
    bool ellipse(int l, int t, int r, int b);
    bool arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    bool chord(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    bool pie(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    // Cubic Bézier curves: a start point, then three points per curve.
    bool polyBezier(const QPoint* pts, int n);
    // From the current position: three points per curve, or straight lines.
    bool polyBezierTo(const QPoint* pts, int n);
    bool polylineTo(const QPoint* pts, int n);
    bool fillRect(const Rect& r, const Brush& brush);
    void fillSolidRect(const Rect& r, ColorRef c);
    bool frameRect(const Rect& r, const Brush& brush);
    bool invertRect(const Rect& r);
    // Regions given in logical coordinates, as the platform's region fills take them.
    bool fillRgn(const Region& region, const Brush& brush);
    bool paintRgn(const Region& region);
    bool frameRgn(const Region& region, const Brush& brush, int w, int h);
    bool invertRgn(const Region& region);
    ColorRef setPixel(int x, int y, ColorRef c);
    // Reads a pixel of an image context; 0xFFFFFFFF elsewhere or outside.
    ColorRef getPixel(int x, int y) const;

    // ---- paths ------------------------------------------------------------
    // Between beginPath and endPath the lines, curves and shapes above build
    // the path (in device pixels) instead of drawing. Filling, stroking,
    // clipping to the path and turning it into a region use it up.
    bool beginPath();
    bool endPath();
    bool abortPath();
    bool closeFigure();
    bool fillPath();   // current brush and fill mode
    bool strokePath(); // current pen
    bool strokeAndFillPath();
    bool flattenPath();
    bool widenPath(); // the outline the current pen would draw
    bool selectClipPath(int op);
    // The closed path as a region in device pixels; empty without one.
    Region pathToRegion();
    bool inPath() const { return path_ == PathState::Open; }

    // ---- text -----------------------------------------------------------
    bool textOut(int x, int y, const QString& text);
    // Options: clipped 4, opaque 2; the rectangle may be null.
    bool extTextOut(int x, int y, unsigned options, const Rect* rect, const QString& text,
                    const int* dx = nullptr);
    // Formatted text in a rectangle; returns the text height (logical).
    int drawText(const QString& text, Rect& rect, unsigned flags);
    QSize getTextExtent(const QString& text) const; // logical
    struct TextMetrics {
        int height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth;
    };
    TextMetrics getTextMetrics() const; // logical

    // ---- block transfers (logical coordinates on both sides) -------------
    bool bitBlt(int x, int y, int w, int h, const DC* src, int xSrc, int ySrc, std::uint32_t rop);
    bool stretchBlt(int x, int y, int w, int h, const DC* src, int xSrc, int ySrc, int wSrc,
                    int hSrc, std::uint32_t rop);
    // Copies an image in device pixels of the source; one-bit images draw
    // their 0 bits in the text colour and 1 bits in the background colour.
    bool drawImage(int x, int y, const QImage& img, std::uint32_t rop = rop::SrcCopy);
    bool stretchImage(int x, int y, int w, int h, const QImage& img, int xSrc, int ySrc, int wSrc,
                      int hSrc, std::uint32_t rop = rop::SrcCopy);
    // Leaves the pixels of the transparent colour unchanged.
    bool transparentBlt(int x, int y, int w, int h, const QImage& img, int xSrc, int ySrc, int wSrc,
                        int hSrc, ColorRef transparent);
    bool transparentBlt(int x, int y, int w, int h, const DC* src, int xSrc, int ySrc, int wSrc,
                        int hSrc, ColorRef transparent);
    bool patBlt(int x, int y, int w, int h, std::uint32_t rop);

private:
    struct State {
        int mapMode = mm::Text;
        QPoint wOrg, vOrg;
        QSize wExt{1, 1}, vExt{1, 1};
        Pen pen;
        Brush brush;
        Font font;
        ColorRef textColor = kBlack;
        ColorRef bkColor = kWhite;
        int bkMode = kOpaque;
        int textAlign = 0;
        int polyFill = fill::Alternate;
        int rop2 = r2::CopyPen;
        int arcDir = kCounterClockwise;
        int stretchMode = 1;
        int charExtra = 0;
        QPoint brushOrg;
        QPoint curPos;
        bool hasClip = false;
        QRegion clip;
    };

    void init(QPaintDevice* device);
    void fixedExtents();
    void fixIsotropic();
    void applyClip();
    bool setupPen(bool& drawPen);
    bool setupBrush(bool& drawBrush);
    bool applyMix(int mix); // false: nothing to draw
    void resetMix();
    QImage monoToColor(const QImage& img) const;
    bool blitImage(const QRect& dst, const QImage& img, const QRect& src, std::uint32_t rop);
    void drawArcShape(int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    QFont makeQFont(const Font& f) const;
    // A text laid out for a font (its entry's key), kept for the next paint.
    static const QStaticText& laidOutText(const QString& text, const QFont& qf, const QString& fontKey);
    // The metrics of makeQFont(f) on the device.
    const QFontMetrics& metricsOf(const Font& f) const;
    void drawTextRun(QPoint devRef, const QString& text, const QFont& qf, bool opaque,
                     const int* dx);

    // The Qt fonts, metrics and measured widths of the last few fonts asked
    // for: measuring and drawing ask for the same fonts again and again (a
    // text and its heading take turns), and making a Qt font looks it up in
    // the font database each time.
    struct FontEntry {
        QString face;
        int heightPx = 0, widthPx = 0, height = 0, weight = 0;
        bool italic = false, underline = false, strikeOut = false;
        QFont font;
        QString key; // the font and the device's resolution, for the caches shared by every context
        std::unique_ptr<QFontMetrics> metrics;
    };
    FontEntry& fontEntry(const Font& f) const;
    // The device width of a text in the current font (measured once).
    int textWidth(const QString& text) const;
    mutable std::vector<std::unique_ptr<FontEntry>> fonts_;

    enum class PathState { None, Open, Closed };
    bool takePath(QPainterPath& out); // the closed path, leaving none
    bool drawPath(bool stroke, bool fill);
    void pathLineTo(QPoint devFrom, QPoint devTo); // starts a figure where none is open
    bool pathShape(const QPainterPath& shape, bool closed);

    PathState path_ = PathState::None;
    std::unique_ptr<QPainterPath> pathData_;
    bool figureOpen_ = false;

    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QImage* image_ = nullptr;
    QPoint imageOrigin_;
    bool printing_ = false;
    bool rasterOps_ = false;
    // Whether the painter may hold clip data of ours (or its owner's): a
    // removal with none to remove costs nothing.
    bool painterClipped_ = true;
    int dpiX_ = 96, dpiY_ = 96;
    State s_;
    std::vector<State> saved_;
};

} // namespace kv
