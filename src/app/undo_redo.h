#pragma once
// The undo and redo lists of a log document. Every change a data buffer writes
// is recorded as an action; the actions of one user operation share a group
// number and are undone and redone together.
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

// One recorded change. The buffer that wrote it supplies the concrete action,
// which owns the copies of the row before and after the change and replays the
// change through that buffer without recording it again.
class CUndoAction {
public:
    virtual ~CUndoAction() = default;
    // `refresh` comes in true; an action clears it when the log's window must
    // stay where it is. `error` receives the reason of a failure.
    virtual bool UndoChange(QString& error, bool& refresh) = 0;
    virtual bool RedoChange(QString& error, bool& refresh) = 0;
    // After a false: the user answered No to replaying it over another user's
    // change. Nothing is said more.
    virtual bool Declined() const { return false; }
    // The rows the replay compares (first) and writes, as keys; empty when
    // not known. An action of a group whose row an earlier action of the same
    // group has just replayed finds it as that replay left it, not as it
    // left it itself: it is told so and does not compare.
    virtual QStringList ReplayRows(bool undo) const {
        (void)undo;
        return {};
    }
    virtual void SetRowReplayedInGroup(bool replayed) { (void)replayed; }
};

// What the lists need of the document that owns them.
class CUndoOwner {
public:
    virtual ~CUndoOwner() = default;
    // The top of the visible depth window, kept with each action.
    virtual double UndoWindowTop() const = 0;
    // Scrolls back to a kept window top and updates every view without a hint.
    virtual void RestoreUndoWindow(double windowTop) = 0;
    // The replay of one user operation is one transaction: BeginReplay opens
    // it, EndReplay commits it (commit true) or rolls it back, and answers
    // whether the commit held (false with the reason in `error` when not).
    virtual void BeginReplay() {}
    virtual bool EndReplay(bool commit, QString& error) {
        (void)error;
        return commit;
    }
};

class CUndoRedo {
public:
    // The lists belong to `owner` (the log document whose buffers record into
    // them) and die with it, so no action outlives the buffers it replays through.
    // The undo list keeps at most `limit` + 1 actions; a document passes 1000.
    CUndoRedo(CUndoOwner& owner, int limit);
    ~CUndoRedo();
    CUndoRedo(const CUndoRedo&) = delete;
    CUndoRedo& operator=(const CUndoRedo&) = delete;

    // Records an action (ownership passes here) with the reload mask of the kinds
    // it touched and its menu description; `newGroup` starts a new user operation.
    // Empties the redo list. Returns true.
    bool AddAction(int mask, const QString& description, std::unique_ptr<CUndoAction> action,
                   bool newGroup);
    // Undoes the most recent action and every following one of its group, in
    // one transaction of the owner. A failure is reported, the owner rolls the
    // whole group back and every action of it stays where it was. False then.
    bool Undo();
    bool Redo();
    // Whether there is something to undo (redo); the front description goes to
    // `description` when given.
    bool CanUndo(QString* description = nullptr) const;
    bool CanRedo(QString* description = nullptr) const;

    // The actions nearest the present, the most recent done first, then the
    // next to redo: `f(action, done)` returns true when the action is the one
    // it looks for, which ends the search in that list. A row written now
    // concerns only the last step that wrote it and the next that will: the
    // others compare with states their neighbours' replays bring back.
    template <class F>
    void ForNearestActions(F&& f) {
        for (List* list : {&m_undoList, &m_redoList})
            for (Entry& e : *list)
                if (e.action && f(*e.action, list == &m_undoList))
                    break;
    }

    // Takes out of both lists every action `drop(action)` names (rows this
    // program moved without an action of its own: their replay would write
    // them back where they no longer are). Not while a replay runs.
    template <class F>
    void DropActions(F&& drop) {
        for (List* list : {&m_undoList, &m_redoList})
            std::erase_if(*list, [&](const Entry& e) { return !e.action || drop(*e.action); });
    }

    int UndoCount() const { return static_cast<int>(m_undoList.size()); }
    int RedoCount() const { return static_cast<int>(m_redoList.size()); }
    int Limit() const { return m_limit; }
    // Group number and reload mask of the front undo action (-1 and 0 when empty).
    int FrontUndoGroup() const;
    int FrontUndoMask() const;
    // The most recent undo action, or null.
    const CUndoAction* FrontUndoAction() const;

    // The program-wide group counter: 0 at start, then 1 .. 10000, 0, 1, ...
    static int GroupCounter();
    static void SetGroupCounter(int value);
    static int NextGroupNumber(int current) { return current >= 10000 ? 0 : current + 1; }

private:
    struct Entry {
        int mask = 0;
        QString description;
        double windowTop = 0;
        int group = 0;
        std::unique_ptr<CUndoAction> action;
    };
    using List = std::deque<Entry>; // front = most recent

    bool Replay(List& from, List& to, bool undo);

    CUndoOwner& m_owner;
    List m_undoList;
    List m_redoList;
    int m_limit;
};
