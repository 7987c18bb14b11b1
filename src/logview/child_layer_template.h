#pragma once
// The empty starting point of a new layer kind: every drawing and mouse hook
// does nothing, commands and the context menu go to the base. The factory
// builds no layer of this class.
#include "logview/layer_view.h"

class CChildLayerTMPLTView : public CLayerView {
public:
    using CLayerView::CLayerView;
    void DrawLayer(kv::DC&, CPaneView*, int) override {}
    void DrawHeading(kv::DC&, int, int*) override {}
    void DrawPrintHeading(kv::DC&, int, int*) override {}
    void RefreshLayer() override {}
    void OnLayerDoubleClick(int, int, int) override {}
    bool ShowContextMenu(int flags, int x, int y) override { return CLayerView::ShowContextMenu(flags, x, y); }
    bool OnCommand(int id, long long extra = 0) override { return CLayerView::OnCommand(id, extra); }
};
