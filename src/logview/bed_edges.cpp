// Soft, wavy bed edges: a sine-shaped strip cut out of a bed's region along
// one of its sides before the bed is filled.
#include "logview/bed_drawing.h"
#include "logview/bed_frame.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// Takes the resolution of the value axis, x in a vertical log, in whole multiples of 96 dpi and at
// least 1: 600 dpi gives 6, 144 dpi gives 1.
int axisFactor(const DC& dc, bool vertical) {
    return std::max(1, dc.getDeviceCaps(vertical ? DevCap::LogPixelsX : DevCap::LogPixelsY) / 96);
}
double round15(double v) {
    return std::round(v * 1e15) / 1e15;
}
} // namespace

// Gives a vector of length size * k along the line. dy and dx come without a sign, so it points
// towards larger x and y: dy 3, dx 4 and size 5 with k 1 give (4, 3).
void CLayerView::GetEdgeStep(DC& dc, double* sx, double* sy, int dy, int dx, int size) const {
    const int k = axisFactor(dc, IsVertical());
    const double theta = std::atan(double(dy) / double(dx == 0 ? 1 : dx));
    if (sx)
        *sx = round15(size * std::cos(theta) * k);
    if (sy)
        *sy = round15(size * std::sin(theta) * k);
}

namespace {
struct WaveSpec {
    int angleStep = 25;
    int spacingK = 1; // pixels per 96 dpi for the point spacing and the closing offsets
    bool toDevice = false;
    int T = 0; // the closing level of horizontal logs, types 1 and 2
};

// Builds the wave as an open run of points, closes it with two points off to one side and
// subtracts the polygon from the region. side picks the side that is cut away.
void cutWave(CLayerView& v, DC& dc, int x1, int y1, int x2, int y2, Region* region, double size,
             bool side, int type, const WaveSpec& w) {
    if (!region)
        return;
    int dy = 1, dx = 1;
    GetLineExtents(x1, y1, x2, y2, &dy, &dx);
    double sx = 0, sy = 0;
    v.GetEdgeStep(dc, &sx, &sy, dy, dx, int(std::trunc(size)));
    if (x2 < x1)
        sx = -sx;
    if (y2 < y1)
        sy = -sy;
    std::vector<QPoint> pts = WavePoints(x1, y1, x2, y2, sx, sy, size * w.spacingK, w.angleStep);
    // The strip is two sizes deep: size 2 with spacingK 1 gives e = 4, or -4 when side is false.
    int e = 2 * int(std::trunc(size)) * w.spacingK;
    if (!side)
        e = -e;
    const int f = 2 * e;
    if (v.IsVertical()) {
        // The end is closed before the start, so the outline runs round the strip; the other order
        // would cross it over.
        pts.emplace_back(x2 + e, y2);
        pts.emplace_back(x1 + e, y1);
    } else if (type == 1) {
        // Types 1 and 2 close at the fixed level T and not at a distance from the line, so the cut
        // runs out to that side of the layer.
        pts.emplace_back(x2 + f, w.T);
        pts.emplace_back(x1 + f, w.T);
    } else if (type == 2) {
        pts.emplace_back(x2 - f, w.T);
        pts.emplace_back(x1 - f, w.T);
    } else {
        pts.emplace_back(x2 - e, y2 + e);
        pts.emplace_back(x1 - e, y1 + e);
    }
    if (w.toDevice)
        dc.lpToDp(pts.data(), int(pts.size()));
    region->combine(*region, Region::polygon(pts, fill::Winding), rgn::Diff);
}

int closingLevel(const CLayerView& v, const Rect& layer, bool opposite) {
    bool top = v.m_bScaleAscending;
    if (opposite)
        top = !top;
    return top ? layer.top : layer.bottom;
}
} // namespace

// Regions of the profile are kept in the layer's logical units: the wave is
// cut in the units of the region it is given.
void CLayerView::CutWavyEdge(DC& dc, int x1, int y1, int x2, int y2, Region* region, double size,
                             bool side, bool logical, int type, bool opposite) {
    (void)logical;
    WaveSpec w;
    w.angleStep = 25;
    w.spacingK = axisFactor(dc, IsVertical());
    w.T = closingLevel(*this, m_rcLayer, opposite);
    cutWave(*this, dc, x1, y1, x2, y2, region, size, side, type, w);
}

void CLayerView::CutWavyEdgeDevice(DC& dc, int x1, int y1, int x2, int y2, Region* region,
                                   double size, bool side, bool logical, int type, bool opposite) {
    (void)logical;
    WaveSpec w;
    w.angleStep = 25;
    w.spacingK = axisFactor(dc, true);
    w.T = closingLevel(*this, m_rcLayerDevice, opposite);
    cutWave(*this, dc, x1, y1, x2, y2, region, size, side, type, w);
}

// A 20-degree step makes one wave 18 points long, against 14.4 at the 25 degrees of the other two
// cutters, so its curve is smoother. deviceTop affects only the closing level.
void CLayerView::CutFineWavyEdge(DC& dc, int x1, int y1, int x2, int y2, Region* region,
                                 double size, bool side, bool deviceTop, int type) {
    WaveSpec w;
    w.angleStep = 20;
    w.spacingK = axisFactor(dc, IsVertical());
    const Rect& layer = deviceTop ? m_rcLayerDevice : m_rcLayer;
    w.T = closingLevel(*this, layer, false);
    cutWave(*this, dc, x1, y1, x2, y2, region, size, side, type, w);
}

namespace {
// Waves the side at the scale's high end first, then the low side, unless the bed starts at the
// layer's low edge or is pattern filled.
void softEdges(CLayerView& v, DC& dc, Rect* bedIn, Region* region, bool toLogical, bool device) {
    if (!bedIn || !region)
        return;
    const bool vertical = v.IsVertical();
    const int k = std::max(1, dc.getDeviceCaps(vertical ? DevCap::LogPixelsX : DevCap::LogPixelsY) / 96);
    Rect b = toLogical ? dc.dpToLp(*bedIn) : *bedIn;
    b = b.normalized();
    const bool longEnough = (vertical ? b.height() : b.width()) >= 50 * k;
    const int depthDpi = std::max(1, dc.getDeviceCaps(vertical ? DevCap::LogPixelsY : DevCap::LogPixelsX));
    // The shorter side must measure 0.08 inch before an edge is waved: at 96 dpi 8 pixels pass and
    // 7 do not. A vertical log also asks for 50 * k along the depth, so short beds keep straight
    // edges.
    const double m = double(std::min(b.width(), b.height())) / depthDpi;
    // Equal scale ends count as ascending.
    const bool ascending =
        !(v.m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0) > v.m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0));
    const Rect layer = (device ? v.m_rcLayerDevice : v.m_rcLayer).normalized();
    const bool wide = m >= 0.08;
    auto wave = [&](int x1, int y1, int x2, int y2, bool side, bool opposite) {
        if (device)
            v.CutWavyEdgeDevice(dc, x1, y1, x2, y2, region, 2, side, false, -1, opposite);
        else
            v.CutWavyEdge(dc, x1, y1, x2, y2, region, 2, side, true, -1, opposite);
    };
    auto addBack = [&](const Rect& r) { region->combine(*region, Region::rect(r), rgn::Or); };
    if (vertical) {
        if (b.top >= b.bottom)
            return;
        if (ascending) {
            // The line lies 2 * k inside the right edge and the strip is 4 * k deep, so it reaches
            // past the edge and leaves no straight remnant of it.
            if (wide && longEnough)
                wave(b.right - 2 * k, b.top, b.right - 2 * k, b.bottom, true, false);
            if (b.left <= layer.left) {
                // A bed on the layer's low edge gets no wave there. Its first third is put back as
                // a full rectangle, which fills whatever the region lacked in it; a bed from 0 to
                // 90 gets 0 to 30.
                addBack(Rect(b.left, b.top, b.left + b.width() / 3, b.bottom - 1));
                return;
            }
            if (wide && !v.m_bPatternFill && longEnough)
                wave(b.left + 2 * k, b.top, b.left + 2 * k, b.bottom, false, true);
        } else {
            if (wide && longEnough)
                wave(b.left, b.top, b.left, b.bottom, false, false);
            if (b.right >= layer.right) {
                addBack(Rect(b.right - b.width() / 3, b.top, b.right, b.bottom - 1));
                return;
            }
            if (wide && !v.m_bPatternFill && longEnough)
                wave(b.right - 2 * k, b.top, b.right - 2 * k, b.bottom, true, true);
        }
        return;
    }
    // In a horizontal log an ascending scale has its high end at the top, so the waves run along
    // the top and bottom, and half the height is put back.
    if (ascending) {
        if (wide)
            wave(b.right, b.top + 2 * k, b.left, b.top + 2 * k, false, false);
        if (b.bottom >= layer.bottom) {
            addBack(Rect(b.left, b.bottom - b.height() / 2, b.right, b.bottom));
            return;
        }
        if (wide && !v.m_bPatternFill)
            wave(b.right, b.bottom - 2 * k, b.left, b.bottom - 2 * k, true, true);
    } else {
        if (wide)
            wave(b.right, b.bottom - 2 * k, b.left, b.bottom - 2 * k, true, false);
        if (b.top <= layer.top) {
            addBack(Rect(b.left, b.top, b.right, b.top + b.height() / 2));
            return;
        }
        if (wide && !v.m_bPatternFill)
            wave(b.right, b.top + 2 * k, b.left, b.top + 2 * k, false, true);
    }
}
} // namespace

// toLogical says that the bed arrives in device units and is converted on a copy; the region
// itself must be in logical units.
void CLayerView::CutSoftEdges(DC& dc, Rect* bed, Region* region, bool toLogical) {
    softEdges(*this, dc, bed, region, toLogical, false);
}

// The region must be in device units here, since the wave and the test against the layer's edge
// use m_rcLayerDevice.
void CLayerView::CutSoftEdgesDevice(DC& dc, Rect* bed, Region* region, bool toLogical) {
    softEdges(*this, dc, bed, region, toLogical, true);
}
