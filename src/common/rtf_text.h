#pragma once
// Rich text (RTF) as plain text, for exports that carry annotation texts:
// paragraphs become line breaks, tabs stay tabs, hex and Unicode escapes
// become their characters, and font tables, colour tables, pictures and
// other destinations are left out.
#include <QString>

namespace kv {

// True for a text that begins as an RTF document ("{\rtf").
bool LooksLikeRtf(const QString& text);

// The plain text of an RTF document; a text that is not RTF comes back as it is.
QString RtfToPlainText(const QString& text);

} // namespace kv
