/*
 * Makes the two pictures of a user's symbol from a drawing file and stores them under the home
 * directory. SymbolPicturesFromDrawing picks the conversion by the file's first bytes and returns
 * both pictures in memory; WriteSymbolPictures puts them in the symbol and symbolm folders.
 * SymbolFileInHome goes from a chosen path back to a symbol's file name, and
 * AskProgramToRefreshSymbols sends the request that makes stored pictures show. Each function that
 * can fail takes an optional string for the reason.
 */
#include "symbol_library/user_symbol_pictures.h"

#include "platform/emf.h"
#include "platform/folder_file.h"
#include "platform/local_service.h"
#include "platform/wmf.h"
#include "symbol_library/svg_metafile.h"
#include "symbols/metafile_symbol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {
// The library's metafiles are written at this resolution.
constexpr int kUnitsPerInch = 254;
} // namespace

// In the form Qt's file dialogs expect, with ";;" between entries; the first one shows all kinds
// at once.
QString SymbolDrawingFilter() {
    return QStringLiteral("Drawings (*.svg *.wmf *.emf);;SVG Drawings (*.svg);;Placeable Metafiles (*.wmf);;"
                          "Enhanced Metafiles (*.emf)");
}

// Tests for a placeable metafile, then an EMF, then a metafile without its placeable header, which
// is refused. Whatever is left goes to the SVG converter, which reports files it cannot read.
std::optional<SymbolFilePair> SymbolPicturesFromDrawing(const QString& drawing, QString* why) {
    QString dummy;
    QString* err = why ? why : &dummy;
    QFile file(drawing);
    if (!file.open(QIODevice::ReadOnly)) {
        *err = QStringLiteral("%1: %2").arg(drawing, file.errorString());
        return std::nullopt;
    }
    // Recognised by what the file holds, not by its name.
    const QByteArray head = file.read(88);
    file.close();
    if (readPlaceableHeader(head)) {
        int upi = 0;
        QSize size;
        // Only a file the log can draw is taken.
        if (!LoadMetafileBits(drawing, &upi, &size) || upi <= 0 || size.width() <= 0 || size.height() <= 0) {
            *err = QStringLiteral("%1: the placeable metafile is damaged or has no size").arg(drawing);
            return std::nullopt;
        }
        file.open(QIODevice::ReadOnly);
        // The colour picture is the user's file byte for byte; only the monochrome one is derived
        // from it.
        const QByteArray bytes = file.readAll();
        // Its monochrome picture draws its coloured parts black, as an SVG's does.
        const auto mono = InkOnlyPlaceableMetafile(bytes, err);
        if (!mono) {
            *err = QStringLiteral("%1: %2").arg(drawing, *err);
            return std::nullopt;
        }
        return SymbolFilePair{bytes, *mono};
    }
    // The monochrome picture draws the drawing's ink black.
    SvgConversion colour, mono;
    colour.unitsPerInch = mono.unitsPerInch = kUnitsPerInch;
    mono.inkOnly = true;
    if (EnhMetafile::looksLikeEmf(head)) {
        const auto c = EmfToPlaceableMetafile(drawing, colour, err);
        // The second conversion runs only after the first has succeeded, so testing m covers both
        // and *err keeps the first reason.
        const auto m = c ? EmfToPlaceableMetafile(drawing, mono, err) : std::nullopt;
        if (!m)
            return std::nullopt;
        return SymbolFilePair{*c, *m};
    }
    // The length 4 is needed because the patterns contain zero bytes; without it each would end
    // after its first byte.
    if (head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) || head.startsWith(QByteArray("\x02\x00\x09\x00", 4))) {
        *err = QStringLiteral("%1: a metafile without its placeable header cannot be sized").arg(drawing);
        return std::nullopt;
    }
    // As the library's patterns are converted; a user symbol has no background colour.
    const auto c = SvgToPlaceableMetafile(drawing, colour, err);
    const auto m = c ? SvgToPlaceableMetafile(drawing, mono, err) : std::nullopt;
    if (!m)
        return std::nullopt;
    return SymbolFilePair{*c, *m};
}

QString SymbolFileInHome(const QString& home, const QString& metafile, QString* why) {
    QString dummy;
    QString* err = why ? why : &dummy;
    if (home.isEmpty()) {
        *err = QStringLiteral("Home Directory is invalid!");
        return {};
    }
    const QFileInfo file(metafile);
    const QString name = file.fileName();
    // Upper case endings such as ".WMF" are accepted here, unlike in the library's tables.
    if (!isSingleFileName(name) || !name.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)) {
        *err = QStringLiteral("%1 is not the name of a symbol's metafile (NAME.wmf).").arg(metafile);
        return {};
    }
    const QString folder = QDir(home).filePath(QStringLiteral("symbol"));
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal. Only
    // the folder has to exist for this, not the metafile.
    const QString given = QFileInfo(file.absolutePath()).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist. Without the first test, two
    // missing folders would compare as equal.
    if (given.isEmpty() || given != QFileInfo(folder).canonicalFilePath()) {
        *err = QStringLiteral("%1 does not lie in the symbol folder %2.").arg(metafile, folder);
        return {};
    }
    return name;
}

// Replaces pictures already there, where WriteSymbolFiles keeps them. Colour is written first, so
// after a false result the colour file may be new while the monochrome one is still the old.
bool WriteSymbolPictures(const QString& home, const QString& name, const SymbolFilePair& pictures, QString* why) {
    QString dummy;
    QString* err = why ? why : &dummy;
    if (home.isEmpty() || !isSingleFileName(name)) {
        *err = QStringLiteral("%1 is not the name of a symbol's metafile.").arg(name);
        return false;
    }
    for (const auto& [folder, bytes] : {std::pair{QStringLiteral("symbol"), &pictures.colour},
                                        std::pair{QStringLiteral("symbolm"), &pictures.mono}}) {
        const QString dir = QDir(home).filePath(folder);
        if (!QDir().mkpath(dir)) {
            *err = QStringLiteral("The folder %1 cannot be made.").arg(dir);
            return false;
        }
        const QString path = fileInFolder(dir, name);
        QString reason;
        if (!writeFileWhole(path, *bytes, &reason)) {
            *err = QStringLiteral("%1 could not be written: %2").arg(path, reason);
            return false;
        }
    }
    return true;
}

// The request names no symbol, so it is the same whichever pictures have changed. It is of use
// only after WriteSymbolPictures has stored them.
bool AskProgramToRefreshSymbols(QString* why) {
    return requestService(QString::fromLatin1(kProgramServiceName), QStringLiteral("REFRESH"),
                          QString::fromLatin1(kRefreshSymbolsItem), why);
}

} // namespace kv
