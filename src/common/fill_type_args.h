#pragma once
// What the openers of the fill type builder by name (the generic fill entry,
// the facies builder) may give as DialogArgs::in besides a plain type text
// ("Facies"), without knowing the builder's class.
#include <QString>

namespace kv::fills {
struct FillTypeBuilderArgs {
    QString type;
    QString longName, fillId; // open on this fill type
    QString newFillId;        // preset for a new row
    bool bedRestricted = false;
};
} // namespace kv::fills
