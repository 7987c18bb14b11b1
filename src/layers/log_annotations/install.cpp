/*
 * Registers the factories that make the annotation drawer and the builder, the hook that ends an
 * in-place edit, and the record dialog.
 */
#include "layers/log_annotations/annotation_drawer.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "layers/log_annotations/annotation_dlg.h"
#include "layers/log_annotations/annotation_view.h"

void InstallLogAnnotations() {
    namespace an = kv::annotations;
    an::SetAnnotationDrawerMaker([] { return std::make_unique<CAnnotations>(); });
    an::SetAnnotationBuilderMaker([](QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) -> QWidget* {
        auto* builder = new CAnnoBuilderDlg(parent, doc, buffer);
        // Set before CreateModeless, so the flag already holds while the dialog is being created.
        builder->m_bLogLayer = true;
        // A builder that could not be created is deleted here, and the caller gets null.
        if (!builder->CreateModeless()) {
            delete builder;
            return nullptr;
        }
        return builder;
    });
    // Go to Depth while an annotation view owns the builder: its editor goes
    // and the builder stops editing.
    an::SetAnnotationEditEnder([](CLayerView* view) {
        // Views of other types are ignored. Text still in the editor is dropped, not saved.
        if (auto* annotations = dynamic_cast<CAnnotationView*>(view)) {
            annotations->DestroyInPlaceEditor();
            annotations->SetBuilderAnnotation(false);
        }
    });
    InstallAnnotationRecordDialog();
}
