// The curve-fill layer's fills along the well path: the lithology beds that a
// horizontal well crosses, bounded by contact lines dipping at each bed's
// angle against TVD or subsea level, and the steering section whose beds
// follow a structure model of dipping, faulted segments.
#include "layers/curve_derived/curve_fill_view.h"

#include "layers/curve_derived/fill_codes.h"
#include "layers/curve_derived/fill_dialogs.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/bedding_contact_tool.h"
#include "common/number_text.h"
#include "common/dyna_database.h"
#include "data/lith_interval_buffer.h"
#include "data/range_buffer.h"
#include "data/welldata_buffers.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/pixels.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::curves;
using namespace kv::curvefill;
using namespace kv::logview;

namespace {

constexpr double kPi = 3.1415926535;
constexpr int kControlKey = 0x8;
const QString kTvdScaleMissing = QStringLiteral("Curve Fill Lithology TVD Scale Missing.");

// Holds the replaceable drag handler. It is a function-local static, so it is built on first use
// and shared by the fill layers. While it is empty, OnLayerLButtonDown runs the interactive
// rectangle tracker.
CCurveFillExt::ContactTracker& contactTracker() {
    static CCurveFillExt::ContactTracker tracker;
    return tracker;
}

double NumberOrZero(const CNumberText& n) {
    return n.IsNull() ? 0.0 : n.GetValue(0.0);
}

// The depths of a bed: its major rock's, else the interval's.
double ComponentTop(const CLithIntervalData& bed, const LithComponent& c) {
    return c.m_strTopDepth.IsNull() ? bed.m_dTopDepth : c.m_strTopDepth.GetValue(bed.m_dTopDepth);
}
double ComponentBase(const CLithIntervalData& bed, const LithComponent& c) {
    return c.m_strBaseDepth.IsNull() ? bed.m_dBaseDepth : c.m_strBaseDepth.GetValue(bed.m_dBaseDepth);
}

} // namespace

// Swaps the handler in and hands back the previous one, so a caller can restore it afterwards.
CCurveFillExt::ContactTracker CCurveFillExt::SetContactTracker(ContactTracker tracker) {
    return std::exchange(contactTracker(), std::move(tracker));
}

// Gates LoadTvdScaleRows and BuildBedList: in other modes both just leave their lists empty.
bool CCurveFillExt::IsWellPathFill() const {
    return IsWellPathMode(m_fill.mode) || m_fill.mode == QLatin1String("STEER");
}

// The ORDER BY matters: FindTvdScaleRow scans from the last row up and takes the first top it
// meets that is not below the depth. The list is cleared first, so a failed query leaves no rows
// of an earlier fill behind, and its error is shown only after painting.
void CCurveFillExt::LoadTvdScaleRows() {
    m_tvdRows.clear();
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen() || !IsWellPathFill())
        return;
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, RIGHT_SCALE FROM KV_CURVE_ANALYSIS_SCALE "
                           "WHERE UWI = ? AND ID = ? ORDER BY TOP_DEPTH"),
            {m_fill.uwi, double(m_fill.id)});
        for (const QStringList& r : rows) {
            TvdScaleRow row;
            double* fields[] = {&row.top, &row.base, &row.left, &row.right};
            for (int i = 0; i < 4; ++i)
                ParseDoubleText(r.value(i), *fields[i]);
            m_tvdRows.push_back(row);
        }
    } catch (const DbError& e) {
        ReportAfterPaint(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
}

// Collects the beds for the steering section from the first component of each lithology interval.
// Tops and bases are converted to TVD, while the measured top is kept as well because
// SteeringValueAt has to locate the bed along the hole.
void CCurveFillExt::BuildBedList() {
    m_arrBeds.clear();
    if (!m_pLithBuffer || !IsWellPathFill())
        return;
    // Loads the whole depth range, not just the shown part, and so changes which rows the shared
    // buffer holds. Row indexes taken before this call no longer apply.
    m_pLithBuffer->LoadWindow(0, 999999, false, false);
    const QString uwi = m_pDoc ? docx::PrimaryUwi(m_pDoc) : CurveWell();
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* row = m_pLithBuffer->RowAt(i);
        if (!row || row->m_Components.empty())
            continue;
        const LithComponent& c = row->m_Components.front();
        Bed bed;
        bed.rock = c.m_strMajorRockType;
        bed.modifier = c.m_strRockModifier;
        const double top = ComponentTop(*row, c), base = ComponentBase(*row, c);
        bed.topTvd = m_pDoc ? m_pDoc->MdToTvd(uwi, top, 0) : top;
        bed.baseTvd = m_pDoc ? m_pDoc->MdToTvd(uwi, base, 0) : base;
        bed.topMd = top;
        m_arrBeds.push_back(bed);
    }
    std::stable_sort(m_arrBeds.begin(), m_arrBeds.end(),
                     [](const Bed& a, const Bed& b) { return a.topTvd < b.topTvd; });
}

// Finds the scale row in force at a depth and also leaves its index in m_nTvdScaleRow, which
// DrawSteeringFill reads later. It gives -1 when there are no rows (reported) or the depth lies
// above the first top; a negative depth takes row 0.
int CCurveFillExt::FindTvdScaleRow(double depth) {
    m_nTvdScaleRow = -1;
    if (m_tvdRows.empty()) {
        ReportAfterPaint(kTvdScaleMissing, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return -1;
    }
    if (depth < 0)
        return m_nTvdScaleRow = 0;
    // Going backwards makes a depth on a boundary belong to the deeper row. With tops 0, 5000 and
    // 7000, depth 6000 gives row 1 and 7000 gives row 2. Row bases are not tested, so depths past
    // the last base still use the last row.
    for (int i = int(m_tvdRows.size()) - 1; i >= 0; --i)
        if (m_tvdRows[size_t(i)].top <= depth)
            return m_nTvdScaleRow = i;
    return -1;
}

// The value drawn for a measured depth: its TVD, or in WPSS mode the kelly bushing elevation less
// the TVD. An elevation of 800 and a TVD of 5000 give -4200.
double CCurveFillExt::WellPathValue(double md) {
    const QString uwi = CurveWell();
    const double tvd = m_pDoc ? m_pDoc->MdToTvd(uwi, md, 0) : md;
    if (m_fill.mode == QLatin1String("WPSS"))
        return (m_pWellCache ? m_pWellCache->KbElevation() : 0.0) - tvd;
    return tvd;
}

// Places a value across the layer by its share of the scale, 1 at the left end and 0 at the right.
// With an extent of 400 and a scale of 5000 to 5200, the value 5050 has share 0.75: pixel 300 when
// vertical, 100 otherwise. The share is not limited to 0..1, so values off the scale land outside
// the layer.
int CCurveFillExt::TvdToPixel(double tvd, double left, double right) const {
    // In WPSS mode the incoming value is already subsea (see WellPathValue), so the scale ends,
    // stored as TVD, must be turned into the same terms before they are compared.
    if (m_fill.mode == QLatin1String("WPSS")) {
        const double kb = m_pWellCache ? m_pWellCache->KbElevation() : 0.0;
        left = kb - left;
        right = kb - right;
    }
    const bool vertical = IsVertical();
    const double extent = vertical ? LayerSize() : double(m_rcLayer.bottom - m_rcLayer.top);
    // Equal ends: the right end's place, without dividing.
    const double share = left == right ? 0.0 : (tvd - right) / (left - right);
    const double px = vertical ? extent * share : extent - extent * share;
    return clampPixels(px);
}

// The stretch of hole over which a bed is drawn. An extent is added to its own end, so a negative
// top extent starts the bed shallower. Without extents, a bed from 8000 to 8200 runs from 7850 to
// 8350, or from 7950 to 8250 in a metric document.
std::pair<double, double> CCurveFillExt::BedSpanEnd(double top, double base, const CNumberText& extentTop,
                                                    const CNumberText& extentBase) const {
    const double beyond = docx::IsMetric(m_pDoc) ? 50.0 : 150.0;
    const double start = extentTop.IsNull() ? top - beyond : top + extentTop.GetValue(0.0);
    const double end = extentBase.IsNull() ? base + beyond : base + extentBase.GetValue(0.0);
    return {start, end};
}

// Returns the smallest and largest path values within a bed. Its two ends are not enough, because
// a near-horizontal hole can rise and fall between them. If base is not below top the loop does
// not run and just the two ends count.
std::pair<double, double> CCurveFillExt::TvdRangeOfBed(double top, double base) {
    double shallow = WellPathValue(top), deep = shallow;
    // One depth unit apart; a very long bed is sampled more coarsely.
    const double step = std::max(1.0, (base - top) / 10000.0);
    for (double md = top + step; md <= base; md += step) {
        const double v = WellPathValue(md);
        shallow = std::min(shallow, v);
        deep = std::max(deep, v);
    }
    // The loop can stop short of the base: a bed 10.4 units long is sampled at 10 and then left.
    // The base is therefore taken separately.
    const double last = WellPathValue(base);
    return {std::min(shallow, last), std::max(deep, last)};
}

// Builds a contact as a straight line in pixels, from two points 100 depth units apart, with x
// along the hole and y across the layer. The value changes by 100 * sin(angle) between them, so 30
// degrees gives 50 units and 0 gives a flat line. Both points use the same scale row, as a second
// scale would bend the line.
CCurveFillExt::ContactLine CCurveFillExt::ComputeContactLine(double md, double tvd, double angle,
                                                             const TvdScaleRow& row) {
    ContactLine line;
    line.x0 = SamplePixel(md);
    line.y0 = TvdToPixel(tvd, row.left, row.right);
    const int x1 = SamplePixel(md + 100);
    const int y1 = TvdToPixel(tvd + 100 * std::sin(angle * kPi / 180), row.left, row.right);
    // When 100 units fall on a single pixel column there is no slope to divide out, and the line
    // is taken as flat.
    line.slope = x1 == line.x0 ? 0.0 : double(y1 - line.y0) / double(x1 - line.x0);
    return line;
}

// Builds the bed regions but paints nothing; FillBedRegionsWithRock and PaintBedRegions do that
// from m_arrContactRegions. The regions refer to their beds by row index in the buffer, so the
// window loaded here must still be in place when they are painted.
void CCurveFillExt::DrawWellPathFill(DC& dc) {
    m_arrContactRegions.clear();
    if (!m_pLithBuffer)
        return;
    // Beds are drawn past their own ends, so some that lie outside the shown depths still reach
    // into view and have to be loaded.
    const double margin = 3 * (m_pWellCache ? m_pWellCache->m_margin : 0.0);
    m_pLithBuffer->LoadWindow(m_dMdTop - margin, m_dMdBottom + margin, false, true);
    // The basement goes into the list first, so the beds added after it are painted over it.
    BuildBasementRegions(dc);
    const std::vector<CurveScaleRow> mainRows = RowsOf(m_pMainScales);
    const int depthMode = docx::DepthMode(m_pDoc);
    const int omega = 250 * (dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    QString message;
    double previousAngle = 0;
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* interval = m_pLithBuffer->RowAt(i);
        if (!interval || interval->m_Components.empty())
            continue;
        const LithComponent& c = interval->m_Components.front();
        const double angle = c.m_strDipAngle.IsNull() ? 0.0 : c.m_strDipAngle.GetValue(0.0);
        // A dip must stay within 5 degrees of the last bed that was drawn, starting from 0. With
        // dips 2, 8 and 6, the 8 is dropped (6 away from 2) and the 6 is kept (4 away from 2),
        // because previousAngle is set only at the end of a completed pass.
        if (std::abs(angle - previousAngle) >= 5) {
            message += QStringLiteral("bad angle data in rock ") + c.m_strMajorRockType + QLatin1Char('@') +
                       c.m_strTopDepth.GetText() + QLatin1Char('-') + c.m_strBaseDepth.GetText() +
                       QStringLiteral("\n\n. Angle Data discarded.");
            continue;
        }
        const double T = ComponentTop(*interval, c), B = ComponentBase(*interval, c);
        const double ET = NumberOrZero(c.m_strTvdExtentTop), EB = NumberOrZero(c.m_strTvdExtentBase);
        const int rowTop = FindTvdScaleRow(T + ET);
        const int rowBase = FindTvdScaleRow(B + EB);
        if (rowTop < 0 || rowBase < 0 || rowBase >= int(mainRows.size()))
            continue;
        // The row index found in the TVD scales is used for the main scales too, so both lists
        // must describe the same depth rows in the same order.
        const CurveScaleRow& R = mainRows[size_t(rowBase)];
        const auto [spanStart, spanEnd] = BedSpanEnd(T, B, c.m_strTvdExtentTop, c.m_strTvdExtentBase);
        // The contacts sit at the extreme values met in the bed, not at the values of its ends. A
        // path that goes from 5000 to 5010 and back to 5004 yields 5000 and 5010.
        const auto [shallowest, deepest] = TvdRangeOfBed(T, B);
        const double topValue = std::min(WellPathValue(T), shallowest);
        const double baseValue = std::max(WellPathValue(B), deepest);
        enum Part { Whole, First, Second };
        std::vector<Part> parts;
        // A bed that crosses into another scale row is drawn as two pieces, since one line cannot
        // follow two scales. With rows starting at 5000 and 7000 and a bed from 6900 to 7200
        // without extents (not metric), the first piece spans 6750 to 7000 and the second 7000 to
        // 7350.
        if (rowTop == rowBase)
            parts = {Whole};
        else
            parts = {First, Second};
        for (Part part : parts) {
            double t = T, u = B, s = spanStart, v = spanEnd;
            if (part == First) {
                t = T + ET;
                u = std::min(B, R.top);
                v = R.top;
            } else if (part == Second) {
                t = R.top;
                u = B + EB;
                s = R.top == T ? R.bottom : R.top;
            }
            const int rho = FindTvdScaleRow(t);
            if (rho < 0)
                break;
            const TvdScaleRow& scale = m_tvdRows[size_t(rho)];
            const ContactLine topLine = ComputeContactLine(t, topValue, angle, scale);
            ContactLine baseLine = ComputeContactLine(u, baseValue, angle, scale);
            int d = SamplePixel(s), e = SamplePixel(v);
            // In these depth modes the two pixels are put in order before widening, so that both
            // ends move outward. The widening is 250 pixels at 96 dpi and 500 at 192.
            if (depthMode == DepthMode::kVs || depthMode == DepthMode::kOh) {
                const int lo = std::min(d, e), hi = std::max(d, e);
                d = lo - omega;
                e = hi + omega;
            }
            // With several scale rows, a piece is trimmed at the pixel where row R starts or ends.
            // Otherwise it would run on into depths that are drawn with another scale.
            if (mainRows.size() > 1) {
                const int rs = FindTvdScaleRow(s), re = FindTvdScaleRow(v);
                const int tau = SamplePixel(R.top);
                if (rs != re) {
                    if (part == First) {
                        if (tau < e)
                            e = tau;
                    } else if (d < tau) {
                        d = tau;
                    }
                } else if (rs == 0) {
                    if (part != First)
                        e = std::min(e, SamplePixel(R.bottom));
                } else if (rs >= 1 && part != First && d < tau) {
                    d = tau;
                }
            }
            // The corners go along the top contact and back along the base contact, so the outline
            // does not cross itself. Points are given as value pixel, then depth pixel, and
            // ToLayer turns them into layer coordinates.
            const QPoint corners[4] = {ToLayer(QPoint(topLine.YAt(d), d)), ToLayer(QPoint(topLine.YAt(e), e)),
                                       ToLayer(QPoint(baseLine.YAt(e), e)), ToLayer(QPoint(baseLine.YAt(d), d))};
            Region region = Region::polygon(corners, 4, fill::Winding);
            if (!region.isEmpty())
                m_arrContactRegions.push_back({std::move(region), i, -1});
        }
        previousAngle = angle;
    }
    // Dropped beds are gathered into a single message, shown after painting rather than once per
    // bed.
    if (!message.isEmpty())
        ReportAfterPaint(message, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
}

// Extends the rock of the deepest bed end, by TVD, from its value to the far edge of the layer. On
// equal depths the first bed found wins. Only beds in the loaded window are considered.
void CCurveFillExt::BuildBasementRegions(DC&) {
    double deepest = 0;
    double deepestMd = 0;
    int found = -1;
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* interval = m_pLithBuffer->RowAt(i);
        if (!interval || interval->m_Components.empty())
            continue;
        const LithComponent& c = interval->m_Components.front();
        for (double md : {ComponentTop(*interval, c), ComponentBase(*interval, c)}) {
            const double tvd = m_pDoc ? m_pDoc->MdToTvd(CurveWell(), md, 0) : md;
            // Testing found lets the first bed in whatever its TVD, even zero or negative.
            if (found < 0 || tvd > deepest) {
                deepest = tvd;
                deepestMd = md;
                found = i;
            }
        }
    }
    if (found < 0)
        return;
    const double value = WellPathValue(deepestMd);
    const int bottom = IsVertical() ? LayerSize() : m_rcLayer.bottom - m_rcLayer.top;
    const std::vector<CurveScaleRow> mainRows = RowsOf(m_pMainScales);
    // Corners are reordered after ToLayer, because the mapping may swap or reverse the axes and a
    // rectangle needs its smaller edges first.
    auto band = [&](int depthFrom, int depthTo, int offset) {
        const QPoint a = ToLayer(QPoint(offset, std::min(depthFrom, depthTo)));
        const QPoint b = ToLayer(QPoint(bottom, std::max(depthFrom, depthTo)));
        return Region::rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                            std::max(a.y(), b.y()));
    };
    // With fewer than two main rows, one band covers the full depth extent of the layer. Otherwise
    // there is a band per row, since the same value falls on a different pixel under each scale.
    if (mainRows.size() < 2) {
        const int row = FindTvdScaleRow(deepestMd);
        if (row < 0)
            return;
        const TvdScaleRow& scale = m_tvdRows[size_t(row)];
        const bool vertical = IsVertical();
        m_arrContactRegions.push_back({band(vertical ? m_rcLayer.top : m_rcLayer.left,
                                            vertical ? m_rcLayer.bottom : m_rcLayer.right,
                                            TvdToPixel(value, scale.left, scale.right)),
                                       found, -1});
        return;
    }
    for (size_t h = 0; h < mainRows.size(); ++h) {
        // Each row maps the value through the TVD scale row of the same index.
        if (h >= m_tvdRows.size())
            break;
        const TvdScaleRow& scale = m_tvdRows[h];
        m_arrContactRegions.push_back({band(SamplePixel(mainRows[h].top), SamplePixel(mainRows[h].bottom),
                                            TvdToPixel(value, scale.left, scale.right)),
                                       found, -1});
    }
}

// Paints whole regions in list order, so later beds cover earlier ones where they overlap. The
// regions are also added to m_lastFill, which the clipped variant PaintBedRegions leaves alone.
void CCurveFillExt::FillBedRegionsWithRock(DC& dc) {
    if (!m_pLithBuffer)
        return;
    for (const ContactRegion& cr : m_arrContactRegions) {
        if (cr.interval < 0 || cr.interval >= m_pLithBuffer->GetCount())
            continue;
        const CLithIntervalData* interval = m_pLithBuffer->RowAt(cr.interval);
        if (!interval || interval->m_Components.empty())
            continue;
        const LithComponent& c = interval->m_Components.front();
        m_lastFill.combine(m_lastFill, cr.region, rgn::Or);
        PaintRockInRegion(dc, c.m_strMajorRockType, c.m_strRockModifier, cr.region);
    }
}

// Paints only the parts of the beds that fall inside the given region; beds that do not touch it
// are skipped.
void CCurveFillExt::PaintBedRegions(DC& dc, const Region& region) {
    if (!m_pLithBuffer)
        return;
    for (const ContactRegion& cr : m_arrContactRegions) {
        if (cr.region.isEmpty() || cr.interval < 0 || cr.interval >= m_pLithBuffer->GetCount())
            continue;
        Region part;
        if (part.combine(cr.region, region, rgn::And) == rgn::NullRegion || part.isEmpty())
            continue;
        const CLithIntervalData* interval = m_pLithBuffer->RowAt(cr.interval);
        if (!interval || interval->m_Components.empty())
            continue;
        const LithComponent& c = interval->m_Components.front();
        PaintRockInRegion(dc, c.m_strMajorRockType, c.m_strRockModifier, part);
    }
}

// ---- steering -------------------------------------------------------------------------------

double CCurveFillExt::SteeringValueAt(double depth) {
    // Gives the vertical shift of the structure at a display depth, summed over the segments up to
    // it. 90 degrees is flat: a segment at 92 degrees over 1000 units of vertical section changes
    // the shift by -34.9, so halfway along it is -17.45. Without segments, or outside them all,
    // the result is -1.
    CSegmentBuffer* segments = m_pWellCache ? m_pWellCache->GetSegmentBuffer() : nullptr;
    if (!segments || segments->GetCount() <= 0)
        return -1;
    const QString uwi = CurveWell();
    const int n = segments->GetCount();
    double offset = 0;
    for (int k = 0; k < n; ++k) {
        const CSegmentData* seg = segments->RowAt(k);
        const double top = seg->m_strMdTopDepth.GetValue(0.0);
        // Called for its side effect on m_nTvdScaleRow; the result is not needed here.
        FindTvdScaleRow(top);
        // A segment runs to the top of the next one, which leaves no gaps. Only the last uses its
        // own base, and without one it has zero length.
        const double end =
            k + 1 < n ? segments->RowAt(k + 1)->m_strMdTopDepth.GetValue(0.0) : seg->m_strMdBaseDepth.GetValue(top);
        const double angle = seg->m_strSegAngle.GetValue(90.0);
        const double vsTop = m_pDoc ? m_pDoc->MdToVs(uwi, top, 0) : top;
        const double vsEnd = m_pDoc ? m_pDoc->MdToVs(uwi, end, 0) : end;
        const double offsetEnd = offset - std::sin((angle - 90) * kPi / 180) * (vsEnd - vsTop);
        const double a = ToDisplayDepth(top, 0), b = ToDisplayDepth(end, 0);
        if (depth >= std::min(a, b) && depth <= std::max(a, b)) {
            const double share = b == a ? 0.0 : (depth - a) / (b - a);
            // The throw shifts this segment alone and is not carried into the next, unlike the
            // change from the dip.
            return offset + (offsetEnd - offset) * share - NumberOrZero(seg->m_strSegThrow);
        }
        offset = offsetEnd;
    }
    return -1;
}

// Works in three steps that depend on each other: the steering line from the segments, the beds as
// bands parallel to that line, then the fault marks on top. The value pixels come from the curve's
// own axis, not from TvdToPixel.
void CCurveFillExt::DrawSteeringFill(DC& dc) {
    m_arrSteerPoints.clear();
    m_lastFaults.clear();
    CSegmentBuffer* segments = m_pWellCache ? m_pWellCache->GetSegmentBuffer() : nullptr;
    CFormationBuffer* formations = m_pWellCache ? m_pWellCache->GetFormationBuffer() : nullptr;
    const std::vector<CurveScaleRow> mainRows = RowsOf(m_pMainScales);
    const int current = std::max(0, m_nScaleRow);
    if (!segments || !formations || current >= int(mainRows.size()))
        return;
    UseCurve(true);
    const ValueAxis axis = ValueAxisNow();
    const QString uwi = CurveWell();
    // A TVD row without a matching main row falls back to the current scale row, so the index
    // stays in range even for -1.
    auto rowFor = [&](int tvdRow) -> const CurveScaleRow& {
        return tvdRow >= 0 && tvdRow < int(mainRows.size()) ? mainRows[size_t(tvdRow)] : mainRows[size_t(current)];
    };
    auto valuePixel = [&](const CurveScaleRow& row, double v) {
        return curves::ValueToX(axis, row, v, true, m_dNullValue);
    };
    auto vs = [&](double md) { return m_pDoc ? m_pDoc->MdToVs(uwi, md, 0) : md; };

    // The steering line, segment by segment, split where the TVD scale changes.
    double structure = 2210;
    const int n = segments->GetCount();
    for (int k = 0; k < n; ++k) {
        const CSegmentData* seg = segments->RowAt(k);
        const double top = seg->m_strMdTopDepth.GetValue(0.0);
        const double end =
            k + 1 < n ? segments->RowAt(k + 1)->m_strMdTopDepth.GetValue(0.0) : seg->m_strMdBaseDepth.GetValue(top);
        const double angle = seg->m_strSegAngle.GetValue(90.0);
        const double thr = NumberOrZero(seg->m_strSegThrow);
        // The segment is cut at scale row tops strictly inside it, so that one piece uses one
        // scale. Tops at 5000 and 7000 cut a segment from 6500 to 7400 into 6500-7000 and
        // 7000-7400, which adds four points to the line.
        std::vector<double> cuts{top};
        for (const TvdScaleRow& r : m_tvdRows)
            if (r.top > std::min(top, end) && r.top < std::max(top, end))
                cuts.push_back(r.top);
        cuts.push_back(end);
        int lastPixel = 0;
        for (size_t p = 0; p + 1 < cuts.size(); ++p) {
            const CurveScaleRow& row = rowFor(FindTvdScaleRow(cuts[p]));
            m_arrSteerPoints.push_back(QPoint(SamplePixel(cuts[p]), valuePixel(row, structure - thr)));
            // Same dip rule as in SteeringValueAt, applied piece by piece. The throw is taken off
            // only when drawing, so structure itself runs on unbroken across faults.
            structure -= std::sin((angle - 90) * kPi / 180) * (vs(cuts[p + 1]) - vs(cuts[p]));
            lastPixel = valuePixel(row, structure - thr);
            m_arrSteerPoints.push_back(QPoint(SamplePixel(cuts[p + 1]), lastPixel));
        }
        if (k + 1 < n) {
            const double nextThrow = NumberOrZero(segments->RowAt(k + 1)->m_strSegThrow);
            if (nextThrow != thr) {
                const CurveScaleRow& row = rowFor(FindTvdScaleRow(end));
                FaultMark mark;
                mark.x = SamplePixel(end);
                mark.d = valuePixel(row, structure + nextThrow) - lastPixel;
                // The sign of d sets the direction of the arrows, so a throw too small to show as
                // a pixel still gets 1 or -1.
                if (mark.d == 0)
                    mark.d = thr > nextThrow ? -1 : 1;
                m_lastFaults.push_back(mark);
            }
        }
    }

    // The beds in section order, each a band that follows the steering line.
    if (!m_arrSteerPoints.empty() && !m_arrBeds.empty()) {
        // Removing the shift flattens the section, so beds met at different places along the hole
        // can be put in order. A top at TVD 5050 with a shift of -30 gets section depth 5080.
        for (Bed& bed : m_arrBeds) {
            bed.offset = SteeringValueAt(ToDisplayDepth(bed.topMd, 0));
            bed.sectionTop = bed.topTvd - bed.offset;
        }
        // Sorting a copy keeps m_arrBeds in the TVD order that BuildBedList gave it.
        std::vector<Bed> beds = m_arrBeds;
        std::stable_sort(beds.begin(), beds.end(),
                         [](const Bed& a, const Bed& b) { return a.sectionTop < b.sectionTop; });
        // A band ends where the next one starts, so the section has no gaps. The last has no
        // neighbour and uses its own base.
        for (size_t b = 0; b < beds.size(); ++b)
            beds[b].sectionBottom =
                b + 1 < beds.size() ? beds[b + 1].sectionTop : beds[b].baseTvd - beds[b].offset;
        // This is the row left by the latest FindTvdScaleRow call, made inside SteeringValueAt for
        // the last bed above. Reordering those calls would change the scale of the bands.
        const CurveScaleRow& row = rowFor(m_nTvdScaleRow);
        const int first = m_arrSteerPoints.front().y();
        const int farEdge = IsVertical() ? LayerSize() : m_rcLayer.bottom - m_rcLayer.top;
        const Region layer = Region::rect(m_rcLayer);
        for (size_t b = 0; b < beds.size(); ++b) {
            const int topPx = valuePixel(row, beds[b].sectionTop);
            const int bottomPx = valuePixel(row, beds[b].sectionBottom);
            // Both tests are needed: a band that starts far outside but ends within the layer must
            // still be painted.
            if (topPx < -2000 && bottomPx < 0)
                continue;
            // The outline follows the steering line forward for the top and backward for the
            // bottom, so it closes without crossing. Only pixel differences from the line's first
            // point are used. The last band goes straight to the far edge instead.
            std::vector<QPoint> poly;
            poly.reserve(m_arrSteerPoints.size() * 2);
            for (const QPoint& p : m_arrSteerPoints)
                poly.push_back(ToLayer(QPoint(p.y() - first + topPx, p.x())));
            const bool last = b + 1 == beds.size();
            for (auto it = m_arrSteerPoints.rbegin(); it != m_arrSteerPoints.rend(); ++it)
                poly.push_back(ToLayer(QPoint(last ? farEdge : it->y() - first + bottomPx, it->x())));
            Region region = Region::polygon(poly, fill::Winding);
            Region inside;
            if (inside.combine(region, layer, rgn::And) == rgn::NullRegion || inside.isEmpty())
                continue;
            if (PaintRockInRegion(dc, beds[b].rock, beds[b].modifier, inside))
                m_lastFill.combine(m_lastFill, inside, rgn::Or);
        }
    }

    // Fault marks: a line across the layer and two arrows pointing apart.
    if (m_lastFaults.empty())
        return;
    const Pen pen = makePen(ps::Solid, 2, kBlack);
    const Pen old = dc.selectPen(pen);
    const int span = IsVertical() ? LayerSize() : m_rcLayer.bottom - m_rcLayer.top;
    const int h = span / 2;
    // Takes depth pixel first and value pixel second, and swaps them for ToLayer.
    auto line = [&](int x0, int y0, int x1, int y1) {
        const QPoint a = ToLayer(QPoint(y0, x0)), b = ToLayer(QPoint(y1, x1));
        dc.moveTo(a.x(), a.y());
        dc.lineTo(b.x(), b.y());
    };
    // The left arrow starts at mid-layer and the right one is moved by d. With h = 200 and d = 20,
    // the left spans 200 to 230 with its head at 230, the right 180 to 210 with its head at 180. A
    // negative d swaps the heads, and since d is never 0 the two tests agree.
    for (const FaultMark& m : m_lastFaults) {
        const int x = m.x, d = m.d;
        line(x, 0, x, span);
        line(x - 5, h, x - 5, h + 30);
        if (d >= 0)
            line(x - 5, h + 30, x - 10, h + 20);
        else
            line(x - 5, h, x - 10, h + 10);
        line(x + 5, h - d, x + 5, h - d + 30);
        if (d >= 1)
            line(x + 5, h - d, x + 10, h - d + 10);
        else
            line(x + 5, h - d + 30, x + 10, h - d + 20);
    }
    dc.selectPen(old);
}

// ---- the bedding contact tool ---------------------------------------------------------------

IBeddingContactTool* CCurveFillExt::ContactTool() const {
    // The document has one slot for a modeless dialog, which may hold a different tool. The kind
    // is checked first, and the cast gives null if the type does not match.
    if (!m_pDoc || !m_pDoc->m_pModelessDialog || m_pDoc->m_modelessKind != kBeddingContactToolKind)
        return nullptr;
    return dynamic_cast<IBeddingContactTool*>(m_pDoc->m_pModelessDialog.data());
}

void CCurveFillExt::DrawContactMarks(DC& dc) {
    if (!ContactTool())
        return;
    const Brush red = solidBrush(RGB(255, 0, 0)), blue = solidBrush(RGB(0, 0, 255));
    for (size_t i = 0; i < m_arrContactRegions.size(); ++i) {
        // The selection is an index into the region list, so it stays on the same bed only while a
        // redraw builds the regions in the same order.
        const bool selected = int(i) == m_nSelectedContact;
        dc.frameRgn(m_arrContactRegions[i].region, selected ? blue : red, selected ? 2 : 1, selected ? 2 : 1);
    }
}

// Selects the bed under the mouse and, with Ctrl held, starts dragging its extent. Without the
// contact tool the click is left unhandled, though the old selection is cleared.
bool CCurveFillExt::OnLayerLButtonDown(int flags, int x, int y) {
    m_nSelectedContact = -1;
    IBeddingContactTool* tool = ContactTool();
    if (!tool)
        return false;
    for (size_t i = 0; i < m_arrContactRegions.size(); ++i) {
        // The test uses the bounding box, not the sloping outline, and the search ends at the
        // first box hit.
        if (!m_arrContactRegions[i].region.box().contains(x, y))
            continue;
        const int interval = m_arrContactRegions[i].interval;
        if (m_pLithBuffer && interval >= 0 && interval < m_pLithBuffer->GetCount()) {
            const CLithIntervalData* bed = m_pLithBuffer->RowAt(interval);
            const double top =
                bed->m_Components.empty() ? bed->m_dTopDepth : ComponentTop(*bed, bed->m_Components.front());
            tool->SelectContactAt(top);
            m_nSelectedContact = int(i);
        }
        break;
    }
    if ((flags & kControlKey) && m_nSelectedContact >= 0) {
        const Rect box = m_arrContactRegions[size_t(m_nSelectedContact)].region.box();
        // The tracker is kept in a member because its finish callback reads the rectangle from it,
        // so it must outlive this call.
        m_pContactTracker = std::make_unique<CExtRectTrackerBits>(
            box, CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside);
        CExtRectTrackerBits* tracker = m_pContactTracker.get();
        tracker->m_nHandleSize = 10;
        tracker->m_bHandlesEnabled = true;
        tracker->m_pDoc = m_pDoc;
        const int hit = tracker->HitTest(QPoint(x, y));
        // The top, bottom and middle handles move nothing here.
        if (hit == CRectTrackerBase::hitTop || hit == CRectTrackerBase::hitBottom ||
            hit == CRectTrackerBase::hitMiddle)
            return true;
        // An installed handler replaces the interactive drag: it gets the box and reports the
        // moved rectangle, and false means nothing is changed.
        if (contactTracker()) {
            Rect moved;
            if (contactTracker()(box, moved))
                FinishContactDrag(moved);
        } else {
            tracker->onFinished = [this](bool changed) {
                if (changed && m_pContactTracker)
                    FinishContactDrag(m_pContactTracker->m_rect.normalized());
            };
            tracker->Track(m_pPane, x, y, false);
        }
    }
    if (m_pPane)
        m_pPane->update();
    return true;
}

// Passes the dragged extent to the tool as two depths. Just the sides along the depth axis count,
// top and bottom when vertical, left and right otherwise. The tool is looked up again because its
// dialog may have closed since the drag began.
void CCurveFillExt::FinishContactDrag(const Rect& moved) {
    IBeddingContactTool* tool = ContactTool();
    if (!tool || !m_pDoc)
        return;
    const Rect r = moved.normalized();
    const int first = IsVertical() ? r.top : r.left, second = IsVertical() ? r.bottom : r.right;
    const double step = docx::AccuracyStep(m_pDoc);
    tool->UpdateContact(m_pDoc->PixelToDepth(first, step), m_pDoc->PixelToDepth(second, step));
}
