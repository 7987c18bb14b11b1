/*
 * Keeps the numbered drawing objects of a metafile and draws its bitmaps. Records fill slots
 * through placeLowest or place, at returns the object for selectMetaObject, and remove frees its
 * slot for placeLowest to use again.
 */
#include "platform/metafile_common.h"

#include <algorithm>
#include <cmath>

namespace kv {

bool MetaObjectTable::placeLowest(MetaObject o) {
    for (MetaObject& s : slots_)
        if (s.kind == MetaObject::Free) {
            s = std::move(o);
            return true;
        }
    return false;
}

bool MetaObjectTable::place(std::uint32_t index, MetaObject o) {
    if (index >= slots_.size())
        return false;
    slots_[index] = std::move(o);
    return true;
}

const MetaObject* MetaObjectTable::at(std::uint32_t index) const {
    if (index >= slots_.size() || slots_[index].kind == MetaObject::Free)
        return nullptr;
    return &slots_[index];
}

void MetaObjectTable::remove(std::uint32_t index) {
    if (index < slots_.size())
        slots_[index] = MetaObject();
}

void selectMetaObject(DC& dc, const MetaObject& o) {
    switch (o.kind) {
    case MetaObject::PenObj:
        dc.selectPen(o.pen);
        break;
    case MetaObject::BrushObj:
        dc.selectBrush(o.brush);
        break;
    case MetaObject::FontObj:
        dc.selectFont(o.font);
        break;
    default:
        break;
    }
}

void metaBlit(DC& dc, const Dib& dib, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
              std::uint32_t rop, bool sourceFromBottom) {
    // An operation that ignores the source becomes a pattern fill, before the size test, so an
    // empty source does not stop it.
    if (!ropUsesSource(rop)) {
        dc.patBlt(x, y, w, h, rop);
        return;
    }
    if (ws == 0 || hs == 0 || w == 0 || h == 0)
        return;
    long long top = ys;
    // In a bitmap 100 rows high, 20 rows starting 10 from the bottom begin at row 70 from the top.
    if (sourceFromBottom && dib.bottomUp)
        top = (long long)dib.image.height() - ys - hs;
    long long sx = xs, sw = ws, sh = hs, dx = x, dy = y, dw = w, dh = h;
    // Negative source extents are passed on unclipped. Otherwise, a source from -10, 100 wide,
    // drawn 200 wide has factor 2: the destination moves right by 20 and shrinks to 180.
    if (sw > 0 && sh > 0) {
        // Keep the source inside the bitmap, the destination shrinking with it.
        const long long l = std::max(sx, 0LL), t = std::max(top, 0LL);
        const long long r = std::min(sx + sw, (long long)dib.image.width());
        const long long b = std::min(top + sh, (long long)dib.image.height());
        if (r <= l || b <= t)
            return;
        const double fx = double(dw) / double(sw), fy = double(dh) / double(sh);
        dx += std::llround((l - sx) * fx);
        dy += std::llround((t - top) * fy);
        dw = std::llround((r - l) * fx);
        dh = std::llround((b - t) * fy);
        sx = l, top = t, sw = r - l, sh = b - t;
    }
    // Limits the wide sums to 2^28 either way, so that the conversion to int cannot overflow.
    auto fit = [](long long v) { return int(std::clamp(v, -(1LL << 28), 1LL << 28)); };
    dc.stretchImage(fit(dx), fit(dy), fit(dw), fit(dh), dib.image, fit(sx), fit(top), fit(sw),
                    fit(sh), rop);
}

} // namespace kv
