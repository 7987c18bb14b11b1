#pragma once
// The two axes of bed drawing: depth (y in a vertical log, x in a horizontal
// one) and value (the other), with the side of the value scale's high end.
#include "platform/dc.h"

#include <algorithm>

#include <QPoint>

namespace kv::logview {

struct BedFrame {
    bool vertical = true;
    // +1 when the scale's high end lies towards larger coordinates: the right
    // of an ascending vertical log, the bottom of a descending horizontal one.
    int hs = 1;

    BedFrame(bool vert, bool ascending) : vertical(vert), hs(vert == ascending ? 1 : -1) {}

    int d0(const Rect& r) const { return vertical ? r.top : r.left; }
    int d1(const Rect& r) const { return vertical ? r.bottom : r.right; }
    int v0(const Rect& r) const { return vertical ? r.left : r.top; }
    int v1(const Rect& r) const { return vertical ? r.right : r.bottom; }
    int dLen(const Rect& r) const { return d1(r) - d0(r); }
    int vLen(const Rect& r) const { return v1(r) - v0(r); }
    int high(const Rect& r) const { return hs > 0 ? v1(r) : v0(r); }
    int low(const Rect& r) const { return hs > 0 ? v0(r) : v1(r); }
    void setD0(Rect& r, int v) const { (vertical ? r.top : r.left) = v; }
    void setD1(Rect& r, int v) const { (vertical ? r.bottom : r.right) = v; }
    void setV0(Rect& r, int v) const { (vertical ? r.left : r.top) = v; }
    void setV1(Rect& r, int v) const { (vertical ? r.right : r.bottom) = v; }
    void setHigh(Rect& r, int v) const { hs > 0 ? setV1(r, v) : setV0(r, v); }
    void setLow(Rect& r, int v) const { hs > 0 ? setV0(r, v) : setV1(r, v); }
    // a lies beyond b towards the high end (dir +1) or the low end (dir -1).
    bool beyond(int a, int b, int dir) const { return (a - b) * hs * dir > 0; }
    QPoint pt(int d, int v) const { return vertical ? QPoint(v, d) : QPoint(d, v); }
    // The rectangle spanning depths da..db and values va..vb (any order).
    Rect make(int da, int db, int va, int vb) const {
        return (vertical ? Rect(va, da, vb, db) : Rect(da, va, db, vb)).normalized();
    }
    int valueOf(QPoint p) const { return vertical ? p.x() : p.y(); }
    int depthOf(QPoint p) const { return vertical ? p.y() : p.x(); }
};

// Pixels per 96-dpi pixel along x.
inline int DpiFactorX(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}
// A logical region as the device pixels it covers.
inline Region RegionToDevice(const DC& dc, Region r) {
    const QPoint o = dc.lpToDp(QPoint(0, 0));
    r.offset(o.x(), o.y());
    return r;
}
// a modulo m in 0 .. m - 1.
inline int FloorMod(long long a, int m) {
    if (m <= 0)
        return 0;
    const long long r = a % m;
    return int(r < 0 ? r + m : r);
}
// Puts back the clip region a drawing step replaced (none when there was none).
inline void RestoreClip(DC& dc, bool had, const Region& old) {
    dc.selectClipRgn(had ? &old : nullptr);
}
class ClipGuard {
public:
    explicit ClipGuard(DC& dc) : dc_(dc) { had_ = dc.getClipRgn(old_); }
    ~ClipGuard() { RestoreClip(dc_, had_, old_); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

private:
    DC& dc_;
    Region old_;
    bool had_ = false;
};

} // namespace kv::logview
