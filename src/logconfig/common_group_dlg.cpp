/*
 * Offers the group IDs that one recordset holds for the open document's well. The caller sets the
 * document, recordset and title before showing the dialog; the list is filled once at start-up,
 * and OK leaves the box's text in m_strChosen for the caller to read.
 */
#include "logconfig/common_group_dlg.h"

#include "app/kelvane_doc.h"
#include "common/ext_recordset.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"

#include <QSet>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c;
    c.push_back({CCommonGroupDlg::IdGroup, Ctl::ComboBox, "", 8, 8, 120, 80, cs::Sort});
    c.push_back({kv::IdOk, Ctl::PushButton, "OK", 136, 8, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, "Cancel", 136, 26, 50, 14});
    return {CCommonGroupDlg::IDD, QStringLiteral("Common"), 192, 46, std::move(c)};
}

} // namespace

CCommonGroupDlg::CCommonGroupDlg(QWidget* parent) : kv::Dialog(makeTemplate(), parent) {}

bool CCommonGroupDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    setWindowTitle(m_strTitle);
    if (!m_pDoc || !m_pRecordset)
        return true;
    QStringList kept;
    QSet<QString> seen;
    try {
        m_pRecordset->setConnection(m_pDoc->m_pDatabase);
        m_pRecordset->m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_pDoc->GetUwi());
        if (m_pRecordset->Open(CDynaRecordset::snapshot)) {
            for (; !m_pRecordset->IsEOF(); m_pRecordset->MoveNext()) {
                // Lower case comes before the duplicate test, so "Run1" and "RUN1" become the
                // single entry "run1".
                const QString value = m_pRecordset->GetSubKeyText().toLower();
                if (!seen.contains(value)) {
                    seen.insert(value);
                    kept << value;
                }
            }
        }
    } catch (const kv::DbError&) {
    }
    // The recordset is the caller's and is closed after a failed read too; values gathered before
    // the failure are still listed.
    if (m_pRecordset->IsOpen())
        m_pRecordset->Close();
    for (const QString& value : kept)
        addString(IdGroup, value);
    return true;
}

void CCommonGroupDlg::onOK() {
    m_strChosen = itemText(IdGroup);
    endDialog(kv::IdOk);
}
