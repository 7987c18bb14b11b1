/*
 * Edits a well's casing strings, drilling schedule and abandonment plugs one record at a time, and
 * asks for the casing view scale. Each record dialog builds its controls from a template, starts
 * its records in onInitDialog and moves values between controls and record set in doDataExchange.
 * The same record fields serve as search criteria: BuildFilter turns those that are filled in into
 * conditions, and SetSortOrder decides which match comes first. The pick lists use this path too,
 * putting the chosen key into the record set through QueryWithKey.
 */
#include "forms/casing_dlgs.h"

#include "common/date_format.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"

#include <algorithm>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

kv::DialogTemplate casingTemplate() {
    using D = CCasingDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    // Puts a label 10 units high directly above its edit box: at y = 54 the box runs from 64 to 76
    // with the default height. Only captions that onInitDialog rewrites for the units need an id
    // of their own; the rest keep -1.
    auto field = [&](int id, const char* label, int x, int y, int w, int labelId = -1, unsigned style = 0, int h = 12) {
        c.push_back({labelId, Ctl::Static, QString::fromUtf8(label), x, y, w, 10});
        c.push_back({id, Ctl::Edit, {}, x, y + 10, w, h, style});
    };
    c.push_back({D::IdStringList, Ctl::PushButton, QStringLiteral("String #..."), 4, 24, 60, 12});
    c.push_back({D::IdId, Ctl::Edit, {}, 4, 38, 60, 12});
    c.push_back({D::IdTypeCaption, Ctl::Static, QStringLiteral("Type"), 70, 24, 80, 10});
    c.push_back({D::IdType, Ctl::ComboBox, {}, 70, 38, 100, 80, cs::Sort});
    field(D::IdHoleSize, "Hole Size (mm)", 4, 54, 70, D::IdHoleCaption);
    field(D::IdCasingSize, "Casing Size (mm)", 80, 54, 70, D::IdCasingCaption);
    field(D::IdJointTotal, "Total Joints", 156, 54, 60);
    field(D::IdJoints, "Joint Info: (# of Joints; Length (m); Size (mm); Weight (kg/m))", 4, 80, 250, D::IdJointsCaption,
          cs::Multiline, 30);
    // The two dates side by side within the dialog's width (it is 262 wide).
    field(D::IdLanded, "Landed at", 4, 124, 60);
    field(D::IdCasingDate, "Casing Date / Time", 70, 124, 90);
    field(D::IdPlugDownDate, "Plug Down Date / Time", 166, 124, 90);
    field(D::IdCement, "Cementing Details:", 4, 150, 250, -1, cs::Multiline, 24);
    field(D::IdRemark, "Remarks:", 4, 188, 250, -1, cs::Multiline, 24);
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 204, 226, 50, 14});
    return {D::IDD, QStringLiteral("Casing Strings"), 262, 246, std::move(c)};
}

const char* const kCasingTypes[] = {"Conductor", "Intermediate", "Liner", "Production", "Surface", "Tubing"};

} // namespace

CCasingDlg::CCasingDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent)
    : CWellRecordDialog(casingTemplate(), db, uwi, parent), m_strUnits(units) {
    m_arrMandatoryIDs = {IdId, IdTypeCaption};
}

// The well condition comes first and unconditionally, which is why the later ones can begin with
// AND. A null field adds no condition. Both numbers are lower bounds, so asking for string 3 also
// admits 4 and 5, and the sort by ID brings 3 to the front. A value that Number turns down leads
// to RefuseQuery.
void CCasingDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_ID.IsNull() && !f.Number(QStringLiteral(" AND ID >= "), m_pSet->m_ID, QStringLiteral("String #")))
        RefuseQuery();
    if (!m_pSet->m_LANDED_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND LANDED_DEPTH >= "), m_pSet->m_LANDED_DEPTH, QStringLiteral("Landed at")))
        RefuseQuery();
    ApplyFilter(f);
}

// BuildFilter's "at least" conditions rely on this order to make the lowest matching ID the first
// record.
void CCasingDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("ID"); }

// Runs in both directions. Each mandatory check follows the transfer of its own field so that it
// judges the value just read. The checks are off in query mode, where a blank field simply means
// no condition.
void CCasingDlg::doDataExchange(kv::DataExchange& dx) {
    CCasingStringSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdId, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID.m_strText, &s, !m_bQueryMode);
    DDX_FieldCBText(&dx, IdType, s.m_OBJ_TYPE, &s);
    DDV_MandatoryField(&dx, s.m_OBJ_TYPE, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdHoleSize, s.m_HOLE_SIZE, &s);
    DDX_FieldNumberText(&dx, IdCasingSize, s.m_CASING_SIZE, &s);
    DDX_FieldTextField(&dx, IdJoints, s.m_JOINTS, &s);
    DDX_FieldNumberText(&dx, IdJointTotal, s.m_JOINT_TOTAL, &s);
    DDX_FieldNumberText(&dx, IdLanded, s.m_LANDED_DEPTH, &s);
    DDX_FieldDateTime(&dx, IdCasingDate, s.m_CASING_DATE, &s);
    DDX_FieldDateTime(&dx, IdPlugDownDate, s.m_PLUG_DOWN_DATE, &s);
    DDX_FieldTextField(&dx, IdCement, s.m_CEMENT_REMARK, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CCasingDlg::onInitDialog() {
    resetContent(IdType);
    for (const char* t : kCasingTypes)
        addString(IdType, QString::fromLatin1(t));
    StartRecords(&CCasingStringSet::m_LANDED_DEPTH);
    limitText(IdType, 30);
    // Exactly "M" selects metric; any other value, a lower-case "m" included, gives the inch and
    // foot captions. Only the captions change here, the numbers are not converted.
    const bool metric = m_strUnits == QLatin1String("M");
    setItemText(IdHoleCaption, metric ? QStringLiteral("Hole Size (mm)") : QStringLiteral("Hole Size (in)"));
    setItemText(IdCasingCaption, metric ? QStringLiteral("Casing Size (mm)") : QStringLiteral("Casing Size (in)"));
    setItemText(IdJointsCaption, metric ? QStringLiteral("Joint Info: (# of Joints; Length (m); Size (mm); Weight (kg/m))")
                                        : QStringLiteral("Joint Info: (# of Joints; Length (ft); Size (in); Weight (lbs/ft))"));
    // Comes after the type list is filled and the records are started, so that the controls show
    // the loaded record.
    updateData(false);
    return true;
}

// A modal dialog leaves the base class to end it. A modeless one destroys its window first and
// then tells its owner; the object must still exist at that point, because onGone is one of its
// members. The callback is optional, and calling an empty std::function would throw.
void CCasingDlg::onCancel() {
    if (!m_bModeless) {
        CRecordDialog::onCancel();
        return;
    }
    destroyWindow();
    if (onGone)
        onGone();
}

// Drives the dialog's own query instead of searching separately. With strings 1, 2 and 3 landed at
// 300, 1200 and 2500, a depth of 1000 leaves 2 and 3 in the filter, and the sort by ID shows 2.
void CCasingDlg::SyncToDepth(const QString& depth) {
    // A query already being entered is closed first; otherwise the next toggle would leave query
    // mode instead of entering it.
    if (m_bQueryMode)
        ToggleQueryMode(false);
    // If query mode cannot be entered, the depth must not be written, since the box would then
    // belong to the current record.
    if (!ToggleQueryMode(false))
        return;
    setItemText(IdLanded, depth);
    ToggleQueryMode(true);
}

bool CCasingDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdStringList) {
        OnStringList();
        return true;
    }
    // Everything but this dialog's own button goes on to the base class.
    return CRecordDialog::onCommand(id, code);
}

void CCasingDlg::OnStringList() {
    // In query mode the fields hold search criteria, so the pick list does nothing then.
    if (m_bQueryMode)
        return;
    CRecCasingStringBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Casing String List")) != kv::IdOk)
        return;
    const CNumberText id = box.m_set.m_ID;
    // The filter asks for this ID or higher and sorts by ID, which makes the chosen string the
    // first match. The lambda refers to a local variable, so it must not be kept beyond this call.
    QueryWithKey([&] { m_pSet->m_ID = id; });
}

void SyncCasingDialog(QWidget* dialog, const QString& depth) {
    // A null pointer or a dialog of another class fails the cast and is ignored.
    if (auto* d = dynamic_cast<CCasingDlg*>(dialog))
        d->SyncToDepth(depth);
}

namespace {

// A modal prompt for one integer, whose value travels through m_nScale: the caller sets it before
// doModal and reads it after OK.
class CCasingViewScaleDlg : public kv::Dialog {
public:
    enum : int { IDD = 10323, IdScale = 11179 };
    explicit CCasingViewScaleDlg(QWidget* parent) : kv::Dialog(scaleTemplate(), parent) {}
    int m_nScale = 100;
    void doDataExchange(kv::DataExchange& dx) override {
        dx.text(IdScale, m_nScale);
        // The range check follows the transfer so that it tests the number just typed.
        dx.minMax(m_nScale, 10, 100);
    }

private:
    // Static because the base class needs the template before this object's own members exist.
    static kv::DialogTemplate scaleTemplate() {
        std::vector<kv::ControlEntry> c;
        c.push_back({-1, Ctl::Static, QStringLiteral("Scale (10-100):"), 7, 9, 60, 10});
        c.push_back({IdScale, Ctl::Edit, {}, 70, 7, 40, 12, cs::Number});
        c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 120, 7, 50, 14, cs::Default});
        c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 120, 24, 50, 14});
        return {IDD, QStringLiteral("Casing View Scale"), 176, 44, std::move(c)};
    }
};

} // namespace

// The scale is both input and output, so the pointer must not be null. It is written only after
// OK; on cancel the caller's value stays.
bool RunCasingViewScaleDialog(QWidget* parent, int* scale) {
    CCasingViewScaleDlg dlg(parent);
    dlg.m_nScale = *scale;
    if (dlg.doModal() != kv::IdOk)
        return false;
    *scale = dlg.m_nScale;
    return true;
}

// ---- drilling schedule ------------------------------------------------------------

namespace {

// The list entries that DISPLAY_FORMAT is matched against. Years have four letters here, in line
// with the expansion in OnRecordLoaded.
const char* const kDateFormats[] = {"MMM DD, YYYY", "MMM DD", "MM/DD/YYYY", "MM/DD", "DD"};

kv::DialogTemplate scheduleTemplate() {
    using D = CDrillingScheduleDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdDepthList, Ctl::PushButton, QStringLiteral("Depth..."), 4, 24, 60, 12});
    c.push_back({D::IdDepth, Ctl::Edit, {}, 70, 24, 80, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Date:"), 4, 42, 60, 10});
    c.push_back({D::IdDate, Ctl::Edit, {}, 70, 40, 80, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Display Format:"), 4, 58, 60, 10});
    c.push_back({D::IdFormat, Ctl::ComboBox, {}, 70, 56, 80, 80, cs::DropList});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 100, 76, 50, 14});
    // Wide enough for the record buttons' bar, Last whole.
    int width = 160;
    // The dialog's own controls end at 150 at most, giving 154 with the margin, so only a button
    // of the record bar can push the width beyond 160.
    for (const kv::ControlEntry& e : c)
        width = std::max(width, e.x + e.w + 4);
    return {D::IDD, QStringLiteral("Drilling Schedule"), width, 96, std::move(c)};
}

} // namespace

CDrillingScheduleDlg::CDrillingScheduleDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(scheduleTemplate(), db, uwi, parent) {
    m_arrMandatoryIDs = {IdDepth, IdDate, IdFormat};
}

// Depth is the only search criterion besides the well; a date or format entered in query mode adds
// no condition. The depth is a lower bound, and the sort by TOP_DEPTH puts the nearest row at or
// below it first.
void CDrillingScheduleDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_TOP_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_pSet->m_TOP_DEPTH, QStringLiteral("Depth")))
        RefuseQuery();
    ApplyFilter(f);
}

void CDrillingScheduleDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

bool CDrillingScheduleDlg::OnRecordLoaded() {
    // Two-digit years are shown (and kept) as four.
    const QString expanded = ExpandYearFormat(m_pSet->m_DISPLAY_FORMAT);
    if (expanded != m_pSet->m_DISPLAY_FORMAT) {
        m_pSet->m_DISPLAY_FORMAT = expanded;
        // The new format is marked dirty and the record changed, so merely loading such a row
        // counts as an edit. A format that needs no expansion leaves both marks alone.
        m_pSet->SetFieldDirty(&m_pSet->m_DISPLAY_FORMAT, true);
        m_bChanged = true;
    }
    return true;
}

void CDrillingScheduleDlg::doDataExchange(kv::DataExchange& dx) {
    CDrillingScheduleSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdDepth, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldDate(&dx, IdDate, s.m_DRILLING_DATE, &s);
    // Checks the edit control itself, whereas the depth and format checks look at the record
    // field.
    DDV_MandatoryEdit(&dx, IdDate, !m_bQueryMode);
    // The format goes through a local copy so that the old and new values can be compared. Only a
    // real change while saving marks the field dirty, and an empty choice is stored as null.
    QString format = s.m_DISPLAY_FORMAT;
    // An exact match matters because "MM/DD" is also the beginning of "MM/DD/YYYY", and "MMM DD"
    // of "MMM DD, YYYY".
    dx.comboTextExact(IdFormat, format);
    if (dx.saving() && format != s.m_DISPLAY_FORMAT) {
        s.m_DISPLAY_FORMAT = format;
        s.SetFieldDirty(&s.m_DISPLAY_FORMAT, true);
        s.SetFieldNull(&s.m_DISPLAY_FORMAT, format.isEmpty());
    }
    DDV_MandatoryField(&dx, s.m_DISPLAY_FORMAT, &s, !m_bQueryMode);
}

bool CDrillingScheduleDlg::onInitDialog() {
    resetContent(IdFormat);
    // The format box is a drop-down list, so its entries must be there before updateData(false)
    // selects the record's format.
    for (const char* f : kDateFormats)
        addString(IdFormat, QString::fromLatin1(f));
    StartRecords(&CDrillingScheduleSet::m_TOP_DEPTH);
    updateData(false);
    return true;
}

bool CDrillingScheduleDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdDepthList) {
        OnDepthList();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

void CDrillingScheduleDlg::OnDepthList() {
    if (m_bQueryMode)
        return;
    CRecDrillingScheduleBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    // A dialog opened to start a new row stays on it.
    if (RunLookupTable(box, this, QStringLiteral("Drilling Schedule List")) != kv::IdOk || m_nMode == 3)
        return;
    const CNumberText top = box.m_set.m_TOP_DEPTH;
    // TOP_DEPTH becomes the lower bound of the filter and also its sort key, so the chosen depth
    // comes up first.
    QueryWithKey([&] { m_pSet->m_TOP_DEPTH = top; });
}

// ---- abandonment plugs ------------------------------------------------------------

namespace {

kv::DialogTemplate plugTemplate() {
    using D = CAbandonmentPlugDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    // Labels are decoded as UTF-8 because "Volume (m³)" is not plain ASCII; read as Latin-1, the
    // raised 3 would become two characters.
    auto field = [&](int id, const char* label, int x, int y, int w, int labelId = -1, unsigned style = 0, int h = 12) {
        c.push_back({labelId, Ctl::Static, QString::fromUtf8(label), x, y, w, 10});
        c.push_back({id, Ctl::Edit, {}, x, y + 10, w, h, style});
    };
    c.push_back({D::IdPlugList, Ctl::PushButton, QStringLiteral("Plug #..."), 4, 24, 60, 12});
    c.push_back({D::IdId, Ctl::Edit, {}, 4, 38, 60, 12});
    field(D::IdTop, "Interval:", 70, 28, 60);
    field(D::IdBase, "to", 136, 28, 60);
    // The frame spans 54 to 124 and so encloses the cement fields, the lowest of which, the blend,
    // ends at 90 + 10 + 20 = 120.
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Cement"), 2, 54, 256, 70});
    field(D::IdAmount, "Amount (tonnes)", 6, 64, 70, D::IdAmountCaption);
    field(D::IdVolume, "Volume (m³)", 82, 64, 70, D::IdVolumeCaption);
    field(D::IdDensity, "Density (kg/m)", 158, 64, 90, D::IdDensityCaption);
    field(D::IdBlend, "Blend:", 6, 90, 240, -1, cs::Multiline, 20);
    field(D::IdPlugDown, "Plug Down Date Time:", 4, 128, 100);
    field(D::IdCompany, "Logging Company:", 110, 128, 70);
    field(D::IdRep, "Logging Rep:", 186, 128, 70);
    field(D::IdFelt, "Plug Felt:", 4, 154, 70);
    field(D::IdFeltDate, "Date Time:", 80, 154, 100);
    field(D::IdRemark, "Remarks:", 4, 180, 250, -1, cs::Multiline, 24);
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 204, 218, 50, 14});
    return {D::IDD, QStringLiteral("Abandonment Plug"), 262, 238, std::move(c)};
}

} // namespace

CAbandonmentPlugDlg::CAbandonmentPlugDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent)
    : CWellRecordDialog(plugTemplate(), db, uwi, parent), m_strUnits(units) {
    m_arrMandatoryIDs = {IdId, IdTop, IdBase};
}

// The plug ID is text and must match exactly, unlike the casing string's numeric lower bound. When
// a depth is given as well, both conditions must hold, so a plug with the right ID but a shallower
// top is not found.
void CAbandonmentPlugDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_pSet->m_ID.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_pSet->m_ID);
    if (!m_pSet->m_TOP_DEPTH.IsNull() &&
        !f.Number(QStringLiteral(" AND TOP_DEPTH >= "), m_pSet->m_TOP_DEPTH, QStringLiteral("Interval")))
        RefuseQuery();
    ApplyFilter(f);
}

// With only a depth given, the first match is the plug whose top is nearest at or below it.
void CAbandonmentPlugDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

// The ID and both ends of the interval are required outside query mode. The ID is a plain string
// and is checked directly; the depths are number fields, checked through their text.
void CAbandonmentPlugDlg::doDataExchange(kv::DataExchange& dx) {
    CAbandonmentPlugSet& s = *m_pSet;
    DDX_FieldTextField(&dx, IdId, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdAmount, s.m_CEMENT_AMOUNT, &s);
    DDX_FieldNumberText(&dx, IdVolume, s.m_CEMENT_VOLUME, &s);
    DDX_FieldNumberText(&dx, IdDensity, s.m_CEMENT_DENSITY, &s);
    DDX_FieldTextField(&dx, IdBlend, s.m_CEMENT_BLEND, &s);
    DDX_FieldDateTime(&dx, IdPlugDown, s.m_PLUG_DOWN_DATE, &s);
    DDX_FieldTextField(&dx, IdCompany, s.m_LOGGING_COMPANY, &s);
    DDX_FieldTextField(&dx, IdRep, s.m_LOGGING_REP, &s);
    DDX_FieldNumberText(&dx, IdFelt, s.m_PLUG_FELT_DEPTH, &s);
    DDX_FieldDateTime(&dx, IdFeltDate, s.m_PLUG_FELT_DATE, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
}

bool CAbandonmentPlugDlg::onInitDialog() {
    StartRecords(&CAbandonmentPlugSet::m_TOP_DEPTH);
    limitText(IdId, 10);
    // The same rule as in the casing dialog: anything but "M" shows the imperial captions, and the
    // stored numbers stay as they are.
    const bool metric = m_strUnits == QLatin1String("M");
    setItemText(IdAmountCaption, metric ? QStringLiteral("Amount (tonnes)") : QStringLiteral("Amount (tons)"));
    setItemText(IdVolumeCaption, metric ? QStringLiteral("Volume (m³)") : QStringLiteral("Volume (barrels)"));
    setItemText(IdDensityCaption, metric ? QStringLiteral("Density (kg/m)") : QStringLiteral("Density (lbs/barrel)"));
    updateData(false);
    return true;
}

bool CAbandonmentPlugDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdPlugList) {
        OnPlugList();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

void CAbandonmentPlugDlg::OnPlugList() {
    if (m_bQueryMode)
        return;
    CRecAbandonmentPlugBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    // A dialog opened to start a new row stays on it.
    if (RunLookupTable(box, this, QStringLiteral("Abandonment Plug List")) != kv::IdOk || m_nMode == 3)
        return;
    const QString id = box.m_set.m_ID;
    // Only the ID is supplied here, and BuildFilter compares it for equality, so the query is for
    // that plug and not for those after it.
    QueryWithKey([&] { m_pSet->m_ID = id; });
}
