// Repainting a 3,000 m window of core records on SQLite: a track of 2,000
// sidewall cores in 20 runs, 5,000 core plugs and 500 rock type intervals,
// all in the window at once. Goal: median repaint under 16 ms.
#include "app/kelvane_doc.h"
#include "layers/core_records/install.h"
#include "logview/pane_view.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include "bench_db.h"
#include "bench_log.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The constructor does all the set-up in a fixed order: table rows, layer rows, layer
// installation, document, pane.
struct CoreLog : kvbench::BenchLog {
    // The image height sets the scale: 846 pixels less the 96-pixel header leave 750.
    CoreLog() : BenchLog(QStringLiteral("KVCOREBENCH"), 400, 846, 4) {
        // Runs 5, 10, 15 and 20 get the display flag 'n', the other sixteen 'y'.
        db.execute(kvbench::Series(20) + QStringLiteral("INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO, DISPLAY) "
                                               "SELECT 'W1', x + 1, CASE WHEN x % 5 = 4 THEN 'n' ELSE 'y' END FROM c"));
        // Integer division puts 100 cores in each run: x = 250 becomes core 51 of run 3 at 375 m
        // with 50 recovered. The last core lies at 2,998.5 m.
        db.execute(kvbench::Series(2000) + QStringLiteral("INSERT INTO KV_SIDEWALL_CORE (UWI, RUN_NO, CORE_NO, MEASURED_DEPTH, "
                                                 "RECOVERED, LOST) SELECT 'W1', x / 100 + 1, x % 100 + 1, x * 1.5, "
                                                 "x % 3 * 50, 'n' FROM c"));
        // Plugs of 0.3 m start every 0.6 m, the last at 2,999.4 m. Their porosity runs from 0 to
        // 29, inside the 0 to 30 scale inserted below.
        db.execute(kvbench::Series(5000) + QStringLiteral("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
                                                 "SAMPLE_NO, SAMPLE_CODE, POR_MEAS) SELECT 'W1', '1', x * 0.6, "
                                                 "x * 0.6 + 0.3, x, 'A', x % 30 FROM c"));
        db.execute(kvbench::Series(500) + QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
                                                "A_TYPE_PCT, B_TYPE_PCT, ONE_TYPE_PCT) SELECT 'W1', '0', x * 6, x * 6 + 5, "
                                                "40, -1, 60 FROM c"));
        db.execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'PLUGS', 'pu')"));
        db.execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                                  "LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 'PLUGS', 0, 0, 0, 30)"));
        // The sixth value is SEQ_NO, by which OpenPane sorts the layers. The PLUGS layer names the
        // digital curve inserted above, whose scale row has the same key.
        const char* layers[] = {
            "('BENCH', 'C1', 'T1', 'SWC', 45, 1, 'Y', NULL, NULL)",
            "('BENCH', 'C1', 'T1', 'PLUGS', 60, 2, 'Y', 'Porosity Measured', 'PLUGS')",
            "('BENCH', 'C1', 'T1', 'SNEIDER', 43, 3, 'Y', NULL, NULL)"};
        for (const char* l : layers)
            db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                      "DISPLAY, CORE_PLUG_DATA_ID, KV_DIGITAL_CURVE_ID) VALUES ") +
                       QLatin1String(l));

        // Must come before OpenPane, which creates the layer views from the rows.
        InstallCoreRecordLayers();
        OpenDocument(12000, 0.25); // 3,000 m on 750 pixels
        doc->m_depthMode = 2;
        // OpenDocument leaves the depth window unset, and the benchmark never moves it.
        doc->m_topDepth = 0;
        doc->m_bottomDepth = 3000;
        OpenPane();
        pane->RenderTo(image); // loads the buffers and the run flags
    }
};

// Built on the first call, which comes from the benchmark body before its timed loop and after
// main has made the QApplication that the pane needs.
CoreLog& Log() {
    static CoreLog log;
    return log;
}

void BM_CoreRecordsRepaint3000m(benchmark::State& state) {
    CoreLog& log = Log();
    for (auto _ : state)
        log.pane->RenderTo(log.image);
}

// The 20 repetitions share one log, and only aggregates such as the median are printed.
BENCHMARK(BM_CoreRecordsRepaint3000m)->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is constructed; a value already in the
    // environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
