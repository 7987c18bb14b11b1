// Interbeds of a second rock drawn as thin bands over a bed, the qualifier
// strip, the grain-size scale labels and the look-up of rock symbols.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "data/annotation_buffers.h"
#include "data/annotation_rows.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// A count rounded to a whole number as a 0-decimal number text does.
long roundWhole(double v) {
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -1e9, 1e9);
    return std::lround(v);
}
// A missing setting counts as y; only a lower-case n puts the well's own symbols in second place.
bool wellSpecific() {
    return profile().readString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                                QStringLiteral("y")) != QLatin1String("n");
}
} // namespace

// ---- rock symbols ---------------------------------------------------------------------

namespace {
CSymbol* findSymbol(const CDBDictionary* d, const QString& key) {
    if (!d)
        return nullptr;
    // Keys are looked up in lower case, so the dictionary has to hold them that way. The symbol
    // stays owned by the dictionary.
    auto it = d->m_symbols.find(key.toLower());
    return it == d->m_symbols.end() ? nullptr : it->second.get();
}
CSymbol* prepared(CLayerView& v, DC& dc, CSymbol* s) {
    if (s)
        s->Prepare(dc, 240, 0, docx::ColorMode(v.m_pDoc));
    return s;
}
} // namespace

namespace {
// The symbol of a key, the well's own first unless "Well Specific" is "n".
CSymbol* lookupRockKey(CLayerView& v, DC& dc, const QString& key) {
    const QString uwiKey = (docx::PrimaryUwi(v.m_pDoc) + QLatin1Char(' ') + key).toLower();
    const bool on = wellSpecific();
    CSymbol* s = findSymbol(v.m_pDictionary, on ? uwiKey : key);
    // Both keys are tried in either mode; the setting decides only which comes first.
    if (!s)
        s = findSymbol(v.m_pDictionary, on ? key : uwiKey);
    return prepared(v, dc, s);
}
} // namespace

CSymbol* CLayerView::GetRockSymbol(DC& dc, const QString& rock) {
    return lookupRockKey(*this, dc, (rock.toLower() + QStringLiteral(" rock")).toLower());
}

CSymbol* CLayerView::GetFillRockSymbol(DC& dc, const QString& category, const QString& name,
                                       const QString& qualifier) {
    QString n = name;
    // A qualifier is added only to a one-word name: Sandstone with Shaly gives the key "sandstone
    // shaly rock", while Silty Shale stays as it is. Searching from index 1 passes over a leading
    // space.
    if (!qualifier.isEmpty() && n.indexOf(QLatin1Char(' '), 1) < 0)
        n += QLatin1Char(' ') + qualifier;
    n = n.toLower().trimmed();
    const QString cat = category.isEmpty() ? QStringLiteral("rock") : category.toLower();
    return lookupRockKey(*this, dc, n + QLatin1Char(' ') + cat);
}

// ---- qualifier strip ----------------------------------------------------------------------

bool CLayerView::ReserveQualifierStrip(DC& dc, Rect* a, Rect* b, const QString& qualifier) {
    if (qualifier.isEmpty())
        return false;
    const QString mark = qualifier.compare(QLatin1String("questionable"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("?")
                             : qualifier.left(1);
    CSymbol text;
    text.SetTextProperties(240, mark, 240, 0, 0, false, 600, 600, char(99), false, false, QString(),
                           QString(), QString());
    text.SetTextAndRender(dc, mark);
    Font f;
    f.faceName = QStringLiteral("Arial");
    f.height = -int(std::lround(10 * dc.getDeviceCaps(DevCap::LogPixelsY) / 72.0));
    const Font old = dc.selectFont(f);
    // The strip is as wide as the font's widest character plus 2, whatever the mark, so strips of
    // different qualifiers line up.
    const int w = dc.getTextMetrics().maxCharWidth + 2;
    dc.selectFont(old);
    // Moving the left side turns each rectangle into the strip itself; DrawInterbedBands works out
    // the remaining area from that.
    for (Rect* r : {a, b})
        if (r)
            r->left = r->right - w;
    return true;
}

// ---- grain-size scale labels -----------------------------------------------------------------

QStringList CLayerView::GrainScaleLabelTexts(bool ends) const {
    QStringList out;
    const CLogLayerSet& l = *m_pLayer;
    if (l.m_X_GRID_CYCLE.IsNull() || l.m_X_GRID_CYCLE.GetValue(0) < 1 ||
        l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return out;
    double value = SnapGrainScaleValue(l.m_X_GRID_LEFT_SCALE.GetValue(0));
    const double right = SnapGrainScaleValue(l.m_X_GRID_RIGHT_SCALE.GetValue(0));
    // The right end only sets the direction. n cycles give n + 1 values, each twice or half the
    // one before: 1/256 rising through 8 cycles ends at 1.
    const double factor = value < right ? 2.0 : 0.5;
    const int n = int(std::trunc(l.m_X_GRID_CYCLE.GetValue(0)));
    for (int i = 0; i <= n; ++i) {
        if (ends || (i != 0 && i != n)) {
            QString text;
            if (!GetScaleLabel(value, &text)) {
                CNumberText t(value, value > 1 ? 1 : 15);
                t.TrimZeros();
                text = t.GetText();
            }
            out << text;
        }
        value *= factor;
        // The value is rounded to the decimals its fallback text would have, so the next step
        // starts from the number shown.
        value = CNumberText(value, value > 1 ? 1 : 15).GetValue(0);
    }
    return out;
}

void CLayerView::DrawGrainScaleLabels(DC& dc, int position, bool ends, bool bottom) {
    const CLogLayerSet& l = *m_pLayer;
    if (l.m_X_GRID_CYCLE.IsNull() || l.m_X_GRID_CYCLE.GetValue(0) < 1 ||
        l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    // The complete list is asked for even without ends, because the loop uses i both as list index
    // and as position.
    const QStringList all = GrainScaleLabelTexts(true);
    const bool vertical = IsVertical();
    Font font;
    CreateRtfLayerFont(dc, vertical ? 2700 : 0, vertical ? 2700 : 0, font, 9);
    const Font old = dc.selectFont(font);
    const int n = int(std::trunc(l.m_X_GRID_CYCLE.GetValue(0)));
    const long long w = m_rcLayer.width(), h = m_rcLayer.height();
    for (int i = 0; i <= n && i < all.size(); ++i) {
        if (!ends && (i == 0 || i == n))
            continue;
        if (vertical) {
            // Positions are worked out in thousandths: width 200 and 3 cycles give 0, 66, 133 and
            // 199.
            const int x = int((i * ((1000 * w) / n)) / 1000);
            unsigned flags = bottom ? 40 : 32;
            flags |= i == 0 ? 2 : (i < n ? 1 : 0);
            DrawTextBox(dc, all[i], m_rcLayer.left + x, position, flags, kTransparent, kBlack);
        } else {
            // Counted from the bottom, so the first value sits at the lower edge and later ones
            // rise: height 200 and 3 cycles put i = 1 at 133.
            const int y = int((1000 * h - i * ((1000 * h) / n)) / 1000);
            unsigned flags = bottom ? 34 : 32;
            flags |= i == n ? 8 : (i > 0 ? 4 : 0);
            DrawScaledText(dc, all[i], position, m_rcLayer.top + y, flags, kTransparent, kBlack);
        }
    }
    dc.selectFont(old);
}

// ---- interbed rows ---------------------------------------------------------------------

namespace {
const CLithInterbedData* interbedAt(const CLithInterbedBuffer* buffer, double top) {
    if (!buffer)
        return nullptr;
    const int n = buffer->GetCount();
    for (int i = 0; i < n; ++i) {
        auto* r = dynamic_cast<const CLithInterbedData*>(buffer->GetAt(i));
        // The top is matched within 1e-6, so a difference in the last digits does not lose the
        // row; the first match wins.
        if (r && std::fabs(r->m_strTopDepth.GetValue(0) - top) < 1e-6)
            return r;
    }
    return nullptr;
}
bool inclined(const CLithInterbedData& r) {
    return r.m_strInclined.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Splits the bed into cells of equal length and fills the leading part of each with the second
// rock, as large a part as the percentage asks for.
void CLayerView::DrawInterbeds(DC& dc, double top, double base, int xPhase, int start, int end) {
    const int s = DpiFactorX(dc);
    const CLithInterbedData* row = interbedAt(m_pInterbeds, top);
    if (!row || !IsDepthDisplayable(top))
        return;
    const double pctTop = row->m_strTopPercent.GetValue(0), pctBase = row->m_strBasePercent.GetValue(0);
    const bool vertical = IsVertical();
    // Used for its axes only; none of the frame calls here depends on the scale's direction.
    const BedFrame f(vertical, true);
    const int t = DepthToPixel(ToDisplayDepth(top, 0)), b = DepthToPixel(ToDisplayDepth(base, 0));
    Rect area = m_rcLayer.normalized();
    if (vertical) {
        area.left = std::max(area.left, start);
        area.right = std::min(area.right, end);
    } else {
        // In a horizontal log start and end count up from the lower edge: bottom 200 with 0 and 50
        // gives 150..200.
        const int far = area.bottom;
        area.top = std::max(area.top, far - end);
        area.bottom = std::min(area.bottom, far - start);
    }
    CSymbol* mainSym = GetRockSymbol(dc, row->m_strMainLithology);
    CSymbol* secSym = GetRockSymbol(dc, row->m_strSecLithology);
    // The main rock is not drawn here, yet a row with either symbol missing draws no bands.
    if (!mainSym || !secSym)
        return;
    const int cell = InterbedCellSize(row->m_strBeddingType, s);
    const int len = b - t;
    // A zero-length (or inverted) interval has no bands.
    if (len <= 0)
        return;
    int share = int(std::trunc(cell * pctTop / 100));
    // Percentage points gained per cell: 20 to 60 over 200 pixels with a cell of 10 gives 2.
    const double gradient = pctBase == pctTop ? 0.0 : cell * (pctBase - pctTop) / len;
    const Rect visible = GetLayerRect();
    const ColorRef bg = docx::ColorOf(int(m_pLayer->m_BG_COLOR.GetValue(0)));
    const ColorRef fg = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const bool facies = m_pDoc && m_pDoc->IsFaciesLog();
    double pct = pctTop;
    for (int c = t; c <= b; c += cell) {
        int bandEnd = c + std::max(0, share);
        // Bands stay within their cell and the interval in both orientations.
        bandEnd = std::min({bandEnd, c + cell, b});
        if (bandEnd > c) {
            Rect band = f.make(c, bandEnd, f.v0(area), f.v1(area));
            Region rgn;
            if (inclined(*row)) {
                // An inclined band falls to the left by a tenth of its width, 20 pixels over 200.
                // xPhase lowers the whole piece at the same rate, 5 pixels for 50. In a horizontal
                // log the band is only moved along x.
                const int d = band.width() / 10, lower = xPhase / 10;
                const std::vector<QPoint> pts =
                    vertical ? std::vector<QPoint>{{band.left, band.top + d + lower},
                                                   {band.right, band.top + lower},
                                                   {band.right, band.bottom + lower},
                                                   {band.left, band.bottom + d + lower}}
                             : std::vector<QPoint>{{band.left + lower, band.top},
                                                   {band.right + lower, band.top},
                                                   {band.right + lower, band.bottom},
                                                   {band.left + lower, band.bottom}};
                rgn = Region::polygon(pts, fill::Winding);
            } else {
                rgn = Region::rect(band);
            }
            rgn.combine(rgn, Region::rect(visible), rgn::And);
            if (!rgn.isEmpty()) {
                // The background covers the bed and the grid lines under the band, so the grids
                // are drawn again before the pattern goes on top.
                dc.fillRgn(rgn, solidBrush(bg));
                if (m_bActive) {
                    // The clip takes device pixels, and the guard gives the former clip back
                    // before the pattern is filled.
                    ClipGuard guard(dc);
                    Region dev = RegionToDevice(dc, rgn);
                    dc.selectClipRgn(&dev);
                    if (m_pLayer->m_X_GRID_DISPLAY.contains(QLatin1Char('Y'), Qt::CaseInsensitive))
                        DrawXGrid(dc);
                    if (m_pLayer->m_Y_GRID_DISPLAY.contains(QLatin1Char('Y'), Qt::CaseInsensitive))
                        DrawYGrid(dc);
                }
                if (m_bPatternFill) {
                    CSymbol* sym = secSym;
                    if (facies && m_pInterbeds) {
                        // In a facies log the symbol is chosen anew for the depth where the band
                        // starts. Both interval ends are inclusive, so on a shared boundary the
                        // earlier row with a symbol wins; a band without a match keeps just its
                        // background.
                        const double depth = docx::PixelToDepth(m_pDoc, c, 0.001);
                        sym = nullptr;
                        for (int i = 0; i < m_pInterbeds->GetCount() && !sym; ++i) {
                            auto* r = dynamic_cast<const CLithInterbedData*>(m_pInterbeds->GetAt(i));
                            if (r && r->m_strId == QLatin1String("GEOLOGIST") &&
                                r->m_strTopDepth.GetValue(0) <= depth &&
                                depth <= r->m_strBaseDepth.GetValue(0))
                                sym = GetRockSymbol(dc, r->m_strSecLithology);
                        }
                    }
                    // One origin at the page view's top serves all bands, so the pattern is not
                    // restarted in each band.
                    if (sym)
                        FillPatternAligned(dc, *sym, rgn, f.pt(DepthToPixel(PageViewTop()), 0));
                } else {
                    Region limited = rgn;
                    Rect h = visible;
                    f.setD0(h, std::max(f.d0(h), HeaderHeight()));
                    limited.combine(limited, Region::rect(h), rgn::And);
                    if (m_nFillType < 1)
                        dc.fillRgn(limited, solidBrush(fg));
                    else
                        FillHatchBitmap(dc, limited.box(), &limited);
                }
            }
        }
        // A horizontal log keeps the top share throughout. The first share was cut down and later
        // ones are rounded: a cell of 15 at 30 percent gives 4, then 5.
        if (vertical) {
            pct += gradient;
            share = int(roundWhole(cell * pct / 100));
        }
    }
}

// Keeps the band thickness fixed and varies the gaps with the percentage, where DrawInterbeds
// varies the band within fixed cells.
void CLayerView::DrawInterbedCells(DC& dc, const Rect& clip, const Rect& interval, double pctTop,
                                   double pctBase, int thickness, CSymbol* symbol) {
    // A band under one pixel draws nothing and would never advance.
    if (m_bMatrixLayer || thickness < 1 || !symbol)
        return;
    const double a = pctTop <= 0 ? 1 : pctTop, b = pctBase;
    const int len = interval.bottom - interval.top;
    if (len <= 0)
        return;
    const bool equal = (a - b) == 0;
    // 200 pixels at 30 percent with a thickness of 5 give 12 bands, and a spacing of 200 / 12 = 16
    // when the percentage is constant.
    long count = roundWhole(len * a / 100 / thickness);
    if (count < 1)
        count = 1;
    int spacing = equal ? int(len / count) : 1;
    const int Tp = InchesToPixels(&dc, 'x', m_pDoc ? m_pDoc->m_trackWidthSum : 0.0);
    const int W = Tp * 10 / 100;
    const double slope = Tp > 0 ? double(W) / Tp : 0.1;
    const int trackX = InchesToPixels(&dc, 'x', m_dTrackOriginX) + (dc.isPrinting() ? 0 : m_nTrackPixelOffset);
    const long drop = roundWhole((interval.right - interval.left) * slope);
    int start = interval.top - int(std::trunc(trackX * slope)) - int(drop);
    if (start < interval.top)
        start = interval.top;
    Rect limit = clip.normalized();
    limit.top = std::max(limit.top, HeaderHeight());
    int pos = interval.top;
    // gate starts at 0, so the first pass draws nothing and just moves start on. After that it
    // holds the spacing when the percentage is constant and the percentage itself otherwise; a
    // band is drawn from 5 up.
    double gate = 0;
    const int d = int(std::trunc(clip.width() * slope));
    const bool printing = dc.isPrinting();
    ClipGuard guard(dc);
    while (start < interval.bottom + W) {
        const int bandTop = start, bandBottom = start + thickness;
        // The band's edges are taken before this step. One pass moves start by half the spacing
        // here and by thickness plus spacing at its end.
        start += spacing / 2;
        if (gate >= 5) {
            QPoint pts[4] = {{clip.left, bandTop + d}, {clip.right, bandTop},
                             {clip.right, bandBottom}, {clip.left, bandBottom + d}};
            Region area = Region::polygon(pts, 4, fill::Winding);
            area.combine(area, Region::rect(limit), rgn::And);
            // The region is recorded before the points are converted for the screen, so
            // m_rgnAllBeds receives it in the units of clip.
            m_rgnAllBeds.add(area);
            Rect band = limit;
            if (!printing) {
                dc.lpToDp(pts, 4);
                band = dc.lpToDp(limit).normalized();
            }
            symbol->FillPolygonBand(dc, 4, pts, 0, 0, band.top, band, nullptr, nullptr);
        }
        if (equal) {
            gate = spacing;
        } else {
            // Linear along the interval: 20 to 60 percent gives 30 at a quarter of its length.
            double p = a + (b - a) * double(start - interval.top) / len;
            if (pos <= interval.top)
                p = a;
            if (pos >= interval.bottom)
                p = b;
            gate = p;
            long n = roundWhole(len * p / 100 / thickness);
            if (n < 2)
                n = 2;
            // The gap is what a cell leaves beside the band: 200 / 12 - 5 = 11. A negative gap
            // means that the bands would overlap, and the drawing ends.
            spacing = int(len / n) - thickness;
            if (len < 5 || spacing < 0)
                break;
            // A gap above about a fifth of the interval becomes a tenth of it, but not less than
            // the thickness. len / 100 is a whole-number division, so under 100 pixels the limit
            // is 0 and any positive gap is replaced: a length of 90 with thickness 5 gives 9.
            if (spacing > (len / 100) * 20)
                spacing = std::max(thickness, len / 10);
            pos += std::max(spacing, 1);
        }
        start += thickness + std::max(spacing, 0);
    }
}

void CLayerView::DrawInterbedBands(DC& dc, double top, double base, const QString& qualifier) {
    const CLithInterbedData* row = interbedAt(m_pInterbeds, top);
    if (!row)
        return;
    Rect area = GetLayerRect();
    Rect areaL = m_rcLayer;
    if (!qualifier.isEmpty()) {
        ReserveQualifierStrip(dc, &area, &areaL, qualifier);
        area.right = area.left; // the area ends where the strip begins
        area.left = GetLayerRect().left;
    }
    if (!IsDepthDisplayable(top))
        return;
    CSymbol* mainSym = GetRockSymbol(dc, row->m_strMainLithology);
    CSymbol* secSym = GetRockSymbol(dc, row->m_strSecLithology);
    if (!mainSym || !secSym)
        return;
    drawInterbedBandsIn(dc, *row, top, base, area, *secSym, 0);
}

// Draws the bands between two value positions, given in any order, with a symbol the caller chose,
// so the row's own rocks are not looked up. An empty range draws nothing.
void CLayerView::DrawInterbedBandsAcross(DC& dc, double top, double base, int from, int to,
                                         CSymbol& symbol, int phase) {
    const CLithInterbedData* row = interbedAt(m_pInterbeds, top);
    if (!row || !IsDepthDisplayable(top))
        return;
    const BedFrame f(IsVertical(), true);
    Rect area = GetLayerRect();
    f.setV0(area, std::min(from, to));
    f.setV1(area, std::max(from, to));
    if (f.v1(area) <= f.v0(area))
        return;
    drawInterbedBandsIn(dc, *row, top, base, area, symbol, phase);
}

void CLayerView::drawInterbedBandsIn(DC& dc, const CLithInterbedData& ib, double top, double base,
                                     const Rect& area, CSymbol& secSym, int phase) {
    const CLithInterbedData* row = &ib;
    const bool vertical = IsVertical();
    const BedFrame f(vertical, true);
    const int t = DepthToPixel(ToDisplayDepth(top, 0)), b = DepthToPixel(ToDisplayDepth(base, 0));
    const int s = DpiFactorX(dc);
    const int M = InterbedCellSize(row->m_strBeddingType, s);
    const double pctTop = row->m_strTopPercent.GetValue(0), pctBase = row->m_strBasePercent.GetValue(0);
    int thick = int(std::trunc(M * pctTop / 100));
    const int L = b - t;
    // A zero-length bed has no bands (and no percentage per band).
    if (L <= 0 || thick < 0)
        return;
    // Percentage points per band. Each share is worked out from k and not added up, so rounding
    // does not accumulate: M 10 with 20 to 60 over 200 gives 30 percent, 3 pixels, at k = 5.
    const double step = M * (pctBase - pctTop) / L;
    Rect bedRect = f.make(t, b, f.v0(area), f.v1(area));
    f.setD0(bedRect, std::max(f.d0(bedRect), HeaderHeight()));
    const bool incl = inclined(*row);
    // The origin is set back by the track's offset and shifted by phase. The bands of one call
    // share it, so the pattern does not start afresh in each.
    const QPoint origin = f.pt(DepthToPixel(PageViewTop()),
                               -InchesToPixels(&dc, vertical ? 'x' : 'y', m_dTrackOriginX) -
                                   (dc.isPrinting() ? 0 : m_nTrackPixelOffset) + phase);
    for (int k = 0, c = t; c <= b; ++k, c += M) {
        if (k > 0 && vertical)
            thick = int(roundWhole(M * (pctTop + k * step) / 100));
        int e = c + std::max(0, thick);
        // Bands stay within their cell and the bed in both orientations.
        e = std::min({e, c + M, b});
        // A cell without a share is passed over and does not end the loop, because with a rising
        // percentage later cells can still have a band.
        if (e <= c)
            continue;
        const Rect band = f.make(c, e, f.v0(area), f.v1(area));
        Region rgn;
        if (incl && vertical) {
            const int d = area.width() / 10;
            QPoint pts[4] = {{band.left, band.top + d}, {band.right, band.top},
                             {band.right, band.bottom}, {band.left, band.bottom + d}};
            rgn = Region::polygon(pts, 4, fill::Winding);
        } else {
            rgn = Region::rect(band);
        }
        // An inclined band hangs below its cell on the left by a tenth of the width; the bed's
        // rectangle cuts that off at the base and also keeps the band out of the header.
        rgn.combine(rgn, Region::rect(vertical ? bedRect : area), rgn::And);
        if (rgn.isEmpty())
            continue;
        FillPatternAligned(dc, secSym, rgn, origin);
    }
}

// Works like DrawInterbedCells, with straight bands and in both orientations. Bands start at the
// edge of the visible rectangle, while the percentages are measured along the bed.
void CLayerView::DrawInterbedProfile(DC& dc, const Rect& visible, const Rect& bed, double pctTop,
                                     double pctBase, int thickness, CSymbol* symbol) {
    if (m_bMatrixLayer || !symbol || thickness < 1)
        return;
    const BedFrame f(IsVertical(), true);
    const double a = pctTop, b = pctBase;
    const int c = thickness;
    const int lead = f.d0(bed), far = f.d1(bed);
    const int L = far - lead;
    if (L <= 0)
        return;
    int fsp = 1;
    if (a == b) {
        const long n = roundWhole(L * a / 100 / c);
        // At a low percentage n can round to 0; the minimum of 1 keeps the division defined.
        fsp = int(L / std::max(n, 1L));
    }
    double U = 0;
    // With a negative top percentage the first band that reaches the drawing step is left out.
    bool skip = a < 0;
    int start = f.d0(visible);
    const int end = f.d1(visible);
    const QPoint origin = f.pt(DepthToPixel(PageViewTop()), 0);
    while (start < end) {
        Rect band = bed;
        f.setD0(band, start);
        f.setD1(band, start + c);
        start += fsp / 2;
        if (U >= 5) {
            if (skip) {
                skip = false;
            } else {
                Region r = Region::rect(band.normalized());
                FillPatternAligned(dc, *symbol, r, origin);
                m_rgnAllBeds.add(r);
            }
        }
        if (a == b) {
            U = fsp;
        } else {
            const double amount = std::fabs(double(start - lead)) * std::fabs(a - b) / L;
            // U decides whether the next band is drawn, p how wide the gap is. p is held to the
            // end percentages outside the bed.
            U = a < b ? a + amount : a - amount;
            const double p = start <= lead ? a : start >= far ? b : U;
            if (L < 5)
                break;
            const long n = roundWhole(L * p / 100 / c);
            // At least two bands are assumed, so the gap stays under half the bed. 200 at 100
            // percent with c 5 gives 200 / 40 - 5 = 0, which becomes 1 below; at 120 percent it is
            // -1 and the drawing stops.
            int gap = int(L / std::max(n, 2L)) - c;
            if (gap < 0)
                break;
            if ((L / 100) * 20 < gap)
                gap = std::max(c, L / 10);
            fsp = gap == 0 ? 1 : gap;
        }
        // c is at least 1, so start advances on each pass and the loop ends.
        start += c + std::max(fsp, 0);
    }
}
