#pragma once
// Grain and crystal size classes (Wentworth, and the half classes of the
// Canstrat and AMSTRAT codings) and the rock word of lithology descriptions.
#include <QString>

// The class name for a size in millimetres. `scale` "canstrat" or "amstrat"
// (any case) gives half-class names, any other the Wentworth names; `kind`
// "grain" gives grain names, any other crystal names. Empty below 0.00098 mm.
QString GrainSizeNameFromSize(double size, const QString& scale, const QString& kind);
// The bounds in millimetres of a class name; unknown names leave both as they were.
void GrainSizeRangeFromName(const QString& name, const QString& scale, double& lower, double& upper);
// The same for a row of a type indicator: "C" (crystalline) looks the name up
// among the crystal names first, anything else among the grain names first.
void GrainSizeRangeFromName(const QString& name, const QString& scale, const QString& typeInd,
                            double& lower, double& upper);
// Rewrites a grain class name as the lower- or upper-half name, or as the long name.
void GrainSizeToForm(QString& text, bool lowerHalf);
void GrainSizeToLongForm(QString& text);

// "sh m cold [note]" -> rock "sh", second qualifier "m cold"; "cht"/"cgl" carry
// the first qualifier, "sh"/"clyst" the second.
void SplitRockDescription(const QString& description, QString& rock, QString& qualifier1,
                          QString& qualifier2);
void JoinRockDescription(QString& text, const QString& rock, const QString& qualifier1,
                         const QString& qualifier2);

// ---- further conversions over the same classes ----------------------------------

// GrainSizeRangeFromName with the bounds of the clay and silt classes as exact
// powers of two (1/1024 mm, 3/2048 mm, ... 1/16 mm); coarser classes as the table.
void GrainSizeRangeFromNameExact(const QString& name, const QString& scale, double& lower,
                                 double& upper);
// The Wentworth name of the class of an upper-half name ("u vf slt" -> "vf slt",
// or "vf micxl" for crystals); empty for a text that is no upper-half name.
QString GrainSizeWentworthOfUpperHalf(const QString& upperHalf, const QString& kind);

// The coarser naming by size: on Canstrat or AMSTRAT silt halves and the ten
// sand halves ("slt l" ... "vc u"), on other scales "cly", the silts, the
// sands, granules, pebbles, "cbl" and "bldr" (crystals: "crp", "... mic",
// "f mg", "c mg"). Each upper bound belongs to its name; empty outside.
QString GrainSizeCoarseName(double size, const QString& scale, const QString& kind);
// Its inverse: the limits in millimetres of a coarser name ("v f l" and the
// like accepted beside "vf l"); -1 for both when the name is unknown. The
// third text takes no part.
void GrainSizeClassLimits(const QString& name, const QString& scale, const QString& unused,
                          double& lower, double& upper);

// The long descriptive name of a size ("Fine Upper Sand") on Canstrat or
// AMSTRAT; other scales give the coarser grain name. `nameAbove` names the
// half above the size's own; `cut` cuts the name before "Lower", failing that
// before "Upper".
QString GrainSizeDescriptiveName(double size, const QString& scale, bool nameAbove = false,
                                 bool cut = false);

// Description kind codes: "srt" 3, "rnd" 4, "fwk" 5, "rkc" 7, "dig" 8, "cem" 9,
// "mtx" 10, "por" 11, "prm" 12, "fis" 13, "ind" 14; -1 for an unknown text and
// an empty text for an unknown code.
int DescriptionKindCode(const QString& kind);
QString DescriptionKindText(int code);
