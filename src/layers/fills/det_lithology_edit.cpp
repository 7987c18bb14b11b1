// Editing the detailed lithology layer with the mouse while one of the two
// detailed builders is open: the rock accessory builder (its detailed mode)
// places, picks up, moves and deletes accessories at an MD and a TVD value,
// the rock type builder gets the beds' gestures; both share the context
// menu's commands. Rubber lines, bands and markers are pane overlays.
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/accessory_tool.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/det_lithology_buffer.h"
#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/lithology/lithology_rules.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/mainframe.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace {
constexpr int kLeft = 0x1, kShift = 0x4, kCtrl = 0x8;
// Compared with the document's m_modelessKind, so it must match the kind set when the accessory
// builder opens.
constexpr int kAccessoryBuilderKind = 4;
// Pixels from the marker's centre to each side: a point at 100 gives a marker from 95 to 105.
constexpr int kMarkerHalf = 5;
} // namespace

// Returns the open accessory builder only if it is in mode 2 and works on this layer's well and
// group, otherwise null. The mouse and menu handlers ask again on each call instead of keeping the
// pointer, because the modeless dialog can close between two events. A non-null result also means
// that m_pDoc is set.
kv::IAccessoryTool* CDetLithologyView::AccessoryTool() const {
    if (!m_pDoc || !m_pDoc->m_pModelessDialog || m_pDoc->m_modelessKind != kAccessoryBuilderKind)
        return nullptr;
    auto* tool = dynamic_cast<kv::IAccessoryTool*>(m_pDoc->m_pModelessDialog.data());
    if (!tool || tool->AccessoryMode() != 2)
        return nullptr;
    // A builder of another well or group acts for its own layer only.
    const kv::DetailedAccessoryArgs det = tool->DetailedArgs();
    return det.uwi == m_strUwi && det.groupId == m_strGroupId ? tool : nullptr;
}

// The rock type builder is asked first, then the accessory builder. On false the three outputs are
// left untouched, so the caller must not rely on them unless it set them beforehand.
bool CDetLithologyView::GridSettings(int* show, double* mdInc, double* tvdInc) const {
    if (m_pBuilder) {
        *show = m_pBuilder->m_nShowGrid;
        *mdInc = m_pBuilder->m_ntMdInc.GetValue(0);
        *tvdInc = m_pBuilder->m_ntTvdInc.GetValue(0);
        return true;
    }
    if (kv::IAccessoryTool* tool = AccessoryTool()) {
        const kv::DetailedAccessoryArgs det = tool->DetailedArgs();
        *show = det.state;
        *mdInc = det.value1;
        *tvdInc = det.value2;
        return true;
    }
    return false;
}

// Takes the scale at the document's cursor depth, not at a depth passed in. Callers that need the
// scale under a given point must update the cursor depth first, or a scale interval from elsewhere
// on the log is applied.
double CDetLithologyView::PixelToScaleValueAtCursor(int pixel) {
    return PixelToScaleValue(pixel, docx::CursorDepth(m_pDoc), QStringLiteral("<="));
}

double CDetLithologyView::PixelToLinearScaleValue(int pixel, double depth, const QString& op) {
    return IsLinear() ? PixelToScaleValue(pixel, depth, op) : 0.0;
}

// Gives the cross-axis value at a pane position, or 0 while no builder is open for this layer.
// With the rock type builder's snap on, the value goes to SnapToIncrement with the TVD increment
// and the lower scale end, which std::min finds on reversed scales too. Otherwise it is rounded to
// one decimal: 12.34 becomes 123.4, then 123, then 12.3.
double CDetLithologyView::GetValueAt(int pos) {
    if (!m_pDoc || (!m_pBuilder && !AccessoryTool()))
        return 0.0;
    const int offset = pos - (IsVertical() ? m_rcLayer.left : m_rcLayer.top);
    const double value = PixelToScaleValueAtCursor(offset);
    if (m_pBuilder && m_pBuilder->m_bSnapToGrid) {
        double L = 0, R = 0;
        GetScaleRangeAt(docx::CursorDepth(m_pDoc), &L, &R);
        return kv::fills::SnapToIncrement(value, m_pBuilder->m_ntTvdInc.GetValue(0), std::min(L, R));
    }
    return std::round(value * 10.0) / 10.0;
}

QString CDetLithologyView::GetValueText(int pos) {
    // An empty text keeps the 0 that GetValueAt returns without a builder from being shown as a
    // reading.
    if (!m_pBuilder && !AccessoryTool())
        return {};
    CNumberText text(GetValueAt(pos), 1);
    text.TrimZeros();
    return text.GetText();
}

int CDetLithologyView::MdToPixel(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

// The scale gives an offset within the layer, so the layer's left or top edge is added to get a
// pane position. CrossValueAt takes the same edge off again on the way back.
int CDetLithologyView::TvdToPixel(double md, double tvd) {
    return (IsVertical() ? m_rcLayer.left : m_rcLayer.top) + ScaleValueToPixel(md, tvd);
}

kv::DetailedAccessoryArgs CDetLithologyView::AccessoryArgs() {
    kv::DetailedAccessoryArgs det;
    det.uwi = m_strUwi;
    det.groupId = m_strGroupId;
    det.lithology = m_pBedBuffer;
    det.accessories = m_pAccessoryBuffer;
    // These starting values reach the builder only if GridSettings succeeds; otherwise det keeps
    // the state and increments it was constructed with.
    int show = 2;
    double md = 1.0, tvd = 1.0;
    if (GridSettings(&show, &md, &tvd)) {
        det.state = show;
        det.value1 = md;
        det.value2 = tvd;
    }
    // Both functions capture this view, so the builder must not call them once the view is gone.
    // They convert at call time and therefore follow later changes of zoom or scale.
    det.mdToPixel = [this](double d) { return MdToPixel(d); };
    det.tvdToPixel = [this](double d, double v) { return TvdToPixel(d, v); };
    return det;
}

void CDetLithologyView::OpenAccessoryBuilder() {
    if (!m_pDoc || !m_bHasData)
        return;
    kv::DialogArgs args;
    args.parent = m_pDoc->m_pMainFrame ? static_cast<QWidget*>(m_pDoc->m_pMainFrame) : nullptr;
    args.context = m_pDoc;
    args.uwi = m_strUwi;
    args.key = m_strGroupId;
    // The arguments are gathered while m_pBuilder is still set, so the accessory builder starts
    // with the grid settings of the rock type builder it replaces.
    args.in = AccessoryArgs();
    // Without a maker the registry says so and the rock type builder stays.
    if (kv::OpenRegisteredDialog(kv::dialogs::kRockAccessoryBuilder, args) != kv::IdOk)
        return;
    // Cleared only after the new builder has opened. From here on the handlers take their
    // accessory branch, since they test m_pBuilder first.
    m_pBuilder = nullptr;
    m_pDoc->m_pModelessOwnerView = this;
    if (m_pPane)
        m_pPane->update();
}

bool CDetLithologyView::OpenScaleDialog() {
    if (!m_pDoc || !m_pScaleBuffer)
        return false;
    QWidget* parent = m_pDoc->m_pMainFrame ? static_cast<QWidget*>(m_pDoc->m_pMainFrame) : nullptr;
    if (!kv::fills::RunDetLithScaleDialog(parent, IsVertical(), Database(), m_strUwi, m_strGroupId))
        return false;
    // The dialog writes to the database, so the buffer has to be loaded again for the document's
    // depth window before a repaint can show the new scales. The redraw itself is left to the
    // caller.
    m_pScaleBuffer->LoadWindow(docx::TopDepth(m_pDoc), docx::BottomDepth(m_pDoc), false, true);
    return true;
}

// ---- mouse ----------------------------------------------------------------------------

double CDetLithologyView::CrossValueAt(int x, int y) {
    return PixelToScaleValueAtCursor(IsVertical() ? x - m_rcLayer.left : y - m_rcLayer.top);
}

// Depth runs down a vertical log and across a horizontal one, so the coordinate used here is the
// one CrossValueAt leaves out.
double CDetLithologyView::DepthAtPoint(int x, int y, double step) const {
    return docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, step);
}

void CDetLithologyView::SetPick(double depth, double value) {
    docx::SetPressDepth(m_pDoc, depth);
    docx::SetPressValue(m_pDoc, value);
}

void CDetLithologyView::ShowMarkerAt(QPoint p) {
    m_rcMarker = kv::Rect(p.x() - kMarkerHalf, p.y() - kMarkerHalf, p.x() + kMarkerHalf, p.y() + kMarkerHalf);
    if (m_pPane)
        m_pPane->SetMarkerOverlay(m_rcMarker, kv::RGB(255, 0, 0), false);
}

// Records the pick and then either starts a delete band, with Shift, or picks up the accessory
// under the pointer. Without a matching accessory builder it returns false before touching any
// state.
bool CDetLithologyView::OnLayerLButtonDown(int flags, int x, int y) {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || !m_pDoc)
        return false;
    m_bButtonDown = true;
    m_ptMouse = m_ptClick = QPoint(x, y);
    // The pick: the value across at the cursor, the depth on 0.1.
    docx::UpdateCursorDepth(m_pDoc, IsVertical() ? y : x);
    // Must follow UpdateCursorDepth, because CrossValueAt reads the scale at the cursor depth.
    m_dPickValue = CrossValueAt(x, y);
    m_dPickDepth = DepthAtPoint(x, y, 0.1);
    SetPick(m_dPickDepth, m_dPickValue);
    const int hit = tool->SelectDetailedAccessoryAt(x, y);
    if (flags & kShift) {
        if (!m_pPane)
            return true;
        // Runs when the band is released, after this handler has returned. A band that never
        // changed or has no area deletes nothing, but the button state, the marker and the views
        // are reset in either case.
        m_trackerDelete.onFinished = [this](bool changed) {
            const kv::Rect r = m_trackerDelete.m_rect.normalized();
            if (changed && !r.isEmpty())
                DeleteAccessoriesIn(r);
            m_trackerDelete.m_rect = kv::Rect();
            m_bButtonDown = false;
            if (m_pPane)
                m_pPane->ClearMarkerOverlay();
            docx::RedrawAllViews(m_pDoc);
        };
        m_trackerDelete.TrackRubberBand(m_pPane, x, y, true);
        return true;
    }
    // Drops a depth left by an earlier press, so that a press on empty ground works with the
    // pointer's own depth.
    m_ntPendingDepth = CNumberText();
    const CDetAccessoryData* row = hit >= 0 && m_pAccessoryBuffer ? m_pAccessoryBuffer->RowAt(hit) : nullptr;
    if (row) {
        // Picked up: the press moves onto the accessory, whose MD the next selection uses.
        const double md = row->m_strMd.GetValue(0);
        // The MD lies along the depth axis and the TVD across it, so the two trade places between
        // a vertical and a horizontal log.
        const QPoint at = IsVertical() ? QPoint(TvdToPixel(md, row->m_strTvd.GetValue(0)), MdToPixel(md))
                                       : QPoint(MdToPixel(md), TvdToPixel(md, row->m_strTvd.GetValue(0)));
        m_ptClick = at;
        m_ntPendingDepth = CNumberText(md, 2);
        // The builder is switched to the kind of accessory picked up, so that a following
        // placement uses the same type.
        SelectAccessoryInBuilder(*row);
        ShowMarkerAt(at);
    }
    return false;
}

bool CDetLithologyView::OnLayerLButtonUp(int flags, int x, int y) {
    (void)flags, (void)x, (void)y;
    m_bButtonDown = false;
    if (m_pBuilder && m_pPane)
        m_pPane->ClearRubber();
    return false;
}

// With the rock type builder open it draws the gesture as a rubber line or band; with the
// accessory builder it moves the marker. Both need the left button held.
void CDetLithologyView::OnLayerMouseMove(int flags, int x, int y) {
    const QPoint before = m_ptMouse;
    m_ptMouse = QPoint(x, y);
    const bool left = (flags & kLeft) != 0;
    if (m_pBuilder) {
        if (!left || !m_pPane)
            return;
        // The gesture so far: a line from the press, or the dragged area with Ctrl.
        const QPoint press = m_pDoc ? m_pDoc->m_pressPoint : m_ptDown;
        if (flags & kCtrl) {
            const kv::Rect r = kv::Rect(press.x(), press.y(), x, y).normalized();
            if (!r.isEmpty())
                m_pPane->SetRubberRect(r);
        } else {
            m_pPane->SetRubberLine(press, QPoint(x, y));
        }
        return;
    }
    kv::IAccessoryTool* tool = AccessoryTool();
    // A drag with Shift belongs to the delete band, so the marker stays out of it.
    if (!tool || !left || (flags & kShift))
        return;
    // The held accessory's marker follows the pointer along the depth axis.
    if (IsVertical() ? before.y() != y : before.x() != x)
        UpdateHoverInfo();
}

// Reads m_ptMouse, which the mouse handler has to update first. The marker moves only while the
// tool is placing and the button is down.
void CDetLithologyView::UpdateHoverInfo() {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || !tool->IsPlacing() || !m_bButtonDown)
        return;
    ShowMarkerAt(m_ptMouse);
}

void CDetLithologyView::OnDragRect(int flags, int left, int top, int right, int bottom) {
    if (!m_pBuilder || !(flags & kCtrl) || !m_pPane)
        return;
    const kv::Rect r = kv::Rect(left, top, right, bottom).normalized();
    if (!r.isEmpty())
        m_pPane->SetRubberRect(r);
}

void CDetLithologyView::OnTrackRect(int flags, int sx, int sy, int px, int py, int ax, int ay, int cx, int cy) {
    (void)px, (void)py, (void)ax, (void)ay;
    OnDragRect(flags, sx, sy, cx, cy);
}

// Deletes the accessory under the point, if there is one, after storing the point as the
// document's pick. The Delete command calls it once, the band delete once for each sampled point.
void CDetLithologyView::UpdateAccessorySelection(int x, int y) {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || !m_pDoc)
        return;
    // The direction of growing values along the cross axis.
    const int along = IsVertical() ? x : y;
    const double here = CrossValueAt(x, y);
    // Only the sign matters. If the value here is 20 and ten pixels further on it is 25, d is 5
    // and the tool is told that values grow with the pixels; on a reversed scale d is negative and
    // it is told the opposite.
    const double d = CrossValueAt(IsVertical() ? along + 10 : x, IsVertical() ? y : along + 10) - here;
    double depth = DepthAtPoint(x, y, 0.1);
    // The depth remembered from a picked-up accessory replaces the pointer's rounded one. It is
    // used once and then cleared, so that it cannot shift a later pick.
    if (!m_ntPendingDepth.IsNull()) {
        depth = m_ntPendingDepth.GetValue(depth);
        m_ntPendingDepth = CNumberText();
    }
    SetPick(depth, here);
    if (tool->SelectDetailedAccessoryAt(x, y) >= 0)
        tool->DeleteAccessoryAt(x, y, d > 0);
}

// Hands the stored type to the setter for its category. A row of another category leaves the
// builder's choice unchanged.
void CDetLithologyView::SelectAccessoryInBuilder(const CDetAccessoryData& row) {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool)
        return;
    const QString& category = row.m_strCategory;
    if (category == QLatin1String("rkc"))
        tool->SetAccessory(row.m_strObjType);
    else if (category == QLatin1String("tbd"))
        tool->SetThinbed(row.m_strObjType);
    else if (category == QLatin1String("mtx"))
        tool->SetMatrix(row.m_strObjType);
    else if (category == QLatin1String("cem"))
        tool->SetCement(row.m_strObjType);
}

// Asks for confirmation, then tries a delete at sampled points of the rectangle and returns how
// many rows the buffer lost. The result is 0 on a refusal or when nothing was hit.
int CDetLithologyView::DeleteAccessoriesIn(const kv::Rect& r) {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || !m_pDoc || !m_pAccessoryBuffer || r.isEmpty())
        return 0;
    if (TaskModalMessageBox(nullptr, QStringLiteral("Delete these Accessories?"),
                            QStringLiteral("Confirm Multiple Delete"), mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    m_pDoc->Host().WaitCursor(true);
    const int before = m_pAccessoryBuffer->GetCount();
    // Joins the single deletes into one undo step. Every early return lies above this line, so the
    // joined state and the wait cursor are both switched back below.
    tool->SetJoinedUndo(true);
    // Samples every second pixel with both edges included: a side from 10 to 20 is tried at 10, 12
    // and so on up to 20, six positions. A wider step is quicker but can miss narrow symbols.
    for (int x = r.left; x <= r.right; x += 2)
        for (int y = r.top; y <= r.bottom; y += 2) {
            const double depth = DepthAtPoint(x, y, 0.01);
            // The cursor does not move during the scan, so its depth is set by hand for each
            // point; otherwise every point would be measured with the scale of one depth.
            m_pDoc->m_cursorDepth.SetValue(depth);
            docx::SetPressDepth(m_pDoc, depth);
            UpdateAccessorySelection(x, y);
        }
    tool->SetJoinedUndo(false);
    m_pDoc->Host().WaitCursor(false);
    return std::max(0, before - m_pAccessoryBuffer->GetCount());
}

// ---- context menu and commands --------------------------------------------------------

bool CDetLithologyView::ShowContextMenu(int flags, int x, int y) {
    // Selects the bed under the pointer before the menu opens, so that its commands start from the
    // bed the user clicked.
    if (m_pBuilder && m_pDoc) {
        const double depth = DepthAtPoint(x, y, 0.1);
        docx::UpdateCursorDepth(m_pDoc, IsVertical() ? y : x);
        m_pBuilder->SelectBedAt(m_pBedBuffer, depth, CrossValueAt(x, y));
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

// The ids have to agree with the branches in OnCommand. A missing dictionary gives an empty symbol
// list, and with no builder open for this layer nothing is added.
void CDetLithologyView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const CDBDictionary* dict = m_pDictionary ? m_pDictionary : docx::Dictionary();
    using kv::lithology::FavouriteSymbolPopup;
    if (m_pBuilder) {
        menu.push_back(FavouriteSymbolPopup(dict, QStringLiteral("Rocks"), dict ? dict->m_rockTypes : QStringList(),
                                            220, false, true));
        menu.push_back({210, QStringLiteral("Delete"), false, {}, {}});
        menu.push_back({212, QStringLiteral("Restart"), false, {}, {}});
        menu.push_back({215, QStringLiteral("Acc Builder"), false, {}, {}});
        menu.push_back({216, QStringLiteral("Scale"), false, {}, {}});
    } else if (AccessoryTool()) {
        menu.push_back(FavouriteSymbolPopup(dict, QStringLiteral("Accessories"),
                                            dict ? dict->m_accessories : QStringList(), 280, true, true));
        menu.push_back({211, QStringLiteral("Delete"), false, {}, {}});
        menu.push_back({217, QStringLiteral("Rock Builder"), false, {}, {}});
        menu.push_back({216, QStringLiteral("Scale"), false, {}, {}});
    }
}

bool CDetLithologyView::OnCommand(int id, long long extra) {
    // Left null while the rock type builder is open, so the two command sets cannot mix. Past the
    // check below, exactly one of the builders is at hand.
    kv::IAccessoryTool* tool = m_pBuilder ? nullptr : AccessoryTool();
    if ((!m_pBuilder && !tool) || extra > 65535)
        return CLayerView::OnCommand(id, extra);
    const CDBDictionary* dict = m_pDictionary ? m_pDictionary : docx::Dictionary();
    const QPoint at = m_ptMenu;
    if (id == 201)
        return true;
    // Handled ahead of the split because both menus offer it. The views are redrawn only if a
    // scale row was saved.
    if (id == 216) {
        if (OpenScaleDialog())
            docx::RedrawAllViews(m_pDoc);
        return true;
    }
    if (m_pBuilder) {
        if (id == 210) {
            const double depth = DepthAtPoint(at.x(), at.y(), 0.1);
            if (!m_pBuilder->DeleteBedAt(depth, CrossValueAt(at.x(), at.y())) && m_pPane)
                m_pPane->update();
            return true;
        }
        if (id == 212) {
            m_pBuilder->ResetBed();
            if (m_pPane)
                m_pPane->update();
            return true;
        }
        if (id == 215) {
            OpenAccessoryBuilder();
            return true;
        }
        // The id carries the index into the dictionary's list, so 223 selects entry 3. The range
        // has room for 50 entries; an id past the end of the list is taken as handled without
        // selecting anything.
        if (id >= 220 && id <= 269) {
            if (dict && id - 220 < dict->m_rockTypes.size())
                m_pBuilder->SelectRockType(dict->m_rockTypes[id - 220]);
            return true;
        }
        return CLayerView::OnCommand(id, extra);
    }
    if (id == 211) {
        UpdateAccessorySelection(at.x(), at.y());
        return true;
    }
    if (id == 217) {
        // The rock type builder acts for the layer that asked for it.
        m_pDoc->m_pModelessOwnerView = this;
        tool->OpenRockTypeBuilder();
        return true;
    }
    // Same scheme as for the rock types, counted from 280: id 285 selects accessory 5.
    if (id >= 280 && id <= 329) {
        if (dict && id - 280 < dict->m_accessories.size())
            tool->SelectAccessory(dict->m_accessories[id - 280]);
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}
