#pragma once
// Plain value types shared by the device context, the metafile code and the
// drawing code above them: colours stored as 0x00BBGGRR (the form the
// database keeps), rectangles that exclude their right and bottom edges,
// pens, brushes, fonts and regions.
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <vector>

namespace kv {

// ---- colours -------------------------------------------------------------
using ColorRef = std::uint32_t;

constexpr ColorRef RGB(int r, int g, int b) {
    return ColorRef(std::uint8_t(r)) | (ColorRef(std::uint8_t(g)) << 8) |
           (ColorRef(std::uint8_t(b)) << 16);
}
constexpr int GetRValue(ColorRef c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(ColorRef c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(ColorRef c) {
    return int((c >> 16) & 0xFF);
}
// Qt's 0xAARRGGBB with full alpha.
constexpr std::uint32_t toQRgb(ColorRef c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}
constexpr ColorRef fromQRgb(std::uint32_t argb) {
    return RGB(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
}

constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kWhite = RGB(255, 255, 255);

// ---- geometry ------------------------------------------------------------
// A rectangle in the platform's sense: left and top inside, right and bottom
// outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr QPoint topLeft() const { return {left, top}; }
    constexpr QPoint bottomRight() const { return {right, bottom}; }
    constexpr QPoint center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    void offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void inflate(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    Rect normalized() const;
    // Intersection; an empty result is all zero, as the platform gives it.
    Rect intersected(const Rect& o) const;
    bool intersects(const Rect& o) const { return !intersected(o).isEmpty(); }
    Rect united(const Rect& o) const;
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    static Rect fromQRect(const QRect& r) {
        return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// ---- drawing objects -----------------------------------------------------
namespace ps {
constexpr int Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5, InsideFrame = 6;
}
namespace bs {
constexpr int Solid = 0, Null = 1, Hatched = 2, Pattern = 3;
}
namespace hs {
constexpr int Horizontal = 0, Vertical = 1, FDiagonal = 2, BDiagonal = 3, Cross = 4, DiagCross = 5;
}

struct Pen {
    int style = ps::Solid;
    int width = 0; // logical units; 0 is one device pixel
    ColorRef color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    int style = bs::Solid;
    ColorRef color = kWhite;
    int hatch = hs::Horizontal;
    // Pattern brushes: a one-bit image draws its 0 bits in the text colour and
    // its 1 bits in the background colour; any other image draws as it is.
    QImage pattern;
};

struct Font {
    int height = 0;     // logical; < 0 character height, > 0 cell height, 0 default
    int width = 0;      // average character width, 0 for the natural width
    int escapement = 0; // tenths of a degree, counter-clockwise
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int pitchAndFamily = 0;
    QString faceName = QStringLiteral("Arial");
};

Pen makePen(int style, int width, ColorRef color);
Brush solidBrush(ColorRef color);
Brush hatchBrush(int hatch, ColorRef color);
Brush nullBrush();
Brush patternBrush(const QImage& pattern);
Pen nullPen();

// The 8 x 8 pattern of a hatch style, rows top to bottom, most significant
// bit leftmost, a clear bit drawn.
const std::uint8_t* hatchRows(int hatch);

// ---- regions -------------------------------------------------------------
namespace rgn {
constexpr int And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5;
// Results of region calls.
constexpr int Error = 0, NullRegion = 1, Simple = 2, Complex = 3;
} // namespace rgn
namespace fill {
constexpr int Alternate = 1, Winding = 2;
}

class Region {
public:
    Region() = default;
    explicit Region(const QRegion& r) : r_(r) {}
    static Region rect(int l, int t, int r, int b);
    static Region rect(const Rect& r) { return rect(r.left, r.top, r.right, r.bottom); }
    static Region polygon(const QPoint* pts, int count, int fillMode);
    static Region polygon(const std::vector<QPoint>& pts, int fillMode) {
        return polygon(pts.data(), int(pts.size()), fillMode);
    }
    static Region polyPolygon(const QPoint* pts, const int* counts, int polygons, int fillMode);
    static Region ellipse(int l, int t, int r, int b);
    // A rectangle with corners rounded by ellipses of ew by eh.
    static Region roundRect(int l, int t, int r, int b, int ew, int eh);

    // Sets this region to a (op) b; returns the region kind.
    int combine(const Region& a, const Region& b, int op);
    bool contains(int x, int y) const { return r_.contains(QPoint(x, y)); }
    bool rectInRegion(const Rect& r) const { return !r.isEmpty() && r_.intersects(r.toQRect()); }
    Rect box() const { return Rect::fromQRect(r_.boundingRect()); }
    int kind() const;
    bool isEmpty() const { return r_.isEmpty(); }
    void offset(int dx, int dy) { r_.translate(dx, dy); }
    const QRegion& qregion() const { return r_; }
    friend bool operator==(const Region& a, const Region& b) { return a.r_ == b.r_; }

private:
    QRegion r_;
};

// A region grown piece by piece over a whole paint. Uniting each piece into
// one region as it comes costs more with every piece (the region of wavy beds
// holds a rectangle a scan line); pieces wait here and are united pairwise
// when the region is read, so growing by n pieces stays near n log n.
class RegionUnion {
public:
    void add(const Region& r) {
        if (!r.isEmpty())
            pending_.push_back(r);
    }
    void subtract(const Region& r);
    void clear() {
        whole_ = Region();
        pending_.clear();
    }
    const Region& region() const;
    bool isEmpty() const { return region().isEmpty(); }
    bool contains(int x, int y) const { return region().contains(x, y); }
    Rect box() const { return region().box(); }

private:
    mutable Region whole_;
    mutable std::vector<Region> pending_;
};

} // namespace kv
