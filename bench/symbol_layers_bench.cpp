// Repainting one page of a 3,000 m well that carries 10,000 descriptive
// symbols in six layers (three in the beds of its lithology log, three along
// the well): the median repaint, and a check that a repaint without scrolling
// reads nothing from the database in any layer.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "data/lith_interval_buffer.h"
#include "data/symbol_write_back.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/free_symbols.h"
#include "layers/symbol_layers/install.h"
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

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench_db.h"
#include "bench_log.h"
#include "bench_symbols.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Builds a scratch SQLite well with a pane of symbol layers over it, then times repaints of one
// fixed depth window. The constructor fills the tables, opens the document on the window and hangs
// the layers on the pane. The benchmark paints once untimed, notes the row counts from held(),
// adds a row straight to the database and compares the counts after the timed loop. Every run
// shares one static well, so the added row has to go again before a run ends.
struct SymbolWell {
    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the pane goes before the dictionary and the
    // document, and the document before its host and the database. Keep this order when adding a
    // member that points at another.
    CDynaDatabase db;
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    CDBDictionary dict;
    std::unique_ptr<CPaneView> pane;
    QImage image{240, 800, QImage::Format_RGB32};

    void symbol(const QString& key) { kvbench::AddSymbol(dict, dir, key, kvbench::SquareMetafile(kv::kBlack, 4)); }

    SymbolWell() {
        kvbench::OpenScratchSqlite(db, dir, "KVSYMBOLWELL");
        kv::profile().writeString("General", "Home Directory", dir.path());
        kvbench::CreateTable<CLithLogSet>(db);
        kvbench::CreateTable<CWellSet>(db);
        kvbench::CreateTable<CWellCoreSet>(db);
        kvbench::CreateLithologyTables(db);
        // One transaction holds all the inserts. Outside it SQLite would commit each of the more
        // than 8,000 statements on its own, and set-up would be far slower.
        db.BeginTrans();
        // 1,000 beds of 3 m: five structure, fracture and accessory
        // occurrences each (5,000), and 5,000 rows along the well.
        for (int i = 0; i < 1000; ++i) {
            const double t = i * 3.0, b = t + 3.0;
            kvbench::InsertWholeBed(db, t, b);
            // Binds in the order of the question marks: depths, category, type, then the x and y
            // lists. The lambda takes t and b by reference, so it is valid only within this pass
            // of the loop.
            auto entry = [&](const char* cat, const char* obj, const QString& xs, const QString& ys) {
                db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                           "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, "
                           "DISPLAY_Y, IS_GENERIC) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', ?, ?, 0, 1, ?, "
                           "?, 'N')",
                           {t, b, QString::fromLatin1(cat), QString::fromLatin1(obj), xs, ys});
            };
            // The lists separate occurrences by a space, and the x and y lists must have equally
            // many. Bed 0 gets y1 "0.20,1.00" and y2 "1.50,2.50", so the three entries hold 2 + 2
            // + 1 = 5 occurrences.
            const QString y1 = QStringLiteral("%1,%2").arg(t + 0.2, 0, 'f', 2).arg(t + 1.0, 0, 'f', 2);
            const QString y2 = QStringLiteral("%1,%2").arg(t + 1.5, 0, 'f', 2).arg(t + 2.5, 0, 'f', 2);
            entry("cra", "trof xlam", "0.00|3.00 0.21|1.00", y1 + ' ' + y2);
            entry("fra_", "op", "0.42|2.00 0.63|4.00", y1 + ' ' + y2);
            entry("rkc_", "glauc", "0.83|1.00", y1);
            for (int k = 0; k < 5; ++k) {
                // Rows start 0.6 apart and are 0.5 long, so the last of a bed runs from t + 2.4 to
                // t + 2.9 and none crosses into the next bed.
                const double top = t + k * 0.6;
                const char* cats[][2] = {{"bed", "xbed"}, {"op", "fractures"}, {"pyr", "rkc"}};
                const auto& c = cats[k % 3];
                db.execute("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, "
                           "CATEGORY, ABUNDANCE, BED_RESTRICTED) VALUES ('W1', ?, ?, ?, ?, ?, ?, ?, 'n')",
                           {top, top + 0.5, 1.04 + 0.21 * (k % 4), QString::fromLatin1(c[0]), QString::fromLatin1(c[0]),
                            QString::fromLatin1(c[1]), k % 5});
            }
        }
        db.CommitTrans();
        for (const char* key : {"trof xlam", "op fractures", "glauc rkc", "bed xbed", "pyr rkc"})
            symbol(QString::fromLatin1(key));

        InstallSymbolLayers();
        doc = std::make_unique<CKelvaneDoc>(host);
        // The window ends at 1500 + (800 - 96) / 10 = 1570.4, so about 23 of the 1,000 beds are on
        // the page.
        kvbench::SetUpLog(*doc, &db, 1500, 1500 + (image.height() - 96) / 10.0);
        // Six layers: three in the beds, three along the well.
        const int types[] = {29, 55, 36, 34, 54, 37};
        // The first type creates the pane and the others join it, so the order of types is also
        // the order of m_layers.
        for (int type : types) {
            CLogLayerSet row;
            row.m_ID = QStringLiteral("L%1").arg(type);
            row.m_DISPLAY = QStringLiteral("Y");
            if (!pane)
                pane = kvbench::MakeLayerPane(*doc, type, row, image.width(), image.height(), &dict);
            else
                kvbench::AddPaneLayer(*pane, *doc, type, row, &dict);
        }
        pane->m_pActiveLayer = pane->m_layers.front().get();
    }

    // Row counts of every layer's buffer.
    std::vector<int> held() const {
        std::vector<int> n;
        for (const auto& l : pane->m_layers) {
            if (auto* b = dynamic_cast<kv::symlayers::CBRSymbolViewParent*>(l.get()))
                n.push_back(b->m_pBuffer ? b->m_pBuffer->GetCount() : -1);
            else if (auto* fr = dynamic_cast<kv::symlayers::CNBRParentSymbolView*>(l.get()))
                n.push_back(fr->m_pSymbols ? fr->m_pSymbols->GetCount() : -1);
        }
        return n;
    }
};

SymbolWell& well() {
    // Built on the first call, before the timed loop, and then kept for the other repetitions.
    static SymbolWell w;
    return w;
}

void BM_SymbolLayersRepaint(benchmark::State& state) {
    SymbolWell& w = well();
    w.pane->RenderTo(w.image); // the first paint loads the window
    // Taken after the first paint, because before it the buffers need not hold the window's rows
    // yet.
    const std::vector<int> before = w.held();
    // Rows added behind the buffers' back would show after any read.
    w.db.execute("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, CATEGORY, "
                 "ABUNDANCE, BED_RESTRICTED) VALUES ('W1', 1510, 1511, 0, 'op', 'op', 'fractures', 1, 'n')");
    for (auto _ : state) {
        w.pane->RenderTo(w.image);
        benchmark::DoNotOptimize(w.image.constBits());
    }
    const bool noReads = w.held() == before;
    // Seeded rows have POS_X of 1.04 or more, so this removes the added row alone. Left in place,
    // it would be loaded or counted by later runs on the same well.
    w.db.execute("DELETE FROM KV_NBR_SYMBOL WHERE TOP_DEPTH = 1510 AND POS_X = 0");
    state.counters["db_reads_without_scroll"] = noReads ? 0 : 1;
    if (!noReads)
        state.SkipWithError("a repaint without scrolling read the database");
    state.SetLabel("one page of 3,000 m, 10,000 symbols in six layers");
}
BENCHMARK(BM_SymbolLayersRepaint)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunOffscreen(argc, argv);
}
