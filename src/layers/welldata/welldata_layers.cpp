/*
 * Gives the layer factory a maker for each object type number handled here, so a view class can be
 * created from the number alone. The slide layers and the well data dialogs are installed through
 * their own functions, and the ranged data view receives its group chooser as a callback.
 */
#include "layers/welldata/welldata_layers.h"

#include "layers/fills/fill_group_dlgs.h"
#include "layers/welldata/formation_view.h"
#include "layers/welldata/mdt_view.h"
#include "layers/welldata/range_data_view.h"
#include "layers/welldata/slide_views.h"
#include "layers/welldata/welldata_forms.h"
#include "layers/welldata/visual_range_view.h"
#include "layers/welldata/well_core_view.h"
#include "layers/welldata/well_test_view.h"
#include "logview/layer_factory.h"

using kv::logview::RegisterLayerMaker;

namespace {
// View must have a constructor taking the pane, the document and the layer row. The maker returns
// a plain new pointer, so whoever calls it has to take ownership.
template <class View>
kv::logview::LayerMaker maker() {
    return [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new View(pane, doc, row);
    };
}
} // namespace

void InstallWellDataLayers() {
    RegisterLayerMaker(21, maker<CWellCoreView>());
    RegisterLayerMaker(22, maker<CWellTestView>());
    RegisterLayerMaker(23, maker<CFormationView>());
    RegisterLayerMaker(66, maker<CMDTView>());
    RegisterLayerMaker(67, maker<CVisualRangeView>());
    RegisterLayerMaker(71, maker<CRangeDataView>());
    InstallSlideLayers();
    InstallWellDataDialogs();
    // Ranged-data groups are chosen with the percent layer's data-group chooser.
    CRangeDataView::SetGroupChooser([](const QString& caption, const QString& uwi, QString& group) {
        return kv::fills::ChooseDataGroup(nullptr, nullptr, caption, uwi, group, false);
    });
}
