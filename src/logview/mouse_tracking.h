#pragma once
// Turns the raw button events of one mouse button into press, click, drag and
// double-click events. A release is not waited on: a click is held back for
// the platform's double-click interval by a timer and delivered through
// `onDeferred`, unless the platform's double-click event of the same button
// comes first, which turns it into a double click. No nested event loop runs.
#include <QPoint>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

class CMouseTracking {
public:
    enum State { Idle = 0, Pressed = 1, Released = 2, Hover = 3, Dragging = 4 };
    enum Result {
        None = 0,
        Ignored = 1,
        Click = 2,
        DragEnd = 3,
        DoubleClick = 4,
        HoverMove = 5,
        DragMove = 6,
        Pending = 7, // a click waits for the double-click interval
    };
    enum Edge { NoEdge = 0, TopEdge = 1, BottomEdge = 2, LeftEdge = 3, RightEdge = 4 };

    CMouseTracking();
    ~CMouseTracking();
    CMouseTracking(const CMouseTracking&) = delete;
    CMouseTracking& operator=(const CMouseTracking&) = delete;

    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* GetOwner() const { return m_owner; }
    void SetButton(char letter) { m_button = letter; }
    char GetButton() const { return m_button; }
    void SetEdgeGuards(int top, int bottom, int left, int right);
    // The double-click interval in ms; the platform's when not set (< 0).
    void SetDoubleClickInterval(int ms) { m_interval = ms; }
    int DoubleClickInterval() const;

    int OnButtonDown(int flags, int x, int y);
    // Ignored, DragEnd (at once), or Pending (the click comes later through onDeferred).
    int OnButtonUp(int flags, int x, int y);
    // The platform's double-click event of this button: DoubleClick when it
    // follows a pending click (which is then dropped), else None (treat it as a press).
    int OnDoubleClick(int flags, int x, int y);
    int OnMouseMove(int flags, int x, int y);
    // Forces a pending click out now (tests, and a new gesture starting).
    bool FlushPending();
    bool HasPending() const;
    // The rubber-band trackers mark a drag under way.
    void SetDragging() { m_state = Dragging; }
    void SetIdle() { m_state = Idle; }

    int m_state = Idle;
    int m_edge = NoEdge;
    bool m_doubleClick = false;
    QPoint m_hover, m_press, m_last;
    // Called with (Click, flags, x, y) when the interval ran out.
    std::function<void(int result, int flags, int x, int y)> onDeferred;

private:
    void deliverPending();

    QWidget* m_owner = nullptr;
    char m_button = 'l';
    int m_guardLeft = 0, m_guardTop = 0, m_guardRight = 0, m_guardBottom = 0;
    int m_interval = -1;
    std::unique_ptr<QTimer> m_timer;
    bool m_pending = false;
    bool m_swallowRelease = false;
    int m_pendingFlags = 0;
    QPoint m_pendingPoint;
};
