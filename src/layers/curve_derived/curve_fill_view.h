#pragma once
// The curve-fill layer (object type 28): shades the area between two curves,
// between a curve and a track edge or a value, or a band along a curve, in a
// solid colour, a hatch, one rock's pattern or the interpreted lithology. The
// fill record is a KV_CURVE_ANALYSIS row the layer's DATASET names; outlines
// come from the curve layer's own sample walk, so a fill follows its curve
// to the pixel.
#include "common/xy_binary.h"
#include "layers/curves/curve_view.h"
#include "logview/rect_tracker.h"
#include "platform/draw_types.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCurveAnalysisSet;
class CDynaDatabase;
class CLogLayerSet;
class CCurveFillBuffer;
class CLithIntervalBuffer;
namespace kv {
class IBeddingContactTool;
}
class CNumberText;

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

// Writes every field of the options to the fill record they name (added when
// missing) and, when they changed, DATASET, LINE_PATTERN, X_GRID_CYCLE and
// X_GRID_TYPE of the layer row, in one transaction; false (reported, nothing
// written) after an error.
// The options the dialog opens with, from the record and the layer row (whose
// empty drawing settings take their defaults).
FillOptions OptionsOf(const FillRecord& fill, CLogLayerSet& layer, int fillId);
bool StoreFillOptions(CDynaDatabase& db, CLogLayerSet& layer, const QString& uwi, const FillOptions& o);
// Tiles the pattern of a rock (with its modifier or colour) over a region,
// anchored to the log's depth origin; false when the rock has no pattern.
bool PaintRockPattern(CLayerView& view, kv::DC& dc, const QString& rock, const QString& modifier,
                      const kv::Region& region);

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
        double spare = -1;
    };
    std::vector<ContactRegion> m_arrContactRegions;

    // ---- well path and steering ----------------------------------------------
    // A TVD scale row of the fill (KV_CURVE_ANALYSIS_SCALE), measured depths.
    struct TvdScaleRow {
        double top = 0, base = 0, left = 0, right = 0;
    };
    std::vector<TvdScaleRow> m_tvdRows;
    // A bed of the lithology log for the steering section.
    struct Bed {
        QString rock, modifier;
        double topTvd = 0, baseTvd = 0, topMd = 0;
        double offset = 0, sectionTop = 0, sectionBottom = 0;
    };
    std::vector<Bed> m_arrBeds;
    std::vector<QPoint> m_arrSteerPoints;
    struct FaultMark {
        int x = 0, d = 0;
    };
    // The fault marks of the last steering drawing (tests read them).
    std::vector<FaultMark> m_lastFaults;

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
    // The depth bands across the layer where a curve has a gap (no data
    // between two samples): no fill is laid there, as no line is drawn.
    kv::Region GapBands(bool main);
    void CutGaps(kv::Region& fill, bool main);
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
    void PaintLithologyByIntervals(kv::DC& dc, const kv::Region& region);
    void PaintBedRegions(kv::DC& dc, const kv::Region& region);
    bool IsMonochrome(const kv::DC& dc) const;
    kv::ColorRef FillColor(const kv::DC& dc) const;
    kv::ColorRef HatchBackColor(const kv::DC& dc) const;
    // The home folder's hatch symbol file for the device (colour or monochrome).
    QString HatchFilePath(bool monochrome) const;

    // ---- well path and steering ------------------------------------------------
    bool IsWellPathFill() const;
    void LoadTvdScaleRows();
    void BuildBedList();
    // The TVD scale row at a measured depth (0 for a negative depth, -1 for
    // none); says once that the scale is missing when the fill has none.
    int FindTvdScaleRow(double depth);
    // Value offset (from the layer's left, or top in a horizontal log) of a TVD
    // between a scale row's ends; equal ends map to the low end.
    int TvdToPixel(double tvd, double left, double right) const;
    // TVD, or subsea level for "WPSS".
    double WellPathValue(double md);
    // The ends of a bed along the depth axis: its TVD extents, else 50 (150 ft) beyond.
    std::pair<double, double> BedSpanEnd(double top, double base, const CNumberText& extentTop,
                                         const CNumberText& extentBase) const;
    std::pair<double, double> TvdRangeOfBed(double top, double base);
    // A contact line: the point (x0, y0) and its slope in layer pixels.
    struct ContactLine {
        int x0 = 0, y0 = 0;
        double slope = 0;
        int YAt(int x) const { return y0 + int((x - x0) * slope); }
    };
    ContactLine ComputeContactLine(double md, double tvd, double angle, const TvdScaleRow& row);
    void DrawWellPathFill(kv::DC& dc);
    void BuildBasementRegions(kv::DC& dc);
    void FillBedRegionsWithRock(kv::DC& dc);
    double SteeringValueAt(double depth);
    void DrawSteeringFill(kv::DC& dc);
    void DrawContactMarks(kv::DC& dc);
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    // The bedding contact tool when it is the document's tool window.
    kv::IBeddingContactTool* ContactTool() const;
    // Tells the tool the depths of a contact region moved to `moved`.
    void FinishContactDrag(const kv::Rect& moved);
    // The depth-axis ends of a rectangle moved by the tracker; tests replace it.
    using ContactTracker = std::function<bool(const kv::Rect& box, kv::Rect& moved)>;
    static ContactTracker SetContactTracker(ContactTracker tracker);
    std::unique_ptr<CExtRectTrackerBits> m_pContactTracker;

private:
    void UseCurve(bool main);
    kv::curves::CurveWalk FillWalk(const std::vector<kv::curves::CurveScaleRow>& rows, const CXYBinary& work,
                                   int first, int last);
    std::vector<kv::curves::CurveScaleRow> RowsOf(const CKVCurveScaleBuffer* scales) const;
};
