#pragma once
// The category layers of a lithology log: porosity grade (14) as bars,
// porosity type (15) as symbols at their marks, framework (16) as
// percentages, rounding (18) and sorting (19) as short codes. Each draws the
// rows of one category under each bed's whole-bed component: sub-interval
// rows over their own span, the entire-interval row in the gaps.
#include "logview/layer_view.h"

#include <QString>

#include <utility>
#include <vector>

class CLithIntervalBuffer;
class CLithIntervalData;
class CTextureBuilderDlg;
class CWellCache;
struct LithComponent;
struct LithSubRow;

class CCategoryLayerView : public CLayerView {
public:
    CCategoryLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int toolKind, int hint,
                       QString category);

    QString m_strUwi;
    QString m_strLithLogId;
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    int m_nFirstRow = -1, m_nLastRow = -1;
    const int m_nToolKind;
    const int m_nHint;
    const QString m_strCategory;
    // Spans drawn in the last paint (depth pixels), for checks.
    struct DrawnSpan {
        int top = 0, base = 0;
        QString text;
        bool entire = false;
    };
    std::vector<DrawnSpan> m_spans;

    bool IsEditToolActive() const;
    bool CanUseTool(int hint) const;
    bool IsAffectedByUpdate(int hint) const override { return CanUseTool(hint); }
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;

    // The component of a bed this layer draws; null when none.
    virtual LithComponent* DrawnComponent(CLithIntervalData& bed) const;
    virtual std::vector<LithSubRow>* RowsOf(LithComponent& c) const;
    // Draws the component: entire row in the gaps, sub-interval rows over their spans.
    virtual void DrawComponent(kv::DC& dc, LithComponent& c);
    // One row over one span (depth pixels along, the layer across).
    virtual void DrawSpan(kv::DC& dc, LithSubRow& row, const kv::Rect& span, bool entire) = 0;
    virtual void AfterBed(kv::DC& dc) { (void)dc; }
    kv::Rect SpanRect(double top, double base) const;

    // ---- editing through the builder ------------------------------------------
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    // With the builder open a drag shows its band inside the bed; the release takes it away.
    void OnLayerMouseMove(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    // The band's extent across the layer (pixels): the whole layer here.
    virtual void DragBandAcross(int* v0, int* v1) const;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    // A double click while the builder was already open.
    virtual void OnBuilderDoubleClick(CTextureBuilderDlg& builder, int x, int y) {
        (void)builder, (void)x, (void)y;
    }
    // The dragged range as a sub-interval of the builder.
    virtual bool AddDragged(CTextureBuilderDlg& builder, int x, int y);
    // A plain click adds a sub-interval one depth step long (else it selects the bed).
    virtual bool ClickAddsStep() const { return false; }
    // The layer's own menu items while its builder is open, and its commands.
    virtual void AddBuilderMenuItems(std::vector<LayerMenuItem>& menu);
    virtual bool OnBuilderCommand(CTextureBuilderDlg& builder, int id);
    kv::ColorRef LayerColor() const;
    // The symbols' drawing mode for the device (the print method while printing).
    int DrawingMode(const kv::DC& dc) const;
    // Pixels between repeated symbols: the dictionary's spacing at 1:240 for the log's units.
    int SymbolStep() const;
    // Draws a text repeated along the span at the log's symbol spacing.
    void DrawRepeatedTexts(kv::DC& dc, const QStringList& texts, const kv::Rect& span);
    // A sub-interval's text once in the middle of its span, with extent arrows
    // (the "Arrowed Subintervals" option).
    void DrawTextCentered(kv::DC& dc, const QString& text, const kv::Rect& span);
    // The red ground of a sub-interval span while the builder is open, below the data area's top.
    void FillSubSpanRed(kv::DC& dc, const kv::Rect& span);
};

class CPorosityGradeView : public CCategoryLayerView {
public:
    CPorosityGradeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    int m_nEdgeType = 0;
    kv::Region m_rgnBed;
    QString m_strPattern;
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawSpan(kv::DC& dc, LithSubRow& row, const kv::Rect& span, bool entire) override;
    void AfterBed(kv::DC& dc) override;
    bool ShowLayerHelp() override;
    // The heading: the layer ID and " (units)", with the linear scale's labels.
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void DrawGradeHeading(kv::DC& dc, int* line, bool print);
    double GetValueAt(int pos) override { return PixelToScaleValue(pos); }
    QString GetValueText(int pos) override;
    void OnBuilderDoubleClick(CTextureBuilderDlg& builder, int x, int y) override;
    bool AddDragged(CTextureBuilderDlg& builder, int x, int y) override;
    // From the zero of the scale to the grade under the press.
    void DragBandAcross(int* v0, int* v1) const override;
    void AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnBuilderCommand(CTextureBuilderDlg& builder, int id) override;
    static int GradeOf(const LithSubRow& row);
    // One bar from 0 to the grade across the span (false when nothing is drawn);
    // `deviceCorner`: the older routine's corner, scaled to the device (no caller).
    bool DrawGradeBar(kv::DC& dc, const LithSubRow& row, const kv::Rect& clip, kv::Rect span,
                      const kv::Brush& brush, bool deviceCorner, kv::Region* bar);
    // Soft bar ends: before the fill a zero end on the layer's edge is squared
    // off; after it (`strokes`) long bars get an edge stroke inside their ends.
    void DrawSoftBarEnds(kv::DC& dc, const kv::Rect& bar, kv::Region* region, int zero, int valueEnd,
                         bool strokes);
    // The last bar drawn and the pixel of its value end.
    kv::Rect m_rcLastBar;
    int m_nLastValueEnd = 0;
    // The corner radius of soft bars: at most 40 pixels at 96 dpi.
    int GetSoftEdgeRadius(const kv::DC& dc) const;
    // Stores the hatch pattern of every porosity-grade layer of the log (one
    // transaction) and takes it into this layer; false after a database error.
    bool SetPattern(const QString& pattern);
};

class CFrameworkView : public CCategoryLayerView {
public:
    CFrameworkView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    LithComponent* DrawnComponent(CLithIntervalData& bed) const override;
    void DrawSpan(kv::DC& dc, LithSubRow& row, const kv::Rect& span, bool entire) override;
    bool ShowLayerHelp() override;
    bool ClickAddsStep() const override { return true; }
    void AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnBuilderCommand(CTextureBuilderDlg& builder, int id) override;
};
// The framework text of a row: "?" for a questionable value, then the larger magnitude.
QString FrameworkText(const QString& totalFrom, const QString& totalTo);

class CCodeLayerView : public CCategoryLayerView {
public:
    using CCategoryLayerView::CCategoryLayerView;
    void DrawSpan(kv::DC& dc, LithSubRow& row, const kv::Rect& span, bool entire) override;
    bool ClickAddsStep() const override { return true; }
    void AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnBuilderCommand(CTextureBuilderDlg& builder, int id) override;
    // The codes of the layer's menu, in command order.
    QStringList MenuCodes() const;
    // The drawn text of a code ("w rdd" -> "wR").
    QString CodeText(const QString& code) const;
};

class CRoundingView : public CCodeLayerView {
public:
    CRoundingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    bool ShowLayerHelp() override;
};

class CSortingView : public CCodeLayerView {
public:
    CSortingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    bool ShowLayerHelp() override;
};

class CPorosityTypeView : public CCategoryLayerView {
public:
    CPorosityTypeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    std::vector<LithSubRow>* RowsOf(LithComponent& c) const override;
    void DrawComponent(kv::DC& dc, LithComponent& c) override;
    void DrawSpan(kv::DC&, LithSubRow&, const kv::Rect&, bool) override {}
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override {
        m_marks.clear();
        m_sequence.clear();
        CCategoryLayerView::DrawLayer(dc, pane, drawMode);
    }
    bool ShowLayerHelp() override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override { OnLayerClick(flags, x, y); }
    void AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnBuilderCommand(CTextureBuilderDlg& builder, int id) override;
    // The type codes of the "Types" pictures, commands 221 to 229.
    static const QStringList& MenuTypes();
    // The library symbol of a porosity type ("intgran" -> "intgran por"); null when none.
    kv::CSymbol* TypeSymbol(const QString& type) const;
    // The entries of this layer's category whose type has a symbol, in list order.
    std::vector<std::pair<LithSubRow*, kv::CSymbol*>> TypesWithSymbols(std::vector<LithSubRow>& rows) const;
    // The pixels (along depth) where marks were drawn in the last paint.
    std::vector<int> m_marks;
    // In distribution display (DISPLAY_FORMAT 2): the types in the order drawn in the last paint.
    QStringList m_sequence;
};
