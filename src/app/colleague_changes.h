#pragma once
// What colleagues store on a shared database reaches the open log without a
// query while the program is idle: the log's data is read again when the
// program becomes the active application again, and, while the user works
// in it, at most once per interval. The interval's timer is started by the
// user's own input (a key, a click, the wheel), never by itself: a program
// nobody touches runs no timer and sends no query.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class CColleagueChanges : public QObject {
public:
    // `readAgain` reads the active log again; it decides itself whether now
    // is a moment to (no modal dialog, no drag, no open transaction).
    explicit CColleagueChanges(std::function<void()> readAgain, QObject* parent = nullptr);
    ~CColleagueChanges() override;

    // The least time between two reads while the user works (30 s).
    void SetInterval(int ms) { m_interval = ms; }
    int Interval() const { return m_interval; }
    bool IsWaiting() const { return m_timer.isActive(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadNow();
    void OnApplicationState(Qt::ApplicationState state);

    std::function<void()> m_readAgain;
    QTimer m_timer; // single shot
    QElapsedTimer m_sinceRead;
    int m_interval = 30000;
};
