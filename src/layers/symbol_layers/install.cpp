// The symbol layers by object type.
#include "layers/symbol_layers/install.h"

#include "platform/dialog.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/favourites.h"
#include "layers/symbol_layers/user_categories.h"
#include "layers/symbol_layers/free_symbols.h"
#include "logview/layer_factory.h"
#include "platform/interaction.h"

// Gives the layer factory one maker for each type in BedKinds and FreeKinds, so a kind added to
// either table needs no change here. The favourite pickers, the toolbox and the rename dialog are
// registered after them.
void InstallSymbolLayers() {
    using kv::logview::RegisterLayerMaker;
    for (const kv::symlayers::BedSymbolKind& k : kv::symlayers::BedKinds()) {
        // Copied so that the lambda holds the number by value and does not refer to the loop
        // variable, which is gone when the maker runs.
        const int type = k.type;
        RegisterLayerMaker(type, [type](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return kv::symlayers::MakeBedSymbolView(pane, doc, row, type);
        });
    }
    for (const kv::symlayers::FreeSymbolKind& k : kv::symlayers::FreeKinds()) {
        const int type = k.type;
        RegisterLayerMaker(type, [type](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return kv::symlayers::MakeFreeSymbolView(pane, doc, row, type);
        });
    }
    kv::symlayers::RegisterFavouritePickers();
    kv::symlayers::RegisterToolbox();
    kv::RegisterDialogMaker(kv::dialogs::kRenameSymbols, [](kv::DialogArgs& a) {
        // The three names are optional: value() gives an empty string for a missing one, and no
        // input at all gives three empty names. Input of another type makes any_cast throw.
        const QStringList names = a.in.has_value() ? std::any_cast<QStringList>(a.in) : QStringList();
        kv::symlayers::CGenericSymbolRenameDlg dlg(a.db, a.parent);
        dlg.SetNames(names.value(0), names.value(1), names.value(2));
        return kv::execDialog(dlg) == QDialog::Accepted ? int(kv::IdOk) : int(kv::IdCancel);
    });
}
