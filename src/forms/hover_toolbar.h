#pragma once
// A tool bar with its own hover tips: after the pointer rests on a button for
// the initial delay a yellow tip window shows the button's tip string; while
// tips are on, moving to another button shows its tip after the shorter
// reshow delay and the status bar shows the button's prompt.
#include <QBasicTimer>
#include <QFont>
#include <QToolBar>
#include <QWidget>

#include <vector>

class QComboBox;

class CTipWnd : public QWidget {
public:
    CTipWnd();
    // Sized to the text in the font, 18 pixels left of and 12 below the point.
    void Create(const QString& text, QPoint topLeft, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
};

class CToolTips : public QToolBar {
public:
    explicit CToolTips(QWidget* parent = nullptr);
    ~CToolTips() override;

    // String-table ids, one per action of the bar (separators included).
    void SetTipIDs(const unsigned* ids, int count);
    void SetDelays(int initial, int reshow);

    // Index of the button (separators count) under a point of the bar; -1 for none.
    int HitTest(QPoint point) const;
    // The combo box under a point of the bar: its item index, or the box
    // itself; the bars with combo boxes answer, this one finds none.
    virtual int ControlItemFromPoint(QPoint) const { return -1; }
    virtual QComboBox* ControlFromPoint(QPoint) const { return nullptr; }

    // The mouse handling, reachable for tests.
    void OnMouseMove(QPoint point, Qt::MouseButtons buttons);
    // A press: the hover ends; a press the bar caught while holding the mouse
    // over a combo box opens that box. True when a box was opened.
    bool OnLButtonDown(QPoint point = QPoint(-1, -1));
    void OnTimer();

    bool tipsOn() const { return m_bTipMode; }
    bool timerRunning() const { return m_bTimerRunning; }
    int currentDelay() const { return m_nDelay; }
    const CTipWnd* tipWindow() const { return m_pTip; }
    int shownButton() const { return m_nShownButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    void update();
    void armTimer();
    void stopTimer();
    void cancel(Qt::MouseButtons buttons);
    void hideTip();
    void showTip(int index);
    QString prompt(int index) const;

    QPoint m_ptLast;
    int m_nHitButton = -1;
    int m_nArmedButton = -1;
    int m_nShownButton = -1;
    int m_nInitialDelay = 800;
    int m_nReshowDelay = 150;
    int m_nDelay = 800;
    bool m_bTipMode = false;
    bool m_bTimerRunning = false;
    CTipWnd* m_pTip = nullptr;
    QFont m_font;
    std::vector<unsigned short> m_arrTipIDs;
    QBasicTimer m_timer;
};
