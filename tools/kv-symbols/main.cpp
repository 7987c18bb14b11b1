// kv-symbols [--source DIR] [--symbol DIR] [--symbolm DIR] [--seed DIR]
// Makes the default symbol library from its tables (home/symbols): converts the
// FGDC patterns, compiles the symbol scripts, writes the colour and monochrome
// metafiles into the two folders (files that exist are left alone) and the
// seed rows of KV_SYMBOL, KV_SYMBOL_REFERENCE and KV_CHOICE_LIST. The same
// tables give the same bytes on every run.
#include "symbol_library/symbol_library.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Fonts and paint devices need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString source, symbol, symbolm, seed;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* target = a == QLatin1String("--source")    ? &source
                          : a == QLatin1String("--symbol")  ? &symbol
                          : a == QLatin1String("--symbolm") ? &symbolm
                          : a == QLatin1String("--seed")    ? &seed
                                                            : nullptr;
        if (!target || i + 1 >= args.size()) {
            std::fprintf(stderr, "usage: kv-symbols [--source DIR] [--symbol DIR] [--symbolm DIR] [--seed DIR]\n"
                                 "  --source   the symbol tables (default: home/symbols of the source tree)\n"
                                 "  --symbol   colour metafiles; --symbolm monochrome ones\n"
                                 "  --seed     where KV_SYMBOL.tsv and its companions are written\n");
            return 2;
        }
        *target = args.at(++i);
    }
    if (source.isEmpty())
        source = QStringLiteral(KV_SOURCE_DIR "/home/symbols");
    QString error;
    const auto lib = kv::ReadSymbolLibrary(QDir(source), &error);
    const auto files = lib ? kv::MakeSymbolFiles(*lib, &error) : std::nullopt;
    if (!files) {
        std::fprintf(stderr, "kv-symbols: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    if (!symbol.isEmpty() || !symbolm.isEmpty()) {
        if (symbol.isEmpty() || symbolm.isEmpty()) {
            std::fprintf(stderr, "kv-symbols: --symbol and --symbolm go together.\n");
            return 2;
        }
        const int written = kv::WriteSymbolFiles(*files, symbol, symbolm, &error);
        if (written < 0) {
            std::fprintf(stderr, "kv-symbols: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%d metafiles written, %d kept.\n", written, int(files->size()) * 2 - written);
    }
    if (!seed.isEmpty()) {
        if (!kv::WriteSymbolSeed(kv::MakeSymbolSeed(*lib, *files), QDir(seed), &error)) {
            std::fprintf(stderr, "kv-symbols: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        std::printf("Seed rows written to %s.\n", seed.toLocal8Bit().constData());
    }
    return 0;
}
