#pragma once
// Numbers read from outside text files with std::from_chars, in the C locale
// whatever the user's: fast enough for data blocks of millions of values.
#include <QString>

#include <cstddef>
#include <string_view>

namespace kv {

// The whole text (blanks and tabs at either end ignored, a leading "+"
// allowed) as a finite number; false, leaving `value`, otherwise.
bool parseWholeNumber(std::string_view text, double& value);

// The number at the start of the text as "%lf" reads it: leading white space
// skipped, reading stops at the first character that cannot continue the
// number. False, leaving `value`, when none can be read; `used` gets the
// characters consumed.
bool parseLeadingNumber(std::string_view text, double& value, std::size_t* used = nullptr);

// The shortest text that reads back as the same double ("1669.875", "1.47e+12").
QString shortestNumberText(double value);

} // namespace kv
