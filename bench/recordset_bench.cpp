// Reading 100,000 rows of a 10-column table: through the recordset (column
// binding, fix-up into the members, number texts trimmed) and through a plain
// ODBC fetch loop over the same SELECT with the same bound buffers.
#include "common/ext_recordset.h"
#include "common/number_text.h"
#include "common/rfx.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

// Compares the cost of reading one table through a recordset class with that of a bare ODBC loop.
// BenchDb creates the scratch SQLite database, using CBenchSet's own field list to define the
// table, and benchDb() hands the same instance to the benchmarks. Both sides walk the rows, add up
// a number and a text length so that the values are used, and fail the run if the row count is
// wrong.
constexpr int kRows = 100000;

class CBenchSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_UWI, m_NAME, m_KIND, m_REMARKS, m_CODE;
    CNumberText m_TOP, m_BASE, m_V1, m_V2;
    TIMESTAMP_STRUCT m_WHEN{};
    QString GetDefaultSQL() override { return "KV_BENCH"; }
    // This one list serves both reading and table creation, through DescribeTable. Its column
    // names must match those in the INSERT and in the plain SELECT below.
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_TextField(pFX, "NAME", m_NAME);
        RFX_TextField(pFX, "KIND", m_KIND);
        RFX_NumberText(pFX, "TOP_DEPTH", m_TOP);
        RFX_NumberText(pFX, "BASE_DEPTH", m_BASE);
        RFX_NumberText(pFX, "V1", m_V1);
        RFX_NumberText(pFX, "V2", m_V2);
        RFX_TimestampField(pFX, "WHEN_TAKEN", m_WHEN);
        RFX_TextField(pFX, "REMARKS", m_REMARKS);
        RFX_TextField(pFX, "CODE", m_CODE);
    }
};

struct BenchDb {
    // Declared before the database, so the connection is closed before the directory and its files
    // are deleted.
    QTemporaryDir dir;
    CDynaDatabase db;
    BenchDb() {
        const QString ini = dir.filePath("odbc.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                        << "\nSyncPragma=OFF\n";
        // The file has to be complete on disk before Open, when the driver manager looks up the
        // data source in it.
        f.close();
        // Must come before Open: ODBCINI tells the driver manager which file defines KVBENCH.
        setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
        db.Open("KVBENCH", QString(), QString());
        CBenchSet proto(&db);
        kv::createTable(db, proto.DescribeTable());
        // The recursive query counts x from 1 to 100,000 and makes a row from each value. For x =
        // 100 the row has UWI-3, a top of 50, a base of 50.25, V2 of 2.25 and code C9.
        db.execute(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO KV_BENCH (UWI, NAME, KIND, TOP_DEPTH, BASE_DEPTH, V1, V2, WHEN_TAKEN, "
            "REMARKS, CODE) SELECT 'UWI-' || (x % 97), 'Sample name ' || x, 'CORE', x * 0.5, "
            "x * 0.5 + 0.25, x % 1000, (x % 7) * 1.125, '2004-06-05 10:30:00', "
            "'Grey sandstone, fine grained, well sorted', 'C' || (x % 13) FROM c")
                       .arg(kRows));
    }
};

BenchDb& benchDb() {
    static BenchDb b;
    return b;
}

void runRecordset(benchmark::State& state, int openType) {
    CDynaDatabase& db = benchDb().db;
    for (auto _ : state) {
        // A new recordset for each iteration, so construction, opening and binding are part of the
        // measured time.
        CBenchSet set(&db);
        set.Open(openType);
        long rows = 0;
        double sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += set.m_TOP.GetValue(0) + set.m_UWI.size();
            ++rows;
        }
        if (rows != kRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetDynaset(benchmark::State& state) {
    benchDb().db.m_useDynaset = true;
    runRecordset(state, CDynaRecordset::dynaset);
}
BENCHMARK(BM_RecordsetDynaset)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecordsetForwardOnly(benchmark::State& state) {
    benchDb().db.m_useDynaset = false;
    runRecordset(state, CDynaRecordset::forwardOnly);
    // The database object is shared, so the flag is put back for whatever runs next.
    benchDb().db.m_useDynaset = true;
}
BENCHMARK(BM_RecordsetForwardOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same SELECT and buffers, plain ODBC: no members, no fix-up.
void BM_PlainOdbcLoop(benchmark::State& state) {
    CDynaDatabase& db = benchDb().db;
    const QString sql = "SELECT UWI, NAME, KIND, TOP_DEPTH, BASE_DEPTH, V1, V2, WHEN_TAKEN, REMARKS, "
                        "CODE FROM KV_BENCH";
    for (auto _ : state) {
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, db.connectionHandle(), &st);
        // QString holds UTF-16, which is what a two-byte SQLWCHAR needs. The length is given in
        // characters, not bytes.
        SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(sql.constData())),
                       SQLINTEGER(sql.size()));
        // The longest text, in REMARKS, has 41 characters, so 256 leaves ample room for it and its
        // terminator.
        SQLWCHAR text[5][256];
        SQLLEN ind[10];
        double num[4];
        SQL_TIMESTAMP_STRUCT ts;
        // ODBC numbers columns from 1 in SELECT order: the texts are 1 to 3, 9 and 10, the numbers
        // 4 to 7 and the timestamp 8. A change to the SELECT must be carried over to these
        // bindings.
        const int textCols[5] = {1, 2, 3, 9, 10};
        for (int i = 0; i < 5; ++i)
            SQLBindCol(st, SQLUSMALLINT(textCols[i]), SQL_C_WCHAR, text[i], sizeof text[i], &ind[i]);
        // The length indicators are shared out as 0 to 4 for the texts, 5 to 8 for the numbers and
        // 9 for the timestamp.
        for (int i = 0; i < 4; ++i)
            SQLBindCol(st, SQLUSMALLINT(4 + i), SQL_C_DOUBLE, &num[i], 0, &ind[5 + i]);
        SQLBindCol(st, 8, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind[9]);
        long rows = 0;
        double sum = 0;
        // Stops at any result other than plain success, so an error or a truncation warning ends
        // the loop early and shows up as a wrong row count.
        while (SQLFetch(st) == SQL_SUCCESS) {
            sum += num[0] + double(ind[0]);
            ++rows;
        }
        // Frees the bindings and the open cursor too, before the buffers they refer to go out of
        // scope.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (rows != kRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainOdbcLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The SQLite driver builds each result from a million small blocks; fixed
    // malloc thresholds keep glibc's adaptive ones from making the first runs
    // of either side several times slower than the rest.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds and fills the database here, so that the first benchmark does not pay for it in its
    // timing.
    benchDb();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
