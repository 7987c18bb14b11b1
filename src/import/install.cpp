// The import dialogs the document opens by name.
#include "import/install.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "import/column_import_dlgs.h"
#include "import/las_transfer_db.h"
#include "platform/db_error.h"
#include "schema/well_sets.h"

namespace {

// Whether the well keeps metric depths (an unreadable well counts as metric).
bool WellIsMetric(CDynaDatabase* db, const QString& uwi) {
    try {
        CWellSet well(db);
        well.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        well.Open();
        const QString units = well.IsEOF() ? QString() : well.m_STORAGE_UNITS;
        well.Close();
        return CDTLASODBCSource::DepthUnitOf(units) == u"M";
    } catch (const kv::DbError&) {
        return true;
    }
}

} // namespace

void InstallImportDialogs() {
    kv::RegisterDialogMaker(kv::dialogs::kAsciiImport, [](kv::DialogArgs& a) {
        CDragDropASCII_ImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strProjectId = a.key;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kCoreDataImport, [](kv::DialogArgs& a) {
        CDragDropCoreImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kCorePhotoImport, [](kv::DialogArgs& a) {
        CDragDropCorePhotoImportDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strGroup = a.key; // a preset core photo group
        dlg.m_bMetric = WellIsMetric(a.db, a.uwi);
        return dlg.doModal();
    });
}
