/*
 * Keeps two process-wide maps by name, one of dialog makers and one of record form uses, and opens
 * dialogs through the first. Both registration forms end in the two-argument one, which replaces
 * the maker and, for an empty maker, drops the form use too. The maps have no lock.
 */
#include "common/dialog_registry.h"

#include "platform/interaction.h"

#include <map>

namespace kv {

namespace {
std::map<QString, DialogMaker>& makers() {
    static std::map<QString, DialogMaker> m;
    return m;
}
std::map<QString, RecordFormUse>& recordForms() {
    static std::map<QString, RecordFormUse> m;
    return m;
}
} // namespace

DialogMaker RegisterDialogMaker(const QString& name, DialogMaker maker, RecordFormUse form) {
    // Tested before the move, because a moved-from function may or may not still hold a target.
    const bool made = bool(maker);
    DialogMaker previous = RegisterDialogMaker(name, std::move(maker));
    if (made)
        recordForms()[name] = std::move(form);
    return previous;
}

std::map<QString, RecordFormUse> RegisteredRecordForms() {
    return recordForms();
}

DialogMaker RegisterDialogMaker(const QString& name, DialogMaker maker) {
    // A maker replaced (by a test's stand-in, say) is the same form.
    if (!maker)
        recordForms().erase(name);
    auto& m = makers();
    DialogMaker previous;
    // The old entry must go first, since emplace leaves an existing key unchanged and the new
    // maker would be lost.
    if (auto it = m.find(name); it != m.end()) {
        previous = std::move(it->second);
        m.erase(it);
    }
    if (maker)
        m.emplace(name, std::move(maker));
    return previous;
}

bool IsDialogRegistered(const QString& name) {
    return makers().count(name) != 0;
}

int OpenRegisteredDialog(const QString& name, DialogArgs& args) {
    auto& m = makers();
    auto it = m.find(name);
    if (it == m.end()) {
        ui().messageBox(name + QStringLiteral(" is not available."), QStringLiteral("System Message"),
                        mb::Ok | mb::IconInformation);
        return IdCancel;
    }
    // A copy: the dialog may register or replace makers while it runs.
    DialogMaker maker = it->second;
    return maker(args);
}

int OpenRegisteredDialog(const QString& name) {
    // Whatever the maker puts in out is discarded with these local arguments; only the end code
    // survives.
    DialogArgs args;
    return OpenRegisteredDialog(name, args);
}

} // namespace kv
