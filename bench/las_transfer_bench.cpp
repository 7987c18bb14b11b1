// The LAS 2.0 transfer on a generated 268 MiB LAS 2.0 file (rows of the CWLS
// sample_big.las kind, eight curves, descending depths): the ~A read alone
// (header, then every row into the curves' value arrays), and the whole
// transfer of the seven curves into SQLite in one transaction with the
// progress dialog as its sink. Bytes per second give MB/s; "peak_MiB" is the
// process's peak resident memory after the run.
#include "bench_memory.h"
#include "common/dyna_database.h"
#include "import/las_transfer.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_ddl.h"
#include "platform/interaction.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"
#include "big_las_file.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

using kvbench::BigFile;
using kvbench::File;

void BM_LasTransferDataRead(benchmark::State& state) {
    BigFile& f = File();
    std::size_t rows = 0;
    for (auto _ : state) {
        CDataTransfer t;
        if (!t.OpenLasSource(CDataTransfer::kLasFile, f.path) || !t.source->ReadHeader() || !t.source->ReadAllData())
            state.SkipWithError("read failed");
        rows = t.data->curves.front()->values.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
    state.counters["rows"] = double(rows);
    state.counters["peak_MiB"] = kvbench::PeakMiB();
}
BENCHMARK(BM_LasTransferDataRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LasTransferToDatabase(benchmark::State& state) {
    BigFile& f = File();
    QTemporaryDir dir;
    CDynaDatabase db;
    kvbench::OpenSqlite(dir, "KVLASXFER", db);
    kvbench::CreateCurveTables(db);
    for (auto _ : state) {
        CProgressDlgSink sink(nullptr, QStringLiteral("LAS Transfer"));
        CDataTransfer t;
        t.SetProgressSink(&sink);
        t.uwi = "W1";
        t.OpenLasSource(CDataTransfer::kLasFile, f.path);
        t.OpenDatabaseTarget(CDataTransfer::kDatabase, &db);
        CDataTransfer preview;
        preview.OpenLasSource(CDataTransfer::kLasFile, f.path);
        preview.PreviewHeader();
        t.data->settings.extractTop = preview.data->Item(CDTTransferData::STRT).value;
        t.data->settings.extractBottom = preview.data->Item(CDTTransferData::STOP).value;
        if (!t.TransferToDatabase(0))
            state.SkipWithError(t.errorText.toLocal8Bit().constData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.bytes));
    state.counters["peak_MiB"] = kvbench::PeakMiB();
}
BENCHMARK(BM_LasTransferToDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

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
