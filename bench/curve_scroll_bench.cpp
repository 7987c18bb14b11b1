// Scrolling a 3,000 m log of ten curve layers (30,000 samples of 0.1 m each,
// with nulls, a straight-shift backup and a scale change): page by page at
// 1:240, and with the whole log in one view. Reports the median repaint of the
// pane and the worst one (counter "worst_ms").
#include "app/kelvane_doc.h"
#include "data/curve_buffers.h"
#include "layers/curves/curve_view.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Times off-screen repaints of a pane that shows ten synthetic curve layers. One fixture builds
// the document, the pane, the layers and their sample and scale buffers in memory, and both
// benchmarks share it through a function-local static. Each benchmark chooses a zoom and passes it
// to the common loop, which moves the document's depth window, renders into the image and keeps
// the slowest repaint. The layers hold raw pointers into buffers owned by the fixture, so those
// buffers must stay in place for as long as the pane is rendered.
struct CurveLog {
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CPaneView> pane;
    std::vector<std::unique_ptr<CKVCurveBuffer>> curves;
    std::vector<std::unique_ptr<CKVCurveScaleBuffer>> scales;
    QImage image{400, 900, QImage::Format_RGB32};

    CurveLog() {
        doc = std::make_unique<CKelvaneDoc>(host);
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        doc->m_pProjectSet->m_ID = QStringLiteral("BENCH");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_units = QStringLiteral("M");
        doc->m_logScale = 240;
        doc->m_accuracyStep = 1;
        doc->m_isVertical = true;
        pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->m_pTrack->m_ID = QStringLiteral("T");
        pane->m_bShowWarnings = false;
        static const char* patterns[] = {"PtoP", "PtoP2", "Box", "Box2", "PtoP", "Histo", "Point", "PtoP", "Track", "PtoP"};
        for (int l = 0; l < 10; ++l) {
            CLogLayerSet row;
            row.m_ID = QStringLiteral("C%1").arg(l);
            row.m_OBJ_TYPE.SetText(QStringLiteral("1"));
            row.m_DISPLAY = QStringLiteral("Y");
            row.m_X_GRID_TYPE = QStringLiteral("Linear");
            row.m_X_MAJOR_CYCLE.SetText(QStringLiteral("5"));
            row.m_LINE_PATTERN = QString::fromLatin1(patterns[l]);
            row.m_LINE_WIDTH.SetText(QStringLiteral("1"));
            row.m_KV_DIGITAL_CURVE_ID = row.m_ID;
            auto* v = new CCurveView(pane.get(), doc.get(), row);
            auto curve = std::make_unique<CKVCurveBuffer>();
            auto* data = new CDigitalCurveDataData;
            data->m_Samples.SetAllocSizes(16, 0);
            for (int i = 0; i < 30000; ++i) {
                // The two sines swing the value between about -55 and 205, so the curve crosses
                // both edges of the 0 to 150 scale and the straight-shift backup has something to
                // draw.
                double value = 75 + 70 * std::sin(i * 0.37 + l) + 60 * std::sin(i * 0.011);
                // Puts a null at samples 0, 997, 1994 and so on, about one every 99.7 m, which
                // breaks the curve into 31 places where a line cannot simply continue.
                if (i % 997 == 0)
                    value = -999.25;
                data->m_Samples.Append(i * 0.1, value);
            }
            data->m_dNullValue = -999.25;
            curve->InsertAt(0, data);
            curve->m_strCurveId = row.m_ID;
            auto scale = std::make_unique<CKVCurveScaleBuffer>();
            // The scale runs 0 to 150 from depth 0 and 0 to 300 from depth 1500. A value of 180 is
            // therefore off scale in the upper half of the log and on scale in the lower half.
            for (int s = 0; s < 2; ++s) {
                auto* r = new CDigitalCurveScaleData;
                r->m_dTopDepth = s * 1500;
                r->m_dLeftScale = 0;
                r->m_dRightScale = s == 0 ? 150 : 300;
                r->m_strBackupScaleType = QStringLiteral("straight shi");
                scale->InsertAt(s, r);
            }
            scale->m_strCurveId = row.m_ID;
            // The layer gets plain pointers. Moving the unique_ptrs into the vectors below
            // transfers ownership without moving the buffers, so these pointers stay valid.
            v->m_pCurveBuffer = curve.get();
            v->m_pScaleBuffer = scale.get();
            v->m_bDataAvailable = true;
            v->m_dNullValue = -999.25;
            v->m_pTrack = pane->m_pTrack.get();
            pane->m_layers.emplace_back(v);
            curves.push_back(std::move(curve));
            scales.push_back(std::move(scale));
        }
        pane->m_pActiveLayer = pane->m_layers.front().get();
        pane->m_pActiveLayer->SetActiveFlag(true);
    }
};

CurveLog& theLog() {
    // Built on the first call, which comes after main has created the QApplication and before any
    // timed iteration.
    static CurveLog log;
    return log;
}

void run(benchmark::State& state, double pixelsPerUnit, bool scroll) {
    CurveLog& log = theLog();
    log.doc->m_pixelsPerUnit = pixelsPerUnit;
    // The depth window covers the image height less 96 pixels. At 1:240 that is 804 / 15.748, or
    // about 51.05 m a page; for the whole log it is 3002 m, from -1 to 3001.
    const double page = (log.image.height() - 96) / pixelsPerUnit;
    double top = scroll ? 0 : -1;
    double worst = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        // This clock encloses the repaint alone and feeds only the worst case; the library times
        // the loop as a whole.
        const auto t0 = std::chrono::steady_clock::now();
        log.pane->RenderTo(log.image);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        benchmark::DoNotOptimize(log.image.constBits());
        if (scroll) {
            top += page;
            // Starts again at the top once the window would begin past the last sample, so no page
            // is rendered without data. A pass takes 59 pages at 1:240.
            if (top >= 3000)
                top = 0;
        }
    }
    state.counters["worst_ms"] = benchmark::Counter(worst);
}

// 1:240 on a 96-dpi screen: 1000 / 25.4 * 96 / 240 pixels per metre.
void BM_CurvePagesAt240(benchmark::State& state) {
    run(state, 1000.0 / 25.4 * 96.0 / 240.0, true);
}
void BM_CurveWholeLog(benchmark::State& state) {
    run(state, (theLog().image.height() - 96) / 3002.0, false);
}
// The worst time is local to a run, so the aggregates of this counter summarise the worst repaint
// of each of the seven repetitions.
BENCHMARK(BM_CurvePagesAt240)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_CurveWholeLog)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, because Qt picks its platform plugin
    // there. The final 0 keeps a value already present in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
