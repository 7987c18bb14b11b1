#pragma once
// Oil shows of a bed: which symbol a show is drawn with, which row is the
// whole-bed show, and how a new sub-interval show trims, splits and replaces
// the shows it overlaps. Pure rules over the bed's rows, no database.
#include "data/lith_interval_data.h"

#include <QString>

#include <vector>

namespace kv::oilshow {

enum class ShowClass { None, Pct100, Pct75, Pct50, Pct25, Fluor, Dos, Qos };

// The class word of the symbol map ("100%", ..., "qos"); empty for None.
QString ShowClassWord(ShowClass c);
// The dictionary key of a class: its word and " oilshow".
QString ShowSymbolKey(ShowClass c);
inline constexpr ShowClass kAllClasses[7] = {ShowClass::Pct100, ShowClass::Pct75, ShowClass::Pct50, ShowClass::Pct25,
                                             ShowClass::Fluor,  ShowClass::Qos,   ShowClass::Dos};

// The percent class of a live show: the larger whole part of the two
// percents (an empty one counts as -1); None when both are empty or negative.
ShowClass LivePercentClass(const QString& from, const QString& to);
// The symbols a show is drawn with in its range: none, one repeated, or a
// pair drawn side by side (the dead stain second).
std::vector<ShowClass> ShowSymbolsInRect(const LithSubRow& row);
// The one symbol a show is drawn with centred in its range.
ShowClass ChooseShowSymbol(const LithSubRow& row);

// The component whose shows a bed shows: its first "whole bed" or "facies" component.
const LithComponent* ShowComponent(const CLithIntervalData& bed);
LithComponent* ShowComponent(CLithIntervalData& bed);
// The whole-bed show of a component over top .. base: its first row whose
// range equals the bed's (tolerant); -1 when none. Rows marked deleted are skipped.
int WholeBedShowIndex(const LithComponent& c, double top, double base);

struct ShowValues {
    QString stain;   // STAIN_TYPE
    QString percent; // STAIN_FROM text
    QString dead;    // HYDROCARBON_TYPE
};

// Whether a stored show holds these values: the stain and the dead stain as
// texts, the percent as a number (a stored "50.0" is the chosen "50").
bool SameShow(const LithSubRow& row, const ShowValues& v);

// Whether two states of a component hold the same shows: the rows not
// marked deleted, by range and values, whatever their order and status.
bool SameShows(const LithComponent& a, const LithComponent& b);

// Enters a sub-interval show over T .. B in a component of bed top .. base:
// rows it overlaps are trimmed (marked 'u') or, when nothing is left of
// them, marked 'd'; a row enclosing the new range is split into the part
// above and the part below. Returns the index of the new row (status 'a').
int ApplySubShow(LithComponent& c, double bedTop, double bedBase, double T, double B, const ShowValues& v);

// The sub-interval size kept in the profile, in hundredths (rounded).
int SizeToProfile(double size);
double SizeFromProfile(int hundredths);

} // namespace kv::oilshow
