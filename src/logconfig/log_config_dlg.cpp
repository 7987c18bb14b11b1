/*
 * Runs the record form for a project's log configurations and keeps their dependent rows in step.
 * onInitDialog fills the lists and sets the filter before the base dialog starts, and
 * doDataExchange moves values between the controls and m_set. The scale goes its own way:
 * ScaleText turns LOG_SCALE into m_strScale for display, and OnScaleChange writes a choice back. A
 * rename reaches the child rows through m_set.onRename, while a delete spans CanDelete,
 * OnRecordDeleted and a closing Abandon, so that children and configuration share one transaction.
 */
#include "logconfig/log_config_dlg.h"

#include "app/kelvane_doc.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/units.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logconfig/log_config_store.h"
#include "logconfig/log_track_dlg.h"
#include "schema/dictionary_sets.h"
#include "schema/project_sets.h"

#include <cmath>

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

namespace {

using D = CLogConfigDlg;

kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, "Name:", 4, 26, 40, 8});
    c.push_back({D::IdName, Ctl::Edit, "", 48, 24, 120, 12});
    c.push_back({-1, Ctl::Static, "Width", 176, 26, 30, 8});
    c.push_back({D::IdWidth, Ctl::Edit, "", 208, 24, 40, 12, cs::Disabled});
    c.push_back({-1, Ctl::Static, "Remarks:", 4, 42, 40, 8});
    c.push_back({D::IdRemark, Ctl::Edit, "", 48, 40, 200, 24, cs::Multiline});
    c.push_back({-1, Ctl::Static, "FG Color", 4, 72, 40, 8});
    c.push_back({D::IdFgColor, Ctl::ComboBox, "", 48, 70, 80, 80, cs::DropList});
    c.push_back({-1, Ctl::Static, "BG Color", 134, 72, 40, 8});
    c.push_back({D::IdBgColor, Ctl::ComboBox, "", 168, 70, 80, 80, cs::DropList});
    c.push_back({D::IdCurrentTrack, Ctl::PushButton, "Current Track...", 4, 88, 60, 12});
    c.push_back({D::IdActiveTrack, Ctl::Edit, "", 68, 88, 180, 12, cs::ReadOnly});
    c.push_back({D::IdSpacingGroup, Ctl::GroupBox, "Depth-Axis Spacings (1:240)", 4, 106, 246, 92});
    c.push_back({-1, Ctl::Static, "Type:", 10, 120, 40, 8});
    c.push_back({D::IdGridType, Ctl::ComboBox, "", 52, 118, 60, 40, cs::DropList | cs::Disabled});
    c.push_back({D::IdScaleLabel, Ctl::Static, "Scale: 1:", 120, 120, 40, 8});
    c.push_back({D::IdScale, Ctl::ComboBox, "", 162, 118, 60, 80, cs::Disabled});
    // A row holds the IDs of the spacing, line style and line width controls, then their y
    // position. The caption sits 2 units lower to line up with the edit text: 138 for Major, whose
    // fields are at 136.
    const int rows[3][4] = {{D::IdMajor, D::IdMajorStyle, D::IdMajorWidth, 136},
                            {D::IdMinor, D::IdMinorStyle, D::IdMinorWidth, 152},
                            {D::IdIncrement, D::IdIncStyle, D::IdIncWidth, 168}};
    const char* names[3] = {"Major:", "Minor:", "Increment:"};
    for (int i = 0; i < 3; ++i) {
        const int y = rows[i][3];
        c.push_back({-1, Ctl::Static, names[i], 10, y + 2, 40, 8});
        c.push_back({rows[i][0], Ctl::Edit, "", 52, y, 40, 12});
        c.push_back({rows[i][1], Ctl::ComboBox, "", 100, y, 60, 60, cs::DropList});
        c.push_back({rows[i][2], Ctl::Edit, "", 166, y, 30, 12});
    }
    c.push_back({-1, Ctl::Static, "Depth Increment", 4, 206, 60, 8});
    c.push_back({D::IdDepthInc, Ctl::Edit, "", 68, 204, 40, 12, cs::Disabled});
    c.push_back({-1, Ctl::Static, "Current Depth", 120, 206, 60, 8});
    c.push_back({D::IdCurrentDepth, Ctl::Edit, "", 184, 204, 60, 12, cs::ReadOnly | cs::Disabled});
    c.push_back({-1, Ctl::Static, "Header Length", 4, 222, 60, 8});
    c.push_back({D::IdHeaderLength, Ctl::Edit, "", 68, 220, 40, 12});
    c.push_back({D::IdHeaderDisplay, Ctl::CheckBox, "Display Header", 120, 220, 80, 12, cs::TriState});
    return {D::IDD, QStringLiteral("Log Configuration"), 254, 240, std::move(c)};
}

// A colour combo whose entries carry the colour number: no selection is NULL.
void exchangeColor(kv::DataExchange& dx, int id, CNumberText& value, CDynaRecordset* rs) {
    dx.prepareControl(id);
    kv::Dialog& dlg = dx.dialog();
    if (dx.loading()) {
        // Stays -1 for a NULL colour or a number the list lacks, which clears the selection
        // instead of leaving the previous record's colour on show.
        int found = -1;
        if (!value.IsNull())
            for (int i = 0; i < dlg.count(id); ++i)
                if (dlg.itemData(id, i).toInt() == int(value.GetValue(0))) {
                    found = i;
                    break;
                }
        dlg.setCurSel(id, found);
        return;
    }
    const int sel = dlg.curSel(id);
    if (sel < 0) {
        value.SetText(QString());
        rs->SetFieldNull(&value, true);
    } else {
        value.SetValue(dlg.itemData(id, sel).toInt());
    }
}

// A spacing field: also a double in 0.01 .. 1000 when the fields are taken.
void checkSpacing(kv::DataExchange& dx, int id, double& value, bool check) {
    // Query mode passes check as false, so search input is not held to the range and the double
    // keeps its earlier value.
    if (!dx.saving() || !check)
        return;
    dx.text(id, value);
    dx.minMax(value, 0.01, 1000.0);
}

// The blank entry is needed because a drop list takes no typing: choosing it is the way back to no
// style.
void fillStyles(kv::Dialog& dlg, int id) {
    dlg.resetContent(id);
    for (const char* s : {"", "Solid", "Dash", "Dot"})
        dlg.addString(id, QString::fromLatin1(s));
}

} // namespace

// m_pProjectSet is still null here, so the rename handler asks prjId() when it runs instead of
// capturing the ID now.
CLogConfigDlg::CLogConfigDlg(QWidget* parent) : CRecordDialog(makeTemplate(), parent) {
    m_arrMandatoryIDs = {IdName};
    m_bMetricStyleScales = KelvaneDocHost().UsesRatioScales();
    m_set.onRename = [this](CDynaDatabase& db, const QString& oldId, const QString& newId) {
        lc::RenameConfigurationChildren(db, prjId(), oldId, newId);
    };
}

// A delete still pending is rolled back, since the dialog does not own the connection and the
// transaction would stay open on it.
CLogConfigDlg::~CLogConfigDlg() {
    pendingDelete_.Abandon();
}

QString CLogConfigDlg::prjId() const {
    return m_pProjectSet ? m_pProjectSet->m_ID : QString();
}

// Decides the form of the scale, not the depth unit: a log with units "I" also counts as metric
// once ratio scales are switched on.
bool CLogConfigDlg::IsMetric() const {
    return m_strUnits == QLatin1String("M") || m_bMetricStyleScales;
}

QString CLogConfigDlg::ScaleText(const CNumberText& logScale, bool metric) {
    if (logScale.IsNull())
        return {};
    if (metric)
        return logScale.GetText();
    double stored = 0;
    if (!ParseDoubleText(logScale.GetText().trimmed(), stored))
        return {};
    const int ratio = int(std::lround(stored));
    if (ratio == 0)
        return {};
    // Ratio 240 gives 5.00; the loop takes the zeros and the next step the point, leaving 5. With
    // 50.00 the loop stops at the point, so the zero of 50 survives.
    QString text = QString::asprintf("%.2f", InchesFromScaleRatio(ratio));
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void CLogConfigDlg::BuildFilter() {
    CQueryFilter f;
    f.Raw(lc::ConfigFilter(prjId()));
    if (!m_strConfigId.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_strConfigId);
    // The ID narrows one build only; the next one covers all configurations of the project again.
    m_strConfigId.clear();
    ApplyFilter(f);
}

void CLogConfigDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("SEQ_NO");
}

// The form has no field for the project key, so it is filled in here; without it the PRJ_ID
// condition of BuildFilter would not find the new row.
bool CLogConfigDlg::PrepareNewRecord() {
    m_set.m_PRJ_ID = prjId();
    return true;
}

// Remembers the name as stored, because typing in the name field can change m_ID before a save or
// delete, and the child rows are still filed under the old name.
bool CLogConfigDlg::OnRecordLoaded() {
    m_set.m_strStoredId = m_set.m_ID;
    m_strScale = ScaleText(m_set.m_LOG_SCALE, IsMetric());
    setItemText(IdScale, m_strScale);
    return true;
}

// Deletes the child rows first, in a transaction left open for OnRecordDeleted to commit. If A was
// loaded and B typed over it, the children still belong to A, hence the stored name. False means a
// statement failed.
bool CLogConfigDlg::CanDelete() {
    const QString id = m_set.m_strStoredId.isEmpty() ? m_set.m_ID : m_set.m_strStoredId;
    return pendingDelete_.Begin(m_set.GetDatabase(), [&](CDynaDatabase& db) {
        lc::DeleteConfigurationChildren(db, prjId(), id);
    });
}

bool CLogConfigDlg::OnRecordDeleted() {
    pendingDelete_.Commit();
    return true;
}

void CLogConfigDlg::doDataExchange(kv::DataExchange& dx) {
    CLogConfigSet& s = m_set;
    // In query mode the fields hold search terms, so the name may stay empty and the spacings are
    // not checked.
    const bool check = !m_bQueryMode;
    DDX_FieldTextField(&dx, IdName, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, check);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    DDX_FieldNumberText(&dx, IdWidth, s.m_WORKSPACE_WIDTH, &s);
    exchangeColor(dx, IdFgColor, s.m_FG_COLOR, &s);
    exchangeColor(dx, IdBgColor, s.m_BG_COLOR, &s);
    DDX_FieldTextField(&dx, IdActiveTrack, s.m_ACTIVE_TRACK_ID, &s);
    DDX_FieldCBText(&dx, IdGridType, s.m_Y_GRID_TYPE, &s);
    DDX_FieldNumberText(&dx, IdMajor, s.m_Y_GRID_MAJOR, &s);
    checkSpacing(dx, IdMajor, m_dMajor, check);
    DDX_FieldNumberText(&dx, IdMinor, s.m_Y_GRID_MINOR, &s);
    checkSpacing(dx, IdMinor, m_dMinor, check);
    DDX_FieldNumberText(&dx, IdIncrement, s.m_Y_GRID_INC, &s);
    checkSpacing(dx, IdIncrement, m_dIncrement, check);
    DDX_FieldCBText(&dx, IdMajorStyle, s.m_GRID_MAJOR_L_STYLE, &s);
    DDX_FieldNumberText(&dx, IdMajorWidth, s.m_GRID_MAJOR_L_WIDTH, &s);
    DDX_FieldCBText(&dx, IdMinorStyle, s.m_GRID_MINOR_L_STYLE, &s);
    DDX_FieldNumberText(&dx, IdMinorWidth, s.m_GRID_MINOR_L_WIDTH, &s);
    DDX_FieldCBText(&dx, IdIncStyle, s.m_GRID_INC_L_STYLE, &s);
    DDX_FieldNumberText(&dx, IdIncWidth, s.m_GRID_INC_L_WIDTH, &s);
    DDX_FieldNumberText(&dx, IdDepthInc, s.m_LOG_INC, &s);
    DDX_FieldNumberText(&dx, IdCurrentDepth, s.m_LOG_DEPTH, &s);
    DDX_FieldNumberText(&dx, IdHeaderLength, s.m_HEADER_LENGTH, &s);
    DDX_FieldCheckText(&dx, IdHeaderDisplay, s.m_HEADER_DISPLAY, &s, QStringLiteral("N"), QStringLiteral("Y"),
                       QString());
    // The control is not bound to LOG_SCALE, as it shows a ratio or inches depending on IsMetric;
    // the prepared text is put back on each load.
    if (dx.loading())
        setItemText(IdScale, m_strScale);
}

bool CLogConfigDlg::onInitDialog() {
    CDynaDatabase* db = m_pDatabase;
    if (!db && m_pProjectSet)
        db = m_pProjectSet->GetDatabase();
    m_set.setConnection(db);
    m_set.ClearFields();
    resetContent(IdGridType);
    addString(IdGridType, QStringLiteral("Linear"));
    for (int id : {IdMajorStyle, IdMinorStyle, IdIncStyle})
        fillStyles(*this, id);
    // exchangeColor can select only a number already in the list, so both colour lists must be
    // filled before values are loaded into the controls.
    FillColorTypeCombo(db, *this, IdFgColor, ReadNameIdRows<CColorTypeSet>);
    FillColorTypeCombo(db, *this, IdBgColor, ReadNameIdRows<CColorTypeSet>);
    FillScaleList(IsMetric());
    BuildFilter();
    SetSortOrder();
    m_nOpenMode = 6;
    CRecordDialog::onInitDialog();
    updateData(false);
    return true;
}

// Metric entries are ratios and imperial ones are inches per 100 feet, so the lists run opposite
// ways: 1200 is the smallest drawing in the first, 0.25 in the second.
void CLogConfigDlg::FillScaleList(bool metric) {
    resetContent(IdScale);
    if (metric) {
        setItemText(IdSpacingGroup, QStringLiteral("Depth-Axis Spacings (1:240)"));
        setItemText(IdScaleLabel, QStringLiteral("Scale: 1:"));
        for (const char* s : {"36", "48", "96", "120", "200", "240", "480", "600", "1200"})
            addString(IdScale, QString::fromLatin1(s));
    } else {
        setItemText(IdSpacingGroup, QStringLiteral("Depth-Axis Spacings (5\")"));
        setItemText(IdScaleLabel, QStringLiteral("Scale:"));
        for (const char* s : {"0.25", "0.5", "1", "2", "5", "10", "15", "20", "25", "30", "40", "50"})
            addString(IdScale, QString::fromLatin1(s));
    }
}

void CLogConfigDlg::FillScaleListByUnits() {
    FillScaleList(m_strUnits == QLatin1String("M"));
    setItemText(IdScale, m_strScale);
}

void CLogConfigDlg::OnScaleChange() {
    // The other fields are taken into the record first; if that fails, the stored scale is left
    // alone.
    if (!updateData(true))
        return;
    const int sel = curSel(IdScale);
    const QString text = sel >= 0 ? stringAt(IdScale, sel) : itemText(IdScale);
    double value = 0;
    if (IsMetric()) {
        // A ratio is kept whole: 240.7 is cut to 240. Text that is not a number leaves LOG_SCALE
        // as it was.
        if (ParseDoubleText(text.trimmed(), value))
            m_set.m_LOG_SCALE.SetValue(std::trunc(value));
    } else {
        // Drops an inch mark and whatever follows it, so 5" is read as 5 and stored as ratio 240.
        // Zero and negative inches have no usable ratio and are not stored.
        const QString inches = text.section(QLatin1Char('"'), 0, 0).trimmed();
        if (ParseDoubleText(inches, value) && value > 0)
            m_set.m_LOG_SCALE.SetValue(ScaleRatioFromInches(value));
    }
    m_strScale = text;
}

void CLogConfigDlg::OnCurrentTrack() {
    if (m_bQueryMode || m_set.m_ID.isEmpty())
        return;
    CRecLogTrackBox box;
    box.m_set.setConnection(m_set.GetDatabase());
    box.m_strProjectID = m_set.m_PRJ_ID;
    box.m_strLogConfigID = m_set.m_ID;
    RunLookupTable(box, this, QStringLiteral("Log Track List"));
}

void CLogConfigDlg::OnSave() {
    SaveAndOfferExit(*this);
}

bool CLogConfigDlg::onCommand(int id, kv::Notify code) {
    if (id == IdScale && code == kv::Notify::SelChange) {
        OnScaleChange();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        if (id == IdCurrentTrack) {
            OnCurrentTrack();
            return true;
        }
        if (id == ID_FILE_SAVE) {
            OnSave();
            return true;
        }
        if (id == ID_RECORD_DELETE) {
            // The base class finishes its delete handling before Abandon is reached. After a
            // success Commit has already dropped the connection and Abandon does nothing;
            // otherwise it puts the child rows back.
            CRecordDialog::onCommand(id, code);
            pendingDelete_.Abandon(); // a delete the recordset refused
            return true;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
