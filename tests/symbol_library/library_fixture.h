#pragma once
// The default symbol library made once per test program from the tables of
// the source tree, and installed into a temporary home directory.
#include "symbol_library/symbol_library.h"

#include <QDir>
#include <QTemporaryDir>

namespace kvtest {

struct BuiltLibrary {
    kv::SymbolLibrarySource source;
    kv::SymbolFileSet files;
    QTemporaryDir home; // symbol/ and symbolm/ filled as korvelan-setup fills them
    QString error;
    bool ok = false;
};

inline QDir SourceSymbolDir() { return QDir(QStringLiteral(KV_SOURCE_DIR "/home/symbols")); }
inline QDir SourceSeedDir() { return QDir(QStringLiteral(KV_SOURCE_DIR "/home/seed")); }

inline BuiltLibrary& Library() {
    static BuiltLibrary* lib = [] {
        auto* l = new BuiltLibrary;
        auto src = kv::ReadSymbolLibrary(SourceSymbolDir(), &l->error);
        if (!src)
            return l;
        l->source = *src;
        auto files = kv::MakeSymbolFiles(l->source, &l->error);
        if (!files)
            return l;
        l->files = *files;
        QStringList report;
        l->ok = kv::InstallSymbolLibrary(l->home.path(), kv::SymbolSourceDirFor(SourceSeedDir()),
                                         &report, &l->error);
        return l;
    }();
    return *lib;
}

// Data lines of a seed file (the header and empty lines left out), split at tabs.
std::vector<QStringList> SeedRows(const QString& table);

} // namespace kvtest
