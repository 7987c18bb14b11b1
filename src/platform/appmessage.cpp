/*
 * Sends each message to one replaceable routine, which starts out as a box shown through ui().
 */
#include "platform/appmessage.h"

namespace kv {
namespace {

int defaultRoutine(const QString& text, unsigned style) {
    return ui().messageBox(text, applicationCaption(), style);
}

AppMessageRoutine& current() {
    static AppMessageRoutine routine = defaultRoutine;
    return routine;
}

} // namespace

int appMessageBox(const QString& text, unsigned style) {
    return current()(text, style);
}

AppMessageRoutine setAppMessageRoutine(AppMessageRoutine routine) {
    if (!routine)
        routine = defaultRoutine;
    // After the swap the parameter holds the old routine, ready to be returned.
    std::swap(current(), routine);
    return routine;
}

} // namespace kv
