#include "app/deferred_reloads.h"

#include "app/log_windows.h"
#include "forms/record_protocol.h"

#include "platform/interaction.h"
#include "platform/modal_runs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {
namespace {
struct Holder {
    QPointer<QObject> window;
    std::function<bool()> holding;
    std::function<bool(bool)> offerToSave;
    bool dataToo = false;
    std::function<bool()> typed;
    bool Typed() const { return typed ? typed() : holding(); }
};
std::vector<Holder>& Holders() {
    static std::vector<Holder> holders;
    return holders;
}
CDeferredReloads* g_programReloads = nullptr;
} // namespace

CDeferredReloads* ProgramReloads() {
    return g_programReloads;
}

void RebuildLayoutLater(const QString& uwi) {
    if (g_programReloads)
        g_programReloads->RequestWell(uwi, 0, true);
}

void ForgetWork(const QObject* window) {
    std::erase_if(Holders(), [window](const Holder& h) { return !h.window || h.window == window; });
    if (auto* widget = qobject_cast<QWidget*>(const_cast<QObject*>(window)))
        TypingTaken(widget);
}

void HoldReloadsWhile(QObject* window, std::function<bool()> holding, std::function<bool(bool)> offerToSave,
                      bool dataToo, std::function<bool()> typed) {
    if (!window || !holding)
        return;
    auto& holders = Holders();
    std::erase_if(holders, [window](const Holder& h) { return !h.window || h.window == window; });
    holders.push_back({window, std::move(holding), std::move(offerToSave), dataToo, std::move(typed)});
    QObject::connect(window, &QObject::destroyed, [window] {
        std::erase_if(Holders(), [window](const Holder& h) { return !h.window || h.window == window; });
    });
}

bool AnyWindowHoldsWork(bool rebuild) {
    // A copy: a predicate may not change the list, but a window may go meanwhile.
    const std::vector<Holder> holders = Holders();
    if (std::any_of(holders.begin(), holders.end(),
                    [rebuild](const Holder& h) { return h.window && (rebuild || h.dataToo) && h.holding(); }))
        return true;
    // Every window open on a log: a rebuild would close it with its typing.
    if (!rebuild)
        return false;
    const std::vector<QWidget*> windows = WindowsOnLog(nullptr);
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return HoldsTyping(w); });
}

bool WindowHoldsWork(const QObject* window) {
    const std::vector<Holder> holders = Holders();
    if (!window)
        return false;
    if (std::any_of(holders.begin(), holders.end(),
                    [window](const Holder& h) { return h.window == window && h.Typed(); }))
        return true;
    const auto* widget = qobject_cast<const QWidget*>(window);
    return widget && LogOfWindow(widget) && HoldsTyping(widget);
}

bool HoldsEveryReload(const QObject* window) {
    const std::vector<Holder>& holders = Holders();
    return window && std::any_of(holders.begin(), holders.end(),
                                 [window](const Holder& h) { return h.window == window && h.dataToo; });
}

bool OfferToSaveWork(const QObject* window, bool mayKeep) {
    if (!window)
        return true;
    // On a well the login may not change, typing is never offered for saving:
    // it stays on view to be copied. The program closes no such window on its
    // own; the user closing it is asked whether to let the typing go.
    if (auto* widget = qobject_cast<const QWidget*>(window); widget && IsReadOnlyWindow(widget)) {
        if (!WindowHoldsWork(window))
            return true;
        if (!mayKeep)
            return false;
        // A record form asks in its own words, about its record.
        if (CRecordProtocol* form = RecordFormIn(const_cast<QWidget*>(widget)); form && form->HasTyping())
            return form->OfferToSaveTyping(true);
        // A box open for typing inside the log is no window of its own.
        QString title = widget->isWindow() ? widget->windowTitle() : QString();
        title.remove(QLatin1String("[*]"));
        title = !widget->isWindow()            ? QStringLiteral("The text open for typing on the log")
                : title.trimmed().isEmpty() ? QStringLiteral("The window")
                                            : QStringLiteral("\"%1\"").arg(title.trimmed());
        // A window says why in its last line; the box, which has none, here.
        const QString why = widget->isWindow() ? QStringLiteral(" (its last line says why)")
                                               : QStringLiteral(": ") + ReadOnlyLineOf(LogOfWindow(widget));
        const bool letGo =
            ui().messageBox(title + QStringLiteral(" holds typing that cannot be saved") + why +
                                QStringLiteral("\n\nClose it anyway? What you typed is then gone."),
                            QStringLiteral("System Verification"), mb::YesNo | mb::IconQuestion | mb::DefButton2) ==
            IdYes;
        if (letGo)
            ForgetWork(window);
        return letGo;
    }
    const std::vector<Holder> holders = Holders();
    bool asked = false;
    for (const Holder& h : holders)
        if (h.window == window && h.offerToSave) {
            asked = true;
            if (h.Typed() && !h.offerToSave(mayKeep))
                return false;
        }
    // A window without a question of its own that holds typing.
    auto* widget = qobject_cast<QWidget*>(const_cast<QObject*>(window));
    return asked || !widget || OfferToSaveTypingIn(widget, mayKeep);
}
} // namespace kv

CDeferredReloads::CDeferredReloads(std::function<void(const Work&)> run, std::function<QString()> busy,
                                   QObject* parent)
    : QObject(parent), m_run(std::move(run)), m_busy(std::move(busy)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { RunIfQuiet(); });
    kv::g_programReloads = this;
}

CDeferredReloads::~CDeferredReloads() {
    if (kv::g_programReloads == this)
        kv::g_programReloads = nullptr;
}

void CDeferredReloads::RequestWell(const QString& uwi, int mask, bool layout) {
    if (uwi.isEmpty())
        return;
    WellReload& w = m_work.wells[uwi.toUpper()];
    w.mask |= mask;
    w.layout = w.layout || layout;
    Schedule(0);
}

void CDeferredReloads::RequestSymbols() {
    m_work.symbols = true;
    Schedule(0);
}

void CDeferredReloads::RequestColleagueRead() {
    m_work.colleagues = true;
    Schedule(0);
}

QString CDeferredReloads::WhyNotNow() const {
    if (m_running)
        return QStringLiteral("a reload runs");
    if (QApplication::activeModalWidget() || kv::modalDialogsRunning() > 0)
        return QStringLiteral("a modal window is open");
    if (QApplication::activePopupWidget())
        return QStringLiteral("a menu is open");
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return QStringLiteral("a mouse button is held");
    if (m_busy)
        if (QString why = m_busy(); !why.isEmpty())
            return why;
    // A colleague's re-read reads data; what it finds needing new panes is
    // asked for again as a rebuild.
    const bool rebuild = std::any_of(m_work.wells.begin(), m_work.wells.end(),
                                     [](const auto& w) { return w.second.layout; });
    if (kv::AnyWindowHoldsWork(rebuild))
        return QStringLiteral("a window holds unsaved work");
    return QString();
}

void CDeferredReloads::Schedule(int ms) {
    // Never at once: the caller may be a pane, a dialog or a print job that
    // the work would delete under it.
    if (!m_timer.isActive() || ms < m_timer.remainingTime())
        m_timer.start(ms);
}

void CDeferredReloads::RunIfQuiet() {
    if (m_work.Empty())
        return;
    if (const QString why = WhyNotNow(); !why.isEmpty()) {
        // A window holding typing holds the rebuild of the panes (which would
        // close it), not the data they show: what is to be read is read now
        // and the rebuild waits, as Refresh Data does with a builder open.
        if (why == QLatin1String("a window holds unsaved work") && !kv::AnyWindowHoldsWork(false))
            RunDataNow();
        // Looked at again shortly; nothing more runs while it waits.
        Schedule(250);
        return;
    }
    const Work work = std::exchange(m_work, Work{});
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_running);
    ++m_runs;
    if (m_run)
        m_run(work);
    if (!m_work.Empty())
        Schedule(0);
}

void CDeferredReloads::RunDataNow() {
    Work data;
    for (auto& [uwi, w] : m_work.wells)
        if (w.mask != 0) {
            data.wells[uwi] = {w.mask, false};
            w.mask = 0;
        }
    std::swap(data.colleagues, m_work.colleagues);
    if (data.Empty())
        return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_running);
    if (m_run)
        m_run(data);
}
