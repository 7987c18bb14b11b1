#pragma once
// The texture-profile layers: grain size (type 13) and grain matrix (50),
// carbonate texture (39) and carbonate-texture matrix (51). Each draws, per
// lithology bed, the rows of its table that hang under the bed's whole-bed
// component as profile pieces across a size scale; the layer base draws the
// shapes, the layers supply rows, extents and brushes.
#include "common/number_text.h"
#include "data/buffer_data.h"
#include "logview/layer_view.h"

#include <QString>

#include <vector>

class CLithIntervalBuffer;
class CLithIntervalData;
class CLithInterbedBuffer;
class CWellCache;
struct LithComponent;
struct LithSubRow;

// One texture row as the profile drawing receives it.
class CCommonDataObject : public CBufferDataObject {
public:
    QString m_strText;
    CNumberText m_SubTop;
    CNumberText m_SubBase;
    QString m_strSizeFrom;
    QString m_strSizeTo;
    QString m_strScale;
    QString m_strTypeInd;
    QString m_strSequence;
    QString m_strPrefix;
    QString m_strSuffix;
    int m_bMatrix = 0;
    char m_cRowStatus = ' ';

    void AssignFromGrainSize(const LithSubRow& row);
    void AssignFromCarbTexture(const LithSubRow& row);
};

// The rock symbol name of a component as the texture layers pick it (shale
// and claystone colour variants). `shaleAnyModifier`: the carbonate layers
// colour shales whatever the modifier. `colored` tells whether the symbol's
// own colour fills the piece.
QString TextureRockSymbolName(const QString& rock, const QString& modifier,
                              const QString& firstColor, bool hasColorRows,
                              bool shaleAnyModifier, bool* colored);

// Dunham class interval of a carbonate texture code: index i spans
// max(i - 1, 0) .. i; an unknown code leaves both values.
void DunhamInterval(const QString& code, double& lower, double& upper);
// The Dunham class name of the whole part of a value, empty outside the list.
QString DunhamName(double value);

class CGrainSizeView : public CLayerView {
public:
    CGrainSizeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, bool matrix = false);
    ~CGrainSizeView() override;

    bool m_bMatrix = false;
    bool m_bBuilderHighlight = false;
    int m_nHatchColor = 0;
    int m_nFillTypeIdx = 0;
    bool m_bInterbedsOn = true;
    QString m_strUWI;
    QString m_strLithLogId;
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CLithInterbedBuffer* m_pInterbedBuffer = nullptr;
    int m_nFirstRow = -1, m_nLastRow = -1;
    int m_nCurRow = -1, m_nCurItem = -1;
    bool m_bHasEntireRow = false;
    bool m_bLastPiece = false;
    int m_nInterbedSpacing = 0;
    double m_dInterbedSpacingInches = 0; // width of the log's "Interpreted Lithology" track
    // The rock symbol of the component being drawn (pattern fill) and, for
    // coloured shales, the colour that fills the piece instead.
    kv::CSymbol* m_pRockSymbol = nullptr;
    kv::ColorRef m_crRockSymbolColor = 0;
    bool m_bRockColored = false;

    // ---- what the carbonate layers replace -----------------------------------
    virtual int ToolKind() const;
    virtual int OwnHint() const;
    virtual bool IsTextureKind() const { return false; }
    virtual std::vector<LithSubRow>& RowsOf(LithComponent& c) const;
    virtual QString EdgeKey() const;
    virtual QString HatchColorKey() const;
    virtual QString FillTypeKey() const;

    // The document's tool dialog is this family's builder in this view's mode (or the other).
    bool IsEditToolActive() const;
    bool IsMatrixBuilderOpen() const;
    bool CanUseTool(int passFlags) const;

    // ---- layer hooks ---------------------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool IsAffectedByUpdate(int hint) const override { return CanUseTool(hint); }
    bool ShowLayerHelp() override;
    double GetValueAt(int pos) override;
    // The class under the pointer while the builder is open.
    QString GetValueText(int pos) override;
    bool GetScaleLabel(double value, QString* out) const override;
    int GetGrainSizeExtent(const CBufferDataObject* row, double* v1, double* v2, double* v3,
                           double* v4) override;
    int GetTextureExtent(const CBufferDataObject* row, double* v1, double* v2, double* v3,
                         double* v4) override;

    // ---- editing through the builder ------------------------------------------
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    // With the builder open a drag shows its band: inside the bed along depth,
    // across from the finer class's lower bound to the coarser class's upper bound.
    void OnLayerMouseMove(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    // The class code of a value of the size axis (drags, read-outs).
    virtual QString ClassOfValue(double value) const;
    // "grain", or the open builder's kind in lower case ("crystalline").
    QString SizeKind() const;

    // ---- rock fills, interbeds, contacts, heading ---------------------------------
    void ChooseRockSymbol(kv::DC& dc, const QString& rock, const QString& modifier,
                          const LithComponent& c);
    // The interbed row of the well's interbed buffer has a secondary grain size.
    virtual bool HasInterbedGrainSize(int row) const;
    // The size bounds (mm) of the row's secondary from-size (or to-size) class.
    virtual void GetInterbedSizeBounds(int row, double* low, double* high, bool useFrom) const;
    // The interbed bands of an interbedded bed across its secondary sizes.
    void DrawBedInterbeds(kv::DC& dc, const CLithIntervalData& bed);
    // Pattern fill of a facies log: the geologist's beds fill the piece.
    void DrawInterbedOverlay(kv::DC& dc, kv::Region* piece) override;
    // A base contact is recorded at the depth (bound values; false on error).
    bool HasBaseContactAt(double depth) const;
    bool HasBaseContactAtPixel(int pos) const;
    void DrawHeadingCommon(kv::DC& dc, int* line, bool print);
    // Hatches and outlines the profile drawn since the last call, then forgets it.
    void FrameBedProfile(kv::DC& dc, bool hatch);
    // The base contact of a pattern-filled bed below its last piece.
    void DrawBaseContactPicture(kv::DC& dc, const LithComponent& c);
    // The picture of the component's base contact, filled with `symbol`, from
    // its base down to the base of the next bed of `beds`, across `piece`.
    void DrawContactPicture(kv::DC& dc, const LithComponent& c, kv::CSymbol* symbol, kv::Rect piece,
                            CLithIntervalBuffer& beds);
    // The shape of the piece that reached the bed's base in the current bed.
    kv::Rect m_rcBaseContactPiece;
    // The scale labels of the heading row at `position` across the depth axis.
    virtual void DrawHeadingLabels(kv::DC& dc, int position, bool print);
    // What the last paint drew of the interbeds and the class labels (checks).
    struct DrawnInterbed {
        double top = 0;
        int from = 0, to = 0;
    };
    std::vector<DrawnInterbed> m_drawnInterbeds;
    QStringList m_headingLabels;

    // ---- drawing steps ----------------------------------------------------------
    void DrawComponentProfile(kv::DC& dc, LithComponent& c);
    void DrawProfilePiece(kv::DC& dc, LithSubRow& row, kv::Rect* clip, kv::Rect* piece,
                          const kv::Brush& brush);
    // The carrier of a row for the profile drawing (an empty to-size takes the from-size).
    void FillPieceData(LithSubRow& row, CCommonDataObject& data) const;
    // The entire-interval row of the view's mode: sub top and base equal the component's.
    LithSubRow* EntireRowOf(LithComponent& c) const;
    bool IsRowOfMode(const LithSubRow& r) const;
    kv::ColorRef LayerColor(bool* hasColor) const;
    // Pieces drawn in the last paint (depth pixels and colour), for checks and the builder.
    struct DrawnPiece {
        int top = 0, base = 0;
        kv::ColorRef color = 0;
        bool entire = false;
    };
    std::vector<DrawnPiece> m_pieces;

    // ---- the older per-piece drawing (kept; nothing in the program calls it) ----
    // The outline of one piece across the layer: "F" (fining upward) reaches
    // only the finer class's end `finer` at its top, "C" (coarsening upward)
    // at its base, anything else is the rectangle from `low` to `high`.
    static std::vector<QPoint> ProfilePiecePolygon(bool vertical, int top, int base, int low, int high,
                                                   int finer, const QString& sequence);
    // One row's piece filled with the brush from its own polygon (the extent of
    // the grain-size or Dunham classes); the piece's region is added to `drawn`.
    bool DrawProfilePieceOld(kv::DC& dc, LithSubRow& row, const kv::Rect& piece, const kv::Brush& brush,
                             kv::Region* drawn);
    // The contact abbreviations of the texture layers: the lithology layers' table.
    static bool GetContactAbbreviation(const QString& name, QString* out);

protected:
    void Bind();
    int PixelOf(double md) const;
};

class CGrainMatrixView : public CGrainSizeView {
public:
    CGrainMatrixView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
        : CGrainSizeView(pane, doc, row, true) {}
    bool ShowLayerHelp() override;
};

class CCarbonateTextureView : public CGrainSizeView {
public:
    CCarbonateTextureView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, bool matrix = false);

    int ToolKind() const override;
    int OwnHint() const override;
    bool IsTextureKind() const override { return true; }
    std::vector<LithSubRow>& RowsOf(LithComponent& c) const override;
    QString EdgeKey() const override;
    QString HatchColorKey() const override;
    QString FillTypeKey() const override;
    void RefreshLayer() override;
    bool ShowLayerHelp() override;
    double GetValueAt(int pos) override;
    bool GetScaleLabel(double value, QString* out) const override;
    QString ClassOfValue(double value) const override;
    // The secondary carbonate texture of an interbed row (SEC_CARB_TEX_FROM /
    // SEC_CARB_TEX_TO) on the Dunham scale; an empty TO gives nothing.
    bool HasInterbedGrainSize(int row) const override;
    void GetInterbedSizeBounds(int row, double* low, double* high, bool useFrom) const override;
    void DrawHeadingLabels(kv::DC& dc, int position, bool print) override;
    // Dunham class names across the heading: label i shows left value +/- i.
    void DrawClassLabels(kv::DC& dc, int position, bool print);
    // The Dunham scale is drawn linear whatever the layer's scale type.
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
};

class CCarbTextureMatrixView : public CCarbonateTextureView {
public:
    CCarbTextureMatrixView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
        : CCarbonateTextureView(pane, doc, row, true) {}
    bool ShowLayerHelp() override;
};

namespace kv::texture {
// Moves the carbonate-texture sub-interval depths of a well back inside their
// beds, at every refresh of a carbonate layer, in one transaction; a report of
// what changed is shown ("Carb Textures Fixed") only when something did.
// Returns the report.
QString RepairCarbSubIntervals(CDynaDatabase* db, const QString& uwi);
// Forgets which wells had their duplicate sub-rows removed (tests).
void ResetCarbRepairs();
} // namespace kv::texture
