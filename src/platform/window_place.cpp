/*
 * Remembers one main window and uses it to give ownerless windows an owner and to work out where a
 * window's frame may stand. keepOnScreen takes the frame from expectedFrame, asks placeOnScreen
 * for the corner and moves the window by the difference. They share the main window through one
 * slot; while it is empty, no owner is given and no menu band is kept clear.
 */
#include "platform/window_place.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kv {

namespace {

// The QPointer goes null by itself when the widget is destroyed, so later calls find no main
// window rather than a dangling one.
QPointer<QWidget>& mainWindowSlot() {
    static QPointer<QWidget> window;
    return window;
}

// The main window's title and menu bars on the screen, which no window
// covers; empty while the main window is not shown.
QRect menuBand() {
    const QWidget* main = mainWindowOfWindows();
    if (!main || !main->isVisible() || main->isMinimized())
        return QRect();
    const QRect frame = main->frameGeometry();
    // Without a visible menu bar the band ends where the client area begins and covers just the
    // title bar.
    int bottom = main->geometry().top();
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(main))
        if (const QWidget* bar = mainWindow->menuWidget(); bar && bar->isVisible())
            bottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    if (bottom <= frame.top())
        return QRect();
    return QRect(frame.left(), frame.top(), frame.width(), bottom - frame.top());
}

// Tries the screen under the frame's centre, then under its corner, then the main window's, then
// the primary one. The result is empty when there is no screen at all.
QRect screenArea(const QRect& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        if (const QWidget* main = mainWindowOfWindows())
            screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The main window's frame edges, the best guess of a window's own before the
// window manager has framed it.
QMargins guessedFrameMargins(const QWidget* window) {
    const QWidget* main = mainWindowOfWindows();
    if (!main || main == window || !main->isVisible())
        return QMargins();
    // QRect's right and bottom are inclusive in both rectangles, so the differences are the true
    // edge widths.
    const QRect f = main->frameGeometry(), g = main->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                    f.bottom() - g.bottom());
}

} // namespace

void setMainWindowOfWindows(QWidget* window) {
    mainWindowSlot() = window;
}

QWidget* mainWindowOfWindows() {
    return mainWindowSlot().data();
}

bool giveOwner(QWidget* window) {
    if (!window || !window->isWindow())
        return false;
    if (window->parentWidget())
        return true;
    QWidget* main = mainWindowOfWindows();
    if (!main || main == window)
        return false;
    // A shown window keeps its lack of a parent; only the native window is tied to the main one,
    // hence the false.
    if (window->isVisible()) {
        if (QWindow* handle = window->windowHandle(); handle && main->windowHandle())
            handle->setTransientParent(main->windowHandle());
        return false;
    }
    Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) != Qt::Tool)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    // setParent resets the position, so a place given earlier is put back. A window not yet moved
    // is left for the window system to place.
    const bool moved = window->testAttribute(Qt::WA_Moved);
    const QPoint at = window->pos();
    window->setParent(main, flags);
    if (moved)
        window->move(at);
    return true;
}

QPoint placeOnScreen(const QRect& frame) {
    QPoint at = frame.topLeft();
    const QRect desk = screenArea(frame);
    if (!desk.isEmpty()) {
        // The left edge is applied last and wins. On a desk from 0 to 1000, a frame 300 wide at
        // 900 goes to 700, and one 1200 wide goes to 0, not -200.
        at.setX(qMax(desk.left(), qMin(at.x(), desk.left() + desk.width() - frame.width())));
        at.setY(qMax(desk.top(), qMin(at.y(), desk.top() + desk.height() - frame.height())));
    }
    // Its title bar below the menus, though its bottom then leaves the screen.
    const QRect band = menuBand();
    // This comes after the fit to the screen, so clearing the menus has the last word.
    if (!band.isEmpty() && QRect(at, frame.size()).intersects(band))
        at.setY(band.top() + band.height());
    return at;
}

QRect expectedFrame(const QWidget* window) {
    if (!window)
        return QRect();
    const QRect frame = window->frameGeometry();
    if (frame != window->geometry())
        return frame; // framed
    // Not framed yet: its corner is where its frame is to stand.
    return QRect(window->pos(), window->size().grownBy(guessedFrameMargins(window)));
}

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow() || window == mainWindowOfWindows())
        return;
    const QRect frame = expectedFrame(window);
    const QPoint at = placeOnScreen(frame);
    // Moved by a difference, because the window's position and the frame's corner need not be the
    // same point.
    if (at != frame.topLeft())
        window->move(window->pos() + (at - frame.topLeft()));
}

} // namespace kv
