#pragma once
// The generic-category layer (type 47): the free-standing fills of one fill
// group of a well, each a solid, gradient or hatched box with an optional
// text. Its bed-restricted variant (type 49) draws the fills kept with the
// lithology beds. The oil-stain, perforation and slide layers derive from
// these classes and override the virtual hooks.
#include "common/number_text.h"
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CFillTypeBuffer;
class CFillTypeData;
class CGenericBuffer;
class CGenericData;
class CLithIntervalBuffer;
class CWellCache;
class CGenericDataDlg;

namespace kv::fills {
// A bed as the restriction sees it.
struct BedSpan {
    double top = 0.0, base = 0.0;
};
// Clamps a dragged range into the bed that holds its start (the start moved a
// hundredth into the drag's direction): the end that leaves the bed stops at
// its edge. False when no bed holds the start. While an edge of a loaded fill
// is dragged (`reference`: the fill's bed) the start itself is the probe and
// the holding bed must contain the reference bed.
bool ClampToBed(const std::vector<BedSpan>& beds, double* start, double* end,
                const BedSpan* reference = nullptr);
} // namespace kv::fills

class CGenericCategoryView : public CLayerView {
public:
    CGenericCategoryView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CGenericCategoryView() override;

    QString m_strGroupId;
    bool m_bBedRestricted = false;
    CGenericBuffer* m_pGenericBuffer = nullptr;
    CFillTypeBuffer* m_pFillTypeBuffer = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CGenericData* m_pCurrentRow = nullptr;
    CWellCache* m_pWellCache = nullptr;
    QString m_strUwi;
    QString m_strLithLogId;
    bool m_bHasData = false;
    int m_nFirstRow = -1, m_nLastRow = -1;
    bool m_bSystemGroup = false;
    // The group whose rows and fill types the layer shows: the reserved group
    // of a slide/rotate (26), oil stain (38) or perforation (82) layer, else
    // LITHO_FACIES_ID.
    QString DataGroup() const;
    bool m_bDraggingEdge = false;
    bool m_bSnappedToBase = false, m_bSnappedToTop = false;
    CNumberText m_ntSnapBase{0.0, 2, 0.0}, m_ntSnapTop{0.0, 2, 0.0};
    // Each paint reads the group's fills from the table again (the window's
    // rows may have been changed by another layer's dialog).
    bool m_bForceReload = true;
    // Editing on the layer: the last mouse flags, the moves of the gesture
    // (the snap tells the drag's start from its end by them), the frame of
    // the loaded fill and the colour it was shown over, the multiple
    // deletion's rubber band.
    int m_nMouseFlags = 0;
    int m_nMoveCount = 0;
    kv::Rect m_rcHighlight;
    kv::ColorRef m_crHighlight = kv::kBlack;
    CRectTrackerBase m_tracker;
    // The loaded fill's rectangle as last seen (kept while an edge hover
    // leaves the fill), emptied when a drag ends.
    mutable kv::Rect m_rcLastSelection;

    // ---- hooks the derived layers override ------------------------------------
    virtual void DrawFill(kv::DC& dc, CGenericData* row, const kv::Rect* dataRect, kv::Rect* fillRect);
    virtual void OpenFillDialog(QString uwi, QString groupId, CNumberText depth);
    virtual void SnapToNearest(double* depth, double tolerance);
    virtual void DrawAlignedText(kv::DC& dc, CFillTypeData* fill, const kv::Rect* rect, CGenericData* row);

    // ---- layer hooks ---------------------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    double GetValueAt(int pos) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    // The fill entry while this layer is edited (null otherwise); the window
    // belongs to the document as its modeless dialog.
    QPointer<CGenericDataDlg> m_pFillDlg;
    void CloseFillDialog();
    // The press and release depths of the last drag, clamped into a bed on a
    // bed-restricted layer; false when the drag starts outside every bed.
    bool DraggedRange(double* top, double* base);
    // A range clamped into its bed on a bed-restricted layer (the status bar
    // names the depth when no bed holds its start); true on other layers.
    bool ClampRangeToBed(double* top, double* base);
    bool IsAffectedByUpdate(int hint) const override { return hint == 0 || (hint & (1 << 25)); }
    virtual bool CanUseTool(int flags) const;
    // The fill entry of this layer is open (derived layers accept their own).
    virtual bool IsEditToolActive() const;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    void UpdateHoverInfo() override;
    void OnLayerKeyUp(int key, int repeat, int flags) override;
    void EndKeyAction() override;

    bool ShowContextMenu(int flags, int x, int y) override;

    // ---- operations --------------------------------------------------------------
    bool HasFillTypes();
    // The sample of fill type `index` of the layer's group as the menu shows
    // it: the swatch (100 x 20) and its fill ID beside it; false when the fill
    // type is missing or belongs to another group.
    bool MakeFillBitmap(int index, QImage* bitmap);
    // Interval entry: a fill of the chosen type over the bed at the depth,
    // unless a fill already covers the depth.
    bool EditIntervalAt(double depth);
    // Shift + drag: after one question every fill the band touches is deleted.
    int MultiDelete(const kv::Rect& band);
    // Shift + press: the rubber band from the point; the deletion follows its release.
    void MultiDelete(int x, int y);
    // The loaded fill's rectangle across the layer; empty when none is loaded.
    kv::Rect SelectionRect() const;
    // Frames the loaded fill in blue on the pane, or takes the frame away.
    void HighlightSelection(bool show);
    // The pointer on the top or base edge of the loaded fill (within 5 pixels)
    // arms that edge for a drag and shows the sizing cursor: 1 top, 2 base, 0 none.
    int HitTestSelectionEdges(int x, int y);
    void RecheckSelectionEdges();
    // The drag marker of an edge drag: it never crosses the fill's other edge.
    void DrawResizeMarker();
    // The snap distance: a quarter inch of screen at the current scale.
    double SnapTolerance() const;
    void ReloadGroupBuffers();
    // Deletes stored rows of zero thickness and gives a free-standing copy to a
    // row without "[]"; true when a row changed.
    bool RepairStoredFills(const std::vector<const CGenericData*>& rows);
    // Whether the fill dialog of this layer is open.
    bool IsEditing() const;

protected:
    // Writes the group into the layer row (bound, by the full layer key).
    void StoreLayerGroup();
    // The well's row of the group (added when missing) and, when it is new or
    // was just chosen, the layer's group; one transaction. Throws kv::DbError.
    void EnsureGroupRow(const QString& dataGroup, bool chosenNow);
    // Asks for a group through "Add Group ID"; false when cancelled.
    bool AskGroup();
    // The depth-axis sides of the layer rectangle at two depths.
    kv::Rect FillRect(double top, double base) const;
    bool DepthShown(double md) const;
};

// Type 49: the fills of the group held by the beds of the layer's lithology log.
class CGenericCategoryViewBR : public CGenericCategoryView {
public:
    CGenericCategoryViewBR(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void SnapToNearest(double* depth, double tolerance) override;
};
