#pragma once
// Small pieces every well data layer shares: which well a layer shows, the
// SYSTEM template log that draws nothing, the device scale of pixel sizes,
// and how database errors of a layer's own writes are shown.
#include "platform/db_error.h"
#include "platform/dc.h"

#include <QString>

class CBuffer;
class CKelvaneDoc;
class CLogLayerSet;

namespace kv::welldata {

// The well of a layer row: its UWI, or the log's primary well when empty.
QString LayerWellUwi(const CLogLayerSet& layer, const CKelvaneDoc* doc);
// The log's project ID begins with "SYSTEM" (any case): the template log.
bool IsSystemLog(const CKelvaneDoc* doc);
// Screen-pixel sizes are scaled by whole dots-per-inch / 96 (at least 1).
int DpiScale(const DC& dc);
// X_SCALE_DISPLAY holding "N" or "n" hides a heading.
bool HeadingHidden(const QString& scaleDisplay);
// A number with `decimals` decimals, trailing zeros and a bare point trimmed.
QString TrimmedNumber(double value, int decimals);
// Shows a database error of a layer's write: the driver's text and state line.
void ReportDbError(const DbError& error, const QString& caption);

// The rows an interval layer draws for a window: from the row before the first
// at or below `top` to the last at or above `bottom`. False when none.
bool IntervalRowRange(CBuffer& buffer, double top, double bottom, int* first, int* last);
// The fill of a core without a colour of its own: the "Core Color" last
// chosen, else a light grey, so the core never hides what is drawn with it.
ColorRef DefaultCoreColor();
// A font of Arial at points high and wide, turned by `escapement` tenths of a degree.
Font ArialFont(const DC& dc, int pointsHigh, int pointsWide, int escapement, bool bold = false);
// Draws `text` centred on the box: turned by 270 degrees in a vertical log,
// level in a horizontal one; opaque in the colours given.
void DrawCentredLabel(DC& dc, const QString& text, const Rect& box, bool vertical, ColorRef text_,
                      ColorRef background);

// Opens a well data form by its registry name for a well of the log, from
// `startDepth` on (empty: the first record).
int OpenWellForm(const QString& name, CKelvaneDoc* doc, const QString& uwi, const QString& startDepth);

} // namespace kv::welldata
