// Loading the dictionaries after connecting, for a dictionary of 5,000 choice
// rows, 2,000 symbols and 2,000 symbol references, and for the default symbol
// library a new database is seeded with (home/seed): from the database (which
// also rewrites the cache files) and from the cache files (quick load).
#include "annotations/db_dictionary.h"
#include "platform/db_ddl.h"
#include "platform/profile.h"
#include "schema/dictionary_sets.h"
#include "schema/generic_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/schema_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Compares loading a dictionary from database tables with loading it from cache files, for
// generated rows and for the seeded symbol library. Each dictionary has its own SQLite file and
// home directory, created on first use under a shared temporary root. The common runner activates
// that home directory, performs one untimed load that leaves the caches behind, sets the quick
// load switch and then times fresh loads. The profile is global to the process, so it has to be
// pointed at the right dictionary before every run.
constexpr int kChoices = 5000;
constexpr int kSymbols = 2000;

// Returns the head of an SQL statement whose table c yields x from 1 to n; the caller appends an
// INSERT that selects from c. A single statement can thus generate thousands of rows.
QString series(int n) {
    return QStringLiteral(
               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
        .arg(n);
}

// One odbc.ini naming the data source of each dictionary below.
const QDir& benchRoot() {
    static QTemporaryDir root;
    // The initialiser runs once, so the file is written and ODBCINI set before the first Open,
    // because each fixture obtains its directory through this function.
    static const QDir dir = [] {
        const QString ini = root.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (const char* dsn : {"KVBENCH", "KVSEED"})
            out << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << root.filePath(dsn)
                << "/bench.db\nSyncPragma=OFF\n";
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        return QDir(root.path());
    }();
    return dir;
}

// Base of both dictionaries. It creates the directories, the connection and the empty tables, and
// the derived constructors add the rows.
struct BenchDb {
    QDir dir;
    CDynaDatabase db;
    // The least numbers of entries a load must deliver. They default to the generated sizes, and
    // the seeded dictionary replaces them with what it actually loaded.
    int choices = kChoices, symbols = kSymbols;
    // An empty dictionary in its own database file and home directory.
    explicit BenchDb(const char* dsn) : dir(benchRoot().filePath(dsn)) {
        // Also creates the parent directory that will hold bench.db, which SQLite does not create
        // by itself, so it must come before Open.
        QDir().mkpath(dir.filePath("home/symbol"));
        db.Open(dsn, QString(), QString());
        use();

        CChoiceListSet choice(&db);
        CSymbolSet symbol(&db);
        CSymbolRefSet ref(&db);
        CColorTypeSet color(&db);
        CGeologyDictSet geology(&db);
        CFillTypesSet fill(&db);
        // The recordsets have different types, so the list is spelled out with base class pointers
        // to let one loop create all six tables.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&choice, &symbol, &ref,
                                                                         &color, &geology, &fill})
            kv::createTable(db, rs->DescribeTable());
    }
    // The settings of this dictionary's home directory.
    void use() {
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", dir.filePath("home"));
    }
};

// Generated rows of the sizes above.
struct GeneratedDb : BenchDb {
    GeneratedDb() : BenchDb("KVBENCH") {
        db.execute(series(20) + "INSERT INTO KV_COLOR_TYPE (ID, NAME, RED, GREEN, BLUE) "
                                "SELECT x, 'Colour ' || x, x * 10, x * 5, x FROM c");
        // The remainder spreads the 5,000 rows over 50 categories of 100 choices each.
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
        // Repeats the expressions that built the symbol keys, so each reference hits an existing
        // symbol: for x = 21, alias21 in 'other' points to sym21 in cat1.
        db.execute(
            series(kSymbols) +
            "INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, SHORT_FORM) "
            "SELECT 'sym' || x, 'cat' || (x % 20), 'other', 'alias' || x FROM c");
        db.execute(series(500) +
                   "INSERT INTO KV_GEOLOGY_DICTIONARY (SHORT_FORM, LONG_FORM, CATEGORY) "
                   "SELECT 'g' || x, 'geology term ' || x, 'lith' FROM c");
    }
};

// The seed rows of a new database: the default symbol library's symbols,
// references and choice lists.
struct SeededDb : BenchDb {
    SeededDb() : BenchDb("KVSEED") {
        const QDir seed = DefaultSeedDir();
        CChoiceListSet choice(&db);
        CSymbolSet symbol(&db);
        CSymbolRefSet ref(&db);
        // Keeps the row counts of the seed files as the expected minimum, so the check in the
        // runner follows the library when it grows.
        choices = LoadSeedFile(db, choice, seed.filePath("KV_CHOICE_LIST.tsv"));
        symbols = LoadSeedFile(db, symbol, seed.filePath("KV_SYMBOL.tsv"));
        LoadSeedFile(db, ref, seed.filePath("KV_SYMBOL_REFERENCE.tsv"));
    }
};

BenchDb& generatedDb() {
    // A separate static for each dictionary means that filtering for one of them never builds the
    // other.
    static GeneratedDb b;
    return b;
}
BenchDb& seededDb() {
    static SeededDb b;
    return b;
}

void runLoad(benchmark::State& state, BenchDb& b, bool quick) {
    b.use();
    CDBDictionary warm;
    warm.Load(&b.db); // writes the caches, seeds once
    // Set after the warm-up load, so the cache files already exist when the timed loads are told
    // to use them.
    kv::profile().writeString("General", "Quick Dictionary Load", quick ? "y" : "n");
    for (auto _ : state) {
        // A new object each time keeps entries of an earlier load from counting; its destruction
        // is part of the measured time.
        CDBDictionary d;
        d.Load(&b.db);
        // Tests for too few entries and not for equality, because loading may seed additional
        // ones. An incomplete load is reported as an error, not as a good time.
        if (d.m_choices.GetCount() < b.choices || d.m_symbols.size() < size_t(b.symbols))
            state.SkipWithError("dictionary incomplete");
        benchmark::DoNotOptimize(d.m_symbolRefs.size());
    }
    state.counters["choices"] = double(b.choices);
    state.counters["symbols"] = double(b.symbols);
}

void BM_DictionaryLoadFromDatabase(benchmark::State& state) {
    runLoad(state, generatedDb(), false);
}
void BM_DictionaryLoadFromCacheFiles(benchmark::State& state) {
    runLoad(state, generatedDb(), true);
}
void BM_SeededLibraryLoadFromDatabase(benchmark::State& state) {
    runLoad(state, seededDb(), false);
}
void BM_SeededLibraryLoadFromCacheFiles(benchmark::State& state) {
    runLoad(state, seededDb(), true);
}

// Wall time includes waiting for files, which CPU time would leave out, in both the database and
// the cache variants.
BENCHMARK(BM_DictionaryLoadFromDatabase)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_DictionaryLoadFromCacheFiles)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_SeededLibraryLoadFromDatabase)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_SeededLibraryLoadFromCacheFiles)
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
