#pragma once
// Small helpers of the track pane.
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QObject;
struct LayerMenuItem;

namespace kv::logview {

// Fills a popup from menu items (separators, sub-menus, check marks); a chosen
// item calls `onCommand` with its ID while `context` lives.
void FillPopupMenu(QMenu* menu, const std::vector<LayerMenuItem>& items, QObject* context,
                   const std::function<void(int)>& onCommand);

// A depth in feet as feet and inches: 234.5 -> 234' 6.00"; 234 -> 234' .
// `decimalText` is the depth written with ten decimals; a text without a
// point comes back unchanged.
QString FeetInchesText(const QString& decimalText);
QString FeetInchesText(double depthFeet);

// Inches as tenths of a millimetre (x 254, truncated).
int InchesToTenthMm(double inches);

} // namespace kv::logview
