#pragma once
// A started application on a seeded test database: the program folder and its
// settings file in a temporary folder, the connection handed over as the
// Connect dialog would, and a log of a few tracks to open.
#include "app/kelvane_app.h"
#include "app/log_frame.h"
#include "app/main_frame.h"
#include "platform/profile.h"
#include "schema/schema_registry.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kvtest {

struct TrackRow {
    QString id;
    double width; // inches
    QString display;
};

// Rows of one log: its well, project, first configuration and tracks. The
// configuration's colours are those a new log's starts with (white ground):
// without them the pane takes the colour table's first entry, red.
inline void SeedLog(CDynaDatabase& db, const QString& logId, const QString& uwi, bool horizontal,
                    const std::vector<TrackRow>& tracks, const QString& wellUnits = QStringLiteral("M"),
                    double top = 1000, double base = 4000) {
    auto q = [](const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; };
    db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES (" + q(uwi) + ", 'Test well', " +
               q(wellUnits) + ")");
    db.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES (" + q(logId) + ", " + q(uwi) + ", " +
               q(horizontal ? "horz" : "vert") + ")");
    db.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, "
               "BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID, FG_COLOR, BG_COLOR) VALUES (" +
               q(logId) + ", 'C1', 1, 240, 1, " + QString::number(top) + ", " + QString::number(top) + ", " +
               QString::number(base) + ", 'N', 0, " + q(tracks.empty() ? QString() : tracks.front().id) +
               ", 5, 7)");
    int seq = 1;
    for (const TrackRow& t : tracks)
        db.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES (" + q(logId) +
                   ", 'C1', " + q(t.id) + ", " + QString::number(seq++) + ", " + QString::number(t.width) + ", " +
                   q(t.display) + ")");
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        programDir_ = dir_.path() + "/bin";
        QDir().mkpath(programDir_);
        QDir().mkpath(dir_.path() + "/home");
        kv::setProfilePath(programDir_ + "/KORVELAN32.INI");
        kv::profile().writeString("General", "Home Directory", dir_.path() + "/home");
        kv::profile().writeString("General", "FirstRun", "0");
    }
    void TearDown() override {
        app_.reset();
        kv::setProfilePath(QString());
    }

    // The application, not started yet, with its program file in the temporary folder.
    CKelvaneApp& MakeApp(bool connect = true) {
        app_ = std::make_unique<CKelvaneApp>();
        app_->m_strProgramFile = programDir_ + "/korvelan";
        app_->m_bShowMainFrame = false;
        if (connect) {
            app_->m_fnConnectDialog = [this](CKelvaneApp& a) {
                a.AttachConnection(&db_.db(), false, kvtest::testDsn(), QStringLiteral("korvelan"), QString(),
                                   QStringLiteral("MICROSOFT JET"));
                return true;
            };
        } else {
            app_->m_fnConnectDialog = [](CKelvaneApp&) { return false; };
        }
        app_->m_fnNewLogDialog = [this](QWidget*, CDynaDatabase*, const QString&, NewLogChoice&) {
            ++newLogRuns_;
            return false;
        };
        app_->m_fnOpenLogDialog = [this](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
            ++openLogRuns_;
            choice.chosenEntry = openEntry_;
            return !openEntry_.isEmpty();
        };
        return *app_;
    }

    void CreateTables() { CreateProgramTables(db_); }

#ifdef KV_HELP_SOURCE_DIR
    // The help installed beside the program, as the build does.
    void InstallHelp() {
        const QString target = programDir_ + "/Manual";
        QDir().mkpath(target);
        for (const QFileInfo& f : QDir(QStringLiteral(KV_HELP_SOURCE_DIR)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), target + "/" + f.fileName()));
    }
#endif

    // Starts the application made by MakeApp (made now when there is none;
    // it connects and opens the log of `openEntry_` as File > Open would) and
    // shows its main frame at `size`; null when it did not start.
    CMainFrame* StartShown(QSize size) {
        CKelvaneApp& app = app_ ? *app_ : MakeApp();
        if (!app.InitInstance())
            return nullptr;
        CMainFrame* main = app.GetMainFrame();
        main->resize(size);
        main->show();
        QCoreApplication::processEvents();
        return main;
    }

    // StartShown, then the log's frame with its scroll range set (null when
    // the start failed or no log opened).
    CSplitFrame* StartShowingLog(QSize frameSize) {
        CMainFrame* main = StartShown(frameSize);
        auto* frame = main ? dynamic_cast<CSplitFrame*>(main->activeChild()) : nullptr;
        if (frame)
            frame->RecalcScroll();
        return frame;
    }

    ScopedUi ui_;
    QTemporaryDir dir_;
    QString programDir_;
    TestDatabase db_;
    std::unique_ptr<CKelvaneApp> app_;
    int newLogRuns_ = 0;
    int openLogRuns_ = 0;
    QString openEntry_;
};

} // namespace kvtest
