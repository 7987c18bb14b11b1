// What the server's access rules cost a member of the team on PostgreSQL: File
// > Open of a log to its first complete paint, and a 30 MB LAS file imported
// whole, by a login granted the well (not the schema's owner), with the rules
// off (row-level security disabled on every table) and on. The database is set
// up as korvelan-setup sets one up; a second well the login is not granted
// holds as many rows as the first, so that the rules have rows to keep away.
//
// Needs the PostgreSQL DSN of .ci/postgres.sh (KV_PG_DSN, KV_PG_USER,
// KV_PG_PASSWORD); without it the program says so and runs nothing.
#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "bench_app.h"
#include "big_las_file.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/xy_binary.h"
#include "import/las_well_import.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/docview.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "program/program_parts.h"
#include "schema/database_setup.h"
#include "schema/schema_registry.h"
#include "symbol_library/symbol_library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Measures the same two jobs with the database's access rules first off, then on. The benchmarks
// share one Fixture, which TheFixture builds on the first call and hands out afterwards. The
// fixture keeps two connections: owner creates, fills and alters the schema, while member carries
// the timed work. The rules' state lives in the database and not in the fixture, so each benchmark
// calls SetRules before its timed loop. When the benchmarks are done, main has the fixture drop
// the schema and the role from the server.
QString Env(const char* name) { return QString::fromLocal8Bit(std::getenv(name)); }

// One layer of each family: its track, object type and settings.
struct LayerOfFamily {
    // Has to be one of kTracks, because Seed writes it as the layer's TRACK_ID and makes track
    // rows from that list only.
    const char* track;
    int type;
    // The SET part of an UPDATE that Seed runs on the layer's row after inserting it; null leaves
    // the row as inserted.
    const char* settings;
};
constexpr LayerOfFamily kLayers[] = {
    {"Curves", 1, "KV_DIGITAL_CURVE_ID = 'GR', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 150, "
                  "LINE_WIDTH = 1, LINE_STYLE = 'Solid', LINE_COLOR = 8, LINE_PATTERN = 'PtoP'"},
    {"Curves", 28, "KV_DIGITAL_CURVE_ID = 'GR'"},
    {"Depth", 4, nullptr},
    {"Lithology", 12, nullptr},
    {"Texture", 13, nullptr},
    {"Symbols", 29, nullptr},
    {"Symbols", 17, nullptr},
    {"Well", 23, nullptr},
    {"Core", 60, nullptr},
    {"Description", 3, "ANNOTATION_GROUP_ID = 'Notes1'"},
};
// The position gives the track's SEQ_NO, counted from 1, so Depth is 2. Seed also names Curves as
// the active track of the log configuration.
constexpr const char* kTracks[] = {"Curves", "Depth", "Lithology", "Texture", "Symbols", "Well", "Core", "Description"};

// The application gets member as a raw pointer, so member has to stay open for as long as app has
// documents. Declaring app after member also makes it go first on destruction.
struct Fixture {
    QTemporaryDir dir;
    CDynaDatabase owner;                   // sets up, seeds, turns the rules off and on
    std::unique_ptr<CDynaDatabase> member; // the granted login the program runs as
    std::unique_ptr<CKelvaneApp> app;
    QString schema, role, password;

    // Returns false when the symbol library or the application does not start; database errors
    // leave as kv::DbError. TheFixture handles both by calling Drop, so nothing is undone here.
    bool Start() {
        // The process id keeps runs at the same time apart on one server. The names are lower case
        // because the SQL below uses them unquoted.
        schema = QStringLiteral("kvbench_acl_%1").arg(getpid());
        role = QStringLiteral("kvbench_member_%1").arg(getpid());
        // Base 36 yields digits and lower-case letters only, so the password holds no quote that
        // could end the literal in CREATE ROLE.
        password = QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral("Aa1");
        owner.Open(Env("KV_PG_DSN"), Env("KV_PG_USER"), Env("KV_PG_PASSWORD"));
        owner.execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        // Seed and SetRules name no schema, so they depend on this path: the tables go into the
        // new schema, and current_schema() returns it.
        owner.execute(QStringLiteral("SET search_path TO %1, public").arg(schema));
        SetUpDatabase(owner, DefaultSeedDir());
        for (const char* uwi : {"W1", "W2"})
            Seed(QString::fromLatin1(uwi));
        // A member of the team, as the README's users group: every table's rows, W1 granted.
        owner.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
        owner.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role));
        // ON ALL TABLES reaches only the tables that exist at this moment, so the grant has to
        // follow SetUpDatabase. A table added later would need its own grant.
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, role));
        owner.execute(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, role));
        // The grantee is stored in upper case although the role is created in lower case. This one
        // row is what sets W1 apart from W2 for the member.
        owner.execute(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')"),
                      {role.toUpper()});
        member = std::make_unique<CDynaDatabase>();
        member->Open(Env("KV_PG_DSN"), role, password);
        // The search path belongs to a session, so the owner's setting does not carry over to this
        // connection.
        member->execute(QStringLiteral("SET search_path TO %1, public").arg(schema));

        const QString home = dir.path() + QStringLiteral("/home");
        QDir().mkpath(home);
        QString error;
        if (!kv::InstallSymbolLibrary(home, kv::SymbolSourceDirFor(DefaultSeedDir()), nullptr, &error)) {
            std::fprintf(stderr, "symbol library: %s\n", qPrintable(error));
            return false;
        }
        QDir().mkpath(dir.path() + QStringLiteral("/bin"));
        // The path is set before the two writes, so that they land in an INI file under the
        // temporary directory, and before the application is created.
        kv::setProfilePath(dir.path() + QStringLiteral("/bin/KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", home);
        kv::profile().writeString("General", "FirstRun", "0");
        app = std::make_unique<CKelvaneApp>();
        InstallProgramParts();
        app->m_strProgramFile = dir.path() + QStringLiteral("/bin/korvelan");
        app->m_bShowMainFrame = false;
        // The program has to run as the member: PostgreSQL does not apply row-level security to a
        // table's owner unless it is forced, so the owner's connection would show no difference
        // between the two settings.
        app->m_fnConnectDialog = [this](CKelvaneApp& a) {
            a.AttachConnection(member.get(), false, Env("KV_PG_DSN"), role, password, QStringLiteral("MICROSOFT JET"));
            return true;
        };
        app->m_fnNewLogDialog = [](QWidget*, CDynaDatabase*, const QString&, NewLogChoice&) { return false; };
        // The entry ends in the log id that Seed builds, LOG followed by W1. A change of the ids
        // there has to be made here too.
        app->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& c) {
            c.chosenEntry = QStringLiteral("V  LOGW1");
            return true;
        };
        if (!app->InitInstance())
            return false;
        app->GetMainFrame()->resize(1280, 900);
        app->GetMainFrame()->show();
        // Closes whatever start-up opened and works off the queued events, so that the first timed
        // open begins with an empty frame.
        app->closeAllDocuments();
        QCoreApplication::processEvents();
        return true;
    }

    // A log of the well (3,000 m at 1:240) with one layer of most families,
    // beds, a curve, formation tops and descriptions through the whole of it.
    void Seed(const QString& uwi) {
        CDynaDatabase& d = owner;
        const QString log = QStringLiteral("LOG") + uwi;
        d.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES (?, ?, 'Metric')", {uwi, uwi});
        d.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES (?, ?, 'vert')", {log, uwi});
        d.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, "
                  "BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID, FG_COLOR, BG_COLOR, Y_GRID_TYPE, "
                  "Y_GRID_INC, Y_GRID_MINOR, Y_GRID_MAJOR) VALUES (?, 'C1', 1, 240, 1, 1500, 0, 3000, 'Y', 1.5, "
                  "'Curves', 8, 7, 'Linear', 1, 5, 10)",
                  {log});
        int seq = 1;
        for (const char* t : kTracks)
            d.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
                      "(?, 'C1', ?, ?, 1.5, 'Y')",
                      {log, QString::fromLatin1(t), seq++});
        // Layers are numbered through all the tracks and not within each one: the two on Symbols
        // become L6 and L7, with SEQ_NO 6 and 7.
        seq = 1;
        for (const LayerOfFamily& l : kLayers) {
            const QString id = QStringLiteral("L%1").arg(seq);
            d.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) VALUES "
                      "(?, 'C1', ?, ?, ?, ?, 'Y')",
                      {log, QString::fromLatin1(l.track), id, l.type, seq});
            // The settings are SQL text and not a value, so they are spliced into the statement
            // while the log and layer ids stay bound.
            if (l.settings)
                d.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET %1 WHERE PRJ_ID = ? AND ID = ?")
                              .arg(QLatin1String(l.settings)),
                          {log, id});
            ++seq;
        }
        // Beds of 3 m, of three rocks in turn; a gamma ray every 0.1 m; tops
        // every 50 m and a description every 2 m.
        d.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) SELECT ?, 'GEOLOGIST', "
                  "x * 3.0, x * 3.0 + 3.0 FROM generate_series(0, 999) x",
                  {uwi});
        // Each rock row repeats the key and depths of its interval above, so both series must use
        // the same steps. For x = 4 the bed runs from 12 to 15 m and is 'sh', as 4 % 3 is 1.
        d.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                  "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) SELECT ?, 'GEOLOGIST', x * 3.0, x * 3.0 + 3.0, "
                  "CASE x % 3 WHEN 0 THEN 'ss' WHEN 1 THEN 'sh' ELSE 'ls' END, 'whole bed', 100, 1 FROM generate_series(0, 999) x",
                  {uwi});
        CXYBinary gr;
        // Gives 30,001 samples from 0 to 3,000 m. The integer division holds a value for seven
        // samples: 10 for i = 0 to 6, 60 for 7 to 13, 110 for 14 to 20, then 10 again, all within
        // the 0 to 150 scale.
        for (int i = 0; i <= 30000; ++i)
            gr.Append(i * 0.1, 60 + 50 * ((i / 7) % 3 - 1));
        d.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES (?, 'GR', "
                  "'gapi', 'm', -999.25, ?)",
                  {uwi, gr.GetBytes()});
        d.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                  "RIGHT_SCALE) VALUES (?, 'GR', 0, 0, 0, 150)",
                  {uwi});
        // Sixty tops, the first at 5 m and the last, x = 59, at 2,955 m.
        d.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT) SELECT ?, x + 1, "
                  "'Formation ' || x, x * 50.0 + 5, 'l' FROM generate_series(0, 59) x",
                  {uwi});
        // The group has to match the ANNOTATION_GROUP_ID that kLayers gives the Description layer.
        // The 1,500 notes end at 2,998 m.
        d.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                  "TEXT_BOTTOM, TEXT_DISPLAY, TEXT_COLOR, HEADING_COLOR, HEADING_IND, FONT_SIZE, BOX_DISPLAY, "
                  "BOX_ALIGNMENT) SELECT ?, 'Notes1', x + 1, '{\\rtf1\\ansi Sandstone ' || x || ': light grey, fine "
                  "grained}', 0.1, x * 2.0, 1.3, 0.25, 'Y', 3, 1, ':', 8, 'Y', '1' FROM generate_series(0, 1499) x",
                  {uwi});
    }

    // Row-level security on or off on every table that has the rules.
    void SetRules(bool on) {
        // DISABLE leaves the policies defined, so pg_policies lists the same tables whichever way
        // the switch goes. It has a row per policy, hence DISTINCT; the names are quoted because
        // they are spliced into the ALTER.
        for (const QStringList& t : owner.selectTexts(QStringLiteral(
                 "SELECT DISTINCT quote_ident(tablename) FROM pg_policies WHERE schemaname = current_schema()")))
            owner.execute(QStringLiteral("ALTER TABLE %1 %2 ROW LEVEL SECURITY")
                              .arg(t.value(0), on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
    }

    // Also runs after a start that failed half-way, so app and member may still be null. Documents
    // close while their connection is open, and the member disconnects before the schema goes, so
    // that no lock of its session holds up the DROP.
    void Drop() {
        if (app) {
            app->closeAllDocuments();
            QCoreApplication::processEvents();
        }
        if (member)
            member->close();
        try {
            // The schema goes first: PostgreSQL refuses to drop a role that still holds privileges
            // on existing objects.
            owner.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
            owner.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        } catch (const kv::DbError& e) {
            std::fprintf(stderr, "clean-up: %s\n", qPrintable(e.text()));
        }
    }
};

// Set only once Start has succeeded. It stays null when no benchmark asked for the fixture or when
// TheFixture has already cleaned up a failed start.
Fixture* g_started = nullptr; // for the clean-up at the end

Fixture* TheFixture() {
    // The initialiser runs once, and its result is kept even when it is null: after a failed start
    // the later benchmarks skip at once instead of trying again.
    static Fixture* f = [] {
        auto* made = new Fixture;
        try {
            if (made->Start())
                return g_started = made;
        } catch (const kv::DbError& e) {
            std::fprintf(stderr, "set-up: %s\n", qPrintable(e.text()));
        }
        made->Drop();
        return static_cast<Fixture*>(nullptr);
    }();
    return f;
}

void BM_LogOpen(benchmark::State& state) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("the application did not start");
        return;
    }
    // Argument 0 turns the rules off and 1 turns them on. The ALTER statements run before the
    // timed loop and are not part of the result.
    f->SetRules(state.range(0) != 0);
    kvbench::TimeLogOpen(state, *f->app);
}
BENCHMARK(BM_LogOpen)->ArgName("rules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LasImport30MB(benchmark::State& state) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("the application did not start");
        return;
    }
    // Static, so that both settings read the same file and it is made only once.
    static kvbench::BigFile file(30ull << 20);
    f->SetRules(state.range(0) != 0);
    double readSeconds = 0, storeSeconds = 0;
    long long samples = 0;
    for (auto _ : state) {
        CLasWellImport import(f->member.get());
        import.m_ask = [](const QString&, const QString&, unsigned) { return int(kv::IdYes); };
        const auto start = std::chrono::steady_clock::now();
        if (!import.Read(file.path)) {
            state.SkipWithError(import.Error().toLocal8Bit().constData());
            break;
        }
        // Ends the reading and starts the storing, so filling in the options counts as storing.
        const auto readEnd = std::chrono::steady_clock::now();
        CLasWellImport::Options o;
        // Has to be the well granted to the member. Each round imports into it again, hence
        // replace below.
        o.uwi = QStringLiteral("W1");
        o.curves = import.AllCurves();
        o.replace = true;
        o.cores = false;
        const CLasWellImport::Result r = import.Import(o);
        readSeconds += std::chrono::duration<double>(readEnd - start).count();
        storeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - readEnd).count();
        if (!r.ok) {
            state.SkipWithError(r.message.toLocal8Bit().constData());
            break;
        }
        samples = r.samples;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.bytes));
    state.counters["samples"] = double(samples);
    // The sums are divided by the number of rounds: 6 s of reading over three rounds is shown as 2
    // s.
    state.counters["read_s"] = benchmark::Counter(readSeconds, benchmark::Counter::kAvgIterations);
    state.counters["store_s"] = benchmark::Counter(storeSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LasImport30MB)->ArgName("rules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("KV_PG_DSN")) {
        std::fprintf(stderr, "access_policies_bench: no PostgreSQL DSN (KV_PG_DSN); source .ci/postgres.sh first. "
                             "Nothing was run.\n");
        // Returns success, so a machine without the database does not count as a failed run.
        return 0;
    }
    // A platform chosen by the caller is kept. The variable has to be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallAppMessageBox();
    // No one answers: a question would stop the run.
    kv::setModalDriver([](QDialog& d) { d.reject(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while qapp still exists, because Drop closes documents and processes their events.
    if (g_started)
        g_started->Drop();
    return 0;
}
