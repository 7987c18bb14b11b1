// The lithology family: its layers by object type.
#include "layers/lithology/install.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/bedding_contact_view.h"
#include "layers/lithology/facies_view.h"
#include "layers/lithology/lith_dialogs.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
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
    // Other tools (the rock accessory builder's "Rock Type") hand their place
    // to the rock type builder: it acts for the document's tool view.
    kv::RegisterDialogMaker(kv::dialogs::kRockTypeBuilder, [](kv::DialogArgs& args) {
        auto* doc = static_cast<CKelvaneDoc*>(args.context);
        if (!doc)
            return int(kv::IdCancel);
        auto* view = dynamic_cast<CLithologyView*>(doc->m_pModelessOwnerView);
        CLithIntervalBuffer* buffer = nullptr;
        if (auto* const* given = std::any_cast<CLithIntervalBuffer*>(&args.in))
            buffer = *given;
        if (!buffer && view)
            buffer = view->GetIntervalBuffer();
        if (!buffer)
            return int(kv::IdCancel);
        // What the user had typed before the accessory builder took the slot.
        if (!doc->MakeWayForTool())
            return int(kv::IdCancel);
        const std::optional<RockBuilderEntry> entry = TakeRockBuilderEntry(doc);
        buffer->LoadWindow(0, 99999, false, true);
        ShowRockTypeBuilder(doc, view, buffer, entry ? &*entry : nullptr);
        return int(kv::IdOk);
    });
}

} // namespace kv::lithology
