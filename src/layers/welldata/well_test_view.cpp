/*
 * Draws the tested intervals of one well as hatched boxes with a "run:test" label. RefreshLayer
 * finds the well and its test buffer, DrawLayer loads the visible depths into it and draws row by
 * row, and double clicks go to the document's test form. A null buffer, from a missing document or
 * cache, makes the drawing and reloading methods do nothing.
 */
#include "layers/welldata/well_test_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"

using namespace kv;
using namespace kv::logview;

CWellTestView::CWellTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CWellTestView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetWellTestBuffer() : nullptr;
}

// Built once, on first use, and shared by all layers of this class. Row i blackens pixels i and 7
// - i, so row 0 has 0 and 7 and row 3 has 3 and 4: two crossing diagonals that end in the tile's
// corners and join up with those of the neighbouring tiles.
const QImage& CWellTestView::HatchPattern() {
    static const QImage pattern = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int i = 0; i < 8; ++i) {
            img.setPixel(i, i, qRgb(0, 0, 0));
            img.setPixel(7 - i, i, qRgb(0, 0, 0));
        }
        return img;
    }();
    return pattern;
}

void CWellTestView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    int first = 0, last = -1;
    if (!welldata::IntervalRowRange(*m_pBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    const bool vertical = IsVertical();
    const ColorRef fg = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const ColorRef bg = docx::BackgroundColorOf(int(m_pLayer->m_BG_COLOR.GetValue(0)));
    // The tile grows in whole multiples of 8 so the pattern is not blurred: 96 dots per inch give
    // 8, 600 give 8 * 6 = 48. Below 96 the division yields 0, and the max then keeps the tile at
    // 8; a size of 0 would never let the tiling loops end.
    const int tileW = 8 * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const int tileH = 8 * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsY) / 96);
    const QImage& hatch = HatchPattern();
    const Rect lr = m_rcLayer;
    for (int i = first; i <= last; ++i) {
        const CWellTestData* test = m_pBuffer->RowAt(i);
        ClipToLayer(dc);
        // A test needs both depths to have a box, and a misrun is passed over even when it has
        // them.
        if (!test || test->m_strTopDepth.IsNull() || test->m_strBaseDepth.IsNull() || test->m_bMisrun)
            continue;
        const double top = test->m_strTopDepth.GetValue(0);
        const double base = test->m_strBaseDepth.GetValue(0);
        if (vertical && !IsDepthDisplayable(top))
            continue;
        const int option = vertical ? 1 : 0;
        const int T = DepthToPixel(ToDisplayDepth(top, option));
        const int B = DepthToPixel(ToDisplayDepth(base, option));
        if (vertical && T >= B)
            continue;
        const Rect box = vertical ? Rect(lr.left, T, lr.right + 1, B) : Rect(T, lr.top, B + 1, lr.bottom);
        // Copies at the far edges run past the box; the layer clip bounds them.
        for (int y = box.top; y < box.bottom; y += tileH)
            for (int x = box.left; x < box.right; x += tileW)
                dc.stretchImage(x, y, tileW, tileH, hatch, 0, 0, 8, 8);

        // Run 2, test 3 is labelled "2:3".
        const QString label = test->m_strRunNo.GetText() + QLatin1Char(':') + test->m_strTestNo;
        const Font font = vertical ? welldata::ArialFont(dc, 8, 3, 2700) : welldata::ArialFont(dc, 9, 4, 0);
        const Font oldFont = dc.selectFont(font);
        // In a vertical log the turned text runs along the box's height, so it is left out where
        // the interval is shorter than the text. A horizontal log draws the label without this
        // check.
        if (!vertical || box.height() >= dc.getTextExtent(label).width())
            welldata::DrawCentredLabel(dc, label, box, vertical, fg, bg);
        dc.selectFont(oldFont);
    }
    dc.selectClipRgn(nullptr);
}

void CWellTestView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CWellTestView::DrawPrintHeading(DC& dc, int flag, int* line) {
    DrawHeadingCell(dc, flag, line, nullptr);
}

// Reads the same window as DrawLayer but with the last LoadWindow argument true, then asks the
// pane to repaint, which draws from the rows just read.
void CWellTestView::ReloadWindowData() {
    if (!m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, true);
    if (m_pPane)
        m_pPane->update();
}

void CWellTestView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    // Through the document, which reloads the layer's tests after the form.
    if (m_pDoc)
        m_pDoc->EditWellTest(m_strUwi, m_pDoc->m_pressDepth);
}

void CWellTestView::OpenWellTestDialog() {
    if (m_pDoc)
        m_pDoc->EditWellTest(m_strUwi, CNumberText());
}

bool CWellTestView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#qqq"));
}
