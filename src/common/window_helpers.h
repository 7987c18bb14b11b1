#pragma once
// Small helpers on windows: their text, dialog positions kept in the settings
// file, placing windows on the screen.
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// The text a window shows: an edit's or combo box's text, a label's or
// button's caption, else the window title.
QString GetWidgetText(const QWidget* window);
void SetWidgetText(QWidget* window, const QString& text);

// The main window, set by the application once it exists; dialog positions
// are stored only while there is one.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// The stored top-left corner of a dialog from section "Dialog positions",
// keys "<template>x" and "<template>y"; a missing or non-positive value gives 10.
QPoint StoredDialogPosition(int templateId);
// Moves the dialog there, kept on the screen below the main window's menus
// (kv::keepOnScreen).
void RestoreDialogPosition(QWidget* dialog, int templateId);
// Stores the dialog's position, pulled back so that it does not stand out past
// the main window's right or bottom edge.
void SaveDialogPosition(QWidget* dialog, int templateId);

// Limits x to the window's right edge less 300 and y to its bottom edge less
// 300 (screen coordinates); nothing without a window.
void ClampToWindowRect(const QWidget* window, int& x, int& y);
// The same against a screen rectangle (the desktop's).
void ClampToRect(const QRect& rect, int& x, int& y);
void ClampToWindow(const QWidget* window, int* x, int* y);
void CenterOnDesktop(QWidget* window);

// Sets the window's text to the value printed with a printf format holding one
// floating-point conversion ("%lf" when the format is empty or not of that
// kind); at most 31 characters. "." is always the decimal point.
void SetWindowDouble(QWidget* window, double value, const QString& format = QString());
QString FormatDoubleText(double value, const QString& format);

// Moves the window (size kept) to its parent's top-left corner plus (x, y) in
// dialog units of the window's dialog font; nothing without a parent.
void PositionInParent(QWidget* window, int x, int y);

class QComboBox;
class QListWidget;
// Item data that holds a string is dropped: the entry's data becomes 0.
void ClearComboStringData(QComboBox* combo);
void ClearListStringData(QListWidget* list);

// Tool windows (builders, entry dialogs, tools): a child window of the main
// window, so that it stays above it, placed on the screen clear of the main
// window's menus (kv::placeOnScreen). A window the program put somewhere
// other than the screen's top-left corner (its saved place) keeps that place,
// pulled onto the screen; one left at the corner or never placed opens beside
// `avoid` (screen coordinates: what it edits), to its right when it fits,
// else to its left. A window is given its owner before it shows, as a
// modeless window starts (kv::giveOwner); one that shows without it is only
// put above the main window.
void AdoptToolWindow(QWidget* window, const QRect& avoid);
// The window a tool opened from a log belongs to: the main window.
QWidget* ToolOwner();
// Whether the user sees the tool window: shown, not minimised, mapped, on
// the desktop.
bool ToolWindowShown(const QWidget* window);
// Brings an open tool window before the user, once the input that asked for
// it (a double click on its layer, say) is over: shown again when the window
// system hid or minimised it, pulled onto the screen, raised above the log
// and activated. Every "already open" path of a tool goes through it.
void PresentToolWindow(QWidget* window);
// Where a window frame of `size` stands beside `avoid` on `screen`.
QPoint PlaceBeside(const QSize& size, const QRect& avoid, const QRect& screen);
// The top-left corner that keeps a frame of `size` inside `screen`.
QPoint KeepInside(const QPoint& corner, const QSize& size, const QRect& screen);

// The corner a moved tool window keeps as its position: the frame's corner for
// the new client origin, pulled back so the window stays inside the main
// window's right and bottom edges. Windows take it again from where they stand
// when they close (`geometry().topLeft()`): the move a window hears while it
// is being shown still gives its place before the frame was put around it, and
// kept from there it would open a frame higher each time.
QPoint KeptFramePosition(const QWidget* window, const QPoint& clientOrigin);
// Puts a window's client area at `client` (a corner kept from where its client
// stood, `geometry().topLeft()`), whether or not the window exists yet. Some
// platforms and window managers take that corner for the frame's at the first
// show; once the window is framed it is put back, so that a corner kept and
// given back again never creeps by a title bar at each opening.
void PlaceClientAt(QWidget* window, const QPoint& client);
// Puts a window's frame at `frame` (a corner kept from where its frame stood),
// whether or not the window exists yet. Some window managers take that corner
// for the client's once the window is resized before it is framed (a window
// that grows a line at its foot); once framed the frame is put back, so that
// a corner kept and given back again never creeps by a title bar at each
// opening. The tool windows are placed through it (AdoptToolWindow).
void PlaceFrameAt(QWidget* window, const QPoint& frame);
