// "Sneider's Rock Type (C)": the rock type intervals of a well, with trace
// boxes, a running total and the next interval proposed from the last saved.
#include "layers/core_records/core_record_dialogs.h"
#include "platform/help.h"

#include "app/app_settings.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QGuiApplication>
#include <QScreen>

using namespace kv;
using namespace kv::logview;

namespace {

// Edits one recordset row at a time: the controls and the fields of m_pSet meet in doDataExchange,
// and the save, new and trace commands first call updateData(true) so that the fields match the
// screen. A trace is kept as -1 in the percentage field itself, and SetTraceFlags derives the
// check boxes and the locked edits from it, so it has to follow a change of record. Saving passes
// ValidateRecord and remembers the depths, from which StartNewRecord fills one depth of the next
// interval. The list reuses the query path, with BuildFilter turning a start depth into a lower
// bound.
const QString kSystemMessage = QStringLiteral("System Message");
const QString kPositions = QStringLiteral("Dialog positions");

DialogTemplate RockTypeTemplate() {
    using D = CCorePermeabilityDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("Top depth"), 4, 26, 50, 10});
    c.push_back({D::IdTop, Ctl::Edit, {}, 58, 24, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Base depth"), 120, 26, 50, 10});
    c.push_back({D::IdBase, Ctl::Edit, {}, 174, 24, 50, 12});
    // The order must match the cols arrays below: the fifth column, "II Type", is stored in
    // ONE_TYPE_PCT and the sixth, "III Type", in TWO_TYPE_PCT. The ids run on from IdFirstPct and
    // IdFirstTrace because onCommand gets the column back by subtraction.
    const char* labels[] = {"I A Type", "l B Type", "l C Type", "l D Type", "II Type", "III Type"};
    for (int k = 0; k < 6; ++k) {
        // The sixth column starts at 4 + 5 * 42 = 214 and its edit ends at 252, inside the dialog
        // width of 258.
        const int x = 4 + k * 42;
        c.push_back({-1, Ctl::Static, QString::fromLatin1(labels[k]), x, 44, 40, 10});
        c.push_back({D::IdFirstPct + k, Ctl::Edit, {}, x, 56, 38, 12});
        c.push_back({D::IdFirstTrace + k, Ctl::CheckBox, k == 0 ? QStringLiteral("&trace") : QString(), x, 72, 12, 10});
        c.push_back({-1, Ctl::Static, QStringLiteral("trace"), x + 12, 72, 24, 10});
    }
    c.push_back({-1, Ctl::Static, QStringLiteral("Total"), 4, 90, 30, 10});
    c.push_back({D::IdTotal, Ctl::Static, QStringLiteral("0.00"), 36, 90, 40, 10, cs::Border});
    c.push_back({D::IdAscending, Ctl::CheckBox, QStringLiteral("Ascending"), 90, 90, 60, 10});
    c.push_back({D::IdList, Ctl::PushButton, QStringLiteral("List"), 4, 108, 50, 14});
    c.push_back({D::IdHiddenCombo, Ctl::ComboBox, {}, 60, 108, 60, 80, cs::Hidden});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("OK"), 126, 108, 40, 14, cs::Hidden});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 200, 108, 50, 14});
    return {D::IDD, QStringLiteral("Sneider's Rock Type (C)"), 258, 128, c};
}

void RockTypeMessage(QWidget* owner, const QString& text) {
    TaskModalMessageBox(owner, text, kSystemMessage, mb::Ok | mb::IconInformation);
}

} // namespace

CCorePermeabilityDlg::CCorePermeabilityDlg(QWidget* parent)
    : CRecordDialog(RockTypeTemplate(), parent), m_pSet(new CCorePermeabilitySet) {
    for (CNumberText& p : m_Pct)
        p = EmptyNumber(2);
}

CCorePermeabilityDlg::~CCorePermeabilityDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

// The document's database wins; m_pDatabase serves when there is no document or the document has
// none. The main set, the list and the hidden combo all go through here, so they read the same
// source.
CDynaDatabase* CCorePermeabilityDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

CExtRecordset* CCorePermeabilityDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CCorePermeabilityDlg::OnGetNavRecordset() { return m_pSet; }

// A start depth asks for intervals from that depth on and is used once; without it a top depth in
// the set asks for exactly that depth. A start depth of 1500 gives TOP_DEPTH >= 1500, which with
// the sort by top depth puts the interval at 1500, or else the next deeper one, first.
void CCorePermeabilityDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_GROUP_ID.isEmpty())
        f.Text(QStringLiteral(" AND GROUP_ID = "), m_pSet->m_GROUP_ID);
    if (!m_strStartDepth.isEmpty()) {
        if (!f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_strStartDepth, QStringLiteral("Top depth")))
            RefuseQuery();
        m_strStartDepth.clear();
    } else if (!m_pSet->m_TOP_DEPTH.IsNull()) {
        if (!f.Number(QStringLiteral(" AND TOP_DEPTH = "), m_pSet->m_TOP_DEPTH, QStringLiteral("Top depth")))
            RefuseQuery();
    }
    ApplyFilter(f);
}

void CCorePermeabilityDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

bool CCorePermeabilityDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    // A group id already in the set is kept, so a new row stays in the group that BuildFilter
    // selects; "0" is only the fallback for an empty one.
    if (m_pSet->m_GROUP_ID.isEmpty()) {
        m_pSet->m_GROUP_ID = QStringLiteral("0");
        m_pSet->SetFieldNull(&m_pSet->m_GROUP_ID, false);
    }
    return true;
}

// The percentages become 0 and not null, so a column nobody touches holds a real zero. The edits
// are enabled again because a trace in the previous record may have locked them. The values reach
// the screen only when StartNewRecord calls updateData(false) afterwards.
bool CCorePermeabilityDlg::OnAddNew() {
    CNumberText* cols[] = {&m_pSet->m_A_TYPE_PCT, &m_pSet->m_B_TYPE_PCT, &m_pSet->m_C_TYPE_PCT,
                           &m_pSet->m_D_TYPE_PCT, &m_pSet->m_ONE_TYPE_PCT, &m_pSet->m_TWO_TYPE_PCT};
    for (int k = 0; k < 6; ++k) {
        *cols[k] = CNumberText(0.0, 0);
        m_pSet->SetFieldNull(cols[k], false);
        m_bTrace[k] = 0;
        enableItem(IdFirstPct + k, true);
    }
    return true;
}

bool CCorePermeabilityDlg::ValidateRecord() {
    // Without a well id, and with no record being added, the checks below are skipped.
    if (m_pSet->m_UWI.isEmpty() && m_nEditState != StateAdding)
        return true;
    const CCorePermeabilitySet& s = *m_pSet;
    if (s.m_TOP_DEPTH.IsNull()) {
        RockTypeMessage(this, QStringLiteral("Top depth is empty, please enter it before saving."));
        return false;
    }
    // Equal depths pass. A missing base is left out of the comparison because it would read as 0
    // and make every positive top look too deep.
    if (!s.m_BASE_DEPTH.IsNull() && s.m_TOP_DEPTH.GetValue(0.0) > s.m_BASE_DEPTH.GetValue(0.0)) {
        RockTypeMessage(this, QStringLiteral("Top depth must be higher than base depth, please correct before saving."));
        return false;
    }
    const CNumberText* cols[] = {&s.m_A_TYPE_PCT, &s.m_B_TYPE_PCT, &s.m_C_TYPE_PCT,
                                 &s.m_D_TYPE_PCT, &s.m_ONE_TYPE_PCT, &s.m_TWO_TYPE_PCT};
    double sum = 0;
    for (const CNumberText* c : cols) {
        const double v = c->GetValue(0.0);
        // The trace marker -1 passes and adds nothing to the sum, while -5 is refused. Columns of
        // 60, 40 and a trace therefore add up to 100 and are accepted.
        if (v < -1) {
            RockTypeMessage(this, QStringLiteral("A percentage is negative, please correct before saving."));
            return false;
        }
        sum += v > 0 ? v : 0;
    }
    // The small slack absorbs binary rounding in sums of decimal fractions; 100.01 is still
    // refused.
    if (sum > 100 + 1e-9) {
        RockTypeMessage(this, QStringLiteral("Percentages add up to more than 100%, please correct before saving."));
        return false;
    }
    return true;
}

bool CCorePermeabilityDlg::OnRecordSaved() {
    RefillHiddenCombo();
    return true;
}

// Reads the text of the edits rather than the fields, so the total follows typing before any
// updateData. Text that is not a number and the trace marker count as zero: 40, 35.5 and -1 give
// 75.5.
void CCorePermeabilityDlg::ComputeTotal() {
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
        const double v = parseNumber(itemText(IdFirstPct + k).trimmed()).value_or(0.0);
        sum += v > 0 ? v : 0;
    }
    m_dTotal = CNumberText(sum, 2).GetValue(0.0);
    setItemText(IdTotal, CNumberText(sum, 2).GetText());
}

// Works from the fields, so they must be loaded first. A value between -2 and 0, both excluded, is
// a trace: its box is checked and its edit disabled, so that nobody types over the marker. A null
// reads as 0 and is no trace.
void CCorePermeabilityDlg::SetTraceFlags() {
    CNumberText* cols[] = {&m_pSet->m_A_TYPE_PCT, &m_pSet->m_B_TYPE_PCT, &m_pSet->m_C_TYPE_PCT,
                           &m_pSet->m_D_TYPE_PCT, &m_pSet->m_ONE_TYPE_PCT, &m_pSet->m_TWO_TYPE_PCT};
    for (int k = 0; k < 6; ++k) {
        const double v = cols[k]->GetValue(0.0);
        m_bTrace[k] = v > -2 && v < 0 ? 1 : 0;
        setCheck(IdFirstTrace + k, m_bTrace[k]);
        enableItem(IdFirstPct + k, !m_bTrace[k]);
    }
}

void CCorePermeabilityDlg::doDataExchange(DataExchange& dx) {
    CCorePermeabilitySet& s = *m_pSet;
    CNumberText* cols[] = {&s.m_A_TYPE_PCT, &s.m_B_TYPE_PCT, &s.m_C_TYPE_PCT,
                           &s.m_D_TYPE_PCT, &s.m_ONE_TYPE_PCT, &s.m_TWO_TYPE_PCT};
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    for (int k = 0; k < 6; ++k)
        DDX_FieldNumberText(&dx, IdFirstPct + k, *cols[k], &s);
    for (int k = 0; k < 6; ++k)
        dx.check(IdFirstTrace + k, m_bTrace[k]);
    dx.check(IdAscending, m_bAscending);
    // Copied only when the controls are read into the fields, so m_Top and m_Base hold what was
    // last entered; OnSave keeps them as the last interval.
    if (dx.saving()) {
        m_Top = s.m_TOP_DEPTH;
        m_Base = s.m_BASE_DEPTH;
        for (int k = 0; k < 6; ++k)
            m_Pct[k] = *cols[k];
    }
    // Needed in both directions, as showing another record changes the total just as reading the
    // edits does.
    ComputeTotal();
}

void CCorePermeabilityDlg::RefillHiddenCombo() {
    resetContent(IdHiddenCombo);
    try {
        CCorePermeabilitySet all(Database());
        if (all.Open()) {
            for (; !all.IsEOF(); all.MoveNext())
                addString(IdHiddenCombo, all.m_TOP_DEPTH.GetText());
            all.Close();
        }
    } catch (const DbError& e) {
        TaskModalMessageBox(this, e.text(), QStringLiteral("DB ERROR"), mb::Ok);
        return;
    }
    const QString top = m_pSet->m_TOP_DEPTH.GetText();
    // A blank record has no top to look up, so the selection is dropped instead of reporting a
    // failed search.
    if (top.isEmpty()) {
        setCurSel(IdHiddenCombo, -1);
        return;
    }
    if (selectString(IdHiddenCombo, -1, top) < 0)
        TaskModalMessageBox(this, QStringLiteral("Error selecting ") + top, QStringLiteral("Systm ERROR"), mb::Ok);
}

bool CCorePermeabilityDlg::onHelpInfo() {
    kv::showHelp(QStringLiteral("Chapter Eight-Lithology Layers.htm#y"));
    return true;
}

bool CCorePermeabilityDlg::onInitDialog() {
    m_pSet->setConnection(Database());
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    // Cleared before BuildFilter, which would otherwise narrow the query by a group or top depth
    // left in the set. A start depth given by the caller is a separate member and still applies.
    m_pSet->ClearFields();
    m_arrMandatoryIDs = {IdTop, IdBase, 1137, 1138, 1139, 1140, 1141, 1142};
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    updateData(true);
    SetTraceFlags();
    QPoint p(GetProfileInt(kPositions, QStringLiteral("CCorePermeabilityDlgX"), 10),
             GetProfileInt(kPositions, QStringLiteral("CCorePermeabilityDlgY"), 10));
    if (p.x() <= 0)
        p.setX(10);
    if (p.y() <= 0)
        p.setY(10);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        // Keeps a saved position on the primary screen: with a right edge of 1919 and a width of
        // 500, x goes no further than 1419. A dialog wider than the screen stays at 10.
        p.setX(std::min(p.x(), std::max(10, desk.right() - width())));
        p.setY(std::min(p.y(), std::max(10, desk.bottom() - height())));
    }
    move(p);
    RefillHiddenCombo();
    // Nothing has been saved in this dialog yet, so the first new record gets no proposed depth.
    m_LastTop = EmptyNumber(2);
    m_LastBase = EmptyNumber(2);
    m_strStartDepth.clear();
    setFocusTo(IdTop);
    return false;
}

void CCorePermeabilityDlg::onDestroy() {
    WriteProfileInt(kPositions, QStringLiteral("CCorePermeabilityDlgX"), QWidget::pos().x());
    WriteProfileInt(kPositions, QStringLiteral("CCorePermeabilityDlgY"), QWidget::pos().y());
    CRecordDialog::onDestroy();
}

void CCorePermeabilityDlg::OnSave() {
    if (!updateData(true))
        return;
    if (!ValidateRecord())
        return;
    m_LastTop = m_Top;
    m_LastBase = m_Base;
    if (!OnRecordSave())
        return;
    docx::RefreshData(m_pDoc, 0x4000000);
    docx::RedrawAllViews(m_pDoc);
}

// With Ascending checked the next interval continues below the last: after 1500 to 1510 the new
// top is 1510 and the focus goes to the base. Otherwise it continues above: the new base is 1500
// and the focus goes to the top. Passing on the null state leaves the field empty when there is no
// last interval.
void CCorePermeabilityDlg::StartNewRecord() {
    if (m_bAscending) {
        m_pSet->m_TOP_DEPTH = m_LastBase;
        m_pSet->SetFieldNull(&m_pSet->m_TOP_DEPTH, m_LastBase.IsNull());
    } else {
        m_pSet->m_BASE_DEPTH = m_LastTop;
        m_pSet->SetFieldNull(&m_pSet->m_BASE_DEPTH, m_LastTop.IsNull());
    }
    OnAddNew();
    docx::RefreshData(m_pDoc, 0x2000000);
    updateData(false);
    SetTraceFlags();
    setFocusTo(m_bAscending ? IdBase : IdTop);
}

void CCorePermeabilityDlg::OnNew() {
    if (!updateData(true))
        return;
    // Held across the add command so that the user's choice survives whatever exchange the command
    // does. StartNewRecord then runs only if the dialog really entered the adding state.
    const int ascending = m_bAscending;
    RouteCommand(ID_RECORD_ADD);
    m_bAscending = ascending;
    if (m_nEditState == StateAdding)
        StartNewRecord();
}

// The first updateData brings the clicked box into m_bTrace, and the field then becomes -1 or 0.
// The old percentage is lost: checking a column that holds 25 and unchecking it again leaves 0.
void CCorePermeabilityDlg::OnTrace(int k) {
    if (!updateData(true))
        return;
    CNumberText* cols[] = {&m_pSet->m_A_TYPE_PCT, &m_pSet->m_B_TYPE_PCT, &m_pSet->m_C_TYPE_PCT,
                           &m_pSet->m_D_TYPE_PCT, &m_pSet->m_ONE_TYPE_PCT, &m_pSet->m_TWO_TYPE_PCT};
    *cols[k] = CNumberText(m_bTrace[k] ? -1.0 : 0.0, 0);
    m_pSet->SetFieldNull(cols[k], false);
    updateData(false);
    SetTraceFlags();
}

void CCorePermeabilityDlg::OnList() {
    if (m_bQueryMode)
        return;
    CRecSneiderRockGRecordBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Core Perm. List")) != IdOk)
        return;
    const CNumberText top = box.m_set.m_TOP_DEPTH;
    // Query mode is off at this point, so the first call switches it on and the second switches it
    // off again. The chosen depth is set between the two, where BuildFilter can take it as the
    // start of the new selection.
    if (!ToggleQueryMode(false))
        return;
    m_pSet->m_TOP_DEPTH = top;
    m_strStartDepth = top.GetText();
    ToggleQueryMode(false);
    SetTraceFlags();
}

bool CCorePermeabilityDlg::onCommand(int id, Notify code) {
    if (code == Notify::EditChange && id >= IdFirstPct && id < IdFirstPct + 6) {
        ComputeTotal();
        return true;
    }
    if (code == Notify::Clicked) {
        if (id >= IdFirstTrace && id < IdFirstTrace + 6) {
            OnTrace(id - IdFirstTrace);
            return true;
        }
        switch (id) {
        case ID_FILE_SAVE:
            OnSave();
            return true;
        case ID_RECORD_ADD:
            OnNew();
            return true;
        case IdList:
            OnList();
            return true;
        case IdAscending:
            updateData(true);
            return true;
        case ID_RECORD_FIRST:
        case ID_RECORD_PREV:
        case ID_RECORD_NEXT:
        case ID_RECORD_LAST:
        case ID_RECORD_QUERY: {
            // The base class moves or queries first; in the other order the trace boxes and locked
            // edits would still describe the record just left.
            const bool handled = CRecordDialog::onCommand(id, code);
            SetTraceFlags();
            return handled;
        }
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
