#pragma once
// The detailed lithology layer (type 25): beds of one detailed-lithology
// group drawn as four-cornered areas in the plane of measured depth and a
// TVD value spread across the layer by scale intervals, stacked by their
// sequence number, with accessory symbols at single points.
#include "logview/layer_view.h"

#include <QPointer>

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

private:
    bool IsLinear() const;
};
