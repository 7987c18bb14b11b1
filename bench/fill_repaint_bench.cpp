// Repainting one window of 2,000 fills of a generic-category layer: with the
// forced reload of the group's rows at every paint (the layer's default, so
// that fills written by another layer's dialog show at once) and without it.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/install.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "schema/generic_sets.h"
#include "schema/lithology_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QImage>
#include <QTemporaryDir>

#include "bench_db.h"

#include "bench_log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times painting the same fills through two panes that differ only in whether their layer rereads
// its rows. The constructor seeds a scratch SQLite database, sets up one document over it and then
// makes both panes on that document. Both benchmarks take their pane from the single shared
// instance and draw into its one image. Member order matters: the image exists before the
// constructor body asks for its size, and on destruction the panes go before the document, and the
// database before its directory.
struct FillLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    CDBDictionary dict;
    std::unique_ptr<CPaneView> forced, cached;
    QImage image{200, 1096, QImage::Format_RGB32};


    FillLog() {
        kvbench::OpenScratchSqlite(db, dir, "KVFILLS");
        kvbench::CreateTable<CLithLogSet>(db);
        kvbench::CreateTable<CWellSet>(db);
        kvbench::CreateLithologyTables(db);
        kvbench::CreateTable<CGenericGroupSet>(db);
        kvbench::CreateTable<CFillTypesSet>(db);
        kvbench::CreateTable<CLogLayerSet>(db);
        // One transaction holds all the seed rows, so SQLite does not commit after each insert.
        db.BeginTrans();
        db.execute("INSERT INTO KV_GENERIC_CATEGORY_GROUP (UWI, ID) VALUES ('W1', 'G1')");
        const char* fills[] = {"SS", "LS", "SH", "DOL"};
        const char* patterns[] = {"", "HS_CROSS", "", "HS_FDIAGONAL"};
        const char* gradients[] = {"n", "n", "y", "n"};
        // The three arrays are read by the same index, so they must stay equally long; the red
        // part runs 0, 40, 80, 120.
        for (int k = 0; k < 4; ++k)
            db.execute("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, BG_COLOR_GREEN, "
                       "BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, PATTERN, GRADIENT) "
                       "VALUES ('G1', ?, 'Long', ?, 120, 60, 0, 0, 0, ?, ?)",
                       {QString::fromLatin1(fills[k]), 40 * k, QString::fromLatin1(patterns[k]),
                        QString::fromLatin1(gradients[k])});
        // 2,000 fills of 0.05 m in the 100 m window.
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, DISPLAY_FILL, "
                       "DISPLAY_TEXT) VALUES ('W1', 'G1', ?, ?, ?, 'y', 'n')",
                       {QString::fromLatin1(fills[i % 4]) + QStringLiteral("   []"), i * 0.05, (i + 1) * 0.05});
        db.CommitTrans();
        InstallFillLayers();
        doc = std::make_unique<CKelvaneDoc>(host);
        kvbench::SetUpLog(*doc, &db, 0, 100);
        forced = makePane(true);
        cached = makePane(false);
    }
    std::unique_ptr<CPaneView> makePane(bool force) {
        CLogLayerSet row;
        row.m_ID = QStringLiteral("L");
        row.m_OBJ_TYPE.SetValue(47);
        row.m_DISPLAY = QStringLiteral("Y");
        row.m_LITHO_FACIES_ID = QStringLiteral("G1");
        auto pane = kvbench::MakeLayerPane(*doc, 47, row, image.width(), image.height(), &dict);
        // The cast is unchecked: it relies on type 47 giving an active layer that is a
        // CGenericCategoryView.
        static_cast<CGenericCategoryView*>(pane->m_pActiveLayer)->m_bForceReload = force;
        return pane;
    }
};

FillLog& fillLog() {
    // Built on the first call, which comes while a benchmark evaluates its pane argument, so the
    // seeding stays outside the timed loop.
    static FillLog log;
    return log;
}

void repaint(benchmark::State& state, CPaneView& pane) {
    FillLog& log = fillLog();
    for (auto _ : state) {
        pane.RenderTo(log.image);
        // constBits reads the pixels without detaching the image, so no copy is added to the
        // timing.
        benchmark::DoNotOptimize(log.image.constBits());
    }
    // The factor is the number of seeded fills and must change with it; 10 iterations count as
    // 20,000 items.
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_FillWindowForcedReload(benchmark::State& state) {
    repaint(state, *fillLog().forced);
    state.SetLabel("2,000 fills, the group's rows read again at every paint");
}
void BM_FillWindowCached(benchmark::State& state) {
    repaint(state, *fillLog().cached);
    state.SetLabel("2,000 fills, the rows the buffer holds");
}
// Both registrations use the same unit and repetitions, so their aggregates can be compared
// directly.
BENCHMARK(BM_FillWindowForcedReload)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FillWindowCached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunOffscreen(argc, argv);
}
