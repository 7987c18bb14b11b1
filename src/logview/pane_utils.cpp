#include "logview/pane_utils.h"

#include "common/number_text.h"

#include <cmath>

namespace kv::logview {

QString FeetInchesText(const QString& decimalText) {
    const int dot = decimalText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return decimalText;
    QString out = decimalText.left(dot) + QStringLiteral("' ");
    double digits = 0;
    ParseDoubleText(decimalText.mid(dot + 1, 10), digits);
    const double fraction = digits / 1e10;
    if (fraction > 0)
        out += FormatFixed(fraction * 12.0, 2) + QLatin1Char('"');
    return out;
}

QString FeetInchesText(double depthFeet) {
    return FeetInchesText(FormatFixed(depthFeet, 10));
}

} // namespace kv::logview
