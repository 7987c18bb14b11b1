// The texture profile of a bed: its outline across the layer from the bed's
// values and trend, its soft edges and contacts, and its fill, keeping what
// the next bed's contacts are shaped against.
#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

// Tiles the symbol's pattern over the region (logical units) with a tile
// corner at `origin`, inside whatever clip the context already has.
void CLayerView::FillPatternAligned(DC& dc, CSymbol& symbol, const Region& region, QPoint origin) {
    if (region.isEmpty())
        return;
    // Printed in mode 2 the tiles play the metafile (no bitmap is rendered).
    const int drawingMode = docx::SymbolDrawingMode(m_pDoc, dc.isPrinting() || m_bPrintPass);
    // Prepared for the current scale, mode and colours before the flag, the images and the tile
    // size of the symbol are read below.
    symbol.Prepare(dc, docx::LogScale(m_pDoc), drawingMode, docx::ColorMode(m_pDoc));
    const bool printer = dc.isPrinting() || symbol.m_bPrintPass;
    const QImage& bmp = printer ? symbol.m_bmpPrinter : symbol.m_bmpScreen;
    // Played tiles (drawing mode 2) step by the extent they are played at.
    const QSize ts = bmp.isNull() && symbol.m_hMetafile ? symbol.GetPlaySize() : symbol.GetTileSize(bmp);
    // A zero extent would give FloorMod a zero divisor below and keep the tiling loops from ever
    // advancing.
    if (ts.width() <= 0 || ts.height() <= 0)
        return;
    Region old;
    const bool hadClip = dc.getClipRgn(old);
    // The region is logical but clip regions are in device units, so it is converted before it is
    // cut with the clip already set.
    Region clip = RegionToDevice(dc, region);
    if (hadClip)
        clip.combine(clip, old, rgn::And);
    if (clip.isEmpty())
        return;
    dc.selectClipRgn(&clip);
    const Rect box = region.box();
    // Steps back from the box to the nearest tile corner counted from the origin. With box.left 7,
    // origin -5 and tiles 8 wide, 12 mod 8 is 4, so x0 is 3, a whole tile from -5. Tiles that
    // stick out of the region are cut by the clip.
    const int x0 = box.left - FloorMod(box.left - origin.x(), ts.width());
    const int y0 = box.top - FloorMod(box.top - origin.y(), ts.height());
    for (int y = y0; y < box.bottom; y += ts.height())
        for (int x = x0; x < box.right; x += ts.width()) {
            if (!bmp.isNull())
                dc.drawImage(x, y, bmp);
            else
                symbol.PlayAt(dc, x, y);
        }
    RestoreClip(dc, hadClip, old);
}

namespace {
// The corner a profile's pattern tiles are aligned to: the track's place
// across the log and whole cells from the top of the view window.
QPoint patternOrigin(CLayerView& v, DC& dc) {
    const bool vertical = v.IsVertical();
    int across = InchesToPixels(&dc, vertical ? 'x' : 'y', v.m_dTrackOriginX);
    // The pixel offset of the track applies on screen only; printed output takes its place across
    // from the track origin alone.
    if (!dc.isPrinting() && !v.m_bPrintPass)
        across += v.m_nTrackPixelOffset;
    const int along = v.DepthToPixel(v.PageViewTop());
    return vertical ? QPoint(-across, along) : QPoint(along, -across);
}

// Which public method called profile. Horizontal skips ClipToLayer and the cut against the
// surface, Vertical also reaches up into the surface, and VerticalOld cuts against the surface in
// device units.
enum class Member { Horizontal, Vertical, VerticalOld };

// Shared body of the three DrawTextureProfile methods. It turns the bed's values into an outline,
// softens and cuts it, records it for the next bed and its contact, then fills it. It works on
// normalized copies, so the caller's rectangles come back as they were.
void profile(CLayerView& v, DC& dc, const CBufferDataObject* row, const QString& trend,
             Rect* clipIn, Rect* bedIn, const Brush& brush, bool texture, Member member) {
    if (!clipIn || !bedIn)
        return;
    const CLogLayerSet& l = *v.m_pLayer;
    if (l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const Rect clipEntry = *clipIn, bedEntry = *bedIn;
    const bool vertical = v.IsVertical();
    const bool verticalMember = member != Member::Horizontal;
    v.m_bScaleAscending = true;
    const int s = DpiFactorX(dc);
    // These describe one bed only. They are emptied even when the bed turns out to lie outside the
    // clip, so a contact drawn afterwards is not cut by an older bed.
    v.m_rgnTrend = Region();
    v.m_rgnOutside = Region();
    v.m_rgnInner = Region();
    Rect bed = bedIn->normalized();
    Rect clip = clipIn->normalized();
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    // A scale from 10 to 1 runs the other way. The flag steers BedFrame here and later tells
    // contactSymbol which side to move to the previous extent.
    if (lo > hi)
        v.m_bScaleAscending = false;
    const BedFrame f(vertical, v.m_bScaleAscending);
    const int header = v.HeaderHeight();
    if (f.d0(clip) < header)
        f.setD0(clip, header);
    if (verticalMember)
        v.ClipToLayer(dc);
    // Touching counts as outside: a bed from 100 to 200 is skipped when the clip ends at 100. The
    // previous-bed rectangle and extents then still belong to the last bed that was drawn.
    if (f.d1(clip) <= f.d0(bed) || f.d1(bed) <= f.d0(clip)) {
        *clipIn = clipEntry;
        *bedIn = bedEntry;
        return;
    }
    if (member == Member::Vertical && !v.m_rgnSurface.isEmpty() && v.m_bPatternFill) {
        // Reach up into the contact symbol drawn above this bed.
        const Rect sb = v.m_rgnSurface.box();
        if (bed.top < sb.bottom) {
            // Bed and clip move together. With a surface from 40 to 48 and a bed top of 44, both
            // tops rise by 2.
            bed.top -= sb.height() / 4;
            clip.top -= sb.height() / 4;
        }
    }
    if (verticalMember)
        v.ClipToLayer(dc);
    // Built after the shift above, otherwise the raised strip would be lost when the fill is cut
    // to the clip.
    const Region clipRegion = Region::rect(clip);

    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    int P = texture ? v.GetTextureExtent(row, &v1, &v2, &v3, &v4)
                    : v.GetGrainSizeExtent(row, &v1, &v2, &v3, &v4);
    const int origin = f.v0(v.m_rcLayer);
    int lowEnd = origin + v.ValueToPixel(v1, lo, hi);
    const int highEnd = origin + v.ValueToPixel(v2, lo, hi);
    // P arrives relative to the layer's edge, like the two ends. A negative result is not a
    // position and keeps its value.
    if (P >= 0)
        P += origin;
    if (v.m_bPatternFill)
        lowEnd = f.low(clip); // the profile grows from the axis
    // The ends may come in either order, as on a descending scale: 300 and 120 still give a bed
    // from 120 to 300.
    f.setV0(bed, std::min(lowEnd, highEnd));
    f.setV1(bed, std::max(lowEnd, highEnd));

    const int d0 = f.d0(bed), d1 = f.d1(bed);
    Region bedRegion;
    const bool hasTrend = !trend.isEmpty();
    if (hasTrend) {
        std::vector<QPoint> poly;
        const bool fining = trend == QLatin1String("F");
        const bool coarsening = trend == QLatin1String("C");
        if (fining) {
            // One side slants from P at the start of the bed to highEnd at its end. With lowEnd 0,
            // P 30 and highEnd 80 the bed is 30 wide at d0 and 80 at d1; coarsening swaps the two.
            poly = {f.pt(d0, lowEnd), f.pt(d0, P), f.pt(d1, highEnd), f.pt(d1, lowEnd)};
            v.m_nPrevFiningExtent = P;
        } else if (coarsening) {
            poly = {f.pt(d0, lowEnd), f.pt(d0, highEnd), f.pt(d1, P), f.pt(d1, lowEnd)};
        }
        bedRegion = Region::polygon(poly, fill::Winding);
        // Taken before the edges are cut, so the next contact, which subtracts this region, stays
        // out of the full straight-sided shape.
        v.m_rgnInner = bedRegion;
        if (v.m_nEdgeType == 1 && (fining || coarsening)) {
            // The slanted side, 2 pixels inside the outline.
            const int in = -2 * f.hs;
            const QPoint a = fining ? f.pt(d0, P + in) : f.pt(d0, highEnd + in);
            const QPoint b = fining ? f.pt(d1, highEnd + in) : f.pt(d1, P + in);
            v.CutWavyEdge(dc, a.x(), a.y(), b.x(), b.y(), &bedRegion, 2, f.hs > 0, true, -1, false);
            const Rect pb = bedRegion.box();
            const int dpiV = std::max(1, dc.getDeviceCaps(vertical ? DevCap::LogPixelsX : DevCap::LogPixelsY));
            // The end of the bed is waved only when it reaches the clip's end and is wider than
            // 0.08 inch: at 100 dpi, 9 pixels pass and 8 do not.
            if (double(f.vLen(pb)) / dpiV > 0.08 && !v.m_bPatternFill && d1 >= f.d1(clip)) {
                const QPoint c = f.pt(d1 - 2, lowEnd), e = f.pt(d1 - 2, highEnd);
                v.CutWavyEdge(dc, c.x(), c.y(), e.x(), e.y(), &bedRegion, 2, true, true, -1, false);
            }
            if (coarsening) {
                // m_rcPrevBed still holds the preceding bed here; it is overwritten only further
                // down, so this comparison has to come first.
                if (!f.beyond(f.high(v.m_rcPrevBed.normalized()), f.high(bed), 1))
                    v.DrawContacts(dc, &bedRegion, bed, true, true);
                v.DrawContacts(dc, &bedRegion, bed, false, true);
            } else {
                v.DrawContacts(dc, &bedRegion, bed, true, true);
                v.DrawContacts(dc, &bedRegion, bed, false, true);
            }
        }
        v.m_bPrevCoarsening = coarsening;
        v.m_nPrevExtent = P;
        if (verticalMember)
            v.m_bPrevFining = !coarsening;
    } else {
        v.m_nPrevFiningExtent = -1;
        if (v.m_nEdgeType == 1) {
            const int cycles = int(std::trunc(l.m_X_GRID_CYCLE.GetValue(0)));
            // The corner size is capped at 40 scaled pixels. A layer 200 wide with 10 cycles gives
            // 25; with 4 cycles it gives 62, cut to 40 when s is 1.
            const int r = std::min(40 * s, int(std::trunc(1.25 * (f.vLen(v.m_rcLayer.normalized()) /
                                                                   double(cycles <= 1 ? 1 : cycles)))));
            // Lengthens the bed at both ends so that the rounding falls outside its real depth
            // range: 100 to 200 with r 25 becomes 75 to 225. The growth stays in bed and so in the
            // rectangles recorded below.
            f.setD0(bed, f.d0(bed) - r);
            f.setD1(bed, f.d1(bed) + r);
            bedRegion = Region::roundRect(bed.left, bed.top, bed.right, bed.bottom, r, r);
            Rect dev = dc.lpToDp(bed);
            v.CutSoftEdges(dc, &dev, &bedRegion, true);
            v.DrawContacts(dc, &bedRegion, bed, true, true);
            v.DrawContacts(dc, &bedRegion, bed, false, true);
            Rect out = bed;
            f.setD0(out, f.d0(out) - 10 * s);
            f.setD1(out, f.d1(out) + 10 * s);
            v.m_rgnOutside.combine(Region::rect(out), bedRegion, rgn::Diff);
        } else {
            bedRegion = Region::rect(bed);
        }
        // -1 stands for no extent; contactSymbol tests for it before moving a side.
        v.m_nPrevExtent = -1;
        if (verticalMember)
            v.m_bPrevFining = false;
    }
    // Recorded before the surface is cut away below, so the overlay box and m_rgnTrend keep the
    // uncut outline, while m_rgnAllBeds and m_rgnPrevBed receive the cut one.
    v.m_rcOverlayBed = bed;
    v.m_rcOverlayBox = bedRegion.box();
    v.m_rcPrevBed = bed;
    v.m_nPrevHighEdge = f.high(bed);
    v.m_nPrevLowEdge = f.low(bed);
    if (hasTrend)
        v.m_rgnTrend = bedRegion;

    // The fill.
    const bool facies = verticalMember && member == Member::Vertical && v.m_pDoc &&
                        v.m_pDoc->IsFaciesLog();
    if (v.m_bPatternFill && member == Member::Vertical)
        v.SubtractOutsideRegion(dc, &bedRegion, clip, bed);
    else if (v.m_bPatternFill && member == Member::VerticalOld)
        v.SubtractOutsideRegionDevice(dc, &bedRegion, clip, bed);
    Region fillArea;
    fillArea.combine(bedRegion, clipRegion, rgn::And);
    bool keepState = true;
    if (!v.m_bPatternFill) {
        // With a fill type set and no solid fill, nothing is painted here, but the bed is still
        // recorded.
        if (!(v.m_nFillType > 0 && !v.m_bSolidFill))
            dc.fillRgn(fillArea, brush);
    } else if (facies) {
        v.DrawInterbedOverlay(dc, &fillArea);
    } else if (!v.m_pFillSymbol) {
        // A pattern fill without a symbol paints nothing and also leaves the bed out of the
        // regions kept below.
        keepState = false;
    } else if (v.m_bSolidFill) {
        dc.fillRgn(fillArea, brush);
    } else if (v.m_bPlainFill) {
        dc.fillRgn(fillArea, solidBrush(v.m_crFill));
    } else {
        QPoint o = patternOrigin(v, dc);
        v.FillPatternAligned(dc, *v.m_pFillSymbol, fillArea, o);
    }
    if (keepState) {
        v.m_rgnAllBeds.add(bedRegion);
        v.m_rgnPrevBed = bedRegion;
    }
    *clipIn = clipEntry;
    *bedIn = bedEntry;
}
} // namespace

void CLayerView::DrawTextureProfile(DC& dc, const CBufferDataObject* row, const QString& trend,
                                    Rect* clip, Rect* bed, const Brush& brush, bool texture) {
    profile(*this, dc, row, trend, clip, bed, brush, texture, Member::Horizontal);
}

void CLayerView::DrawTextureProfileVertical(DC& dc, const CBufferDataObject* row,
                                            const QString& trend, Rect* clip, Rect* bed,
                                            const Brush& brush, bool texture) {
    profile(*this, dc, row, trend, clip, bed, brush, texture, Member::Vertical);
}

void CLayerView::DrawTextureProfileVerticalOld(DC& dc, const CBufferDataObject* row,
                                               const QString& trend, Rect* clip, Rect* bed,
                                               const Brush& brush, bool texture) {
    profile(*this, dc, row, trend, clip, bed, brush, texture, Member::VerticalOld);
}

namespace {
// Keeps the part of the bed inside rect that the contact surface does not cover. For a bed from 50
// to 200 under a full-width surface from 40 to 60, the area is 60 to 200.
void subtractOutside(CLayerView& v, Region* bed, const Rect& rect, const Region& surface) {
    if (!bed || surface.isEmpty() || !v.m_bPatternFill)
        return;
    const Rect box = surface.box();
    const Rect r = rect.normalized();
    // A surface wholly to the left of the bed does not affect it and stays in place for a later
    // call.
    if (box.right < r.left)
        return;
    Rect keep = r;
    keep.top = box.top;
    Region area;
    area.combine(Region::rect(keep), surface, rgn::Diff);
    bed->combine(*bed, area, rgn::And);
    // The surface is used up by one bed and kept aside. SubtractOutsideRegion passes m_rgnSurface
    // itself as surface, so it may be emptied only after the last read.
    v.m_rgnSurfaceKept = v.m_rgnSurface;
    v.m_rgnSurface = Region();
}
} // namespace

void CLayerView::SubtractOutsideRegion(DC&, Region* bed, const Rect&, const Rect& rect) {
    subtractOutside(*this, bed, rect, m_rgnSurface);
}

void CLayerView::SubtractOutsideRegionDevice(DC& dc, Region* bed, const Rect&, const Rect& rect) {
    if (m_rgnSurface.isEmpty())
        return;
    subtractOutside(*this, bed, dc.lpToDp(rect), RegionToDevice(dc, m_rgnSurface));
}
