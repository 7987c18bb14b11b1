// The core box layer: each box of the well as a tan rectangle over its core
// (or box-row) depths, labelled with its core, box and row numbers.
#include "layers/core_records/core_record_views.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "data/core_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"

using namespace kv;
using namespace kv::logview;

CCoreBoxView::CCoreBoxView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CCoreBoxView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = GetLayerWellId();
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = cache ? cache->GetCoreBoxBuffer() : nullptr;
    m_bHasData = m_pBuffer != nullptr;
}

void CCoreBoxView::DrawCoreBox(DC& dc, const CCoreBoxData& row) {
    ClipToLayer(dc);
    const double rowTop = row.m_strRowTopDepth.GetValue(0.0), rowBase = row.m_strRowBaseDepth.GetValue(0.0);
    const double top = rowTop > 0 ? rowTop : row.m_strCoreTopDepth.GetValue(0.0);
    const double base = rowBase > 0 ? rowBase : row.m_strCoreBaseDepth.GetValue(0.0);
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    // At the depth the log shows (TVD, SSL), as the core beside it.
    const int T = DepthToPixel(ToDisplayDepth(top, 0)), B = DepthToPixel(ToDisplayDepth(base, 0));
    const Rect box = vertical ? Rect(lr.left, T, lr.right, B) : Rect(T, lr.top, B, lr.bottom);
    if (box.normalized().intersected(lr).isEmpty())
        return;
    // A frame of the box's colour inside its black edge, not a fill: the
    // photo, plugs and values under the box stay in sight.
    const int s = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    dc.frameRect(box, solidBrush(kBlack));
    Rect inner = box.normalized();
    for (int k = 0; k < 3 * s && inner.width() > 2 && inner.height() > 2; ++k) {
        inner.inflate(-1, -1);
        dc.frameRect(inner, solidBrush(ColorRef(11130098)));
    }
    m_drawnBoxes.push_back(box);
    const RichCharFormat cf = GetLayerFont(QStringLiteral("RTF Core Box Font"));
    const Font font = FontFromFormat(&dc, cf, -1, vertical ? 0 : 900, vertical ? 0 : 900);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColour = dc.setTextColor(cf.textColor);
    const int oldMode = dc.setBkMode(kTransparent);
    const QString lines[] = {QStringLiteral("Core#: ") + row.m_strCoreNumber.GetText(),
                             QStringLiteral("Box#: ") + row.m_strBoxNumber.GetText(),
                             QStringLiteral("Rows/Box: ") + row.m_strRowNumber.GetText()};
    // A box too short for its three lines at this scale shows the lines that
    // fit: the others would run into the boxes below and overprint theirs.
    const int end = vertical ? std::max(box.top, box.bottom) : std::max(box.left, box.right);
    for (int n = 1; n <= 3; ++n) {
        const int bottom = (vertical ? box.top : box.left) + n * 15 * s;
        if (bottom > end)
            break;
        m_labelBottoms.push_back(bottom);
        // Inside the frame, so that the letters stay clear of its lines.
        const Rect in = box.normalized();
        const int f = 4 * s;
        Rect cell = vertical ? Rect(in.left + f, bottom - 15 * s, in.right - f, bottom)
                             : Rect(bottom - 15 * s, in.top + f, bottom, in.bottom - f);
        dc.drawText(lines[n - 1], cell, dt::Left | dt::Bottom | dt::SingleLine);
    }
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

void CCoreBoxView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawnBoxes.clear();
    m_labelBottoms.clear();
    // Every pass of the pane draws the boxes.
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pBuffer)
        return;
    // The rows of the measured depths the window shows.
    // A pending reload naming this well and log forces the load; its flag stays for the other
    // layers.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true,
                          docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 0, false));
    const int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (last < 0)
        return;
    const int start = first < 0 ? last : std::max(0, first - 1);
    for (int i = start; i <= last; ++i)
        if (const CCoreBoxData* row = m_pBuffer->RowAt(i))
            DrawCoreBox(dc, *row);
    dc.selectClipRgn(nullptr);
}

void CCoreBoxView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CCoreBoxView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCoreBoxView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#pp"));
}

void CCoreBoxView::OnLayerDoubleClick(int, int x, int y) {
    if (!m_pDoc || !CanEdit(false))
        return;
    DialogArgs a;
    a.db = Database();
    a.uwi = m_strUwi;
    a.context = m_pDoc;
    a.in = CNumberText(ConvertDepth(docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01), 0), 2);
    OpenRegisteredDialog(dialogs::kCoreBoxes, a);
    docx::RefreshData(m_pDoc, int(0x80000000u));
    docx::RedrawAllViews(m_pDoc);
}
