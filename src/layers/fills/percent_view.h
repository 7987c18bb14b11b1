#pragma once
// The percent layer (type 48): one bar per depth interval of a data group,
// its length the interval's percentage on the layer's value scale, hard or
// with soft rounded ends, in the layer's fill style.
#include "common/number_text.h"
#include "logview/layer_view.h"

#include <memory>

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
    // The builder while this layer is edited (null otherwise).
    std::unique_ptr<CPercentBuilderDlg> m_pBuilder;
    // The builder while its window is open (null after Exit).
    CPercentBuilderDlg* Builder() const;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void DrawPercentBar(kv::DC& dc, const CPercentData& row, double left, double right);
    // Stores a new data group for the layer (bound, by the full layer key).
    bool StoreDataGroup(const QString& group);
    // Switches the layer to another data group and binds its rows.
    bool ChangeDataGroup(const QString& group);
    // The corner of a soft bar's ends in pixels.
    static int SoftCorner(int dpiX, int layerWidth);
};
