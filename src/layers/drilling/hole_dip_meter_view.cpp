#include "layers/drilling/hole_dip_meter_view.h"

CHoleDipMeterView::CHoleDipMeterView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CDipMeterView(pane, doc, row) {
    // Bound again so the buffer follows the hole settings.
    m_bHasData = false;
    CDipMeterView::RefreshLayer();
}

void CHoleDipMeterView::DrawDipRecord(kv::DC& dc, CDipMeterData& row) {
    DrawTadpole(dc, row, false);
}
