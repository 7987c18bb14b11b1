/*
 * Draws the bed contacts of a lithology layer, the symbols and line shapes at the boundaries
 * between beds. DrawBedContacts first turns the buffer into a list of contact depths and names,
 * then walks the requested rows, drawing the listed contact at a bed's top, the base contact where
 * no bed follows, and the contacts stored as sub-rows. Each goes through DrawContactAt or
 * DrawBaseContact, which choose between a tiled symbol outline and a shape built from lines and
 * arcs. The current bed, symbol, band and layer rectangle are shared members rewritten along the
 * way, so the helpers depend on being called in that order.
 */
#include "layers/lithology/lithology_boundary.h"

#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "data/lith_interval_buffer.h"
#include "logview/bed_drawing.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace kv::lithology {

namespace {
bool isInterbedMark(const QString& noData) {
    return noData.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Keeps pointers to the DC, document, view and buffer, so these must outlive the object. Both row
// numbers are inclusive, and DrawBedContacts cuts them to the rows the buffer has.
CLithologyBoundary::CLithologyBoundary(DC& dc, CKelvaneDoc* doc, CLayerView* view,
                                       CLithIntervalBuffer* buffer, int firstRow, int lastRow)
    : m_pDoc(doc), m_pView(view), m_pDC(&dc), m_pBuffer(buffer), m_nFirstRow(firstRow),
      m_nLastRow(lastRow) {
    InitDeviceMetrics();
}

void CLithologyBoundary::InitDeviceMetrics() {
    // Whole pen units per 96 dpi, never below 1: 96 and 144 dpi give 1, 300 dpi gives 3. Pen
    // widths and band heights are multiples of it.
    m_nUnit = std::max(1, m_pDC->getDeviceCaps(DevCap::LogPixelsX) / 96);
    if (m_pView)
        m_rcLayer = m_pView->m_rcLayer;
}

// Ranges from 1.0 to 2.0: log scales up to 240 give 1.0, 360 gives 1.5, and 480 or more gives 2.0.
// Shapes are divided by it, so they shrink on coarser logs, down to half size.
double CLithologyBoundary::ScaleFactor() const {
    const int scale = m_pDoc ? docx::LogScale(m_pDoc) : 240;
    return std::clamp(scale, 240, 480) / 240.0;
}

// Truncates toward zero: with unit 1 and scale 480, 5 becomes 2. Loops that step by this value
// wrap it in max(1, ...) because a step of 0 would never end.
int CLithologyBoundary::Units(double k) const {
    return int(std::trunc(k * m_nUnit / ScaleFactor()));
}

int CLithologyBoundary::LayerOffset() const {
    if (!m_pView)
        return 0;
    int t = InchesToPixels(m_pDC, 'x', m_pView->m_dTrackOriginX);
    // The pixel offset counts on screen only; a print pass leaves it out even when the DC itself
    // is not a printer.
    if (!m_pDC->isPrinting() && !m_bPrintPass)
        t += m_pView->m_nTrackPixelOffset;
    return t;
}

// Moves the start of a repeating pattern left by the remainder of the layer offset, so its phase
// follows the offset instead of restarting at the layer's edge. With left 100, offset 37 and
// period 10 the pattern starts at 93; the clip hides the part before the edge.
int CLithologyBoundary::PatternStart(int left, double period) const {
    if (period <= 0)
        return left;
    return left - int(std::trunc(std::fmod(double(LayerOffset()), period)));
}

int CLithologyBoundary::GetOutlinePhase(int width) const {
    // A width of 1 or less would make the divisor zero or negative, so it gets no shift.
    if (width - 1 <= 0)
        return 0;
    return int(std::trunc(std::fmod(double(LayerOffset()), double(width - 1))));
}

int CLithologyBoundary::headerHeight() const {
    return m_pDoc ? docx::HeaderHeight(m_pDoc) : 0;
}

ColorRef CLithologyBoundary::foreground() const {
    return m_pView ? docx::ColorOf(int(m_pView->m_pLayer->m_FG_COLOR.GetValue(0))) : kBlack;
}

void CLithologyBoundary::selectBandClip(const Rect& band) {
    // The clip region is built in device coordinates while the bands are logical, hence the
    // conversion; normalizing puts the edges back in order if the mapping flips an axis.
    const Region clip = Region::rect(m_pDC->lpToDp(band).normalized());
    m_pDC->selectClipRgn(&clip);
}

bool CLithologyBoundary::IsSymbolContact(const QString& name) {
    return IsOtherContactType(name);
}

bool CLithologyBoundary::GetSurfaceAbbreviation(const QString& name, QString* label) {
    return SurfaceAbbreviation(name, label);
}

// Sizes in points, 8 by 4 up to log scale 240 and 7 by 3 beyond. Either pointer may be null when
// the caller wants one value.
void CLithologyBoundary::GetLabelFontSize(int* height, int* width) const {
    const bool coarse = m_pDoc && docx::LogScale(m_pDoc) > 240;
    if (height)
        *height = coarse ? 7 : 8;
    if (width)
        *width = coarse ? 3 : 4;
}

// ---- the list of contacts ----------------------------------------------------------------

void CLithologyBoundary::BuildContactList() {
    // A base contact is held back until another component follows, then listed at the depth of the
    // base it came from. Beds 100–105 "Sharp" and 105–110 without a contact give one entry, 105
    // "Sharp", pushed when the second bed is reached. The list covers the whole buffer, not just
    // the rows to draw, so the first drawn bed can find the contact left by the bed above it.
    m_contacts.clear();
    m_strPendingContact.clear();
    m_dPendingDepth = 0.0;
    if (!m_pBuffer)
        return;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CLithIntervalData* iv = m_pBuffer->GetAt(i);
        if (!iv)
            continue;
        for (const LithComponent& c : iv->m_Components) {
            if (!m_strPendingContact.isEmpty()) {
                m_contacts.push_back({CNumberText(m_dPendingDepth, 10), m_strPendingContact});
                m_strPendingContact = c.m_strBaseBeddingContact;
                // Set even if the new contact is empty; the depth is then ignored, as the name
                // decides whether anything is pending.
                m_dPendingDepth = c.m_strBaseDepth.GetValue(0);
            } else {
                m_strPendingContact = c.m_strBaseBeddingContact;
                if (!m_strPendingContact.isEmpty())
                    m_dPendingDepth = c.m_strBaseDepth.GetValue(0);
            }
        }
    }
    // The contact of the last component has no bed after it, so it enters the list only when the
    // flag asks for it.
    if (m_bEnterPendingContact && !m_strPendingContact.isEmpty())
        m_contacts.push_back({CNumberText(m_dPendingDepth, 10), m_strPendingContact});
}

int CLithologyBoundary::FindContact(double depth) const {
    // Exact comparison: a bed finds its contact only if its top equals the stored base depth. An
    // entry without a number reads as NaN, which equals nothing. With duplicate depths the first
    // entry wins.
    for (size_t i = 0; i < m_contacts.size(); ++i)
        if (m_contacts[i].m_dDepth.GetValue(std::nan("")) == depth)
            return int(i);
    return -1;
}

bool CLithologyBoundary::HasFollowingBed(double depth) const {
    if (!m_pBuffer)
        return false;
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("="), 1);
    const CLithIntervalData* iv = i >= 0 ? m_pBuffer->GetAt(i) : nullptr;
    if (!iv)
        return false;
    // An interval with no no-data mark counts as a bed, and so does one with any mark other than
    // "IB".
    if (iv->m_strNoDataDesc.isEmpty())
        return true;
    return !isInterbedMark(iv->m_strNoDataDesc);
}

// ---- drawing -----------------------------------------------------------------------------------

void CLithologyBoundary::DrawBedContacts() {
    // Needs a vertical log, a document, a view and a buffer; otherwise the list of drawn contacts
    // is left empty.
    m_drawn.clear();
    if (!m_pDoc || !m_pView || !docx::IsVertical(m_pDoc) || !m_pBuffer)
        return;
    BuildContactList();
    m_rcLayer = m_pView->m_rcLayer;
    for (int i = std::max(0, m_nFirstRow); i <= m_nLastRow && i < m_pBuffer->GetCount(); ++i) {
        const CLithIntervalData* iv = m_pBuffer->GetAt(i);
        if (!iv)
            continue;
        for (const LithComponent& c : iv->m_Components) {
            // FindContact's depth and LoadContactSymbol's rock type check are read from this bed,
            // so it must be set before any contact is drawn.
            m_pBed = &c;
            const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
            const int topPixel = m_pView->DepthToPixel(m_pView->ToDisplayDepth(top, 0));
            const int basePixel = m_pView->DepthToPixel(m_pView->ToDisplayDepth(base, 0));
            const bool follows = HasFollowingBed(base);
            // The empty name means "look the contact up by the bed's top". A shared boundary is
            // therefore drawn by the lower bed, and the base is drawn separately only when nothing
            // follows.
            DrawContactAt(topPixel, basePixel, QString());
            if (!follows)
                DrawBaseContact(topPixel, basePixel, c.m_strBaseBeddingContact);
            // The calls above leave their own clip selected; sub-row contacts start from an
            // unclipped DC.
            m_pDC->selectClipRgn(nullptr);
            for (const LithSubRow& r : c.m_CategoryTypes[5]) {
                if (r.col("CATEGORY") != QLatin1String("cnt"))
                    continue;
                for (const LithDisplayPoint& p : r.m_Points) {
                    const int px = m_pView->DepthToPixel(m_pView->ToDisplayDepth(p.y, 0));
                    // Contacts stored as sub-rows bring their own name and a fixed band 8 units
                    // high, starting at the point's depth.
                    DrawContactAt(px, px + 8 * m_nUnit, r.col("OBJ_TYPE"));
                }
            }
        }
    }
    m_pDC->selectClipRgn(nullptr);
}

// With a name, the given band is used as it stands. Without one, the name comes from the contact
// list at the current bed's top, and shapes are later centred on that depth. Contacts whose top
// lies above the header's bottom edge are not drawn.
void CLithologyBoundary::DrawContactAt(int topPixel, int bottomPixel, const QString& nameIn) {
    const bool explicitBand = !nameIn.isEmpty();
    m_rcBand = m_rcLayer;
    m_rcBand.top = topPixel;
    m_rcBand.bottom = bottomPixel;
    const int header = headerHeight();
    if (topPixel < header)
        return;
    Rect clipBand = m_rcBand;
    clipBand.top = std::max(clipBand.top, header);
    clipBand.bottom = std::max(clipBand.bottom, header);
    selectBandClip(clipBand);
    QString name = nameIn;
    if (!explicitBand) {
        if (!m_pBed)
            return;
        const int i = FindContact(m_pBed->m_strTopDepth.GetValue(0));
        if (i < 0)
            return;
        const double d = m_contacts[size_t(i)].m_dDepth.GetValue(0);
        // Skips a contact shallower than both ends of the view's depth range, whichever of the two
        // is larger.
        if (d < m_pView->m_dMdTop && d < m_pView->m_dMdBottom)
            return;
        name = m_contacts[size_t(i)].m_strName;
    }
    if (!IsSymbolContact(name)) {
        if (DrawContactShape(name, explicitBand))
            m_drawn.emplace_back(name, topPixel);
        return;
    }
    QString file = name.toLower();
    if (file == QLatin1String("glossifungites"))
        file = QStringLiteral("glossifungitesbc");
    file += QStringLiteral(".wmf");
    if (!LoadContactSymbol(file))
        return;
    const bool printing = m_pDC->isPrinting();
    const QSize size = m_pSymbol->GetBitmapSize(printing ? m_pSymbol->m_bmpPrinter : m_pSymbol->m_bmpScreen);
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0)
        return;
    // Centres the symbol on the contact: height 20 at pixel 300 occupies 290 to 310. Only the
    // layer's top and bottom change; its left and right are still needed for tiling.
    m_rcLayer.top = topPixel - h / 2;
    m_rcLayer.bottom = m_rcLayer.top + h;
    m_pSymbol->m_bUseTopContact = true;
    const int phase = GetOutlinePhase(w);
    const int layerWidth = m_rcLayer.width();
    // Centres the symbol across the layer, with an inset of at least 1: layer 100 and symbol 40
    // give 30, while a symbol wider than the layer gives 1.
    const int xo = (layerWidth - w) / 2 >= 1 ? (layerWidth - w) / 2 : 1;
    ExtractContactOutline(m_rcLayer.left + xo, m_rcLayer.top);
    const int perCopy = m_pSymbol->m_nTopContactPoints;
    // Fewer than three points cannot form a polygon. This also catches a failed extraction, which
    // leaves the count at 0.
    if (perCopy < 3)
        return;
    // The outline laid end to end across the cell, shifted by the phase.
    std::vector<QPoint> pts;
    Region region;
    int singleBottom = m_rcLayer.top;
    int count = 0;
    for (int u = m_rcLayer.left - phase; u < m_rcLayer.right; u += w) {
        pts.clear();
        for (int k = 0; k < perCopy; ++k) {
            // Takes the horizontal placement back off, leaving x relative to the symbol so each
            // copy can be placed at u. The y values stay absolute.
            const QPoint q = m_pSymbol->m_ptTopContact[k] - QPoint(m_rcLayer.left + xo, 0);
            pts.push_back(QPoint(u + q.x(), q.y()));
            singleBottom = std::max(singleBottom, q.y());
        }
        count += perCopy;
        // Gives up before anything is drawn, since the outline is framed only after all copies are
        // joined.
        if (count + 1 > kMaxOutlinePoints)
            return;
        // Merging the copies into one region lets the frame follow their common outline, without
        // edges where they overlap.
        region.combine(region, Region::polygon(pts, fill::Winding), rgn::Or);
    }
    if (region.isEmpty())
        return;
    const Rect dev = m_pView->m_rcLayerDevice;
    int clipTop = dev.top + (m_pView->m_bRectBelowHeader ? 0 : header);
    clipTop = std::max(clipTop, header + 1);
    // The clip ends one unit above the lowest outline point, which cuts the bottom edge off the
    // frame.
    const Rect clip(dev.left, clipTop, dev.right, m_pDC->lpToDp(QPoint(0, singleBottom)).y() - m_nUnit);
    const Region clipRgn = Region::rect(clip);
    m_pDC->selectClipRgn(&clipRgn);
    m_rcBand = m_pDC->dpToLp(clip);
    Rect box = region.box();
    if (header < box.bottom) {
        // If the outline starts below the contact line, the box moves up to it with its height
        // kept, because the label sits directly above the box's top.
        if (topPixel < box.top) {
            const int hgt = box.height();
            box.top = topPixel;
            box.bottom = topPixel + hgt;
        }
        QString label;
        const bool labelled = GetSurfaceAbbreviation(name, &label);
        m_pDC->frameRgn(region, solidBrush(foreground()), m_nUnit, m_nUnit);
        m_rcBand.top = box.top;
        m_rcBand.bottom = box.bottom;
        if (labelled)
            DrawSurfaceLabel(box, label);
        m_drawn.emplace_back(name, topPixel);
    }
}

bool CLithologyBoundary::LoadContactSymbol(const QString& fileName) {
    // Cleared first so that a failed load cannot leave the previous contact's symbol in use. A bed
    // without a major rock type gets no symbol.
    m_pSymbol = nullptr;
    if (!m_pBed || m_pBed->m_strMajorRockType.isEmpty())
        return false;
    ContactSymbolStyle style;
    style.minScale = 900;
    style.clipToContacts = true;
    style.printPass = m_bPrintPass;
    m_pSymbol = m_symbols.Load(*m_pDC, fileName, style, docx::LogScale(m_pDoc),
                               docx::SymbolDrawingMode(m_pDoc, m_pDC->isPrinting() || m_bPrintPass),
                               docx::ColorMode(m_pDoc));
    return m_pSymbol != nullptr;
}

void CLithologyBoundary::ExtractContactOutline(int x, int y) {
    if (!m_pSymbol || !m_pView)
        return;
    // Zeroed before the early returns, so the caller sees no points rather than those of an
    // earlier extraction. Outlines longer than the fixed arrays are cut to fit.
    m_pSymbol->m_nTopContactPoints = m_pSymbol->m_nBaseContactPoints = 0;
    if (!m_pSymbol->m_bClipToContacts)
        return;
    CLayerView::SymbolOutline outline;
    if (!m_pView->CollectSymbolPolygons(*m_pDC, *m_pSymbol, &outline))
        return;
    const int n1 = std::min<int>(int(outline.first.size()), CSymbol::kMaxContactPoints);
    const int n2 = std::min<int>(int(outline.second.size()), CSymbol::kMaxContactPoints);
    for (int i = 0; i < n1; ++i)
        m_pSymbol->m_ptTopContact[i] = outline.first[size_t(i)] + QPoint(x, y);
    for (int i = 0; i < n2; ++i)
        m_pSymbol->m_ptBaseContact[i] = outline.second[size_t(i)] + QPoint(x, y);
    m_pSymbol->m_nTopContactPoints = n1;
    m_pSymbol->m_nBaseContactPoints = n2;
}

void CLithologyBoundary::DrawSurfaceLabel(Rect box, const QString& label) {
    int height = 8, width = 4;
    GetLabelFontSize(&height, &width);
    Font f;
    f.faceName = QStringLiteral("Arial");
    f.height = -PointsToLogical(m_pDC, height);
    f.width = PointsToLogical(m_pDC, width);
    const Font old = m_pDC->selectFont(f);
    const QSize ext = m_pDC->getTextExtent(label);
    // At least 1 each: a zero width would make the fmod below undefined and the repeat loop
    // endless.
    const int tw = std::max(1, ext.width()), th = std::max(1, ext.height());
    const int phase = int(std::trunc(std::fmod(double(LayerOffset()), 5.0 * tw)));
    // The strip sits on top of the band, whose top the caller has set to the outline's box. Labels
    // repeat every five text widths, leaving a gap of four.
    const int stripTop = m_rcBand.top - th;
    Rect strip(m_rcBand.left, stripTop, m_rcBand.right, stripTop + th);
    m_rcBand.top = std::max(stripTop, headerHeight());
    m_rcBand.bottom = std::min(m_rcBand.bottom, strip.bottom);
    selectBandClip(strip);
    int x = m_rcBand.left - phase;
    if (x < 1)
        x = 0;
    for (; x < m_rcBand.right; x += 5 * tw)
        DrawScaledTextSimple(*m_pDC, label, x, strip.top, 0, kOpaque, kBlack);
    m_pDC->selectFont(old);
    (void)box;
}

// Draws the base contact of a bed that nothing follows. A strip of 4 units either side of the base
// is cleared to white first, then a symbol contact goes to DrawContactAt, while gradational and
// sharp are drawn here as lines; other names add nothing to the strip.
void CLithologyBoundary::DrawBaseContact(int, int basePixel, const QString& name) {
    if (name.isEmpty())
        return;
    const int c = m_nUnit;
    Rect band = m_rcLayer;
    band.top = basePixel - 4 * c;
    band.bottom = basePixel + 4 * c;
    if (basePixel + 4 * c < headerHeight())
        return;
    selectBandClip(band);
    m_rcBand = band;
    m_pDC->fillRect(band, solidBrush(kWhite));
    if (IsSymbolContact(name)) {
        DrawContactAt(basePixel - 4 * c, basePixel + 4 * c, name);
        return;
    }
    // Stored names keep whatever case an import gave them.
    if (name.compare(QLatin1String("Gradational"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("Sharp"), Qt::CaseInsensitive) == 0) {
        // Puts the band's top on the base itself, because both line shapes are drawn along the
        // band's top edge.
        m_rcLayer.top = basePixel;
        m_rcLayer.bottom = basePixel + 8 * c;
        m_rcBand = m_rcLayer;
        if (DrawContactShape(name, true))
            m_drawn.emplace_back(name, basePixel);
    }
}

// Names are compared in lower case. Gradational and sharp draw one line and return early, under
// the caller's clip; the other shapes get their own clip and a white background. The caller's pen
// is put back on both paths, and the result is true on both.
bool CLithologyBoundary::DrawContactShape(const QString& nameIn, bool explicitBand) {
    const QString name = nameIn.toLower();
    DC& dc = *m_pDC;
    const int c = m_nUnit;
    const double s = ScaleFactor();
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, c, foreground()));
    auto line = [&](int x1, int y1, int x2, int y2) {
        dc.moveTo(x1, y1);
        dc.lineTo(x2, y2);
    };
    if (name == QLatin1String("gradational") || name == QLatin1String("sharp")) {
        const Rect& b = m_rcBand;
        if (name == QLatin1String("sharp")) {
            line(b.left, b.top, b.right, b.top);
        } else {
            bool draw = false;
            // Alternates between moving and drawing: with a step of 3 the dashes run 0–3, 6–9,
            // 12–15.
            for (int x = b.left; x <= b.right; x += std::max(1, Units(3))) {
                if (draw)
                    dc.lineTo(x, b.top);
                else
                    dc.moveTo(x, b.top);
                draw = !draw;
            }
        }
        dc.selectPen(oldPen);
        return true;
    }
    const int header = headerHeight();
    if (!explicitBand) {
        // Centres the band on the contact: at pixel 200 with unit 1 and scale 240 it becomes 195
        // to 205. An explicit band keeps the position the caller chose.
        m_rcBand.top -= Units(5);
        m_rcBand.bottom = m_rcBand.top + Units(10);
    }
    m_rcBand.top = std::max(m_rcBand.top, header);
    m_rcBand.bottom = std::max(m_rcBand.bottom, header);
    // One pen width larger than the band, so the border lines on its edges are not cut in half by
    // the clip.
    Rect grown(m_rcBand.left - c, m_rcBand.top - c, m_rcBand.right + c, m_rcBand.bottom + c);
    selectBandClip(grown);
    dc.fillRect(m_rcBand, solidBrush(kWhite));
    int L = m_rcBand.left, R = m_rcBand.right, T = m_rcBand.top, B = m_rcBand.bottom;
    const int M = T + (B - T) / 2;
    auto borders = [&](int x0) {
        line(x0, T, R, T);
        line(x0, B, R, B);
    };
    if (name == QLatin1String("hardgrounds") || name == QLatin1String("firm ground")) {
        // Firm ground and hardgrounds differ only in the spacing of their vertical bars, 15
        // against 10.
        const int k = name == QLatin1String("firm ground") ? 15 : 10;
        const int x0 = PatternStart(L, k * c / s);
        const int step = std::max(1, Units(k));
        for (int x = x0; x <= R; x += step)
            line(x, T, x, B);
        borders(x0);
    }
    if (name == QLatin1String("nodular")) {
        const int x0 = PatternStart(L, 10 * c / s);
        T = std::max(T, header);
        B = std::max(B, header);
        const int w = std::max(1, Units(10));
        for (int x = x0; x <= R; x += w) {
            dc.arc(x, T, x + w, M, x + w - w / 2, M, x + w / 2, M);
            // The lower row is shifted left by half a period, so its nodules sit between those of
            // the upper row.
            const int a = x - Units(5), b = a + Units(10);
            dc.arc(a, M, b, B, a + w / 2, M, b - w / 2, M);
        }
    }
    if (name == QLatin1String("rooted")) {
        const int x0 = PatternStart(L, 10 * c / s);
        for (int x = x0; x <= R; x += std::max(1, Units(10))) {
            // Each root is a stem from the top to the middle that forks into two legs, 3 units
            // either side at the bottom.
            const int r = x + Units(5);
            dc.moveTo(r, T);
            dc.lineTo(r, M);
            dc.lineTo(r - Units(3), B);
            line(r, M, r + Units(3), B);
        }
        borders(x0);
    }
    if (name == QLatin1String("caliche / calcrete")) {
        const int a = int(std::trunc((c / s) * 5.0));
        int b = int(std::trunc((c / s) * 20.0));
        // One period holds three flats of b and three slopes of a: with a 5 and b 20 it is 75.
        const int P = std::max(1, 3 * (a + b));
        const int x0 = L - int(std::trunc(std::fmod(double(LayerOffset()), double(P))));
        if (b == 0)
            b = 1;
        const int Y1 = T + c, Y2 = T + Units(7);
        for (int x = x0 + b; x < R + b; x += P) {
            const int X0 = x - b, X1 = x, X2 = x + a, X3 = x + a + b, X4 = x + 2 * a + b,
                      X5 = x + 2 * (a + b), X6 = x + 3 * a + 2 * b;
            // Two mirrored traces that cross on each slope. X6 lies one period after X0, at the
            // level where the other trace starts, so the next copy carries each line on under the
            // other array's name.
            const QPoint up[7] = {{X0, Y1}, {X1, Y1}, {X2, Y2}, {X3, Y2}, {X4, Y1}, {X5, Y1}, {X6, Y2}};
            const QPoint down[7] = {{X0, Y2}, {X1, Y2}, {X2, Y1}, {X3, Y1}, {X4, Y2}, {X5, Y2}, {X6, Y1}};
            dc.polyline(up, 7);
            dc.polyline(down, 7);
        }
    }
    if (name == QLatin1String("exposure")) {
        const int x0 = PatternStart(L, 20 * c / s);
        const int w = std::max(1, Units(20));
        // The radius is the band's height. At unit 1 and scale 240 a centred band is 10 high, so
        // the half circles span 20 and just touch at the period of 20.
        const int r = B - T;
        dc.moveTo(x0, T);
        for (int x = x0; x < R; x += w) {
            const int cx = (2 * x + w) / 2;
            dc.lineTo(cx + r, T);
            // The half circle below T, from its right end round to its left.
            dc.arc(cx - r, T - r, cx + r, T + r, cx - r, T, cx + r, T);
            // Goes back to the left end of the half circle, so the next line along the top starts
            // there and leaves no gap.
            dc.moveTo(cx - r, T);
        }
        borders(x0);
    }
    if (name == QLatin1String("truncation")) {
        const int P = std::max(1, Units(30));
        const int x0 = PatternStart(L, 30 * c / s);
        dc.moveTo(x0, B);
        for (int x = x0 + P; x < R + P; x += P) {
            dc.lineTo(x, T);
            // The slanted line rising to x passes the middle height half a period earlier, so this
            // bar runs from the slant to x. Drawing it moves the current position, hence the
            // explicit move to the bottom before the next slant.
            line(x - Units(15), M, x, M);
            dc.moveTo(x, B);
        }
        borders(x0);
    }
    dc.selectPen(oldPen);
    return true;
}

} // namespace kv::lithology
