#pragma once
// Breaks text into the lines a multi-line edit control of a given width would
// show in the device context's current font: at line breaks, then between
// words, a word wider than the line broken where it no longer fits.
#include "platform/dc.h"

#include <QString>
#include <QStringList>

namespace kv {

// `maxChars` caps every line (a longer one goes on in the next line).
QStringList WrapTextLines(const DC& dc, const QString& text, int width, int maxChars = 254);

} // namespace kv
