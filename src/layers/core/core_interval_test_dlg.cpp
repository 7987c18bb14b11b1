/*
 * Runs the modeless window that shows one core interval test and writes it back. A lookup by depth
 * finds a row in the layer's buffer, the tool keeps a copy of it in m_current and shows that, and
 * Save or DeleteTest hands the states before and after to CommitChange. Whether Save updates or
 * adds hangs on m_current and m_bNew together. The owner sets the buffers, the document and the
 * layer and well IDs from outside; while m_pBuffer is null, lookups find nothing and writes stop.
 * Fields the tool fills itself are filled under a FormLoad, so that they do not count as typing.
 */
#include "layers/core/core_interval_test_dlg.h"

#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/window_helpers.h"
#include "data/core_test_buffer.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_test_common.h"
#include "layers/core/core_tool.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"

#include <memory>

using namespace kv;

namespace {
DialogTemplate ToolTemplate() {
    using D = CCoreIntervalTestDlg;
    return {D::IDD,
            QStringLiteral("Core Interval Test"),
            190,
            90,
            {
                {-1, Ctl::Static, QStringLiteral("Top"), 8, 10, 30, 10},
                {D::IdTop, Ctl::Edit, {}, 45, 8, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Base"), 100, 10, 30, 10},
                {D::IdBase, Ctl::Edit, {}, 132, 8, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Top ID"), 8, 28, 30, 10},
                {D::IdTopId, Ctl::Edit, {}, 45, 26, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Base ID"), 100, 28, 30, 10},
                {D::IdBaseId, Ctl::Edit, {}, 132, 26, 50, 12},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 8, 50, 40, 14, cs::Default},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 52, 50, 40, 14},
                {D::IdNew, Ctl::PushButton, QStringLiteral("New"), 96, 50, 40, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 140, 50, 40, 14},
            }};
}

// Sample IDs match whatever their letter case: "ds1" and "DS1" are one sample.
bool SameId(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CCoreIntervalTestDlg::CCoreIntervalTestDlg(QWidget* parent) : Dialog(ToolTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ad"));
}

bool CCoreIntervalTestDlg::onInitDialog() {
    RestoreDialogPosition(this, IDD);
    Dialog::onInitDialog();
    // A fresh tool holds no sample ID, so this opens the depth fields and closes the ID fields.
    EnableFieldsForKind();
    return true;
}

void CCoreIntervalTestDlg::doDataExchange(DataExchange& dx) {
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    dx.text(IdTopId, m_strTopId);
    dx.text(IdBaseId, m_strBaseId);
}

bool CCoreIntervalTestDlg::onCommand(int id, Notify code) {
    // The buttons act when clicked, not when they take the focus.
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdSave: Save(); return true;
    case IdDelete:
        // DeleteTest gets the tool's own copy here and copies it again before it lets m_current
        // go. With no test held the button does nothing.
        if (m_current)
            DeleteTest(m_current.get());
        return true;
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

void CCoreIntervalTestDlg::onDestroy() {
    // The document's slot for this tool is given up before the base class finishes the window.
    core::ReleaseToolSlot(m_pDoc, this, 49);
    Dialog::onDestroy();
}

void CCoreIntervalTestDlg::ClearFields() {
    // The tool empties its fields itself: no typing of the user's.
    FormLoad load(this);
    // Without a held test and with m_bNew off, a Save that follows adds a row.
    m_current.reset();
    m_bNew = false;
    m_dTop = m_dBase = 0.0;
    m_strTopId.clear();
    m_strBaseId.clear();
    updateData(false);
}

// The result is the buffer's own row and lasts only until the buffer reads again; m_current gets a
// copy. The fields are emptied first and stay empty after a hit as well, so a caller that wants
// the test on show passes the result to ShowTest.
CCoreTestData* CCoreIntervalTestDlg::SelectTestAt(double depth, bool anyKind) {
    ClearFields();
    CCoreTestData* t = TestAt(depth, anyKind);
    if (t)
        m_current.reset(core::CopyOfTest(*t, t->m_cStatus));
    return t;
}

// The kind that "LockDS" chooses is searched first, so where a free and a locked test overlap, the
// chosen kind wins even with `anyKind`.
CCoreTestData* CCoreIntervalTestDlg::TestAt(double depth, bool anyKind) const {
    const bool locked = core::LockToRidoStark();
    CCoreTestData* t = locked ? LockedTestAt(depth) : FreeTestAt(depth);
    if (!t && anyKind)
        t = locked ? FreeTestAt(depth) : LockedTestAt(depth);
    return t;
}

CCoreTestData* CCoreIntervalTestDlg::FreeTestAt(double depth) const {
    if (!m_pBuffer)
        return nullptr;
    // Only the one row that FindByDepth gives is looked at. It counts when it has no top ID and
    // the depth lies within it, both ends included: a test from 100 to 110 answers at 110 but not
    // at 110.5.
    const int i = m_pBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    CCoreTestData* t = i >= 0 ? m_pBuffer->RowAt(i) : nullptr;
    if (!t || !t->m_strTopId.isEmpty() || depth < t->m_strTopDepth.GetValue(0.0) ||
        depth > t->m_strBaseDepth.GetValue(0.0))
        return nullptr;
    return t;
}

// Places a locked test by its samples and not by the depths in its own row. With a top sample of
// 100–101 and a base sample of 104–105 the test covers 100 to 105, so a depth of 103 finds it
// although neither sample holds that depth.
CCoreTestData* CCoreIntervalTestDlg::LockedTestAt(double depth) const {
    if (!m_pRidoStark || !m_pBuffer)
        return nullptr;
    auto sampleDepth = [&](const QString& id, bool top, double* out) {
        for (int k = 0; k < m_pRidoStark->GetCount(); ++k) {
            const CRidoStarkData* s = m_pRidoStark->RowAt(k);
            if (s && SameId(s->m_strDsId, id)) {
                *out = (top ? s->m_strTopDepth : s->m_strBaseDepth).GetValue(0.0);
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        CCoreTestData* t = m_pBuffer->RowAt(i);
        if (!t || t->m_strTopId.isEmpty())
            continue;
        double top = 0.0, base = 0.0;
        // A test whose sample is gone ends the search.
        if (!sampleDepth(t->m_strTopId, true, &top) || !sampleDepth(t->m_strBaseId, false, &base))
            return nullptr;
        if (top <= depth && depth <= base)
            return t;
    }
    return nullptr;
}

CCoreIntervalTestDlg::Pick CCoreIntervalTestDlg::SelectAtDepth(double depth, bool* asked) {
    if (asked)
        *asked = false;
    // The test shown already: what is typed for it stays.
    if (const CCoreTestData* under = TestAt(depth, true);
        under && m_current && core::SameTest(*m_current, *under))
        return Pick::Test;
    if (kv::HoldsTyping(this)) {
        if (asked)
            *asked = true;
        // Cancel leaves the fields and the held test as they are, since nothing has been cleared
        // yet.
        if (!MayDropTyping())
            return Pick::Kept;
    }
    // A save may have read the rows again: the test is found afresh.
    CCoreTestData* t = SelectTestAt(depth, true);
    if (!t)
        return Pick::Nothing;
    ShowTest(t);
    return Pick::Test;
}

bool CCoreIntervalTestDlg::MayDropTyping() {
    // With nothing typed the answer is yes and no question appears.
    if (!kv::HoldsTyping(this))
        return true;
    if (!kv::OfferToSaveTypingIn(this, true))
        return false;
    // Saved or dropped: the test held shows as stored.
    if (m_current)
        ShowTest(m_current.get());
    return true;
}

void CCoreIntervalTestDlg::ShowTest(const CCoreTestData* test) {
    if (!test)
        return;
    FormLoad load(this);
    // When the tool shows its own held test again, no new copy is made: replacing m_current would
    // free the object that `test` points to, and the lines below still read it.
    if (test != m_current.get())
        m_current.reset(core::CopyOfTest(*test, test->m_cStatus));
    m_dTop = test->m_strTopDepth.GetValue(0.0);
    m_dBase = test->m_strBaseDepth.GetValue(0.0);
    m_strTopId = test->m_strTopId;
    m_strBaseId = test->m_strBaseId;
    updateData(false);
    EnableFieldsForKind();
}

void CCoreIntervalTestDlg::FindCurrentAgain() {
    if (!m_current || m_bNew)
        return;
    // The middle is worked out before SelectTestAt, which drops m_current. A test from 100 to 110
    // is looked for at 105, inside its bounds, where a neighbour that only touches one end does
    // not answer.
    const double at = (m_current->m_strTopDepth.GetValue(0.0) + m_current->m_strBaseDepth.GetValue(0.0)) / 2;
    if (CCoreTestData* t = SelectTestAt(at, true))
        ShowTest(t);
    EnableFieldsForKind();
}

// Goes by the ID in the tool and not by "LockDS", so a locked test opens its ID fields even while
// free tests are being edited.
void CCoreIntervalTestDlg::EnableFieldsForKind() {
    const bool locked = !m_strTopId.isEmpty();
    enableItem(IdTop, !locked);
    enableItem(IdBase, !locked);
    enableItem(IdTopId, locked);
    enableItem(IdBaseId, locked);
}

// Leaves m_current and m_bNew alone. It follows a lookup that found nothing, so Save finds no held
// test and adds one.
void CCoreIntervalTestDlg::StartAt(double depth) {
    FormLoad load(this);
    m_dTop = m_dBase = depth;
    updateData(false);
}

// The held test stays in m_current; m_bNew alone makes Save add a row instead of updating that
// one.
void CCoreIntervalTestDlg::New() {
    // Empty fields for a new test: nothing typed yet.
    FormLoad load(this);
    m_dTop = m_dBase = 0.0;
    m_strTopId.clear();
    m_strBaseId.clear();
    updateData(false);
    m_bNew = true;
}

bool CCoreIntervalTestDlg::Save() {
    // Reads the fields into the members; if that fails, nothing is written.
    if (!updateData(true) || !m_pBuffer)
        return false;
    QString error;
    if (!m_bNew && m_current && !m_current->m_strTestType.isEmpty()) {
        const CCoreTestData& cur = *m_current;
        // Unchanged fields skip the write but still count as a successful save. A locked test is
        // compared by its two IDs, a free one by its depths: for a stored 100–110, typing 100–112
        // writes, while equal top and base, such as 105 and 105, do not.
        bool unchanged = false;
        if (!cur.m_strTopId.isEmpty())
            unchanged = SameId(m_strTopId, cur.m_strTopId) && SameId(m_strBaseId, cur.m_strBaseId);
        else
            unchanged = (m_dTop == cur.m_strTopDepth.GetValue(0.0) && m_dBase == cur.m_strBaseDepth.GetValue(0.0)) ||
                        m_dTop == m_dBase;
        if (!unchanged) {
            // CommitChange gets separate copies because `cur` refers to m_current, which is reset
            // before the call.
            std::unique_ptr<CCoreTestData> old(core::CopyOfTest(cur, CBufferDataObject::kUpdated));
            CCoreTestData* copy = core::CopyOfTest(cur, CBufferDataObject::kUpdated);
            copy->m_strTopDepth.SetValue(m_dTop);
            copy->m_strBaseDepth.SetValue(m_dBase);
            copy->m_strTopId = m_strTopId;
            copy->m_strBaseId = m_strBaseId;
            // Copied before the commit, so that the tool never reads `copy` after handing it over.
            // On failure `copy` still belongs to this method and is deleted here.
            std::unique_ptr<CCoreTestData> shown(core::CopyOfTest(*copy, CBufferDataObject::kUpdated));
            m_current.reset();
            if (!m_pBuffer->CommitChange(old.get(), copy, &error, QStringLiteral("Update Core Interval Test"))) {
                delete copy;
                core::ShowCommitError(error);
            } else {
                m_current = std::move(shown);
            }
        }
        m_bNew = false;
        core::RedrawDocument(m_pDoc);
        return true;
    }
    // The number comes from the stored tests of this well and layer; a negative one means that the
    // read failed, and `error` says why.
    const int next = core::NextStoredTestId(m_pBuffer->GetDatabase(), m_strUwi, m_strLayerId, false, &error);
    if (next < 0) {
        core::ShowCommitError(error);
        return false;
    }
    auto* row = new CCoreTestData();
    row->m_strTopDepth.SetValue(m_dTop);
    row->m_strBaseDepth.SetValue(m_dBase);
    row->m_strTopId = m_strTopId;
    row->m_strBaseId = m_strBaseId;
    row->m_strSinglePoint = QStringLiteral("n");
    row->m_strTestId.SetValue(next);
    row->m_strTestType = m_strLayerId;
    row->m_strUWI = m_strUwi;
    row->m_cStatus = CBufferDataObject::kAdded;
    // The same handover as for an update: the tool's copy is taken first, and the row is deleted
    // here only if the commit fails.
    std::unique_ptr<CCoreTestData> shown(core::CopyOfTest(*row, CBufferDataObject::kAdded));
    if (!m_pBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Add Core Interval Test"))) {
        delete row;
        core::ShowCommitError(error);
        return false;
    }
    m_current = std::move(shown);
    m_bNew = false;
    core::RedrawDocument(m_pDoc);
    return true;
}

bool CCoreIntervalTestDlg::DeleteTest(const CCoreTestData* test) {
    if (!test || !m_pBuffer)
        return false;
    // `test` may be m_current itself, which the next step frees, so from here on only this copy is
    // used.
    std::unique_ptr<CCoreTestData> old(core::CopyOfTest(*test, CBufferDataObject::kDeleted));
    if (m_current && core::SameTest(*m_current, *old))
        m_current.reset();
    QString error;
    if (!m_pBuffer->CommitChange(old.get(), nullptr, &error, QStringLiteral("Delete Core Interval Test"))) {
        core::ShowCommitError(error);
        return false;
    }
    core::RedrawDocument(m_pDoc);
    return true;
}
