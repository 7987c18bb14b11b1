// Fuzz target for the mapping imports' line reader: the first byte picks the
// kind (dip meter, MDT, perforation, range, percent, survey, slide with its
// orientation options) and the delimiter; every field is mapped to a column
// in order and each input line goes through the header test and the row
// parser with the kind's value rules.
#include "import/delimited_lines.h"
#include "import/mapped_imports.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const MappedKind kind = MappedKind(data[0] % 7);
    CMappedImport imp(kind, {QStringLiteral("GasShows"), QStringLiteral("c2")});
    imp.delimiterCode = (data[0] / 7) % 3;
    imp.group = QStringLiteral("G1");
    if (kind == MappedKind::Slide) {
        imp.verbal = (data[0] & 0x40) != 0;
        imp.merged = (data[0] & 0x80) != 0;
        imp.RebuildSlideFields();
    }
    int n = 1;
    for (const CMappedField& f : imp.fields)
        imp.mapping.MapFieldToColumn(f.caption, QStringLiteral("Column %1").arg(n++));
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    int number = 0;
    for (QString line : text.split(u'\n')) {
        ++number;
        if (imp.IsHeaderLine(line))
            continue;
        CollapseBlankRuns(line, imp.delimiterCode);
        CMappedRow row;
        QString error;
        if (imp.ParseLine(line, number, row, &error)) {
            // A parsed row holds every mandatory value, and a number for each.
            for (const CMappedField& f : imp.fields)
                if ((f.required && !row.text.count(f.key)) ||
                    (f.type == CMappedField::Number && row.text.count(f.key) && !row.value.count(f.key)))
                    __builtin_trap();
        } else if (error.isEmpty()) {
            __builtin_trap(); // a refusal always says why
        }
    }
    return 0;
}
