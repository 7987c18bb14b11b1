/*
 * Installs the symbol library from the tables belonging to the seed folder, printing the report
 * lines after success or the error on standard error after failure.
 */
#include "symbols_setup.h"

#include "symbol_library/symbol_library.h"

#include <cstdio>

bool SetUpSymbolLibrary(const QString& homeDir, const QDir& seedDir) {
    QStringList report;
    QString error;
    if (!kv::InstallSymbolLibrary(homeDir, kv::SymbolSourceDirFor(seedDir), &report, &error)) {
        std::fprintf(stderr, "korvelan-setup: %s\n", error.toLocal8Bit().constData());
        return false;
    }
    for (const QString& line : report)
        std::printf("%s\n", line.toLocal8Bit().constData());
    return true;
}
