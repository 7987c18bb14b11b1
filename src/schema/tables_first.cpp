// Table classes of the first group, in creation order (parents first).
#include "schema/schema_registry.h"

std::vector<CTableClassEntry> TableClassesFirst() {
    return {};
}
