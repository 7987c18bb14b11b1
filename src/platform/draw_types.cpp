/*
 * Builds the drawing value types and does their rectangle and region arithmetic. Region shapes
 * first put their corners in order, give an empty region for a degenerate box, and leave the set
 * arithmetic to QRegion. RegionUnion collects pieces and merges them into one Region only when it
 * is read or cut, so its const readers change its mutable state.
 */
#include "platform/draw_types.h"

#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace kv {

Rect Rect::normalized() const {
    return Rect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom));
}

Rect Rect::intersected(const Rect& o) const {
    Rect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom));
    if (r.isEmpty())
        return Rect();
    return r;
}

// An empty operand is skipped rather than measured; otherwise an all-zero Rect would stretch the
// result to the origin.
Rect Rect::united(const Rect& o) const {
    if (isEmpty())
        return o;
    if (o.isEmpty())
        return *this;
    return Rect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom));
}

Pen makePen(int style, int width, ColorRef color) {
    return Pen{style, width, color};
}
Pen nullPen() {
    return Pen{ps::Null, 0, kBlack};
}
Brush solidBrush(ColorRef color) {
    Brush b;
    b.style = bs::Solid;
    b.color = color;
    return b;
}
Brush hatchBrush(int hatch, ColorRef color) {
    Brush b;
    b.style = bs::Hatched;
    b.color = color;
    b.hatch = hatch;
    return b;
}
Brush nullBrush() {
    Brush b;
    b.style = bs::Null;
    return b;
}
Brush patternBrush(const QImage& pattern) {
    Brush b;
    b.style = bs::Pattern;
    b.pattern = pattern;
    return b;
}

const std::uint8_t* hatchRows(int hatch) {
    static const std::uint8_t rows[6][8] = {
        {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // horizontal
        {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, // vertical
        {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}, // top left to bottom right
        {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, // top right to bottom left
        {0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7, 0xF7}, // cross
        {0x7F, 0xBE, 0xDD, 0xEB, 0xF7, 0xEB, 0xDD, 0xBE}, // diagonal cross
    };
    // An index outside the table's six rows falls back to the cross pattern, so the returned
    // pointer always has eight bytes behind it.
    if (hatch < 0 || hatch > 5)
        hatch = hs::Cross;
    return rows[hatch];
}

Region Region::rect(int l, int t, int r, int b) {
    Rect rc = Rect(l, t, r, b).normalized();
    if (rc.isEmpty())
        return Region();
    return Region(QRegion(rc.toQRect()));
}

Region Region::polygon(const QPoint* pts, int count, int fillMode) {
    if (!pts || count < 3)
        return Region();
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly[i] = pts[i];
    // Every mode other than Winding counts as alternate.
    return Region(QRegion(poly, fillMode == fill::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

// The polygons lie back to back in pts, so the counts must not add up to more points than the
// caller holds. A polygon of fewer than three points adds nothing, but its points are still
// stepped over.
Region Region::polyPolygon(const QPoint* pts, const int* counts, int polygons, int fillMode) {
    QRegion acc;
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        Region one = polygon(pts + at, counts[i], fillMode);
        // Overlapping polygons of one region follow the fill rule: alternate
        // toggles, winding joins.
        acc = fillMode == fill::Winding ? acc.united(one.qregion()) : acc.xored(one.qregion());
        at += counts[i];
    }
    return Region(acc);
}

Region Region::ellipse(int l, int t, int r, int b) {
    Rect rc = Rect(l, t, r, b).normalized();
    if (rc.isEmpty())
        return Region();
    return Region(QRegion(rc.toQRect(), QRegion::Ellipse));
}

Region Region::roundRect(int l, int t, int r, int b, int ew, int eh) {
    Rect rc = Rect(l, t, r, b).normalized();
    if (rc.isEmpty())
        return Region();
    // ew and eh are whole ellipse sizes, not radii. For a 100 by 50 box with ew 20 and eh 10, the
    // bars cover x 10 to 90 and y 5 to 45, and each corner holds a 20 by 10 ellipse.
    const int w = std::min(std::abs(ew), rc.width()), h = std::min(std::abs(eh), rc.height());
    if (w < 2 || h < 2)
        return rect(rc);
    // The two cross bars and an ellipse in each corner.
    QRegion acc(QRect(rc.left + w / 2, rc.top, rc.width() - 2 * (w / 2), rc.height()));
    acc = acc.united(QRect(rc.left, rc.top + h / 2, rc.width(), rc.height() - 2 * (h / 2)));
    const QRect corners[4] = {QRect(rc.left, rc.top, w, h), QRect(rc.right - w, rc.top, w, h),
                              QRect(rc.left, rc.bottom - h, w, h),
                              QRect(rc.right - w, rc.bottom - h, w, h)};
    for (const QRect& c : corners)
        acc = acc.united(QRegion(c, QRegion::Ellipse));
    return Region(acc);
}

const Region& RegionUnion::region() const {
    if (pending_.empty())
        return whole_;
    // Pairwise, so every union joins pieces of about the same size.
    while (pending_.size() > 1) {
        // Five pieces shrink to 3, 2 and then 1. An odd last piece moves down unmerged, and the
        // out != i test avoids moving a piece onto itself.
        size_t out = 0;
        for (size_t i = 0; i < pending_.size(); i += 2) {
            if (i + 1 < pending_.size())
                pending_[i].combine(pending_[i], pending_[i + 1], rgn::Or);
            if (out != i)
                pending_[out] = std::move(pending_[i]);
            ++out;
        }
        pending_.resize(out);
    }
    whole_.combine(whole_, pending_.front(), rgn::Or);
    pending_.clear();
    return whole_;
}

void RegionUnion::subtract(const Region& r) {
    // Pieces added earlier must be merged first, or they would escape the cut. Pieces added later
    // are not cut.
    region();
    whole_.combine(whole_, r, rgn::Diff);
}

// The target may also be an operand, as RegionUnion does, because QRegion computes the result
// before it is assigned. An unknown op leaves the region unchanged and returns Error.
int Region::combine(const Region& a, const Region& b, int op) {
    switch (op) {
    case rgn::And:
        r_ = a.r_.intersected(b.r_);
        break;
    case rgn::Or:
        r_ = a.r_.united(b.r_);
        break;
    case rgn::Xor:
        r_ = a.r_.xored(b.r_);
        break;
    case rgn::Diff:
        r_ = a.r_.subtracted(b.r_);
        break;
    case rgn::Copy:
        r_ = a.r_;
        break;
    default:
        return rgn::Error;
    }
    return kind();
}

int Region::kind() const {
    if (r_.isEmpty())
        return rgn::NullRegion;
    return r_.rectCount() == 1 ? rgn::Simple : rgn::Complex;
}

} // namespace kv
