#include "support/recording_ui.h"

namespace kvtest {

int RecordingUi::messageBox(const QString& text, const QString& caption, unsigned style) {
    boxes.push_back({text, caption, style});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    unsigned buttons = style & kv::mb::ButtonMask;
    return (buttons == kv::mb::YesNo || buttons == kv::mb::YesNoCancel) ? kv::IdYes : kv::IdOk;
}

QString RecordingUi::nextFile() {
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

ScopedUi::ScopedUi() {
    auto r = std::make_unique<RecordingUi>();
    ui_ = r.get();
    previous_ = kv::setInteraction(std::move(r));
}

ScopedUi::~ScopedUi() { kv::setInteraction(std::move(previous_)); }

} // namespace kvtest
