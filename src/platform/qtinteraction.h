#pragma once
// The desktop's interaction seam: message boxes, status text and file choosers
// over Qt widgets. Install it once the application object exists:
//   kv::setInteraction(std::make_unique<kv::QtInteraction>());
// and give it the main window's status bar when there is one.
//
// Never call it from inside painting (a box would run a modal loop in the
// middle of a paint event): drawing code records the problem and reports it
// once the paint is over.
#include "platform/interaction.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

class QStatusBar;

namespace kv {

class QtInteraction final : public Interaction {
public:
    // What a box shows for a set of style bits: the buttons in their order,
    // the icon, the default button and the one Escape answers (NoButton when
    // Escape does nothing).
    struct BoxLayout {
        QList<QMessageBox::StandardButton> buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    };
    static BoxLayout boxLayout(unsigned style);
    // The pressed button as a kv::DialogResult.
    static int resultOf(QMessageBox::StandardButton button);
    // File filters in the desktop's "Text (*.txt)|*.txt|All Files (*.*)|*.*||"
    // form become Qt's "Text (*.txt);;All Files (*)"; "*.*" matches every name.
    // A filter already in Qt's form passes unchanged.
    static QString qtFilter(const QString& filter);
    // Desktop openers (xdg-open, the portals) hand a local file over as a path
    // and drop its "#anchor": openUrl gives the browser this small page of the
    // user's cache folder instead, which jumps to the anchor.
    static QUrl anchorRedirect(const QUrl& url);

    // Status text goes to this bar (pane 0, the message area); with none
    // registered it goes to stderr.
    void setStatusBar(QStatusBar* bar);
    QStatusBar* statusBar() const;

    // Texts of more lines than this show their first kBoxHeadLines lines,
    // and the whole text in a scrollable pane under them.
    static constexpr int kBoxLineLimit = 30;
    static constexpr int kBoxHeadLines = 12;

    // A box modal to the whole application, over the active window.
    int messageBox(const QString& text, const QString& caption, unsigned style) override;
    void withdrawMessageBoxes(const QString& text) override;
    // The window a box opens over: the active modal or active window, else a
    // visible window kept on top, else the main window.
    static QWidget* boxOwner();
    // Whether a window on view is kept above the others.
    static bool windowKeptOnTop();
    void statusText(const QString& text) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString folderName(const QString& caption, const QString& dir) override;
    bool chooseColor(ColorRef& color, const QString& caption) override;
    bool chooseFont(FontChoice& choice, const QString& caption) override;
    bool openUrl(const QUrl& url) override;

private:
    QPointer<QStatusBar> statusBar_;
};

} // namespace kv
