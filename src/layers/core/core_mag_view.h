#pragma once
// The core photo magnify layer: the core photo around one chosen depth at a
// true physical scale, with a red line at the depth and a depth ruler.
#include "layers/core/core_analysis_view.h"

class CCorePhotoMagView : public CCoreAnalysisView {
public:
    static constexpr int kType = 80;
    CCorePhotoMagView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void OnLayerDoubleClick(int, int, int) override {}
    bool OnLayerLButtonUp(int, int, int) override { return false; }
    bool OnLayerLButtonDown(int, int, int) override { return false; }
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    bool ShowLayerHelp() override;

    // A depth text as the ruler writes it: 2 decimals (metric) or feet and inches.
    QString FormatMagDepth(const QString& depth) const;
    static QString FormatMagDepth(const QString& depth, bool metric);
    // The depth text kept with 2 (metric) or 10 decimals.
    QString MagDepthText(double depth) const;
    bool IsMetric() const;
    // Ruler step in depth units and its labels' left edge.
    static void RulerStep(double magnify, bool metric, double* step, int* labelLeft);
    // Widest magnified picture in inches (at least 0.2); stored as the track's
    // width when it changed, the log laid out again after the paint.
    double UpdateMagTrackWidth();

    double m_dMagnify = 1.0;
    double m_magDepth = 0.0;
    double m_dMonitorHeight = 7.75;
    double m_dPixelsPerInchY = 96;
    double m_dPixelsPerDepthUnit = 0;
    double m_dMagTrackWidth = 2.0;
    // Ruler labels of the last paint (tests read them).
    QStringList m_rulerLabels;

private:
    // Remembers the scale and depth in the log window for the views built after this one.
    void KeepMagnifierState();
    void DrawMagCore(kv::DC& dc, const CCoreAnalysisData& core);
    double WidthFactor(const CCoreAnalysisData& core) const;
};
