#include "platform/qtinteraction.h"
#include "platform/early_keys.h"

#include "platform/dialogunits.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QFontDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <cmath>
#include <cstdio>

namespace kv {

QtInteraction::BoxLayout QtInteraction::boxLayout(unsigned style) {
    using B = QMessageBox::StandardButton;
    BoxLayout layout;
    switch (style & mb::ButtonMask) {
    case mb::OkCancel:
        layout.buttons = {B::Ok, B::Cancel};
        layout.escapeButton = B::Cancel;
        break;
    case mb::AbortRetryIgnore:
        layout.buttons = {B::Abort, B::Retry, B::Ignore};
        break;
    case mb::YesNoCancel:
        layout.buttons = {B::Yes, B::No, B::Cancel};
        layout.escapeButton = B::Cancel;
        break;
    case mb::YesNo:
        layout.buttons = {B::Yes, B::No};
        break;
    case mb::RetryCancel:
        layout.buttons = {B::Retry, B::Cancel};
        layout.escapeButton = B::Cancel;
        break;
    default:
        layout.buttons = {B::Ok};
        layout.escapeButton = B::Ok;
        break;
    }
    switch (style & mb::IconMask) {
    case mb::IconError:
        layout.icon = QMessageBox::Critical;
        break;
    case mb::IconQuestion:
        layout.icon = QMessageBox::Question;
        break;
    case mb::IconWarning:
        layout.icon = QMessageBox::Warning;
        break;
    case mb::IconInformation:
        layout.icon = QMessageBox::Information;
        break;
    default:
        layout.icon = QMessageBox::NoIcon;
        break;
    }
    qsizetype def = 0;
    if (style & mb::DefButton3)
        def = 2;
    else if (style & mb::DefButton2)
        def = 1;
    layout.defaultButton = layout.buttons.value(def < layout.buttons.size() ? def : 0);
    return layout;
}

int QtInteraction::resultOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return IdOk;
    case QMessageBox::Cancel:
        return IdCancel;
    case QMessageBox::Abort:
        return IdAbort;
    case QMessageBox::Retry:
        return IdRetry;
    case QMessageBox::Ignore:
        return IdIgnore;
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    default:
        return IdNone;
    }
}

QString QtInteraction::qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // The description usually names its patterns in brackets already; Qt
        // reads the patterns from the last brackets, so ours replace them.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0)
                description = description.left(open).trimmed();
        }
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

void QtInteraction::setStatusBar(QStatusBar* bar) {
    statusBar_ = bar;
}
QStatusBar* QtInteraction::statusBar() const {
    return statusBar_.data();
}

QWidget* QtInteraction::boxOwner() {
    // Between two modal windows no window is active: a box without an owner
    // would then open behind a tool window kept on top (the bit records sheet).
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
        if (!owner && w->inherits("QMainWindow"))
            owner = w;
    }
    return owner;
}

bool QtInteraction::windowKeptOnTop() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

void QtInteraction::withdrawMessageBoxes(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().startsWith(text))
            box->reject();
}

namespace {

int earlyKeyInterval = 300;

// A key typed for a window while a question stood over it.
struct HeldKey {
    QPointer<QWidget> window;
    QPointer<QWidget> field; // where the caret stood as the key was typed
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// A field the user types in: a text box, an editable list.
bool isTypingField(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return !p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return false;
}

// Where the user types in `window`: the field with the caret, else the field
// that last had it (a click on a button takes the caret from it).
QWidget* typingFieldOf(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* focused = window->focusWidget();
    if (isTypingField(focused))
        return focused;
    const QObject* last = window->property(kTypingFieldProperty).value<QObject*>();
    if (!last)
        return nullptr;
    // Compared, never followed: the field may have gone.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w == last)
            return isTypingField(w) && w->window() == window ? w : nullptr;
    return nullptr;
}

// A question closed: the caret goes back to where the user was typing, not
// to the button that asked it (a Del whose question a space would open again
// and a "y" answer).
void returnToTyping(QWidget* window) {
    if (!window || !window->isVisible())
        return;
    QWidget* focused = window->focusWidget();
    if (focused && !qobject_cast<QPushButton*>(focused))
        return;
    if (QWidget* field = typingFieldOf(window))
        field->setFocus(Qt::OtherFocusReason);
}

std::vector<HeldKey>& heldKeys() {
    static std::vector<HeldKey> keys;
    return keys;
}

// Keys that only type: a key that presses a button (Enter outside a text
// box, Escape, a shortcut) is never replayed unseen.
bool typesInto(QWidget* to, const HeldKey& k) {
    const bool multiline = qobject_cast<QPlainTextEdit*>(to) || qobject_cast<QTextEdit*>(to);
    if (!multiline && !qobject_cast<QLineEdit*>(to))
        return false;
    if (k.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (k.key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiline;
    default:
        return !k.text.isEmpty() && k.text.at(0).isPrint();
    }
}

// Once no question is open, the held keys go, in the order typed, to the
// text box that had the caret in the window they were typed for, when it
// still has it: a key typed on a button (Save, say) is not typed into the
// field that takes the caret afterwards (the next record's).
void handBackHeldKeys() {
    if (heldKeys().empty())
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, qApp, handBackHeldKeys);
        return;
    }
    const std::vector<HeldKey> keys = std::exchange(heldKeys(), {});
    for (const HeldKey& k : keys) {
        QWidget* window = k.window;
        QWidget* to = window && window->isVisible() ? typingFieldOf(window) : nullptr;
        if (!to || to != k.field || to != window->focusWidget() || !typesInto(to, k))
            continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &release);
    }
}

#if QT_CONFIG(xcb)
void installReplayedKeyFilter();

// Keys the X server queued for a window while the program was busy (a save)
// reach Qt only once the question that follows stands over that window, and
// Qt drops them there as blocked before any filter sees them. They are taken
// here from the X connection as they come in, and once the question is closed
// sent back to their window, where Qt reads them as it reads any key; of those
// only the keys that type, into the field that had the caret, are let
// through. Nothing of this runs on other window systems.
class QueuedKeyCatcher final : public QAbstractNativeEventFilter {
public:
    QueuedKeyCatcher(QWidget* question, std::function<bool()> early)
        : question_(question), early_(std::move(early)) {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            qApp->installNativeEventFilter(this);
    }
    ~QueuedKeyCatcher() override { qApp->removeNativeEventFilter(this); }
    QueuedKeyCatcher(const QueuedKeyCatcher&) = delete;
    QueuedKeyCatcher& operator=(const QueuedKeyCatcher&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !question_)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        const unsigned kind = bytes[0];
        if (kind != kKeyPress && kind != kKeyRelease) // a key sent back has its top bit set
            return false;
        quint32 target = 0;
        std::memcpy(&target, bytes + 12, 4);
        const WId questionId = question_->internalWinId();
        if (target == questionId || !early_())
            return false;
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != question_ && w->internalWinId() == target && w->isVisible())
                window = w;
        if (!window)
            return false;
        QueuedKey key;
        std::memcpy(key.bytes, bytes, sizeof key.bytes);
        key.window = window;
        key.field = typingFieldOf(window);
        std::memcpy(&key.time, bytes + 4, 4);
        keys_.push_back(key);
        return true;
    }

    // The question is closed: the keys go back to their windows.
    void sendBack() {
        if (keys_.empty())
            return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        using SendEvent = void (*)(void*, quint8, quint32, quint32, const char*);
        using Flush = int (*)(void*);
        static const auto send = reinterpret_cast<SendEvent>(dlsym(RTLD_DEFAULT, "xcb_send_event"));
        static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "xcb_flush"));
        void* connection = x11 ? static_cast<void*>(x11->connection()) : nullptr;
        if (!connection || !send || !flush)
            return;
        installReplayedKeyFilter();
        for (const QueuedKey& k : keys_) {
            if (!k.window || !k.field)
                continue;
            replayed().push_back({k.time, k.field});
            send(connection, 0, quint32(k.window->internalWinId()), kKeyMask, reinterpret_cast<const char*>(k.bytes));
        }
        flush(connection);
        keys_.clear();
    }

    // A key sent back: typed into the field it was typed for when that field
    // has the caret and the key only types; else dropped.
    static bool refuseReplayed(QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
            event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto& sent = replayed();
        const auto it = std::find_if(sent.begin(), sent.end(),
                                     [key](const Replayed& r) { return r.time == quint32(key->timestamp()); });
        if (it == sent.end())
            return false;
        QWidget* field = it->field;
        if (event->type() == QEvent::KeyRelease)
            sent.erase(it);
        auto* to = qobject_cast<QWidget*>(watched);
        if (!to || to != field || field->window()->focusWidget() != field)
            return !qobject_cast<QWindow*>(watched); // on its way to the field through its window
        return !typesInto(field, {field->window(), field, key->key(), key->modifiers(), key->text()});
    }

private:
    static constexpr unsigned kKeyPress = 2, kKeyRelease = 3;
    static constexpr quint32 kKeyMask = 1 | 2; // key press and release
    struct QueuedKey {
        unsigned char bytes[32];
        QPointer<QWidget> window;
        QPointer<QWidget> field;
        quint32 time = 0;
    };
    struct Replayed {
        quint32 time;
        QPointer<QWidget> field;
    };
    static std::vector<Replayed>& replayed() {
        static std::vector<Replayed> keys;
        return keys;
    }

    QPointer<QWidget> question_;
    std::function<bool()> early_;
    std::vector<QueuedKey> keys_;
};

// Sees the keys sent back on their way (see above).
class ReplayedKeyFilter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return QueuedKeyCatcher::refuseReplayed(watched, event);
    }
};

void installReplayedKeyFilter() {
    static QPointer<ReplayedKeyFilter> filter;
    if (!filter) {
        filter = new ReplayedKeyFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}
#else
class QueuedKeyCatcher {
public:
    QueuedKeyCatcher(QWidget*, std::function<bool()>) {}
    void sendBack() {}
};
#endif

// Keeps the keys that reach a question before anyone can have read it from
// being taken as its answer: those typed before it was on the screen, those
// that come in its first moments there, and those of the typing that goes on
// without a pause from then. They were typed for the window under the
// question, and go to it once the question is closed. The first key after a
// pause is the question's.
//
// Its first moments are counted from when it has been painted and the input
// queued meanwhile has been taken, not from when it was asked to show: on a
// slow display a box can take longer than those moments to paint, and the
// keys typed meanwhile would then answer it (a queued Enter its default).
// Keys typed before it showed that reach Qt for the window under it are held
// as well; those the X server queued for that window while the program was
// busy (a save), which Qt would drop as blocked, are taken by the
// QueuedKeyCatcher. Once the question is closed the caret is back in the
// field the user typed in, and the keys go there.
class EarlyKeyEater final : public QObject {
public:
    explicit EarlyKeyEater(QWidget* window) : QObject(window), window_(window) {
        if (QWidget* owner = window->parentWidget())
            typedFor_ = owner->window();
        window->installEventFilter(this);
        qApp->installEventFilter(this);
        queued_ = std::make_unique<QueuedKeyCatcher>(window, [this] { return early(); });
        if (window->isVisible())
            shownNow();
    }
    ~EarlyKeyEater() override {
        if (!heldKeys().empty())
            QTimer::singleShot(0, qApp, handBackHeldKeys);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == window_) {
                // A window that never paints is read all the same.
                QTimer::singleShot(1000, this, [this] {
                    if (!shown_.isValid())
                        shown_.start();
                });
            }
            return false;
        case QEvent::Paint:
            if (watched == window_)
                shownNow();
            return false;
        case QEvent::Hide:
            if (watched == window_) {
                returnToTyping(typedFor_);
                queued_->sendBack();
                if (!heldKeys().empty())
                    QTimer::singleShot(0, qApp, handBackHeldKeys);
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            QWidget* under = nullptr; // the window under the question a key was typed for
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                if (!(w == window_ || window_->isAncestorOf(w)))
                    return false;
            } else if (auto* win = qobject_cast<QWindow*>(watched);
                       win && window_->isVisible() && win != window_->windowHandle()) {
                under = widgetOf(win);
                if (!under)
                    return false;
            } else {
                return false;
            }
            if (early()) {
                if (event->type() == QEvent::KeyPress) {
                    const auto* key = static_cast<QKeyEvent*>(event);
                    QWidget* to = under ? under : typedFor_.data();
                    heldKeys().push_back({to, typingFieldOf(to), key->key(),
                                          key->modifiers(), key->text()});
                    typed_.start();
                }
                event->accept(); // an accepted override also keeps the key from the box's shortcuts
                return true;
            }
            if (!under)
                qApp->removeEventFilter(this); // from now on the window is read: nothing to watch
            return false;
        }
        default:
            return false;
        }
    }

private:
    // In its first moments, or while the typing that was going on then goes on.
    bool early() const {
        return !shown_.isValid() || shown_.elapsed() < earlyKeyInterval ||
               (typed_.isValid() && typed_.elapsed() < earlyKeyInterval);
    }
    // Painted: once the input queued meanwhile has been taken, its first
    // moments on the screen begin.
    void shownNow() {
        if (shown_.isValid() || armed_)
            return;
        armed_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!shown_.isValid())
                shown_.start();
        });
    }
    static QWidget* widgetOf(const QWindow* window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w;
        return nullptr;
    }

    QWidget* window_;
    QPointer<QWidget> typedFor_;
    std::unique_ptr<QueuedKeyCatcher> queued_;
    QElapsedTimer shown_;
    QElapsedTimer typed_; // since the last key held
    bool armed_ = false;
};

} // namespace

void refuseEarlyKeys(QWidget* window) {
    if (window && earlyKeyInterval > 0)
        new EarlyKeyEater(window);
}

int setEarlyKeyInterval(int ms) {
    return std::exchange(earlyKeyInterval, ms);
}

int QtInteraction::messageBox(const QString& text, const QString& caption, unsigned style) {
    const BoxLayout layout = boxLayout(style);
    QMessageBox box(boxOwner());
    refuseEarlyKeys(&box);
    box.setWindowModality(Qt::ApplicationModal);
    // A question opens in front of every window, a tool kept on top (the bit
    // records sheet) among them, whichever window it belongs to: its buttons
    // are never out of sight.
    if (windowKeptOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowTitle(caption);
    // A long list (hundreds of skipped lines) would make the box taller than
    // the screen: its head is shown, and the whole text in the box's
    // scrollable detail pane, opened at once.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const bool longText = lines.size() > kBoxLineLimit;
    box.setText(longText ? lines.mid(0, kBoxHeadLines).join(QLatin1Char('\n')) +
                               QStringLiteral("\n\u2026 and %1 more line(s), listed in full below.")
                                   .arg(lines.size() - kBoxHeadLines)
                         : text);
    box.setIcon(layout.icon);
    // A short text would leave the box too narrow for its caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    for (QMessageBox::StandardButton b : layout.buttons)
        box.addButton(b);
    if (longText) {
        box.setDetailedText(text);
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // "Show Details..."
    }
    box.setDefaultButton(layout.defaultButton);
    if (layout.escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(layout.escapeButton);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return resultOf(layout.escapeButton != QMessageBox::NoButton ? layout.escapeButton
                                                                     : layout.buttons.back());
    return resultOf(box.standardButton(clicked));
}

void QtInteraction::statusText(const QString& text) {
    if (statusBar_) {
        statusBar_->showMessage(text);
        return;
    }
    std::fprintf(stderr, "[status] %s\n", qUtf8Printable(text));
}

namespace {

// The folder of the last file or folder chosen in this run.
QString& LastChosenFolder() {
    static QString folder;
    return folder;
}

// A chooser told no folder opens where the user last chose one, else in the
// user's home, never in the folder the program happened to be started from.
QString StartFolder(const QString& dir) {
    if (!dir.isEmpty())
        return dir;
    const QString& last = LastChosenFolder();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QString Chosen(const QString& path, bool isFolder) {
    if (!path.isEmpty())
        LastChosenFolder() = isFolder ? path : QFileInfo(path).absolutePath();
    return path;
}

} // namespace

QString QtInteraction::openFileName(const QString& caption, const QString& dir,
                                    const QString& filter) {
    return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, StartFolder(dir),
                                               qtFilter(filter)),
                  false);
}

QString QtInteraction::saveFileName(const QString& caption, const QString& dir,
                                    const QString& filter) {
    return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, StartFolder(dir),
                                               qtFilter(filter)),
                  false);
}

QString QtInteraction::folderName(const QString& caption, const QString& dir) {
    return Chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, StartFolder(dir)), true);
}

bool QtInteraction::chooseColor(ColorRef& color, const QString& caption) {
    QColor picked = QColorDialog::getColor(QColor::fromRgb(toQRgb(color)),
                                           QApplication::activeWindow(), caption);
    if (!picked.isValid())
        return false;
    color = fromQRgb(picked.rgb());
    return true;
}

bool QtInteraction::chooseFont(FontChoice& choice, const QString& caption) {
    QFont initial(choice.font.faceName);
    initial.setPointSizeF(std::max(1, choice.pointSize10) / 10.0);
    initial.setWeight(QFont::Weight(std::clamp(choice.font.weight / 10 * 10, 100, 900)));
    initial.setItalic(choice.font.italic);
    initial.setUnderline(choice.font.underline);
    initial.setStrikeOut(choice.font.strikeOut);
    bool ok = false;
    QFont picked = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), caption);
    if (!ok)
        return false;
    FontChoice next = choice;
    next.font.faceName = picked.family();
    next.pointSize10 = int(std::lround(picked.pointSizeF() * 10.0));
    next.font.height = fontHeightForPointSize(next.pointSize10);
    next.font.weight = picked.weight();
    next.font.italic = picked.italic();
    next.font.underline = picked.underline();
    next.font.strikeOut = picked.strikeOut();
    if (choice.withColor) {
        // Qt's font chooser has no colour: the colour chooser follows it.
        ColorRef c = choice.color;
        if (chooseColor(c, caption))
            next.color = c;
    }
    choice = next;
    return true;
}

QUrl QtInteraction::anchorRedirect(const QUrl& url) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return url;
    QSaveFile file(QDir(dir).filePath(QStringLiteral("help-topic.htm")));
    if (!file.open(QIODevice::WriteOnly))
        return url;
    const QByteArray target = url.toEncoded();
    file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"refresh\" content=\"0; url=" + target + "\"></head><body><a href=\"" + target +
               "\">" + target + "</a></body></html>\n");
    return file.commit() ? QUrl::fromLocalFile(file.fileName()) : url;
}

bool QtInteraction::openUrl(const QUrl& url) {
    if (url.isLocalFile() && url.hasFragment())
        return QDesktopServices::openUrl(anchorRedirect(url));
    return QDesktopServices::openUrl(url);
}

} // namespace kv
