#pragma once
// The depth track: one depth label at every major grid interval, in the log's
// units and depth mode, with a small menu for its orientation and unit suffix.
#include "logview/layer_view.h"

class CDepthView : public CLayerView {
public:
    CDepthView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    bool ShowLayerHelp() override;

    // The label of a depth: two decimals without trailing zeros, the unit and
    // the depth-mode suffix as the settings and the orientation say.
    static QString LabelText(double depth, bool metric, bool showUnits, int depthMode,
                             bool vertical);

    // How far from the track's right edge the labels of a vertical log reach
    // (0 when none are written): a layer sharing the track keeps its shapes
    // beside them.
    int LabelBandWidth(kv::DC& dc) const;

    QString m_strDepthKind = QStringLiteral("MEASURED");
    double m_dLabelTop = 0, m_dLabelBottom = 0;

private:
    void drawLabels(kv::DC& dc, kv::ColorRef color, bool rotated);
};
