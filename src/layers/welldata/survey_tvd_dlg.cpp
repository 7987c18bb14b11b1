/*
 * Runs the modal TVD calculation dialog for one well and hands the choices made there to
 * CDirSurveyCalc. RunTvdCalculationDialog fills the members, onInitDialog loads the stored choices
 * into the controls, and the list buttons swap the well, survey group or curve. Calculate goes
 * through onOK, which reads the controls back, stores the methods, runs the calculator and
 * refreshes the document, and the dialog then stays open until the user leaves. Leaving goes
 * through onCancel, which saves the settings to the profile. Members and controls are two copies
 * of one state, kept in step by updateData and setItemText.
 */
#include "layers/welldata/survey_tvd_dlg.h"

#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/pane_rebuilds.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/welldata/survey_calc.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/survey_sets.h"

namespace {

// Profile sections. The constructor reads and onCancel writes under the same section and key, so a
// key renamed on one side only loses the user's setting.
const QString kTvdCalc = QStringLiteral("TVD Calc");
const QString kGeneral = QStringLiteral("General");
const QString kSystemMessage = QStringLiteral("System Message");

// Controls with ID -1 are captions and frames that the code never addresses. The left frames end
// at x = 4 + 190 = 194, so the attribute column starts at 200 and its list ends at 324 of the 330
// width. The master group check box is disabled because onInitDialog turns that step on for every
// run.
kv::DialogTemplate CalcTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CDirSurveyCalcDlg;
    return {D::IDD,
            QStringLiteral("TVD Calculation"),
            330,
            250,
            {
                {D::IdUwiButton, Ctl::PushButton, QStringLiteral("UWI..."), 8, 8, 60, 14},
                {D::IdUwi, Ctl::Edit, {}, 72, 8, 120, 12, cs::ReadOnly},
                {-1, Ctl::GroupBox, QStringLiteral("Directional Survey"), 4, 26, 190, 90},
                {D::IdCalcSurvey, Ctl::CheckBox, QStringLiteral("Calculate Directional Survey"), 10, 38, 170, 10},
                {D::IdSurveyButton, Ctl::PushButton, QStringLiteral("Survey Group..."), 10, 50, 60, 14},
                {D::IdSurveyId, Ctl::Edit, {}, 74, 50, 110, 12, cs::ReadOnly},
                {D::IdMethod, Ctl::ComboBox, {}, 10, 68, 100, 60, cs::DropList},
                {D::IdStartFrom, Ctl::ComboBox, {}, 114, 68, 70, 60, cs::DropList},
                {D::IdBuildMaster, Ctl::CheckBox, QStringLiteral("Calculate Master Survey Group"), 10, 86, 170, 10,
                 cs::Disabled},
                {D::IdMasterMethod, Ctl::ComboBox, {}, 10, 98, 100, 60, cs::DropList},
                {D::IdMasterStartFrom, Ctl::ComboBox, {}, 114, 98, 70, 60, cs::DropList},
                {-1, Ctl::GroupBox, QStringLiteral("Well Path"), 4, 120, 190, 84},
                {D::IdBuildWellPath, Ctl::CheckBox, QStringLiteral("Calculate Well Path"), 10, 132, 120, 10},
                {D::IdCurvesButton, Ctl::PushButton, QStringLiteral("Well Path Curves..."), 10, 144, 70, 14},
                {D::IdCurveId, Ctl::Edit, {}, 84, 144, 100, 12, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Start Depth:"), 10, 162, 50, 10},
                {D::IdStartDepth, Ctl::Edit, {}, 64, 160, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Units:"), 10, 178, 50, 10},
                {D::IdUnits, Ctl::ComboBox, {}, 64, 176, 60, 60, cs::DropList},
                {D::IdSurveyIndicators, Ctl::CheckBox, QStringLiteral("Survey Indicators"), 10, 192, 100, 10},
                {-1, Ctl::Static, QStringLiteral("TVD Attributes:"), 200, 26, 120, 10},
                {D::IdCalcTvdAttributes, Ctl::CheckBox, QStringLiteral("Calculate TVD Attributes"), 200, 38, 120,
                 10},
                {D::IdAttributes, Ctl::ListBox, {}, 200, 50, 124, 130, cs::MultiSel},
                {D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 200, 184, 60, 14},
                {D::IdUnselectAll, Ctl::PushButton, QStringLiteral("Unselect All"), 264, 184, 60, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Calculate"), 200, 228, 60, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 264, 228, 60, 14},
            }};
}

// A missing key counts as yes, so a first run starts with the steps switched on. The comparison is
// exact: "n", "Y" or an empty value gives false. YesNo writes the matching form.
bool ProfileYes(const QString& key) { return GetProfileString(kTvdCalc, key, QStringLiteral("y")) == u"y"; }
QString YesNo(int on) { return on ? QStringLiteral("y") : QStringLiteral("n"); }

// TVD Calculation stored new depths: the log is laid out again and read again.
const kv::PaneRebuild kTvdRebuild("TVD Calculation", true, [](CKelvaneDoc& doc) {
    // The layout comes first, so that the data is read again for panes already laid out to the new
    // depths.
    doc.RecalcLogLayout(kTvdRebuild);
    doc.RefreshData(-1);
});

} // namespace

// Only the profile is read here, since the well, survey group and database are not set until after
// construction. A caller can therefore still override these values before doModal.
CDirSurveyCalcDlg::CDirSurveyCalcDlg(QWidget* parent) : kv::Dialog(CalcTemplate(), parent) {
    m_bBuildWellPath = ProfileYes(QStringLiteral("Well Path"));
    double start = 0.0;
    const QString startText = GetProfileString(kGeneral, QStringLiteral("Well Path Start Depth"));
    // Text that does not parse as a number, such as an empty setting, gives a start depth of 0.
    m_dWellPathStartDepth = ParseDoubleText(startText, start) ? start : 0.0;
    m_strWellPathUnits = GetProfileString(kTvdCalc, QStringLiteral("Well Path Units"), QStringLiteral("TVD"));
    m_bCalcSurvey = ProfileYes(QStringLiteral("Survey"));
    m_bCalcTvdAttributes = ProfileYes(QStringLiteral("TVD Attributes"));
    m_bSurveyIndicators = GetProfileInt(kGeneral, QStringLiteral("Well Path Ind"), 1);
}

// The document's database wins over m_pDatabase, which serves when the dialog is opened without a
// document or the document has no database. The result is null when neither is set.
CDynaDatabase* CDirSurveyCalcDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

// Runs in both directions: updateData(false) fills the controls and updateData(true) overwrites
// the members, the read-only UWI, survey and curve boxes included. Survey Indicators and the
// attribute list are not exchanged here; onCommand and onOK read them directly.
void CDirSurveyCalcDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboTextExact(IdMethod, m_strMethod);
    dx.comboTextExact(IdStartFrom, m_strStartFrom);
    dx.check(IdBuildMaster, m_bBuildMaster);
    dx.check(IdBuildWellPath, m_bBuildWellPath);
    dx.text(IdCurveId, m_strWellPathCurveId);
    dx.text(IdStartDepth, m_dWellPathStartDepth);
    dx.comboTextExact(IdUnits, m_strWellPathUnits);
    dx.text(IdSurveyId, m_strSurveyId);
    dx.comboTextExact(IdMasterMethod, m_strMasterMethod);
    dx.comboTextExact(IdMasterStartFrom, m_strMasterStartFrom);
    dx.check(IdCalcSurvey, m_bCalcSurvey);
    dx.check(IdCalcTvdAttributes, m_bCalcTvdAttributes);
    dx.text(IdUwi, m_strUwi);
}

// The combo boxes are filled before updateData(false), because their exchange selects an entry by
// its exact text and needs the entries to be there.
bool CDirSurveyCalcDlg::onInitDialog() {
    CenterOnDesktop(this);
    for (int id : {IdMethod, IdMasterMethod})
        for (const char* t : {"minimum curvature", "drift angle"})
            addString(id, QString::fromLatin1(t));
    for (int id : {IdStartFrom, IdMasterStartFrom})
        for (const char* t : {"kick-off", "tie-in"})
            addString(id, QString::fromLatin1(t));
    addString(IdUnits, QStringLiteral("SSL"));
    addString(IdUnits, QStringLiteral("TVD"));
    // Set after the constructor and before the exchange, so the disabled box shows as checked and
    // onOK always includes the master group.
    m_bBuildMaster = 1;
    CDynaDatabase* db = Database();
    // The stored choice of a group; none gives minimum curvature from the tie-in.
    auto readChoice = [&](const QString& id, QString& method, QString& start) {
        // A stored row replaces both values, even with empty ones. Without a row, or after a
        // database error, the values passed in stay, and the defaults below fill only what is
        // still empty.
        CDirSurveySet set(db);
        try {
            set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi) + QStringLiteral(" AND ID = ") +
                           kv::sqlQuote(id);
            if (set.Open(CDynaRecordset::snapshot) && !set.IsEOF()) {
                method = set.m_USER_CALC_METHOD;
                start = set.m_USER_CALC_FROM;
            }
        } catch (const kv::DbError& e) {
            TaskModalMessageBox(this, e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        }
        if (method.isEmpty())
            method = QStringLiteral("minimum curvature");
        if (start.isEmpty())
            start = QStringLiteral("tie-in");
    };
    // With no survey group chosen there is nothing to look up, and the method and start members
    // keep what they had.
    if (!m_strSurveyId.isEmpty())
        readChoice(m_strSurveyId, m_strMethod, m_strStartFrom);
    readChoice(QString::fromLatin1(kMasterSurveyId), m_strMasterMethod, m_strMasterStartFrom);
    for (const QString& t : CDirSurveyCalc::TvdAttributeTexts())
        addString(IdAttributes, t);
    // Every attribute starts out selected; the selection is not kept in the profile.
    for (int i = 0; i < count(IdAttributes); ++i)
        setSel(IdAttributes, i, true);
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT WELL_PATH_CURVE_ID FROM KV_MASTER_DIR_SURVEY_GROUP WHERE UWI = ?"), {m_strUwi});
        // A missing row leaves the curve ID as it was. The first column of the first row is the
        // one used.
        if (!rows.empty() && !rows[0].isEmpty())
            m_strWellPathCurveId = rows[0][0];
    } catch (const kv::DbError&) {
        // The curve ID is only a default.
    }
    updateData(false);
    // Set by hand because doDataExchange does not cover this box.
    setCheck(IdSurveyIndicators, m_bSurveyIndicators ? 1 : 0);
    return true;
}

bool CDirSurveyCalcDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdUwiButton: OnUwiList(); return true;
        case IdSurveyButton: OnSurveyList(); return true;
        case IdCurvesButton: OnCurveList(); return true;
        case IdSelectAll:
        case IdUnselectAll:
            // One loop serves both buttons: the comparison is true for Select All and false for
            // Unselect All.
            for (int i = 0; i < count(IdAttributes); ++i)
                setSel(IdAttributes, i, id == IdSelectAll);
            return true;
        // The member follows each click at once, so onCancel saves the current state even if
        // Calculate was never pressed.
        case IdSurveyIndicators: m_bSurveyIndicators = checkState(IdSurveyIndicators) == 1; return true;
        default: break;
        }
    }
    return kv::Dialog::onCommand(id, code);
}

void CDirSurveyCalcDlg::OnUwiList() {
    CRecWellBox box;
    box.m_set.setConnection(Database());
    if (RunLookupTable(box, this, QStringLiteral("Well List")) != kv::IdOk)
        return;
    const QString uwi = box.m_set.m_UWI;
    // Picking the same well again keeps the chosen survey group and curve, which are cleared below
    // for a different well.
    if (uwi == m_strUwi)
        return;
    // The first six characters decide, so a UWI of "SYSTEM01" is refused and the current well
    // stays selected.
    if (uwi.left(6) == QLatin1String("SYSTEM")) {
        TaskModalMessageBox(this, QStringLiteral("Cannot select system well."), kSystemMessage,
                            kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    m_strUwi = uwi;
    // The survey group and curve belong to the previous well, so they go with it. The boxes must
    // be emptied too, or the next updateData(true) would copy the old IDs back into the members.
    m_strSurveyId.clear();
    m_strWellPathCurveId.clear();
    setItemText(IdUwi, m_strUwi);
    setItemText(IdSurveyId, {});
    setItemText(IdCurveId, {});
}

void CDirSurveyCalcDlg::OnSurveyList() {
    CRecDirSurveyBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    box.m_bPrognosis = m_bPrognosis != 0;
    const int result = RunLookupTable(box, this, QStringLiteral("Directional Survey List"));
    // Clearing the field is a choice of its own, apart from OK and cancel: it leaves the dialog
    // without a survey group, and onOK then records no method for one.
    if (result == CLookupTable::IdClearField) {
        m_strSurveyId.clear();
        setItemText(IdSurveyId, {});
        return;
    }
    if (result != kv::IdOk)
        return;
    m_strSurveyId = box.m_set.m_ID;
    m_strMethod = box.m_set.m_USER_CALC_METHOD.isEmpty() ? QStringLiteral("drift angle")
                                                          : box.m_set.m_USER_CALC_METHOD;
    m_strStartFrom =
        box.m_set.m_USER_CALC_FROM.isEmpty() ? QStringLiteral("kick-off") : box.m_set.m_USER_CALC_FROM;
    setItemText(IdSurveyId, m_strSurveyId);
    // The combo boxes must follow the members here, since onOK reads the method and start from the
    // boxes.
    setCurSel(IdMethod, findStringExact(IdMethod, -1, m_strMethod));
    setCurSel(IdStartFrom, findStringExact(IdStartFrom, -1, m_strStartFrom));
}

void CDirSurveyCalcDlg::OnCurveList() {
    CRecKVCurveBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    const int result = RunLookupTable(box, this, QStringLiteral("Curve List"));
    if (result == CLookupTable::IdClearField)
        m_strWellPathCurveId.clear();
    else if (result == kv::IdOk)
        m_strWellPathCurveId = box.m_set.m_ID;
    else
        return;
    // Reached after a pick or a clear; a cancelled list has already returned with the member and
    // box untouched.
    setItemText(IdCurveId, m_strWellPathCurveId);
}

// Stores the method and start with the group, where readChoice finds them the next time the dialog
// opens. The UPDATE changes an existing row only and adds none for an unknown group. An error is
// shown after the rollback but not reported to onOK, which carries on with the values in the
// dialog.
void CDirSurveyCalcDlg::RecordChoice(const QString& surveyId, const QString& method, const QString& start) {
    CDynaDatabase* db = Database();
    try {
        db->BeginTrans();
        db->execute(QStringLiteral("UPDATE KV_DIRECTIONAL_SURVEY SET USER_CALC = 'Y', USER_CALC_METHOD = ?, "
                                   "USER_CALC_FROM = ? WHERE UWI = ? AND ID = ?"),
                    {method, start, m_strUwi, surveyId});
        db->CommitTrans();
    } catch (const kv::DbError& e) {
        db->Rollback();
        TaskModalMessageBox(this, e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
    }
}

bool CDirSurveyCalcDlg::RunCalculator(CDirSurveyCalc& calc) { return calc.Run(); }

// The base class's onOK is not called, so the window stays open and another calculation can
// follow. If the exchange fails, nothing is stored or calculated.
void CDirSurveyCalcDlg::onOK() {
    if (!updateData(true))
        return;
    if (!m_strSurveyId.isEmpty())
        RecordChoice(m_strSurveyId, m_strMethod, m_strStartFrom);
    QStringList done;
    if (m_bBuildMaster)
        RecordChoice(QString::fromLatin1(kMasterSurveyId), m_strMasterMethod, m_strMasterStartFrom);
    {
        // The calculator exists only within this block and is gone before the document is
        // refreshed, which is why its list of finished steps is copied to done.
        CDirSurveyCalc calc;
        calc.m_pDoc = m_pDoc;
        calc.m_pDatabase = Database();
        calc.m_strUwi = m_strUwi;
        calc.m_bCalcSurvey = m_bCalcSurvey;
        calc.m_strSurveyId = m_strSurveyId;
        calc.m_strMethod = m_strMethod;
        calc.m_strStartFrom = m_strStartFrom;
        calc.m_bBuildMaster = m_bBuildMaster;
        calc.m_strMasterMethod = m_strMasterMethod;
        calc.m_strMasterStartFrom = m_strMasterStartFrom;
        calc.m_bBuildWellPath = m_bBuildWellPath;
        calc.m_strWellPathCurveId = m_strWellPathCurveId;
        calc.m_dWellPathStartDepth = m_dWellPathStartDepth;
        calc.m_strWellPathUnits = m_strWellPathUnits;
        calc.m_bCalcTvdAttributes = m_bCalcTvdAttributes;
        // The calculator takes the attributes by their text, so the list positions need not match
        // anything in it.
        for (int i : selectedIndexes(IdAttributes))
            calc.m_arrTvdAttributes << stringAt(IdAttributes, i);
        if (!RunCalculator(calc))
            TaskModalMessageBox(this, calc.m_strMessages, kSystemMessage, kv::mb::Ok | kv::mb::IconWarning);
        done = calc.m_done;
    }
    // Set after a failed run as well, because earlier steps may already have stored results that
    // the caller has to show.
    m_bCalculated = 1;
    if (m_pDoc) {
        // With m_bKeepLayout set, the data is read again but the log layout stays as it is.
        if (!m_bKeepLayout)
            kTvdRebuild.Run(*m_pDoc);
        else
            m_pDoc->RefreshData(-1);
    }
    // Say what was done, also when a later step failed: the results are stored.
    const QString exitQuestion = QStringLiteral("Exit TVD Calculation window?");
    // Two finished steps "A" and "B" give the lines A and B, a blank line and then the question;
    // with none finished, only the question appears. Yes leaves through onCancel so that the
    // settings are saved.
    if (TaskModalMessageBox(this, done.isEmpty() ? exitQuestion : done.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + exitQuestion,
                            kSystemMessage,
                            kv::mb::YesNo | kv::mb::IconQuestion) == kv::IdYes)
        onCancel();
}

// The single way out for both the Exit button and a Yes after a calculation, so the profile is
// written on each.
void CDirSurveyCalcDlg::onCancel() {
    // The members as last exchanged: edits made since are not kept.
    WriteProfileString(kTvdCalc, QStringLiteral("Survey"), YesNo(m_bCalcSurvey));
    WriteProfileString(kTvdCalc, QStringLiteral("MSG"), QStringLiteral("y"));
    WriteProfileString(kTvdCalc, QStringLiteral("Well Path"), YesNo(m_bBuildWellPath));
    WriteProfileString(kTvdCalc, QStringLiteral("TVD Attributes"), YesNo(m_bCalcTvdAttributes));
    WriteProfileString(kTvdCalc, QStringLiteral("Well Path Units"), m_strWellPathUnits);
    WriteProfileString(kGeneral, QStringLiteral("Well Path Curve ID"), m_strWellPathCurveId);
    // Kept as text with two decimals: 1234.567 is stored as 1234.57 and read back as that.
    WriteProfileString(kGeneral, QStringLiteral("Well Path Start Depth"),
                       QString::asprintf("%.2f", m_dWellPathStartDepth));
    WriteProfileInt(kGeneral, QStringLiteral("Well Path Ind"), m_bSurveyIndicators);
    // The open document takes over the indicator setting directly, without waiting for the profile
    // to be read again.
    if (m_pDoc)
        m_pDoc->m_wellPathInd = m_bSurveyIndicators;
    kv::Dialog::onCancel();
}

// Shows the dialog and returns true if Calculate got as far as running the calculator at least
// once, however the window was closed. The caller can use this to decide whether its own data must
// be read again.
bool RunTvdCalculationDialog(QWidget* parent, CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                             const QString& surveyId, bool prognosis, bool masterGroup) {
    CDirSurveyCalcDlg dlg(parent);
    if (masterGroup) {
        // For the master group these replace the profile values from the constructor: the single
        // survey is off, while the well path and the attributes are on. The user can still change
        // those three in the dialog.
        dlg.m_bCalcSurvey = 0;
        dlg.m_bBuildMaster = 1;
        dlg.m_bBuildWellPath = 1;
        dlg.m_bCalcTvdAttributes = 1;
    }
    // All of this must be set before doModal, because onInitDialog queries the database for this
    // well and survey group.
    dlg.m_pDoc = doc;
    dlg.m_pDatabase = db;
    dlg.m_strUwi = uwi;
    dlg.m_strSurveyId = surveyId;
    dlg.m_bPrognosis = prognosis ? 1 : 0;
    dlg.doModal();
    return dlg.m_bCalculated != 0;
}
