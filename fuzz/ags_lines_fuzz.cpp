// Fuzz target for the AGS well-list line parser: each input line is split
// into its 33 fields and checked.
#include "import/ags_import.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    int number = 0;
    for (const QString& line : text.split(u'\n')) {
        ++number;
        if (CAgsImport::IsHeaderLine(line))
            continue;
        if (CAgsImport::SplitLine(line).size() != CAgsImport::kFieldCount)
            __builtin_trap();
        CAgsWell well;
        QString error;
        if (CAgsImport::ParseLine(line, number, well, &error) && (well.Field(1).trimmed().isEmpty() || well.Field(2).trimmed().isEmpty()))
            __builtin_trap();
    }
    return 0;
}
