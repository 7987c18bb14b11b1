/*
 * Stores a dialog's corner in the profile and later moves the dialog back there, shifted as needed
 * to fit the primary screen. A null dialog is ignored.
 */
#include "common/named_position.h"

#include "platform/profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QString kSection = QStringLiteral("Dialog positions");
}

void RestoreNamedPosition(QWidget* dialog, const QString& xKey, const QString& yKey) {
    if (!dialog)
        return;
    int x = kv::profile().readInt(kSection, xKey, 10);
    int y = kv::profile().readInt(kSection, yKey, 10);
    if (x <= 0)
        x = 10;
    if (y <= 0)
        y = 10;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        // On a desktop from 0 to 1920 a dialog 400 wide stored at 1800 lands at 1520. qMax comes
        // last, so one wider than the desktop starts at its left edge.
        x = qMax(desk.left(), qMin(x, desk.left() + desk.width() - dialog->width()));
        y = qMax(desk.top(), qMin(y, desk.top() + desk.height() - dialog->height()));
    }
    dialog->move(x, y);
}

void SaveNamedPosition(const QWidget* dialog, const QString& xKey, const QString& yKey) {
    if (!dialog)
        return;
    kv::profile().writeInt(kSection, xKey, dialog->x());
    kv::profile().writeInt(kSection, yKey, dialog->y());
}
