#include "layers/log_annotations/annotation_drawer.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "layers/log_annotations/annotation_dlg.h"
#include "layers/log_annotations/annotation_view.h"
#include "layers/log_annotations/transfer_annotations_dlg.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"

void InstallLogAnnotations() {
    namespace an = kv::annotations;
    an::SetAnnotationDrawerMaker([] { return std::make_unique<CAnnotations>(); });
    an::SetAnnotationBuilderMaker([](QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) -> QWidget* {
        auto* builder = new CAnnoBuilderDlg(parent, doc, buffer);
        builder->m_bLogLayer = true;
        if (!builder->CreateModeless()) {
            delete builder;
            return nullptr;
        }
        return builder;
    });
    // Go to Depth while an annotation view owns the builder: its editor goes
    // and the builder stops editing.
    an::SetAnnotationEditEnder([](CLayerView* view) {
        if (auto* annotations = dynamic_cast<CAnnotationView*>(view)) {
            annotations->DestroyInPlaceEditor();
            annotations->SetBuilderAnnotation(false);
        }
    });
    InstallAnnotationRecordDialog();
    // The annotation picker of the formation and lithology summary forms:
    // returns the chosen texts as a QStringList.
    kv::RegisterDialogMaker(kv::dialogs::kAnnotationTransfer, [](kv::DialogArgs& a) {
        CTranferAnnotationsDlg dlg(a.parent);
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        const int r = dlg.doModal();
        a.out = dlg.m_result;
        return r;
    });
}
