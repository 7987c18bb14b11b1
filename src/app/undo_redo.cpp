/*
 * Keeps an undo and a redo list, newest step at the front, and moves whole groups of actions
 * between them. AddAction files a change under the current group number; Undo and Redo both run
 * Replay, which replays the front group between the owner's BeginReplay and EndReplay. Entries
 * change lists only after every action and EndReplay have succeeded, so a failure leaves both
 * lists as they were.
 */
#include "app/undo_redo.h"

#include "platform/interaction.h"

#include <exception>
#include <set>
#include <vector>

namespace {
// Shared by all CUndoRedo objects, so group numbers run on across them.
int g_groupCounter = 0;
} // namespace

CUndoRedo::CUndoRedo(CUndoOwner& owner, int limit) : m_owner(owner), m_limit(limit < 0 ? 0 : limit) {}

CUndoRedo::~CUndoRedo() = default;

int CUndoRedo::GroupCounter() { return g_groupCounter; }
void CUndoRedo::SetGroupCounter(int value) { g_groupCounter = value; }

bool CUndoRedo::AddAction(int mask, const QString& description, std::unique_ptr<CUndoAction> action,
                          bool newGroup) {
    // Actions added with newGroup false join the current group: three calls with true, false,
    // false make one undo step.
    if (newGroup)
        g_groupCounter = NextGroupNumber(g_groupCounter);
    Entry e;
    e.mask = mask;
    e.description = description;
    e.windowTop = m_owner.UndoWindowTop();
    e.group = g_groupCounter;
    e.action = std::move(action);
    // The check runs before the push, so the list holds up to m_limit + 1 entries: with a limit of
    // 2, the third is kept and the fourth pushes out the oldest.
    if (static_cast<int>(m_undoList.size()) > m_limit)
        m_undoList.pop_back();
    m_undoList.push_front(std::move(e));
    // A new change ends the redo path, since the undone actions no longer follow from the present
    // state.
    m_redoList.clear();
    return true;
}

bool CUndoRedo::Replay(List& from, List& to, bool undo) {
    if (from.empty())
        return true;
    const int group = from.front().group;
    size_t count = 1;
    while (count < from.size() && from[count].group == group)
        ++count;
    std::vector<bool> restore(count, true);
    QString error;
    size_t failed = count; // the action that failed, when one did
    m_owner.BeginReplay();
    std::set<QString> replayed; // rows this group's replay has written
    for (size_t i = 0; i < count && failed == count; ++i) {
        Entry& e = from[i];
        bool refresh = true;
        bool ok = false;
        const QStringList rows = e.action ? e.action->ReplayRows(undo) : QStringList();
        // Tells the action whether its first row was already written by an earlier action of this
        // group; an action without rows gets false.
        if (e.action)
            e.action->SetRowReplayedInGroup(!rows.isEmpty() && replayed.count(rows.front()) > 0);
        if (e.action) {
            // An escaping exception must not leave the transaction open.
            try {
                ok = undo ? e.action->UndoChange(error, refresh) : e.action->RedoChange(error, refresh);
            } catch (const std::exception& ex) {
                error = QString::fromLocal8Bit(ex.what());
                ok = false;
            }
        }
        restore[i] = refresh;
        if (!ok)
            failed = i;
        else
            replayed.insert(rows.begin(), rows.end());
    }
    QString endError;
    // A failing EndReplay is charged to the last action, but only when every action succeeded, so
    // that an action's own error text isn't overwritten.
    if (!m_owner.EndReplay(failed == count, endError) && failed == count) {
        failed = count - 1;
        error = endError;
    }
    if (failed < count) {
        // Rolled back: the lists stay as they were, so the user may try again.
        if (from[failed].action && from[failed].action->Declined())
            return false;
        kv::ui().messageBox(QString(undo ? "Undo failed: " : "Redo failed: ") + from[failed].description + "(" +
                                error + ")",
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconError | kv::mb::TaskModal);
        return false;
    }
    // The group is one step for the user: it keeps the name the menu showed.
    const QString label = from.front().description;
    // Moving front to front reverses the group: C, B, A, undone newest first, arrive as A, B, C,
    // so a redo starts with the oldest.
    for (size_t i = 0; i < count; ++i) {
        Entry e = std::move(from.front());
        from.pop_front();
        e.description = label;
        const double top = e.windowTop;
        to.push_front(std::move(e));
        if (restore[i])
            m_owner.RestoreUndoWindow(top);
    }
    return true;
}

bool CUndoRedo::Undo() { return Replay(m_undoList, m_redoList, true); }
bool CUndoRedo::Redo() { return Replay(m_redoList, m_undoList, false); }

bool CUndoRedo::CanUndo(QString* description) const {
    if (m_undoList.empty())
        return false;
    if (description)
        *description = m_undoList.front().description;
    return true;
}

bool CUndoRedo::CanRedo(QString* description) const {
    if (m_redoList.empty())
        return false;
    if (description)
        *description = m_redoList.front().description;
    return true;
}

int CUndoRedo::FrontUndoGroup() const { return m_undoList.empty() ? -1 : m_undoList.front().group; }
int CUndoRedo::FrontUndoMask() const { return m_undoList.empty() ? 0 : m_undoList.front().mask; }
const CUndoAction* CUndoRedo::FrontUndoAction() const {
    return m_undoList.empty() ? nullptr : m_undoList.front().action.get();
}
