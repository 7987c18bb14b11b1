// Time from File > Open of a log (5 tracks, 3,000 m) to its first complete
// paint, offscreen: the project and well are read, the frame and its panes
// are built and every pane is painted once.
#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/docview.h"
#include "platform/profile.h"
#include "schema/schema_registry.h"

#include <QApplication>

// The log view's track panes, when the log view is part of the build.
#if __has_include("logview/install.h")
#include "logview/install.h"
#define KV_HAVE_LOGVIEW_PANES 1
#endif
#include <QMdiArea>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<CDynaDatabase> db;
    std::unique_ptr<CKelvaneApp> app;

    bool Start() {
        EmbeddedSetup setup;
        setup.homeDir = dir.path() + "/home";
        setup.databaseFile = setup.homeDir + "/korvelan.db";
        setup.odbcIni = dir.path() + "/odbc.ini";
        setup.dsn = QStringLiteral("KVBENCH");
        SetUpEmbeddedDatabase(setup, DefaultSeedDir());
        db = std::make_unique<CDynaDatabase>();
        db->Open(setup.dsn, QString(), QString());
        db->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Bench', 'M')");
        db->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('BENCH', 'W1', 'vert')");
        db->execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, "
                    "TOP_DEPTH, BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID) VALUES "
                    "('BENCH', 'C1', 1, 240, 1, 0, 0, 3000, 'N', 0, 'T1')");
        for (int i = 1; i <= 5; ++i)
            db->execute(QString("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) "
                                "VALUES ('BENCH', 'C1', 'T%1', %1, 1.5, 'Y')")
                            .arg(i));

        QDir().mkpath(dir.path() + "/bin");
        kv::setProfilePath(dir.path() + "/bin/KORVELAN32.INI");
        kv::profile().writeString("General", "Home Directory", setup.homeDir);
        kv::profile().writeString("General", "FirstRun", "0");
        app = std::make_unique<CKelvaneApp>();
        app->m_strProgramFile = dir.path() + "/bin/korvelan";
        app->m_bShowMainFrame = false;
        app->m_fnConnectDialog = [this](CKelvaneApp& a) {
            a.AttachConnection(db.get(), false, "KVBENCH", "korvelan", QString(), "MICROSOFT JET");
            return true;
        };
        app->m_fnNewLogDialog = [](QWidget*, CDynaDatabase*, const QString&, NewLogChoice&) { return false; };
        app->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& c) {
            c.chosenEntry = "V  BENCH";
            return true;
        };
        if (!app->InitInstance())
            return false;
        app->GetMainFrame()->resize(1280, 900);
        app->GetMainFrame()->show();
        return true;
    }
};

void BM_FirstPaint(benchmark::State& state) {
    Fixture f;
    if (!f.Start()) {
        state.SkipWithError("the application did not start");
        return;
    }
    for (auto _ : state) {
        f.app->OnFileOpen();
        kv::MainFrame* frame = f.app->GetMainFrame();
        kv::ChildFrame* child = frame->activeChild();
        if (!child) {
            state.SkipWithError("the log did not open");
            break;
        }
        QPixmap shot = frame->mdiArea()->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        f.app->closeAllDocuments();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallAppMessageBox();
#ifdef KV_HAVE_LOGVIEW_PANES
    kv::logview::InstallLogViewPanes();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
