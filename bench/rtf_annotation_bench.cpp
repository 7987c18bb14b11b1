// One page of 200 rich-text annotation boxes (1:240, 800 pixels of depth):
// the first paint reads the rows, parses, lays out and draws every box; a
// repaint copies the boxes kept from it. The repaint should take at most half
// the first paint's time.
#include "annotations/rich_edit_ctrl.h"
#include "app/kelvane_doc.h"
#include "bench_db.h"
#include "bench_log.h"
#include "layers/rtf_annotation/install.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "data/annotation_write_back.h"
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

// Times the first paint and the repaint of a page of rich-text boxes. RtfLog fills the scratch
// database, opens the pane and paints once, and both benchmarks share that one log. They differ in
// what happens before a paint: the first-paint run empties the render cache and reloads the rows
// in the timed loop, while the repaint run leaves both alone.
constexpr int kBoxes = 200;

struct RtfLog : kvbench::BenchLog {
    RtfLog() : BenchLog(QStringLiteral("KVRTFBENCH"), 400, 896, 4) {
        // 200 boxes over the 80 m page, each with a few formatted paragraphs.
        const QString text = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}"
            "\\pard\\f0\\fs16\\b Sandstone NNN:\\b0  light grey, fine to medium grained, well sorted, "
            "calcareous cement, \\cf1 good visible porosity\\cf0\\par\\pard\\qc\\i trace glauconite\\i0\\par}");
        // x runs from 0 to 199 and alternates between two columns, at 0.1 and 2.0, moving down 0.4
        // a box. For x = 3 the box has ID 4, X 2.0 and Y 1.2; the last starts at 79.6, still
        // inside the 80 m page. NNN is replaced by x, so no two texts are the same.
        db.execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                  "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, "
                                  "TEXT_RIGHT, TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) SELECT 'W1', 'G', x + 1, REPLACE(?, 'NNN', x), "
                                  "0.1 + (x % 2) * 1.9, x * 0.4, 1.8, 0.4, 'Y', 'Y' FROM c")
                       .arg(kBoxes - 1),
                   {text});
        db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                  "DISPLAY, ANNOTATION_GROUP_ID) VALUES ('BENCH', 'C1', 'T1', 'RTF', 3, 1, 'Y', 'G')"));
        InstallRtfAnnotationLayers();
        OpenDocument(240, 10);
        // The depth window is set before the pane is opened and painted, and matches the 0 to 80
        // that the first-paint benchmark reloads.
        doc->m_topDepth = 0;
        doc->m_bottomDepth = 80;
        OpenPane();
        pane->RenderTo(image); // the rows are loaded before timing
    }
};

RtfLog& Log() {
    static RtfLog log;
    return log;
}

void BM_RtfAnnotationFirstPaint(benchmark::State& state) {
    RtfLog& log = Log();
    for (auto _ : state) {
        // Clearing and reloading are inside the timed loop on purpose: without them, iterations
        // after the first would find the boxes already rendered.
        kv::annotations::ClearRenderCache();
        // The cast picks out the annotation views; a layer of another kind is skipped.
        for (auto& layer : log.pane->m_layers)
            if (auto* v = dynamic_cast<CExtRichEditView*>(layer.get()))
                v->Buffer()->LoadWindow(0, 80, true, true);
        log.pane->RenderTo(log.image);
    }
    state.counters["documents"] = kv::annotations::RenderCacheSize();
}

void BM_RtfAnnotationRepaint(benchmark::State& state) {
    RtfLog& log = Log();
    // An untimed paint first, so the cache is filled whichever benchmark ran before.
    log.pane->RenderTo(log.image);
    for (auto _ : state)
        log.pane->RenderTo(log.image);
}

BENCHMARK(BM_RtfAnnotationFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfAnnotationRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Keeps a platform chosen by the user, and must run before QApplication is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
