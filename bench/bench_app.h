#pragma once
// The whole program started offscreen for a benchmark: a database set up as
// korvelan-setup sets one up (seed rows and the symbol library) behind its own
// DSN, the caller's rows, and the application connected to it, its main frame
// shown and no log open. File > Open opens the log `openEntry` names.
#include "app/kelvane_app.h"
#include "app/main_frame.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/docview.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "program/program_parts.h"
#include "schema/schema_registry.h"
#include "symbol_library/symbol_library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

namespace kvbench {

struct AppFixture {
    QTemporaryDir dir;
    std::unique_ptr<CDynaDatabase> db;
    std::unique_ptr<CKelvaneApp> app;
    QString openEntry = QStringLiteral("V  BENCH");

    bool Start(const QString& dsn, const std::function<void(CDynaDatabase&)>& seed) {
        EmbeddedSetup setup;
        setup.homeDir = dir.path() + "/home";
        setup.databaseFile = setup.homeDir + "/korvelan.db";
        setup.odbcIni = dir.path() + "/odbc.ini";
        setup.dsn = dsn;
        // The driver manager reads the data source from this file only.
        setenv("ODBCINI", setup.odbcIni.toLocal8Bit().constData(), 1);
        SetUpEmbeddedDatabase(setup, DefaultSeedDir());
        QString error;
        if (!kv::InstallSymbolLibrary(setup.homeDir, kv::SymbolSourceDirFor(DefaultSeedDir()), nullptr, &error))
            return false;
        db = std::make_unique<CDynaDatabase>();
        db->Open(setup.dsn, QString(), QString());
        seed(*db);

        QDir().mkpath(dir.path() + "/bin");
        kv::setProfilePath(dir.path() + "/bin/KORVELAN32.INI");
        kv::profile().writeString("General", "Home Directory", setup.homeDir);
        kv::profile().writeString("General", "FirstRun", "0");
        app = std::make_unique<CKelvaneApp>();
        InstallProgramParts();
        app->m_strProgramFile = dir.path() + "/bin/korvelan";
        app->m_bShowMainFrame = false;
        app->m_fnConnectDialog = [this, dsn](CKelvaneApp& a) {
            a.AttachConnection(db.get(), false, dsn, "korvelan", QString(), "MICROSOFT JET");
            return true;
        };
        app->m_fnNewLogDialog = [](QWidget*, CDynaDatabase*, const QString&, NewLogChoice&) { return false; };
        app->m_fnOpenLogDialog = [this](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& c) {
            c.chosenEntry = openEntry;
            return true;
        };
        if (!app->InitInstance())
            return false;
        app->GetMainFrame()->resize(1280, 900);
        app->GetMainFrame()->show();
        app->closeAllDocuments();
        QCoreApplication::processEvents();
        return true;
    }
};

// File > Open of the log the open dialog chooses, timed to its first paint;
// the log is closed, untimed, after each. KV_BENCH_SHOT names a file to look
// at what was painted.
inline void TimeLogOpen(benchmark::State& state, CKelvaneApp& app) {
    int panes = 0;
    for (auto _ : state) {
        app.OnFileOpen();
        kv::MainFrame* frame = app.GetMainFrame();
        kv::ChildFrame* child = frame->activeChild();
        if (!child) {
            state.SkipWithError("the log did not open");
            break;
        }
        panes = int(child->views().size());
        QPixmap shot = frame->mdiArea()->grab();
        benchmark::DoNotOptimize(shot);
        if (qEnvironmentVariableIsSet("KV_BENCH_SHOT"))
            shot.save(qEnvironmentVariable("KV_BENCH_SHOT"));
        state.PauseTiming();
        app.closeAllDocuments();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["panes"] = panes;
}

// The main of a benchmark program that starts the application offscreen.
inline int RunAppBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallAppMessageBox();
    // No one answers: a question of a layer would stop the run.
    kv::setModalDriver([](QDialog& d) { d.reject(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
