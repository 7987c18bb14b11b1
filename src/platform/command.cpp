/*
 * Finds and runs the handler for a command ID, or for the state of its menu item, along a chain of
 * targets. Each target searches its own entries in the order they were mapped, and the chain stops
 * at the first target that has a handler. Exceptions from handlers end in the two route functions,
 * which report them through reportCurrentException as an error box.
 */
#include "platform/command.h"

#include "platform/db_error.h"
#include "platform/interaction.h"

#include <exception>
#include <set>

namespace kv {

void CommandTarget::mapCommand(int id, std::function<void()> handler) {
    // A single ID is stored as the range from id to id, so one lookup serves both kinds.
    commands_.push_back({id, id, [h = std::move(handler)](int) { h(); }});
}

void CommandTarget::mapCommandRange(int first, int last, Handler handler) {
    commands_.push_back({first, last, std::move(handler)});
}

void CommandTarget::mapUpdate(int id, UpdateHandler handler) { updates_.push_back({id, id, std::move(handler)}); }

void CommandTarget::mapUpdateRange(int first, int last, UpdateHandler handler) {
    updates_.push_back({first, last, std::move(handler)});
}

bool CommandTarget::hasCommand(int id) const {
    for (const Entry& e : commands_)
        if (id >= e.first && id <= e.last)
            return true;
    return false;
}

bool CommandTarget::dispatchCommand(int id) {
    // The earliest mapping wins where ranges overlap: with 100 to 199 mapped before 150, command
    // 150 runs the range's handler.
    for (const Entry& e : commands_)
        if (id >= e.first && id <= e.last) {
            // Copy: the handler may change this object's map.
            Handler h = e.handler;
            h(id);
            return true;
        }
    return false;
}

bool CommandTarget::dispatchUpdate(CmdUI& ui) {
    for (const UpdateEntry& e : updates_)
        if (ui.id() >= e.first && ui.id() <= e.last) {
            UpdateHandler h = e.handler;
            h(ui);
            return true;
        }
    return false;
}

void reportCurrentException() {
    QString text;
    QString caption = applicationCaption();
    try {
        // Rethrows the exception being handled to learn its type; outside a catch block this would
        // end the program.
        throw;
    } catch (const DbError& e) {
        // The driver's own words; the operation stops and the program goes on.
        text = e.text();
        caption = QStringLiteral("Database Error");
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    if (text.isEmpty())
        text = QStringLiteral("An unexpected error occurred.");
    ui().messageBox(text, caption, mb::Ok | mb::IconError | mb::TaskModal);
}

bool routeCommand(const std::vector<CommandTarget*>& chain, int id) {
    try {
        for (CommandTarget* t : chain)
            if (t && t->dispatchCommand(id))
                return true;
    } catch (...) {
        reportCurrentException();
        // The command had a handler, though it failed, so the caller must not treat it as
        // unclaimed.
        return true;
    }
    return false;
}

bool routeUpdate(const std::vector<CommandTarget*>& chain, CmdUI& ui, bool disableIfNoHandler) {
    try {
        for (CommandTarget* t : chain)
            if (t && t->dispatchUpdate(ui))
                return true;
        if (disableIfNoHandler) {
            bool handled = false;
            for (CommandTarget* t : chain)
                if (t && t->hasCommand(ui.id()))
                    handled = true;
            ui.enable(handled);
        }
    } catch (...) {
        ui.enable(false);
        // Update handlers run on every idle pass: report a failing one once.
        static std::set<int> reported;
        // insert tells whether the ID is new; the set lasts for the whole run, so later failures
        // of the same ID just disable the item.
        if (reported.insert(ui.id()).second)
            reportCurrentException();
        return true;
    }
    return false;
}

} // namespace kv
