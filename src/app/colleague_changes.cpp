#include "app/colleague_changes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

CColleagueChanges::CColleagueChanges(std::function<void()> readAgain, QObject* parent)
    : QObject(parent), m_readAgain(std::move(readAgain)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { ReadNow(); });
    m_sinceRead.start();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        if (auto* gui = qobject_cast<QGuiApplication*>(app))
            connect(gui, &QGuiApplication::applicationStateChanged, this,
                    [this](Qt::ApplicationState state) { OnApplicationState(state); });
    }
}

CColleagueChanges::~CColleagueChanges() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CColleagueChanges::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Not before a second has passed: the read never falls between the
        // two clicks of a double click.
        if (!m_timer.isActive())
            m_timer.start(std::max<qint64>(std::min(m_interval, 1000), m_interval - m_sinceRead.elapsed()));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CColleagueChanges::ReadNow() {
    m_timer.stop();
    m_sinceRead.restart();
    if (m_readAgain)
        m_readAgain();
}

void CColleagueChanges::OnApplicationState(Qt::ApplicationState state) {
    // Back from another program (or another user's window on this display):
    // what was stored meanwhile is read at once, unless it was just read.
    if (state == Qt::ApplicationActive && m_sinceRead.elapsed() >= std::min(m_interval, 2000))
        ReadNow();
}
