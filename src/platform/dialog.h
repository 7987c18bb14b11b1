#pragma once
// The dialog base: a dialog built from a declarative table of controls, looked
// up by numeric control ID, exchanging data with its members through
// DataExchange, and routing control notifications to onCommand(id, code).
//
//   class MyDlg : public kv::Dialog {
//   public:
//       MyDlg() : Dialog(kTemplate) {}
//       QString name; int kind = 0;
//       void doDataExchange(kv::DataExchange& dx) override {
//           dx.text(1001, name);
//           dx.maxChars(name, 20);
//           dx.radio(1002, kind);
//       }
//       bool onCommand(int id, kv::Notify code) override {
//           if (id == 1005 && code == kv::Notify::Clicked) { browse(); return true; }
//           return Dialog::onCommand(id, code); // IDOK -> onOK(), IDCANCEL -> onCancel()
//       }
//   };
//
// Life: controls are created on first use (item(), doModal(), create(), show());
// onInitDialog() runs when the dialog is started by doModal(), create() or a
// first show(). Starting it again (a second doModal) makes fresh controls, so
// widgets taken from item() are valid for one run only. Escape, the close box
// and reject() send IdCancel through onCommand; Enter clicks the focused or
// default push button, else sends IdOk.
//
// Headless use: a test creates the dialog, calls show() (or create()), sets
// texts by ID, clickButton(id) and reads members afterwards. doModal() never
// blocks on the offscreen platform: a test installs a modal driver
// (setModalDriver) that works the started dialog and ends it; without one the
// offscreen doModal ends at once with IdCancel.
#include "platform/interaction.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;

namespace kv {

class DataExchange;
struct DialogBaseUnits;

// Kinds of controls a dialog table can hold.
enum class Ctl {
    Static,      // text label (QLabel); "&" marks the mnemonic of the next control
    GroupBox,    // frame with a title (QGroupBox); the controls inside are its siblings
    Picture,     // empty framed area for a picture or own drawing (QLabel)
    Edit,        // single-line (QLineEdit) or with cs::Multiline (QPlainTextEdit)
    PushButton,  // QPushButton; cs::Default makes it the default button
    CheckBox,    // QCheckBox; cs::TriState allows the indeterminate state
    RadioButton, // QRadioButton; cs::Group starts a group, the next cs::Group control ends it
    ComboBox,    // QComboBox: drop-down (editable), with cs::DropList a drop-list
    ListBox,     // QListWidget; cs::MultiSel for extended selection
    ListCtrl,    // report-view list with columns (QTreeWidget)
    Spin,        // up-down arrows; cs::AutoBuddy works the control before it
    Progress,    // QProgressBar
    Tab,         // tab strip alone (QTabBar); the pages are other controls
    Custom,      // made by Dialog::createControl of the subclass
};

// A list entry is its code, or its code and a description in square
// brackets ("ss [Sandstone]"); the code is the text before " [".
QString ChoiceCode(const QString& entry);
// The entry of a stored value: the entry equal to it, else the entry whose
// code equals it; never one that only begins with it ("ss" is not "ss blk").
// Letter case counts only to tell two such entries apart. -1 when none.
int FindChoice(const QStringList& entries, const QString& value);
// Type-ahead: the entry of what is typed (FindChoice) before the first that
// only begins with it. -1 when none.
int TypeAheadChoice(const QStringList& entries, const QString& typed);
// Entries sorted by their codes, so that a code comes before every code
// that extends it ("ss [Sandstone]" before "ss blk [Sandstone, blk]").
void SortChoicesByCode(QStringList& entries);
// Letters typed into a drop-down list (shut or open) select by
// TypeAheadChoice over what was typed within the keyboard interval.
void InstallTypeAhead(QComboBox* box);

// Control style flags of a table entry.
namespace cs {
constexpr unsigned Disabled = 1u << 0;
constexpr unsigned Hidden = 1u << 1;
constexpr unsigned Group = 1u << 2;       // starts a group (radio buttons)
constexpr unsigned AlignCenter = 1u << 3; // static and edit text
constexpr unsigned AlignRight = 1u << 4;
constexpr unsigned Border = 1u << 5;   // sunken frame on statics and pictures
constexpr unsigned NoPrefix = 1u << 6; // static text shows "&" as it stands
constexpr unsigned Password = 1u << 7; // edit
constexpr unsigned ReadOnly = 1u << 8;
constexpr unsigned Multiline = 1u << 9;
constexpr unsigned Number = 1u << 10; // digits only
constexpr unsigned Uppercase = 1u << 11;
constexpr unsigned Lowercase = 1u << 12;
constexpr unsigned Default = 1u << 13;        // default push button
constexpr unsigned TriState = 1u << 14;       // check box
constexpr unsigned DropList = 1u << 15;       // combo box without an edit field
constexpr unsigned Sort = 1u << 16;           // combo and list boxes keep their entries sorted
constexpr unsigned MultiSel = 1u << 17;       // list box and list control
constexpr unsigned AutoBuddy = 1u << 18;      // spin: the control before it is its buddy
constexpr unsigned SetBuddyInt = 1u << 19;    // spin: writes its position into the buddy
constexpr unsigned NoColumnHeader = 1u << 20; // list control
} // namespace cs

// One control of a dialog table. Places are in dialog units; id -1 for
// controls nobody looks up (labels).
struct ControlEntry {
    int id = -1;
    Ctl kind = Ctl::Static;
    QString text;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned style = 0;
};

// A dialog table: template number, caption, size in dialog units, the
// controls in tab order, and the font.
struct DialogTemplate {
    int id = 0;
    QString caption;
    int width = 0, height = 0;
    std::vector<ControlEntry> controls;
    QString fontFamily = QStringLiteral("MS Sans Serif");
    int pointSize = 8;
};

// Notification codes passed to onCommand.
enum class Notify {
    Clicked,       // push button, check box or radio button clicked (also by keyboard)
    DoubleClicked, // list box or list control entry double-clicked
    SelChange,     // the user changed the selection of a combo, list, list control or tab
    EditChange,    // edit text changed (also when set by the program); combo edit typed into
    SetFocus,
    KillFocus,
    DropDown, // a combo box's list is about to open
    Scroll,   // a spin control's position changed
};

// Sheet button ID of Apply.
constexpr int IdApplyNow = 0x3021;

// Runs doModal() headless: gets the started (initialised and shown) dialog or
// property sheet and is expected to end it. doModal returns the result it ended
// with, or IdCancel when the driver left it running.
// Asked before a window started modeless ends by its own Exit, Cancel,
// Escape or close box; false keeps it open. Returns the previous guard.
using ExitGuard = std::function<bool(QWidget& window)>;
ExitGuard setExitGuard(ExitGuard guard);

// A form fills its own fields from its data (a record shown, a new record
// begun, the typing dropped): what changes in them meanwhile is loaded, never
// typed, whichever input set the load off. When the outermost scope ends
// after a Dialog::updateData(false) ran within it, the hook is told the form
// (its fields now show what was loaded). A refused move loads nothing and
// leaves the typing as it was.
class FormLoad {
public:
    explicit FormLoad(QWidget* form);
    ~FormLoad();
    FormLoad(const FormLoad&) = delete;
    FormLoad& operator=(const FormLoad&) = delete;
    static bool running();
    // Called from updateData(false).
    static void noteLoad();
    using LoadedHook = std::function<void(QWidget& form)>;
    static LoadedHook setLoadedHook(LoadedHook hook);

private:
    QPointer<QWidget> form_;
};

// Told of every window started by doModal (a dialog or a property sheet),
// its controls made and before it shows or a driver gets it. Returns the
// previous hook; an empty hook tells nobody.
using ModalStartedHook = std::function<void(QWidget& window)>;
ModalStartedHook setModalStartedHook(ModalStartedHook hook);

using ModalDriver = std::function<void(QDialog&)>;
// Installs a driver for every following doModal and returns the previous one;
// an empty driver restores the normal modal loop.
ModalDriver setModalDriver(ModalDriver driver);
// Runs a plain QDialog modally as doModal runs the program's dialogs: through
// the installed driver when there is one (Cancel when the driver leaves it
// open), else its own loop. Returns QDialog::Accepted or QDialog::Rejected
// (or what done() was given).
int execDialog(QDialog& dialog);

// The run of a dialog window, shared by dialogs and property sheets: started
// by doModal(), create() or a first show(), ended by endDialog() with a
// result, closed for good by destroyWindow(). Escape and the close box route
// IdCancel, and accept() IdOk, through the subclass's command handling.
class ModalWindow : public QDialog {
public:
    using QDialog::QDialog;

    // Starts the window modally and returns the result given to endDialog.
    // Runs onDestroy() at the end.
    int doModal();
    // Starts the window modeless and shows it.
    bool create();
    // Ends the window with a result (IdOk, IdCancel or any int such as 1000).
    void endDialog(int result);
    bool isEnded() const { return ended_; }
    int dialogResult() const { return result_; }
    // Closes a modeless window for good: hides it, then onDestroy().
    void destroyWindow();
    // The window goes (end of doModal, destroyWindow).
    virtual void onDestroy() {}

    void setVisible(bool visible) override;
    void reject() override; // Escape and the close box: IdCancel
    void accept() override; // IdOk
    void done(int result) override;

protected:
    // Builds and initialises the window for a run; calls beginRun() first.
    virtual void startWindow() = 0;
    // Routes a button command the way a click would.
    virtual void routeCommand(int id) = 0;
    void beginRun() {
        ended_ = false;
        result_ = 0;
        started_ = true;
    }
    bool isStarted() const { return started_; }
    void setStarted(bool started) { started_ = started; }

private:
    friend class PropertySheet;
    bool started_ = false;
    bool ended_ = false;
    int result_ = 0;
};

class Dialog : public ModalWindow {
public:
    explicit Dialog(DialogTemplate tmpl, QWidget* parent = nullptr);
    ~Dialog() override;

    const DialogTemplate& dialogTemplate() const { return tmpl_; }
    int templateId() const { return tmpl_.id; }

    // Running: doModal(), create(), endDialog(), destroyWindow() (ModalWindow);
    // a run starts with onInitDialog.

    // Moves data: save = true reads and validates the controls into the
    // members, false fills the controls from the members. Returns false when a
    // check failed (the message has been shown and the control has the focus).
    bool updateData(bool save = true);
    // The control the last updateData(true) failed on (-1: none), and the
    // caption a control goes by: the label just before it, without its
    // mnemonic mark and colon (empty when none stands there).
    int failedControl() const { return failedId_; }
    QString fieldCaption(int id) const;
    // The control the data exchange last moved this member through (-1: none).
    int controlOf(const void* member) const;

    // ---- to override ---------------------------------------------------------
    virtual void doDataExchange(DataExchange& dx);
    // Default: updateData(false). Return true to put the focus on the first
    // control that takes it, false when the subclass set the focus itself.
    virtual bool onInitDialog();
    // Default: updateData(true), and endDialog(IdOk) when it succeeds.
    virtual void onOK();
    // After onInitDialog and the first focus: the dialog stands as started.
    virtual void onStarted() {}
    // Default: endDialog(IdCancel).
    virtual void onCancel();
    // Every notification of a control with an ID comes here. The base handles
    // Clicked of IdOk (onOK) and IdCancel (onCancel); subclasses dispatch by ID
    // and pass what they leave to the base. Returns true when handled.
    virtual bool onCommand(int id, Notify code);
    // The dialog window goes (end of doModal, destroyWindow).
    void onDestroy() override;
    // F1: opens the dialog's help topic, else asks the help map for context
    // 0x20000 plus the template number; true when handled.
    virtual bool onHelpInfo();
    // The topic F1 opens ("Chapter One-File Menu.htm#a"); empty: by template number.
    void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
    const QString& helpTopic() const { return helpTopic_; }
    // Background colour of a control (edits, statics and combo boxes), invalid
    // for the default; asked by refreshColors().
    virtual QColor controlColor(int id) const;
    // Makes a control for an entry; nullptr lets the base make the standard
    // one. Called for every entry; entries of kind Custom need it.
    virtual QWidget* createControl(const ControlEntry& entry);

    // A press anywhere on the dialog's own surface (not on a control) moves the window.
    void setDragBySurface(bool on) { dragBySurface_ = on; }
    bool dragBySurface() const { return dragBySurface_; }

    // Applies controlColor() to every control again (after a mode change).
    void refreshColors();
    // Sends a notification as a control would.
    void sendCommand(int id, Notify code = Notify::Clicked);

    // ---- controls by ID ------------------------------------------------------
    QWidget* item(int id) const; // nullptr when there is no such control
    bool hasItem(int id) const { return item(id) != nullptr; }
    Ctl itemKind(int id) const; // Ctl::Custom when there is no such control
    // Clicks a button as the user would: nothing when it is disabled or hidden.
    bool clickButton(int id);

    // Window text: labels, edits, buttons, combo boxes (edit text or the
    // selected entry), group boxes.
    QString itemText(int id) const;
    void setItemText(int id, const QString& text);
    void enableItem(int id, bool enable = true);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool show = true);
    bool isItemShown(int id) const; // not hidden by the program (whatever the dialog is)
    void setFocusTo(int id);
    int focusId() const; // ID of the control with the focus, -1 when none
    // Check state: 0 unchecked, 1 checked, 2 indeterminate.
    int checkState(int id) const;
    void setCheck(int id, int state);
    // Radio buttons: checks idCheck and clears the others in first..last (IDs).
    void checkRadioButton(int firstId, int lastId, int idCheck);
    int checkedRadioButton(int firstId, int lastId) const; // 0 when none
    // Longest text the user can type into an edit or a combo's edit field; a
    // longer text set by the program stays whole (the exchange's maxChars
    // reports it on saving).
    void limitText(int id, int maxChars);

    // ---- lists: combo box, list box, list control (first column), tab --------
    // Indexes count from 0; -1 means none. Sorted controls place added entries
    // in order (ignoring case).
    int addString(int id, const QString& text);               // index added at
    int insertString(int id, int index, const QString& text); // -1 appends
    int deleteString(int id, int index);                      // entries left, -1 on error
    void resetContent(int id);
    int count(int id) const;
    QString stringAt(int id, int index) const;
    // First entry after startAfter (-1: from the top, wrapping round) that
    // begins with the prefix / equals the text; letter case is ignored.
    int findString(int id, int startAfter, const QString& prefix) const;
    int findStringExact(int id, int startAfter, const QString& text) const;
    int selectString(int id, int startAfter, const QString& prefix); // selects, returns index
    // Selects the entry of a stored value (see FindChoice); none: clears the
    // selection and returns -1.
    int selectChoice(int id, const QString& value);
    int curSel(int id) const;
    void setCurSel(int id, int index);          // -1 clears the selection
    QVariant itemData(int id, int index) const; // invalid (reads as 0) when not set
    void setItemData(int id, int index, const QVariant& data);
    // Multi-selection list boxes and list controls.
    bool isSelected(int id, int index) const;
    void setSel(int id, int index, bool select);
    std::vector<int> selectedIndexes(int id) const;

    // ---- list control columns -------------------------------------------------
    // align: 0 left, 1 right, 2 centre; width in pixels.
    int insertColumn(int id, int column, const QString& heading, int width, int align = 0);
    int columnCount(int id) const;
    void setSubItemText(int id, int index, int column, const QString& text);
    QString subItemText(int id, int index, int column) const;

    // ---- spin and progress -------------------------------------------------------
    void setRange(int id, int lower, int upper);
    int pos(int id) const;
    void setPos(int id, int pos);

    // Conversions with the dialog's font.
    QRect mapDialogRect(const QRect& dlu) const;
    DialogBaseUnits baseUnits() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    friend class PropertySheet;
    // Builds the controls (once) and runs onInitDialog.
    void startDialog();
    void startWindow() override { startDialog(); }
    void routeCommand(int id) override;

private:
    struct Control {
        int id;
        Ctl kind;
        unsigned style;
        QWidget* widget;
    };
    void buildControls() const;
    void buildControlsNow();
    QWidget* makeControl(const ControlEntry& entry, const DialogBaseUnits& units);
    void wire(QWidget* w, int id);
    const Control* find(int id) const;
    std::vector<int> radioGroup(int firstId) const; // indexes into controls_
    void dispatch(int id, Notify code);

    DialogTemplate tmpl_;
    QString helpTopic_;
    std::vector<Control> controls_;
    int failedId_ = -1;
    QHash<int, int> byId_;
    QHash<const void*, int> bound_; // member -> control, from the data exchanges
    bool built_ = false;
    bool dragBySurface_ = false;
    int runs_ = 0;
    int quiet_ = 0; // programmatic changes send no selection notifications

    friend class DataExchange;
};

// Thrown by DataExchange::fail() and caught by Dialog::updateData.
struct DataExchangeFailed {};

// One data exchange between a dialog's controls and its members: the stand-in
// of the desktop's field exchange. Saving reads controls into members and runs
// the checks; loading fills the controls. The exchange functions take the
// control ID and a reference to the member. The checks (maxChars, minMax) refer
// to the control prepared last.
//
// For exchange helpers of our own: prepareControl / prepareEditControl look the
// control up and record it; on a bad value show the message with message() and
// call fail(), which puts the focus on the recorded control (an edit gets its
// text selected) and ends the exchange: updateData then returns false, the
// members exchanged before keep what they got, the failing one is unchanged.
// Control text is read and written with dialog().itemText / setItemText.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}

    bool saving() const { return save_; }
    bool loading() const { return !save_; }
    Dialog& dialog() const { return dialog_; }

    // Look up a control and make it the one a failure points at. A missing
    // control is a programming error: a warning is written and the exchange fails.
    QWidget* prepareControl(int id);
    QWidget* prepareEditControl(int id);
    int lastControl() const { return lastId_; }
    // Tells the dialog that the control shows this member (Dialog::controlOf);
    // the standard exchanges do it themselves.
    void bind(int id, const void* member);
    bool lastWasEdit() const { return lastEdit_; }

    // Shows a message through the application's message routine (appMessageBox).
    int message(const QString& text, unsigned style = mb::Ok);
    // Ends the exchange as failed (see above). Does not return.
    [[noreturn]] void fail();

    // ---- standard exchanges ---------------------------------------------------
    // Edit text. Numbers use the C numeric locale; a text that is not a whole
    // number shows "Enter an integer.", not a number "Enter a number." (both OK
    // only, no icon) and fails. Doubles are shown with up to 15 significant digits.
    void text(int id, QString& value);
    void text(int id, int& value);
    void text(int id, double& value);
    // Check box: 0 unchecked, 1 checked, 2 indeterminate.
    void check(int id, int& value);
    // Radio group starting at firstId: index of the checked button among the
    // group's radio buttons, -1 for none.
    void radio(int firstId, int& value);
    // Combo box text. Loading selects the first entry beginning with the value
    // (comboTextExact: equal to it), ignoring case; when none does, the value is
    // put into the edit field (a drop-list keeps its selection). Saving reads
    // the edit text, or the selected entry of a drop-list ("" when none).
    void comboText(int id, QString& value);
    void comboTextExact(int id, QString& value);
    void comboIndex(int id, int& value);
    // List box: text of the selected entry ("" when none; loading an empty value
    // leaves the selection alone) or its index.
    void listText(int id, QString& value);
    void listIndex(int id, int& value);

    // ---- standard checks on the last prepared control ---------------------
    // Loading: limits the control to max characters. Saving: a longer value shows
    // "Enter no more than %1 characters." (warning icon) and fails.
    void maxChars(const QString& value, int max);
    // Saving: a value outside min..max shows "Enter a number between %1 and %2."
    // ("Enter an integer between ..." for ints), warning icon, and fails.
    void minMax(double value, double min, double max);
    void minMax(int value, int min, int max);

private:
    Dialog& dialog_;
    bool save_;
    int lastId_ = -1;
    bool lastEdit_ = false;
};

} // namespace kv
