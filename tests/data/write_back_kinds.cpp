/*
 * Parses each trimmed cell in the C locale and reformats a number with FormatFixed(v, 6); a cell
 * that does not parse comes back untrimmed, as given.
 */
#include "data/write_back_kinds.h"

#include "common/number_text.h"

#include <optional>

namespace kvtest {

QString NormalisedCell(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return text; // NULL and empty texts alike stay empty
    return FormatFixed(v, 6);
}

QStringList NormalisedRow(const QStringList& cells) {
    QStringList out;
    for (const QString& c : cells)
        out << NormalisedCell(c);
    return out;
}

} // namespace kvtest
