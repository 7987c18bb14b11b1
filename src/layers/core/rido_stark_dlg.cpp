#include "layers/core/rido_stark_dlg.h"

#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/number_text.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_tool.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <memory>
#include <vector>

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
        // Stored as it is ticked: a setting, not typing to offer at Exit.
        FieldTaken(item(IdSnap));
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

namespace {
bool SameKey(const CRidoStarkData& a, const CRidoStarkData& b) {
    return a.m_strUWI == b.m_strUWI && a.m_strDsId == b.m_strDsId &&
           a.m_strTopDepth.GetValue(0.0) == b.m_strTopDepth.GetValue(0.0) &&
           a.m_strBaseDepth.GetValue(0.0) == b.m_strBaseDepth.GetValue(0.0);
}
} // namespace

int CRidoStarkDlg::RowAtDepth(double depth) {
    if (!m_pBuffer)
        return -1;
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("<"), 1);
    const CRidoStarkData* row = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    return row && depth <= row->m_strBaseDepth.GetValue(0.0) ? i : -1;
}

CRidoStarkData* CRidoStarkDlg::FindIntervalAtDepth(double depth) {
    const int i = RowAtDepth(depth);
    CRidoStarkData* row = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    if (!row) {
        m_current.reset();
        return nullptr;
    }
    MakeCurrent(*row);
    return row;
}

CRidoStarkDlg::Pick CRidoStarkDlg::SelectAtDepth(double depth, bool* asked) {
    if (asked)
        *asked = false;
    const int i = RowAtDepth(depth);
    const CRidoStarkData* row = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    // The interval shown already: what is typed for it stays, to be saved
    // with it (a drag from there stores it with the new depths).
    if (row && m_current && SameKey(*row, *m_current))
        return Pick::Interval;
    if (HoldsTyping(this)) {
        if (asked)
            *asked = true;
        if (!MayDropTyping())
            return Pick::Kept;
    }
    // A save may have read the rows again: the interval is found afresh.
    return FindIntervalAtDepth(depth) ? Pick::Interval : Pick::Nothing;
}

bool CRidoStarkDlg::MayDropTyping() {
    if (!HoldsTyping(this))
        return true;
    if (!OfferToSaveTypingIn(this, true))
        return false;
    // Saved (the fields show the stored row) or dropped: what was loaded.
    ShowLoaded();
    return true;
}

void CRidoStarkDlg::RememberLoaded() {
    m_loaded = {m_strId, m_strDescription, m_dTop, m_dBase};
}

void CRidoStarkDlg::ShowLoaded() {
    FormLoad load(this);
    m_strId = m_loaded.id;
    m_strDescription = m_loaded.description;
    m_dTop = m_loaded.top;
    m_dBase = m_loaded.base;
    ShowFields();
}

void CRidoStarkDlg::MakeCurrent(const CRidoStarkData& row) {
    // The tool fills its fields from the row: no typing of the user's.
    FormLoad load(this);
    m_current.reset(CopyOf(row, row.m_cStatus));
    m_dTop = row.m_strTopDepth.GetValue(0.0);
    m_dBase = row.m_strBaseDepth.GetValue(0.0);
    m_strId = row.m_strDsId;
    m_strDescription = row.m_strDscrip;
    RememberLoaded();
    ShowFields();
}

void CRidoStarkDlg::FindCurrentAgain() {
    if (!m_current)
        return;
    // Its middle: a search at its top would find the interval above it.
    const double at = (m_current->m_strTopDepth.GetValue(0.0) + m_current->m_strBaseDepth.GetValue(0.0)) / 2;
    if (FindIntervalAtDepth(at))
        return;
    FormLoad load(this);
    m_strId.clear();
    m_dTop = m_dBase = 0.0;
    m_strDescription.clear();
    RememberLoaded();
    ShowFields();
}

int CRidoStarkDlg::CurrentIndex() const {
    if (!m_current || !m_pBuffer)
        return -1;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i)
        if (const CRidoStarkData* r = m_pBuffer->RowAt(i); r && SameKey(*r, *m_current))
            return i;
    return -1;
}

void CRidoStarkDlg::SetDepthFromLayer(double depth, bool top) {
    if (!m_current || !m_pBuffer)
        return;
    // Every other interval loaded, found afresh: the current one by its key.
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CRidoStarkData* r = m_pBuffer->RowAt(i);
        if (!r || SameKey(*r, *m_current))
            continue;
        const double t = r->m_strTopDepth.GetValue(0.0), b = r->m_strBaseDepth.GetValue(0.0);
        if (top ? (t <= depth && depth < b) : (t < depth && depth <= b))
            return; // inside another interval: the end keeps its field value
    }
    // Only the dragged end changes: what is typed in the other fields stays,
    // to be saved with it.
    (top ? m_dTop : m_dBase) = depth;
    setItemText(top ? IdTop : IdBase, QString::number(depth, 'g', 15));
}

bool CRidoStarkDlg::DepthsRefused() {
    if (m_dTop < m_dBase)
        return false;
    ui().messageBox(QStringLiteral("Incorrect depths"), QStringLiteral("Error adding Rido Stark"),
                    mb::Ok | mb::IconError);
    return true;
}

bool CRidoStarkDlg::StoredAsRead(const QString& what) {
    std::vector<std::unique_ptr<CRidoStarkData>> stored;
    try {
        CRidoStarkDataSet rs(m_pBuffer->GetDatabase());
        rs.m_filter = m_pBuffer->StoredRowKey(m_current.get());
        rs.Open(CDynaRecordset::snapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto row = std::make_unique<CRidoStarkData>();
            row->CopyFromRecordset(rs);
            stored.push_back(std::move(row));
        }
        rs.Close();
    } catch (const DbError& e) {
        core::ShowCommitError(e.text());
        return false;
    }
    const QString name = CurrentName();
    const bool save = what == u"Save";
    if (stored.empty()) {
        // What the fields show stays; with no current interval a Save adds it.
        m_current.reset();
        ui().messageBox(QStringLiteral("Another user has deleted %1 or changed its ID or depths since you read it. "
                                       "Nothing is %2.")
                                .arg(name, save ? QStringLiteral("saved") : QStringLiteral("deleted")) +
                            (save ? QStringLiteral(" Save again to add the interval as the fields show it.") : QString()),
                        QStringLiteral("System Verification"), mb::Ok | mb::IconInformation);
        core::RedrawDocument(m_pDoc);
        return false;
    }
    const CRidoStarkData& now = *stored.front();
    if (now.m_strDscrip == m_current->m_strDscrip)
        return true;
    const QString question =
        QStringLiteral("Another user has changed %1 since you read it.\n\nStored now:\t%2\nYou read:\t%3\n\n"
                       "Yes: %4 it over their change. No keeps theirs; nothing is %5.")
            .arg(name, now.m_strDscrip, m_current->m_strDscrip, save ? QStringLiteral("save") : QStringLiteral("delete"),
                 save ? QStringLiteral("saved") : QStringLiteral("deleted"));
    if (ui().messageBox(question, QStringLiteral("System Verification"),
                        mb::YesNo | mb::IconQuestion | mb::DefButton2) == IdYes) {
        // Their row is the one replaced: undo brings it back.
        m_current->m_strDscrip = now.m_strDscrip;
        return true;
    }
    MakeCurrent(now);
    core::RedrawDocument(m_pDoc);
    return false;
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
    if (!m_current) {
        if (!updateData(true))
            return false;
        return Add();
    }
    if (!updateData(true) || DepthsRefused() || !StoredAsRead(QStringLiteral("Save")))
        return false;
    std::unique_ptr<CRidoStarkData> old(CopyOf(*m_current, CBufferDataObject::kUpdated));
    CRidoStarkData* row = CopyOf(*m_current, CBufferDataObject::kUpdated);
    row->m_strTopDepth.SetValue(m_dTop);
    row->m_strBaseDepth.SetValue(m_dBase);
    row->m_strDsId = m_strId;
    row->m_strDscrip = m_strDescription;
    return Commit(old.get(), row, QStringLiteral("Update Rido Stark"));
}

bool CRidoStarkDlg::Commit(CRidoStarkData* oldRow, CRidoStarkData* newRow, const QString& undo) {
    QString error;
    // The row as written, before the buffer owns it.
    std::unique_ptr<CRidoStarkData> saved(newRow ? CopyOf(*newRow, newRow->m_cStatus) : nullptr);
    const bool ok = m_pBuffer->CommitChange(oldRow, newRow, &error, undo);
    m_current.reset();
    if (!ok) {
        delete newRow;
        core::ShowCommitError(error);
        return false;
    }
    // The saved row itself becomes current (a search by its top would find
    // the interval above it), so that a following Save overwrites it.
    if (saved)
        MakeCurrent(*saved);
    core::RedrawDocument(m_pDoc);
    return true;
}

QString CRidoStarkDlg::CurrentName() const {
    if (!m_current)
        return {};
    return QStringLiteral("the Rido Stark interval %1 (%2 – %3)")
        .arg(m_current->m_strDsId, FormatFixed(m_current->m_strTopDepth.GetValue(0.0), 2),
             FormatFixed(m_current->m_strBaseDepth.GetValue(0.0), 2));
}

void CRidoStarkDlg::DeleteCurrent(bool ask) {
    if (!m_pBuffer || !m_current)
        return;
    if (ask && ui().messageBox(QStringLiteral("Delete %1?").arg(CurrentName()), QStringLiteral("Delete Rido Stark Interval"),
                        mb::YesNo | mb::IconQuestion | mb::DefButton2) != IdYes)
        return;
    if (!StoredAsRead(QStringLiteral("Delete")))
        return;
    const double top = m_current->m_strTopDepth.GetValue(0.0);
    std::unique_ptr<CRidoStarkData> old(CopyOf(*m_current, CBufferDataObject::kDeleted));
    // The undo step says what it takes back.
    if (!Commit(old.get(), nullptr, QStringLiteral("Delete Rido Stark")))
        return;
    // The deleted interval is no longer held: what the fields showed of it
    // (typed or not) is gone with it, so that no later Save or Exit question
    // writes it back.
    if (!FindIntervalAtDepth(top)) {
        FormLoad load(this);
        m_strId.clear();
        m_dTop = m_dBase = 0.0;
        m_strDescription.clear();
        RememberLoaded();
        ShowFields();
    }
    TypingTaken(this);
}

void CRidoStarkDlg::New() {
    // A new interval: the one shown stays as it is, and Save adds beside it.
    // The defaults put in are the tool's, not typing of the user's.
    FormLoad load(this);
    m_current.reset();
    m_strId = QStringLiteral("9999");
    m_dTop = 0.0;
    m_dBase = 0.0;
    m_strDescription = QStringLiteral("desc");
    RememberLoaded();
    ShowFields();
    setFocusTo(IdId);
}
