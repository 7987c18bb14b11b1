#pragma once
// The one way the program talks to the person at the screen: message boxes,
// questions, status-bar text and file choosers. The desktop installs a Qt
// implementation; tests install a recording one, so no test ever blocks.
#include "platform/draw_types.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace kv {

// Message-box style bits: the low nibble chooses the buttons, the next one the icon.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned DefButton3 = 0x200;
constexpr unsigned SystemModal = 0x1000;
constexpr unsigned TaskModal = 0x2000;
} // namespace mb

// What the font chooser starts from and returns: the font (face, weight,
// italic, underline, strike-out, character set; `font.height` is the negative
// character height in pixels of a 96 dpi screen), its size in tenths of a
// point, and the text colour when `withColor` is set.
struct FontChoice {
    Font font;
    int pointSize10 = 100;
    ColorRef color = kBlack;
    bool withColor = false;
};

// Pressed buttons.
enum DialogResult : int {
    IdNone = 0,
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

class Interaction {
public:
    virtual ~Interaction() = default;
    // A task-modal box; returns the pressed button.
    virtual int messageBox(const QString& text, const QString& caption, unsigned style) = 0;
    // Pane 0 of the main window's status bar.
    virtual void statusText(const QString& text) = 0;
    // File choosers; an empty result means the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& dir) = 0;
    // Colour chooser starting at `color`; false (and `color` untouched) when
    // the user cancelled. Unattended seams cancel.
    virtual bool chooseColor(ColorRef& color, const QString& caption);
    // Font chooser starting at `choice`; false (and `choice` untouched) when
    // the user cancelled. Unattended seams cancel.
    virtual bool chooseFont(FontChoice& choice, const QString& caption);
    // Opens an address (a help topic, a web site) in the desktop's browser;
    // false when nothing took it. Unattended seams open nothing.
    virtual bool openUrl(const QUrl& url);
    // Closes the boxes still open whose text starts with `text`, as their
    // Escape would (what they said no longer holds). Unattended seams have none.
    virtual void withdrawMessageBoxes(const QString& text);
};

// Keeps `font.height` and `pointSize10` in step (96 dpi screen pixels).
int fontHeightForPointSize(int pointSize10);
int pointSizeForFontHeight(int height);

// The installed seam; never null (a headless default answers Ok/Cancel and
// writes to stderr until the desktop or a test installs its own).
Interaction& ui();
// Installs a seam and returns the previous one.
std::unique_ptr<Interaction> setInteraction(std::unique_ptr<Interaction> next);

// Application caption used when a caller gives none.
void setApplicationCaption(const QString& caption);
QString applicationCaption();

} // namespace kv
