#pragma once
// The pictures of a user symbol: made from a drawing the user picks, written
// as the symbol's colour and monochrome metafiles under the home directory,
// and the running program told to read its symbols again.
#include "symbol_library/symbol_library.h"

#include <QString>

#include <optional>

namespace kv {

// The drawing kinds a symbol's pictures are made from, for file choosers.
QString SymbolDrawingFilter();

// Both pictures of a drawing: an SVG file converted as the library's patterns
// are, a placeable WMF taken as it is, an EMF turned into a placeable WMF.
// None with the reason (naming the file) when it cannot serve as a symbol.
std::optional<SymbolFilePair> SymbolPicturesFromDrawing(const QString& drawing, QString* why);

// The file name of a symbol's metafile that lies in the home directory's
// colour symbol folder; empty with the reason when it lies elsewhere, is no
// metafile name or there is no home directory.
QString SymbolFileInHome(const QString& home, const QString& metafile, QString* why);

// Writes the colour picture to <home>/symbol/<name> and the monochrome one to
// <home>/symbolm/<name>, each whole or not at all. False with the reason.
bool WriteSymbolPictures(const QString& home, const QString& name, const SymbolFilePair& pictures,
                         QString* why);

// Asks the running program to read its symbols again; false with the reason
// when no program answers.
bool AskProgramToRefreshSymbols(QString* why);

} // namespace kv
