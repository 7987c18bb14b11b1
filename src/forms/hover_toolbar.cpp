/*
 * Shows delayed yellow tips and status bar prompts for the items of a toolbar. Child widgets
 * receive the mouse, so an event filter passes their moves, presses and leaves to the bar, which
 * finds the item under the pointer and steps a small state machine: idle, timer armed, tip mode.
 * The first tip waits for the initial delay; later ones use the reshow delay until cancel resets
 * it. Tip ids, hit results and prompts share one index, the position in actions().
 */
#include "forms/hover_toolbar.h"

#include "common/message_box.h"
#include "platform/interaction.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QWidgetAction>
#include <QPainter>

namespace {

constexpr unsigned kIdleMessage = 57345;

QString idlePrompt() {
    const QString text = LoadResString(kIdleMessage);
    return text.isEmpty() ? QStringLiteral("For Help, press F1") : text;
}

} // namespace

// The tip must neither take activation nor catch the mouse: OnMouseMove cancels when the bar's
// window is not the active one, and moves have to reach the bar beneath.
CTipWnd::CTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Sizes the window to the text. A text 60 pixels wide with an average character of 6 gives 60 + 6
// + 2 = 68. QFontMetrics counts height as ascent plus descent, so the extra leading normally comes
// from fm.leading(), with negative values cut to 0.
void CTipWnd::Create(const QString& text, QPoint topLeft, const QFont& font) {
    m_text = text;
    m_font = font;
    const QFontMetrics fm(font);
    const int leading = fm.height() - fm.ascent() - fm.descent() > 0
                            ? fm.height() - fm.ascent() - fm.descent()
                            : fm.leading();
    setGeometry(topLeft.x() - 18, topLeft.y() + 12,
                fm.horizontalAdvance(text) + fm.averageCharWidth() + 2,
                fm.height() + 2 * std::max(leading, 0) + 2);
    show();
}

void CTipWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_font);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

CToolTips::CToolTips(QWidget* parent) : QToolBar(parent) {
    m_font = QFont(QStringLiteral("MS Sans Serif"));
    // Integer arithmetic: 8 * 96 / 72 is 10, plus 3 gives 13 pixels.
    m_font.setPixelSize(8 * 96 / 72 + 3);
    setMouseTracking(true);
}

// The tip is created without a parent, so Qt does not delete it along with the bar.
CToolTips::~CToolTips() {
    delete m_pTip;
}

// Ids are matched to actions by position, so separators and embedded widgets need a slot too.
// Values are cut to 16 bits, 0 means no text, and a null array just empties the list.
void CToolTips::SetTipIDs(const unsigned* ids, int count) {
    m_arrTipIDs.clear();
    for (int i = 0; ids && i < count; ++i)
        m_arrTipIDs.push_back(static_cast<unsigned short>(ids[i] & 0xFFFF));
}

// The running delay is left alone: the new initial value takes effect at the next cancel, the
// reshow value after the next timer that leads to a tip.
void CToolTips::SetDelays(int initial, int reshow) {
    m_nInitialDelay = initial;
    m_nReshowDelay = reshow;
}

void CToolTips::actionEvent(QActionEvent* event) {
    QToolBar::actionEvent(event);
    // The buttons get the pointer; the bar watches them.
    if (event->type() == QEvent::ActionAdded)
        if (QWidget* w = widgetForAction(event->action())) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
}

int CToolTips::HitTest(QPoint point) const {
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size(); ++i) {
        // Widgets on the bar (combo boxes, spacers) are not buttons.
        if (list[i]->isSeparator() || !list[i]->isVisible() || qobject_cast<QWidgetAction*>(list[i]))
            continue;
        if (actionGeometry(list[i]).contains(point))
            return i;
    }
    return -1;
}

void CToolTips::OnMouseMove(QPoint point, Qt::MouseButtons buttons) {
    m_ptLast = point;
    m_nHitButton = HitTest(point);
    if (QApplication::activeWindow() != window() || !rect().contains(point) ||
        (buttons & Qt::LeftButton)) {
        cancel(buttons);
        return;
    }
    if (m_nHitButton < 0) {
        m_nHitButton = ControlItemFromPoint(point);
        if (m_nHitButton >= 0) {
            update();
        } else {
            // The prompt is reset before hideTip, which clears m_bTipMode and would make this test
            // fail.
            if (m_bTipMode)
                kv::ui().statusText(idlePrompt());
            hideTip();
        }
        return;
    }
    update();
    if (m_bTipMode)
        kv::ui().statusText(prompt(m_nHitButton));
}

// Steps the tip state and, despite the name, requests no repaint. When idle it arms the timer; in
// tip mode with nothing shown it shows the tip; if another item is hit it starts the wait again
// for that one.
void CToolTips::update() {
    if (!m_bTipMode && !m_bTimerRunning) {
        armTimer();
    } else if (m_bTipMode && m_nShownButton < 0) {
        showTip(m_nHitButton);
    } else if (m_bTipMode && m_nShownButton != m_nHitButton) {
        hideTip();
        armTimer();
    } else if (m_bTimerRunning && m_nArmedButton != m_nHitButton) {
        stopTimer();
        armTimer();
    }
}

void CToolTips::armTimer() {
    if (m_bTimerRunning)
        return;
    m_nArmedButton = m_nHitButton;
    m_bTipMode = false;
    m_bTimerRunning = true;
    m_timer.start(m_nDelay, this);
}

void CToolTips::stopTimer() {
    m_timer.stop();
    m_nArmedButton = -1;
    m_bTimerRunning = false;
}

void CToolTips::OnTimer() {
    // Saved first because stopTimer sets the armed index to -1. The tip follows only if the
    // pointer is still on the item the timer was started for.
    const int armed = m_nArmedButton;
    stopTimer();
    if (armed >= 0 && armed == m_nHitButton) {
        m_bTipMode = true;
        update();
        m_nDelay = m_nReshowDelay;
    } else {
        m_bTipMode = false;
    }
}

void CToolTips::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QToolBar::timerEvent(event);
}

// Returns to the idle state with the full initial delay. The status text is left alone while a
// left or right button is down, so a press keeps the prompt on view.
void CToolTips::cancel(Qt::MouseButtons buttons) {
    if (m_bTimerRunning)
        stopTimer();
    hideTip();
    m_bTipMode = false;
    m_nDelay = m_nInitialDelay;
    if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
        kv::ui().statusText(idlePrompt());
}

void CToolTips::hideTip() {
    m_bTipMode = false;
    if (m_pTip) {
        delete m_pTip;
        m_pTip = nullptr;
        m_nShownButton = -1;
    }
}

void CToolTips::showTip(int index) {
    m_nShownButton = index;
    QString text = index >= 0 && size_t(index) < m_arrTipIDs.size() && m_arrTipIDs[size_t(index)]
                       ? LoadResString(m_arrTipIDs[size_t(index)])
                       : QString();
    const QList<QAction*> list = actions();
    if (index >= 0 && index < list.size())
        if (auto* wa = qobject_cast<QWidgetAction*>(list[index])) {
            // A combo box carries its own tip; one without a tip shows none.
            if (text.isEmpty())
                if (QWidget* w = widgetForAction(wa))
                    text = w->toolTip();
            if (text.isEmpty())
                return;
        }
    m_pTip = new CTipWnd;
    m_pTip->Create(text, mapToGlobal(m_ptLast), m_font);
}

QString CToolTips::prompt(int index) const {
    const QList<QAction*> list = actions();
    if (index < 0 || index >= list.size())
        return {};
    if (!list[index]->statusTip().isEmpty())
        return list[index]->statusTip();
    // The action's data is taken as a string id, and the part before the first line break is the
    // prompt: "Open a log\nOpen" gives "Open a log".
    return LoadResString(unsigned(list[index]->data().toInt())).section(u'\n', 0, 0);
}

bool CToolTips::OnLButtonDown(QPoint point) {
    cancel(Qt::LeftButton);
    QComboBox* box = ControlFromPoint(point);
    // Qt gives a press to the combo box under it by itself; only a press the
    // bar caught while holding the mouse is handed on.
    const bool held = QWidget::mouseGrabber() == this;
    // The grab is released before the popup opens, so that the list can receive the mouse itself.
    if (held)
        releaseMouse();
    if (box && held) {
        box->showPopup();
        return true;
    }
    return false;
}

void CToolTips::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnLButtonDown(event->position().toPoint()))
        return;
    QToolBar::mousePressEvent(event);
}

bool CToolTips::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->parentWidget() == this) {
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Child coordinates are mapped to the bar before the hit test. The event still goes on
            // to the child, because the base class decides the return value.
            OnMouseMove(w->mapTo(this, me->position().toPoint()), me->buttons());
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            OnLButtonDown(w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (event->type() == QEvent::Leave) {
            // The point (-1, -1) lies outside the bar's rectangle, so leaving a child runs through
            // the cancel branch.
            OnMouseMove(QPoint(-1, -1), QApplication::mouseButtons());
        }
    }
    return QToolBar::eventFilter(watched, event);
}
