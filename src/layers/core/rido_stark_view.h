#pragma once
// The Rido-Stark layer: the sampled stretches of a well's core as labelled
// boxes. With its "Rido Stark Intervals" tool open the user selects, drags
// out, resizes and deletes intervals on the log, computes them for the whole
// well from the core photo sections and the facies, and renumbers them.
#include "layers/core/core_analysis_view.h"
#include "layers/core/rido_stark_calc.h"

class CRidoStarkDataBuffer;
class CRidoStarkTableDataBuffer;
class CRidoStarkDlg;

class CRidoStarkView : public CCoreAnalysisView {
public:
    static constexpr int kType = 75;
    static constexpr int kToolKind = 47;
    enum : int { IdCalculate = 300, IdRenumber = 301, IdDelete = 302, IdToggleSnap = 303 };

    CRidoStarkView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool ShowLayerHelp() override;
    bool OnLayerSetCursor() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    // The open tool of this document when it is the Rido-Stark tool, else null.
    CRidoStarkDlg* Tool() const;
    void OpenTool(int x, int y);

    // The rows the calculation reads, from this layer's well; false (with the
    // reason) when the log has no facies layer or the layer no core photo group.
    bool GatherSources(kv::core::RidoStarkSources* src, QString* missing);
    // Replaces every interval of the layer's well by the computed ones (one undo step).
    bool CalculateIntervals();
    bool RenumberIntervals();
    // The row nearest above (base) or below (top) a pixel row within 1/8 inch, or -1.
    int SnapPixel(int y) const;
    void DeleteIntervalsInBand(int x, int y);

    CRidoStarkDataBuffer* m_pRidoStarkBuffer = nullptr;
    CRidoStarkTableDataBuffer* m_pRidoStarkTable = nullptr;
    CKVRectTracker m_intervalTracker; // the selected interval; empty: none
    CRectTrackerBase m_bandTracker;   // band deletes
    bool m_bRidoData = false;
    QPoint m_ptLast;

private:
    void DrawInterval(kv::DC& dc, const class CRidoStarkData& row);
    void SelectRowRect(int index);
    void NewIntervalFromTracker();
    void ApplyDraggedSelection();
    void FindToolRowAgain();
};
