#pragma once
// The only ways a value enters SQL text: a text through sqlQuote, a number as
// formatted from a parsed double. Column and table names come from fixed lists
// in the code, never from input.
#include <QString>

#include <optional>

namespace kv {

// 'text' with every single quote doubled: O'Brien -> 'O''Brien'.
QString sqlQuote(const QString& text);

// A double in the C locale, shortest exact form, fixed notation, "." decimal
// point ("12.5", "-3", "0.000125"). Non-finite values give "NULL".
QString sqlNumber(double value);

enum class DbEngine;

// A table or column name as it goes into SQL: a reserved word of SQLite or
// PostgreSQL (ORDER, GROUP, USER, LEFT, ...) is double-quoted (in lower case on
// PostgreSQL, where unquoted names fold to lower case), so the same name works
// quoted in generated statements and bracketed ([ORDER]) in Jet filters. Other
// names and expressions are returned unchanged.
QString sqlName(const QString& name, DbEngine engine);
bool isReservedWord(const QString& name);

// A double with a fixed number of decimals (0 to 30) for SQL, C locale:
// sqlFixed(12.345, 2) -> "12.35" (rounded as printf does). Non-finite values give "NULL".
QString sqlFixed(double value, int decimals);

// Parses a number typed or stored as text in the C locale ("12.50", " -3 ",
// "1e3"); blanks around are allowed, thousands separators are not.
std::optional<double> parseNumber(const QString& text);

// The shortest exact fixed-notation text of a double (what a fetched number
// column reads as); empty for non-finite values.
QString numberText(double value);

} // namespace kv
