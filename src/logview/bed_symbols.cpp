// Contacts that carry a type: the named contact marks, library symbols whose
// outline becomes the contact line, the surface labels along them, and the
// hatch fills of beds.
#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "logview/bed_frame.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// Upper limit on the points of all outline copies along one contact. Only whole copies count: an
// outline of 12 points can repeat 416 times, using 4992 points.
constexpr int kMaxOutlinePoints = 5000;
} // namespace

// ---- hatch fills -----------------------------------------------------------------

namespace {
// The hatch of a fill type as one colour tile of 8 x 8 cells of cell pixels:
// 0 bits in the hatch colour, 1 bits in the background colour.
QImage hatchTile(int fillType, int cell, ColorRef hatchColor, ColorRef background) {
    QImage img(8 * cell, 8 * cell, QImage::Format_RGB32);
    const std::uint8_t* rows = HatchPatternRows(fillType);
    const QRgb on = toQRgb(hatchColor), off = toQRgb(background);
    // Each pattern bit becomes a square of cell by cell pixels, with the highest bit leftmost.
    // With cell 2, x 3 falls in column 1 and reads bit 6.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = ((rows[y / cell] >> (7 - x / cell)) & 1) ? off : on;
    }
    return img;
}

// Tiles the hatch over the rectangle from its own top left corner, not from a shared origin.
// offsetClip says that the clip still has to be moved by the context's origins, and also picks
// which layer rectangle limits the printed depth.
void hatch(CLayerView& v, DC& dc, Rect rect, const Region* clip, bool offsetClip) {
    rect = rect.normalized();
    const int cell = HatchCellSize(dc.getDeviceCaps(DevCap::LogPixelsX));
    const QImage tile = hatchTile(v.m_nFillType, cell,  v.m_crHatch,
                                  docx::ColorOf(int(v.m_pLayer->m_FG_COLOR.GetValue(0))));
    const BedFrame f(v.IsVertical(), true);
    // In print the rectangle is cut at the end of the layer, so that tiles do not start beyond it.
    if (dc.isPrinting() || (offsetClip && v.m_bPrintPass)) {
        const Rect& limit = offsetClip ? v.m_rcLayer : v.m_rcLayerDevice;
        if (f.d1(rect) > f.d1(limit))
            f.setD1(rect, f.d1(limit));
    }
    {
        ClipGuard guard(dc);
        bool empty = false;
        // A null clip leaves the context's own clip in force, while an empty one means that
        // nothing is drawn.
        if (clip) {
            Region c = *clip;
            if (offsetClip) {
                // Only a shift, no scaling: in the print pass a viewport origin of (30, 40) and a
                // window origin of (10, 0) move the clip by (20, 40). It is done on a copy, as the
                // caller's region must not change.
                QPoint o = dc.viewportOrg();
                if (v.m_bPrintPass)
                    o -= dc.windowOrg();
                c.offset(o.x(), o.y());
            }
            dc.selectClipRgn(&c);
            empty = c.isEmpty();
        }
        if (!empty)
            for (int y = rect.top; y < rect.bottom; y += tile.height())
                for (int x = rect.left; x < rect.right; x += tile.width())
                    dc.drawImage(x, y, tile);
    }
}
} // namespace

void CLayerView::FillHatchBitmap(DC& dc, Rect rect, const Region* clip) {
    hatch(*this, dc, rect, clip, false);
}

void CLayerView::FillHatchBitmapOffset(DC& dc, Rect rect, const Region* clip) {
    hatch(*this, dc, rect, clip, true);
}

// ---- surface labels and outlines -------------------------------------------------

bool CLayerView::DrawSurfaceLabels(DC& dc, Rect* bed, const QString& label, bool align,
                                   bool logical) {
    // Repeats the label along the contact. It changes the caller's rectangle, which is raised in
    // print and has its top limited to the header, so callers that need the old values should pass
    // a copy.
    if (label.isEmpty() || !bed)
        return false;
    const int k = DpiFactorX(dc);
    const bool printing = dc.isPrinting() || m_bPrintPass;
    if (printing) {
        bed->top -= 3 * k;
        bed->bottom -= 3 * k;
    }
    const int scale = std::min(docx::LogScale(m_pDoc), 360);
    const int pts = scale <= 240 ? 8 : 7;
    const int dpiY = dc.getDeviceCaps(DevCap::LogPixelsY);
    Font font;
    font.faceName = QStringLiteral("Arial");
    font.weight = 400;
    // Points to pixels at 72 points per inch: 8 points at 96 dpi is 10.67, rounded to 11. The
    // negative sign asks for character height rather than cell height.
    font.height = -int(std::lround(pts * dpiY / 72.0));
    font.width = int(std::lround((pts - 4) * dpiY / 72.0));
    const Font oldFont = dc.selectFont(font);
    const QSize ext = dc.getTextExtent(label);
    int w = ext.width();
    // The text is measured in logical units, so its width is converted when the rectangles are in
    // device units.
    if (!logical)
        w = dc.lpToDp(Rect(0, 0, ext.width(), ext.height())).normalized().width();
    // One label in every five label widths. The minimum of 1 keeps the loop moving if the measured
    // width is 0.
    const int stepX = std::max(1, 5 * w);
    int e = InchesToPixels(&dc, 'x', m_dTrackOriginX) + (printing ? 0 : m_nTrackPixelOffset);
    Rect area = logical ? m_rcLayer : m_rcLayerDevice;
    // A bed narrower than the layer gets labels over its own width only.
    if (bed->width() < area.width())
        area = *bed;
    e += area.left;
    // Aligned labels fall on whole steps from the track origin instead of from the bed's edge.
    // With an origin of 130, area.left 20 and a step of 100, e is 150 and start is -30, which is
    // 100 from the origin. The clip hides what lies before the bed.
    const int start = align ? area.left - int(std::fmod(double(e), double(stepX))) : area.left;
    // Read before the top is limited to the header, so a label that is partly under the header is
    // cut by the clip rather than pushed down.
    const int labelTop = bed->top;
    bed->top = std::max(bed->top, HeaderHeight());
    ClipGuard guard(dc);
    Region clip = Region::rect(*bed);
    if (logical)
        clip = RegionToDevice(dc, clip);
    dc.selectClipRgn(&clip);
    for (int x = start; x < area.right; x += stepX)
        DrawScaledText(dc, label, x, labelTop, 42, kOpaque, kBlack);
    if (IsUnderlinedSurfaceLabel(label)) {
        const Pen old = dc.selectPen(makePen(ps::Solid, 2 * k, kBlack));
        // The underline takes its depth from the last bed that profile recorded, not from the
        // rectangle passed in.
        dc.moveTo(area.left, m_rcOverlayBed.bottom);
        dc.lineTo(area.right, m_rcOverlayBed.bottom);
        dc.selectPen(old);
    }
    dc.selectFont(oldFont);
    return true;
}

// Plays the symbol's metafile into a collector and scales the two point lists to bitmap pixels.
// contactSymbol uses the first list as its contact outline, so the result is false when that list
// is empty, even if the second has points.
bool CLayerView::CollectSymbolPolygons(DC& dc, CSymbol& symbol, SymbolOutline* out) {
    if (!out || !symbol.m_hMetafile)
        return false;
    auto collector = std::make_unique<PolygonCollector>();
    CollectPolygons(*symbol.m_hMetafile, *collector);
    // At least 1, because both are divisors in the mapping below.
    const int W = std::max(1, symbol.m_nWidth), H = std::max(1, symbol.m_nHeight);
    // One less than the bitmap size, so a point at the full width lands on the last pixel. With a
    // width of 900 and a bitmap of 31 pixels, 450 maps to 15.
    const int vw = std::max(1, symbol.m_nBitmapWidth - 1), vh = std::max(1, symbol.m_nBitmapHeight - 1);
    // In the print pass the viewport's vertical origin is taken out of the points.
    const int yShift = m_bPrintPass ? dc.viewportOrg().y() : 0;
    auto map = [&](const QPoint& p) {
        return QPoint(int(std::lround(double(p.x()) * vw / W)),
                      int(std::lround(double(p.y()) * vh / H)) - yShift);
    };
    out->first.clear();
    out->second.clear();
    for (int i = 0; i < collector->countA; ++i)
        out->first.push_back(map(collector->a[size_t(i)]));
    for (int i = 0; i < collector->countB; ++i)
        out->second.push_back(map(collector->b[size_t(i)]));
    out->width = vw;
    out->height = vh;
    return !out->first.empty();
}

// ---- named contact marks -------------------------------------------------------------

void CLayerView::DrawContactMark(DC& dc, bool overlay, const BedContact& contact, CSymbol*,
                                 const Rect&, const Rect& bedIn, bool logical) {
    // Draws the contact types known by name, compared in lower case. A name that matches no branch
    // below still gets its white band, but no mark on it.
    const QString kind = contact.type.toLower();
    const bool vertical = IsVertical();
    const int s = DpiFactorX(dc);
    // Ranges from 1 to 2. At scale 480 a base step of 10 shrinks to 5 when s is 1, and stepOf
    // never returns less than 1, so the loops over x always advance.
    const double zoom = std::clamp(docx::LogScale(m_pDoc), 240, 480) / 240.0;
    auto stepOf = [&](int base) { return std::max(1, int(base * s / zoom)); };
    const bool printing = dc.isPrinting() || m_bPrintPass;
    const int origin = InchesToPixels(&dc, vertical ? 'x' : 'y', m_dTrackOriginX) +
                       (printing ? 0 : m_nTrackPixelOffset);
    const Rect bed = bedIn.normalized();
    // u runs along the contact, w across it (the depth axis).
    const int u0 = vertical ? bed.left : bed.top, u1 = vertical ? bed.right : bed.bottom;
    const int y = DepthToPixel(ToDisplayDepth(contact.base, 0));
    auto P = [&](int u, int w) { return vertical ? QPoint(u, w) : QPoint(w, u); };
    auto rectUW = [&](int ua, int wa, int ub, int wb) {
        return (vertical ? Rect(ua, wa, ub, wb) : Rect(wa, ua, wb, ub)).normalized();
    };
    // The band reaches 4 scaled pixels to each side of the contact: 96 to 104 for y 100 and s 1.
    // The marks below are sized to fit it.
    int bandTop = y - 4 * s;
    const int bandBottom = y + 4 * s;
    if (kind == QLatin1String("nodular"))
        bandTop = std::max(bandTop, HeaderHeight());
    const Rect band = rectUW(u0, bandTop, u1, bandBottom);
    // Leaves before any member changes, so the regions of the last bed are still there for the
    // next contact.
    if (!band.intersects(bed))
        return;
    ClipGuard guard(dc);
    Region clip = Region::rect(band);
    // The bed's inner and outside regions are taken out of the clip once and then emptied. An
    // overlay pass neither uses nor clears them.
    if (!overlay) {
        clip.combine(clip, m_rgnInner, rgn::Diff);
        clip.combine(clip, m_rgnOutside, rgn::Diff);
        m_rgnInner = Region();
        m_rgnOutside = Region();
    }
    Region devClip = logical ? RegionToDevice(dc, clip) : clip;
    dc.selectClipRgn(&devClip);
    const bool plain = kind == QLatin1String("gradational") || kind == QLatin1String("sharp");
    // A mark with a band becomes the surface that the next bed is cut against. The white fill
    // clears what lies under it, but only inside the clip set above.
    if (!plain) {
        m_rgnContactBand = Region::rect(band);
        m_rcContactBed = bed;
        m_rgnSurface = Region::rect(band);
        if (!overlay)
            m_rgnAllBeds.add(m_rgnSurface);
        dc.fillRgn(Region::rect(band), solidBrush(kWhite));
    } else {
        // Plain lines take up no band, so the next bed must not be cut by a surface left from an
        // earlier contact.
        m_rgnSurface = Region();
    }
    // A width of 0 gives a pen one pixel wide.
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, plain ? 2 * s : 0, kBlack));
    auto line = [&](int ua, int wa, int ub, int wb) {
        const QPoint a = P(ua, wa), b = P(ub, wb);
        dc.moveTo(a.x(), a.y());
        dc.lineTo(b.x(), b.y());
    };
    // Starts at or before the bed's edge so that the first mark may be partial: u0 100, origin 23
    // and step 10 give 97. The clip removes the overhang.
    auto alignedStart = [&](int step) { return u0 - FloorMod(origin, step); };
    auto edges = [&](int step) {
        const int x0 = alignedStart(step);
        line(x0, bandTop, u1, bandTop);
        line(x0, bandBottom, u1, bandBottom);
    };
    // Takes its box and its two end points as (u, w), so each branch can describe its arcs as if
    // the log were vertical.
    auto arc = [&](int ua, int wa, int ub, int wb, QPoint s1, QPoint s2) {
        const Rect r = rectUW(ua, wa, ub, wb);
        QPoint a = P(s1.x(), s1.y()), b = P(s2.x(), s2.y());
        if (!vertical)
            std::swap(a, b); // mirroring the axes turns the sweep around
        dc.arc(r.left, r.top, r.right, r.bottom, a.x(), a.y(), b.x(), b.y());
    };
    if (kind == QLatin1String("sharp")) {
        line(u0, y - 1, u1, y - 1);
    } else if (kind == QLatin1String("gradational")) {
        // Dashes and gaps are of equal length, counted from the bed's edge. With s 1 they cover 0
        // to 4, 8 to 12 and so on, and the last dash is cut at u1.
        const int run = 4 * s;
        for (int x = u0; x < u1; x += 2 * run)
            line(x, y - 1, std::min(x + run, u1), y - 1);
    } else if (kind == QLatin1String("hardgrounds") || kind == QLatin1String("firm ground")) {
        const int step = stepOf(kind == QLatin1String("hardgrounds") ? 10 : 15);
        for (int x = alignedStart(step); x < u1; x += step)
            line(x, bandTop, x, bandBottom);
        edges(step);
    } else if (kind == QLatin1String("nodular")) {
        const int step = stepOf(10), half = stepOf(5);
        const int mid = (bandTop + bandBottom) / 2;
        for (int x = alignedStart(step); x < u1; x += step) {
            // An arc whose two end points are the same is drawn as a whole ellipse. The nodules
            // alternate between the upper and the lower half of the band.
            arc(x, bandTop, x + half, mid, {x, bandTop}, {x, bandTop});
            arc(x + half, mid, x + step, bandBottom, {x + half, mid}, {x + half, mid});
        }
    } else if (kind == QLatin1String("rooted")) {
        const int step = stepOf(10);
        for (int x = alignedStart(step); x < u1; x += step) {
            // Each root is a slanted stem down to the contact depth that forks into two legs
            // reaching the bottom of the band.
            line(x, bandTop, x + 5 * s, y);
            line(x + 5 * s, y, x + 2 * s, bandBottom);
            line(x + 5 * s, y, x + 8 * s, bandBottom);
        }
        edges(step);
    } else if (kind == QLatin1String("caliche / calcrete")) {
        const int a = std::max(1, int(5 * s / zoom)), b = std::max(1, int(20 * s / zoom));
        // One wave is a ramp of a, a flat of b, a ramp of a, and a long flat for the rest. With a
        // 5 and b 20 the period is 75, with corners at 5, 25, 30 and 75.
        const int period = 3 * (a + b);
        const int lowLevel = bandTop + 7 * s, highLevel = bandTop + s;
        // The second wave swaps the two levels and starts half a period earlier, so the two lines
        // interlock.
        for (int wave = 0; wave < 2; ++wave) {
            const int lo = wave == 0 ? lowLevel : highLevel, hi = wave == 0 ? highLevel : lowLevel;
            const int shift = wave == 0 ? 0 : period / 2;
            for (int x = alignedStart(period) - shift; x < u1; x += period) {
                line(x, lo, x + a, hi);
                line(x + a, hi, x + a + b, hi);
                line(x + a + b, hi, x + 2 * a + b, lo);
                line(x + 2 * a + b, lo, x + period, lo);
            }
        }
    } else if (kind == QLatin1String("exposure")) {
        const int step = stepOf(20);
        // The circle is centred on the top of the band with the band's height as radius, so the
        // half drawn from left to right hangs down and just touches the bottom.
        const int R = bandBottom - bandTop;
        for (int x = alignedStart(step); x < u1; x += step) {
            const int cx = x + step / 2;
            arc(cx - R, bandTop - R, cx + R, bandTop + R, {cx - R, bandTop}, {cx + R, bandTop});
        }
        edges(step);
    } else if (kind == QLatin1String("truncation")) {
        const int step = stepOf(30);
        const int mid = (bandTop + bandBottom) / 2;
        // Runs one step past the end because each diagonal is drawn backwards from x; stopping at
        // u1 would leave the last stretch without one.
        for (int x = alignedStart(step); x < u1 + step; x += step) {
            line(x - step, bandBottom, x, bandTop);
            line(x - 15 * s, mid, x, mid);
        }
        edges(step);
    }
    dc.selectPen(oldPen);
}

// ---- contact symbols --------------------------------------------------------------

namespace {
void plainContactLine(CLayerView& v, DC& dc, const Rect& bed, int pixel) {
    const int s = DpiFactorX(dc);
    const Pen old = dc.selectPen(makePen(ps::Solid, s, kBlack));
    if (v.IsVertical()) {
        dc.moveTo(bed.left, pixel);
        dc.lineTo(bed.right, pixel);
    } else {
        dc.moveTo(pixel, bed.top);
        dc.lineTo(pixel, bed.bottom);
    }
    dc.selectPen(old);
}

// Draws a contact whose line is the outline of a library symbol. It loads the symbol, repeats its
// outline along the contact as one region, fills that region, whitens the gaps in its box, adds
// the labels and keeps the region for the next bed. Types that are not of this kind go to
// DrawContactMark.
void contactSymbol(CLayerView& v, DC& dc, bool overlay, const BedContact& contact,
                   CSymbol* pattern, Rect bed, Rect data, bool usePrevExtent, bool older) {
    const bool vertical = v.IsVertical();
    // The side that follows the scale direction moves to the extent profile stored for the last
    // bed with a trend. data then serves only to decide whether the contact is visible.
    if (!older && vertical && usePrevExtent && v.m_nPrevExtent != -1) {
        if (v.m_bScaleAscending)
            data.right = v.m_nPrevExtent;
        else
            data.left = v.m_nPrevExtent;
    }
    if (!IsOtherContactType(contact.type)) {
        v.DrawContactMark(dc, overlay, contact, pattern, data, bed, true);
        return;
    }
    const BedFrame f(vertical, true);
    const int s = DpiFactorX(dc);
    bed = bed.normalized();
    data = data.normalized();
    const int header = v.HeaderHeight();
    if (f.d0(data) < header)
        f.setD0(data, header);
    if (f.d1(data) < f.d0(bed) || !data.intersects(bed))
        return;
    const bool printing = dc.isPrinting() || v.m_bPrintPass;
    const int p1 = v.DepthToPixel(v.ToDisplayDepth(contact.top, 0));
    int p2 = v.DepthToPixel(v.ToDisplayDepth(contact.base, 0));
    // On screen the range is one pixel longer, since the end of a rectangle is not part of it.
    if (!printing)
        ++p2;
    f.setD1(bed, p2);
    const QString home = profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    // Without a home directory there is no symbol folder to look in. The message is handed to
    // ReportAfterPaint, the contact falls back to a plain line, and m_rgnSurface keeps its earlier
    // value.
    if (home.trimmed().isEmpty()) {
        ReportAfterPaint(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                         mb::Ok | mb::IconError);
        plainContactLine(v, dc, bed, p1);
        return;
    }
    QString name = contact.type.toLower();
    // This type has its symbol under a different file name, and the label is looked up under that
    // name too.
    if (name == QLatin1String("glossifungites"))
        name = QStringLiteral("glossifungitesbc");
    QString label;
    SurfaceAbbreviation(name, &label);
    const QString file = name + QStringLiteral(".wmf");
    const QString root = mapStoredPath(home);
    // The type comes from the data: one plain file name inside the symbol folders.
    const QString colorPath = isSingleFileName(file) ? fileInFolder(root + QStringLiteral("/symbol"), file) : QString();
    const QString monoPath = isSingleFileName(file) ? fileInFolder(root + QStringLiteral("/symbolm"), file) : QString();
    auto symbol = std::make_unique<CSymbol>();
    const int scale = docx::LogScale(v.m_pDoc);
    bool ok = !colorPath.isEmpty() && QFileInfo::exists(colorPath);
    if (ok) {
        // Without a monochrome copy the colour file serves both.
        const QString mono = QFileInfo::exists(monoPath) ? monoPath : colorPath;
        symbol->SetProperties(&dc, scale, colorPath, mono, 240,
                              20, 10, false, 900, 900, char(32), false, false, false, kWhite,
                              QString(), QString(), QString());
        symbol->m_bPrintPass = v.m_bPrintPass;
        // The metafile must be present because the outline is read from it; a bitmap alone is not
        // enough.
        ok = symbol->Prepare(dc, scale, 2, 2) &&
             symbol->m_hMetafile.has_value() && !symbol->m_strColorFile.isEmpty();
    }
    CLayerView::SymbolOutline outline;
    if (ok)
        ok = v.CollectSymbolPolygons(dc, *symbol, &outline);
    // A missing file, a failed preparation and a symbol without outline points all end here with
    // the same message and a plain line.
    if (!ok) {
        const QString shown = colorPath.isEmpty() ? root + QStringLiteral("/symbol/") + file : colorPath;
        ReportAfterPaint(QStringLiteral("Failed to create symbol \n") + shown, QString(), mb::Ok);
        plainContactLine(v, dc, bed, p1);
        return;
    }
    int origin = InchesToPixels(&dc, vertical ? 'x' : 'y', v.m_dTrackOriginX) +
                 (printing ? 0 : v.m_nTrackPixelOffset);
    // The print pass also takes out the width of the track borders, so the repeats line up with
    // the printed track.
    if (v.m_bPrintPass)
        origin -= v.CountTrackBorders(false) * s;
    // Repeat the outline along the contact, aligned to whole repeats from the origin.
    const int W = std::max(1, outline.width);
    const int along0 = vertical ? bed.left : bed.top, along1 = vertical ? bed.right : bed.bottom;
    // With along0 50, origin 23 and W 30, 73 mod 30 is 13, so u is 37, and 37 + 23 is two whole
    // repeats. Contacts of different beds in the track therefore continue the same pattern.
    int u = along0 - FloorMod(along0 + origin, W);
    Region surface;
    int used = 0;
    const int perCopy = std::min<int>(int(outline.first.size()), kMaxOutlinePoints);
    // Fewer than 3 points enclose no area, so no copy is made. A contact that needs more points
    // than the limit gets no copies beyond it.
    for (; u < along1 && used + perCopy <= kMaxOutlinePoints && perCopy >= 3; u += W) {
        std::vector<QPoint> pts;
        pts.reserve(size_t(perCopy));
        for (int i = 0; i < perCopy; ++i) {
            const QPoint& q = outline.first[size_t(i)];
            // The outline's y always runs along depth from the contact's top, so a horizontal log
            // swaps the two axes.
            pts.push_back(vertical ? QPoint(u + q.x(), p1 + q.y()) : QPoint(p1 + q.y(), u + q.x()));
        }
        used += perCopy;
        surface.combine(surface, Region::polygon(pts, fill::Winding), rgn::Or);
    }
    // As for the named marks, the last bed's regions are cut out once and then cleared, and an
    // overlay leaves them for the real pass.
    if (!overlay) {
        surface.combine(surface, v.m_rgnInner, rgn::Diff);
        surface.combine(surface, v.m_rgnOutside, rgn::Diff);
        v.m_rgnInner = Region();
        v.m_rgnOutside = Region();
    }
    Rect limit = bed;
    if (f.d0(limit) < header)
        f.setD0(limit, header);
    // Cuts off the copies that overhang the bed, as well as what would fall under the header or
    // past the contact's base.
    surface.combine(surface, Region::rect(limit), rgn::And);
    {
        ClipGuard guard(dc);
        Region devClip = RegionToDevice(dc, surface);
        dc.selectClipRgn(&devClip);
        if (!overlay)
            v.m_rgnAllBeds.add(surface);
        if (v.m_bPlainFill)
            dc.fillRgn(surface, solidBrush(v.m_crFill));
        else if (pattern)
            v.FillPatternAligned(dc, *pattern, surface,
                                 vertical ? QPoint(-origin, v.DepthToPixel(v.PageViewTop()))
                                          : QPoint(v.DepthToPixel(v.PageViewTop()), -origin));
        // The parts of the surface's box that the outline does not cover. They are whitened and
        // taken out of m_rgnAllBeds, so they no longer count as bed.
        Region above;
        above.combine(Region::rect(surface.box()), surface, rgn::Diff);
        // These parts lie outside the clip set for the surface, so it has to be dropped before
        // they can be painted. The guard puts the caller's clip back at the end of the block.
        RestoreClip(dc, false, Region());
        dc.fillRgn(above, solidBrush(kWhite));
        if (!overlay)
            v.m_rgnAllBeds.subtract(above);
    }
    if (!label.isEmpty()) {
        // A copy, because DrawSurfaceLabels changes the rectangle it is given. The labels start at
        // the contact's top and not at the bed's.
        Rect lb = bed;
        f.setD0(lb, p1);
        v.DrawSurfaceLabels(dc, &lb, label, true, true);
    }
    // Stored last, for overlays too. With a pattern fill, the next vertical bed reaches up into
    // this region and is then cut to leave it free.
    v.m_rgnSurface = surface;
}
} // namespace

void CLayerView::DrawContactSymbol(DC& dc, bool overlay, const BedContact& contact,
                                   CSymbol* pattern, Rect bed, Rect data, bool usePrevExtent) {
    contactSymbol(*this, dc, overlay, contact, pattern, bed, data, usePrevExtent, false);
}

// The earlier form: no overlay and no reach to the previous bed's extent.
void CLayerView::DrawContactSymbolOld(DC& dc, const BedContact& contact, CSymbol* pattern, Rect bed,
                                      Rect data) {
    contactSymbol(*this, dc, false, contact, pattern, bed, data, false, true);
}
