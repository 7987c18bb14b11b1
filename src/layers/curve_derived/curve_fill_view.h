#pragma once
// The curve-fill layer (object type 28): shades the area between two curves,
// between a curve and a track edge or a value, or a band along a curve, in a
// solid colour, a hatch, one rock's pattern or the interpreted lithology. The
// fill record is a KV_CURVE_ANALYSIS row the layer's DATASET names; outlines
// come from the curve layer's own sample walk, so a fill follows its curve
// to the pixel.
#include "common/xy_binary.h"
#include "layers/curves/curve_view.h"
#include "platform/draw_types.h"

#include <memory>
#include <vector>

class CCurveAnalysisSet;
class CCurveFillBuffer;
class CLithIntervalBuffer;

namespace kv::curvefill {

// The fill record as the layer uses it.
struct FillRecord {
    QString uwi;
    int id = 1;
    QString curve1, curve2;
    QString method, mode;
    int fgColor = -1, bgColor = -1;
    double fillToValue = 0.0;
    double surroundWidth = 0.0; // inches
    QString rockType, rockModifier, rockColor;
};

// What the options dialog hands back to be saved.
struct FillOptions {
    int fillId = 1;
    QString curve1, curve2;
    int modeIndex = 2;
    int patternIndex = 4;
    QString patternCode = QStringLiteral("CROSS");
    QString fgName, bgName; // colour names of the dictionary
    QString rockType, rockModifier, rockColor;
    QString width; // SURROUND_CURVE_WIDTH as typed
    double fillValue = 0.0;
    QString linePattern = QStringLiteral("PtoP");
    QString gridType = QStringLiteral("Linear");
    double logCycles = 0.0;
};

// Inserts samples every `step` between neighbours further apart than `gap`
// (linear values); a lower sample deeper than 30000 ends the walk. Works on a
// copy: the well cache's samples are drawn and saved by others.
CXYBinary DensifySamples(const CXYBinary& samples, double gap, double step);

} // namespace kv::curvefill

class CCurveFillExt : public CCurveView {
public:
    CCurveFillExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CCurveFillExt() override;

    // ---- state --------------------------------------------------------------
    std::unique_ptr<CCurveAnalysisSet> m_pFillSet;
    kv::curvefill::FillRecord m_fill;
    CKVCurveBuffer* m_pMainSamples = nullptr;
    CKVCurveBuffer* m_pSecondSamples = nullptr;
    CKVCurveScaleBuffer* m_pMainScales = nullptr;
    CKVCurveScaleBuffer* m_pSecondScales = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CCurveFillBuffer* m_pTvdScales = nullptr;
    bool m_bLithFill = false;
    bool m_bPatternFill = false;
    bool m_bLoaded = false;
    bool m_bShowRocksOnly = false;
    bool m_bHideBackFill = false;
    int m_nSelectedContact = -1;
    double m_dFillTop = -1, m_dFillBase = -1;
    int m_nMainFirst = -1, m_nMainLast = -1, m_nSecondFirst = -1, m_nSecondLast = -1;
    int m_nTvdScaleRow = -1;
    bool m_bCloseLeft = true;
    // Densified private copies of the two curves' samples for the outlines.
    CXYBinary m_mainWork, m_secondWork;
    // What the last paint filled (device coordinates); tests read it.
    kv::Region m_lastFill;

    struct ContactRegion {
        kv::Region region;
        int interval = -1;
    };
    std::vector<ContactRegion> m_arrContactRegions;

    // ---- hooks --------------------------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool ShowLayerHelp() override;
    QString GetValueText(int) override { return {}; }
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;

    // ---- editing ----------------------------------------------------------------
    // The options the dialog opens with, from the record and the layer row.
    kv::curvefill::FillOptions CurrentOptions();
    // Writes every field to the fill record the options name (added when
    // missing) and, when they changed, DATASET, LINE_PATTERN, X_GRID_CYCLE and
    // X_GRID_TYPE of the layer row, in one transaction; false (reported, nothing
    // written) after an error.
    bool SaveFillOptions(const kv::curvefill::FillOptions& o);
    // Writes one code into the shown record; false (reported) after an error.
    bool StoreFillType(int patternIndex);
    bool StoreFillMode(int modeIndex);
    bool EditFillOptions();

    // ---- loading --------------------------------------------------------------
    bool LoadFillRecord();
    // The fill record's ID from the layer's DATASET; 1 when it holds none.
    int DatasetId() const;
    void PrepareSampleRanges();
    void AlignSampleRanges();

    // ---- geometry -------------------------------------------------------------
    // The outline of one curve closed on the side the mode gives; empty when
    // the curve has no scale row at its first depth.
    kv::Region BuildCurveRegion(bool main, const QString& mode);
    bool ClosesRight(const QString& curveName, const QString& mode, bool ascending) const;
    bool IsScaleAscendingIn(const CKVCurveScaleBuffer* scales) const;
    kv::Region BuildValueRegion(const QString& mode);
    double ClampToFillRange(double md) const;
    void DrawTwoCurveFill(kv::DC& dc);
    void DrawOneCurveFill(kv::DC& dc);
    void DrawSurroundFill(kv::DC& dc);

    // ---- painting -------------------------------------------------------------
    void PaintFillRegion(kv::DC& dc, const kv::Region& region);
    void PaintLithologyFill(kv::DC& dc, const kv::Region& region);
    void PaintHatchFill(kv::DC& dc, const kv::Region& region);
    bool PaintRockInRegion(kv::DC& dc, const QString& rock, const QString& modifier,
                           const kv::Region& region);
    bool IsMonochrome(const kv::DC& dc) const;
    kv::ColorRef FillColor(const kv::DC& dc) const;
    kv::ColorRef HatchBackColor(const kv::DC& dc) const;
    // The home folder's hatch symbol file for the device (colour or monochrome).
    QString HatchFilePath(bool monochrome) const;

private:
    void UseCurve(bool main);
    kv::curves::CurveWalk FillWalk(const std::vector<kv::curves::CurveScaleRow>& rows, const CXYBinary& work,
                                   int first, int last);
    std::vector<kv::curves::CurveScaleRow> RowsOf(const CKVCurveScaleBuffer* scales) const;
};
