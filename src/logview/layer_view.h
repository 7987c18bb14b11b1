#pragma once
#include <optional>
// The base of every layer view: a drawing object (not a window) that shows one
// KV_LOG_LAYER row inside its track pane. The pane hands it its rectangle,
// prepares the device context, calls its drawing hook and routes mouse, key
// and command events to it; the base supplies depth and value mapping,
// clipping, grids, heading lines, fonts and the common context menu.
#include "logview/bed_drawing.h"
#include "logview/layer_mapping.h"
#include "platform/dc.h"
#include "platform/rich_char_format.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CBufferDataObject;
class CDBDictionary;
class CDynaDatabase;
class CLithInterbedBuffer;
class CLithInterbedData;
class CKelvaneDoc;
class CLogLayerSet;
class CLayerDisplayBuffer;
class CLayerDisplayData;
class CLogTrackSet;
class CPaneView;
class CWellCache;
class QMenu;
namespace kv {
class CSymbol;
}

// A command of a context menu: id and caption; a popup holds children.
struct LayerMenuItem {
    int id = 0; // 0: separator (or a popup when it has children)
    QString text;
    bool checked = false;
    std::vector<LayerMenuItem> children;
    QImage picture; // a picture item shows this instead of its text
};

class CLayerView {
public:
    CLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    virtual ~CLayerView();
    CLayerView(const CLayerView&) = delete;
    CLayerView& operator=(const CLayerView&) = delete;

    // ---- state ------------------------------------------------------------
    CKelvaneDoc* m_pDoc = nullptr;
    CPaneView* m_pPane = nullptr;
    CLogTrackSet* m_pTrack = nullptr;
    std::unique_ptr<CLogLayerSet> m_pLayer;
    CDBDictionary* m_pDictionary = nullptr;
    bool m_bVisible = true;
    bool m_bActive = false;
    bool m_bDataBound = false;
    bool m_bPrintPass = false;
    int m_nUpdateHint = 0;
    kv::Rect m_rcLayer;
    kv::Rect m_rcLayerDevice;
    bool m_bRectBelowHeader = false;
    double m_dViewTop = -9999999, m_dViewBottom = 9999999;
    double m_dMdTop = -9999999, m_dMdBottom = 9999999;
    // The page's window (view top and bottom, MD top and bottom) while a
    // band of a print holds a narrower one in the fields above.
    double m_pageWindow[4] = {0, 0, 0, 0};
    bool m_bBandWindow = false;
    // The page's view top and MD window: the fields above, or the page's
    // while a band draws with less. What a page places by its window (a
    // pattern's tiles, the first section of a core) a band places alike.
    double PageViewTop() const { return m_bBandWindow ? m_pageWindow[0] : m_dViewTop; }
    double PageMdTop() const { return m_bBandWindow ? m_pageWindow[2] : m_dMdTop; }
    double PageMdBottom() const { return m_bBandWindow ? m_pageWindow[3] : m_dMdBottom; }
    QPoint m_ptSavedOrg;
    int m_nLayerShift = 0; // the depth shift of the current paint
    double m_dTrackOriginX = 0;
    int m_nTrackPixelOffset = 0;
    int m_nTrackIndex = 0;
    int m_nTextEscapement = 2700, m_nTextOrientation = 2700;
    bool m_bTextBold = true, m_bTextItalic = false;
    bool m_bGridEnabled = true;
    bool m_bMenuEnabled = true;
    bool m_bMenuPending = false;
    bool m_bDoubleHeadingLine = false;
    // The names written across the heading strip (turned names in a vertical
    // log, upright ones in a horizontal log) stand side by side, one slot
    // each, the track's slots shared out by its pane: this layer's first
    // slot, the track's count, the slots used in this paint, and while the
    // pane counts them (nothing is drawn) the slots this layer asks for.
    int m_nHeadingSlot = 0, m_nHeadingSlots = 1, m_nHeadingSlotsUsed = 0;
    // Names too many for the track's width side by side stand in bands along
    // the strip, each band a share of the slots (1: one band); while
    // counting, the height of the thickest name this layer writes across.
    int m_nHeadingNameBands = 1, m_nHeadingNameThickness = 0;
    // Quarter-inch rows of the strip, from its data edge, that the track's
    // heading lines take (names written across stand beyond them).
    int m_nHeadingBandRows = 0;
    // The pixels the track's title lines take at the strip's far end, the
    // rows heading lines may take (-1: as many as the strip holds) and, while
    // counting, the longest name this layer writes across the strip.
    int m_nHeadingTitleRoom = 0, m_nHeadingRowsRoom = -1, m_nHeadingNameLength = 0;
    bool m_bCountHeadingSlots = false;
    // The name the last paint wrote across the strip: whole, as written
    // (shortened to its room, or whole), its whole length (measured only
    // when it was shortened), and its part of the strip counted from the
    // strip's far end.
    struct HeadingName {
        QString whole, shown;
        int length = 0, partStart = 0, partEnd = 0;
    } m_headingNameShown;
    int m_nLogGridShift = 0;
    int m_nMenuFlags = 0;
    QPoint m_ptMenu;
    QPoint m_ptDown, m_ptPrev, m_ptLast;
    bool m_bTracking = false;
    // Drag feedback: a piece of the pane saved before an overlay was drawn.
    QImage m_bmpSaved;
    kv::Rect m_rcSaved;
    kv::Rect m_rcMarker;
    kv::ColorRef m_crMarker = kv::RGB(255, 0, 0);
    QString m_strFillPattern;
    QString m_strCachedText;
    CPaneView* m_pDoubleClickPane = nullptr;
    // The layer's KV_LAYER_DISPLAY rows (extra display settings) and the one
    // the layer goes by; none until ReloadLayerBuffer finds a row.
    std::unique_ptr<CLayerDisplayBuffer> m_displayBuffer;
    CLayerDisplayData* m_pDisplayRow = nullptr;

    // ---- drawing hooks (the pane calls these) ------------------------------
    virtual void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode);
    // Labels written once every layer of the track has drawn, so that no
    // other layer's shapes (a casing shoe, a top's line) cover them.
    virtual void DrawLayerLabels(kv::DC&) {}
    // Labels that keep their place come first (formation tops); the others
    // make way for them.
    virtual bool LabelsKeepTheirPlace() const { return false; }
    virtual void DrawLayerScale(kv::DC& dc);
    virtual void DrawHeading(kv::DC& dc, int flag, int* line);
    virtual void DrawPrintHeading(kv::DC& dc, int flag, int* line);
    virtual void DrawLayerGrids(kv::DC& dc);
    virtual void RefreshLayer();
    // Reads the layer's display rows again through the well cache (keys: the
    // layer's PRJ_ID, ID and, as reference, DIP_ID); the number of rows.
    virtual int ReloadLayerBuffer(CWellCache* cache);
    virtual bool IsAffectedByUpdate(int hint) const { return hint == 0; }
    // A record form (by its registered name) closed after the user entered rows.
    virtual void OnRecordsEntered(const QString& form) { (void)form; }
    // The document read its rows of the kinds in `mask` (ReloadMask) again:
    // rows a colleague stored, a refresh. A layer bound only once its well
    // has rows binds now.
    virtual void OnRowsReadAgain(int mask) { (void)mask; }
    virtual void SetHeadingIndex(int* counter) { (void)counter; }
    virtual void UpdateScaleState() {}
    virtual bool HasViewData() const { return true; }
    virtual bool GetScaleLabel(double value, QString* out) const {
        (void)value;
        (void)out;
        return false;
    }
    virtual bool IsScaleLeftToRight() const;
    virtual void SetTextOrientation();

    // ---- mouse, keys, commands ----------------------------------------------
    virtual bool OnLayerLButtonDown(int flags, int x, int y);
    virtual bool OnLayerLButtonUp(int flags, int x, int y);
    virtual void OnLayerClick(int flags, int x, int y);
    virtual void OnLayerDoubleClick(int flags, int x, int y);
    virtual void OnLayerDragSelect(int flags, int x, int y);
    virtual void OnDragRect(int flags, int left, int top, int right, int bottom);
    virtual void OnTrackRect(int flags, int sx, int sy, int px, int py, int ax, int ay, int cx, int cy);
    virtual void MarkHoverRedraw() {}
    virtual void OnLayerMouseMove(int flags, int x, int y);
    virtual void OnLayerToolMouseMove(int flags, int x, int y);
    virtual void OnLayerRightClick(int flags, int x, int y);
    virtual void OnLayerRButtonDblClk(int flags, int x, int y);
    virtual void OnLayerVScroll(int code, int pos);
    virtual void OnLayerKeyDown(int key, int repeat, int flags);
    virtual void OnLayerKeyUp(int key, int repeat, int flags);
    virtual void EndKeyAction() {}
    virtual bool OnLayerSetCursor() { return false; }
    virtual bool ShowLayerHelp() { return false; }
    virtual void AdjustInPlaceEditor() {}
    virtual double GetValueAt(int pos) { (void)pos; return 0.0; }
    virtual QString GetValueText(int pos) { (void)pos; return {}; }
    virtual void UpdateHoverInfo() {}
    // The pointer rested over the pane after the layer asked to hear of it.
    virtual void OnLayerEditModeChanged() {}
    virtual void OnLayerActivate(bool active) { (void)active; }
    virtual bool OnLayerActivated() { return true; }
    virtual bool HandlesUpdateCommand(int id) { (void)id; return false; }
    virtual bool GetCommandCheck(int id) { (void)id; return false; }
    virtual void ToggleDigits() {}
    virtual bool OnLayerCommand1270() { return false; }
    virtual void OnLayerCommand(int id) { (void)id; }
    virtual bool IsRichTextLayer() const { return false; }
    virtual bool IsAnnotationLayer() const { return false; }

    // The layer's own popup items come first; the base appends the common block.
    virtual void AddContextMenuItems(std::vector<LayerMenuItem>& menu) { (void)menu; }
    // Builds the menu, remembers the point and shows it; true when shown.
    virtual bool ShowContextMenu(int flags, int x, int y);
    virtual bool OnCommand(int id, long long extra = 0);
    // A command chosen in the layer's context menu. A menu opened with Shift
    // held (key state bit 4) is not the layer's: only the common block
    // (Edit Options, links, Exit) answers it, whatever kind the layer is.
    bool OnMenuCommand(int id) { return (m_nMenuFlags & 0x4) ? CLayerView::OnCommand(id) : OnCommand(id); }

    // ---- services -----------------------------------------------------------
    bool IsVertical() const;
    int HeaderHeight() const;
    int LayerSize() const; // extent along the value axis
    kv::logview::ScaleType GetScaleType() const;
    int DepthToPixel(double depth, QString* tooFar = nullptr) const;
    int ValueToPixel(double value, double minimum, double maximum) const;
    double PixelToScaleValue(int pixel) const;
    void PrepareLayerDC(kv::DC& dc);
    void RestoreViewportOrg(kv::DC& dc);
    // Puts back the page's window after a band of a print drew with less.
    void EndBandWindow();
    // The depth shift PrepareLayerDC set, applied again for a later pass of
    // the same paint (the labels).
    void ReapplyLayerDC(kv::DC& dc);
    void SetLayerRect(kv::DC& dc, const kv::Rect& rect, bool belowHeader);
    // A heading text cut to `room` device pixels with an ellipsis at its end.
    static QString FitHeadingText(const kv::DC& dc, const QString& text, int room);
    // Whether `count` quarter-inch heading rows from row `first` (counted
    // from the strip's data edge) lie in the part of the strip rows may take;
    // rows beyond it are not drawn. Quarter-inch rows within `length` pixels.
    bool HeadingRowsFit(const kv::DC& dc, int first, int count) const;
    static int HeadingRowsWithin(const kv::DC& dc, char axis, int length);
    // A label's lines fitted across `room` pixels in the selected font: a line
    // too long is wrapped at its blanks, and only a word longer than the room
    // is shortened with an ellipsis.
    static QStringList WrapLabelLines(const kv::DC& dc, const QStringList& lines, int room);
    // The x of lines written from one point with DrawScaledText's alignment
    // (ending at x, centred on it, or starting at it: `flags` & 3), moved so
    // that the widest line stands whole between lo and hi.
    static int KeepLabelWithin(const kv::DC& dc, const QStringList& lines, int x, unsigned flags, int lo, int hi);
    // The box of such lines written one below the other from `top`.
    static kv::Rect LabelBox(const kv::DC& dc, const QStringList& lines, int x, unsigned flags, int top, int lineHeight);
    // The distance a label keeps from the track's edges, clear of its border lines.
    static int LabelMargin(const kv::DC& dc);
    // Labels of a vertical track keep clear of each other: a label whose box
    // (logical, as it would be written) overlaps one written before it in this
    // paint moves down below it, as does one that the top edge of the data
    // would cut. The move in logical pixels (0 where the room is free); the
    // room the label takes is kept for those after it.
    // In a print whose interval ends where the data ends (its last page, a
    // TIFF section), a label of a depth inside the interval (`depth`, the
    // logical pixel of what it names; else its box's top) that would run past
    // the base stands whole above it instead, clear of the labels before it.
    int TakeLabelRoom(kv::DC& dc, const kv::Rect& box, std::optional<int> depth = std::nullopt) const;
    // That lift alone, for a label that otherwise takes no room from the
    // others (it stands at its depth): the move (0 or up) in logical pixels;
    // a lifted label keeps its room for the labels after it.
    int FitAtPrintBase(kv::DC& dc, const kv::Rect& box, int depth) const;
    // The same for a label that names what lies at its depth (a plug's code,
    // a test's number): it keeps its depth and moves across the layer to the
    // nearest place clear of the labels written before it, or stands where
    // it is when the layer has no such place. The move in logical pixels.
    int TakeLabelRoomAcross(kv::DC& dc, const kv::Rect& box) const;
    // Keeps the room of a label written where it stands (one that does not
    // move), so that the labels taking room after it keep clear of it.
    void KeepLabelRoom(kv::DC& dc, const kv::Rect& box) const;
    kv::Rect GetLayerRect() const;
    kv::Rect GetDataRect() const;
    bool IntersectLayerRect(kv::Rect& out, const kv::Rect& a, const kv::Rect& b) const;
    void ClipToLayer(kv::DC& dc) const;
    void ClipToHeading(kv::DC& dc) const;
    void ClipToPrintHeading(kv::DC& dc) const;

    // Grids (value grid across the layer, depth grid along it).
    void DrawXGrid(kv::DC& dc);
    void DrawLinearXGrid(kv::DC& dc);
    void DrawLogXGrid(kv::DC& dc, int base, bool natural);
    void DrawYGrid(kv::DC& dc);
    void DrawLinearYGrid(kv::DC& dc);
    kv::ColorRef GridColor(const kv::DC& dc) const;

    // Heading lines and scale labels.
    void DrawHeadingCell(kv::DC& dc, int flag, int* line, const QString* text);
    void DrawTextCell(kv::DC& dc, int flag, int* line, const QString* text);
    // `plainArial`: the text in Arial 9 by 4 points (the layer's bold and
    // italic, black) instead of the "RTF Layer Font".
    void DrawHeadingLine(kv::DC& dc, int flag, int* line, const kv::Rect& cell, bool print,
                         const QString* text, bool plainArial = false);
    // A bed's two boundary lines in a solid black pen 2 pixels wide, clipped
    // to the layer: across from x1 to x2 at y1 and at y2 in a vertical log,
    // from y1 to y2 at x1 and at x2 in a horizontal one.
    void DrawBedLines(kv::DC& dc, int x1, int y1, int x2, int y2) const;
    void DrawScaleLabels(kv::DC& dc, int position, bool includeEnds, unsigned flags,
                         int escapement, bool alternative);
    int HeadingStripLength(const kv::DC& dc) const;

    // Fonts.
    virtual kv::RichCharFormat GetLayerFont(const QString& type) const;
    kv::ColorRef CreateRtfFont(kv::DC& dc, const QString& type, int escapement, int orientation,
                               kv::Font& font, int pointSize) const;
    kv::ColorRef CreateRtfLayerFont(kv::DC& dc, int escapement, int orientation, kv::Font& font,
                                    int pointSize) const {
        return CreateRtfFont(dc, QStringLiteral("RTF Layer Font"), escapement, orientation, font,
                             pointSize);
    }
    kv::Font CreateLayerTextFont(const kv::DC& dc, bool bold) const;
    QString GetDepthUnitText() const;

    // Menus, display and offsets.
    bool CanEdit(bool anyDepthMode);
    bool SetDepthOffset(double value);
    // False when the database refused (the shown state is then unchanged).
    // Shows or hides the layer and stores it in the shared layout; with
    // `store` false (a login's own view, where it may not change the layout)
    // only this window's drawing follows.
    bool SetDisplay(bool visible, bool store = true);
    bool ToggleDisplay() { return SetDisplay(!m_bVisible); }
    void SetActive(bool active) { m_bActive = active; }
    void SetActiveFlag(bool active) { m_bActive = active; }
    QString GetLayerLabel() const;
    QString GetComboText() const { return GetLayerLabel(); }
    QString FrameTitle() const;
    void UpdateFrameTitle();
    // The well whose depths the layer converts: the log's primary well.
    QString GetLayerWellId() const;
    int GetDepthMode() const;
    double ToDisplayDepth(double md, int option) const;
    double ConvertDepth(double viewDepth, int option) const;
    int CountTrackBorders(bool countNo);
    QString LayerId() const;
    int ObjectType() const;

    // Drag feedback on the pane: the pane repaints its overlay from these.
    void DrawSelectionMarker(bool outline);
    void BlitLayerBitmap();
    void DeleteSavedBitmap();


    // ---- bed drawing (profiles, contacts, interbeds) -------------------------
    // Previous-bed state of the profile drawing; -99 edges mean no edge.
    int m_nPrevHighEdge = 0, m_nPrevLowEdge = 0;
    int m_nEdgeType = 0; // 1: curved bed edges
    kv::Rect m_rcPrevBed;
    kv::Region m_rgnPrevBed;
    int m_nPrevExtent = -1, m_nPrevFiningExtent = -1;
    bool m_bPrevCoarsening = false, m_bPrevFining = false;
    bool m_bScaleAscending = true;
    bool m_bPatternFill = false;
    bool m_bSolidFill = false;
    bool m_bMatrixLayer = false;
    // Working regions, all in the layer's logical units.
    kv::Region m_rgnTrend;       // the last bed region that had a trend
    kv::Region m_rgnOutside;     // the neighbour shape around a rounded bed
    kv::Region m_rgnInner;       // the inner polygon of the last profile
    kv::RegionUnion m_rgnAllBeds; // every profile bed drawn in this paint
    kv::Region m_rgnSurface;     // the last contact-symbol or contact-mark region
    kv::Region m_rgnSurfaceKept; // m_rgnSurface after a bed took it out
    kv::Region m_rgnContactBand;
    kv::Rect m_rcContactBed;
    kv::Rect m_rcOverlayBed, m_rcOverlayBox; // for the interbed overlay
    // What the layer sets for its fills.
    kv::CSymbol* m_pFillSymbol = nullptr;
    kv::ColorRef m_crFill = kv::kBlack;
    kv::ColorRef m_crHatch = kv::kBlack;
    bool m_bPlainFill = false;
    int m_nFillType = 0;
    CLithInterbedBuffer* m_pInterbeds = nullptr;

    // Layers call this at the start of every paint.
    void ResetBedState();
    virtual void DrawInterbedOverlay(kv::DC& dc, kv::Region* bed) { (void)dc; (void)bed; }
    virtual kv::Rect* GetContactZoneRect(kv::DC& dc, kv::Rect* out, const kv::Rect& a,
                                         const kv::Rect& b, int size, bool start, bool inside);
    virtual kv::Rect* GetContactZoneRectDevice(kv::DC& dc, kv::Rect* out, const kv::Rect& a,
                                               const kv::Rect& b, int size, bool start,
                                               bool inside);
    // Value range (v1, v2, two more) of a bed; returns the trend end or -1.
    virtual int GetTextureExtent(const CBufferDataObject* row, double* v1, double* v2, double* v3,
                                 double* v4);
    virtual int GetGrainSizeExtent(const CBufferDataObject* row, double* v1, double* v2,
                                   double* v3, double* v4);
    void DrawContacts(kv::DC& dc, kv::Region* bed, kv::Rect& rect, bool highSide, bool logical);
    void DrawHighSideContact(kv::DC& dc, kv::Region* bed, kv::Rect& rect);
    void DrawLowSideContact(kv::DC& dc, kv::Region* bed, kv::Rect& rect);
    void DrawHighSideContactDevice(kv::DC& dc, kv::Region* bed, kv::Rect& rect);
    void DrawLowSideContactDevice(kv::DC& dc, kv::Region* bed, kv::Rect& rect);
    // Soft bed edges.
    void GetEdgeStep(kv::DC& dc, double* sx, double* sy, int dy, int dx, int size) const;
    void CutWavyEdge(kv::DC& dc, int x1, int y1, int x2, int y2, kv::Region* region, double size,
                     bool side, bool logical, int type, bool opposite);
    void CutWavyEdgeDevice(kv::DC& dc, int x1, int y1, int x2, int y2, kv::Region* region,
                           double size, bool side, bool logical, int type, bool opposite);
    void CutFineWavyEdge(kv::DC& dc, int x1, int y1, int x2, int y2, kv::Region* region,
                         double size, bool side, bool deviceTop, int type);
    void CutSoftEdges(kv::DC& dc, kv::Rect* bed, kv::Region* region, bool toLogical);
    void CutSoftEdgesDevice(kv::DC& dc, kv::Rect* bed, kv::Region* region, bool toLogical);
    // The texture profile of one bed; trend "F", "C" or none.
    void DrawTextureProfile(kv::DC& dc, const CBufferDataObject* row, const QString& trend,
                            kv::Rect* clip, kv::Rect* bed, const kv::Brush& brush, bool texture);
    void DrawTextureProfileVertical(kv::DC& dc, const CBufferDataObject* row, const QString& trend,
                                    kv::Rect* clip, kv::Rect* bed, const kv::Brush& brush,
                                    bool texture);
    // The older vertical profile, its aligned fill and device twin (no caller).
    void DrawTextureProfileVerticalOld(kv::DC& dc, const CBufferDataObject* row,
                                       const QString& trend, kv::Rect* clip, kv::Rect* bed,
                                       const kv::Brush& brush, bool texture);
    void FillPatternAligned(kv::DC& dc, kv::CSymbol& symbol, const kv::Region& region, QPoint origin);
    void SubtractOutsideRegion(kv::DC& dc, kv::Region* bed, const kv::Rect& clip,
                               const kv::Rect& rect);
    void SubtractOutsideRegionDevice(kv::DC& dc, kv::Region* bed, const kv::Rect& clip,
                                     const kv::Rect& rect);
    // Contacts with a type: named marks or library outline symbols.
    void DrawContactSymbol(kv::DC& dc, bool overlay, const kv::logview::BedContact& contact,
                           kv::CSymbol* pattern, kv::Rect bed, kv::Rect data, bool usePrevExtent);
    void DrawContactSymbolOld(kv::DC& dc, const kv::logview::BedContact& contact,
                              kv::CSymbol* pattern, kv::Rect bed, kv::Rect data);
    void DrawContactMark(kv::DC& dc, bool overlay, const kv::logview::BedContact& contact,
                         kv::CSymbol* pattern, const kv::Rect& data, const kv::Rect& bed,
                         bool logical);
    void FillHatchBitmap(kv::DC& dc, kv::Rect rect, const kv::Region* clip);
    void FillHatchBitmapOffset(kv::DC& dc, kv::Rect rect, const kv::Region* clip);
    bool DrawSurfaceLabels(kv::DC& dc, kv::Rect* bed, const QString& label, bool align,
                           bool logical);
    // The outline polygons of an outline symbol in device pixels of its bitmap.
    struct SymbolOutline {
        std::vector<QPoint> first, second;
        int width = 0, height = 0;
    };
    bool CollectSymbolPolygons(kv::DC& dc, kv::CSymbol& symbol, SymbolOutline* out);
    // Interbeds.
    void DrawInterbeds(kv::DC& dc, double top, double base, int xPhase, int start, int end);
    void DrawInterbedCells(kv::DC& dc, const kv::Rect& clip, const kv::Rect& interval,
                           double pctTop, double pctBase, int thickness, kv::CSymbol* symbol);
    void DrawInterbedBands(kv::DC& dc, double top, double base, const QString& qualifier);
    // The same bands between two positions across the layer (a profile's size
    // range) with a symbol the caller prepared; `phase` shifts the pattern across.
    void DrawInterbedBandsAcross(kv::DC& dc, double top, double base, int from, int to,
                                 kv::CSymbol& symbol, int phase);
    void DrawInterbedProfile(kv::DC& dc, const kv::Rect& visible, const kv::Rect& bed,
                             double pctTop, double pctBase, int thickness, kv::CSymbol* symbol);
    bool ReserveQualifierStrip(kv::DC& dc, kv::Rect* a, kv::Rect* b, const QString& qualifier);
    void DrawGrainScaleLabels(kv::DC& dc, int position, bool ends, bool bottom);
    // The grain-scale labels the routine above draws (value texts in order).
    QStringList GrainScaleLabelTexts(bool ends) const;
    kv::CSymbol* GetRockSymbol(kv::DC& dc, const QString& rock);
    kv::CSymbol* GetFillRockSymbol(kv::DC& dc, const QString& category, const QString& name,
                                   const QString& qualifier);
    bool IsDepthDisplayable(double md) const;

    // The menu the last ShowContextMenu built (tests read it).
    std::vector<LayerMenuItem> m_lastMenu;

protected:
    void drawInterbedBandsIn(kv::DC& dc, const CLithInterbedData& row, double top, double base,
                             const kv::Rect& area, kv::CSymbol& symbol, int phase);
    // Executes a settings UPDATE of this layer's row; false after a database error
    // (reported to the user).
    bool UpdateLayerColumn(const QString& column, const QString& sqlValue);
    CDynaDatabase* Database() const;
};

// Shown for a layer type whose view is not built yet: its frame and heading,
// with a heading that says so, so that every log opens.
class CUnbuiltLayerView : public CLayerView {
public:
    CUnbuiltLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, QString className);
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    const QString& ClassName() const { return m_className; }
    QString HeadingText() const;

private:
    QString m_className;
};
