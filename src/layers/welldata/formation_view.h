#pragma once
// The formation tops of one well in a track: labelled text blocks (label
// style) or boundary lines with short labels (top-line style). Labels are
// realigned from the context menu, or dragged with Ctrl while the formation
// form is open; both write KV_FORMATION of the layer's own well.
#include "logview/layer_view.h"

#include <functional>
#include <memory>
#include <optional>

class CFormationBuffer;
class CFormationData;
class CWellCache;
class CExtRectTrackerBits;

class CFormationView : public CLayerView {
public:
    CFormationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CFormationView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    bool LabelsKeepTheirPlace() const override { return true; }
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(hint); }
    bool AcceptsUpdateHint(int hint) const { return hint == 1; }
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    void ReloadWindowData();
    // Opens the formation form on the layer's well without a start depth.
    void OpenFormationDialog();

    // The index of the formation whose label holds the point, -1 when none.
    int HitTestLabel(QPoint point) const;
    // Writes alignment `letter` for the record `index` (-1 with `all`: every
    // formation of the layer's well). False when nothing was written.
    bool SetAlignment(const QString& letter, int index, bool all);

    // Where a dragged label lands: its display depth, alignment and POSX.
    struct DragResult {
        double displayDepth = -1;
        QString alignment;
        double posX = 0;
    };
    DragResult ComputeDrag(const kv::Rect& tracked, const kv::DC* dc) const;
    // Writes a drag result for formation `index`; false after a database error
    // (reported).
    bool ApplyDrag(int index, const DragResult& result);

    const QString& Uwi() const { return m_strUwi; }
    CFormationBuffer* Buffer() const { return m_pBuffer; }

    // The depth text beside a top line: the depth modulo 100, trimmed.
    static QString TopLineDepthText(double depth);

    // The MD of the record's top for its display type; false when not drawn.
    bool TopDepth(const CFormationData& row, int displayType, double* md) const;

private:
    void DrawTopLine(kv::DC& dc, CFormationData& row, int displayType);
    void DrawLabel(kv::DC& dc, CFormationData& row, int displayType);
    void ForEachTop(kv::DC& dc, const std::function<void(CFormationData&, int)>& draw);
    bool DrawsTopLines() const;
    void FinishDrag(bool changed);
    // Whether a pixel along the depth axis lies within `margin` of the layer.
    bool OnScreen(int pixel, int margin) const;
    void AfterWrite();
    // The open formation form goes to the top with this SAMPLE_TOP_MD.
    void ShowInForm(const QString& sampleTopMd);

    QString m_strUwi;
    CFormationBuffer* m_pBuffer = nullptr;
    CWellCache* m_pCache = nullptr;
    bool m_bHasBuffer = false;
    int m_nLineHeight = 0;
    int m_nDisplayType = 1;
    std::unique_ptr<CExtRectTrackerBits> m_pTracker;
    // The dragged top by its ID: a colleague's top read in during the drag
    // moves the rows of the buffer.
    std::optional<double> m_dragId;
};
