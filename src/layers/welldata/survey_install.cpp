// The directional survey family's table of contents: its layer and dialogs.
#include "layers/welldata/survey_install.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "forms/well_dlg.h"
#include "layers/welldata/dir_survey_dlg.h"
#include "layers/welldata/survey_export_dlg.h"
#include "layers/welldata/survey_layer.h"
#include "layers/welldata/survey_tvd_dlg.h"

namespace {

// The open log of the caller: given, else the active log when it shows that well.
CKelvaneDoc* LogOf(const kv::DialogArgs& a) {
    // The pointer form of any_cast yields null instead of throwing when the argument holds another
    // type. A null document that was passed explicitly counts as given, so the active log is then
    // not tried.
    if (const auto* doc = std::any_cast<CKelvaneDoc*>(&a.in))
        return *doc;
    CKelvaneDoc* active = GetActiveLogDoc();
    // The active log qualifies by sharing the caller's database object.
    return active && active->GetDatabase() == a.db ? active : nullptr;
}

} // namespace

void InstallSurveyLayers() {
    InstallDirSurveyLayer();
    kv::RegisterDialogMaker(kv::dialogs::kDirSurveys, [](kv::DialogArgs& a) {
        CDirSurveyDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_pDoc = LogOf(a);
        dlg.m_strUwi = a.uwi;
        dlg.m_bPrognosis = a.key == QLatin1String("Prognosis") ? 1 : 0;
        const int result = dlg.doModal();
        // The caller learns of changes from this flag, whichever button closed the dialog.
        a.out = dlg.m_bDataChanged != 0 || dlg.m_bChanged;
        // The cast is unchecked: callers of this dialog must pass an IWellDlgLog as context,
        // whereas the two makers below expect a document there. The log is reloaded only after a
        // change.
        if (auto* log = static_cast<IWellDlgLog*>(a.context); log && (dlg.m_bDataChanged || dlg.m_bChanged))
            log->RefreshData(-1);
        return result;
    }, kv::RecordFormUse{kv::DialogContext::WellDialogLog, {QString(), QStringLiteral("Prognosis")}});
    kv::RegisterDialogMaker(kv::dialogs::kSurveyExport, [](kv::DialogArgs& a) {
        CDirSurveyExportDlg dlg(a.parent);
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kTvdCalculation, [](kv::DialogArgs& a) {
        const QString* from = std::any_cast<QString>(&a.in);
        // Callers ask for the master group by placing this one text in the input; another text or
        // type leaves it false, and a.key goes to the dialog either way.
        const bool masterGroup = from && *from == kv::dialogs::kMasterSurveyGroup;
        const bool calculated = RunTvdCalculationDialog(a.parent, static_cast<CKelvaneDoc*>(a.context), a.db, a.uwi,
                                                        a.key, false, masterGroup);
        a.out = calculated;
        return calculated ? kv::IdOk : kv::IdCancel;
    });
}
