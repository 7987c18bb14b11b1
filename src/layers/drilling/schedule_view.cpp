/*
 * Draws the dates of a well's drilling schedule along the depth axis of a log track. RefreshLayer
 * resolves the well id, then its cache, then its schedule buffer. DrawLayer loads the visible
 * depth window from that buffer and writes the rows it finds there, with the style and the track's
 * orientation choosing the text angle, the position and whether a tick is drawn. The dates written
 * go into m_drawn too, which is emptied at the start of a paint. A double click hands the same
 * well id to the schedule editor.
 */
#include "layers/drilling/schedule_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/drawing_helpers.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

CDrillingScheduleView::CDrillingScheduleView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    // During construction this call runs this class's own RefreshLayer; an override in a derived
    // class would not be reached from here.
    RefreshLayer();
}

void CDrillingScheduleView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // The id is the key to the cache and the cache leads to the buffer, so the order is fixed. A
    // missing document or cache carries through as null, and DrawLayer then has just the buffer to
    // test.
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetDrillingScheduleBuffer() : nullptr;
}

// The fraction is cut off, not rounded: a stored 2.9 gives style 2.
int CDrillingScheduleView::Style() const {
    return m_pLayer->m_DISPLAY_FORMAT.IsNull() ? 1 : int(std::trunc(m_pLayer->m_DISPLAY_FORMAT.GetValue(1)));
}

void CDrillingScheduleView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawn.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    // With dates at 500 and 900 and a window from 400 to 1000, no date lies at or above 400, so
    // first is negative and is raised to 0, while last is 1. A negative last means no date lies at
    // or above the window's bottom, and nothing is drawn.
    int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral("<="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    if (last < 0)
        return;
    if (first < 0)
        first = 0;
    const int d = Style();
    ClipToLayer(dc);
    const int oldMode = dc.setBkMode(kTransparent);
    const bool vertical = IsVertical();
    // Tenths of a degree, counterclockwise: 2700 reads downwards, 900 upwards. Style 1 thus runs
    // the text along the depth axis and the other styles run it across.
    const int esc = vertical ? (d == 1 ? 2700 : 0) : (d == 1 ? 0 : 900);
    Font font;
    const ColorRef color = CreateRtfFont(dc, QStringLiteral("RTF Date Font"), esc, esc, font, -1);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    // The tick at each date's depth, in the date's colour: the pen the
    // track left selected may be none.
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, welldata::DpiScale(dc), color));
    const Rect& lr = m_rcLayer;
    const int W = lr.right - lr.left, H = lr.bottom - lr.top;
    for (int i = first; i <= last; ++i) {
        auto* row = static_cast<CDrillingScheduleData*>(m_pBuffer->GetAt(i));
        if (!row)
            continue;
        // A depth the depth mode cannot show ends the dates (they are sorted).
        if (vertical && !IsDepthDisplayable(row->m_dTopDepth))
            break;
        const int p = DepthToPixel(ToDisplayDepth(row->m_dTopDepth, 0));
        const QString& t = row->m_strDateText;
        if (vertical) {
            if (d == 1) {
                dc.moveTo(0, p);
                dc.lineTo(W, p);
                // The date reads downwards from just below its tick, centred
                // across the track: the turned text lies one text height to
                // the left of the point it is drawn from.
                const QSize size = dc.getTextExtent(t);
                const int h = size.height();
                // A date at the base of a printed interval reads down to it, whole.
                const int q = p + 3 + FitAtPrintBase(dc, Rect(W / 2, p + 3, W / 2 + h, p + 3 + size.width()), p);
                // With W = 200 and h = 16 the text is drawn from x = 116 and covers 100 to 116,
                // the same strip that was given to FitAtPrintBase.
                DrawTextBox(dc, t, W / 2 + h, q, dt::Center | kTextRotateDown, kTransparent, color);
                m_drawn.push_back({t, QPoint(W / 2, q), true});
            } else {
                DrawScaledText(dc, t, 2, p, dt::Right | dt::Bottom | dt::SingleLine, kOpaque, color);
                m_drawn.push_back({t, QPoint(2, p), false});
            }
        } else if (d == 1) {
            dc.moveTo(p, 0);
            dc.lineTo(p, H);
            DrawScaledText(dc, t, p + 3, H / 2, dt::Right | dt::VCenter | dt::SingleLine, kTransparent, color);
            m_drawn.push_back({t, QPoint(p + 3, H / 2), true});
        } else if (d == 2) {
            DrawScaledText(dc, t, p + 3, 2, dt::Right | dt::VCenter | dt::SingleLine, kTransparent, color);
            m_drawn.push_back({t, QPoint(p + 3, 2), false});
        } else {
            DrawTextBox(dc, t, p, 2, dt::Center | dt::Bottom | dt::SingleLine | dt::NoPrefix, kOpaque, color);
            m_drawn.push_back({t, QPoint(p, 2), false});
        }
    }
    dc.selectPen(oldPen);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
    dc.setBkMode(oldMode);
    // Removes the clip region altogether; a clip set before this paint does not come back.
    dc.selectClipRgn(nullptr);
}

void CDrillingScheduleView::DrawHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawTextCell(dc, flag, line, &id);
}

void CDrillingScheduleView::DrawPrintHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawHeadingCell(dc, flag, line, &id);
}

void CDrillingScheduleView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pDoc)
        return;
    m_pDoc->EditDrillingSchedule(m_strUwi, m_pDoc->m_pressDepth);
}

bool CDrillingScheduleView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#n"));
}
