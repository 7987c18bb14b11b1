#include "common/window_helpers.h"

#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "platform/profile.h"
#include "platform/window_place.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <map>

namespace {

const QString kSection = QStringLiteral("Dialog positions");

QRect screenRect(const QWidget* w) {
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// One floating-point conversion with flags, width and precision, and "%%".
bool isSingleDoubleFormat(const QByteArray& f) {
    int conversions = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        ++i;
        if (i < f.size() && f[i] == '%')
            continue;
        while (i < f.size() && std::strchr("-+ #0", f[i]) && f[i])
            ++i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            ++i;
        if (i < f.size() && f[i] == '.') {
            ++i;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9')
                ++i;
        }
        if (i < f.size() && f[i] == 'l')
            ++i;
        if (i >= f.size() || !std::strchr("fFeEgG", f[i]) || !f[i])
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

QString GetWidgetText(const QWidget* w) {
    if (!w)
        return QString();
    if (auto e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return w->windowTitle();
}

void SetWidgetText(QWidget* w, const QString& text) {
    if (!w)
        return;
    if (auto e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
    else if (auto t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else
        w->setWindowTitle(text);
}

void SetMainWindow(QWidget* window) {
    kv::setMainWindowOfWindows(window);
}
QWidget* MainWindow() {
    return kv::mainWindowOfWindows();
}

QPoint StoredDialogPosition(int templateId) {
    const QString id = QString::number(templateId);
    int x = kv::profile().readInt(kSection, id + u'x', 10);
    int y = kv::profile().readInt(kSection, id + u'y', 10);
    if (x <= 0)
        x = 10;
    if (y <= 0)
        y = 10;
    return QPoint(x, y);
}

void RestoreDialogPosition(QWidget* dialog, int templateId) {
    if (!dialog)
        return;
    dialog->move(StoredDialogPosition(templateId));
    kv::keepOnScreen(dialog);
}

void SaveDialogPosition(QWidget* dialog, int templateId) {
    const QWidget* main = MainWindow();
    if (!dialog || !main)
        return;
    const QRect d = screenRect(dialog);
    const QRect m = screenRect(main);
    const int x = qMin(d.left(), m.width() - d.width());
    const int y = qMin(d.top(), m.top() + m.height() - d.height());
    const QString id = QString::number(templateId);
    kv::profile().writeInt(kSection, id + u'x', x);
    kv::profile().writeInt(kSection, id + u'y', y);
}

void ClampToWindowRect(const QWidget* window, int& x, int& y) {
    if (!window)
        return;
    ClampToRect(screenRect(window), x, y);
}

void ClampToRect(const QRect& r, int& x, int& y) {
    x = qMin(x, r.left() + r.width() - 300);
    y = qMin(y, r.top() + r.height() - 300);
}

void ClampToWindow(const QWidget* window, int* x, int* y) {
    if (window && x && y)
        ClampToWindowRect(window, *x, *y);
}

void CenterOnDesktop(QWidget* window) {
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(desk.left() + (desk.width() - size.width()) / 2,
                 desk.top() + (desk.height() - size.height()) / 2);
}

QString FormatDoubleText(double value, const QString& format) {
    QByteArray f = format.toLatin1();
    if (f.isEmpty() || !isSingleDoubleFormat(f))
        f = "%lf";
    return QString::asprintf(f.constData(), value).left(31);
}

void SetWindowDouble(QWidget* window, double value, const QString& format) {
    SetWidgetText(window, FormatDoubleText(value, format));
}

void PositionInParent(QWidget* window, int x, int y) {
    QWidget* parent = window ? window->parentWidget() : nullptr;
    if (!parent)
        return;
    // Dialog units of the dialog the window belongs to.
    const QWidget* owner = window->isWindow() ? window : window->window();
    const auto* dialog = dynamic_cast<const kv::Dialog*>(owner);
    const kv::DialogBaseUnits units =
        dialog ? dialog->baseUnits() : kv::dialogBaseUnits(owner->font());
    const QPoint offset(kv::dluToPixelsX(x, units), kv::dluToPixelsY(y, units));
    // A top-level window is placed on the screen, a child within its parent.
    const QPoint origin = window->isWindow() ? screenRect(parent).topLeft() : QPoint(0, 0);
    window->move(origin + offset);
}

namespace {
bool holdsString(const QVariant& v) { return v.typeId() == QMetaType::QString; }
} // namespace

void ClearComboStringData(QComboBox* combo) {
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i)
        if (holdsString(combo->itemData(i)))
            combo->setItemData(i, 0);
}

void ClearListStringData(QListWidget* list) {
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i)
        if (holdsString(list->item(i)->data(Qt::UserRole)))
            list->item(i)->setData(Qt::UserRole, 0);
}

QPoint KeptFramePosition(const QWidget* window, const QPoint& clientOrigin) {
    if (!window)
        return clientOrigin;
    const QRect frame = window->frameGeometry();
    const QPoint inset = window->geometry().topLeft() - frame.topLeft();
    int x = clientOrigin.x(), y = clientOrigin.y();
    if (const QWidget* main = MainWindow()) {
        const QRect m = main->frameGeometry();
        x = qMin(x, m.right() + 1 - frame.width());
        y = qMin(y, m.bottom() + 1 - frame.height());
    }
    return QPoint(x - inset.x(), y - inset.y());
}

namespace {
// Watches a window the program put at a corner until it is framed (a second
// or two after it is shown). Some window managers take a corner given for the
// client as the frame's, others one given for the frame as the client's
// (a window resized before it is framed, say): the window is put back where
// it was meant to stand. Not a child of the window: dialogs take every child
// for a control.
class CornerWatch : public QObject {
public:
    // `client`: the corner is the client area's; else the frame's.
    CornerWatch(QWidget* window, const QPoint& corner, bool client)
        : window_(window), corner_(corner), client_(client) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
        Watches()[window] = this;
        if (window->isVisible())
            Start();
    }
    ~CornerWatch() override {
        auto it = Watches().find(window_.data());
        if (it != Watches().end() && it->second == this)
            Watches().erase(it);
        if (window_)
            window_->removeEventFilter(this);
    }
    static std::map<QWidget*, QPointer<CornerWatch>>& Watches() {
        static std::map<QWidget*, QPointer<CornerWatch>> watches;
        return watches;
    }
    // Whether the window waits to have its client put at a corner (PlaceClientAt).
    static bool PlacesClient(QWidget* window) {
        const auto it = Watches().find(window);
        return it != Watches().end() && it->second && it->second->client_;
    }
    // A watch of a window given up: the next placement brings its own.
    static void Forget(QWidget* window) {
        if (auto it = Watches().find(window); it != Watches().end() && it->second)
            delete it->second.data();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != window_)
            return false;
        if (e->type() == QEvent::Show) {
            Start();
        } else if (client_ && e->type() == QEvent::Move) {
            const QRect frame = window_->frameGeometry();
            const QPoint inset = window_->geometry().topLeft() - frame.topLeft();
            if (!inset.isNull()) {
                // Framed: the corner the frame took goes back to the client.
                QWidget* window = window_;
                window->removeEventFilter(this);
                deleteLater();
                if (frame.topLeft() == corner_) {
                    window->move(corner_ - inset);
                    return true; // the stale move is not heard after the one that mends it
                }
            }
        } else if (!client_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
            CheckFrame();
        }
        return false;
    }

private:
    // Watched for a second or two from the show: a frame that came without
    // a move of the client is seen by looking.
    void Start() {
        if (started_)
            return;
        started_ = true;
        QTimer::singleShot(client_ ? 1000 : 2000, this, [this] { deleteLater(); });
        if (!client_) {
            auto* look = new QTimer(this);
            connect(look, &QTimer::timeout, this, [this] { CheckFrame(); });
            look->start(40);
        }
    }
    // The frame's corner went to the client: the frame goes back there. The
    // window system's margins are asked afresh; the widget's may predate the frame.
    void CheckFrame() {
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (!handle || !window_->isVisible())
            return;
        const QMargins m = handle->frameMargins();
        if (m.isNull())
            return;
        // The client is put below and right of the corner by the frame's
        // margins (a client geometry, whatever the widget takes its frame for).
        if (handle->geometry().topLeft() == corner_ && handle->framePosition() != corner_)
            window_->setGeometry(QRect(corner_ + QPoint(m.left(), m.top()), window_->size()));
    }

    QPointer<QWidget> window_;
    QPoint corner_;
    bool client_;
    bool started_ = false;
};
} // namespace

void PlaceClientAt(QWidget* window, const QPoint& client) {
    if (!window)
        return;
    CornerWatch::Forget(window);
    // A window not made yet takes the corner for its frame's; the watch puts
    // the client back there once the frame is known.
    window->move(client);
    if (window->isWindow())
        new CornerWatch(window, client, true);
}

void PlaceFrameAt(QWidget* window, const QPoint& frame) {
    if (!window)
        return;
    CornerWatch::Forget(window);
    window->move(frame);
    if (window->isWindow())
        new CornerWatch(window, frame, false);
}

QPoint KeepInside(const QPoint& corner, const QSize& size, const QRect& screen) {
    if (screen.isEmpty())
        return corner;
    const int x = qMax(screen.left(), qMin(corner.x(), screen.left() + screen.width() - size.width()));
    const int y = qMax(screen.top(), qMin(corner.y(), screen.top() + screen.height() - size.height()));
    return QPoint(x, y);
}

QPoint PlaceBeside(const QSize& size, const QRect& avoid, const QRect& screen) {
    constexpr int kGap = 8;
    const int right = avoid.left() + avoid.width() + kGap;
    const int left = avoid.left() - kGap - size.width();
    const int roomRight = screen.left() + screen.width() - right;
    const int roomLeft = avoid.left() - kGap - screen.left();
    // The side with room for the whole window, the right one first; else the roomier one.
    int x = right;
    if (roomRight < size.width() && (roomLeft >= size.width() || roomLeft > roomRight))
        x = left;
    return KeepInside(QPoint(x, avoid.top()), size, screen);
}

void AdoptToolWindow(QWidget* window, const QRect& avoid) {
    if (!window)
        return;
    // A window without an owner would stand above a hidden leader window only
    // and drop behind the main window at the first click on the log. Modeless
    // windows are given theirs as they start, before they show.
    kv::giveOwner(window);
    if (!window->isWindow())
        return; // a part of another window: it moves with it
    const QRect frame = kv::expectedFrame(window);
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen && MainWindow())
        screen = MainWindow()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    // At the screen's corner, or where a window put there is moved clear of
    // the main window's menus as it shows.
    auto near = [&frame](const QPoint& corner) {
        const QPoint d = frame.topLeft() - corner;
        return d.x() >= 0 && d.x() <= 10 && d.y() >= 0 && d.y() <= 10;
    };
    const bool atCorner =
        near(desk.topLeft()) || near(kv::placeOnScreen(QRect(desk.topLeft(), frame.size())));
    const QPoint at =
        (!window->testAttribute(Qt::WA_Moved) || atCorner) && !avoid.isEmpty()
            ? kv::placeOnScreen(QRect(PlaceBeside(frame.size(), avoid, desk), frame.size()))
            : kv::placeOnScreen(frame);
    // Its frame goes there, and stays there once the window manager framed
    // it; a window placed by its client's corner keeps that watch.
    if (CornerWatch::PlacesClient(window))
        window->move(window->pos() + (at - frame.topLeft()));
    else
        PlaceFrameAt(window, at);
    // Its own tool windows (a builder's Toolbox) stand beside it, not under it.
    const QRect placed = kv::expectedFrame(window);
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && child->frameGeometry().intersects(placed))
            child->move(
                kv::placeOnScreen(QRect(PlaceBeside(child->frameGeometry().size(), placed, desk),
                                        child->frameGeometry().size())));
}

QWidget* ToolOwner() {
    return MainWindow();
}

bool ToolWindowShown(const QWidget* window) {
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    if (const QWindow* handle = window->windowHandle(); handle && !handle->isVisible())
        return false;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return !screen || !window->isWindow() ||
           screen->availableGeometry().intersects(window->frameGeometry());
}

namespace {

// Shows, raises and activates a tool window now.
void presentNow(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    // Hidden by the window system while the program holds it open (the
    // widget still counts itself shown): its window is mapped again.
    if (QWindow* handle = window->windowHandle(); handle && !handle->isVisible())
        handle->setVisible(true);
    kv::keepOnScreen(window);
    window->raise();
    window->activateWindow();
}

// Presents a window once the input that asked for it is over: a press still
// held (the second press of a double click) is released first, so that the
// rest of the gesture, and what the window system does with it, cannot put
// the log back in front.
class Presenter : public QObject {
public:
    explicit Presenter(QWidget* window) : window_(window), shown_(!window->isHidden()) {
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { tryNow(); });
        // A release that never comes (the button let go outside the program).
        QTimer::singleShot(1500, this, [this] { present(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { tryNow(); });
        return false;
    }

private:
    void tryNow() {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            present();
    }
    void present() {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        // Not when the program closed it meanwhile (a window the program
        // hid, not the window system).
        if (window_ && !(shown_ && window_->isHidden()))
            presentNow(window_);
        deleteLater();
    }
    QPointer<QWidget> window_;
    const bool shown_; // as the present was asked for
    bool done_ = false;
};

} // namespace

void PresentToolWindow(QWidget* window) {
    if (window)
        new Presenter(window);
}
