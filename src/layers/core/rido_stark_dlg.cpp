#include "layers/core/rido_stark_dlg.h"

#include "app/kelvane_doc.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_tool.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <memory>

using namespace kv;

namespace {
const QString kPositions = QStringLiteral("Dialog positions");

DialogTemplate ToolTemplate() {
    using D = CRidoStarkDlg;
    return {D::IDD,
            QStringLiteral("Rido Stark Intervals"),
            200,
            120,
            {
                {-1, Ctl::Static, QStringLiteral("ID"), 8, 10, 40, 10},
                {D::IdId, Ctl::Edit, {}, 55, 8, 80, 12},
                {-1, Ctl::Static, QStringLiteral("Top"), 8, 26, 40, 10},
                {D::IdTop, Ctl::Edit, {}, 55, 24, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Base"), 110, 26, 30, 10},
                {D::IdBase, Ctl::Edit, {}, 140, 24, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Description"), 8, 42, 45, 10},
                {D::IdDescription, Ctl::Edit, {}, 55, 40, 135, 12},
                {D::IdSnap, Ctl::CheckBox, QStringLiteral("Snap to Interval"), 8, 60, 80, 10},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 8, 80, 40, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 54, 80, 40, 14},
                {D::IdNew, Ctl::PushButton, QStringLiteral("New"), 100, 80, 40, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 150, 80, 40, 14, cs::Default},
            }};
}

CRidoStarkData* CopyOf(const CRidoStarkData& row, char status) {
    auto* copy = (new CRidoStarkData())->CopyFrom(row);
    copy->m_cStatus = status;
    return copy;
}

} // namespace

CRidoStarkDlg::CRidoStarkDlg(QWidget* parent) : Dialog(ToolTemplate(), parent) {
    setHelpTopic(QStringLiteral("::/Chapter Eight-Lithology Layers.htm#ac>Velmora Help"));
}

bool CRidoStarkDlg::onInitDialog() {
    FindIntervalAtDepth(m_dClickDepth);
    core::PlaceToolWindow(this, QStringLiteral("CRidoStarkDlg"));
    m_bSnap = profile().readInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), 0) != 0 ? 1 : 0;
    limitText(IdId, 30);
    limitText(IdDescription, 60);
    Dialog::onInitDialog();
    return true;
}

void CRidoStarkDlg::doDataExchange(DataExchange& dx) {
    dx.text(IdId, m_strId);
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    dx.text(IdDescription, m_strDescription);
    dx.check(IdSnap, m_bSnap);
}

void CRidoStarkDlg::ShowFields() {
    updateData(false);
}

bool CRidoStarkDlg::onCommand(int id, Notify code) {
    switch (id) {
    case IdSave: Save(); return true;
    case IdDelete: DeleteCurrent(); return true;
    case IdNew: New(); return true;
    case IdSnap:
        if (!updateData(true))
            return true;
        profile().writeInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), m_bSnap ? 1 : 0);
        return true;
    case kv::IdOk:
    case kv::IdCancel:
        core::StoreToolPosition(this, QStringLiteral("CRidoStarkDlg"));
        destroyWindow();
        return true;
    default: return Dialog::onCommand(id, code);
    }
}

void CRidoStarkDlg::onDestroy() {
    core::ReleaseToolSlot(m_pDoc, this, 47);
    Dialog::onDestroy();
}

CRidoStarkData* CRidoStarkDlg::FindIntervalAtDepth(double depth) {
    m_nCurrent = -1;
    if (!m_pBuffer)
        return nullptr;
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("<"), 1);
    CRidoStarkData* row = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    if (!row || depth > row->m_strBaseDepth.GetValue(0.0)) {
        m_pCurrent = nullptr;
        return nullptr;
    }
    m_dTop = row->m_strTopDepth.GetValue(0.0);
    m_dBase = row->m_strBaseDepth.GetValue(0.0);
    m_strId = row->m_strDsId;
    m_strDescription = row->m_strDscrip;
    ShowFields();
    m_pCurrent = row;
    m_nCurrent = i;
    return row;
}

void CRidoStarkDlg::SetDepthFromLayer(double depth, bool top) {
    if (!m_pCurrent || !m_pBuffer)
        return;
    const CRidoStarkData& cur = *m_pCurrent;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CRidoStarkData* r = m_pBuffer->RowAt(i);
        if (!r || (r->m_strBaseDepth.GetText() == cur.m_strBaseDepth.GetText() &&
                   r->m_strTopDepth.GetText() == cur.m_strTopDepth.GetText() && r->m_strDsId == cur.m_strDsId))
            continue;
        const double t = r->m_strTopDepth.GetValue(0.0), b = r->m_strBaseDepth.GetValue(0.0);
        if (top ? (t <= depth && depth < b) : (t < depth && depth <= b))
            return; // inside another interval: the end keeps its field value
    }
    (top ? m_dTop : m_dBase) = depth;
    ShowFields();
}

bool CRidoStarkDlg::DepthsRefused() {
    if (m_dTop < m_dBase)
        return false;
    ui().messageBox(QStringLiteral("Incorrect depths"), QStringLiteral("Error adding Rido Stark"),
                    mb::Ok | mb::IconError);
    return true;
}

bool CRidoStarkDlg::Add() {
    if (DepthsRefused() || !m_pBuffer)
        return false;
    auto* row = new CRidoStarkData();
    row->m_strUWI = m_strUwi;
    row->m_strDsId = m_strId;
    row->m_strTopDepth.SetValue(m_dTop);
    row->m_strBaseDepth.SetValue(m_dBase);
    row->m_strDscrip = m_strDescription;
    row->m_cStatus = CBufferDataObject::kAdded;
    return Commit(nullptr, row, QStringLiteral("Add Rido Stark"));
}

bool CRidoStarkDlg::Save() {
    if (!m_pBuffer)
        return false;
    if (m_nCurrent < 0 || m_nCurrent >= m_pBuffer->GetCount()) {
        if (!updateData(true))
            return false;
        return Add();
    }
    m_pCurrent = m_pBuffer->RowAt(m_nCurrent);
    if (!updateData(true) || DepthsRefused() || !m_pCurrent)
        return false;
    std::unique_ptr<CRidoStarkData> old(CopyOf(*m_pCurrent, CBufferDataObject::kUpdated));
    CRidoStarkData* row = CopyOf(*m_pCurrent, CBufferDataObject::kUpdated);
    row->m_strTopDepth.SetValue(m_dTop);
    row->m_strBaseDepth.SetValue(m_dBase);
    row->m_strDsId = m_strId;
    row->m_strDscrip = m_strDescription;
    return Commit(old.get(), row, QStringLiteral("Update Rido Stark"));
}

bool CRidoStarkDlg::Commit(CRidoStarkData* oldRow, CRidoStarkData* newRow, const QString& undo) {
    QString error;
    const double top = newRow ? newRow->m_strTopDepth.GetValue(0.0) : 0.0;
    const bool ok = m_pBuffer->CommitChange(oldRow, newRow, &error, undo);
    m_nCurrent = -1;
    m_pCurrent = nullptr;
    if (!ok) {
        delete newRow;
        core::ShowCommitError(error);
        return false;
    }
    core::RedrawDocument(m_pDoc);
    // The saved row itself becomes current (a search by its top would find
    // the interval above it), so that a following Save overwrites it.
    if (newRow)
        for (int i = 0; i < m_pBuffer->GetCount(); ++i)
            if (m_pBuffer->RowAt(i) == newRow) {
                m_pCurrent = newRow;
                m_nCurrent = i;
                m_dTop = top;
                m_dBase = newRow->m_strBaseDepth.GetValue(0.0);
                m_strId = newRow->m_strDsId;
                m_strDescription = newRow->m_strDscrip;
                ShowFields();
                break;
            }
    return true;
}

void CRidoStarkDlg::DeleteCurrent() {
    if (!m_pBuffer || m_nCurrent < 0 || m_nCurrent >= m_pBuffer->GetCount())
        return;
    const CRidoStarkData* row = m_pBuffer->RowAt(m_nCurrent);
    if (!row)
        return;
    const double top = row->m_strTopDepth.GetValue(0.0);
    std::unique_ptr<CRidoStarkData> old(CopyOf(*row, CBufferDataObject::kDeleted));
    if (Commit(old.get(), nullptr, QStringLiteral("Update Rido Stark")))
        FindIntervalAtDepth(top);
}

void CRidoStarkDlg::New() {
    m_strId = QStringLiteral("9999");
    m_dTop = 0.0;
    m_dBase = 0.0;
    m_strDescription = QStringLiteral("desc");
    ShowFields();
}
