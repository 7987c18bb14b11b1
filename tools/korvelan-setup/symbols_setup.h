#pragma once
#include <QDir>
#include <QString>

// Puts the default symbol library into <home>/symbol and <home>/symbolm (files
// already there are kept) from the symbol tables beside the seed folder, and
// prints what it did. False, with the reason printed, when it cannot.
bool SetUpSymbolLibrary(const QString& homeDir, const QDir& seedDir);
