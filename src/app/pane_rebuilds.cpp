/*
 * Keeps one process-wide list of the live PaneRebuild objects: the constructor appends to it, the
 * destructor erases from it, and All and Find read it.
 */
#include "app/pane_rebuilds.h"

#include "app/kelvane_doc.h"

#include <algorithm>

namespace kv {
namespace {
std::vector<const PaneRebuild*>& Registry() {
    // Built on first use, so a PaneRebuild made during static initialisation in another source
    // file finds it ready.
    static std::vector<const PaneRebuild*> all;
    return all;
}
} // namespace

PaneRebuild::PaneRebuild(const char* name, bool userCommand, std::function<void(CKelvaneDoc&)> step)
    : m_name(QString::fromUtf8(name)), m_userCommand(userCommand), m_step(std::move(step)) {
    Registry().push_back(this);
}

PaneRebuild::~PaneRebuild() {
    std::erase(Registry(), this);
}

void PaneRebuild::Run(CKelvaneDoc& doc) const {
    if (m_step)
        m_step(doc);
}

std::vector<const PaneRebuild*> PaneRebuild::All() {
    return Registry();
}

const PaneRebuild* PaneRebuild::Find(const QString& name) {
    for (const PaneRebuild* r : Registry())
        if (r->Name() == name)
            return r;
    return nullptr;
}

} // namespace kv
