// The fill-group, percent and detailed / percent lithology layers by object type.
#include "layers/fills/install.h"

#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/fills/fill_group_dlgs.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "layers/fills/pct_lith_builder.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/pct_lithology_view.h"
#include "layers/fills/percent_view.h"
#include "logview/layer_factory.h"

namespace {
// One template serves all five layers, so each view class needs a constructor taking the pane, the
// document and the layer row in that order; a class without one fails to compile here.
template <class View>
kv::logview::LayerMaker maker() {
    // Nothing is captured, so a maker keeps no state between calls; each call hands the caller a
    // new view as a raw pointer.
    return [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* { return new View(pane, doc, row); };
}
} // namespace

void InstallFillLayers() {
    using kv::logview::RegisterLayerMaker;
    RegisterLayerMaker(25, maker<CDetLithologyView>());
    RegisterLayerMaker(27, maker<CPctLithologyView>());
    RegisterLayerMaker(47, maker<CGenericCategoryView>());
    RegisterLayerMaker(48, maker<CPercentView>());
    RegisterLayerMaker(49, maker<CGenericCategoryViewBR>());
    kv::fills::InstallFillGroupDialogs();
    kv::fills::InstallFillTypeBuilder();
    kv::fills::InstallDetLithologyDialogs();
    // This puts a maker in the dialog registry, so the sort order dialog can be opened by its key
    // once this line has run.
    CPctLithSortOrderDlg::Install();
    kv::fills::InstallDetRockTypeBuilder();
}
