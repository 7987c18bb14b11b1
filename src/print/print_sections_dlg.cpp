/*
 * Edits the stored print depth ranges of one well and runs a printer setup with a remembered call
 * method. The maker registered by InstallPrintDialogs hands over document, database and UWI before
 * doModal, and onInitDialog turns them into connection, filter and sort order before the base
 * class starts. One recordset, m_pSet, serves editing, navigation and the six depth edits. A save
 * or delete raises m_bSectionChanged, which decides at closing whether the document's own section
 * set takes over the dialog's row. CExtPrintDialog is separate and keeps its state in the profile.
 */
#include "print/print_sections_dlg.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "platform/db_error.h"
#include "platform/ini_file.h"
#include "platform/profile.h"
#include "platform/sql_text.h"

#include <cstdlib>

using namespace kv;

namespace {

DialogTemplate SectionsTemplate() {
    using D = CPrintSectionsDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("UWI / API:"), 4, 26, 50, 10});
    c.push_back({D::IdUwi, Ctl::Edit, {}, 56, 24, 120, 12, cs::ReadOnly});
    c.push_back({-1, Ctl::Static, QStringLiteral("Well Name:"), 4, 42, 50, 10});
    c.push_back({D::IdWellName, Ctl::Edit, {}, 56, 40, 180, 12, cs::ReadOnly});
    // Each group is 30 units high, with its edits 12 below its top: y = 58 puts the edits at 70
    // and ends the box at 88, 4 units above the next group at 92.
    auto group = [&](const char* title, int y, int top, int base) {
        c.push_back({-1, Ctl::GroupBox, QString::fromLatin1(title), 2, y, 250, 30});
        c.push_back({-1, Ctl::Static, QStringLiteral("Top Depth"), 8, y + 14, 40, 10});
        c.push_back({top, Ctl::Edit, {}, 50, y + 12, 60, 12});
        c.push_back({-1, Ctl::Static, QStringLiteral("Base Depth"), 124, y + 14, 44, 10});
        c.push_back({base, Ctl::Edit, {}, 170, y + 12, 60, 12});
    };
    group("Vertical Print Section", 58, D::IdVertTop, D::IdVertBase);
    group("Horizontal Print Section", 92, D::IdHorzTop, D::IdHorzBase);
    group("Today Print Section", 126, D::IdTodayTop, D::IdTodayBase);
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("Exit"), 200, 162, 50, 14, cs::Default});
    return {D::IDD, QStringLiteral("Print Sections"), 256, 182, c};
}

} // namespace

CPrintSectionsDlg::CPrintSectionsDlg(QWidget* parent)
    : CRecordDialog(SectionsTemplate(), parent), m_pSet(std::make_unique<CWellSectionSet>()) {}

CPrintSectionsDlg::~CPrintSectionsDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
}

// Editing and navigation share one set, so moving to another record also changes the row that the
// edits are bound to.
CExtRecordset* CPrintSectionsDlg::OnGetRecordset() { return m_pSet.get(); }
CExtRecordset* CPrintSectionsDlg::OnGetNavRecordset() { return m_pSet.get(); }

// The filter is plain SQL text without parameters, so the UWI has to be quoted here.
void CPrintSectionsDlg::BuildFilter() { m_pSet->m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi); }

void CPrintSectionsDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("VERT_PRINT_TOP_DEPTH"); }

// A new row gets the dialog's UWI, the value BuildFilter selects by; otherwise it would not belong
// to the well shown. The null mark is cleared explicitly along with setting the value.
bool CPrintSectionsDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

// The flag is raised here and in OnRecordDeleted and is not lowered again, so one change counts
// however many records are visited afterwards.
bool CPrintSectionsDlg::OnRecordSaved() {
    m_bSectionChanged = true;
    return true;
}

bool CPrintSectionsDlg::OnRecordDeleted() {
    m_bSectionChanged = true;
    return true;
}

void CPrintSectionsDlg::UpdateExtraButtons() {
    // Shown only: the record protocol clears the edits when it starts a record.
    setItemText(IdUwi, m_strUwi);
    setItemText(IdWellName, m_strWellName);
    setFocusTo(IdVertTop);
}

// The edits exchange directly with the recordset's members; the dialog holds no copies of the
// depths. UWI and well name are absent because UpdateExtraButtons fills those read-only boxes.
void CPrintSectionsDlg::doDataExchange(DataExchange& dx) {
    CWellSectionSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdVertTop, s.m_VERT_PRINT_TOP_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdVertBase, s.m_VERT_PRINT_BASE_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdHorzTop, s.m_HORZ_PRINT_TOP_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdHorzBase, s.m_HORZ_PRINT_BASE_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdTodayTop, s.m_TODAY_PRINT_TOP_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdTodayBase, s.m_TODAY_PRINT_BASE_DEPTH, &s);
}

bool CPrintSectionsDlg::onInitDialog() {
    // The document's database wins; m_pDatabase is used only when there is no document.
    m_pSet->setConnection(m_pDoc ? m_pDoc->GetDatabase() : m_pDatabase);
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    return true;
}

int CExtPrintDialog::ReadCallMethod() {
    const QString section = QStringLiteral("GENERAL"), key = QStringLiteral("Printer Driver Call Method");
    const int v = kv::profile().readInt(section, key, 0);
    // The next method is stored before the current one is used: a stored 0 returns 0 and leaves 1,
    // a stored 1 returns 1 and leaves 0. A missing entry counts as 0.
    kv::profile().writeInt(section, key, std::abs(v + 1) % 2);
    return v;
}

void CExtPrintDialog::WriteCallMethod(int method) {
    kv::profile().writeInt(QStringLiteral("GENERAL"), QStringLiteral("Printer Driver Call Method"), method);
}

// The switched value stays in the profile only while runSetup is running. A setup that returns,
// even with false, gets its method stored again; one that never returns leaves the other method
// for the next attempt. An empty runSetup gives false.
bool CExtPrintDialog::PrintSetup(const std::function<bool(int)>& runSetup) {
    m_nCallMethod = ReadCallMethod();
    const bool ok = runSetup && runSetup(m_nCallMethod);
    WriteCallMethod(m_nCallMethod);
    return ok;
}

void InstallPrintDialogs() {
    kv::RegisterDialogMaker(kv::dialogs::kPrintSections, [](kv::DialogArgs& a) {
        CPrintSectionsDlg dlg(a.parent);
        // The context must be a CKelvaneDoc or null, as the cast does not check it.
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        // The well's name for the read-only box.
        if (a.db) {
            try {
                // The name is only for display: a database error or a missing row leaves it empty
                // and the dialog still opens.
                const auto rows = a.db->selectTexts(QStringLiteral("SELECT WELL_NAME FROM KV_WELL WHERE UWI = ?"),
                                                    {a.uwi});
                if (!rows.empty())
                    dlg.m_strWellName = rows.front().value(0);
            } catch (const kv::DbError&) {
            }
        }
        const int result = dlg.doModal();
        // The document takes the row the dialog showed last: the one saved.
        if (dlg.m_bSectionChanged && dlg.m_pDoc && dlg.m_pDoc->m_pWellSectionSet)
            dlg.m_pDoc->m_pWellSectionSet->CopyFrom(*dlg.m_pSet);
        a.out = dlg.m_bSectionChanged;
        return result;
    });
}
