// Options > Shift Data... of an open log.
#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/main_frame.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "forms/global_data_shift_dlg.h"
#include "forms/well_dlg.h"

// Fills the dialog with the well, the connection and the depth conversions, runs it modally, and
// reloads the data its m_nReloadFlags name once it ends with OK.
void CKelvaneDoc::OnShiftData() {
    CKelvaneApp* app = theApp();
    QWidget* parent = app ? app->GetMainFrame() : nullptr;
    CDynaDatabase* db = GetDatabase();
    CGlobalDataShiftDlg dlg(parent);
    dlg.m_strUWI = GetPrimaryUwi();
    dlg.m_pDatabase = db;
    // The application's server name wins, then the connection's own dialect; Jet is used when both
    // are empty.
    dlg.m_strDialect =
        app && !app->m_strDatabaseServer.isEmpty()
            ? app->m_strDatabaseServer
            : (db && !db->m_dialect.isEmpty() ? db->m_dialect : QString::fromLatin1(kDialectJet));
    // The lambdas hold this copy, so later edits of dlg.m_strUWI do not change the well they
    // convert for.
    const QString uwi = dlg.m_strUWI;
    GetWellCache(uwi); // the conversions read the survey through the well's cache
    dlg.m_depths.mdToTvd = [this, uwi](double md) { return MdToTvd(uwi, md, 0); };
    dlg.m_depths.tvdToMd = [this, uwi](double tvd) { return TvdToMd(uwi, tvd, 0); };
    dlg.m_runBackup = [this, db, parent] {
        kv::DialogArgs args;
        args.parent = parent;
        args.db = db;
        args.context = this;
        kv::OpenRegisteredDialog(kv::dialogs::kBackup, args);
    };
    if (dlg.doModal() == kv::IdOk) {
        if (dlg.m_nReloadFlags & 0x8u) {
            TaskModalMessageBox(
                parent,
                QStringLiteral("Directional surveys shifted. Please recalculate surveys, master "
                               "survey, etc."),
                QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
            // `log` owns the adapter and must outlive the dialog call, as args.context is only a
            // raw pointer to it.
            std::unique_ptr<IWellDlgLog> log = MakeWellDlgLog(*this);
            kv::DialogArgs args;
            args.parent = parent;
            args.db = db;
            args.uwi = dlg.m_strUWI;
            args.context = log.get();
            kv::OpenRegisteredDialog(kv::dialogs::kDirSurveys, args);
        }
        RefreshData(static_cast<int>(dlg.m_nReloadFlags));
    }
    // Reached after Cancel too, so the views are refreshed whatever the dialog returned.
    updateAllViews(nullptr);
}
