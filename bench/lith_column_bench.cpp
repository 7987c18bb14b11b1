// Scrolling a 3,000 m lithology column of 1,000 beds, each with three
// accessories and a base contact, page by page: the median repaint of the
// lithology layer beside the stand-in layer of a type without its class.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "layers/lithology/install.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "platform/db_ddl.h"
#include "platform/profile.h"
#include "platform/wmf.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"
#include "symbols/symbol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_db.h"

#include "bench_log.h"
#include "bench_symbols.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct ColumnLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    CDBDictionary dict;
    std::unique_ptr<CPaneView> lith, stand;
    // The panes take their size from this image, and scroll() works out the page length from its
    // height.
    QImage image{200, 800, QImage::Format_RGB32};

    void symbol(const QString& key, kv::ColorRef c, int stripe) {
        kvbench::AddSymbol(dict, dir, key, kvbench::SquareMetafile(c, stripe));
    }

    // The order matters: tables and beds first, then symbols, then the layer types, then the
    // document, and the panes last, because makePane uses the document, the dictionary and the
    // image.
    ColumnLog() {
        kvbench::OpenScratchSqlite(db, dir, "KVLITHCOLUMN");
        // Points the home directory setting at the scratch directory before the document and the
        // layers exist.
        kv::profile().writeString("General", "Home Directory", dir.path());
        kvbench::CreateTable<CLithLogSet>(db);
        kvbench::CreateTable<CWellSet>(db);
        kvbench::CreateTable<CWellCoreSet>(db);
        kvbench::CreateLithologyTables(db);
        db.BeginTrans();
        const char* rocks[] = {"ss", "ls", "sh"};
        // Bed i runs from 3i to 3i + 3 metres, so bed 0 is 0 to 3 and bed 999 ends at 3000, the
        // depth where scroll() starts again. The accessory rows repeat the bed's top, base, rock
        // and bedding type, which tie them to it.
        for (int i = 0; i < 1000; ++i) {
            const double t = i * 3.0, b = t + 3.0;
            const QString rock = QString::fromLatin1(rocks[i % 3]);
            kvbench::InsertWholeBed(db, t, b, rock, QStringLiteral("Sharp"));
            for (const char* acc : {"pyr", "glauc", "mica"})
                db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                           "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, IS_GENERIC) "
                           "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', 'accessory', ?, 10, 1, 'N')",
                           {t, b, rock, QString::fromLatin1(acc)});
        }
        db.CommitTrans();
        // The keys are a name followed by its kind, "rock" or "accessory". The beds store plain
        // "sh", while the shale symbol is filed under "sh m gy rock".
        symbol("ss rock", kv::RGB(230, 200, 90), 3);
        symbol("ls rock", kv::RGB(120, 160, 230), 2);
        symbol("sh m gy rock", kv::RGB(110, 110, 110), 4);
        for (const char* acc : {"pyr accessory", "glauc accessory", "mica accessory"})
            symbol(QString::fromLatin1(acc), kv::kBlack, 8);

        // Done before makePane(12) asks the layer factory for that type.
        kv::lithology::InstallLithologyLayers();
        doc = std::make_unique<CKelvaneDoc>(host);
        // The window given here is empty; scroll() sets the real top and bottom before each
        // repaint.
        kvbench::SetUpLog(*doc, &db, 0, 0);
        doc->m_showBeddingLines = true;
        doc->m_showAccessories = true;
        lith = makePane(12);
        stand = makePane(0); // the stand-in view type 12 had before its class
    }
    std::unique_ptr<CPaneView> makePane(int type) {
        auto pane = std::make_unique<CPaneView>();
        pane->resize(image.width(), image.height());
        pane->SetLogDocument(doc.get());
        pane->m_pTrack->m_ID = QStringLiteral("T%1").arg(type);
        pane->m_bShowWarnings = false;
        CLogLayerSet row;
        row.m_ID = QStringLiteral("L%1").arg(type);
        row.m_DISPLAY = QStringLiteral("Y");
        row.m_DISPLAY_FORMAT.SetValue(2);
        CLayerView* v = type ? kv::logview::CreateLayerView(type, pane.get(), doc.get(), row)
                             : new CUnbuiltLayerView(pane.get(), doc.get(), row, QStringLiteral("CLithologyView"));
        v->m_pTrack = pane->m_pTrack.get();
        v->m_pDictionary = &dict;
        // The pane's layer list takes over the raw pointer; the active layer set next is a plain
        // pointer to the same view.
        pane->m_layers.emplace_back(v);
        pane->m_pActiveLayer = v;
        return pane;
    }
};

ColumnLog& columnLog() {
    static ColumnLog log;
    return log;
}

// Draws one page per pass and moves down by exactly one page, so neighbouring pages do not
// overlap. The window lives in the shared document, so whichever pane is passed in is drawn at the
// depths set here.
void scroll(benchmark::State& state, CPaneView& pane) {
    ColumnLog& log = columnLog();
    // 96 of the image's pixels are not counted as depth. At 10 pixels per unit, for example, a
    // page would be (800 - 96) / 10 = 70.4 m and the column would take 43 pages before top, then
    // 3027.2, goes back to 0.
    const double page = (log.image.height() - 96) / log.doc->m_pixelsPerUnit;
    double top = 0;
    for (auto _ : state) {
        log.doc->m_topDepth = top;
        log.doc->m_bottomDepth = top + page;
        pane.RenderTo(log.image);
        // Makes the compiler treat the pixels as used, so the drawing is not dropped as having no
        // effect.
        benchmark::DoNotOptimize(log.image.constBits());
        top += page;
        if (top >= 3000)
            top = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LithologyColumnScroll(benchmark::State& state) {
    scroll(state, *columnLog().lith);
    state.SetLabel("one page, 1,000 beds with 3 accessories and a contact each");
}
void BM_StandInLayerScroll(benchmark::State& state) {
    scroll(state, *columnLog().stand);
    state.SetLabel("one page, the stand-in layer");
}
// Seven repetitions with the aggregates alone in the report; the median among them is the figure
// to compare between the two layers.
BENCHMARK(BM_LithologyColumnScroll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StandInLayerScroll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when it is constructed. The
    // last argument 0 leaves a value already in the environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
