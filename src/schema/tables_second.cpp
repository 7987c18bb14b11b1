// Table classes of the second group, in creation order (parents first).
#include "schema/schema_registry.h"

std::vector<CTableClassEntry> TableClassesSecond() {
    return {};
}
