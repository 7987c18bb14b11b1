#include "app/undo_redo.h"

#include "platform/interaction.h"

#include <exception>

namespace {
int g_groupCounter = 0;
} // namespace

CUndoRedo::CUndoRedo(CUndoOwner& owner, int limit) : m_owner(owner), m_limit(limit < 0 ? 0 : limit) {}

CUndoRedo::~CUndoRedo() = default;

int CUndoRedo::GroupCounter() { return g_groupCounter; }
void CUndoRedo::SetGroupCounter(int value) { g_groupCounter = value; }

bool CUndoRedo::AddAction(int mask, const QString& description, std::unique_ptr<CUndoAction> action,
                          bool newGroup) {
    if (newGroup)
        g_groupCounter = NextGroupNumber(g_groupCounter);
    Entry e;
    e.mask = mask;
    e.description = description;
    e.windowTop = m_owner.UndoWindowTop();
    e.group = g_groupCounter;
    e.action = std::move(action);
    if (static_cast<int>(m_undoList.size()) > m_limit)
        m_undoList.pop_back();
    m_undoList.push_front(std::move(e));
    m_redoList.clear();
    return true;
}

bool CUndoRedo::Replay(List& from, List& to, bool undo) {
    bool allOk = true;
    while (!from.empty()) {
        Entry e = std::move(from.front());
        from.pop_front();
        QString error;
        bool refresh = true;
        bool ok = false;
        if (e.action) {
            // An escaping exception must not leave the lists stuck half way.
            try {
                ok = undo ? e.action->UndoChange(error, refresh) : e.action->RedoChange(error, refresh);
            } catch (const std::exception& ex) {
                error = QString::fromLocal8Bit(ex.what());
                ok = false;
            }
        }
        if (!ok) {
            allOk = false;
            kv::ui().messageBox(QString(undo ? "Undo failed: " : "Redo failed: ") + e.description + "(" +
                                    error + ")",
                                QStringLiteral("System Information"),
                                kv::mb::Ok | kv::mb::IconError | kv::mb::TaskModal);
        }
        const int group = e.group;
        const double top = e.windowTop;
        to.push_front(std::move(e));
        if (refresh)
            m_owner.RestoreUndoWindow(top);
        if (from.empty() || from.front().group != group)
            break;
    }
    return allOk;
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
