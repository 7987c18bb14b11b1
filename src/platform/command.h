#pragma once
// Commands by ID: the handler maps of the objects a command is routed through
// (active view, its document, its frame, the main frame, the application), the
// update-UI state of a menu item or tool-bar button, and the declarative tables
// that menus and tool bars are built from.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kv {

// The state an update handler gives a command's menu item and buttons.
class CmdUI {
public:
    explicit CmdUI(int id) : id_(id) {}
    int id() const { return id_; }
    void enable(bool on = true) { enabled_ = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void setCheck(int state = 1) { check_ = state; }
    void setText(const QString& text) { text_ = text; }

    bool enabled() const { return enabled_; }
    std::optional<int> check() const { return check_; }
    const std::optional<QString>& text() const { return text_; }

private:
    int id_;
    bool enabled_ = true;
    std::optional<int> check_;
    std::optional<QString> text_;
};

// An object with a map of command handlers and update-UI handlers, by ID or
// by an inclusive range of IDs.
class CommandTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    virtual ~CommandTarget() = default;

    void mapCommand(int id, std::function<void()> handler);
    void mapCommandRange(int first, int last, Handler handler);
    void mapUpdate(int id, UpdateHandler handler);
    void mapUpdateRange(int first, int last, UpdateHandler handler);

    bool hasCommand(int id) const;
    // Runs this object's handler for the command; false when it has none.
    virtual bool dispatchCommand(int id);
    // Runs this object's update handler; false when it has none.
    virtual bool dispatchUpdate(CmdUI& ui);

private:
    struct Entry {
        int first, last;
        Handler handler;
    };
    struct UpdateEntry {
        int first, last;
        UpdateHandler handler;
    };
    std::vector<Entry> commands_;
    std::vector<UpdateEntry> updates_;
};

// Routes through a chain of targets, first first. A command goes to the first
// target with a handler; the update pass runs the first update handler found
// and returns true. Without one, a command is left enabled only when some
// target handles it (or left alone when `disableIfNoHandler` is false, as for
// status-bar panes), and the result is false.
// Neither lets an exception out: a failing handler is reported through kv::ui().
bool routeCommand(const std::vector<CommandTarget*>& chain, int id);
bool routeUpdate(const std::vector<CommandTarget*>& chain, CmdUI& ui, bool disableIfNoHandler = true);

// Reports an exception caught at a boundary of the event loop (a command, an
// update handler, idle work) as an error box. Call it from a catch block.
void reportCurrentException();

// One command of a menu or tool bar. ID 0 is a separator. A menu text may
// carry its shortcut after a tab ("&New\tCtrl+N"); `shortcut` wins when set.
// `icon` is a resource or file path of the button image.
struct CommandItem {
    CommandItem(int id_ = 0, QString text_ = {}, QString shortcut_ = {}, QString icon_ = {},
                QString tip_ = {})
        : id(id_), text(std::move(text_)), shortcut(std::move(shortcut_)), icon(std::move(icon_)),
          tip(std::move(tip_)) {}
    int id = 0;
    QString text;
    QString shortcut;
    QString icon;
    QString tip;
};

// A pull-down menu: its items and nested pop-ups. An item with ID 0 is a
// separator, or, when its text is the title of one of the pop-ups, the place
// of that pop-up; pop-ups not placed so follow the items.
struct MenuSpec {
    MenuSpec(QString title_, std::vector<CommandItem> items_, std::vector<MenuSpec> popups_ = {})
        : title(std::move(title_)), items(std::move(items_)), popups(std::move(popups_)) {}
    QString title;
    std::vector<CommandItem> items;
    std::vector<MenuSpec> popups;
    // The frame's open windows follow the items, the active one checked.
    bool windowList = false;
};

struct ToolBarSpec {
    ToolBarSpec(int id_, QString title_, std::vector<CommandItem> buttons_)
        : id(id_), title(std::move(title_)), buttons(std::move(buttons_)) {}
    int id = 0;
    QString title;
    std::vector<CommandItem> buttons;
};

} // namespace kv
