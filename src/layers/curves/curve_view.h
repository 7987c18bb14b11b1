#pragma once
// The curve layer (object type 1): one digital curve of a well drawn against
// value scales that may change with depth, with backup scales beyond them.
// It is also the base of the curve-fill, V-shale and core-plug layers, which
// reuse its binding, its scale rows, its mapping and its sample walk
// (ScaleRows, ValueAxisNow, MakeWalk) and override what they draw.
#include "common/number_text.h"
#include "layers/curves/curve_scale.h"
#include "layers/curves/curve_walk.h"
#include "logview/layer_view.h"

#include <QString>

#include <array>
#include <climits>
#include <optional>
#include <vector>

class CDirSurveyPointBuffer;
class CKVCurveBuffer;
class CKVCurveScaleBuffer;
class CWellCache;
class CCurveAverageDlg;

#include "layers/curves/curve_average.h"

class CCurveView : public CLayerView {
public:
    CCurveView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CCurveView() override;

    // ---- state (see the members' use in the drawing and the commands) -----
    kv::ColorRef m_crReversed = 0, m_crAfterReversal = 0;
    bool m_bLabelsInTrack = false;
    double m_dLabelRight = 0.0, m_dLabelLeft = 0.0;
    bool m_bScaleTextVertical = false;
    bool m_bPointMode = false;
    kv::ColorRef m_crScaleLine = kv::RGB(255, 0, 0);
    int m_nScaleLineWidth = 3;
    bool m_bShowScaleLine = true;
    bool m_bShowDigits = false;
    bool m_bShowCurve = true;
    QString m_strDepthUnitLabel, m_strCurveUnitLabel;
    double m_dShiftTop = 0.0, m_dShiftBase = 9999.0, m_dShiftNewTop = 0.0;
    int m_nFirstSample = -1, m_nLastSample = -1;
    CWellCache* m_pWellCache = nullptr;
    CNumberText m_ntReadout{0.0, 5};
    CKVCurveBuffer* m_pCurveBuffer = nullptr;      // the well cache's
    CKVCurveScaleBuffer* m_pScaleBuffer = nullptr; // the well cache's
    // The first scale of a plug layer that could not be stored (a login that
    // may only read): the plugs are drawn on it, held here only.
    std::optional<kv::curves::CurveScaleRow> m_heldScale;
    // The cored intervals of the curve's well (its Core records), top and base.
    std::vector<std::pair<double, double>> m_cores;
    double m_dNullValue = -999.25;
    int m_nScaleRow = -1;
    bool m_bScaleChanges = false;
    double m_dCurrentValue = 0.0;
    bool m_bDrawingBackup = false;
    bool m_bWellPathCurve = false;
    int m_nWellPathTestSeen = 0; // the document's request the last test answered
    CDirSurveyPointBuffer* m_pSurveyBuffer = nullptr; // the well cache's
    int m_nFirstStation = -1, m_nLastStation = -1;
    // Parsed POINT_INDICATOR: 0 none, 1 square, 2 circle, 3 triangle, 4 cross.
    int m_nPointShape = 0;
    bool m_bFilledPoints = true, m_bSmallPoints = true;
    int m_nHeadingIndex = -1;
    QString m_strDbms;
    QString m_strOverflowText;
    bool m_bOffscaleNumeric = true;
    std::array<kv::ColorRef, 10> m_arrTrackFillColors{};
    bool m_bDataAvailable = true;
    bool m_bCurveMissing = false; // the well has no curve of the layer's name (the heading says so)
    QString m_strCurveUnits;
    // Off only to compare pictures: every piece is drawn as walked.
    bool m_bDecimate = true;
    // The scale the track heading wrote in this pass, read (and forgotten) by
    // the layer's drawing: the window's top repeats no scale shown just above.
    bool m_bHeadingScaleShown = false;
    double m_dHeadingLeft = 0.0, m_dHeadingRight = 0.0;
    // Where the last offscale number of the pass stands (anchor and width):
    // a number that would cover it is not written.
    QPoint m_ptLastOffscale{INT_MIN, INT_MIN};
    int m_nLastOffscaleWidth = 0;

    // ---- hooks of the layer base ------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void SetHeadingIndex(int* counter) override;
    void UpdateScaleState() override; // the logarithmic grid's offset
    bool IsAffectedByUpdate(int) const override { return true; }
    bool ShowLayerHelp() override;
    QString GetValueText(int pos) override;
    bool HandlesUpdateCommand(int id) override { return IsCommandEnabled(id); }
    bool GetCommandCheck(int id) override { return IsCommandChecked(id); }
    void ToggleDigits() override;
    void SetTextOrientation() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;

    bool IsCommandEnabled(int id) const { return id == 10206; }
    bool IsCommandChecked(int id) const { return id == 10206 && m_bShowDigits; }
    void ShowValueInStatusBar(int pos);
    void ExchangeLayerData(bool save) { (void)save; }
    void ExchangeLayerData2(bool save) { (void)save; }
    void ToggleCurveShown();
    void ToggleDigits2();
    // The grid-cycle check (nothing calls it): false with a message.
    bool CheckGridCycle();
    bool IsScaleAscending() const;
    virtual double TransformValue(double value) const { return value; }

    // ---- binding ----------------------------------------------------------
    void ReleaseCurve();
    void BindCurve();
    // The add-curve dialog for a missing curve and the three rows it asks for;
    // false on Cancel, for template logs and after a database error.
    bool CreateCurveRecord();
    // The import path's add-curve: the same rows, for the layer's own name.
    bool AddCurve();
    QString CurveName() const;  // KV_DIGITAL_CURVE_ID, the layer ID for types 77-79
    QString CurveWell() const;  // the layer's well, else the log's primary well
    bool IsTemplateLog() const;

    // ---- scales and mapping (shared with the derived layers) ----------------
    // The scale rows of the scale buffer, in TOP_DEPTH order.
    std::vector<kv::curves::CurveScaleRow> ScaleRows() const;
    // Whether the line breaks between samples i - 1 and i besides the gap
    // rule: core data (every sample in a cored interval) is not joined
    // across depths never cored. `coreData` as CoreData(samples) gives it.
    bool BreaksBetweenCores(const CXYBinary& samples, int i, bool coreData) const;
    bool CoreData(const CXYBinary& samples) const;
    // The heading's text: the layer, the curve's units and, on screen, where
    // to set the scale the curve lacks.
    QString HeadingText(bool printing) const;
    kv::curves::ValueAxis ValueAxisNow() const;
    int ValueToX(double value, bool clamp);
    bool PixelToValue(int offset);
    // TRUE when m_nScaleRow changed.
    bool FindRowAtDepth(double depth);
    int GetBackupZone(double value) const;
    kv::curves::WrappedScale GetWrappedScale(double value) const;
    bool IsInsideCutoff(double value) const;
    // The walk over the window's samples, ready but for its shape.
    kv::curves::CurveWalk MakeWalk(const std::vector<kv::curves::CurveScaleRow>& rows);
    // The depth pixel of a measured depth (warnings collected for the paint).
    int SamplePixel(double md);
    void RecomputeScaleChanges();

    // ---- drawing pieces -------------------------------------------------------
    void ParsePointIndicator();
    void ReadTrackFillColors();
    // The scale-change line and label orientation from the layer's display
    // row, read again; their defaults when the layer has none.
    void ReadDisplaySettings();
    kv::ColorRef CurveColor(const kv::DC& dc) const;
    kv::ColorRef TrackFillColor(double percent) const;
    void DrawPointMarker(kv::DC& dc, int x, int y, kv::ColorRef color, int shape);
    void DrawDigits(kv::DC& dc);
    void DrawOffscaleValue(kv::DC& dc, int x, int y, double value);
    // The label of the survey station at exactly `md`; empty when none.
    QString SurveyLabelAt(double md) const;
    void DrawSurveyLabel(kv::DC& dc, int x, int y, double md);
    void CheckWellPathCurve();
    void DrawScaleChange(kv::DC& dc, double md, int row, const QString& caption, bool backup,
                         const kv::curves::WrappedScale* wrapped);
    void DrawScaleRepeats(kv::DC& dc, double top, double base);
    void DrawScaleLabelsAt(kv::DC& dc, int position, double left, double right,
                           const QString& caption);
    // Follows the scale row in force at a sample (marking a change); false
    // with the status text when there is none.
    bool FollowScaleRow(kv::DC& dc, const std::vector<kv::curves::CurveScaleRow>& rows, double md, int& row);
    void DrawHistogram(kv::DC& dc, const std::vector<kv::curves::CurveScaleRow>& rows);
    void DrawTrackFill(kv::DC& dc, const std::vector<kv::curves::CurveScaleRow>& rows);
    void DrawHeadingRow(kv::DC& dc, int* line, bool print);
    // Device point of a walk point.
    // The height of a scale value's text along the depth axis.
    int ScaleLabelExtent(kv::DC& dc) const;
    QPoint ToLayer(QPoint p) const;

    // ---- commands and tools ---------------------------------------------------
    void EditCurveScales();
    void SetPointIndicator(const QString& code);
    kv::ColorRef ChooseColor();
    bool ShiftCurveDepth();
    void OpenCurveAverage();
    void CalculateAverage(double top, double base, int method);
    void ComputeAverage(double top, double base, int method);
    // The last statistic computed (tests read it; the dialog shows it).
    kv::curves::AverageResult* LastAverage() const { return m_pLastAverage.get(); }
    // Writes NUM1, NUM2 (and TXT1) of the display row; false after a database error.
    bool WriteDisplayRow(bool withOrientation);
    // Updates one column of the layer row in a transaction; false after an error.
    bool UpdateLayerValue(const QString& column, const QVariant& value);

private:
    std::unique_ptr<kv::curves::AverageResult> m_pLastAverage;
    friend class CurveDrawSink;
};
