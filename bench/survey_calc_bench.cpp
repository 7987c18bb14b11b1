// Computing a survey group and building the master survey from it, for 1,000
// and 10,000 stations (a build-and-hold path), both steps and each alone: one
// pass per group and one statement per master piece, so 10,000 stations should
// take at most about ten times as long as 1,000.
//
// SQLite by default; with KV_TEST_DB=postgres (after sourcing .ci/postgres.sh)
// the PostgreSQL test DSN, in a schema of its own.
#include "common/progress_sink.h"
#include "layers/welldata/survey_calc.h"
#include "platform/db_ddl.h"
#include "schema/survey_sets.h"
#include "schema/well_sets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

bool UsePostgres() {
    const char* v = std::getenv("KV_TEST_DB");
    return v && QString::fromLocal8Bit(v).compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

class QuietProgress : public kv::ProgressSink {
public:
    bool progress(double, const QString&) override { return true; }
    bool cancelled() const override { return false; }
};

struct BenchDb {
    QTemporaryDir dir;
    CDynaDatabase db;
    QString schema;

    BenchDb() {
        if (UsePostgres()) {
            db.Open(QString::fromLocal8Bit(std::getenv("KV_PG_DSN")),
                    QString::fromLocal8Bit(std::getenv("KV_PG_USER")),
                    QString::fromLocal8Bit(std::getenv("KV_PG_PASSWORD")));
            schema = QStringLiteral("kvbench_%1").arg(getpid());
            db.execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            db.execute(QStringLiteral("SET search_path TO %1, public").arg(schema));
        } else {
            const QString ini = dir.filePath("odbc.ini");
            QFile f(ini);
            f.open(QIODevice::WriteOnly);
            QTextStream(&f) << "[KVBENCH]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                            << "\nSyncPragma=OFF\n";
            f.close();
            setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
            db.Open("KVBENCH", QString(), QString());
        }
        CDirSurveySet survey(&db);
        CDirSurveyPointSet points(&db);
        CMasterDirSurveyGroupSet master(&db);
        CWellSet well(&db);
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&survey, &points, &master, &well})
            kv::createTable(db, s->DescribeTable());
    }
    ~BenchDb() {
        if (!schema.isEmpty())
            db.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }

    // A well of `n` stations building 1 degree per 30 m to 60 degrees, then holding.
    QString SeedWell(int n, int part) {
        const QString uwi = QStringLiteral("BENCH-%1-%2").arg(n).arg(part);
        db.BeginTrans();
        db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, VERT_SECTION_PLANE, DLSC, "
                                  "TIE_IN_DEPTH, TIE_IN_TVD, TIEIN_INC, TIEIN_AZ, TIEIN_N, TIEIN_E, TIEIN_VSEC, "
                                  "TIEIN_DOGLEG) VALUES (?, '1', 45, 30, 0, 0, 0, 45, 0, 0, 0, 0)"),
                   {uwi});
        db.execute(QStringLiteral("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, TOP_DEPTH, GROUP_ID, DIR_SURVEY_ID) "
                                  "VALUES (?, 0, 0, '1')"),
                   {uwi});
        for (int i = 1; i <= n; ++i)
            db.execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                      "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES (?, '1', ?, ?, ?)"),
                       {uwi, i * 10.0, std::min(60.0, i / 3.0), 45.0 + (i % 7)});
        db.CommitTrans();
        return uwi;
    }
};

BenchDb& Bench() {
    static BenchDb b;
    return b;
}

void ComputeAndBuildMaster(benchmark::State& state) {
    const int n = int(state.range(0));
    const int part = int(state.range(1)); // 0 both, 1 the group only, 2 the master only
    QuietProgress progress;
    int run = 0;
    for (auto _ : state) {
        // A fresh well each time: rows rewritten again and again in one session
        // measure the engine's dead-row clean-up (PostgreSQL), not the calculation.
        state.PauseTiming();
        const QString uwi = Bench().SeedWell(n, part * 100 + run++);
        state.ResumeTiming();
        CDirSurveyCalc calc;
        calc.m_pDatabase = &Bench().db;
        calc.m_pProgress = &progress;
        calc.m_strUwi = uwi;
        calc.m_bCalcSurvey = part != 2;
        calc.m_strSurveyId = "1";
        calc.m_strStartFrom = "tie-in";
        calc.m_bBuildMaster = part != 1;
        calc.m_strMasterStartFrom = "tie-in";
        if (!calc.Run())
            state.SkipWithError(calc.m_strMessages.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(ComputeAndBuildMaster)->ArgsProduct({{1000, 10000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
