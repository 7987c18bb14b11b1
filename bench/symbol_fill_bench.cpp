// Fills 1,000 beds of 2 x 0.5 inches with a repeatable rock pattern, on a
// 96 dpi screen and a 600 dpi page, by cached bitmap tiles (drawing mode 0)
// and by playing the metafile into every tile (drawing mode 2).
#include "platform/wmf.h"
#include "symbols/symbol.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A sandstone-like tile of 0.5 x 0.25 inches: dots in offset rows and a
// bedding line, at 254 units to the inch.
QByteArray rockPattern() {
    using namespace kv;
    MetafileRecorder r;
    r.setMapMode(mm::Anisotropic);
    r.setWindowOrg(0, 0);
    r.setWindowExt(127, 64);
    int pen = r.createPen(makePen(ps::Solid, 2, kBlack));
    int brush = r.createBrush(solidBrush(kBlack));
    r.selectObject(pen);
    r.selectObject(brush);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            int x = 8 + col * 25 + (row % 2) * 12, y = 8 + row * 18;
            r.ellipse(x, y, x + 5, y + 5);
        }
    r.moveTo(0, 62);
    r.lineTo(127, 62);
    return r.finish();
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture() {
        path = dir.filePath("ss.wmf");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(kv::placeableHeaderBytes(254, 127, 64));
            f.write(rockPattern());
        }
    }
};

void BM_FillBeds(benchmark::State& state) {
    static Fixture fx;
    const int dpi = int(state.range(0));
    const int mode = int(state.range(1));
    kv::CSymbol sym;
    sym.SetProperties(nullptr, -1, fx.path, fx.path, 240, 127, 64, true, 240, 240, ' ', true, true,
                      false, kv::kWhite, "Sandstone", "ss", "rock");
    const int bedW = 2 * dpi, bedH = dpi / 2;
    QImage page = kv::makeImage(bedW + 40, bedH * 10 + 40, dpi);
    kv::DC dc(&page);
    const kv::Rect clip(0, 0, page.width(), page.height());
    constexpr int kBeds = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kBeds; ++i) {
            int top = 20 + (i % 10) * bedH;
            kv::Rect bed(20, top, 20 + bedW, top + bedH);
            sym.DrawInBed(dc, bed, clip, 240, mode, 1, nullptr);
        }
        dc.selectClipRgn(nullptr);
    }
    benchmark::DoNotOptimize(page.constBits());
    state.counters["time_per_bed"] = benchmark::Counter(
        kBeds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["tiles_per_bed"] = double(sym.m_vDrawnAt.size());
}
BENCHMARK(BM_FillBeds)
    ->ArgNames({"dpi", "mode"})
    ->Args({96, 0})
    ->Args({600, 0})
    ->Args({96, 2})
    ->Args({600, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
