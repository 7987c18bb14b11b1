// The lithology family: its layers by object type.
#include "layers/lithology/install.h"

#include "layers/lithology/bedding_contact_view.h"
#include "layers/lithology/facies_view.h"
#include "layers/lithology/lith_dialogs.h"
#include "layers/lithology/lithology_view.h"
#include "logview/layer_factory.h"

namespace kv::lithology {

void InstallLithologyLayers() {
    using kv::logview::RegisterLayerMaker;
    RegisterLayerMaker(12, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CLithologyView(pane, doc, row);
    });
    RegisterLayerMaker(40, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CBeddingContactView(pane, doc, row);
    });
    RegisterLayerMaker(73, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CExtFaciesView(pane, doc, row);
    });
    InstallLithologyDialogs();
}

} // namespace kv::lithology
