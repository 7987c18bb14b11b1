#pragma once
// Small helpers of the track pane.
#include <QString>

namespace kv::logview {

// A depth in feet as feet and inches: 234.5 -> 234' 6.00"; 234 -> 234' .
// `decimalText` is the depth written with ten decimals; a text without a
// point comes back unchanged.
QString FeetInchesText(const QString& decimalText);
QString FeetInchesText(double depthFeet);

} // namespace kv::logview
