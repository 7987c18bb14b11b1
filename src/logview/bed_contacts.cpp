// Shaping of profile beds where they meet the bed drawn before them: rounded
// corners of small steps, concave fillets of large ones, and the contact-zone
// rectangles those shapes are cut from.
#include "app/kelvane_doc.h"
#include "logview/bed_frame.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace kv;
using namespace kv::logview;

// Returns the layer to the state before its first bed. DrawContacts reads -99 as no previous edge,
// and shapeContact reads -1 as no extent and an empty m_rcPrevBed as no neighbour, so the first
// bed drawn after this call gets no contact shape.
void CLayerView::ResetBedState() {
    m_nPrevHighEdge = m_nPrevLowEdge = -99;
    m_nPrevExtent = m_nPrevFiningExtent = -1;
    m_bPrevCoarsening = m_bPrevFining = false;
    m_rcPrevBed = Rect();
    for (Region* r : {&m_rgnPrevBed, &m_rgnTrend, &m_rgnOutside, &m_rgnInner,
                      &m_rgnSurface, &m_rgnSurfaceKept, &m_rgnContactBand})
        *r = Region();
    m_rgnAllBeds.clear();
    m_rcContactBed = m_rcOverlayBed = m_rcOverlayBox = Rect();
}

int CLayerView::GetTextureExtent(const CBufferDataObject*, double*, double*, double*, double*) {
    return -1;
}

int CLayerView::GetGrainSizeExtent(const CBufferDataObject*, double*, double*, double*, double*) {
    return -1;
}

bool CLayerView::IsDepthDisplayable(double md) const {
    return m_pDoc ? m_pDoc->IsDepthConvertible(GetLayerWellId(), md) : true;
}

// ---- contact-zone rectangles ---------------------------------------------------

namespace {
// Gives the rectangle beside a contact in which a corner is filled. shapeContact passes the bed
// being drawn as A and the bed before it as B. start is the low side; inside means B does not
// reach past A on that side, so the open corner lies against B, otherwise against A. s limits the
// reach of the zone, and the halves of a width or height stop it at the middle of a bed, unless
// edgeMode opens it to the layer's edge.
Rect contactZone(const Rect& layer, bool vertical, bool ascending, bool edgeMode, Rect A, Rect B,
                 int s, bool start, bool inside) {
    A = A.normalized();
    B = B.normalized();
    const bool P = ascending;
    auto midX = [](const Rect& r) { return r.left + (r.right - r.left) / 2; };
    auto midY = [](const Rect& r) { return r.top + (r.bottom - r.top) / 2; };
    Rect o;
    if (start && inside) {
        if (vertical && P)
            o = Rect(B.left - s, std::max(B.top + 2, B.bottom - s),
                     std::min(B.left + (B.right - B.left) / 2, B.left + s), B.bottom);
        else if (vertical)
            o = Rect(std::max(B.right - s, B.right - (B.right - B.left) / 2),
                     std::max(B.top + 2, B.bottom - s), edgeMode ? layer.right : B.right + s,
                     B.bottom);
        else if (P)
            o = Rect(std::max(B.right - (B.right - B.left) / 2, B.right - s),
                     std::max(A.top, B.bottom - (B.bottom - B.top) / 2), A.left,
                     std::min(B.bottom + s, A.bottom));
        else
            o = Rect(std::max(B.right - (B.right - B.left) / 2, B.right - s),
                     std::max(A.top, B.top - s), A.left,
                     std::min(B.top + (B.bottom - B.top) / 2, A.bottom));
    } else if (start) {
        if (vertical && P)
            o = Rect(A.left - s, A.top, std::min(A.left + (A.right - A.left) / 2, A.left + s),
                     std::min(A.top + s, A.bottom - 2));
        else if (vertical)
            o = Rect(std::max(A.right - s, A.right - (A.right - A.left) / 2), A.top, A.right + s,
                     std::min(A.top + s, A.bottom - 2));
        else if (P)
            o = Rect(A.left, A.bottom - s, std::min(A.left + s, A.right - (A.right - A.left) / 2),
                     std::min(A.bottom + s, B.bottom));
        else
            o = Rect(A.left, std::max(B.top, A.top - s),
                     std::min(A.left + s, A.right - (A.right - A.left) / 2),
                     std::min(A.top + (A.bottom - A.top) / 2, A.top + s));
    } else if (inside) {
        // In a vertical ascending log, A (0, 100, 100, 200), B (0, 0, 60, 100) and s 15 give (30,
        // 85, 75, 100), the open corner above the wider bed A. In edge mode the left side moves
        // out to the layer's left.
        if (vertical && P)
            o = Rect(edgeMode ? layer.left : midX(B), std::max(B.top + 2, B.bottom - s),
                     std::min(B.right + s, A.right), B.bottom);
        else if (vertical)
            o = Rect(std::max(A.left, B.left - s), std::max(B.top + 2, B.bottom - s),
                     edgeMode ? layer.right : midX(B), B.bottom);
        else if (P)
            o = Rect(std::max(B.left + 2, B.right - s), std::max(A.top, B.top - s), B.right - 2,
                     edgeMode ? layer.bottom : B.bottom - (B.bottom - B.top) / 2);
        else
            o = Rect(std::max(B.left + 2, B.right - s), edgeMode ? layer.top : midY(B),
                     B.right - 2, std::min(B.bottom + s, A.bottom));
    } else {
        if (vertical && P)
            o = Rect(edgeMode ? layer.left : A.right - (A.right - A.left) / 2, A.top, A.right + s,
                     std::min(A.top + s, A.bottom - 2));
        else if (vertical)
            o = Rect(A.left - s, A.top, edgeMode ? layer.right : A.right - (A.right - A.left) / 2,
                     std::min(A.top + s, A.bottom - 2));
        else if (P)
            o = Rect(A.left, std::max(B.top, A.top - s), std::min(A.left + s, A.right - 2),
                     edgeMode ? layer.bottom : A.bottom - (A.bottom - A.top) / 2);
        else
            o = Rect(A.left, edgeMode ? layer.top : midY(A), std::min(A.left + s, A.right - 2),
                     std::min(A.bottom + s, B.bottom));
    }
    return o;
}
} // namespace

Rect* CLayerView::GetContactZoneRect(DC&, Rect* out, const Rect& a, const Rect& b, int size,
                                     bool start, bool inside) {
    if (!out)
        return nullptr;
    *out = contactZone(m_rcLayer, IsVertical(), m_bScaleAscending, m_bPatternFill && !m_bSolidFill,
                       a, b, size, start, inside);
    return out;
}

Rect* CLayerView::GetContactZoneRectDevice(DC&, Rect* out, const Rect& a, const Rect& b, int size,
                                           bool start, bool inside) {
    if (!out)
        return nullptr;
    *out = contactZone(m_rcLayerDevice, IsVertical(), m_bScaleAscending,
                       m_bPatternFill && !m_bSolidFill, a, b, size, start, inside);
    return out;
}

// ---- contacts ---------------------------------------------------------------------

void CLayerView::DrawContacts(DC& dc, Region* bed, Rect& rect, bool highSide, bool logical) {
    // The drawers take rect by reference; putting the copy back leaves the caller's rectangle
    // unchanged whichever of them ran.
    const Rect entry = rect;
    if (highSide && m_nPrevHighEdge != -99) {
        if (logical)
            DrawHighSideContact(dc, bed, rect);
        else
            DrawHighSideContactDevice(dc, bed, rect);
    } else if (!highSide && m_nPrevLowEdge != -99) {
        if (logical)
            DrawLowSideContact(dc, bed, rect);
        else
            DrawLowSideContactDevice(dc, bed, rect);
    }
    rect = entry;
}

namespace {
// Divisions of the value scale for the rounded corner; 0 or less: none.
int scaleDivisions(const CLogLayerSet& l) {
    // A cycle count other than 0 is used as it stands, even a negative one, which shapeContact
    // takes as no rounding. At 0 the count comes from the scale range and an increment: 0 to 150
    // with an increment of 10 gives 15.
    int d = int(std::trunc(l.m_X_GRID_CYCLE.GetValue(0)));
    if (d != 0)
        return d;
    const double a = l.m_X_GRID_LEFT_SCALE.GetValue(0), b = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    double per = 1;
    for (const CNumberText* c : {&l.m_X_INC_CYCLE, &l.m_X_MINOR_CYCLE, &l.m_X_MAJOR_CYCLE})
        if (!c->IsNull()) {
            per = c->GetValue(0);
            break;
        }
    if (per == 0)
        return 0;
    const double v = (std::max(a, b) - std::min(a, b)) / per;
    // The bound keeps the conversion to int defined; a huge or non-finite quotient counts as no
    // divisions.
    return std::isfinite(v) && std::fabs(v) < 1e9 ? int(std::trunc(v)) : 0;
}
} // namespace

// One contact shape; high: on the scale's high side, device: bed region in device units.
static void shapeContact(CLayerView& v, DC& dc, Region* bed, const Rect& rectIn, bool high,
                         bool device) {
    if (!bed)
        return;
    const BedFrame f(v.IsVertical(), v.m_bScaleAscending);
    const int s = DpiFactorX(dc);
    const int dir = high ? 1 : -1; // outwards on this side
    // Rectangles and single values are brought to the units of the bed region before they are
    // compared. The recorded previous bed and its edges pass through here too, so they are
    // expected in logical units.
    auto toDev = [&](const Rect& r) { return device ? dc.lpToDp(r).normalized() : r.normalized(); };
    auto conv = [&](int value) { return device ? f.valueOf(dc.lpToDp(f.pt(0, value))) : value; };

    if (!high && v.m_bPatternFill)
        return;
    Rect bedR = toDev(rectIn);
    if (bedR.isEmpty() || v.m_rcPrevBed.normalized().isEmpty())
        return;
    if (high && v.m_nPrevFiningExtent != -1)
        f.setHigh(bedR, conv(v.m_nPrevFiningExtent));
    // This changes the layer's own record, not a copy, and the change stays even if a later test
    // returns without a shape. It must come before nb and prevEdge are read, since both take the
    // new edge from it.
    if (high && v.m_bPrevCoarsening && v.m_nPrevExtent >= 0) {
        // The previous bed ended at its trend end: shape against that.
        f.setHigh(v.m_rcPrevBed, v.m_nPrevExtent);
        v.m_nPrevHighEdge = v.m_nPrevExtent;
    }
    Rect nb = toDev(v.m_rcPrevBed);
    // The copies are widened by one unit at both depth ends, so beds that just touch still
    // overlap: 0..100 and 100..200 become -1..101 and 99..201. The value axis is not widened.
    Rect nbx = nb, bdx = bedR;
    f.setD0(nbx, f.d0(nbx) - 1);
    f.setD1(nbx, f.d1(nbx) + 1);
    f.setD0(bdx, f.d0(bdx) - 1);
    f.setD1(bdx, f.d1(bdx) + 1);
    if (!nbx.intersects(bdx))
        return;
    const int prevEdge = conv(high ? v.m_nPrevHighEdge : v.m_nPrevLowEdge);
    const int bedEdge = high ? f.high(bedR) : f.low(bedR);
    // edge is the less far-reaching of the two edges, where the corner sits. On an ascending
    // vertical log, high edges at 60 for the previous bed and 100 for this one give edge 60, step
    // 40 and inside true. Equal edges also count as inside.
    const int edge = f.beyond(prevEdge, bedEdge, dir) ? bedEdge : prevEdge;
    const int step = std::abs(prevEdge - bedEdge);
    const bool inside = !f.beyond(prevEdge, bedEdge, dir);
    if (high) {
        if (step > 10 * s && v.m_nPrevExtent >= 0 &&
            f.beyond(prevEdge, conv(v.m_nPrevExtent), 1) && inside)
            return;
        if (step <= 0 && v.m_bPrevFining)
            return;
    } else {
        const Rect& layer = device ? v.m_rcLayerDevice : v.m_rcLayer;
        if (f.vLen(nb) < 10 * s || bedR.width() < 10 * s)
            return;
        const int layerLow = f.low(layer.normalized());
        if (!f.beyond(f.high(nb), layerLow, 1))
            return; // the neighbour lies wholly beyond the layer's low edge
    }
    const int cd = f.d0(bedR); // the corner on the bed's top
    if (step < 10 * s) {
        const int div = scaleDivisions(*v.m_pLayer);
        if (div <= 0)
            return;
        const Rect& layer = (device || !high) ? v.m_rcLayerDevice : v.m_rcLayer;
        const int size = f.vLen(layer.normalized());
        // A layer 300 wide with 10 divisions gives 1.25 * 30 = 37.5, cut to 37 and multiplied by
        // s; the cap of 40 applies before s. The next line holds the radius to half the shortest
        // side of either bed, so a side of one unit gives 0 and no shape.
        int r = std::min(int(std::trunc(1.25 * (size / div))), 40) * s;
        r = std::min(r, std::min(std::min(f.dLen(bedR), f.dLen(nb)), std::min(f.vLen(bedR), f.vLen(nb))) / 2);
        if (r <= 0)
            return;
        // The centre lies one radius inwards, so the ellipse just reaches edge: edge 60 and r 10
        // on an ascending high side give 40..60.
        const int cv = edge - dir * f.hs * r; // into the bed
        int vLow = cv - f.hs * r, vHigh = cv + f.hs * r;
        // A small ellipse is stretched to the middle of whichever bed has its middle nearer the
        // low end, so on the high side it becomes a long flat cap and not a small bump.
        if (r < 10 * s) {
            const int mb = (f.v0(bedR) + f.v1(bedR)) / 2, mn = (f.v0(nb) + f.v1(nb)) / 2;
            vLow = f.beyond(mb, mn, -1) ? mb : mn;
        }
        if (!high && !device && v.m_nPrevFiningExtent != -1 && v.m_bPrevCoarsening &&
            f.beyond(vHigh, v.m_nPrevFiningExtent, 1))
            vHigh = v.m_nPrevFiningExtent;
        const Rect box = f.make(cd - r, cd + r, vLow, vHigh);
        Region e = Region::ellipse(box.left, box.top, box.right, box.bottom);
        bed->combine(*bed, e, rgn::Or);
        return;
    }
    // The high side has two fixed radii, while the low side follows the step up to 30 * s. At s =
    // 1 a step of 20 gives 15 on the high side and 21 on the low side; from 30 on both use 20.
    int r;
    if (high)
        r = step < 30 * s ? 15 * s : 20 * s;
    else if (device)
        r = step < 30 * s ? (step + 1) * s : 20 * s;
    else
        r = step < 30 * s ? step + s : 20 * s;
    // The centre lies in the open corner, 4 * s nearer to both edges than the radius, so the
    // ellipse overlaps them. On an ascending vertical log with edge 60, contact depth 100, r 15, s
    // 1 and inside true, the centre is at value 71 and depth 89, and the ellipse spans 56..86 by
    // 74..104.
    const int cv = edge + dir * f.hs * (r - 4 * s);
    const int cdd = cd + (inside ? -(r - 4 * s) : (r - 4 * s));
    const Rect eb = f.make(cdd - r, cdd + r, cv - r, cv + r);
    // Taking the ellipse and both beds away from the zone leaves the sliver between the curve and
    // the corner, which is the fillet the bed gains.
    Region covered = Region::ellipse(eb.left, eb.top, eb.right, eb.bottom);
    covered.combine(covered, v.m_rgnPrevBed, rgn::Or);
    covered.combine(covered, *bed, rgn::Or);
    Rect zone = f.make(cd - r, cd + r, edge - r, edge + r);
    if (device)
        v.GetContactZoneRectDevice(dc, &zone, bedR, nb, r, !high, inside);
    else
        v.GetContactZoneRect(dc, &zone, bedR, nb, r, !high, inside);
    // On the low side the zone's high end is replaced by a bed's high edge: the farther one in a
    // vertical log, the nearer one in a horizontal log. With hs at 1, edges 60 and 100 give 100 or
    // 60. The move can turn the rectangle over, hence the normalizing.
    if (!high) {
        const int hb = f.high(bedR), hn = f.high(nb);
        const bool bedFarther = f.beyond(hb, hn, 1);
        const int side = f.vertical ? (bedFarther ? hb : hn) : (bedFarther ? hn : hb);
        f.setHigh(zone, side);
        zone = zone.normalized();
    }
    Region add;
    add.combine(Region::rect(zone), covered, rgn::Diff);
    bed->combine(*bed, add, rgn::Or);
}

void CLayerView::DrawHighSideContact(DC& dc, Region* bed, Rect& rect) {
    shapeContact(*this, dc, bed, rect, true, false);
}
void CLayerView::DrawLowSideContact(DC& dc, Region* bed, Rect& rect) {
    shapeContact(*this, dc, bed, rect, false, false);
}
void CLayerView::DrawHighSideContactDevice(DC& dc, Region* bed, Rect& rect) {
    shapeContact(*this, dc, bed, rect, true, true);
}
void CLayerView::DrawLowSideContactDevice(DC& dc, Region* bed, Rect& rect) {
    shapeContact(*this, dc, bed, rect, false, true);
}
