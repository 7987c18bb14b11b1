#pragma once
// Painting of one fill of a fill group: solid, gradient or hatched boxes and
// their texts, as the generic-category layers (and the layers derived from
// them) draw them. Pure helpers first, so that the rules can be checked
// without a device.
#include "platform/dc.h"

#include <QPoint>
#include <QString>

class CFillTypeBuffer;
class CFillTypeData;
class CGenericData;

namespace kv::fills {

// The ending that marks a free-standing fill of a generic-category layer.
inline constexpr const char* kFreeStandingTail = "   []";

// The stored FILL_ID cut before its first "[]" and trimmed.
QString FillIdProper(const QString& stored);
// Whether a stored FILL_ID ends in the free-standing tail.
bool IsFreeStandingFillId(const QString& stored);
// "HS_HORIZONTAL" 0 ... "HS_DIAGCROSS" 5; 0 for empty or unknown names.
int PatternIndexFromName(const QString& name);
// The hatch style of the device context's hatch brushes for a pattern name.
int HatchStyleFromName(const QString& name);
// The side of one pattern tile at a device's horizontal resolution (8 at 96 dpi).
int PatternTileSize(int dpiX);
// One channel of the left-to-right gradient at column x of a box w wide.
int GradientChannel(int c, int x, int w);
// A colour from three stored channel values: truncated, low 8 bits.
ColorRef ChannelColour(double r, double g, double b);

// The fill type a row names: the key "<group> <fill>" in lower case, then the
// group and fill lower-cased, then the group as stored and the fill upper-cased.
const CFillTypeData* FindFillType(const CFillTypeBuffer* buffer, const QString& group,
                                  const QString& fillIdProper);

// The text of a fill: its long name or ID, or the toolface of a slide/rotate row.
QString BuildFillText(const CFillTypeData& fill, const CGenericData& row);

// Where DrawScaledText / DrawTextBox put a fill text of W x H in a box: the
// anchor point for the row's alignments. Rotated text on a horizontal log is
// the cross-wise case.
QPoint AlignedTextAnchor(const Rect& rect, int w, int h, bool rotated, bool verticalLog,
                         const QString& horzAlign, const QString& vertAlign);

// Breaks a text at blanks, first blank first, while it is wider than room.
QString WrapTextToFit(DC& dc, const QString& text, int room);

// The box of a missing fill type: grey with "Fill ID <stored> missing".
void PaintMissingFill(DC& dc, const Rect& rect, const QString& storedFillId);
// A left-to-right gradient of a colour over a rectangle.
void PaintGradient(DC& dc, const Rect& rect, ColorRef colour);
// The 8 x 8 hatch of a name tiled from the rectangle's top-left corner:
// the pattern's 0 bits in fg, its 1 bits in bg.
void PaintHatch(DC& dc, const Rect& rect, const QString& pattern, ColorRef fg, ColorRef bg);
// A region filled with the gradient across a span of columns, or with a hatch.
void PaintRegionGradient(DC& dc, const Region& region, const Rect& span, ColorRef colour);
void PaintRegionHatch(DC& dc, const Region& region, const QString& pattern, ColorRef fg, ColorRef bg);

} // namespace kv::fills
