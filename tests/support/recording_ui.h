#pragma once
// A recording interaction seam for tests: every box, status text and file
// choice is kept, and answers are taken from a queue (default: IdOk / IdYes).
#include "platform/interaction.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kvtest {

struct ShownBox {
    QString text;
    QString caption;
    unsigned style = 0;
};

class RecordingUi final : public kv::Interaction {
public:
    std::vector<ShownBox> boxes;
    std::vector<QString> statusTexts;
    std::deque<int> answers;       // consumed by messageBox
    // Runs while a box is shown, as the events of its loop would.
    std::function<void(const ShownBox&)> whileShown;
    std::deque<QString> fileNames; // consumed by the file choosers
    // Consumed by the colour and font choosers; empty or nullopt cancels.
    std::deque<std::optional<kv::ColorRef>> colors;
    std::deque<std::optional<kv::FontChoice>> fonts;
    std::vector<QString> chooserCaptions; // every colour and font chooser shown
    std::vector<QString> fileChoosers;    // the caption of every file or folder chooser shown
    std::vector<QString> saveFileDirs;    // the starting place of every save-file chooser
    std::vector<QUrl> openedUrls;          // every address given to the browser

    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    void statusText(const QString& text) override { statusTexts.push_back(text); }
    QString openFileName(const QString& caption, const QString&, const QString&) override { return nextFile(caption); }
    QString saveFileName(const QString& caption, const QString& dir, const QString&) override {
        saveFileDirs.push_back(dir);
        return nextFile(caption);
    }
    QString folderName(const QString& caption, const QString&) override { return nextFile(caption); }
    bool chooseColor(kv::ColorRef& color, const QString& caption) override;
    bool chooseFont(kv::FontChoice& choice, const QString& caption) override;
    bool openUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return browserFound;
    }
    bool browserFound = true; // false: as on a desktop without a web browser
    void withdrawMessageBoxes(const QString& text) override { withdrawn.push_back(text); }
    std::vector<QString> withdrawn; // the starts of the texts whose open boxes were closed

private:
    QString nextFile(const QString& caption);
};

// Installs a RecordingUi for the lifetime of the guard and restores the previous seam.
class ScopedUi {
public:
    ScopedUi();
    ~ScopedUi();
    RecordingUi& operator*() { return *ui_; }
    RecordingUi* operator->() { return ui_; }

private:
    RecordingUi* ui_;
    std::unique_ptr<kv::Interaction> previous_;
};

} // namespace kvtest
