#pragma once
// The formation-tester pressure points of one MDT run beside the log: a
// symbol a quarter inch before each point's depth, a leader with an arrowhead
// to its measured depth, and its sequence number.
#include "logview/layer_view.h"

class CMDTBuffer;
class CMDTData;
class CWellCache;

class CMDTView : public CLayerView {
public:
    CMDTView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(hint); }
    bool AcceptsUpdateHint(int) const { return true; }
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;

    // Where the last paint put each point's symbol centre (tests, hit checks).
    std::vector<QPoint> m_symbolCentres;
    // Whether every paint reloads the run from the table; off, a paint
    // reloads when the window moved off the held rows or KV_MDT was written.
    bool m_bReloadEveryPaint = false;
    int m_nSeenWrites = 0;

private:
    void DrawPoint(kv::DC& dc, const CMDTData& point);

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CMDTBuffer* m_pBuffer = nullptr;
};
