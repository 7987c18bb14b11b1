/*
 * Edits a well's directional surveys in two record forms, one for the survey groups and one for
 * the stations of a single group. Both lean on CRecordDialog for navigation and saving and supply
 * the filter, sort order, key values and checks through overrides. A template lays out the
 * controls, and doDataExchange ties the same control numbers to the data, so a number changed in
 * one place must change in the other. The group form hands its well, survey ID and connection to
 * the station form and takes back whether data changed. List picks and finished calculations bring
 * a row back through query by form, and the master survey group is refused for saving and deleting
 * in both forms.
 */
#include "layers/welldata/dir_survey_dlg.h"
#include "platform/help.h"

#include "app/app_settings.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dyna_database.h"
#include "common/window_helpers.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "forms/lookup_table.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/welldata/survey_calc.h"
#include "layers/welldata/survey_tvd_dlg.h"
#include "platform/interaction.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

namespace {

const QString kSystemMessage = QStringLiteral("System Message");
// Profile section that the station dialog reads its last place from when it opens and writes it to
// when it closes.
const QString kPositions = QStringLiteral("Dialog positions");

// Builds the group form on top of the standard record button bar. Controls written as bare numbers
// here have no name in the class's enum; doDataExchange refers to them by the same numbers.
kv::DialogTemplate GroupTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CDirSurveyDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    // Captions take -1 because nothing addresses them later, and sit 2 units lower than the field
    // beside them. The text is read as UTF-8, which the degree sign in the azimuth caption needs.
    auto label = [&](const char* text, int x, int y, int w = 70) {
        c.push_back({-1, Ctl::Static, QString::fromUtf8(text), x, y + 2, w, 10});
    };
    auto edit = [&](int id, int x, int y, int w = 60, unsigned style = 0) {
        c.push_back({id, Ctl::Edit, {}, x, y, w, 12, style});
    };
    auto combo = [&](int id, int x, int y, int w, unsigned style = 0) {
        c.push_back({id, Ctl::ComboBox, {}, x, y, w, 80, style});
    };
    c.push_back({D::IdSurveyList, Ctl::PushButton, QStringLiteral("Survey Group..."), 4, 24, 70, 14});
    edit(D::IdId, 78, 24, 100);
    c.push_back({D::IdPrognosis, Ctl::CheckBox, QStringLiteral("Prognosis"), 190, 24, 60, 12, cs::TriState});
    label("Service Company:", 4, 42);
    edit(5106, 78, 42, 100);
    label("Directional Driller:", 190, 42);
    edit(1649, 264, 42, 100);
    label("MWD Hands:", 4, 58);
    edit(1650, 78, 58, 100);
    label("Date", 190, 58);
    edit(1653, 264, 58, 100);
    label("Type", 4, 74);
    combo(1651, 78, 74, 100);
    label("Mode", 190, 74);
    combo(1652, 264, 74, 100);
    label("Calculation Method", 4, 90);
    combo(D::IdMethod, 78, 90, 100, cs::DropList);
    label("*Dog Leg Severity Characteristic", 190, 90);
    combo(D::IdDlsc, 264, 90, 100);
    label("*Target Azimuth \u00b0", 4, 106);
    edit(1655, 78, 106);
    // Kick-off and tie-in stations: MD, inclination, azimuth, TVD, N, E, dog leg, section, position.
    const int kick[] = {1656, 1667, 1668, 1658, 1670, 1669, 1672, 1671, 1663, 1664, 1661, 1660};
    // The kick-off numbers, the tie-in numbers and the captions are parallel arrays: entry i of
    // each belongs to the same row, so an entry added or moved in one has to follow in the others
    // and in the loop's count of 12.
    const int tie[] = {1657, 1673, 1674, 1659, 1676, 1675, 1678, 1677, 1665, 5107, 5108, 5109};
    const char* captions[] = {"*MD", "*Inclination", "*Azimuth", "*TVD", "*+N/-S", "*+E/-W",
                              "*Dog Leg", "*Section", "Latitude", "Longitude", "N/S", "E/W"};
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Kick-off"), 4, 122, 180, 206});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Tie-in"), 190, 122, 180, 206});
    // Rows are 16 units apart. Row 3, TVD, lies at 134 + 48 = 182 with edits 1658 and 1659; the
    // last row starts at 310 and ends at 322, inside the group boxes, which end at 328.
    for (int i = 0; i < 12; ++i) {
        label(captions[i], 10, 134 + 16 * i, 60);
        edit(kick[i], 78, 134 + 16 * i, 100);
        label(captions[i], 196, 134 + 16 * i, 60);
        edit(tie[i], 264, 134 + 16 * i, 100);
    }
    label("Remarks:", 4, 334);
    edit(5021, 78, 334, 286, cs::Multiline);
    c.push_back({D::IdUserCalc, Ctl::CheckBox, QStringLiteral("Calculate"), 4, 354, 60, 12, cs::TriState});
    combo(D::IdUserMethod, 78, 354, 100, cs::DropList);
    combo(D::IdUserFrom, 190, 354, 80, cs::DropList);
    c.push_back({-1, Ctl::Static,
                 QStringLiteral("* Indicates fields that are required for Minimum Curvature and TVD calculations"),
                 4, 372, 360, 10});
    c.push_back({D::IdPoints, Ctl::PushButton, QStringLiteral("Survey Points"), 4, 388, 80, 14});
    c.push_back({D::IdMaster, Ctl::PushButton, QStringLiteral("Master Survey Group"), 90, 388, 90, 14});
    c.push_back({D::IdCalculate, Ctl::PushButton, QStringLiteral("Calculate TVD"), 186, 388, 80, 14});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 304, 388, 60, 14});
    return {D::IDD, QStringLiteral("Directional Survey"), 374, 408, c};
}

// Builds the station form. Control numbers are local to a dialog: 1666 to 1669, for example, mean
// other controls here than in the group form.
kv::DialogTemplate PointTemplate() {
    using kv::Ctl;
    namespace cs = kv::cs;
    using D = CDirSurveyPointDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    auto row = [&](int id, const char* text, int y) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(text), 4, y + 2, 80, 10});
        c.push_back({id, Ctl::Edit, {}, 88, y, 80, 12});
    };
    c.push_back({D::IdMdList, Ctl::PushButton, QStringLiteral("Measured Depth..."), 4, 24, 80, 14});
    c.push_back({D::IdMd, Ctl::Edit, {}, 88, 24, 80, 12});
    row(D::IdAngle, "Drift Angle", 42);
    row(D::IdAzimuth, "Azimuth", 58);
    row(D::IdTvd, "TVD", 74);
    row(D::IdNorth, "+N/-S Distance", 90);
    row(D::IdEast, "+E/-W Distance", 106);
    row(D::IdDogLeg, "Dog Leg Severity", 122);
    row(D::IdSection, "Vertical Section", 138);
    row(D::IdDisplayDepth, "Display Depth", 154);
    c.push_back({D::IdMisrun, Ctl::CheckBox, QStringLiteral("Misrun"), 4, 170, 60, 12, cs::TriState});
    c.push_back({-1, Ctl::Static, QStringLiteral("Alignment"), 4, 188, 80, 10});
    c.push_back({D::IdAlignment, Ctl::ComboBox, {}, 88, 186, 80, 80, cs::DropList});
    // Hidden edit with no place of its own in the layout; it only carries m_strPosX through the
    // data exchange.
    c.push_back({D::IdPosX, Ctl::Edit, {}, 0, 0, 10, 10, cs::Hidden});
    c.push_back({D::IdCalculate, Ctl::PushButton, QStringLiteral("Calculate TVD"), 4, 206, 70, 14});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 108, 206, 60, 14});
    return {D::IDD, QStringLiteral("Directional Survey Point"), 180, 226, c};
}

// Only the first letter of an entry is stored, so the first letters have to stay distinct: D, l,
// b, c, r and t. A new entry starting with one of these could not be told apart from the old one.
const char* const kAlignments[] = {"Don't Show", "left", "bottom", "center", "right", "top"};

} // namespace

// True means refused, with the message already shown, so the callers return the negated result.
// The comparison is for the exact ID; any other ID, an empty one included, passes silently.
bool RefuseMasterSurveyGroup(const QString& surveyId) {
    if (surveyId != QLatin1String(kMasterSurveyId))
        return false;
    TaskModalMessageBox(nullptr, QStringLiteral("Master survey group is not updatable."), kSystemMessage,
                        kv::mb::Ok | kv::mb::IconError);
    return true;
}

// ---------------------------------------------------------------------------
// Survey groups

CDirSurveyDlg::CDirSurveyDlg(QWidget* parent)
    : CRecordDialog(GroupTemplate(), parent), m_pSurveySet(new CDirSurveySet) {
    m_arrMandatoryIDs = {IdId};
}

// The recordset is closed before it is deleted, and only if it was opened, since the dialog can be
// destroyed without ever having been shown.
CDirSurveyDlg::~CDirSurveyDlg() {
    if (m_pSurveySet->IsOpen())
        m_pSurveySet->Close();
    delete m_pSurveySet;
}

// The document's connection wins; m_pDatabase serves only when there is no document or the
// document has no connection. The result can be null when neither is set.
CDynaDatabase* CDirSurveyDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

// Limits the rows to the well, to one group when the ID field is filled, and to either prognosis
// or actual surveys. In SQL a null PROGNOSIS does not satisfy <> 'y', so it is asked for
// separately and counts as an actual survey. The parentheses keep that OR inside the well's
// condition; without them null rows of other wells would match.
void CDirSurveyDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSurveySet->m_ID.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_pSurveySet->m_ID);
    f.Raw(m_bPrognosis ? QStringLiteral(" AND PROGNOSIS = 'y'")
                       : QStringLiteral(" AND (PROGNOSIS <> 'y' OR PROGNOSIS IS NULL) "));
    ApplyFilter(f);
}

void CDirSurveyDlg::SetSortOrder() { m_pSurveySet->m_sort = QStringLiteral("SURVEY_DATE"); }

// A new group takes the kind the form was opened for, so that it belongs with the groups listed
// beside it. The null mark is cleared along with setting the value, as the field is filled here
// and not through the exchange.
bool CDirSurveyDlg::OnAddNew() {
    m_pSurveySet->m_PROGNOSIS = m_bPrognosis ? QStringLiteral("Y") : QStringLiteral("N");
    m_pSurveySet->SetFieldNull(&m_pSurveySet->m_PROGNOSIS, false);
    return true;
}

// The well is not a control on the form, so its key value has to be put into the new record here.
bool CDirSurveyDlg::PrepareNewRecord() {
    m_pSurveySet->m_UWI = m_strUwi;
    return true;
}

bool CDirSurveyDlg::ValidateRecord() { return !RefuseMasterSurveyGroup(m_pSurveySet->m_ID); }

bool CDirSurveyDlg::CanDelete() { return !RefuseMasterSurveyGroup(m_pSurveySet->m_ID); }

// One binding list serves both directions: it fills the controls from the recordset and, when
// dx.saving() is true, reads them back.
void CDirSurveyDlg::doDataExchange(kv::DataExchange& dx) {
    CDirSurveySet& s = *m_pSurveySet;
    auto text = [&](int id, QString& v) { DDX_FieldTextField(&dx, id, v, &s); };
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    // The three states of the box stand for N, Y and an empty text, so an unanswered flag stays
    // distinct from a plain no.
    auto check3 = [&](int id, QString& v) {
        DDX_FieldCheckText(&dx, id, v, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    };
    check3(IdPrognosis, s.m_PROGNOSIS);
    text(IdId, s.m_ID);
    // The ID is required only outside query mode; a query may leave it empty to find every group
    // the rest of the filter admits.
    DDV_MandatoryField(&dx, s.m_ID, &s, !m_bQueryMode);
    text(5106, s.m_SURVEY_COMPANY);
    text(1649, s.m_DIRECTIONAL_DRILLER);
    text(1650, s.m_MWD_HAND);
    DDX_FieldDate(&dx, 1653, s.m_SURVEY_DATE, &s);
    DDX_FieldCBText(&dx, 1651, s.m_SURVEY_TYPE, &s);
    DDX_FieldCBText(&dx, 1652, s.m_SURVEY_MODE, &s);
    DDX_FieldCBText(&dx, IdMethod, s.m_CALCULATION_METHOD, &s);
    DDX_CBNumberText(&dx, IdDlsc, s.m_DLSC);
    // DDX_CBNumberText is not given the recordset, unlike the field exchanges around it, so the
    // null mark is brought in line with the value by hand after the control has been read.
    if (dx.saving())
        s.SetFieldNull(&s.m_DLSC, s.m_DLSC.IsNull());
    number(1655, s.m_VERT_SECTION_PLANE);
    number(1656, s.m_KICK_OFF_DEPTH);
    number(1667, s.m_KICKOFF_INC);
    number(1668, s.m_KICKOFF_AZ);
    number(1658, s.m_KICK_OFF_TVD);
    number(1670, s.m_KICKOFF_N);
    number(1669, s.m_KICKOFF_E);
    number(1672, s.m_KICKOFF_DOGLEG);
    number(1671, s.m_KICKOFF_VSEC);
    text(1663, s.m_KICK_OFF_LATITUDE);
    text(1664, s.m_KICK_OFF_LONGITUDE);
    text(1661, s.m_KICK_OFF_NS);
    text(1660, s.m_KICK_OFF_EW);
    number(1657, s.m_TIE_IN_DEPTH);
    number(1673, s.m_TIEIN_INC);
    number(1674, s.m_TIEIN_AZ);
    number(1659, s.m_TIE_IN_TVD);
    number(1676, s.m_TIEIN_N);
    number(1675, s.m_TIEIN_E);
    number(1678, s.m_TIEIN_DOGLEG);
    number(1677, s.m_TIEIN_VSEC);
    text(1665, s.m_TIE_IN_LATITUDE);
    text(5107, s.m_TIE_IN_LONGITUDE);
    text(5108, s.m_TIE_IN_NS);
    text(5109, s.m_TIE_IN_EW);
    text(5021, s.m_REMARK);
    check3(IdUserCalc, s.m_USER_CALC);
    DDX_FieldCBText(&dx, IdUserMethod, s.m_USER_CALC_METHOD, &s);
    DDX_FieldCBText(&dx, IdUserFrom, s.m_USER_CALC_FROM, &s);
}

// The fields are cleared before BuildFilter runs, so no leftover ID narrows the first query.
// Filter and sort order are in place before the base class takes over, and the steps after it work
// on the row it made current.
bool CDirSurveyDlg::onInitDialog() {
    m_pSurveySet->setConnection(Database());
    m_pSurveySet->ClearFields();
    auto fill = [&](int id, std::initializer_list<const char*> items) {
        resetContent(id);
        for (const char* t : items)
            addString(id, QString::fromLatin1(t));
    };
    fill(1651, {"", "drift", "gyroscopic", "magnetic", "electronic"});
    fill(1652, {"", "single shot", "multi shot", "RF Transmission", "MWD", "wireline"});
    fill(IdMethod, {"", "average angle", "radius of curvature", "minimum curvature"});
    fill(IdDlsc, {"", "100", "30"});
    fill(IdUserMethod, {"", "minimum curvature", "drift angle"});
    fill(IdUserFrom, {"", "kick-off", "tie-in"});
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // The master group is stepped over; when it is the only one, no row is current.
    if (!m_bShowSystem) {
        // Moves on with the same command as the Next button. The test for the last record ends the
        // loop when there is no other group to move to; the block below then handles a master row
        // that is still current.
        while (m_pSurveySet->IsOpen() && !m_pSurveySet->IsEOF() &&
               m_pSurveySet->m_ID.contains(QLatin1String(kMasterSurveyId)) && !IsOnLastRecord())
            RouteCommand(ID_RECORD_NEXT);
        if (m_pSurveySet->IsOpen() && !m_pSurveySet->IsEOF() &&
            m_pSurveySet->m_ID.contains(QLatin1String(kMasterSurveyId))) {
            // Reached only if stepping ended on the master row. The query is repeated without it,
            // and when that leaves nothing the fields are cleared so that the form does not go on
            // showing the master's values.
            m_pSurveySet->m_filter += QStringLiteral(" AND ID <> 'SYSTEM'");
            m_pSurveySet->Requery();
            m_nEditState = StateIdle;
            if (m_pSurveySet->IsEOF())
                m_pSurveySet->ClearFields();
            updateData(false);
        }
    }
    // A prognosis offers neither the master group nor the TVD calculation. The box is ticked on
    // the control alone, for the row that is shown.
    if (m_bPrognosis) {
        setWindowTitle(QStringLiteral("Survey Prognosis"));
        enableItem(IdMaster, false);
        enableItem(IdCalculate, false);
        if (m_pSurveySet->IsOpen() && !m_pSurveySet->IsEOF())
            setCheck(IdPrognosis, 1);
    }
    // Defaults need a current row. The dog leg length also needs the document, whose unit decides
    // it: units "M" give 30, anything else gives 100. A value already in the record is left alone.
    if (m_pSurveySet->IsOpen() && !m_pSurveySet->IsEOF()) {
        // Shown defaults; stored only with a change the user saves.
        if (m_pDoc && m_pSurveySet->m_DLSC.IsNull())
            ShowDefault(IdDlsc, m_pDoc->m_units == QLatin1String("M") ? QStringLiteral("30")
                                                                      : QStringLiteral("100"));
        if (m_pSurveySet->m_CALCULATION_METHOD.isEmpty())
            ShowDefault(IdMethod, QStringLiteral("minimum curvature"));
    }
    setFocusTo(IdId);
    return false;
}

// Handles the form's own buttons and passes the rest to the base class. The prognosis box is
// answered here too, so its click does not reach the base class.
bool CDirSurveyDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSurveyList: OnSurveyList(); return true;
        case IdPoints: OnSurveyPoints(); return true;
        case IdMaster: OnMasterSurveyGroup(); return true;
        case IdCalculate: OnCalculateTvd(); return true;
        case IdPrognosis: return true; // takes effect through the exchange
        default: break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}

bool CDirSurveyDlg::onHelpInfo() {
    const QString topic = m_bPrognosis ? QStringLiteral("::/Chapter Four-Report Menu.htm#nnnnn>Velmora Help")
                                       : QStringLiteral("::/Chapter Four-Report Menu.htm#y>Velmora Help");
    kv::showHelp(topic);
    return true;
}

// Enters query mode, types the ID into the form and leaves query mode again to run the query. If
// the first switch is refused, nothing is touched and the current row stays.
void CDirSurveyDlg::RequeryById(const QString& id) {
    if (!ToggleQueryMode(false))
        return;
    setItemText(IdId, id);
    ToggleQueryMode(true);
}

// Does nothing in query mode. A pick made while a new group is being entered is ignored, since
// moving to another row would abandon the entry.
void CDirSurveyDlg::OnSurveyList() {
    if (m_bQueryMode)
        return;
    CRecDirSurveyBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    box.m_bPrognosis = m_bPrognosis != 0;
    if (RunLookupTable(box, this, QStringLiteral("Directional Survey List")) == kv::IdOk &&
        m_nEditState != StateAdding)
        RequeryById(box.m_set.m_ID);
}

void CDirSurveyDlg::OnSurveyPoints() {
    if (m_bQueryMode)
        return;
    // Stations are stored under their group's ID, so a group still being added is saved first; if
    // that fails, the station dialog does not open.
    if (m_nEditState == StateAdding && !SaveRecord())
        return;
    RunPointDialog();
}

// The well comes from the current record, or from the form when the record has none. Clearing
// m_bKeepStart makes the station dialog open on the last station. The changed flag is or-ed in, so
// a later visit without changes does not reset it.
void CDirSurveyDlg::RunPointDialog() {
    CDirSurveyPointDlg dlg(this);
    dlg.m_pDatabase = Database();
    dlg.m_pDoc = m_pDoc;
    dlg.m_strUwi = m_pSurveySet->m_UWI.isEmpty() ? m_strUwi : m_pSurveySet->m_UWI;
    dlg.m_strSurveyId = m_pSurveySet->m_ID;
    dlg.m_bKeepStart = 0;
    dlg.m_bPrognosis = m_bPrognosis;
    dlg.doModal();
    m_bDataChanged |= dlg.m_bDataChanged;
}

// The dialog is reached through the document's host, so without a document there is nothing to
// open and the answer is false.
bool CDirSurveyDlg::RunMasterSurveyGroup() {
    if (!m_pDoc)
        return false;
    return m_pDoc->Host().RunMasterSurveyGroupDialog(*m_pDoc, m_strUwi);
}

bool CDirSurveyDlg::RunTvdCalculation() {
    return RunTvdCalculationDialog(this, m_pDoc, Database(), m_strUwi, m_pSurveySet->m_ID, m_bPrognosis != 0);
}

// The ID is copied first because the requery refills the recordset. The group is read again
// whatever the dialog returned.
void CDirSurveyDlg::OnMasterSurveyGroup() {
    const QString id = m_pSurveySet->m_ID;
    m_bDataChanged |= RunMasterSurveyGroup() ? 1 : 0;
    RequeryById(id);
}

// Only a calculation that ran leads to a requery, which shows the new values of the same group.
// The ID is kept as a copy because the recordset is refilled.
void CDirSurveyDlg::OnCalculateTvd() {
    const QString id = m_pSurveySet->m_ID;
    const bool calculated = RunTvdCalculation();
    m_bDataChanged |= calculated ? 1 : 0;
    CDynaDatabase* db = Database();
    // On a Sybase connection the form closes instead of requerying, whether or not a calculation
    // ran. The changed flag is set before this, so the caller still learns of it.
    if (db && db->m_dialect == QLatin1String(kDialectSybase)) {
        onCancel();
        return;
    }
    if (calculated)
        RequeryById(id);
}

// ---------------------------------------------------------------------------
// Stations

QPoint CDirSurveyPointDlg::s_position;

// The base class is told not to place the window, because onInitDialog restores the remembered
// position itself.
CDirSurveyPointDlg::CDirSurveyPointDlg(QWidget* parent)
    : CRecordDialog(PointTemplate(), parent), m_pPointSet(new CDirSurveyPointSet), m_pSurveySet(new CDirSurveySet) {
    m_arrMandatoryIDs = {IdMd};
    m_bPositionOnOpen = false;
}

CDirSurveyPointDlg::~CDirSurveyPointDlg() {
    for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{m_pPointSet, m_pSurveySet})
        if (s->IsOpen())
            s->Close();
    delete m_pPointSet;
    delete m_pSurveySet;
}

CDynaDatabase* CDirSurveyPointDlg::Database() const {
    return m_pDoc && m_pDoc->GetDatabase() ? m_pDoc->GetDatabase() : m_pDatabase;
}

// Selects the stations of one group, from a given measured depth downward when one is set. With
// 1500 in the field and the ascending sort, the first row is the station at 1500 or, failing that,
// the next deeper one. A depth that Number does not accept refuses the query.
void CDirSurveyPointDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    f.Text(QStringLiteral(" AND DIR_SURVEY_ID = "), m_strSurveyId);
    if (!m_pPointSet->m_MEASURED_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND MEASURED_DEPTH >= "), m_pPointSet->m_MEASURED_DEPTH,
                  QStringLiteral("Measured Depth")))
        RefuseQuery();
    ApplyFilter(f);
}

void CDirSurveyPointDlg::SetSortOrder() { m_pPointSet->m_sort = QStringLiteral("MEASURED_DEPTH"); }

// New stations start with "r", the stored letter of the "right" entry in kAlignments.
bool CDirSurveyPointDlg::OnAddNew() {
    m_pPointSet->m_ALIGNMENT = QStringLiteral("r");
    m_pPointSet->SetFieldNull(&m_pPointSet->m_ALIGNMENT, false);
    return true;
}

// Neither key is on the form; both come from the dialog, which ties the new station to the well
// and group it was opened for.
bool CDirSurveyPointDlg::PrepareNewRecord() {
    m_pPointSet->m_UWI = m_strUwi;
    m_pPointSet->m_DIR_SURVEY_ID = m_strSurveyId;
    return true;
}

// The test is on the group's ID, not on the station, so no station of the master group can be
// saved or, through CanDelete, deleted.
bool CDirSurveyPointDlg::ValidateRecord() { return !RefuseMasterSurveyGroup(m_strSurveyId); }

bool CDirSurveyPointDlg::CanDelete() { return !RefuseMasterSurveyGroup(m_strSurveyId); }

// Has the document reload its survey points after a save. While its modeless dialog is of kind 39,
// the kind onDestroy clears for this window, the well cache reloads the group as well, if there is
// a cache for the well.
bool CDirSurveyPointDlg::OnRecordSaved() {
    if (m_pDoc) {
        m_pDoc->RefreshData(ReloadMask::kSurveyPoints);
        if (m_pDoc->m_modelessKind == 39) {
            if (CWellCache* cache = m_pDoc->FindWellCache(m_pDoc->GetUwi()))
                cache->ReloadSurveyGroup(m_pDoc->GetUwi(), m_strSurveyId, true);
        }
    }
    return true;
}

void CDirSurveyPointDlg::doDataExchange(kv::DataExchange& dx) {
    CDirSurveyPointSet& s = *m_pPointSet;
    auto number = [&](int id, CNumberText& v) { DDX_FieldNumberText(&dx, id, v, &s); };
    number(IdMd, s.m_MEASURED_DEPTH);
    // The check looks at the number's text, so a depth of 0 counts as entered and only an empty
    // field is refused. As in the group form, a query may leave it empty.
    DDV_MandatoryField(&dx, s.m_MEASURED_DEPTH.m_strText, &s, !m_bQueryMode);
    number(IdAngle, s.m_DEVIATION_ANGLE);
    number(IdAzimuth, s.m_DEVIATION_AZIMUTH);
    number(IdTvd, s.m_TV_DEPTH);
    number(IdNorth, s.m_DEVIATION_N);
    number(IdEast, s.m_DEVIATION_E);
    number(IdDogLeg, s.m_DOG_LEG_SERVERITY);
    number(IdSection, s.m_VERTICAL_SECTION);
    number(IdDisplayDepth, s.m_DISPLAY_DEPTH);
    DDX_FieldCheckText(&dx, IdMisrun, s.m_MISRUN, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    // The alignment is kept as the first letter of the chosen entry; a code
    // another program stored ("R", "right") is shown and kept as it is.
    DDX_FieldCBCode(&dx, IdAlignment, s.m_ALIGNMENT, &s,
                    [](const QString& entry) { return entry.left(1); });
    // Goes to the dialog's own member and not to the recordset; OnAlignmentChange is what writes
    // the record's m_POSX.
    dx.text(IdPosX, m_strPosX);
}

bool CDirSurveyPointDlg::onInitDialog() {
    CDynaDatabase* db = Database();
    m_pPointSet->setConnection(db);
    m_pSurveySet->setConnection(db);
    // A caller may set the starting depth before opening. Clearing the fields would lose it, so it
    // is set aside and put back in time for BuildFilter.
    const CNumberText start = m_pPointSet->m_MEASURED_DEPTH;
    m_pPointSet->ClearFields();
    m_pSurveySet->ClearFields();
    m_pPointSet->m_MEASURED_DEPTH = start;
    resetContent(IdAlignment);
    for (const char* t : kAlignments)
        addString(IdAlignment, QString::fromLatin1(t));
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // Unless the caller wants the starting row kept, the form opens on the deepest station, which
    // is the last one in the sort order.
    if (!m_bKeepStart && m_pPointSet->IsOpen() && !m_pPointSet->IsEOF())
        RouteCommand(ID_RECORD_LAST);
    // The position is static, so the profile is normally read only for the first station dialog of
    // a run; later ones open where the last one stood. A null point, 0 and 0, counts as not yet
    // known.
    if (s_position.isNull()) {
        const int x = GetProfileInt(kPositions, QStringLiteral("DirSvPX"), -1);
        const int y = GetProfileInt(kPositions, QStringLiteral("DirSvPY"), -1);
        if (x == -1 && y == -1 && parentWidget()) {
            // Never placed yet: over the survey form, which it keeps waiting, not in the
            // desktop's corner where the form looks free but takes no click.
            const QRect owner = parentWidget()->window()->frameGeometry();
            // Centres the dialog on its owner: with the owner's centre at 600, 400 and a dialog of
            // 400 by 300, the corner goes to 400, 250.
            s_position = owner.center() - QPoint(width() / 2, height() / 2);
        } else {
            s_position = QPoint(x == -1 ? 10 : x, y == -1 ? 10 : y);
        }
    }
    // The corrections work on a copy, first keeping the corner at least 10 pixels in and then
    // pulling the window back onto the primary screen.
    QPoint p = s_position;
    if (p.x() <= 0)
        p.setX(10);
    if (p.y() <= 0)
        p.setY(10);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        // Takes the smaller of the wanted place and the furthest one that still fits. With the
        // right edge at 1919 and a width of 400, an x of 1800 becomes 1519. A dialog wider than
        // the screen starts at 10, so its left side stays in reach.
        p.setX(std::min(p.x(), std::max(10, desk.right() - width())));
        p.setY(std::min(p.y(), std::max(10, desk.bottom() - height())));
    }
    move(p);
    enableItem(IdCalculate, !m_bPrognosis);
    setFocusTo(IdMd);
    return false;
}

// Positions are recorded only while the window is visible, so moves made before it is shown do not
// replace the remembered place.
void CDirSurveyPointDlg::moveEvent(QMoveEvent* event) {
    CRecordDialog::moveEvent(event);
    // The frame's corner, as move() above takes it: the client's corner given
    // back as a frame's put the window a title bar lower at each opening.
    if (isVisible())
        s_position = KeptFramePosition(this, geometry().topLeft());
}

bool CDirSurveyPointDlg::onCommand(int id, kv::Notify code) {
    if (id == IdAlignment && code == kv::Notify::SelChange) {
        OnAlignmentChange();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        if (id == IdMdList) {
            OnMdList();
            return true;
        }
        if (id == IdCalculate) {
            OnCalculateTvd();
            return true;
        }
    }
    return CRecordDialog::onCommand(id, code);
}

// The form is read first, so the new alignment and other edits reach the record before it is shown
// again; if that fails, nothing changes. Zero goes to the record, the member and the hidden edit
// together, or the next exchange would bring the old value back from whichever was missed.
void CDirSurveyPointDlg::OnAlignmentChange() {
    if (!updateData(true))
        return;
    m_pPointSet->m_POSX.SetValue(0);
    m_strPosX = QStringLiteral("0");
    setItemText(IdPosX, m_strPosX);
    updateData(false);
}

// Works as RequeryById does in the group form, but by depth. BuildFilter asks for depths from the
// given one on, so the deeper stations remain in the result.
void CDirSurveyPointDlg::ShowStation(const QString& md) {
    if (!ToggleQueryMode(false))
        return;
    setItemText(IdMd, md);
    ToggleQueryMode(true);
}

void CDirSurveyPointDlg::OnMdList() {
    if (m_bQueryMode)
        return;
    CRecDirSurveyPointBox box;
    box.m_set.setConnection(Database());
    box.m_strUWI = m_strUwi;
    box.m_strDirSurveyID = m_strSurveyId;
    if (RunLookupTable(box, this, QStringLiteral("Directional Survey Point List")) == kv::IdOk &&
        m_nEditState != StateAdding)
        ShowStation(box.m_set.m_MEASURED_DEPTH.GetText());
}

bool CDirSurveyPointDlg::RunTvdCalculation() {
    return RunTvdCalculationDialog(this, m_pDoc, Database(), m_strUwi, m_strSurveyId, m_bPrognosis != 0);
}

// The depth is taken as text before the calculation and used to return to the same station.
// Without a calculation the form stays as it is.
void CDirSurveyPointDlg::OnCalculateTvd() {
    const QString md = m_pPointSet->m_MEASURED_DEPTH.GetText();
    const bool calculated = RunTvdCalculation();
    m_bDataChanged |= calculated ? 1 : 0;
    if (calculated)
        ShowStation(md);
}

// A modal dialog ends through the base class. The modeless one has no modal loop to leave, so it
// destroys its window, and onDestroy does the rest.
void CDirSurveyPointDlg::onCancel() {
    if (m_bModal) {
        CRecordDialog::onCancel();
        return;
    }
    m_bExitChecked = true;
    destroyWindow();
}

// Common end of both kinds of dialog: the position is stored, the document let go and the base
// class run. Only the modeless window then deletes itself, since the modal one is a local variable
// in RunPointDialog. deleteLater puts this off until control is back in the event loop, so the
// object outlives this call.
void CDirSurveyPointDlg::onDestroy() {
    // Where it stands as it closes (see KeptFramePosition).
    if (testAttribute(Qt::WA_WState_Created) && isVisible())
        s_position = KeptFramePosition(this, geometry().topLeft());
    WriteProfileInt(kPositions, QStringLiteral("DirSvPX"), s_position.x());
    WriteProfileInt(kPositions, QStringLiteral("DirSvPY"), s_position.y());
    // The document's entry is cleared only while it still names this window; if another dialog has
    // taken the place, its registration must survive.
    if (!m_bModal && m_pDoc && m_pDoc->m_modelessKind == 39 && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    CRecordDialog::onDestroy();
    // The modeless window (made by the layer without a parent) goes with its recordsets.
    if (!m_bModal)
        deleteLater();
}
