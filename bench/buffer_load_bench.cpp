// Loading a 1,000-row depth window of formation tops through a buffer, and
// the same query (filter, sort) through the plain table recordset, in one run.
#include "data/buffer.h"
#include "platform/db_ddl.h"
#include "schema/drilling_sets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

namespace {

constexpr int kWellRows = 20000;  // tops every 0.5 depth units from 0.5
constexpr double kTop = 2010.0;   // window 2010 .. 2490, widened to 2000 .. 2500
constexpr double kBase = 2490.0;
constexpr int kWindowRows = 1001; // 2000.0 .. 2500.0 inclusive

struct TopRow : CBufferDataObject {
    CNumberText m_strId;
    CNumberText m_strDepth;
    QString m_strFormation;
    QString m_strShortFormation;
    TopRow* CopyFrom(const TopRow& o) { *this = o; return this; }
};

// A minimal formation-top kind: one well, rows by LOG_TOP_MD.
class TopsBuffer : public CTableBuffer<CFormationSet, TopRow> {
public:
    using CTableBuffer::CTableBuffer;
    QString m_strUWI;
    void BuildFilter(char mode) override {
        m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
        if (mode != 'a')
            m_pSet->m_filter += QStringLiteral(" AND LOG_TOP_MD >= ") + FormatLoadDepth(m_dLoadedTop) +
                                QStringLiteral(" AND LOG_TOP_MD <= ") + FormatLoadDepth(m_dLoadedBase);
    }
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("LOG_TOP_MD"); }
    bool HasKeys() const override { return !m_strUWI.isEmpty(); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->m_strDepth.GetValue(0); }
    CBufferDataObject* CreateRowFromRecordset(char status) override {
        auto* row = new TopRow;
        row->m_strId = m_pSet->m_ID;
        row->m_strDepth = m_pSet->m_LOG_TOP_MD;
        row->m_strFormation = m_pSet->m_FORMATION;
        row->m_strShortFormation = m_pSet->m_SHORT_FORMATION;
        if (status)
            row->m_cStatus = status;
        return row;
    }
};

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    BenchDb() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream(&f) << "[KVBUFBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                        << "\nSyncPragma=OFF\n";
        f.close();
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBUFBENCH", QString(), QString());
        CFormationSet proto(&db);
        kv::createTable(db, proto.DescribeTable());
        for (const char* uwi : {"W1", "W2"})
            db.execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                      "INSERT INTO KV_FORMATION (UWI, ID, LOG_TOP_MD, FORMATION, SHORT_FORMATION, "
                                      "EVALUATION) SELECT '%2', x, x * 0.5, 'Formation ' || x, 'F' || (x % 50), "
                                      "'Good reservoir' FROM c")
                           .arg(kWellRows)
                           .arg(QLatin1String(uwi)));
        db.execute(QStringLiteral("CREATE INDEX KV_FORMATION_MD ON KV_FORMATION (UWI, LOG_TOP_MD)"));
    }
};

BenchDb& benchDb() {
    static BenchDb b;
    return b;
}

void BM_BufferWindow(benchmark::State& state) {
    TopsBuffer buffer(&benchDb().db);
    buffer.m_strUWI = QStringLiteral("W1");
    for (auto _ : state) {
        buffer.LoadWindow(kTop, kBase, false, true);
        if (buffer.GetCount() != kWindowRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(buffer.GetAt(0));
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_BufferWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same SELECT (filter and sort as the buffer builds them), walked and
// the same members read, with nothing kept.
void BM_PlainRecordsetWindow(benchmark::State& state) {
    TopsBuffer proto;
    proto.m_strUWI = QStringLiteral("W1");
    proto.m_dLoadedTop = kTop - 10;
    proto.m_dLoadedBase = kBase + 10;
    proto.BuildFilter('r');
    proto.SetSortColumn();
    // One recordset for the run, as the buffer keeps its own.
    CFormationSet set(&benchDb().db);
    set.m_filter = proto.m_pSet->m_filter;
    set.m_sort = proto.m_pSet->m_sort;
    for (auto _ : state) {
        set.Open(CDynaRecordset::snapshot);
        int rows = 0;
        double sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += set.m_LOG_TOP_MD.GetValue(0) + set.m_ID.GetValue(0) + set.m_FORMATION.size() +
                   set.m_SHORT_FORMATION.size();
            ++rows;
        }
        set.Close();
        if (rows != kWindowRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWindowRows);
}
BENCHMARK(BM_PlainRecordsetWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
