#include "layers/curve_derived/install.h"

#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/multi_array_view.h"
#include "layers/curve_derived/vshale_views.h"
#include "layers/curves/install.h"
#include "logview/layer_factory.h"

void InstallCurveDerivedLayers() {
    InstallCurveLayers();
    kv::logview::RegisterLayerMaker(
        28, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CCurveFillExt(pane, doc, row);
        });
    kv::logview::RegisterLayerMaker(
        62, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CMultiArrayView(pane, doc, row);
        });
    kv::logview::RegisterLayerMaker(
        77, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CVShaleView(pane, doc, row);
        });
    kv::logview::RegisterLayerMaker(
        78, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CVShalePorosityView(pane, doc, row);
        });
    kv::logview::RegisterLayerMaker(
        79, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CVshaleMinimumView(pane, doc, row);
        });
}
