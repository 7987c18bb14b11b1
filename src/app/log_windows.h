#pragma once
// Every window opened on a log (a command's window, a layer menu's, a
// builder, a form, a list) is known to that log here, fed where the window is
// opened or handed to the document. Closing the log offers what is typed in
// them, as Exit does, then closes them; a reload or a rebuild waits while one
// holds typing. A window that stays open without its log holds a DocHandle.
//
// Typing is judged without the window's own field exchange: each field is
// compared with what the program last put in it. A change made while the user
// works that very field (keys, clicks, wheel) is the user's; any other change
// is the program loading the field, unless the user's value is still there
// unsaved. A click in the window after which the log's connection wrote
// counts as saving: what it shows then is what it loaded.
#include <QString>

#include <vector>

class CRecordProtocol;
class QAbstractButton;
class QWidget;

namespace kv {
class Document;

// A property of a window whose owner deletes it (a text box open in a pane):
// closing the log offers its typing and hides it, its owner deletes it.
inline constexpr const char* kDeletedByItsOwner = "kvDeletedByItsOwner";

// `window` works on `log` from now on. With `outlivesLog` it stays open when
// the log closes (it then works without the log); otherwise closing the log
// closes it.
void AttachToLog(QWidget* window, const Document* log, bool outlivesLog = false);
// The log `window` was opened on while that log is open, else null.
const Document* LogOfWindow(const QWidget* window);
// Whether `window` was registered to stay open when its log closes.
bool OutlivesLog(const QWidget* window);
// The windows open on `log` now, every one (null: of every log).
std::vector<QWidget*> WindowsOnLog(const Document* log);
// The log closes: each of its windows holding typing offers to save it (Yes
// or No), then closes, asking nothing more. Windows that outlive it stay.
void CloseWindowsOfLog(const Document* log);
// The user closes `log`: each of its windows holding typing offers to save
// it with Cancel too; false as soon as the user keeps one (the log stays).
// Once all are answered, closing the log asks nothing more.
bool MayCloseWindowsOfLog(const Document* log);
// The log's panes are built again: each of its windows holding typing (text
// boxes, builders, forms) offers it as File > Close does: Yes stores, No
// drops, with `mayKeep` Cancel keeps it and the answer is false (the panes
// stay as they are). Windows that work without the log, and `keeps` (a tool
// that follows the panes), keep their typing and are not asked. With
// `rowsOnly` the panes stay and only the rows are written and read again (an
// undo or redo): only the windows that hold every reload (text boxes) are
// asked, since a row under them may go.
bool MayRebuildPanesOfLog(const Document* log, bool mayKeep, const QWidget* keeps = nullptr, bool rowsOnly = false);
// The program ends: every window opened on a log, those that work without
// it too, offers its typing with Cancel; false as soon as the user keeps one.
bool MayEndProgram();
// Whether a shown window holds typing not saved (see above). Runs no
// exchange, moves no focus.
bool HoldsTyping(const QWidget* window);
// What `window` shows now counts as loaded (it saved or dropped its typing).
void TypingTaken(QWidget* window);
// The same for one field whose change is stored as it is made (a setting
// ticked): the window's other typing stays.
void FieldTaken(QWidget* field);
// The button that stores what is typed in `window` where it is not called
// "Save" (an "Update"): the question about the typing offers it.
void NameSaveButton(QWidget* window, QAbstractButton* save);
// The record form a window shows: the window itself, or the page in front
// of a sheet of record pages; else null.
CRecordProtocol* RecordFormIn(QWidget* window);
// The window's own way to save its typing before the program closes it
// (Yes or No; with `mayKeep` Cancel too, false when the user keeps it): a
// record form's own question about its record, else one about the typing.
bool OfferToSaveTypingIn(QWidget* window, bool mayKeep);
// A log of a well the login may not change (it may only read the well, or
// its access was taken back while the log was open): every window on the log
// says so in a line of its own (`line`), its Save and Del are off, and what
// is typed in it stays on view to be copied, never offered for saving. The
// user is told why once per log (`why`): at once when `tellNow` and a window
// is open on the log, else when the first window opens on it. An empty line:
// the login may change the well again. A line of one well (`well`: its access
// taken back, a log format) is lifted in a record form that shows a row of a
// well the login may change; a line without one (the login may change no
// rows) stays whatever a window shows.
void SetLogReadOnly(const Document* log, const QString& line, const QString& why, bool tellNow,
                    const QString& well = QString());
// The same line in a window that is not on a log's list (a form started
// modally): its Save, Del and New are off while it shows a row the line holds
// for (any row, or the rows of `well`).
void ShowReadOnlyLineIn(QWidget* window, const QString& line, const QString& well = QString());
// Takes away the line a window was given for one well's rows; the line of
// the log it is open on, if any, stays.
void LiftWellMarkIn(QWidget* window);
// The line of a log the login may not change; empty when it may.
QString ReadOnlyLineOf(const Document* log);
// The one well that line is of; empty when it is the whole login's.
QString ReadOnlyWellOf(const Document* log);
// Whether `window` is open on a log the login may not change.
bool IsReadOnlyWindow(const QWidget* window);
// The window's own Exit: typing not saved is offered (Yes, No or Cancel);
// false when the user keeps the window. A close by the program asks nothing.
bool MayExitWithTyping(QWidget* window);
} // namespace kv
