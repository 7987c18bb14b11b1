// Loading a 1,000-row depth window of formation tops and of bit records
// through their buffers, beside the same query read through the plain table
// recordset (filter, sort, a walk over the members), in the same run.
#include "data/welldata_buffers.h"
#include "platform/db_ddl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

namespace {

constexpr int kRowsPerWell = 20000; // one row per depth unit, 0 .. 19999
constexpr int kWindowRows = 1000;
// LoadWindow widens by 10: this window gives the extent 5000 .. 5999.5.
constexpr double kTop = 5010.0;
constexpr double kBase = 5989.5;

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    BenchDb() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                        << "\nSyncPragma=OFF\n";
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBENCH", QString(), QString());
        CFormationSet formations(&db);
        kv::createTable(db, formations.DescribeTable());
        CBitRecordSet bits(&db);
        kv::createTable(db, bits.DescribeTable());
        // Two wells, so the filter has rows to leave out.
        const QString rows = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
                                 .arg(2 * kRowsPerWell - 1);
        db.execute(rows + QStringLiteral(
                              "INSERT INTO KV_FORMATION (UWI, ID, ERA, PERIOD, AGE, FORMATION_GROUP, "
                              "FORMATION, MEMBER, BOUNDARY_TYPE, SAMPLE_TOP_MD, SAMPLE_TOP_TVD, LOG_TOP_MD, "
                              "LOG_TOP_TVD, DISPLAY_DEPTH, ALIGNMENT, THICKNESS, DISPLAY_TYPE, POSX, CLR) "
                              "SELECT 'W' || (x / %1), x, 'Mesozoic', 'Jurassic', 150.125, 'Group ' || (x % 11), "
                              "'Formation ' || x, 'Member ' || (x % 5), 'Conformable', x % %1, "
                              "(x % %1) * 0.98, (x % %1) + 0.5, (x % %1) * 0.98 + 0.5, x % %1, 1, 12.5, 1, "
                              "0.25, 255 FROM c")
                              .arg(kRowsPerWell));
        db.execute(rows + QStringLiteral(
                              "INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, MAKE, BIT_TYPE, BIT_SIZE, DEPTH_IN, "
                              "DEPTH_OUT, ROTATING_HOURS, IADC_INNER_ROWS, IADC_OUTER_ROWS, "
                              "IADC_MAJOR_DULL_CHAR, IADC_LOCATION, IADC_GAGE, TBG_TEETH, TBG_BEARING, "
                              "TBG_GAGE, IN_DISPLAY_DEPTH, IN_ALIGNMENT, OUT_DISPLAY_DEPTH, OUT_ALIGNMENT, "
                              "POSX_IN, POSX_OUT, IADC_NUM, IADC_CHAR) "
                              "SELECT 'W' || (x / %1), 'B' || x, 'Maker', 'PDC', 8.5, x % %1, (x % %1) + 0.75, "
                              "12.25, '1', '2', 'WT', 'A', 16, 'T2', 'B3', 8, x % %1, 'L', (x % %1) + 0.75, "
                              "'R', 0.5, 0.5, 537, 'X' FROM c")
                              .arg(kRowsPerWell));
    }
};

BenchDb& benchDb() {
    static BenchDb b;
    return b;
}

template <class Buffer>
void runBuffer(benchmark::State& state) {
    Buffer buffer(&benchDb().db);
    buffer.m_strUWI = QStringLiteral("W0");
    for (auto _ : state) {
        buffer.LoadWindow(kTop, kBase, false, true);
        if (buffer.GetCount() != kWindowRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(buffer.GetAt(0));
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}

// The query the buffer's window load runs, read through the recordset alone.
template <class Set, class Visit>
void runRecordset(benchmark::State& state, const char* depthColumn, Visit visit) {
    const QString col = QLatin1String(depthColumn);
    Set set(&benchDb().db); // one recordset for the run, as the buffer keeps its own
    for (auto _ : state) {
        set.m_filter = QStringLiteral("UWI = 'W0' AND ") + col + QStringLiteral(" >= 5000.00  AND ") + col +
                       QStringLiteral(" <= 5999.50");
        set.m_sort = col;
        set.Open(CDynaRecordset::snapshot); // as the buffer opens it
        long rows = 0;
        double sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += visit(set);
            ++rows;
        }
        set.Close();
        if (rows != kWindowRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}

void BM_FormationBufferWindow(benchmark::State& state) { runBuffer<CFormationBuffer>(state); }
BENCHMARK(BM_FormationBufferWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FormationRecordsetWindow(benchmark::State& state) {
    runRecordset<CFormationSet>(state, "SAMPLE_TOP_MD", [](const CFormationSet& s) {
        return s.m_SAMPLE_TOP_MD.GetValue(0) + double(s.m_FORMATION.size());
    });
}
BENCHMARK(BM_FormationRecordsetWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BitRecordBufferWindow(benchmark::State& state) { runBuffer<CBitRecordBuffer>(state); }
BENCHMARK(BM_BitRecordBufferWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BitRecordRecordsetWindow(benchmark::State& state) {
    runRecordset<CBitRecordSet>(state, "DEPTH_IN", [](const CBitRecordSet& s) {
        return s.m_DEPTH_IN.GetValue(0) + double(s.m_BIT_NO.size());
    });
}
BENCHMARK(BM_BitRecordRecordsetWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // Fixed malloc thresholds, as in the recordset benchmark: glibc's adaptive
    // ones would make the first runs of either side slower than the rest.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchDb();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
