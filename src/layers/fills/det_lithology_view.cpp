/*
 * Paints the beds of one group for the visible depth window and turns clicks and drags on the
 * layer into selected, drawn or moved items. RefreshLayer binds three buffers from the well cache
 * (beds, scale intervals, accessories), and DrawLayer paints nothing until all three are there.
 * Values become pixels through the scale interval found for a depth; its index, m_nScaleIndex, is
 * shared state that the conversions overwrite. Bed gestures end in calls to the attached builder
 * dialog, which holds the corners and saves them; accessory gestures go to the accessory tool,
 * which is asked only when no builder is attached.
 */
#include "layers/fills/det_lithology_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/accessory_tool.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/det_lithology_buffer.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/lithology/symbol_placement.h"
#include "layers/lithology/lithology_rules.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace kv::fills {

// Counts in whole hundredths and takes one more step away from the origin when the remainder
// passes half an increment. With increment 0.25 and origin 0, the value 1.4 gives 140 / 25 = 5,
// remainder 15; 15 is above the half of 12, so the result is 1.5. With increment 0.5, the value
// 2.25 leaves 25, which is not above 25, and becomes 2.0.
double SnapToIncrement(double value, double increment, double origin) {
    const double d = value - origin;
    const long long n = (long long)std::trunc(increment * 100.0);
    // An increment under 0.01 gives n = 0, which would divide by zero below. The 1e15 limit keeps
    // d * 100 within the range of long long, and a value that is not finite is returned as it
    // came.
    if (n == 0 || !std::isfinite(d) || std::fabs(d) > 1e15)
        return value;
    const long long q = (long long)std::trunc(d * 100.0) / n;
    const long long r = (long long)std::trunc(std::fabs(d) * 100.0) % std::llabs(n);
    double result = origin + double(q) * increment;
    // Below the origin the extra step goes down: -0.8 with increment 0.5 gives q = -1 and r = 30,
    // so -0.5 becomes -1.0.
    if (r > (long long)std::trunc(increment * 50.0))
        result += d < 0 ? -increment : increment;
    return result;
}

bool PointInBed(double depth, double value, const double md[4], const double tvd[4]) {
    // The point takes part in both minimums, so no offset from them is negative and truncation
    // rounds the corners and the point the same way.
    double minD = depth, minV = value;
    for (int i = 0; i < 4; ++i) {
        minD = std::min(minD, md[i]);
        minV = std::min(minV, tvd[i]);
    }
    // The 1e-9 makes up for binary fractions: (1.2 - 1.0) * 10 comes out just under 2 and would
    // otherwise be cut to 1.
    auto grid = [](double v, double lo) { return int(std::trunc((v - lo) * 10.0 + 1e-9)); };
    QPoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = QPoint(grid(tvd[i], minV), grid(md[i], minD));
    Region r;
    // A shape that cannot be built counts as a miss.
    if (!BuildShapeRegion(r, c, 4, fill::Winding))
        return false;
    return r.contains(grid(value, minV), grid(depth, minD));
}

// DrawBed looks up the pattern with this text, so its wording decides which symbol is found.
// Colour enters for "sh" and "clyst" alone and is dropped for other rocks. "clyst" without a
// colour gives "clyst grn"; "sh" with the modifier "slty" and no colour gives "sh m gy slty".
QString DetailedRockText(const QString& rock, const QString& modifier, const QString& colour) {
    QString key = rock;
    const QString code = rock.trimmed().toLower();
    if (code == QLatin1String("sh"))
        key += QLatin1Char(' ') + (colour.isEmpty() ? QStringLiteral("m gy") : colour);
    else if (code == QLatin1String("clyst"))
        key += QLatin1Char(' ') + (colour.isEmpty() ? QStringLiteral("grn") : colour);
    if (!modifier.isEmpty())
        key += QLatin1Char(' ') + modifier;
    return key.toLower();
}

} // namespace kv::fills

CDetLithologyView::CDetLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    // Binds the buffers at once. The qualified name says openly that this class's version runs,
    // since virtual dispatch in a constructor does not reach a further derived class.
    CDetLithologyView::RefreshLayer();
}

// The builder's ToolView() casts the document's owner view back to this class, so a tool must not
// outlive the view it acts for.
CDetLithologyView::~CDetLithologyView() {
    // A tool acting for this layer goes with it.
    if (m_pDoc && m_pDoc->m_pModelessOwnerView == this)
        m_pDoc->CloseModelessDialog();
}

// Opens or raises the tool for this layer, then selects the bed under the press. Kind 4 is the
// rock accessory builder, as OpenAccessoryBuilder expects it; it is just brought to the front and
// no bed is selected.
void CDetLithologyView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pBedBuffer)
        return;
    QWidget* open = m_pDoc->m_pModelessDialog.data();
    if (open && m_pDoc->m_modelessKind == 4) {
        PresentToolWindow(open);
        return;
    }
    // The open builder serves this layer only when it edits the same group.
    if (open && m_pDoc->m_modelessKind == CDetRockTypeBuilderDlg::kKind && m_pBuilder == open)
        PresentToolWindow(open);
    else
        kv::fills::ShowDetRockTypeBuilder(m_pDoc, this, m_strUwi, m_strGroupId, m_pBedBuffer, m_pAccessoryBuffer);
    // Tested again because ShowDetRockTypeBuilder attaches the new builder to this view, or
    // returns without one when the tool already open is kept.
    if (m_pBuilder)
        m_pBuilder->SelectBedAt(m_pBedBuffer, docx::PressDepth(m_pDoc), m_pDoc->m_pressValue.GetValue(0));
}

void CDetLithologyView::OnLayerClick(int flags, int x, int y) {
    if (flags & 0x4)
        return;
    if (kv::IAccessoryTool* tool = m_pBuilder ? nullptr : AccessoryTool()) {
        // A click on an accessory only picks it up; elsewhere the chosen item is placed at the pick.
        if (!tool->IsPlacing()) {
            docx::SetPressDepth(m_pDoc, m_dPickDepth);
            docx::SetPressValue(m_pDoc, m_dPickValue);
            tool->PlaceAccessory();
        }
        return;
    }
    if (!m_pBuilder)
        return;
    const bool vertical = IsVertical();
    const double depth = docx::PixelToDepth(m_pDoc, vertical ? y : x, 0.1);
    // Values are measured from the layer's own edge, so the pane pixel is made relative to the
    // layer first.
    const int cross = vertical ? x - m_rcLayer.left : y - m_rcLayer.top;
    m_pBuilder->SelectBedAt(m_pBedBuffer, depth, PixelToScaleValue(cross, depth, QStringLiteral("<=")));
}

// With the accessory tool this moves an accessory; with the builder it hands one stroke of a bed
// to BedGesture. The press point comes from the document, the release from the arguments.
void CDetLithologyView::OnLayerDragSelect(int flags, int x, int y) {
    if (flags & 0x4)
        return;
    if (kv::IAccessoryTool* tool = m_pBuilder ? nullptr : AccessoryTool()) {
        if (m_pPane)
            m_pPane->ClearMarkerOverlay();
        if (!tool->IsPlacing())
            return;
        // A move: the held accessory goes from where it was picked and its
        // item is placed at the release, in one undo step; a move that cannot
        // be placed takes the removal back.
        const int before = m_pAccessoryBuffer ? m_pAccessoryBuffer->GetCount() : 0;
        // Joining must be on before the removal and off again after the placing, so that both fall
        // into one undo step.
        tool->SetJoinedUndo(true);
        UpdateAccessorySelection(m_ptClick.x(), m_ptClick.y());
        // UpdateAccessorySelection returns nothing, so a smaller row count is the sign that an
        // accessory was under the press. Without a removal nothing is placed.
        const bool removed = m_pAccessoryBuffer && m_pAccessoryBuffer->GetCount() < before;
        docx::UpdateCursorDepth(m_pDoc, IsVertical() ? y : x);
        // PlaceAccessory works at the document's press position, as in OnLayerClick, so the
        // release point is written over the press before it is called.
        docx::SetPressDepth(m_pDoc, docx::DragDepth(m_pDoc));
        docx::SetPressValue(m_pDoc, CrossValueAt(x, y));
        const bool placed = removed && tool->PlaceAccessory();
        tool->SetJoinedUndo(false);
        if (removed && !placed)
            m_pDoc->OnUndo();
        return;
    }
    if (!m_pBuilder)
        return;
    // Both ends through the scale interval at the top end.
    const QPoint press = m_pDoc->m_pressPoint, release(x, y);
    double d0 = docx::PressDepth(m_pDoc), d1 = docx::DragDepth(m_pDoc);
    double v0 = m_pDoc->m_pressValue.GetValue(0);
    QPoint basePoint = release;
    double v1 = PixelToScaleValue(IsVertical() ? x - m_rcLayer.left : y - m_rcLayer.top, d1, QStringLiteral("<="));
    // Orders the ends by depth and remembers the pixel of the deeper one. A drag from 1010 up to
    // 1000 becomes d0 = 1000 and d1 = 1010, with the press as basePoint.
    if (d0 > d1) {
        std::swap(d0, d1);
        std::swap(v0, v1);
        basePoint = press;
    }
    // Reads the deeper end's pixel again with the scale at d0, because the interval at d1 may have
    // other limits and would skew the stroke.
    if (d0 < d1)
        v1 = PixelToLinearScaleValue(IsVertical() ? basePoint.x() - m_rcLayer.left : basePoint.y() - m_rcLayer.top, d0,
                                     QStringLiteral("<="));
    BedGesture(flags, d0, v0, d1, v1);
    if (m_pPane) {
        m_pPane->ClearRubber();
        m_pPane->update();
    }
}

// Takes one stroke and decides whether it completes a bed. A rectangle from depth 1000, value 10
// to depth 1005, value 30 gives the corners (1000, 10), (1000, 30), (1005, 10), (1005, 30).
// Without the rectangle flag the first stroke fills corners 1 and 3, the second fills 2 and 4.
void CDetLithologyView::BedGesture(int flags, double d0, double v0, double d1, double v1) {
    if (!m_pBuilder || (flags & 0x4))
        return;
    if (d0 > d1) {
        std::swap(d0, d1);
        std::swap(v0, v1);
    }
    if (m_pBuilder->m_bSnapToGrid) {
        double L = 0, R = 0;
        // Without a scale L and R stay 0, so values then snap from 0. The smaller limit is the
        // origin whichever way the scale runs, which matches the value lines of DrawGrid; depths
        // snap from 0.
        GetScaleRangeAt(m_pDoc ? docx::PressDepth(m_pDoc) : d0, &L, &R);
        const double tvd = m_pBuilder->m_ntTvdInc.GetValue(1), md = m_pBuilder->m_ntMdInc.GetValue(1);
        v0 = kv::fills::SnapToIncrement(v0, tvd, std::min(L, R));
        v1 = kv::fills::SnapToIncrement(v1, tvd, std::min(L, R));
        d0 = kv::fills::SnapToIncrement(d0, md, 0);
        d1 = kv::fills::SnapToIncrement(d1, md, 0);
    }
    if (flags & 0x8) {
        m_pBuilder->ResetBed();
        m_pBuilder->SetCorner(d0, v0, 1);
        m_pBuilder->SetCorner(d0, v1, 2);
        m_pBuilder->SetCorner(d1, v0, 3);
        m_pBuilder->SetCorner(d1, v1, 4);
        m_pBuilder->FinishBed();
        return;
    }
    if (m_pBuilder->m_nStrokes % 2 == 0) {
        m_pBuilder->SetCorner(d0, v0, 1);
        m_pBuilder->SetCorner(d1, v1, 3);
        // ResetBed leaves the corners alone but zeroes the stroke count, so the count is set to 1
        // after it. The rubber line keeps its own copy of the stroke for drawing.
        m_pBuilder->ResetBed();
        m_pBuilder->m_nStrokes = 1;
        m_rubberLine[0] = v0;
        m_rubberLine[1] = d0;
        m_rubberLine[2] = v1;
        m_rubberLine[3] = d1;
        return;
    }
    m_pBuilder->SetCorner(d0, v0, 2);
    m_pBuilder->SetCorner(d1, v1, 4);
    // FinishBed resets the stroke count before it saves, so the next stroke starts a new bed even
    // when the save is refused.
    m_pBuilder->FinishBed();
}

// The buffers are cleared first, so an early return leaves no pointer from an earlier binding. The
// layer row's own well wins over the document's primary well.
void CDetLithologyView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_pBedBuffer = nullptr;
    m_pScaleBuffer = nullptr;
    m_pAccessoryBuffer = nullptr;
    m_bHasData = false;
    if (!m_pDoc)
        return;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_strGroupId = m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    if (!m_pWellCache)
        return;
    // The cache works on a local copy of the id, and m_strGroupId takes it over only when a bed
    // buffer came back.
    QString group = m_strGroupId;
    m_pBedBuffer = m_pWellCache->GetDetailedLithologyBuffer(group);
    if (m_pBedBuffer) {
        m_strGroupId = group;
        // A group without scale intervals draws nothing until the user gives
        // one (the layer's Scale command): a reading opens no form, for this
        // login or any other whose log reloads.
        m_pScaleBuffer = m_pWellCache->GetDetLithScaleBuffer(group);
        m_pAccessoryBuffer = m_pWellCache->GetDetAccessoryBuffer(group);
    }
    // DrawLayer relies on this flag when it dereferences the bed buffer without a further test.
    m_bHasData = m_pBedBuffer && m_pScaleBuffer && m_pAccessoryBuffer;
    m_bDataBound = m_bHasData;
}

bool CDetLithologyView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#j"));
}

void CDetLithologyView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CDetLithologyView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

bool CDetLithologyView::IsLinear() const {
    return m_pLayer->m_X_GRID_TYPE == QLatin1String("Linear");
}

// Returns whether the index changed, not whether a scale was found. A depth with no interval at or
// above it falls back to the first interval; an empty buffer gives -1.
bool CDetLithologyView::SelectScaleAt(double depth) {
    const int before = m_nScaleIndex;
    if (!m_pScaleBuffer)
        return false;
    int i = m_pScaleBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (i < 0 && m_pScaleBuffer->GetCount() > 0)
        i = 0;
    m_nScaleIndex = i;
    return before != i;
}

bool CDetLithologyView::GetScaleRangeAt(double depth, double* left, double* right) {
    *left = *right = 0.0;
    // Cleared first, so without a scale buffer the index stays -1 and the buffer is not touched
    // below. Callers in a loop must not keep their position in m_nScaleIndex, since this call
    // moves it.
    m_nScaleIndex = -1;
    SelectScaleAt(depth);
    const CDetLithScaleData* s = m_nScaleIndex >= 0 ? m_pScaleBuffer->RowAt(m_nScaleIndex) : nullptr;
    if (!s)
        return false;
    *left = s->m_dLeftScale;
    *right = s->m_dRightScale;
    return true;
}

// Gives the offset within the layer, not a pane pixel. For limits 0 to 50 over 200 pixels, the
// value 20 lies at 80, or at 200 - 80 = 120 in a horizontal log, where values grow upwards.
// Reversed limits work too: 50 to 0 puts 20 at 120.
int CDetLithologyView::ScaleValueToPixel(double depth, double value) {
    double L = 0, R = 0;
    if (!IsLinear() || !m_pScaleBuffer || !GetScaleRangeAt(depth, &L, &R))
        return 0;
    // A scale of no width maps nothing: every value sits at the start.
    if (R == L)
        return 0;
    const bool vertical = IsVertical();
    const int extent = vertical ? m_rcLayer.right - m_rcLayer.left : m_rcLayer.bottom - m_rcLayer.top;
    double off = double(extent) / (R - L) * (value - L);
    if (!std::isfinite(off))
        return 0;
    // Converting a double beyond the range of int is undefined, so the offset is bounded before
    // the cast.
    off = std::clamp(off, -1e9, 1e9);
    int p = int(std::trunc(off));
    if (!vertical)
        p = extent - p;
    // A margin of 100 pixels on both sides lets shapes run past the layer's edge without extreme
    // coordinates.
    return std::clamp(p, -100, extent + 100);
}

// The reverse of ScaleValueToPixel: with limits 0 to 50 over 200 pixels, pixel 80 gives 20, as
// does pixel 120 in a horizontal log. It does not fall back to the first interval, so a depth
// without a matching row gives 0, and it leaves m_nScaleIndex alone.
double CDetLithologyView::PixelToScaleValue(int pixel, double depth, const QString& op) {
    if (!m_pScaleBuffer)
        return 0.0;
    const int i = m_pScaleBuffer->FindByDepth(depth, op, 1);
    const CDetLithScaleData* s = i >= 0 ? m_pScaleBuffer->RowAt(i) : nullptr;
    if (!s)
        return 0.0;
    const bool vertical = IsVertical();
    const int extent = vertical ? m_rcLayer.right - m_rcLayer.left : m_rcLayer.bottom - m_rcLayer.top;
    if (extent < 1)
        return 0.0;
    const double L = s->m_dLeftScale, R = s->m_dRightScale;
    return vertical ? L + (R - L) / extent * pixel : L + (R - L) / extent * (extent - pixel);
}

void CDetLithologyView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || !m_bHasData)
        return;
    if (docx::ProjectId(m_pDoc).left(6) == QLatin1String("SYSTEM"))
        return;
    // A scale saved from the builder of this group: this layer reads its intervals again.
    if (m_pBuilder && m_pBuilder->m_strUwi == m_strUwi && m_pBuilder->m_strGroupId == m_strGroupId &&
        m_pBuilder->m_bScaleChanged && m_pScaleBuffer) {
        // The builder's OnScale raises m_bScaleChanged and then redraws, which leads here; the
        // flag is lowered so that later draws do not reload again.
        m_pScaleBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, true);
        m_pBuilder->m_bScaleChanged = false;
    }
    ClipGuard guard(dc);
    ClipToLayer(dc);
    DrawGrid(dc, 2);
    if (!CanUseTool(drawMode))
        return;
    CDetLithologyBuffer& buf = *m_pBedBuffer;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const int i0 = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int i1 = buf.FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    m_nScaleIndex = -1;
    SelectScaleAt(m_dMdTop);
    if (m_nScaleIndex < 0) {
        docx::SetStatusText1(m_pDoc, QStringLiteral("DB: Curve or Detailed Lithology scale is missing."));
        return;
    }
    // Beds that start above the window may still reach into it, so the scan begins earlier: with
    // i0 = 40 and a lookback of 20 it starts at 39 - 20 = 19. The profile can lengthen the
    // lookback but not take it below 20.
    int start = i0 >= 0 ? std::max(0, i0 - 1) : std::max(i1, 0);
    const int lookback = std::max(20, profile().readInt(QStringLiteral("General"),
                                                        QStringLiteral("Det Lith Lookback"), 20));
    start = std::max(0, start - lookback);
    int maxSeq = i1 < 0 ? -1 : 0; // no bed in the window: the passes are skipped
    for (int i = start; i1 >= 0 && i < buf.GetCount(); ++i)
        if (const CDetLithologyData* r = buf.RowAt(i))
            maxSeq = std::max(maxSeq, int(std::trunc(r->m_strSeqNo.GetValue(0))));
    // Paints from the highest sequence number down, so number 0 comes last and lies on top. Each
    // pass also finds the next lower number in use: with 0, 3 and 7 the passes are 7, 3 and 0, and
    // then next stays -1 and ends the loop.
    for (int level = maxSeq; level >= 0;) {
        int next = -1;
        for (int i = start; i < buf.GetCount(); ++i) {
            const CDetLithologyData* r = buf.RowAt(i);
            if (!r)
                continue;
            // Stopping here relies on the rows being ordered by their first depth.
            if (r->m_strMd1.GetValue(0) > m_dMdBottom)
                break;
            const int seq = int(std::trunc(r->m_strSeqNo.GetValue(0)));
            if (seq > level)
                continue;
            if (seq < level) {
                next = std::max(next, seq);
                continue;
            }
            const double md[4] = {r->m_strMd1.GetValue(0), r->m_strMd2.GetValue(0), r->m_strMd3.GetValue(0),
                                  r->m_strMd4.GetValue(0)};
            if (!std::any_of(md, md + 4, [&](double d) { return IsDepthDisplayable(d); }))
                return;
            DrawBed(dc, *r);
        }
        level = next;
    }
    ClipToLayer(dc);
    DrawAccessories(dc);
    ClipToLayer(dc);
    DrawGrid(dc, 1);
    DrawScaleLabels(dc);
    DrawRubberLine(dc);
}

void CDetLithologyView::DrawGrid(DC& dc, int pass) {
    int show = 0;
    double mdStep = 0.0, tvdStep = 0.0;
    // GridSettings gives false when no builder is open for the group, so the grid shows only while
    // one is.
    if (!m_pScaleBuffer || !GridSettings(&show, &mdStep, &tvdStep) || show != pass)
        return;
    const bool vertical = IsVertical();
    const Pen old = dc.selectPen(makePen(ps::Dot, 1, kBlack));
    auto line = [&](int depthFrom, int depthTo, int cross) {
        if (vertical) {
            dc.moveTo(m_rcLayer.left + cross, depthFrom);
            dc.lineTo(m_rcLayer.left + cross, depthTo);
        } else {
            dc.moveTo(depthFrom, m_rcLayer.top + cross);
            dc.lineTo(depthTo, m_rcLayer.top + cross);
        }
    };
    // Value lines of every scale interval in the window; increments below a
    // hundredth are not drawn (no endless loop on a zero step).
    const double step = std::fabs(tvdStep);
    m_nScaleIndex = -1;
    SelectScaleAt(m_dMdTop);
    // The loop counts with its own i, because ScaleValueToPixel below changes m_nScaleIndex.
    for (int i = std::max(0, m_nScaleIndex); step >= 0.01 && i < m_pScaleBuffer->GetCount(); ++i) {
        const CDetLithScaleData* s = m_pScaleBuffer->RowAt(i);
        if (!s)
            continue;
        if (s->m_dTopDepth > m_dMdBottom)
            break;
        const double from = std::max(s->m_dTopDepth, m_dMdTop);
        const int p0 = DepthToPixel(ToDisplayDepth(from, 0));
        // A base of 0 or less marks an interval without an end; its lines run to the window's
        // bottom and 5 pixels beyond.
        const int p1 = (s->m_dBaseDepth <= 0 || s->m_dBaseDepth > m_dMdBottom)
                           ? DepthToPixel(ToDisplayDepth(m_dMdBottom, 0)) + 5
                           : DepthToPixel(ToDisplayDepth(s->m_dBaseDepth, 0));
        const double lo = std::min(s->m_dLeftScale, s->m_dRightScale), hi = std::max(s->m_dLeftScale, s->m_dRightScale);
        // Multiplying by k avoids the drift of repeated addition, so the line at the upper limit
        // is not lost. Limits 10 and 20 with step 5 give lines at 10, 15 and 20; the cap on k
        // bounds the work for very wide scales.
        for (int k = 0;; ++k) {
            const double v = lo + k * step;
            if (!DoubleLessEqual(v, hi) || k > 10000)
                break;
            line(p0, p1, ScaleValueToPixel(s->m_dTopDepth, v));
        }
    }
    // Depth lines across the layer.
    const int across = vertical ? m_rcLayer.right - m_rcLayer.left : m_rcLayer.bottom - m_rcLayer.top;
    // The test of mdStep stands in the loop condition, so a zero increment draws no lines instead
    // of looping forever.
    for (double d = std::floor(m_dMdTop); mdStep >= 0.01 && d < std::ceil(m_dMdBottom); d += mdStep) {
        const int p = DepthToPixel(ToDisplayDepth(d, 0));
        if (vertical) {
            dc.moveTo(m_rcLayer.left, p);
            dc.lineTo(m_rcLayer.left + across + 5, p);
        } else {
            dc.moveTo(p, m_rcLayer.top);
            dc.lineTo(p, m_rcLayer.top + across + 5);
        }
    }
    dc.selectPen(old);
}

void CDetLithologyView::DrawAccessories(DC& dc) {
    if (!m_pAccessoryBuffer)
        return;
    CDetAccessoryBuffer& acc = *m_pAccessoryBuffer;
    acc.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const int i0 = acc.FindByDepth(m_dMdTop - 10, QStringLiteral(">="), 1);
    const int i1 = acc.FindByDepth(m_dMdBottom + 10, QStringLiteral("<="), 1);
    if (i1 < 0)
        return;
    // When no row starts below the upper limit, the last row found above the lower limit is the
    // one tried.
    const int first = i0 >= 0 ? std::max(0, i0 - 1) : i1;
    kv::lithology::CSymbolPlacement placement;
    placement.m_pDoc = m_pDoc;
    placement.m_pDict = m_pDictionary;
    placement.m_strUWI = m_strUwi;
    placement.m_bVertical = IsVertical();
    placement.m_pView = this;
    placement.m_rcLayer = m_rcLayer;
    for (int i = first; i <= i1 && i < acc.GetCount(); ++i) {
        const CDetAccessoryData* a = acc.RowAt(i);
        if (!a)
            continue;
        const double md = a->m_strMd.GetValue(0);
        if (!IsDepthDisplayable(md))
            break;
        const int depthPx = DepthToPixel(ToDisplayDepth(md, 0));
        const int cross = ScaleValueToPixel(md, a->m_strTvd.GetValue(0));
        // Depth runs down the pane in a vertical log and along it in a horizontal one, so the two
        // coordinates change places.
        const QPoint p = IsVertical() ? QPoint(m_rcLayer.left + cross, depthPx) : QPoint(depthPx, m_rcLayer.top + cross);
        placement.PlaceBedSymbols(dc, a->m_strCategory, a->m_strObjType, p.x(), p.y());
    }
}

void CDetLithologyView::DrawScaleLabels(DC& dc) {
    if (!IsLinear() || !m_pScaleBuffer || (m_pPane && m_pPane->m_pActiveLayer != this))
        return;
    const bool vertical = IsVertical();
    // The number of divisions: the minor cycle if set, else the major cycle, else 5.
    const int n = m_pLayer->m_X_MINOR_CYCLE.GetValue(0) > 0   ? int(m_pLayer->m_X_MINOR_CYCLE.GetValue(0))
                  : m_pLayer->m_X_MAJOR_CYCLE.GetValue(0) > 0 ? int(m_pLayer->m_X_MAJOR_CYCLE.GetValue(0))
                                                               : 5;
    Font font;
    font.faceName = QStringLiteral("Arial");
    font.weight = 700;
    // Ten points in device pixels: at 96 dots per inch this is -960 / 72 = -13.
    font.height = -dc.getDeviceCaps(DevCap::LogPixelsY) * 10 / 72;
    font.width = dc.getDeviceCaps(DevCap::LogPixelsX) * 5 / 72;
    const Font oldFont = dc.selectFont(font);
    const int oldMode = dc.setBkMode(kTransparent);
    const int oldAlign = dc.textAlign();
    m_nScaleIndex = -1;
    SelectScaleAt(m_dMdTop);
    const int windowTopPx = DepthToPixel(m_dViewTop);
    for (int i = std::max(0, m_nScaleIndex); i < m_pScaleBuffer->GetCount(); ++i) {
        const CDetLithScaleData* s = m_pScaleBuffer->RowAt(i);
        if (!s)
            continue;
        const double d = ToDisplayDepth(s->m_dTopDepth, 0);
        if (d > m_dViewBottom)
            break;
        // An interval that began above the window still gets its labels, just inside the upper
        // edge.
        const int at = d < m_dViewTop ? windowTopPx + 2 : DepthToPixel(d);
        const double L = s->m_dLeftScale, step = (s->m_dRightScale - L) / n;
        for (int k = 0; k <= n; ++k) {
            QString text = FormatFixed(L + k * step, 5);
            // Zeros are cut only behind a decimal point, so 12.50000 becomes 12.5 and 12.00000
            // becomes 12, while a text such as 100 keeps its zeros.
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0')))
                    text.chop(1);
                if (text.endsWith(QLatin1Char('.')))
                    text.chop(1);
            }
            const int cross = ScaleValueToPixel(s->m_dTopDepth, L + k * step);
            if (vertical) {
                // The outer labels are aligned inwards so that their text stays within the layer.
                dc.setTextAlign(ta::Top | (k == 0 ? ta::Left : k == n ? ta::Right : ta::Center));
                dc.textOut(m_rcLayer.left + cross, at, text);
            } else {
                dc.setTextAlign(ta::Left | (k == 0 ? ta::Bottom : ta::Top));
                const int h = dc.getTextExtent(text).height();
                const int y = m_rcLayer.top + cross + (k == 0 ? 0 : k == n ? 0 : -h / 2);
                dc.textOut(at, y, text);
            }
        }
    }
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    dc.selectFont(oldFont);
}

void CDetLithologyView::DrawRubberLine(DC& dc) {
    if (!m_pBuilder || m_pBuilder->m_nStrokes != 1)
        return;
    const double v0 = m_rubberLine[0], d0 = m_rubberLine[1], v1 = m_rubberLine[2], d1 = m_rubberLine[3];
    // Both ends use the scale at the shallower depth, as OnLayerDragSelect did when it read them.
    const double scaleDepth = std::min(d0, d1);
    const int c0 = ScaleValueToPixel(scaleDepth, v0), c1 = ScaleValueToPixel(scaleDepth, v1);
    const int p0 = DepthToPixel(ToDisplayDepth(d0, 0)), p1 = DepthToPixel(ToDisplayDepth(d1, 0));
    const Pen old = dc.selectPen(makePen(ps::Solid, 2, kBlack));
    if (IsVertical()) {
        dc.moveTo(m_rcLayer.left + c0, p0);
        dc.lineTo(m_rcLayer.left + c1, p1);
    } else {
        dc.moveTo(p0, m_rcLayer.top + c0);
        dc.lineTo(p1, m_rcLayer.top + c1);
    }
    dc.selectPen(old);
}

void CDetLithologyView::DrawBed(DC& dc, const CDetLithologyData& bed) {
    const double md[4] = {bed.m_strMd1.GetValue(0), bed.m_strMd2.GetValue(0), bed.m_strMd3.GetValue(0),
                          bed.m_strMd4.GetValue(0)};
    const double tvd[4] = {bed.m_strTvd1.GetValue(0), bed.m_strTvd2.GetValue(0), bed.m_strTvd3.GetValue(0),
                           bed.m_strTvd4.GetValue(0)};
    double disp[4];
    for (int i = 0; i < 4; ++i)
        disp[i] = ToDisplayDepth(md[i], 0);
    // In a vertical log in SSL mode the comparisons are turned round: of the display depths 50 and
    // 40, lo becomes 50 and hi becomes 40.
    const double sign = (IsVertical() && GetDepthMode() == DepthMode::kSsl) ? -1.0 : 1.0;
    double lo = disp[0], hi = disp[0];
    for (double d : disp) {
        if (d * sign < lo * sign)
            lo = d;
        if (d * sign > hi * sign)
            hi = d;
    }
    const double wTop = m_dViewTop, wBase = m_dViewBottom;
    auto inside = [&](double d) { return DoubleGreaterEqual(d, std::min(wTop, wBase)) && DoubleLessEqual(d, std::max(wTop, wBase)); };
    // A bed taller than the window has both ends outside it and must still be drawn.
    const bool spans = std::min(lo, hi) <= std::min(wTop, wBase) && std::max(lo, hi) >= std::max(wTop, wBase);
    if (!inside(lo) && !inside(hi) && !spans)
        return;
    // The four corners use the one scale interval at the bed's top, so a bed that crosses into the
    // next interval keeps its shape.
    const double topMd = ConvertDepth(lo, 0);
    const bool vertical = IsVertical();
    QPoint pts[4];
    for (int i = 0; i < 4; ++i) {
        const int depthPx = DepthToPixel(disp[i]);
        const int cross = ScaleValueToPixel(topMd, tvd[i]);
        pts[i] = vertical ? QPoint(m_rcLayer.left + cross, depthPx) : QPoint(depthPx, m_rcLayer.top + cross);
    }
    Region region;
    if (!BuildShapeRegion(region, pts, 4, fill::Winding) || region.isEmpty())
        return;
    const QString text = kv::fills::DetailedRockText(bed.m_strMajorRockType, bed.m_strRockModifier, bed.m_strColor);
    const QString key = kv::lithology::SymbolKey(m_pDictionary, text, QStringLiteral("rock"));
    CSymbol* symbol = kv::lithology::FindLibrarySymbol(m_pDictionary, m_strUwi, key);
    if (symbol) {
        symbol->m_bPrintPass = m_bPrintPass;
        dc.setBkMode(kOpaque);
        // The pattern is anchored at display depth 0 and the layer's edge, not at the bed, so
        // neighbouring beds of one rock share the same pattern origin.
        const QPoint origin = vertical ? QPoint(m_rcLayer.left, DepthToPixel(0.0)) : QPoint(DepthToPixel(0.0), m_rcLayer.top);
        FillPatternAligned(dc, *symbol, region, origin);
    } else {
        // A rock without a library symbol shows as a red cross hatch, so the bed stays visible.
        dc.fillRgn(region, hatchBrush(hs::DiagCross, RGB(255, 0, 0)));
    }
}
