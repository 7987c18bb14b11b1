// Scrolling a 3,000 m log page by page with one track of four texture and
// category layers (grain size, carbonate texture, porosity grade, rounding)
// over 1,000 beds, each with an entire-interval row and a sub-interval row
// per layer: the median repaint of the track.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "layers/texture/category_views.h"
#include "layers/texture/grain_size_view.h"
#include "layers/texture/install.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "platform/db_ddl.h"
#include "platform/profile.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_db.h"

#include "bench_log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Seeds a scratch SQLite log, builds one pane with its layers by hand, and times a repaint for
// each page while the depth window moves down the log. The constructor writes the rows, installs
// the layer types and only then creates the views. The benchmark sets both window depths on the
// document before it renders, and afterwards reads from the views what the last page held. The log
// is a static object shared by the repetitions, while each run starts again at depth 0.
struct TextureLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    CDBDictionary dict;
    std::unique_ptr<CPaneView> pane;
    QImage image{400, 800, QImage::Format_RGB32};


    TextureLog() {
        kvbench::OpenScratchSqlite(db, dir, "KVTEXTURE");
        kvbench::CreateTable<CLithLogSet>(db);
        kvbench::CreateTable<CWellSet>(db);
        kvbench::CreateTable<CWellCoreSet>(db);
        kvbench::CreateLithologyTables(db);
        kvbench::CreateTable<CLogTrackSet>(db);
        db.BeginTrans();
        const char* sizes[] = {"f snd", "m snd", "c snd", "vc snd"};
        const char* textures[] = {"mdst", "wkest", "pkst", "grst"};
        const char* rounds[] = {"ang", "sbang", "rdd", "w rdd"};
        // Each bed is 3 m thick with its sub-interval in the middle metre: bed 2 runs from 6 to 9
        // and its sub-interval from 7 to 8.
        for (int i = 0; i < 1000; ++i) {
            const double t = i * 3.0, b = t + 3.0, st = t + 1.0, sb = t + 2.0;
            // A template for four tables: %1 is the table, %2 its extra columns and %3 their
            // values. The first four bound values are the bed and sub-interval depths, and the
            // extra ones follow in the order of the question marks in %3, so %2 and %3 must be
            // changed together.
            const QString key = QStringLiteral("INSERT INTO %1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                                               "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, %2) VALUES ('W1', "
                                               "'GEOLOGIST', ?, ?, 'ss', 'whole bed', ?, ?, %3)");
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', "
                       "'GEOLOGIST', ?, ?)",
                       {t, b});
            db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                       "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', "
                       "100, 1)",
                       {t, b});
            // Pass 0 writes the entire-interval row, whose sub depths equal the bed's, and pass 1
            // the sub-interval row. The shift by k gives the two rows different values: bed 2 is
            // "c snd" as a whole and "vc snd" in its sub-interval.
            for (int k = 0; k < 2; ++k) {
                const double a = k ? st : t, z = k ? sb : b;
                const QString size = QString::fromLatin1(sizes[(i + k) % 4]);
                db.execute(key.arg("KV_LITH_GRAIN_SIZE", "SIZE_FROM, SCALE_SOURCE, COARSENING_SEQ, PREFIX_CMT",
                                   "?, 'wentworth', ?, 'n'"),
                           {t, b, a, z, size, k ? QStringLiteral("F") : QString()});
                db.execute(key.arg("KV_LITH_CARB_TEXTURE", "SIZE_FROM, COARSENING_SEQ, MATRIX", "?, ?, 'n'"),
                           {t, b, a, z, QString::fromLatin1(textures[(i + k) % 4]), k ? QStringLiteral("C") : QString()});
                // The totals stay within 5 to 34, inside a scale of 0 to 50. Bed 2 gets 5 + 14 %
                // 30 = 19 and its sub-interval 5 + 25 % 30 = 30.
                db.execute(key.arg("KV_LITH_CATEGORY_SUBINTERVAL_1", "CATEGORY, TOTAL_FROM", "'por', ?"),
                           {t, b, a, z, double(5 + (i * 7 + k * 11) % 30)});
                db.execute(key.arg("KV_LITH_CATEGORY_SUBINTERVAL_2", "CATEGORY, OBJ_TYPE", "'rnd', ?"),
                           {t, b, a, z, QString::fromLatin1(rounds[(i + k) % 4])});
            }
        }
        db.CommitTrans();

        kv::texture::InstallTextureLayers();
        doc = std::make_unique<CKelvaneDoc>(host);
        // The depth window starts out empty, since the benchmark sets a new one before each
        // repaint.
        kvbench::SetUpLog(*doc, &db, 0, 0);
        pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->m_pTrack->m_ID = QStringLiteral("TEXTURE");
        pane->m_bShowWarnings = false;
        // The object type of a layer, with the values at the left and right ends of its x scale.
        struct Layer {
            int type;
            double left, right;
        };
        for (const Layer& l : {Layer{13, 0, 2}, Layer{39, 0, 10}, Layer{14, 0, 50}, Layer{18, 0, 1}}) {
            CLogLayerSet row;
            row.m_ID = QStringLiteral("L%1").arg(l.type);
            row.m_DISPLAY = QStringLiteral("Y");
            row.m_LITH_LOG_ID = QStringLiteral("GEOLOGIST");
            row.m_X_GRID_TYPE = QStringLiteral("Linear");
            row.m_X_GRID_LEFT_SCALE.SetValue(l.left);
            row.m_X_GRID_RIGHT_SCALE.SetValue(l.right);
            CLayerView* v = kv::logview::CreateLayerView(l.type, pane.get(), doc.get(), row);
            v->m_pTrack = pane->m_pTrack.get();
            v->m_pDictionary = &dict;
            // The pane owns the view from here on; v stays usable as a plain pointer for the next
            // line. The last layer created ends up as the active one.
            pane->m_layers.emplace_back(v);
            pane->m_pActiveLayer = v;
        }
    }
};

TextureLog& textureLog() {
    // Built on the first call, which comes from a running benchmark and so after main has made the
    // QApplication.
    static TextureLog log;
    return log;
}

void BM_TextureTrackScroll(benchmark::State& state) {
    TextureLog& log = textureLog();
    // Depth units on one page. At 10 pixels to the unit, for example, (800 - 96) / 10 gives 70.4.
    const double page = (log.image.height() - 96) / log.doc->m_pixelsPerUnit;
    double top = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        log.pane->RenderTo(log.image);
        benchmark::DoNotOptimize(log.image.constBits());
        top += page;
        // The wrap tests the top alone, so the last page may reach past the end of the log. With
        // pages of 70.4 it starts at 2956.8 and ends at 3027.2.
        if (top >= 3000)
            top = 0;
    }
    // One iteration is one page, so the item rate reads as pages per second.
    state.SetItemsProcessed(state.iterations());
    // What the last page showed, so that an empty track cannot pass for a fast one.
    size_t pieces = 0;
    // The two view classes keep their drawn parts in different members, hence the two casts. The
    // sum covers only the page painted last, not the whole scroll.
    for (auto& l : log.pane->m_layers) {
        if (auto* g = dynamic_cast<CGrainSizeView*>(l.get()))
            pieces += g->m_pieces.size();
        if (auto* c = dynamic_cast<CCategoryLayerView*>(l.get()))
            pieces += c->m_spans.size();
    }
    state.counters["pieces"] = double(pieces);
    state.SetLabel("one page, 4 texture layers, 1,000 beds with an entire and a sub-interval row each");
}
BENCHMARK(BM_TextureTrackScroll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform that is already set. This has to come before the
    // QApplication, which picks its platform when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
