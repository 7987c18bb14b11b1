/*
 * Converts between pane pixels, layer pixels and depths for the symbol layers, and builds the
 * selection frame, the drags and the symbol painting on those conversions. BeginPress keeps a
 * press as a layer point and a snapped display depth; later moves are measured against these, and
 * the rectangle they give goes through ShowFrame, which adds the depth shift again and hands the
 * tracker to the pane. BeginPress also clears the gesture and the grabbed handle, so a layer has
 * to choose its gesture after that call. In painting, PaintSettings supplies the values,
 * SymbolBand the clip and PaintSymbol the drawing.
 */
#include "layers/symbol_layers/symbol_layer_base.h"

#include "layers/symbol_layers/symbol_kinds.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "logview/doc_access.h"
#include "logview/layer_mapping.h"
#include "logview/pane_view.h"
#include "platform/help.h"
#include "schema/log_sets.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <QKeyEvent>

#include <algorithm>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

// ---- the selection frame --------------------------------------------------------------

CSymbolTracker::CSymbolTracker() {
    m_nStyle = dottedLine | resizeInside;
    m_nHandleSize = 6;
    m_sizeMin = QPoint(5, 5);
}

int CSymbolTracker::HitTest(QPoint p) const {
    // Without Ctrl the handles are part of the box: a press anywhere moves it.
    const int hit = CMyTracker::HitTest(p);
    return hit != hitNothing && !m_bHandlesEnabled ? int(hitMiddle) : hit;
}

// In a horizontal log depth runs from left to right, so the left edge is the top and the right
// edge the base. A corner therefore changes its role with the orientation: the top right handle
// moves the top in a vertical log and the base in a horizontal one.
bool CSymbolTracker::MovesTop(int h, bool vertical) {
    return vertical ? (h == hitTopLeft || h == hitTopRight || h == hitTop)
                    : (h == hitTopLeft || h == hitBottomLeft || h == hitLeft);
}

bool CSymbolTracker::MovesBase(int h, bool vertical) {
    return vertical ? (h == hitBottomLeft || h == hitBottomRight || h == hitBottom)
                    : (h == hitTopRight || h == hitBottomRight || h == hitRight);
}

Qt::CursorShape CursorOfHandle(int handle, bool vertical) {
    if (handle == CRectTrackerBase::hitMiddle)
        return Qt::SizeAllCursor;
    const bool alongDepth = CSymbolTracker::MovesTop(handle, vertical) || CSymbolTracker::MovesBase(handle, vertical);
    // The depth axis is the screen's vertical only in a vertical log, hence the comparison. A left
    // handle in a horizontal log gives true == false, so the horizontal cursor; a top handle there
    // gives false == false, so the vertical one. Corners count as depth handles and get no
    // diagonal cursor.
    return alongDepth == vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

bool ShowBuilderHelp(const QString& topic) {
    if (topic.isEmpty())
        return false;
    return kv::showHelp(topic);
}

// The keypad flag is masked out, but F1 with Shift, Ctrl or Alt is left to others. A plain F1 is
// consumed even when the topic is empty and no help opens.
bool HandleBuilderHelpKey(QKeyEvent* e, const QString& topic) {
    if (!e || e->key() != Qt::Key_F1 || (e->modifiers() & ~Qt::KeypadModifier))
        return false;
    ShowBuilderHelp(topic);
    e->accept();
    return true;
}

// ---- the layer base ------------------------------------------------------------------------

CSymbolLayerBase::CSymbolLayerBase(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const char* helpTopic)
    : CLayerView(pane, doc, row), m_helpTopic(helpTopic) {
    m_bMenuEnabled = true;
    m_tracker.SetPane(pane);
}

CSymbolLayerBase::~CSymbolLayerBase() {
    // The pane may still hold a pointer to m_tracker, which is a member and dies with this layer.
    HideFrame();
}

int CSymbolLayerBase::DepthShift() const {
    if (!m_pDoc)
        return 0;
    const double track = m_pTrack ? m_pTrack->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    const double layer = m_pLayer ? m_pLayer->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    // Only the shift is wanted, so the window depths are passed as zero. An absent track or layer,
    // or an offset without a value, counts as 0.
    return kv::logview::ComputeLayerWindow(0, 0, track, layer, 1, docx::PixelsPerUnit(m_pDoc)).shift;
}

QPoint CSymbolLayerBase::LayerPoint(int x, int y) const {
    const int s = DepthShift();
    return IsVertical() ? QPoint(x, y - s) : QPoint(x - s, y);
}

Rect CSymbolLayerBase::PaneRect(const Rect& r) const {
    Rect out = r;
    const int s = DepthShift();
    if (IsVertical())
        out.offset(0, s);
    else
        out.offset(s, 0);
    return out;
}

double CSymbolLayerBase::DisplayDepthAt(QPoint p, double step) const {
    return docx::PixelToDepth(m_pDoc, Along(p), step);
}

double CSymbolLayerBase::MdAt(QPoint p, double step) const {
    return ConvertDepth(DisplayDepthAt(p, step), 0);
}

double CSymbolLayerBase::ShiftedMd(double md, double shift) const {
    // An unmoved edge returns its depth untouched, because the trip through display depth and back
    // could alter the last digits.
    if (shift == 0.0)
        return md;
    return ConvertDepth(ToDisplayDepth(md, 0) + shift, 0);
}

void CSymbolLayerBase::ShowFrame(const Rect& layerRect, bool handles) {
    if (!m_pPane)
        return;
    const Rect rect = PaneRect(layerRect.normalized());
    const int style = handles ? (CRectTrackerBase::dottedLine | CRectTrackerBase::resizeInside)
                              : CRectTrackerBase::dottedLine;
    const bool shown = m_pPane->ShownTracker() == &m_tracker;
    // The layer's paint puts the frame in step: a frame already where it should
    // be asks for no paint, or every paint would ask for the next one.
    if (shown && m_tracker.m_rect == rect && m_tracker.m_nStyle == style)
        return;
    // The bounds are taken while the tracker still holds its old rectangle and style; after the
    // assignments below the area to clear would be lost.
    if (shown)
        m_pPane->InvalidateOverlay(m_tracker.OverlayBounds());
    m_tracker.m_rect = rect;
    m_tracker.m_nStyle = style;
    m_pPane->ShowTracker(&m_tracker);
}

void CSymbolLayerBase::HideFrame() {
    if (m_pPane && m_pPane->ShownTracker() == &m_tracker)
        m_pPane->ShowTracker(nullptr);
}

bool CSymbolLayerBase::FrameShown() const {
    return m_pPane && m_pPane->ShownTracker() == &m_tracker;
}

bool CSymbolLayerBase::SetFrameCursor(bool hasSelection) {
    constexpr int kMkControl = 0x8;
    if (!m_pPane || !hasSelection || m_gesture == Gesture::NewSymbol || m_gesture == Gesture::Band ||
        !FrameShown() || (m_pDoc && m_pDoc->m_annotationMode))
        return false;
    // HitTest reads this flag, so it has to follow the latest Ctrl state before the call. The
    // mouse point needs no conversion: the tracker's rectangle is in pane pixels too.
    m_tracker.m_bHandlesEnabled = (m_nMouseFlags & kMkControl) != 0;
    const int hit = m_tracker.HitTest(m_ptMouse);
    if (hit == CRectTrackerBase::hitNothing)
        return false;
    m_pPane->setCursor(CursorOfHandle(hit, IsVertical()));
    return true;
}

// The result is positive even without a document or with an unset accuracy, so snapping has a
// usable step.
double CSymbolLayerBase::Step() const {
    return m_pDoc && m_pDoc->m_accuracyStep > 0 ? m_pDoc->m_accuracyStep : 0.01;
}

// The ends may come in either order and both pixels are included. Column 40 over pixels 130 and
// 100 gives x 40..60, y 100..131 in a vertical log; in a horizontal log whose layer bottom is 300
// it gives x 100..131, y 240..260.
Rect CSymbolLayerBase::ColumnBox(int column, int a, int b) const {
    constexpr int kColumn = 20;
    if (IsVertical())
        return Rect(column, std::min(a, b), column + kColumn, std::max(a, b) + 1);
    const int bottom = m_rcLayer.bottom - column;
    return Rect(std::min(a, b), bottom - kColumn, std::max(a, b) + 1, bottom);
}

// The depths may be reversed, as after dragging one edge past the other. A span that falls on a
// single pixel, say 250, still becomes 250..251, so a thin symbol keeps a visible box.
Rect CSymbolLayerBase::SpanBox(Rect r, double top, double base) const {
    const int t = PixelOfDepth(std::min(top, base)), e = PixelOfDepth(std::max(top, base));
    if (IsVertical()) {
        r.top = t;
        r.bottom = std::max(e, t + 1);
    } else {
        r.left = t;
        r.right = std::max(e, t + 1);
    }
    return r;
}

void CSymbolLayerBase::DraggedSpan(double top, double base, QPoint pt, double* newTop, double* newBase) const {
    // Both depths are snapped to the step, so the shift is a difference of snapped values: a press
    // at 1200.0 and a pointer at 1202.5 shift the grabbed edges by 2.5. A handle at the side moves
    // neither edge, and the two results are not put in order here.
    const double shift = DisplayDepthAt(pt, Step()) - m_dPressDisplay;
    const bool move = m_nGrab == CRectTrackerBase::hitMiddle;
    *newTop = move || CSymbolTracker::MovesTop(m_nGrab, IsVertical()) ? ShiftedMd(top, shift) : top;
    *newBase = move || CSymbolTracker::MovesBase(m_nGrab, IsVertical()) ? ShiftedMd(base, shift) : base;
}

Rect CSymbolLayerBase::DragRect(Gesture gesture, QPoint pt) const {
    switch (gesture) {
    case Gesture::Band: return Rect(m_ptPress.x(), m_ptPress.y(), pt.x(), pt.y()).normalized();
    // The start is kept as a depth and turned into a pixel at each call, so it stays at its place
    // in the log when the view scrolls during the drag.
    case Gesture::NewSymbol: return ColumnBox(m_nNewColumn, PixelOfDepth(m_dStart), Along(pt));
    case Gesture::MoveResize:
    case Gesture::None: break;
    }
    return {};
}

bool CSymbolLayerBase::ShowDragFrame() {
    const int state = m_pPane ? m_pPane->m_mouseLeft.m_state : CMouseTracking::Idle;
    if (m_gesture == Gesture::None || (state != CMouseTracking::Pressed && state != CMouseTracking::Dragging))
        return false;
    // The last mouse point serves here, so a repaint without a new mouse event can restore the
    // drag's frame.
    ShowFrame(DragRect(m_gesture, LayerPoint(m_ptMouse.x(), m_ptMouse.y())), m_gesture == Gesture::MoveResize);
    return true;
}

void CSymbolLayerBase::ShowRestingFrame(const Rect* selected) {
    // A selection takes precedence over a pending new symbol; a negative column means that no
    // start has been set yet.
    if (selected) {
        ShowFrame(*selected, true);
    } else if (m_gesture == Gesture::NewSymbol && m_nNewColumn >= 0) {
        // A one-pixel mark where the new symbol starts.
        const int a = PixelOfDepth(m_dStart);
        ShowFrame(ColumnBox(m_nNewColumn, a, a), false);
    } else {
        HideFrame();
    }
}

void CSymbolLayerBase::TrackMouse(int flags, int x, int y, bool editing) {
    constexpr int kMkLButton = 0x1;
    m_nMouseFlags = flags;
    m_ptMouse = QPoint(x, y);
    if (m_gesture != Gesture::None && (flags & kMkLButton) && editing)
        ShowFrame(DragRect(m_gesture, LayerPoint(x, y)), m_gesture == Gesture::MoveResize);
    // The flags and the point are stored above because SetFrameCursor works from them. The pane's
    // cursor is reset only while editing, so a layer not being edited leaves it alone.
    if (!OnLayerSetCursor() && m_pPane && editing)
        m_pPane->unsetCursor();
}

bool CSymbolLayerBase::BeginPress(int flags, int x, int y) {
    constexpr int kMkShift = 0x4;
    m_nMouseFlags = flags;
    m_ptMouse = QPoint(x, y);
    m_gesture = Gesture::None;
    m_nGrab = CRectTrackerBase::hitNothing;
    m_ptPress = LayerPoint(x, y);
    // DraggedSpan snaps with the same step, so a press released in place gives a shift of exactly
    // 0 and the depths stay unchanged.
    m_dPressDisplay = DisplayDepthAt(m_ptPress, Step());
    if (!(flags & kMkShift))
        return false;
    m_gesture = Gesture::Band;
    ShowFrame(Rect(m_ptPress.x(), m_ptPress.y(), m_ptPress.x() + 1, m_ptPress.y() + 1), false);
    return true;
}

void CSymbolLayerBase::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

// On a screen pass nothing is drawn and the line counter is left as it is.
void CSymbolLayerBase::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

bool CSymbolLayerBase::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QLatin1String(m_helpTopic));
}

bool CSymbolLayerBase::ShowContextMenu(int flags, int x, int y) {
    m_ptMenu = QPoint(x, y);
    return CLayerView::ShowContextMenu(flags, x, y);
}

// Takes a measured depth and gives a layer pixel without the depth shift; PaneRect adds that for
// whatever is shown on the pane.
int CSymbolLayerBase::PixelOfDepth(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

CSymbolLayerBase::Paint CSymbolLayerBase::PaintSettings() const {
    Paint p;
    p.scale = docx::LogScale(m_pDoc);
    p.colourMode = docx::ColorMode(m_pDoc);
    p.arrowed = ArrowedSubintervals(m_pDictionary);
    p.step = RepeatStep(m_pDictionary, docx::Units(m_pDoc) == QLatin1String("M"), p.scale, docx::PixelsPerUnit(m_pDoc));
    return p;
}

Rect CSymbolLayerBase::SymbolBand(const Rect& clip, const Rect& box) const {
    Rect band = clip.intersected(box);
    const Rect layer = GetLayerRect();
    if (IsVertical()) {
        band.left = layer.left;
        band.right = layer.right;
    } else {
        band.top = layer.top;
        band.bottom = layer.bottom;
    }
    return band;
}

void CSymbolLayerBase::PaintSymbol(DC& dc, CSymbol& symbol, const Rect& box, const Rect& band, bool whole,
                                   int abundance, bool boxFill, const Paint& p) {
    // The picture is kept with the colour it was made in: a page of one
    // symbol at one abundance renders it once, not at every occurrence.
    const bool recoloured = !p.arrowed && !boxFill && abundance != 0;
    const ColorRef colour = recoloured ? AbundanceSymbolColor(abundance) : ColorRef(0);
    symbol.PrepareAs(dc, p.scale, p.colourMode, recoloured ? &colour : nullptr);
    if (p.arrowed) {
        SymbolDrawSettings& settings = symbolDrawSettings();
        settings.abundance = abundance;
        symbol.DrawCentered(dc, box, band, whole, HeaderHeight(), p.scale, IsVertical(), 0, p.colourMode);
        // The settings object is shared, so an abundance left in it would carry over into later
        // drawing.
        settings.abundance = 0;
    } else {
        if (boxFill) {
            ColorRef fill = 0;
            if (AbundanceBoxColor(abundance, &fill))
                dc.fillSolidRect(box.intersected(band), fill);
        }
        // Drawn after the fill, which would otherwise cover it.
        symbol.DrawRepeated(dc, box, band, p.scale, p.step, IsVertical(), 0, p.colourMode, false, true);
    }
    // Pairs with PrepareAs above on both branches; an early return between them would skip it.
    symbol.PreparePlain(dc);
}

void CSymbolLayerBase::AddSymbolMenuItems(std::vector<LayerMenuItem>& menu, const QString& title,
                                          const QStringList& favourites, int type, int base) const {
    constexpr int kMenuScale = 240;
    LayerMenuItem popup{0, title, false, {}};
    // A command less the base is the index in the favourites list. From base 220 the numbers
    // 220..309 hold 90 entries, and further ones are dropped so that none runs into the abundance
    // commands.
    for (int i = 0; i < favourites.size() && base + i < kAbundanceCommand; ++i) {
        const QString& e = favourites[i];
        // The items after one without a symbol keep their numbers.
        CSymbol* symbol = FavouriteMenuSymbol(m_pDictionary, type, e);
        if (!symbol)
            continue;
        // The label is the text after the colon. A bare short form has no colon, so indexOf gives
        // -1 and mid(0) keeps the whole entry.
        LayerMenuItem item{base + i, e.mid(e.indexOf(QLatin1Char(':')) + 1), false, {}};
        item.picture = kv::SymbolMenuPicture(*symbol, kMenuScale);
        popup.children.push_back(std::move(item));
    }
    if (!popup.children.empty())
        menu.push_back(popup);
    LayerMenuItem abundance{0, QStringLiteral("Abundance"), false, {}};
    abundance.children.push_back({kAbundanceCommand, QStringLiteral("None"), false, {}});
    // The command less 310 is the abundance code: None is 310, "Trace" 311 and "Abundant" 314. The
    // order of AbundanceWords must therefore stay the code order.
    for (int i = 0; i < AbundanceWords().size(); ++i)
        abundance.children.push_back({kAbundanceCommand + 1 + i, AbundanceWords().at(i), false, {}});
    menu.push_back(abundance);
    menu.push_back({210, QStringLiteral("Delete"), false, {}});
}

int CSymbolLayerBase::RowOffsetAt(int y) const {
    constexpr int kRow = 20;
    const int height = m_rcLayer.bottom - m_rcLayer.top;
    // Matches ColumnBox, whose lower edge is exclusive: with the bottom at 300, y 280 gives 19 /
    // 20 = 0 and row 0, while y 279 gives row 20. A point at or below the bottom edge falls into
    // row 0.
    int row = ((std::max(m_rcLayer.bottom - y, 1) - 1) / kRow) * kRow;
    if (row + kRow > height)
        row = std::max(0, ((height - kRow) / kRow) * kRow);
    return row;
}

} // namespace kv::symlayers
