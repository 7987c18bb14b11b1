// "Core Plug Data": the plugs of a well one record at a time, a pick list and
// the calculation of the bulk-mass fluid and total fractions.
#include "layers/core_records/core_record_dialogs.h"

#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace kv::core_records {

// Keeps the plug records of a well through a form and recomputes two derived columns for all of
// them. CCorePlugDlg ties its controls to m_pSet in doDataExchange, while BuildFilter limits the
// set to a well, a group and, for one query, a start depth. Both the pick list and the calculation
// finish in ShowPlugAt, which sets that start depth and runs the query. The calculation itself
// uses a recordset of its own inside a transaction, so the form has to read its rows again
// afterwards.
std::optional<DbError> CalculatePlugFractions(CDynaDatabase& db, const QString& uwi) {
    return RunInTransaction(db, [&] {
        CCorePlugDataSet set(&db);
        CQueryFilter f;
        // Filtered by well alone, so the plugs of every group are recalculated, not just the group
        // the form shows.
        f.Text(QStringLiteral("UWI = "), uwi);
        set.m_filter = f.Sql();
        if (!set.Open())
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            // An empty fraction counts as 0. Oil 0.1, water 0.05 and solids 0.85 give fluids 0.15
            // and total 1, kept to four decimals; with solids empty the total is 0.15 as well.
            const double oil = set.m_ST_BLK_MASS_FRC_OIL.GetValue(0.0);
            const double water = set.m_ST_BLK_MASS_FRC_WTR.GetValue(0.0);
            const double solids = set.m_ST_BLK_MASS_FRC_SOLIDS.GetValue(0.0);
            set.Edit();
            set.m_ST_BLK_MASS_FRC_FLUIDS = CNumberText(oil + water, 4);
            set.m_ST_BLK_MASS_FRC_TOTAL = CNumberText(oil + water + solids, 4);
            // The two columns may have been null until now; the flag is cleared so that the new
            // numbers count as values.
            set.SetFieldNull(&set.m_ST_BLK_MASS_FRC_FLUIDS, false);
            set.SetFieldNull(&set.m_ST_BLK_MASS_FRC_TOTAL, false);
            set.Update();
        }
        set.Close();
    });
}

} // namespace kv::core_records

namespace {

DialogTemplate PlugTemplate() {
    using D = CCorePlugDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    // The label sits two units lower than its edit box, to line up with the text inside, and has
    // id -1 because no code addresses it.
    auto field = [&](int id, const char* label, int x, int y, int w = 50) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 55, 10});
        c.push_back({id, Ctl::Edit, {}, x + 58, y, w, 12});
    };
    field(D::IdTop, "Top Depth", 4, 24);
    field(D::IdBase, "Base Depth", 130, 24);
    field(D::IdSampleNo, "Sample No.", 4, 40);
    field(D::IdSampleCode, "Sample Code", 130, 40);
    field(10984, "Rep. Length", 4, 56);
    field(10985, "Act. Length", 130, 56);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Bulk Mass Fraction"), 4, 74, 250, 52});
    // The order is fixed by the ids: entry i gets 10986 + i, which doDataExchange ties to a
    // particular column. Two fields stand in a row, so Totals, at i = 4, gets id 10990 and starts
    // the third row at y = 114.
    const char* bulk[] = {"Oil", "Water", "Solids", "Fluids", "Totals"};
    for (int i = 0; i < 5; ++i)
        field(10986 + i, bulk[i], 10 + (i % 2) * 124, 86 + (i / 2) * 14);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Grain Mass Fraction"), 4, 130, 250, 24});
    field(10991, "Oil", 10, 140);
    field(10992, "Water", 134, 140);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Pore Vol."), 4, 158, 250, 24});
    field(10993, "Oil", 10, 168);
    field(10994, "Water", 134, 168);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Pore Vol. Fraction"), 4, 186, 250, 24});
    field(10995, "Oil", 10, 196);
    field(10996, "Water", 134, 196);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Gas Permeability"), 4, 214, 250, 38});
    // Ids run from 10997 in this order, so KV, at i = 3, is 11000 and stands at x = 134, y = 238.
    // Reordering the names would put them beside the wrong columns.
    const char* perm[] = {"KAIR", "KMAX", "K90", "KV"};
    for (int i = 0; i < 4; ++i)
        field(10997 + i, perm[i], 10 + (i % 2) * 124, 224 + (i / 2) * 14);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Density"), 4, 256, 250, 24});
    field(11001, "Grain.", 10, 266);
    field(11002, "Bulk", 134, 266);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Porosity"), 4, 284, 250, 38});
    field(11003, "Measured", 10, 294);
    field(11004, "Calculated", 134, 294);
    field(11005, "Helium", 10, 308);
    c.push_back({-1, Ctl::Static, QStringLiteral("Remark"), 4, 330, 50, 10});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 62, 328, 192, 30, cs::Multiline});
    c.push_back({D::IdList, Ctl::PushButton, QStringLiteral("List Core Plugs"), 4, 364, 70, 14});
    c.push_back({D::IdCalculate, Ctl::PushButton, QStringLiteral(" Calculate"), 80, 364, 60, 14});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("&Exit"), 194, 364, 60, 14});
    return {D::IDD, QStringLiteral("Core Plug Data"), 260, 384, c};
}

} // namespace

CCorePlugDlg::CCorePlugDlg(QWidget* parent) : CRecordDialog(PlugTemplate(), parent), m_pSet(new CCorePlugDataSet) {}

CCorePlugDlg::~CCorePlugDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

// The document's database comes first; m_pDatabase serves when there is no document or it has
// none.
CDynaDatabase* CCorePlugDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

CExtRecordset* CCorePlugDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CCorePlugDlg::OnGetNavRecordset() { return m_pSet; }

void CCorePlugDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // Zero or an empty start depth adds no condition, which is how OnCalculate gets back to the
    // first plug.
    if (m_StartDepth.GetValue(0.0) > 0)
        f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_StartDepth, QStringLiteral("Top Depth"));
    f.Text(QStringLiteral(" AND GROUP_ID = "), m_strGroup.isEmpty() ? QStringLiteral("1") : m_strGroup);
    // The start depth holds for one query only; left in place, it would hide the shallower plugs
    // from the next one.
    m_StartDepth = EmptyNumber(2);
    ApplyFilter(f);
}

void CCorePlugDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

// Remembers the key values of the current row by value, so that the returned test can recognise
// that row after m_pSet has moved. It reads m_pSet through this and must not outlive the dialog.
std::function<bool()> CCorePlugDlg::SavedRowMatcher() {
    const QString top = m_pSet->m_TOP_DEPTH.GetText(), sample = m_pSet->m_SAMPLE_NO;
    const double depth = m_pSet->m_TOP_DEPTH.GetValue(0.0);
    return [this, top, depth, sample] {
        // The sample number must be identical, but the depth may be written differently: 350.5 and
        // 350.50 differ as text and match as numbers.
        return m_pSet->m_SAMPLE_NO == sample && (m_pSet->m_TOP_DEPTH.GetText() == top ||
                                                  std::abs(m_pSet->m_TOP_DEPTH.GetValue(0.0) - depth) < 1e-6);
    };
}

bool CCorePlugDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroup;
    // Clears the null flags so that the well and group just assigned are taken as values of the
    // new record.
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_pSet->SetFieldNull(&m_pSet->m_GROUP_ID, false);
    return true;
}

void CCorePlugDlg::doDataExchange(DataExchange& dx) {
    CCorePlugDataSet& s = *m_pSet;
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    number(IdTop, s.m_TOP_DEPTH);
    // Top, base and sample number are required for a record but not in query mode, where blank
    // fields are normal. onInitDialog lists the same three controls as mandatory.
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    number(IdBase, s.m_BASE_DEPTH);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdSampleNo, s.m_SAMPLE_NO, &s);
    DDV_MandatoryField(&dx, s.m_SAMPLE_NO, &s, !m_bQueryMode);
    DDX_FieldTextField(&dx, IdSampleCode, s.m_SAMPLE_CODE, &s);
    number(10984, s.m_REP_LENGTH);
    number(10985, s.m_ACTUAL_LENGTH);
    number(10986, s.m_ST_BLK_MASS_FRC_OIL);
    number(10987, s.m_ST_BLK_MASS_FRC_WTR);
    number(10988, s.m_ST_BLK_MASS_FRC_SOLIDS);
    number(10989, s.m_ST_BLK_MASS_FRC_FLUIDS);
    number(10990, s.m_ST_BLK_MASS_FRC_TOTAL);
    number(10991, s.m_ST_GRAIN_MASS_FRC_OIL);
    number(10992, s.m_ST_GRAIN_MASS_FRC_WTR);
    number(10993, s.m_ST_PORE_VOL_OIL);
    number(10994, s.m_ST_PORE_VOL_WTR);
    number(10995, s.m_ST_FRC_PORE_VOL_OIL);
    number(10996, s.m_ST_FRC_PORE_VOL_WTR);
    number(10997, s.m_GAS_PERM_KAIR);
    number(10998, s.m_GAS_PERM_KMAX);
    number(10999, s.m_GAS_PERM_K90);
    number(11000, s.m_GAS_PERM_KV);
    number(11001, s.m_DEN_GRAIN);
    number(11002, s.m_DEN_BULK);
    number(11003, s.m_POR_MEAS);
    number(11004, s.m_POR_CALC);
    number(11005, s.m_POR_HE);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARKS, &s);
}

bool CCorePlugDlg::onInitDialog() {
    m_pSet->setConnection(Database());
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pSet->ClearFields();
    m_arrMandatoryIDs = {IdTop, IdBase, IdSampleNo};
    // The filter and sort order are set before the base class initialises the form, so they are in
    // place for any reading it does.
    BuildFilter();
    SetSortOrder();
    return CRecordDialog::onInitDialog();
}

bool CCorePlugDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && id == IdList) {
        OnList();
        return true;
    }
    if (code == Notify::Clicked && id == IdCalculate) {
        OnCalculate();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

// The first toggle enters query mode and the second runs the query. If the first is refused, the
// form stays on its record and the start depth is not touched.
void CCorePlugDlg::ShowPlugAt(const CNumberText& top) {
    if (!ToggleQueryMode(false))
        return;
    m_pSet->m_TOP_DEPTH = top;
    // BuildFilter takes its depth from here, not from the column, and empties it after use, so
    // each call sets it anew.
    m_StartDepth = top;
    // The query runs on the start depth alone: the typed fields stay empty.
    updateData(false);
    ToggleQueryMode(false);
}

void CCorePlugDlg::OnList() {
    // In query mode the first toggle of ShowPlugAt would leave that mode instead of entering it,
    // so the list is not offered then.
    if (m_bQueryMode)
        return;
    CRecCorePlugRecordBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Core Plug List")) != IdOk)
        return;
    ShowPlugAt(box.m_set.m_TOP_DEPTH);
}

void CCorePlugDlg::OnCalculate() {
    if (TaskModalMessageBox(this,
                            QStringLiteral("This will calculate your Bulk Mass Fluids and Totals\nDo you wish to proceed?"),
                            QStringLiteral("System Message"), mb::YesNoCancel | mb::IconQuestion) != IdYes)
        return;
    CDynaDatabase* db = Database();
    if (!db)
        return;
    // An error is shown but does not end the method: the form still reads its rows again and shows
    // what the database holds.
    if (const std::optional<DbError> e = core_records::CalculatePlugFractions(*db, m_strUwi))
        TaskModalMessageBox(this, e->text(), e->state(), mb::Ok);
    // Read the records again from the top.
    ShowPlugAt(CNumberText(0.0, 2));
    // The document's data is refreshed before the redraw, so that the views do not paint the old
    // fractions.
    docx::RefreshData(m_pDoc, 0x10000040);
    docx::RedrawAllViews(m_pDoc);
}
