#pragma once
// The tested intervals of a well (drill-stem tests): each interval hatched,
// labelled "run:test" where the label fits; misruns are not drawn.
#include "logview/layer_view.h"

#include <QImage>

class CWellCache;
class CWellTestBuffer;

class CWellTestView : public CLayerView {
public:
    CWellTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;
    void ReloadWindowData();
    // Opens the test form on the layer's well without a start depth.
    void OpenWellTestDialog();

    // The 8 x 8 two-colour hatch that fills a tested interval.
    static const QImage& HatchPattern();

private:
    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CWellTestBuffer* m_pBuffer = nullptr;
};
