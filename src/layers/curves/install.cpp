// The curve family: the layer of object type 1 and the curve dialogs.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "data/curve_buffers.h"
#include "layers/curves/add_curve.h"
#include "layers/curves/curve_dialogs.h"
#include "layers/curves/curve_digits.h"
#include "layers/curves/curve_view.h"
#include "layers/curves/install.h"
#include "logview/layer_factory.h"
#include "schema/log_sets.h"
#include "platform/interaction.h"

// Fills two start-up registries, so that other code can open a curve layer or dialog by key
// without knowing its class. Each dialog maker follows one path: it copies its inputs from
// DialogArgs into a dialog, runs it modally, puts a result in a.out and returns the modal code.
// The type held in a.out differs by dialog (AddCurveValues, bool or int), and a caller has to read
// it back as that type.
void InstallCurveLayers() {
    kv::logview::RegisterLayerMaker(1, [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new CCurveView(pane, doc, row);
    });
    kv::RegisterDialogMaker(kv::dialogs::kAddCurve, [](kv::DialogArgs& a) {
        kv::curves::AddCurveValues v;
        // The pointer form of any_cast gives null when a.in is empty or holds another type; the
        // dialog then starts from default values.
        if (const auto* in = std::any_cast<kv::curves::AddCurveValues>(&a.in))
            v = *in;
        // A cancelled dialog leaves a.out untouched; the values are handed back on OK alone.
        if (!kv::curves::RunAddCurveDialog(a.parent, a.db, v))
            return int(kv::IdCancel);
        a.out = v;
        return int(kv::IdOk);
    });
    kv::RegisterDialogMaker(kv::dialogs::kCurves, [](kv::DialogArgs& a) {
        CKVCurveDlg dlg(a.parent);
        dlg.m_set.setConnection(a.db);
        dlg.m_strUWI = a.uwi;
        dlg.m_set.m_ID = a.key;
        const int r = dlg.doModal();
        a.out = dlg.m_bDataChanged;
        return r;
    }, kv::RecordFormUse{kv::DialogContext::Nothing});
    kv::RegisterDialogMaker(kv::dialogs::kCurveScales, [](kv::DialogArgs& a) {
        CKVCurveScaleDlg dlg(a.parent);
        dlg.m_set.setConnection(a.db);
        dlg.m_strUWI = a.uwi;
        dlg.m_strCurveId = a.key;
        if (const QString* caption = std::any_cast<QString>(&a.in))
            dlg.m_strCaption = *caption;
        const int r = dlg.doModal();
        a.out = dlg.m_bDataChanged;
        return r;
    });
    kv::RegisterDialogMaker(kv::dialogs::kCurveMaintenance, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CCurveMaintenanceDlg dlg(a.parent);
        dlg.m_pDoc = doc;
        dlg.m_pDatabase = a.db;
        dlg.m_strUWI = a.uwi;
        dlg.m_strProjectId = a.key;
        if (doc && doc->m_pConfigSet)
            dlg.m_strLogConfigId = doc->m_pConfigSet->m_ID;
        const int r = dlg.doModal();
        // A changed curve outranks a changed configuration: with both flags set the caller gets 2,
        // not 1.
        a.out = dlg.m_bCurvesChanged ? 2 : (dlg.m_bConfigChanged ? 1 : 0);
        return r;
    });
    kv::RegisterDialogMaker(kv::dialogs::kCurveDigits, [](kv::DialogArgs& a) {
        auto* view = static_cast<CCurveView*>(a.context);
        if (!view || !view->m_pCurveBuffer || view->m_pCurveBuffer->GetCount() <= 0)
            return int(kv::IdCancel);
        CCurveEditorExtDlg dlg;
        dlg.m_pDoc = view->m_pDoc;
        dlg.m_pDatabase = a.db;
        // The dialog gets the address of the view's own samples in row 0, not a copy, which is why
        // an empty buffer is turned away above.
        dlg.m_pSamples = &view->m_pCurveBuffer->RowAt(0)->m_Samples;
        dlg.m_strUWI = view->CurveWell();
        dlg.m_strCurveId = view->m_pCurveBuffer->m_strCurveId;
        dlg.m_dNullValue = view->m_dNullValue;
        dlg.m_pLayerRow = view->m_pLayer.get();
        dlg.m_pLayerRow->setConnection(a.db);
        dlg.m_bIgnoreNull = view->m_pLayer->m_LINE_PATTERN.endsWith(QLatin1Char('2')) ? 1 : 0;
        if (const double* start = std::any_cast<double>(&a.in))
            dlg.m_StartDepth.SetValue(*start);
        if (CKelvaneApp* app = CKelvaneApp::instance(); app && !app->m_strDatabaseServer.isEmpty())
            dlg.m_strDialect = app->m_strDatabaseServer;
        const int r = dlg.doModal();
        a.out = dlg.m_bSaved;
        return r;
    });
}
