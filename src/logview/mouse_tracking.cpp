/*
 * Sorts an owner widget's button and move events into clicks, double clicks, drags and hovers,
 * each reported as a return code. A release without a drag is not a click yet: it is stored as
 * pending and a single-shot timer starts. The click goes to onDeferred when the timer runs out, or
 * earlier through FlushPending, which a new press also calls. A double click arriving first
 * cancels it.
 */
#include "logview/mouse_tracking.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

CMouseTracking::CMouseTracking() : m_timer(std::make_unique<QTimer>()) {
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { deliverPending(); });
}

CMouseTracking::~CMouseTracking() = default;

void CMouseTracking::SetEdgeGuards(int top, int bottom, int left, int right) {
    m_guardTop = top;
    m_guardBottom = bottom;
    m_guardLeft = left;
    m_guardRight = right;
}

int CMouseTracking::DoubleClickInterval() const {
    // Zero counts as a set interval; only a negative one falls back to the platform's setting.
    if (m_interval >= 0)
        return m_interval;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->mouseDoubleClickInterval();
    return 400;
}

int CMouseTracking::OnButtonDown(int /*flags*/, int x, int y) {
    if (!m_owner)
        return None;
    // A new press settles a click still waiting.
    FlushPending();
    m_press = QPoint(x, y);
    m_last = m_press;
    m_doubleClick = false;
    m_swallowRelease = false;
    m_state = Pressed;
    return 1;
}

int CMouseTracking::OnButtonUp(int flags, int x, int y) {
    if (!m_owner)
        return None;
    if (m_swallowRelease) {
        // The release of the second click of a double click.
        m_swallowRelease = false;
        m_state = Released;
        return Ignored;
    }
    // A release outside the owner gives Ignored even after a drag, so not every drag ends with
    // DragEnd.
    if (m_doubleClick || (m_state != Pressed && m_state != Dragging) ||
        !m_owner->rect().contains(x, y)) {
        m_state = Released;
        return Ignored;
    }
    const int previous = m_state;
    m_state = Released;
    m_last = QPoint(x, y);
    if (previous == Dragging)
        return DragEnd;
    m_pending = true;
    m_pendingFlags = flags;
    m_pendingPoint = m_last;
    m_timer->start(DoubleClickInterval());
    return Pending;
}

int CMouseTracking::OnDoubleClick(int /*flags*/, int /*x*/, int /*y*/) {
    // Once the timer has delivered the first click, a late double click finds nothing pending and
    // changes no state.
    if (!m_owner || !m_pending)
        return None;
    m_timer->stop();
    m_pending = false;
    m_doubleClick = true;
    m_swallowRelease = true;
    m_state = Released;
    return DoubleClick;
}

int CMouseTracking::OnMouseMove(int /*flags*/, int x, int y) {
    if (!m_owner)
        return None;
    if (m_state != Pressed && m_state != Dragging) {
        m_state = Hover;
        m_hover = QPoint(x, y);
        return HoverMove;
    }
    m_edge = NoEdge;
    const QRect r = m_owner->rect();
    if (!r.contains(x, y)) {
        QPoint c(x, y);
        // With left 0 and width 200, right is 200: x = 201 sets RightEdge and puts the pointer at
        // 195, while x = 200 does neither.
        const int left = r.left(), top = r.top(), right = r.left() + r.width(),
                  bottom = r.top() + r.height();
        if (m_guardLeft > 0 && x < left) {
            m_edge = LeftEdge;
            c.setX(left + 5);
        }
        if (m_guardRight > 0 && x > right) {
            m_edge = RightEdge;
            c.setX(right - 5);
        }
        // Past a corner the vertical edge replaces the horizontal one in m_edge, but c keeps both
        // corrections.
        if (m_guardTop > 0 && y < top) {
            m_edge = TopEdge;
            c.setY(top + 5);
        }
        if (m_guardBottom > 0 && y > bottom) {
            m_edge = BottomEdge;
            c.setY(bottom - 5);
        }
        if (m_edge != NoEdge)
            QCursor::setPos(m_owner->mapToGlobal(c));
    }
    m_last = QPoint(x, y);
    m_state = Dragging;
    return DragMove;
}

bool CMouseTracking::HasPending() const {
    return m_pending;
}

bool CMouseTracking::FlushPending() {
    if (!m_pending)
        return false;
    m_timer->stop();
    deliverPending();
    return true;
}

void CMouseTracking::deliverPending() {
    if (!m_pending)
        return;
    // Cleared before the callback, so a FlushPending or press made from inside it cannot deliver
    // the same click twice.
    m_pending = false;
    if (onDeferred)
        onDeferred(Click, m_pendingFlags, m_pendingPoint.x(), m_pendingPoint.y());
}
