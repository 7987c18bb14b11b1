// Repainting a 3,000 m log with the formation tops and geological age layers
// over 500 tops and a dip meter layer of 10,000 readings on SQLite, page by
// page and on one unchanged page. The "builds" counter shows how often the
// stratigraphic layers read KV_FORMATION: once at start, never on repaints.
// Then the labels of 300 bits and 1,500 survey stations in a one-inch track
// (wrapped to fit), page by page.
#include "app/kelvane_doc.h"
#include "bench_db.h"
#include "bench_log.h"
#include "layers/drilling/drilling_layers.h"
#include "layers/drilling/strat_view.h"
#include "layers/welldata/survey_layer.h"
#include "logview/pane_view.h"
#include "schema/database_setup.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct DrillingLog : kvbench::BenchLog {
    DrillingLog() : BenchLog(QStringLiteral("KVDRILLBENCH"), 600, 800, 6) {
        // 500 tops, 6 m apart: groups every 50, formations every 10, members every 2;
        // the age columns likewise.
        db.execute(kvbench::Series(500) +
                   QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, SAMPLE_TOP_MD, DISPLAY_TYPE, THICKNESS, "
                                  "FORMATION_GROUP, FORMATION, MEMBER, ERA, PERIOD, STAGE, BOUNDARY_TYPE) "
                                  "SELECT 'W1', x, x * 6, 1, 6, 'G' || (x / 50), 'F' || (x / 10), 'M' || (x / 2), "
                                  "'E' || (x / 100), 'P' || (x / 25), 'S' || (x / 5), "
                                  "CASE WHEN x % 3 = 0 THEN 'ero' ELSE 'conf' END FROM c"));
        db.execute(kvbench::Series(10000) + QStringLiteral("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM, QUAL) "
                                                  "SELECT 'W1', 'g', x * 0.3, x % 90, (x * 37) % 360, "
                                                  "(x % 10) / 10.0 FROM c"));
        const char* layers[] = {"('BENCH', 'C1', 'T1', 'TOPS', 32, 1, 'Y', 448, NULL)",
                                "('BENCH', 'C1', 'T1', 'AGE', 33, 2, 'Y', 14336, NULL)",
                                "('BENCH', 'C1', 'T1', 'DIPS', 63, 3, 'Y', NULL, 'g')"};
        for (const char* l : layers)
            db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                      "DISPLAY, BITMASK, DIP_ID) VALUES ") +
                       QLatin1String(l));
        InstallDrillingLayers();
        OpenDocument(240, 10);
        OpenPane();
    }

    int builds() const {
        int n = 0;
        for (const auto& l : pane->m_layers)
            if (const auto* s = dynamic_cast<const CStratUnitView*>(l.get()))
                n += s->Builds();
        return n;
    }
};

DrillingLog& Log() {
    static DrillingLog log;
    return log;
}

void BM_DrillingLayersScroll(benchmark::State& state) {
    DrillingLog& log = Log();
    double top = 0;
    const int before = log.builds();
    for (auto _ : state)
        log.RenderNextPage(top, 3000);
    state.counters["builds"] = log.builds() - before;
}

void BM_DrillingLayersRepaintSamePage(benchmark::State& state) {
    DrillingLog& log = Log();
    log.doc->m_topDepth = 1500;
    log.doc->m_bottomDepth = 1570;
    const int before = log.builds();
    for (auto _ : state)
        log.pane->RenderTo(log.image);
    state.counters["builds"] = log.builds() - before;
}

// Bits every 10 m with their make and type, survey stations every 2 m with
// TVD, in a track one inch wide: most labels are wider than the track.
struct LabelLog : kvbench::BenchLog {
    LabelLog() : BenchLog(QStringLiteral("KVDRILLLABELBENCH"), 96, 800, 1) {
        db.execute(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
        db.execute(kvbench::Series(300) +
                   QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, MAKE, BIT_TYPE, DEPTH_IN, DEPTH_OUT, "
                                  "ROTATING_HOURS, IN_ALIGNMENT, OUT_ALIGNMENT) SELECT 'W1', x + 1, 'Acme', "
                                  "'Tricone', x * 10, x * 10 + 9, 12, 'r', 'r' FROM c"));
        db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')"));
        db.execute(kvbench::Series(1500) +
                   QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                  "TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) SELECT 'W1', "
                                  "'1', x * 2 + 1, x * 1.99 + 1, 7.5, 120, 'r', 'N' FROM c"));
        db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                  "DISPLAY, DIR_SURVEY_ID) VALUES ('BENCH', 'C1', 'T1', 'BITS', 8, 1, 'Y', NULL), "
                                  "('BENCH', 'C1', 'T1', 'SURVEY', 24, 2, 'Y', '1')"));
        InstallDrillingLayers();
        InstallDirSurveyLayer();
        OpenDocument(240, 10);
        OpenPane();
    }
};

void BM_DrillingLabelsScroll(benchmark::State& state) {
    static LabelLog log;
    double top = 0;
    for (auto _ : state)
        log.RenderNextPage(top, 3000);
}

BENCHMARK(BM_DrillingLayersScroll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_DrillingLayersRepaintSamePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_DrillingLabelsScroll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
