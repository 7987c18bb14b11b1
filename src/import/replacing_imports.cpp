/*
 * Keeps one process-wide list of imports keyed by name; registering a name again replaces the
 * earlier entry in its place, so the order of the others holds.
 */
#include "import/replacing_imports.h"

#include <algorithm>

namespace {
std::vector<ReplacingImport>& Registry() {
    static std::vector<ReplacingImport> imports;
    return imports;
}
} // namespace

void RegisterReplacingImport(ReplacingImport import) {
    auto& all = Registry();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ReplacingImport& i) { return i.name == import.name; });
    if (it != all.end())
        *it = std::move(import);
    else
        all.push_back(std::move(import));
}

const std::vector<ReplacingImport>& ReplacingImports() { return Registry(); }
