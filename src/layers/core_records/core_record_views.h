#pragma once
// The layers of a well's core records: laboratory plug measurements (type 60)
// and their sample codes (61), Sneider rock types (43), sidewall cores (45) and
// core boxes (56).
#include "layers/curves/curve_view.h"
#include "logview/layer_view.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>

class CBuffer;
class CCoreBoxBuffer;
class CCoreBoxData;
class CCorePermeabilityBuffer;
class CCorePermeabilityData;
class CCorePlugBuffer;
class CCorePlugData;
class CSideWallCoreBuffer;
class CSideWallCoreData;
class CWellCache;
namespace kv {
class CSymbol;
}

namespace kv::core_records {

// Measurement names of the plug layer and the plug field each plots. Names are
// matched as case-sensitive substrings of the layer's CORE_PLUG_DATA_ID.
struct PlugMeasurement {
    const char* name;
    CNumberText CCorePlugData::*field;
};
const std::vector<PlugMeasurement>& PlugMeasurements();
// The first (in table order) / last measurement contained in `id`; null when none.
const PlugMeasurement* FirstPlugMeasurement(const QString& id);
const PlugMeasurement* LastPlugMeasurement(const QString& id);
// The plug rows drawn for a window: from the first top at or below top - 10 to
// the last at or above base + 10. False when none.
bool PlugRowRange(CBuffer& buffer, double top, double base, int* first, int* last);
// The label of a sample-code box: the sample number, then the code when it
// differs (case matters).
QString SampleCodeLabel(const QString& sampleNo, const QString& sampleCode);
// The text of rock type column k (0..5): "TR" for a negative percentage, the
// stored text when not 0, else empty.
QString RockTypeText(const CCorePermeabilityData& row, int k);

} // namespace kv::core_records

// Type 60: one plug measurement as bars or dots on the curve layer's scale.
class CCorePlugDataView : public CCurveView {
public:
    CCorePlugDataView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnRecordsEntered(const QString& form) override;
    void OnRowsReadAgain(int mask) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    double PlugValue(const CCorePlugData& row) const;
    kv::Rect PlugRect(const CCorePlugData& row);
    kv::ColorRef PlugColour(const kv::DC& dc) const;
    void DrawPlugBar(kv::DC& dc, const CCorePlugData& row);
    void DrawPlugPoint(kv::DC& dc, const CCorePlugData& row);
    void DrawPlugMark(kv::DC& dc, const kv::Rect& at);
    void DrawPlugLabels(kv::DC& dc, const std::vector<std::pair<QString, kv::Rect>>& labels);

    CCorePlugBuffer* m_pPlugBuffer = nullptr; // the well cache's
    // Dot centres, bars and value label boxes of the last paint (tests read them).
    std::vector<QPoint> m_drawnDots;
    std::vector<kv::Rect> m_drawnBars;
    std::vector<kv::Rect> m_drawnMarks; // plugs without a value
    std::vector<kv::Rect> m_labelBoxes;

private:
    bool StoreLayerText(const QString& column, const QString& value);
    // What every plug of one paint shares: the scale rows, their direction,
    // the value axis and the measurements named by the layer.
    struct PaintState {
        std::vector<kv::curves::CurveScaleRow> rows;
        kv::curves::ValueAxis axis;
        bool leftToRight = true;
        const kv::core_records::PlugMeasurement* first = nullptr;
        const kv::core_records::PlugMeasurement* last = nullptr;
        std::vector<std::pair<QString, kv::Rect>> labels; // drawn after the bars
    };
    kv::Font LabelFont(kv::DC& dc) const;
    PaintState PreparePaint() const;
    std::unique_ptr<PaintState> m_paint; // set while painting
};

// Type 61: a box per plug with its sample number and code on a grey patch.
class CCoreSampleCodeView : public CLayerView {
public:
    CCoreSampleCodeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int, int, int) override {}
    // The codes on their grey patches, written after every layer of the
    // track has drawn: clear of the labels written before them at their depth
    // (a plug's value, a test's number), moved below them.
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawSampleCode(kv::DC& dc, const CCorePlugData& row);
    void DrawSampleCodeLabel(kv::DC& dc, const CCorePlugData& row);

    CCorePlugBuffer* m_pPlugBuffer = nullptr;
    bool m_bHasData = false;
    // Labels of the last paint and their patches (tests read them).
    QStringList m_drawnLabels;
    std::vector<kv::Rect> m_labelPatches;
};

// Type 43: six columns of Sneider rock type percentages per interval.
class CCorePermeabilityView : public CLayerView {
public:
    CCorePermeabilityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CCorePermeabilityView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    // Whether a document update calls for a repaint; a paint always draws.
    bool IsAffectedByUpdate(int hint) const override { return hint == 0 || (hint & 0x800000) != 0; }
    void DrawRockTypeInterval(kv::DC& dc, const CCorePermeabilityData& row);
    void DrawColumnLabels(kv::DC& dc, int linesUsed, bool print);
    // The text symbol of a percentage text, rendered once per device resolution.
    kv::CSymbol& TextSymbol(kv::DC& dc, const QString& text, int scale);

    QString m_strUwi;
    QString m_strLithLogId;
    CCorePermeabilityBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    // Texts drawn in the last paint, "column:text" (tests read them).
    QStringList m_drawnTexts;
    bool m_bLabelsDrawn = false;
    // The row the column labels were last written in (tests read it).
    kv::Rect m_rcColumnLabels;

private:
    std::map<QString, std::unique_ptr<kv::CSymbol>> m_textSymbols;
};

// Type 45: a triangle per sidewall core, filled when recovered.
class CSideWallCoreView : public CLayerView {
public:
    CSideWallCoreView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void DrawSidewallCore(kv::DC& dc, const CSideWallCoreData& row);
    // Whether the core's run is drawn, from the flags read with the buffer.
    bool IsRunDisplayed(const CNumberText& runNo) const;
    // Reads the display flags of the well's runs (one query); the runs dialog
    // calls it again after a save through RefreshLayer.
    void ReadRunFlags();
    static QString CoreLabel(const CSideWallCoreData& row);

    QString m_strUwi;
    QString m_strLithLogId;
    CSideWallCoreBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    // RUN_NO value (2 decimals) -> displayed.
    QHash<QString, bool> m_runFlags;
    int m_nFlagReads = 0; // queries of the run flags so far (tests count them)
    QStringList m_drawnLabels;

private:
    // What the flags were read for: the buffer's rows and loaded extent.
    const void* m_flagRows = nullptr;
    double m_flagTop = 0, m_flagBase = -1;
    int m_flagCount = -2;
    int m_flagSerial = -1;
};

// Type 56: a tan box per core box with its core, box and row numbers.
class CCoreBoxView : public CLayerView {
public:
    CCoreBoxView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void DrawCoreBox(kv::DC& dc, const CCoreBoxData& row);

    QString m_strUwi;
    QString m_strLithLogId;
    CCoreBoxBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    // Box rectangles and label baselines of the last paint (tests read them).
    std::vector<kv::Rect> m_drawnBoxes;
    std::vector<int> m_labelBottoms;
};
