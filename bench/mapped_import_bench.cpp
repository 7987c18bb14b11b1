// The dip meter mapping import of a generated 200,000-line comma file into
// SQLite (read, checked, deleted and written in one transaction), beside a
// plain loop of prepared inserts of the same rows in one transaction: the
// import should stay within twice the plain loop.
#include "bench_db.h"
#include "common/dyna_database.h"
#include "import/mapped_imports.h"
#include "platform/db_prepared.h"
#include "schema/test_sets.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks write this many rows, so their times and items per second compare directly.
constexpr int kLines = 200000;

// One database and one file for both benchmarks, which write to the same well W1 and group G1. The
// file is closed when the constructor ends, so it is complete before an import opens it.
struct Fixture {
    QTemporaryDir dir;
    CDynaDatabase db;
    QString file;
    Fixture() {
        kvbench::OpenScratchSqlite(db, dir, QStringLiteral("KVDIPBENCH"));
        kvbench::CreateTable<CDipMeterSet>(db);
        kvbench::CreateTable<CDipMeterGroupSet>(db);
        db.execute(QStringLiteral("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES ('W1', 'G1')"));
        file = dir.filePath(QStringLiteral("dips.csv"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        f.write("Depth,Dip,Azimuth,Quality,Deviation,Hole Azimuth,Type\r\n");
        // For example i = 100 gives depth 1005.000, dip 10.25 and azimuth 100.5; dip and azimuth
        // start again after 90 and 360 lines.
        for (int i = 0; i < kLines; ++i) {
            chunk += QByteArray::number(1000.0 + i * 0.05, 'f', 3) + ',' + QByteArray::number(i % 90) + ".25," +
                     QByteArray::number(i % 360) + ".5,0.75,1.5,180.25,sand\r\n";
            // Text is gathered to just over 1 MiB before it is written, to avoid 200,000 small
            // writes. What is left at the end goes out after the loop.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_DipMeterMappingImport(benchmark::State& state) {
    Fixture& f = Shared();
    CMappedImport imp(MappedKind::DipMeter);
    imp.dataFile = f.file;
    imp.delimiterCode = 0;
    imp.uwi = QStringLiteral("W1");
    imp.group = QStringLiteral("G1");
    // Fields are matched to columns by position, "Column 1" for the first. This holds as long as
    // imp.fields comes in the order of the file's columns.
    int n = 1;
    for (const CMappedField& field : imp.fields)
        imp.mapping.MapFieldToColumn(field.caption, QStringLiteral("Column %1").arg(n++));
    for (auto _ : state) {
        const CColumnImportResult r = imp.Import(f.db);
        // The row count is checked too, so an import that reports success but drops lines does not
        // pass as a fast one.
        if (!r.ok || r.rowsWritten != kLines)
            state.SkipWithError(r.message.toStdString().c_str());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_DipMeterMappingImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows, already in memory, in a plain prepared-insert loop.
void BM_DipMeterPlainPreparedInserts(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // The delete clears the rows of the pass before, or of the import benchmark, inside the
        // same transaction as the inserts, so the table stays at 200,000 rows for the group.
        f.db.beginTransaction();
        f.db.execute(QStringLiteral("DELETE FROM KV_DIP_METER WHERE UWI = ? AND GROUP_ID = ?"), {QStringLiteral("W1"), QStringLiteral("G1")});
        // Prepared once per pass and run for every row, so the SQL is not parsed 200,000 times.
        // The values below must keep the order of these nine columns.
        kv::DbPrepared ins(f.db, QStringLiteral("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM, QUAL, DEVI, HAZI, "
                                                "TYPE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString uwi = QStringLiteral("W1"), group = QStringLiteral("G1"), type = QStringLiteral("sand");
        for (int i = 0; i < kLines; ++i)
            ins.run({uwi, group, 1000.0 + i * 0.05, (i % 90) + 0.3, (i % 360) + 0.5, 0.75, 1.5, 180.3, type});
        f.db.commit();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
}
// A fixed three passes, the same as for the import.
BENCHMARK(BM_DipMeterPlainPreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
