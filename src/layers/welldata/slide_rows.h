#pragma once
// Slide intervals as the slide / rotate layer keeps them: rows of the reserved
// fill group "SYSTEM_RESERVED" with the fill "S   []", the tool-face angle in
// NUM_DATA1 and its orientation code in TEXT_DATA1. Old rows of
// KV_SLIDE_ROTATE are converted to them once.
#include <QString>

class CDynaDatabase;

namespace kv::welldata {

inline constexpr const char* kSlideGroup = "SYSTEM_RESERVED";
inline constexpr const char* kSlideFill = "S   []";

// The orientation code of a tool face: "HS" at 0, "LS" at 180, else "L" or "R".
QString SlideOrientationCode(double angle, bool left);
// The text shown in a slide interval: "<angle>° <code>" ("HS" for an empty
// code), "S" without an angle.
QString SlideText(const QString& angleText, const QString& code);
// Whether a row of the reserved group is drawn as a slide.
bool IsSlideFill(const QString& fillId);
// Converts the old slide rows of a well in one transaction: a slide row is
// added unless one with the same base exists, and the old row goes. Returns
// the number of old rows handled; -1 after a database error (reported once,
// nothing changed).
int ConvertOldSlides(CDynaDatabase& db, const QString& uwi);

} // namespace kv::welldata
