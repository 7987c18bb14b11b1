/*
 * Hands callbacks to the layer factory, the rich-edit controls and the dialog registry; no view or
 * dialog is built until one of them is called, and each layer request gets a new view.
 */
#include "layers/rtf_annotation/install.h"

#include "annotations/rich_edit_ctrl.h"
#include "layers/rtf_annotation/anno_font_size_dlg.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "logview/layer_factory.h"
#include "logview/layer_fonts.h"

void InstallRtfAnnotationLayers() {
    kv::logview::RegisterLayerMaker(3, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CExtRichEditView(pane, doc, row);
    });
    kv::annotations::SetRichFontHooks([](const QString& key) { return kv::logview::DefaultLayerFontFormat(key); },
                                      [](CDynaDatabase* db) { kv::logview::InvalidateLayerFonts(db); });
    kv::rtfanno::InstallAnnoFontSizeDialog();
}
