#pragma once
// Problems met while painting (a missing font row, an unreadable table) are
// never shown from inside the paint: they are recorded here and shown once,
// after the paint, through the interaction seam. The same text is shown only
// once per process run.
#include <QString>

namespace kv::logview {

void ReportAfterPaint(const QString& text, const QString& caption, unsigned style);
// Shows what is pending now (the posted call does the same); tests call it.
void FlushPaintReports();
// Forgets which texts were shown (tests).
void ResetPaintReports();

} // namespace kv::logview
