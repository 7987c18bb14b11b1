// Loading the dictionaries after connecting, for a dictionary of 5,000 choice
// rows, 2,000 symbols and 2,000 symbol references: from the database (which
// also rewrites the cache files) and from the cache files (quick load).
#include "annotations/db_dictionary.h"
#include "platform/db_ddl.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "schema/generic_sets.h"
#include "schema/geology_desc_sets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kChoices = 5000;
constexpr int kSymbols = 2000;

QString series(int n) {
    return QStringLiteral(
               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
        .arg(n);
}

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    BenchDb() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                        << "\nSyncPragma=OFF\n";
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBENCH", QString(), QString());
        QDir(dir.path()).mkpath("home/symbol");
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", dir.filePath("home"));

        CChoiceListSet choice(&db);
        CSymbolSet symbol(&db);
        CSymbolRefSet ref(&db);
        CColorTypeSet color(&db);
        CGeologyDictSet geology(&db);
        CFillTypesSet fill(&db);
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&choice, &symbol, &ref,
                                                                         &color, &geology, &fill})
            kv::createTable(db, rs->DescribeTable());
        db.execute(series(20) + "INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) "
                                "SELECT x, 'Colour ' || x, x * 10, x * 5, x FROM c");
        db.execute(series(kChoices) +
                   "INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) "
                   "SELECT 'Category ' || (x % 50), 'SF' || x, 'Long Form Of Choice ' || x, x % "
                   "100 FROM c");
        db.execute(
            series(kSymbols) +
            "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, "
            "WIDTH, HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, "
            "SCALING_Y, BACKGROUND_COLOR, UDC, SYMBOL_TYPE) SELECT 'sym' || x, 'cat' || (x % 20), "
            "'Symbol ' || x, 'sym' || x || '.wmf', 240, 50, 21, 'y', 200, 240, 'c', 'y', 'n', "
            "'Colour ' || (x % 20), 'n', 'global' FROM c");
        db.execute(
            series(kSymbols) +
            "INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
            "SELECT 'sym' || x, 'cat' || (x % 20), 'other', 'alias' || x FROM c");
        db.execute(series(500) +
                   "INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) "
                   "SELECT 'g' || x, 'geology term ' || x, 'lith' FROM c");
    }
};

BenchDb& benchDb() {
    static BenchDb b;
    return b;
}

void runLoad(benchmark::State& state, bool quick) {
    BenchDb& b = benchDb();
    CDBDictionary warm;
    warm.Load(&b.db); // writes the caches, seeds once
    kv::profile().writeString("General", "Quick Dictionary Load", quick ? "y" : "n");
    for (auto _ : state) {
        CDBDictionary d;
        d.Load(&b.db);
        if (d.m_choices.GetCount() < kChoices || d.m_symbols.size() < size_t(kSymbols))
            state.SkipWithError("dictionary incomplete");
        benchmark::DoNotOptimize(d.m_symbolRefs.size());
    }
    state.counters["choices"] = double(kChoices);
    state.counters["symbols"] = double(kSymbols);
}

void BM_DictionaryLoadFromDatabase(benchmark::State& state) {
    runLoad(state, false);
}
void BM_DictionaryLoadFromCacheFiles(benchmark::State& state) {
    runLoad(state, true);
}

BENCHMARK(BM_DictionaryLoadFromDatabase)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_DictionaryLoadFromCacheFiles)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
