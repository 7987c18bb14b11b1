#pragma once
// The undo actions of one user action, held until its transaction has
// committed and then pushed as one group: a rolled-back action leaves no
// undo entry behind that would replay changes the table never kept.
#include "data/buffer.h"
#include "data/buffer_data.h"
#include "data/doc_services.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv::fills {

class UndoBatch {
public:
    // Copies of the rows as they were handed to the buffer (either may be null).
    template <class Row>
    void add(int kind, const QString& label, CBuffer* buffer, const Row* oldRow, const Row* newRow) {
        Entry e;
        e.kind = kind;
        e.label = label;
        e.buffer = buffer;
        if (oldRow) {
            e.oldCopy.reset((new Row())->CopyFrom(*oldRow));
            e.oldCopy->m_cStatus = oldRow->m_cStatus;
        }
        if (newRow) {
            e.newCopy.reset((new Row())->CopyFrom(*newRow));
            e.newCopy->m_cStatus = newRow->m_cStatus;
        }
        m_entries.push_back(std::move(e));
    }
    // Pushes every action as one group (the first starts it).
    void flush(IUndoStack* stack) {
        bool first = true;
        for (Entry& e : m_entries) {
            if (stack)
                stack->AddAction(e.kind, e.label, e.buffer, e.oldCopy.release(), e.newCopy.release(), first);
            first = false;
        }
        m_entries.clear();
    }
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        int kind = 0;
        QString label;
        CBuffer* buffer = nullptr;
        std::unique_ptr<CBufferDataObject> oldCopy, newCopy;
    };
    std::vector<Entry> m_entries;
};

// Reads the buffer's window from the table again, whatever it holds.
inline void ForceReload(CBuffer& b) {
    b.LoadWindow(b.m_dWindowTop + CBuffer::kWindowWidening, b.m_dWindowBase - CBuffer::kWindowWidening, b.m_bLoadAll,
                 true);
}

} // namespace kv::fills
