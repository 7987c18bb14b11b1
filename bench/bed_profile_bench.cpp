// Draws a profile layer bed by bed, as the grain-size layers do: texture
// profiles with soft edges and shaped contacts, and interbed bands over every
// third bed, at 96 and 600 dpi. The region of all profile beds grows with the
// beds drawn; the time per bed must not grow with it.
#include "app/kelvane_doc.h"
#include "data/buffer.h"
#include "logview/layer_view.h"
#include "platform/wmf.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a layer that paints made-up beds into an image in memory, with no database behind it.
// BM_ProfileBeds builds the symbol, document, layer and beds once, and each round then draws all
// the beds from the top down. BenchLayer answers the drawing code's question about a bed's extent
// from the BenchBed handed to it. A p below zero, the default, marks a bed whose width does not
// change.
struct BenchBed : CBufferDataObject {
    double v1 = 0, v2 = 0, p = -1;
};

class BenchLayer : public CLayerView {
public:
    BenchLayer(CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(nullptr, doc, row) {}
    int GetGrainSizeExtent(const CBufferDataObject* row, double* v1, double* v2, double*,
                           double*) override {
        // The cast is unchecked, so this layer may be given BenchBed rows only.
        auto* b = static_cast<const BenchBed*>(row);
        *v1 = b->v1;
        *v2 = b->v2;
        return b->p < 0 ? -1 : ValueToPixel(b->p, 0, 100);
    }
};

void BM_ProfileBeds(benchmark::State& state) {
    const int beds = int(state.range(0));
    const int dpi = int(state.range(1));
    // Integer division: 1 at 96 dpi and 6 at 600, so a bed is 12 or 72 pixels high.
    const int k = dpi / 96;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shale.wmf"));
    {
        kv::MetafileRecorder rec;
        rec.selectObject(rec.createBrush(kv::solidBrush(kv::RGB(90, 90, 90))));
        const QPoint pts[] = {{0, 0}, {8, 0}, {8, 3}, {0, 3}};
        rec.polygon(pts, 4);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(kv::placeableHeaderBytes(96, 8, 8) + rec.finish());
    }
    kv::CSymbol shale;
    shale.SetProperties(nullptr, 240, file, file, 240, 8, 8, true, 900, 900, ' ', false, false,
                        false, kv::kWhite, {}, {}, {});
    CKelvaneDocHost host;
    CKelvaneDoc doc(host);
    const int bedPx = 12 * k, block = 100;
    doc.m_topDepth = 0;
    doc.m_bottomDepth = beds;
    doc.m_pixelsPerUnit = bedPx; // one bed per depth unit
    doc.m_headerHeight = 0;
    doc.m_logScale = 240;
    CLogLayerSet row;
    row.m_X_GRID_TYPE = QStringLiteral("Linear");
    row.m_X_GRID_LEFT_SCALE.SetText(QStringLiteral("0"));
    row.m_X_GRID_RIGHT_SCALE.SetText(QStringLiteral("100"));
    row.m_X_GRID_CYCLE.SetText(QStringLiteral("4"));
    BenchLayer layer(&doc, row);
    layer.m_nEdgeType = 1;
    std::vector<BenchBed> data(static_cast<size_t>(beds));
    // Bed 0 is 30 wide with no trend; bed 1 is 67 wide and fines to 33.5; bed 2 is 44 wide and
    // coarsens to 49. The pattern of trends repeats every three beds.
    for (int i = 0; i < beds; ++i) {
        BenchBed& b = data[size_t(i)];
        b.v1 = 0;
        b.v2 = 30 + (i * 37) % 60;
        if (i % 3 == 1)
            b.p = b.v2 / 2; // fining
        else if (i % 3 == 2)
            b.p = b.v2 + 5; // coarsening
    }
    const int W = 2 * dpi, H = block * bedPx;
    QImage img = kv::makeImage(W, H, dpi, dpi);
    for (auto _ : state) {
        kv::DC dc(&img);
        layer.SetLayerRect(dc, kv::Rect(0, 0, W, beds * bedPx), false);
        layer.ResetBedState();
        for (int i = 0; i < beds; ++i) {
            // The image is only 100 beds high, so the origin moves while bed coordinates keep
            // growing. At 96 dpi bed 250 starts at 3,000 and, with the origin at -2,400, lands on
            // row 600.
            if (i % block == 0)
                dc.setViewportOrg(0, -(i / block) * H); // the next screenful
            BenchBed& b = data[size_t(i)];
            const QString trend = b.p < 0 ? QString() : (i % 3 == 1 ? QStringLiteral("F") : QStringLiteral("C"));
            kv::Rect clip(0, i * bedPx, W, (i + 1) * bedPx), bed = clip;
            layer.DrawTextureProfileVertical(dc, &b, trend, &clip, &bed, kv::solidBrush(kv::kBlack), false);
            if (i % 3 == 0)
                layer.DrawInterbedProfile(dc, clip, bed, 30, 30, 2 * k, &shale);
        }
        benchmark::DoNotOptimize(layer.m_rgnAllBeds.box());
    }
    // The rate is inverted into time per bed: 1,000 beds drawn in 50 ms give 50.
    state.counters["us_per_bed"] =
        benchmark::Counter(double(beds) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
// Compare the 100 and 1,000 bed runs at the same resolution.
BENCHMARK(BM_ProfileBeds)
    ->Args({100, 96})
    ->Args({1000, 96})
    ->Args({100, 600})
    ->Args({1000, 600})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to precede the application object, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
