// Editing the lithology layer with the mouse: the layer turns presses, drags,
// clicks and double-clicks into depths and hands them to the open rock type
// builder, which writes through the interval buffer. Rubber bands and markers
// are overlays of the pane.
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/accessory_tool.h"
#include "common/device_units.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/facies_view.h"
#include "layers/lithology/interbedding_dlg.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/mainframe.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QCursor>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {
// Bits of the flags argument that the mouse handlers below test. They have the same values as the
// MK_LBUTTON, MK_SHIFT and MK_CONTROL masks of Windows mouse messages.
constexpr int kLeft = 0x1, kShift = 0x4, kCtrl = 0x8;
constexpr int kHoverMs = 50;

// The position in this list is part of a menu command number: AddContextMenuItems numbers the
// names 340 + i and OnCommand reads names[id - 340]. Both must therefore get the list from the
// same dictionary, or a click would choose another contact.
QStringList contactNames(const CDBDictionary* dict) {
    return dict ? dict->m_beddingContacts : BaseContactNames();
}

} // namespace

// Looks the builder up in the document at each call instead of keeping a pointer, because the
// document holds one modeless dialog and its kind can change between two mouse events. Null tells
// the callers that no rock type builder is open for this kind of layer, and they then try the
// accessory builder or give up.
CRockTypeBuilderDlg* CLithologyView::RockTypeBuilder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != kRockTypeBuilderKind)
        return nullptr;
    auto* b = dynamic_cast<CRockTypeBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
    // A builder acts for the layers of its own kind only.
    if (!b || b->IsFacies() != IsFaciesKind())
        return nullptr;
    return b;
}

void CLithologyView::OnRowsReadAgain(int) {
    if (CRockTypeBuilderDlg* b = RockTypeBuilder())
        b->FollowStoredBed();
}

// Unlike RockTypeBuilder, this does not compare the facies kind, so an open accessory builder
// counts for rock and facies layers alike.
bool CLithologyView::IsAccessoryBuilderOpen() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == kAccessoryBuilderKind;
}

kv::IAccessoryTool* CLithologyView::AccessoryTool() const {
    return IsAccessoryBuilderOpen() ? dynamic_cast<kv::IAccessoryTool*>(m_pDoc->m_pModelessDialog.data()) : nullptr;
}

void CLithologyView::RemindAccessoriesOff() const {
    if (m_pDoc && !m_pDoc->m_showAccessories)
        TaskModalMessageBox(nullptr,
                            QStringLiteral("\tAccessories are currently disabled.\n\n To enable accessories, Choose "
                                           "Options/System Options"),
                            QStringLiteral("Reminder"), mb::Ok | mb::IconInformation);
}

// Turns a pixel position across the layer into inches, so a vertical log divides by the horizontal
// resolution: pixel 192 at 96 dpi gives 2.0. Without the accessory builder the result is 0.
double CLithologyView::GetValueAt(int pos) {
    if (!IsAccessoryBuilderOpen())
        return 0.0;
    return double(pos) / double(IsVertical() ? screenDpiX() : screenDpiY());
}

double CLithologyView::DepthAt(int x, int y, double step) const {
    return docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, step);
}

// Rounds to thousandths, so a pointer at 1234.56789 gives 1234.568. Compare DepthAt, which leaves
// the rounding to the step its caller passes.
double CLithologyView::PointerDepth(int x, int y) const {
    if (!m_pDoc)
        return 0.0;
    return std::round(m_pDoc->PixelToDepthExact(IsVertical() ? y : x) * 1000) / 1000;
}

// The pointer may have moved on since the menu was opened, so the depth comes from the point of
// the right-click. QPoint::isNull holds for (0, 0), which stands for no menu point, and then the
// cursor depth is used.
double CLithologyView::MenuDepth() const {
    return m_ptMenu.isNull() ? docx::CursorDepth(m_pDoc) : PointerDepth(m_ptMenu.x(), m_ptMenu.y());
}

// Returns the boundary near the depth as the buffer finds it, or -1 without a buffer or document;
// callers take any result below 0 as "do not snap" and keep the depth they had.
double CLithologyView::SnapToBoundary(double depth) {
    CLithIntervalBuffer* buffer = GetIntervalBuffer();
    if (!buffer || !m_pDoc)
        return -1.0;
    const int pixel = docx::DepthToPixel(m_pDoc, depth, nullptr);
    // The reach of the snap is fixed on the screen, not in depth: an eighth of the dpi, 12 pixels
    // at 96 dpi. If those 12 pixels cover 3 feet the tolerance is 3 feet, and it shrinks as the
    // log is drawn at a larger scale.
    const int eighth = (IsVertical() ? screenDpiX() : screenDpiY()) / 8;
    const double tolerance = std::fabs(docx::PixelToDepth(m_pDoc, pixel + eighth, 0.01) - depth);
    return buffer->SnapDepth(depth, tolerance);
}

// Tells which edge of the held bed is under the pointer: 1 for the top, 2 for the base, 0 for
// neither or when no bed is held. The grip zones lie inside the bed, 10 pixels deep. In a bed
// drawn from pixel 100 to 115, pixel 107 is in both zones and counts as the top, which is tested
// first.
int CLithologyView::HitTestIntervalEdge(int x, int y) const {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b || !b->HasHeldInterval())
        return 0;
    const int top = PixelOfDepth(b->m_pHeld->m_dTopDepth), base = PixelOfDepth(b->m_pHeld->m_dBaseDepth);
    const int along = IsVertical() ? y : x;
    const int across = IsVertical() ? x : y;
    const int lo = IsVertical() ? m_rcLayer.left : m_rcLayer.top, hi = IsVertical() ? m_rcLayer.right : m_rcLayer.bottom;
    if (across < lo || across > hi)
        return 0;
    if (along >= top && along <= top + 10)
        return 1;
    if (along <= base && along >= base - 10)
        return 2;
    return 0;
}

// Finds the background colour of the rock chosen in the builder, for the band drawn while
// dragging. Whatever cannot be resolved, from a missing builder to an unknown symbol, gives 0.
kv::ColorRef CLithologyView::DragColour() const {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    const CDBDictionary* dict = docx::Dictionary();
    if (!b || !dict)
        return 0;
    QString entry = b->SelectedRockEntry().toLower();
    if (entry.isEmpty())
        return 0;
    const qsizetype bracket = entry.indexOf(QLatin1Char('['));
    // List entries can carry an ID in brackets that is not part of the symbol key: "sandstone
    // [ss]" is looked up as "sandstone".
    if (bracket >= 0)
        entry = entry.left(bracket).trimmed();
    const QString key = SymbolKey(dict, entry, QStringLiteral("rock"));
    auto it = dict->m_symbols.find(key);
    return it == dict->m_symbols.end() || !it->second ? 0 : it->second->m_crBackground;
}

// ---- mouse ----------------------------------------------------------------------------

bool CLithologyView::OnLayerLButtonDown(int flags, int x, int y) {
    // Starts one of two things: with Shift a rubber band that deletes, otherwise a drag whose
    // release is read by OnLayerDragSelect. Returns true just for the Shift case, where the press
    // has been used up.
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b && !IsAccessoryBuilderOpen())
        return false;
    m_bButtonDown = true;
    // The rock type builder goes first; the accessory tool is asked for only without it. The item
    // under the pointer is selected before Shift is looked at, so a later drag can move a
    // placement that was hit.
    if (kv::IAccessoryTool* tool = b ? nullptr : AccessoryTool()) {
        tool->SelectIntervalAt(x, y);
        if (flags & kShift) {
            m_ptDown = QPoint(x, y);
            DeleteAccessoriesInRect(x, y);
            return true;
        }
    } else if (!b) {
        return false;
    } else if (flags & kShift) {
        m_ptDown = QPoint(x, y);
        DeleteIntervalsInRect(x, y);
        return true;
    }
    // Reached only by presses without Shift. The colour is fetched once here, and UpdateHoverInfo
    // uses it for the whole drag.
    m_bDragging = true;
    m_crMarker = DragColour();
    m_ptDown = QPoint(x, y);
    // A held placement follows the pointer as a red square from here.
    return false;
}

// Keeps the pointer and key state that UpdateHoverInfo and OnLayerDragSelect read later. With Ctrl
// held and no button it offers the edges of a bed for resizing; in a plain drag it snaps the press
// depth when the builder asks for that.
void CLithologyView::OnLayerMouseMove(int flags, int x, int y) {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b && !IsAccessoryBuilderOpen())
        return;
    m_bLeftDown = (flags & kLeft) != 0;
    if (!b && m_bLeftDown && (flags & kShift)) {
        // The accessory rubber band is being drawn.
        m_bDragging = false;
        return;
    }
    m_ptMouse = QPoint(x, y);
    m_nMouseFlags = flags;
    m_bCtrlDown = (flags & kCtrl) != 0;
    // Letting go of Ctrl disarms the resize, so a following plain drag cannot be taken for the
    // moving of an edge.
    if (!m_bCtrlDown)
        m_bResizeArmed = false;
    if (b && m_bCtrlDown && !m_bLeftDown) {
        // A hover cannot ask: while a bed is typed, its edges are the ones offered.
        if (!m_bResizeArmed && !b->HasUnsavedEntry())
            b->SelectIntervalAtDepth(GetIntervalBuffer(), docx::CursorDepth(m_pDoc), false);
        // The hit test works on the bed the builder holds, so the bed at the cursor has to be
        // selected first. Once an edge is armed no other bed is selected until the pointer leaves
        // the grip zone; the next move then looks at the bed found there.
        m_bResizeArmed = HitTestIntervalEdge(x, y) != 0;
        if (m_pPane)
            m_pPane->setCursor(m_bResizeArmed ? (IsVertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor) : Qt::ArrowCursor);
        // Away from an edge there is nothing to resize, so no band is drawn and only the hover is
        // asked for.
        if (!m_bResizeArmed) {
            if (m_pPane)
                m_pPane->RequestHover(this, kHoverMs);
            return;
        }
    } else if (b && !m_bCtrlDown && b->m_bSnapTo && m_bDragging) {
        // Both ends of the drag move to the boundary found near the press. This has to come before
        // UpdateHoverInfo, which draws the band from the press depth.
        const double snapped = SnapToBoundary(docx::PressDepth(m_pDoc));
        if (snapped >= 0) {
            docx::SetPressDepth(m_pDoc, snapped);
            docx::SetDragDepth(m_pDoc, snapped);
        }
    }
    UpdateHoverInfo();
    if (m_pPane)
        m_pPane->RequestHover(this, kHoverMs);
}

// Ends the press state and, when snapping is on, puts the drag's end on a near boundary. The bed
// itself is written by OnLayerDragSelect, not here.
bool CLithologyView::OnLayerLButtonUp(int flags, int x, int y) {
    (void)flags;
    m_bButtonDown = false;
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b && !IsAccessoryBuilderOpen())
        return false;
    if (m_tracker.IsTracking() && m_tracker.HitTest(QPoint(x, y)) != CRectTrackerBase::hitNothing)
        m_rcTracked = kv::Rect();
    if (b && b->m_bSnapTo) {
        // Rounded to hundredths before the search, so 1500.127 is looked up as 1500.13. When no
        // boundary is near, the drag depth stays as it was.
        const double depth = std::round(DepthAt(x, y, 0.01) * 100) / 100;
        const double snapped = SnapToBoundary(depth);
        if (snapped >= 0)
            docx::SetDragDepth(m_pDoc, snapped);
    }
    m_bDragging = false;
    BlitLayerBitmap();
    // With both points null their depth positions are equal, and UpdateHoverInfo takes that as a
    // pointer that has not moved and draws no marker.
    m_ptMouse = QPoint();
    m_ptDown = QPoint();
    return false;
}

// Carries out a finished drag: with Ctrl it moves an edge of a bed, otherwise it writes a bed
// between press and release, and with the accessory builder it moves or places an item. Shift
// drags belong to the rubber band and are left alone.
void CLithologyView::OnLayerDragSelect(int flags, int x, int y) {
    (void)x, (void)y;
    if (flags & kShift)
        return;
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (b && (flags & kCtrl)) {
        if (m_bResizeArmed) {
            const double s = docx::PressDepth(m_pDoc), e = docx::DragDepth(m_pDoc);
            bool ok = true;
            // The held bed is kept if the press lies strictly between its top and base. Otherwise
            // the bed at the press is picked, and a negative result from that pick means nothing
            // is moved.
            if (!b->HasHeldInterval() || !(s > b->m_pHeld->m_dTopDepth && s < b->m_pHeld->m_dBaseDepth))
                ok = b->PickIntervalAtDepth(GetIntervalBuffer(), s) >= 0;
            if (ok && b->HasHeldInterval()) {
                const double t = b->m_pHeld->m_dTopDepth, base = b->m_pHeld->m_dBaseDepth;
                const bool inside = e >= t && e <= base;
                // The direction of the drag and whether it ends inside the bed decide the edge.
                // For a bed from 100 to 110, a drag from 101 to 104 ends inside and goes down, so
                // the top becomes 104; from 101 to 97 leaves the bed upward, so the top becomes
                // 97. From 109 to 106 moves the base up to 106, and from 109 to 113 moves it down
                // to 113.
                const bool moveTop = inside ? e > s : e < s;
                // A drag that ends at the depth where it began changes no edge and saves nothing.
                if (!DoubleEqual(e, s)) {
                    if (moveTop)
                        b->SetTopText(e, true);
                    else
                        b->SetBaseText(e, true);
                    b->SaveFromView();
                }
            }
        }
    } else if (b) {
        // The drag may run upward: a press at 1210 and a release at 1200 still give a top of 1200
        // and a base of 1210.
        double top = docx::PressDepth(m_pDoc), base = docx::DragDepth(m_pDoc);
        if (top > base)
            std::swap(top, base);
        b->SetTopText(top, false);
        b->SetBaseText(base, false);
        b->SaveFromView();
    }
    // Not reached with a tool while the rock type builder is open, since the document holds one
    // modeless dialog of one kind. A held placement is moved to the release point; with none held,
    // only a horizontal log places a new item here, because in a vertical log OnLayerClick does
    // it.
    if (kv::IAccessoryTool* tool = AccessoryTool()) {
        if (tool->AccessoryMode() == 1) {
            if (tool->IsPlacing()) {
                tool->MoveAccessory(x, y);
            } else if (!IsVertical()) {
                tool->PlaceAccessory();
                RemindAccessoriesOff();
            }
        }
        if (m_pPane)
            m_pPane->ClearMarkerOverlay();
    } else {
        BlitLayerBitmap();
        m_bDragging = false;
    }
    m_bResizeArmed = false;
}

void CLithologyView::OnLayerClick(int flags, int x, int y) {
    if (flags & kShift)
        return;
    // With the rock type builder open, a click picks the bed under the pointer and does not go on
    // to the accessory tool.
    if (CRockTypeBuilderDlg* b = RockTypeBuilder()) {
        b->PickIntervalAtDepth(GetIntervalBuffer(), PointerDepth(x, y));
        return;
    }
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || tool->AccessoryMode() != 1)
        return;
    // A click on a placement only picks it up (for a drag); elsewhere in a
    // vertical log it places the chosen item at the press (horizontal logs
    // place on the release of a drag).
    if (!tool->IsPlacing() && IsVertical())
        tool->PlaceAccessory();
    RemindAccessoriesOff();
}

// Opens the rock type builder if none is open. With one open, a double-click on a bed picks that
// bed, and one in a gap between two neighbouring beds fills the gap with the rock chosen in the
// builder. Ctrl in a rock layer of a facies log takes the depths from the facies interval instead.
void CLithologyView::OnLayerDoubleClick(int flags, int x, int y) {
    if ((flags & kCtrl) && !IsFaciesKind() && m_pDoc && m_pDoc->IsFaciesLog()) {
        AddIntervalFromFacies(x, y);
        return;
    }
    if (!CanEdit(false))
        return;
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b) {
        // The layer's own dictionary takes precedence over the shared one, and either can turn the
        // builder off. Without a dictionary the builder opens.
        const CDBDictionary* dict = m_pDictionary ? m_pDictionary : docx::Dictionary();
        if (!(dict && dict->m_bBuilderDisabled))
            OpenRockTypeBuilder(PointerDepth(x, y));
        return;
    }
    PresentToolWindow(b);
    CLithIntervalBuffer* buffer = GetIntervalBuffer();
    if (!buffer)
        return;
    const double depth = PointerDepth(x, y);
    const int h = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    // On a bed: the double-click took the click that picks it, so it picks it.
    if (h >= 0 && depth >= buffer->GetAt(h)->m_dTopDepth && depth < buffer->GetAt(h)->m_dBaseDepth) {
        b->PickIntervalAtDepth(buffer, depth);
        return;
    }
    const int o = buffer->FindByDepth(depth, QStringLiteral(">="), 1);
    // The gap must lie between two adjacent rows: 4 and 5 will do, while a missing row, the same
    // row twice, or 4 and 6 ends the attempt.
    if (h < 0 || o < 0 || h == o || o != h + 1)
        return;
    // Gives the base or top of a neighbouring interval. The first component's depths go before
    // those of the interval; an interval without components counts only if it has a no-data
    // description. False means its edge cannot bound a gap.
    auto edge = [](const CLithIntervalData* iv, bool base, double* out) {
        if (!iv->m_Components.empty()) {
            const LithComponent& c = iv->m_Components.front();
            *out = base ? c.m_strBaseDepth.GetValue(0) : c.m_strTopDepth.GetValue(0);
            return true;
        }
        if (iv->m_strNoDataDesc.isEmpty())
            return false;
        *out = base ? iv->m_dBaseDepth : iv->m_dTopDepth;
        return true;
    };
    double gapTop = 0, gapBottom = 0;
    if (!edge(buffer->GetAt(h), true, &gapTop) || !edge(buffer->GetAt(o), false, &gapBottom))
        return;
    // Only a double-click in the gap fills it: one on a bed (its first click
    // picked the bed) is no wish to write a bed below it.
    if (!(gapBottom > gapTop) || DoubleEqual(gapBottom, gapTop) || depth < gapTop - 5e-11 ||
        depth > gapBottom + 5e-11)
        return;
    const double gap = gapBottom - gapTop;
    // The limit depends on the builder's unit, and any unit other than "m" is held to the one in
    // feet. The limit itself is allowed: a gap from 1000 to 1300 feet is filled, one from 1000 to
    // 1301 is refused.
    if (b->DepthUnit() != QLatin1String("m") && gap > 300) {
        TaskModalMessageBox(nullptr, QStringLiteral("Interval exceeds 300 feet, cannot add"),
                            QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return;
    }
    if (b->DepthUnit() == QLatin1String("m") && gap > 100) {
        TaskModalMessageBox(nullptr, QStringLiteral("Interval exceeds 100 meters, cannot add"),
                            QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return;
    }
    // With neither a rock nor a no-data text chosen there would be nothing to write into the gap.
    if (b->SelectedRockEntry().isEmpty() && b->itemText(CRockTypeBuilderDlg::IdNoData).isEmpty())
        return;
    // The gap is filled as if the user had dragged across it: the press and drag depths are set to
    // its ends and the ordinary drag code saves the bed. Ctrl is taken out of the flags because
    // OnLayerDragSelect would otherwise treat the call as a resize.
    docx::SetPressDepth(m_pDoc, gapTop);
    docx::SetDragDepth(m_pDoc, gapBottom);
    OnLayerDragSelect(flags & ~kCtrl, x, y);
}

// Copies the depths of the facies interval at the pointer into the builder and saves a bed there
// with what the builder has chosen. Without an open builder, edit permission or a well cache it
// does nothing.
void CLithologyView::AddIntervalFromFacies(int x, int y) {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b || !CanEdit(false) || !m_pWellCache)
        return;
    const double depth = std::round(DepthAt(x, y, 0.001) * 1000) / 1000;
    QString id = QStringLiteral("facies");
    CLithIntervalBuffer* facies = m_pWellCache->GetLithIntervalBuffer(id);
    if (!facies)
        return;
    // Only the surroundings are loaded: a double-click at 1000 reads from 990 to 1010.
    facies->LoadWindow(depth - 10, depth + 10, false, false);
    for (int i = 0; i < facies->GetCount(); ++i) {
        const CLithIntervalData* iv = facies->GetAt(i);
        // Both ends count as inside, so at a shared contact the interval that comes first in the
        // buffer is tried first. If it has no fill marked "Facies", the loop goes on to the next.
        if (depth < iv->m_dTopDepth || depth > iv->m_dBaseDepth)
            continue;
        for (const LithComponent& c : iv->m_Components)
            for (const LithSubRow& g : c.m_GenericFills)
                if (g.col("SYSTEM_INFO").compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0) {
                    b->SetTopText(iv->m_dTopDepth, false);
                    b->SetBaseText(iv->m_dBaseDepth, false);
                    b->SaveFromView();
                    // Stops at the first match, so one double-click saves at most one bed even if
                    // several fills qualify.
                    return;
                }
    }
}

// Refreshes the marker over the pane: the square of a held accessory, or the band of the bed being
// dragged. A pointer at the same depth position as the press draws nothing.
void CLithologyView::UpdateHoverInfo() {
    if (!m_pPane || !m_pDoc)
        return;
    const int along = IsVertical() ? m_ptMouse.y() : m_ptMouse.x();
    if (along == (IsVertical() ? m_ptDown.y() : m_ptDown.x()))
        return;
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    if (!b) {
        kv::IAccessoryTool* tool = AccessoryTool();
        if (!tool || !tool->IsPlacing())
            return;
        // The held placement: a red square of 10 by 10 pixels on the pointer.
        const kv::Rect r(m_ptMouse.x() - 5, m_ptMouse.y() - 5, m_ptMouse.x() + 5, m_ptMouse.y() + 5);
        m_rcMarker = r;
        m_pPane->SetMarkerOverlay(r, kv::RGB(255, 0, 0), false);
        return;
    }
    // A Ctrl drag that did not start on an armed edge changes no bed, so it shows no band either.
    if ((m_bCtrlDown && m_bLeftDown && !m_bResizeArmed) || !m_bDragging)
        return;
    // Sorted with min and max because the cursor can be above the press; across the log the band
    // covers the whole layer.
    const int a = PixelOfDepth(docx::PressDepth(m_pDoc)), c = PixelOfDepth(docx::CursorDepth(m_pDoc));
    const kv::Rect r = IsVertical() ? kv::Rect(m_rcLayer.left, std::min(a, c), m_rcLayer.right, std::max(a, c))
                                    : kv::Rect(std::min(a, c), m_rcLayer.top, std::max(a, c), m_rcLayer.bottom);
    m_rcMarker = r;
    m_pPane->SetMarkerOverlay(r, m_crMarker, false);
}

void CLithologyView::OnLayerEditModeChanged() {
    // ShowContextMenu sets this flag after it has picked the bed that was right-clicked. Going on
    // here would show the bed at the cursor instead, and the menu command would act on another
    // bed.
    if (m_bMenuActive)
        return;
    if (CRockTypeBuilderDlg* b = RockTypeBuilder()) {
        // The rows are loaded before the description is looked up, so that the search runs over
        // the current depth window.
        if (CLithIntervalBuffer* buffer = GetIntervalBuffer())
            buffer->LoadWindow(m_dMdTop, m_dMdBottom, false, true);
        b->ShowRockDescriptionAtDepth(GetIntervalBuffer(), docx::CursorDepth(m_pDoc));
        return;
    }
    kv::IAccessoryTool* tool = AccessoryTool();
    // While a tracker is active on the pane the selection is left alone, so the item being tracked
    // does not change.
    if (!tool || tool->AccessoryMode() != 1 || (m_pPane && m_pPane->ActiveTracker()))
        return;
    tool->SelectIntervalAt(m_ptMouse.x(), m_ptMouse.y());
}

// ---- rubber band deletion ------------------------------------------------------------------

void CLithologyView::DeleteIntervalsInRect(int x, int y) {
    if (!m_pPane)
        return;
    // The handler is set before tracking starts and replaces the one DeleteAccessoriesInRect may
    // have left, since both share m_tracker. Its clean-up and redraw run even if the band was
    // empty or dropped.
    m_tracker.onFinished = [this](bool changed) {
        // A band pulled up or to the left has its edges reversed. Normalizing makes the first
        // pixel no greater than the last, which the loop in DeleteIntervalsBetweenPixels relies
        // on.
        m_rcTracked = m_tracker.m_rect.normalized();
        if (changed && !m_rcTracked.isEmpty()) {
            const bool vertical = IsVertical();
            DeleteIntervalsBetweenPixels(vertical ? m_rcTracked.top : m_rcTracked.left,
                                         vertical ? m_rcTracked.bottom : m_rcTracked.right);
        }
        m_rcTracked = kv::Rect();
        m_bDragging = false;
        docx::RedrawAllViews(m_pDoc);
    };
    m_tracker.TrackRubberBand(m_pPane, x, y, true);
}

// Deletes the beds met between two pixels along the depth axis and returns how many went; 0 also
// covers a refusal at either question. A bed that is only touched goes as a whole: a band from 105
// to 120 removes all of a bed from 100 to 110.
int CLithologyView::DeleteIntervalsBetweenPixels(int first, int last) {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    CLithIntervalBuffer* buffer = GetIntervalBuffer();
    if (!b || !buffer || !m_pDoc)
        return 0;
    // One step serves the depths named in the question and the walk below, so the first and last
    // pixel tested match what the user agreed to.
    const double step = docx::AccuracyStep(m_pDoc);
    const double top = docx::PixelToDepth(m_pDoc, first, step), base = docx::PixelToDepth(m_pDoc, last, step);
    if (TaskModalMessageBox(nullptr,
                            QStringLiteral("Do you wish to delete all Intervals between ") + FormatFixed(top, 2) +
                                QStringLiteral(" and ") + FormatFixed(base, 2) + QStringLiteral("?"),
                            QStringLiteral("Delete Intervals"), mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    if (!b->MayLeaveTypedBed(QStringLiteral("deletes the beds between %1 and %2")
                                 .arg(FormatFixed(top, 2), FormatFixed(base, 2))))
        return 0;
    int deleted = 0;
    QString failure;
    // Walks pixel by pixel, including the last. After a bed is deleted, the remaining pixels that
    // it covered find no row there and are skipped.
    for (int p = first; p <= last; ++p) {
        const int row = b->SelectIntervalAtDepth(buffer, docx::PixelToDepth(m_pDoc, p, step), false);
        if (row < 0)
            continue;
        // Works on a copy, because the commit changes the buffer the row belongs to and the
        // failure message still needs the depths afterwards.
        CLithIntervalData doomed;
        doomed.CopyFrom(buffer->GetAt(row));
        doomed.m_cStatus = 'd';
        // One undo group for the whole band.
        buffer->m_bNewUndoGroup = deleted == 0;
        QString error;
        if (!buffer->CommitChange(&doomed, nullptr, &error, QStringLiteral("Delete Rock"), false)) {
            // The interval stays: stop here rather than try it again at every following row.
            failure = QStringLiteral("The interval %1 - %2 could not be deleted")
                          .arg(FormatFixed(doomed.m_dTopDepth, 2), FormatFixed(doomed.m_dBaseDepth, 2));
            if (!error.isEmpty())
                failure += QStringLiteral(":\n") + error;
            break;
        }
        // The builder selected this row a moment ago and must not keep holding a bed that is gone.
        b->ClearSelection();
        ++deleted;
    }
    // Reached after a failure as well, so the next edit starts its own undo group instead of
    // joining this one.
    buffer->m_bNewUndoGroup = true;
    // Beds deleted before a failure stay deleted, so the views are refreshed before the error is
    // shown.
    if (deleted)
        docx::RefreshData(m_pDoc, -1);
    if (!failure.isEmpty())
        TaskModalMessageBox(nullptr, failure, QStringLiteral("System Message"), mb::Ok | mb::IconError);
    return deleted;
}

void CLithologyView::DeleteAccessoriesInRect(int x, int y) {
    if (!m_pPane)
        return;
    m_tracker.onFinished = [this](bool changed) {
        m_rcTracked = m_tracker.m_rect.normalized();
        if (changed && !m_rcTracked.isEmpty())
            DeleteAccessoriesIn(m_rcTracked);
        m_rcTracked = kv::Rect();
        m_bDragging = false;
        docx::RedrawAllViews(m_pDoc);
    };
    m_tracker.TrackRubberBand(m_pPane, x, y, true);
}

// Tests every pixel of the rectangle for an accessory, as placements have no row range to walk.
// Returns the number deleted, 0 for an empty rectangle or a "No".
int CLithologyView::DeleteAccessoriesIn(const kv::Rect& r) {
    kv::IAccessoryTool* tool = AccessoryTool();
    if (!tool || !m_pDoc || r.isEmpty())
        return 0;
    if (TaskModalMessageBox(nullptr, QStringLiteral("Delete these Accessories?"),
                            QStringLiteral("Confirm Multiple Delete"), mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    m_pDoc->Host().WaitCursor(true);
    const bool vertical = IsVertical();
    int deleted = 0;
    // Joins the deletions into one undo step. It has to be switched off after the loops, or later
    // edits would join it too; the loops have no early exit for that reason.
    tool->SetJoinedUndo(true);
    // The right and bottom edges are excluded, unlike the last pixel in
    // DeleteIntervalsBetweenPixels.
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y) {
            const double depth = std::round(docx::PixelToDepth(m_pDoc, vertical ? y : x, 0.01) * 100) / 100;
            // The document's cursor depth follows the scan, so it agrees with the pixel being
            // tested; it is left at the last one.
            m_pDoc->m_cursorDepth.SetValue(depth);
            if (tool->SelectIntervalAt(x, y) >= 0 && tool->DeleteAccessoryAt(x, y, false))
                ++deleted;
        }
    tool->SetJoinedUndo(false);
    m_pDoc->Host().WaitCursor(false);
    return deleted;
}

// ---- tools ----------------------------------------------------------------------------------

void CLithologyView::OpenRockTypeBuilder(std::optional<double> pickDepth) {
    // Raises a builder that is already open instead of making a second one. Any other open dialog
    // has to give way first, and if MakeWayForTool refuses, nothing opens.
    if (!m_pDoc)
        return;
    if (m_pDoc->m_pModelessDialog) {
        if (m_pDoc->m_modelessKind == kAccessoryBuilderKind) {
            m_pDoc->m_pModelessDialog->raise();
            return;
        }
        if (CRockTypeBuilderDlg* b = RockTypeBuilder()) {
            b->raise();
            return;
        }
    }
    auto* facies = dynamic_cast<CExtFaciesView*>(this);
    // A facies layer without fill types has nothing to choose from, so the fill type builder opens
    // in place of the rock type builder.
    if (facies && !facies->HasFaciesFillTypes()) {
        kv::DialogArgs args;
        args.db = Database();
        args.key = m_pLayer->m_LITHO_FACIES_ID;
        args.context = m_pDoc;
        args.in = QStringLiteral("Facies");
        m_pDoc->m_pModelessOwnerView = this;
        kv::OpenRegisteredDialog(kv::dialogs::kFillTypeBuilder, args);
        docx::RefreshData(m_pDoc, 1 << 27);
        return;
    }
    if (!m_pDoc->MakeWayForTool())
        return;
    CLithIntervalBuffer* buffer = GetIntervalBuffer();
    // Loads depths from 0 to 99999 rather than the visible window, so beds outside the screen can
    // be found as well.
    if (buffer)
        buffer->LoadWindow(0, 99999, false, true);
    ShowRockTypeBuilder(m_pDoc, this, buffer, nullptr, pickDepth);
}

CRockTypeBuilderDlg* kv::lithology::ShowRockTypeBuilder(CKelvaneDoc* doc, CLithologyView* view,
                                                        CLithIntervalBuffer* buffer,
                                                        const RockBuilderEntry* entry,
                                                        std::optional<double> pickDepth) {
    // Creates the builder, hands it its document, view and buffers, and registers it with the
    // document. It then starts either from a given entry or from the bed at the pick depth.
    if (!doc)
        return nullptr;
    // An entry kept for a return that did not happen is of no use any more.
    std::optional<RockBuilderEntry> kept = TakeRockBuilderEntry(doc);
    if (!entry)
        kept.reset();
    auto* b = new CRockTypeBuilderDlg(doc->m_pMainFrame ? static_cast<QWidget*>(doc->m_pMainFrame) : nullptr);
    // These fields, with the facies mode and group below, are filled in before create() so that
    // they are in place when the dialog is set up.
    b->m_pDoc = doc;
    b->m_pView = view;
    b->m_pLithBuffer = buffer;
    if (auto* facies = dynamic_cast<CExtFaciesView*>(view)) {
        b->m_strMode = QStringLiteral("Facies");
        b->m_pFillTypeBuffer = facies->m_pFillTypeBuffer;
        b->m_strFaciesGroup = facies->m_pLayer->m_LITHO_FACIES_ID;
    }
    if (doc->IsFaciesLog() && view && view->m_pWellCache) {
        QString id = QStringLiteral("Facies");
        b->m_pFaciesLogBuffer = view->m_pWellCache->GetLithIntervalBuffer(id);
    }
    b->create();
    b->show();
    // From here on RockTypeBuilder() can find the dialog; before this call the document does not
    // know it.
    doc->SetModelessDialog(b, kRockTypeBuilderKind, view);
    // Undo and Redo keep the builder; it follows the lithology read again.
    doc->m_modelessUndoHook = [b = QPointer<CRockTypeBuilderDlg>(b)] {
        // The QPointer turns null when the dialog is destroyed, so an Undo after that does nothing
        // here.
        if (b)
            b->FollowUndo();
    };
    if (entry) {
        b->RestoreEntry(*entry);
    } else {
        // A double-click passes its own depth; other callers leave it out and get the cursor
        // depth.
        const double depth = pickDepth.value_or(docx::CursorDepth(doc));
        // An empty place of the column: the new bed starts where it was
        // clicked, at the screen's accuracy.
        b->SelectIntervalAtDepth(buffer, depth, false);
        if (CRockTypeBuilderDlg::RowAtDepth(buffer, depth) < 0)
            b->SetTopText(docx::CursorDepth(doc), false);
    }
    return b;
}

void CLithologyView::OpenInterbeddingDialog() {
    if (!m_pDoc)
        return;
    // Stays -1 when no builder is open, and the dialog then starts without a given row.
    int index = -1;
    if (CRockTypeBuilderDlg* b = RockTypeBuilder()) {
        index = b->PickIntervalAtDepth(GetIntervalBuffer(), MenuDepth());
        // Tested apart from a failed pick: the user chose to keep what was typed, so no "nothing
        // selected" error should follow.
        if (index == CRockTypeBuilderDlg::kKeptTyping)
            return;
        if (index < 0) {
            TaskModalMessageBox(nullptr, QStringLiteral("No currently selected lithology."),
                                QStringLiteral("System Message: LITH"), mb::Ok | mb::IconError);
            return;
        }
    } else if (IsAccessoryBuilderOpen()) {
        return;
    }
    // The row was picked above, while the builder was still there to be asked, because this call
    // can make it give way.
    if (!m_pDoc->MakeWayForTool())
        return;
    auto* dlg = new CInterbeddingDlg(m_pDoc->m_pMainFrame ? static_cast<QWidget*>(m_pDoc->m_pMainFrame) : nullptr);
    dlg->m_pDoc = m_pDoc;
    dlg->m_pView = this;
    dlg->m_pLithBuffer = GetIntervalBuffer();
    dlg->m_pInterbedBuffer = m_pInterbedBuffer;
    dlg->m_nHeldIndex = index;
    dlg->create();
    dlg->show();
    m_pDoc->SetModelessDialog(dlg, kInterbeddingKind, this);
    // Undo and Redo keep the dialog and what is typed in it; it follows the bed.
    m_pDoc->m_modelessUndoHook = [dlg = QPointer<CInterbeddingDlg>(dlg)] {
        if (dlg)
            dlg->FollowUndo();
    };
}

// ---- context menu and commands -----------------------------------------------------------------

bool CLithologyView::ShowContextMenu(int flags, int x, int y) {
    // Picks the bed under the pointer before the menu is built, so the commands and check marks
    // apply to that bed. Returning true without a menu ends the right-click.
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    // Typing kept (Cancel): the right-click does nothing more.
    if (b && b->PickIntervalAtDepth(GetIntervalBuffer(), PointerDepth(x, y)) ==
                 CRockTypeBuilderDlg::kKeptTyping)
        return true;
    if (b || IsAccessoryBuilderOpen())
        m_bMenuActive = true;
    return CLayerView::ShowContextMenu(flags, x, y);
}

// Builds the menu for whichever tool is open and adds nothing if there is none. The numbers given
// here are decoded in OnCommand, so a range changed in one place must be changed in the other.
void CLithologyView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    const CDBDictionary* dict = m_pDictionary ? m_pDictionary : docx::Dictionary();
    if (b) {
        auto* facies = dynamic_cast<CExtFaciesView*>(this);
        if (!facies) {
            menu.push_back(FavouriteSymbolPopup(dict, QStringLiteral("Rocks"), dict ? dict->m_rockTypes : QStringList(), 220,
                                                false, false));
            LayerMenuItem contacts{0, QStringLiteral("Base Contact"), false, {}};
            const QStringList names = contactNames(dict);
            for (int i = 0; i < names.size(); ++i)
                contacts.children.push_back({340 + i, names[i], false, {}});
            menu.push_back(std::move(contacts));
        } else if (facies->m_pFillTypeBuffer) {
            // Each fill of the layer's group as its swatch and ID; the command keeps the buffer index.
            LayerMenuItem fills{0, QStringLiteral("Fills"), false, {}};
            // The limit of 50 keeps the numbers within 220 to 269, the range OnCommand accepts.
            // Rows of other groups are skipped but still use up their number: if rows 0 and 3
            // match, the items are 220 and 223.
            for (int i = 0; i < facies->m_pFillTypeBuffer->GetCount() && i < 50; ++i) {
                const CFillTypeData* type = facies->m_pFillTypeBuffer->RowAt(i);
                if (!type || type->m_strGroupId.compare(m_pLayer->m_LITHO_FACIES_ID, Qt::CaseInsensitive) != 0)
                    continue;
                LayerMenuItem item{220 + i, type->m_strFillId, false, {}};
                item.picture = CExtFaciesView::RenderFillMenuBitmap(*type);
                fills.children.push_back(std::move(item));
            }
            if (!fills.children.empty())
                menu.push_back(std::move(fills));
        }
        menu.push_back({212, QStringLiteral("Save"), false, {}});
        menu.push_back({210, QStringLiteral("Delete"), false, {}});
        if (facies) {
            // The check marks of this group show the builder's present settings, which the
            // right-click has just brought in line with the picked bed.
            menu.push_back({301, QStringLiteral("Display Fill"), b->m_bDisplayFill, {}});
            menu.push_back({303, QStringLiteral("Display Text"), b->m_bDisplayText, {}});
            menu.push_back({304, QStringLiteral("Display Long Form"), b->m_bDisplayLong, {}});
            menu.push_back({305, QStringLiteral("Opaque Text"), b->m_bOpaqueText, {}});
            LayerMenuItem vert{0, QStringLiteral("Vertical Align"), false, {}};
            vert.children = {{306, QStringLiteral("top"), b->m_strVertAlign == QLatin1String("top"), {}},
                             {307, QStringLiteral("bottom"), b->m_strVertAlign == QLatin1String("bottom"), {}},
                             {308, QStringLiteral("center"), b->m_strVertAlign == QLatin1String("center"), {}}};
            menu.push_back(std::move(vert));
            LayerMenuItem horz{0, QStringLiteral("Horizontal Align"), false, {}};
            horz.children = {{309, QStringLiteral("left"), b->m_strHorzAlign == QLatin1String("left"), {}},
                             {310, QStringLiteral("right"), b->m_strHorzAlign == QLatin1String("right"), {}},
                             {311, QStringLiteral("center"), b->m_strHorzAlign == QLatin1String("center"), {}}};
            menu.push_back(std::move(horz));
            menu.push_back({312, QStringLiteral("Vertical Orientation"), b->m_strOrientation == QLatin1String("v"), {}});
        } else {
            menu.push_back({215, QStringLiteral("Acc Builder"), false, {}});
            menu.push_back({217, QStringLiteral("Interbedding"), false, {}});
        }
    } else if (IsAccessoryBuilderOpen()) {
        menu.push_back(FavouriteSymbolPopup(dict, QStringLiteral("Accessories"),
                                            dict ? dict->m_accessories : QStringList(), 280, true, false));
        LayerMenuItem contacts{0, QStringLiteral("Contact"), false, {}};
        const QStringList names = contactNames(dict);
        for (int i = 0; i < names.size(); ++i)
            contacts.children.push_back({340 + i, names[i], false, {}});
        menu.push_back(std::move(contacts));
        menu.push_back({211, QStringLiteral("Delete"), false, {}});
        menu.push_back({216, QStringLiteral("Rock Builder"), false, {}});
    }
    // 1210 lies just past the contact range, which ends at 1209. OnCommand has no branch for it
    // and passes it to the base class.
    if ((b || IsAccessoryBuilderOpen()) && dynamic_cast<CExtFaciesView*>(this))
        menu.push_back({1210, QStringLiteral("Change Group"), false, {}});
}

bool CLithologyView::OnCommand(int id, long long extra) {
    CRockTypeBuilderDlg* b = RockTypeBuilder();
    // Without an open tool the layer has no commands of its own, and the base class decides.
    if (!b && !IsAccessoryBuilderOpen())
        return CLayerView::OnCommand(id, extra);
    // Control notifications, and commands of a menu opened with Shift held
    // (state bit 4, as the generic-category layers guard), are not the layer's.
    if (extra > 65535 || (m_nMenuFlags & 0x4))
        return false;
    bool handled = true;
    bool displayOption = false;
    const CDBDictionary* dict = m_pDictionary ? m_pDictionary : docx::Dictionary();
    // Returns at once, so m_bMenuActive keeps its value, unlike for the commands that run to the
    // end.
    if (id == 201) {
        return true;
    } else if (id == 217) {
        OpenInterbeddingDialog();
    } else if (b && id == 210) {
        // Deletes at the depth where the menu was opened, since the pointer has moved to the menu
        // item by now.
        b->DeleteAtCurrentDepth(MenuDepth());
        docx::RedrawAllViews(m_pDoc);
    } else if (b && id == 212) {
        b->SaveFromView();
    } else if (b && id == 215) {
        b->OpenAccessoryBuilder();
    } else if (b && id >= 220 && id <= 269) {
        const int i = id - 220;
        if (auto* facies = dynamic_cast<CExtFaciesView*>(this)) {
            if (facies->m_pFillTypeBuffer && i < facies->m_pFillTypeBuffer->GetCount()) {
                const CFillTypeData* f = facies->m_pFillTypeBuffer->RowAt(i);
                // Must be spelled as the builder's list spells it, because the search is for the
                // exact text: the name "Channel" with the ID "CH" becomes "Channel [CH]". If the
                // list lacks it, the old choice stays.
                const QString entry = f->m_strLongName + QStringLiteral(" [") + f->m_strFillId + QLatin1Char(']');
                const int k = b->findStringExact(CRockTypeBuilderDlg::IdRockType, -1, entry);
                if (k >= 0) {
                    b->setCurSel(CRockTypeBuilderDlg::IdRockType, k);
                    b->m_strRockType = entry;
                }
            }
        } else if (dict && i < dict->m_rockTypes.size()) {
            b->SelectRockType(dict->m_rockTypes[i]);
        }
    } else if (b && (id == 301 || (id >= 303 && id <= 312))) {
        // Turns the menu number into the builder's option number: 301 gives 2, while 303 gives 3
        // and 312 gives 12. The number 302 is not in use, so 2 is not taken twice.
        b->ApplyDisplayOption(id == 301 ? 2 : id - 300);
        displayOption = true;
    } else if (b && id >= 340 && id <= 1209) {
        const QStringList names = contactNames(dict);
        // The range allows 870 names, but the list is usually far shorter, so the index is checked
        // against its real size.
        if (id - 340 < names.size())
            b->SelectBaseContactAndSave(names[id - 340]);
    } else if (kv::IAccessoryTool* tool = b ? nullptr : AccessoryTool()) {
        if (id == 211) {
            // The placement under the point where the menu was opened, not an earlier hit.
            if (tool->AccessoryMode() == 1 && tool->SelectIntervalAt(m_ptMenu.x(), m_ptMenu.y()) >= 0)
                tool->DeleteAccessoryAt(m_ptMenu.x(), m_ptMenu.y(), false);
        } else if (id == 216) {
            // The rock type builder acts for the layer that asked for it.
            m_pDoc->m_pModelessOwnerView = this;
            tool->OpenRockTypeBuilder();
        } else if (id >= 280 && id <= 329) {
            // The accessory numbers start at 280, so 283 is the fourth favourite; a number past
            // the end of the list does nothing but still counts as handled.
            if (dict && id - 280 < dict->m_accessories.size())
                tool->SelectAccessory(dict->m_accessories[id - 280]);
        } else if (id >= 340 && id <= 1209) {
            const QStringList names = contactNames(dict);
            if (id - 340 < names.size())
                tool->SelectListEntry(names[id - 340]);
        } else {
            handled = false;
        }
    } else {
        handled = false;
    }
    // The menu's work is done, so OnLayerEditModeChanged may follow the cursor again. Display
    // options keep the flag set, and the picked bed stays the one they apply to.
    if (handled && !displayOption)
        m_bMenuActive = false;
    return handled || CLayerView::OnCommand(id, extra);
}
