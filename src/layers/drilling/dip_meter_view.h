#pragma once
// Dip meter readings of one group as tadpoles: a disc placed across the track
// by the dip angle on a binned, non-linear scale and a tail pointing along the
// azimuth. The disc's fill shows quality (part filled or size) and, in split
// colour mode, whether the azimuth lies above 180 degrees. In a horizontal
// log the scale runs up the track from its lower edge.
#include "logview/layer_view.h"

#include <optional>

class CDipMeterBuffer;
class CDipMeterData;
class CWellCache;

class CDipMeterView : public CLayerView {
public:
    CDipMeterView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void DrawLayerScale(kv::DC& dc) override;
    double GetValueAt(int offset) override;
    QString GetValueText(int offset) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int, int, int) override {}
    void OnLayerDragSelect(int, int, int) override {}
    bool OnLayerLButtonUp(int, int, int) override { return false; }
    bool ShowLayerHelp() override;

    virtual void DrawDipRecord(kv::DC& dc, CDipMeterData& row);
    void DrawTadpole(kv::DC& dc, CDipMeterData& row, bool showQuality);
    // Offset of an angle across the track from the scale's start edge.
    int DipToOffset(double degrees) const;
    // Quality in percent of the layer's quality scale.
    double QualityPercent(double qual) const;

    bool m_bShowQuality = true;
    bool m_bQualityBySize = false;
    bool m_b3DLook = true;
    int m_nColorMode = 1;
    bool m_bHasData = false;
    CWellCache* m_pWellCache = nullptr;
    CDipMeterBuffer* m_pDipBuffer = nullptr;

    // The layer's KV_LAYER_DISPLAY row, when it has one.
    struct DisplayRow {
        QString txt1, txt2, txt3;
        std::optional<double> num1, num2;
    };
    std::optional<DisplayRow> m_display;
    kv::ColorRef Color1() const;
    kv::ColorRef Color2() const;

    // Where the last paint put each head (tests read it).
    struct DrawnHead {
        QPoint centre;
        int radius;
        kv::ColorRef fill;
    };
    std::vector<DrawnHead> m_heads;

protected:
    // The width of the track across: the dip scale's length.
    int ScaleLength() const;
    int BinWidth(int bin) const;
    void ReadDisplayRow();
    void RefreshFlagsFromRow();
    void DrawDipHeading(kv::DC& dc, int* line, bool print);
    void DrawQualityLegend(kv::DC& dc, bool print, int row);
    void DrawTadpoleSample(kv::DC& dc, const kv::Rect& rect, double quality, kv::ColorRef color);
    // Paints a head in `box`: filled right of the quality's share (q < 100).
    void FillHead(kv::DC& dc, const kv::Rect& box, int r, double q, kv::ColorRef fill, kv::ColorRef outline);
    void Shade3D(kv::DC& dc, kv::ColorRef color, const kv::Region& region, int radius, const kv::Rect& box);
    // A point at `offset` across the scale and `depthPixel` along the depth axis.
    QPoint ScalePoint(int offset, int depthPixel) const;
    bool ChooseGroup();
};
