/*
 * Answers message boxes and choosers from queues that a test fills, noting each request before its
 * answer is taken, and swaps this recorder in and out with a scope guard.
 */
#include "support/recording_ui.h"

namespace kvtest {

int RecordingUi::messageBox(const QString& text, const QString& caption, unsigned style) {
    boxes.push_back({text, caption, style});
    // Runs before the queue is looked at, so the callback can still add the answer to this very
    // box.
    if (whileShown)
        whileShown(boxes.back());
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    unsigned buttons = style & kv::mb::ButtonMask;
    return (buttons == kv::mb::YesNo || buttons == kv::mb::YesNoCancel) ? kv::IdYes : kv::IdOk;
}

QString RecordingUi::nextFile(const QString& caption) {
    fileChoosers.push_back(caption);
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

bool RecordingUi::chooseColor(kv::ColorRef& color, const QString& caption) {
    chooserCaptions.push_back(caption);
    if (colors.empty())
        return false;
    auto next = colors.front();
    colors.pop_front();
    if (!next)
        return false;
    // Written only when a colour was chosen, so a cancel leaves the caller's value alone.
    color = *next;
    return true;
}

bool RecordingUi::chooseFont(kv::FontChoice& choice, const QString& caption) {
    chooserCaptions.push_back(caption);
    if (fonts.empty())
        return false;
    auto next = fonts.front();
    fonts.pop_front();
    if (!next)
        return false;
    choice = *next;
    return true;
}

ScopedUi::ScopedUi() {
    auto r = std::make_unique<RecordingUi>();
    // Fetched before the move empties r. The seam owns the recorder from then on, so ui_ is just a
    // borrowed pointer.
    ui_ = r.get();
    previous_ = kv::setInteraction(std::move(r));
}

ScopedUi::~ScopedUi() { kv::setInteraction(std::move(previous_)); }

} // namespace kvtest
