#pragma once
// The borehole's own deviation and azimuth from the dip meter records, drawn
// with the dip meter layer's symbols: the angle is DEVI and the direction
// HAZI, and every symbol is whole (no quality shading).
#include "layers/drilling/dip_meter_view.h"

class CHoleDipMeterView : public CDipMeterView {
public:
    CHoleDipMeterView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    void DrawDipRecord(kv::DC& dc, CDipMeterData& row) override;
};
