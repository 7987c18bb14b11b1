#pragma once
// Description lines as rich text: the whole text in a display element's font,
// the heading (from the start up to and including the first colon) in bold,
// upright, not underlined red. No window is needed.
#include "platform/rich_char_format.h"

#include <QString>

namespace kv::annotations {

enum class HeadingScope {
    EveryLine, // the heading of each line
    FirstOnly, // only that of the whole text's first colon
};

// A colon in the first position (of a line, or of the text) marks no heading.
QString DescriptionRtf(const QString& text, const RichCharFormat& font, HeadingScope scope);

} // namespace kv::annotations
