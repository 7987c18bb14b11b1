/*
 * Lets the user browse, edit and create a well's digital curves and the depth intervals with their
 * scales. Both dialogs are record dialogs: the constructor takes a template, onInitDialog fills
 * the lists, sets filter and sort and only then lets the base class start, and doDataExchange
 * moves values between controls and the record set. The curve dialog opens the scale dialog on its
 * own connection, well and curve ID. Both note changes in m_bDataChanged, which the scale dialog's
 * opener passes on. Renaming a curve also moves the rows that other tables key by its name.
 */
#include "layers/curves/curve_dialogs.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/number_text.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/curves/add_curve.h"
#include "layers/curves/curve_scale.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// Starts from the shared record buttons and adds the curve's fields. The labels 10604 and 10605
// have ids because the constructor lists them as mandatory; labels with -1 are not addressed
// again.
kv::DialogTemplate curveTemplate() {
    using D = CKVCurveDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdNameList, Ctl::PushButton, QStringLiteral("Name..."), 4, 24, 50, 12});
    c.push_back({D::IdName, Ctl::Edit, QString(), 60, 24, 140, 12});
    c.push_back({10604, Ctl::Static, QStringLiteral("Units:"), 4, 42, 50, 8});
    c.push_back({D::IdUnits, Ctl::ComboBox, QString(), 60, 40, 80, 80, cs::Sort});
    c.push_back({10605, Ctl::Static, QStringLiteral("Depth Units:"), 4, 58, 50, 8});
    c.push_back({D::IdDepthUnits, Ctl::ComboBox, QString(), 60, 56, 80, 50, cs::DropList});
    c.push_back({-1, Ctl::Static, QStringLiteral("Null Value:"), 4, 74, 50, 8});
    c.push_back({D::IdNull, Ctl::Edit, QString(), 60, 72, 80, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Remark:"), 4, 90, 50, 8});
    c.push_back({D::IdRemark, Ctl::Edit, QString(), 60, 88, 140, 12});
    c.push_back({D::IdScale, Ctl::PushButton, QStringLiteral("Scale"), 60, 106, 50, 14});
    return {D::IDD, QStringLiteral("Digital Curve"), 216, 126, std::move(c)};
}

// Label 10607 has an id for the same reason: it stands for the backup scale in the mandatory list.
kv::DialogTemplate scaleTemplate() {
    using D = CKVCurveScaleDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdIntervalList, Ctl::PushButton, QStringLiteral("Depth Interval..."), 4, 24, 70, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("from"), 80, 26, 20, 8});
    c.push_back({D::IdFrom, Ctl::Edit, QString(), 100, 24, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("to"), 155, 26, 10, 8});
    c.push_back({D::IdTo, Ctl::Edit, QString(), 165, 24, 50, 12});
    c.push_back({D::IdLeft, Ctl::Edit, QString(), 100, 42, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Left / Bottom"), 100, 56, 50, 8});
    c.push_back({D::IdRight, Ctl::Edit, QString(), 165, 42, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Right / Top"), 165, 56, 50, 8});
    c.push_back({10607, Ctl::Static, QStringLiteral("Backup Scale:"), 4, 72, 60, 8});
    c.push_back({D::IdBackup, Ctl::ComboBox, QString(), 100, 70, 80, 100, cs::DropList});
    return {D::IDD, QStringLiteral(" Curve Scale"), 222, 92, std::move(c)};
}

// Built during static initialisation, so WirelineCurveUnits() runs before main and must not rely
// on globals of other source files.
const QStringList kUnits =
    QStringList{"ft/hr", "min/ft", "min/2ft", "m", "min/m", "min/0.2m", "min/0.25m", "%", "ppm", "units"} +
    kv::curves::WirelineCurveUnits();
// These texts are stored as they are shown. "x 1", with its blank, is also what CreateCurveRecord
// proposes for a well path, so a changed spelling would no longer match stored rows.
const QStringList kBackups = {"",    "straight shift", "scale cutoff", "x 1",  "x 2",  "x 3",
                              "x 4", "x 5",            "x 10",         "x 20", "x 50", "x 100"};

} // namespace

// ---- Digital Curve --------------------------------------------------------------------

CKVCurveDlg::CKVCurveDlg(QWidget* parent) : CRecordDialog(curveTemplate(), parent) {
    m_arrMandatoryIDs = {IdName, 10604, 10605};
    m_set.m_fetchLongBinaries = false; // moving from curve to curve never fetches the samples
}

// The well is a fixed condition. The curve ID is added only when one is set, so an empty ID lists
// all curves of the well.
void CKVCurveDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUWI);
    if (!m_set.m_ID.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_set.m_ID);
    ApplyFilter(f);
}

void CKVCurveDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("ID");
}

// The form has no field for the well, so a new record takes it from the dialog.
bool CKVCurveDlg::PrepareNewRecord() {
    m_set.m_UWI = m_strUWI;
    return true;
}

// Keeps the ID from before the user types, which OnRecordSaved needs to notice a rename.
bool CKVCurveDlg::OnEdit() {
    m_strEditedId = m_set.m_ID;
    return true;
}

// Left empty so that saving a new curve is not taken for a rename.
bool CKVCurveDlg::OnAddNew() {
    m_strEditedId.clear();
    return true;
}

// Moves the rows keyed by a curve's old name to the new one, table by table, within one well. It
// starts no transaction, and a DbError goes to the caller.
void CKVCurveDlg::CarryCurveRows(kv::DbConnection& db, const QString& uwi, const QString& from, const QString& to) {
    // Pairs each table with the column that holds the curve name; KV_WELL_CORE names that column
    // differently.
    static const char* const kKeyed[][2] = {
        {"KV_DIGITAL_CURVE_SCALE", "CURVE_ID"}, {"KV_DIGITAL_CURVE_DATA", "CURVE_ID"},
        {"KV_DIGITAL_CURVE_DIGIT", "CURVE_ID"}, {"KV_MULTICURVE_ARRAY", "CURVE_ID"},
        {"KV_WELL_CORE", "KV_DIGITAL_CURVE_ID"},
    };
    for (const auto& [table, column] : kKeyed)
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE UWI = ? AND %2 = ?")
                       .arg(QLatin1String(table), QLatin1String(column)),
                   {to, uwi, from});
}

// Detects a rename by comparing the saved ID with the one kept by OnEdit: "GR" saved as "GR1"
// carries the rows from GR to GR1. The curve itself is already saved by then, so a failure to
// carry them is reported as a warning and the method still returns true.
bool CKVCurveDlg::OnRecordSaved() {
    m_bDataChanged = true;
    const QString uwi = m_set.m_UWI.isEmpty() ? m_strUWI : m_set.m_UWI;
    if (!m_strEditedId.isEmpty() && m_strEditedId != m_set.m_ID && m_set.connection()) {
        try {
            CarryCurveRows(*m_set.connection(), uwi, m_strEditedId, m_set.m_ID);
        } catch (const kv::DbError& e) {
            kv::ui().messageBox(QStringLiteral("The curve was renamed, but the rows keyed by its old name %1 could not "
                                               "follow it:\n")
                                        .arg(m_strEditedId) +
                                    e.text(),
                                QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconWarning);
        }
    }
    // The saved name becomes the new starting point, so a second save does not carry the rows
    // again.
    m_strEditedId = m_set.m_ID;
    return true;
}

bool CKVCurveDlg::OnRecordDeleted() {
    m_bDataChanged = true;
    return true;
}

void CKVCurveDlg::UpdateExtraButtons() {
    setFocusTo(IdName);
}

// Each mandatory check follows the exchange of its own field, since it tests the member just
// filled. In query mode the checks are off, because a search may leave fields empty.
void CKVCurveDlg::doDataExchange(kv::DataExchange& dx) {
    const bool check = !m_bQueryMode;
    DDX_FieldTextField(&dx, IdName, m_set.m_ID, &m_set);
    DDV_MandatoryField(&dx, m_set.m_ID, &m_set, check);
    DDX_FieldCBText(&dx, IdUnits, m_set.m_UNITS, &m_set);
    DDV_MandatoryField(&dx, m_set.m_UNITS, &m_set, check);
    DDX_FieldCBText(&dx, IdDepthUnits, m_set.m_DEPTH_UNITS, &m_set);
    DDV_MandatoryField(&dx, m_set.m_DEPTH_UNITS, &m_set, check);
    DDX_FieldNumberText(&dx, IdNull, m_set.m_NULL_VALUE, &m_set);
    DDX_FieldTextField(&dx, IdRemark, m_set.m_REMARK, &m_set);
}

// The lists are filled before the base class starts and before updateData(false), so a stored unit
// finds its entry when the record is shown.
bool CKVCurveDlg::onInitDialog() {
    for (const QString& u : kUnits)
        addString(IdUnits, u);
    addString(IdDepthUnits, QStringLiteral("m"));
    addString(IdDepthUnits, QStringLiteral("ft"));
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // Tested once, for the record the dialog opens on.
    if (m_set.m_REMARK == QLatin1String("CORE"))
        enableItem(IdRemark, false);
    updateData(false);
    return true;
}

void CKVCurveDlg::OnCurveScale() {
    if (m_bQueryMode)
        return;
    // Scales are keyed by the curve's ID, so a curve not yet in the table is saved first. If that
    // fails, the scale dialog does not open.
    if (m_set.IsEOF() || m_set.m_ID.isEmpty()) {
        if (!SaveRecord())
            return;
    }
    CKVCurveScaleDlg dlg(this);
    dlg.m_set.setConnection(m_set.connection());
    dlg.m_strUWI = m_set.m_UWI.isEmpty() ? m_strUWI : m_set.m_UWI;
    dlg.m_strCurveId = m_set.m_ID;
    dlg.doModal();
    // A change of scales counts as a change of the curve for whoever opened this dialog.
    if (dlg.m_bDataChanged)
        m_bDataChanged = true;
}

bool CKVCurveDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdScale) {
        OnCurveScale();
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdNameList) {
        // The click is swallowed in query mode: true means handled, and no list opens.
        if (m_bQueryMode)
            return true;
        CRecKVCurveBox box;
        box.m_set.setConnection(m_set.GetDatabase());
        box.m_strUWI = m_strUWI;
        // A picked curve is found by querying for its name. In open mode 2 the list can be looked
        // at, but the pick has no effect.
        if (RunLookupTable(box, nullptr, QStringLiteral("Curve List")) == kv::IdOk && m_nOpenMode != 2)
            QueryPickedRow(*this, {{IdName, box.m_set.m_ID}});
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

// ---- Curve Scale ---------------------------------------------------------------------------

CKVCurveScaleDlg::CKVCurveScaleDlg(QWidget* parent) : CRecordDialog(scaleTemplate(), parent) {
    m_arrMandatoryIDs = {IdFrom, IdTo, IdLeft, IdRight, 10607};
}

// Well and curve are fixed conditions; top and bottom depth narrow the search only when they are
// set, so with both null all the curve's intervals are listed.
void CKVCurveScaleDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUWI);
    f.Text(QStringLiteral(" AND CURVE_ID = "), m_strCurveId);
    if (!m_set.m_TOP_DEPTH.IsNull())
        f.Number(QStringLiteral(" AND TOP_DEPTH = "), m_set.m_TOP_DEPTH, QStringLiteral("TOP_DEPTH"));
    if (!m_set.m_BOTTOM_DEPTH.IsNull())
        f.Number(QStringLiteral(" AND BOTTOM_DEPTH = "), m_set.m_BOTTOM_DEPTH, QStringLiteral("BOTTOM_DEPTH"));
    ApplyFilter(f);
}

void CKVCurveScaleDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("TOP_DEPTH");
}

// Neither key is on the form, so both come from the values the opener set.
bool CKVCurveScaleDlg::PrepareNewRecord() {
    m_set.m_UWI = m_strUWI;
    m_set.m_CURVE_ID = m_strCurveId;
    return true;
}

// Refuses equal ends such as 150 and 150, with a wording of its own for 0 and 0. A reversed scale
// from 150 to 0 passes. A missing end is not judged here but by the mandatory check.
bool CKVCurveScaleDlg::ValidateRecord() {
    // Equal ends leave no range to map values on. Checked only here, at save:
    // a check while typing refuses "10" at its first "1" after a left scale of 1.
    if (!m_set.m_LEFT_SCALE.IsNull() && !m_set.m_RIGHT_SCALE.IsNull() &&
        m_set.m_LEFT_SCALE.GetValue(0) == m_set.m_RIGHT_SCALE.GetValue(0)) {
        kv::ui().messageBox(m_set.m_LEFT_SCALE.GetValue(0) == 0
                                ? QStringLiteral("Digital Curve Scales cannot be 0 - 0, please enter a range of values")
                                : QStringLiteral("Digital Curve Scales cannot be equal, please enter a range of values"),
                            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        setFocusTo(IdRight);
        return false;
    }
    return true;
}

bool CKVCurveScaleDlg::OnRecordSaved() {
    m_bDataChanged = true;
    return true;
}

bool CKVCurveScaleDlg::OnRecordDeleted() {
    m_bDataChanged = true;
    return true;
}

// The numbers are checked by their text, so an entered 0 is not mistaken for an empty field.
void CKVCurveScaleDlg::doDataExchange(kv::DataExchange& dx) {
    const bool check = !m_bQueryMode;
    DDX_FieldNumberText(&dx, IdFrom, m_set.m_TOP_DEPTH, &m_set);
    DDV_MandatoryField(&dx, m_set.m_TOP_DEPTH.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdTo, m_set.m_BOTTOM_DEPTH, &m_set);
    DDV_MandatoryField(&dx, m_set.m_BOTTOM_DEPTH.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdLeft, m_set.m_LEFT_SCALE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_LEFT_SCALE.GetText(), &m_set, check);
    DDX_FieldNumberText(&dx, IdRight, m_set.m_RIGHT_SCALE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_RIGHT_SCALE.GetText(), &m_set, check);
    DDX_FieldCBText(&dx, IdBackup, m_set.m_BACKUP_SCALE_TYPE, &m_set);
    DDV_MandatoryField(&dx, m_set.m_BACKUP_SCALE_TYPE, &m_set, check);
}

bool CKVCurveScaleDlg::onInitDialog() {
    for (const QString& b : kBackups)
        addString(IdBackup, b);
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    // An opener may set its own caption; an empty one keeps the template's title.
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    updateData(false);
    return true;
}

bool CKVCurveScaleDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdIntervalList) {
        if (m_bQueryMode)
            return true;
        CRecCurveScaleBox box;
        box.m_set.setConnection(m_set.GetDatabase());
        box.m_strUWI = m_strUWI;
        box.m_strCurveID = m_strCurveId;
        // A curve can have several intervals, so the picked row is found again by its top and
        // bottom depth together.
        if (RunLookupTable(box, this, QStringLiteral("Curve Scale List")) == kv::IdOk && m_nOpenMode != 2)
            QueryPickedRow(*this, {{IdFrom, box.m_set.m_TOP_DEPTH.GetText()}, {IdTo, box.m_set.m_BOTTOM_DEPTH.GetText()}});
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}
