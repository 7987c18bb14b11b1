#pragma once
// The MDI main frame: menus and tool bars built from command tables, a status
// bar with indicator panes and a percent meter, and the routing of every
// command to the active view, its document, its frame, the main frame and the
// application, with update-UI before menus show and on idle for tool bars.
#include "platform/command.h"

#include <QMainWindow>
#include <QStatusBar>

#include <map>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;

namespace kv {

class ChildFrame;
class Document;
class View;

// Status bar: pane 0 is the message pane (QStatusBar's own message area, where
// kv::ui().statusText writes), followed by indicator panes; a percent meter
// sits beside the message pane while shown.
class StatusBar : public QStatusBar {
public:
    struct Indicator {
        int id = 0;
        QString text; // initial text; also sets the pane's minimum width
        int width = 0; // pixels; 0 = wide enough for the text
    };
    explicit StatusBar(QWidget* parent = nullptr);

    void setIndicators(const std::vector<Indicator>& indicators);
    int paneCount() const { return 1 + static_cast<int>(panes_.size()); }
    // Index of an indicator's pane (1...), -1 when unknown.
    int paneIndex(int indicatorId) const;
    void setPaneText(int index, const QString& text);
    QString paneText(int index) const;
    void setPaneWidth(int index, int pixels);
    // A disabled pane keeps its place but shows no text.
    void setPaneEnabled(int index, bool on);
    bool isPaneEnabled(int index) const;
    // Indicator IDs of panes 1...
    std::vector<int> indicatorIds() const;

    // The message pane.
    void setPaneText(const QString& text) { setPaneText(0, text); }
    void showMeter(bool on);
    bool isMeterShown() const;
    // Clamped to 0..100.
    void setPercent(int percent);
    int percent() const;

private:
    struct Pane {
        int id;
        QLabel* label;
        QString text;
        bool enabled = true;
    };
    std::vector<Pane> panes_;
    QProgressBar* meter_;
};

// The framework's window commands, handled by every main frame.
enum : int { ID_WINDOW_CASCADE = 57650, ID_WINDOW_TILE = 57651 };

class MainFrame : public QMainWindow, public CommandTarget {
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return mdi_; }
    // The current MDI child and what it shows (null when none).
    ChildFrame* activeChild() const;
    View* activeView() const;
    Document* activeDocument() const;
    std::vector<ChildFrame*> children() const;
    // Puts a frame into a new MDI sub-window.
    QMdiSubWindow* addChild(ChildFrame* frame, bool show = true);
    void activateChild(ChildFrame* frame);

    // Replaces the menu bar by menus built from tables.
    void setMenus(const std::vector<MenuSpec>& menus);
    QMenu* menu(int index) const;
    // Builds a tool bar from a table (replacing one of the same ID).
    QToolBar* addToolBar(const ToolBarSpec& spec);
    // The same with a bar of the caller's class (owned by the frame from now on).
    QToolBar* addToolBar(const ToolBarSpec& spec, QToolBar* bar);
    QToolBar* toolBar(int id) const;
    void showToolBar(int id, bool show);
    bool isToolBarVisible(int id) const;

    // Tool-bar and dock positions, kept in the profile under `section`.
    void saveBarState(const QString& section) const;
    void loadBarState(const QString& section);

    StatusBar* statusPanes() const { return bar_; }
    // Puts a bar of a derived kind in the place of the one the frame made
    // (the old one and its panes go).
    void replaceStatusBar(StatusBar* bar);
    void showStatusBar(bool show);

    // The action of a command shared by its menu item, buttons and shortcut
    // (null before a table names the ID).
    QAction* action(int id) const;
    // The command's action, made from the item when no table has named it yet,
    // with the item's text as a button's name (for bars that mix buttons with
    // other widgets).
    QAction* ensureActionFor(const CommandItem& item) { return ensureAction(item, true); }

    // Routes a command; a disabled command is not run, nor one the frame's
    // door refuses (commandMayRun). True when handled.
    bool executeCommand(int id);
    // The update pass for one command, without touching its action.
    CmdUI queryCommand(int id) const;
    // Applies the update pass to the command's action.
    void updateCommand(int id);
    // Update pass for every tool-bar button and status-bar indicator (run on
    // idle). An indicator without an update handler is left as it is.
    void updateToolBars();
    // The chain a command travels: view, document, child frame, main frame, application.
    std::vector<CommandTarget*> routingChain() const;

protected:
    // Asked before an enabled command runs: false stops it (the refusal is
    // told by whoever refuses).
    virtual bool commandMayRun(int id) { return (void)id, true; }

private:
    // A menu item sets the action's text; a button (`button`) its icon text
    // and tip, so that a button shows its own name.
    QAction* ensureAction(const CommandItem& item, bool button);
    void fillMenu(QMenu* menu, const MenuSpec& spec);
    void fillWindowList(QMenu* menu);
    void applyUpdate(QAction* action, const CmdUI& ui);
    void subWindowActivated(QMdiSubWindow* window);

    QMdiArea* mdi_;
    StatusBar* bar_;
    std::map<int, QAction*> actions_;
    std::map<int, QToolBar*> toolBars_;
    std::vector<QMenu*> menus_;
    ChildFrame* lastActive_ = nullptr;
};

} // namespace kv
