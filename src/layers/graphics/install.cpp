// The graphics family: the picture layer and its group chooser.
#include "layers/graphics/install.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "layers/graphics/graphics_dlgs.h"
#include "layers/graphics/graphics_view.h"
#include "logview/layer_factory.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"

void InstallGraphicsLayers() {
    // Each call makes a new view and hands it over as a raw pointer; nothing here keeps or deletes
    // it.
    kv::logview::RegisterLayerMaker(30, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CGraphicView(pane, doc, row);
    });
    kv::RegisterDialogMaker(kv::dialogs::kGraphicsGroups, [](kv::DialogArgs& a) {
        CGraphicsSet set(a.db);
        // Limits the set to the rows of one well, with the well id quoted as an SQL literal.
        set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(a.uwi);
        CGraphicsGroupsDlg dlg(a.parent);
        // The dialog gets a pointer to a local, so the set is declared first and outlives it.
        dlg.m_pSet = &set;
        const int result = dlg.doModal();
        // On any other result a.out stays as the caller left it.
        if (result == kv::IdOk)
            a.out = dlg.m_strGroup;
        return result;
    });
}
