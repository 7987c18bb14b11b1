#include "data/doc_services.h"

#include <utility>

namespace {
ActiveDocProvider& Provider() {
    static ActiveDocProvider provider;
    return provider;
}
} // namespace

IKelvaneDoc* GetActiveKelvaneDoc() {
    const ActiveDocProvider& p = Provider();
    return p ? p() : nullptr;
}

ActiveDocProvider SetActiveDocProvider(ActiveDocProvider provider) {
    return std::exchange(Provider(), std::move(provider));
}
