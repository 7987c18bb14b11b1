// The log dialogs behind File > New and File > Open.
#include "app/kelvane_app.h"

#include "forms/new_log_dlg.h"
#include "forms/open_log_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"

bool RunNewLogDialog(QWidget* owner, CDynaDatabase* db, const QString& databaseUnits, NewLogChoice& out) {
    CNewLogDlg dlg(owner);
    dlg.m_pDatabase = db;
    dlg.m_strDbUnits = databaseUnits;
    if (dlg.doModal() != kv::IdOk)
        return false;
    // The created log's row, on a set the application owns from now on.
    auto project = std::make_unique<CProjectSet>(db);
    project->m_filter = QStringLiteral("ID = ") + kv::sqlQuote(dlg.m_strName);
    try {
        if (!project->Open() || project->IsEOF())
            return false;
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // A creator who is not the schema owner sees the new well only once the
    // owner grants it: said now, before the log opens empty.
    if (CKelvaneApp* app = CKelvaneApp::instance()) {
        try {
            if (!kv::MayOpenWell(db, app->m_strUserID, dlg.m_strUWI))
                kv::ui().messageBox(
                    kv::NoWellAccessText(db, app->m_strUserID, dlg.m_strUWI,
                                         QStringLiteral("The log %1 is created, but it opens empty").arg(dlg.m_strName)),
                    QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
        } catch (const kv::DbError&) {
            // The log frame reads the access list again and says what it finds.
        }
    }
    out.project = std::move(project);
    out.primaryUwi = dlg.m_strUWI;
    return true;
}

bool RunOpenLogDialog(QWidget* owner, CDynaDatabase* db, const QString& dialect, OpenLogChoice& out) {
    COpenLogListDlg dlg(owner);
    dlg.m_pDatabase = db;
    dlg.m_strDialect = dialect;
    if (dlg.doModal() != kv::IdOk)
        return false;
    out.chosenEntry = dlg.m_strLogSel;
    out.recentEntry = dlg.m_strRecentSel;
    out.primaryUwi = dlg.m_strUWI;
    return !out.chosenEntry.isEmpty() || !out.recentEntry.isEmpty();
}
