// The LAS reader on a generated 268 MiB LAS 2.0 file (rows of the CWLS
// sample_big.las kind, eight curves, descending depths): the parse of the
// data block alone, and the parse plus the import of one curve into SQLite
// through the import dialog with its progress meter. Bytes per second give MB/s.
#include "common/dyna_database.h"
#include "import/las3.h"
#include "import/las_import_dlg.h"
#include "import/las_well_import.h"
#include "platform/interaction.h"
#include "platform/db_ddl.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"
#include "big_las_file.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using kvbench::BigFile;
using kvbench::File;

void BM_LasDataBlockParse(benchmark::State& state) {
    BigFile& f = File();
    for (auto _ : state) {
        CLas3 las;
        if (las.Parse(f.path) != 1)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(las.GetCurves()->m_dataSets.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
}
BENCHMARK(BM_LasDataBlockParse)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LasParseAndImportOneCurve(benchmark::State& state) {
    BigFile& f = File();
    QTemporaryDir dir;
    CDynaDatabase db;
    kvbench::OpenSqlite(dir, "KVLASBENCH", db);
    CDigitalCurveSet curves(&db);
    kv::createTable(db, curves.DescribeTable());
    CWellSet wells(&db);
    kv::createTable(db, wells.DescribeTable());
    for (auto _ : state) {
        CLasImportDlg dlg;
        dlg.m_strUwi = "W1";
        dlg.m_strCurveId = "GR";
        dlg.m_pDatabase = &db;
        dlg.m_strWellUnits = "Metric";
        dlg.ReadFile(f.path); // the progress dialog shows the parse
        if (dlg.ImportCurve("RHOB") != CLasImportDlg::Outcome::Written)
            state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
}
BENCHMARK(BM_LasParseAndImportOneCurve)->Unit(benchmark::kMillisecond)->Iterations(1);

// The LAS reader program's import of the whole file: read and check, then
// every curve stored in one transaction, as File > Import > LAS does. The
// argument turns the storing of the LAS 3.0 sections (tops, inclinometry,
// perforations, tests) off or on: this file has none, so both should cost
// the same.
void BM_LasWellImportEveryCurve(benchmark::State& state) {
    BigFile& f = File();
    QTemporaryDir dir;
    CDynaDatabase db;
    kvbench::OpenSqlite(dir, "KVLASWELL", db);
    kvbench::CreateCurveTables(db);
    long long samples = 0;
    double readSeconds = 0, storeSeconds = 0; // wall time of each step, summed
    for (auto _ : state) {
        CLasWellImport import(&db);
        int questions = 0;
        import.m_ask = [&](const QString&, const QString&, unsigned) {
            ++questions;
            return int(kv::IdYes);
        };
        const auto start = std::chrono::steady_clock::now();
        const bool read = import.Read(f.path);
        const auto readEnd = std::chrono::steady_clock::now();
        if (!read) {
            state.SkipWithError(import.Error().toLocal8Bit().constData());
            break;
        }
        CLasWellImport::Options o;
        o.uwi = QStringLiteral("W1");
        o.curves = import.AllCurves();
        o.replace = true;
        o.cores = false;
        o.sections = state.range(0) != 0;
        const CLasWellImport::Result r = import.Import(o);
        readSeconds += std::chrono::duration<double>(readEnd - start).count();
        storeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - readEnd).count();
        if (!r.ok) {
            state.SkipWithError(r.message.toLocal8Bit().constData());
            break;
        }
        samples = r.samples;
        benchmark::DoNotOptimize(questions);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
    state.counters["samples"] = double(samples);
    // The goal is a store of at most twice the read: both steps are told.
    state.counters["read_s"] = benchmark::Counter(readSeconds, benchmark::Counter::kAvgIterations);
    state.counters["store_s"] = benchmark::Counter(storeSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LasWellImportEveryCurve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "generating the LAS file...\n");
    std::fprintf(stderr, "%.1f MiB\n", double(File().bytes) / (1 << 20));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
