// The texture and porosity family: its layers by object type.
#include "layers/texture/install.h"

#include "layers/texture/category_views.h"
#include "layers/texture/grain_size_view.h"
#include "logview/layer_factory.h"

namespace kv::texture {

// Ties numeric layer types to the view classes that draw them by handing the layer factory one
// maker per number. No view is built here: a maker creates one on the heap when it is called, and
// keeps no pointer to it, so the receiver takes it over. The number is the only key given, so
// changing one moves that type to another view.
void InstallTextureLayers() {
    using kv::logview::RegisterLayerMaker;
    RegisterLayerMaker(13, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CGrainSizeView(pane, doc, row);
    });
    RegisterLayerMaker(50, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CGrainMatrixView(pane, doc, row);
    });
    RegisterLayerMaker(39, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCarbonateTextureView(pane, doc, row);
    });
    // The constructor of this class passes matrix as true to its base, so the maker needs no flag
    // of its own.
    RegisterLayerMaker(51, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCarbTextureMatrixView(pane, doc, row);
    });
    RegisterLayerMaker(14, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CPorosityGradeView(pane, doc, row);
    });
    RegisterLayerMaker(15, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CPorosityTypeView(pane, doc, row);
    });
    RegisterLayerMaker(16, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CFrameworkView(pane, doc, row);
    });
    RegisterLayerMaker(18, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CRoundingView(pane, doc, row);
    });
    RegisterLayerMaker(19, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CSortingView(pane, doc, row);
    });
}

} // namespace kv::texture
