#include "logview/lith_change.h"

#include <map>

namespace kv::logview::docx {

namespace {
struct LithChange {
    QString uwi, lithLogId;
    int flags = 0;
};
// One notice per open document (user-interface thread only). A notice left by
// a closed document costs at most one extra load of a later one.
std::map<const CKelvaneDoc*, LithChange>& notices() {
    static std::map<const CKelvaneDoc*, LithChange> map;
    return map;
}
} // namespace

void NoteLithologyChange(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId) {
    if (doc)
        notices()[doc] = {uwi, lithLogId, 1};
}

bool TakeLithologyReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId) {
    auto it = notices().find(doc);
    if (it == notices().end() || !(it->second.flags & 1) || it->second.uwi != uwi ||
        it->second.lithLogId != lithLogId)
        return false;
    it->second.flags &= ~1;
    return true;
}

} // namespace kv::logview::docx
