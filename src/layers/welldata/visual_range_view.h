#pragma once
// Visual ranges of one group: an arch beside the track over each interval,
// with an arrowhead at its top, bulging one way for an increasing and the
// other for a decreasing energy direction. While the visual range form is
// open the ranges are edited on the log: a rubber band adds one, Ctrl with
// the mouse moves or stretches one, the menu changes the direction or deletes.
#include "logview/layer_view.h"

#include <functional>

class CVisualRangeBuffer;
class CVisualRangeData;
class CWellCache;

class CVisualRangeView : public CLayerView {
public:
    CVisualRangeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    double GetValueAt(int) override { return -1; }
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(hint); }
    bool AcceptsUpdateHint(int) const { return false; }
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    // Mouse editing while the form is open: a rubber band adds a range; Ctrl
    // with the press near a range's top or base end stretches that end,
    // elsewhere on it moves the range.
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void UpdateHoverInfo() override;
    bool OnLayerSetCursor() override;
    // The cursor for the range under the point (sizing within 7 pixels of an
    // end, moving elsewhere); `arm` notes which end a drag would stretch.
    Qt::CursorShape SetTrackCursor(int x, int y, bool arm);

    // The edit tool: the visual range form is the document's modeless dialog.
    bool IsEditToolActive() const;

    // The group chooser of the log configuration family; without one the
    // status bar says it is missing.
    using GroupChooser = std::function<bool(CKelvaneDoc* doc, const QString& title, QString& group)>;
    static GroupChooser SetGroupChooser(GroupChooser chooser);
    bool ChooseVisualGroup();
    // Binds `group` in the layer row and lists it for the well; one transaction.
    bool ApplyVisualGroup(const QString& group);
    bool SetLineWidth(int width);

    // Editing (the form's operations). Depths are measured depths.
    int HitTestRange(int x, int y) const;
    kv::Rect MarkRect(const CVisualRangeData& row) const;
    // False without a change: equal ends, an overlap with another mark, or a
    // database error (reported).
    bool AddRange(double top, double base, int pressX, int pressY, int direction);
    bool MoveRange(int index, const kv::Rect& tracked);
    bool DeleteRange(int index);
    bool SetEnergyDirection(int index, bool increasing);
    // Whether `candidate` (pixels) meets the mark of a range other than `except`.
    bool OverlapsMark(const kv::Rect& candidate, int except) const;

    // The arch amplitude of a range `length` pixels long at scale s.
    static int ArchAmplitude(int length, int s);

    CVisualRangeBuffer* Buffer() const { return m_pBuffer; }
    int m_nSelected = -1;
    bool m_bDragging = false, m_bResizeTop = false, m_bResizeBase = false;
    QPoint m_ptPress, m_ptMouse{-1, -1};
    double m_dPressDepth = 0; // measured depth where the press was
    // The range's depths the drag shows, which a move then writes.
    double m_dHoverTop = 0, m_dHoverBase = 0;
    bool m_bHoverDepths = false;
    // See CMDTView: reloads on window changes and writes of the table only.
    bool m_bReloadEveryPaint = false;
    int m_nSeenWrites = 0;

private:
    // The open visual range form, or null.
    class CVisualRangeDlg* Form() const;
    // The measured depth of a pane pixel along the depth axis, on the mouse step.
    double DepthAt(int x, int y) const;
    // "Incr." with its arrow in the heading (screen) or below the layer (paper).
    void DrawIncrMark(kv::DC& dc, bool print, int row);
    void DrawVisualRange(kv::DC& dc, const CVisualRangeData& row, bool selected);
    bool Commit(CVisualRangeData* oldRow, CVisualRangeData* newRow, const QString& label,
                const QString& caption);

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CVisualRangeBuffer* m_pBuffer = nullptr;
};
