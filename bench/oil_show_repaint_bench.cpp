// Repainting an oil show layer over 2,000 beds, each with a whole-bed show
// and ten sub-interval shows: the median repaint of one page, and the number
// of buffer loads the repaints made without scrolling (expected 0).
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/oilshow/install.h"
#include "layers/oilshow/oil_show_rules.h"
#include "layers/oilshow/oil_show_view.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "platform/wmf.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "schema/log_sets.h"
#include "schema/well_sets.h"
#include "schema/project_sets.h"
#include "symbols/symbol.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "bench_db.h"
#include "bench_log.h"
#include "bench_symbols.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The pane is declared after the document and the dictionary it uses, so it is destroyed before
// them; the temporary directory, declared first, goes last.
struct ShowLog {
    QTemporaryDir dir;
    CDynaDatabase db;
    kvbench::BenchHost host{&db};
    std::unique_ptr<CKelvaneDoc> doc;
    CDBDictionary dict;
    std::unique_ptr<CPaneView> pane;
    // Points into the pane's first layer, which the pane owns. It is null if that layer is of
    // another class.
    COilShowView* view = nullptr;
    QImage image{200, 800, QImage::Format_RGB32};

    ShowLog() {
        kvbench::OpenScratchSqlite(db, dir, "KVOILSHOW");
        kv::profile().writeString("General", "Home Directory", dir.path());
        kvbench::CreateTable<CLithLogSet>(db);
        kvbench::CreateTable<CWellSet>(db);
        kvbench::CreateTable<CWellCoreSet>(db);
        kvbench::CreateLithologyTables(db);
        db.BeginTrans();
        for (int i = 0; i < 2000; ++i) {
            // Beds of 5 m from 0 to 10000, with 11 shows each, so the table gets 22,000 rows.
            const double t = i * 5.0, b = t + 5.0;
            kvbench::InsertWholeBed(db, t, b);
            // Writes one show of the current bed. st and sb are the show's own range, while the
            // bed's t and b are captured by reference and form the key, so the lambda is usable
            // just within this pass.
            auto show = [&](double st, double sb, const char* stain, double pct) {
                db.execute("INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                           "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM) VALUES ('W1', "
                           "'GEOLOGIST', ?, ?, 'ss', 'whole bed', ?, ?, ?, ?)",
                           {t, b, st, sb, QString::fromLatin1(stain), pct});
            };
            // A whole-bed show is one whose sub-interval equals the bed.
            show(t, b, "live", 40);
            // Shows of 0.25 m every 0.5 m. In the bed at 1000 they are 1000.00 to 1000.25, 1000.50
            // to 1000.75 and so on to 1004.75. Live stain (0 to 80) alternates with fluorescence
            // (10 to 90).
            for (int k = 0; k < 10; ++k)
                show(t + k * 0.5, t + k * 0.5 + 0.25, k % 2 ? "fluorescence" : "live", k * 10.0);
        }
        db.CommitTrans();
        const kv::ColorRef colours[7] = {kv::RGB(0, 0, 255),   kv::RGB(0, 160, 0),   kv::RGB(128, 0, 128),
                                         kv::RGB(0, 128, 128), kv::RGB(200, 200, 0), kv::RGB(255, 128, 0),
                                         kv::RGB(90, 60, 30)};
        // Colours and show classes are paired by index, so kAllClasses needs at least these seven
        // entries.
        for (int i = 0; i < 7; ++i) {
            const QString key = kv::oilshow::ShowSymbolKey(kv::oilshow::kAllClasses[i]);
            kvbench::AddSymbol(dict, dir, key, kvbench::SquareMetafile(colours[i]));
        }
        // Must come before MakeLayerPane asks for layer type 17.
        InstallOilShowLayers();
        doc = std::make_unique<CKelvaneDoc>(host);
        // The page is (800 - 96) / 10 = 70.4 m, from 1000 to 1070.4, well inside the filled beds.
        kvbench::SetUpLog(*doc, &db, 1000, 1000 + (image.height() - 96) / 10.0);
        CLogLayerSet row;
        row.m_ID = QStringLiteral("L");
        row.m_DISPLAY = QStringLiteral("Y");
        row.m_LITH_LOG_ID = QStringLiteral("GEOLOGIST");
        row.m_DISPLAY_FORMAT.SetValue(2);
        pane = kvbench::MakeLayerPane(*doc, 17, row, image.width(), image.height(), &dict);
        CLayerView* v = pane->m_layers.front().get();
        view = dynamic_cast<COilShowView*>(v);
    }
};

ShowLog& showLog() {
    static ShowLog log;
    return log;
}

void BM_OilShowRepaint(benchmark::State& state) {
    ShowLog& log = showLog();
    log.pane->RenderTo(log.image); // the first paint loads the window
    // The buffer's load number before the timed repaints; -1 stands for no view or no buffer.
    const int serial = log.view && log.view->m_pBuffer ? log.view->m_pBuffer->m_nLoadSerial : -1;
    for (auto _ : state) {
        log.pane->RenderTo(log.image);
        benchmark::DoNotOptimize(log.image.constBits());
    }
    const int after = log.view && log.view->m_pBuffer ? log.view->m_pBuffer->m_nLoadSerial : -1;
    // Loads over all the passes together, not per repaint. If the view or buffer is absent both
    // before and after, this is 0 as well, so read it together with the painted count.
    state.counters["loads"] = double(after - serial);
    int painted = 0; // what the page shows: coloured pixels, so that an empty layer is seen
    // Saturation runs from 0 to 255 and is 0 for white, black and grey, so plain lines and text do
    // not count. All seven symbol colours lie above 100; the brown 90, 60, 30 comes to about 170.
    // The count is done after the loop and is not timed.
    for (int y = 0; y < log.image.height(); ++y)
        for (int x = 0; x < log.image.width(); ++x)
            painted += QColor(log.image.pixel(x, y)).saturation() > 100 ? 1 : 0;
    state.counters["painted"] = painted;
    state.SetLabel("one page of 70 m, 2,000 beds with a whole-bed and ten sub-interval shows each");
}
BENCHMARK(BM_OilShowRepaint)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunOffscreen(argc, argv);
}
