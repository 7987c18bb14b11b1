// Reading 200,000 rows of one table (four archive blocks) into SQLite through
// the archive reader, against a plain prepared-insert loop of the same rows in
// one transaction; and the export rate of the same table. Then a whole well
// through the data-transfer program's EXP file: a 3,000 m well with 10 curves
// sampled every 0.1 m and a described lithology column, exported and read
// into a second database, empty or holding what a database in use holds
// besides (the dictionaries and templates of the set-up, another well).
#include "common/dyna_database.h"
#include "common/well_write_guard.h"
#include "platform/db_prepared.h"
#include "platform/interaction.h"
#include "schema/access_sets.h"
#include "schema/archive_table.h"
#include "schema/schema_registry.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"
#include "transfer/transfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

// Two fixtures, each built by its constructor on first use and outside the timed loops, feed the
// benchmarks. BenchDb holds one table of kRows rows and the archive made from it; WellBench holds
// three databases and the EXP file of one well. Both stay alive for the whole program, so a
// benchmark finds the rows that the one before it left. That is why Fill deletes before it inserts
// and why the archive import has to report exactly kRows inserted rows.
constexpr int kRows = 200000;

// dir is declared before db, so on destruction the connection closes before the directory with its
// database file is removed.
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
        // The file has to be complete on disk, and ODBCINI has to point at it, before Open looks
        // up the data source. With SyncPragma=OFF SQLite does not wait for the disk, which keeps
        // its speed out of the figures.
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBENCH", QString(), QString());
        CreateMissingTables(db, {TableClass<CWellSet>("CWellSet"), TableClass<CRangeDataSet>("CRangeDataSet")},
                            QDir(dir.path()));
        db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Bench')");
        // The archive is made from these rows, so the table has to be filled before the export
        // below.
        Fill();
        CRangeDataSet set(&db);
        set.m_filter = "UWI = 'W1'";
        QString error;
        kv::ArchiveWriter out;
        kv::archive::ExportTable(set, out, {}, &error);
        archive = out.bytes();
    }
    // Serves both as set-up and as the timed work of BM_PlainPreparedInsert. The delete and all
    // inserts share one transaction, so there is one commit and not 200,000.
    void Fill() {
        db.beginTransaction();
        db.execute("DELETE FROM KV_RANGE_DATA");
        kv::DbPrepared ins(db, "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES (?, ?, ?, ?, ?)");
        // Row 8, for example, is 'Series 1' from 4.0 to 4.25 with the value 9.0. The tops rise by
        // 0.5, so no two rows share one.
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

// The argument installs a well-write guard as the program does (the user's
// access list read, here granting the well): every statement and row the
// import writes passes it.
void BM_ArchiveImport(benchmark::State& state) {
    BenchDb& b = benchDb();
    // The guard is global to the program, so the one found here is kept and put back after the
    // loop.
    WellWriteGuard previous;
    if (state.range(0)) {
        // The library may call this function several times while it looks for a round count, and
        // the database outlives each call, so the table is created only the first time.
        if (!b.db.tableExists(QStringLiteral("KV_ACCESS_CONTROL_LIST"))) {
            b.db.execute("CREATE TABLE KV_ACCESS_CONTROL_LIST (AC_OBJECT_ID VARCHAR(40), AC_GRANTEE_ID VARCHAR(40))");
            b.db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_OBJECT_ID, AC_GRANTEE_ID) VALUES ('W1', 'BENCH')");
        }
        // The guard asks the access list about the well being written. The list grants W1 to
        // BENCH, and W1 is the only well in the archive, so the lookup is paid for but nothing is
        // refused.
        previous = SetWellWriteGuard([](CDynaDatabase* db, const WellWriteQuestion& q, QString*) {
            return kv::MayOpenWell(db, QStringLiteral("BENCH"), q.uwi);
        });
    }
    for (auto _ : state) {
        const kv::archive::ImportResult r =
            kv::archive::ImportArchive(b.db, b.archive,
                                       {.dataVersion = kv::archive::CurrentDataVersion(),
                                        .dialect = QStringLiteral("MICROSOFT JET")});
        // The empty check has to precede tables[0]. An import that succeeds but stores fewer rows
        // also counts as an error, since its time would not compare with the plain insert.
        if (!r.ok || r.tables.empty() || r.tables[0].inserted != kRows)
            state.SkipWithError(r.error.toLocal8Bit().constData());
    }
    // Without this the benchmarks that follow would write through the guard as well.
    if (state.range(0))
        SetWellWriteGuard(previous);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ArchiveImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
        // The row count is checked too, so that an export that misses rows is not reported as a
        // fast one.
        if (!kv::archive::ExportTable(set, out, {}, &error, nullptr, &rows) || rows != kRows)
            state.SkipWithError("export");
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ArchiveExport)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---- a whole well through an EXP file ----

constexpr int kCurves = 10;
// Together with kStep this gives 30,000 samples a curve, the last at 2,999.9 m.
constexpr double kWellDepth = 3000;
constexpr double kStep = 0.1;

// source holds W1 and W2, target starts with empty tables, and inUse holds the seed rows and W2.
// file is the export of W1 that each timed import reads.
struct WellBench {
    QTemporaryDir dir;
    CDynaDatabase source, target, inUse;
    QByteArray file;
    WellBench() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (const char* dsn : {"KVWELLSRC", "KVWELLDST", "KVWELLUSE"})
            out << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << dir.filePath(QString(dsn).toLower() + ".db")
                << "\nSyncPragma=OFF\n";
        f.close();
        // Replaces the value BenchDb may have set. Whichever fixture is built second does so, and
        // by then the connections of the first are already open.
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        source.Open("KVWELLSRC", QString(), QString());
        target.Open("KVWELLDST", QString(), QString());
        inUse.Open("KVWELLUSE", QString(), QString());
        CreateMissingTables(source, QDir(dir.path()));
        CreateMissingTables(target, QDir(dir.path()));
        // Only this database gets the real seed directory; the two above are given the temporary
        // one, which has no seed rows to load.
        CreateMissingTables(inUse, DefaultSeedDir());
        Seed("W1", "LOG1");
        Seed("W2", "LOG2");
        const kv::transfer::ExportReport e = kv::transfer::BuildExport(source, Request(), nullptr, &file);
        if (!e.ok)
            std::abort();
        // The database in use holds another well of the same size.
        QByteArray other;
        kv::transfer::ExportRequest r = Request();
        r.uwi = "W2";
        // The import is tried only if the export succeeded. W2 reaches this database by the same
        // route as the timed well. A failure ends the program, as there would be nothing sound to
        // measure.
        if (!kv::transfer::BuildExport(source, r, nullptr, &other).ok ||
            !kv::transfer::ImportBytes(inUse, other, {.homeDir = dir.path()}, nullptr).ok)
            std::abort();
    }
    // Always asks for W1; a caller that wants another well changes its own copy, as the
    // constructor does for W2.
    kv::transfer::ExportRequest Request() const {
        return {.scope = kv::transfer::Scope::Well, .uwi = "W1", .homeDir = dir.path()};
    }
    void Seed(const QString& uwi, const QString& log) {
        source.beginTransaction();
        source.execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES (?, 'Deep well')", {uwi});
        source.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES (?, ?, 'vert')", {log, uwi});
        source.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID) VALUES (?, 'C1')", {log});
        source.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID) VALUES (?, 'C1', 'T1')", {log});
        const int samples = int(kWellDepth / kStep);
        // The well is the same for the whole call, so it is part of the statement text and only
        // the id and the samples are bound on each run.
        kv::DbPrepared curve(source, "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, NULL_VALUE, DIGITS) VALUES ('" + uwi +
                                         "', ?, 'API', -999.25, ?)");
        kv::DbPrepared layer(source, "INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, UWI, "
                                     "KV_DIGITAL_CURVE_ID, BITMASK) VALUES ('" + log + "', 'C1', 'T1', ?, 1, '" + uwi +
                                         "', ?, 1)");
        for (int c = 0; c < kCurves; ++c) {
            // A sample is 16 bytes, the depth and then the value as doubles in the machine's byte
            // order. A curve is thus 480,000 bytes and the ten of a well 4.8 MB.
            QByteArray digits(samples * 16, '\0');
            for (int i = 0; i < samples; ++i) {
                // The factor c + 3 makes the curves differ. For c = 2 and i = 30 the depth is 3.0
                // and the value 40 + 150 % 113 * 0.7 = 65.9; values stay between 40 and 118.4.
                const double pair[2] = {i * kStep, 40 + (i * (c + 3)) % 113 * 0.7};
                std::memcpy(digits.data() + i * 16, pair, 16);
            }
            const QString id = QStringLiteral("C%1").arg(c);
            curve.run({id, digits});
            layer.run({id, id});
        }
        source.execute("INSERT INTO KV_LITH_LOG (UWI, ID) VALUES (?, 'GEOLOGIST')", {uwi});
        kv::DbPrepared interval(source, "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                                        "VALUES ('" + uwi + "', 'GEOLOGIST', ?, ?)");
        kv::DbPrepared bed(source, "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                                   "MAJOR_ROCK_TYPE, ROCK_MODIFIER, BEDDING_TYPE, SEQ_NO, MAJOR_ROCK_TYPE_PCT, LITH_DESC) "
                                   "VALUES ('" + uwi + "', 'GEOLOGIST', ?, ?, ?, 'm gy', 'NO BED', 1, 100, ?)");
        // Makes 1,500 beds of 2 m, each with an interval row and a rock row of the same depths.
        // Depths divisible by 6 are 'ss', which is one bed in three.
        for (int m = 0; m < int(kWellDepth); m += 2) {
            interval.run({double(m), double(m + 2)});
            bed.run({double(m), double(m + 2), QString::fromLatin1(m % 6 ? "sh" : "ss"),
                     QStringLiteral("Shale, medium grey, firm, calcareous in part, at %1 m").arg(m)});
        }
        source.commit();
    }
};

WellBench& wellBench() {
    static WellBench b;
    return b;
}

void BM_WellExportToExp(benchmark::State& state) {
    WellBench& b = wellBench();
    for (auto _ : state) {
        QByteArray bytes;
        const kv::transfer::ExportReport e = kv::transfer::BuildExport(b.source, b.Request(), nullptr, &bytes);
        if (!e.ok)
            state.SkipWithError(e.error.toLocal8Bit().constData());
        benchmark::DoNotOptimize(bytes.size());
    }
    // The size is that of the file made at set-up, which came from the same request.
    state.counters["bytes"] = double(b.file.size());
}
BENCHMARK(BM_WellExportToExp)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The user who agrees to every question (replacing the stored well's rows).
class AgreeingUser final : public kv::Interaction {
public:
    int messageBox(const QString&, const QString&, unsigned) override { return kv::IdYes; }
    void statusText(const QString&) override {}
    // An empty name is the answer to each file or folder question, so no path is ever supplied
    // from here.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

// Into the second database (the argument: 1, the database in use); from the
// second round on the well's rows are there and the file's delete clauses
// replace them, as a repeated import does once the user agreed.
void BM_WellImportFromExp(benchmark::State& state) {
    WellBench& b = wellBench();
    CDynaDatabase& into = state.range(0) ? b.inUse : b.target;
    // The previous interaction is handed back and has to be kept alive here, as it is reinstalled
    // after the loop.
    std::unique_ptr<kv::Interaction> previous = kv::setInteraction(std::make_unique<AgreeingUser>());
    for (auto _ : state) {
        const kv::transfer::ImportReport r = kv::transfer::ImportBytes(into, b.file, {.homeDir = b.dir.path()}, nullptr);
        if (!r.ok)
            state.SkipWithError(r.error.toLocal8Bit().constData());
    }
    kv::setInteraction(std::move(previous));
    state.counters["bytes"] = double(b.file.size());
}
BENCHMARK(BM_WellImportFromExp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    // No window is opened, so the core application is enough; what the import asks goes to
    // AgreeingUser.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
