/*
 * Edits the lithology summaries of one well and one report date. The two values given by the
 * caller select the records and are stamped on new ones, so a new summary belongs to the set being
 * shown. The description can be typed, extended with lines from two other registered dialogs, or
 * translated through the geology dictionary; the last two work on the text in the control and not
 * on the record. The interval list finds a record by sending its top depth through query mode.
 */
#include "descriptions/lith_desc_summary_dlg.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/date_format.h"
#include "common/dyna_database.h"
#include "common/dialog_registry.h"
#include "common/ext_recordset.h"
#include "common/field_exchange.h"
#include "common/named_position.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "schema/geology_desc_sets.h"

using namespace kv;

namespace {

DialogTemplate SummaryTemplate() {
    using D = CLithDescSummaryDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdInterval, Ctl::PushButton, QStringLiteral("Interval..."), 4, 24, 44, 14});
    c.push_back({D::IdTop, Ctl::Edit, {}, 52, 25, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("to"), 106, 27, 10, 10});
    c.push_back({D::IdBase, Ctl::Edit, {}, 120, 25, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Lithology Description:"), 4, 44, 100, 10});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 4, 56, 300, 100, cs::Multiline});
    c.push_back({D::IdSampleDescriptions, Ctl::PushButton, QStringLiteral("Sample Descriptions"), 4, 160, 76, 14});
    c.push_back({D::IdAnnotations, Ctl::PushButton, QStringLiteral("Annotations"), 84, 160, 60, 14});
    c.push_back({D::IdToLong, Ctl::PushButton, QStringLiteral("To Long Desc"), 148, 160, 60, 14});
    c.push_back({D::IdSetPosition, Ctl::PushButton, QStringLiteral("Set Window Position"), 0, 0, 10, 10, cs::Hidden});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 254, 160, 50, 14});
    return {D::IDD, QStringLiteral("Lithology Description Summary"), 310, 180, c};
}

} // namespace

CLithDescSummaryDlg::CLithDescSummaryDlg(QWidget* parent)
    : CRecordDialog(SummaryTemplate(), parent), m_pSet(new CLithDescSummarySet) {}

CLithDescSummaryDlg::~CLithDescSummaryDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CExtRecordset* CLithDescSummaryDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CLithDescSummaryDlg::OnGetNavRecordset() { return m_pSet; }

QString CLithDescSummaryDlg::DateText() const {
    // The title uses this text, rewritten for an Oracle connection. BuildFilter gets its own date
    // expression from ReportDateTerm.
    const QString d = FormatStampDateByName(m_ReportDate, QStringLiteral("MMM DD, YYYY"));
    return m_pSet->m_dialect == QLatin1String(kDialectOracle) ? ToOracleDate(d) : d;
}

void CLithDescSummaryDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    const QString term = ReportDateTerm(m_ReportDate, m_pSet->m_dialect);
    // Without a usable date the summaries that have none are wanted. That needs IS NULL, since an
    // equals comparison with null matches no row in SQL.
    f.Raw(term.isEmpty() ? QStringLiteral(" AND REPORT_DATE IS NULL") : QStringLiteral(" AND REPORT_DATE = ") + term);
    // The top is a lower bound and counts only in query mode. A null top adds no term; one that
    // cannot be used as a number refuses the query.
    if (m_bQueryMode && !m_pSet->m_TOP_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_pSet->m_TOP_DEPTH, QStringLiteral("Top")))
        RefuseQuery();
    ApplyFilter(f);
}

void CLithDescSummaryDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

// Fills the two columns that BuildFilter selects on and that have no controls in the form.
bool CLithDescSummaryDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_pSet->m_REPORT_DATE = m_ReportDate;
    m_pSet->SetFieldNull(&m_pSet->m_REPORT_DATE, false);
    return true;
}

void CLithDescSummaryDlg::doDataExchange(DataExchange& dx) {
    CLithDescSummarySet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    // Only the top is required, and only while editing; base and description may be left blank.
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CLithDescSummaryDlg::onInitDialog() {
    // The caller's database comes first, then the document's. With neither, the set gets a null
    // connection.
    m_pSet->setConnection(m_pDatabase ? m_pDatabase : (m_pDoc ? m_pDoc->GetDatabase() : nullptr));
    m_arrMandatoryIDs = {IdTop};
    m_arrQueryIDs = {IdTop};
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    setWindowTitle(QStringLiteral("Lithology Summary on ") + DateText());
    limitText(IdRemark, 5000);
    RestoreNamedPosition(this, QStringLiteral("LithSumX"), QStringLiteral("LithSumY"));
    updateData(false);
    setFocusTo(IdRemark);
    return false;
}

// Lists the summaries of this well and date, then finds the chosen one by entering query mode,
// setting its top depth and leaving query mode again. A choice of 1500 thus reaches BuildFilter as
// TOP_DEPTH >= 1500, and the sort puts that summary first. It does nothing when a query is already
// being typed, because the first toggle would then leave query mode.
void CLithDescSummaryDlg::OnInterval() {
    if (m_bQueryMode)
        return;
    CRecLithDescSummaryBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    box.m_ReportDate = m_ReportDate;
    if (RunLookupTable(box, this, QStringLiteral("Lithology Summary List")) != IdOk)
        return;
    const CNumberText top = box.m_set.m_TOP_DEPTH;
    ToggleQueryMode(false);
    if (!m_bQueryMode)
        return;
    m_pSet->m_TOP_DEPTH = top;
    // The flag follows the chosen value, so a summary without a top gives a query without a depth
    // term.
    m_pSet->SetFieldNull(&m_pSet->m_TOP_DEPTH, top.IsNull());
    ToggleQueryMode(false);
}

// Runs another registered dialog for this well and appends the lines it returns. The dialog must
// put a QStringList in args.out; anything else, or a result other than IdOk, leaves the
// description as it was. The document travels as an untyped context, which the sample description
// maker casts back to CKelvaneDoc.
void CLithDescSummaryDlg::OnChooseLines(const QString& dialogName) {
    DialogArgs args;
    args.parent = this;
    args.db = m_pSet->GetDatabase();
    args.uwi = m_strUwi;
    args.context = m_pDoc;
    if (OpenRegisteredDialog(dialogName, args) != IdOk)
        return;
    const QStringList* lines = std::any_cast<QStringList>(&args.out);
    if (!lines)
        return;
    // Only the control changes here; the record takes the text over at the next exchange that
    // reads the controls.
    setItemText(IdRemark, descriptions::AppendLines(itemText(IdRemark), *lines));
}

void CLithDescSummaryDlg::OnToLong() {
    // Translates the whole text in the control, including lines just pulled in. Without a
    // dictionary the text stays as it is.
    if (const CDBDictionary* d = logview::docx::Dictionary())
        setItemText(IdRemark, d->m_geology.Translate(itemText(IdRemark), true));
}

bool CLithDescSummaryDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked) {
        switch (id) {
        case IdInterval:
            OnInterval();
            return true;
        case IdSampleDescriptions:
            OnChooseLines(dialogs::kTransferSampleDescriptions);
            return true;
        case IdAnnotations:
            OnChooseLines(dialogs::kAnnotationTransfer);
            return true;
        case IdToLong:
            OnToLong();
            return true;
        case IdSetPosition:
            OnSetWindowPosition();
            return true;
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}

void CLithDescSummaryDlg::onDestroy() {
    // Saved under the names that onInitDialog restores from, and before the base class tears the
    // window down.
    SaveNamedPosition(this, QStringLiteral("LithSumX"), QStringLiteral("LithSumY"));
    CRecordDialog::onDestroy();
}
