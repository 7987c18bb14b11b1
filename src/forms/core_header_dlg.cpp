/*
 * Lays out and runs the header form of one well, in a standard and an alternate format chosen by a
 * flag at construction. HeaderTemplate builds the control list, doDataExchange ties the controls
 * to the fields of m_pSet, and the record handling itself comes from CRecordDialog. m_pDatabase
 * and m_strUwi have to be set before onInitDialog, which uses them for the connection and the
 * filter. The read-only well values come from a separate CWellSet, read at the start and again
 * after the well dialog has run.
 */
#include "forms/core_header_dlg.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "forms/query_filter.h"
#include "forms/well_dlg.h"
#include "platform/interaction.h"
#include "schema/well_sets.h"

using namespace kv;

namespace {

DialogTemplate HeaderTemplate(bool alternate) {
    using D = CCoreHeaderDlg;
    std::vector<ControlEntry> c = RecordButtonBar();
    if (!alternate) {
        // Only Save and Del: the well's one header.
        for (ControlEntry& e : c)
            if (e.id != CRecordProtocol::ID_FILE_SAVE && e.id != CRecordProtocol::ID_RECORD_DELETE)
                e.style |= cs::Hidden;
    }
    // Places a label and its edit as a pair: the label starts at x, two units lower than the edit,
    // and the edit 64 units further right. At x 150 a default edit runs from 214 to 284, inside
    // the dialog's width of 296.
    auto field = [&](int id, const char* label, int x, int y, int w = 70, unsigned style = 0, int h = 12) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, y + 2, 60, 10});
        c.push_back({id, Ctl::Edit, {}, x + 64, y, w, h, style});
    };
    field(D::IdDate, "Date", 4, 24);
    field(D::IdLoggedBy, "Logged by", 150, 24);
    if (alternate) {
        field(D::IdTop, "Core Point", 4, 40);
        field(D::IdBase, "Total Depth", 150, 40);
        field(D::IdDepthRemark, "Depth Corrected Remark", 4, 56, 216, cs::Multiline, 24);
    } else {
        // The box's title above its fields, not over them.
        c.push_back({-1, Ctl::GroupBox, QStringLiteral("Interval"), 2, 36, 290, 42});
        field(D::IdTop, "Top Depth", 6, 46);
        field(D::IdBase, "Base Depth", 150, 46);
        field(D::IdDepthRemark, "Depth Corrected Remark", 6, 61, 216);
    }
    c.push_back({D::IdSlabbed, Ctl::CheckBox, QStringLiteral("Slabbed"), 4, 84, 60, 10});
    field(D::IdQuality, "Quality Remark", 70, 82, 140);
    field(D::IdRemarks, "Remarks", 4, 98, 216, cs::Multiline, 40);
    int y = 142;
    if (alternate) {
        c.push_back({-1, Ctl::GroupBox, QStringLiteral("Core Recovery (%)"), 2, y, 290, 20});
        field(D::IdTotalRecov, "Total:", 4, y + 6);
        field(D::IdCalcRecov, "Calculated:", 150, y + 6);
        field(D::IdCasing, "Csg. Depth", 4, y + 24);
        field(D::IdLaboratory, "Laboratory:", 150, y + 24);
        field(D::IdLease, "Lease #:", 4, y + 40);
        field(D::IdProject, "Project:", 150, y + 40);
        // The alternate block pushes the rest down: y goes from 142 to 200, which makes the dialog
        // 274 units high and not 216.
        y += 58;
    }
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Well Record Data"), 2, y, 290, 50});
    auto value = [&](int id, const char* label, int x, int yy) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), x, yy, 70, 10});
        c.push_back({id, Ctl::Static, QString(), x + 72, yy, 70, 10});
    };
    value(D::IdKb, "KB:", 6, y + 10);
    value(D::IdGround, "Ground Elev / Collar:", 150, y + 10);
    value(D::IdUtmEast, "UTM Easting:", 6, y + 22);
    value(D::IdUtmNorth, "UTM Northing:", 150, y + 22);
    value(D::IdHoleId, "Hole ID", 6, y + 34);
    c.push_back({D::IdEditWell, Ctl::PushButton, QStringLiteral("Edit Well"), 4, y + 54, 60, 14});
    // The alternate format's Exit carries IdOk and goes to the base class, while the standard one
    // carries IdExit, which onCommand turns into a cancel.
    if (alternate)
        c.push_back({IdOk, Ctl::PushButton, QStringLiteral("Exit"), 230, y + 54, 60, 14});
    else
        c.push_back({D::IdExit, Ctl::PushButton, QStringLiteral("Exit"), 230, y + 54, 60, 14, cs::Default});
    return {alternate ? int(CCoreHeaderDlgAlt::IDD) : int(D::IDD),
            alternate ? QStringLiteral("Core / Sample Header (Alternate)") : QStringLiteral("Core / Sample Header"), 296,
            y + 74, c};
}

} // namespace

CCoreHeaderDlg::CCoreHeaderDlg(QWidget* parent, bool alternate)
    : CRecordDialog(HeaderTemplate(alternate), parent), m_pSet(new CCoreHeaderSet), m_bAlternate(alternate) {
    m_nOpenMode = 5;
    m_nEditState = StateIdle;
}

CCoreHeaderDlg::~CCoreHeaderDlg() {
    if (m_pSet->IsOpen())
        m_pSet->Close();
    delete m_pSet;
}

void CCoreHeaderDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    ApplyFilter(f);
}

void CCoreHeaderDlg::SetSortOrder() { m_pSet->m_sort.clear(); }

bool CCoreHeaderDlg::OnAddNew() {
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    // The date is built from year, month and day without a time, and clearing the null flag lets
    // it count as filled in.
    m_pSet->m_CORE_DATE = DbTimestamp::fromDate(today.year, today.month, today.day);
    m_pSet->SetFieldNull(&m_pSet->m_CORE_DATE, false);
    return true;
}

// The form has no control for the UWI, so a new record gets it here; without it the filter of
// BuildFilter would not find the row again.
bool CCoreHeaderDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    return true;
}

void CCoreHeaderDlg::doDataExchange(DataExchange& dx) {
    CCoreHeaderSet& s = *m_pSet;
    // The spare text first: loading it after the date would blank the edit.
    dx.text(IdDate, m_strDateText);
    DDX_FieldDate(&dx, IdDate, s.m_CORE_DATE, &s);
    DDX_FieldTextField(&dx, IdLoggedBy, s.m_LOGGED_BY, &s);
    DDX_FieldTextField(&dx, IdDepthRemark, s.m_ON_DEPTH_REMARK, &s);
    DDX_FieldTextField(&dx, IdQuality, s.m_QA, &s);
    DDX_FieldTextField(&dx, IdRemarks, s.m_REMARKS, &s);
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    // The last argument turns the check off in query mode, so a query can leave the depths blank.
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldCheckText(&dx, IdSlabbed, s.m_SLABBED, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    // These controls exist in the alternate template alone, so their fields are exchanged there
    // alone.
    if (m_bAlternate) {
        DDX_FieldNumberText(&dx, IdTotalRecov, s.m_TOTAL_CORE_RECOV, &s);
        DDX_FieldNumberText(&dx, IdCalcRecov, s.m_CALC_CORE_RECOV, &s);
        DDX_FieldNumberText(&dx, IdCasing, s.m_CASING_DEPTH, &s);
        DDX_FieldTextField(&dx, IdLaboratory, s.m_LABORATORY, &s);
        DDX_FieldTextField(&dx, IdLease, s.m_WELL_LEASE, &s);
        DDX_FieldTextField(&dx, IdProject, s.m_PROJECT, &s);
    }
}

bool CCoreHeaderDlg::onInitDialog() {
    // Connection, filter and sort are set before the base class starts the dialog; the well data
    // follows afterwards because it is written into the controls.
    m_pSet->setConnection(m_pDatabase);
    m_pSet->ClearFields();
    m_arrMandatoryIDs = {IdTop, IdBase};
    BuildFilter();
    SetSortOrder();
    m_bPositionOnOpen = false;
    CRecordDialog::onInitDialog();
    CenterOnDesktop(this);
    FillWellData();
    return true;
}

void CCoreHeaderDlg::FillWellData() {
    CWellSet well(m_pDatabase);
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    well.m_filter = f.Sql();
    try {
        // For a well without a row the two elevations read n/a; after a database error the texts
        // stay as they were.
        if (!well.Open() || well.IsEOF()) {
            setItemText(IdKb, QStringLiteral("n/a"));
            setItemText(IdGround, QStringLiteral("n/a"));
            if (well.IsOpen())
                well.Close();
            return;
        }
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QString(), mb::Ok);
        return;
    }
    auto two = [](const CNumberText& v) { return CNumberText(v.GetValue(0.0), 2).GetText(); };
    setItemText(IdKb, two(well.m_KB_ELEV));
    setItemText(IdGround, two(well.m_GROUND_ELEV));
    setItemText(IdUtmEast, two(well.m_UTM_EAST));
    setItemText(IdUtmNorth, two(well.m_UTM_NORTH));
    setItemText(IdHoleId, QString(well.m_HOLE_ID).remove(QLatin1Char(',')));
    well.Close();
}

void CCoreHeaderDlg::RunWellDialog() {
    CWellDlg dlg(parentWidget());
    dlg.m_set.setConnection(m_pDatabase);
    dlg.m_set.m_UWI = m_strUwi;
    dlg.m_strUnits = m_strUnits;
    dlg.doModal();
}

bool CCoreHeaderDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked && id == IdEditWell) {
        // The values are read again however the well dialog was closed, as its result is not
        // passed back.
        RunWellDialog();
        FillWellData();
        return true;
    }
    if (code == Notify::Clicked && id == IdExit && !m_bAlternate) {
        onCancel();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}
