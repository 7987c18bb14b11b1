// "Sidewall Core Runs" and "SideWall Core": the runs of a well and the cores
// of one run, with the optional transfer of each saved core description into
// an annotation group of the log.
#include "layers/core_records/core_record_dialogs.h"

#include "annotations/db_dictionary.h"
#include "annotations/description_rtf.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "data/annotation_write_back.h"
#include "forms/query_filter.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QGuiApplication>
#include <QScreen>

using namespace kv;
using namespace kv::logview;

namespace {

// The record buttons just changed state (one may have lost the focus as it was
// disabled): the focus goes back to the control the user was in.
void ReturnFocus(QWidget& dlg, QPointer<QWidget>& remembered) {
    // Qt may still report the focused child after it has been disabled, so its enabled state is
    // checked before it is remembered. A disabled one leaves the earlier choice standing.
    QWidget* now = dlg.focusWidget();
    if (now && now->isEnabled())
        remembered = now;
    // The QPointer reads as null once its widget has been destroyed. If the remembered control is
    // itself disabled, the focus is left where it is.
    if (remembered && remembered->isEnabled())
        remembered->setFocus();
}

const QString kPositions = QStringLiteral("Dialog positions");
const QString kTransferSection = QStringLiteral("Geo Desc Transfer Options");

DialogTemplate RunTemplate() {
    using D = CSideWallCoreRunDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    // Places a label and its edit as a pair. The edit starts 64 units right of the label, so the
    // right-hand column at x 150 has its edits from 214 to 284, inside the dialog width of 290.
    auto field = [&](int id, const char* label, int x, int y, int w = 70) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 60, 10});
        c.push_back({id, Ctl::Edit, {}, x + 64, y, w, 12});
    };
    c.push_back({-1, Ctl::Static, QStringLiteral("Run No."), 4, 26, 60, 10});
    c.push_back({D::IdRunCombo, Ctl::ComboBox, {}, 68, 24, 70, 80, cs::Sort});
    // Never seen by the user, but it must stay in the template: doDataExchange moves RUN_NO
    // through this id.
    c.push_back({D::IdRunEdit, Ctl::Edit, {}, 0, 0, 10, 10, cs::Hidden});
    field(D::IdTop, "Top of Run", 4, 42);
    field(D::IdBase, "Base of Run", 150, 42);
    field(D::IdRequested, "Cores Requested", 4, 58);
    field(D::IdObtained, "Cores Obtained", 150, 58);
    field(D::IdLost, "Cores Lost", 4, 74);
    field(D::IdCompany, "Service Company", 4, 90, 216);
    field(D::IdTool, "Tool Type", 4, 106, 216);
    field(D::IdDate, "Date", 4, 122);
    field(D::IdGeologist, "Geologist", 4, 138, 216);
    c.push_back({D::IdDisplay, Ctl::CheckBox, QStringLiteral("Display cores in this run"), 4, 156, 120, 10});
    c.push_back({D::IdCores, Ctl::PushButton, QStringLiteral("Cores..."), 4, 174, 60, 14});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("OK"), 80, 174, 40, 14, cs::Hidden});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 224, 174, 60, 14});
    return {D::IDD, QStringLiteral("Sidewall Core Runs"), 290, 194, c};
}

DialogTemplate CoreTemplate() {
    using D = CSideWallCoreDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    // The edit starts 54 units right of its label here, so the TVD field at x 122 runs from 176 to
    // 232 in a dialog 244 wide.
    auto field = [&](int id, const char* label, int x, int y, int w = 60) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 50, 10});
        c.push_back({id, Ctl::Edit, {}, x + 54, y, w, 12});
    };
    c.push_back({-1, Ctl::Static, QStringLiteral("Core No."), 4, 26, 50, 10});
    c.push_back({D::IdCoreCombo, Ctl::ComboBox, {}, 58, 24, 60, 80, cs::Sort});
    field(D::IdMd, "Depth (MD)", 4, 42);
    field(D::IdTvd, "Depth (TVD)", 122, 42, 56); // inside the dialog's right edge
    field(D::IdRecovered, "% Recovered", 4, 58);
    field(D::IdRockType, "Rock Type", 4, 76, 180);
    c.push_back({D::IdRemark, Ctl::Edit, {}, 4, 92, 234, 40, cs::Multiline});
    field(D::IdRockTypeLong, "Rock Type", 4, 138, 180);
    c.push_back({D::IdRemarkLong, Ctl::Edit, {}, 4, 154, 234, 40, cs::Multiline});
    // These two buttons copy between the short pair of boxes above and the long pair below,
    // translating on the way; see OnDictionaryButton.
    c.push_back({D::IdToLong, Ctl::PushButton, QStringLiteral("To Long Desc"), 4, 198, 60, 14});
    c.push_back({D::IdToShort, Ctl::PushButton, QStringLiteral("To ShortDesc"), 70, 198, 60, 14});
    c.push_back({D::IdDictionary, Ctl::PushButton, QStringLiteral("Dictionary"), 136, 198, 60, 14});
    c.push_back({D::IdDisplay, Ctl::CheckBox, QStringLiteral("Display this core"), 4, 216, 90, 10});
    c.push_back({D::IdLostCore, Ctl::CheckBox, QStringLiteral("Lost core"), 110, 216, 60, 10});
    c.push_back({D::IdAutoTransfer, Ctl::CheckBox, QStringLiteral("Automatic Description transfer"), 4, 232, 130, 10});
    c.push_back({D::IdTransferDepth, Ctl::CheckBox, QStringLiteral("Transfer Depth"), 4, 246, 70, 10});
    c.push_back({D::IdTransferPct, Ctl::CheckBox, QStringLiteral("Transfer %"), 80, 246, 60, 10});
    c.push_back({D::IdShortForm, Ctl::CheckBox, QStringLiteral("Transfer Short Form"), 146, 246, 90, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Transfer to Annotation Group:"), 4, 262, 110, 10});
    // Unlike the core combo, this one has no cs::Sort. FillGroupCombo adds the groups in a chosen
    // order and onInitDialog takes entry 0 as the default, so sorting would change which group is
    // preset.
    c.push_back({D::IdGroupCombo, Ctl::ComboBox, {}, 118, 260, 120, 80, cs::DropList});
    // Exit carries IdOk here, while the Exit of the run dialog carries IdCancel, so the two
    // dialogs close through different commands.
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("Exit"), 178, 280, 60, 14});
    return {D::IDD, QStringLiteral("SideWall Core"), 244, 300, c};
}

// Fills a combo with the texts of one column of a well's rows and selects `current`.
void FillNumberCombo(Dialog& dlg, int comboId, CDynaDatabase* db, const QString& uwi, const QString& sql,
                     const QVariantList& params, const QString& current, bool selectNone) {
    // Each value is parsed and written again with 0 decimals before it is compared, so 3 and 3.0
    // end up as one entry. A text that is not a number is listed as 0. A null db simply leaves the
    // list empty.
    dlg.resetContent(comboId);
    try {
        if (db)
            for (const QStringList& r : kv::SelectWellTexts(db, uwi, sql, params))
                if (dlg.findStringExact(comboId, -1, CNumberText(parseNumber(r.value(0)).value_or(0.0), 0).GetText()) < 0)
                    dlg.addString(comboId, CNumberText(parseNumber(r.value(0)).value_or(0.0), 0).GetText());
    } catch (const DbError& e) {
        // After a database error the method ends without touching the selection. The caller gets
        // no result and goes on.
        TaskModalMessageBox(&dlg, e.text(), QStringLiteral("DB ERROR"), mb::Ok);
        return;
    }
    // WholeText gives an empty text for a null number, so a record without a number clears the
    // selection instead of ending in the error message below.
    if (current.isEmpty() || selectNone) {
        dlg.setCurSel(comboId, -1);
        return;
    }
    // The match is by text, so `current` must be formatted as the entries are, which is why the
    // callers pass it through WholeText. A number that is not among the stored rows leads to the
    // message.
    const int i = dlg.findStringExact(comboId, -1, current);
    if (i < 0) {
        TaskModalMessageBox(&dlg, QStringLiteral("Error selecting ") + current, QStringLiteral("Systm ERROR"), mb::Ok);
        return;
    }
    dlg.setCurSel(comboId, i);
}

// Null becomes an empty text and not 0, so that "no number" and "number 0" stay apart in the
// combos and in the run number handed to the cores dialog.
QString WholeText(const CNumberText& n) {
    return n.IsNull() ? QString() : CNumberText(n.GetValue(0.0), 0).GetText();
}

} // namespace

// ---- runs ---------------------------------------------------------------------------

CSideWallCoreRunDlg::CSideWallCoreRunDlg(QWidget* parent)
    : CRecordDialog(RunTemplate(), parent), m_pSet(new CSideWallCoreRunSet) {}

// The dialog owns the set it created. OnGetRecordset and OnGetNavRecordset only lend the pointer,
// so nobody else may delete it.
CSideWallCoreRunDlg::~CSideWallCoreRunDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

// The document's database comes first; m_pDatabase serves a dialog that was given no document or
// one without a database.
CDynaDatabase* CSideWallCoreRunDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

// Editing and navigation share one recordset, so moving to another row also replaces the fields
// being edited. OnRunChosen therefore settles unsaved changes before it queries.
CExtRecordset* CSideWallCoreRunDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CSideWallCoreRunDlg::OnGetNavRecordset() { return m_pSet; }

// A run picked in the combo (m_strRunFilter) takes precedence over a number in the record. Picking
// run 3 gives the well plus " AND RUN_NO = 3"; with neither present all runs of the well are
// selected.
void CSideWallCoreRunDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_strRunFilter.isEmpty()) {
        if (!f.Number(QStringLiteral(" AND RUN_NO = "), m_strRunFilter, QStringLiteral("Run No.")))
            RefuseQuery();
        // The picked run counts for one query only. If it stayed, each later query would be held
        // to the same run.
        m_strRunFilter.clear();
    } else if (!m_pSet->m_RUN_NO.IsNull()) {
        if (!f.Number(QStringLiteral(" AND RUN_NO = "), m_pSet->m_RUN_NO, QStringLiteral("Run No.")))
            RefuseQuery();
    }
    ApplyFilter(f);
}

void CSideWallCoreRunDlg::SetSortOrder() { m_pSet->m_sort.clear(); }

// The well has no control in this dialog, so the data exchange can't supply it. It is set here,
// and its null flag is cleared explicitly along with it.
bool CSideWallCoreRunDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

bool CSideWallCoreRunDlg::OnRecordMoved() {
    FillRunCombo();
    return true;
}

bool CSideWallCoreRunDlg::OnRecordSaved() {
    m_bSaved = true;
    // The flag is set when the user types in the run combo, so the list is read from the database
    // again only if a run number may have changed.
    if (m_bRefillCombo) {
        m_bRefillCombo = false;
        FillRunCombo();
    }
    return true;
}

void CSideWallCoreRunDlg::doDataExchange(DataExchange& dx) {
    CSideWallCoreRunSet& s = *m_pSet;
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    // The combo shows the run; the hidden edit carries it into the record.
    if (dx.loading())
        setItemText(IdRunCombo, WholeText(s.m_RUN_NO));
    else
        setItemText(IdRunEdit, itemText(IdRunCombo));
    // When saving, this reads the hidden edit, so the copy from the combo just above has to come
    // first; otherwise RUN_NO would get the previous text.
    number(IdRunEdit, s.m_RUN_NO);
    // An empty run is refused at the box the user fills, not the hidden edit.
    dx.prepareControl(IdRunCombo);
    // The flag is false in query mode, where a search must be possible with run, top and base left
    // blank. The same holds for the other mandatory fields.
    DDV_MandatoryField(&dx, s.m_RUN_NO.m_strText, &s, !m_bQueryMode);
    number(IdTop, s.m_TOP_DEPTH);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    number(IdBase, s.m_BASE_DEPTH);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    number(IdRequested, s.m_CORES_REQUESTED);
    number(IdObtained, s.m_CORES_OBTAINED);
    number(IdLost, s.m_CORES_LOST);
    DDX_FieldTextField(&dx, IdCompany, s.m_SERVICE_COMPANY, &s);
    DDX_FieldTextField(&dx, IdTool, s.m_TOOL_TYPE, &s);
    DDX_FieldDateTime(&dx, IdDate, s.m_TEST_DATE, &s);
    DDX_FieldTextField(&dx, IdGeologist, s.m_GEOLOGIST, &s);
    DDX_FieldCheckText(&dx, IdDisplay, s.m_DISPLAY, &s, QStringLiteral("n"), QStringLiteral("y"), QString());
}

void CSideWallCoreRunDlg::FillRunCombo() {
    // Lists the runs of m_strUwi and selects the one in the current record; a null RUN_NO selects
    // nothing.
    FillNumberCombo(*this, IdRunCombo, Database(), m_strUwi,
                    QStringLiteral("SELECT RUN_NO FROM KV_SIDEWALL_CORE_RUN WHERE UWI = ?"), {m_strUwi},
                    WholeText(m_pSet->m_RUN_NO), false);
}

void CSideWallCoreRunDlg::UpdateExtraButtons() {
    ReturnFocus(*this, m_pRememberedFocus);
}

void CSideWallCoreDlg::UpdateExtraButtons() {
    ReturnFocus(*this, m_pRememberedFocus);
}

bool CSideWallCoreRunDlg::onInitDialog() {
    m_pSet->setConnection(Database());
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    // Cleared before BuildFilter, because a RUN_NO left in the set would be taken as a search
    // criterion and narrow the opening query.
    m_pSet->ClearFields();
    m_arrMandatoryIDs = {IdTop, IdBase, IdRunCombo};
    // Filter and sort order have to be in place before the base class initialises the dialog on
    // this recordset.
    BuildFilter();
    SetSortOrder();
    m_bPositionOnOpen = false;
    CRecordDialog::onInitDialog();
    QPoint p(GetProfileInt(kPositions, QStringLiteral("CSideWallCoreRunDlgX"), 10),
             GetProfileInt(kPositions, QStringLiteral("CSideWallCoreRunDlgY"), 10));
    // Each axis is corrected on its own: a saved position of (-300, 50) becomes (10, 50). This
    // keeps the dialog from opening beyond the left or top edge.
    if (p.x() < 1)
        p.setX(10);
    if (p.y() < 1)
        p.setY(10);
    move(p);
    FillRunCombo();
    return true;
}

void CSideWallCoreRunDlg::OnRunChosen() {
    // In query mode the chosen number just stays in the combo as a search term; no record is
    // loaded yet.
    if (m_bQueryMode)
        return;
    const int sel = curSel(IdRunCombo);
    if (sel < 0)
        return;
    const QString chosen = stringAt(IdRunCombo, sel);
    const QString current = WholeText(m_pSet->m_RUN_NO);
    // The combo already shows the new run. The old number is put back before the exchange, or
    // updateData would write the new number into the current record as if the user had renumbered
    // it.
    setItemText(IdRunCombo, current);
    updateData(true);
    if (!SaveFirstBeforeAnother(IsAnyFieldDirty())) {
        // Refilling also selects the run of the record that is still current, so the combo doesn't
        // go on showing the refused choice. The other early exit below does the same.
        FillRunCombo();
        return;
    }
    OnMove(0); // No: the typing goes, asked once
    if (!ToggleQueryMode(false)) {
        FillRunCombo();
        return;
    }
    // Set only after the first toggle has succeeded, so a refused change leaves no pending filter
    // behind. BuildFilter picks it up for the query and clears it.
    m_strRunFilter = chosen;
    ToggleQueryMode(false);
    FillRunCombo();
}

// Runs the cores dialog modally for one run. The well of the current record is preferred over the
// dialog's own. An empty runNo is allowed: the cores filter then leaves out the run criterion.
void CSideWallCoreRunDlg::RunCoresDialog(const QString& runNo) {
    CSideWallCoreDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.m_pDatabase = Database();
    dlg.m_strUwi = m_pSet->m_UWI.isEmpty() ? m_strUwi : m_pSet->m_UWI;
    dlg.m_strRunNo = runNo;
    dlg.doModal();
}

void CSideWallCoreRunDlg::OnCores() {
    if (m_bQueryMode)
        return;
    // A run that is still being added has to be stored before cores are entered for it, and a
    // failed save stops here. Edits to an existing run don't hold the dialog back.
    if (m_nEditState == StateAdding && !OnRecordSave())
        return;
    RunCoresDialog(WholeText(m_pSet->m_RUN_NO));
}

bool CSideWallCoreRunDlg::onCommand(int id, Notify code) {
    if (id == IdRunCombo && code == Notify::SelChange) {
        OnRunChosen();
        return true;
    }
    if (id == IdRunCombo && code == Notify::EditChange) {
        // Typing only marks the list as out of date. The refill waits for OnRecordSaved, since the
        // typed number isn't in the table before that.
        m_bRefillCombo = true;
        return true;
    }
    if (id == IdCores && code == Notify::Clicked) {
        OnCores();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

// ---- cores ----------------------------------------------------------------------------

CSideWallCoreDlg::CSideWallCoreDlg(QWidget* parent)
    : CRecordDialog(CoreTemplate(), parent), m_pSet(new CSideWallCoreSet) {}

CSideWallCoreDlg::~CSideWallCoreDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CDynaDatabase* CSideWallCoreDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

CExtRecordset* CSideWallCoreDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CSideWallCoreDlg::OnGetNavRecordset() { return m_pSet; }

// An empty criterion is skipped by the first half of each test and so never refused. Run 2 with
// start depth 1500 gives the well plus " AND RUN_NO = 2 AND MEASURED_DEPTH >= 1500"; a core number
// narrows it further.
void CSideWallCoreDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_strRunNo.isEmpty() && !f.Number(QStringLiteral(" AND RUN_NO = "), m_strRunNo, QStringLiteral("Run No.")))
        RefuseQuery();
    if (!m_strStartDepth.isEmpty() &&
        !f.Number(QStringLiteral(" AND MEASURED_DEPTH >= "), m_strStartDepth, QStringLiteral("Depth (MD)")))
        RefuseQuery();
    if (!m_pSet->m_CORE_NO.IsNull() &&
        !f.Number(QStringLiteral(" AND CORE_NO = "), m_pSet->m_CORE_NO, QStringLiteral("Core No.")))
        RefuseQuery();
    ApplyFilter(f);
}

// CORE_NO comes last, so it decides the order only between cores of one run at the same depth.
void CSideWallCoreDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("RUN_NO, MEASURED_DEPTH,CORE_NO"); }

bool CSideWallCoreDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_pSet->m_RUN_NO.SetText(m_strRunNo);
    // Without a run number the field is marked null, so an empty text isn't taken for a value.
    m_pSet->SetFieldNull(&m_pSet->m_RUN_NO, m_strRunNo.isEmpty());
    return true;
}

bool CSideWallCoreDlg::OnRecordMoved() {
    FillCoreCombo();
    return true;
}

bool CSideWallCoreDlg::OnRecordSaved() {
    if (m_bRefillCombo) {
        m_bRefillCombo = false;
        FillCoreCombo();
    }
    return true;
}

// Moves the record and the transfer options between controls and members. The core number is
// converted by hand, without the hidden edit that the run dialog uses.
void CSideWallCoreDlg::doDataExchange(DataExchange& dx) {
    CSideWallCoreSet& s = *m_pSet;
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    if (dx.loading()) {
        setItemText(IdCoreCombo, WholeText(s.m_CORE_NO));
    } else {
        const QString text = itemText(IdCoreCombo).trimmed();
        // An empty core number is accepted and becomes null, a number such as 12 is taken with 0
        // decimals, and other text fails the exchange with the cursor's control set to the combo.
        // Only the measured depth is mandatory.
        if (text.isEmpty()) {
            s.SetFieldNull(&s.m_CORE_NO, true);
        } else if (const std::optional<double> v = parseNumber(text)) {
            s.m_CORE_NO = CNumberText(*v, 0);
            s.SetFieldNull(&s.m_CORE_NO, false);
        } else {
            dx.prepareControl(IdCoreCombo);
            dx.message(QStringLiteral("Enter a number."));
            dx.fail();
        }
    }
    number(IdMd, s.m_MEASURED_DEPTH);
    DDV_MandatoryField(&dx, s.m_MEASURED_DEPTH.m_strText, &s, !m_bQueryMode);
    number(IdTvd, s.m_TV_DEPTH);
    number(IdRecovered, s.m_RECOVERED);
    DDX_FieldTextField(&dx, IdRockType, s.m_ROCK_TYPE, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    DDX_FieldTextField(&dx, IdRockTypeLong, s.m_ROCK_TYPE_LONG, &s);
    DDX_FieldTextField(&dx, IdRemarkLong, s.m_REMARK_LONG, &s);
    DDX_FieldCheckText(&dx, IdDisplay, s.m_DISPLAY, &s, QStringLiteral("n"), QStringLiteral("y"), QString());
    // LOST uses a capital Y where DISPLAY uses a small one. DescriptionText compares LOST without
    // regard to case.
    DDX_FieldCheckText(&dx, IdLostCore, s.m_LOST, &s, QStringLiteral("n"), QStringLiteral("Y"), QString());
    // The transfer options belong to the dialog and not to the record. They share this exchange,
    // so OnSave sees the current ticks once updateData(true) has run.
    dx.check(IdAutoTransfer, m_bAutoTransfer);
    dx.check(IdTransferDepth, m_bTransferDepth);
    dx.check(IdTransferPct, m_bTransferPct);
    dx.check(IdShortForm, m_bShortForm);
    dx.comboTextExact(IdGroupCombo, m_strGroup);
}

void CSideWallCoreDlg::FillCoreCombo() {
    // Lists the cores of one run, with an unreadable or empty run number queried as 0. Nothing is
    // selected while the record has no run.
    FillNumberCombo(*this, IdCoreCombo, Database(), m_strUwi,
                    QStringLiteral("SELECT CORE_NO FROM KV_SIDEWALL_CORE WHERE UWI = ? AND RUN_NO = ? "
                                   "ORDER BY RUN_NO, MEASURED_DEPTH, CORE_NO"),
                    {m_strUwi, parseNumber(m_strRunNo).value_or(0.0)}, WholeText(m_pSet->m_CORE_NO),
                    m_pSet->m_RUN_NO.IsNull());
}

void CSideWallCoreDlg::FillGroupCombo() {
    resetContent(IdGroupCombo);
    CDynaDatabase* db = Database();
    try {
        if (db) {
            // The groups the log shows come first: the first is the default,
            // and a description sent to a hidden track's group shows nowhere.
            const auto rows = db->selectTexts(
                QStringLiteral("SELECT L.ANNOTATION_GROUP_ID, L.DISPLAY, T.DISPLAY FROM KV_LOG_LAYER L LEFT JOIN "
                               "KV_LOG_TRACK T ON T.PRJ_ID = L.PRJ_ID AND T.LOG_CONFIG_ID = L.LOG_CONFIG_ID AND "
                               "T.ID = L.TRACK_ID WHERE L.PRJ_ID = ? AND L.OBJ_TYPE = 3"),
                {docx::ProjectId(m_pDoc)});
            auto yes = [](const QString& v) { return v.trimmed().startsWith(QLatin1Char('y'), Qt::CaseInsensitive); };
            // A layer counts as shown if its own DISPLAY starts with y and its track's does too.
            // The LEFT JOIN leaves the track value empty where no track row matches, and that
            // counts as shown.
            auto shown = [&yes](const QStringList& r) { return yes(r.value(1)) && (r.value(2).isEmpty() || yes(r.value(2))); };
            // Two passes, shown groups first. With A on a hidden track, B shown and C in a hidden
            // layer, the list is B, A, C. A group used by both shown and hidden layers is listed
            // once, in the first part.
            for (bool pass : {true, false})
                for (const QStringList& r : rows)
                    if (shown(r) == pass && !r.value(0).isEmpty() && findStringExact(IdGroupCombo, -1, r.value(0)) < 0)
                        addString(IdGroupCombo, r.value(0));
        }
    } catch (const DbError& e) {
        TaskModalMessageBox(this, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
}

bool CSideWallCoreDlg::onInitDialog() {
    m_pSet->setConnection(Database());
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_bMetric = docx::IsMetric(m_pDoc);
    m_pSet->ClearFields();
    m_arrMandatoryIDs = {IdMd};
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // When opened without a run, the dialog adopts the run of the record it has loaded. From then
    // on the filter, new records and the core list are tied to that run.
    if (m_strRunNo.isEmpty() && !m_pSet->m_RUN_NO.IsNull())
        m_strRunNo = WholeText(m_pSet->m_RUN_NO);
    setWindowTitle(QStringLiteral("SideWall Cores [Run #") + m_strRunNo + QLatin1Char(']'));
    FillGroupCombo();
    auto yes = [](const QString& key) {
        // Only the exact text y switches an option on, so a key that has never been written reads
        // as off.
        return GetProfileString(kTransferSection, key, QString()) == QLatin1String("y") ? 1 : 0;
    };
    m_bAutoTransfer = yes(QStringLiteral("AutoTransfer"));
    m_bTransferPct = yes(QStringLiteral("Percent"));
    m_bTransferDepth = yes(QStringLiteral("Interval"));
    m_bShortForm = yes(QStringLiteral("ShortForm"));
    m_strGroup = GetProfileString(kTransferSection, QStringLiteral("LithologyGroup"), QString());
    // Without a saved group the descriptions go to the log's first annotation group.
    if (m_strGroup.isEmpty() && count(IdGroupCombo) > 0)
        m_strGroup = stringAt(IdGroupCombo, 0);
    FillCoreCombo();
    // Pushes the options and the group into the controls. It has to follow FillGroupCombo, as the
    // group can only be selected once it is in the list.
    updateData(false);
    // The start depth applies to the opening query only. Cleared here, it no longer cuts off the
    // shallower cores in later queries.
    m_strStartDepth.clear();
    return true;
}

// Writes the keys that onInitDialog reads. Note the names: Interval holds the Transfer Depth tick
// and Percent the Transfer % tick.
void CSideWallCoreDlg::onDestroy() {
    auto yn = [](int on) { return on ? QStringLiteral("y") : QStringLiteral("n"); };
    WriteProfileString(kTransferSection, QStringLiteral("AutoTransfer"), yn(m_bAutoTransfer));
    WriteProfileString(kTransferSection, QStringLiteral("Percent"), yn(m_bTransferPct));
    WriteProfileString(kTransferSection, QStringLiteral("Interval"), yn(m_bTransferDepth));
    WriteProfileString(kTransferSection, QStringLiteral("ShortForm"), yn(m_bShortForm));
    WriteProfileString(kTransferSection, QStringLiteral("LithologyGroup"), m_strGroup);
    CRecordDialog::onDestroy();
}

// Builds one line from the parts switched on. With depth text 1500 in a metric project, rock type
// Sandstone, 80 recovered and remark fine, all options on gives "1500m Sandstone: (80%) fine".
QString CSideWallCoreDlg::DescriptionText() const {
    const CSideWallCoreSet& s = *m_pSet;
    QString text;
    if (m_bTransferDepth)
        text += s.m_MEASURED_DEPTH.GetText() + (m_bMetric ? QStringLiteral("m ") : QStringLiteral("ft "));
    // The long form is read from the boxes and the short form from the record, so updateData(true)
    // must have run before, as it has in OnSave.
    text += (m_bShortForm ? s.m_ROCK_TYPE : itemText(IdRockTypeLong)) + QStringLiteral(": ");
    if (m_bTransferPct) {
        // A recovery figure takes precedence; the lost mark is used only when RECOVERED is null.
        if (!s.m_RECOVERED.IsNull())
            text += QStringLiteral("(") + s.m_RECOVERED.GetText() + QStringLiteral("%) ");
        else if (s.m_LOST.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
            text += QStringLiteral("(LOST CORE)");
    }
    text += m_bShortForm ? s.m_REMARK : itemText(IdRemarkLong);
    return text;
}

bool CSideWallCoreDlg::TransferDescription(const QString& text, const CNumberText& depth) {
    // The depth is the annotation's position in the log, so without one nothing can be placed. A
    // missing well cache or annotation buffer ends the same way, with false and no row created.
    if (depth.IsNull() || !m_pDoc)
        return false;
    CWellCache* cache = m_pDoc->GetWellCache(m_strUwi);
    CRTFAnnoBuffer* buffer = cache ? cache->GetRtfAnnotationBuffer(m_strGroup) : nullptr;
    if (!buffer)
        return false;
    auto* row = new CRTFAnnoData;
    row->m_cStatus = CBufferDataObject::kAdded;
    row->m_strUWI = m_strUwi;
    row->m_strGroupId = m_strGroup;
    row->m_strTextDesc = annotations::DescriptionRtf(text, docx::DescriptionFont(m_pDoc), annotations::HeadingScope::EveryLine);
    row->m_strTextX.SetValue(0.01);
    row->m_strTextY = CNumberText(depth.GetValue(0.0), 2);
    row->m_strTextRight.SetValue(-1);
    row->m_strTextBottom.SetValue(1);
    row->m_strTextDisplay = QStringLiteral("y");
    row->m_strBoxDisplay = QStringLiteral("n");
    row->m_strLineDisplay = QStringLiteral("n");
    row->m_strDisplayScale.SetValue(0);
    QString error;
    const bool ok = buffer->CommitChange(nullptr, row, &error, QStringLiteral("Sidewall Core Description"));
    // After a successful commit the row is left to the buffer and must not be deleted here; after
    // a failed one it still belongs to this method.
    if (!ok)
        delete row;
    docx::RedrawAllViews(m_pDoc);
    return ok;
}

void CSideWallCoreDlg::OnSave() {
    if (!updateData(true))
        return;
    const bool transfer = m_bAutoTransfer != 0;
    // Checked before the save, so a missing group leaves both the core and the annotations
    // unchanged.
    if (transfer && m_strGroup.isEmpty()) {
        TaskModalMessageBox(this, QStringLiteral("Please choose an Annotation Group to transfer to"), QString(), mb::Ok);
        return;
    }
    // Composed before the save for the same reason as the depth below: afterwards the boxes may
    // show another core.
    const QString text = transfer ? DescriptionText() : QString();
    // The depth as typed: after the save the record shown may be another.
    const CNumberText depth = m_pSet->m_MEASURED_DEPTH;
    // The description goes to the annotations only once the core is saved.
    if (!OnRecordSave())
        return;
    if (transfer)
        TransferDescription(text, depth);
    docx::RefreshData(m_pDoc, -1);
    docx::RedrawAllViews(m_pDoc);
}

void CSideWallCoreDlg::OnDictionaryButton(int id) {
    if (id == IdDictionary) {
        DialogArgs args;
        args.parent = this;
        args.db = Database();
        OpenRegisteredDialog(dialogs::kGeologyDictionary, args);
        // The pointer form of any_cast gives null when the dialog left no bool in args.out, so
        // closing the dictionary without a result counts as not saved.
        const bool* saved = std::any_cast<bool>(&args.out);
        if (!saved || !*saved)
            return;
        // After a saved change to the dictionary, the long texts are translated again so that they
        // pick up the new terms.
        id = IdToLong;
    }
    // The boxes as they stand.
    CDBDictionary* d = docx::Dictionary();
    if (!d)
        return;
    const CGeologyDictionary& g = d->m_geology;
    // The second argument of Translate gives the direction: true from short to long, false from
    // long to short. The target boxes are overwritten.
    if (id == IdToLong) {
        setItemText(IdRockTypeLong, g.Translate(itemText(IdRockType), true));
        setItemText(IdRemarkLong, g.Translate(itemText(IdRemark), true));
    } else {
        setItemText(IdRockType, g.Translate(itemText(IdRockTypeLong), false));
        setItemText(IdRemark, g.Translate(itemText(IdRemarkLong), false));
    }
}

// Runs on each change of the depth box. Text that isn't a number yet is ignored, and a result of 0
// or less leaves the TVD box as it was, so a value typed by hand survives.
void CSideWallCoreDlg::OnMdChanged() {
    const std::optional<double> md = parseNumber(itemText(IdMd).trimmed());
    if (!md || !m_pDoc)
        return;
    const double tvd = m_pDoc->MdToTvd(m_strUwi, *md, 0);
    if (tvd > 0)
        setItemText(IdTvd, CNumberText(tvd, 2).GetText());
}

bool CSideWallCoreDlg::onCommand(int id, Notify code) {
    if (id == IdCoreCombo && code == Notify::SelChange) {
        if (m_bQueryMode)
            return true;
        const int sel = curSel(IdCoreCombo);
        if (sel < 0)
            return true;
        const QString chosen = stringAt(IdCoreCombo, sel);
        // The old number goes back before the exchange, as in OnRunChosen, so that the picked core
        // doesn't renumber the current record.
        setItemText(IdCoreCombo, WholeText(m_pSet->m_CORE_NO));
        updateData(true);
        if (!SaveFirstBeforeAnother(IsAnyFieldDirty())) {
            FillCoreCombo();
            return true;
        }
        OnMove(0); // No: the typing goes, asked once
        if (!ToggleQueryMode(false)) {
            FillCoreCombo();
            return true;
        }
        // BuildFilter takes the core number straight from the record, so the choice is put there
        // between the two toggles; no separate filter member is needed.
        m_pSet->m_CORE_NO.SetText(chosen);
        ToggleQueryMode(false);
        FillCoreCombo();
        return true;
    }
    if (id == IdCoreCombo && code == Notify::EditChange) {
        m_bRefillCombo = true;
        return true;
    }
    if (id == IdMd && code == Notify::EditChange) {
        OnMdChanged();
        return true;
    }
    // The rebuild waits until the dialog has started, and it is left out in query mode, where the
    // short texts are search terms.
    if ((id == IdRemark || id == IdRockType) && code == Notify::EditChange && isStarted() && !m_bQueryMode) {
        // Each short description rebuilds its own long one: a long rock type
        // the user typed stays when he goes back to the remark.
        if (CDBDictionary* d = docx::Dictionary())
            setItemText(id == IdRemark ? IdRemarkLong : IdRockTypeLong, d->m_geology.Translate(itemText(id), true));
        return true;
    }
    if (code == Notify::Clicked) {
        switch (id) {
        case ID_FILE_SAVE:
            OnSave();
            return true;
        case IdToLong:
        case IdToShort:
        case IdDictionary:
            OnDictionaryButton(id);
            return true;
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
