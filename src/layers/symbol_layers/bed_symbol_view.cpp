/*
 * Paints the symbols attached to the beds of a lithology log and lets the user add, select, move,
 * resize and delete them in a layer that runs down or across the pane. RefreshLayer binds the view
 * to a buffer of depth intervals, and DrawLayer walks that buffer bed by bed down to single
 * symbols. Editing goes through a modeless builder dialog held by the document, so the mouse and
 * menu handlers work only while this view owns that dialog. A press records a gesture and its
 * starting point, and the later click or drag event consumes them.
 */
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "data/lith_interval_buffer.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "logview/doc_access.h"
#include "logview/mouse_tracking.h"
#include "logview/pane_view.h"
#include "layers/symbol_layers/user_categories.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::symlayers {

namespace {
// Width of one symbol column in pixels at 96 to the inch, the same scale that turns an
// occurrence's code into a position.
constexpr int kColumn = 20;
constexpr int kMkControl = 0x8;
constexpr int kGeneralList = 5; // the component's general symbol list
// Only the first six characters count and case is ignored, so an id such as "System01" matches
// too. DrawLayer paints no symbols for such a log.
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
} // namespace

// The help topic is taken from the parameter because m_kind is not yet set when the base class is
// built. RefreshLayer reads m_kind, so it can only run in the body; the qualified name shows that
// no derived override is reached from here.
CBRSymbolViewParent::CBRSymbolViewParent(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                         const BedSymbolKind& kind)
    : CSymbolLayerBase(pane, doc, row, kind.helpTopic), m_kind(kind) {
    CBRSymbolViewParent::RefreshLayer();
}

CBRSymbolViewParent::~CBRSymbolViewParent() {
    // A builder opened by this view must not call back into it.
    if (CBRCoreSymbolParentDlg* b = Builder(); b && b->m_pView == this)
        b->m_pView = nullptr;
    m_pBuffer = nullptr;
}

// Each lookup feeds the next: the well id picks the cache, and the cache plus the log id picks the
// buffer. A layer's own well id wins over the document's primary one, and a facies log replaces
// the layer's log id with "Facies". A null at any step leaves m_pBuffer null and m_bDataBound
// false, and DrawLayer then stops early.
void CBRSymbolViewParent::RefreshLayer() {
    CSymbolLayerBase::RefreshLayer();
    m_pBuffer = nullptr;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString()) : m_pLayer->m_UWI;
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    m_bDataBound = m_pBuffer != nullptr;
    // A user layer without a category asks for one when the user works on
    // it (OpenBuilder), never while the log is read or built.
    if (m_kind.generic)
        m_strCategoryCode = LookupRefCategory(m_pDoc ? docx::Database(m_pDoc) : nullptr,
                                              m_pLayer->m_GENERIC_SYMBOL_ID.toLower());
    // Minus one means that no column has been picked yet; the code that places a new symbol clamps
    // it to 0.
    m_nNewColumn = -1;
}

// A hint of 0 concerns every kind. Bit 0x2 counts for kinds that set acceptsBit2, and otherwise
// the hint must share a bit with the kind's own hintBits. DrawLayer passes its draw mode through
// this test.
bool CBRSymbolViewParent::AcceptsUpdateHint(unsigned hint) const {
    return hint == 0 || (m_kind.acceptsBit2 && (hint & 0x2)) || (hint & m_kind.hintBits);
}

bool CBRSymbolViewParent::IsEditToolActive() const {
    // Two layers of one kind (two user categories, two lithology logs) each
    // edit through the builder they opened, never through the other's.
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == m_kind.builderKind &&
           m_pDoc->m_pModelessOwnerView == this;
}

// Gives null when the tool is inactive, when another view owns the dialog, or when the dialog is
// of a different class. Handlers must test the result before they use it.
CBRCoreSymbolParentDlg* CBRSymbolViewParent::Builder() const {
    if (!IsEditToolActive())
        return nullptr;
    return qobject_cast<CBRCoreSymbolParentDlg*>(m_pDoc->m_pModelessDialog.data());
}

bool CBRSymbolViewParent::IsKindEntry(const LithSubRow& entry) const {
    // The user kind takes every generic entry of the bed, whatever its category.
    if (m_kind.generic)
        return entry.m_bFlag;
    // The flag must be clear as well as the category matching, so a generic entry is left to the
    // user kind even if its category is also listed here.
    return !entry.m_bFlag && m_kind.categories.contains(entry.category());
}

Rect CBRSymbolViewParent::OccurrenceBox(const LithSymbolItem& occ, int unit) const {
    // A base of exactly 0 stands for "no base", so the symbol sits at its top depth and the checks
    // below give it a thickness of one pixel.
    const double base = occ.base == 0.0 ? occ.top : occ.base;
    Rect r;
    if (IsVertical()) {
        r.left = int(std::lround(occ.code * 96.0)) * unit;
        r.right = r.left + kColumn * unit;
        r.top = PixelOfDepth(occ.top);
        r.bottom = PixelOfDepth(base);
        if (r.bottom <= r.top)
            r.bottom = r.top + 1;
    } else {
        r.left = PixelOfDepth(occ.top);
        r.right = PixelOfDepth(base);
        if (r.right <= r.left)
            r.right = r.left + 1;
        r.bottom = m_rcLayer.bottom - int(std::lround(occ.code * 96.0)) * unit;
        r.top = r.bottom - kColumn * unit;
    }
    return r;
}

// ---- drawing ----------------------------------------------------------------------------

void CBRSymbolViewParent::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    // Cleared before the early returns, so a layer that is hidden or has no data keeps no boxes
    // from its previous paint.
    m_drawnBoxes.clear();
    const bool screen = !dc.isPrinting() && !m_bPrintPass;
    // Once the builder is gone, a frame or half-finished gesture has nothing to act on. Printing
    // is excluded so that it leaves the screen state alone.
    if (screen && !IsEditToolActive()) {
        HideFrame();
        m_gesture = Gesture::None;
    }
    if (!m_bVisible || !m_pDoc || !m_pBuffer || isSystemLog(m_pDoc))
        return;
    if (!AcceptsUpdateHint(unsigned(drawMode)))
        return;
    const bool vertical = IsVertical();
    if (!vertical && !m_kind.horizontal)
        return;
    CLithIntervalBuffer& buf = *m_pBuffer;
    // The window has to be loaded before the two searches below, because the row numbers they
    // return index this buffer.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (m_nLastRow < 0)
        return;
    // One row is stepped back so that a bed starting above the window and reaching into it is
    // still drawn: a found row of 5 starts the loop at 4, and row 0 stays 0. If no row starts at
    // or below the window top, the last row above the window bottom is the only candidate.
    const int first = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Rect layer = GetLayerRect();
    Rect clip;
    switch (m_kind.clip) {
    case ClipKind::Device: clip = dc.getClipBox(); break;
    case ClipKind::LayerBelowHeader: clip = layer; break;
    case ClipKind::DataRect: clip = dc.dpToLp(GetDataRect()); break;
    }
    const bool wellFirst = WellSpecificFirst();
    const Paint paint = PaintSettings();
    const bool editing = IsEditToolActive();
    for (int i = first; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        const CLithIntervalData* iv = buf.GetAt(i);
        if (!iv)
            continue;
        // Ends the loop instead of skipping the row, which relies on the rows being ordered by
        // depth.
        if (!IsDepthDisplayable(iv->m_dTopDepth))
            break;
        const int t = PixelOfDepth(iv->m_dTopDepth), b = PixelOfDepth(iv->m_dBaseDepth);
        const Rect bed = vertical ? Rect(layer.left, t, layer.right, b) : Rect(t, layer.top, b, layer.bottom);
        if (!bed.intersects(layer) || iv->m_Components.empty())
            continue;
        // Only the first component of a bed is read for symbols.
        DrawBedOccurrences(dc, iv->m_Components.front(), clip, wellFirst, paint, editing);
    }
    // Lifts the clipping set by ClipToLayer. Nothing between the two calls returns early, and a
    // new return there would leave the device context clipped.
    dc.selectClipRgn(nullptr);
    // The frame follows the rows to where this paint put them (a scroll moves
    // them, a reload may have dropped the selected one).
    if (screen && editing && !ShowDragFrame())
        UpdateSymbolTracker();
}

void CBRSymbolViewParent::DrawBedOccurrences(DC& dc, const LithComponent& c, const Rect& clip, bool wellFirst,
                                             const Paint& paint, bool editing) {
    const auto& list = c.m_CategoryTypes[kGeneralList];
    if (list.empty())
        return;
    // The old background mode is put back after the loops, so any exit added between here and the
    // end must restore it as well.
    const int oldMode = dc.setBkMode(kTransparent);
    const int unit = DeviceUnit(&dc);
    const int header = HeaderHeight();
    const bool vertical = IsVertical();
    for (const LithSubRow& entry : list) {
        // An entry without occurrences is skipped; the bed's others still draw.
        if (!IsKindEntry(entry) || entry.m_Items.empty())
            continue;
        for (const LithSymbolItem& occ : entry.m_Items) {
            // Only the extent along the depth axis is kept from this box. The position across the
            // layer is worked out again below in the units of the target device, which on a
            // printer differ from the screen's.
            Rect box = OccurrenceBox(occ, 1);
            bool whole = true;
            if (vertical) {
                box.left = InchesToPixels(&dc, 'x', occ.code);
                box.right = box.left + kColumn * unit;
                // A symbol running under the header is cut at the header's edge, and the cleared
                // flag tells PaintSymbol that the box is no longer the full one.
                if (box.top < header) {
                    box.top = header;
                    whole = false;
                }
            } else {
                const int p = InchesToPixels(&dc, 'x', occ.code);
                // Kinds that clip to the data rectangle measure from the bottom of GetLayerRect;
                // the others use the stored layer rectangle.
                const int bottom = m_kind.clip == ClipKind::DataRect ? GetLayerRect().bottom : m_rcLayer.bottom;
                box.bottom = bottom - p;
                box.top = box.bottom - kColumn * unit;
                if (box.left < header) {
                    box.left = header;
                    whole = false;
                }
            }
            // Moving the top down to the header can put it level with or below the bottom, so the
            // box is given one pixel of height again.
            if (box.bottom <= box.top)
                box.bottom = box.top + 1;
            // The edit background goes down before the symbol, so the symbol is painted over it.
            if (editing) {
                dc.fillSolidRect(box, kEditFill);
                dc.frameRect(box, kv::solidBrush(kEditFrame));
            }
            if (!box.intersects(clip))
                continue;
            // Holds boxes that meet the clip area, including those whose symbol is then not found
            // in the dictionary.
            m_drawnBoxes.push_back(box);
            DrawBedSymbols(dc, entry, occ.count, clip, box, whole, wellFirst, paint);
        }
    }
    dc.setBkMode(oldMode);
}

void CBRSymbolViewParent::DrawBedSymbols(DC& dc, const LithSubRow& entry, int abundance, const Rect& clip,
                                         const Rect& box, bool whole, bool wellFirst, const Paint& paint) {
    if (!clip.intersects(box))
        return;
    // The library name is built from the entry's category and its OBJ_TYPE, and m_kind decides
    // whether the category forms part of it. A name that the dictionary lacks paints nothing.
    const QString name = BedLibraryName(entry.category(), entry.col("OBJ_TYPE"), m_kind.nameWithCategory);
    if (CSymbol* symbol = LookupSymbol(m_pDictionary, m_strUwi, name, wellFirst))
        PaintSymbol(dc, *symbol, box, SymbolBand(clip, box), whole, abundance, IsBoxColourCategory(entry.category()),
                    paint);
}

// ---- mouse ----------------------------------------------------------------------------

double CBRSymbolViewParent::GetValueAt(int pos) {
    // Converts pixels to inches, the inverse of the scaling in OccurrenceBox: 48 gives 0.5.
    // Without an active tool the answer is 0.
    if (!IsEditToolActive())
        return 0.0;
    return double(pos) / 96.0;
}

// With columns of 20, x from 1 to 20 gives 0 and x of 21 gives 20. In a layer whose right edge is
// 70, x of 65 first gives 60, which would end at 80, so it is pulled back to 40.
int CBRSymbolViewParent::ColumnAt(int x) const {
    // The column whose right end is the first multiple of 20 at or after x,
    // pulled back inside the layer.
    const int right = ((std::max(x, 1) + kColumn - 1) / kColumn) * kColumn;
    int start = right - kColumn;
    if (start > m_rcLayer.right - kColumn && start >= kColumn)
        start -= kColumn;
    return start;
}

int CBRSymbolViewParent::AcrossAt(int x, int y) const {
    return IsVertical() ? ColumnAt(x) : RowOffsetAt(y);
}

// Works out where the selected symbol would land if released at pt; OnLayerDragSelect hands this
// same rectangle to the builder. An empty result means there is no selection to move.
Rect CBRSymbolViewParent::DragRect(Gesture gesture, QPoint pt) const {
    if (gesture != Gesture::MoveResize)
        return CSymbolLayerBase::DragRect(gesture, pt);
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b || !b->ResolveSelection())
        return {};
    double top = 0, base = 0;
    DraggedSpan(b->m_selKey.top, b->m_selKey.base, pt, &top, &base);
    Rect r = SpanBox(b->m_rcSelected, top, base);
    // Only a grab in the middle shifts the box across the layer, by the pointer's travel since the
    // press. Pulling a handle changes depths alone.
    if (m_nGrab == CRectTrackerBase::hitMiddle)
        r.offset(IsVertical() ? pt.x() - m_ptPress.x() : 0, IsVertical() ? 0 : pt.y() - m_ptPress.y());
    return r;
}

void CBRSymbolViewParent::UpdateSymbolTracker() {
    CBRCoreSymbolParentDlg* b = Builder();
    // The short-circuit order matters: the builder must exist and the selection must resolve
    // before the address of its rectangle is taken. Null means there is no frame to show.
    ShowRestingFrame(b && b->m_bSelected && b->ResolveSelection() ? &b->m_rcSelected : nullptr);
}

void CBRSymbolViewParent::OnLayerMouseMove(int flags, int x, int y) {
    TrackMouse(flags, x, y, IsEditToolActive());
}

bool CBRSymbolViewParent::OnLayerSetCursor() {
    CBRCoreSymbolParentDlg* b = Builder();
    return SetFrameCursor(b && b->m_bSelected);
}

bool CBRSymbolViewParent::OnLayerLButtonDown(int flags, int x, int y) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return false;
    if (!(flags & kMkControl))
        b->m_bResizing = false;
    // Must come before the reads of m_ptPress and m_dPressDisplay below, which belong to the
    // current press. A true result means the press has been dealt with.
    if (BeginPress(flags, x, y))
        return false;
    const QPoint pt = m_ptPress;
    const double depth = ConvertDepth(m_dPressDisplay, 0);
    if (b->FindBedAt(depth) < 0)
        return false;
    // With Ctrl held the current selection is kept, so the user can take hold of its handles; a
    // plain press selects afresh at the pointer.
    if (!(flags & kMkControl))
        b->SelectBedAt(depth, pt, true);
    if (b->m_bSelected && b->ResolveSelection()) {
        ShowFrame(b->m_rcSelected, true);
        // Set before the hit test, so the handles are enabled only for a press with Ctrl held.
        m_tracker.m_bHandlesEnabled = (flags & kMkControl) != 0;
        m_nGrab = m_tracker.HitTest(QPoint(x, y));
        if (m_nGrab != CRectTrackerBase::hitNothing)
            m_gesture = Gesture::MoveResize;
    } else {
        // Column and depth are stored before the snap, because SnapToNeighbourSymbol probes in
        // this column and may overwrite m_dStart.
        m_nNewColumn = AcrossAt(pt.x(), pt.y());
        m_dStart = depth;
        m_gesture = Gesture::NewSymbol;
        if (b->m_bSnapToNearest)
            SnapToNeighbourSymbol(depth);
        UpdateSymbolTracker();
    }
    // The pane's tracking turns the gesture into a click, a drag or a double click.
    return false;
}

bool CBRSymbolViewParent::OnLayerLButtonUp(int, int, int) {
    if (IsEditToolActive())
        m_pDoc->m_layerDrag = false;
    return false;
}

void CBRSymbolViewParent::OnLayerClick(int flags, int, int) {
    // Copied and cleared first, so that every way out of this handler leaves no gesture behind.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b || (flags & kMkControl) || b->m_bSelected || gesture != Gesture::NewSymbol) {
        UpdateSymbolTracker();
        return;
    }
    const double depth = m_dStart;
    // The bed is looked up again because snapping may have moved the start away from the depth
    // that was pressed.
    if (b->FindBedAt(depth) >= 0) {
        // The column is stored in inches: pixel 48 becomes 0.5. The height of a clicked symbol is
        // the document's accuracy step.
        b->m_dNewX = double(std::max(m_nNewColumn, 0)) / 96.0;
        b->m_dNewTop = depth;
        b->SetNewInterval(m_pDoc->m_accuracyStep);
        b->AddChosenSymbols();
    }
    UpdateSymbolTracker();
}

void CBRSymbolViewParent::OnLayerDragSelect(int flags, int x, int y) {
    (void)flags;
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return;
    const QPoint pt = LayerPoint(x, y);
    switch (gesture) {
    case Gesture::Band:
        HideFrame();
        // Normalized so that the band can be drawn from any corner.
        DeleteSymbolsInBand(Rect(m_ptPress.x(), m_ptPress.y(), pt.x(), pt.y()).normalized());
        break;
    case Gesture::MoveResize: {
        const Rect r = DragRect(gesture, pt);
        // Must be set before ApplyMoveResize, as it tells the builder whether the rectangle comes
        // from a resize or a plain move. The selection is cleared afterwards even if the rectangle
        // was empty.
        b->m_bResizing = m_nGrab != CRectTrackerBase::hitMiddle;
        if (!r.isEmpty())
            b->ApplyMoveResize(r);
        b->ClearSelection();
        break;
    }
    case Gesture::NewSymbol: {
        if (b->m_bSelected)
            break;
        double top = m_dStart, base = MdAt(pt, Step());
        if (base < top)
            std::swap(top, base);
        // A release at the starting depth gives no interval, so nothing is added.
        if (!(base > top))
            break;
        // A band under five pixels deep gets the depth span of five pixels.
        if (std::abs(Along(pt) - PixelOfDepth(top)) < 5)
            base = MdAt(IsVertical() ? QPoint(pt.x(), PixelOfDepth(top) + 5) : QPoint(PixelOfDepth(top) + 5, pt.y()),
                        0.01);
        if (b->FindBedAt(top) < 0)
            break;
        b->m_dNewX = double(std::max(m_nNewColumn, 0)) / 96.0;
        b->m_dNewTop = top;
        b->SetNewInterval(base - top);
        b->AddChosenSymbols();
        break;
    }
    case Gesture::None: break;
    }
    UpdateSymbolTracker();
}

void CBRSymbolViewParent::OnLayerDoubleClick(int flags, int x, int y) {
    (void)flags;
    m_gesture = Gesture::None;
    const QPoint pt = LayerPoint(x, y);
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b) {
        // Editing only in measured depths and on layers drawn where their depths lie.
        if (!CanEdit(false))
            return;
        // The first double click opens the builder and selects what lies under the pointer; it
        // adds no symbol. OpenBuilder may return null.
        if ((b = OpenBuilder()))
            b->SelectBedAt(MdAt(pt, Step()), pt, true);
        return;
    }
    PresentToolWindow(b);
    // For log ids containing "NBR" the double click only brings up the tool window.
    if (m_pLayer->m_LITH_LOG_ID.contains(QLatin1String("NBR")))
        return;
    const double depth = MdAt(pt, Step());
    if (!b->m_bIntervalEntry) {
        b->SelectBedAt(depth, pt, true);
        return;
    }
    if (b->FindBedAt(depth) < 0)
        return;
    // A symbol already under the pointer is selected, and no second one is added on top of it.
    if (b->SelectBedAt(depth, pt, true) >= 0)
        return;
    // In interval entry the new symbol fills the whole bed. The bed limits come from the builder,
    // so the FindBedAt call above has to succeed first.
    b->m_dNewX = double(AcrossAt(pt.x(), pt.y())) / 96.0;
    b->m_dNewTop = b->m_dBedTop;
    b->m_dNewBase = b->m_dBedBase;
    b->AddChosenSymbols();
}

void CBRSymbolViewParent::SnapToNeighbourSymbol(double depth) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return;
    // An eighth of an inch as a depth span at the cursor.
    const int px = PixelOfDepth(depth);
    const double d = std::abs(ConvertDepth(docx::PixelToDepth(m_pDoc, px + 12, 0.01), 0) -
                              ConvertDepth(docx::PixelToDepth(m_pDoc, px, 0.01), 0));
    // Probing along the middle of the 20 pixel column, 10 pixels in, keeps clear of its edges. A
    // horizontal layer uses the height of the press itself.
    const int across = IsVertical() ? m_nNewColumn + kColumn / 2 : m_ptPress.y();
    auto probe = [&](double at) {
        const int along = PixelOfDepth(at);
        return b->SelectBedAt(at, IsVertical() ? QPoint(across, along) : QPoint(along, across), false) >= 0;
    };
    if (probe(depth - d))
        m_dStart = b->m_dProbeBase;
    else if (probe(depth + d))
        m_dStart = b->m_dProbeTop;
}

// Returns the number of symbols deleted, which is 0 without a builder or buffer, for an empty
// band, or when the user declines.
int CBRSymbolViewParent::DeleteSymbolsInBand(const Rect& band) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b || band.isEmpty() || !m_pBuffer)
        return 0;
    if (ui().messageBox(QStringLiteral("Delete these Symbols?"), QStringLiteral("Confirm Multiple Delete"),
                        mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    int deleted = 0;
    const bool vertical = IsVertical();
    // Stays set for the whole sweep and is cleared after it, so an exit added inside the loops
    // would leave the builder in batch mode.
    b->m_bBatch = true;
    b->ClearSelection();
    // Each occurrence is removed once: probing walks the band and every hit goes.
    for (int across = vertical ? band.left : band.top; across < (vertical ? band.right : band.bottom); ++across)
        for (int along = vertical ? band.top : band.left; along < (vertical ? band.bottom : band.right); ++along) {
            const QPoint pt = vertical ? QPoint(across, along) : QPoint(along, across);
            const double depth = ConvertDepth(docx::PixelToDepth(m_pDoc, along, 0.01), 0);
            if (b->SelectBedAt(depth, pt, false) < 0)
                continue;
            // True only until the first deletion succeeds, so the whole band forms one undo group.
            // It is set back to true after the loops so that the next edit starts its own.
            m_pBuffer->m_bNewUndoGroup = deleted == 0;
            if (b->DeleteSymbolAt(pt))
                ++deleted;
        }
    m_pBuffer->m_bNewUndoGroup = true;
    b->m_bBatch = false;
    b->ClearSelection();
    m_pDoc->m_layerDrag = false;
    docx::RedrawAllViews(m_pDoc);
    return deleted;
}

// ---- context menu ------------------------------------------------------------------------

void CBRSymbolViewParent::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return;
    // The symbol under the menu becomes the selection the commands work on.
    const QPoint pt = LayerPoint(m_ptMenu.x(), m_ptMenu.y());
    b->SelectBedAt(MdAt(pt, 0.01), pt, true);
    const int base = FavouriteCommandBase(m_kind.type);
    // Kept in a member because OnCommand turns a command id back into an index into this list. It
    // is cut to the number of ids available from this base.
    m_menuFavourites =
        KindFavourites(m_pDictionary, m_pDoc, m_kind.type, m_pLayer->m_GENERIC_SYMBOL_ID.toLower())
            .mid(0, MaxMenuFavourites(base));
    AddSymbolMenuItems(menu, m_kind.generic ? m_pLayer->m_GENERIC_SYMBOL_ID : QLatin1String(m_kind.popupTitle),
                       m_menuFavourites, m_kind.type, base);
}

bool CBRSymbolViewParent::OnCommand(int id, long long extra) {
    if (m_nMenuFlags & 0x4)
        return false; // the menu was opened with Shift held: it commands nothing
    CBRCoreSymbolParentDlg* b = Builder();
    // Without a builder, or with a nonzero upper half in the low 32 bits of extra, the command
    // belongs to the base class.
    if (!b || ((extra >> 16) & 0xFFFF))
        return CSymbolLayerBase::OnCommand(id, extra);
    const QPoint pt = LayerPoint(m_ptMenu.x(), m_ptMenu.y());
    const double depth = MdAt(pt, 0.01);
    if (id == 201)
        return true;
    // Deletes at the point where the menu was opened, not at the pointer's present position.
    if (id == 210) {
        b->DeleteSymbolAt(pt);
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    const int base = FavouriteCommandBase(m_kind.type);
    // Ids count up from the base, so base + 2 picks the third favourite. The limit at
    // kAbundanceCommand keeps the two ranges apart.
    if (id >= base && id < base + int(m_menuFavourites.size()) && id < kAbundanceCommand) {
        // Runs before the hit test, so the builder takes on the favourite's type even if no symbol
        // lies under the menu point.
        b->SetTypeFromFavourite(m_menuFavourites[id - base]);
        if (b->SelectBedAt(depth, pt, true) >= 0)
            b->ChangeSymbolType(b->m_strFavCode, b->m_strFavShort);
        return true;
    }
    // Five consecutive ids map to abundance steps 0 to 4. The symbol is selected again after the
    // update.
    if (id >= kAbundanceCommand && id <= kAbundanceCommand + 4) {
        const QString word = AbundanceWord(id - kAbundanceCommand);
        if (b->SelectBedAt(depth, pt, true) >= 0) {
            b->SelectAbundance(word);
            b->UpdateAbundance(word);
            b->SelectBedAt(depth, pt, true);
        }
        return true;
    }
    return CSymbolLayerBase::OnCommand(id, extra);
}

// Maps a layer type number to a new view of the matching kind. The caller receives a bare pointer
// that nothing here keeps, and must expect null for a type not listed.
CLayerView* MakeBedSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int type) {
    switch (type) {
    case 29: return new CSedStructureView(pane, doc, row);
    case 31: return new CTraceFossilsView(pane, doc, row);
    case 36: return new CRockAccessoryView(pane, doc, row);
    case 41: return new CBioturbationView(pane, doc, row);
    case 42: return new CBRGeoPermView(pane, doc, row);
    case 53: return new CBRDiagenesisView(pane, doc, row);
    case 55: return new CBRFracturesView(pane, doc, row);
    case 69: return new CBRGenericSymbolsView(pane, doc, row);
    default: return nullptr;
    }
}

} // namespace kv::symlayers
