#include "app/log_windows.h"

#include "app/deferred_reloads.h"
#include "app/kelvane_doc.h"
#include "common/dyna_database.h"
#include "forms/record_protocol.h"
#include "platform/dialog.h"
#include "platform/docview.h"
#include "platform/interaction.h"
#include "platform/modal_runs.h"
#include "platform/propertysheet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <map>

namespace kv {
namespace {

struct LogWindow {
    QPointer<QWidget> window;
    const Document* log = nullptr;
    unsigned long long serial = 0;
    bool outlives = false;
};
std::vector<LogWindow>& Registry() {
    static std::vector<LogWindow> windows;
    return windows;
}
void Prune() {
    std::erase_if(Registry(), [](const LogWindow& w) { return !w.window; });
}
const LogWindow* EntryOf(const QWidget* window) {
    for (const LogWindow& w : Registry())
        if (w.window && w.window == window)
            return &w;
    return nullptr;
}

// ---- Typing ---------------------------------------------------------------

constexpr const char* kWatched = "kvTypingWatched";
constexpr const char* kLoaded = "kvLoadedValue";
constexpr const char* kTyped = "kvTypedByUser";

// The widget a user input event is being delivered to, until the event loop
// comes round again at the modal depth it came at (a chooser the input opened
// runs within it: what it fills in is still the user's).
QPointer<QWidget> g_inputTarget;
int g_inputDepth = 0;

bool Within(const QObject* inner, const QObject* outer) {
    for (const QObject* o = inner; o; o = o->parent())
        if (o == outer)
            return true;
    return false;
}

QString ValueOf(QObject* control) {
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(control))
        return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(control))
        return e->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(control))
        return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* v = qobject_cast<QAbstractItemView*>(control)) {
        QString all;
        const QAbstractItemModel* m = v->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                all += m->index(r, c).data().toString() + QLatin1Char('\t');
        return all;
    }
    return {};
}

void Changed(QObject* control) {
    const QString now = ValueOf(control);
    // A form filling itself from its data (a record browsed to, a new one
    // begun) loads, whatever click set it off.
    if (FormLoad::running()) {
        control->setProperty(kLoaded, now);
        control->setProperty(kTyped, false);
        return;
    }
    // The user's when the input goes to the field's window (a key, a list
    // chosen, a chooser's answer); a change that input made and then saved is
    // taken as loaded after the save.
    auto* widget = qobject_cast<QWidget*>(control);
    const bool byUser = g_inputTarget && widget && Within(g_inputTarget, widget->window());
    if (byUser) {
        control->setProperty(kTyped, now != control->property(kLoaded).toString());
        return;
    }
    // The program fills the field; a value the user typed and did not save
    // stays typing (a field tidied as it loses the focus, say).
    if (!control->property(kTyped).toBool())
        control->setProperty(kLoaded, now);
}

void WatchControl(QObject* control) {
    control->setProperty(kWatched, true);
    control->setProperty(kLoaded, ValueOf(control));
    control->setProperty(kTyped, false);
    const auto changed = [control] { Changed(control); };
    if (auto* e = qobject_cast<QLineEdit*>(control))
        QObject::connect(e, &QLineEdit::textChanged, e, changed);
    else if (auto* e = qobject_cast<QTextEdit*>(control))
        QObject::connect(e, &QTextEdit::textChanged, e, changed);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(control))
        QObject::connect(e, &QPlainTextEdit::textChanged, e, changed);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        QObject::connect(c, &QComboBox::currentTextChanged, c, changed);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        QObject::connect(b, &QAbstractButton::toggled, b, changed);
    else if (auto* v = qobject_cast<QAbstractItemView*>(control); v && v->model())
        QObject::connect(v->model(), &QAbstractItemModel::dataChanged, v, changed);
}

bool IsField(QObject* o) {
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isCheckable();
    if (auto* v = qobject_cast<QAbstractItemView*>(o))
        return v->editTriggers() != QAbstractItemView::NoEditTriggers && !qobject_cast<QComboBox*>(o->parent());
    if (auto* e = qobject_cast<QTextEdit*>(o))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(o))
        return !e->isReadOnly();
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o);
}

// Fields made since the window was last looked at are watched from now on,
// with what they show as loaded.
void WatchNewFields(QWidget* window) {
    const QList<QObject*> all = window->findChildren<QObject*>();
    for (QObject* o : all)
        if (!o->property(kWatched).toBool() && IsField(o))
            WatchControl(o);
}

CDynaDatabase* DatabaseOf(const LogWindow* entry) {
    if (!entry || !Document::isOpenSerial(entry->serial))
        return nullptr;
    const auto* doc = dynamic_cast<const CKelvaneDoc*>(entry->log);
    return doc ? doc->GetDatabase() : nullptr;
}

// Tells which widget a user's input goes to, and takes a window's typing as
// saved when the log's connection wrote while the window handled a click.
class InputWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (EndsWithoutAsking(watched, event)) {
            event->ignore();
            return true; // the user keeps the window
        }
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            // The innermost receiver: an event passed on to the parents keeps it.
            if (auto* w = qobject_cast<QWidget*>(watched); w && !(g_inputTarget && g_inputTarget != w && Within(g_inputTarget, w)))
                Took(w, event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A plain dialog on a log ends by its close box, an Exit that closes it,
    // or Escape: what is typed in it is offered first (the program's own
    // dialogs ask through their Exit and Cancel commands).
    static bool EndsWithoutAsking(QObject* watched, QEvent* event) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = nullptr;
        if (event->type() == QEvent::Close && widget->isWindow())
            window = widget;
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                 static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
            window = widget->window();
        if (!window || !qobject_cast<QDialog*>(window) || dynamic_cast<ModalWindow*>(window) || !EntryOf(window) ||
            !window->isVisible())
            return false;
        return !MayExitWithTyping(window);
    }
    void Took(QWidget* target, bool mayCommit) {
        // Input inside a chooser that an earlier input opened stays that input's.
        if (g_inputTarget && kv::modalDialogsRunning() > g_inputDepth)
            return;
        g_inputTarget = target;
        g_inputDepth = kv::modalDialogsRunning();
        QPointer<QWidget> window;
        unsigned long long before = 0;
        for (const LogWindow& w : Registry())
            if (w.window && Within(target, w.window)) {
                // Fields made since (a page shown) are watched before the input reaches them.
                WatchNewFields(w.window);
                if (CDynaDatabase* db = mayCommit ? DatabaseOf(&w) : nullptr) {
                    window = w.window;
                    before = db->writeSerial();
                }
            }
        Done(QPointer<QWidget>(target), window, before);
    }
    void Done(QPointer<QWidget> target, QPointer<QWidget> window, unsigned long long before, int ms = 0) {
        QTimer::singleShot(ms, this, [this, target, window, before] {
            if (g_inputTarget && g_inputTarget == target && kv::modalDialogsRunning() > g_inputDepth) {
                Done(target, window, before, 50); // a chooser runs: looked at again after it
                return;
            }
            if (g_inputTarget == target)
                g_inputTarget = nullptr;
            if (!window)
                return;
            CDynaDatabase* db = DatabaseOf(EntryOf(window));
            if (db && db->writeSerial() != before)
                TypingTaken(window);
        });
    }
};

void InstallInputWatch() {
    static InputWatch* watch = nullptr;
    if (!watch && qApp) {
        watch = new InputWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }
}

constexpr const char* kSaveButton = "kvSaveButton";

QAbstractButton* SaveButtonOf(QWidget* window) {
    if (auto* named =
            qobject_cast<QAbstractButton*>(window->property(kSaveButton).value<QObject*>());
        named && named->isVisible() && named->isEnabled())
        return named;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (b->isVisible() && b->isEnabled() && text.trimmed().compare(QLatin1String("Save"), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

QString TitleOf(const QWidget* window) {
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    return title.trimmed().isEmpty() ? QStringLiteral("the open window") : QStringLiteral("\"%1\"").arg(title.trimmed());
}

// ---- Logs of wells the login may not change -------------------------------

struct ReadOnlyLog {
    QString line; // what each window says
    QString why;  // what the user is told once
    QString well; // the one well the line is of (empty: the whole login's)
    bool told = false;
};
std::map<unsigned long long, ReadOnlyLog>& ReadOnlyLogs() {
    static std::map<unsigned long long, ReadOnlyLog> logs;
    return logs;
}

const ReadOnlyLog* ReadOnlyOf(const Document* log) {
    if (!log || !Document::isOpenSerial(log->serial()))
        return nullptr;
    const auto it = ReadOnlyLogs().find(log->serial());
    return it == ReadOnlyLogs().end() ? nullptr : &it->second;
}

constexpr const char* kReadOnlyNote = "readOnlyNote";
constexpr const char* kTurnedOff = "kvTurnedOffReadOnly";
constexpr const char* kGrownBy = "kvGrownByReadOnlyNote";

// The buttons that would write (or begin a record to write) are off while the
// window shows a well the login may not change.
bool WritesByText(const QAbstractButton& b) {
    QString text = b.text();
    text.remove(QLatin1Char('&'));
    static const QStringList writes = {QStringLiteral("Save"),   QStringLiteral("Del"),    QStringLiteral("Delete"),
                                       QStringLiteral("New"),    QStringLiteral("Add"),    QStringLiteral("Apply"),
                                       QStringLiteral("Update"), QStringLiteral("Import"), QStringLiteral("Replace"),
                                       QStringLiteral("Fix"), QStringLiteral("Delete Selected")};
    return writes.contains(text.trimmed(), Qt::CaseInsensitive);
}

// Keeps a button off that the window's own code turns on again (a record
// form's buttons follow its state).
class KeepOff : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            if (auto* b = qobject_cast<QWidget*>(watched); b && b->isEnabled() && b->property(kTurnedOff).toBool())
                b->setEnabled(false);
        return false;
    }
};

QObject* KeepOffFilter() {
    static QPointer<KeepOff> filter;
    if (!filter && qApp) {
        filter = new KeepOff;
        filter->setParent(qApp);
    }
    return filter;
}

void ShowReadOnlyLine(QWidget* window, const QString& line) {
    if (!window || !window->isWindow())
        return;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->property(kTurnedOff).toBool() && WritesByText(*b)) {
            b->setProperty(kTurnedOff, true);
            b->setEnabled(false);
            if (QObject* filter = KeepOffFilter())
                b->installEventFilter(filter);
        }
    window->setProperty(kReadOnlyWellProperty, line);
    window->setProperty(kReadOnlyForWellProperty, QVariant());
    auto* note = window->findChild<QLabel*>(QString::fromLatin1(kReadOnlyNote), Qt::FindDirectChildrenOnly);
    if (note) {
        note->setText(line);
        return;
    }
    note = new QLabel(line, window);
    note->setObjectName(QString::fromLatin1(kReadOnlyNote));
    note->setWordWrap(true);
    note->setMargin(4);
    note->setAutoFillBackground(true);
    note->setFrameShape(QFrame::Box);
    // Selectable: the words can be copied into a message to whoever gives rights.
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    note->setPalette(pal);
    if (QLayout* layout = window->layout()) {
        layout->addWidget(note);
    } else {
        // Controls placed by position: the note goes below them, the window grows.
        const int width = std::max(window->width() - 8, 80);
        const int height = note->heightForWidth(width) > 0 ? note->heightForWidth(width) : note->sizeHint().height();
        note->setGeometry(4, window->height() + 2, width, height);
        const int grow = height + 6;
        window->setProperty(kGrownBy, grow);
        if (window->minimumHeight() == window->maximumHeight())
            window->setFixedHeight(window->height() + grow);
        else
            window->resize(window->width(), window->height() + grow);
    }
    note->show();
}

void HideReadOnlyLine(QWidget* window) {
    if (!window)
        return;
    window->setProperty(kReadOnlyWellProperty, QVariant());
    window->setProperty(kReadOnlyForWellProperty, QVariant());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->property(kTurnedOff).toBool()) {
            b->setProperty(kTurnedOff, false);
            if (QObject* filter = KeepOffFilter())
                b->removeEventFilter(filter);
            b->setEnabled(true);
        }
    if (auto* note = window->findChild<QLabel*>(QString::fromLatin1(kReadOnlyNote), Qt::FindDirectChildrenOnly)) {
        delete note;
        if (const int grow = window->property(kGrownBy).toInt(); grow > 0) {
            window->setProperty(kGrownBy, QVariant());
            if (window->minimumHeight() == window->maximumHeight())
                window->setFixedHeight(window->height() - grow);
            else
                window->resize(window->width(), window->height() - grow);
        }
    }
}

// The line of a log in one of its windows. A line of one well (its access
// taken back, a log format) is the window's mark for that well: a record form
// there that shows a row of a well the login may change lifts it.
// A record form whose rows belong to no well (a dictionary, a list, a
// setting) is not guarded by a line of one well: whoever may write it does.
void ShowLineOfWell(QWidget* window, const QString& line, const QString& well) {
    if (!well.isEmpty())
        if (CRecordProtocol* form = RecordFormIn(window); form && !form->RowsBelongToAWell())
            return;
    ShowReadOnlyLine(window, line);
    if (well.isEmpty())
        return;
    MarkWindowMayNotWrite(window, line, well);
    if (CRecordProtocol* form = RecordFormIn(window))
        form->FollowWellMark();
}

// The user is told once per log, when a window of it is open to say it in.
void TellOnce(unsigned long long serial) {
    const auto it = ReadOnlyLogs().find(serial);
    if (it == ReadOnlyLogs().end() || !Document::isOpenSerial(serial) || it->second.told || it->second.why.isEmpty())
        return;
    it->second.told = true;
    ui().messageBox(it->second.why, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
}

bool AnyWindowShown(const Document* log) {
    for (const LogWindow& w : Registry())
        if (w.window && w.log == log && w.window->isWindow() && Document::isOpenSerial(w.serial))
            return true;
    return false;
}

} // namespace

void SetLogReadOnly(const Document* log, const QString& line, const QString& why, bool tellNow,
                    const QString& well) {
    if (!log)
        return;
    Prune();
    // Entries of logs closed since go.
    std::erase_if(ReadOnlyLogs(), [](const auto& e) { return !Document::isOpenSerial(e.first); });
    if (line.isEmpty()) {
        if (ReadOnlyLogs().erase(log->serial()) == 0)
            return;
        for (QWidget* w : WindowsOnLog(log))
            HideReadOnlyLine(w);
        return;
    }
    ReadOnlyLog& entry = ReadOnlyLogs()[log->serial()];
    if (entry.line != line)
        entry.told = false;
    entry.line = line;
    entry.why = why;
    entry.well = well;
    for (QWidget* w : WindowsOnLog(log))
        ShowLineOfWell(w, line, well);
    if (tellNow && AnyWindowShown(log))
        TellOnce(log->serial());
}

void ShowReadOnlyLineIn(QWidget* window, const QString& line, const QString& well) {
    ShowLineOfWell(window, line, well);
}

void LiftWellMarkIn(QWidget* window) {
    if (!window)
        return;
    HideReadOnlyLine(window);
    // The line of its log stays, unless it is the line of one well: the
    // window shows a row of another well now.
    if (const Document* log = LogOfWindow(window))
        if (const ReadOnlyLog* entry = ReadOnlyOf(log); entry && entry->well.isEmpty())
            ShowReadOnlyLine(window, entry->line);
}

QString ReadOnlyLineOf(const Document* log) {
    const ReadOnlyLog* entry = ReadOnlyOf(log);
    return entry ? entry->line : QString();
}

QString ReadOnlyWellOf(const Document* log) {
    const ReadOnlyLog* entry = ReadOnlyOf(log);
    return entry ? entry->well : QString();
}

bool IsReadOnlyWindow(const QWidget* window) {
    if (!WindowMayWrite(window))
        return true;
    const Document* log = LogOfWindow(window);
    const ReadOnlyLog* entry = log ? ReadOnlyOf(log) : nullptr;
    if (!entry)
        return false;
    // A line of one well does not reach a form of rows of no well.
    if (!entry->well.isEmpty())
        if (CRecordProtocol* form = RecordFormIn(const_cast<QWidget*>(window)); form && !form->RowsBelongToAWell())
            return false;
    return true;
}

void AttachToLog(QWidget* window, const Document* log, bool outlivesLog) {
    if (!window || !log)
        return;
    InstallInputWatch();
    static const bool guarded = [] {
        setExitGuard([](QWidget& w) { return !EntryOf(&w) || MayExitWithTyping(&w); });
        FormLoad::setLoadedHook([](QWidget& form) { TypingTaken(&form); });
        return true;
    }();
    (void)guarded;
    Prune();
    auto& all = Registry();
    const bool known = EntryOf(window) && EntryOf(window)->log == log;
    std::erase_if(all, [window](const LogWindow& w) { return w.window == window; });
    all.push_back({window, log, log->serial(), outlivesLog});
    WatchNewFields(window);
    // On a well the login may not change: the window says so, and the first
    // window of the log tells why.
    if (const ReadOnlyLog* readOnly = ReadOnlyOf(log); readOnly && window->isWindow()) {
        ShowLineOfWell(window, readOnly->line, readOnly->well);
        // The window's own code may make its buttons after this: looked at
        // again once it is shown.
        // Told once the window's opening is over, not inside it.
        const unsigned long long serial = log->serial();
        QTimer::singleShot(0, window, [window, serial, known] {
            const LogWindow* entry = EntryOf(window);
            if (!entry || entry->serial != serial || !Document::isOpenSerial(serial))
                return;
            // A line of one well stays lifted where the window shows another.
            if (const ReadOnlyLog* r = ReadOnlyOf(entry->log);
                r && (r->well.isEmpty() ||
                      window->property(kReadOnlyForWellProperty).toString() == r->well))
                ShowLineOfWell(window, r->line, r->well);
            if (!known)
                TellOnce(serial);
        });
    }
}

const Document* LogOfWindow(const QWidget* window) {
    const LogWindow* entry = EntryOf(window);
    return entry && Document::isOpenSerial(entry->serial) ? entry->log : nullptr;
}

bool OutlivesLog(const QWidget* window) {
    const LogWindow* entry = EntryOf(window);
    return entry && entry->outlives;
}

std::vector<QWidget*> WindowsOnLog(const Document* log) {
    Prune();
    std::vector<QWidget*> out;
    for (const LogWindow& w : Registry())
        if (!log || (w.log == log && Document::isOpenSerial(w.serial)))
            out.push_back(w.window);
    return out;
}

namespace {
// The windows that go with `log`: every one opened on it but those that
// work without it.
std::vector<QPointer<QWidget>> WindowsGoingWith(const Document* log) {
    Prune();
    std::vector<QPointer<QWidget>> going;
    for (const LogWindow& w : Registry())
        if (w.log == log && !w.outlives)
            going.push_back(w.window);
    return going;
}
// Each window holding typing offers it; false as soon as the user keeps one.
bool OfferTypingOf(const std::vector<QPointer<QWidget>>& windows, bool mayKeep) {
    for (const QPointer<QWidget>& window : windows)
        if (window && !OfferToSaveWork(window, mayKeep))
            return false;
    return true;
}
} // namespace

void CloseWindowsOfLog(const Document* log) {
    const std::vector<QPointer<QWidget>> closing = WindowsGoingWith(log);
    for (const QPointer<QWidget>& window : closing) {
        if (!window)
            continue; // a question before closed it
        OfferToSaveWork(window);
        ForgetWork(window);
    }
    for (const QPointer<QWidget>& window : closing) {
        if (!window)
            continue;
        window->setProperty(CKelvaneDoc::kForcedCloseProperty, true);
        window->close();
        if (window && !window->property(kDeletedByItsOwner).toBool())
            window->deleteLater();
    }
    std::erase_if(Registry(), [log](const LogWindow& w) { return !w.window || (w.log == log && !w.outlives); });
}

bool MayCloseWindowsOfLog(const Document* log) {
    const std::vector<QPointer<QWidget>> closing = WindowsGoingWith(log);
    if (!OfferTypingOf(closing, true))
        return false;
    for (const QPointer<QWidget>& window : closing)
        if (window)
            ForgetWork(window);
    return true;
}

bool MayRebuildPanesOfLog(const Document* log, bool mayKeep, const QWidget* keeps, bool rowsOnly) {
    std::vector<QPointer<QWidget>> asked = WindowsGoingWith(log);
    if (keeps)
        std::erase_if(asked, [keeps](const QPointer<QWidget>& w) { return w && Within(w, keeps); });
    if (rowsOnly)
        std::erase_if(asked, [](const QPointer<QWidget>& w) { return w && !HoldsEveryReload(w); });
    return OfferTypingOf(asked, mayKeep);
}

bool MayEndProgram() {
    Prune();
    std::vector<QPointer<QWidget>> all;
    for (const LogWindow& w : Registry())
        all.push_back(w.window);
    for (const QPointer<QWidget>& window : all)
        if (window && window->isVisible() && !OfferToSaveWork(window, true))
            return false;
    for (const QPointer<QWidget>& window : all)
        if (window)
            ForgetWork(window);
    return true;
}

bool HoldsTyping(const QWidget* window) {
    if (!window || !window->isVisible())
        return false;
    WatchNewFields(const_cast<QWidget*>(window));
    const QList<QObject*> all = window->findChildren<QObject*>();
    return std::any_of(all.begin(), all.end(), [](QObject* o) {
        return o->property(kWatched).toBool() && o->property(kTyped).toBool() &&
               ValueOf(o) != o->property(kLoaded).toString();
    });
}

void TypingTaken(QWidget* window) {
    if (!window)
        return;
    for (QObject* o : window->findChildren<QObject*>())
        if (o->property(kWatched).toBool()) {
            o->setProperty(kLoaded, ValueOf(o));
            o->setProperty(kTyped, false);
        }
}

void FieldTaken(QWidget* field) {
    if (!field || !field->property(kWatched).toBool())
        return;
    field->setProperty(kLoaded, ValueOf(field));
    field->setProperty(kTyped, false);
}

void NameSaveButton(QWidget* window, QAbstractButton* save) {
    if (window)
        window->setProperty(kSaveButton, QVariant::fromValue<QObject*>(save));
}

CRecordProtocol* RecordFormIn(QWidget* window) {
    if (auto* sheet = dynamic_cast<PropertySheet*>(window))
        return dynamic_cast<CRecordProtocol*>(sheet->activePage());
    return dynamic_cast<CRecordProtocol*>(window);
}

bool OfferToSaveTypingIn(QWidget* window, bool mayKeep) {
    // A record form asks its own question about its record; typing outside
    // the record (a range to work on, say) is offered here.
    if (CRecordProtocol* form = RecordFormIn(window); form && form->HasTyping())
        return form->OfferToSaveTyping(mayKeep);
    if (!HoldsTyping(window))
        return true;
    QAbstractButton* save = SaveButtonOf(window);
    const QString what = TitleOf(window);
    if (!save) {
        if (!mayKeep) {
            ui().messageBox(what + QStringLiteral(" closes; what was typed in it is not saved."), QString(),
                            mb::Ok | mb::IconWarning);
            return true;
        }
        if (ui().messageBox(what + QStringLiteral(" holds typing that is not saved.\n\nClose it anyway?"), QString(),
                            mb::YesNo | mb::IconQuestion) != IdYes)
            return false;
        // Answered: the close that follows does not tell of it again.
        TypingTaken(window);
        return true;
    }
    const int answer = ui().messageBox(QStringLiteral("Save what was typed in ") + what + QStringLiteral("?"), QString(),
                                       (mayKeep ? mb::YesNoCancel : mb::YesNo) | mb::IconQuestion);
    if (answer == IdCancel)
        return false;
    if (answer == IdYes) {
        QPointer<QWidget> guard(window);
        // A save that wrote took the typing: the window then shows what is stored.
        CDynaDatabase* db = DatabaseOf(EntryOf(window));
        const unsigned long long before = db ? db->writeSerial() : 0;
        save->click();
        if (guard && db && DatabaseOf(EntryOf(guard)) == db && db->writeSerial() != before)
            TypingTaken(guard);
        // A save the window refused keeps it open when the user may keep it.
        if (guard && mayKeep && HoldsTyping(guard))
            return false;
    }
    if (window)
        TypingTaken(window);
    return true;
}

bool MayExitWithTyping(QWidget* window) {
    if (!window || window->property(CKelvaneDoc::kForcedCloseProperty).toBool() || !HoldsTyping(window))
        return true;
    // The window's own question where it has one (a record form's).
    return OfferToSaveWork(window, true);
}

} // namespace kv
