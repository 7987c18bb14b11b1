/*
 * Transfers sample and core descriptions in two ways. The record form places them on a log as
 * annotations: the log's side hands over the click, then calls one of the two transfer methods,
 * which turn each description into a line using the check boxes and shift its depth to the chosen
 * start. Rich-text annotations go through the well cache's buffer, plain text ones straight to the
 * database. The other dialog is a modal chooser that lists descriptions as finished lines and
 * returns the selected ones. Both pick depths from the same description list, but treat a cleared
 * depth differently.
 */
#include "descriptions/transfer_dlgs.h"

#include "descriptions/description_pick.h"

#include "annotations/db_dictionary.h"
#include "annotations/description_rtf.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/number_parse.h"
#include "common/named_position.h"
#include "forms/lookup_table.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/rtf_document.h"
#include "schema/geology_desc_sets.h"
#include "platform/sql_text.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>

using namespace kv;
using namespace kv::logview;
namespace ds = kv::descriptions;

namespace {

DialogTemplate TransferTemplate() {
    using D = CGeoTextTransferDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    // Adds a label and its edit as a pair: the edit starts 44 units to the right, and the label
    // sits 2 units lower to line up with its text. Base at 110, 24 thus gives a label at 110, 26
    // and an edit at 154, 24.
    auto field = [&](int id, const char* label, int x, int y, int w = 50) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 40, 10});
        c.push_back({id, Ctl::Edit, {}, x + 44, y, w, 12});
    };
    field(D::IdTop, "Top:", 4, 24);
    field(D::IdBase, "Base:", 110, 24);
    c.push_back({D::IdList, Ctl::PushButton, QStringLiteral("List..."), 216, 23, 40, 14});
    field(D::IdHeading, "Heading:", 4, 40, 110);
    field(D::IdRockPct, "%:", 170, 40, 30);
    c.push_back({D::IdText, Ctl::Edit, {}, 4, 56, 252, 40, cs::Multiline | cs::ReadOnly});
    c.push_back({D::IdSingle, Ctl::CheckBox, QStringLiteral("Single Transfer"), 4, 102, 70, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("(Uncheck for Multi-Transfer)"), 78, 102, 110, 10});
    c.push_back({D::IdCoreSection, Ctl::CheckBox, QStringLiteral("Core Section"), 190, 102, 60, 10});
    c.push_back({D::IdFromList, Ctl::PushButton, QStringLiteral("From..."), 4, 116, 40, 14});
    c.push_back({D::IdFrom, Ctl::Edit, {}, 48, 117, 50, 12, cs::ReadOnly});
    c.push_back({D::IdToList, Ctl::PushButton, QStringLiteral("to..."), 104, 116, 40, 14});
    c.push_back({D::IdTo, Ctl::Edit, {}, 148, 117, 50, 12, cs::ReadOnly});
    c.push_back({D::IdPercent, Ctl::CheckBox, QStringLiteral("Transfer %"), 4, 136, 60, 10});
    c.push_back({D::IdRange, Ctl::CheckBox, QStringLiteral("Transfer Depth Range"), 68, 136, 90, 10});
    c.push_back({D::IdTopOnly, Ctl::CheckBox, QStringLiteral("Top Depth Only"), 162, 136, 70, 10});
    c.push_back({D::IdShortForm, Ctl::CheckBox, QStringLiteral("Transfer Short Form"), 4, 150, 90, 10});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Close"), 206, 150, 50, 14});
    return {D::IDD, QStringLiteral("Sample / Core Description Transfer"), 262, 170, c};
}

DialogTemplate ChooserTemplate() {
    using D = CTransferSampleDescDlg;
    std::vector<ControlEntry> c;
    c.push_back({D::IdRange, Ctl::CheckBox, QStringLiteral("Transfer Depth Range"), 4, 4, 90, 10});
    c.push_back({D::IdPercent, Ctl::CheckBox, QStringLiteral("Transfer %"), 98, 4, 60, 10});
    c.push_back({D::IdCore, Ctl::CheckBox, QStringLiteral("Core Descriptions"), 162, 4, 80, 10});
    c.push_back({D::IdFromList, Ctl::PushButton, QStringLiteral("From..."), 4, 18, 40, 14});
    c.push_back({D::IdFrom, Ctl::Edit, {}, 48, 19, 50, 12, cs::ReadOnly});
    c.push_back({D::IdToList, Ctl::PushButton, QStringLiteral("to..."), 104, 18, 40, 14});
    c.push_back({D::IdTo, Ctl::Edit, {}, 148, 19, 50, 12, cs::ReadOnly});
    c.push_back({D::IdLines, Ctl::ListBox, {}, 4, 36, 300, 120, cs::MultiSel});
    c.push_back({D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 4, 160, 50, 14});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("OK"), 200, 160, 50, 14, cs::Default});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 254, 160, 50, 14});
    return {D::IDD, QStringLiteral("Transfer Sample Descriptions"), 310, 180, c};
}

double ScreenInches(int pixels) {
    // The casts keep the fraction: 144 pixels at 96 dots per inch are 1.5 inches, where integer
    // division would give 1.
    return double(pixels) / double(screenDpiX());
}

} // namespace

// ---- the transfer dialog ---------------------------------------------------------------

CGeoTextTransferDlg::CGeoTextTransferDlg(QWidget* parent)
    : CRecordDialog(TransferTemplate(), parent), m_pSet(new CGeologyDescTextSet) {}

CGeoTextTransferDlg::~CGeoTextTransferDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

CExtRecordset* CGeoTextTransferDlg::OnGetRecordset() { return m_pSet; }
CExtRecordset* CGeoTextTransferDlg::OnGetNavRecordset() { return m_pSet; }

void CGeoTextTransferDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // Typed values narrow the list only in query mode; otherwise all descriptions of the well are
    // shown.
    if (m_bQueryMode && !ds::AppendTypedDescription(f, *m_pSet))
        RefuseQuery();
    ApplyFilter(f);
}

void CGeoTextTransferDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH, ROCK_PCT, HEADING"); }

void CGeoTextTransferDlg::doDataExchange(DataExchange& dx) {
    CGeologyDescTextSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDX_FieldTextField(&dx, IdHeading, s.m_HEADING, &s);
    DDX_FieldNumberText(&dx, IdRockPct, s.m_ROCK_PCT, &s);
    DDX_FieldTextField(&dx, IdText, s.m_TEXT, &s);
    dx.check(IdSingle, m_bSingle);
    dx.check(IdCoreSection, m_bCoreSection);
    dx.check(IdPercent, m_bPercent);
    dx.check(IdRange, m_bRange);
    dx.check(IdShortForm, m_bShortForm);
    dx.check(IdTopOnly, m_bTopOnly);
    // From and To go one way only. Their edits are read-only and the values change through
    // PickDepth, so nothing is read back from them.
    if (dx.loading()) {
        setItemText(IdFrom, m_From.GetText());
        setItemText(IdTo, m_To.GetText());
    }
}

bool CGeoTextTransferDlg::onInitDialog() {
    if (m_strUwi.isEmpty())
        m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pSet->setConnection(m_pDoc ? m_pDoc->GetDatabase() : nullptr);
    m_nOpenMode = 4;
    m_arrQueryIDs = {IdTop, IdHeading};
    m_pSet->ClearFields();
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // A set that is at its beginning and its end at once is empty and has no last record to move
    // to.
    if (m_pSet->IsOpen() && !(m_pSet->IsBOF() && m_pSet->IsEOF()))
        OnMove(ID_RECORD_LAST);
    RestoreNamedPosition(this, QStringLiteral("GTXfrX"), QStringLiteral("GTXfrY"));
    // Read after the base class has started the form and shown by the updateData call below. These
    // four choices are the ones onCancel writes back; Single Transfer and Core Section are not
    // among them.
    const ds::TransferOptions o = ds::ReadDialogOptions();
    m_bPercent = o.percent;
    m_bRange = o.interval;
    m_bShortForm = o.shortForm;
    m_bTopOnly = o.topOnly;
    updateData(false);
    return true;
}

ds::TransferOptions CGeoTextTransferDlg::Options() const {
    ds::TransferOptions o;
    o.percent = m_bPercent;
    o.interval = m_bRange;
    o.topOnly = m_bTopOnly;
    o.shortForm = m_bShortForm;
    return o;
}

// Passes the current check boxes, the log's units and the geology dictionary on to DialogLine. The
// dictionary may be null.
QString CGeoTextTransferDlg::BuildLine(const ds::Description& d) const {
    const CDBDictionary* dict = docx::Dictionary();
    return ds::DialogLine(d, Options(), docx::IsMetric(m_pDoc), dict ? &dict->m_geology : nullptr);
}

// Works out how much room the text takes when wrapped at the given width, in screen pixels.
// CreateAnnotation turns the result back into inches with the same resolution, so the two
// conversions must stay in step.
QRect CGeoTextTransferDlg::MeasureTextBox(const QString& text, double widthInches) const {
    const int width = int(std::lround(widthInches * screenDpiX()));
    const RichCharFormat f = docx::DescriptionFont(m_pDoc);
    QFont font(f.faceName.isEmpty() ? QStringLiteral("Arial") : f.faceName);
    // The height is in twentieths of a point, as the layer draws it; the
    // heading is bold, so the whole text is measured bold (never too small).
    font.setPointSizeF(std::max(1.0, f.height / 20.0));
    font.setBold(true);
    font.setItalic(f.effects & cfe::Italic);
    font.setUnderline(f.effects & cfe::Underline);
    font.setStrikeOut(f.effects & cfe::StrikeOut);
    const QFontMetrics fm(font);
    // Wrapped at the width on either log; the box reads along the text.
    QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap, text);
    r.moveTopLeft(QPoint(0, 0));
    // Adds a margin of 10 pixels on each side: text of 100 by 40 becomes a box of 120 by 60 whose
    // left edge lies at -10. On a vertical log the box is then moved back to 0, as its left edge
    // becomes the annotation's position there.
    r.adjust(-10, -10, 10, 10);
    if (docx::IsVertical(m_pDoc))
        r.moveLeft(0);
    return r;
}

// Has to be called before TransferDescriptions, which places nothing without a click. The
// rectangle and the point serve the rich-text boxes, the cross position the plain text
// annotations.
void CGeoTextTransferDlg::SetClickPlace(const QRect& layerRect, const QPoint& click, double crossInches) {
    m_rcLayer = layerRect;
    m_ptClick = click;
    m_dCrossInches = crossInches;
    m_bClicked = true;
}

// Adds one line as a rich-text annotation. The box is measured in pixels and stored in inches, and
// a failure is reported here and not returned, so a caller that loops over descriptions carries on
// with the next one.
void CGeoTextTransferDlg::CreateAnnotation(CRTFAnnoBuffer* buffer, const QString& uwi, const QString& group,
                                           double depth, const QString& line) {
    const QString rtf = annotations::DescriptionRtf(line, docx::DescriptionFont(m_pDoc),
                                                    annotations::HeadingScope::FirstOnly);
    ds::AnnotationBox box;
    QRect measured;
    if (docx::IsVertical(m_pDoc)) {
        // On a vertical log the box is as wide as the layer: 384 pixels at 96 dots per inch give 4
        // inches.
        box.textRight = ScreenInches(m_rcLayer.width());
        measured = MeasureTextBox(line, box.textRight);
        box.textX = ScreenInches(measured.left());
    } else {
        // On a horizontal log the width is fixed at 2 inches and the position is the distance of
        // the click from the layer's bottom edge. A bottom of 500 and a click at 308 give 192
        // pixels, or 2 inches at 96 dots per inch.
        box.textRight = 2;
        measured = MeasureTextBox(line, 2);
        box.textX = ScreenInches(m_rcLayer.bottom() - m_ptClick.y());
    }
    box.textBottom = ScreenInches(measured.height());
    box.displayScale = m_bCoreSection ? 120 : 0;
    // The requested depth is only a starting point; the annotation goes to the one FreeRtfDepth
    // returns.
    const double at = ds::FreeRtfDepth(m_pDoc->GetDatabase(), uwi, group, depth);
    QString error;
    if (!ds::AddRtfAnnotation(buffer, uwi, group, at, rtf, box, &error) && !error.isEmpty())
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
}

// Places either the current description or those in the From and To range as rich-text
// annotations. The result is false on each path, so it does not tell a caller whether something
// was placed. The descriptions are read from the dialog's own well, m_strUwi, while the
// annotations go to the well and group passed in.
bool CGeoTextTransferDlg::TransferDescriptions(const QString& uwi, const QString& group, const QString& startDepth) {
    // Brings the check boxes and fields up to date first, as the options and the current record
    // are read from the members below.
    if (!updateData(true) || !m_pDoc)
        return false;
    CWellCache* cache = m_pDoc->GetWellCache(uwi);
    CRTFAnnoBuffer* buffer = cache ? cache->GetRtfAnnotationBuffer(group) : nullptr;
    if (!buffer)
        return false;
    // Only a click handed over by the rich-text layer places anything.
    if (!m_bClicked)
        return false;
    const std::optional<double> start = parseNumber(startDepth);
    if (!start)
        return false;
    if (m_bSingle) {
        if (m_pSet->m_TOP_DEPTH.IsNull())
            return false;
        // A description that names its depths is placed at its interval's top.
        const ds::TransferOptions o = Options();
        // With a start of 1620, a description whose top is 1500 goes to 1500 when its line carries
        // depths, and to 1620 when it does not.
        const double at = (o.interval || o.topOnly) ? m_pSet->m_TOP_DEPTH.GetValue(0.0) : *start;
        CreateAnnotation(buffer, uwi, group, at, BuildLine(ds::DescriptionOf(*m_pSet)));
        m_pDoc->RedrawAllViews();
        return false;
    }
    // An end that was never picked counts as 0. A range that runs backwards ends the transfer
    // without a message.
    const double from = m_From.GetValue(0.0), to = m_To.GetValue(0.0);
    if (from > to)
        return false;
    const QString question = QStringLiteral("Do you really want to transfer sample / core text \n\n\tbetween ") +
                             FormatFixed(from, 2) + QStringLiteral(" and ") + FormatFixed(to, 2) +
                             QStringLiteral("\n\nto the log starting at \n\n\t") + startDepth + QStringLiteral("?");
    // No is the default button, so pressing Enter does not start a transfer of many rows.
    if (ui().messageBox(question, QStringLiteral("System Verification"), mb::YesNo | mb::DefButton2) != IdYes)
        return false;
    try {
        // A separate read-only snapshot is walked, which leaves the form's own recordset on the
        // record being shown.
        CGeologyDescTextSet rows(m_pDoc->GetDatabase());
        // Rows are chosen by their top alone, both ends included; a description that starts inside
        // the range is taken even if its base lies below it.
        rows.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_strUwi) + QStringLiteral(" AND TOP_DEPTH BETWEEN ") +
                        sqlNumber(from) + QStringLiteral(" AND ") + sqlNumber(to);
        // Among rows with the same top the largest percentage comes first and so gets the
        // shallowest place.
        rows.m_sort = QStringLiteral("TOP_DEPTH, ROCK_PCT DESC, HEADING");
        rows.Open(CGeologyDescTextSet::snapshot, {}, CGeologyDescTextSet::readOnly);
        // Moves the whole range so that From lands on the start depth. With From at 1000 and a
        // start of 1200 the shift is 200, and a top of 1050 goes to 1250.
        const double shift = *start - from;
        int counter = 0;
        // Starts at the first row's own top, so that row is not taken for a change of depth.
        double previous = rows.IsEOF() ? 0.0 : rows.m_TOP_DEPTH.GetValue(0.0);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            const double top = rows.m_TOP_DEPTH.GetValue(0.0);
            // Rows that share a top are spread one depth unit apart, and the count starts again at
            // each new top. With a shift of 200, tops of 1050, 1050 and 1060 go to 1250, 1251 and
            // 1260. This relies on the sort by top, which keeps equal tops together.
            if (top != previous) {
                counter = 0;
                previous = top;
            }
            // Rounded to hundredths, which clears the small remainders left by adding the shift.
            CreateAnnotation(buffer, uwi, group, std::round((top + shift + counter) * 100.0) / 100.0,
                             BuildLine(ds::DescriptionOf(rows)));
            ++counter;
        }
        rows.Close();
    } catch (const DbError& e) {
        // Annotations added before the error are not taken back here, and the redraw below still
        // takes place.
        TaskModalMessageBox(this, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    if (m_bCoreSection)
        ds::OfferCoreScale(m_pDoc, true);
    m_pDoc->RedrawAllViews();
    return false;
}

// The plain text counterpart of TransferDescriptions. It always works on the From and To range,
// asks no question, needs no click and does not spread rows that share a top. Each row is passed
// to AddTextAnnotation with its shifted depth and the cross position from SetClickPlace. The
// result is false on each path here too.
bool CGeoTextTransferDlg::TransferToTextAnnotations(const QString& uwi, const QString& group,
                                                    const QString& startDepth) {
    if (!updateData(true) || !m_pDoc)
        return false;
    const std::optional<double> start = parseNumber(startDepth);
    const double from = m_From.GetValue(0.0), to = m_To.GetValue(0.0);
    // The start is tested before the range because it is dereferenced further down.
    if (!start || from > to)
        return false;
    try {
        CGeologyDescTextSet rows(m_pDoc->GetDatabase());
        rows.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_strUwi) + QStringLiteral(" AND TOP_DEPTH BETWEEN ") +
                        sqlNumber(from) + QStringLiteral(" AND ") + sqlNumber(to);
        rows.m_sort = QStringLiteral("TOP_DEPTH, ROCK_PCT DESC, HEADING");
        rows.Open(CGeologyDescTextSet::snapshot, {}, CGeologyDescTextSet::readOnly);
        const double shift = *start - from;
        for (; !rows.IsEOF(); rows.MoveNext())
            ds::AddTextAnnotation(m_pDoc->GetDatabase(), uwi, group, rows.m_TOP_DEPTH.GetValue(0.0) + shift,
                                  BuildLine(ds::DescriptionOf(rows)), docx::IsVertical(m_pDoc), m_dCrossInches,
                                  m_bCoreSection, 10);
        rows.Close();
    } catch (const DbError& e) {
        TaskModalMessageBox(this, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    if (m_bCoreSection)
        ds::OfferCoreScale(m_pDoc, true);
    // The annotations went to the database and not into a cache buffer, so the document is
    // refreshed before the views are redrawn.
    m_pDoc->RefreshData(2);
    m_pDoc->RedrawAllViews();
    return false;
}

// Lets the user pick a description and takes its top or base as a depth. Clearing gives 0.00 and
// not null, which the range of the transfer reads the same way. False means the list was left
// without a choice, and the depth keeps its value.
bool CGeoTextTransferDlg::PickDepth(const QString& title, CNumberText& into, bool base) {
    const ds::PickedDescription row = ds::PickDescription(this, m_pSet->GetDatabase(), m_strUwi, QStringLiteral("all"), title);
    if (row.result == CLookupTable::IdClearField)
        into = CNumberText(0.0, 2);
    else if (row.result == IdOk)
        into = CNumberText((base ? row.base : row.top).GetValue(0.0), 2);
    else
        return false;
    return true;
}

void CGeoTextTransferDlg::OnList() {
    const ds::PickedDescription row = ds::PickDescription(this, m_pSet->GetDatabase(), m_strUwi, QStringLiteral("all"),
                                                          QStringLiteral("Sample / Core Description List"));
    if (row.result == IdOk)
        ds::QueryDescription(*this, *m_pSet, row);
}

bool CGeoTextTransferDlg::onCommand(int id, Notify code) {
    if (code != Notify::Clicked)
        return CRecordDialog::onCommand(id, code);
    switch (id) {
    case IdFromList:
        if (PickDepth(QStringLiteral("Sample / Core Description From"), m_From, false))
            setItemText(IdFrom, m_From.GetText());
        return true;
    case IdToList:
        // To takes the top of the picked description, because the transfer compares tops with both
        // ends of the range.
        if (PickDepth(QStringLiteral("Sample / Core Description To"), m_To, false))
            setItemText(IdTo, m_To.GetText());
        return true;
    case IdList:
        OnList();
        return true;
    case IdRange:
    case IdTopOnly:
        // The two depth options exclude each other: switching one on switches the other off.
        // Switching one off leaves the other alone, so both may be off.
        if (checkState(id))
            setCheck(id == IdRange ? IdTopOnly : IdRange, 0);
        updateData(true);
        return true;
    case IdPercent:
    case IdShortForm:
    case IdSingle:
    case IdCoreSection:
        updateData(true);
        return true;
    default:
        return CRecordDialog::onCommand(id, code);
    }
}

void CGeoTextTransferDlg::onCancel() {
    // The boxes are read one by one instead of through updateData, so the exchange of the record's
    // fields plays no part in closing.
    m_bPercent = checkState(IdPercent);
    m_bRange = checkState(IdRange);
    m_bShortForm = checkState(IdShortForm);
    m_bTopOnly = checkState(IdTopOnly);
    ds::WriteDialogOptions(Options());
    // No exit check: the dialog only reads.
    if (m_bModeless)
        destroyWindow();
    else
        Dialog::onCancel();
}

void CGeoTextTransferDlg::onDestroy() {
    // The position is saved while the window still exists. onGone comes last because its handler
    // lets go of the dialog, so nothing here may use the object after it.
    SaveNamedPosition(this, QStringLiteral("GTXfrX"), QStringLiteral("GTXfrY"));
    CRecordDialog::onDestroy();
    if (onGone)
        onGone();
}

// ---- the chooser -----------------------------------------------------------------------

CTransferSampleDescDlg::CTransferSampleDescDlg(QWidget* parent) : Dialog(ChooserTemplate(), parent) {}

void CTransferSampleDescDlg::doDataExchange(DataExchange& dx) {
    dx.check(IdRange, m_bRange);
    dx.check(IdPercent, m_bPercent);
    dx.check(IdCore, m_bCore);
    if (dx.loading()) {
        setItemText(IdFrom, m_From.GetText());
        setItemText(IdTo, m_To.GetText());
    }
}

bool CTransferSampleDescDlg::onInitDialog() {
    Dialog::onInitDialog();
    // Comes after the base class has started the dialog, since it fills the list control.
    FillList();
    return true;
}

// Rebuilds the list from the database with the current options. Each line is stored as finished
// text, so a change to an option needs a new list, and the earlier selection is lost with the old
// one. Without a database the list stays empty.
void CTransferSampleDescDlg::FillList() {
    resetContent(IdLines);
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return;
    const bool metric = docx::IsMetric(m_pDoc);
    try {
        CGeologyDescTextSet s(db);
        CQueryFilter f;
        f.Text(QStringLiteral("UWI = "), docx::PrimaryUwi(m_pDoc));
        // The range counts only when both ends are set; a single end leaves the whole well listed.
        // Intervals must lie inside it entirely: for 1000 to 1100, one from 1010 to 1020 is listed
        // and one from 990 to 1010 is not.
        if (!m_From.IsNull() && !m_To.IsNull()) {
            f.Number(QStringLiteral(" AND TOP_DEPTH >="), m_From, QStringLiteral("From"));
            f.Number(QStringLiteral(" AND BASE_DEPTH <= "), m_To, QStringLiteral("To"));
        }
        // Without the core option only rows with no type are listed. Null is tested separately
        // because an equals comparison does not find it in SQL.
        f.Raw(m_bCore ? QStringLiteral(" AND DESC_TYPE = 'C'") : QStringLiteral(" AND (DESC_TYPE IS NULL OR DESC_TYPE = '')"));
        s.m_filter = f.Sql();
        s.m_sort = QStringLiteral("TOP_DEPTH");
        s.Open(CGeologyDescTextSet::snapshot, {}, CGeologyDescTextSet::readOnly);
        for (; !s.IsEOF(); s.MoveNext()) {
            // With both options on and depths in feet a line reads like 1000ft - 1010ft: (60%)
            // SHALE: grey. A missing percentage is left out together with its brackets.
            QString line;
            if (m_bRange)
                line = s.m_TOP_DEPTH.GetText() + (metric ? QStringLiteral("m -  ") : QStringLiteral("ft - ")) +
                       s.m_BASE_DEPTH.GetText() + (metric ? QStringLiteral("m:  ") : QStringLiteral("ft: "));
            if (m_bPercent && !s.m_ROCK_PCT.IsNull())
                line += QStringLiteral("(") + s.m_ROCK_PCT.GetText() + QStringLiteral("%) ");
            line += s.m_HEADING + QStringLiteral(": ") + s.m_TEXT;
            addString(IdLines, line);
        }
        s.Close();
    } catch (const DbError& e) {
        TaskModalMessageBox(this, e.text(), e.state(), mb::Ok | mb::IconError);
    }
}

// Clearing gives a null number here, and not 0.00 as in the transfer dialog, since FillList drops
// the depth range when either end is null.
bool CTransferSampleDescDlg::PickDepth(const QString& title, CNumberText& into, bool base) {
    const ds::PickedDescription row = ds::PickDescription(this, m_pDoc ? m_pDoc->GetDatabase() : nullptr,
                                                          docx::PrimaryUwi(m_pDoc), QStringLiteral("all"), title);
    if (row.result == CLookupTable::IdClearField)
        into = CNumberText();
    else if (row.result == IdOk)
        into = CNumberText((base ? row.base : row.top).GetValue(0.0), 2);
    else
        return false;
    return true;
}

bool CTransferSampleDescDlg::onCommand(int id, Notify code) {
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdRange:
    case IdPercent:
    case IdCore:
        // The members must be read in first, because FillList goes by them and not by the check
        // boxes.
        updateData(true);
        FillList();
        return true;
    case IdSelectAll:
        for (int i = 0; i < count(IdLines); ++i)
            setSel(IdLines, i, true);
        return true;
    case IdFromList:
        if (PickDepth(QStringLiteral("Sample / Core Description From"), m_From, false)) {
            setItemText(IdFrom, m_From.GetText());
            FillList();
        }
        return true;
    case IdToList:
        // To takes the base of the picked description, to match the test on BASE_DEPTH in
        // FillList; From takes the top.
        if (PickDepth(QStringLiteral("Sample / Core Description To"), m_To, true)) {
            setItemText(IdTo, m_To.GetText());
            FillList();
            // Setting the end of the range selects all lines found, while clearing it leaves the
            // rebuilt list unselected.
            if (!m_To.IsNull())
                for (int i = 0; i < count(IdLines); ++i)
                    setSel(IdLines, i, true);
        }
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CTransferSampleDescDlg::onOK() {
    // Emptied first, so the result holds only the lines chosen now. With nothing selected the
    // dialog still ends with OK and hands back an empty list.
    m_result.clear();
    const std::vector<int> chosen = selectedIndexes(IdLines);
    if (!chosen.empty()) {
        if (count(IdLines) > 1000)
            TaskModalMessageBox(this, QStringLiteral("Only 1000 descriptions Max.\n\nOnly the first 1000 will be transfered."),
                                QStringLiteral("Transfer Message"), mb::Ok | mb::IconInformation);
        // Takes over the text as shown in the list, up to 1000 lines: of 1200 chosen lines the
        // last 200 are left out.
        for (size_t i = 0; i < chosen.size() && i < 1000; ++i)
            m_result << stringAt(IdLines, chosen[i]);
    }
    Dialog::onOK();
}
