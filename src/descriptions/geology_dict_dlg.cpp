/*
 * Edits the geology dictionary table one record at a time, with a single recordset serving both
 * editing and navigation. onInitDialog connects that set and gives it a filter and a sort order
 * before the base class starts the form. A term picked from the lookup goes through the same query
 * mode as typed search values, so BuildFilter is the one place where either becomes SQL. Changes
 * are dealt with on the way out, when the dictionary held in memory is loaded again.
 */
#include "descriptions/geology_dict_dlg.h"

#include "annotations/db_dictionary.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "schema/geology_desc_sets.h"

using namespace kv;

namespace {

DialogTemplate DictTemplate() {
    using D = CGeologyDictDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdTerms, Ctl::PushButton, QStringLiteral("Short Form..."), 4, 26, 56, 14});
    c.push_back({D::IdShortForm, Ctl::Edit, {}, 64, 27, 180, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Long Form:"), 4, 46, 56, 10});
    c.push_back({D::IdLongForm, Ctl::Edit, {}, 64, 44, 180, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Category:"), 4, 62, 56, 10});
    c.push_back({D::IdCategory, Ctl::Edit, {}, 64, 60, 100, 12});
    c.push_back({D::IdUnderline, Ctl::CheckBox, QStringLiteral("Underline:"), 4, 78, 60, 10, cs::TriState});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 194, 94, 50, 14});
    return {D::IDD, QStringLiteral("Geology Dictionary"), 250, 114, c};
}

} // namespace

CGeologyDictDlg::CGeologyDictDlg(QWidget* parent)
    : CRecordDialog(DictTemplate(), parent), m_pSet(new CGeologyDictSet) {}

CGeologyDictDlg::~CGeologyDictDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CExtRecordset* CGeologyDictDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CGeologyDictDlg::OnGetNavRecordset() { return m_pSet; }

void CGeologyDictDlg::BuildFilter() {
    CQueryFilter f;
    if (m_bQueryMode) {
        // Both terms are lower bounds, not matches: a typed short form brings up that term and
        // what sorts after it. Outside query mode the filter stays empty.
        if (!m_pSet->m_SHORT_FORM.isEmpty())
            f.Start(QStringLiteral("SHORT_FORM >= "), m_pSet->m_SHORT_FORM);
        if (!m_pSet->m_LONG_FORM.isEmpty())
            f.Start(f.IsEmpty() ? QStringLiteral("LONG_FORM >= ") : QStringLiteral(" AND LONG_FORM >= "),
                   m_pSet->m_LONG_FORM);
    }
    ApplyFilter(f);
}

void CGeologyDictDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("CATEGORY, SHORT_FORM"); }

void CGeologyDictDlg::doDataExchange(DataExchange& dx) {
    CGeologyDictSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdShortForm, s.m_SHORT_FORM, &s);
    // Required only for a record being edited; a query may leave either form blank.
    DDV_MandatoryField(&dx, s.m_SHORT_FORM, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdLongForm, s.m_LONG_FORM, &s);
    DDV_MandatoryField(&dx, s.m_LONG_FORM, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdCategory, s.m_CATEGORY, &s);
    DDX_FieldCheckText(&dx, IdUnderline, s.m_STYLE, &s, QString(), QStringLiteral("U"), QStringLiteral("disabled"));
}

bool CGeologyDictDlg::onInitDialog() {
    // A database set by the caller wins; otherwise the one behind the application's dictionary is
    // borrowed.
    if (!m_pDatabase)
        if (CDBDictionary* d = kv::logview::docx::Dictionary())
            m_pDatabase = d->m_pDatabase;
    m_pSet->setConnection(m_pDatabase);
    m_arrMandatoryIDs = {IdShortForm, IdLongForm};
    m_arrQueryIDs = {IdShortForm, IdLongForm};
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    setFocusTo(IdShortForm);
    return false;
}

void CGeologyDictDlg::OnTerms() {
    if (m_bQueryMode)
        return;
    CRecGeologyDictBox box;
    box.m_set.setConnection(m_pDatabase);
    if (RunLookupTable(box, this, QStringLiteral("Geology Dictionary Terms")) != IdOk)
        return;
    const QString chosen = box.m_set.m_SHORT_FORM;
    ToggleQueryMode(false);
    // The first toggle should have entered query mode. If the form stayed out of it, the chosen
    // term must not be written over the current record.
    if (!m_bQueryMode)
        return;
    m_pSet->m_SHORT_FORM = chosen;
    // The null flag is kept apart from the string, so it has to be cleared as well for the term to
    // count.
    m_pSet->SetFieldNull(&m_pSet->m_SHORT_FORM, false);
    ToggleQueryMode(false);
}

bool CGeologyDictDlg::onCommand(int id, Notify code) {
    if (id == IdTerms && code == Notify::Clicked) {
        OnTerms();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

void CGeologyDictDlg::onCancel() {
    if (m_bChanged && !m_bSaved) {
        CGeologyDictionary* dict = m_pDictionary;
        if (!dict)
            if (CDBDictionary* d = kv::logview::docx::Dictionary())
                dict = &d->m_geology;
        if (dict)
            dict->Load(m_pDatabase, true);
        // Set even when no dictionary was found to reload, since the rows have changed all the
        // same. It also keeps a second cancel from loading again.
        m_bSaved = true;
    }
    CRecordDialog::onCancel();
}
