/*
 * Lets the user drag, resize or rubber-band a rectangle on a log pane. Track or TrackRubberBand
 * saves the start rectangle, registers with the pane and calls OnBegin; each mouse move then
 * rebuilds the rectangle from that start, passes it through AdjustRect and repaints the overlay,
 * until OnButtonUp or Cancel calls OnEnd, leaves the pane and reports through onFinished.
 * Subclasses change the result in the hooks: some undo changes that are too small, others lock
 * axes, snap to pixel steps or clamp to limits. Several of them also write depths to the
 * document's read-outs. The saved start, the current rectangle and, for the snapping trackers, the
 * last accepted rectangle are the state these steps share.
 */
#include "logview/rect_tracker.h"

#include "app/kelvane_doc.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QPainter>

#include <cmath>

using namespace kv;

CRectTrackerBase::CRectTrackerBase() {
    // The platform's in-place border width sets the handle size.
    m_nHandleSize = profile().readInt(QStringLiteral("windows"), QStringLiteral("oleinplaceborderwidth"), 4);
    // A zero or negative setting would give handles that can be neither drawn nor hit.
    if (m_nHandleSize < 1)
        m_nHandleSize = 4;
    // Twice the handle size leaves room for two corner handles side by side on an edge: 4 gives a
    // minimum of 8 by 8.
    m_sizeMin = QPoint(2 * m_nHandleSize, 2 * m_nHandleSize);
}

CRectTrackerBase::CRectTrackerBase(const Rect& rect, int style) : CRectTrackerBase() {
    m_rect = rect;
    m_nStyle = style;
}

CRectTrackerBase::~CRectTrackerBase() {
    // A tracker destroyed in mid-drag must leave the pane, which was given a raw pointer to it in
    // BeginTracking.
    if (m_pane)
        m_pane->EndTracking(this);
}

// Bit n stands for handle code n. Corners stay at any size, while edge handles go once they would
// crowd the corners. With a handle size of 4, a width of 16 gives 16 - 12 = 4, below 5, so top and
// bottom (bits 4 and 6, 0x50) drop out; a width of 17 keeps them. Height does the same for right
// and left (0xA0).
int CRectTrackerBase::GetHandleMask() const {
    int mask = 0xFF;
    const Rect r = m_rect.normalized();
    if (r.width() - 3 * m_nHandleSize < 5)
        mask &= ~0x50;
    if (r.height() - 3 * m_nHandleSize < 5)
        mask &= ~0xA0;
    return mask;
}

Rect CRectTrackerBase::handleRect(int handle) const {
    const Rect r = m_rect.normalized();
    const int s = m_nHandleSize;
    int x = 0, y = 0;
    const int cx = (r.left + r.right) / 2 - s / 2, cy = (r.top + r.bottom) / 2 - s / 2;
    // Outside handles touch the rectangle's edge from without, inside ones lie within it. With
    // left 100, right 200 and size 4, the left handle starts at 96 or 100 and the right one at 200
    // or 196.
    const bool outside = (m_nStyle & resizeOutside) != 0;
    const int l = outside ? r.left - s : r.left, t = outside ? r.top - s : r.top;
    const int rr = outside ? r.right : r.right - s, b = outside ? r.bottom : r.bottom - s;
    switch (handle) {
    case hitTopLeft: x = l; y = t; break;
    case hitTopRight: x = rr; y = t; break;
    case hitBottomRight: x = rr; y = b; break;
    case hitBottomLeft: x = l; y = b; break;
    case hitTop: x = cx; y = t; break;
    case hitRight: x = rr; y = cy; break;
    case hitBottom: x = cx; y = b; break;
    case hitLeft: x = l; y = cy; break;
    default: return {};
    }
    return Rect(x, y, x + s, y + s);
}

int CRectTrackerBase::HitTest(QPoint p) const {
    const Rect r = m_rect.normalized();
    Rect outer = r;
    // Outside handles and the hatched border lie beyond the rectangle, so the early rejection has
    // to use the larger area.
    if (m_nStyle & (resizeOutside | hatchedBorder))
        outer.inflate(m_nHandleSize, m_nHandleSize);
    if (!outer.contains(p.x(), p.y()))
        return hitNothing;
    if (m_nStyle & (resizeInside | resizeOutside)) {
        // Handles are tested before the middle because inside handles overlap it, and the mask
        // keeps a handle that is not drawn from being hit. The lowest code wins where two overlap,
        // so corners come before edges.
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if ((mask & (1 << h)) && handleRect(h).contains(p.x(), p.y()))
                return h;
    }
    Rect inner = r;
    if (!(m_nStyle & hatchedBorder))
        inner.inflate(1, 1);
    // With a hatched border the whole inflated area moves the rectangle. Otherwise one pixel
    // around it is tolerated, and a point in the outer ring beyond that, between the outside
    // handles, hits nothing.
    return (m_nStyle & hatchedBorder) ? hitMiddle : (inner.contains(p.x(), p.y()) ? hitMiddle : hitNothing);
}

Qt::CursorShape CRectTrackerBase::CursorFor(int hit) {
    switch (hit) {
    case hitTopLeft:
    case hitBottomRight: return Qt::SizeFDiagCursor;
    case hitTopRight:
    case hitBottomLeft: return Qt::SizeBDiagCursor;
    case hitTop:
    case hitBottom: return Qt::SizeVerCursor;
    case hitLeft:
    case hitRight: return Qt::SizeHorCursor;
    case hitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

bool CRectTrackerBase::Track(CPaneView* pane, int x, int y, bool allowInvert) {
    const int hit = HitTest(QPoint(x, y));
    // The pane runs one tracker at a time, so a second start is refused before any state changes.
    if (hit < 0 || !pane || pane->ActiveTracker())
        return false;
    m_bAllowInvert = allowInvert;
    m_handle = hit;
    m_start = m_rect;
    m_press = QPoint(x, y);
    m_bCancelled = false;
    // The pane pointer marks the tracker as running, and it must be set before OnBegin because the
    // overrides reach the pane through it.
    m_pane = pane;
    pane->BeginTracking(this);
    OnBegin();
    return true;
}

bool CRectTrackerBase::TrackRubberBand(CPaneView* pane, int x, int y, bool allowInvert) {
    if (!pane || pane->ActiveTracker())
        return false;
    // No hit test is made here: the rectangle is replaced by the starting band, which is also what
    // Cancel brings back.
    m_rect = RubberBandStart(x, y);
    m_bAllowInvert = allowInvert;
    m_handle = hitBottomRight;
    m_start = m_rect;
    m_press = QPoint(x, y);
    m_bCancelled = false;
    m_pane = pane;
    pane->BeginTracking(this);
    OnBegin();
    return true;
}

// Compares absolute sizes, so a rectangle dragged well past its opposite edge stays inverted,
// while one that is too thin is pushed to the positive side. With a minimum of 8, left 100 and
// right 97 on the right handle, the width of -3 is too small and right becomes 108. The edge
// opposite the handle stays put.
void CRectTrackerBase::AdjustRect(int handle, Rect& r) {
    if (handle == hitMiddle)
        return;
    // The minimum size, on the side of the handle being dragged.
    const bool invert = m_bAllowInvert;
    if (!invert || std::abs(r.width()) < m_sizeMin.x()) {
        if (std::abs(r.width()) < m_sizeMin.x() && handle != hitTop && handle != hitBottom) {
            if (handle == hitTopLeft || handle == hitBottomLeft || handle == hitLeft)
                r.left = r.right - m_sizeMin.x();
            else
                r.right = r.left + m_sizeMin.x();
        }
    }
    if (!invert || std::abs(r.height()) < m_sizeMin.y()) {
        if (std::abs(r.height()) < m_sizeMin.y() && handle != hitLeft && handle != hitRight) {
            if (handle == hitTopLeft || handle == hitTopRight || handle == hitTop)
                r.top = r.bottom - m_sizeMin.y();
            else
                r.bottom = r.top + m_sizeMin.y();
        }
    }
}

void CRectTrackerBase::OnMouseMove(int x, int y) {
    if (!m_pane)
        return;
    // The offset is the total since the press, applied to the start rectangle. Snapping or
    // clamping in one event therefore does not build up as drift in the next.
    const int dx = x - m_press.x(), dy = y - m_press.y();
    Rect r = m_start;
    switch (EdgeHandle(m_handle)) {
    case hitMiddle: r.offset(dx, dy); break;
    case hitTopLeft: r.left += dx; r.top += dy; break;
    case hitTopRight: r.right += dx; r.top += dy; break;
    case hitBottomRight: r.right += dx; r.bottom += dy; break;
    case hitBottomLeft: r.left += dx; r.bottom += dy; break;
    case hitTop: r.top += dy; break;
    case hitRight: r.right += dx; break;
    case hitBottom: r.bottom += dy; break;
    case hitLeft: r.left += dx; break;
    default: return;
    }
    // The hook receives the handle as it was hit, not the one mapped by EdgeHandle, so an override
    // that needs the mapping must apply it itself.
    AdjustRect(m_handle, r);
    // Locked edges come from the current rectangle and are put back after AdjustRect, so the lock
    // overrides whatever the hook did on that axis.
    if (IsHorizontalLocked()) {
        r.left = m_rect.left;
        r.right = m_rect.right;
    }
    if (IsVerticalLocked()) {
        r.top = m_rect.top;
        r.bottom = m_rect.bottom;
    }
    if (r == m_rect)
        return;
    const Rect old = m_rect;
    // Taken before the rectangle changes, since this area must be repainted to erase the old
    // overlay.
    const Rect oldBounds = OverlayBounds();
    m_rect = r;
    OnChangedRect(old);
    m_pane->InvalidateOverlay(oldBounds);
    // OnChangedRect may have put the old rectangle back, so acceptance is decided by a second
    // comparison.
    if (!(m_rect == old)) {
        OnRectAccepted(old);
        m_pane->InvalidateOverlay(OverlayBounds());
    }
}

void CRectTrackerBase::OnButtonUp(int x, int y) {
    if (!m_pane)
        return;
    // The release point counts as a last move, so the final rectangle does not depend on an
    // earlier move event having reached it.
    OnMouseMove(x, y);
    CPaneView* pane = m_pane;
    pane->InvalidateOverlay(OverlayBounds());
    // OnEnd runs while the pane pointer is still set, because the overrides use it. The pointer is
    // cleared before EndTracking and onFinished, so IsTracking is already false when they run.
    OnEnd();
    m_pane = nullptr;
    pane->EndTracking(this);
    if (onFinished)
        onFinished(!(m_rect == m_start));
}

void CRectTrackerBase::Cancel() {
    if (!m_pane)
        return;
    CPaneView* pane = m_pane;
    // The dragged rectangle's area is invalidated before the start rectangle returns; afterwards
    // its bounds would no longer be known.
    pane->InvalidateOverlay(OverlayBounds());
    m_bCancelled = true;
    m_rect = m_start;
    OnEnd();
    m_pane = nullptr;
    pane->EndTracking(this);
    if (onFinished)
        onFinished(false);
}

Rect CRectTrackerBase::OverlayBounds() const {
    Rect r = m_rect.normalized();
    // Covers handles drawn outside the edge plus two spare pixels. With a handle size of 4, an
    // edge at 50 extends the repaint area to 56.
    r.inflate(m_nHandleSize + 2, m_nHandleSize + 2);
    return r;
}

void CRectTrackerBase::DrawOverlay(QPainter& painter) const {
    if (!DrawAllowed())
        return;
    const Rect r = m_rect.normalized();
    QPen pen(Qt::black);
    pen.setStyle((m_nStyle & solidLine) ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes drawRect cover one pixel more than the given width and height, hence
    // the minus one.
    painter.drawRect(QRect(r.left, r.top, std::max(0, r.width() - 1), std::max(0, r.height() - 1)));
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if (mask & (1 << h))
                painter.fillRect(handleRect(h).toQRect(), HandleColor());
    }
}

// ---- the depth-snapping tracker ---------------------------------------------------

Rect CKVRectTracker::RubberBandStart(int x, int y) const {
    // With m_rectFixed set, the band starts with zero height but already reaches from the press
    // point to the fixed right edge.
    if (m_rectFixed.isEmpty())
        return CRectTrackerBase::RubberBandStart(x, y);
    return Rect(x, y, m_rectFixed.right, y);
}

void CKVRectTracker::AdjustRect(int handle, Rect& r) {
    // The minimum size is applied first and the bound last, so the bound wins. With a minimum of
    // 8, left 95 and right 98 on the right handle, right becomes 103, and a bound ending at 100
    // cuts the width to 5.
    CRectTrackerBase::AdjustRect(handle, r);
    if (m_rectBound.isEmpty())
        return;
    const Rect b = m_rectBound.normalized();
    if (handle == hitMiddle) {
        // The whole rectangle moves back inside, as far as it fits.
        r.offset(std::max(0, b.left - std::min(r.left, r.right)), std::max(0, b.top - std::min(r.top, r.bottom)));
        // This second shift sees the result of the first, so a rectangle larger than the bound
        // ends flush with its right and bottom. In a bound of 0 to 100, -10 to 110 first becomes 0
        // to 120, then -20 to 100.
        r.offset(std::min(0, b.right - std::max(r.left, r.right)), std::min(0, b.bottom - std::max(r.top, r.bottom)));
        return;
    }
    r.left = std::clamp(r.left, b.left, b.right);
    r.right = std::clamp(r.right, b.left, b.right);
    r.top = std::clamp(r.top, b.top, b.bottom);
    r.bottom = std::clamp(r.bottom, b.top, b.bottom);
}

void CKVRectTracker::OnBegin() {
    if (!m_pane)
        return;
    m_pane->m_mouseLeft.SetDragging();
    // Keeps the pointer's height within the rectangle, so that a move can report the depth under
    // the pointer instead of the one at the top edge.
    m_nGrabOffset = m_press.y() - m_rect.top;
    if (m_pDoc)
        logview::docx::SetStatusHold(m_pDoc, true);
}

void CKVRectTracker::OnEnd() {
    if (!m_pane)
        return;
    m_pane->m_mouseLeft.SetIdle();
    if (m_pDoc) {
        logview::docx::SetStatusText2(m_pDoc, QString());
        logview::docx::SetStatusHold(m_pDoc, false);
    }
}

void CKVRectTracker::OnChangedRect(const Rect& old) {
    if (!m_pDoc)
        return;
    m_bDrawAllowed = true;
    // Measured from where the drag started, not from the last rectangle
    // shown: small mouse steps that each fall short of the accuracy step
    // still add up, and the button comes up where the user let go.
    const double step = logview::docx::AccuracyStep(m_pDoc);
    // Only the change in height is measured, carried over to the start's top edge. Dragging the
    // top down by 6 gives dTop 6 and dBottom 0, so the depth 6 pixels above the start top is
    // compared with that at the start top. A move shifts both edges and is let through by
    // bothMoved.
    const int dTop = m_rect.top - m_start.top, dBottom = m_rect.bottom - m_start.bottom;
    const double a = logview::docx::PixelToDepth(m_pDoc, m_start.top + dBottom - dTop, 0.01);
    const double b = logview::docx::PixelToDepth(m_pDoc, m_start.top, step);
    const bool bothMoved = dTop != 0 && dBottom != 0;
    if (std::fabs(a - b) < step && !bothMoved) {
        m_rect = m_start;
        // The overlay is hidden when the rectangle was already at its start, but it stays on for
        // the event that snaps back, so the start position is drawn once more.
        m_bDrawAllowed = !(old == m_start);
    }
}

void CKVRectTracker::OnRectAccepted(const Rect& old) {
    if (!m_pane)
        return;
    if (m_handle == hitMiddle)
        m_pane->UpdateDragStatus(m_rect.left, m_rect.top + m_nGrabOffset);
    else if (m_rect.top != old.top)
        m_pane->UpdateDragStatus(m_rect.left, m_rect.top);
    else if (m_rect.bottom != old.bottom)
        m_pane->UpdateDragStatus(m_rect.left, m_rect.bottom);
}

// ---- the pane's tracker --------------------------------------------------------------

void CMyTracker::OnBegin() {
    if (m_pane) {
        m_pane->m_nTrackingState = 4;
        int off = m_press.y() - m_rect.top;
        // An offset smaller than the dead zone counts as a press exactly on the top edge: with a
        // dead zone of 3, an offset of 2 becomes 0 and 3 is kept.
        if (std::abs(off) < m_nDeadZone)
            off = 0;
        m_pressOffset = QPoint(0, off);
    }
    m_last = m_rect;
}

void CMyTracker::OnEnd() {
    if (m_pane) {
        m_pane->m_nTrackingState = 0;
        if (CKelvaneDoc* doc = m_pane->GetDocument())
            logview::docx::SetStatusText2(doc, QString());
    }
}

void CMyTracker::AdjustRect(int handle, Rect& r) {
    // The locks come before the minimum size, which can still widen a locked axis: a rubber band
    // starts with zero width and, locked in X with a minimum of 8, becomes 8 wide.
    if (m_bLockX) {
        r.left = m_start.left;
        r.right = m_start.right;
    }
    if (m_bLockY) {
        r.top = m_start.top;
        r.bottom = m_start.bottom;
    }
    CRectTrackerBase::AdjustRect(handle, r);
}

void CMyTracker::OnRectAccepted(const Rect& old) {
    if (!m_pane)
        return;
    // A move reports the rectangle's top plus the press offset, while a resize reports the edge
    // that changed, with the top checked first.
    if (m_handle == hitMiddle)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.top + m_pressOffset.y());
    else if (m_rect.top != old.top)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.top);
    else if (m_rect.bottom != old.bottom)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.bottom);
}

// ---- the layer items' trackers ------------------------------------------------------------

int CExtRectTrackerParent::HitTest(QPoint p) const {
    const Rect r = m_rect.normalized();
    // The area is not inflated here, so only handles inside the rectangle can be hit. They depend
    // on the enable flag, not on the resize style bits.
    if (!r.contains(p.x(), p.y()))
        return hitNothing;
    if (m_bHandlesEnabled) {
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if ((mask & (1 << h)) && handleRect(h).contains(p.x(), p.y()))
                return h;
    }
    return hitMiddle;
}

// In horizontal-only mode corners act as their side edge, and a drag in the middle moves the left
// edge alone instead of the whole rectangle.
int CExtRectTrackerParent::EdgeHandle(int handle) const {
    if (!m_bHorizontalOnly)
        return handle;
    switch (handle) {
    case hitTopLeft:
    case hitBottomLeft:
    case hitMiddle: return hitLeft;
    case hitTopRight:
    case hitBottomRight: return hitRight;
    default: return handle;
    }
}

void CExtRectTrackerParent::OnBegin() {
    // The tracker owns the second read-out text until it ends.
    if (m_pDoc)
        m_pDoc->m_statusHold = true;
}

void CExtRectTrackerParent::OnEnd() {
    if (m_pane)
        m_pane->m_nTrackingState = 0;
    if (m_pDoc) {
        m_pDoc->m_readOutText2.clear();
        m_pDoc->m_statusHold = false;
    }
}

Rect CExtRectTrackerParent::DrawClip() const {
    Rect clip = m_rectClip;
    if (clip.isEmpty() && m_pane)
        clip = Rect(0, 0, m_pane->width(), m_pane->height());
    const int header = m_pDoc ? m_pDoc->m_headerHeight : 0;
    const bool vertical = !m_pDoc || m_pDoc->m_isVertical;
    // The header strip runs along the top of a vertical log and along the left of a horizontal
    // one. Without a document the log counts as vertical with no header.
    if (vertical && clip.top < header)
        clip.top = header;
    if (!vertical && clip.left < header)
        clip.left = header;
    return clip;
}

void CExtRectTrackerParent::DrawOverlay(QPainter& painter) const {
    if (!DrawAllowed())
        return;
    const Rect clip = DrawClip();
    if (clip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(clip.toQRect());
    const Rect r = m_rect.normalized();
    if (m_nStyle & hatchedBorder) {
        // The hatched border of the drag rectangle: the handle size less one, at least one pixel.
        const int w = std::max(1, m_nHandleSize - 1);
        QBrush hatch(Qt::black, Qt::BDiagPattern);
        const QRect q = r.toQRect();
        painter.fillRect(QRect(q.left(), q.top(), q.width(), w), hatch);
        // QRect::bottom is the last row inside, so one is added: for top 0, height 20 and a strip
        // of 3, the strip starts at 17 and fills rows 17 to 19.
        painter.fillRect(QRect(q.left(), q.bottom() - w + 1, q.width(), w), hatch);
        painter.fillRect(QRect(q.left(), q.top(), w, q.height()), hatch);
        painter.fillRect(QRect(q.right() - w + 1, q.top(), w, q.height()), hatch);
    } else {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(r.left, r.top, std::max(0, r.width() - 1), std::max(0, r.height() - 1)));
    }
    painter.restore();
}

void CExtRectTracker::SetDepthRange(CKelvaneDoc* doc, int depthSize, int crossSize, bool depthLimit,
                                    const Rect& clip) {
    // The document must be set first, because vertical() reads the orientation from it to decide
    // which axis gets the depth step.
    m_pDoc = doc;
    if (vertical()) {
        m_nStepY = depthSize;
        m_nStepX = crossSize;
        m_sizeMin = QPoint(crossSize, depthSize);
    } else {
        m_nStepX = depthSize;
        m_nStepY = crossSize;
        m_sizeMin = QPoint(depthSize, crossSize);
    }
    m_bDepthLimit = depthLimit;
    m_rectClip = clip;
}

// Clears the rectangles, the mode and the handle switch; the document, steps, limits and clip stay
// for the next drag.
void CExtRectTracker::Reset() {
    m_bCancelled = false;
    m_nMode = 0;
    m_bHandlesEnabled = false;
    m_rect = Rect();
    m_rectLast = Rect();
}

bool CExtRectTracker::vertical() const {
    return !m_pDoc || m_pDoc->m_isVertical;
}

void CExtRectTracker::OnBegin() {
    CExtRectTrackerParent::OnBegin();
    m_bClamped = false;
    // Steps count from where the drag started.
    m_rectLast = m_start.isEmpty() ? Rect() : m_start;
}

// The edge moved by the whole number of steps it was dragged, truncated toward zero.
static int snapEdge(int edge, int accepted, int step) {
    if (step <= 1)
        return edge;
    // Integer division drops the remainder, so an edge holds until it is a full step away from its
    // accepted place. From 100 with step 10, 109 stays at 100 and 112 gives 110; going back, 105
    // still gives 110 and only 100 returns to 100.
    const int n = (edge - accepted) / step;
    return accepted + n * step;
}

void CExtRectTracker::AdjustRect(int handle, Rect& r) {
    // With snapping off the rectangle passes unchanged, without minimum size or depth limits, and
    // only the depths are read out.
    if (!m_bSnap) {
        ShowTrackedDepths(r);
        return;
    }
    handle = EdgeHandle(handle);
    const bool vert = vertical();
    const int stepY = m_nStepY <= 0 ? 1 : m_nStepY;
    const int stepX = m_nStepX <= 0 ? 1 : m_nStepX;
    // The width across the depth axis never exceeds the cross step.
    if (vert && r.width() > stepX)
        r.right = r.left + stepX;
    if (!vert && r.height() > stepY)
        r.bottom = r.top + stepY;
    CRectTrackerBase::AdjustRect(handle, r);
    // A drag that began with an empty rectangle has no accepted position yet, so its first
    // adjusted rectangle becomes the origin for the steps.
    if (m_rectLast.isEmpty())
        m_rectLast = r;
    const Rect last = m_rectLast;
    // With a mode set, a rectangle whose top rises above the accepted one is treated as a
    // top-right resize, even when the middle is being dragged. This also selects the resize branch
    // of the depth limits below.
    if (m_nMode && !(r == last) && r.top < last.top)
        handle = hitTopRight;

    if (handle == hitMiddle) {
        // The size is taken before snapping, and the far edges are rebuilt from it, so a move does
        // not stretch the rectangle.
        const int h = r.height(), w = r.width();
        r.top = snapEdge(r.top, last.top, stepY);
        r.bottom = r.top + h;
        const int dx = r.left - last.left;
        int moveX = 0;
        // Sideways the rectangle jumps one step at most per event, once it is past half of it:
        // with a step of 50, a shift of 25 does nothing and 26 moves it by 50. The next event
        // measures from the new place.
        if (2 * std::abs(dx) > stepX)
            moveX = dx < 0 ? -stepX : stepX;
        r.left = last.left + moveX;
        r.right = r.left + w;
        if (!m_rectClip.isEmpty()) {
            if (vert) {
                // Past the right of the clip the rectangle returns to its last column; past the
                // left it is pinned to the clip's edge.
                if (r.right > m_rectClip.right) {
                    r.left = last.left;
                    r.right = last.left + stepX;
                } else if (r.left < m_rectClip.left) {
                    r.left = m_rectClip.left;
                    r.right = m_rectClip.left + m_sizeMin.x();
                }
            } else {
                if (r.top < m_rectClip.top) {
                    r.top = m_rectClip.top;
                    r.bottom = r.top + stepY;
                } else if (r.bottom > m_rectClip.bottom) {
                    r.bottom = m_rectClip.bottom;
                    r.top = r.bottom - stepY;
                }
            }
        }
    } else {
        // A resize snaps the edges along the depth axis; the cross lock keeps the others.
        const bool first = vert ? (handle == hitTopLeft || handle == hitTopRight || handle == hitTop)
                                : (handle == hitTopLeft || handle == hitBottomLeft || handle == hitLeft);
        const bool second = vert ? (handle == hitBottomRight || handle == hitBottomLeft || handle == hitBottom)
                                 : (handle == hitTopRight || handle == hitBottomRight || handle == hitRight);
        const int step = vert ? stepY : stepX;
        // Only the dragged end is snapped, so the opposite end keeps its exact pixel even when it
        // lies off the step grid.
        if (first)
            (vert ? r.top : r.left) = snapEdge(vert ? r.top : r.left, vert ? last.top : last.left, step);
        if (second)
            (vert ? r.bottom : r.right) = snapEdge(vert ? r.bottom : r.right, vert ? last.bottom : last.right, step);
        if (m_bCrossLock && vert) {
            r.left = last.left;
            r.right = last.right;
        } else if (m_bCrossLock) {
            r.top = last.top;
            r.bottom = last.bottom;
        }
    }
    // Stored before the depth limits are applied, so clamping does not shift the step grid. With
    // step 10, an accepted edge at 110 and a limit of 105, 105 is shown, yet going back to 100
    // still lands on 100.
    m_rectLast = r;

    if (m_bDepthLimit) {
        // Along the depth axis: a move slides back inside, a resize stops at the limit.
        const int lo = std::min(m_nLowLimit, m_nHighLimit), hi = std::max(m_nLowLimit, m_nHighLimit);
        int& a = vert ? r.top : r.left;
        int& b = vert ? r.bottom : r.right;
        const int minSize = vert ? m_sizeMin.y() : m_sizeMin.x();
        m_bClamped = false;
        if (handle == hitMiddle) {
            const int size = b - a;
            // The low limit is tested first, so a rectangle longer than the range starts at it and
            // reaches past the high one.
            if (a < lo) {
                a = lo;
                b = lo + size;
                m_bClamped = true;
            } else if (b > hi) {
                b = hi;
                a = hi - size;
                m_bClamped = true;
            }
        } else {
            if (a < lo) {
                a = lo;
                m_bClamped = true;
            }
            if (b > hi) {
                b = hi;
                m_bClamped = true;
            }
            // Clamping can leave less than the minimum size, and the rectangle then grows away
            // from the limit. With limits 0 and 100 and a minimum of 10, 96 to 100 becomes 90 to
            // 100, and 0 to 4 becomes 0 to 10.
            if (b - a < minSize) {
                if (a == lo)
                    b = a + minSize;
                else
                    a = b - minSize;
            }
        }
    }
    // The new rectangle is passed along because m_rect still holds the old one until AdjustRect
    // returns.
    if (m_pane)
        ShowTrackedDepths(r);
}

void CExtRectTracker::sendOwnerMouseMove(int x, int y) {
    // Gives the pane's own handler the position of a tracked edge instead of the pointer's, so
    // what it shows follows the snapped rectangle.
    if (m_pane)
        m_pane->OnMouseMove(0, x, y);
}

void CExtRectTracker::ShowTrackedDepths(const Rect& r) {
    if (!m_pDoc)
        return;
    CKelvaneDoc& doc = *m_pDoc;
    const double step = doc.m_accuracyStep;
    // The cursor and press depths at the edge where depths start, the drag depth at the other.
    const bool vert = vertical();
    const double first = doc.PixelToDepth(vert ? r.top : r.left, step);
    doc.m_cursorDepth.SetValue(first);
    doc.m_pressDepth.SetValue(first);
    doc.m_dragDepth.SetValue(doc.PixelToDepth(vert ? r.bottom : r.right, step));
    if (vert) {
        AppMessageBox(QStringLiteral("top (") + doc.m_pressDepth.GetText() + QStringLiteral(" - ") +
                          doc.m_dragDepth.GetText() + QStringLiteral(")") +
                          QStringLiteral(" [based on current mouse accuracy of ") + QString::number(step) +
                          QStringLiteral("]"),
                      mb::Ok);
        doc.m_readOutText2 = doc.m_pressDepth.GetText();
        sendOwnerMouseMove(0, r.bottom);
    } else {
        doc.m_readOutText = doc.m_dragDepth.GetText();
        doc.m_readOutText2 = doc.m_pressDepth.GetText();
        sendOwnerMouseMove(m_bHorizontalOnly && m_bLeftHandle ? r.left : r.right, r.bottom);
    }
}

void CExtRectTrackerBits::ShowTrackedDepths(const Rect& r) {
    if (m_bHorizontalOnly) {
        CExtRectTracker::ShowTrackedDepths(r);
        return;
    }
    if (!m_pDoc)
        return;
    // Only the chosen edge is followed. The press depth is set from it in a horizontal log alone,
    // since in a vertical one an x position is not a depth.
    const int edge = m_bLeftEdge ? r.left : r.right;
    if (!vertical())
        m_pDoc->m_pressDepth.SetValue(m_pDoc->PixelToDepth(edge, m_pDoc->m_accuracyStep));
    sendOwnerMouseMove(vertical() ? 0 : edge, r.bottom + 10);
}

// ---- the depth range tracker ---------------------------------------------------------

void CExtRectTrackerVisualRange::OnBegin() {
    // Both rectangles get the fixed edges: moves are built from m_start and compared with m_rect.
    // This must precede the base OnBegin, which copies m_start as the origin for snapping.
    m_rect.left = m_start.left = m_nFixedLeft;
    m_rect.right = m_start.right = m_nFixedRight;
    CExtRectTracker::OnBegin();
}

void CExtRectTrackerVisualRange::AdjustRect(int handle, Rect& r) {
    // The fixed edges go back before the rectangle is drawn again.
    r.left = m_nFixedLeft;
    r.right = m_nFixedRight;
    CExtRectTracker::AdjustRect(handle, r);
    // The base call can cap the width at the cross step or pull the rectangle into the clip, so
    // the fixed edges are restored a second time.
    r.left = m_nFixedLeft;
    r.right = m_nFixedRight;
}

void CExtRectTrackerVisualRange::ShowTrackedDepths(const Rect& r) {
    if (!m_pDoc)
        return;
    CKelvaneDoc& doc = *m_pDoc;
    const double step = doc.m_accuracyStep;
    const bool vert = vertical();
    // Writes both ends as text with two decimals and, unlike the base version, leaves the
    // document's cursor, press and drag depths untouched.
    doc.m_readOutText = FormatFixed(doc.PixelToDepth(vert ? r.top : r.left, step), 2);
    doc.m_readOutText2 = FormatFixed(doc.PixelToDepth(vert ? r.bottom : r.right, step), 2);
    sendOwnerMouseMove(vert ? 0 : r.right, r.bottom);
}
