// Loading a 1,000-bed lithology window (3 components per bed, every detail
// table filled) through the interval buffer, beside the 13 plain queries the
// load is made of, in the same run.
#include "data/lith_interval_buffer.h"
#include "platform/db_ddl.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include "bench_db.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Each bed gets 4 rows of its own and 9 for each of its 3 components, 31 in all, so the 1,000 beds
// make 31,000 rows. The directory is declared before the database so that it is removed after the
// database object is gone.
struct LithBenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    LithBenchDb() {
        kvbench::OpenScratchSqlite(db, dir, "KVLITHBENCH", false);
        kvbench::CreateLithologyTables(db);
        db.BeginTrans();
        // Beds of 2 m from 1000 to 3000, bed 999 being 2998 to 3000, so the window that both
        // benchmarks ask for takes in all of them.
        for (int i = 0; i < 1000; ++i) {
            const double t = 1000 + i * 2.0, b = t + 2.0;
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                       "VALUES ('W', 'L', ?, ?)",
                       {t, b});
            db.execute("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, "
                       "MAIN_LITHOLOGY) VALUES ('W', 'L', ?, ?, 'ss')",
                       {t, b});
            // The flag 'y' is what the plain query on this table filters by; a row without it
            // would not be read there.
            db.execute("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, "
                       "BED_RESTRICTED) VALUES ('W', ?, ?, 1, 'y')",
                       {t, b});
            db.execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                       "BASE_DEPTH, SYSTEM_INFO) "
                       "VALUES ('W', 'G', 'F', ?, ?, 'Lith')",
                       {t, b});
            for (const char* rock : {"ls", "sh", "ss"}) {
                // Values in the order of the five place marks used below: top, base, rock, then
                // the sub-interval's top and base. The sub-interval equals the whole bed, so t and
                // b come twice.
                const QVariantList k{t, b, QString::fromLatin1(rock), t, b};
                db.execute(
                    "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                    "MAJOR_ROCK_TYPE, "
                    "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT) VALUES ('W', 'L', ?, ?, ?, 'lam', 30)",
                    {t, b, QString::fromLatin1(rock)});
                // These five tables share the same key columns, so one statement text serves them
                // all. The table name is put in as text because SQL cannot bind a name as a
                // parameter.
                for (const char* table :
                     {"KV_LITH_ROCK_COLOR", "KV_LITH_CLASSIFICATION", "KV_LITH_GRAIN_SIZE",
                      "KV_LITH_OIL_SHOW", "KV_LITH_CARB_TEXTURE"})
                    db.execute(QStringLiteral("INSERT INTO %1 (UWI, LITH_LOG_ID, TOP_DEPTH, "
                                              "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                                              "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH) VALUES "
                                              "('W', 'L', ?, ?, ?, 'lam', ?, ?)")
                                   .arg(QLatin1String(table)),
                               k);
                db.execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, "
                           "TOP_DEPTH, BASE_DEPTH, "
                           "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, "
                           "CATEGORY) VALUES ('W', 'L', ?, ?, ?, 'lam', ?, ?, 'por')",
                           k);
                // The display columns hold lists of two numbers, with a space between them here;
                // the next insert uses a bar for X and a comma for Y. The numbers are the same for
                // every bed and do not follow its depth.
                db.execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, "
                           "TOP_DEPTH, BASE_DEPTH, "
                           "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, "
                           "CATEGORY, DISPLAY_X, DISPLAY_Y) "
                           "VALUES ('W', 'L', ?, ?, ?, 'lam', ?, ?, 'rkc', '1 2', '1000 1001')",
                           k);
                db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                           "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                           "BEDDING_TYPE, CATEGORY, DISPLAY_X, DISPLAY_Y) VALUES ('W', 'L', ?, ?, "
                           "?, 'lam', 'cra', '1|1', '1000,1001')",
                           {t, b, QString::fromLatin1(rock)});
            }
        }
        db.CommitTrans();
    }
};

// The first benchmark to run fills the database; both then just read from it, so their order does
// not change the data.
LithBenchDb& benchDb() {
    static LithBenchDb d;
    return d;
}

void BM_LithWindowLoad(benchmark::State& state) {
    // One buffer serves all passes, and each pass asks it for the same window again.
    CLithIntervalBuffer buf(&benchDb().db);
    buf.m_strUWI = "W";
    buf.m_strLithLogId = "L";
    for (auto _ : state) {
        const int n = buf.Load(1000, 3000);
        benchmark::DoNotOptimize(n);
    }
    // Taken after the last load, so a load that found nothing shows up as 0 beside its time.
    state.counters["beds"] = buf.GetCount();
}
// Measured by the wall clock, so time spent waiting for the disc counts as well as processor time.
BENCHMARK(BM_LithWindowLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same thirteen SELECTs, each read to the end, nothing joined.
void BM_LithPlainQueries(benchmark::State& state) {
    CDynaDatabase& db = benchDb().db;
    // Takes rows that start inside the window and rows that start above it but reach into it. A
    // bed from 999 to 1001 would be read, one from 998 to 1000 would not, as its base must be
    // greater than 1000. The outer brackets keep the OR from escaping the well and log conditions
    // joined in front.
    const QString range = " AND ((TOP_DEPTH >= 1000.00 AND TOP_DEPTH <= 3000.00) OR (TOP_DEPTH < "
                          "1000.00 AND BASE_DEPTH > 1000.00))";
    const QString k = "UWI = 'W' AND LITH_LOG_ID = 'L'";
    QStringList queries{"SELECT * FROM KV_LITH_INTERVAL WHERE " + k + range + " ORDER BY TOP_DEPTH",
                        "SELECT * FROM KV_LITH_MAJOR_ROCK_TYPE WHERE " + k + range +
                            " ORDER BY TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE"};
    // Runs over the table numbers below BedSymbol, so it depends on the order of that enumeration.
    // With two queries before it and three after it, the loop has to supply eight to reach
    // thirteen.
    for (int t = 0; t < int(LithTable::BedSymbol); ++t)
        queries << "SELECT * FROM " + LithLayout(LithTable(t)).table + " WHERE " + k + range +
                       " ORDER BY TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE";
    // These three are written out because their keys differ: the symbols and categories have no
    // log condition, and the interbeds keep the log in the column ID.
    queries << "SELECT * FROM KV_NBR_SYMBOL WHERE UWI = 'W' AND BED_RESTRICTED = 'y'" + range +
                   " ORDER BY TOP_DEPTH"
            << "SELECT * FROM KV_GENERIC_CATEGORY WHERE UWI = 'W'" + range + " ORDER BY TOP_DEPTH"
            << "SELECT * FROM KV_LITH_INTERBEDS WHERE UWI = 'W' AND ID = 'L'" + range +
                   " ORDER BY TOP_DEPTH";
    // The query texts are ready before the loop, so just running them and fetching the rows is
    // timed.
    for (auto _ : state) {
        size_t rows = 0;
        for (const QString& q : queries)
            rows += db.selectTexts(q).size();
        // The row total is handed on so that the reads count as used.
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LithPlainQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
