#pragma once
// Every reload and rebuild of an open log that the program starts on its own
// (a companion program's end, a refresh request from another program, symbols
// saved elsewhere, the re-read of what colleagues stored, a connection made
// again) is asked for here and runs here, never where it was asked for. It
// runs once nothing the user holds open would be torn down by it: no modal
// window, no open menu, no print job, no mouse button held, no open
// transaction, and no window that holds the user's unsaved work (see
// HoldReloadsWhile). Requests made meanwhile are merged and run once.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

namespace kv {
// `window` holds the user's unsaved work (typing in a builder, a form, a text
// box) while `holding()` is true: no reload runs meanwhile. `offerToSave`,
// when given, is the window's own question before the program closes it
// (it saves what the user wants kept, or drops it when told to); with
// `mayKeep` it offers Cancel too and returns false when the user keeps the
// window. The entry goes with the window.
// A window whose typing a data re-read would overwrite (a text box) holds
// every reload (`dataToo`); others hold what builds the panes again (which
// closes them). `typed`, when given, says whether the window holds typing
// now, where that is less than what holds the reloads (a text box holds them
// while it is open, typed in or not).
void HoldReloadsWhile(QObject* window, std::function<bool()> holding,
                      std::function<bool(bool mayKeep)> offerToSave = {}, bool dataToo = false,
                      std::function<bool()> typed = {});
// Whether a window (any, or `window`) holds unsaved work now; with
// `rebuild` false, only the windows that hold every reload count.
bool AnyWindowHoldsWork(bool rebuild = true);
bool WindowHoldsWork(const QObject* window);
// Whether `window` holds every reload (a text box open on the log).
bool HoldsEveryReload(const QObject* window);
// Before the program closes `window`: asks it to offer saving what it holds.
// With `mayKeep` (a command of the user's that can stop), false when the
// user keeps the window: the command then stops.
bool OfferToSaveWork(const QObject* window, bool mayKeep = false);
// The window's work is given up (what it would save through is going).
void ForgetWork(const QObject* window);
} // namespace kv

class CDeferredReloads;

namespace kv {
// The program's deferral (null before the application has made it).
CDeferredReloads* ProgramReloads();
// The panes of the well's active log are built again once nothing holds them.
void RebuildLayoutLater(const QString& uwi);
} // namespace kv

class CDeferredReloads : public QObject {
public:
    struct WellReload {
        int mask = 0;        // the reload mask, every request's bits together
        bool layout = false; // the active log of the well builds its panes again
    };
    // What waits to be done, merged.
    struct Work {
        std::map<QString, WellReload> wells; // by upper-case UWI
        bool symbols = false;
        bool colleagues = false;
        bool Empty() const { return wells.empty() && !symbols && !colleagues; }
    };

    // `run` does the work; `busy` names what of the caller's own forbids it
    // now (a print job, a transaction), empty when nothing does.
    // The newest instance is the program's (ProgramReloads) while it lives.
    CDeferredReloads(std::function<void(const Work&)> run, std::function<QString()> busy,
                     QObject* parent = nullptr);
    ~CDeferredReloads() override;

    void RequestWell(const QString& uwi, int mask, bool layout);
    void RequestSymbols();
    void RequestColleagueRead();

    bool IsPending() const { return !m_work.Empty(); }
    // Why the work waits now; empty when it may run.
    QString WhyNotNow() const;
    // How often the work has run (tests see that requests were merged).
    int Runs() const { return m_runs; }

private:
    void Schedule(int ms);
    void RunIfQuiet();
    // The reads of the waiting work, without its rebuilds, run now.
    void RunDataNow();

    std::function<void(const Work&)> m_run;
    std::function<QString()> m_busy;
    Work m_work;
    QTimer m_timer;
    bool m_running = false;
    int m_runs = 0;
};
