#pragma once
// Where the program's windows stand: the main window, which owns the windows
// started without an owner, and the one rule that keeps a window on the
// screen and clear of the main window's title and menu bars.
#include <QPoint>
#include <QRect>

class QWidget;

namespace kv {

// The program's main window (none until the program has one, and none in a
// program without one).
void setMainWindowOfWindows(QWidget* window);
QWidget* mainWindowOfWindows();

// Gives a top-level window without an owner the main window as its owner
// (as a dialog window, or a tool window when it is one), so that the window
// system keeps it above the main window. Only while the window is hidden: a
// shown window given an owner is taken down and put up again, which a window
// manager may leave unmapped; such a window is only put above the main
// window. True when the window has the main window as its owner.
bool giveOwner(QWidget* window);

// The corner at which a window frame `frame` (screen coordinates) stands: on
// the screen it is on (else the main window's), and below the main window's
// menu bar where it would cover the main window's title or menu bar. A frame
// taller or wider than the screen keeps its title bar on the screen.
QPoint placeOnScreen(const QRect& frame);
// Moves a top-level window there. Until the window manager has framed it
// its corner is the frame's, and the frame's edges are taken as wide as the
// main window's.
void keepOnScreen(QWidget* window);
// The window's frame as it will stand (see keepOnScreen).
QRect expectedFrame(const QWidget* window);

} // namespace kv
