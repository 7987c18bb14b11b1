/*
 * Draws a track of samples, depth intervals split across the track into one patterned column per
 * rock with widths by percentage, and passes the user's mouse and menu actions on to the builder
 * window. RefreshLayer binds the well's sample buffer. DrawLayer walks its rows, gathers one
 * sample at a time into m_items, draws it, then hands it to m_prevItems so the next sample can
 * draw lines joining its columns to those above. The mouse and command handlers work on depths
 * taken from the document and act when Builder() finds a window owned by this view; a double click
 * opens one.
 */
#include "layers/fills/pct_lithology_view.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/grain_size.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/percent_buffer.h"
#include "layers/fills/pct_lith_builder.h"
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
// Keeps the list ascending by sortIndex, provided it was so before. An item goes in front of
// others with the same index, so A then B, both 0, end as B, A.
void InsertBySortIndex(std::vector<PctLithItem>& items, PctLithItem item) {
    auto at = std::find_if(items.begin(), items.end(),
                           [&](const PctLithItem& i) { return i.sortIndex >= item.sortIndex; });
    items.insert(at, std::move(item));
}

// Adds up percentages until the rock is found, then scales both edges to the width: with width 200
// and a previous sample of 30% A and 70% B, B gives left 60 and right 200. When the rock is
// missing, left and right stay untouched, and DrawSampleItems relies on that for its defaults. A
// rock listed twice matches its first entry.
bool PreviousColumn(const std::vector<PctLithItem>& prev, const QString& rock, int width, int* left, int* right) {
    int p = 0;
    for (const PctLithItem& i : prev) {
        if (i.rock == rock) {
            *left = width * p / 100;
            *right = width * (i.percentage + p) / 100;
            return true;
        }
        p += i.percentage;
    }
    return false;
}
} // namespace kv::fills

CPctLithologyView::CPctLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    CPctLithologyView::RefreshLayer();
}

CPctLithologyView::~CPctLithologyView() = default;

// The owner check keeps a builder opened from another track from reacting to clicks and commands
// here.
CPctLithBuilderDlg* CPctLithologyView::Builder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != CPctLithBuilderDlg::kToolKind || m_pDoc->m_pModelessOwnerView != this)
        return nullptr;
    return dynamic_cast<CPctLithBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
}

CPctLithBuilderDlg* CPctLithologyView::OpenPctLithBuilder() {
    // The owner is not compared, unlike in Builder(): a window opened from another track is reused
    // and bound to this view.
    CPctLithBuilderDlg* b = m_pDoc->m_modelessKind == CPctLithBuilderDlg::kToolKind
                                ? dynamic_cast<CPctLithBuilderDlg*>(m_pDoc->m_pModelessDialog.data())
                                : nullptr;
    const bool open = b != nullptr;
    if (!open) {
        if (!m_pDoc->MakeWayForTool())
            return nullptr;
        b = new CPctLithBuilderDlg(m_pPane ? m_pPane->window() : nullptr);
        // Closing the window deletes it, so the pointer is looked up through the document on each
        // use and not kept in the view.
        b->m_bAutoDelete = true;
        b->m_pDoc = m_pDoc;
    }
    // Set for a reused window as well, since it may still hold another track's buffer and well. A
    // new window gets these before create(), so they are in place while it is built.
    b->m_pSampleBuffer = m_pSampleBuffer;
    b->m_pDictionary = m_pDictionary;
    b->m_strUwi = m_strUwi;
    if (!open)
        b->create();
    PresentToolWindow(b);
    // Passes the tool kind and this view, the two values Builder() compares later.
    m_pDoc->SetModelessDialog(b, CPctLithBuilderDlg::kToolKind, this);
    return b;
}

// Turns a position across the track into inches while a builder is open, whichever view owns it:
// 48 pixels at 96 dpi give 0.5. A vertical track is measured across, hence the horizontal
// resolution.
double CPctLithologyView::GetValueAt(int pos) {
    if (!m_pDoc || m_pDoc->m_modelessKind != CPctLithBuilderDlg::kToolKind)
        return 0.0;
    return double(pos) / double(IsVertical() ? screenDpiX() : screenDpiY());
}

void CPctLithologyView::OnLayerDoubleClick(int, int, int) {
    // A missing dictionary does not block the builder; one with m_bBuilderDisabled set does.
    if (!CanEdit(false) || !m_pSampleBuffer || !m_pDoc || (m_pDictionary && m_pDictionary->m_bBuilderDisabled))
        return;
    if (CPctLithBuilderDlg* b = OpenPctLithBuilder())
        b->LoadSampleAt(m_pSampleBuffer, docx::CursorDepth(m_pDoc));
}

// Loads the sample under the cursor into the open builder; with bit 0x4 set in flags the builder
// keeps what it shows.
void CPctLithologyView::OnLayerClick(int flags, int, int) {
    if (CPctLithBuilderDlg* b = Builder(); b && !(flags & 0x4))
        b->LoadSampleAt(m_pSampleBuffer, docx::CursorDepth(m_pDoc));
}

void CPctLithologyView::OnLayerDragSelect(int flags, int, int) {
    CPctLithBuilderDlg* b = Builder();
    if (!b || (flags & 0x4))
        return;
    const double press = docx::PressDepth(m_pDoc), release = docx::DragDepth(m_pDoc);
    const QPoint a = m_pDoc->m_pressPoint, z = m_pDoc->m_dragPoint;
    // A drag that stays within 5 in both directions, or ends at its starting depth, counts as a
    // click and loads the sample there. One that moves 3 across and 40 down sets an interval
    // instead. The smaller depth goes first, so dragging from 1010 up to 1000 still gives 1000 to
    // 1010.
    if (DoubleEqual(press, release) || (std::abs(a.x() - z.x()) <= 5 && std::abs(a.y() - z.y()) <= 5))
        b->LoadSampleAt(m_pSampleBuffer, docx::CursorDepth(m_pDoc));
    else
        b->SetSampleInterval(std::min(press, release), std::max(press, release));
}

void CPctLithologyView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (Builder())
        menu.push_back({210, QStringLiteral("Delete")});
}

// While the builder is open the base class is not asked: 201 is accepted without any action, 210
// deletes, and other ids return false.
bool CPctLithologyView::OnCommand(int id, long long extra) {
    CPctLithBuilderDlg* b = Builder();
    if (!b)
        return CLayerView::OnCommand(id, extra);
    if (id == 201)
        return true;
    if (id == 210) {
        b->DeleteSampleAt(docx::CursorDepth(m_pDoc));
        return true;
    }
    return false;
}

void CPctLithologyView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Cleared before the document check, so an early return leaves m_bHasData false and DrawLayer
    // stops before it dereferences the buffer.
    m_pSampleBuffer = nullptr;
    m_items.clear();
    m_prevItems.clear();
    m_bHasData = false;
    if (!m_pDoc)
        return;
    // A layer with a well of its own uses that one; otherwise the document's primary well applies.
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    m_pSampleBuffer = m_pWellCache ? m_pWellCache->GetPctLithologyBuffer() : nullptr;
    m_bHasData = m_pSampleBuffer != nullptr;
    m_bDataBound = m_bHasData;
}

bool CPctLithologyView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#l"));
}

void CPctLithologyView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CPctLithologyView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

void CPctLithologyView::RotateSampleItems() {
    m_prevItems = std::move(m_items);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // sample is collected.
    m_items.clear();
}

void CPctLithologyView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || !m_bHasData || !CanUseTool(drawMode))
        return;
    if (docx::ProjectId(m_pDoc).left(6) == QLatin1String("SYSTEM"))
        return;
    m_sortList = m_pDictionary ? m_pDictionary->m_options.m_percentLithOrder : QStringList();
    CPctLithologyBuffer& buf = *m_pSampleBuffer;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const int i0 = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int i1 = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    m_nLastRow = i1;
    if (i1 < 0)
        return;
    // Starts one row before the first one at or below the window top, to catch a sample that
    // begins above the window and reaches into it. The next line then backs up to the first row at
    // that depth, so the sample is not entered halfway through its rocks.
    int first = i0 >= 0 ? std::max(0, i0 - 1) : i1;
    m_nFirstRow = buf.FirstIndexAtSameDepth(first);
    ClipGuard guard(dc);
    ClipToLayer(dc);
    const Rect data = GetDataRect();
    m_items.clear();
    m_prevItems.clear();
    const bool vertical = IsVertical();
    // The header has no increment, so every path through the body must move i forward or the loop
    // would not end. The sample paths step over all rows of the sample, even those beyond
    // m_nLastRow.
    for (int i = m_nFirstRow; i <= m_nLastRow && i < buf.GetCount();) {
        const CPctLithologyData* r = buf.RowAt(i);
        if (!r) {
            ++i;
            continue;
        }
        const double top = r->m_strTopDepth.GetValue(0), base = r->m_strBaseDepth.GetValue(0);
        if (!IsDepthDisplayable(top) && !IsDepthDisplayable(base)) {
            ++i;
            continue;
        }
        // Rows belong to one sample when both top and base agree; the same top with a different
        // base starts another sample.
        auto sameSample = [&](int k) {
            const CPctLithologyData* o = k < buf.GetCount() ? buf.RowAt(k) : nullptr;
            return o && DoubleEqual(o->m_strTopDepth.GetValue(0), top) && DoubleEqual(o->m_strBaseDepth.GetValue(0), base);
        };
        const int t = DepthToPixel(ToDisplayDepth(top, 0)), b = DepthToPixel(ToDisplayDepth(base, 0));
        Rect rect = m_rcLayer;
        if (vertical) {
            rect.top = t;
            rect.bottom = b;
        } else {
            rect.left = t;
            rect.right = b;
        }
        if (dc.lpToDp(rect).normalized().intersected(data).isEmpty()) {
            while (sameSample(i))
                ++i;
        } else if (r->m_strHeading.toUpper().startsWith(QLatin1String("NO SAMPLE"))) {
            DrawNoSample(dc, rect, r->m_strHeading);
            // Black strips at both ends of the interval; together with the side bars from
            // DrawNoSample they frame it.
            const int w = 2 * DeviceUnit(&dc);
            const Rect a = vertical ? Rect(rect.left, t, rect.right, t + w) : Rect(t, rect.top, t + w, rect.bottom);
            const Rect z = vertical ? Rect(rect.left, b - w, rect.right, b) : Rect(b - w, rect.top, b, rect.bottom);
            dc.fillRect(a, solidBrush(kBlack));
            dc.fillRect(z, solidBrush(kBlack));
            while (sameSample(i))
                ++i;
        } else {
            CollectSampleItems(&i);
            DrawSampleItems(dc);
        }
        // Also runs after a sample that was out of view or had no rocks. m_items is empty then, so
        // the next sample finds no earlier columns and draws its full top edge.
        RotateSampleItems();
    }
    m_items.clear();
    m_prevItems.clear();
}

// Leaves *row at the first row after the sample, which is how DrawLayer's loop advances. The row
// passed in must exist, as its depths are read without a check.
void CPctLithologyView::CollectSampleItems(int* row) {
    CPctLithologyBuffer& buf = *m_pSampleBuffer;
    const CPctLithologyData* first = buf.RowAt(*row);
    const double top = first->m_strTopDepth.GetValue(0), base = first->m_strBaseDepth.GetValue(0);
    for (; *row < buf.GetCount(); ++*row) {
        const CPctLithologyData* r = buf.RowAt(*row);
        if (!r || !DoubleEqual(r->m_strTopDepth.GetValue(0), top) || !DoubleEqual(r->m_strBaseDepth.GetValue(0), base))
            break;
        // The fraction is cut off, so 12.9 counts as 12 and 0.6 becomes 0, which drops the row.
        const int pct = int(std::trunc(r->m_strRockPct.GetValue(0)));
        if (r->m_strPlRockType.isEmpty() || pct == 0)
            continue;
        if (!IsDepthDisplayable(top) && !IsDepthDisplayable(base))
            continue;
        PctLithItem item;
        item.displayTop = ToDisplayDepth(top, 0);
        item.displayBase = ToDisplayDepth(base, 0);
        JoinRockDescription(item.rock, r->m_strPlRockType, r->m_strPlRockModifier, r->m_strPlRockColor);
        item.percentage = pct;
        // The joined description must match an entry of the sort order exactly, including case. A
        // rock not listed gets 0, the same index as the first entry.
        const int at = int(m_sortList.indexOf(item.rock));
        item.sortIndex = at < 0 ? 0 : at;
        kv::fills::InsertBySortIndex(m_items, std::move(item));
    }
}

// Works in two passes, fills first and lines second, so that a neighbour's pattern cannot cover a
// line already drawn.
void CPctLithologyView::DrawSampleItems(DC& dc) {
    const bool vertical = IsVertical();
    const int W = vertical ? std::abs(m_rcLayer.right - m_rcLayer.left) : std::abs(m_rcLayer.bottom - m_rcLayer.top);
    const int start = vertical ? m_rcLayer.left : m_rcLayer.top;
    // Turns the percentages already placed (cum) and the item's own into edges across the track:
    // with W 200, cum 30 and 20% they are 60 and 100. A column's right edge uses the same sum as
    // the next one's left edge, so rounding opens no gap between them.
    auto corners = [&](const PctLithItem& it, int cum, QPoint out[4], int* a0, int* a1, int* t, int* b) {
        *t = DepthToPixel(it.displayTop);
        *b = DepthToPixel(it.displayBase);
        *a0 = W * cum / 100;
        *a1 = W * (it.percentage + cum) / 100;
        const int xs[4] = {*a0, *a1, *a0, *a1};
        const int ds[4] = {*t, *t, *b, *b};
        for (int k = 0; k < 4; ++k)
            out[k] = vertical ? QPoint(start + xs[k], ds[k]) : QPoint(ds[k], start + xs[k]);
    };
    dc.setBkMode(kOpaque);
    int cum = 0;
    for (const PctLithItem& it : m_items) {
        QPoint pts[4];
        int a0, a1, t, b;
        corners(it, cum, pts, &a0, &a1, &t, &b);
        Region region;
        if (!BuildShapeRegion(region, pts, 4, fill::Winding) || region.isEmpty())
            continue;
        const QString key = kv::lithology::SymbolKey(m_pDictionary, it.rock.toLower().trimmed(), QStringLiteral("rock"));
        CSymbol* symbol = kv::lithology::FindLibrarySymbol(m_pDictionary, m_strUwi, key);
        ClipToLayer(dc);
        if (symbol) {
            symbol->m_bPrintPass = m_bPrintPass;
            // The pattern is anchored at depth 0 and the track's edge rather than at the column's
            // corner, so it runs on unbroken from sample to sample.
            const QPoint origin = vertical ? QPoint(m_rcLayer.left, DepthToPixel(0.0)) : QPoint(DepthToPixel(0.0), m_rcLayer.top);
            FillPatternAligned(dc, *symbol, region, origin);
        } else {
            // Red cross hatching marks a rock for which no symbol was found.
            dc.fillRgn(region, hatchBrush(hs::DiagCross, RGB(255, 0, 0)));
        }
        cum += it.percentage;
    }
    ClipToLayer(dc);
    const Pen pen = makePen(ps::Solid, 2 * DeviceUnit(&dc), kBlack);
    const Pen old = dc.selectPen(pen);
    auto line = [&](int a, int d, int a2, int d2) {
        if (vertical) {
            dc.moveTo(start + a, d);
            dc.lineTo(start + a2, d2);
        } else {
            dc.moveTo(d, start + a);
            dc.lineTo(d2, start + a2);
        }
    };
    cum = 0;
    for (const PctLithItem& it : m_items) {
        QPoint pts[4];
        int a0, a1, t, b;
        corners(it, cum, pts, &a0, &a1, &t, &b);
        // Defaults for a rock the previous sample lacks: both lines below then span the column's
        // whole top edge. For a rock found there, they join old edge to new: going from 0-60 to
        // 0-100 draws just 60 to 100 along the top.
        int pl = a1, pr = a0;
        kv::fills::PreviousColumn(m_prevItems, it.rock, W, &pl, &pr);
        // No divider where the columns reach 100, as that is the edge of the track.
        if (it.percentage + cum < 100)
            line(a1, t, a1, b);
        if (pl != a0)
            line(pl, t, a0, t);
        if (pr != a1)
            line(pr, t, a1, t);
        cum += it.percentage;
    }
    dc.selectPen(old);
}

void CPctLithologyView::DrawNoSample(DC& dc, const Rect& rect, const QString& heading) {
    if (heading.isEmpty())
        return;
    ClipToLayer(dc);
    const int bar = 3 * DeviceUnit(&dc);
    // Top and base may come in either order as pixels, and the bars and centring need a positive
    // width and height.
    const Rect r = rect.normalized();
    dc.fillRect(Rect(r.left, r.top, r.left + bar, r.bottom), solidBrush(kBlack));
    dc.fillRect(Rect(r.right - bar, r.top, r.right, r.bottom), solidBrush(kBlack));
    Font font;
    font.height = PointsToLogical(&dc, 8);
    font.width = PointsToLogical(&dc, 3);
    font.weight = 700;
    const Font oldFont = dc.selectFont(font);
    const int mode = dc.setBkMode(kTransparent);
    const ColorRef colour = dc.setTextColor(kBlack);
    // Measured after the bold font is selected, since the centring depends on its size. A heading
    // wider than the interval gets a negative offset and overhangs equally on both sides: 140 in
    // 100 starts 20 before the edge.
    const QSize e = dc.getTextExtent(heading);
    dc.textOut(r.left + (r.width() - e.width()) / 2, r.top + (r.height() - e.height()) / 2, heading);
    // Colour, background mode and font go back to what the caller had, as the same device context
    // goes on to draw the following samples.
    dc.setTextColor(colour);
    dc.setBkMode(mode);
    dc.selectFont(oldFont);
}
