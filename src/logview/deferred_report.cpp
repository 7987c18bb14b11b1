/*
 * Collects messages raised during painting and shows them later from the event loop, each distinct
 * caption and text once. ReportAfterPaint queues a message and posts at most one zero-delay timer,
 * whose call to FlushPaintReports empties the queue. With no application object nothing is posted,
 * so messages wait for a direct flush.
 */
#include "logview/deferred_report.h"

#include "platform/interaction.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <vector>

namespace kv::logview {

namespace {
struct Pending {
    QString text, caption;
    unsigned style = 0;
};
std::vector<Pending>& pending() {
    static std::vector<Pending> p;
    return p;
}
QSet<QString>& shown() {
    static QSet<QString> s;
    return s;
}
bool& posted() {
    static bool b = false;
    return b;
}
} // namespace

void ReportAfterPaint(const QString& text, const QString& caption, unsigned style) {
    const QString key = caption + QLatin1Char('\n') + text;
    if (shown().contains(key))
        return;
    shown().insert(key);
    pending().push_back({text, caption, style});
    if (!posted() && QCoreApplication::instance()) {
        posted() = true;
        QTimer::singleShot(0, [] { FlushPaintReports(); });
    }
}

void FlushPaintReports() {
    posted() = false;
    // A message box can run its own event loop and repaint, which may queue more; swapping first
    // keeps this loop's vector unchanged.
    std::vector<Pending> now;
    now.swap(pending());
    for (const Pending& p : now)
        ui().messageBox(p.text, p.caption, p.style);
}

void ResetPaintReports() {
    pending().clear();
    shown().clear();
}

} // namespace kv::logview
