// Fuzz target for the delimited line rules and the row parsers of the
// column-mapping imports: each input line goes through the tidying, the
// column count, the plain and quoted splits, the header test, the field
// numbers and a core plug record with every field mapped.
#include "import/core_imports.h"
#include "import/delimited_lines.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int code = data[0] % 3;
    const QString delimiter = kv::delim::DelimiterText(code);
    static CCorePlugImport plugs = [] {
        CCorePlugImport p;
        int n = 1;
        for (const auto& f : CCorePlugImport::Fields())
            p.mapping.MapFieldToColumn(QString::fromUtf8(f.caption), QStringLiteral("Column %1").arg(n++));
        return p;
    }();
    plugs.delimiterCode = code;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (QString line : text.split(u'\n')) {
        (void)IsCurveHeaderLine(line, delimiter);
        (void)HoldsHeaderChar(line, kv::delim::kPhotoHeaderChars, true);
        CollapseBlankRuns(line, code);
        const int columns = CountColumns(line, delimiter);
        const QStringList fields = SplitFields(line, delimiter);
        if (fields.size() > columns)
            __builtin_trap(); // a line never gives more fields than columns
        for (const QString& f : fields) {
            double v = 0;
            (void)ReadFieldNumber(f, v);
        }
        QStringList quoted;
        (void)SplitQuotedFields(line, delimiter, quoted);
        CCorePlugImport::Record record;
        if (plugs.ParseLine(line, record, nullptr))
            (void)CCorePlugImport::IsRowValid(record);
    }
    return 0;
}
