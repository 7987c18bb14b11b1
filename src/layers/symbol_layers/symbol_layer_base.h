#pragma once
// What the bed and free-standing symbol layers share: the heading cells, the
// help topic, the pixel of a depth, the painting of one symbol in its box
// and the symbol popups of the context menu.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QStringList>

class QDialog;
class QKeyEvent;

namespace kv {
class CSymbol;
}

namespace kv::symlayers {

// The selection frame of a symbol: the pane's tracker, dotted with handles
// inside; the handles answer a hit only while Ctrl is held, so that without
// Ctrl a press anywhere on the box moves the whole symbol.
class CSymbolTracker : public CMyTracker {
public:
    CSymbolTracker();
    bool m_bHandlesEnabled = false;
    int HitTest(QPoint point) const override;
    // Whether a handle moves the edge along the depth axis (top or base).
    static bool MovesTop(int handle, bool vertical);
    static bool MovesBase(int handle, bool vertical);
};

// The cursor over a handle of the frame: a move for the middle, sizing along
// the depth axis for the handles that move the top or the base.
Qt::CursorShape CursorOfHandle(int handle, bool vertical);

// Opens a builder's help topic through the application's help.
bool ShowBuilderHelp(const QString& topic);
// F1 of a builder: its topic; true when the key was F1.
bool HandleBuilderHelpKey(QKeyEvent* event, const QString& topic);

class CSymbolLayerBase : public CLayerView {
public:
    CSymbolLayerBase(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const char* helpTopic);
    ~CSymbolLayerBase() override;

    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    // The menu point is kept before the layer adds its items (they work on the symbol there).
    bool ShowContextMenu(int flags, int x, int y) override;
    int PixelOfDepth(double md) const;
    // Horizontal logs: the offset above the layer's bottom edge of the 20-pixel
    // row that holds y (rows counted up from the bottom; a row past the top is
    // pulled back inside).
    int RowOffsetAt(int y) const;

    // What one paint draws symbols with.
    struct Paint {
        int scale = 240;
        int colourMode = 0;
        bool arrowed = false;
        int step = 1;
    };
    Paint PaintSettings() const;
    // The band a symbol is clipped to: where clip and box meet, across the layer.
    kv::Rect SymbolBand(const kv::Rect& clip, const kv::Rect& box) const;
    // Draws a symbol in its box: centred with range lines when sub-intervals
    // are arrowed, else repeated, its abundance as a box fill or a colour.
    void PaintSymbol(kv::DC& dc, kv::CSymbol& symbol, const kv::Rect& box, const kv::Rect& band, bool whole,
                     int abundance, bool boxFill, const Paint& p);
    // The favourites popup (command base + index; each favourite with a
    // library symbol shows its picture, one without gets no item), the
    // abundance popup and Delete.
    void AddSymbolMenuItems(std::vector<LayerMenuItem>& menu, const QString& title, const QStringList& favourites,
                            int type, int base) const;

    // ---- mouse points and depths ------------------------------------------------
    // The pixels the layer is drawn shifted along the depth axis by its own
    // and its track's depth offsets.
    int DepthShift() const;
    // A point of the pane in the layer's own pixels (the offset taken off), and back.
    QPoint LayerPoint(int x, int y) const;
    kv::Rect PaneRect(const kv::Rect& layerRect) const;
    int Along(QPoint p) const { return IsVertical() ? p.y() : p.x(); }
    // The layer's display depth (the log's depth mode) at a point in layer
    // pixels, snapped to a step, and the measured depth there.
    double DisplayDepthAt(QPoint layerPoint, double step) const;
    double MdAt(QPoint layerPoint, double step) const;
    // The measured depth that lies `shift` display-depth units from md.
    double ShiftedMd(double md, double shift) const;

    // ---- the selection frame ---------------------------------------------------
    CSymbolTracker m_tracker;
    // Shows the frame over a rectangle of layer pixels (handles with the
    // selection style, none for a rubber band), or hides it.
    void ShowFrame(const kv::Rect& layerRect, bool handles);
    void HideFrame();
    bool FrameShown() const;
    // The cursor of the frame under the last mouse point; false when the
    // layer does not set one (no selection, a new symbol or a band under way,
    // annotation mode, not editing).
    bool SetFrameCursor(bool hasSelection);
    int m_nMouseFlags = 0;
    QPoint m_ptMouse; // pane pixels

    // ---- drags on the layer ------------------------------------------------------
    enum class Gesture { None, NewSymbol, MoveResize, Band };
    Gesture m_gesture = Gesture::None;
    QPoint m_ptPress;           // layer pixels
    double m_dPressDisplay = 0; // the layer's display depth at the press
    int m_nGrab = -1;           // the frame's handle the press took
    // Where a new symbol starts: the press depth, or a neighbour's edge; and
    // its column (a horizontal log: its offset above the bottom edge).
    double m_dStart = 0;
    int m_nNewColumn = -1;
    // The document's pointer accuracy, the step clicks snap to.
    double Step() const;
    // The 20-pixel box of a column over the pixels a..b along the depth axis.
    kv::Rect ColumnBox(int column, int a, int b) const;
    // A box stretched along the depth axis over top..base (measured depths).
    kv::Rect SpanBox(kv::Rect box, double top, double base) const;
    // The depths a frame drag gives at a point: the grabbed edges (both on a
    // move) shifted by the display depth travelled since the press. Depths,
    // not pixels: a scroll during the drag keeps the symbol under the pointer.
    void DraggedSpan(double top, double base, QPoint layerPoint, double* newTop, double* newBase) const;
    // The rectangle a drag of the gesture gives at a point of the layer: the
    // band, the new symbol's box from its start; a layer adds move and resize.
    virtual kv::Rect DragRect(Gesture gesture, QPoint layerPoint) const;
    // While the button is down the drag's rectangle is the frame (false when
    // no drag is under way).
    bool ShowDragFrame();
    // The frame when no drag is under way: the selected box with handles,
    // the start mark of a new symbol, or none.
    void ShowRestingFrame(const kv::Rect* selected);
    // A mouse move: the drag's frame, and the cursor of the frame under the pointer.
    void TrackMouse(int flags, int x, int y, bool editing);
    // A press: its point and display depth kept, no gesture yet; with Shift
    // the rubber band starts (true).
    bool BeginPress(int flags, int x, int y);

private:
    const char* m_helpTopic;
};

} // namespace kv::symlayers
