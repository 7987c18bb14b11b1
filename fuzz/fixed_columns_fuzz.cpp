// Fuzz target for the fixed-column reader: the first byte picks the
// delimiter and the columns; the rest is the file, read as survey stations
// and as curve samples.
#include "common/xy_binary.h"
#include "import/fixed_column_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const QString path = QDir::temp().filePath(QStringLiteral("kv_fixed_columns_fuzz_%1.txt").arg(QCoreApplication::applicationPid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    static const char delimiters[] = {' ', ',', ';', ':', '"', '\t'};
    CFixedColumnImport imp;
    imp.dataFile = path;
    imp.delimiter = QLatin1Char(delimiters[data[0] % 6]);
    imp.startLine = (data[0] >> 4) % 3;
    const int a = 1 + (data[0] >> 3) % 4;
    std::vector<CFixedColumnImport::Station> stations;
    QString error;
    if (imp.ReadStations(a, a + 1, a + 2, stations, &error)) {
        for (const auto& s : stations)
            if (s.md < 0 || s.inc < 0 || s.az < 0)
                __builtin_trap();
    }
    CXYBinary samples;
    if (imp.ReadSamples(a, a + 1, samples, &error))
        for (int i = 1; i < samples.GetCount(); ++i)
            if (!(samples.GetX(i - 1) < samples.GetX(i)))
                __builtin_trap(); // sorted, no repeated depth
    return 0;
}
