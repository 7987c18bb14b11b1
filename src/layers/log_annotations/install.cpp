#include "layers/log_annotations/annotation_drawer.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "layers/log_annotations/annotation_dlg.h"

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
    InstallAnnotationRecordDialog();
}
