/*
 * Writes depths as feet and inches, converts inches to tenths of a millimetre, and fills popup
 * menus from item trees, nesting a sub-menu for an item with children.
 */
#include "logview/pane_utils.h"

#include "common/number_text.h"
#include "logview/layer_view.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <cmath>

namespace kv::logview {

QString FeetInchesText(const QString& decimalText) {
    const int dot = decimalText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return decimalText;
    QString out = decimalText.left(dot) + QStringLiteral("' ");
    double digits = 0;
    ParseDoubleText(decimalText.mid(dot + 1, 10), digits);
    // The text must carry ten decimals, since the digits are read as one whole number:
    // 234.5000000000 gives 5000000000 / 1e10 = 0.5, which becomes 6.00 inches.
    const double fraction = digits / 1e10;
    if (fraction > 0)
        out += FormatFixed(fraction * 12.0, 2) + QLatin1Char('"');
    return out;
}

QString FeetInchesText(double depthFeet) {
    return FeetInchesText(FormatFixed(depthFeet, 10));
}

void FillPopupMenu(QMenu* menu, const std::vector<LayerMenuItem>& items, QObject* context,
                   const std::function<void(int)>& onCommand) {
    for (const LayerMenuItem& it : items) {
        if (!it.children.empty()) {
            FillPopupMenu(menu->addMenu(it.text), it.children, context, onCommand);
        } else if (it.id == 0) {
            menu->addSeparator();
        } else {
            QAction* a = menu->addAction(it.text);
            if (!it.picture.isNull())
                a->setIcon(QIcon(QPixmap::fromImage(it.picture)));
            a->setCheckable(it.checked);
            a->setChecked(it.checked);
            // The command runs once the menu's own event has returned: it may
            // rebuild the panes, and with them the window the menu belongs to.
            const int id = it.id;
            // With `context` as receiver, the connection and the queued call both end when it is
            // destroyed.
            QObject::connect(a, &QAction::triggered, context, [context, onCommand, id] {
                QMetaObject::invokeMethod(context, [onCommand, id] { onCommand(id); }, Qt::QueuedConnection);
            });
        }
    }
}

} // namespace kv::logview

namespace kv::logview {

int InchesToTenthMm(double inches) {
    // The cut goes toward zero: 0.51 inch is 129.54 and gives 129.
    return int(std::trunc(inches * 254.0));
}

} // namespace kv::logview
