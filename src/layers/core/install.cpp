/*
 * Connects the type number of each core layer to a function that creates its view, so that the
 * layer factory can build the views without naming their classes. InstallCoreLayers has to run
 * before such a layer is requested.
 */
#include "layers/core/install.h"

#include "layers/core/core_analysis_view.h"
#include "layers/core/core_info_views.h"
#include "layers/core/core_interval_test_view.h"
#include "layers/core/core_mag_view.h"
#include "layers/core/core_point_test_view.h"
#include "layers/core/rido_stark_view.h"
#include "logview/layer_factory.h"

using kv::logview::RegisterLayerMaker;

namespace {
// Works for a view class whose constructor takes the pane, document and layer row; the new view is
// handed out as a bare pointer.
template <class View>
kv::logview::LayerMaker maker() {
    return [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new View(pane, doc, row);
    };
}
} // namespace

void InstallCoreLayers() {
    RegisterLayerMaker(CCoreAnalysisView::kType, maker<CCoreAnalysisView>());
    RegisterLayerMaker(CCoreAnalysisInformationView::kType, maker<CCoreAnalysisInformationView>());
    RegisterLayerMaker(CCorePhotoMagView::kType, maker<CCorePhotoMagView>());
    RegisterLayerMaker(CCoreAnalysisLCView::kType, maker<CCoreAnalysisLCView>());
    RegisterLayerMaker(CRidoStarkView::kType, maker<CRidoStarkView>());
    RegisterLayerMaker(CCoreIntervalTestView::kType, maker<CCoreIntervalTestView>());
    RegisterLayerMaker(CCorePointTestView::kType, maker<CCorePointTestView>());
}
