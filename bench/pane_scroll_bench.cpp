// Scrolling a 3,000 m log of five tracks page by page: every step moves the
// depth window one page down and repaints the five track panes. Reports the
// time per repaint of the whole log width (median over the repetitions).
#include "app/kelvane_doc.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Builds one document and five panes in memory, then times how long the panes take to paint
// successive depth pages. The constructor fills in the settings by hand, and BM_ScrollByPages
// moves the document's depth window and has the panes render into one shared image. The panes keep
// a plain pointer to the document, so the member order matters: members are destroyed in reverse,
// which takes the panes down before the document and the document before its host.
struct ScrollLog {
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    std::vector<std::unique_ptr<CPaneView>> panes;
    QImage image{200, 800, QImage::Format_RGB32};

    ScrollLog() {
        doc = std::make_unique<CKelvaneDoc>(host);
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        c.m_Y_GRID_TYPE = QStringLiteral("Linear");
        c.m_Y_GRID_INC.SetText(QStringLiteral("1"));
        c.m_Y_GRID_MINOR.SetText(QStringLiteral("5"));
        c.m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
        c.m_GRID_INC_L_WIDTH.SetText(QStringLiteral("1"));
        c.m_GRID_MINOR_L_WIDTH.SetText(QStringLiteral("1"));
        c.m_GRID_MAJOR_L_WIDTH.SetText(QStringLiteral("1"));
        doc->m_pProjectSet->m_ID = QStringLiteral("BENCH");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_units = QStringLiteral("M");
        doc->m_logScale = 200;
        doc->m_pixelsPerUnit = 10;
        doc->m_accuracyStep = 1;
        doc->m_isVertical = true;
        for (int t = 0; t < 5; ++t) {
            auto pane = std::make_unique<CPaneView>();
            pane->resize(image.width(), image.height());
            pane->SetLogDocument(doc.get());
            pane->m_pTrack->m_ID = QStringLiteral("T%1").arg(t);
            pane->m_pTrack->m_HEADER_LINE_1 = QStringLiteral("Track %1").arg(t);
            pane->m_bShowWarnings = false;
            for (int l = 0; l < 3; ++l) {
                CLogLayerSet row;
                row.m_ID = QStringLiteral("L%1%2").arg(t).arg(l);
                row.m_DISPLAY = QStringLiteral("Y");
                row.m_X_GRID_TYPE = l == 0 ? QStringLiteral("Linear") : QStringLiteral("Log10");
                row.m_X_INC_CYCLE.SetText(QStringLiteral("10"));
                row.m_X_GRID_CYCLE.SetText(QStringLiteral("3"));
                row.m_X_GRID_DISPLAY = QStringLiteral("Y");
                row.m_Y_GRID_DISPLAY = QStringLiteral("Y");
                // One layer of the fifteen, the first of track T0, gets type 4; the other fourteen
                // get type 12.
                const int type = (t == 0 && l == 0) ? 4 : 12;
                CLayerView* v = kv::logview::CreateLayerView(type, pane.get(), doc.get(), row);
                v->m_pTrack = pane->m_pTrack.get();
                // The factory returns a plain pointer and the pane's list takes ownership of it
                // here, so nothing else may delete the view.
                pane->m_layers.emplace_back(v);
            }
            pane->m_pActiveLayer = pane->m_layers.front().get();
            panes.push_back(std::move(pane));
        }
    }
};

void BM_ScrollByPages(benchmark::State& state) {
    // Static, so the setup runs once, before the first timed loop, and the repetitions share the
    // same panes.
    static ScrollLog log;
    // The image is 800 rows high, which leaves 704 for depth: about 70 m at 10 pixels per unit.
    // The window therefore passes 3,000 m after 43 steps and goes back to the top.
    const double page = (log.image.height() - 96) / log.doc->m_pixelsPerUnit;
    double top = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        // The panes paint over one another in the same 200-pixel image, so an iteration costs five
        // pane paints but needs one buffer.
        for (auto& pane : log.panes)
            pane->RenderTo(log.image);
        benchmark::DoNotOptimize(log.image.constBits());
        top += page;
        if (top >= 3000)
            top = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("one page, five panes");
}
BENCHMARK(BM_ScrollByPages)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment. This has to come before
    // QApplication, which picks the platform plugin when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
