// Collecting the printed legend of a 3,000 m well with 5,000 description rows
// (2,500 beds of ten rocks, 2,500 bed categories of twenty accessories and
// nodules, contacts at every bed): the time of one Collect over the whole
// well and the statements it runs. Repeated symbols are answered from the
// collected keys, so the count does not grow with the rows.
#include "layers/legend/symbol_collection.h"
#include "schema/dictionary_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/percent_lith_sets.h"

#include <QCoreApplication>

#include "bench_db.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The members are destroyed in reverse order, so the database object goes before the temporary
// directory that holds its files. Keep dir declared first.
struct LegendWell {
    QTemporaryDir dir;
    CDynaDatabase db;
    // Left empty by this bench and handed to each collector by address, so it has to outlive them.
    QHash<QString, QString> refs;

    LegendWell() {
        kvbench::OpenScratchSqlite(db, dir, QStringLiteral("KVLEGENDBENCH"));
        kvbench::CreateLithologyTables(db);
        kvbench::CreateTable<CSymbolSet>(db);
        kvbench::CreateTable<CWellSymbolSet>(db);
        kvbench::CreateTable<CDetLithologySet>(db);
        kvbench::CreateTable<CDetAccessorySet>(db);
        kvbench::CreateTable<CFillTypesSet>(db);
        kvbench::CreateTable<CGeologyDescTextSet>(db);
        const char* rocks[] = {"ss",    "sh",  "ls",   "dol",  "cgl",
                               "clyst", "slt", "anhy", "coal", "cht"};
        // One transaction around all the rows, since SQLite would otherwise commit every insert on
        // its own and the set-up would take far longer.
        db.BeginTrans();
        // The shale symbol gets a short form that differs from the rock name in the beds: "sh" is
        // stored as short form "sh m gy", long form "sh" and file "sh.wmf". The other nine rocks
        // use the same text for the short and the long form.
        for (const char* r : rocks)
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME) VALUES (?, "
                    "'rock', ?, ?)"),
                {QString::fromLatin1(r) + (QLatin1String(r) == QLatin1String("sh") ? " m gy" : ""),
                 QString::fromLatin1(r), QString::fromLatin1(r) + ".wmf"});
        // Short forms n0 to n19, the same stems that the bed categories below use ("n7 nodules"
        // for n7).
        for (int a = 0; a < 20; ++a)
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME) VALUES (?, "
                    "'nodules', ?, ?)"),
                {QStringLiteral("n%1").arg(a), QStringLiteral("nodule %1").arg(a),
                 QStringLiteral("n%1.wmf").arg(a)});
        const char* contacts[] = {"Sharp", "Gradational", "Erosional", "Burrowed"};
        // Beds of 1.2 m follow one another from 100 m: bed 0 is 100.0 to 101.2, bed 2499 ends at
        // 3100.0. Rock, contact and nodule cycle by 10, 4 and 20, so the same combination returns
        // every 20 beds and the well holds just 20 different ones.
        for (int i = 0; i < 2500; ++i) {
            const double top = 100.0 + i * 1.2, base = top + 1.2;
            const QString rock = QString::fromLatin1(rocks[i % 10]);
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                    "('W1', 'GEOLOGIST', ?, ?)"),
                {top, base});
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                    "MAJOR_ROCK_TYPE, BEDDING_TYPE, BASE_BEDDING_CONTACT) VALUES ('W1', "
                    "'GEOLOGIST', "
                    "?, ?, ?, 'whole bed', ?)"),
                {top, base, rock, QString::fromLatin1(contacts[i % 4])});
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                    "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE) VALUES ('W1', 'GEOLOGIST', "
                    "?, ?, ?, 'whole bed', 'tbd', ?)"),
                {top, base, rock, QStringLiteral("n%1 nodules").arg(i % 20)});
        }
        db.CommitTrans();
    }
};

// Built on the first call and kept, so the repetitions share one filled database.
LegendWell& well() {
    static LegendWell w;
    return w;
}

void BM_LegendCollect(benchmark::State& state) {
    // Fetched before the loop, which keeps the inserts out of the measured time.
    LegendWell& w = well();
    int queries = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        // Each pass gets a new collector and an empty result array, so neither can carry symbols
        // over from the pass before.
        CSymbolCollection c(&w.db);
        c.SetDictionary(&w.refs);
        c.SetWell(QStringLiteral("W1"));
        // The pair -1, -1 is how this bench asks for the whole well instead of a depth window.
        c.SetDepthRange(-1, -1);
        SymbolDescArray out;
        c.Collect(out);
        // Overwritten in each pass, so the counter gives the statements of one Collect, not a sum
        // over the passes.
        queries = c.m_nQueries;
        entries = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["queries"] = queries;
    state.counters["entries"] = double(entries);
    state.SetLabel("3,000 m, 5,000 description rows, whole well");
}
BENCHMARK(BM_LegendCollect)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
