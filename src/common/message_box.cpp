/*
 * Sends messages to the status bar or to a box of kv::ui(), and fetches numbered texts through a
 * function pointer set at run time. Once InstallAppMessageBox has run, messages of the framework's
 * routine pass through AppMessageBox, which chooses between status bar and box.
 */
#include "common/message_box.h"

#include "platform/interaction.h"

namespace {

StringTableLookup& lookup() {
    static StringTableLookup l = nullptr;
    return l;
}

} // namespace

int TaskModalMessageBox(QWidget* /*owner*/, const QString& text, const QString& caption, unsigned style) {
    return kv::ui().messageBox(text, caption, style | kv::mb::TaskModal);
}

int AppMessageBox(const QString& text, unsigned style, unsigned /*helpContext*/) {
    const unsigned buttons = style & kv::mb::ButtonMask;
    const unsigned icon = style & kv::mb::IconMask;
    // A warning with just an OK button goes to the status bar too; with OK alone, only the error
    // icon forces a box.
    if (buttons == kv::mb::Ok && icon != kv::mb::IconError) {
        kv::ui().statusText(text);
        return 0;
    }
    if (icon == 0) {
        if (buttons == kv::mb::Ok || buttons == kv::mb::OkCancel)
            style |= kv::mb::IconWarning;
        else if (buttons == kv::mb::YesNo || buttons == kv::mb::YesNoCancel)
            style |= kv::mb::IconQuestion;
    }
    return TaskModalMessageBox(nullptr, text, kv::applicationCaption(), style);
}

kv::AppMessageRoutine InstallAppMessageBox() {
    return kv::setAppMessageRoutine(
        [](const QString& text, unsigned style) { return AppMessageBox(text, style); });
}

void SetStringTableLookup(StringTableLookup l) { lookup() = l; }

// Until a lookup is installed each id gives an empty text instead of a call through null.
QString LoadResString(unsigned id) { return lookup() ? lookup()(id) : QString(); }

bool IsInStringArray(const QStringList& array, const QString& text) {
    return array.contains(text, Qt::CaseSensitive);
}

bool IsResStringInArray(const QStringList& array, unsigned id) {
    return IsInStringArray(array, LoadResString(id));
}
