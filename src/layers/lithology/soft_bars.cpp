/*
 * Finishes the ends of a soft-edged bar in two calls around the caller's fill: the first adds a
 * square piece to the fill region at a zero end on the layer's edge, the second draws thin lines
 * inside the bar's ends. Positions go through BedFrame along the value axis, so one body serves
 * vertical and horizontal logs.
 */
#include "layers/lithology/soft_bars.h"

#include "logview/bed_frame.h"
#include "logview/layer_view.h"

#include <algorithm>
#include <cstdlib>

using namespace kv;
using kv::logview::BedFrame;

namespace kv::lithology {

void DrawSoftBarEnds(CLayerView& view, DC& dc, const Rect& span, Region* bar, int zero, int valueEnd, bool strokes) {
    if (zero == valueEnd || !bar)
        return;
    const bool vertical = view.IsVertical();
    const BedFrame f(vertical, true);
    const int s = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const int dir = valueEnd > zero ? 1 : -1;
    const bool zeroOnEdge = zero <= f.v0(view.m_rcLayer) || zero >= f.v1(view.m_rcLayer);
    if (!strokes) {
        // A zero end on the layer's edge is square: a third of the bar (half in horizontal logs).
        if (zeroOnEdge) {
            // For zero 10 and valueEnd 100 in a vertical log, part is 30 and the square spans 10
            // to 40. With zero 100 and valueEnd 10 it spans 70 to 100; min and max keep v0 below
            // v1.
            const int part = std::abs(valueEnd - zero) / (vertical ? 3 : 2);
            Rect sq = span;
            f.setV0(sq, std::min(zero, zero + dir * part));
            f.setV1(sq, std::max(zero, zero + dir * part));
            bar->combine(*bar, Region::rect(sq), rgn::Or);
        }
        return;
    }
    const int dpi = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX));
    const int smaller = std::min(std::abs(span.width()), std::abs(span.height()));
    if (smaller * 100 < 8 * dpi || std::abs(f.d1(span) - f.d0(span)) < 50 * s)
        return;
    const Pen old = dc.selectPen(makePen(ps::Solid, 1, kBlack));
    auto stroke = [&](int at) {
        const QPoint p0 = f.pt(f.d0(span) + 2 * s, at), p1 = f.pt(f.d1(span) - 2 * s, at);
        dc.moveTo(p0.x(), p0.y());
        dc.lineTo(p1.x(), p1.y());
    };
    stroke(valueEnd - dir * 2 * s);
    if (!zeroOnEdge)
        stroke(zero + dir * 2 * s);
    dc.selectPen(old);
}

} // namespace kv::lithology
