/*
 * Holds the installed Interaction and the application caption, both built at first use. Until
 * setInteraction puts another in place, ui() gives a headless one that prints to stderr and
 * answers without waiting.
 */
#include "platform/interaction.h"

#include <cmath>
#include <cstdio>

namespace kv {
namespace {

class HeadlessInteraction final : public Interaction {
public:
    int messageBox(const QString& text, const QString& caption, unsigned style) override {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        // Picks the answer that declines: Cancel where that button exists, No for a plain yes/no
        // box, Abort for abort/retry/ignore.
        switch (style & mb::ButtonMask) {
        case mb::YesNo:
        case mb::YesNoCancel:
            return (style & mb::ButtonMask) == mb::YesNo ? IdNo : IdCancel;
        case mb::OkCancel:
        case mb::RetryCancel:
            return IdCancel;
        case mb::AbortRetryIgnore:
            return IdAbort;
        default:
            return IdOk;
        }
    }
    void statusText(const QString& text) override {
        std::fprintf(stderr, "[status] %s\n", qUtf8Printable(text));
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

std::unique_ptr<Interaction>& current() {
    static std::unique_ptr<Interaction> seam = std::make_unique<HeadlessInteraction>();
    return seam;
}

QString& caption() {
    static QString c = QStringLiteral("Korvelan");
    return c;
}

} // namespace

bool Interaction::chooseColor(ColorRef&, const QString&) { return false; }
bool Interaction::chooseFont(FontChoice&, const QString&) { return false; }
void Interaction::withdrawMessageBoxes(const QString& text) {
    (void)text;
}

bool Interaction::openUrl(const QUrl&) { return false; }

int fontHeightForPointSize(int pointSize10) {
    return -int(std::lround(pointSize10 * 96.0 / 720.0));
}

int pointSizeForFontHeight(int height) {
    return int(std::lround(std::abs(height) * 720.0 / 96.0));
}

Interaction& ui() { return *current(); }

std::unique_ptr<Interaction> setInteraction(std::unique_ptr<Interaction> next) {
    // Null brings the headless default back, which keeps ui() from dereferencing an empty pointer.
    if (!next)
        next = std::make_unique<HeadlessInteraction>();
    // After the swap next owns the previous seam; references taken from ui() earlier stay valid
    // only while the caller keeps it.
    std::swap(current(), next);
    return next;
}

void setApplicationCaption(const QString& c) { caption() = c; }
QString applicationCaption() { return caption(); }

} // namespace kv
