#pragma once
// Symbol categories as stored in KV_SYMBOL and as users see them, and the
// numeric code under which user-defined bed categories are stored.
#include <QString>

namespace kv {

// The sum of the category's bytes (Windows-1252) taken as signed 8-bit values,
// as a decimal number: "abc" -> "294", a byte above 127 counts negative.
QString CategoryCode(const QString& category);

// Stored category to the name users see: "accessory", "texture", "fossil" and
// "grain" -> "components", "mtx" -> "matrix", "cem" -> "cement", "c_other" ->
// "sed. structs", "por" -> "porosity"; any other unchanged.
QString CategoryDisplayName(const QString& stored);

// A display name back to the category whose symbols picture it: "cement" ->
// "cem", "matrix" -> "mtx", "components" -> "rkc", "sed. structs" ->
// "c_other", "porosity" -> "por"; any other unchanged.
QString SymbolCategoryOfDisplayName(const QString& display);

// The five thin-bed sub-categories stored under the choice category "tbd".
bool IsThinBedCategory(const QString& category);

} // namespace kv
