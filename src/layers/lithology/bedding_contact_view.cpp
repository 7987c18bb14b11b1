/*
 * Draws the bed contacts of one lithology log as a display-only layer. RefreshLayer borrows the
 * log's interval buffer from the primary well's cache; DrawLayer then loads the visible depths
 * into it, picks the row range and leaves the drawing to CLithologyBoundary. Without a buffer
 * nothing is drawn, so a refresh has to come before a paint.
 */
#include "layers/lithology/bedding_contact_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_boundary.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>

using namespace kv;
namespace docx = kv::logview::docx;

CBeddingContactView::CBeddingContactView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    CBeddingContactView::RefreshLayer();
}

void CBeddingContactView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_bHasData = false;
    // The log is looked up in the cache of the document's own well, not through m_pWellCache.
    // m_bHasData then says only that a buffer exists, not that it holds rows.
    CWellCache* primary = m_pDoc ? m_pDoc->GetWellCache(m_pDoc->GetUwi()) : nullptr;
    QString logId = m_pLayer->m_LITH_LOG_ID;
    m_pBuffer = primary ? primary->GetLithIntervalBuffer(logId) : nullptr;
    m_bHasData = m_pBuffer != nullptr;
    m_bDataBound = m_bHasData;
}

bool CBeddingContactView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#qqqq"));
}

void CBeddingContactView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CBeddingContactView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

void CBeddingContactView::OnLayerDoubleClick(int, int, int) {
    ui().messageBox(QStringLiteral("This layer only displays data.\nEditing can be done in the "
                                   "Interpreted Lithology Layer."),
                    QStringLiteral("Information Window"), mb::Ok | mb::IconInformation);
}

void CBeddingContactView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    // Reset ahead of the early returns, so a paint that draws nothing reports 0.
    m_nContactsDrawn = 0;
    if (!m_bVisible || !m_pDoc || !m_bHasData || !m_pBuffer)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    if (!CanUseTool(drawMode))
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (last < 0)
        return;
    // Starts one row before the first match: matches 5 and 9 give rows 4 to 9, and a first match
    // of 0 stays 0. With no match for the top, only the last row is used.
    first = first < 0 ? last : std::max(0, first - 1);
    m_nFirstRow = first;
    m_nLastRow = last;
    ClipToLayer(dc);
    kv::lithology::CLithologyBoundary boundary(dc, m_pDoc, this, m_pBuffer, first, last);
    boundary.m_bPrintPass = m_bPrintPass;
    boundary.DrawBedContacts();
    m_nContactsDrawn = int(boundary.m_drawn.size());
    // Removes the clip that ClipToLayer set, so later drawing on this DC is not confined to the
    // column.
    dc.selectClipRgn(nullptr);
}
