/*
 * Connects the numbers of the drilling layer types to the view classes that draw them, and the
 * names of the drilling dialogs to functions that open them. InstallDrillingLayers does both and
 * has to run before such a layer or dialog is asked for. A dialog function gets its database,
 * well, parent and optional starting value in one argument object, and gives back a result code
 * and sometimes a window or text in `out`.
 */
#include "layers/drilling/drilling_layers.h"

#include "layers/drilling/bit_record_view.h"
#include "layers/drilling/casing_view.h"
#include "layers/drilling/dip_meter_view.h"
#include "layers/drilling/hole_dip_meter_view.h"
#include "layers/drilling/schedule_view.h"
#include "layers/drilling/strat_view.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "forms/bit_record_sheet.h"
#include "forms/casing_dlgs.h"
#include "forms/dip_meter_dlgs.h"
#include "forms/dips_dlg.h"
#include "logview/layer_factory.h"

using kv::logview::RegisterLayerMaker;

namespace {
// Builds a function that creates one kind of view. The view comes from plain new, so whoever calls
// the function takes over its ownership.
template <class View>
kv::logview::LayerMaker maker() {
    return [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
        return new View(pane, doc, row);
    };
}
} // namespace

void InstallDrillingLayers() {
    InstallDrillingDialogs();
    RegisterLayerMaker(32, maker<CExtFormationView>());
    RegisterLayerMaker(33, maker<CAgeView>());
    RegisterLayerMaker(63, maker<CDipMeterView>());
    RegisterLayerMaker(8, maker<CBitRecordView>());
    RegisterLayerMaker(9, maker<CDrillingScheduleView>());
    RegisterLayerMaker(65, maker<CCasingView>());
    RegisterLayerMaker(64, maker<CHoleDipMeterView>());
}

namespace {

// The pointer form of any_cast gives null instead of throwing when `in` is empty or holds another
// type. The result points into the arguments and must not outlive them.
const CNumberText* entryOf(const kv::DialogArgs& a) { return std::any_cast<CNumberText>(&a.in); }

// The context is cast without a check, so a caller must pass a CKelvaneDoc or null; null gives
// "M".
QString unitsOf(const kv::DialogArgs& a) {
    const auto* doc = static_cast<const CKelvaneDoc*>(a.context);
    return doc ? doc->m_units : QStringLiteral("M");
}

} // namespace

void InstallDrillingDialogs() {
    using namespace kv::dialogs;
    kv::RegisterDialogMaker(kCasing, [](kv::DialogArgs& a) {
        const bool modeless = a.key == QLatin1String("modeless");
        auto* dlg = new CCasingDlg(a.db, a.uwi, unitsOf(a), a.parent);
        if (const CNumberText* e = entryOf(a); e && !e->IsNull())
            dlg->m_pSet->m_LANDED_DEPTH = *e;
        if (!modeless) {
            const int r = dlg->doModal();
            delete dlg;
            return r;
        }
        dlg->m_bModeless = true;
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        // The document forgets the dialog only if it still points to this one under kind 43, so a
        // later dialog's entry is left alone. deleteLater puts off the deletion until control is
        // back in the event loop, as the dialog may still be running its own code here.
        dlg->onGone = [doc, dlg] {
            if (doc && doc->m_pModelessDialog == dlg && doc->m_modelessKind == 43) {
                doc->m_pModelessDialog = nullptr;
                doc->m_modelessKind = 0;
            }
            dlg->deleteLater();
        };
        dlg->create();
        dlg->show();
        a.out = static_cast<QWidget*>(dlg);
        return int(kv::IdOk);
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kBitRecords, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        // For this dialog the key, when not empty, carries the units and overrides the document's.
        const QString units = a.key.isEmpty() ? unitsOf(a) : a.key;
        // The sheet always works on the log's primary well.
        const QString uwi = doc ? doc->GetUwi() : a.uwi;
        auto* sheet = new CBitRecordSheet(a.db, uwi, units, a.parent);
        // Qt deletes the sheet when it is closed, so nothing here frees it.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        if (const CNumberText* e = entryOf(a); e && !e->IsNull())
            sheet->m_records.m_pSet->m_DEPTH_IN = *e;
        sheet->m_records.onSaved = [doc, sheet] {
            // Reloads the log's bit records after a save only while the document still holds this
            // sheet under kind 40.
            if (doc && doc->m_modelessKind == 40 && doc->m_pBitRecordsSheet == sheet)
                doc->ReloadBitRecords();
        };
        sheet->CreateModeless();
        sheet->show();
        a.out = static_cast<QWidget*>(sheet);
        return int(kv::IdOk);
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kDrillingSchedule, [](kv::DialogArgs& a) {
        CDrillingScheduleDlg dlg(a.db, a.uwi, a.parent);
        if (const CNumberText* e = entryOf(a); e && !e->IsNull())
            dlg.m_pSet->m_TOP_DEPTH = *e;
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kAbandonmentPlug, [](kv::DialogArgs& a) {
        CAbandonmentPlugDlg dlg(a.db, a.uwi, unitsOf(a), a.parent);
        if (const CNumberText* e = entryOf(a); e && !e->IsNull())
            dlg.m_pSet->m_TOP_DEPTH = *e;
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kFormationDips, [](kv::DialogArgs& a) {
        CDipsDlg dlg(a.parent);
        dlg.m_bHasDocument = a.context != nullptr;
        dlg.m_strUwi = a.uwi;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kDipMeterGroup, [](kv::DialogArgs& a) {
        CDipMeterGroupDlg dlg(a.db, a.uwi, a.parent);
        const int r = dlg.doModal();
        // The group name is handed back only after OK, so a cancelled dialog leaves `out` as it
        // was.
        if (r == kv::IdOk)
            a.out = dlg.m_strGroup;
        return r;
    });
}
