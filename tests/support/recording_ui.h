#pragma once
// A recording interaction seam for tests: every box, status text and file
// choice is kept, and answers are taken from a queue (default: IdOk / IdYes).
#include "platform/interaction.h"

#include <deque>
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
    std::deque<QString> fileNames; // consumed by the file choosers

    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    void statusText(const QString& text) override { statusTexts.push_back(text); }
    QString openFileName(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString folderName(const QString&, const QString&) override { return nextFile(); }

private:
    QString nextFile();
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
