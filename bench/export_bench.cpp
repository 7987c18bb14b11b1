// The WS and LAS exports of a seeded 3,000 m well: a lithology description
// bed every 2 m (rock, porosity, porosity type, components, rounding,
// sorting, oil show, grain size, thin beds, cement), slides, annotations,
// descriptions, cores, tests and 10 curves of 0.125 m samples. The WS
// export writes every category at 0.5 m; its "statements" counter is the
// number of table reads, the same for 1,500 m and 3,000 m. SQLite by default;
// PostgreSQL with KV_TEST_DB=postgres (after .ci/postgres.sh).
#include "common/xy_binary.h"
#include "export/table_rows.h"
#include "export/well_las_export.h"
#include "export/ws_export.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include "bench_memory.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBeds = 1500;
constexpr int kCurves = 10;

struct ExportBenchDb {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    ExportBenchDb() {
        kvtest::CreateProgramTables(tdb, false);
        CDynaDatabase& db = tdb.db();
        db.BeginTrans();
        db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, COUNTRY, DRILL_TOTAL_DEPTH) VALUES ('W', 'Bench', 'Metric', 'CA', 3000)");
        db.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('LOG', 'W')");
        for (const char* s : {"ss", "sh", "ls", "dol"})
            db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY) VALUES (?, 'rock')", {QString::fromLatin1(s)});
        db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY) VALUES ('crinoid', 'fossil')");
        db.execute("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, SHORT_FORM, CATEGORY) VALUES ('crin', 'rkc', 'crinoid', 'fossil')");
        const char* rocks[] = {"ss", "sh", "ls", "dol"};
        for (int i = 0; i < kBeds; ++i) {
            const double t = i * 2.0, b = t + 2.0;
            const QString rock = QString::fromLatin1(rocks[i % 4]);
            const QString y = QString::number(t + 0.3, 'f', 2) + u' ' + QString::number(t + 1.3, 'f', 2);
            const QVariantList key{t, b, rock};
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W', 'GEOLOGIST', ?, ?)", {t, b});
            db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE) "
                       "VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed')", key);
            db.execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                       "CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed', 'por', ?, ?, ?)",
                       {t, b, rock, t, b, double(i % 25)});
            for (const char* c : {"por", "tbd", "cem"})
                db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                           "CATEGORY, OBJ_TYPE, DISPLAY_X, DISPLAY_Y) VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed', ?, 'frac', '1 2', ?)",
                           {t, b, rock, QString::fromLatin1(c), y});
            for (const char* c : {"rkc", "rnd", "srt"})
                db.execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                           "CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, OBJ_TYPE, OBJ_TYPE_TO, DISPLAY_Y) "
                           "VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed', ?, ?, ?, 'crin', 'sbrdd', ?)",
                           {t, b, rock, QString::fromLatin1(c), t, b, y});
            db.execute("INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                       "SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM) VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed', ?, ?, 'live', 50)",
                       {t, b, rock, t, b});
            db.execute("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
                       "SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, SCALE_SOURCE) "
                       "VALUES ('W', 'GEOLOGIST', ?, ?, ?, 'bed', ?, ?, 'f l', 'm u', 'canstrat')",
                       {t, b, rock, t, b});
            db.execute("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, LONG_TEXT) VALUES ('W', ?, ?, 'fine grey sandstone')",
                       {t, b});
            if (i % 5 == 0) {
                db.execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W', 'SLIDE', 'S   []', ?, ?)",
                           {t, t + 4});
                db.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y, TEXT_DESC) VALUES ('W', 'NOTES', ?, ?, "
                           "'{\\rtf1\\ansi\\ansicpg1252\\deff0 note\\par two}')",
                           {double(i), t + 1});
            }
        }
        CXYBinary xy;
        for (int k = 0; k <= 24000; ++k)
            xy.Append(k * 0.125, 50 + (k % 97));
        for (int c = 0; c < kCurves; ++c)
            db.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DIGITS) VALUES ('W', ?, 'API', ?)",
                       {QStringLiteral("C%1").arg(c), xy.GetBytes()});
        db.CommitTrans();
    }
};

ExportBenchDb& benchDb() {
    static ExportBenchDb db;
    return db;
}

// Arg: the total depth of the well (the depth range of the sampled tracks).
void BM_WsExportAllCategories(benchmark::State& state) {
    ExportBenchDb& b = benchDb();
    b.tdb.db().execute("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = ? WHERE UWI = 'W'", {double(state.range(0))});
    const QString path = b.dir.filePath("bench.PWS");
    long long reads = 0;
    for (auto _ : state) {
        CWsExport e(&b.tdb.db(), "LOG", "W");
        for (const QString& c : CWsExport::CategoryNames())
            e.m_categories.insert(c);
        const long long before = kv::exports::TableRows::ReadCount();
        const auto r = e.Export(path);
        reads = kv::exports::TableRows::ReadCount() - before;
        if (!r.ok())
            state.SkipWithError(r.message.toStdString().c_str());
    }
    state.counters["statements"] = double(reads);
}
BENCHMARK(BM_WsExportAllCategories)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LasExportAllCategories(benchmark::State& state) {
    ExportBenchDb& b = benchDb();
    const QString path = b.dir.filePath("bench.las");
    for (auto _ : state) {
        CWellLasExport e(&b.tdb.db(), "W");
        e.m_categories = CWellLasExport::CategoryNames();
        e.m_top = 0;
        e.m_base = 3000;
        e.m_step = 0.125;
        const auto r = e.Export(path);
        if (!r.ok())
            state.SkipWithError(r.message.toStdString().c_str());
    }
}
BENCHMARK(BM_LasExportAllCategories)->Unit(benchmark::kMillisecond)->Iterations(3);

// The log section of the 10 curves over 3,000 m at a fine step (Arg: the step
// in tenths of a millimetre). A step of 0.0001 m (30 million rows) is refused
// at once; 0.001 m (3 million rows, about 300 MB of text) is streamed row by
// row. "peak_MiB" is the process's peak resident memory after the run and
// "growth_MiB" how much the export added to the peak before it.
void BM_LasExportFineStep(benchmark::State& state) {
    ExportBenchDb& b = benchDb();
    const QString path = b.dir.filePath("fine.las");
    const double before = kvbench::PeakMiB();
    bool refused = false;
    for (auto _ : state) {
        CWellLasExport e(&b.tdb.db(), "W");
        e.m_top = 0;
        e.m_base = 3000;
        e.m_step = double(state.range(0)) / 10000.0;
        const auto r = e.Export(path);
        refused = !r.ok();
    }
    QFile::remove(path);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MiB"] = kvbench::PeakMiB();
    state.counters["growth_MiB"] = kvbench::PeakMiB() - before;
}
BENCHMARK(BM_LasExportFineStep)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
BENCHMARK_MAIN();
