// Saving and loading a curve of 1,000,000 samples (16 MB): in the DIGITS column
// and as 30000-byte chunk rows, beside a plain file write and read of the same
// bytes. Bytes per second (wall time) give the time per MB of each.
//
// SQLite by default; with KV_TEST_DB=postgres (after sourcing .ci/postgres.sh)
// the PostgreSQL test DSN, in a schema of its own.
#include "common/xy_binary.h"
#include "platform/db_ddl.h"
#include "schema/digital_curve_sets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Measures how fast one large curve is written and read in two database layouts and in a plain
// file. A lazily built fixture opens the database, creates the tables, inserts a single curve row
// and fills the sample array that the benchmarks share. The dialect passed to StoreDigits selects
// the layout, and the load benchmarks first store the curve in the layout they are about to read.
// Each benchmark ends by reporting the same byte count per iteration, which makes the rates
// comparable.
constexpr int kSamples = 1000000;
// Matches the one row the fixture inserts, so the key here and the values set in the constructor
// must change together.
constexpr const char* kFilter = "UWI = 'W1' AND ID = 'GR'";

bool UsePostgres() {
    const char* v = std::getenv("KV_TEST_DB");
    // An unset variable gives a null pointer and selects SQLite, as does any value other than
    // "postgres" in upper or lower case.
    return v && QString::fromLocal8Bit(v).compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    CXYBinary samples;
    QString schema;

    BenchDb() {
        if (UsePostgres()) {
            db.Open(QString::fromLocal8Bit(std::getenv("KV_PG_DSN")),
                    QString::fromLocal8Bit(std::getenv("KV_PG_USER")),
                    QString::fromLocal8Bit(std::getenv("KV_PG_PASSWORD")));
            // The process id keeps simultaneous runs apart. The name stays empty for SQLite, which
            // is how the destructor knows there is no schema to drop.
            schema = QStringLiteral("kvbench_%1").arg(getpid());
            db.execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            // Has to come before the tables are created: their unqualified names then resolve to
            // the new schema first.
            db.execute(QStringLiteral("SET search_path TO %1, public").arg(schema));
        } else {
            const QString ini = dir.filePath("odbc.ini");
            QFile f(ini);
            f.open(QIODevice::WriteOnly);
            // The temporary stream is destroyed at the end of this statement and so flushes its
            // text before the file is closed.
            QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                            << "\nSyncPragma=OFF\n";
            f.close();
            // Points the ODBC driver manager at the generated file, replacing any earlier setting.
            // This must precede Open, which looks up KVBENCH there.
            setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
            db.Open("KVBENCH", QString(), QString());
        }
        CDigitalCurveSet curves(&db);
        kv::createTable(db, curves.DescribeTable());
        CDigitalCurveDigitSet digits(&db);
        kv::createTable(db, digits.DescribeTable());
        // Inserts the curve row without samples, giving the filter used by the benchmarks a row to
        // find.
        curves.Open();
        curves.AddNew();
        curves.m_UWI = "W1";
        curves.m_ID = "GR";
        curves.m_NULL_VALUE.SetText("-999.25");
        curves.Update();
        curves.Close();
        // Depths run from 1000 to about 153399.85 and values cycle from 0 to 244. Each sample is a
        // pair of doubles, so the array comes to 16,000,000 bytes.
        for (int i = 0; i < kSamples; ++i)
            samples.Append(1000.0 + i * 0.1524, (i % 977) * 0.25);
    }
    ~BenchDb() {
        // The connection is still open here, since members are destroyed after the destructor
        // body. CASCADE drops the tables along with the schema.
        if (!schema.isEmpty())
            db.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
};

BenchDb& Bench() {
    static BenchDb b;
    return b;
}

void Bytes(benchmark::State& state) {
    // The product is formed in 64 bits; at 16,000,000 bytes each, 135 iterations would already
    // exceed a signed 32-bit integer.
    state.SetBytesProcessed(int64_t(state.iterations()) * Bench().samples.GetBytes().size());
}

void BM_CurveSaveDigitsColumn(benchmark::State& state) {
    BenchDb& b = Bench();
    for (auto _ : state) {
        CDigitalCurveSet s(&b.db);
        s.m_filter = kFilter;
        if (!s.StoreDigits(kDialectJet, b.samples))
            state.SkipWithError("store failed");
    }
    Bytes(state);
}

void BM_CurveLoadDigitsColumn(benchmark::State& state) {
    BenchDb& b = Bench();
    {
        // Stores the samples outside the timed loop, so the load also works when a benchmark
        // filter runs it alone. The inner scope ends this recordset before timing starts.
        CDigitalCurveSet s(&b.db);
        s.m_filter = kFilter;
        s.StoreDigits(kDialectJet, b.samples);
    }
    for (auto _ : state) {
        CDigitalCurveSet s(&b.db);
        s.m_filter = kFilter;
        s.Open();
        CXYBinary loaded;
        loaded.SetBytes(s.m_DIGITS);
        // Compares the count with what was stored, so a truncated column is reported instead of
        // passing as a fast load.
        if (loaded.GetCount() != kSamples)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(loaded.GetX(kSamples - 1));
    }
    Bytes(state);
}

void BM_CurveSaveChunkRows(benchmark::State& state) {
    BenchDb& b = Bench();
    for (auto _ : state) {
        CDigitalCurveSet s(&b.db);
        s.m_filter = kFilter;
        // The Sybase dialect takes the chunk-row path, on whichever database is connected.
        if (!s.StoreDigits(kDialectSybase, b.samples))
            state.SkipWithError("store failed");
    }
    Bytes(state);
}

void BM_CurveLoadChunkRows(benchmark::State& state) {
    BenchDb& b = Bench();
    {
        CDigitalCurveSet s(&b.db);
        s.m_filter = kFilter;
        s.StoreDigits(kDialectSybase, b.samples);
    }
    for (auto _ : state) {
        CDigitalCurveSet s(&b.db);
        // This path finds the curve by its key members instead of a filter string, and LoadDigits
        // collects the samples in m_Samples.
        s.m_UWI = "W1";
        s.m_ID = "GR";
        if (!s.LoadDigits() || s.m_Samples.GetCount() != kSamples)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(s.m_Samples.GetX(kSamples - 1));
    }
    Bytes(state);
}

// The same bytes through a plain file: the floor the database paths compare with.
void BM_PlainFileWrite(benchmark::State& state) {
    BenchDb& b = Bench();
    const QString path = b.dir.filePath("curve.bin");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Fetching the bytes is part of the timed work, just as unpacking them is in the read
        // benchmark.
        const QByteArray bytes = b.samples.GetBytes();
        if (f.write(bytes) != bytes.size())
            state.SkipWithError("write failed");
        // QFile buffers its writes, so closing inside the loop makes handing the last bytes to the
        // system part of the measurement.
        f.close();
    }
    Bytes(state);
}

void BM_PlainFileRead(benchmark::State& state) {
    BenchDb& b = Bench();
    const QString path = b.dir.filePath("curve.bin");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b.samples.GetBytes());
    }
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        CXYBinary loaded;
        loaded.SetBytes(f.readAll());
        if (loaded.GetCount() != kSamples)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(loaded.GetX(kSamples - 1));
    }
    Bytes(state);
}

// Wall time is used because a database server works in another process, whose CPU time would not
// be counted here.
BENCHMARK(BM_CurveSaveDigitsColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CurveLoadDigitsColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CurveSaveChunkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CurveLoadChunkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Returns before the fixture is first used, so a mistyped option creates no database.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
