#pragma once
// Small text tests the curve layers share.
#include "common/number_text.h"

#include <QString>

namespace kv::curves {

// "Y" in any case.
inline bool IsYesText(const QString& s) {
    return s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}
// Set: neither empty nor "N" (any case).
inline bool IsSetText(const QString& s) {
    return !s.isEmpty() && s.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
}
// A log ID of a template log.
inline bool IsTemplateLogId(const QString& s) {
    return s.startsWith(QLatin1String("SYSTEM"), Qt::CaseInsensitive);
}

// A number read from a column's text; `def` when it holds none.
inline double NumberOr(const QString& text, double def) {
    double v = def;
    return ParseDoubleText(text, v) ? v : def;
}

} // namespace kv::curves
