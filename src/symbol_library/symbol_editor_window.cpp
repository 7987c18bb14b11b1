/*
 * A dialog that shows one symbol's colour and monochrome pictures and replaces them from a
 * drawing. OpenSymbol sets m_name and shows the files of that name; ReplaceFromDrawing converts a
 * drawing into a pair held in m_pending and draws it from scratch files; Save writes that pair
 * under the home directory and asks the running program to refresh. Those two members carry the
 * state: Replace needs a name, Save needs a name and a pending pair. UpdateControls must follow a
 * change to either, so that the buttons agree with them.
 */
#include "symbol_library/symbol_editor_window.h"

#include "common/message_box.h"
#include "platform/dc.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "symbol_library/user_symbol_pictures.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kv {

namespace {
// The scale a new user symbol is stored with; at it the log draws the
// metafile at its own extent.
constexpr int kSymbolScale = 200;

QLabel* pictureLabel() {
    auto* l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(160, 160);
    l->setFrameShape(QFrame::StyledPanel);
    // Without this the label would not paint its palette's Window colour, and the white set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    return l;
}
} // namespace

QImage RenderSymbolPicture(const QString& metafile, bool monochrome, int dpi) {
    CSymbol symbol;
    symbol.SetProperties(nullptr, kSymbolScale, metafile, metafile, kSymbolScale, 0, 0, true, kSymbolScale,
                         kSymbolScale, 'c', false, false, false, kWhite, {}, {}, {});
    // The one-pixel image just gives the DC a resolution; the picture itself is taken from the
    // symbol's m_bmpScreen. Qt counts in dots per metre, so 96 dpi becomes 96 / 0.0254, rounded to
    // 3780.
    QImage probe(1, 1, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    DC dc(&probe);
    symbol.RenderMetafile(dc, 0, monochrome ? 2 : 1);
    return symbol.m_bmpScreen.convertToFormat(QImage::Format_RGB32);
}

CSymbolEditorWnd::CSymbolEditorWnd(const QString& home, const QString& metafile, QWidget* parent)
    : QDialog(parent), m_home(home) {
    setWindowTitle(QStringLiteral("Symbol Editor"));
    m_file = new QLabel;
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_colourView = pictureLabel();
    m_monoView = pictureLabel();
    auto* colourBox = new QGroupBox(QStringLiteral("Colour"));
    (new QVBoxLayout(colourBox))->addWidget(m_colourView);
    auto* monoBox = new QGroupBox(QStringLiteral("Monochrome"));
    (new QVBoxLayout(monoBox))->addWidget(m_monoView);
    m_size = new QLabel;
    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_open = new QPushButton(QStringLiteral("&Open Symbol..."));
    m_replace = new QPushButton(QStringLiteral("&Replace from Drawing..."));
    m_save = new QPushButton(QStringLiteral("&Save"));
    m_close = new QPushButton(QStringLiteral("&Close"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise set off one of them,
    // such as Save.
    for (QPushButton* b : {m_open, m_replace, m_save, m_close})
        b->setAutoDefault(false);

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(colourBox);
    pictures->addWidget(monoBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_replace);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_file);
    layout->addLayout(pictures);
    layout->addWidget(m_size);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // The window grows with a larger picture or a longer message; nothing is cut.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_open, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_replace, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    // Close takes the same way as the Escape key, through the overridden reject, so both ask about
    // unsaved pictures.
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });

    // Comes after the widgets are built, since OpenSymbol writes to the labels. When no file is
    // given or it is refused, UpdateControls below puts the window in its "no symbol open" state.
    if (!metafile.isEmpty())
        OpenSymbol(metafile);
    UpdateControls();
}

QPushButton* CSymbolEditorWnd::Button(int id) const {
    switch (id) {
    case IdOpen:
        return m_open;
    case IdReplace:
        return m_replace;
    case IdSave:
        return m_save;
    case IdClose:
        return m_close;
    default:
        return nullptr;
    }
}

QString CSymbolEditorWnd::StatusText() const {
    return m_status->text();
}

void CSymbolEditorWnd::SetStatus(const QString& text) {
    m_status->setText(text);
}

// A refused name returns before anything has changed, so the symbol shown earlier and its unsaved
// pictures stay. An accepted one drops m_pending without a question; OnOpen asks beforehand, and
// other callers must do so themselves if it matters.
bool CSymbolEditorWnd::OpenSymbol(const QString& metafile) {
    QString why;
    const QString name = SymbolFileInHome(m_home, metafile, &why);
    if (name.isEmpty()) {
        TaskModalMessageBox(this, why, QStringLiteral("Symbol Editor"), mb::IconWarning);
        return false;
    }
    m_name = name;
    m_pending.reset();
    // One file name serves both folders: the colour picture lies in "symbol", its monochrome copy
    // in "symbolm".
    const QString colour = fileInFolder(QDir(m_home).filePath(QStringLiteral("symbol")), m_name);
    const QString mono = fileInFolder(QDir(m_home).filePath(QStringLiteral("symbolm")), m_name);
    setWindowTitle(QStringLiteral("Symbol Editor - ") + m_name);
    m_file->setText(colour);
    // A symbol made before its monochrome copy existed shows its colour file there.
    ShowPictures(colour, QFileInfo::exists(mono) ? mono : colour);
    // A missing colour file is no failure: the symbol still counts as open, so that it can be
    // given its first picture.
    SetStatus(QFileInfo::exists(colour) ? QString()
                                        : QStringLiteral("The symbol has no picture yet: replace it from a drawing."));
    UpdateControls();
    return true;
}

// m_pending is replaced only after the conversion and both scratch files have succeeded, so a
// failure leaves the shown pictures and an earlier unsaved pair as they were.
bool CSymbolEditorWnd::ReplaceFromDrawing(const QString& drawing) {
    if (m_name.isEmpty())
        return false;
    QString why;
    std::optional<SymbolFilePair> pictures = SymbolPicturesFromDrawing(drawing, &why);
    if (!pictures) {
        TaskModalMessageBox(this, QStringLiteral("The drawing cannot become the symbol's picture.\n") + why,
                            QStringLiteral("Symbol Editor"), mb::IconWarning);
        return false;
    }
    const QString colour = QDir(m_scratch.path()).filePath(QStringLiteral("colour.wmf"));
    const QString mono = QDir(m_scratch.path()).filePath(QStringLiteral("mono.wmf"));
    // The directory is tested first, so no write is tried when it could not be created. The two
    // fixed names are reused for each new drawing.
    if (!m_scratch.isValid() || !writeFileWhole(colour, pictures->colour, &why) ||
        !writeFileWhole(mono, pictures->mono, &why)) {
        TaskModalMessageBox(this, QStringLiteral("The pictures cannot be prepared: ") + why,
                            QStringLiteral("Symbol Editor"), mb::IconWarning);
        return false;
    }
    m_pending = std::move(pictures);
    ShowPictures(colour, mono);
    SetStatus(QStringLiteral("New pictures from %1, not saved yet.").arg(QFileInfo(drawing).fileName()));
    UpdateControls();
    return true;
}

// Returns false without a message when there is nothing to save. When writing fails the pair stays
// pending, so the user can try again or still be warned on closing.
bool CSymbolEditorWnd::Save() {
    if (m_name.isEmpty() || !m_pending)
        return false;
    QString why;
    if (!WriteSymbolPictures(m_home, m_name, *m_pending, &why)) {
        TaskModalMessageBox(this, why, QStringLiteral("Symbol Editor"), mb::IconError);
        return false;
    }
    // The pictures count as saved from here on. A program that could not be told changes just the
    // status text, and the result is still true.
    m_pending.reset();
    if (AskProgramToRefreshSymbols(&why))
        SetStatus(QStringLiteral("Saved. The open logs draw the new pictures."));
    else
        SetStatus(QStringLiteral("Saved. No running program was told (%1); the logs draw the new pictures "
                                 "after Refresh Symbols in Metafile Options.")
                      .arg(why));
    UpdateControls();
    return true;
}

void CSymbolEditorWnd::OnOpen() {
    const QString file = ui().openFileName(QStringLiteral("Open Symbol"),
                                           QDir(m_home).filePath(QStringLiteral("symbol")),
                                           QStringLiteral("Symbol Metafiles (*.wmf)"));
    if (file.isEmpty())
        return;
    // Asked after a file has been picked, so cancelling the file dialog raises no question. Any
    // answer but Yes keeps the current symbol.
    if (m_pending && TaskModalMessageBox(this, QStringLiteral("The new pictures are not saved. Open another symbol?"),
                                         QStringLiteral("Symbol Editor"), mb::YesNo) != IdYes)
        return;
    OpenSymbol(file);
}

void CSymbolEditorWnd::OnReplace() {
    const QString file = ui().openFileName(QStringLiteral("Replace from Drawing"), QString(), SymbolDrawingFilter());
    if (!file.isEmpty())
        ReplaceFromDrawing(file);
}

// Returning without calling the base class keeps the window open with its pending pictures.
void CSymbolEditorWnd::reject() {
    if (m_pending && TaskModalMessageBox(this, QStringLiteral("The new pictures are not saved. Close anyway?"),
                                         QStringLiteral("Symbol Editor"), mb::YesNo) != IdYes)
        return;
    QDialog::reject();
}

void CSymbolEditorWnd::ShowPictures(const QString& colourFile, const QString& monoFile) {
    // At least 1, because the sizes in inches below are divided by it.
    const int dpi = std::max(1, logicalDpiX());
    m_colour = RenderSymbolPicture(colourFile, false, dpi);
    m_mono = RenderSymbolPicture(monoFile, true, dpi);
    m_colourView->setPixmap(QPixmap::fromImage(m_colour));
    m_monoView->setPixmap(QPixmap::fromImage(m_mono));
    // The rendering keeps one pixel row and column beyond the extent.
    m_size->setText(QStringLiteral("Drawn on the log at %1 x %2 in (%3 x %4 pixels at its scale on this screen).")
                        .arg(std::max(0, m_colour.width() - 1) / double(dpi), 0, 'f', 2)
                        .arg(std::max(0, m_colour.height() - 1) / double(dpi), 0, 'f', 2)
                        .arg(std::max(0, m_colour.width() - 1))
                        .arg(std::max(0, m_colour.height() - 1)));
}

// With a symbol open the labels stay as OpenSymbol and ShowPictures set them; without one the file
// label becomes a hint and the size is cleared.
void CSymbolEditorWnd::UpdateControls() {
    m_replace->setEnabled(!m_name.isEmpty());
    m_save->setEnabled(!m_name.isEmpty() && m_pending.has_value());
    if (m_name.isEmpty()) {
        m_file->setText(QStringLiteral("No symbol open: open one of the symbol folder %1.")
                            .arg(QDir(m_home).filePath(QStringLiteral("symbol"))));
        m_size->clear();
    }
}

} // namespace kv
