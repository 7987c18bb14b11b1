/*
 * Builds dialogs from a table of control entries, runs them modally or modeless, and moves values
 * between their controls and the program's variables. The widgets are made from the table on first
 * use; their signals, and the focus events the dialog filters, meet in dispatch, which passes them
 * to onCommand. A start makes fresh controls and calls onInitDialog, which loads the fields with
 * updateData(false); OK saves them with updateData(true) and ends the run only if the exchange got
 * through. The modal driver, the hooks and the counters at file scope are shared by all dialogs.
 */
#include "platform/dialog.h"
#include "platform/modal_runs.h"
#include "platform/help.h"

#include "platform/appmessage.h"
#include "platform/dialogunits.h"
#include "platform/early_keys.h"
#include "platform/window_place.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTabBar>
#include <utility>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kv {

// ---------------------------------------------------------------------------
// Modal driver

namespace {

// A push button taller than one line whose caption is wider than the button
// shows the caption on as many lines as its height holds, as the table's
// two-line buttons are drawn, instead of cutting it at both ends. The text
// the dialog reads back keeps its spaces.
void wrapButtonCaption(QPushButton* button, const QString& text, const QSize& size) {
    const QFontMetrics fm(button->font());
    const int room = size.width() - 8;
    if (room <= 0 || fm.horizontalAdvance(text) <= room || size.height() < 2 * fm.height())
        return;
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString wider = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A line breaks only when it already holds a word. A single word wider than the room
        // therefore gets a line of its own and is not split.
        if (!line.isEmpty() && fm.horizontalAdvance(wider) > room) {
            lines << line;
            line = word;
        } else {
            line = wider;
        }
    }
    if (!line.isEmpty())
        lines << line;
    if (lines.size() > 1 && lines.size() * fm.height() <= size.height())
        button->setText(lines.join(QLatin1Char('\n')));
}


// A read-only edit takes the dialog's ground, so that it does not look like
// a field to type in.
void showAsReadOnly(QWidget* edit) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    edit->setPalette(pal);
}

// The function runModal calls in place of exec() when one is installed. Empty at first;
// setModalDriver swaps it.
ModalDriver& modalDriver() {
    static ModalDriver driver;
    return driver;
}

// On these Qt platforms there is no screen a user could answer on, so a modal loop would wait for
// input that does not come. runModal asks here before it calls exec().
bool headlessPlatform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// Up-down arrows of a spin control.
class SpinArrows final : public QWidget {
public:
    explicit SpinArrows(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* up = new QToolButton(this);
        auto* down = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        for (QToolButton* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // The arrows take no focus, so a click on them leaves the caret in the field beside
            // them and Tab passes them by.
            b->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(b);
        }
        QObject::connect(up, &QToolButton::clicked, this, [this] { step(+1); });
        QObject::connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    }
    void step(int delta) {
        // The limits may stand either way round (lower 10, upper 0), and std::clamp needs them in
        // order, so they are sorted here. At a limit the position stays as it is and changed is
        // not called.
        const int next = std::clamp(pos + delta, std::min(lower, upper), std::max(lower, upper));
        if (next == pos)
            return;
        pos = next;
        if (changed)
            changed();
    }
    int lower = 0;
    int upper = 100;
    int pos = 0;
    // Called after an arrow has moved pos. setPos and setRange write pos directly and do not call
    // it, so a change by the program raises no Scroll notification.
    std::function<void()> changed;
};

// Typing limit of a line edit. The limit binds typing alone: a longer text
// set by the program is kept whole (the limit grows to it, so nothing more can
// be typed), and the data exchange's length check reports it on saving.
void applyLimit(QLineEdit* edit, const QString& text) {
    // With a limit of 10, a program text of 14 characters raises the maximum to 14, and a later
    // one of 6 brings it back to 10. A field that limitText never touched has no such property,
    // reads as 0, and keeps its maximum.
    const int limit = edit->property("kvLimit").toInt();
    if (limit > 0)
        edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
}

void setLineText(QLineEdit* edit, const QString& text) {
    // The limit has to grow first, since a line edit cuts a text longer than its maximum length as
    // it is set.
    applyLimit(edit, text);
    edit->setText(text);
}

// Steps past equal entries, so a duplicate lands behind those already there: "b" put into "A",
// "B", "c" gives 2. The result is only meaningful if the entries are already in order without
// regard to case.
int sortedInsertIndex(const QStringList& entries, const QString& text) {
    int i = 0;
    while (i < entries.size() && QString::compare(entries[i], text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// Index of the first entry after startAfter, wrapping round, that matches.
template <typename Match>
int searchEntries(const QStringList& entries, int startAfter, Match match) {
    const int n = static_cast<int>(entries.size());
    if (n == 0)
        return -1;
    // A start outside the list, such as -1, begins at entry 0. With four entries and a start of 2
    // the order is 3, 0, 1, 2: the start entry itself comes last and can be found again.
    const int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (match(entries[i]))
            return i;
    }
    return -1;
}

QString cleanNumberText(const QString& text) {
    return text.trimmed();
}

// The whole trimmed text must be one integer that fits an int: an empty text, "12a" and a number
// out of range all give false and leave out untouched. A leading plus is taken off first, because
// from_chars does not accept one.
bool parseInt(const QString& text, int& out) {
    QByteArray bytes = cleanNumberText(text).toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return false;
    const char* end = bytes.constData() + bytes.size();
    int value = 0;
    const auto r = std::from_chars(bytes.constData(), end, value);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    out = value;
    return true;
}

// Reads the number without regard to the locale: the decimal sign is a point, and "1,5" fails
// because the comma is left over. As in parseInt, out changes only on success.
bool parseDouble(const QString& text, double& out) {
    QByteArray bytes = cleanNumberText(text).toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return false;
    const char* end = bytes.constData() + bytes.size();
    double value = 0;
    const auto r = std::from_chars(bytes.constData(), end, value);
    // from_chars also reads words such as "inf" and "nan"; the isfinite test keeps those out of
    // the program's values.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

QString formatDouble(double v) {
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3. A
    // value that needs more digits is rounded on show, and a save reads that rounded text back.
    return QString::number(v, 'g', 15);
}

} // namespace

namespace {
// The application's style, with drop lists that drop below their box (that
// tall and scrolled to the chosen entry) instead of a popup over the whole
// screen that stands wherever the choice happens to be. One style serves
// every box: a style sheet a box would parse and polish for each.
class DropListStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* dropListStyle() {
    // The style belongs to the application and is deleted with it. The QPointer then reads null,
    // and the next application object gets a new style instead of a dangling one.
    static QPointer<QStyle> style;
    if (!style) {
        // A proxy style takes ownership of the style it wraps, so it gets a new instance made by
        // name. Wrapping the application's own style object would give that object two owners.
        style = new DropListStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}
} // namespace

namespace {
// A paste (Ctrl+V, Shift+Insert, the context menu, a middle click, a drop)
// that does not fit a field's limit would be cut by the edit box without a
// word. The user is told how much the field takes and how much the paste
// holds before anything is cut; only his Yes pastes the part that fits.
class PasteGuard final : public QObject {
public:
    // The guard is a child of the edit it watches, so nobody has to keep a pointer to it and it
    // goes when the edit goes.
    explicit PasteGuard(QWidget* edit) : QObject(edit), edit_(edit) {
        edit->installEventFilter(this);
        if (auto* p = qobject_cast<QPlainTextEdit*>(edit))
            p->viewport()->installEventFilter(this); // its mouse, menu and drop events
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!edit_ || readOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // A true from the filter keeps the key from the edit. If the text fits, the key goes
            // on and the edit pastes by itself; if not, mayPaste has already asked and inserted
            // what was agreed on.
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return !mayPaste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A middle click pastes only where the platform has a separate mouse selection;
            // elsewhere the event is left alone.
            if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
            if (fits(text))
                return false;
            // The paste belongs where the click fell. Moving the caret drops the selection, whose
            // characters then count as kept text, which is why mayPaste measures again after the
            // move.
            placeCaretAt(mouse->position().toPoint());
            mayPaste(text);
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData() || !drop->mimeData()->hasText() || fits(drop->mimeData()->text()))
                return false;
            const QString text = drop->mimeData()->text();
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept(); // nothing moves out of where it was dragged from
            placeCaretAt(drop->position().toPoint());
            mayPaste(text);
            return true;
        }
        case QEvent::ContextMenu: {
            QMenu* menu = nullptr;
            if (auto* e = qobject_cast<QLineEdit*>(edit_))
                menu = e->createStandardContextMenu();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_))
                menu = p->createStandardContextMenu();
            if (!menu)
                return false;
            // The menu's own Paste goes through the same check.
            for (QAction* a : menu->actions())
                if (isPasteAction(a)) {
                    // Cuts the action's existing connections, the edit's own paste among them,
                    // before the checked one is added. Left in place, one click would paste past
                    // the check and then once more.
                    a->disconnect();
                    connect(a, &QAction::triggered, this, [this] {
                        const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
                        // With nothing on the clipboard and nothing selected there is nothing to
                        // do. With a selection an empty text still goes through, and the insertion
                        // then just removes the selected characters.
                        if (edit_ && (!text.isEmpty() || hasSelection()))
                            pasteWhole(text);
                    });
                }
            // popup() returns while the menu is still open, so the menu cannot be deleted here and
            // does it itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The menu's Paste: named so by newer Qt, else known by its shortcut.
    static bool isPasteAction(const QAction* a) {
        if (a->objectName() == QLatin1String("edit-paste"))
            return true;
        // The action's text can carry its shortcut behind a tab, as in "Paste\tCtrl+V". Comparing
        // that part works whatever language the caption is in.
        const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        const qsizetype tab = a->text().lastIndexOf(QLatin1Char('\t'));
        return !key.isEmpty() && tab >= 0 && a->text().mid(tab + 1) == key;
    }
    bool readOnly() const {
        if (auto* e = qobject_cast<QLineEdit*>(edit_))
            return e->isReadOnly();
        if (auto* p = qobject_cast<QPlainTextEdit*>(edit_))
            return p->isReadOnly();
        // A widget of another kind counts as read-only, which makes eventFilter leave its events
        // alone.
        return true;
    }
    bool hasSelection() const {
        if (auto* e = qobject_cast<QLineEdit*>(edit_))
            return e->hasSelectedText();
        if (auto* p = qobject_cast<QPlainTextEdit*>(edit_))
            return p->textCursor().hasSelection();
        return false;
    }
    // The characters the field takes, and what it holds besides the selection
    // a paste replaces; limit 0 when it takes any length.
    int limit() const {
        // 32767 is the maximum a QLineEdit starts with, so it is read as no limit. A multi-line
        // edit has no such setting; its limit is the property limitText stores.
        if (auto* e = qobject_cast<QLineEdit*>(edit_))
            return e->maxLength() >= 32767 ? 0 : e->maxLength();
        return std::max(0, edit_->property("kvLimit").toInt());
    }
    // A paste replaces the selection, so the selected characters do not count. Ten characters with
    // four selected leave six, and under a limit of 12 a paste of up to six fits.
    int keptLength() const {
        if (auto* e = qobject_cast<QLineEdit*>(edit_))
            return int(e->text().size() - e->selectedText().size());
        auto* p = qobject_cast<QPlainTextEdit*>(edit_);
        const QTextCursor c = p->textCursor();
        return int(p->toPlainText().size() - (c.selectionEnd() - c.selectionStart()));
    }
    bool fits(const QString& text) const {
        const int max = limit();
        return max <= 0 || keptLength() + int(text.size()) <= max;
    }
    void placeCaretAt(const QPoint& at) {
        if (auto* e = qobject_cast<QLineEdit*>(edit_)) {
            e->setCursorPosition(e->cursorPositionAt(at));
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) {
            p->setTextCursor(p->cursorForPosition(at));
        }
    }
    // True when the edit box may paste `text` itself (it fits); otherwise the
    // user is asked, and the part that fits is pasted on his Yes.
    bool mayPaste(const QString& text) {
        if (fits(text))
            return true;
        pasteWhole(text);
        return false;
    }
    void pasteWhole(const QString& text) {
        // The message box runs an event loop in which the edit may be deleted, and this guard with
        // it, being its child. After the question only this local pointer can be tested; members
        // may be touched only once it is known to be set.
        QPointer<QWidget> edit = edit_;
        const int max = limit();
        // With a limit of 20 and 15 characters kept, a paste of 8 has room for 5, and the question
        // offers the first 5. Without a limit the room is the text's own length and it goes in
        // whole. A field already over its limit has room 0, not a negative number.
        const int room = max > 0 ? std::max(0, max - keptLength()) : int(text.size());
        if (room >= text.size()) {
            insert(text);
            return;
        }
        const QString said = QStringLiteral("This field takes %1 characters; the text to paste holds %2.")
                                 .arg(max)
                                 .arg(text.size());
        if (room == 0) {
            ui().messageBox(said + QStringLiteral("\n\nThere is no room left in the field: nothing is pasted."),
                            QStringLiteral("Paste"), mb::Ok | mb::IconWarning);
            return;
        }
        const int answer = ui().messageBox(
            said + QStringLiteral("\n\nPaste only its first %1 characters? The rest is not pasted.").arg(room),
            QStringLiteral("Paste"), mb::YesNo | mb::IconWarning | mb::DefButton2);
        if (answer == IdYes && edit)
            insert(text.left(room));
    }
    // Both calls replace the current selection, which is what keptLength counts on.
    void insert(const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(edit_)) {
            e->insert(text);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) {
            p->insertPlainText(text);
        }
    }

    QPointer<QWidget> edit_;
};
} // namespace

namespace {
ExitGuard& exitGuard() {
    static ExitGuard guard;
    return guard;
}
} // namespace

ExitGuard setExitGuard(ExitGuard guard) {
    // The swap leaves the former guard in the parameter, so the caller gets it back and can
    // restore it. An empty guard switches off the question that dispatch asks. The other setters
    // here work the same way.
    std::swap(exitGuard(), guard);
    return guard;
}

namespace {
ModalStartedHook& modalStartedHook() {
    static ModalStartedHook hook;
    return hook;
}
} // namespace

ModalStartedHook setModalStartedHook(ModalStartedHook hook) {
    std::swap(modalStartedHook(), hook);
    return hook;
}

namespace {
// How many FormLoad objects are alive, and whether a load was noted since the outermost one began.
// Both count for the whole program, not for one form.
int g_formLoads = 0;
bool g_formLoaded = false;
FormLoad::LoadedHook& loadedHook() {
    static FormLoad::LoadedHook hook;
    return hook;
}
} // namespace

FormLoad::FormLoad(QWidget* form) : form_(form) {
    // Only the outermost object clears the note; a nested one must keep what has been noted so
    // far.
    if (g_formLoads++ == 0)
        g_formLoaded = false;
}

FormLoad::~FormLoad() {
    // A nested object only lowers the count. The outermost one calls the hook, at most once and
    // with its own form, if a load was noted. The note is cleared before the call, so nothing is
    // left over for a FormLoad the hook itself may open.
    if (--g_formLoads > 0)
        return;
    const bool loaded = std::exchange(g_formLoaded, false);
    if (loaded && form_ && loadedHook())
        loadedHook()(*form_);
}

bool FormLoad::running() { return g_formLoads > 0; }

// updateData(false) reports here. Outside any FormLoad the report is dropped, so an ordinary
// refresh of the fields does not set off the hook later.
void FormLoad::noteLoad() {
    if (g_formLoads > 0)
        g_formLoaded = true;
}

FormLoad::LoadedHook FormLoad::setLoadedHook(LoadedHook hook) {
    std::swap(loadedHook(), hook);
    return hook;
}

ModalDriver setModalDriver(ModalDriver driver) {
    std::swap(modalDriver(), driver);
    return driver;
}

namespace {
// Dialogs now inside runModal. One opened from another adds to the count, so it can go above 1.
int g_modalRuns = 0;
} // namespace

int modalDialogsRunning() {
    return g_modalRuns;
}

namespace detail {
// Shared by Dialog and PropertySheet: runs a started dialog modally.
int runModal(QDialog& dialog, const std::function<bool()>& ended,
             const std::function<int()>& result, const std::function<void(int)>& end) {
    // A dialog that ended itself while it started (nothing to work on) is
    // never shown: exec() would show it again after its message.
    if (ended())
        return result();
    // Counted only from here, as a dialog that ended during its start has already returned. Leave
    // takes the count back on whichever return follows, and also when the driver throws.
    ++g_modalRuns;
    struct Leave {
        ~Leave() { --g_modalRuns; }
    } leave;
    // The driver takes the place of the event loop: it gets the dialog already shown and acts on
    // it. If it returns without having ended the dialog, Cancel is supplied, so that result() has
    // an answer to give.
    if (modalDriver()) {
        dialog.show();
        modalDriver()(dialog);
        if (!ended())
            end(IdCancel);
        return result();
    }
    if (headlessPlatform()) {
        qWarning("kv: modal dialog \"%s\" started headless without a driver; ended with Cancel",
                 qUtf8Printable(dialog.windowTitle()));
        end(IdCancel);
        return result();
    }
    dialog.exec();
    // exec() also returns when the dialog is merely hidden. Whether it has ended is therefore
    // asked of the dialog, and the value exec() returns is not used.
    if (!ended())
        end(IdCancel);
    return result();
}
} // namespace detail

// Runs a plain QDialog, which has no ended flag of its own, through the same path as the others.
// The finished signal supplies both the flag and the code, and when runModal has to end the
// dialog, reject() stands in for Cancel.
int execDialog(QDialog& dialog) {
    bool done = false;
    int code = QDialog::Rejected;
    const QMetaObject::Connection c = QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
        done = true;
        code = r;
    });
    detail::runModal(
        dialog, [&] { return done; }, [&] { return code; }, [&](int) { dialog.reject(); });
    // The connected lambda writes to local variables of this call. A dialog that lives on and
    // finishes a second time would write into a frame that is gone, so the connection ends here.
    QObject::disconnect(c);
    return code;
}

// ---------------------------------------------------------------------------
// Dialog: building

Dialog::Dialog(DialogTemplate tmpl, QWidget* parent) : ModalWindow(parent), tmpl_(std::move(tmpl)) {
    setWindowTitle(tmpl_.caption);
    // The font must be set before the size, because baseUnits() derives the dialog units from it.
    setFont(dialogFont(tmpl_.fontFamily, tmpl_.pointSize));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A table without a size gets neither a fixed size nor the watch on its title; eventFilter
    // tests the same two numbers.
    if (tmpl_.width > 0 && tmpl_.height > 0) {
        const DialogBaseUnits units = baseUnits();
        // Wide enough for its caption: a narrow table does not cut the title.
        setFixedSize(std::max(dluToPixelsX(tmpl_.width, units), titleBarWidth(tmpl_.caption)),
                     dluToPixelsY(tmpl_.height, units));
        // A caption set later (a record's name in it) widens the dialog too.
        installEventFilter(this);
    }
}

Dialog::~Dialog() = default;

DialogBaseUnits Dialog::baseUnits() const {
    return dialogBaseUnits(font());
}

QRect Dialog::mapDialogRect(const QRect& dlu) const {
    return dluToPixels(dlu, baseUnits());
}

// Builds the controls at the first lookup, so a caller may ask for one before the dialog has
// started. The const lookups arrive here through find(), hence the const_cast.
void Dialog::buildControls() const {
    if (!built_)
        const_cast<Dialog*>(this)->buildControlsNow();
}

void Dialog::buildControlsNow() {
    // Set before the first control is made, so that a lookup during the build, from an overridden
    // createControl for example, does not start a second build.
    built_ = true;
    const DialogBaseUnits units = baseUnits();
    controls_.reserve(tmpl_.controls.size());
    for (const ControlEntry& entry : tmpl_.controls) {
        QWidget* w = makeControl(entry, units);
        controls_.push_back({entry.id, entry.kind, entry.style, w});
        // byId_ holds positions in controls_. The first control with an ID wins; a later one with
        // the same ID exists on the dialog but is not found by it. -1 stands for no ID and is
        // never entered.
        if (entry.id != -1 && !byId_.contains(entry.id))
            byId_.insert(entry.id, static_cast<int>(controls_.size() - 1));
    }

    // Radio groups: a group starts at a control with cs::Group and runs to the next one.
    QButtonGroup* group = nullptr;
    for (const Control& c : controls_) {
        if (c.style & cs::Group)
            group = nullptr;
        if (c.kind != Ctl::RadioButton)
            continue;
        // Made at the first radio button after a mark, not at the mark itself. A mark on a check
        // box thus ends the group before it, and the next radio button, marked or not, opens a new
        // one.
        if (!group)
            group = new QButtonGroup(this);
        // The cast is not checked: an override of createControl has to return a QRadioButton for
        // an entry of this kind.
        auto* radio = static_cast<QRadioButton*>(c.widget);
        // Qt's own exclusion goes by the common parent, which here is the whole dialog. It is
        // turned off so that the button group alone decides which buttons exclude each other.
        radio->setAutoExclusive(false);
        group->addButton(radio);
    }

    // A label's mnemonic moves the focus to the next control that takes it.
    for (size_t i = 0; i < controls_.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(controls_[i].widget);
        if (!label || controls_[i].kind != Ctl::Static || (controls_[i].style & cs::NoPrefix))
            continue;
        for (size_t j = i + 1; j < controls_.size(); ++j) {
            const Ctl k = controls_[j].kind;
            if (k == Ctl::Static || k == Ctl::GroupBox || k == Ctl::Picture)
                continue;
            label->setBuddy(controls_[j].widget);
            break;
        }
    }

    // Tab order follows the table.
    QWidget* previous = nullptr;
    for (const Control& c : controls_) {
        if (c.widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, c.widget);
        previous = c.widget;
    }
}

// Notifications by the widget's type, whoever made it.
void Dialog::wire(QWidget* w, int id) {
    // An editable combo box is guarded at its inner line edit, since that is the widget the text
    // is pasted into.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        new PasteGuard(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        new PasteGuard(p);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        new PasteGuard(c->lineEdit());
    // The signals differ in what sets them off. textChanged also comes when the program writes a
    // field, so EditChange follows setItemText; clicked, activated and textEdited come from use
    // and not from setChecked, setCurrentIndex or setText.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        connect(e, &QLineEdit::textChanged, this, [this, id] { dispatch(id, Notify::EditChange); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        connect(p, &QPlainTextEdit::textChanged, this,
                [this, id] { dispatch(id, Notify::EditChange); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::clicked, this, [this, id] { dispatch(id, Notify::Clicked); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::activated, this, [this, id] { dispatch(id, Notify::SelChange); });
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this,
                    [this, id] { dispatch(id, Notify::EditChange); });
        // The drop list is a widget of its own. Its Show event is what eventFilter turns into
        // DropDown.
        if (c->view())
            c->view()->installEventFilter(this);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        // Unlike a combo box's activated, this signal also comes when the program changes the
        // selection. The list methods raise quiet_ around their changes so that dispatch drops it;
        // the same holds for trees and tab bars.
        connect(l, &QListWidget::itemSelectionChanged, this,
                [this, id] { dispatch(id, Notify::SelChange); });
        connect(l, &QListWidget::itemDoubleClicked, this,
                [this, id] { dispatch(id, Notify::DoubleClicked); });
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        connect(t, &QTreeWidget::itemSelectionChanged, this,
                [this, id] { dispatch(id, Notify::SelChange); });
        connect(t, &QTreeWidget::itemDoubleClicked, this,
                [this, id] { dispatch(id, Notify::DoubleClicked); });
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
        connect(tb, &QTabBar::currentChanged, this,
                [this, id] { dispatch(id, Notify::SelChange); });
    }
    w->installEventFilter(this);
}

QWidget* Dialog::makeControl(const ControlEntry& entry, const DialogBaseUnits& units) {
    const int id = entry.id;
    const unsigned st = entry.style;
    // An override may supply the widget itself; the switch only serves entries for which it
    // returned null. Both kinds are then wired, placed, disabled or hidden in the same way below.
    QWidget* w = createControl(entry);
    if (!w) {
        switch (entry.kind) {
        case Ctl::Static:
        case Ctl::Picture: {
            auto* label = new QLabel(entry.text, this);
            Qt::Alignment align = Qt::AlignTop;
            align |= (st & cs::AlignCenter)  ? Qt::AlignHCenter
                     : (st & cs::AlignRight) ? Qt::AlignRight
                                             : Qt::AlignLeft;
            label->setAlignment(align);
            label->setWordWrap(entry.kind == Ctl::Static);
            // Shows the table's text as it stands; by default a label would take text that looks
            // like markup for rich text.
            label->setTextFormat(Qt::PlainText);
            if ((st & cs::Border) || entry.kind == Ctl::Picture)
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w = label;
            break;
        }
        case Ctl::GroupBox:
            w = new QGroupBox(entry.text, this);
            w->setFocusPolicy(Qt::NoFocus);
            break;
        case Ctl::Edit:
            if (st & cs::Multiline) {
                auto* edit = new QPlainTextEdit(this);
                edit->setPlainText(entry.text);
                edit->setReadOnly(st & cs::ReadOnly);
                if (st & cs::ReadOnly)
                    showAsReadOnly(edit);
                // Tab moves on to the next control, as in the other fields, instead of typing a
                // tab character.
                edit->setTabChangesFocus(true);
                w = edit;
            } else {
                auto* edit = new QLineEdit(entry.text, this);
                edit->setReadOnly(st & cs::ReadOnly);
                if (st & cs::ReadOnly)
                    showAsReadOnly(edit);
                if (st & cs::Password)
                    edit->setEchoMode(QLineEdit::Password);
                edit->setAlignment((st & cs::AlignCenter)  ? Qt::AlignHCenter
                                   : (st & cs::AlignRight) ? Qt::AlignRight
                                                           : Qt::AlignLeft);
                if (st & cs::Number) // typing only: setText is not validated
                    edit->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]*")), edit));
                if (st & (cs::Uppercase | cs::Lowercase)) {
                    const bool upper = st & cs::Uppercase;
                    // textEdited is not sent for setText, so the rewrite does not call itself. The
                    // caret is read first, because setText moves it to the end, and is then put
                    // back where the user was typing.
                    connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& t) {
                        const QString c = upper ? t.toUpper() : t.toLower();
                        if (c != t) {
                            const int cursor = edit->cursorPosition();
                            edit->setText(c);
                            edit->setCursorPosition(cursor);
                        }
                    });
                }
                w = edit;
            }
            break;
        case Ctl::PushButton: {
            auto* button = new QPushButton(entry.text, this);
            button->setAutoDefault(true);
            if (st & cs::Default)
                button->setDefault(true);
            w = button;
            break;
        }
        case Ctl::CheckBox: {
            auto* box = new QCheckBox(entry.text, this);
            box->setTristate(st & cs::TriState);
            w = box;
            break;
        }
        case Ctl::RadioButton: {
            w = new QRadioButton(entry.text, this);
            break;
        }
        case Ctl::ComboBox: {
            auto* combo = new QComboBox(this);
            combo->setEditable(!(st & cs::DropList));
            // Keeps Enter in the edit field from adding the typed text to the list; entries come
            // from the program alone.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (combo->lineEdit())
                combo->lineEdit()->setText(entry.text);
            w = combo;
            break;
        }
        case Ctl::ListBox: {
            auto* list = new QListWidget(this);
            list->setSelectionMode((st & cs::MultiSel) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
            w = list;
            break;
        }
        case Ctl::ListCtrl: {
            auto* tree = new QTreeWidget(this);
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setAllColumnsShowFocus(true);
            tree->setItemsExpandable(false);
            // A QTreeWidget starts with one column. It is taken away so that the columns
            // insertColumn adds count from 0.
            tree->setColumnCount(0);
            tree->setHeaderHidden(st & cs::NoColumnHeader);
            tree->setSelectionMode((st & cs::MultiSel) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
            w = tree;
            break;
        }
        case Ctl::Spin: {
            auto* spin = new SpinArrows(this);
            const bool buddyInt = (st & cs::AutoBuddy) && (st & cs::SetBuddyInt);
            // The entry for this control is pushed only after makeControl returns, so back() is
            // still the one before it in the table. With both styles set, a step from 4 to 5
            // writes "5" into that control if it is a line edit, and then sends Scroll.
            QWidget* buddy =
                (st & cs::AutoBuddy) && !controls_.empty() ? controls_.back().widget : nullptr;
            spin->changed = [this, id, spin, buddy, buddyInt] {
                if (buddyInt) {
                    if (auto* edit = qobject_cast<QLineEdit*>(buddy))
                        edit->setText(QString::number(spin->pos));
                }
                dispatch(id, Notify::Scroll);
            };
            w = spin;
            break;
        }
        case Ctl::Progress: {
            auto* bar = new QProgressBar(this);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            w = bar;
            break;
        }
        case Ctl::Tab: {
            w = new QTabBar(this);
            break;
        }
        case Ctl::Custom:
            w = new QFrame(this);
            break;
        }
    }
    // A widget from createControl may come with another parent or none. The dialog has to own it,
    // and setGeometry below counts in the parent's coordinates.
    if (w->parentWidget() != this)
        w->setParent(this);
    // A control without an ID sends no notifications, and an edit without one has no paste check,
    // since wire() installs both.
    if (id != -1)
        wire(w, id);
    QRect place = dluToPixels(QRect(entry.x, entry.y, entry.w, entry.h), units);
    if (entry.kind == Ctl::ComboBox) { // the table gives the dropped height
        const int dropped = place.height();
        // The box is at most as tall as its size hint, and the rest of the table's height goes to
        // the list. With 200 pixels in the table, a box of 24 and rows of 16, 176 / 16 gives 11
        // rows; with 80 pixels, 56 / 16 gives 3, which is raised to 5.
        place.setHeight(std::min(place.height(), w->sizeHint().height()));
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setStyle(dropListStyle());
            const int row = std::max(1, combo->fontMetrics().height() + 2);
            combo->setMaxVisibleItems(std::max(5, (dropped - place.height()) / row));
        }
    }
    w->setGeometry(place);
    // Wrapping depends on the final size, so it comes after the control is placed. The cast
    // expects a QPushButton here, also from an override of createControl.
    if (entry.kind == Ctl::PushButton)
        wrapButtonCaption(static_cast<QPushButton*>(w), entry.text, place.size());
    if (st & cs::Disabled)
        w->setEnabled(false);
    // A child added to a window that is already on screen stays invisible until it is shown by
    // hand. Otherwise it appears together with the window.
    if (st & cs::Hidden)
        w->hide();
    else if (isVisible())
        w->show();
    return w;
}

// The pointer leads into controls_, so it must not be kept across a new start, which replaces the
// whole list. An unknown ID gives null.
const Dialog::Control* Dialog::find(int id) const {
    buildControls();
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? nullptr : &controls_[static_cast<size_t>(*it)];
}

QWidget* Dialog::item(int id) const {
    const Control* c = find(id);
    return c ? c->widget : nullptr;
}

// An unknown ID gives Custom as well, so this answer alone does not prove that the control exists.
Ctl Dialog::itemKind(int id) const {
    const Control* c = find(id);
    return c ? c->kind : Ctl::Custom;
}

// ---------------------------------------------------------------------------
// Dialog: running

void Dialog::startDialog() {
    // Every run starts with fresh controls, as a newly created window would.
    if (runs_ > 0 && built_) {
        // The lists are emptied before the widgets are deleted, and each widget loses its event
        // filter first. Events that a deletion sets off, such as a loss of focus, then find no
        // half-deleted control to report.
        std::vector<Control> old;
        old.swap(controls_);
        byId_.clear();
        for (const Control& c : old) {
            c.widget->removeEventFilter(this);
            delete c.widget;
        }
        // The button groups are children of the dialog and not of the radio buttons, so deleting
        // the buttons leaves them behind and they would pile up with each run.
        for (QButtonGroup* g : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
            delete g;
        built_ = false;
    }
    ++runs_;
    buildControls();
    beginRun();
    // Loads the fields. A return of false leaves the focus wherever the override put it.
    const bool focusFirst = onInitDialog();
    if (focusFirst) {
        // Takes the first usable control in table order. The test is isHidden and not isVisible,
        // because before the window shows no child of it is visible yet.
        for (const Control& c : controls_) {
            if (c.widget->focusPolicy() != Qt::NoFocus && c.widget->isEnabled() &&
                !c.widget->isHidden()) {
                c.widget->setFocus();
                break;
            }
        }
    }
    // Comes after onInitDialog, so that controlColor can go by the values just loaded.
    refreshColors();
    onStarted();
}

// ---------------------------------------------------------------------------
// ModalWindow

void ModalWindow::setVisible(bool visible) {
    // Acts only on the step from hidden to shown. Showing a visible window again, hiding it, and
    // showing a page inside a sheet all go straight to QDialog.
    if (visible && isWindow() && !isVisible()) {
        // Started before the window shows, so its controls show with it. Pages
        // inside a sheet are started by the sheet.
        if (!started_) {
            giveOwner(this); // a modeless start
            startWindow();
        }
        // Where the program put it (a kept place, say); one left unplaced is
        // centred over its owner as it shows.
        if (testAttribute(Qt::WA_Moved))
            keepOnScreen(this);
    }
    QDialog::setVisible(visible);
}

int ModalWindow::doModal() {
    // The start comes before the run because it may already end the window, and runModal looks for
    // that first, without showing it.
    startWindow();
    setModal(true);
    // The hook sees a window that has started but is not yet shown, even if its start has already
    // ended it.
    if (const ModalStartedHook& hook = modalStartedHook())
        hook(*this);
    const int r = detail::runModal(
        *this, [this] { return ended_; }, [this] { return result_; },
        [this](int code) { endDialog(code); });
    // Cleared so that the same object can be started again. onDestroy comes after the run is over
    // and before the caller gets the result.
    started_ = false;
    onDestroy();
    return r;
}

bool ModalWindow::create() {
    // A modeless window started without an owner belongs to the main window,
    // given before it shows: the window system keeps it above the main window.
    giveOwner(this);
    startWindow();
    show();
    return true;
}

// The result and the flag are set before QDialog::done, since that emits finished and lets exec()
// return, and whoever reacts may read them. The base class is named in full because done() of this
// class leads back here and would call itself without end.
void ModalWindow::endDialog(int result) {
    result_ = result;
    ended_ = true;
    QDialog::done(result);
}

void ModalWindow::done(int result) {
    endDialog(result);
}

// Takes the window away without setting a result. With started_ cleared, the next show starts it
// anew.
void ModalWindow::destroyWindow() {
    hide();
    started_ = false;
    onDestroy();
}

// QDialog's own ways out arrive here and in accept(). Both become commands, so they take the same
// path as a click on the button, and an override of onCancel or onOK can keep the window open.
void ModalWindow::reject() {
    routeCommand(IdCancel);
}
void ModalWindow::accept() {
    routeCommand(IdOk);
}

void Dialog::routeCommand(int id) {
    dispatch(id, Notify::Clicked);
}

bool Dialog::updateData(bool save) {
    buildControls();
    if (!save)
        FormLoad::noteLoad();
    // One doDataExchange serves both directions, and save tells it which. A failed check throws,
    // so the fields behind it are neither checked nor saved, while those before it have already
    // reached their variables. The failed control's ID is kept, and bound_ is built afresh on each
    // pass.
    DataExchange dx(*this, save);
    failedId_ = -1;
    bound_.clear();
    try {
        doDataExchange(dx);
    } catch (const DataExchangeFailed&) {
        failedId_ = dx.lastControl();
        return false;
    }
    return true;
}

// Knows only the variables that the latest exchange bound, as updateData empties the map first.
// Radio groups and list indexes are not bound and give -1.
int Dialog::controlOf(const void* member) const {
    return bound_.value(member, -1);
}

QString Dialog::fieldCaption(int id) const {
    buildControls();
    const auto it = byId_.constFind(id);
    // The caption is looked for in the control just before this one in the table. The first
    // control has none before it, so it gets an empty caption, as does a field that follows
    // anything but a text label.
    if (it == byId_.constEnd() || *it == 0)
        return {};
    const Control& before = controls_[static_cast<size_t>(*it - 1)];
    const auto* label = qobject_cast<const QLabel*>(before.widget);
    if (before.kind != Ctl::Static || !label)
        return {};
    QString text = label->text();
    // Removes each ampersand that no other follows: "&Name" becomes "Name", and "R&&D" becomes
    // "R&D". Runs of spaces are then joined and colons at the end dropped.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

void Dialog::doDataExchange(DataExchange&) {}

bool Dialog::onInitDialog() {
    updateData(false);
    return true;
}

// When a field check fails, the exchange has already shown its message and set the focus, so
// nothing more is done and the dialog stays open.
void Dialog::onOK() {
    if (updateData(true))
        endDialog(IdOk);
}

void Dialog::onCancel() {
    endDialog(IdCancel);
}

// True means the command was taken. Only clicks on OK and Cancel are answered here, so an override
// has to pass those two on or end the dialog by itself.
bool Dialog::onCommand(int id, Notify code) {
    if (code != Notify::Clicked)
        return false;
    if (id == IdOk) {
        onOK();
        return true;
    }
    if (id == IdCancel) {
        onCancel();
        return true;
    }
    return false;
}

void Dialog::onDestroy() {}

bool Dialog::onHelpInfo() {
    // A topic set on this dialog goes before the number derived from the table's ID. A false makes
    // keyPressEvent ignore F1, so that the key can go on to the parent.
    if (!helpTopic_.isEmpty())
        return showHelp(helpTopic_);
    if (tmpl_.id > 0)
        return showHelpContext(kHelpDialogBase + unsigned(tmpl_.id));
    return false;
}

void Dialog::mousePressEvent(QMouseEvent* event) {
    // The window system takes over the drag. If it declines, or there is no native window yet, the
    // press is handled as an ordinary one.
    if (dragBySurface_ && event->button() == Qt::LeftButton && isWindow() && windowHandle() &&
        windowHandle()->startSystemMove())
        return;
    QDialog::mousePressEvent(event);
}

QColor Dialog::controlColor(int) const {
    return {};
}

QWidget* Dialog::createControl(const ControlEntry&) {
    return nullptr;
}

void Dialog::refreshColors() {
    buildControls();
    for (const Control& c : controls_) {
        if (c.id == -1 || (c.kind != Ctl::Edit && c.kind != Ctl::Static && c.kind != Ctl::ComboBox))
            continue;
        const QColor colour = controlColor(c.id);
        // Marks controls that were coloured here, and only those have their palette reset when the
        // colour goes. A control never coloured is left alone, so a read-only field keeps the
        // ground showAsReadOnly gave it.
        const bool coloured = c.widget->property("kvColoured").toBool();
        if (!colour.isValid()) {
            if (coloured) {
                c.widget->setPalette(QPalette());
                c.widget->setAutoFillBackground(false);
                c.widget->setProperty("kvColoured", false);
            }
            continue;
        }
        QPalette pal = c.widget->palette();
        pal.setColor(QPalette::Base, colour);
        pal.setColor(QPalette::Window, colour);
        pal.setColor(QPalette::Button, colour);
        c.widget->setPalette(pal);
        // A label does not paint a background of its own, so it needs the automatic fill to show
        // the colour. Edits and combo boxes draw theirs from the palette.
        c.widget->setAutoFillBackground(c.kind == Ctl::Static);
        c.widget->setProperty("kvColoured", true);
    }
}

// Goes straight to onCommand, past the tests in dispatch: neither quiet_ nor the exit guard holds
// it back.
void Dialog::sendCommand(int id, Notify code) {
    onCommand(id, code);
}

void Dialog::dispatch(int id, Notify code) {
    // quiet_ is above 0 while the program itself changes a list. Only selection changes are held
    // back then; the other notifications still go through.
    if (quiet_ > 0 && code == Notify::SelChange)
        return;
    // A modeless window's own end: Cancel (its Exit, Escape, the close box),
    // or an OK shown as a button. A hidden OK takes Enter and ends nothing.
    if (code == Notify::Clicked && exitGuard() && isWindow() && !isModal() && isVisible()) {
        const QWidget* ok = id == IdOk ? item(IdOk) : nullptr;
        // A false from the guard drops the command before onCommand sees it, so the window stays
        // as it is.
        if ((id == IdCancel || (ok && ok->isVisible())) && !exitGuard()(*this))
            return;
    }
    onCommand(id, code);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad flag is masked out so that Enter on the number pad counts as plain. With Shift,
    // Ctrl or Alt the key goes to QDialog below.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && key == Qt::Key_F1) {
        if (!onHelpInfo())
            event->ignore();
        return;
    }
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        if (!isWindow()) { // a page inside a sheet: the sheet answers
            event->ignore();
            return;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return;
        }
        // Enter goes to the focused push button first, then to the default button, and as OK to
        // dispatch if there is neither. A default button that is disabled or hidden still ends the
        // search, so Enter then does nothing.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled()) {
            focused->click();
            return;
        }
        for (const Control& c : controls_) {
            auto* button = qobject_cast<QPushButton*>(c.widget);
            if (button && button->isDefault()) {
                if (button->isEnabled() && !button->isHidden())
                    button->click();
                return;
            }
        }
        dispatch(IdOk, Notify::Clicked);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The dialog watches itself through the filter its constructor installed. The width only
    // grows: a shorter title later does not make the dialog narrower.
    if (watched == this && type == QEvent::WindowTitleChange && tmpl_.width > 0 && tmpl_.height > 0) {
        const int needed = titleBarWidth(windowTitle());
        if (width() < needed)
            setFixedWidth(needed);
    }
    if (type == QEvent::FocusIn) {
        // Where the user types: a question closed gives the caret back here.
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched) ||
            (combo && combo->isEditable()))
            if (QWidget* window = static_cast<QWidget*>(watched)->window())
                window->setProperty(kTypingFieldProperty, QVariant::fromValue<QObject*>(watched));
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::Show) {
        for (const Control& c : controls_) {
            if (c.id == -1)
                continue;
            if (c.widget == watched) {
                // A push button tells its click only: a press or Tab onto it
                // must not run what the click runs.
                if (c.kind == Ctl::PushButton)
                    break;
                if (type == QEvent::FocusIn) {
                    dispatch(c.id, Notify::SetFocus);
                    // A multi-line field taken by Tab has its text selected,
                    // as a line edit has: typing replaces it, never lands in
                    // front of it.
                    const auto reason = static_cast<QFocusEvent*>(event)->reason();
                    // The handler just dispatched may have moved the focus on, so the text is
                    // selected only if the field still has it. A click is left out, because it has
                    // placed the caret by itself.
                    if (auto* p = qobject_cast<QPlainTextEdit*>(watched);
                        p && p->hasFocus() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                        p->selectAll();
                } else if (type == QEvent::FocusOut)
                    dispatch(c.id, Notify::KillFocus);
                break;
            }
            // The watched object can be a drop list, which wire() also put under this filter. It
            // has no entry in controls_ and is found through its combo box.
            auto* combo = qobject_cast<QComboBox*>(c.widget);
            if (type == QEvent::Show && combo && combo->view() == watched) {
                dispatch(c.id, Notify::DropDown);
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Dialog: controls by ID

bool Dialog::clickButton(int id) {
    // click() emits clicked, so the press goes through dispatch as a user's would. The test is
    // isHidden, which lets this work on a dialog that is not on screen yet.
    auto* button = qobject_cast<QAbstractButton*>(item(id));
    if (!button || !button->isEnabled() || button->isHidden())
        return false;
    button->click();
    return true;
}

namespace {

// A multi-line box gives its lines back with "\n" ends whatever it was given
// ("\r\n" from another program, a lone "\r"). The text as put in is kept
// beside what the box made of it: while the box still shows that, the text
// is the one put in, and typed text keeps the line ends the text had when
// they were all "\r\n".
constexpr const char* kPutText = "kvPutText";
// What the box made of the text right after it was put in. As long as the box still shows this,
// nothing has been typed.
constexpr const char* kShownText = "kvShownText";

QString multiLineText(const QPlainTextEdit* e) {
    const QString shown = e->toPlainText();
    const QVariant put = e->property(kPutText);
    if (!put.isValid())
        return shown;
    const QString text = put.toString();
    if (shown == e->property(kShownText).toString())
        return text;
    // The counts agree only if each "\n" and each "\r" belongs to a "\r\n". Put in "a\r\nb" and
    // type a c at the end: the box shows "a\nbc" and "a\r\nbc" is returned. A text with mixed
    // ends, such as "a\r\nb\nc", comes back with "\n" once it has been edited.
    const qsizetype crlf = text.count(QStringLiteral("\r\n"));
    if (crlf > 0 && crlf == text.count(QLatin1Char('\n')) && crlf == text.count(QLatin1Char('\r')))
        return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return shown;
}

} // namespace

QString Dialog::itemText(int id) const {
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return multiLineText(e);
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // Undoes the line breaks that wrapButtonCaption puts into a caption. Push buttons must be
    // tested before the general button case, which returns the text unchanged.
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() >= 0 || c->isEditable() ? c->currentText() : QString();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentRow() >= 0 ? l->item(l->currentRow())->text() : QString();
    // For a widget of another kind the window title holds the text, which is also where
    // setItemText writes it.
    return w ? w->windowTitle() : QString();
}

void Dialog::setItemText(int id, const QString& text) {
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The limit follows the text put in, also one the field shows already.
        applyLimit(e, text);
        // The same text is not set again, so the caret stays and no change is reported. After a
        // new text the caret goes to the front, so that a long one shows its beginning.
        if (e->text() != text) {
            setLineText(e, text);
            e->setCursorPosition(0);
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        if (multiLineText(e) != text) {
            // Tells the handler that limitText connects that the program is writing, so a text
            // over the limit is not undone.
            e->setProperty("kvProgram", true);
            e->setPlainText(text);
            e->setProperty("kvProgram", false);
        }
        e->setProperty(kPutText, text);
        // Read back only after the text is in, since it has to hold the box's own form of it, with
        // its own line ends. multiLineText compares against exactly this.
        e->setProperty(kShownText, e->toPlainText());
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->lineEdit())
            setLineText(c->lineEdit(), text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (w) {
        w->setWindowTitle(text);
    }
}

void Dialog::enableItem(int id, bool enable) {
    if (QWidget* w = item(id))
        w->setEnabled(enable);
}

bool Dialog::isItemEnabled(int id) const {
    QWidget* w = item(id);
    return w && w->isEnabled();
}

void Dialog::showItem(int id, bool show) {
    if (QWidget* w = item(id))
        w->setVisible(show);
}

bool Dialog::isItemShown(int id) const {
    QWidget* w = item(id);
    // Goes by the control's own flag, so a control can count as shown in a dialog that is not on
    // screen.
    return w && !w->isHidden();
}

void Dialog::setFocusTo(int id) {
    if (QWidget* w = item(id))
        w->setFocus();
}

// The focus can lie in an inner part of a control, so the control that contains it counts as well.
// Gives -1 when the focus is nowhere or in a control without an ID.
int Dialog::focusId() const {
    QWidget* f = focusWidget();
    for (const Control& c : controls_)
        if (c.id != -1 && f && (c.widget == f || c.widget->isAncestorOf(f)))
            return c.id;
    return -1;
}

int Dialog::checkState(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(item(id));
    if (!b)
        return 0;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
        }
    }
    return b->isChecked() ? 1 : 0;
}

void Dialog::setCheck(int id, int state) {
    auto* b = qobject_cast<QAbstractButton*>(item(id));
    if (!b)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        // State 2 makes the box a three-state one, and it stays so for later clicks. Any value
        // other than 1 and 2 clears the box.
        if (state == 2) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
        }
        return;
    }
    QButtonGroup* group = b->group();
    const bool exclusive = group && group->exclusive();
    // An exclusive group does not let its checked button be cleared, so the rule is lifted for
    // that moment. This is how a group can end up with none checked, which a radio value of -1
    // asks for.
    if (exclusive && state != 1)
        group->setExclusive(false);
    b->setChecked(state == 1);
    if (exclusive)
        group->setExclusive(true);
}

// Walks the IDs by number, not by the table's order, and hasItem passes over gaps. idCheck is set
// even if it lies outside the range.
void Dialog::checkRadioButton(int firstId, int lastId, int idCheck) {
    for (int id = firstId; id <= lastId; ++id)
        if (id != idCheck && hasItem(id))
            setCheck(id, 0);
    setCheck(idCheck, 1);
}

int Dialog::checkedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (hasItem(id) && checkState(id) == 1)
            return id;
    return 0;
}

void Dialog::limitText(int id, int maxChars) {
    QWidget* w = item(id);
    // Zero or less falls back to 32767, which is also a line edit's own starting maximum.
    int limit = maxChars > 0 ? maxChars : 32767;
    // A field that shows a stored column takes what the column holds.
    QWidget* typed = w;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        typed = c->lineEdit();
    // A width above 0 stored on the field beats maxChars in both directions: asked for 10 on a
    // field marked 30, the limit is 30. For an editable combo box the mark is read from its inner
    // line edit.
    if (const int width = typed ? typed->property("kvColumnWidth").toInt() : 0; width > 0)
        limit = width;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setProperty("kvLimit", limit);
        applyLimit(e, e->text());
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
        c->lineEdit()->setProperty("kvLimit", limit);
        applyLimit(c->lineEdit(), c->lineEdit()->text());
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        // Typing past the limit is undone; text set by the program is kept whole.
        p->setProperty("kvLimit", limit);
        // Each load can call limitText again, but the handler is connected only once. It reads
        // kvLimit anew at each change, so a later limit applies without a new connection.
        if (!p->property("kvLimitHooked").toBool()) {
            p->setProperty("kvLimitHooked", true);
            p->setProperty("kvPrevious", p->toPlainText());
            connect(p, &QPlainTextEdit::textChanged, p, [p] {
                const int max = p->property("kvLimit").toInt();
                const QString previous = p->property("kvPrevious").toString();
                const QString t = p->toPlainText();
                // Only a change by the user that makes the text longer and leaves it over the
                // limit is undone. With a limit of 10 and a program text of 14, deleting down to
                // 13 stands, but typing the 14th again does not.
                if (!p->property("kvProgram").toBool() && max > 0 && t.size() > max &&
                    t.size() > previous.size()) {
                    // Blocked so that putting the old text back does not enter this handler again
                    // or reach the dialog as another change.
                    const QSignalBlocker block(p);
                    p->setPlainText(previous);
                    // setPlainText leaves the caret at the front; typing goes on at the end.
                    p->moveCursor(QTextCursor::End);
                    return;
                }
                p->setProperty("kvPrevious", t);
            });
        }
    }
}

// ---------------------------------------------------------------------------
// Lists

namespace {

// The texts in their order, as a copy. A tree gives the first column of its top rows, and a widget
// that is no list gives an empty result, so the searches built on this find nothing there.
QStringList entriesOf(QWidget* w) {
    QStringList out;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0);
    } else if (auto* b = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < b->count(); ++i)
            out << b->tabText(i);
    }
    return out;
}

} // namespace

int Dialog::count(int id) const {
    QWidget* w = item(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->count();
    if (auto* t = qobject_cast<QTreeWidget*>(w))
        return t->topLevelItemCount();
    if (auto* b = qobject_cast<QTabBar*>(w))
        return b->count();
    return 0;
}

int Dialog::addString(int id, const QString& text) {
    const Control* c = find(id);
    if (!c)
        return -1;
    int index = count(id);
    // With the sort style the place is worked out here and not by Qt. insertString, called
    // directly, goes by the index it is given and ignores the style.
    if (c->style & cs::Sort)
        index = sortedInsertIndex(entriesOf(c->widget), text);
    return insertString(id, index, text);
}

int Dialog::insertString(int id, int index, const QString& text) {
    QWidget* w = item(id);
    const int n = count(id);
    // Any index outside the list means the end, so -1 appends.
    if (index < 0 || index > n)
        index = n;
    // A counter and not a flag, so that nested calls do not end the silence early. Each increase
    // needs its decrease before the method returns.
    ++quiet_;
    int at = -1;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        const QString edit = c->isEditable() ? c->currentText() : QString();
        const int sel = c->currentIndex();
        c->insertItem(index, text);
        // Adding entries neither selects one nor changes the edit field.
        if (sel < 0) {
            // A QComboBox makes the first entry put into an empty box its current one and shows
            // it. The index goes back to none, and an editable box gets back the text read before
            // the insertion.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(edit);
        }
        at = index;
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->insertItem(index, text);
        at = index;
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, text);
        t->insertTopLevelItem(index, row);
        at = index;
    } else if (auto* b = qobject_cast<QTabBar*>(w)) {
        at = b->insertTab(index, text);
    }
    --quiet_;
    return at;
}

// Returns how many entries are left, or -1 for an index outside the list. The take calls hand the
// item over to the caller, which is why it is deleted here.
int Dialog::deleteString(int id, int index) {
    QWidget* w = item(id);
    if (index < 0 || index >= count(id))
        return -1;
    ++quiet_;
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->removeItem(index);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        delete l->takeItem(index);
    else if (auto* t = qobject_cast<QTreeWidget*>(w))
        delete t->takeTopLevelItem(index);
    else if (auto* b = qobject_cast<QTabBar*>(w))
        b->removeTab(index);
    --quiet_;
    return count(id);
}

void Dialog::resetContent(int id) {
    QWidget* w = item(id);
    ++quiet_;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->clear();
        if (c->isEditable())
            c->setEditText(QString());
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        t->clear();
    } else if (auto* b = qobject_cast<QTabBar*>(w)) {
        while (b->count() > 0)
            b->removeTab(0);
    }
    --quiet_;
}

QString Dialog::stringAt(int id, int index) const {
    const QStringList entries = entriesOf(item(id));
    return index >= 0 && index < entries.size() ? entries[index] : QString();
}

// Matches the beginning of an entry without regard to case. An empty prefix matches the first
// entry looked at, so callers that may hold an empty value have to test for it.
int Dialog::findString(int id, int startAfter, const QString& prefix) const {
    return searchEntries(entriesOf(item(id)), startAfter, [&](const QString& e) {
        return e.startsWith(prefix, Qt::CaseInsensitive);
    });
}

int Dialog::findStringExact(int id, int startAfter, const QString& text) const {
    return searchEntries(entriesOf(item(id)), startAfter, [&](const QString& e) {
        return e.compare(text, Qt::CaseInsensitive) == 0;
    });
}

// The part before the first " [", trimmed: "KG [kilogram]" gives "KG". An entry without a bracket
// is its own code.
QString ChoiceCode(const QString& entry) {
    const qsizetype open = entry.indexOf(QStringLiteral(" ["));
    return (open < 0 ? entry : entry.left(open)).trimmed();
}

// Tries the whole entry, then the code, each with exact case, and then both again without regard
// to case. Each attempt covers the full list, so a strict match further down beats a loose one
// above it: in "kg [a]", "KG [b]" the value "KG" gives 1.
int FindChoice(const QStringList& entries, const QString& value) {
    if (value.isEmpty())
        return -1;
    const auto first = [&](auto match) {
        for (int i = 0; i < entries.size(); ++i)
            if (match(entries[i]))
                return i;
        return -1;
    };
    const QString code = value.trimmed();
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        if (int i = first([&](const QString& e) { return e.compare(value, cs) == 0; }); i >= 0)
            return i;
        if (int i = first([&](const QString& e) { return ChoiceCode(e).compare(code, cs) == 0; }); i >= 0)
            return i;
    }
    return -1;
}

int TypeAheadChoice(const QStringList& entries, const QString& typed) {
    if (typed.isEmpty())
        return -1;
    // A full match goes first, so that "k" finds the entry "K [kelvin]" even when "Kilo" stands
    // above it. Only then does the first entry that begins with the typed text count.
    if (const int i = FindChoice(entries, typed); i >= 0)
        return i;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(typed, Qt::CaseInsensitive))
            return i;
    return -1;
}

// Orders by code and, where the codes are equal, by the whole entry, both without regard to case:
// "B [z]", "a [x]", "b [c]" becomes "a [x]", "b [c]", "B [z]". The sort is stable, so entries
// equal in both keep their order.
void SortChoicesByCode(QStringList& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(ChoiceCode(a), ChoiceCode(b), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

namespace {

// Joins keys struck shortly after one another into one text and selects the entry it finds. It
// serves drop lists only, as an editable box takes the keys as text.
class TypeAheadFilter : public QObject {
public:
    TypeAheadFilter(QComboBox* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !box_ || box_->isEditable())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that print nothing, such as arrows and Enter, and those with Ctrl or Alt stay with
        // the box. Shift is let through, since capitals need it.
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // A pause longer than Qt's keyboard interval begins a new text. The timer restarts at each
        // key, so the interval counts from the last key and not from the first.
        if (!timer_.isValid() || timer_.elapsed() > QApplication::keyboardInputInterval())
            typed_.clear();
        timer_.start();
        typed_ += text;
        QStringList entries;
        for (int i = 0; i < box_->count(); ++i)
            entries << box_->itemText(i);
        const int found = TypeAheadChoice(entries, typed_);
        if (found >= 0 && found != box_->currentIndex()) {
            box_->setCurrentIndex(found);
            // With the list open, its highlight has to follow the new choice.
            if (QAbstractItemView* view = box_->view(); view && view->isVisible())
                view->setCurrentIndex(box_->model()->index(found, box_->modelColumn(), box_->rootModelIndex()));
            // setCurrentIndex does not emit activated. Sending it by hand makes wire()'s
            // connection report a SelChange, as a choice with the mouse does.
            emit box_->activated(found);
        }
        // The key is used up even when nothing matched; otherwise the box's own search by letter
        // would act on it too.
        return true;
    }

private:
    QPointer<QComboBox> box_;
    QString typed_;
    QElapsedTimer timer_;
};

} // namespace

void InstallTypeAhead(QComboBox* box) {
    if (!box)
        return;
    // While the list is open the keys go to its view, so one filter sits on both and the typed
    // text carries on across them. The box owns the filter.
    auto* filter = new TypeAheadFilter(box);
    box->installEventFilter(filter);
    if (box->view())
        box->view()->installEventFilter(filter);
}

// A value that is not found clears the selection and gives -1. selectString, by contrast, leaves
// the selection alone when it finds nothing.
int Dialog::selectChoice(int id, const QString& value) {
    const int index = FindChoice(entriesOf(item(id)), value);
    setCurSel(id, index);
    return index;
}

int Dialog::selectString(int id, int startAfter, const QString& prefix) {
    const int index = findString(id, startAfter, prefix);
    if (index >= 0)
        setCurSel(id, index);
    return index;
}

int Dialog::curSel(int id) const {
    QWidget* w = item(id);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        // In a single-selection list the current row may be one that is not selected, so the
        // selection decides. With several selectable rows the answer is the current row, selected
        // or not.
        if (l->selectionMode() == QAbstractItemView::SingleSelection)
            return l->selectedItems().isEmpty() ? -1 : l->currentRow();
        return l->currentRow();
    }
    if (qobject_cast<QTreeWidget*>(w)) {
        const std::vector<int> sel = selectedIndexes(id);
        return sel.empty() ? -1 : sel.front();
    }
    if (auto* b = qobject_cast<QTabBar*>(w))
        return b->currentIndex();
    return -1;
}

void Dialog::setCurSel(int id, int index) {
    QWidget* w = item(id);
    const int n = count(id);
    // An index past the end means no selection, as a negative one does. A tab bar ignores that and
    // keeps its current tab.
    if (index >= n)
        index = -1;
    ++quiet_;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(index);
        if (index < 0 && c->isEditable())
            c->setEditText(QString());
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index < 0) {
            l->clearSelection();
            l->setCurrentRow(-1);
        } else {
            l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            l->scrollToItem(l->item(index));
        }
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        t->clearSelection();
        if (index >= 0) {
            t->setCurrentItem(t->topLevelItem(index));
            t->topLevelItem(index)->setSelected(true);
        }
    } else if (auto* b = qobject_cast<QTabBar*>(w)) {
        if (index >= 0)
            b->setCurrentIndex(index);
    }
    --quiet_;
}

QVariant Dialog::itemData(int id, int index) const {
    QWidget* w = item(id);
    // The range is tested first because the item lookups below give null outside it and their
    // result is used at once.
    if (index < 0 || index >= count(id))
        return {};
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->itemData(index);
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->item(index)->data(Qt::UserRole);
    if (auto* t = qobject_cast<QTreeWidget*>(w))
        return t->topLevelItem(index)->data(0, Qt::UserRole);
    if (auto* b = qobject_cast<QTabBar*>(w))
        return b->tabData(index);
    return {};
}

void Dialog::setItemData(int id, int index, const QVariant& data) {
    QWidget* w = item(id);
    if (index < 0 || index >= count(id))
        return;
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setItemData(index, data);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->item(index)->setData(Qt::UserRole, data);
    else if (auto* t = qobject_cast<QTreeWidget*>(w))
        t->topLevelItem(index)->setData(0, Qt::UserRole, data);
    else if (auto* b = qobject_cast<QTabBar*>(w))
        b->setTabData(index, data);
}

bool Dialog::isSelected(int id, int index) const {
    QWidget* w = item(id);
    if (index < 0 || index >= count(id))
        return false;
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->item(index)->isSelected();
    if (auto* t = qobject_cast<QTreeWidget*>(w))
        return t->topLevelItem(index)->isSelected();
    return curSel(id) == index;
}

void Dialog::setSel(int id, int index, bool select) {
    QWidget* w = item(id);
    ++quiet_;
    const int n = count(id);
    // A negative index stands for all rows. With five rows, -1 runs from 0 to 4, 3 touches row 3
    // alone, and 7 touches none. Combo boxes and tab bars are not changed.
    for (int i = (index < 0 ? 0 : index); i < (index < 0 ? n : std::min(index + 1, n)); ++i) {
        if (auto* l = qobject_cast<QListWidget*>(w))
            l->item(i)->setSelected(select);
        else if (auto* t = qobject_cast<QTreeWidget*>(w))
            t->topLevelItem(i)->setSelected(select);
    }
    --quiet_;
}

std::vector<int> Dialog::selectedIndexes(int id) const {
    std::vector<int> out;
    const int n = count(id);
    QWidget* w = item(id);
    for (int i = 0; i < n; ++i) {
        if (auto* l = qobject_cast<QListWidget*>(w); l && l->item(i)->isSelected())
            out.push_back(i);
        else if (auto* t = qobject_cast<QTreeWidget*>(w); t && t->topLevelItem(i)->isSelected())
            out.push_back(i);
    }
    // A combo box or tab bar has no selected items, so its current index stands in. Trees must
    // stay out of this branch: curSel asks this method about them, and the two would call each
    // other without end.
    if (out.empty() && !qobject_cast<QListWidget*>(w) && !qobject_cast<QTreeWidget*>(w)) {
        const int sel = curSel(id);
        if (sel >= 0)
            out.push_back(sel);
    }
    return out;
}

int Dialog::insertColumn(int id, int column, const QString& heading, int width, int align) {
    auto* t = qobject_cast<QTreeWidget*>(item(id));
    if (!t)
        return -1;
    QTreeWidgetItem* header = t->headerItem();
    const int n = t->columnCount();
    // The headings are read before the number of columns changes, because the new one is put
    // between them and the whole row is written back at once.
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << header->text(i);
    if (column < 0 || column > n)
        column = n;
    labels.insert(column, heading);
    t->setColumnCount(n + 1);
    // Existing rows move their cells right of the new column.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = t->topLevelItem(r);
        // Runs from the right so that each cell is copied before it is overwritten. With three
        // columns and a new one at 1, cell 3 takes cell 2, cell 2 takes cell 1, and cell 1 is
        // emptied.
        for (int c = n; c > column; --c) {
            row->setText(c, row->text(c - 1));
            row->setTextAlignment(c, Qt::Alignment(row->textAlignment(c - 1)));
        }
        row->setText(column, QString());
    }
    t->setHeaderLabels(labels);
    // 1 means right and 2 centred; anything else is left.
    const Qt::Alignment a = align == 1   ? Qt::AlignRight
                            : align == 2 ? Qt::AlignHCenter
                                         : Qt::AlignLeft;
    header->setTextAlignment(column, a | Qt::AlignVCenter);
    t->setProperty(qPrintable(QStringLiteral("kvAlign%1").arg(column)), align);
    if (width > 0)
        t->setColumnWidth(column, width);
    return column;
}

int Dialog::columnCount(int id) const {
    auto* t = qobject_cast<QTreeWidget*>(item(id));
    return t ? t->columnCount() : 0;
}

void Dialog::setSubItemText(int id, int index, int column, const QString& text) {
    auto* t = qobject_cast<QTreeWidget*>(item(id));
    if (!t || index < 0 || index >= t->topLevelItemCount() || column < 0 ||
        column >= t->columnCount())
        return;
    QTreeWidgetItem* row = t->topLevelItem(index);
    row->setText(column, text);
    // The cell takes the alignment its heading has at this moment, so the column has to be
    // inserted before its cells are filled.
    row->setTextAlignment(column, Qt::Alignment(t->headerItem()->textAlignment(column)));
}

QString Dialog::subItemText(int id, int index, int column) const {
    auto* t = qobject_cast<QTreeWidget*>(item(id));
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return {};
    return t->topLevelItem(index)->text(column);
}

void Dialog::setRange(int id, int lower, int upper) {
    QWidget* w = item(id);
    if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        bar->setRange(lower, upper);
    } else if (auto* spin = dynamic_cast<SpinArrows*>(w)) {
        spin->lower = lower;
        spin->upper = upper;
        // A position outside the new range is pulled to its nearer end: 50 becomes 10 when the
        // range turns into 0 to 10. No Scroll is sent for it.
        spin->pos = std::clamp(spin->pos, std::min(lower, upper), std::max(lower, upper));
    }
}

int Dialog::pos(int id) const {
    QWidget* w = item(id);
    if (auto* bar = qobject_cast<QProgressBar*>(w))
        return bar->value();
    // SpinArrows does not declare Q_OBJECT, so qobject_cast cannot serve for it.
    if (auto* spin = dynamic_cast<SpinArrows*>(w))
        return spin->pos;
    return 0;
}

void Dialog::setPos(int id, int pos) {
    QWidget* w = item(id);
    if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        // A progress bar ignores a value outside its range, so without the clamp it would stay
        // where it was instead of going to the end.
        bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    } else if (auto* spin = dynamic_cast<SpinArrows*>(w)) {
        spin->pos =
            std::clamp(pos, std::min(spin->lower, spin->upper), std::max(spin->lower, spin->upper));
    }
}

// Gives positions in controls_ and not IDs, since a button in the group may have no ID. The run
// starts at firstId, whose own Group mark does not end it, and stops before the next mark; other
// kinds of control in between are passed over.
std::vector<int> Dialog::radioGroup(int firstId) const {
    std::vector<int> out;
    buildControls();
    const auto it = byId_.constFind(firstId);
    if (it == byId_.constEnd())
        return out;
    for (size_t i = static_cast<size_t>(*it); i < controls_.size(); ++i) {
        if (i != static_cast<size_t>(*it) && (controls_[i].style & cs::Group))
            break;
        if (controls_[i].kind == Ctl::RadioButton)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

// ---------------------------------------------------------------------------
// DataExchange

QWidget* DataExchange::prepareControl(int id) {
    QWidget* w = dialog_.item(id);
    // Remembered for maxChars and fail(), which act on the last control named. A check therefore
    // has to follow the transfer of its own field directly.
    lastId_ = id;
    lastEdit_ = false;
    if (!w) {
        qWarning("kv: data exchange with control %d, which dialog %d does not have", id,
                 dialog_.templateId());
        throw DataExchangeFailed{};
    }
    return w;
}

QWidget* DataExchange::prepareEditControl(int id) {
    QWidget* w = prepareControl(id);
    // Tells fail() to select the field's text as well, so that typing replaces the refused input.
    lastEdit_ = true;
    return w;
}

int DataExchange::message(const QString& text, unsigned style) {
    return appMessageBox(text, style);
}

// Does not return: the exception ends the whole exchange and is caught in updateData. Callers show
// their message first, so the focus is set after that box has closed.
void DataExchange::fail() {
    if (QWidget* w = dialog_.item(lastId_)) {
        w->setFocus(Qt::OtherFocusReason);
        if (lastEdit_) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                p->selectAll();
            else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
                c->lineEdit()->selectAll();
        }
    }
    throw DataExchangeFailed{};
}

void DataExchange::bind(int id, const void* member) {
    // Keyed by the variable's address, which is how controlOf gets from a variable to its control.
    // A variable exchanged with two controls keeps the later one.
    dialog_.bound_.insert(member, id);
}

void DataExchange::text(int id, QString& value) {
    bind(id, &value);
    prepareEditControl(id);
    if (save_)
        value = dialog_.itemText(id);
    else
        dialog_.setItemText(id, value);
}

void DataExchange::text(int id, int& value) {
    bind(id, &value);
    prepareEditControl(id);
    if (!save_) {
        dialog_.setItemText(id, QString::number(value));
        return;
    }
    // Parsed into a local, so a text that is no integer leaves the variable as it was. fail()
    // throws, so the assignment below is reached only with a good number.
    int parsed = 0;
    if (!parseInt(dialog_.itemText(id), parsed)) {
        message(QStringLiteral("Enter an integer."));
        fail();
    }
    value = parsed;
}

void DataExchange::text(int id, double& value) {
    bind(id, &value);
    prepareEditControl(id);
    if (!save_) {
        dialog_.setItemText(id, formatDouble(value));
        return;
    }
    double parsed = 0;
    if (!parseDouble(dialog_.itemText(id), parsed)) {
        message(QStringLiteral("Enter a number."));
        fail();
    }
    value = parsed;
}

void DataExchange::check(int id, int& value) {
    bind(id, &value);
    prepareControl(id);
    if (save_) {
        value = dialog_.checkState(id);
    } else {
        // A value outside 0 to 2 is also corrected in the program's variable, so a load can change
        // it.
        if (value < 0 || value > 2)
            value = 0;
        dialog_.setCheck(id, value);
    }
}

void DataExchange::radio(int firstId, int& value) {
    prepareControl(firstId);
    const std::vector<int> group = dialog_.radioGroup(firstId);
    if (save_) {
        // The value is the button's place in the group counted from 0: the third of three gives 2.
        // With none checked it is -1.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (static_cast<QAbstractButton*>(dialog_.controls_[group[i]].widget)->isChecked())
                value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        dialog_.setCheck(dialog_.controls_[group[i]].id, static_cast<int>(i) == value ? 1 : 0);
    // Buttons without an ID of their own.
    for (size_t i = 0; i < group.size(); ++i) {
        // setCheck looks up by ID and -1 is never found, so the loop above left such buttons
        // alone. This one goes by the widget and touches only buttons whose state is still wrong,
        // lifting the group's exclusion as setCheck does.
        auto* b = static_cast<QAbstractButton*>(dialog_.controls_[group[i]].widget);
        if (b->isChecked() != (static_cast<int>(i) == value)) {
            QButtonGroup* g = b->group();
            const bool exclusive = g && g->exclusive();
            if (exclusive)
                g->setExclusive(false);
            b->setChecked(static_cast<int>(i) == value);
            if (exclusive)
                g->setExclusive(true);
        }
    }
}

void DataExchange::comboText(int id, QString& value) {
    bind(id, &value);
    prepareControl(id);
    if (save_) {
        value = dialog_.itemText(id);
        return;
    }
    // A stored value shows as its own entry, never as one that extends it.
    // A value no entry holds stays as text where the box takes text; a drop
    // list, which shows only its entries, shows one that begins with it.
    if (dialog_.selectChoice(id, value) >= 0)
        return;
    // By now selectChoice has cleared the selection. In a drop list with "KGM [kilogram]" the
    // value "KG" matches no code and is then found as a beginning. An empty value must not go that
    // way, since it begins every entry and would select the first.
    auto* combo = qobject_cast<QComboBox*>(dialog_.item(id));
    if (combo && !combo->isEditable() && !value.isEmpty())
        dialog_.selectString(id, -1, value);
    else
        dialog_.setItemText(id, value);
}

void DataExchange::comboTextExact(int id, QString& value) {
    bind(id, &value);
    prepareControl(id);
    if (save_) {
        value = dialog_.itemText(id);
        return;
    }
    // Compares whole entries only, without regard to case; codes and beginnings do not count here.
    // A value that is not found goes into the edit field, if the box has one.
    const int index = dialog_.findStringExact(id, -1, value);
    if (index >= 0)
        dialog_.setCurSel(id, index);
    else
        dialog_.setItemText(id, value);
}

void DataExchange::comboIndex(int id, int& value) {
    prepareControl(id);
    if (save_)
        value = dialog_.curSel(id);
    else
        dialog_.setCurSel(id, value);
}

void DataExchange::listText(int id, QString& value) {
    bind(id, &value);
    prepareControl(id);
    if (save_) {
        const int sel = dialog_.curSel(id);
        value = sel >= 0 ? dialog_.stringAt(id, sel) : QString();
    } else if (!value.isEmpty()) {
        // A value no entry holds clears the selection, while an empty one leaves it as it is.
        dialog_.selectChoice(id, value);
    }
}

void DataExchange::listIndex(int id, int& value) {
    prepareControl(id);
    if (save_)
        value = dialog_.curSel(id);
    else
        dialog_.setCurSel(id, value);
}

void DataExchange::maxChars(const QString& value, int max) {
    if (!save_) {
        // Loading sets the typing limit and notes the loaded text on the field, which the save
        // below compares with. Both go to the control transferred just before.
        if (lastId_ != -1) {
            dialog_.limitText(lastId_, max);
            if (QWidget* field = dialog_.item(lastId_))
                field->setProperty("kvLoadedText", value);
        }
        return;
    }
    // The limit binds typing: the text the exchange loaded, longer as it may
    // be, is saved as it is.
    QWidget* field = lastId_ != -1 ? dialog_.item(lastId_) : nullptr;
    // With a maximum of 10, a loaded text of 14 characters is saved if it was not touched, but cut
    // by the user to 12 it is refused, being still too long and no longer the loaded one.
    if (value.size() > max && !(field && field->property("kvLoadedText").toString() == value)) {
        message(QStringLiteral("Enter no more than %1 characters.").arg(max),
                mb::Ok | mb::IconWarning);
        fail();
    }
}

void DataExchange::minMax(double value, double min, double max) {
    // Both limits are allowed values, and a load checks nothing. The transfer before this has
    // already stored the number, so a refused value stays in the variable until the next
    // successful save.
    if (!save_ || (value >= min && value <= max))
        return;
    message(QStringLiteral("Enter a number between %1 and %2.")
                .arg(formatDouble(min), formatDouble(max)),
            mb::Ok | mb::IconWarning);
    fail();
}

void DataExchange::minMax(int value, int min, int max) {
    if (!save_ || (value >= min && value <= max))
        return;
    message(QStringLiteral("Enter an integer between %1 and %2.").arg(min).arg(max),
            mb::Ok | mb::IconWarning);
    fail();
}

} // namespace kv
