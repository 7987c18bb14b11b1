/*
 * Draws the symbols of a well that sit at a free horizontal position in a log layer, and lets the
 * user add, move, replace and delete them. The view binds one symbol buffer in RefreshLayer,
 * paints its rows and turns mouse gestures and menu commands into calls on the entry dialog. The
 * dialog holds the chosen symbol and the selection, builds changed copies of rows and commits them
 * to that same buffer with an undo label. The view edits only while the document's modeless dialog
 * is the one it opened, so OpenDialog has to come before any edit.
 */
#include "layers/symbol_layers/free_symbols.h"
#include "platform/help.h"
#include "layers/symbol_layers/entry_controls.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "common/named_position.h"
#include "layers/symbol_layers/favourites.h"
#include "common/number_text.h"
#include "data/category_rows.h"
#include "data/lith_interval_buffer.h"
#include "data/symbol_write_back.h"
#include "logview/doc_access.h"
#include "logview/mouse_tracking.h"
#include "logview/pane_view.h"
#include "layers/symbol_layers/user_categories.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::symlayers {

namespace {

// The undo text of a write along the well: the action, the row's category and short form.
QString SymbolDataLabel(const QString& action, const CNBRSymbolData& row) {
    // Action "Delete -" on a row with category "tbd" and short form "gn" gives "Delete - tbd gn
    // symbol data".
    return action + QLatin1Char(' ') + row.m_strCategory + QLatin1Char(' ') + row.m_strShortForm +
           QStringLiteral(" symbol data");
}

constexpr int kColumn = 20;
// The bit of the mouse flags that says Ctrl is held.
constexpr int kMkControl = 0x8;
// Rounds to two decimals, so 12.346 becomes 12.35. Depths and positions are compared in this form,
// because values that went through text or arithmetic may differ in later digits.
double at2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// The same stored row: the values the writer finds a row by.
bool sameRow(const CNBRSymbolData& a, const CNBRSymbolData& b) {
    // Abundance and long form are left out on purpose of the comparison: a row whose abundance
    // changes still counts as the same row. A new depth, column or symbol makes it a different
    // one, and a selection kept by the old values no longer finds it.
    return a.m_strUWI == b.m_strUWI && a.m_strShortForm == b.m_strShortForm &&
           a.m_strCategory.compare(b.m_strCategory, Qt::CaseInsensitive) == 0 &&
           at2(a.m_strPosX.GetValue(0.0)) == at2(b.m_strPosX.GetValue(0.0)) &&
           at2(a.m_strTopDepth.GetValue(0.0)) == at2(b.m_strTopDepth.GetValue(0.0)) &&
           at2(a.m_strBaseDepth.GetValue(0.0)) == at2(b.m_strBaseDepth.GetValue(0.0));
}

// Builds the key under which LookupSymbol finds the picture: the short form, a blank and the
// lower-case category, with exceptions by kind. A row "gn" of category "xlam" gives "gn xlam".
QString rowKey(const FreeSymbolKind& kind, const CNBRSymbolData& row) {
    const QString cat = row.m_strCategory.toLower();
    if (kind.storedCategory) {
        // The generic layer: a thin-bed key is cut after the first of these words it holds.
        QString key = (row.m_strShortForm + QLatin1Char(' ') + cat).toLower();
        // With short form "gn" and category "tbd pebbles coarse" the key "gn tbd pebbles coarse"
        // is cut to "gn tbd pebbles".
        if (key.contains(QLatin1String("tbd")))
            for (const char* w : {"breccia", "clasts", "stringers", "nodules", "pebbles"})
                if (const qsizetype at = key.indexOf(QLatin1String(w)); at >= 0)
                    key = key.left(at + qsizetype(qstrlen(w)));
        return key;
    }
    // The row's own category plays no part here: the key ends in "c_other" whatever is stored.
    if (kind.key == FreeKeyRule::BioCOther)
        return row.m_strShortForm + QStringLiteral(" c_other");
    if (kind.key == FreeKeyRule::RockAccessory && cat == QLatin1String("tbd"))
        return row.m_strShortForm;
    return row.m_strShortForm + QLatin1Char(' ') + cat;
}
} // namespace

CNBRParentSymbolView::CNBRParentSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                           const FreeSymbolKind& kind)
    : CSymbolLayerBase(pane, doc, row, kind.helpTopic), m_kind(kind) {
    // During construction a virtual call would not reach a derived override either; the class name
    // makes plain that this version runs.
    CNBRParentSymbolView::RefreshLayer();
}

CNBRParentSymbolView::~CNBRParentSymbolView() {
    // The dialog can outlive the view, and its methods test m_pView before they use it. Clearing
    // the pointer here is what makes those tests work. A dialog opened by another view is not
    // touched, since Dialog() returns null for it.
    if (CNBRSymbolDlgParent* d = Dialog(); d && d->m_pView == this)
        d->m_pView = nullptr;
}

// Binds the view to its well, category and buffer again, and has to run after any of these change
// in the layer row. A layer without its own well takes the document's primary one.
void CNBRParentSymbolView::RefreshLayer() {
    CSymbolLayerBase::RefreshLayer();
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString()) : m_pLayer->m_UWI;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    // Cleared first, so that a missing well cache or an empty user category leaves the layer
    // unbound and not on the buffer of its former well.
    m_pSymbols = nullptr;
    // A user layer without a category asks for one when the user works on
    // it (OpenDialog), never while the log is read or built.
    m_strCategory = m_kind.storedCategory ? StoredGenericCategory(m_pLayer->m_GENERIC_SYMBOL_ID)
                                          : m_pLayer->m_GENERIC_SYMBOL_ID.toLower();
    if (m_pWellCache) {
        switch (m_kind.buffer) {
        case FreeBuffer::Sed: m_pSymbols = m_pWellCache->GetSedStructureBuffer(); break;
        case FreeBuffer::Bio: m_pSymbols = m_pWellCache->GetBioturbationBuffer(); break;
        case FreeBuffer::Trace: m_pSymbols = m_pWellCache->GetTraceFossilBuffer(); break;
        case FreeBuffer::Rocks: m_pSymbols = m_pWellCache->GetRockAccessoryBuffer(); break;
        case FreeBuffer::Dia: m_pSymbols = m_pWellCache->GetDiagenesisBuffer(); break;
        case FreeBuffer::Frac: m_pSymbols = m_pWellCache->GetFractureBuffer(0); break;
        case FreeBuffer::GeoPerm: m_pSymbols = m_pWellCache->GetGeoPermSymbolBuffer(); break;
        case FreeBuffer::Generic:
            m_pSymbols = m_strCategory.isEmpty() ? nullptr : m_pWellCache->GetGenericSymbolBuffer(m_strCategory);
            break;
        }
    }
    // Tells the buffer which undo kind its writes carry; a kind with a zero reload mask takes the
    // buffer's default.
    if (m_pSymbols)
        m_pSymbols->m_nUndoKind = m_kind.reloadMask ? m_kind.reloadMask : CNBRSymbolBuffer::kDefaultUndoKind;
    // DrawLayer paints nothing while this is false, and OpenDialog refuses without a buffer.
    m_bDataBound = m_pSymbols != nullptr;
    // No column has been clicked yet. The places that turn this into a position take at least 0,
    // so a symbol entered by Save before any click lands in the first column.
    m_nNewColumn = -1;
}

bool CNBRParentSymbolView::AcceptsUpdateHint(unsigned hint) const {
    // User layers react to the full update, hint 0, alone. The built-in kinds also accept a hint
    // that shares at least one bit with their own.
    if (m_kind.generic)
        return hint == 0;
    return hint == 0 || (hint & m_kind.hintBits);
}

bool CNBRParentSymbolView::IsEditToolActive() const {
    // Two user layers (kind 42 each) edit through the dialog each opened, never the other's.
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == m_kind.dialogKind &&
           m_pDoc->m_pModelessOwnerView == this;
}

// The way from the view to its dialog: null unless the open modeless dialog belongs to this view.
// Callers test the result each time, since another tool can take the document's dialog slot
// between two events.
CNBRSymbolDlgParent* CNBRParentSymbolView::Dialog() const {
    if (!IsEditToolActive())
        return nullptr;
    return qobject_cast<CNBRSymbolDlgParent*>(m_pDoc->m_pModelessDialog.data());
}

// Decides which rows of the buffer belong to this layer. Drawing, picking, overlap tests and
// writes all ask it, so a row of another category in the same buffer is neither shown nor changed.
// The row's category is lowered first, hence the view's category words must be lower case.
bool CNBRParentSymbolView::IsOwnRow(const CNBRSymbolData& row) const {
    const QString cat = row.m_strCategory.toLower();
    if (m_kind.generic)
        return cat == m_strCategory;
    return m_kind.categories.contains(cat);
}

// Gives the box used for picking, selection and overlap tests, at a fixed 96 pixels to the inch.
// Position 0.5 gives 48, so on a vertical log the box runs from 48 to 68 across. On a horizontal
// log the position is measured up from the layer's bottom edge.
Rect CNBRParentSymbolView::SymbolRect(const CNBRSymbolData& row) const {
    const int p = int(std::lround(row.m_strPosX.GetValue(0.0) * 96.0));
    const int t = PixelOfDepth(row.m_strTopDepth.GetValue(0.0));
    const int b = PixelOfDepth(row.m_strBaseDepth.GetValue(0.0));
    Rect r = IsVertical() ? Rect(p, t, p + kColumn, b)
                          : Rect(t, m_rcLayer.bottom - p - kColumn, b, m_rcLayer.bottom - p);
    // A row whose top and base fall on one pixel would have no area and could not be hit. It grows
    // by a pixel on each side: (48, 100, 68, 100) becomes (47, 99, 69, 101).
    if (r.isEmpty())
        r = Rect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    return r.normalized();
}

// ---- drawing ------------------------------------------------------------------------------

void CNBRParentSymbolView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    m_drawnBoxes.clear();
    (void)drawMode;
    const bool screen = !dc.isPrinting() && !m_bPrintPass;
    // Once the dialog is closed or belongs to another layer, a frame or half-finished gesture left
    // from editing is dropped at the next screen paint. Printing leaves both alone.
    if (screen && !IsEditToolActive()) {
        HideFrame();
        m_gesture = Gesture::None;
    }
    if (!m_bVisible || !m_pDoc || !m_bDataBound || !m_pSymbols)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    if (!IsVertical() && m_kind.horizontal == FreeHorizontal::None)
        return;
    // Rows starting above the window may reach into it.
    m_pSymbols->LoadWindow(m_dMdTop - docx::LogScale(m_pDoc), m_dMdBottom, false, m_kind.forceReload);
    const bool wellFirst = WellSpecificFirst();
    const Paint paint = PaintSettings();
    const bool editing = IsEditToolActive();
    for (int i = 0; i < m_pSymbols->GetCount(); ++i) {
        const CNBRSymbolData* row = m_pSymbols->RowAt(i);
        if (!row || !IsOwnRow(*row))
            continue;
        // The clip is set again ahead of each row, because DrawSymbolRow reads the clip box to
        // test visibility and to size the band. The region is removed after the loop.
        ClipToLayer(dc);
        DrawSymbolRow(dc, *row, wellFirst, paint, editing);
    }
    dc.selectClipRgn(nullptr);
    // While a drag is going on its own frame is shown again; only without one does the resting
    // frame of the selection come back.
    if (screen && editing && !ShowDragFrame())
        SetupItemTracker();
}

void CNBRParentSymbolView::DrawSymbolRow(DC& dc, const CNBRSymbolData& row, bool wellFirst, const Paint& paint,
                                         bool editing) {
    // A row whose top depth cannot be shown is skipped before any pixel work. Unlike SymbolRect,
    // the sizes here scale with the device unit, so that printed columns keep their width.
    const double topMd = row.m_strTopDepth.GetValue(0.0);
    if (!IsDepthDisplayable(topMd))
        return;
    const bool vertical = IsVertical();
    const int unit = DeviceUnit(&dc);
    const int header = HeaderHeight();
    const int t = PixelOfDepth(topMd), b = PixelOfDepth(row.m_strBaseDepth.GetValue(0.0));
    const int p = InchesToPixels(&dc, vertical ? 'x' : 'y', row.m_strPosX.GetValue(0.0));
    Rect box;
    bool whole = true;
    if (vertical) {
        box = Rect(p, t, p + kColumn * unit, b <= t ? t + 1 : b);
        // A box reaching into the header is cut at the header's edge, and PaintSymbol is told that
        // it is not whole. A row that lies entirely behind the header ends up empty and is left
        // out by the test below.
        if (box.top < header) {
            box.top = header;
            whole = false;
        }
    } else {
        box = Rect(t, m_rcLayer.bottom - p - kColumn * unit, b <= t ? t + 1 : b, m_rcLayer.bottom - p);
        if (box.left < header) {
            box.left = header;
            whole = false;
        }
    }
    if (box.isEmpty())
        return;
    const int abundance = int(row.m_strAbundance.GetValue(0.0));
    const Rect clip = dc.getClipBox();
    // Bioturbation marks every row it edits; the other kinds only rows whose symbol is known.
    const bool tintFirst = m_kind.key == FreeKeyRule::BioCOther;
    // Marks a row as editable while the dialog is open. It runs at one of two moments: before the
    // clip and symbol tests for the bioturbation key, after them for the rest.
    auto tint = [&] {
        if (editing) {
            dc.fillSolidRect(box, kEditFill);
            dc.frameRect(box, kv::solidBrush(kEditFrame));
        }
    };
    if (tintFirst)
        tint();
    if (!box.intersects(clip))
        return;
    CSymbol* symbol = LookupSymbol(m_pDictionary, m_strUwi, rowKey(m_kind, row), wellFirst);
    if (!symbol)
        return;
    if (!tintFirst)
        tint();
    // Recorded only for rows that have a symbol and meet the clip, and before the box may grow
    // below. The list starts empty at each DrawLayer.
    m_drawnBoxes.push_back(box);
    const int oldMode = dc.setBkMode(kTransparent);
    Rect band = SymbolBand(clip, box);
    if (m_kind.centreShort && !paint.arrowed && vertical) {
        // A box lower than the symbol grows to its height about its middle.
        symbol->Prepare(dc, paint.scale, 0, paint.colourMode);
        // With a symbol 20 high and a box from 100 to 108, 12 pixels are missing: the top moves up
        // by 6 to 94 and the base becomes 114. The top never rises above the header, and the band
        // is widened to take in the new box.
        const int h = symbol->GetDrawSize(dc).height();
        if (box.bottom - box.top < h) {
            box.top = std::max(box.top - (h - (box.bottom - box.top)) / 2, header);
            box.bottom = box.top + h;
            band.top = std::max(std::min(band.top, box.top), header);
            band.bottom = std::max(band.bottom, box.bottom);
        }
    }
    PaintSymbol(dc, *symbol, box, band, whole, abundance, m_kind.boxFill, paint);
    dc.setBkMode(oldMode);
}

// ---- mouse -------------------------------------------------------------------------------------

double CNBRParentSymbolView::GetValueAt(int pos) {
    // Pixels across the layer become inches, the unit of the stored position. The value is 0 while
    // the layer is not being edited.
    if (!IsEditToolActive())
        return 0.0;
    return double(pos) / 96.0;
}

// Gives the left edge of the column under x. A point on a shared edge belongs to the left column:
// 40 gives 20, 41 gives 40. A last column that would stick out moves one to the left, so in a
// layer 50 wide x = 45 gives 20, not 40.
int CNBRParentSymbolView::SnapToColumn(int x) const {
    for (int c = 0; c < m_rcLayer.right; c += kColumn)
        if (c <= x && x <= c + kColumn)
            return c + kColumn > m_rcLayer.right && c >= kColumn ? c - kColumn : c;
    // Reached for a point left of the layer or past its last column: the column is then set flush
    // with the right edge, or at 0 in a layer narrower than one column.
    return std::max(0, m_rcLayer.right - kColumn);
}

// Returns the row of the bed around a depth, or -1. FindByDepth only proposes a neighbour, so the
// bed's own top and base are checked afterwards; a depth in a gap between beds gives -1. Both ends
// count as inside.
int CNBRParentSymbolView::FindBedAt(double depth) {
    if (!m_pBeds || m_pBeds->GetCount() <= 0)
        return -1;
    int row = m_pBeds->FindByDepth(depth, QStringLiteral("<="), 1);
    if (row < 0)
        row = m_pBeds->FindByDepth(depth, QStringLiteral(">="), 1);
    const CLithIntervalData* bed = row >= 0 ? m_pBeds->GetAt(row) : nullptr;
    return bed && depth >= bed->m_dTopDepth && depth <= bed->m_dBaseDepth ? row : -1;
}

// Moves the start of a new symbol onto the edge of one close by in the same column: the base of a
// symbol just above, or else the top of one just below. Without a neighbour m_dStart stays as it
// was. m_nNewColumn must already be set, because the probes look along the middle of that column.
void CNBRParentSymbolView::SnapToNearest(double depth) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d)
        return;
    // An eighth of an inch as a depth span at the cursor, probed above, then below.
    const int px = PixelOfDepth(depth);
    // 12 pixels are an eighth of an inch at 96 to the inch. Converting both pixel positions and
    // taking the difference makes the reach follow the log's scale: the more depth an inch shows,
    // the larger the span.
    const double t = std::abs(ConvertDepth(docx::PixelToDepth(m_pDoc, px + 12, 0.01), 0) -
                              ConvertDepth(docx::PixelToDepth(m_pDoc, px, 0.01), 0));
    const int across = IsVertical() ? m_nNewColumn + kColumn / 2 : m_rcLayer.bottom - m_nNewColumn - kColumn / 2;
    // Passing false makes this a plain hit test, which leaves selection, entry fields and chosen
    // symbol as they are.
    auto probe = [&](double at) {
        const int along = PixelOfDepth(at);
        return d->PickSymbolAt(IsVertical() ? QPoint(across, along) : QPoint(along, across), false);
    };
    if (const int above = probe(depth - t); above >= 0)
        m_dStart = m_pSymbols->RowAt(above)->m_strBaseDepth.GetValue(depth);
    else if (const int below = probe(depth + t); below >= 0)
        m_dStart = m_pSymbols->RowAt(below)->m_strTopDepth.GetValue(depth);
}

int CNBRParentSymbolView::GrabAt(QPoint panePoint, int flags) {
    // The frame's handles count only with Ctrl held. A plain drag therefore moves the symbol, and
    // Ctrl is needed to resize it.
    m_tracker.m_bHandlesEnabled = (flags & kMkControl) != 0;
    return m_tracker.HitTest(panePoint);
}

Rect CNBRParentSymbolView::DragRect(Gesture gesture, QPoint pt) const {
    if (gesture != Gesture::MoveResize)
        return CSymbolLayerBase::DragRect(gesture, pt);
    // The frame during the drag and the final write come from the same function, so the symbol
    // lands where the frame showed it. The depths and position are not wanted here, hence the null
    // pointers.
    return MoveResizeRect(pt, nullptr, nullptr, nullptr);
}

// Works out the box, depths and position that a drag to pt gives the selected row. Each output
// pointer may be null. Without a selection the result is an empty box and the outputs are left
// untouched, so callers test the box before they use the values.
Rect CNBRParentSymbolView::MoveResizeRect(QPoint pt, double* topOut, double* baseOut, double* xOut) const {
    const bool vertical = IsVertical();
    CNBRSymbolDlgParent* d = Dialog();
    const int i = d ? d->SelectedIndex() : -1;
    if (i < 0)
        return {};
    const CNBRSymbolData& row = *m_pSymbols->RowAt(i);
    const double top = row.m_strTopDepth.GetValue(0.0), base = row.m_strBaseDepth.GetValue(0.0);
    // Taking hold of the middle moves the row and can change its column; any other hold changes
    // depths and leaves the position alone.
    const bool move = m_nGrab == CRectTrackerBase::hitMiddle;
    double newTop = top, newBase = base;
    DraggedSpan(top, base, pt, &newTop, &newBase);
    if (move) // a moved row keeps its measured length
        newBase = newTop + (base - top);
    Rect r = SpanBox(d->m_rcSelected, newTop, newBase);
    double x = row.m_strPosX.GetValue(0.0);
    if (move) {
        // The column the moved box drops into: 10 pixels or more past a
        // column's start take the next one.
        if (vertical) {
            // A left edge dragged to 47 is 7 past column 40 and stays there; 50 is 10 past it and
            // goes to 60. In a layer 70 wide column 60 would end at 80, so the last whole column,
            // 40, is taken, which stores 40 / 96 inch.
            r.offset(pt.x() - m_ptPress.x(), 0);
            int left = std::max(r.left, 0);
            int c = (left / kColumn) * kColumn;
            if (left - c >= 10)
                c += kColumn;
            if (c + kColumn > m_rcLayer.right)
                c = std::max(0, ((m_rcLayer.right - kColumn) / kColumn) * kColumn);
            r.left = c;
            r.right = c + kColumn;
            x = double(c) / 96.0;
        } else {
            // On a horizontal log columns count upward from the bottom edge, so the distance from
            // there is what gets rounded to a column.
            r.offset(0, pt.y() - m_ptPress.y());
            int fromBottom = std::max(m_rcLayer.bottom - r.bottom, 0);
            int c = (fromBottom / kColumn) * kColumn;
            if (fromBottom - c >= 10)
                c += kColumn;
            r.bottom = m_rcLayer.bottom - c;
            r.top = r.bottom - kColumn;
            x = double(c) / 96.0;
        }
    }
    // Dragging one end past the other turns the span around; the outputs still come back with the
    // smaller depth as top.
    if (topOut)
        *topOut = std::min(newTop, newBase);
    if (baseOut)
        *baseOut = std::max(newTop, newBase);
    if (xOut)
        *xOut = x;
    return r;
}

void CNBRParentSymbolView::SetupItemTracker() {
    CNBRSymbolDlgParent* d = Dialog();
    // SelectedIndex has to be asked first: it finds the row again and refreshes m_rcSelected, the
    // box whose address is handed on.
    ShowRestingFrame(d && d->SelectedIndex() >= 0 ? &d->m_rcSelected : nullptr);
}

void CNBRParentSymbolView::OnLayerMouseMove(int flags, int x, int y) {
    TrackMouse(flags, x, y, IsEditToolActive());
}

bool CNBRParentSymbolView::OnLayerSetCursor() {
    CNBRSymbolDlgParent* d = Dialog();
    // Reads the stored index and not SelectedIndex, so that moving the mouse neither searches the
    // buffer nor drops a selection.
    return SetFrameCursor(d && d->m_nSelected >= 0);
}

// Decides what the coming click or drag will do. A press on a symbol selects it and prepares a
// move or resize; a press on empty space fixes the column and start depth of a new symbol.
// OnLayerClick and OnLayerDragSelect finish the gesture.
bool CNBRParentSymbolView::OnLayerLButtonDown(int flags, int x, int y) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d)
        return false;
    if (!(flags & kMkControl))
        d->m_bResizing = false;
    if (BeginPress(flags, x, y))
        return false;
    const QPoint pt = m_ptPress;
    const bool hadSelection = d->SelectedIndex() >= 0;
    // The first call selects without loading the controls. Without Ctrl the second one also fills
    // them and shows the symbol's name; a Ctrl press, meant for resizing, skips that message.
    if (d->SelectSymbolContaining(ConvertDepth(m_dPressDisplay, 0), pt) >= 0 && !(flags & kMkControl))
        d->PickSymbolAt(pt, true);
    // Remembers that this press emptied the selection, so that OnLayerClick does not also add a
    // symbol there.
    m_bPressDeselected = hadSelection && d->SelectedIndex() < 0;
    if (d->SelectedIndex() >= 0) {
        ShowFrame(d->m_rcSelected, true);
        m_nGrab = GrabAt(QPoint(x, y), flags);
        if (m_nGrab != CRectTrackerBase::hitNothing)
            m_gesture = Gesture::MoveResize;
    } else {
        // The column comes before the snap, which probes in it, and m_dStart holds the pressed
        // depth in case the snap finds no neighbour.
        m_nNewColumn = IsVertical() ? SnapToColumn(pt.x()) : RowOffsetAt(pt.y());
        m_dStart = ConvertDepth(m_dPressDisplay, 0);
        m_gesture = Gesture::NewSymbol;
        if (d->m_bSnapToNearest)
            SnapToNearest(m_dStart);
        SetupItemTracker();
    }
    return false;
}

void CNBRParentSymbolView::OnLayerClick(int flags, int, int) {
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    CNBRSymbolDlgParent* d = Dialog();
    // A click on empty space while a symbol was selected only drops the selection.
    const bool deselected = std::exchange(m_bPressDeselected, false);
    if (!d || (flags & kMkControl) || gesture != Gesture::NewSymbol || deselected) {
        SetupItemTracker();
        return;
    }
    // One accuracy step of the chosen symbol in the clicked column (nothing without a choice).
    const double top = m_dStart;
    // With an accuracy step of 0.5 a click at 100.0 in column 40 asks for a symbol from 100.0 to
    // 100.5 at 40 / 96 inch. The floor of 0.01 keeps a zero step from giving a symbol without
    // length.
    d->AddSymbol(top, top + std::max(m_pDoc->m_accuracyStep, 0.01), double(std::max(m_nNewColumn, 0)) / 96.0);
    SetupItemTracker();
}

// Finishes a drag according to the gesture the press set up. The gesture is copied and reset
// before anything else, so that a repaint or message box during the write finds no drag in
// progress.
void CNBRParentSymbolView::OnLayerDragSelect(int, int x, int y) {
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    m_bPressDeselected = false;
    CNBRSymbolDlgParent* d = Dialog();
    if (!d)
        return;
    const QPoint pt = LayerPoint(x, y);
    switch (gesture) {
    case Gesture::Band:
        HideFrame();
        DeleteSymbolsInRect(Rect(m_ptPress.x(), m_ptPress.y(), pt.x(), pt.y()).normalized());
        break;
    case Gesture::MoveResize: {
        double top = 0, base = 0, across = 0;
        const Rect r = MoveResizeRect(pt, &top, &base, &across);
        // Must be set before MoveSymbol, which reads it to ignore a resize that leaves no length.
        d->m_bResizing = m_nGrab != CRectTrackerBase::hitMiddle;
        if (!r.isEmpty() && d->MoveSymbol(top, base, across)) {
            // The point lies one pixel inside the new box, so the hit test meets the moved row.
            // When the move is refused the selection is dropped instead and the row stays where it
            // was.
            d->ClearSelection();
            // The moved symbol is selected again at its new place.
            d->PickSymbolAt(QPoint(r.left + 1, r.top + 1), true);
        } else {
            d->ClearSelection();
        }
        break;
    }
    case Gesture::NewSymbol: {
        double top = m_dStart, base = MdAt(pt, Step());
        // Dragging upward is allowed: the ends are swapped. A drag whose length rounds to 0.00
        // adds nothing.
        if (base < top)
            std::swap(top, base);
        if (!(at2(base - top) > 0))
            break;
        d->AddSymbol(top, base, double(std::max(m_nNewColumn, 0)) / 96.0);
        break;
    }
    case Gesture::None: break;
    }
    SetupItemTracker();
}

// Adds the chosen symbol over the whole bed under the point. It works only with the interval entry
// switch on, and returns false when there is no bed, when the bed has no thickness or when
// AddSymbol refuses.
bool CNBRParentSymbolView::SetIntervalFromBed(QPoint pt) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d || !d->m_bIntervalEntry || !m_pWellCache)
        return false;
    if (!m_pBeds) {
        // The beds are read only when the user asks for a bed interval; a
        // facies log's beds are its facies.
        QString log = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
        m_pBeds = m_pWellCache->GetLithIntervalBuffer(log);
        if (!m_pBeds)
            return false;
    }
    // The buffer is kept after the first request, but its window is loaded on each call because
    // the log may have scrolled since.
    m_pBeds->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const double depth = MdAt(pt, Step());
    const int row = FindBedAt(depth);
    if (row < 0)
        return false;
    const CLithIntervalData* bed = m_pBeds->GetAt(row);
    if (!(bed->m_dBaseDepth > bed->m_dTopDepth))
        return false;
    // A symbol already at the point is not covered by another.
    if (m_kind.pickAfterBedEntry && d->FindSymbolNear(m_dMdTop, pt) >= 0)
        return false;
    const int column = IsVertical() ? SnapToColumn(pt.x()) : RowOffsetAt(pt.y());
    return d->AddSymbol(bed->m_dTopDepth, bed->m_dBaseDepth, double(column) / 96.0);
}

void CNBRParentSymbolView::OnLayerDoubleClick(int, int x, int y) {
    m_gesture = Gesture::None;
    const QPoint pt = LayerPoint(x, y);
    CNBRSymbolDlgParent* d = Dialog();
    // The first double click opens the dialog and goes no further than an optional pick. Only a
    // double click with the dialog already open enters a bed interval.
    if (!d) {
        if (!CanEdit(false) || !(d = OpenDialog()))
            return;
        if (m_kind.pickAfterOpen)
            d->PickSymbolAt(pt, true);
        return;
    }
    PresentToolWindow(d);
    SetIntervalFromBed(pt);
    if (m_kind.pickAfterBedEntry)
        d->PickSymbolAt(pt, true);
}

void CNBRParentSymbolView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d)
        return;
    // The symbol under the menu becomes the selection the commands work on.
    d->PickSymbolAt(LayerPoint(m_ptMenu.x(), m_ptMenu.y()), true);
    const int base = FavouriteCommandBase(m_kind.type);
    // The list is kept as a member because OnCommand turns a command id back into an entry by its
    // place: base + 2 means the third. It is cut to the number of ids available from that base.
    m_menuFavourites = KindFavourites(m_pDictionary, m_pDoc, m_kind.type, m_strCategory)
                           .mid(0, MaxMenuFavourites(base));
    AddSymbolMenuItems(menu, m_kind.generic ? m_pLayer->m_GENERIC_SYMBOL_ID : QLatin1String(m_kind.popupTitle),
                       m_menuFavourites, m_kind.type, base);
}

bool CNBRParentSymbolView::OnCommand(int id, long long extra) {
    if (m_nMenuFlags & 0x4)
        return false; // the menu was opened with Shift held: it commands nothing
    CNBRSymbolDlgParent* d = Dialog();
    // Without this layer's dialog, or with a nonzero second 16-bit word in extra, the command goes
    // to the base class.
    if (!d || ((extra >> 16) & 0xFFFF))
        return CSymbolLayerBase::OnCommand(id, extra);
    const QPoint pt = LayerPoint(m_ptMenu.x(), m_ptMenu.y());
    const int base = FavouriteCommandBase(m_kind.type);
    if (id == 201)
        return true;
    if (id == 210) {
        if (d->PickSymbolAt(pt, true) >= 0)
            d->DeleteSelectedSymbol();
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    if (id >= kAbundanceCommand && id <= kAbundanceCommand + 4) {
        const QString word = AbundanceWord(id - kAbundanceCommand);
        if (d->PickAndShowSymbolAt(pt, true) >= 0) {
            const int i = d->m_pAbundance->findText(word);
            // The combo box is set to match first, then the word is written to the row; a word not
            // in the box shows the first entry.
            d->m_pAbundance->setCurrentIndex(std::max(i, 0));
            d->UpdateAbundance(word);
        }
        return true;
    }
    if (id >= base && id < kAbundanceCommand) {
        // An id past the end of the list, or a favourite that cannot be chosen, counts as handled
        // and writes nothing.
        if (id - base >= m_menuFavourites.size() || !d->SelectFavourite(m_menuFavourites[id - base]))
            return true;
        // The permeability, fracture, diagenesis and user kinds look near the
        // point (thin rows are said so); the others take the row under it.
        const bool near = m_kind.pickAfterBedEntry;
        const int row = near ? d->FindSymbolNear(m_dMdTop, pt) : d->PickSymbolAt(pt, false);
        if (row >= 0 && d->ReplaceWithChosenSymbol(row) && near)
            docx::RedrawAllViews(m_pDoc);
        d->ClearSelection();
        return true;
    }
    return CSymbolLayerBase::OnCommand(id, extra);
}

// Returns how many rows were deleted. The hits are copied before the first write, so the second
// loop does not depend on indexes into a buffer it is shrinking. A failure stops the loop, and the
// deletes made before it stay.
int CNBRParentSymbolView::DeleteSymbolsInRect(const Rect& band) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d || band.isEmpty() || !m_pSymbols)
        return 0;
    if (ui().messageBox(QStringLiteral("Delete these Symbols?"), QStringLiteral("Confirm Multiple Delete"),
                        mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    // Every row whose column meets the band goes, as one undo group, with one
    // reload and one repaint at the end.
    std::vector<std::unique_ptr<CNBRSymbolData>> hits;
    for (int i = 0; i < m_pSymbols->GetCount(); ++i) {
        const CNBRSymbolData* row = m_pSymbols->RowAt(i);
        if (row && IsOwnRow(*row) && SymbolRect(*row).intersects(band))
            hits.emplace_back((new CNBRSymbolData())->CopyFrom(*row));
    }
    int deleted = 0;
    for (auto& h : hits) {
        h->m_cStatus = 'd';
        QString error;
        // The following deletes join the first one's undo group.
        if (!m_pSymbols->CWriteBackBuffer::CommitChange(
                h.get(), nullptr, &error, SymbolDataLabel(QStringLiteral("Delete -"), *h),
                false, deleted == 0)) {
            if (error.isEmpty())
                TaskModalMessageBox(nullptr, QStringLiteral("The symbol could not be deleted."),
                                    QStringLiteral("Symbol Error"), mb::IconError);
            break;
        }
        ++deleted;
    }
    d->ClearSelection();
    docx::RedrawAllViews(m_pDoc);
    return deleted;
}

// ---- the entry dialog --------------------------------------------------------------------------

CNBRSymbolDlgParent::CNBRSymbolDlgParent(CKelvaneDoc* doc, CNBRParentSymbolView* view, QWidget* parent)
    : QDialog(parent), m_pDoc(doc), m_pView(view) {
    // The dialog works on the view's buffer, so row indexes from PickSymbolAt and FindSymbolNear
    // can be used by the view with m_pSymbols.
    m_pBuffer = view ? view->m_pSymbols : nullptr;
    setWindowTitle(view && !view->m_kind.generic ? QLatin1String(view->m_kind.dialogCaption)
                                                 : (view ? view->m_strCategory : QString()));
    auto* grid = new QGridLayout(this);
    const int type = view ? view->m_kind.type : 0;
    const int next = m_lists.Build(this, grid, 0, SymbolListsOfType(type, view ? view->m_strCategory : QString()));
    // A choice in the lists only changes what the next add, save or replace will write; no row is
    // touched by it.
    m_lists.onChosen = [this](const QString& shortForm, const QString& category, const QString& longForm) {
        SetChosenSymbol(shortForm, category, longForm);
    };
    if (view)
        m_lists.Fill(view->m_pDictionary, view->m_strUwi);
    const EntryControls c = AddEntryControls(this, grid, next, OffersEditFavorites(type), IntervalEntryText(type));
    m_pAbundance = c.abundance;
    m_pTop = c.top;
    m_pBase = c.base;
    m_pIntervalEntry = c.intervalEntry;
    m_pSnap = c.snap;
    connect(c.save, &QPushButton::clicked, this, [this] { ApplyEntry(); });
    connect(c.toolbox, &QPushButton::clicked, this, [this] {
        if (m_pView)
            ToggleToolbox(this, m_pDoc, ToolboxWord(m_pView->m_kind.type, m_pView->m_strCategory), false);
    });
    connect(m_pIntervalEntry, &QCheckBox::toggled, this, [this](bool on) { m_bIntervalEntry = on; });
    connect(m_pSnap, &QCheckBox::toggled, this, [this](bool on) { m_bSnapToNearest = on; });
    // The user symbol dialog keeps its place under its template number (10455).
    if (view && view->m_kind.type == 68)
        m_nPositionTemplate = 10455;
    // Comes last, because it sets the two check boxes and needs the position template chosen just
    // above.
    LoadDialogSettings();
}

CNBRSymbolDlgParent::~CNBRSymbolDlgParent() {
    SaveDialogSettings();
}

QString CNBRSymbolDlgParent::HelpTopic() const {
    return m_pView ? QLatin1String(m_pView->m_kind.dialogHelp) : QString();
}

void CNBRSymbolDlgParent::LoadDialogSettings() {
    if (!m_pView)
        return;
    const QString name = QLatin1String(m_pView->m_kind.dialogClass);
    // The name is kept because the view may be gone by the time the destructor saves the settings.
    m_strSettingsName = name;
    RestoreNamedPosition(this, name + QLatin1Char('X'), name + QLatin1Char('Y'));
    LoadEntrySwitches(name, &m_bIntervalEntry, &m_bSnapToNearest);
    m_pIntervalEntry->setChecked(m_bIntervalEntry);
    m_pSnap->setChecked(m_bSnapToNearest);
    if (m_nPositionTemplate)
        RestoreDialogPosition(this, m_nPositionTemplate);
}

void CNBRSymbolDlgParent::SaveDialogSettings() {
    // The user symbol dialog keeps only its position, under its template.
    if (m_nPositionTemplate) {
        SaveDialogPosition(this, m_nPositionTemplate);
        return;
    }
    if (m_strSettingsName.isEmpty())
        return;
    const QString& name = m_strSettingsName;
    SaveNamedPosition(this, name + QLatin1Char('X'), name + QLatin1Char('Y'));
    SaveEntrySwitches(name, m_bIntervalEntry, m_bSnapToNearest);
}

void CNBRSymbolDlgParent::ShowToolbox() {
    // ToggleToolbox closes a Toolbox that is already open, so it is called only when the dialog
    // has none among its direct children.
    if (m_pView && !findChild<CBuilderToolboxDlg*>(QString(), Qt::FindDirectChildrenOnly))
        ToggleToolbox(this, m_pDoc, ToolboxWord(m_pView->m_kind.type, m_pView->m_strCategory), false);
}

void CNBRSymbolDlgParent::keyPressEvent(QKeyEvent* e) {
    if (!HandleBuilderHelpKey(e, HelpTopic()))
        QDialog::keyPressEvent(e);
}

void CNBRSymbolDlgParent::SetChosenSymbol(const QString& shortForm, const QString& category, const QString& longForm) {
    m_strChosenShort = shortForm;
    m_strChosenCategory = category.toLower();
    m_strChosenLong = longForm;
}

// The key is reset before the frame is updated: SetupItemTracker asks SelectedIndex, which then
// returns -1 at once and does not search for the row being dropped.
void CNBRSymbolDlgParent::ClearSelection() {
    const bool was = m_nSelected >= 0;
    m_nSelected = -1;
    m_rcSelected = Rect();
    m_pSelKey.reset();
    if (was && m_pView)
        m_pView->SetupItemTracker();
}

// Finds the selected row again by its stored values, since a reload or a write can change its
// index. It also refreshes m_nSelected and m_rcSelected, so call it before using either. If no row
// matches, the selection is cleared and -1 returned.
int CNBRSymbolDlgParent::SelectedIndex() {
    if (!m_pSelKey)
        return -1;
    if (m_pBuffer && m_pView) {
        // The remembered index first, then the whole buffer.
        auto matches = [&](int i) {
            const CNBRSymbolData* row = i >= 0 && i < m_pBuffer->GetCount() ? m_pBuffer->RowAt(i) : nullptr;
            return row && sameRow(*row, *m_pSelKey);
        };
        int found = matches(m_nSelected) ? m_nSelected : -1;
        for (int i = 0; found < 0 && i < m_pBuffer->GetCount(); ++i)
            if (matches(i))
                found = i;
        if (found >= 0) {
            m_nSelected = found;
            m_rcSelected = m_pView->SymbolRect(*m_pBuffer->RowAt(found));
            return found;
        }
    }
    // The selected row left the buffer: no selection.
    ClearSelection();
    return -1;
}

// The index must be valid and its row present. A copy of the row is kept as the key, because the
// buffer's own row may not survive a reload.
void CNBRSymbolDlgParent::select(int index) {
    const CNBRSymbolData* row = m_pBuffer->RowAt(index);
    m_nSelected = index;
    m_pSelKey.reset((new CNBRSymbolData())->CopyFrom(*row));
    m_rcSelected = m_pView->SymbolRect(*row);
    m_pTop->setText(row->m_strTopDepth.GetText());
    m_pBase->setText(row->m_strBaseDepth.GetText());
}

// Returns the index of the first own row, in buffer order, whose box holds the point, or -1. With
// load false nothing changes. With load true the old selection goes first, then the hit fills the
// depth, abundance and symbol controls and its name is shown; a miss empties the depth fields.
int CNBRSymbolDlgParent::PickSymbolAt(QPoint pt, bool load) {
    if (load)
        ClearSelection();
    if (!m_pBuffer || !m_pView)
        return -1;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CNBRSymbolData* row = m_pBuffer->RowAt(i);
        if (!row || !m_pView->IsOwnRow(*row))
            continue;
        const Rect r = m_pView->SymbolRect(*row);
        if (!r.contains(pt.x(), pt.y()))
            continue;
        if (load) {
            select(i);
            const int a = m_pAbundance->findText(AbundanceWord(int(row->m_strAbundance.GetValue(0.0))));
            m_pAbundance->setCurrentIndex(std::max(a, 0));
            SelectSymbolInList(*row);
            AppMessageBox(row->m_strLongForm.isEmpty() ? row->m_strShortForm : row->m_strLongForm, mb::Ok);
            m_pView->SetupItemTracker();
        }
        return i;
    }
    if (load) {
        m_pTop->clear();
        m_pBase->clear();
    }
    return -1;
}

int CNBRSymbolDlgParent::SelectSymbolContaining(double depth, QPoint pt) {
    if (m_pBuffer && m_pView && m_pBuffer->GetCount() > 0) {
        // Rows are tried from the start up to the first one found at or past the depth; if there
        // is none, the whole buffer is searched.
        int last = m_pBuffer->FindByDepth(depth, QStringLiteral(">="), 1);
        if (last < 0)
            last = m_pBuffer->GetCount() - 1;
        for (int i = 0; i <= last; ++i) {
            const CNBRSymbolData* row = m_pBuffer->RowAt(i);
            if (row && m_pView->IsOwnRow(*row) && m_pView->SymbolRect(*row).contains(pt.x(), pt.y())) {
                select(i);
                return i;
            }
        }
    }
    ClearSelection();
    return -1;
}

// Looks for an own row under the point, starting from the row found for the given depth and going
// on to the end. Callers pass the top of the window, so rows before it are mostly skipped. The
// selection is not changed.
int CNBRSymbolDlgParent::FindSymbolNear(double depth, QPoint pt) {
    if (!m_pBuffer || !m_pView || m_pBuffer->GetCount() <= 0)
        return -1;
    int start = m_pBuffer->FindByDepth(depth, QStringLiteral(">="), 1);
    if (start < 0)
        start = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (start < 0)
        return -1;
    const double accuracy = m_pDoc ? m_pDoc->m_accuracyStep : 0.0;
    for (int i = start; i < m_pBuffer->GetCount(); ++i) {
        const CNBRSymbolData* row = m_pBuffer->RowAt(i);
        if (!row || !m_pView->IsOwnRow(*row))
            continue;
        // With a step of 0.5 a row from 100.00 to 100.30 is 0.30 long: the message appears and the
        // search goes on with the next row.
        if (at2(row->m_strBaseDepth.GetValue(0.0) - row->m_strTopDepth.GetValue(0.0)) < accuracy) {
            AppMessageBox(QStringLiteral("Mouse Pointer Accuracy too large to work this bed"), mb::Ok);
            continue;
        }
        if (m_pView->SymbolRect(*row).contains(pt.x(), pt.y()))
            return i;
    }
    return -1;
}

void CNBRSymbolDlgParent::SelectSymbolInList(const CNBRSymbolData& row) {
    const QString category = row.m_strCategory.toLower();
    // The rock components are looked for among the grains first.
    if (!m_lists.Select(m_pView && m_pView->m_kind.generic ? QString() : category, row.m_strShortForm))
        m_lists.Select(QString(), row.m_strShortForm);
    // Set after the lists were searched, so the row's own words stand even when no list holds the
    // symbol.
    SetChosenSymbol(row.m_strShortForm, category, row.m_strLongForm);
}

// Save: adds a new symbol when nothing is selected, otherwise rewrites the selected row with the
// typed depths, the abundance and the chosen symbol. The position across is kept for an existing
// row. It returns true only when something was written.
bool CNBRSymbolDlgParent::ApplyEntry() {
    bool okTop = false, okBase = false;
    const double top = m_pTop->text().trimmed().toDouble(&okTop);
    const double base = m_pBase->text().trimmed().toDouble(&okBase);
    if (!okTop || !okBase) {
        AppMessageBox(FieldExchangeMessage(IDS_PARSE_REAL), mb::Ok);
        (okTop ? m_pBase : m_pTop)->setFocus();
        return false;
    }
    // Compared as stored to two decimals: 100.001 and 100.004 both round to 100.00 and are
    // refused.
    if (!(at2(base) - at2(top) > 0)) {
        TaskModalMessageBox(this, QStringLiteral("Base depth is higher than top depth."), QStringLiteral("System Message"),
                            mb::IconError);
        return false;
    }
    // Says why Save stored nothing.
    const auto refuse = [this](const QString& why) {
        TaskModalMessageBox(this, why + QStringLiteral("\n\nNothing was saved."), windowTitle(),
                            mb::Ok | mb::IconInformation);
        return false;
    };
    const int index = SelectedIndex();
    if (index < 0) {
        // Nothing selected: what the window shows is a new symbol.
        QString why;
        // An empty reason after a failure means the write itself failed and a message has already
        // been shown, so no second one follows.
        if (!AddSymbol(top, base, m_pView ? double(std::max(m_pView->m_nNewColumn, 0)) / 96.0 : 0.0, &why))
            return why.isEmpty() ? false : refuse(why);
        return true;
    }
    const int code = AbundanceCode(m_pAbundance->currentText());
    if (code < 0)
        return refuse(QStringLiteral("Choose the abundance in its list."));
    const CNBRSymbolData* cached = m_pBuffer->RowAt(index);
    // Two copies are made and the cached row is left alone: the old one tells the writer which row
    // to replace, the new one takes the changes. If anything below fails, both are freed and the
    // buffer keeps what it had.
    std::unique_ptr<CNBRSymbolData> old((new CNBRSymbolData())->CopyFrom(*cached));
    auto changed = std::unique_ptr<CNBRSymbolData>((new CNBRSymbolData())->CopyFrom(*cached));
    changed->m_strTopDepth.SetValue(top);
    changed->m_strBaseDepth.SetValue(base);
    changed->m_strAbundance.SetValue(code);
    // The symbol chosen in the lists (the selected row's own unless another was chosen).
    if (!m_strChosenShort.isEmpty()) {
        changed->m_strShortForm = m_strChosenShort;
        changed->m_strLongForm = m_strChosenLong;
        // Rows of a user layer keep their category; for the others it must follow the chosen
        // symbol, or the drawing key would name another picture.
        if (!m_pView->m_kind.generic && !m_strChosenCategory.isEmpty())
            changed->m_strCategory = m_strChosenCategory;
    }
    if (!m_pView->IsOwnRow(*changed))
        return refuse(QStringLiteral("The chosen symbol %1 is not one of this layer's.").arg(changed->m_strShortForm));
    old->m_cStatus = 'u';
    changed->m_cStatus = 'u';
    // Exactly the selected row is written; a row gone from the table is reported and read again.
    CNBRSymbolData* raw = changed.get();
    if (!commit(old.get(), raw, SymbolDataLabel(QStringLiteral("Update Symbol"), *raw), true))
        return false;
    // After a successful commit the buffer holds the new row, so ownership is given up here; on
    // failure it stays with the pointer and is freed.
    changed.release();
    // The saved row stays selected.
    for (int i = 0; i < m_pBuffer->GetCount(); ++i)
        if (const CNBRSymbolData* row = m_pBuffer->RowAt(i); row && sameRow(*row, *raw)) {
            select(i);
            break;
        }
    m_pView->SetupItemTracker();
    return true;
}

// Makes a favourite the chosen symbol without writing anything. "lam:rp" splits into code "lam"
// and short form "rp", which the sedimentary layer stores under "xlam"; an entry without a colon
// has an empty code and goes to "c_other" there.
bool CNBRSymbolDlgParent::SelectFavourite(const QString& text) {
    if (!m_pView || text.trimmed().isEmpty())
        return false;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString code = colon < 0 ? QString() : text.left(colon).trimmed().toLower();
    const QString shortForm = (colon < 0 ? text : text.mid(colon + 1)).trimmed();
    const FreeSymbolKind& k = m_pView->m_kind;
    if (k.buffer == FreeBuffer::Rocks && !k.generic)
        return selectRockFavourite(code, shortForm);
    QString category;
    if (k.generic)
        category = m_pView->m_strCategory;
    else if (k.buffer == FreeBuffer::Sed)
        category = code == QLatin1String("lam")   ? QStringLiteral("xlam")
                   : code == QLatin1String("bed") ? QStringLiteral("xbed")
                                                  : QStringLiteral("c_other");
    else
        category = k.categories.value(0);
    // The short form stands in for the long one unless a dictionary choice with the same short
    // form, in any letter case, has a long form. The first such choice wins.
    QString longForm = shortForm;
    if (const CDBDictionary* dict = m_pView->m_pDictionary) {
        const CChoiceListBuffer& choices = dict->m_choices;
        for (int i = 0; i < choices.GetCount(); ++i)
            if (const CChoiceData* c = choices.RowAt(i);
                c && c->m_strShortForm.compare(shortForm, Qt::CaseInsensitive) == 0 && !c->m_strLongForm.isEmpty()) {
                longForm = c->m_strLongForm;
                break;
            }
    }
    SetChosenSymbol(shortForm, category, longForm);
    m_lists.Select(category, shortForm);
    return true;
}

bool CNBRSymbolDlgParent::selectRockFavourite(const QString& code, const QString& shortForm) {
    QString category;
    const QString item = m_lists.SelectRockFavourite(code, shortForm, m_pView->m_strUwi, &category);
    if (item.isEmpty()) {
        // Nothing chosen: a favourite command then writes nothing.
        SetChosenSymbol(QString(), QString(), QString());
        return false;
    }
    // A list text "gn [glauconite]" gives "gn" as short form and "glauconite" as long form.
    SetChosenSymbol(ShortFormOfItem(item), category, LongFormOfItem(item));
    return true;
}

// Gives a row the chosen symbol and keeps its depths, column and abundance. It returns false
// without a message when nothing is chosen or the symbol's category is not one of this layer's.
bool CNBRSymbolDlgParent::ReplaceWithChosenSymbol(int index) {
    if (!m_pBuffer || !m_pView || index < 0 || index >= m_pBuffer->GetCount() || m_strChosenShort.isEmpty())
        return false;
    const CNBRSymbolData* cached = m_pBuffer->RowAt(index);
    std::unique_ptr<CNBRSymbolData> old((new CNBRSymbolData())->CopyFrom(*cached));
    auto changed = std::unique_ptr<CNBRSymbolData>((new CNBRSymbolData())->CopyFrom(*cached));
    changed->m_strShortForm = m_strChosenShort;
    changed->m_strLongForm = m_strChosenLong;
    // The chosen symbol's own category: the row keeps keying a library symbol.
    changed->m_strCategory = m_pView->m_kind.generic ? m_pView->m_strCategory : m_strChosenCategory;
    if (!m_pView->IsOwnRow(*changed))
        return false;
    old->m_cStatus = 'u';
    changed->m_cStatus = 'u';
    if (!commit(old.get(), changed.get(), SymbolDataLabel(QStringLiteral("Update"), *changed),
                true))
        return false;
    changed.release();
    return true;
}

// The common way to write one row: a null old row adds, a null new row deletes, both together
// update. On success the caller must release the new row, which the buffer then holds; on failure
// the caller still owns it. With newGroup false the write joins the undo group before it.
bool CNBRSymbolDlgParent::commit(CNBRSymbolData* oldRow, CNBRSymbolData* newRow, const QString& label, bool newGroup) {
    QString error;
    const bool ok = m_pBuffer->CWriteBackBuffer::CommitChange(oldRow, newRow, &error, label, false, newGroup);
    if (!ok) {
        // The buffer reports database errors itself: one message per failure.
        if (error.isEmpty())
            TaskModalMessageBox(nullptr, QStringLiteral("The symbol could not be written."), QStringLiteral("Symbol Error"),
                                mb::IconError);
        return false;
    }
    afterWrite();
    return true;
}

void CNBRSymbolDlgParent::afterWrite() {
    // Sent with the kind's own hint, which AcceptsUpdateHint of each symbol view tests.
    if (m_pDoc && m_pView)
        m_pDoc->updateAllViews(nullptr, long(m_pView->m_kind.updateHint));
}

// Adds the chosen symbol at a depth span and a position in inches. A refusal returns false and
// puts its reason in why, if given. Mouse gestures pass no pointer, so for them a refusal brings
// no message box; a failed write is reported by commit.
bool CNBRSymbolDlgParent::AddSymbol(double top, double base, double x, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!m_pBuffer || !m_pView)
        return refuse(QStringLiteral("The layer of this window is no longer shown."));
    if (m_strChosenShort.isEmpty())
        return refuse(QStringLiteral("No symbol is chosen: choose one in the list."));
    const int code = AbundanceCode(m_pAbundance->currentText());
    if (code < 0)
        return refuse(QStringLiteral("Choose the abundance in its list."));
    if (base < top)
        std::swap(top, base);
    // A span shorter than 0.01 is lengthened downward, so that top and base stay apart at two
    // decimals.
    base = std::max(base, top + 0.01);
    auto row = std::make_unique<CNBRSymbolData>();
    row->m_strUWI = m_pView->m_strUwi;
    row->m_strTopDepth.SetValue(top);
    row->m_strBaseDepth.SetValue(base);
    row->m_strPosX.SetValue(x);
    row->m_strShortForm = m_strChosenShort;
    row->m_strLongForm = m_strChosenLong;
    row->m_strCategory = m_pView->m_kind.generic ? m_pView->m_strCategory : m_strChosenCategory;
    if (!m_pView->IsOwnRow(*row))
        return refuse(QStringLiteral("The chosen symbol %1 is not one of this layer's.").arg(m_strChosenShort));
    row->m_strAbundance.SetValue(code);
    row->m_strIsGeneric = m_pView->m_kind.generic ? QStringLiteral("y") : QString();
    // Another symbol in the same column over these depths: refused (rows have
    // no key, and two alike could not be told apart by the writer).
    const Rect r = m_pView->SymbolRect(*row);
    // One pixel off each side lets symbols touch: beside a box from 100 to 120, a new one from 120
    // to 140 is tested as 121 to 139 and passes. The test is made in pixels, so it depends on the
    // scale shown.
    const Rect shrunk(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CNBRSymbolData* other = m_pBuffer->RowAt(i);
        if (other && m_pView->IsOwnRow(*other) && m_pView->SymbolRect(*other).intersects(shrunk)) {
            ui().statusText(QStringLiteral("Failed to add ") + m_strChosenShort);
            return refuse(QStringLiteral("Another symbol of this layer lies in that column over %1 - %2.")
                              .arg(FormatFixed(top, 2), FormatFixed(base, 2)));
        }
    }
    row->m_cStatus = 'a';
    CNBRSymbolData* raw = row.get();
    if (!commit(nullptr, raw, SymbolDataLabel(QStringLiteral("Add"), *raw), true))
        return false;
    row.release(); // held by the buffer
    return true;
}

// Writes new depths and position for the selected row. It returns false without a message when
// nothing is selected or the place is taken; the caller then drops the selection.
bool CNBRSymbolDlgParent::MoveSymbol(double top, double base, double x) {
    const int index = SelectedIndex();
    if (index < 0)
        return false;
    // A resize that leaves both depths on the same text writes nothing.
    if (m_bResizing && at2(top) == at2(base))
        return false;
    const CNBRSymbolData* cached = m_pBuffer->RowAt(index);
    std::unique_ptr<CNBRSymbolData> old((new CNBRSymbolData())->CopyFrom(*cached));
    auto moved = std::unique_ptr<CNBRSymbolData>((new CNBRSymbolData())->CopyFrom(*cached));
    moved->m_strTopDepth.SetValue(top);
    moved->m_strBaseDepth.SetValue(std::max(base, top + 0.01));
    moved->m_strPosX.SetValue(x);
    const Rect r = m_pView->SymbolRect(*moved);
    const Rect shrunk(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CNBRSymbolData* other = m_pBuffer->RowAt(i);
        // The row being moved is left out of the test, otherwise a short move would collide with
        // its own old place.
        if (i != index && other && m_pView->IsOwnRow(*other) && m_pView->SymbolRect(*other).intersects(shrunk))
            return false;
    }
    old->m_cStatus = 'u';
    moved->m_cStatus = 'u';
    if (!commit(old.get(), moved.get(), SymbolDataLabel(QStringLiteral("Move Symbol"), *moved), true))
        return false;
    moved.release();
    return true;
}

bool CNBRSymbolDlgParent::DeleteRow(int index, bool newGroup) {
    if (!m_pBuffer || index < 0 || index >= m_pBuffer->GetCount())
        return false;
    // The copy is needed because the buffer's own row goes with the delete, while the writer and
    // the undo label still read its values.
    std::unique_ptr<CNBRSymbolData> gone((new CNBRSymbolData())->CopyFrom(*m_pBuffer->RowAt(index)));
    gone->m_cStatus = 'd';
    return commit(gone.get(), nullptr, SymbolDataLabel(QStringLiteral("Delete -"), *gone),
                  newGroup);
}

bool CNBRSymbolDlgParent::DeleteSelectedSymbol() {
    const int index = SelectedIndex();
    if (index < 0)
        return false;
    const bool ok = DeleteRow(index, true);
    // Dropped even when the delete failed, so no frame stays around a row whose state is
    // uncertain.
    ClearSelection();
    return ok;
}

// Writes a new abundance to the selected row and nothing else. A word without a code is ignored,
// and false is returned.
bool CNBRSymbolDlgParent::UpdateAbundance(const QString& word) {
    const int index = SelectedIndex();
    if (index < 0)
        return false;
    const int code = AbundanceCode(word);
    if (code < 0)
        return false;
    const CNBRSymbolData* cached = m_pBuffer->RowAt(index);
    std::unique_ptr<CNBRSymbolData> old((new CNBRSymbolData())->CopyFrom(*cached));
    auto changed = std::unique_ptr<CNBRSymbolData>((new CNBRSymbolData())->CopyFrom(*cached));
    changed->m_strAbundance.SetValue(code);
    old->m_cStatus = 'u';
    changed->m_cStatus = 'u';
    CNBRSymbolData* raw = changed.get();
    if (!commit(old.get(), raw, SymbolDataLabel(QStringLiteral("Update Abundance - "), *raw), true))
        return false;
    changed.release();
    // The key takes the written row, so the symbol stays selected and another abundance can
    // follow.
    m_pSelKey.reset((new CNBRSymbolData())->CopyFrom(*raw));
    return true;
}

// Opens the entry dialog for this layer or returns the one it already has. Null means that the
// user gave no category, that there is no buffer, or that the tool now open did not make way.
CNBRSymbolDlgParent* CNBRParentSymbolView::OpenDialog() {
    if (m_pDoc && m_kind.generic && !m_kind.storedCategory && m_pLayer->m_GENERIC_SYMBOL_ID.isEmpty()) {
        if (!EnsureUserSymbolCategory(m_pDoc, *m_pLayer))
            return nullptr;
        // The category just chosen selects the buffer, so the layer is bound again before the
        // buffer is tested.
        RefreshLayer();
    }
    if (!m_pDoc || !m_pSymbols)
        return nullptr;
    if (CNBRSymbolDlgParent* open = Dialog())
        return open;
    if (!m_pDoc->MakeWayForTool())
        return nullptr;
    auto* dlg = new CNBRSymbolDlgParent(m_pDoc, this, nullptr);
    // Registered before it is shown: IsEditToolActive and Dialog() recognise the dialog by what
    // the document records here. The redraw at the end then paints the rows with their edit marks.
    m_pDoc->SetModelessDialog(dlg, m_kind.dialogKind, this);
    dlg->show();
    dlg->ShowToolbox();
    docx::RedrawAllViews(m_pDoc);
    return dlg;
}

// Creates the view for a layer type number; the caller gets a new object, or null for a type that
// is not one of these.
CLayerView* MakeFreeSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int type) {
    switch (type) {
    case 34: return new CNBRSedStructuresView(pane, doc, row);
    case 35: return new CNBRTraceFossilsView(pane, doc, row);
    case 37: return new CNBRRockAccessoriesView(pane, doc, row);
    case 44: return new CNBRBioturbationView(pane, doc, row);
    case 52: return new CDiagenesisView(pane, doc, row);
    case 54: return new CFracturesView(pane, doc, row);
    case 59: return new CNBRGeoPermView(pane, doc, row);
    case 68: return new CGenericUserSymbolView(pane, doc, row);
    default: return nullptr;
    }
}

} // namespace kv::symlayers
