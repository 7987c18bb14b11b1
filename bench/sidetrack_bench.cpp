// A sidetrack's curve cut and a whole sidetrack. The cut keeps the samples at
// or above the depth in one pass: a curve ten times as long takes about ten
// times as long (1,000,000 against 100,000 samples). The sidetrack copies a
// well of 50 curves of 100,000 samples each into a new well in one
// transaction, cutting every curve at half its length (SQLite).
#include "schema/digital_curve_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"
#include "sidetrack/sidetrack_copy.h"

#include "bench_db.h"

#include <QCoreApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <bit>

namespace {

// n samples 0.5 apart from 0.
QByteArray Samples(qsizetype n) {
    QByteArray out(n * 16, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        qToLittleEndian<quint64>(std::bit_cast<quint64>(double(i) * 0.5), out.data() + i * 16);
        qToLittleEndian<quint64>(std::bit_cast<quint64>(double(i % 150)), out.data() + i * 16 + 8);
    }
    return out;
}

void BM_CutCurve(benchmark::State& state) {
    const qsizetype n = state.range(0);
    const QByteArray full = Samples(n);
    const double depth = double(n) * 0.25; // half the samples stay
    for (auto _ : state) {
        // The copy is the caller's block, not the cut.
        state.PauseTiming();
        QByteArray digits = full;
        digits.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(kv::sidetrack::KeepSamplesAtOrAbove(digits, depth));
        benchmark::DoNotOptimize(digits.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CutCurve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SidetrackOf50Curves(benchmark::State& state) {
    QTemporaryDir dir;
    CDynaDatabase db;
    kvbench::OpenScratchSqlite(db, dir, QStringLiteral("KV_SIDETRACK_BENCH"));
    kvbench::CreateTable<CWellSet>(db);
    kvbench::CreateTable<CProjectSet>(db);
    kvbench::CreateTable<CDigitalCurveSet>(db);
    db.execute(QStringLiteral("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Parent')"));
    db.execute(QStringLiteral("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('LOG', 'W1')"));
    const QByteArray samples = Samples(100000);
    for (int i = 0; i < 50; ++i)
        db.execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, DIGITS) VALUES ('W1', ?, ?)"),
                   {QStringLiteral("C%1").arg(i), samples});
    kv::sidetrack::SidetrackRequest r{QStringLiteral("W1"), QStringLiteral("W1-ST"), QStringLiteral("Sidetrack"),
                                      QStringLiteral("25000"), QStringLiteral("LOG"), QStringLiteral("KORVELAN")};
    for (auto _ : state) {
        if (!kv::sidetrack::CopySidetrack(db, r, 25000.0))
            state.SkipWithError("the sidetrack stopped");
        state.PauseTiming();
        for (const char* t : {"KV_WELL", "KV_DIGITAL_CURVE"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t) + QStringLiteral(" WHERE UWI = 'W1-ST'"));
        db.execute(QStringLiteral("DELETE FROM KV_PROJECT WHERE ID = 'Sidetrack'"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_SidetrackOf50Curves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
