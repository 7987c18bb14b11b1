#pragma once
// The position lists of a lithology category row moved with its interval.
#include <QString>

// Moves every depth of `y` (single depths separated by blanks, or pairs
// "top,base") by `offset` and keeps an entry, with the entry of `x` at the same
// place, when it still lies in [top, base): a single depth at least top and
// below base, a pair whose first depth is at least top and below base and
// whose second is above top and at most base. Both lists are rewritten from
// the entries kept, numbers with two decimals, each entry followed by a blank.
void ParseSymbolList(double top, double base, double offset, QString& x, QString& y);
