/*
 * Runs two record forms over the depth intervals of one well, the mud used and the work done
 * there. Both take the same path: the constructor names the mandatory controls and a default pick
 * list, onInitDialog prepares the record set before the base class takes over, and doDataExchange
 * moves values between set and controls. A pick from the interval list goes back as a query on the
 * top depth, which IntervalFilter turns into the filter for both forms.
 */
#include "forms/mud_work_dlgs.h"

#include "common/date_format.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// The label sits at y and its edit 10 units lower, so a field takes 10 + h units: at y 22 with the
// default height it reaches down to 44. Labels carry the id -1, so the exchange code has nothing
// to address them by.
void AddField(std::vector<kv::ControlEntry>& c, int id, const char* label, int x, int y, int w, unsigned style = 0,
              int h = 12) {
    c.push_back({-1, Ctl::Static, QString::fromUtf8(label), x, y, w, 10});
    c.push_back({id, Ctl::Edit, {}, x, y + 10, w, h, style});
}

kv::DialogTemplate mudTemplate() {
    using D = CMudTypeDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdIntervalList, Ctl::PushButton, QStringLiteral("Interval..."), 4, 24, 60, 12});
    AddField(c, D::IdTop, "from", 70, 22, 60);
    AddField(c, D::IdBase, "to", 136, 22, 60);
    AddField(c, D::IdName, "Mud used:", 4, 50, 192);
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 208, 4, 50, 14});
    return {D::IDD, QStringLiteral("Mud Type"), 264, 80, std::move(c)};
}

kv::DialogTemplate workTemplate() {
    using D = CWorkScheduleDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdIntervalList, Ctl::PushButton, QStringLiteral("Interval..."), 4, 24, 60, 12});
    AddField(c, D::IdTop, "from", 70, 22, 60);
    AddField(c, D::IdBase, "to", 136, 22, 60);
    AddField(c, D::IdType, "Type:", 202, 22, 56);
    AddField(c, D::IdStart, "Start Date:", 4, 48, 90);
    AddField(c, D::IdEnd, "End Date:", 100, 48, 90);
    AddField(c, D::IdContractor, "Contractor:", 4, 74, 254);
    AddField(c, D::IdWorker, "Work performed by:", 4, 100, 254);
    // The edit starts at 136 and is 30 high, ending at 166, just inside the template's height of
    // 170.
    AddField(c, D::IdRemark, "Remarks", 4, 126, 254, cs::Multiline, 30);
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 208, 4, 50, 14});
    return {D::IDD, QStringLiteral("Work Schedule"), 264, 170, std::move(c)};
}

// The intervals from a top depth on: UWI, then the top depth of an applied query.
template <class Set>
void IntervalFilter(CRecordProtocol& dlg, Set& set, const QString& uwi) {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), uwi);
    // A null top depth leaves the filter on the UWI alone, which shows all intervals of the well.
    // With 1200 in the field it becomes TOP_DEPTH >= 1200. An entry that cannot be used as a
    // number refuses the query, and ApplyFilter still runs afterwards.
    if (!set.m_TOP_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND TOP_DEPTH >= "), set.m_TOP_DEPTH, QStringLiteral("from")))
        dlg.RefuseQuery();
    dlg.ApplyFilter(f);
}

} // namespace

// ---- mud type -------------------------------------------------------------------

CMudTypeDlg::CMudTypeDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(mudTemplate(), db, uwi, parent) {
    // Keep this list in step with the DDV_MandatoryField calls in doDataExchange, which name the
    // same two fields.
    m_arrMandatoryIDs = {IdTop, IdName};
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
}

void CMudTypeDlg::BuildFilter() { IntervalFilter(*this, *m_pSet, m_strUwi); }

void CMudTypeDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH, BASE_DEPTH"); }

// The mandatory checks are switched off in query mode, because there a blank top depth or name
// means no condition rather than a missing value.
void CMudTypeDlg::doDataExchange(kv::DataExchange& dx) {
    CMudTypeSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDX_FieldTextField(&dx, IdName, s.m_NAME, &s);
    DDV_MandatoryField(&dx, s.m_NAME, &s, !m_bQueryMode);
}

bool CMudTypeDlg::onInitDialog() {
    m_pSet->setConnection(m_pDatabase);
    // Clearing comes before BuildFilter, which reads m_TOP_DEPTH: a value left there would narrow
    // the first filter.
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    limitText(IdName, 50);
    updateData(false);
    return true;
}

bool CMudTypeDlg::onCommand(int id, kv::Notify code) {
    if (id == IdIntervalList && code == kv::Notify::Clicked) {
        OnIntervalList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

void CMudTypeDlg::OnIntervalList() {
    if (m_bQueryMode)
        return;
    CRecMudTypeBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    if (m_runLookup(box, QStringLiteral("Mud Type List")) != kv::IdOk)
        return;
    // The top depth alone is handed over, so intervals that share a top are not told apart; the
    // sort order then puts the one with the smaller base first.
    QueryPickedRow(*this, {{IdTop, box.m_set.m_TOP_DEPTH.GetText()}});
}

// ---- work schedule --------------------------------------------------------------

CWorkScheduleDlg::CWorkScheduleDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(workTemplate(), db, uwi, parent) {
    m_arrMandatoryIDs = {IdTop, IdType};
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
}

void CWorkScheduleDlg::BuildFilter() { IntervalFilter(*this, *m_pSet, m_strUwi); }

// The type sorts first, so depths ascend within one type and start over at the next.
void CWorkScheduleDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("OBJ_TYPE, TOP_DEPTH, BASE_DEPTH"); }

// Presets a new record with the type and today's date. Each assignment is paired with clearing the
// field's null flag, so that the preset counts as a value.
bool CWorkScheduleDlg::OnAddNew() {
    m_pSet->m_OBJ_TYPE = QStringLiteral("geology");
    m_pSet->SetFieldNull(&m_pSet->m_OBJ_TYPE, false);
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    m_pSet->m_START_DATE = kv::DbTimestamp::fromDate(today.year, today.month, today.day);
    m_pSet->SetFieldNull(&m_pSet->m_START_DATE, false);
    return true;
}

void CWorkScheduleDlg::doDataExchange(kv::DataExchange& dx) {
    CWorkScheduleSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDX_FieldTextField(&dx, IdType, s.m_OBJ_TYPE, &s);
    DDV_MandatoryField(&dx, s.m_OBJ_TYPE, &s, !m_bQueryMode);
    DDX_FieldDate(&dx, IdStart, s.m_START_DATE, &s);
    DDX_FieldDate(&dx, IdEnd, s.m_END_DATE, &s);
    DDX_FieldTextField(&dx, IdContractor, s.m_CONTRACTOR, &s);
    DDX_FieldTextField(&dx, IdWorker, s.m_WORKER, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CWorkScheduleDlg::onInitDialog() {
    m_pSet->setConnection(m_pDatabase);
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // The preset type "geology" has 7 characters and fits this limit; a longer preset has to
    // respect it too.
    limitText(IdType, 10);
    limitText(IdContractor, 100);
    limitText(IdWorker, 50);
    limitText(IdRemark, 254);
    updateData(false);
    return true;
}

bool CWorkScheduleDlg::onCommand(int id, kv::Notify code) {
    if (id == IdIntervalList && code == kv::Notify::Clicked) {
        OnIntervalList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

void CWorkScheduleDlg::OnIntervalList() {
    if (m_bQueryMode)
        return;
    CRecIntervalBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    if (m_runLookup(box, QStringLiteral("Interval List")) != kv::IdOk)
        return;
    QueryPickedRow(*this, {{IdTop, box.m_set.m_TOP_DEPTH.GetText()}});
}
