/*
 * Edits the track rows of one log configuration in a record form, and holds the save prompt shared
 * with the layer form. m_pConfigSet, set by the caller before the form opens, supplies the
 * connection and the parent key used in filters, new rows, renames and deletes. Fields pass
 * between controls and m_set through doDataExchange. A delete runs in steps: CanDelete removes the
 * child rows, the base class removes the track, and OnRecordDeleted commits.
 */
#include "logconfig/log_track_dlg.h"

#include "common/field_exchange.h"
#include "common/message_box.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "logconfig/log_config_store.h"
#include "schema/dictionary_sets.h"

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

namespace {

using D = CLogTrackDlg;

kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, "Name:", 4, 26, 50, 8});
    c.push_back({D::IdName, Ctl::Edit, "", 58, 24, 120, 12});
    c.push_back({-1, Ctl::Static, "Sequence:", 4, 42, 50, 8});
    // Sequence, width and the active layer are shown for information and cannot be typed into on
    // this form.
    c.push_back({D::IdSequence, Ctl::Edit, "", 58, 40, 30, 12, cs::ReadOnly | cs::Disabled});
    c.push_back({-1, Ctl::Static, "Width:", 96, 42, 30, 8});
    c.push_back({D::IdWidth, Ctl::Edit, "", 128, 40, 40, 12, cs::ReadOnly | cs::Disabled});
    c.push_back({-1, Ctl::Static, "Depth Offset:", 4, 58, 50, 8});
    c.push_back({D::IdDepthOffset, Ctl::Edit, "", 58, 56, 50, 12});
    c.push_back({-1, Ctl::Static, "Remarks:", 4, 74, 50, 8});
    c.push_back({D::IdRemark, Ctl::Edit, "", 58, 72, 180, 24, cs::Multiline});
    c.push_back({D::IdCurrentLayer, Ctl::PushButton, "Current Layer...", 4, 102, 60, 12});
    c.push_back({D::IdActiveLayer, Ctl::Edit, "", 68, 102, 170, 12, cs::ReadOnly | cs::Disabled});
    c.push_back({-1, Ctl::Static, "Heading:", 4, 120, 50, 8});
    c.push_back({D::IdHeading1, Ctl::Edit, "", 58, 118, 180, 12});
    c.push_back({D::IdHeading2, Ctl::Edit, "", 58, 132, 180, 12});
    c.push_back({D::IdHeading3, Ctl::Edit, "", 58, 146, 180, 12});
    c.push_back({-1, Ctl::GroupBox, "Borders", 4, 162, 234, 26});
    c.push_back({D::IdLeftBorder, Ctl::CheckBox, "Left / Bottom", 10, 172, 70, 10, cs::TriState});
    c.push_back({D::IdRightBorder, Ctl::CheckBox, "Right / Top", 84, 172, 70, 10, cs::TriState});
    c.push_back({D::IdHeaderBorder, Ctl::CheckBox, "Header Border", 158, 172, 70, 10, cs::TriState});
    c.push_back({-1, Ctl::Static, "Foreground Color:", 4, 196, 60, 8});
    c.push_back({D::IdFgColor, Ctl::ComboBox, "", 68, 194, 80, 80, cs::DropList});
    c.push_back({-1, Ctl::Static, "Background Color:", 4, 212, 60, 8});
    c.push_back({D::IdBgColor, Ctl::ComboBox, "", 68, 210, 80, 80, cs::DropList});
    return {D::IDD, QStringLiteral("Track Configuration"), 244, 230, std::move(c)};
}

} // namespace

// A save that fails or is refused ends here with the form still open and no success message. Yes
// sends the form a Cancel command instead of destroying it, so closing takes the form's usual
// path.
void SaveAndOfferExit(CRecordDialog& dlg) {
    if (!dlg.SaveRecord())
        return;
    if (TaskModalMessageBox(nullptr, QStringLiteral("Record saved successfully. Do you wish to exit?"),
                            QStringLiteral("System Message"),
                            kv::mb::YesNo | kv::mb::IconInformation) == kv::IdYes)
        dlg.sendCommand(kv::IdCancel);
}

// The hook asks for the parent keys when a rename happens, since m_pConfigSet is still null during
// construction.
CLogTrackDlg::CLogTrackDlg(QWidget* parent) : CRecordDialog(makeTemplate(), parent) {
    m_arrMandatoryIDs = {IdName};
    m_set.onRename = [this](CDynaDatabase& db, const QString& oldId, const QString& newId) {
        lc::RenameTrackChildren(db, prjId(), configId(), oldId, newId);
    };
}

CLogTrackDlg::~CLogTrackDlg() {
    pendingDelete_.Abandon();
}

// Empty text when no configuration is set, as with configId, so callers need no null check of
// their own.
QString CLogTrackDlg::prjId() const {
    return m_pConfigSet ? m_pConfigSet->m_PRJ_ID : QString();
}

QString CLogTrackDlg::configId() const {
    return m_pConfigSet ? m_pConfigSet->m_ID : QString();
}

// Shows the configuration's tracks, or just the asked one. The asked ID is emptied first, so a
// later call brings back the full list.
void CLogTrackDlg::BuildFilter() {
    CQueryFilter f;
    f.Raw(lc::TrackFilter(prjId(), configId()));
    if (!m_strTrackId.isEmpty())
        f.Text(QStringLiteral(" AND ID = "), m_strTrackId);
    m_strTrackId.clear();
    ApplyFilter(f);
}

void CLogTrackDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("SEQ_NO");
}

// These two key columns have no control on the form, so a new track gets them from the
// configuration.
bool CLogTrackDlg::PrepareNewRecord() {
    m_set.m_PRJ_ID = prjId();
    m_set.m_LOG_CONFIG_ID = configId();
    return true;
}

// Keeps the ID as the database has it; m_ID may be edited before the next save or delete.
bool CLogTrackDlg::OnRecordLoaded() {
    m_set.m_strStoredId = m_set.m_ID;
    return true;
}

// Removes layers and display rows under the stored ID, since a name typed but not saved would
// match none of them. The outcome is handed back to the base class as the answer to whether the
// track may be deleted.
bool CLogTrackDlg::CanDelete() {
    const QString id = m_set.m_strStoredId.isEmpty() ? m_set.m_ID : m_set.m_strStoredId;
    return pendingDelete_.Begin(m_set.GetDatabase(), [&](CDynaDatabase& db) {
        lc::DeleteTrackChildren(db, prjId(), configId(), id);
    });
}

// Makes the child deletions final only now that the track row itself has gone.
bool CLogTrackDlg::OnRecordDeleted() {
    pendingDelete_.Commit();
    return true;
}

void CLogTrackDlg::doDataExchange(kv::DataExchange& dx) {
    CLogTrackSet& s = m_set;
    const bool check = !m_bQueryMode;
    DDX_FieldTextField(&dx, IdName, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, check);
    DDX_FieldNumberText(&dx, IdSequence, s.m_SEQ_NO, &s);
    DDX_FieldNumberText(&dx, IdWidth, s.m_WIDTH, &s);
    DDX_FieldNumberText(&dx, IdDepthOffset, s.m_DEPTH_OFFSET, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    DDX_FieldTextField(&dx, IdActiveLayer, s.m_ACTIVE_LAYER_ID, &s);
    DDX_FieldTextField(&dx, IdHeading1, s.m_HEADER_LINE_1, &s);
    DDX_FieldTextField(&dx, IdHeading2, s.m_HEADER_LINE_2, &s);
    DDX_FieldTextField(&dx, IdHeading3, s.m_HEADER_LINE_3, &s);
    // The border boxes have three states, matched by three texts: "N", "Y" and empty for a border
    // that has no setting.
    const QString n = QStringLiteral("N"), y = QStringLiteral("Y");
    DDX_FieldCheckText(&dx, IdLeftBorder, s.m_LEFT_BORDER, &s, n, y, QString());
    DDX_FieldCheckText(&dx, IdRightBorder, s.m_RIGHT_BORDER, &s, n, y, QString());
    DDX_FieldCheckText(&dx, IdHeaderBorder, s.m_SHOW_HEADER_BORDER, &s, n, y, QString());
}

// Connects the recordset and fills the colour lists before the base class starts, then pushes the
// current record to the controls.
bool CLogTrackDlg::onInitDialog() {
    CDynaDatabase* db = m_pConfigSet ? m_pConfigSet->GetDatabase() : nullptr;
    m_set.setConnection(db);
    m_set.ClearFields();
    FillColorTypeCombo(db, *this, IdFgColor, ReadNameIdRows<CColorTypeSet>);
    FillColorTypeCombo(db, *this, IdBgColor, ReadNameIdRows<CColorTypeSet>);
    BuildFilter();
    SetSortOrder();
    // Edits the asked track with New and Del at hand (the edit-only mode
    // greys them, leaving no way to make a track here).
    m_nOpenMode = 5;
    CRecordDialog::onInitDialog();
    updateData(false);
    return true;
}

// Lists the layers of the track on show. The list is keyed by the track's ID, so there is nothing
// to list in query mode or while the track has no name.
void CLogTrackDlg::OnCurrentLayer() {
    if (m_bQueryMode || m_set.m_ID.isEmpty())
        return;
    CRecLogLayerBox box;
    box.m_set.setConnection(m_set.GetDatabase());
    box.m_strProjectID = m_set.m_PRJ_ID;
    box.m_strLogConfigID = m_set.m_LOG_CONFIG_ID;
    box.m_strTrackID = m_set.m_ID;
    RunLookupTable(box, this, QStringLiteral("Layer List"));
}

bool CLogTrackDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == IdCurrentLayer) {
            OnCurrentLayer();
            return true;
        }
        if (id == ID_FILE_SAVE) {
            SaveAndOfferExit(*this);
            return true;
        }
        // Lets the base class run the whole delete first. Abandon then closes one that CanDelete
        // began but OnRecordDeleted did not commit, so that it does not stay open while the form
        // is still in use.
        if (id == ID_RECORD_DELETE) {
            CRecordDialog::onCommand(id, code);
            pendingDelete_.Abandon();
            return true;
        }
    }
    return CRecordDialog::onCommand(id, code);
}
