// Fuzz target for the outside texts of the flat-file lithology export: any
// bytes as a rocks.txt file (Windows-1252 lines of codes and names), split in
// two as the blank-separated value lists of display positions, and as a
// rich-text annotation turned into plain text.
#include "common/rtf_text.h"
#include "fuzz_app.h"
#include "export/flat_file_export.h"
#include "platform/cp1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kv::fromCp1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QHash<QString, QString> codes = CFlatFileExport::ParseRockCodes(text);
    for (auto it = codes.begin(); it != codes.end(); ++it)
        if (it.key().contains(u'\n'))
            __builtin_trap(); // a name never spans lines
    const qsizetype half = text.size() / 2;
    const auto pairs = CFlatFileExport::ParseValuePairs(text.left(half), text.mid(half));
    if (qsizetype(pairs.size()) > text.size())
        __builtin_trap();
    fuzzApp(); // the rich-text reader lays out a text document
    (void)kv::RtfToPlainText(QStringLiteral("{\\rtf1 ") + text);
    return 0;
}
