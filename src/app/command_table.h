#pragma once
// Every command of the main frame in one table: the menu it sits in (menu 2
// before Connect, menu 4 after), its menu text with the accelerator, the tool
// bar button that sends it and the button's name, or where else it is reached.
// The main frame builds its menus and its plain tool bars from this table.
#include "platform/command.h"

#include <QString>

#include <span>
#include <vector>

namespace kv::commands {

// The main frame's menus: 2 while not connected, 4 once connected.
enum : unsigned { kMenu2 = 1u, kMenu4 = 2u, kBothMenus = kMenu2 | kMenu4 };

// Where a command in no menu and on no plain tool bar is reached.
enum class Elsewhere {
    Nowhere,      // offered nowhere: `note` says why
    SelectionBar, // a button among the selection bar's lists
    LineBar,      // a button among the line bar's lists
    DialogButton, // a button of a dialog
};

struct CommandRow {
    int id = 0;                 // 0: a separator of `menu`
    const char* menu = nullptr; // menu path, levels joined by ">" ("&File>&Import>Surveys"); null: no menu
    const char* text = nullptr; // menu text, the accelerator after a tab
    unsigned menus = 0;         // kMenu2, kMenu4
    int bar = 0;                // tool bar ID, 0 for none
    int slot = 0;               // order on the bar; a gap before a button is a separator
    const char* label = nullptr; // the button's name (and its tip on the plain bars)
    Elsewhere elsewhere = Elsewhere::Nowhere;
    const char* note = nullptr; // where it is reached, or why not
};

// The table, in menu order.
std::span<const CommandRow> CommandTable();
// The first row of a command, or null.
const CommandRow* FindCommand(int id);
// The menus of the main frame's menu 2 or 4.
std::vector<kv::MenuSpec> BuildMenus(int menuId);
// The buttons of a plain tool bar in their order, separators included.
std::vector<kv::CommandItem> ToolBarButtons(int barId);
// A command's button name (its menu text without "&" and accelerator when it
// has no button); empty for an unknown command.
QString CommandName(int id);

} // namespace kv::commands
