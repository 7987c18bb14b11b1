/*
 * Connects one dialog key and five layer numbers with the code that builds the objects.
 * Registering builds nothing: each lambda runs when its maker is called, and captures nothing, so
 * everything it needs arrives as an argument. The curve layers are installed first, by the same
 * single call.
 */
#include "layers/curve_derived/install.h"

#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/multi_array_view.h"
#include "layers/curve_derived/vshale_views.h"
#include "layers/curves/install.h"
#include "logview/layer_factory.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "symbols/attribute_dialogs.h"

#include <array>

void InstallCurveDerivedLayers() {
    InstallCurveLayers();
    // The colour scale of the multi-array image: in and out as {from, mid, to}.
    kv::RegisterDialogMaker(kv::dialogs::kChooseColors, [](kv::DialogArgs& a) {
        using Scale = std::array<kv::ColorRef, 3>;
        CColorGradientDlg dlg(a.parent);
        // The pointer form of any_cast yields null for an empty or different type instead of
        // throwing, and the dialog then keeps its own starting colours.
        if (const auto* in = std::any_cast<Scale>(&a.in)) {
            dlg.m_crFrom = (*in)[0];
            dlg.m_crMid = (*in)[1];
            dlg.m_crTo = (*in)[2];
        }
        const int result = dlg.doModal();
        // The output is written on OK only, so after a cancel the caller finds a.out as it was.
        if (result == kv::IdOk)
            a.out = Scale{dlg.m_crFrom, dlg.m_crMid, dlg.m_crTo};
        return result;
    });
    // The makers return a raw pointer from new, so the caller takes over the view.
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
