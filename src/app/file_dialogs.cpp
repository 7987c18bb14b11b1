// The log dialogs behind File > New and File > Open.
#include "app/kelvane_app.h"

#include "forms/new_log_dlg.h"
#include "forms/open_log_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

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
