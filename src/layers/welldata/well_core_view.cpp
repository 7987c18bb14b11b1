/*
 * Draws the cored intervals of one well as boxes filled in proportion to the recovery, and labels
 * them in a second pass. RefreshLayer finds the well and its row buffer; DrawLayer loads the
 * visible depths into that buffer and draws the boxes; DrawLayerLabels walks the same rows without
 * loading, so it relies on DrawLayer having run for the same window. CoreBox decides for both
 * passes which cores appear and where. Editing goes through the document's core form, and the
 * recovery switch lives in the profile, not in the layer.
 */
#include "layers/welldata/well_core_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/core_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/core_image_sets.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
const QString kSection = QStringLiteral("General");
const QString kRecoveryKey = QStringLiteral("Core Rec. %");
} // namespace

CWellCoreView::CWellCoreView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

// Each lookup hands null on to the next: no document means no cache, and no cache means no buffer.
// The drawing methods test only m_pBuffer, so it has to be set again here whenever the layer's
// well may have changed.
void CWellCoreView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetWellCoreBuffer() : nullptr;
}

bool CWellCoreView::ShowsRecovery() {
    return profile().readInt(kSection, kRecoveryKey, 1) != 0;
}

void CWellCoreView::SetShowsRecovery(bool on) {
    profile().writeInt(kSection, kRecoveryKey, on ? 1 : 0);
}

// For core 7 a recovery of 87.5 percent gives "7 (87.5%)". When no percentage can be worked out
// the label is the bare ID, whatever `percent` asks for.
QString CWellCoreView::LabelText(const QString& id, double top, double base, double recovered,
                                 bool percent) {
    const std::optional<double> p = CoreRecoveryPercent(recovered, top, base);
    if (!percent || !p)
        return id;
    return id + QStringLiteral(" (") + welldata::TrimmedNumber(*p, 2) + QStringLiteral("%)");
}

// Depth runs down the y axis in a vertical log and along x in a horizontal one, so T and B become
// different sides of the rectangle. `box` is written only when the result is true. The horizontal
// box is one pixel longer than B, which DrawLayer takes off again to get B back.
bool CWellCoreView::CoreBox(const CWellCoreData* core, Rect* box) const {
    if (!core || core->m_strTopDepth.IsNull() || core->m_strBaseDepth.IsNull() ||
        core->m_strRecoveredAmount.IsNull())
        return false;
    const bool vertical = IsVertical();
    const double top = core->m_strTopDepth.GetValue(0);
    if (vertical && !IsDepthDisplayable(top))
        return false;
    const int option = vertical ? 1 : 0;
    const int T = DepthToPixel(ToDisplayDepth(top, option));
    const int B = DepthToPixel(ToDisplayDepth(core->m_strBaseDepth.GetValue(0), option));
    // Intervals that shrink to nothing at this scale, or run backwards, are not drawn. Equal
    // depths give equal pixels and stop here too, so DrawLayer can divide by base - top.
    if (T >= B)
        return false;
    const Rect& lr = m_rcLayer;
    *box = vertical ? Rect(lr.left, T, lr.right + 1, B) : Rect(T, lr.top, B + 1, lr.bottom);
    return true;
}

void CWellCoreView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    int first = 0, last = -1;
    if (!welldata::IntervalRowRange(*m_pBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    for (int i = first; i <= last; ++i) {
        const CWellCoreData* core = m_pBuffer->RowAt(i);
        ClipToLayer(dc);
        Rect box;
        if (!CoreBox(core, &box))
            continue;
        const double top = core->m_strTopDepth.GetValue(0);
        const double base = core->m_strBaseDepth.GetValue(0);
        const double recovered = core->m_strRecoveredAmount.GetValue(0);
        const int T = vertical ? box.top : box.left, B = vertical ? box.bottom : box.right - 1;
        // R is where the recovered part ends: for pixels 100 to 300 and 15 recovered out of 20, it
        // is 100 + trunc(0.75 * 200) = 250. The min stops a recovery longer than the interval at
        // the base of the box.
        const int R = std::min(B, T + int(std::trunc(recovered / (base - top) * (B - T))));
        const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2, kBlack));
        const Brush oldBrush = dc.selectBrush(solidBrush(kWhite));
        // The whole box goes down in white first and the recovered part is painted over it, so the
        // part that was not recovered stays white.
        dc.rectangle(box);
        const Rect rec = vertical ? Rect(lr.left, T, lr.right, R) : Rect(T, lr.top, R, lr.bottom);
        const ColorRef fill = core->m_strFillRgb.IsNull() ? welldata::DefaultCoreColor()
                                                          : ColorRef(std::llround(core->m_strFillRgb.GetValue(0)));
        dc.fillSolidRect(rec, fill);
        dc.frameRect(rec, solidBrush(kBlack));
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
    }
    dc.selectClipRgn(nullptr);
}

// The labels come after every layer of the track has drawn: a core's label
// makes way for the plug values, sample codes and test numbers at its depth,
// within its own box.
void CWellCoreView::DrawLayerLabels(DC& dc) {
    // Cleared ahead of the early returns, so a hidden layer keeps no label positions from an
    // earlier paint.
    m_labelBoxes.clear();
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    int first = 0, last = -1;
    if (!welldata::IntervalRowRange(*m_pBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    const bool vertical = IsVertical();
    const bool percent = ShowsRecovery();
    const ColorRef fg = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const ColorRef bg = docx::BackgroundColorOf(int(m_pLayer->m_BG_COLOR.GetValue(0)));
    ClipToLayer(dc);
    for (int i = first; i <= last; ++i) {
        const CWellCoreData* core = m_pBuffer->RowAt(i);
        Rect box;
        if (!CoreBox(core, &box))
            continue;
        QString label = LabelText(core->m_strId, core->m_strTopDepth.GetValue(0),
                                  core->m_strBaseDepth.GetValue(0),
                                  core->m_strRecoveredAmount.GetValue(0), percent);
        const Font font = vertical ? welldata::ArialFont(dc, 8, 3, 2700) : welldata::ArialFont(dc, 9, 4, 0);
        const Font oldFont = dc.selectFont(font);
        // When the turned label is longer than the box the percentage is given up. The ID is then
        // drawn even if it is too long itself.
        if (vertical && dc.getTextExtent(label).width() > box.height())
            label = core->m_strId;
        if (vertical) {
            // The turned text runs down the box's middle.
            const QSize size = dc.getTextExtent(label);
            // Turned text swaps its width and height: an extent of 40 by 12 centred at (60, 200)
            // covers (54, 180) to (66, 220). The + 1 gives an odd pixel to the far side, so
            // halving loses nothing.
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            Rect ink(cx - size.height() / 2, cy - size.width() / 2, cx + (size.height() + 1) / 2,
                     cy + (size.width() + 1) / 2);
            // The label may slide only towards the base, and only as far as its box has room: with
            // the ink ending at 220, the box at 230 and a wanted shift of 25, it moves 10. The
            // outer max keeps it in place when the text already reaches past the base.
            const int moved =
                std::max(0, std::min(TakeLabelRoom(dc, ink), box.bottom - ink.bottom));
            ink.offset(0, moved);
            m_labelBoxes.push_back(ink);
            welldata::DrawCentredLabel(dc, label, ink, true, fg, bg);
        } else {
            welldata::DrawCentredLabel(dc, label, box, false, fg, bg);
        }
        dc.selectFont(oldFont);
    }
    dc.selectClipRgn(nullptr);
}

void CWellCoreView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CWellCoreView::DrawPrintHeading(DC& dc, int flag, int* line) {
    DrawHeadingCell(dc, flag, line, nullptr);
}

void CWellCoreView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({211, QStringLiteral("Show % Rec."), ShowsRecovery(), {}});
}

// 211 is the ID given to the menu item above. The base class still gets the command after the
// switch is flipped, and 211 counts as handled whatever it answers. All views are redrawn because
// the profile value applies to more than this layer.
bool CWellCoreView::OnCommand(int id, long long extra) {
    if (id == 211) {
        SetShowsRecovery(!ShowsRecovery());
        docx::RedrawAllViews(m_pDoc);
    }
    return CLayerView::OnCommand(id, extra) || id == 211;
}

void CWellCoreView::ReloadWindowData() {
    if (!m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, true);
    if (m_pPane)
        m_pPane->update();
}

void CWellCoreView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    // Through the document, which reloads the layer's cores after the form.
    if (m_pDoc)
        m_pDoc->EditWellCore(m_strUwi, m_pDoc->m_pressDepth);
}

void CWellCoreView::OpenWellCoreDialog() {
    if (m_pDoc)
        m_pDoc->EditWellCore(m_strUwi, CNumberText());
}

bool CWellCoreView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eleven - Core.htm"));
}
