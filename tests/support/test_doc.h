#pragma once
// A stand-in log document for buffer tests: a UWI, a record of RefreshData
// masks and an undo stack that keeps every action and replays it through the
// buffer, as the application's undo stack does. Its refresh reads nothing:
// paths that depend on the document reading its buffers again (an overlapping
// bed, undo and redo as the user gives them) are tested on the real document
// (tests/app/lith_doc_test.cpp). Header-only: only the data tests (which link
// the data library) include it.
#include "data/buffer.h"
#include "data/doc_services.h"

#include <memory>
#include <vector>

namespace kvtest {

struct UndoAction {
    int kind = 0;
    QString label;
    CBuffer* buffer = nullptr;
    std::unique_ptr<CBufferDataObject> oldCopy;
    std::unique_ptr<CBufferDataObject> newCopy;
    bool newGroup = false;
};

class TestUndoStack final : public IUndoStack {
public:
    std::vector<UndoAction> undo;
    std::vector<UndoAction> redo;

    bool AddAction(int kind, const QString& label, CBuffer* buffer, CBufferDataObject* oldCopy,
                   CBufferDataObject* newCopy, bool newGroup) override {
        UndoAction a;
        a.kind = kind;
        a.label = label;
        a.buffer = buffer;
        a.oldCopy.reset(oldCopy);
        a.newCopy.reset(newCopy);
        a.newGroup = newGroup;
        undo.push_back(std::move(a));
        redo.clear();
        return true;
    }
    // Undoes the newest action; false (with the buffer's error text) when the buffer refused.
    bool Undo(QString* error = nullptr) {
        if (undo.empty())
            return false;
        UndoAction a = std::move(undo.back());
        undo.pop_back();
        QString text;
        bool redraw = true;
        const bool ok = a.buffer->UndoChange(a.oldCopy.get(), a.newCopy.get(), &text, &redraw, false);
        if (error)
            *error = text;
        redo.push_back(std::move(a));
        return ok;
    }
    bool Redo(QString* error = nullptr) {
        if (redo.empty())
            return false;
        UndoAction a = std::move(redo.back());
        redo.pop_back();
        QString text;
        bool redraw = true;
        const bool ok = a.buffer->RedoChange(a.oldCopy.get(), a.newCopy.get(), &text, &redraw, false);
        if (error)
            *error = text;
        undo.push_back(std::move(a));
        return ok;
    }
};

class TestDoc final : public IKelvaneDoc {
public:
    QString uwi;
    std::vector<int> refreshMasks;
    TestUndoStack stack;

    QString GetUwi() const override { return uwi; }
    void RefreshData(int mask) override { refreshMasks.push_back(mask); }
    IUndoStack* GetUndoStack() override { return &stack; }
};

// Makes `doc` the active document for the guard's lifetime (null: none active).
class ScopedActiveDoc {
public:
    explicit ScopedActiveDoc(IKelvaneDoc* doc)
        : previous_(SetActiveDocProvider([doc]() { return doc; })) {}
    ~ScopedActiveDoc() { SetActiveDocProvider(std::move(previous_)); }
    ScopedActiveDoc(const ScopedActiveDoc&) = delete;
    ScopedActiveDoc& operator=(const ScopedActiveDoc&) = delete;

private:
    ActiveDocProvider previous_;
};

} // namespace kvtest
