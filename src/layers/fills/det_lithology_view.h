#pragma once
// The detailed lithology layer (type 25): beds of one detailed-lithology
// group drawn as four-cornered areas in the plane of measured depth and a
// TVD value spread across the layer by scale intervals, stacked by their
// sequence number, with accessory symbols at single points.
#include "common/number_text.h"
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QPointer>

namespace kv {
class IAccessoryTool;
struct DetailedAccessoryArgs;
} // namespace kv
class CDetAccessoryData;
class CDetAccessoryBuffer;
class CDetLithScaleBuffer;
class CDetLithologyBuffer;
class CDetLithologyData;
class CWellCache;
class CDetRockTypeBuilderDlg;

namespace kv::fills {
// A value snapped to a grid of `increment` counted from `origin`; the half
// rounds towards the origin. A zero increment leaves the value.
double SnapToIncrement(double value, double increment, double origin);
// Whether a point (depth, value) lies in the hull of four corners (depth,
// value): on a 0.1 grid, left and top edges inside, right and bottom outside.
bool PointInBed(double depth, double value, const double md[4], const double tvd[4]);
// The pattern text of a detailed bed ("sh m gy" for a shale without colour).
QString DetailedRockText(const QString& rock, const QString& modifier, const QString& colour);
} // namespace kv::fills

class CDetLithologyView : public CLayerView {
public:
    CDetLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CDetLithologyView() override;

    QString m_strUwi;
    QString m_strGroupId;
    CWellCache* m_pWellCache = nullptr;
    CDetLithologyBuffer* m_pBedBuffer = nullptr;
    CDetLithScaleBuffer* m_pScaleBuffer = nullptr;
    CDetAccessoryBuffer* m_pAccessoryBuffer = nullptr;
    bool m_bHasData = false;
    int m_nScaleIndex = -1;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    virtual bool CanUseTool(int flags) const { return flags == 0 || (flags & 2); }

    bool SelectScaleAt(double depth);
    bool GetScaleRangeAt(double depth, double* left, double* right);
    int ScaleValueToPixel(double depth, double value);
    double PixelToScaleValue(int pixel, double depth, const QString& op);
    void DrawBed(kv::DC& dc, const CDetLithologyData& bed);
    // The builder's increment grid: pass 2 behind the beds, 1 in front of them.
    void DrawGrid(kv::DC& dc, int pass);
    void DrawAccessories(kv::DC& dc);
    // The values of the scale intervals along the window (active layer, linear scale).
    void DrawScaleLabels(kv::DC& dc);
    // The first stroke of a bed drawn in two strokes.
    void DrawRubberLine(kv::DC& dc);

    // The builder window while this layer is edited with it (null otherwise).
    QPointer<CDetRockTypeBuilderDlg> m_pBuilder;
    // The first stroke of a bed drawn in two strokes: (value, depth) at both ends.
    double m_rubberLine[4] = {0, 0, 0, 0};
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    // A drag: a Ctrl drag is a whole rectangle, two plain drags the long sides of a bed.
    void BedGesture(int flags, double pressDepth, double pressValue, double releaseDepth, double releaseValue);

    // ---- editing with the rock accessory builder (its detailed mode) -------------------
    // The document's rock accessory builder when it is open in its detailed mode
    // for this layer's well and group; null otherwise.
    kv::IAccessoryTool* AccessoryTool() const;
    // The value across the layer at a pixel offset: at the cursor depth with
    // "<=", and the same at a depth that is 0 unless the scale is linear.
    double PixelToScaleValueAtCursor(int pixel);
    double PixelToLinearScaleValue(int pixel, double depth, const QString& op);
    // The TVD value under a pane pixel while a detailed builder is open.
    double GetValueAt(int pos) override;
    QString GetValueText(int pos) override;
    // Pane pixels: an MD along the depth axis, a TVD (at an MD) across the layer.
    int MdToPixel(double md) const;
    int TvdToPixel(double md, double tvd);
    // What the accessory builder gets when it opens for this layer: group,
    // buffers, the rock type builder's grid and the two conversions above.
    kv::DetailedAccessoryArgs AccessoryArgs();
    // Replaces the rock type builder by the rock accessory builder.
    void OpenAccessoryBuilder();
    // The scale dialog of the group; true (and the scales reloaded) when a row was saved.
    bool OpenScaleDialog();

    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    void OnDragRect(int flags, int left, int top, int right, int bottom) override;
    void OnTrackRect(int flags, int sx, int sy, int px, int py, int ax, int ay, int cx, int cy) override;
    void UpdateHoverInfo() override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    // Deletes the accessory under a point (its row is hit-tested at the point).
    void UpdateAccessorySelection(int x, int y);
    // Loads a placed accessory's item into the builder's field of its category.
    void SelectAccessoryInBuilder(const CDetAccessoryData& row);
    // After "Delete these Accessories?": every accessory under the rectangle, one undo step.
    int DeleteAccessoriesIn(const kv::Rect& r);

    // The MD of the accessory picked at the press: the next selection uses it once.
    CNumberText m_ntPendingDepth;
    CRectTrackerBase m_trackerDelete;
    bool m_bButtonDown = false;
    // The press (moved onto a picked accessory) and the pointer.
    QPoint m_ptClick, m_ptMouse;
    // The pick of the press: depth (on 0.1) and value.
    double m_dPickDepth = 0.0, m_dPickValue = 0.0;

private:
    bool IsLinear() const;
    // The grid of the open builder: Show Grid, MD and TVD increments; false when none is open for the group.
    bool GridSettings(int* show, double* mdInc, double* tvdInc) const;
    double CrossValueAt(int x, int y);
    double DepthAtPoint(int x, int y, double step) const;
    void SetPick(double depth, double value);
    void ShowMarkerAt(QPoint p);
};
