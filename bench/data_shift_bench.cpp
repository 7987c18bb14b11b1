// The global data shift of a well of 5,000 lithology intervals (each with a
// bed, rock colour, grain size, category sub-intervals and positioned
// categories) and a 1,000,000-sample curve: 10 m deeper and back, per rule.
// SQLite by default; PostgreSQL with KV_TEST_DB=postgres (after
// .ci/postgres.sh), as the tests choose their database.
#include "common/xy_binary.h"
#include "forms/data_shift_rules.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

// Times two data shift rules on a generated well by moving its data 10 m down and back up. The
// fixture creates the program tables and fills them in one transaction, and both benchmarks then
// work on that same data. A template runs either rule in alternating directions, so each call
// starts from the depths the previous one left. Failure is recognised by the rule's return value
// or by a message box recorded in the fixture.
constexpr int kIntervals = 5000;
constexpr int kSamples = 1000000;

struct ShiftBenchDb {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    ShiftBenchDb() {
        kvtest::CreateProgramTables(tdb, false);
        CDynaDatabase& db = tdb.db();
        // One transaction covers all the inserts, seven rows per interval and 35,000 in total,
        // which avoids a commit for every row.
        db.BeginTrans();
        db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, CONFIDENTIAL_FORM) VALUES ('W', 'Bench', "
                   "'Lithology')");
        for (int i = 0; i < kIntervals; ++i) {
            // Intervals are 2 m thick and adjoin without gaps: the first is 1000 to 1002, the last
            // 10998 to 11000.
            const double t = 1000 + i * 2.0, b = t + 2.0;
            db.execute(
                "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                "('W', 'GEOLOGIST', ?, ?)",
                {t, b});
            db.execute(
                "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                "MAJOR_ROCK_TYPE, BEDDING_TYPE) VALUES ('W', 'GEOLOGIST', ?, ?, 'ss', 'lam')",
                {t, b});
            for (const char* table :
                 {"KV_LITH_ROCK_COLOR", "KV_LITH_GRAIN_SIZE", "KV_LITH_CATEGORY_SUBINTERVAL_1"})
                db.execute(
                    QStringLiteral(
                        "INSERT INTO %1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                        "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH) VALUES "
                        "('W', 'GEOLOGIST', ?, ?, 'ss', 'lam', ?, ?)")
                        .arg(QLatin1String(table)),
                    {t, b, t, b});
            // Two depths inside the interval, written as text: "1000.50 1001.50" for the first
            // one. They pair with the two X positions of the rows below, so these depths sit in a
            // string and not in a numeric column.
            const QString y = QString::number(t + 0.5, 'f', 2) + QLatin1Char(' ') +
                              QString::number(t + 1.5, 'f', 2);
            db.execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, "
                       "BASE_DEPTH, "
                       "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, "
                       "DISPLAY_X, DISPLAY_Y) "
                       "VALUES ('W', 'GEOLOGIST', ?, ?, 'ss', 'lam', 'cra', ?, ?, '10 20', ?)",
                       {t, b, t, b, y});
            db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                       "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                       "BEDDING_TYPE, CATEGORY, OBJ_TYPE, DISPLAY_X, DISPLAY_Y) VALUES "
                       "('W', 'GEOLOGIST', ?, ?, 'ss', 'lam', 'fra_', 'x', '1|1 2|1', ?)",
                       {t, b, y});
        }
        CXYBinary xy;
        // Covers 1000 to 10999.99, the same depth range as the intervals, with values cycling from
        // 0 to 149.
        for (int i = 0; i < kSamples; ++i)
            xy.Append(1000 + i * 0.01, i % 150);
        db.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, DIGITS) VALUES ('W', 'GR', ?)",
                   {xy.GetBytes()});
        db.CommitTrans();
    }
};

ShiftBenchDb& benchDb() {
    static ShiftBenchDb db;
    return db;
}

// Each iteration moves the data 10 m deeper, the next one back.
template <class Rule> void shiftBackAndForth(benchmark::State& state, Rule rule) {
    CDynaDatabase& db = benchDb().tdb.db();
    // The first iteration assumes the data is at its original depth, so every earlier run must
    // have ended with a move back.
    bool down = true;
    for (auto _ : state) {
        const bool ok = down ? rule(db, 1000.0, 1010.0) : rule(db, 1010.0, 1000.0);
        if (!ok)
            state.SkipWithError("the rule failed");
        down = !down;
    }
    // The boxes are checked once, after the loop, and the first text becomes the error. Nothing
    // here clears them, so a box raised in one benchmark also fails the next.
    if (!benchDb().ui->boxes.empty())
        state.SkipWithError(benchDb().ui->boxes.front().text.toStdString().c_str());
}

void BM_ShiftLithIntervals(benchmark::State& state) {
    shiftBackAndForth(state, [](CDynaDatabase& db, double from, double to) {
        // Both depths of the pair move by the same 10 m, from 1000 and 999 to 1010 and 1009, so
        // the stretch amounts to a pure shift.
        return StretchLithIntervals(&db, kDialectJet, "W", "GEOLOGIST", from, from - 1, to, to - 1);
    });
}

void BM_ShiftCurves(benchmark::State& state) {
    shiftBackAndForth(state, [](CDynaDatabase& db, double from, double to) {
        // Takes a single target depth, as a curve is only moved. The "%" stands where a curve id
        // could be given; in an SQL LIKE pattern it matches any text.
        return ShiftCurves(&db, kDialectJet, "W", "%", from, from - 1, to);
    });
}

} // namespace

// The iteration count is fixed and must stay even: four moves go down, up, down, up and leave the
// well where the next run expects it.
BENCHMARK(BM_ShiftLithIntervals)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ShiftCurves)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_MAIN();
