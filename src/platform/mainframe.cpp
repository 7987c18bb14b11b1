/*
 * Runs the MDI main window: its menus, tool bars and status panes come from tables, and commands
 * travel from them to whatever child is current. A command ID has one QAction in actions_, made by
 * ensureAction and shared by menu items, buttons and the shortcut. Triggering it calls
 * executeCommand, which asks the routing chain for the command's state, shows that state on the
 * action and then sends the command down the chain. Menus refresh their actions as they open,
 * while updateToolBars does so for visible bars and indicator panes. The chain is built from the
 * current child at each call, so it must not be kept.
 */
#include "platform/mainframe.h"

#include "platform/application.h"
#include "platform/docview.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

#include <algorithm>

namespace kv {

namespace {
// Marks the entries of a window list, which are made anew each time it opens.
const char* const kWindowEntry = "kvWindowEntry";
} // namespace

// ---- StatusBar ------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), meter_(new QProgressBar(this)) {
    meter_->setRange(0, 100);
    meter_->setValue(0);
    meter_->setTextVisible(false);
    meter_->setMaximumWidth(150);
    // A permanent widget stays in view while showMessage shows a text; ordinary status bar widgets
    // are hidden by it.
    addPermanentWidget(meter_);
    meter_->hide();
}

void StatusBar::setIndicators(const std::vector<Indicator>& indicators) {
    for (Pane& p : panes_) {
        // removeWidget only takes the label out of the layout and hides it, so the label must be
        // deleted as well.
        removeWidget(p.label);
        delete p.label;
    }
    panes_.clear();
    for (const Indicator& ind : indicators) {
        auto* label = new QLabel(ind.text, this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A positive width is taken as it stands, otherwise the text is measured: a text 24 pixels
        // wide gives a minimum of 32. It is only a minimum, so a longer text set later can widen
        // the pane.
        const int w = ind.width > 0 ? ind.width : label->fontMetrics().horizontalAdvance(ind.text) + 8;
        label->setMinimumWidth(w);
        addPermanentWidget(label);
        panes_.push_back({ind.id, label, ind.text, true});
    }
}

// Pane numbers are one above the position in panes_ because 0 is the message pane: the first
// indicator is pane 1. When two indicators share an ID, the first one is found.
int StatusBar::paneIndex(int indicatorId) const {
    for (size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == indicatorId)
            return static_cast<int>(i) + 1;
    return -1;
}

void StatusBar::setPaneText(int index, const QString& text) {
    if (index == 0) {
        showMessage(text);
    } else if (index > 0 && index <= static_cast<int>(panes_.size())) {
        Pane& p = panes_[index - 1];
        // The text is remembered even while the pane is disabled and its label blank, so that
        // setPaneEnabled can bring it back. An index outside the panes is ignored.
        p.text = text;
        p.label->setText(p.enabled ? text : QString());
    }
}

QString StatusBar::paneText(int index) const {
    if (index == 0)
        return currentMessage();
    // For a disabled pane this is the remembered text, not the blank the label shows.
    if (index > 0 && index <= static_cast<int>(panes_.size()))
        return panes_[index - 1].text;
    return {};
}

void StatusBar::setPaneWidth(int index, int pixels) {
    if (index > 0 && index <= static_cast<int>(panes_.size()))
        panes_[index - 1].label->setMinimumWidth(pixels);
}

void StatusBar::setPaneEnabled(int index, bool on) {
    if (index > 0 && index <= static_cast<int>(panes_.size())) {
        Pane& p = panes_[index - 1];
        p.enabled = on;
        p.label->setText(on ? p.text : QString());
    }
}

bool StatusBar::isPaneEnabled(int index) const {
    return index > 0 && index <= static_cast<int>(panes_.size()) && panes_[index - 1].enabled;
}

std::vector<int> StatusBar::indicatorIds() const {
    std::vector<int> ids;
    for (const Pane& p : panes_)
        ids.push_back(p.id);
    return ids;
}

void StatusBar::showMeter(bool on) {
    // The meter starts from zero each time it is shown; hiding it leaves the last value in
    // percent().
    if (on)
        meter_->setValue(0);
    meter_->setVisible(on);
}

// isHidden tells only whether the meter itself was hidden. isVisible would also be false while the
// main window is not on screen.
bool StatusBar::isMeterShown() const { return !meter_->isHidden(); }

void StatusBar::setPercent(int percent) { meter_->setValue(std::clamp(percent, 0, 100)); }

int StatusBar::percent() const { return meter_->value(); }

// ---- MainFrame -----------------------------------------------------------

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)), bar_(new StatusBar(this)) {
    setCentralWidget(mdi_);
    setStatusBar(bar_);
    connect(mdi_, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* w) { subWindowActivated(w); });
    // The first frame made registers itself with the application and a later one leaves that
    // alone. The destructor therefore withdraws the registration only when it is its own.
    if (Application* app = Application::instance(); app && !app->mainFrame())
        app->setMainFrame(this);
    // The window menu's arrangements, while some window is open.
    mapCommand(ID_WINDOW_CASCADE, [this] { mdi_->cascadeSubWindows(); });
    mapCommand(ID_WINDOW_TILE, [this] { mdi_->tileSubWindows(); });
    for (int id : {int(ID_WINDOW_CASCADE), int(ID_WINDOW_TILE)})
        mapUpdate(id, [this](CmdUI& ui) { ui.enable(!children().empty()); });
}

MainFrame::~MainFrame() {
    if (Application* app = Application::instance(); app && app->mainFrame() == this)
        app->setMainFrame(nullptr);
}

// Gives null for no sub-window and for one that holds some other kind of widget, so callers such
// as children() pass over foreign windows.
static ChildFrame* frameOf(QMdiSubWindow* w) { return w ? dynamic_cast<ChildFrame*>(w->widget()) : nullptr; }

ChildFrame* MainFrame::activeChild() const {
    // currentSubWindow, not activeSubWindow: it holds while the main window
    // itself is inactive (a modal dialog, a headless test).
    return frameOf(mdi_->currentSubWindow());
}

View* MainFrame::activeView() const {
    ChildFrame* f = activeChild();
    return f ? f->activeView() : nullptr;
}

Document* MainFrame::activeDocument() const {
    ChildFrame* f = activeChild();
    return f ? f->activeDocument() : nullptr;
}

std::vector<ChildFrame*> MainFrame::children() const {
    std::vector<ChildFrame*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (ChildFrame* f = frameOf(w))
            out.push_back(f);
    return out;
}

QMdiSubWindow* MainFrame::addChild(ChildFrame* frame, bool show) {
    QMdiSubWindow* sub = mdi_->addSubWindow(frame);
    // The sub-window is the frame's parent widget, so closing it deletes the frame too. A
    // ChildFrame pointer kept for later must be checked against children() before use.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(frame->windowTitle());
    // Without show the sub-window is neither shown nor made active, and both are left to the
    // caller.
    if (show) {
        if (frame->alwaysMaximized())
            sub->showMaximized();
        else
            sub->show();
        mdi_->setActiveSubWindow(sub);
    }
    return sub;
}

void MainFrame::activateChild(ChildFrame* frame) {
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->widget() == frame) {
            mdi_->setActiveSubWindow(w);
            if (frame->alwaysMaximized())
                w->showMaximized();
        }
}

// Tells the frame that was active that it is no longer so, then the new one that it is. Qt also
// sends a null window when none is active; then only the first half happens.
void MainFrame::subWindowActivated(QMdiSubWindow* window) {
    ChildFrame* now = frameOf(window);
    if (now == lastActive_)
        return;
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    // The last frame may have been deleted with its sub-window since. Its pointer is only compared
    // with the widgets still present, and it is called only when found among them.
    const bool lastAlive = std::any_of(subs.begin(), subs.end(),
                                       [this](QMdiSubWindow* w) { return w->widget() == lastActive_; });
    try {
        if (lastActive_ && lastAlive)
            lastActive_->onActivate(false);
        // Set before the new frame is maximized or told, so that a nested activation signal for
        // the same frame ends at the check above.
        lastActive_ = now;
        if (now) {
            if (now->alwaysMaximized() && window && !window->isMaximized())
                window->showMaximized();
            now->onActivate(true);
        }
    } catch (...) {
        // An exception must not leave a slot and pass through Qt's signal delivery, so it is
        // reported here.
        reportCurrentException();
    }
}

// Finds or makes the one action of the item's ID, then lays the item's text, shortcut, icon and
// tip over it. Fields the item leaves empty keep what an earlier table set.
QAction* MainFrame::ensureAction(const CommandItem& item, bool button) {
    auto it = actions_.find(item.id);
    QAction* a = it != actions_.end() ? it->second : nullptr;
    if (!a) {
        a = new QAction(this);
        a->setData(item.id);
        // The lambda copies the number, because the item belongs to a table that need not outlive
        // this call.
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { executeCommand(id); });
        addAction(a); // shortcuts work while the menu bar is hidden
        actions_[item.id] = a;
    }
    QString text = item.text;
    QString shortcut = item.shortcut;
    // A text such as "&Open\tCtrl+O" splits into the text "&Open" and the shortcut "Ctrl+O". A
    // shortcut given in the item's own field wins, but the part after the tab is cut from the text
    // all the same.
    if (const int tab = text.indexOf('\t'); tab >= 0) {
        if (shortcut.isEmpty())
            shortcut = text.mid(tab + 1);
        text.truncate(tab);
    }
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    if (!item.icon.isEmpty())
        a->setIcon(QIcon(item.icon));
    if (button) {
        // A button keeps its own name beside the menu item's text: the two
        // share the action, and an update handler's text is for the menu.
        const QString name = text.isEmpty() ? item.tip : text;
        if (!name.isEmpty()) {
            a->setIconText(name);
            if (a->text().isEmpty())
                a->setText(name);
        }
        a->setToolTip(item.tip.isEmpty() ? name : item.tip);
        return a;
    }
    if (!text.isEmpty())
        a->setText(text);
    if (!item.tip.isEmpty())
        a->setToolTip(item.tip);
    return a;
}

void MainFrame::fillMenu(QMenu* menu, const MenuSpec& spec) {
    // Marks the pop-ups an item has already placed; those left over are appended at the end of the
    // menu.
    std::vector<bool> placed(spec.popups.size(), false);
    auto addPopup = [&](size_t i) {
        placed[i] = true;
        fillMenu(menu->addMenu(spec.popups[i].title), spec.popups[i]);
    };
    for (const CommandItem& item : spec.items) {
        if (item.id != 0) {
            menu->addAction(ensureAction(item, false));
            continue;
        }
        // An item without ID is a separator, or the place of the pop-up it names.
        size_t popup = spec.popups.size();
        // Of several pop-ups with the same title, each naming item takes the next one not yet
        // placed. An empty text, or a title that fits none, leaves the index at the size, which
        // means a separator.
        for (size_t i = 0; i < spec.popups.size() && !item.text.isEmpty(); ++i)
            if (!placed[i] && spec.popups[i].title == item.text) {
                popup = i;
                break;
            }
        if (popup < spec.popups.size())
            addPopup(popup);
        else
            menu->addSeparator();
    }
    for (size_t i = 0; i < spec.popups.size(); ++i)
        if (!placed[i])
            addPopup(i);
    const bool windowList = spec.windowList;
    // Pop-ups get a connection of their own through the recursion, so each level is refreshed when
    // it opens. The flag is copied since the table may be gone by then.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, windowList] {
        if (windowList)
            fillWindowList(menu);
        // Window entries carry no command ID and must be skipped along with separators and
        // pop-ups; the rest hold their ID as data.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && !a->property(kWindowEntry).toBool())
                updateCommand(a->data().toInt());
    });
}

void MainFrame::fillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->property(kWindowEntry).toBool()) {
            // Taken out at once so the new list does not stand beside the old one, but deleted
            // only when control returns to the event loop.
            menu->removeAction(a);
            a->deleteLater();
        }
    const std::vector<ChildFrame*> frames = children();
    ChildFrame* active = activeChild();
    for (size_t i = 0; i < frames.size(); ++i) {
        // Only the first entry gets a separator before it, and only when the menu holds something
        // else. The separator is marked too, so the next opening removes it with the entries.
        QAction* a = i == 0 && !menu->actions().isEmpty() ? menu->addSeparator() : nullptr;
        if (a)
            a->setProperty(kWindowEntry, true);
        ChildFrame* frame = frames[i];
        // The number is the mnemonic: the first window, titled "Report", becomes "&1 Report". The
        // tenth becomes "&10 ...", whose mnemonic is again 1.
        a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(frame->windowTitle()));
        a->setProperty(kWindowEntry, true);
        a->setCheckable(true);
        a->setChecked(frame == active);
        connect(a, &QAction::triggered, this, [this, frame] {
            // The frame may have closed since the list was made, so its pointer is looked up among
            // the living ones before use.
            for (ChildFrame* f : children())
                if (f == frame)
                    activateChild(frame);
        });
    }
}

void MainFrame::setMenus(const std::vector<MenuSpec>& menus) {
    menuBar()->clear();
    // Deferred, since the command that replaces the menus may have been triggered from one of
    // them. The command actions belong to the frame, so they survive and the new menus use them
    // again.
    for (QMenu* m : menus_)
        m->deleteLater();
    menus_.clear();
    for (const MenuSpec& spec : menus) {
        QMenu* m = menuBar()->addMenu(spec.title);
        fillMenu(m, spec);
        menus_.push_back(m);
    }
}

QMenu* MainFrame::menu(int index) const {
    return index >= 0 && index < static_cast<int>(menus_.size()) ? menus_[index] : nullptr;
}

QToolBar* MainFrame::addToolBar(const ToolBarSpec& spec) {
    return addToolBar(spec, new QToolBar(spec.title, this));
}

QToolBar* MainFrame::addToolBar(const ToolBarSpec& spec, QToolBar* bar) {
    if (auto it = toolBars_.find(spec.id); it != toolBars_.end()) {
        removeToolBar(it->second);
        delete it->second;
        toolBars_.erase(it);
    }
    bar->setParent(this);
    bar->setWindowTitle(spec.title);
    // saveState and restoreState know a bar by its object name, so the name must stay the same
    // from run to run: ID 5 gives "toolbar5".
    bar->setObjectName(QStringLiteral("toolbar%1").arg(spec.id));
    for (const CommandItem& item : spec.buttons) {
        if (item.id == 0)
            bar->addSeparator();
        else
            bar->addAction(ensureAction(item, true));
    }
    // The qualified name is needed because this class's own addToolBar overloads hide the base
    // class's.
    QMainWindow::addToolBar(Qt::TopToolBarArea, bar);
    toolBars_[spec.id] = bar;
    return bar;
}

QToolBar* MainFrame::toolBar(int id) const {
    auto it = toolBars_.find(id);
    return it == toolBars_.end() ? nullptr : it->second;
}

void MainFrame::showToolBar(int id, bool show) {
    if (QToolBar* bar = toolBar(id))
        bar->setVisible(show);
}

bool MainFrame::isToolBarVisible(int id) const {
    QToolBar* bar = toolBar(id);
    return bar && !bar->isHidden();
}

void MainFrame::saveBarState(const QString& section) const {
    // The saved state is binary; Base64 makes it plain text that the profile can hold as a string.
    profile().writeString(section, QStringLiteral("BarState"),
                          QString::fromLatin1(saveState().toBase64()));
}

// Call it after the tool bars are added: restoreState places only bars that exist under their
// saved names. Without a stored value the layout stays as it is.
void MainFrame::loadBarState(const QString& section) {
    const QString state = profile().readString(section, QStringLiteral("BarState"));
    if (!state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()));
}

// Null and the current bar are ignored. The indicators are not carried over, so the new bar has
// only the panes its own setIndicators made.
void MainFrame::replaceStatusBar(StatusBar* bar) {
    if (!bar || bar == bar_)
        return;
    // A status bar the user has hidden stays hidden after the exchange.
    if (bar_->isHidden())
        bar->hide();
    setStatusBar(bar); // deletes the old bar
    bar_ = bar;
}

void MainFrame::showStatusBar(bool show) { bar_->setVisible(show); }

QAction* MainFrame::action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// With a view, the document comes from the view, otherwise from the frame, so it is entered once
// at most. With no child open the chain is just this window and the application, if there is one.
std::vector<CommandTarget*> MainFrame::routingChain() const {
    std::vector<CommandTarget*> chain;
    if (ChildFrame* f = activeChild()) {
        if (View* v = f->activeView()) {
            chain.push_back(v);
            if (Document* d = v->document())
                chain.push_back(d);
        } else if (Document* d = f->activeDocument()) {
            chain.push_back(d);
        }
        chain.push_back(f);
    }
    chain.push_back(const_cast<MainFrame*>(this));
    if (Application* app = Application::instance())
        chain.push_back(app);
    return chain;
}

CmdUI MainFrame::queryCommand(int id) const {
    CmdUI ui(id);
    routeUpdate(routingChain(), ui);
    return ui;
}

void MainFrame::applyUpdate(QAction* a, const CmdUI& ui) {
    a->setEnabled(ui.enabled());
    // Without a check state or text in the answer, the action keeps the one it had. Any check
    // value other than 0 shows as checked.
    if (ui.check()) {
        a->setCheckable(true);
        a->setChecked(*ui.check() != 0);
    }
    if (ui.text())
        a->setText(*ui.text());
}

void MainFrame::updateCommand(int id) {
    if (QAction* a = action(id))
        applyUpdate(a, queryCommand(id));
}

void MainFrame::updateToolBars() {
    for (const auto& [id, bar] : toolBars_) {
        if (bar->isHidden())
            continue;
        // An action without an ID as its data yields 0, and updateCommand does nothing for a
        // number that has no action.
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                updateCommand(a->data().toInt());
    }
    if (bar_->isHidden())
        return;
    // The position in this list plus one is the pane number, as in paneIndex. One chain serves the
    // whole pass over the indicators.
    const std::vector<int> ids = bar_->indicatorIds();
    const std::vector<CommandTarget*> chain = routingChain();
    for (size_t i = 0; i < ids.size(); ++i) {
        CmdUI ui(ids[i]);
        if (!routeUpdate(chain, ui, false))
            continue;
        const int pane = static_cast<int>(i) + 1;
        bar_->setPaneEnabled(pane, ui.enabled());
        if (ui.text())
            bar_->setPaneText(pane, *ui.text());
    }
}

bool MainFrame::executeCommand(int id) {
    // A command is re-checked first: its shortcut may fire while the state
    // shown is stale.
    const CmdUI ui = queryCommand(id);
    // Done before the enabled test, so that a refused command also leaves its buttons and menu
    // item showing the true state.
    if (QAction* a = action(id))
        applyUpdate(a, ui);
    if (!ui.enabled())
        return false;
    // A refusal here counts as handled and returns true. False means the command was disabled or
    // routeCommand did not handle it.
    if (!commandMayRun(id))
        return true;
    // The chain is built again because commandMayRun can be overridden and may have changed which
    // child is current.
    return routeCommand(routingChain(), id);
}

} // namespace kv
