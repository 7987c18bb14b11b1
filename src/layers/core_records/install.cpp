// The core record family: plug, sample code, rock type, sidewall core and core
// box layers, and the record dialogs of plugs, rock types, sidewall cores, core
// boxes and the core header.
#include "layers/core_records/install.h"

#include "layers/core_records/core_record_dialogs.h"
#include "layers/core_records/core_record_views.h"
#include "logview/layer_factory.h"

void InstallCoreRecordLayers() {
    using kv::logview::RegisterLayerMaker;
    RegisterLayerMaker(60, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCorePlugDataView(pane, doc, row);
    });
    RegisterLayerMaker(61, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCoreSampleCodeView(pane, doc, row);
    });
    RegisterLayerMaker(43, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCorePermeabilityView(pane, doc, row);
    });
    RegisterLayerMaker(45, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CSideWallCoreView(pane, doc, row);
    });
    RegisterLayerMaker(56, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCoreBoxView(pane, doc, row);
    });
    InstallCoreRecordDialogs();
}
