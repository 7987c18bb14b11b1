#pragma once
// The percent layer (type 48): one bar per depth interval of a data group,
// its length the interval's percentage on the layer's value scale, hard or
// with soft rounded ends, in the layer's fill style.
#include "common/number_text.h"
#include "logview/layer_view.h"

#include <QPoint>
#include <QStringList>

#include <memory>
#include <vector>

class CPercentBuffer;
class CPercentData;
class CWellCache;
class CPercentBuilderDlg;

namespace kv::fills {
// A value raised to the next multiple of the snap step (12 gives 15 at 5).
double PercentSnap(double value, double step);
} // namespace kv::fills

class CPercentView : public CLayerView {
public:
    CPercentView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CPercentView() override;

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
    CPercentBuffer* m_pPercentBuffer = nullptr;
    bool m_bHasBuffer = false;
    kv::ColorRef m_crBack = 0, m_crFore = 0;
    QString m_strPattern;
    bool m_bGradient = false;
    CNumberText m_ntSnap{0.0, 2, 0.0};
    kv::Region m_rgnBars;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    double GetValueAt(int pos) override;
    QString GetValueText(int pos) override;
    void LoadFillStyle();
    // The document's tool (kind 29) when it is this layer's percent builder
    // with its window open; null otherwise.
    CPercentBuilderDlg* Builder() const;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    // While a drag runs with the builder open: the marker from the value
    // under the press to the scale's zero side, across the dragged depths.
    void UpdateHoverInfo() override;
    QPoint m_ptPress, m_ptMouse;
    bool m_bTracking = false;
    // The heading row: ID and " (units)" in the bar colour, the linear
    // scale's values below its middle (above it when printing).
    void DrawPercentHeading(kv::DC& dc, int* line, bool print);
    // The scale values along `position` across the depth axis; the texts drawn (checks).
    void DrawScaleValues(kv::DC& dc, int position, kv::ColorRef colour);
    QStringList m_scaleValues;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void DrawPercentBar(kv::DC& dc, const CPercentData& row, double left, double right);
    // Soft bars of the last paint: rectangle and the pixels of zero and value end.
    struct SoftBar {
        kv::Rect bar;
        int zero = 0, valueEnd = 0;
    };
    std::vector<SoftBar> m_softBars;
    // Stores a new data group for the layer (bound, by the full layer key).
    bool StoreDataGroup(const QString& group);
    // Switches the layer to another data group and binds its rows.
    bool ChangeDataGroup(const QString& group);
    // The corner of a soft bar's ends in pixels.
    static int SoftCorner(int dpiX, int layerWidth);
};
