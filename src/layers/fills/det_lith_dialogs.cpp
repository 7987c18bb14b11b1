/*
 * Lists and edits a well's detailed lithology groups and, for one group, the depth intervals with
 * their cross-track scales. Both dialogs take their layout from a template built in code and leave
 * the walk through the records to their base class; they supply the filter, the sort order and the
 * exchange between fields and controls. The group dialog opens the scale dialog for its current
 * record, handing on the database, the well and the group ID. Other code reaches the groups
 * through the registered maker and the scales through RunDetLithScaleDialog.
 */
#include "layers/fills/det_lith_dialogs.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "forms/query_filter.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {
kv::DialogTemplate groupTemplate() {
    using D = CDetLithologyGroupDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("Group ID:"), 7, 30, 40, 8});
    c.push_back({D::IdGroup, Ctl::Edit, QString(), 50, 28, 110, 12});
    c.push_back({D::IdScales, Ctl::PushButton, QStringLiteral("Scales"), 166, 27, 40, 14});
    return {D::IDD, QStringLiteral("Detailed Lithology Group"), 214, 50, std::move(c)};
}

// One layout serves both log orientations; only the captions and the ids of the two scale boxes
// differ. On a horizontal log the box at x 50 reads Top and carries IdRight, while the one at x
// 116 reads Bottom and carries IdLeft. The exchange goes by id, so m_RIGHT_SCALE lands in the Top
// box there and in the Right box on a vertical log.
kv::DialogTemplate scaleTemplate(int id) {
    using D = CDetLithScaleDlg;
    const bool vertical = id == D::IddVertical;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({-1, Ctl::Static, QStringLiteral("(0 to 0 for entire log)"), 50, 24, 100, 8});
    c.push_back({-1, Ctl::Static, QStringLiteral("Interval:"), 7, 36, 40, 8});
    c.push_back({D::IdTop, Ctl::Edit, QString(), 50, 34, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("to"), 104, 36, 10, 8});
    c.push_back({D::IdBase, Ctl::Edit, QString(), 116, 34, 50, 12});
    // The first scale box is the track's top (horizontal) or left (vertical) end.
    c.push_back({-1, Ctl::Static, vertical ? QStringLiteral("Left") : QStringLiteral("Top"), 50, 52, 50, 8});
    c.push_back({vertical ? int(D::IdLeft) : int(D::IdRight), Ctl::Edit, QString(), 50, 62, 50, 12});
    c.push_back({-1, Ctl::Static, vertical ? QStringLiteral("Right") : QStringLiteral("Bottom"), 116, 52, 50, 8});
    c.push_back({vertical ? int(D::IdRight) : int(D::IdLeft), Ctl::Edit, QString(), 116, 62, 50, 12});
    c.push_back({D::IdBackupLabel, Ctl::Static, QStringLiteral("Backup Scale:"), 7, 82, 50, 8});
    c.push_back({D::IdBackup, Ctl::ComboBox, QString(), 60, 80, 80, 100, cs::DropList});
    return {id, QStringLiteral("Detailed Lithology Scale"), 214, 100, std::move(c)};
}
} // namespace

// ---- groups ----------------------------------------------------------------------------

CDetLithologyGroupDlg::CDetLithologyGroupDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : CWellRecordDialog(groupTemplate(), db, uwi, parent) {
    m_arrMandatoryIDs = {IdGroup};
}

void CDetLithologyGroupDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    ApplyFilter(f);
}

void CDetLithologyGroupDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("GROUP_ID");
}

void CDetLithologyGroupDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_FieldTextField(&dx, IdGroup, m_pSet->m_GROUP_ID, m_pSet);
    DDV_MandatoryField(&dx, m_pSet->m_GROUP_ID, m_pSet, !m_bQueryMode);
}

bool CDetLithologyGroupDlg::onInitDialog() {
    StartRecords(&CDetLithologyGroupSet::m_GROUP_ID);
    updateData(false);
    return true;
}

// The typed ID is brought into the record and checked first, so the scales open for what the edit
// box shows. A failed check or an empty ID ends the command here, as a scale row needs a group to
// belong to.
void CDetLithologyGroupDlg::OnScales() {
    if (!updateData(true) || m_pSet->m_GROUP_ID.isEmpty())
        return;
    kv::fills::RunDetLithScaleDialog(this, false, m_pSet->GetDatabase(), m_strUwi, m_pSet->m_GROUP_ID);
}

bool CDetLithologyGroupDlg::onCommand(int id, kv::Notify code) {
    if (id == IdScales && code == kv::Notify::Clicked) {
        OnScales();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

// ---- scales ----------------------------------------------------------------------------

CDetLithScaleDlg::CDetLithScaleDlg(int templateId, CDynaDatabase* db, const QString& uwi, const QString& group,
                                   QWidget* parent)
    : CWellRecordDialog(scaleTemplate(templateId), db, uwi, parent), m_strGroupId(group) {
    m_arrMandatoryIDs = {IdTop, IdBase, IdRight, IdLeft, IdBackupLabel};
}

// These texts are exchanged as they stand with m_BACKUP_SCALE_TYPE, so their wording is part of
// the stored data and not just a display matter.
QStringList CDetLithScaleDlg::BackupScales() {
    return {QString(),           QStringLiteral("straight shift"), QStringLiteral("x 2"),  QStringLiteral("x 3"),
            QStringLiteral("x 4"), QStringLiteral("x 5"),            QStringLiteral("x 10"), QStringLiteral("x 20"),
            QStringLiteral("x 50"), QStringLiteral("x 100")};
}

void CDetLithScaleDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    // The leading space and AND belong to the fragment, because it continues the UWI condition;
    // this piece must stay second.
    f.Text(QStringLiteral(" AND GROUP_ID = "), m_strGroupId);
    ApplyFilter(f);
}

void CDetLithScaleDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("TOP_DEPTH");
}

// Neither key has a control in this dialog, so both are filled from the same values the filter
// uses. Without them a new row would not belong to the group being shown.
bool CDetLithScaleDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroupId;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_pSet->SetFieldNull(&m_pSet->m_GROUP_ID, false);
    return true;
}

bool CDetLithScaleDlg::OnAddNew() {
    // A new interval starts as the whole log.
    m_pSet->m_TOP_DEPTH.SetValue(0.0);
    m_pSet->m_BASE_DEPTH.SetValue(0.0);
    // With the null marks cleared, 0 counts as an entered depth and not as a missing one.
    m_pSet->SetFieldNull(&m_pSet->m_TOP_DEPTH, false);
    m_pSet->SetFieldNull(&m_pSet->m_BASE_DEPTH, false);
    setFocusTo(IdTop);
    return true;
}

void CDetLithScaleDlg::doDataExchange(kv::DataExchange& dx) {
    CDetLithScaleSet& s = *m_pSet;
    // In query mode the boxes may stay blank, so the mandatory checks run only while a record is
    // being edited.
    const bool check = !m_bQueryMode;
    DDX_FieldNumberText(&dx, IdTop, s.m_TOP_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_TOP_DEPTH.GetText(), &s, check);
    DDX_FieldNumberText(&dx, IdBase, s.m_BASE_DEPTH, &s);
    DDV_MandatoryField(&dx, s.m_BASE_DEPTH.GetText(), &s, check);
    DDX_FieldNumberText(&dx, IdRight, s.m_RIGHT_SCALE, &s);
    DDV_MandatoryField(&dx, s.m_RIGHT_SCALE.GetText(), &s, check);
    DDX_FieldNumberText(&dx, IdLeft, s.m_LEFT_SCALE, &s);
    DDV_MandatoryField(&dx, s.m_LEFT_SCALE.GetText(), &s, check);
    DDX_FieldCBText(&dx, IdBackup, s.m_BACKUP_SCALE_TYPE, &s);
    DDV_MandatoryField(&dx, s.m_BACKUP_SCALE_TYPE, &s, check);
}

bool CDetLithScaleDlg::onInitDialog() {
    setWindowTitle(dialogTemplate().caption + QStringLiteral(" [") + m_strGroupId + QLatin1Char(']'));
    // The drop list has to be filled before updateData puts the record's text into it, since such
    // a list can only show an entry it holds.
    for (const QString& b : BackupScales())
        addString(IdBackup, b);
    StartRecords(&CDetLithScaleSet::m_GROUP_ID);
    updateData(false);
    return true;
}

namespace kv::fills {

bool RunDetLithScaleDialog(QWidget* parent, bool verticalLog, CDynaDatabase* db, const QString& uwi,
                           const QString& group) {
    CDetLithScaleDlg dlg(verticalLog ? CDetLithScaleDlg::IddVertical : CDetLithScaleDlg::IddHorizontal, db, uwi,
                         group, parent);
    dlg.doModal();
    // The answer comes from the save flags and not from how the dialog was closed, so a row saved
    // before a cancel still makes the caller reload.
    return dlg.m_bAdded || dlg.m_bChanged;
}

void InstallDetLithologyDialogs() {
    RegisterDialogMaker(dialogs::kDetLithology, [](DialogArgs& a) {
        CDetLithologyGroupDlg dlg(a.db, a.uwi, a.parent);
        return dlg.doModal();
    });
}

} // namespace kv::fills
