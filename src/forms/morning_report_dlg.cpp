/*
 * Shows and edits the daily reports of a well and, in a second dialog, the gas summaries that
 * belong to one report date. In both, BuildFilter and SetSortOrder decide which records are read,
 * and doDataExchange moves values between the record set m_pSet and the controls. Typing a
 * measured depth recalculates TVD and SSL through callbacks supplied from outside. The dependent
 * dialogs take the well and date of the current report as their key, so a new report is saved
 * before they open. Window positions and the first two lines of the remark are kept in the profile
 * between sessions.
 */
#include "forms/morning_report_dlg.h"

#include "common/date_format.h"
#include "common/field_exchange.h"
#include "common/number_parse.h"
#include "common/window_helpers.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "platform/profile.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

const QString kPositions = QStringLiteral("Dialog positions");
const QString kMorningSection = QStringLiteral("Morning Report");

// Adds a label and, 10 units below its top, the edit field it names. The label gets id -1, so it
// cannot be looked up by id later.
void AddField(std::vector<kv::ControlEntry>& c, int id, const char* label, int x, int y, int w, unsigned style = 0,
              int h = 12) {
    c.push_back({-1, Ctl::Static, QString::fromUtf8(label), x, y, w, 10});
    c.push_back({id, Ctl::Edit, {}, x, y + 10, w, h, style});
}

kv::DialogTemplate morningTemplate() {
    using D = CMorningReportDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdDateList, Ctl::PushButton, QStringLiteral("Date..."), 4, 24, 50, 12});
    c.push_back({D::IdDate, Ctl::Edit, {}, 58, 24, 80, 12});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Morning Depths"), 2, 40, 300, 34});
    AddField(c, D::IdMd, "MD:", 6, 50, 60);
    AddField(c, D::IdTime, "@ (hrs)", 70, 50, 40);
    AddField(c, D::IdTvd, "TVD:", 114, 50, 60);
    AddField(c, D::IdSsl, "SSL:", 178, 50, 60, cs::ReadOnly);
    AddField(c, D::IdHours, "Hours Drilling:", 4, 78, 70);
    AddField(c, D::IdDailyCost, "Daily Cost:", 80, 78, 70);
    AddField(c, D::IdAccumCost, "Accuml.Cost:", 156, 78, 70);
    AddField(c, D::IdFormation, "Formation:", 4, 104, 230);
    AddField(c, D::IdStatus, "Operational Status:", 4, 130, 300, cs::Multiline, 30);
    AddField(c, D::IdSummary, "Operational Summary:", 4, 174, 300, cs::Multiline, 30);
    // Beside the box's first three lines; placed on their lines when the dialog opens.
    c.push_back({-1, Ctl::Static, QStringLiteral("Report From:"), 4, 220, 60, 8});
    c.push_back({-1, Ctl::Static, QStringLiteral("Report To:"), 4, 228, 60, 8});
    c.push_back({-1, Ctl::Static, QStringLiteral("Remarks:"), 4, 236, 60, 8});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 66, 218, 238, 50, cs::Multiline});
    c.push_back({D::IdLithologies, Ctl::PushButton, QStringLiteral("Lithologies"), 180, 24, 60, 12});
    c.push_back({D::IdGas, Ctl::PushButton, QStringLiteral("Gas"), 244, 24, 60, 12});
    return {D::IDD, QStringLiteral("Morning Report"), 308, 274, std::move(c)};
}

// "Report From:", "Report To:" and "Remarks:" name the remark's first three lines: each goes
// beside its line, whatever the font's line spacing.
void PlaceRemarkLabels(kv::Dialog& dlg) {
    // Without the edit control the labels stay where the template put them.
    auto* edit = qobject_cast<QPlainTextEdit*>(dlg.item(CMorningReportDlg::IdRemark));
    if (!edit)
        return;
    const QFontMetrics lines(edit->font());
    // Top of the first text line in dialog coordinates: the viewport's origin plus the margin the
    // document keeps around its text.
    const int top = edit->viewport()->mapTo(&dlg, QPoint(0, 0)).y() + int(edit->document()->documentMargin());
    // The labels have no id of their own and are found by their text, so these strings must match
    // the ones in morningTemplate exactly.
    const QString texts[] = {QStringLiteral("Report From:"), QStringLiteral("Report To:"), QStringLiteral("Remarks:")};
    for (int line = 0; line < 3; ++line)
        for (QLabel* label : dlg.findChildren<QLabel*>())
            if (label->text() == texts[line]) {
                // Middle of the line, on which the label's text is then centred. With top 400 and
                // a spacing of 16, the second line has its middle at 400 + 16 + 8 = 424; a label
                // font 14 high then starts at 417, less the label's inner top offset.
                const int mid = top + lines.lineSpacing() * line + lines.lineSpacing() / 2;
                label->move(label->x(), mid - label->fontMetrics().height() / 2 - label->contentsRect().top());
            }
}

kv::DialogTemplate gasTemplate() {
    using D = CGasSummaryDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdIntervalList, Ctl::PushButton, QStringLiteral("Interval..."), 4, 24, 50, 12});
    c.push_back({D::IdTop, Ctl::Edit, {}, 58, 24, 60, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("to"), 122, 26, 12, 10});
    c.push_back({D::IdBase, Ctl::Edit, {}, 136, 24, 60, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Min. (%):"), 4, 58, 40, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Max. (%):"), 4, 72, 40, 10});
    // The ids do not run in sequence, so they are listed pair by pair.
    // CGasSummaryDlg::doDataExchange binds the same numbers to the fields, and both tables must
    // change together.
    const struct {
        const char* label;
        int min, max;
    } gases[] = {{"Total Gas", 5090, 5091}, {"C1", 5092, 5093}, {"C2", 5094, 5095}, {"C3", 5096, 5097},
                 {"iC4", 5098, 5099},       {"nC4", 1568, 1569}, {"iC5", 1570, 1571}, {"nC5", 1572, 5100}};
    int x = 46;
    for (const auto& g : gases) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(g.label), x, 44, 34, 10});
        c.push_back({g.min, Ctl::Edit, {}, x, 56, 34, 12});
        c.push_back({g.max, Ctl::Edit, {}, x, 70, 34, 12});
        // Columns are 34 wide with a gap of 2. The eighth starts at 46 + 7 * 36 = 298 and ends at
        // 332, inside the dialog's width of 340.
        x += 36;
    }
    c.push_back({-1, Ctl::Static, QStringLiteral("Remarks:"), 4, 88, 60, 10});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 4, 98, 330, 30, cs::Multiline});
    c.push_back({D::IdSetWindowPosition, Ctl::CheckBox, QStringLiteral("Set Window Position"), 4, 132, 100, 10,
                 cs::Hidden});
    return {D::IDD, QStringLiteral("Gas Summary"), 340, 146, std::move(c)};
}

// "MMM DD, YYYY" in English, the form the dialect's date literals take.
QString JetDate(const kv::DbTimestamp& t) {
    // The C locale keeps the month names English whatever language the system uses: 5 March 2024
    // becomes "Mar 05, 2024".
    return QLocale::c().toString(QDate(t.year, t.month, t.day), QStringLiteral("MMM dd, yyyy"));
}

// A report date as a bound value: the day at midnight.
QVariant DateValue(const kv::DbTimestamp& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0));
}

// A missing entry and a stored value below 1 both give 10, so a dialog last left at x = -300 opens
// at 10.
QPoint StoredPosition(const char* xKey, const char* yKey) {
    int x = kv::profile().readInt(kPositions, QString::fromLatin1(xKey), 10);
    int y = kv::profile().readInt(kPositions, QString::fromLatin1(yKey), 10);
    return {x < 1 ? 10 : x, y < 1 ? 10 : y};
}

void PlaceAt(QWidget* dlg, const char* xKey, const char* yKey) {
    QPoint p = StoredPosition(xKey, yKey);
    int x = p.x(), y = p.y();
    ClampToWindow(dlg, &x, &y);
    // The lower limit is checked again because ClampToWindow may have changed the coordinates.
    dlg->move(x < 1 ? 10 : x, y < 1 ? 10 : y);
}

// Where the dialog was, so that it opens there again.
void RememberPosition(QWidget* dlg, const char* xKey, const char* yKey) {
    // A dialog that is not on screen has no position worth keeping and would overwrite the stored
    // one.
    if (!dlg->isVisible())
        return;
    kv::profile().writeInt(kPositions, QString::fromLatin1(xKey), dlg->x());
    kv::profile().writeInt(kPositions, QString::fromLatin1(yKey), dlg->y());
}

// The first line of `text` (a line break ends it: "\r\n" as stored, "\n" as
// typed), taken off the text when not empty.
QString TakeLine(QString& text) {
    // "A\r\nB\r\nC" returns "A" and leaves "B\r\nC". Text without a line break returns nothing and
    // stays whole, since its line is not finished. An empty first line is not removed either, so a
    // second call finds it again and also returns nothing.
    const qsizetype end = text.indexOf(u'\n');
    QString line = end < 0 ? QString() : text.left(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (!line.isEmpty())
        text.remove(0, end + 1);
    return line;
}

} // namespace

// ---- gas summary ----------------------------------------------------------------

CGasSummaryDlg::CGasSummaryDlg(CDynaDatabase* db, const QString& uwi, const kv::DbTimestamp& reportDate,
                               QWidget* parent)
    : CWellRecordDialog(gasTemplate(), db, uwi, parent), m_ReportDate(reportDate) {
    m_arrMandatoryIDs = {IdTop};
    // onInitDialog places the dialog itself, from the stored position.
    m_bPositionOnOpen = false;
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
}

CGasSummaryDlg::~CGasSummaryDlg() = default;

// Limits the records to this well and report date. A top depth in the record set adds a lower
// bound: 1500 asks for the intervals that start at 1500 or deeper, and a null top asks for all of
// that day.
void CGasSummaryDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    f.Raw(QStringLiteral(" AND REPORT_DATE = #") + JetDate(m_ReportDate) + u'#');
    if (!m_pSet->m_TOP_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_pSet->m_TOP_DEPTH, QStringLiteral("Interval")))
        RefuseQuery();
    ApplyFilter(f);
}

void CGasSummaryDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

// The well and date are not fields of this dialog, so a new record gets them here from the values
// passed to the constructor. Clearing the null mark makes the date count as filled in.
bool CGasSummaryDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_REPORT_DATE = m_ReportDate;
    m_pSet->SetFieldNull(&m_pSet->m_REPORT_DATE, false);
    return true;
}

void CGasSummaryDlg::doDataExchange(kv::DataExchange& dx) {
    CGasSummarySet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    // A record needs its top depth, but a query may leave it empty, hence the check on
    // m_bQueryMode.
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    // Pairs of control id and record field, so that one loop handles the sixteen gas values in
    // both directions.
    const std::pair<int, CNumberText CGasSummarySet::*> gases[] = {
        {5090, &CGasSummarySet::m_TG_MIN},  {5091, &CGasSummarySet::m_TG_MAX},  {5092, &CGasSummarySet::m_C1_MIN},
        {5093, &CGasSummarySet::m_C1_MAX},  {5094, &CGasSummarySet::m_C2_MIN},  {5095, &CGasSummarySet::m_C2_MAX},
        {5096, &CGasSummarySet::m_C3_MIN},  {5097, &CGasSummarySet::m_C3_MAX},  {5098, &CGasSummarySet::m_IC4_MIN},
        {5099, &CGasSummarySet::m_IC4_MAX}, {1568, &CGasSummarySet::m_NC4_MIN}, {1569, &CGasSummarySet::m_NC4_MAX},
        {1570, &CGasSummarySet::m_IC5_MIN}, {1571, &CGasSummarySet::m_IC5_MAX}, {1572, &CGasSummarySet::m_NC5_MIN},
        {5100, &CGasSummarySet::m_NC5_MAX}};
    for (const auto& [id, member] : gases)
        DDX_FieldNumberText(&dx, id, s.*member, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CGasSummaryDlg::onInitDialog() {
    StartRecords(&CGasSummarySet::m_TOP_DEPTH);
    setWindowTitle(QStringLiteral("Gas Summary on ") + JetDate(m_ReportDate));
    limitText(IdRemark, 254);
    PlaceAt(this, "GasSumX", "GasSumY");
    updateData(false);
    return true;
}

bool CGasSummaryDlg::onCommand(int id, kv::Notify code) {
    if (id == IdIntervalList && code == kv::Notify::Clicked) {
        OnIntervalList();
        return true;
    }
    // Stored before the base class handles the button, because RememberPosition ignores a dialog
    // that is already hidden.
    if (id == kv::IdCancel || id == kv::IdOk)
        RememberPosition(this, "GasSumX", "GasSumY");
    return CWellRecordDialog::onCommand(id, code);
}

// Does nothing in query mode, where the fields hold search values rather than a record.
void CGasSummaryDlg::OnIntervalList() {
    if (m_bQueryMode)
        return;
    CRecGasSummaryBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    box.m_ReportDate = m_ReportDate;
    if (m_runLookup(box, QStringLiteral("Gas Summary List")) != kv::IdOk)
        return;
    // The picked row is handed on as text for the top depth field, not as a position in the set.
    QueryPickedRow(*this, {{IdTop, box.m_set.m_TOP_DEPTH.GetText()}});
}

// ---- morning report -------------------------------------------------------------

CMorningReportDlg::CMorningReportDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CParentRecordDialog(morningTemplate(), db, uwi, parent,
                          {QStringLiteral("KV_GAS_SUMMARY"), QStringLiteral("KV_LITH_DESC_SUMMARY")},
                          {QStringLiteral("UWI"), QStringLiteral("REPORT_DATE")}) {
    m_arrMandatoryIDs = {IdDate, IdMd};
    m_bPositionOnOpen = false;
    // Both depths are shown with two decimals.
    m_TVD.SetDecimals(2);
    m_SSL.SetDecimals(2);
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
    // Kept as a function so that the way the gas dialog is run can be replaced; by default it is
    // modal.
    m_runGas = [](CGasSummaryDlg& dlg) { dlg.doModal(); };
}

// Opens the report without blocking the caller. Such a report must be created with new, since
// onCancel deletes it once it has ended.
bool CMorningReportDlg::CreateModeless(QWidget* parent) {
    m_bModal = false;
    // Passing the present flags matters: setParent with a parent alone would clear the window
    // flags and turn the dialog into an embedded child widget.
    setParent(parent && parent->window() ? parent->window() : parent, windowFlags());
    return create();
}

void CMorningReportDlg::onCancel() {
    CParentRecordDialog::onCancel();
    // A modeless report goes with its window.
    if (!m_bModal && isEnded())
        deleteLater();
}

void CMorningReportDlg::onDestroy() {
    // Comes before the base call, while the dialog can still be visible and its position is still
    // valid.
    RememberPosition(this, "MornRprtX", "MornRprtY");
    CParentRecordDialog::onDestroy();
}

// Selects the reports of the well. The date bound is added when the record set holds a real
// calendar date; a null date or one such as 30 February leaves it out, and all reports of the well
// are read.
void CMorningReportDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // An applied query: the reports from the typed date on.
    if (!m_pSet->m_REPORT_DATE.isNull() && QDate(m_pSet->m_REPORT_DATE.year, m_pSet->m_REPORT_DATE.month,
                                                 m_pSet->m_REPORT_DATE.day)
                                               .isValid())
        f.Raw(QStringLiteral(" AND REPORT_DATE >= #") + JetDate(m_pSet->m_REPORT_DATE) + u'#');
    ApplyFilter(f);
}

// Ascending by date, which is why onInitDialog goes to the last record to show the latest report.
void CMorningReportDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("REPORT_DATE"); }

bool CMorningReportDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

bool CMorningReportDlg::OnAddNew() {
    // The base call comes first, so that the defaults below go into the record it has started.
    CParentRecordDialog::OnAddNew();
    m_pSet->m_REPORT_TIME.SetText(QStringLiteral("800"));
    m_pSet->SetFieldNull(&m_pSet->m_REPORT_TIME, false);
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    m_pSet->m_REPORT_DATE = kv::DbTimestamp::fromDate(today.year, today.month, today.day);
    m_pSet->SetFieldNull(&m_pSet->m_REPORT_DATE, false);
    // Needs both lines. With "A" and "B" the remark starts as "A\r\nB\r\n", which leaves the third
    // line, the one beside the "Remarks:" label, free for typing.
    if (!m_strReportFrom.isEmpty() && !m_strReportTo.isEmpty()) {
        m_pSet->m_REMARK = m_strReportFrom + QStringLiteral("\r\n") + m_strReportTo + QStringLiteral("\r\n");
        m_pSet->SetFieldNull(&m_pSet->m_REMARK, false);
    }
    return true;
}

// The values stand in the order of the key columns given to the constructor, UWI and then
// REPORT_DATE. The date is bound as midnight of the day.
QVariantList CMorningReportDlg::ChildKey() { return {m_strUwi, DateValue(m_pSet->m_REPORT_DATE)}; }

bool CMorningReportDlg::ValidateRecord() {
    // OnRecordSaved takes the two lines from this copy and not from the record set.
    m_strRemarkCopy = m_pSet->m_REMARK;
    return CParentRecordDialog::ValidateRecord();
}

bool CMorningReportDlg::OnRecordSaved() {
    CParentRecordDialog::OnRecordSaved();
    // The first two lines of the remark are the addressees; new reports start with them.
    QString rest = m_strRemarkCopy;
    // Each line is cut to 50 characters. A remark of "A\r\nnote" gives "A" and an empty second
    // line, because "note" has no line break after it; OnAddNew then puts nothing into the next
    // remark.
    const QString from = TakeLine(rest).left(50);
    const QString to = TakeLine(rest).left(50);
    // The profile is written when one of the lines differs from what is already known, not on each
    // save.
    if (from != m_strReportFrom || to != m_strReportTo) {
        m_strReportFrom = from;
        m_strReportTo = to;
        kv::profile().writeString(kMorningSection, QStringLiteral("Report From"), from);
        kv::profile().writeString(kMorningSection, QStringLiteral("Report To"), to);
    }
    return true;
}

void CMorningReportDlg::doDataExchange(kv::DataExchange& dx) {
    CMorningReportSet& s = *m_pSet;
    // Filling the MD field is no edit of it: the stored TVD stays.
    m_bLoading = dx.loading();
    // The order of the exchange matters for the checks: a mandatory check follows the field it
    // belongs to. Both checks are off in query mode, where an empty date or depth is a valid
    // search.
    DDX_FieldDate(&dx, IdDate, s.m_REPORT_DATE, &s);
    DDV_MandatoryEdit(&dx, IdDate, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdMd, s.m_REPORT_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_REPORT_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldClockTime(&dx, IdTime, s.m_REPORT_TIME, &s);
    DDX_FieldNumberText(&dx, IdTvd, s.m_TVD_MORNING_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdHours, s.m_DRILLING_HOURS, &s);
    DDX_FieldNumberText(&dx, IdDailyCost, s.m_DAILY_COST, &s);
    DDX_FieldNumberText(&dx, IdAccumCost, s.m_ACCUML_COST, &s);
    DDX_FieldTextField(&dx, IdFormation, s.m_FORMATION, &s);
    DDX_FieldTextField(&dx, IdStatus, s.m_OPERATIONAL_STATUS, &s);
    DDX_FieldTextField(&dx, IdSummary, s.m_OPERATIONAL_SUMMARY, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    // SSL is not a field of the record. It is worked out from the stored measured depth when a
    // record is shown, and left blank when the record has no TVD or no callback is set.
    if (dx.loading()) {
        if (!s.m_TVD_MORNING_DEPTH.IsNull() && m_mdToSsl)
            m_SSL.SetValue(m_mdToSsl(m_strUwi, s.m_REPORT_DEPTH.GetValue(0.0)));
        else
            m_SSL.SetText(QString());
        dx.dialog().setItemText(IdSsl, m_SSL.GetText());
    }
    m_bLoading = false;
}

bool CMorningReportDlg::onInitDialog() {
    m_pSet->setConnection(m_pDatabase);
    // Empties the date, so that BuildFilter adds no date bound and the dialog opens on all reports
    // of the well.
    m_pSet->ClearFields();
    // Filter and sort must be in place before the base class initialises the dialog, as the code
    // after that call expects an open set.
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // The latest report first.
    if (m_pSet->IsOpen() && !(m_pSet->IsBOF() && m_pSet->IsEOF()))
        RouteCommand(ID_RECORD_LAST);
    // Read once here; OnRecordSaved keeps both members and the profile in step afterwards.
    m_strReportFrom = kv::profile().readString(kMorningSection, QStringLiteral("Report From"));
    m_strReportTo = kv::profile().readString(kMorningSection, QStringLiteral("Report To"));
    limitText(IdFormation, 50);
    updateData(false);
    // Uses the fonts and positions the controls have now, so it must come after they are created.
    PlaceRemarkLabels(*this);
    PlaceAt(this, "MornRprtX", "MornRprtY");
    if (!m_TVD.IsNull())
        OnMdChanged();
    return true;
}

bool CMorningReportDlg::onCommand(int id, kv::Notify code) {
    // Follows the typing, so TVD and SSL change with each edit of the depth.
    if (id == IdMd && code == kv::Notify::EditChange) {
        OnMdChanged();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdDateList:
            OnDateList();
            return true;
        case IdGas:
            OnGas();
            return true;
        case IdLithologies:
            OnLithologies();
            return true;
        default:
            break;
        }
    }
    return CParentRecordDialog::onCommand(id, code);
}

// Recalculates TVD and SSL from the text of the depth field and puts them straight into their
// controls. The record gets the new TVD later, when doDataExchange reads the control.
void CMorningReportDlg::OnMdChanged() {
    if (m_bLoading)
        return;
    double md = 0;
    // Text that does not give a number, such as an empty field, leaves the previous TVD and SSL on
    // screen.
    if (!kv::parseLeadingNumber(itemText(IdMd).trimmed().toStdString(), md))
        return;
    // Without a master survey the TVD is the MD.
    const double tvd = m_mdToTvd ? m_mdToTvd(m_strUwi, md) : -1.0;
    // With a depth of 1500, a callback result of 1480.25 is shown as it is; a missing callback
    // counts as -1, and that or a result of 0 gives 1500.
    m_TVD.SetValue(tvd > 0 ? tvd : md);
    setItemText(IdTvd, m_TVD.GetText());
    m_SSL.SetValue(m_mdToSsl ? m_mdToSsl(m_strUwi, md) : -1.0);
    setItemText(IdSsl, m_SSL.GetText());
}

void CMorningReportDlg::OnDateList() {
    if (m_bQueryMode)
        return;
    CRecMorningReportBox box;
    box.m_set.setConnection(m_pSet->GetDatabase());
    box.m_strUWI = m_strUwi;
    if (m_runLookup(box, QStringLiteral("Morning Report List")) != kv::IdOk)
        return;
    // As the date field itself shows a date, so that it reads it back under
    // every date format of the settings: the formats without a full year are
    // shown with one.
    const kv::DbTimestamp& d = box.m_set.m_REPORT_DATE;
    const QString format = CurrentDateFormat();
    QString text;
    // These two formats would show "Mar 05, 24" or "Mar 05". Written as "Mar 05, 2024" the date
    // keeps its century when it is read back.
    if (format == QLatin1String("MMM DD, YY") || format == QLatin1String("MMM DD")) {
        text = FormatStampDateByName(d, QStringLiteral("MMM DD, YYYY"));
    } else {
        TIMESTAMP_STRUCT picked{};
        picked.year = d.year;
        picked.month = d.month;
        picked.day = d.day;
        text = FormatWindowDate(picked, true);
    }
    // The text goes in through the date field, so BuildFilter gets the date in the same way as a
    // typed query.
    QueryPickedRow(*this, {{IdDate, text}});
}

// Makes sure that the report exists as a stored row before rows that refer to it are entered. A
// report that is not new passes without being saved, even if it has been edited.
bool CMorningReportDlg::SaveIfNew() {
    // Success from SaveRecord is not enough: neither the dialog nor the record set may still be
    // adding afterwards.
    if (m_nEditState == StateAdding || m_pSet->IsAdding())
        return SaveRecord() && m_nEditState != StateAdding && !m_pSet->IsAdding();
    return true;
}

void CMorningReportDlg::OnGas() {
    // The order counts. Query mode is ruled out first, so that search values are not saved as a
    // report, and the position is tested after the save, which may have changed it. Either end of
    // the set means there is no current report.
    if (m_bQueryMode || !SaveIfNew() || m_pSet->IsBOF() || m_pSet->IsEOF())
        return;
    // The key comes from the current record, so the gas summaries belong to the report on screen.
    CGasSummaryDlg gas(m_pSet->GetDatabase(), m_pSet->m_UWI, m_pSet->m_REPORT_DATE, this);
    m_runGas(gas);
}

void CMorningReportDlg::OnLithologies() {
    if (m_bQueryMode || !SaveIfNew() || m_pSet->IsBOF() || m_pSet->IsEOF())
        return;
    // Without a callback nothing opens, but a new report has been saved by this point all the
    // same.
    if (m_openLithologies)
        m_openLithologies(m_pSet->m_UWI, m_pSet->m_REPORT_DATE);
}
