/*
 * Keeps the two process-wide hooks through which buffers reach the active document and report load
 * problems, each with a fallback when none is installed.
 */
#include "data/doc_services.h"

#include "platform/interaction.h"

#include <utility>

namespace {
ActiveDocProvider& Provider() {
    // Created on first use, so a hook can be installed even during static initialisation.
    static ActiveDocProvider provider;
    return provider;
}
LoadProblemReporter& Reporter() {
    static LoadProblemReporter reporter;
    return reporter;
}
} // namespace

IKelvaneDoc* GetActiveKelvaneDoc() {
    const ActiveDocProvider& p = Provider();
    return p ? p() : nullptr;
}

ActiveDocProvider SetActiveDocProvider(ActiveDocProvider provider) {
    // The caller gets the previous provider back and can reinstall it later.
    return std::exchange(Provider(), std::move(provider));
}

LoadProblemReporter SetLoadProblemReporter(LoadProblemReporter reporter) {
    return std::exchange(Reporter(), std::move(reporter));
}

void ReportLoadProblem(const QString& text) {
    // An empty text reaches neither the reporter nor the status bar.
    if (text.isEmpty())
        return;
    if (const LoadProblemReporter& r = Reporter())
        r(text);
    else
        kv::ui().statusText(text);
}
