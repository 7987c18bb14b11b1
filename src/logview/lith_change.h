#pragma once
// The document's notice of the last lithology change written past the layers'
// own buffers (well, lithology log, bit 0 pending): a layer of that well and
// log loads its beds again once, whichever layer draws first.
#include <QString>

class CKelvaneDoc;

namespace kv::logview::docx {

void NoteLithologyChange(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId);
// Whether the notice names this well and log with its bit set; the bit is
// cleared, so the caller's forced load happens once.
bool TakeLithologyReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId);

} // namespace kv::logview::docx
