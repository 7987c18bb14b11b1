/*
 * Places a dialog at its stored coordinates, holding them to the current screen before the move.
 */
#include "forms/parent_dialog.h"

#include "common/window_helpers.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QScreen>

CParentDialog::CParentDialog(const kv::DialogTemplate& table, QWidget* parent)
    : Dialog(table, parent) {}

void CParentDialog::RestorePosition(const QString& key) {
    const QString section = QStringLiteral("Dialog positions");
    m_x = kv::profile().readInt(section, key + u'X', 10);
    m_y = kv::profile().readInt(section, key + u'Y', 10);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        ClampToRect(screen->geometry(), m_x, m_y);
    // Runs after the clamp, so a zero or negative result of it ends at 10 just as a stored -50
    // does.
    if (m_x <= 0)
        m_x = 10;
    if (m_y <= 0)
        m_y = 10;
    move(m_x, m_y);
}
