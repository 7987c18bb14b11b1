// The oil show and oil stain layers by object type, and the dialogs opened by name.
#include "layers/oilshow/install.h"

#include "layers/oilshow/add_group_dlg.h"
#include "layers/oilshow/oil_show_view.h"
#include "layers/oilshow/oil_stain_views.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "logview/layer_factory.h"

namespace {
template <class View>
kv::logview::LayerMaker maker() {
    return [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* { return new View(pane, doc, row); };
}
} // namespace

void InstallOilShowLayers() {
    using kv::logview::RegisterLayerMaker;
    RegisterLayerMaker(17, maker<COilShowView>());
    RegisterLayerMaker(38, maker<COilStainViewExt>());
    RegisterLayerMaker(57, maker<COilStainViewExtBR>());
    kv::oilshow::InstallAddGroupDialog();
    kv::oilshow::InstallRockAccessoryBuilder();
}
