// Scrolling a 3,000 m log page by page through a track of formation, MDT,
// ranged-data and visual-range layers of 2,000 rows each on SQLite: the time
// of one repaint, with the layers reloading their rows on every paint and
// with the reloads limited to window changes.
#include "app/kelvane_doc.h"
#include "bench_log.h"
#include "layers/welldata/formation_view.h"
#include "layers/welldata/mdt_view.h"
#include "layers/welldata/range_data_view.h"
#include "layers/welldata/visual_range_view.h"
#include "layers/welldata/welldata_layers.h"
#include "logview/pane_view.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Seeds a log with depth-spread rows for its layers, then scrolls it with the same loop under two
// reload settings. The constructor inserts data and layer rows before it opens the document and
// the pane. Both benchmarks share one static log, so Scroll sets the reload flags at the start of
// each run and does not rely on what the previous run left.
constexpr int kRows = 2000; // per layer, over 0 .. 3000 m

struct WellDataLog : kvbench::BenchLog {
    // The rows are made inside SQLite by INSERT ... SELECT over the number series c, so each table
    // takes one statement. With 2,000 rows over 3,000 m the step is 1.5.
    WellDataLog() : BenchLog(QStringLiteral("KVWDBENCH"), 400, 800, 4) {
        const QString rows = kvbench::Series(kRows);
        const double step = 3000.0 / kRows;
        db.execute(rows + QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, SAMPLE_TOP_TVD, "
                                         "ALIGNMENT) SELECT 'W1', x, 'Formation ' || x, x * %1, x * %1, 'l' FROM c")
                              .arg(step));
        db.execute(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y')"));
        db.execute(rows + QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) "
                                         "SELECT 'W1', 1, x, x * %1 + 0.5 FROM c")
                              .arg(step));
        // arg() fills every %1 with the step, so the ranges join end to end: x = 10 covers 15 to
        // 16.5 with the value 10.
        db.execute(rows + QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) "
                                         "SELECT 'W1', 'G', x * %1, x * %1 + %1, x % 100 FROM c")
                              .arg(step));
        // Each range fills 80 % of its step and leaves a gap: x = 10 runs from 15 to 16.2.
        // DIR_TYPE alternates between 0 and 1.
        db.execute(rows + QStringLiteral("INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, DIR_TYPE, "
                                         "POSX) SELECT 'W1', 'V', x * %1, x * %1 + %1 * 0.8, x % 2, 0.2 FROM c")
                              .arg(step));
        // The keys must match the data above: run 1 for MDT, 'G' for the range data and 'V' for
        // the visual ranges. The scale of 0 to 100 holds the values 0 to 99 from x % 100.
        const char* layers[] = {
            "('BENCH', 'C1', 'T1', 'FORM', 23, 1, 'Y', NULL, NULL, NULL, NULL, NULL)",
            "('BENCH', 'C1', 'T1', 'MDT', 66, 2, 'Y', 1, NULL, NULL, NULL, NULL)",
            "('BENCH', 'C1', 'T1', 'RANGE', 71, 3, 'Y', NULL, 'G', 0, 100, NULL)",
            "('BENCH', 'C1', 'T1', 'VISUAL', 67, 4, 'Y', NULL, NULL, NULL, NULL, 'V')"};
        for (const char* l : layers)
            db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                      "DISPLAY, MDT_RUN_NO, PERCENT_ID, X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, "
                                      "VISUAL_GROUP_ID) VALUES ") + QLatin1String(l));

        InstallWellDataLayers();
        OpenDocument(240, 10);
        OpenPane();
    }

    // Sets the flag both ways on the layers that have one. The formation layer is not among the
    // casts, so it behaves the same in both benchmarks.
    void setReloads(bool every) {
        for (auto& l : pane->m_layers) {
            if (auto* m = dynamic_cast<CMDTView*>(l.get()))
                m->m_bReloadEveryPaint = every;
            if (auto* r = dynamic_cast<CRangeDataView*>(l.get()))
                r->m_bReloadEveryPaint = every;
            if (auto* v = dynamic_cast<CVisualRangeView*>(l.get()))
                v->m_bReloadEveryPaint = every;
        }
    }
};

WellDataLog& Log() {
    static WellDataLog log;
    return log;
}

void Scroll(benchmark::State& state, bool everyPaint) {
    WellDataLog& log = Log();
    log.setReloads(everyPaint);
    const double page = (log.image.height() - 96) / log.doc->m_pixelsPerUnit;
    double top = 0;
    for (auto _ : state) {
        // Both ends of the window are set before the repaint, so the layers see a complete page.
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        log.pane->RenderTo(log.image);
        top += page;
        // Wraps as soon as the next page would pass 3,000, so each page lies wholly within the
        // log. If a page were 70.4, the last would start at 2886.4.
        if (top + page > 3000)
            top = 0;
    }
}

void BM_WellDataScrollReloadEveryPaint(benchmark::State& state) {
    Scroll(state, true);
}
void BM_WellDataScrollReloadOnWindowChange(benchmark::State& state) {
    Scroll(state, false);
}

// With false, each of the five repetitions is reported along with the mean, median and spread.
BENCHMARK(BM_WellDataScrollReloadEveryPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_WellDataScrollReloadOnWindowChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv) {
    // Chosen before the QApplication is constructed, as it reads the variable then; a platform set
    // by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
