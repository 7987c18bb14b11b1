#pragma once
// The symbol editor's window: a user symbol's colour and monochrome pictures
// at the size the log draws them at the symbol's own scale, replaced from a
// drawing the user picks and saved under the home directory's symbol folders,
// after which the running program reads its symbols again.
#include "symbol_library/symbol_library.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class QLabel;
class QPushButton;

namespace kv {

// A symbol metafile as the log draws it on a screen of `dpi` dots per inch at
// the symbol's original scale: its own extent, in colour or monochrome. A
// file the log cannot read draws as "?", as it does on the log.
QImage RenderSymbolPicture(const QString& metafile, bool monochrome, int dpi);

class CSymbolEditorWnd : public QDialog {
public:
    // `home` holds the symbol folders; `metafile` the colour metafile's path
    // (empty: none open yet).
    CSymbolEditorWnd(const QString& home, const QString& metafile, QWidget* parent = nullptr);

    // Opens a symbol of the home's colour folder; false (told) when refused.
    bool OpenSymbol(const QString& metafile);
    // Takes the pictures of a drawing in place of the shown ones (not saved
    // yet); false (told) when it cannot serve.
    bool ReplaceFromDrawing(const QString& drawing);
    // Writes the new pictures and asks the program to refresh; false (told)
    // when nothing could be written.
    bool Save();

    // What the window shows, for tests.
    QImage ColourPicture() const { return m_colour; }
    QImage MonoPicture() const { return m_mono; }
    bool HasUnsavedPictures() const { return m_pending.has_value(); }
    QString StatusText() const;

    static constexpr int IdOpen = 1, IdReplace = 2, IdSave = 3, IdClose = 4;
    QPushButton* Button(int id) const;

protected:
    void reject() override;

private:
    void OnOpen();
    void OnReplace();
    void ShowPictures(const QString& colourFile, const QString& monoFile);
    void UpdateControls();
    void SetStatus(const QString& text);

    QString m_home;
    QString m_name; // the symbol's file name; empty: none open
    std::optional<SymbolFilePair> m_pending;
    QTemporaryDir m_scratch; // the unsaved pictures, to draw them as the log would
    QImage m_colour, m_mono;
    QLabel* m_file = nullptr;
    QLabel* m_colourView = nullptr;
    QLabel* m_monoView = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kv
