#pragma once
// The lithology interval layer (type 12): the beds of one lithology log of a
// well, each filled with its rock's library pattern, with colour bands,
// interbeds, no-data boxes, base contacts, accessories and sample-quality
// marks. The facies layer derives from it.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QString>

#include <optional>

class CLithIntervalBuffer;
class CLithIntervalData;
class CLithInterbedBuffer;
class CRockTypeBuilderDlg;
class CWellCache;
struct LithComponent;
namespace kv {
class IAccessoryTool;
}

class CLithologyView;
namespace kv::lithology {
class CSymbolPlacement;

// What the print pass tells the lithology layers: the kind of page printed
// (1 for log pages) and the Print Log option "Core Accessories".
struct PrintState {
    int pageKind = 0;
    bool coreAccessories = true;
};
PrintState& printState();
struct RockBuilderEntry;
// Creates and shows the rock type builder over a lithology interval buffer as
// the document's tool (kind 3) acting for `view` (may be null). With `entry`
// it takes up what the user had before another tool took its place; else it
// selects the interval at `pickDepth` (the cursor depth without one).
CRockTypeBuilderDlg* ShowRockTypeBuilder(CKelvaneDoc* doc, CLithologyView* view,
                                         CLithIntervalBuffer* buffer,
                                         const RockBuilderEntry* entry = nullptr,
                                         std::optional<double> pickDepth = std::nullopt);
} // namespace kv::lithology

class CLithologyView : public CLayerView {
public:
    CLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CLithologyView() override;
    // Every update, and those of lithology and facies edits (bit 4), which an
    // accessory placement sends too: it is drawn at once.
    bool IsAffectedByUpdate(int hint) const override { return hint == 0 || (hint & 4) != 0; }

    QString m_strUwi;
    QString m_strLithLogId;
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pIntervalBuffer = nullptr;
    CLithInterbedBuffer* m_pInterbedBuffer = nullptr;
    bool m_bHasData = false;
    int m_nFirstRow = -1, m_nLastRow = -1;
    bool m_bInterbedLinesOff = false;
    bool m_bShowContacts = true;
    kv::CSymbol* m_pLastRockSymbol = nullptr;
    kv::Region m_rgnContact; // empty: none
    kv::Region m_rgnContactUnion;
    kv::Rect m_rcBed, m_rcBedVisible;
    double m_dCurrentTop = 0.0;
    bool m_bShaleBed = false;
    int m_nPass = 0;

    // ---- layer hooks --------------------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    virtual QString GetLayerKind() const { return QStringLiteral("Lithology"); }
    virtual CLithIntervalBuffer* GetIntervalBuffer() const { return m_pIntervalBuffer; }
    bool IsFaciesKind() const;

    // ---- drawing steps ---------------------------------------------------------
    void DrawRockFill(kv::DC& dc, const QString& rock, const QString& modifier,
                      const kv::Rect& bed, const kv::Rect& visible);
    void DrawShaleBed(kv::DC& dc, const LithComponent& c, double top, double base,
                      const kv::Rect& bed, const kv::Rect& visible);
    void DrawNoDataInterval(kv::DC& dc, const QString& text, const kv::Rect& bed,
                            const kv::Rect& visible);
    void DrawInterbedWedge(kv::DC& dc, const CLithIntervalData& interval);
    // Narrows bed and visible to leave the sample-quality column; false without one.
    bool ReserveSampleColumn(kv::DC& dc, const QString& quality, kv::Rect& bed,
                             kv::Rect& visible, kv::Rect* column);
    void DrawSampleMark(kv::DC& dc, const QString& quality, const kv::Rect& column,
                        const kv::Rect& visible);
    void DrawBedBase(kv::DC& dc, const CLithIntervalData& interval, const LithComponent& c,
                     int row, const kv::Rect& bed, const kv::Rect& visible, bool drewRock);
    // The facies layer draws the fills of its "facies" components.
    virtual void DrawFaciesComponent(kv::DC& dc, const CLithIntervalData& interval,
                                     const LithComponent& c, const kv::Rect& bed,
                                     const kv::Rect& visible) {
        (void)dc, (void)interval, (void)c, (void)bed, (void)visible;
    }
    // Accessories are left out of a bed whose top lies in a core on a printed
    // log page with "Core Accessories" off.
    bool AccessoriesAllowed(kv::DC& dc, double intervalTop);

    // The rock symbol of a fill text; null when the library has none.
    kv::CSymbol* FindRockSymbol(const QString& text) const;
    // The corner the rock patterns of this layer are tiled from: the layer's
    // place across the log and the depth origin along it.
    QPoint PatternOrigin(kv::DC& dc) const;
    // The symbols' drawing mode for the device (the print method while printing).
    int DrawingMode(const kv::DC& dc) const;
    int PixelOfDepth(double md) const;
    kv::Rect BedRect(double top, double base) const;

    // ---- editing with the rock type builder -------------------------------------------
    QPoint m_ptMouse;
    int m_nMouseFlags = 0;
    bool m_bCtrlDown = false, m_bLeftDown = false;
    bool m_bResizeArmed = false;
    bool m_bMenuActive = false;
    bool m_bButtonDown = false, m_bDragging = false;
    CRectTrackerBase m_tracker;
    kv::Rect m_rcTracked;
    // The open rock type builder when it is this layer's kind of tool (null otherwise).
    CRockTypeBuilderDlg* RockTypeBuilder() const;
    bool IsAccessoryBuilderOpen() const;
    // The open rock accessory builder (the document's tool of kind 4), or null.
    kv::IAccessoryTool* AccessoryTool() const;
    bool IsEditToolActive() const { return RockTypeBuilder() || IsAccessoryBuilderOpen(); }
    // The rows were read again: the builder open on this layer follows.
    void OnRowsReadAgain(int mask) override;
    bool CanUseTool(int flags) const { return flags == 0 || (flags & 2) || (flags & 4); }
    double GetValueAt(int pos) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void UpdateHoverInfo() override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerEditModeChanged() override;
    // `pickDepth`: the depth the bed is picked at (the cursor depth without one).
    void OpenRockTypeBuilder(std::optional<double> pickDepth = std::nullopt);
    void OpenInterbeddingDialog();
    void AddIntervalFromFacies(int x, int y);
    void DeleteIntervalsInRect(int x, int y);
    void DeleteAccessoriesInRect(int x, int y);
    // Deletes the placement under every point of the rectangle (right and
    // bottom excluded) after the question; one undo step. Returns the count.
    int DeleteAccessoriesIn(const kv::Rect& r);
    // The reminder after a placement while accessories are not shown.
    void RemindAccessoriesOff() const;
    // Deletes every interval met by a pixel of first .. last (along the depth
    // axis) after the question; one undo group.
    int DeleteIntervalsBetweenPixels(int first, int last);
    // The nearest interval boundary within one eighth of an inch of a depth; -1 for none.
    double SnapToBoundary(double depth);
    // The top / base edge zone of the builder's interval at a point: 1 top, 2 base, 0 none.
    int HitTestIntervalEdge(int x, int y) const;
    // The drag colour of the builder's rock.
    kv::ColorRef DragColour() const;

protected:
    void BindBuffers();
    double DepthAt(int x, int y, double step) const;
    // The depth a click at a point picks a bed by: the pointer's own depth, not
    // the cursor depth snapped to the screen accuracy, which may lie on the
    // base of the bed above a click just below it.
    double PointerDepth(int x, int y) const;
    // The depth of the point where the context menu was opened (the cursor
    // depth without one).
    double MenuDepth() const;
};
