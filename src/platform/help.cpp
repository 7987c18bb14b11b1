/*
 * Keeps one process-wide router function and passes help requests to it, by topic or by context
 * number; the F1 shortcut set on a window ends in the same topic request.
 */
#include "platform/help.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace kv {

namespace {
HelpRouter& router() {
    static HelpRouter r;
    return r;
}
} // namespace

HelpRouter setHelpRouter(HelpRouter next) {
    HelpRouter old = std::move(router());
    router() = std::move(next);
    return old;
}

bool showHelp(const QString& topic) {
    return !topic.isEmpty() && router() && router()(topic, 0);
}

bool showHelpContext(unsigned context) {
    return router() && router()(QString(), context);
}

void setWindowHelpTopic(QWidget* window, std::function<QString()> topic) {
    if (!window || !topic)
        return;
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    // The topic function runs at each key press, so it must stay callable as long as the window
    // lives.
    QObject::connect(key, &QShortcut::activated, window, [topic = std::move(topic)] { showHelp(topic()); });
}

} // namespace kv
