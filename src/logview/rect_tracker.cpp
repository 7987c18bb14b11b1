#include "logview/rect_tracker.h"

#include "app/kelvane_doc.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"

#include <QPainter>

#include <cmath>

using namespace kv;

CRectTrackerBase::CRectTrackerBase() {
    // The platform's in-place border width sets the handle size.
    m_nHandleSize = profile().readInt(QStringLiteral("windows"), QStringLiteral("oleinplaceborderwidth"), 4);
    if (m_nHandleSize < 1)
        m_nHandleSize = 4;
    m_sizeMin = QPoint(2 * m_nHandleSize, 2 * m_nHandleSize);
}

CRectTrackerBase::CRectTrackerBase(const Rect& rect, int style) : CRectTrackerBase() {
    m_rect = rect;
    m_nStyle = style;
}

CRectTrackerBase::~CRectTrackerBase() {
    if (m_pane)
        m_pane->EndTracking(this);
}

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
    if (m_nStyle & (resizeOutside | hatchedBorder))
        outer.inflate(m_nHandleSize, m_nHandleSize);
    if (!outer.contains(p.x(), p.y()))
        return hitNothing;
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if ((mask & (1 << h)) && handleRect(h).contains(p.x(), p.y()))
                return h;
    }
    Rect inner = r;
    if (!(m_nStyle & hatchedBorder))
        inner.inflate(1, 1);
    return (m_nStyle & hatchedBorder) ? hitMiddle : (inner.contains(p.x(), p.y()) ? hitMiddle : hitNothing);
}

bool CRectTrackerBase::Track(CPaneView* pane, int x, int y, bool allowInvert) {
    const int hit = HitTest(QPoint(x, y));
    if (hit < 0 || !pane || pane->ActiveTracker())
        return false;
    m_bAllowInvert = allowInvert;
    m_handle = hit;
    m_start = m_rect;
    m_press = QPoint(x, y);
    m_bCancelled = false;
    m_pane = pane;
    pane->BeginTracking(this);
    OnBegin();
    return true;
}

bool CRectTrackerBase::TrackRubberBand(CPaneView* pane, int x, int y, bool allowInvert) {
    if (!pane || pane->ActiveTracker())
        return false;
    m_rect = Rect(x, y, x, y);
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
    const int dx = x - m_press.x(), dy = y - m_press.y();
    Rect r = m_start;
    switch (m_handle) {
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
    AdjustRect(m_handle, r);
    if (r == m_rect)
        return;
    const Rect old = m_rect;
    const Rect oldBounds = OverlayBounds();
    m_rect = r;
    OnChangedRect(old);
    m_pane->InvalidateOverlay(oldBounds);
    if (!(m_rect == old)) {
        OnRectAccepted(old);
        m_pane->InvalidateOverlay(OverlayBounds());
    }
}

void CRectTrackerBase::OnButtonUp(int x, int y) {
    if (!m_pane)
        return;
    OnMouseMove(x, y);
    CPaneView* pane = m_pane;
    pane->InvalidateOverlay(OverlayBounds());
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
    painter.drawRect(QRect(r.left, r.top, std::max(0, r.width() - 1), std::max(0, r.height() - 1)));
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if (mask & (1 << h))
                painter.fillRect(handleRect(h).toQRect(), HandleColor());
    }
}

// ---- the depth-snapping tracker ---------------------------------------------------

void CKVRectTracker::OnBegin() {
    if (!m_pane)
        return;
    m_pane->m_mouseLeft.SetDragging();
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
    const double step = logview::docx::AccuracyStep(m_pDoc);
    const int dTop = m_rect.top - old.top, dBottom = m_rect.bottom - old.bottom;
    const double a = logview::docx::PixelToDepth(m_pDoc, old.top + dBottom - dTop, step);
    const double b = logview::docx::PixelToDepth(m_pDoc, old.top, 0.01);
    const bool bothMoved = dTop != 0 && dBottom != 0;
    if (std::fabs(a - b) < step && !bothMoved) {
        m_rect = old;
        m_bDrawAllowed = false;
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
    if (m_handle == hitMiddle)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.top + m_pressOffset.y());
    else if (m_rect.top != old.top)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.top);
    else if (m_rect.bottom != old.bottom)
        m_pane->ForwardMouseMoveToFrame(0, m_rect.left, m_rect.bottom);
}
