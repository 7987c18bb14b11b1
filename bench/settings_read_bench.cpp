// The settings reads of one start (443 of them) on a settings file of
// 200,000 lines and on one holding a 10 MB line, against a small file: the
// store parses a file once, so the first two stay near the small one.
#include "platform/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString writeSettings(const QTemporaryDir& dir, int kind) {
    QByteArray bytes = "[General]\r\nHome Directory=/data\r\nDynaset=y\r\n";
    if (kind == 1)
        for (int i = 0; i < 200000; ++i)
            bytes += "[S" + QByteArray::number(i % 50) + "]\r\nKey" + QByteArray::number(i) + "=v\r\n";
    if (kind == 2)
        bytes += "[Long]\r\nX=" + QByteArray(10 * 1024 * 1024, 'a') + "\r\n";
    const QString path = dir.filePath(QStringLiteral("KORVELAN32.INI"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void BM_StartReads(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeSettings(dir, int(state.range(0)));
    for (auto _ : state) {
        kv::IniFile ini(path); // a fresh store: the first read parses
        for (int i = 0; i < 443; ++i)
            benchmark::DoNotOptimize(ini.readString(QStringLiteral("General"), i % 2 ? QStringLiteral("Dynaset")
                                                                                     : QStringLiteral("Missing")));
    }
}
// 0: small file, 1: 200,000 lines, 2: a 10 MB line.
BENCHMARK(BM_StartReads)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
