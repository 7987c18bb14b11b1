/*
 * Edits one core point test at a time through a single depth field. m_current, a copy of the
 * stored test, decides what Save does: with a copy held it moves that test to the typed depth,
 * without one it adds a new test. Writes go through the buffer's CommitChange as an old and a new
 * row, with null for the old row when adding and for the new row when deleting. The owner must
 * fill in the buffer, document, layer id and well before these actions are used.
 */
#include "layers/core/core_point_test_dlg.h"

#include "app/log_windows.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "data/core_test_buffer.h"
#include "layers/core/core_test_common.h"
#include "layers/core/core_tool.h"
#include "platform/interaction.h"

#include <QLineEdit>

#include <memory>

using namespace kv;

namespace {
DialogTemplate ToolTemplate() {
    using D = CCorePointTestDlg;
    return {D::IDD,
            QStringLiteral("Core Point Test"),
            180,
            60,
            {
                {-1, Ctl::Static, QStringLiteral("Depth"), 8, 10, 30, 10},
                {D::IdDepth, Ctl::Edit, {}, 45, 8, 60, 12},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 8, 32, 38, 14, cs::Default},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 50, 32, 38, 14},
                {D::IdNew, Ctl::PushButton, QStringLiteral("New"), 92, 32, 38, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 134, 32, 38, 14},
            }};
}

} // namespace

CCorePointTestDlg::CCorePointTestDlg(QWidget* parent) : Dialog(ToolTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ab"));
}

bool CCorePointTestDlg::onInitDialog() {
    RestoreDialogPosition(this, IDD);
    return Dialog::onInitDialog();
}

void CCorePointTestDlg::doDataExchange(DataExchange& dx) {
    dx.text(IdDepth, m_dDepth);
}

bool CCorePointTestDlg::onCommand(int id, Notify code) {
    // The buttons act when clicked, not when they take the focus.
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdSave: Save(); return true;
    case IdDelete: Delete(); return true;
    case IdNew: New(); return true;
    case kv::IdOk:
    case kv::IdCancel:
        // What was typed and not saved is offered first; Cancel keeps the tool.
        if (!kv::MayExitWithTyping(this))
            return true;
        SaveDialogPosition(this, IDD);
        destroyWindow();
        return true;
    default: return Dialog::onCommand(id, code);
    }
}

void CCorePointTestDlg::onDestroy() {
    // 48 is CCorePointTestView::kToolKind, the kind under which the view registers this dialog;
    // the two must stay equal.
    core::ReleaseToolSlot(m_pDoc, this, 48);
    Dialog::onDestroy();
}

// The returned row belongs to the buffer and is good only until the buffer reads again; m_current
// keeps its own copy. When nothing is found m_current is emptied, so the next Save adds a test.
// The depth field is left for the caller to set, as Delete does.
const CCoreTestData* CCorePointTestDlg::SelectPointTestAt(double depth) {
    const int i = m_pBuffer ? m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1) : -1;
    const CCoreTestData* t = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    m_current.reset(t ? core::CopyOfTest(*t, t->m_cStatus) : nullptr);
    return t;
}

// updateData(false) writes to the field, so OpenTool calls create() before this. A null test
// leaves the previous one current.
void CCorePointTestDlg::ShowPointTest(const CCoreTestData* test) {
    if (!test)
        return;
    m_dDepth = test->m_strTopDepth.GetValue(0.0);
    updateData(false);
    m_current.reset(core::CopyOfTest(*test, test->m_cStatus));
}

void CCorePointTestDlg::ForgetCurrent() {
    m_current.reset();
}

void CCorePointTestDlg::FindCurrentAgain() {
    if (!m_current || !m_pBuffer)
        return;
    const double depth = m_current->m_strTopDepth.GetValue(0.0);
    // Emptied before the search: if no row lies at that depth, Save then adds a test instead of
    // writing under a number that is gone. Of two tests at one depth the first in the buffer is
    // taken.
    m_current.reset();
    for (int i = 0; i < m_pBuffer->GetCount(); ++i)
        if (const CCoreTestData* t = m_pBuffer->RowAt(i); t && DoubleEqual(t->m_strTopDepth.GetValue(0.0), depth)) {
            m_current.reset(core::CopyOfTest(*t, t->m_cStatus));
            return;
        }
}

void CCorePointTestDlg::New() {
    m_dDepth = 0.0;
    updateData(false);
    setFocusTo(IdDepth);
    if (auto* edit = qobject_cast<QLineEdit*>(item(IdDepth)))
        edit->selectAll();
    m_current.reset();
}

bool CCorePointTestDlg::Save() {
    if (!updateData(true) || !m_pBuffer)
        return false;
    QString error;
    if (m_current) {
        // An unchanged depth counts as saved, without a write or a redraw.
        if (m_current->m_strTopDepth.GetValue(0.0) == m_dDepth)
            return true;
        // Three copies with different owners: `old` stays here, `copy` passes to the buffer if the
        // commit succeeds and is deleted here if it fails, and `shown` is made beforehand because
        // `copy` is no longer ours afterwards.
        std::unique_ptr<CCoreTestData> old(core::CopyOfTest(*m_current, CBufferDataObject::kUpdated));
        auto* copy = core::CopyOfTest(*m_current, CBufferDataObject::kUpdated);
        copy->m_strTopDepth.SetValue(m_dDepth);
        std::unique_ptr<CCoreTestData> shown(core::CopyOfTest(*copy, CBufferDataObject::kUpdated));
        const bool ok = m_pBuffer->CommitChange(old.get(), copy, &error, QStringLiteral("Update Core Point Test"));
        if (ok) {
            m_current = std::move(shown);
        } else {
            delete copy;
            m_current.reset();
            core::ShowCommitError(error);
        }
        core::RedrawDocument(m_pDoc);
        return ok;
    }
    const int next = core::NextStoredTestId(m_pBuffer->GetDatabase(), m_strUwi, m_strLayerId, true, &error);
    if (next < 0) {
        core::ShowCommitError(error);
        return false;
    }
    auto* row = new CCoreTestData();
    row->m_strTopDepth.SetValue(m_dDepth);
    row->m_strSinglePoint = QStringLiteral("y");
    row->m_strTestId.SetValue(next);
    row->m_strTestType = m_strLayerId;
    row->m_strUWI = m_strUwi;
    row->m_cStatus = CBufferDataObject::kAdded;
    std::unique_ptr<CCoreTestData> shown(core::CopyOfTest(*row, CBufferDataObject::kAdded));
    if (!m_pBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Add Core Point Test"))) {
        delete row;
        core::ShowCommitError(error);
        return false;
    }
    // The added test becomes the current one: after saving 1200, typing 1210 and saving again
    // moves that same test.
    m_current = std::move(shown);
    core::RedrawDocument(m_pDoc);
    return true;
}

// The test shown goes, and only it; a new test not saved yet deletes nothing.
bool CCorePointTestDlg::Delete() {
    if (!updateData(true) || !m_pBuffer || !m_current)
        return false;
    // Taken before m_current is emptied, since the search for the test to show next starts from
    // this depth.
    const double depth = m_current->m_strTopDepth.GetValue(0.0);
    std::unique_ptr<CCoreTestData> old(core::CopyOfTest(*m_current, CBufferDataObject::kDeleted));
    m_current.reset();
    QString error;
    const bool ok = m_pBuffer->CommitChange(old.get(), nullptr, &error, QStringLiteral("Delete Core Point Test"));
    if (!ok)
        core::ShowCommitError(error);
    const CCoreTestData* above = SelectPointTestAt(depth);
    m_dDepth = above ? above->m_strTopDepth.GetValue(0.0) : 0.0;
    updateData(false);
    core::RedrawDocument(m_pDoc);
    return ok;
}
