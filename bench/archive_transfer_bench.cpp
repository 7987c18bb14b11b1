// Reading 200,000 rows of one table (four archive blocks) into SQLite through
// the archive reader, against a plain prepared-insert loop of the same rows in
// one transaction; and the export rate of the same table.
#include "common/dyna_database.h"
#include "platform/db_prepared.h"
#include "schema/archive_table.h"
#include "schema/schema_registry.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kRows = 200000;

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    QByteArray archive;
    BenchDb() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                        << "\nSyncPragma=OFF\n";
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBENCH", QString(), QString());
        CreateMissingTables(db, {TableClass<CWellSet>("CWellSet"), TableClass<CRangeDataSet>("CRangeDataSet")},
                            QDir(dir.path()));
        db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Bench')");
        Fill();
        CRangeDataSet set(&db);
        set.m_filter = "UWI = 'W1'";
        QString error;
        kv::ArchiveWriter out;
        kv::archive::ExportTable(set, out, {}, &error);
        archive = out.bytes();
    }
    void Fill() {
        db.beginTransaction();
        db.execute("DELETE FROM KV_RANGE_DATA");
        kv::DbPrepared ins(db, "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i)
            ins.run({QStringLiteral("W1"), QStringLiteral("Series %1").arg(i % 7), i * 0.5, i * 0.5 + 0.25,
                     double(i % 1000) * 1.125});
        db.commit();
    }
};

BenchDb& benchDb() {
    static BenchDb b;
    return b;
}

void BM_ArchiveImport(benchmark::State& state) {
    BenchDb& b = benchDb();
    for (auto _ : state) {
        const kv::archive::ImportResult r =
            kv::archive::ImportArchive(b.db, b.archive,
                                       {.dataVersion = kv::archive::CurrentDataVersion(),
                                        .dialect = QStringLiteral("MICROSOFT JET")});
        if (!r.ok || r.tables.empty() || r.tables[0].inserted != kRows)
            state.SkipWithError(r.error.toLocal8Bit().constData());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ArchiveImport)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same rows, the same delete, one prepared INSERT in one transaction.
void BM_PlainPreparedInsert(benchmark::State& state) {
    BenchDb& b = benchDb();
    for (auto _ : state)
        b.Fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainPreparedInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ArchiveExport(benchmark::State& state) {
    BenchDb& b = benchDb();
    for (auto _ : state) {
        CRangeDataSet set(&b.db);
        set.m_filter = "UWI = 'W1'";
        kv::ArchiveWriter out;
        QString error;
        int rows = 0;
        if (!kv::archive::ExportTable(set, out, {}, &error, nullptr, &rows) || rows != kRows)
            state.SkipWithError("export");
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ArchiveExport)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
