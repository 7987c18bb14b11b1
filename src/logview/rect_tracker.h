#pragma once
// Rectangle trackers for layer items: eight handles and the middle, hit
// tests, and tracking driven by the pane's mouse and key events (no modal
// loop). While a tracker runs the pane paints its rectangle as an overlay
// and hands it the mouse first.
#include "platform/draw_types.h"

#include <QColor>
#include <QPoint>

#include <functional>

class CKelvaneDoc;
class CPaneView;
class QPainter;

class CRectTrackerBase {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32
    };
    enum Handle { hitNothing = -1, hitTopLeft = 0, hitTopRight, hitBottomRight, hitBottomLeft,
                  hitTop, hitRight, hitBottom, hitLeft, hitMiddle };

    CRectTrackerBase();
    CRectTrackerBase(const kv::Rect& rect, int style);
    virtual ~CRectTrackerBase();

    kv::Rect m_rect;
    int m_nStyle = 0;
    int m_nHandleSize = 4;
    QPoint m_sizeMin{8, 8};
    bool m_bCancelled = false;
    bool m_bAllowInvert = false;

    virtual int GetHandleMask() const;
    virtual int HitTest(QPoint point) const;
    // The cursor of a hit code: sizing arrows on the handles, the move cross inside.
    static Qt::CursorShape CursorFor(int hit);

    // Starts tracking at a point of the pane; false when the point hits nothing.
    bool Track(CPaneView* pane, int x, int y, bool allowInvert);
    // Starts a rubber band at the point, tracked by its bottom-right corner.
    bool TrackRubberBand(CPaneView* pane, int x, int y, bool allowInvert);
    bool IsTracking() const { return m_pane != nullptr; }
    // Events while tracking (the pane routes them here).
    void OnMouseMove(int x, int y);
    void OnButtonUp(int x, int y);
    void Cancel(); // Esc or the right button: the start rectangle comes back
    // Called when tracking ends: true when the rectangle changed.
    std::function<void(bool changed)> onFinished;

    // What the pane draws over its picture while tracking.
    virtual bool DrawAllowed() const { return true; }
    virtual void DrawOverlay(QPainter& painter) const;
    virtual QColor HandleColor() const { return Qt::black; }
    kv::Rect OverlayBounds() const;

protected:
    // Where a rubber band starts at a point: the point itself.
    virtual kv::Rect RubberBandStart(int x, int y) const { return kv::Rect(x, y, x, y); }
    virtual void AdjustRect(int handle, kv::Rect& rect);
    virtual void OnChangedRect(const kv::Rect& old) { (void)old; }
    // After a change stands (before the new feedback is drawn).
    virtual void OnRectAccepted(const kv::Rect& old) { (void)old; }
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    // The handle whose edges a drag moves (some trackers map corners to edges).
    virtual int EdgeHandle(int handle) const { return handle; }
    // Hooks that freeze one axis while tracking: the edges across it keep their last place.
    virtual bool IsHorizontalLocked() const { return false; }
    virtual bool IsVerticalLocked() const { return false; }
    kv::Rect handleRect(int handle) const;

    CPaneView* m_pane = nullptr;
    int m_handle = hitNothing;
    kv::Rect m_start;
    QPoint m_pressOffset; // point minus the handle's edges at the press
    QPoint m_press;
};

// The depth-snapping tracker of the core interval layers: resizing one edge
// by less than the document's accuracy step is undone; moves pass.
class CKVRectTracker : public CRectTrackerBase {
public:
    CKVRectTracker() = default;
    CKVRectTracker(const kv::Rect& rect, int style) : CRectTrackerBase(rect, style) {}
    CKelvaneDoc* m_pDoc = nullptr;
    bool m_bDrawAllowed = true;
    // The bounds a rubber band starts across: from the point to its right edge.
    kv::Rect m_rectFixed;
    int m_nGrabOffset = 0;
    // Where the rectangle may go (the layer); empty: anywhere. A move keeps
    // the size, a resized edge stops at the bound.
    kv::Rect m_rectBound;

    bool DrawAllowed() const override { return m_bDrawAllowed; }

protected:
    void AdjustRect(int handle, kv::Rect& rect) override;
    kv::Rect RubberBandStart(int x, int y) const override;
    void OnChangedRect(const kv::Rect& old) override;
    void OnRectAccepted(const kv::Rect& old) override;
    void OnBegin() override;
    void OnEnd() override;
};

// The pane's rubber-band and handle tracker: axis locks, a dead zone for the
// press offset, green handles; the frame's depth line follows the dragged edge.
class CMyTracker : public CRectTrackerBase {
public:
    explicit CMyTracker(CPaneView* owner = nullptr) : m_pOwner(owner) {}
    void SetPane(CPaneView* pane) { m_pOwner = pane; }
    CPaneView* m_pOwner = nullptr;
    bool m_bLockX = false, m_bLockY = false;
    int m_nDeadZone = 1;
    QColor HandleColor() const override { return QColor(0, 255, 0); }

protected:
    void AdjustRect(int handle, kv::Rect& rect) override;
    void OnRectAccepted(const kv::Rect& old) override;
    void OnBegin() override;
    void OnEnd() override;

private:
    kv::Rect m_last;
};

// The layer items' tracker: clipped below the log header, handles switched on
// by the owner, an axis lock per subclass and a horizontal-only mode.
class CExtRectTrackerParent : public CRectTrackerBase {
public:
    CExtRectTrackerParent() = default;
    CExtRectTrackerParent(const kv::Rect& rect, int style) : CRectTrackerBase(rect, style) {}

    kv::Rect m_rectClip;           // pane pixels; empty: the whole pane
    CKelvaneDoc* m_pDoc = nullptr;
    bool m_bHandlesEnabled = false;
    bool m_bHorizontalOnly = false;
    bool m_bLeftHandle = false;    // the owner's drag started on a left handle (0, 3, 7)

    int HitTest(QPoint point) const override;
    void DrawOverlay(QPainter& painter) const override;
    // Where the drag rectangle may paint: the clip rectangle, never above the header.
    kv::Rect DrawClip() const;

protected:
    int EdgeHandle(int handle) const override;
    void OnBegin() override;
    void OnEnd() override;
};

// Snaps the dragged edges to whole steps of the screen accuracy, keeps the
// rectangle inside depth limits and reads the tracked depths out through the
// document and the log frame.
class CExtRectTracker : public CExtRectTrackerParent {
public:
    CExtRectTracker() = default;
    CExtRectTracker(const kv::Rect& rect, int style) : CExtRectTrackerParent(rect, style) {}

    // Steps in pixels along the depth axis and across it; the depth step is
    // also the minimum size along the depth axis.
    void SetDepthRange(CKelvaneDoc* doc, int depthSize, int crossSize, bool depthLimit, const kv::Rect& clip);
    void SetTrackRect(const kv::Rect& rect) { m_rect = rect; }
    void SetMode(int mode) { m_nMode = mode; }
    void Reset();

    kv::Rect m_rectLast;        // the last accepted rectangle
    bool m_bSnap = true;
    int m_nLowLimit = 0;        // depth limits in pixels along the depth axis
    int m_nHighLimit = 0;
    int m_nStepY = 1;
    int m_nStepX = 1;
    bool m_bCrossLock = true;   // the edges across the depth axis keep their accepted place
    bool m_bDepthLimit = false;
    int m_nMode = 0;
    bool m_bClamped = false;    // a depth limit stopped the rectangle

    virtual void ShowTrackedDepths(const kv::Rect& rect);

protected:
    void AdjustRect(int handle, kv::Rect& rect) override;
    void OnBegin() override;
    bool vertical() const;
    void sendOwnerMouseMove(int x, int y);
};

// Reads out one edge: the left one, or the right one when m_bLeftEdge is off.
class CExtRectTrackerBits : public CExtRectTracker {
public:
    using CExtRectTracker::CExtRectTracker;
    bool m_bLeftEdge = true;
    void ShowTrackedDepths(const kv::Rect& rect) override;
};

// A depth range: the left and right edges stay where the owner fixed them, so
// only the depth extent moves; both depths go to the read-out texts.
class CExtRectTrackerVisualRange : public CExtRectTracker {
public:
    using CExtRectTracker::CExtRectTracker;
    int m_nFixedLeft = 0;
    int m_nFixedRight = 0;
    void ShowTrackedDepths(const kv::Rect& rect) override;

protected:
    void AdjustRect(int handle, kv::Rect& rect) override;
    void OnBegin() override;
};

// Graphics items: the owner freezes either axis.
class CExtGraphicsTracker : public CExtRectTrackerParent {
public:
    using CExtRectTrackerParent::CExtRectTrackerParent;
    bool m_bLockHorizontal = false;
    bool m_bLockVertical = false;

protected:
    bool IsHorizontalLocked() const override { return m_bLockHorizontal; }
    bool IsVerticalLocked() const override { return m_bLockVertical; }
};
