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
// Rewrites a grain class name as the lower- or upper-half name, or as the long name.
void GrainSizeToForm(QString& text, bool lowerHalf);
void GrainSizeToLongForm(QString& text);

// "sh m cold [note]" -> rock "sh", second qualifier "m cold"; "cht"/"cgl" carry
// the first qualifier, "sh"/"clyst" the second.
void SplitRockDescription(const QString& description, QString& rock, QString& qualifier1,
                          QString& qualifier2);
void JoinRockDescription(QString& text, const QString& rock, const QString& qualifier1,
                         const QString& qualifier2);
