// "Core Box Data": the core boxes of a well, proposing the next box's numbers
// and depths from the last one saved so that a core is logged box after box.
#include "layers/core_records/core_record_dialogs.h"

#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"

using namespace kv;
using namespace kv::logview;

namespace {

// Runs a form over one well's core boxes and works out what the next box should hold. BuildFilter
// and SetSortOrder choose and order the rows of m_pSet, and doDataExchange moves values between
// the controls, that set and the remembered numbers such as m_Top. OnSave copies the remembered
// numbers to m_LastSaved before it stores the record, and OnNew has StartNewRecord derive the next
// record from that copy. m_bDepthQuery is shared state: it picks the depth column BuildFilter
// compares and lifts the checks in doDataExchange while it is set.
DialogTemplate BoxTemplate() {
    using D = CCoreBoxDataDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    auto field = [&](int id, const char* label, int x, int y) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 40, 10});
        c.push_back({id, Ctl::Edit, {}, x + 44, y, 50, 12});
    };
    field(D::IdTop, "Core Top:", 4, 24);
    field(D::IdBase, "Core Base:", 110, 24);
    field(D::IdBox, "Box#:", 4, 40);
    field(D::IdCore, "Core#:", 110, 40);
    field(D::IdRows, "Rows/Box:", 4, 56);
    // Group opens a radio group that runs to the next control with the same style, so Ascending
    // stays outside it. dx.radio counts from here: 0 is Oil Sands, the value StartNewRecord tests
    // for, and 1 is Conventional.
    c.push_back({D::IdOilSands, Ctl::RadioButton, QStringLiteral("Oil Sands"), 4, 74, 60, 10, cs::Group});
    c.push_back({D::IdConventional, Ctl::RadioButton, QStringLiteral("Conventional"), 70, 74, 70, 10});
    c.push_back({D::IdAscending, Ctl::CheckBox, QStringLiteral("Ascending"), 150, 74, 60, 10, cs::Group});
    c.push_back({D::IdList, Ctl::PushButton, QStringLiteral("List"), 4, 92, 50, 14});
    c.push_back({D::IdRowDetails, Ctl::PushButton, QStringLiteral("Row Details"), 60, 92, 60, 14, cs::Disabled});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 154, 92, 50, 14});
    return {D::IDD, QStringLiteral("Core Box Data"), 212, 112, c};
}

} // namespace

CCoreBoxDataDlg::CCoreBoxDataDlg(QWidget* parent) : CRecordDialog(BoxTemplate(), parent), m_pSet(new CCoreBoxSet) {}

// The dialog owns m_pSet; an open set is closed before it is deleted.
CCoreBoxDataDlg::~CCoreBoxDataDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CDynaDatabase* CCoreBoxDataDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

CExtRecordset* CCoreBoxDataDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CCoreBoxDataDlg::OnGetNavRecordset() { return m_pSet; }

// With Core Top at 350.5 a depth query asks for boxes that start there or deeper. Otherwise the
// base is compared, which also finds a box from 349 to 351. An empty or zero top adds no depth
// condition. The flag is spent here, so it has to be set again for each depth query.
void CCoreBoxDataDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (m_Top.GetValue(0.0) > 0) {
        f.Number(m_bDepthQuery ? QStringLiteral(" AND CORE_TOP_DEPTH >= ") : QStringLiteral(" AND CORE_BASE_DEPTH >= "),
                 CNumberText(m_Top.GetValue(0.0), 2), QStringLiteral("Core Top"));
    }
    m_bDepthQuery = false;
    ApplyFilter(f);
}

void CCoreBoxDataDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("CORE_TOP_DEPTH ASC, BOX_NUMBER, CORE_NUMBER, ROW_NUMBER");
}

bool CCoreBoxDataDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

void CCoreBoxDataDlg::doDataExchange(DataExchange& dx) {
    CCoreBoxSet& s = *m_pSet;
    const bool check = !m_bQueryMode && !m_bDepthQuery;
    // Ties one control to two variables: the remembered number, which BuildFilter and OnSave read,
    // and the column of the record, which StartNewRecord fills.
    auto both = [&](int id, CNumberText& remembered, CNumberText& column, const char* name) {
        DDX_NumberText(&dx, id, remembered);
        DDX_FieldNumberText(&dx, id, column, &s);
        (void)name;
        DDV_MandatoryField(&dx, column.m_strText, &s, check);
    };
    both(IdTop, m_Top, s.m_CORE_TOP_DEPTH, "Core Top");
    both(IdBase, m_Base, s.m_CORE_BASE_DEPTH, "Core Base");
    both(IdBox, m_Box, s.m_BOX_NUMBER, "Box");
    both(IdCore, m_Core, s.m_CORE_NUMBER, "Core");
    both(IdRows, m_Rows, s.m_ROW_NUMBER, "Rows");
    dx.radio(IdOilSands, m_nCoreType);
    dx.check(IdAscending, m_bAscending);
    // Compared only when both depths are present. A top of 350 over a base of 349 is refused;
    // equal depths pass.
    if (dx.saving() && check && !s.m_CORE_TOP_DEPTH.IsNull() && !s.m_CORE_BASE_DEPTH.IsNull() &&
        s.m_CORE_TOP_DEPTH.GetValue(0.0) > s.m_CORE_BASE_DEPTH.GetValue(0.0)) {
        dx.prepareEditControl(IdTop);
        dx.message(QStringLiteral("The core top must not be below the core base."), mb::Ok | mb::IconError);
        dx.fail();
    }
}

void CCoreBoxDataDlg::UpdateExtraButtons() {
    setFocusTo(IdTop);
}

bool CCoreBoxDataDlg::onInitDialog() {
    m_pSet->setConnection(Database());
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pSet->ClearFields();
    // The same five controls that doDataExchange checks as mandatory; a change to one list belongs
    // in the other.
    m_arrMandatoryIDs = {IdRows, IdCore, IdBox, IdBase, IdTop};
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    updateData(false);
    m_LastSaved = CCoreBoxData();
    m_LastSaved.m_strUWI = m_strUwi;
    setFocusTo(IdTop);
    return false;
}

void CCoreBoxDataDlg::OnSave() {
    // The exchange fills the remembered numbers copied below, so it comes first. If it fails,
    // nothing is stored and m_LastSaved keeps the previous box.
    if (!updateData(true))
        return;
    m_LastSaved.m_strBoxNumber = m_Box;
    m_LastSaved.m_strCoreNumber = m_Core;
    m_LastSaved.m_strRowNumber = m_Rows;
    m_LastSaved.m_strCoreTopDepth = m_Top;
    m_LastSaved.m_strCoreBaseDepth = m_Base;
    OnRecordSave();
}

// Ascending, the new box starts where the last one ended: after 350 to 351.5 the top becomes
// 351.5. Descending, it ends where the last one started, so the base becomes 350. Rows per box
// carry over unchanged.
void CCoreBoxDataDlg::StartNewRecord() {
    const CCoreBoxData& last = m_LastSaved;
    const double B = last.m_strBoxNumber.GetValue(0.0);
    const double C = last.m_strCoreNumber.GetValue(0.0);
    CNumberText core = last.m_strCoreNumber;
    double box = 0;
    const bool oilSands = m_nCoreType == 0;
    CCoreBoxSet& s = *m_pSet;
    if (m_bAscending) {
        s.m_CORE_TOP_DEPTH = last.m_strCoreBaseDepth;
        s.SetFieldNull(&s.m_CORE_TOP_DEPTH, last.m_strCoreBaseDepth.IsNull());
        box = B + 1;
        // Oil sands cores have two boxes: after box 2 of core 5 comes box 1 of core 6.
        // Conventional boxes count on within the same core.
        if (oilSands && box > 2) {
            box = 1;
            core = CNumberText(C + 1, 0);
        }
    } else {
        s.m_CORE_BASE_DEPTH = last.m_strCoreTopDepth;
        s.SetFieldNull(&s.m_CORE_BASE_DEPTH, last.m_strCoreTopDepth.IsNull());
        box = B - 1 > 0 ? B - 1 : 0;
        // The same step backwards: before box 1 of core 5 comes box 2 of core 4.
        if (oilSands && box < 1) {
            box = 2;
            core = CNumberText(C - 1, 0);
        }
    }
    s.m_BOX_NUMBER = CNumberText(box, 0);
    s.SetFieldNull(&s.m_BOX_NUMBER, false);
    s.m_CORE_NUMBER = core;
    s.SetFieldNull(&s.m_CORE_NUMBER, core.IsNull());
    s.m_ROW_NUMBER = last.m_strRowNumber;
    s.SetFieldNull(&s.m_ROW_NUMBER, last.m_strRowNumber.IsNull());
    docx::RefreshData(m_pDoc, int(0x80000000u));
    updateData(false);
    // One depth is already proposed, so the cursor goes to the one still to be typed.
    setFocusTo(m_bAscending ? IdBase : IdTop);
}

void CCoreBoxDataDlg::OnNew() {
    updateData(true);
    // The direction and core type are held across the add command and put back, so that
    // StartNewRecord works with the user's choice whatever the command does to them.
    const int ascending = m_bAscending, type = m_nCoreType;
    RouteCommand(ID_RECORD_ADD);
    m_bAscending = ascending;
    m_nCoreType = type;
    if (m_nEditState == StateAdding)
        StartNewRecord();
}

void CCoreBoxDataDlg::OnList() {
    if (m_bDepthQuery)
        return;
    CRecCoreBoxRecordBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Core Box List")) != IdOk)
        return;
    const CNumberText top = box.m_set.m_CORE_TOP_DEPTH;
    m_bDepthQuery = true;
    if (!ToggleQueryMode(false)) {
        m_bDepthQuery = false; // the row and its typing stay
        return;
    }
    m_pSet->m_CORE_TOP_DEPTH = top;
    m_Top = top;
    // Set once more because BuildFilter clears it whenever it runs, and the query must compare the
    // top depth of the picked box.
    m_bDepthQuery = true;
    ToggleQueryMode(false);
}

bool CCoreBoxDataDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked) {
        switch (id) {
        case ID_FILE_SAVE:
            OnSave();
            return true;
        case ID_RECORD_ADD:
            OnNew();
            return true;
        case ID_RECORD_QUERY:
            m_bDepthQuery = true;
            return CRecordDialog::onCommand(id, code);
        case IdList:
            OnList();
            return true;
        case IdOilSands:
        case IdConventional:
        case IdAscending:
            // Read at once, so that m_nCoreType and m_bAscending follow the click before the next
            // record is proposed.
            updateData(true);
            return true;
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
