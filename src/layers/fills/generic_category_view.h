#pragma once
// The generic-category layer (type 47): the free-standing fills of one fill
// group of a well, each a solid, gradient or hatched box with an optional
// text. Its bed-restricted variant (type 49) draws the fills kept with the
// lithology beds. The oil-stain, perforation and slide layers derive from
// these classes and override the virtual hooks.
#include "common/number_text.h"
#include "logview/layer_view.h"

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
// its edge. False when no bed holds the start.
bool ClampToBed(const std::vector<BedSpan>& beds, double* start, double* end);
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
    bool m_bDraggingEdge = false;
    bool m_bSnappedToBase = false, m_bSnappedToTop = false;
    CNumberText m_ntSnapBase{0.0, 2, 0.0}, m_ntSnapTop{0.0, 2, 0.0};
    // Each paint reads the group's fills from the table again (the window's
    // rows may have been changed by another layer's dialog).
    bool m_bForceReload = true;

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
    bool IsAffectedByUpdate(int hint) const override { return hint == 0 || (hint & (1 << 25)); }
    virtual bool CanUseTool(int flags) const;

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
