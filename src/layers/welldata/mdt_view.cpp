/*
 * Draws the points of one MDT run as round symbols, each with an arrow to its measured depth and
 * its sequence number, and opens the dialogs that import or edit the data. RefreshLayer takes the
 * run number from the layer and the well from the document, and DrawLayer loads the visible depths
 * and hands each point to DrawPoint. The write serial of KV_MDT ties the two sides together: the
 * import command raises it, and the next paint sees the change and reloads.
 */
#include "layers/welldata/mdt_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/table_serials.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"

using namespace kv;
using namespace kv::logview;

CMDTView::CMDTView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CMDTView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Cleared before the early return, so that a layer whose run number was removed does not go on
    // drawing the old run. The well is the primary one of the document, not one set on the layer.
    m_pBuffer = nullptr;
    if (m_pLayer->m_MDT_RUN_NO.IsNull() || !m_pDoc)
        return;
    m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pCache = m_pDoc->GetWellCache(m_strUwi);
    m_pBuffer = m_pCache ? m_pCache->GetMdtBuffer(m_pLayer->m_MDT_RUN_NO.GetText()) : nullptr;
}

void CMDTView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    // Emptied before the checks below, so a layer that is hidden or has no data keeps no centres
    // from an earlier paint.
    m_symbolCentres.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer || !m_pBuffer->m_bDisplay ||
        !AcceptsUpdateHint(drawMode))
        return;
    // The serial is read before the load and stored after it. A write that comes in during the
    // load then leaves a difference, and the next paint reloads once more.
    const int writes = TableWriteSerial(QStringLiteral("KV_MDT"));
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, m_bReloadEveryPaint || writes != m_nSeenWrites);
    m_nSeenWrites = writes;
    const int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    if (last < 0)
        return;
    // Starts one point above the window, as the symbol or leader of that point can reach into it.
    // If the first point inside is 5, drawing starts at 4; if it is 0, at 0. When all points lie
    // above the window, just the last one is drawn.
    const int start = first < 0 ? last : std::max(0, first - 1);
    for (int i = start; i <= last; ++i) {
        ClipToLayer(dc);
        if (const CMDTData* p = m_pBuffer->RowAt(i))
            DrawPoint(dc, *p);
    }
    dc.selectClipRgn(nullptr);
}

void CMDTView::DrawPoint(DC& dc, const CMDTData& point) {
    const double md = point.m_strMeasuredDepth.GetValue(0);
    if (point.m_strMeasuredDepth.IsNull() || !IsDepthDisplayable(md))
        return;
    const int s = welldata::DpiScale(dc);
    const ColorRef color = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    // The symbol stands at the display depth, if there is one, so that crowded points can be moved
    // apart, while the leader still ends at the measured depth.
    const double at = point.m_strDisplayDepth.IsNull() ? md : point.m_strDisplayDepth.GetValue(0);
    const int P = DepthToPixel(ToDisplayDepth(at, 0));
    const int M = DepthToPixel(ToDisplayDepth(md, 0));
    const int u = InchesToPixels(&dc, 'x', 0.5);
    const int r = InchesToPixels(&dc, 'x', 0.15);
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    // The centre lies a quarter inch before the display depth along the depth axis. At 96 dpi that
    // is 24 pixels with a radius of about 14, so the circle ends some 10 pixels short of that
    // depth.
    const int cx = vertical ? (lr.left + lr.right) / 2 : P - u / 2;
    const int cy = vertical ? P - u / 2 : (lr.top + lr.bottom) / 2;
    m_symbolCentres.push_back(QPoint(cx, cy));

    // The symbol: eight spokes from the square about the circle, the circle and a dot.
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2 * s, color));
    // The points come in pairs, one pair for each corner of the square and s pixels apart, so the
    // eight lines look like four thick diagonals that stick out beyond the circle.
    const QPoint spokes[] = {{cx - r, cy - r}, {cx - r + s, cy - r}, {cx + r, cy - r}, {cx + r - s, cy - r},
                             {cx - r, cy + r}, {cx - r + s, cy + r}, {cx + r, cy + r}, {cx + r - s, cy + r}};
    for (const QPoint& q : spokes) {
        dc.moveTo(q.x(), q.y());
        dc.lineTo(cx, cy);
    }
    const Region circle = Region::ellipse(cx - r, cy - r, cx + r, cy + r);
    dc.frameRgn(circle, solidBrush(color), 2 * s, 2 * s);
    const int d = r / 4;
    dc.fillRgn(Region::ellipse(cx - d, cy - d, cx + d, cy + d), solidBrush(color));

    // The leader to the measured depth, ending in an arrowhead outline.
    dc.selectPen(makePen(ps::Solid, s, color));
    dc.moveTo(cx, cy);
    // The leader first runs along the depth axis to the measured depth, then across to the edge of
    // the track: the right one when vertical, the top one when horizontal. When both depths are
    // equal the first part is just the short way from the symbol.
    if (vertical) {
        const int y = M - s;
        const int tipX = lr.right - 3 * s;
        dc.lineTo(cx, y);
        dc.lineTo(tipX, y);
        dc.moveTo(lr.right - 6 * s, y - 3 * s);
        dc.lineTo(tipX, y);
        dc.lineTo(lr.right - 6 * s, y + 3 * s);
    } else {
        const int x = M - s;
        const int tipY = lr.top - s;
        dc.lineTo(x, cy);
        dc.lineTo(x, tipY);
        dc.moveTo(x - 3 * s, lr.top + 6 * s);
        dc.lineTo(x, tipY);
        dc.lineTo(x + 3 * s, lr.top + 6 * s);
    }
    dc.selectPen(oldPen);

    // The sequence number.
    Font font;
    const ColorRef textColor = CreateRtfFont(dc, QStringLiteral("RTF MDT Font"), 0, 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(textColor);
    const int oldMode = dc.setBkMode(kTransparent);
    const int oldAlign = dc.setTextAlign(ta::Left | ta::Top);
    const int h = dc.getTextMetrics().height;
    // The number is centred five scaled pixels above the crosswise part of the leader and starts
    // right of the stem, so it stays with the measured depth and not with a symbol that was moved.
    if (vertical)
        dc.textOut(cx + 5 * s, M - s - 5 * s - h / 2, point.m_strSeqNo.GetText());
    else
        dc.textOut(M - s - 5 * s, cy - 5 * s - h / 2, point.m_strSeqNo.GetText());
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

void CMDTView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CMDTView::DrawPrintHeading(DC& dc, int flag, int* line) {
    DrawHeadingCell(dc, flag, line, nullptr);
}

void CMDTView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({211, QStringLiteral("Import MDT"), false, {}});
}

bool CMDTView::OnCommand(int id, long long extra) {
    // Tested before the command number, so a call with a larger value is refused for every
    // command, the import included.
    if (extra > 0xFFFF)
        return false;
    if (id == 201)
        return true;
    if (id == 211) {
        DialogArgs args;
        args.db = Database();
        args.uwi = m_strUwi.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_strUwi;
        args.context = m_pDoc;
        OpenRegisteredDialog(kv::dialogs::kMdtImport, args);
        // Marked as written whatever the outcome of the dialog, as no result is looked at here. At
        // worst this costs one extra reload in the next DrawLayer.
        MarkTableWritten(QStringLiteral("KV_MDT"));
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

void CMDTView::OnLayerDoubleClick(int, int x, int y) {
    if (!m_pDoc)
        return;
    // The depth axis runs along y in a vertical track and along x in a horizontal one. The step of
    // 0.01 fits the two decimals passed on to the dialog.
    const double depth = m_pDoc->PixelToDepth(IsVertical() ? y : x, 0.01);
    if (!CanEdit(false))
        return;
    DialogArgs args;
    args.db = Database();
    args.uwi = docx::PrimaryUwi(m_pDoc);
    args.context = m_pDoc;
    // A layer with a run opens the data of that run at the clicked depth. Without one there is no
    // key to look up, so the dialog for the runs is opened instead.
    if (!m_pLayer->m_MDT_RUN_NO.IsNull()) {
        args.key = m_pLayer->m_MDT_RUN_NO.GetText();
        args.in = FormatFixed(depth, 2);
        OpenRegisteredDialog(kv::dialogs::kMdtData, args);
    } else {
        OpenRegisteredDialog(kv::dialogs::kMdtRun, args);
    }
    docx::RedrawAllViews(m_pDoc);
}

bool CMDTView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#bbbbb"));
}
