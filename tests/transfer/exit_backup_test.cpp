// Exit > Start Backup through the real application: the data-transfer
// program writes the backup and the program closes; Cancel on the program's
// progress dialog part way leaves no archive and the program open.
#include "app/backup.h"
#include "app/shell_fixture.h"
#include "common/sibling_launcher.h"
#include "forms/progress_dlg.h"
#include "platform/dialog.h"
#include "transfer/exp_file.h"
#include "transfer/transfer_params.h"
#include "transfer/transfer_program.h"
#include "well_seed.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ExitBackup : public kvtest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        CreateTables();
        kvtest::SeedWell(db_.db(), "W1", "LOG1", dir_.path() + "/home");
        MakeApp();
        ASSERT_TRUE(app_->InitInstance());
        previousOptions_ = qgetenv("PGOPTIONS");
        if (kvtest::usingPostgres()) {
            // The program's own connection: the test's login, searching the test's schema.
            app_->m_strUserID = qEnvironmentVariable("KV_PG_USER");
            app_->m_strPassword = qEnvironmentVariable("KV_PG_PASSWORD");
            qputenv("PGOPTIONS", ("-c search_path=" + db_->selectTexts("SELECT current_schema()").at(0).at(0) + ",public")
                                     .toLocal8Bit());
        }
        kv::setModalDriver([](QDialog& d) {
            if (auto* e = dynamic_cast<CExitDlg*>(&d)) {
                e->clickButton(CExitDlg::IDC_START_BACKUP);
            } else if (auto* b = dynamic_cast<CBackupToDlg*>(&d)) {
                b->setCurSel(CBackupToDlg::IDC_FOLDERS, 0);
                b->sendCommand(CBackupToDlg::IDC_FOLDERS, kv::Notify::SelChange);
            }
        });
    }
    void TearDown() override {
        kv::setModalDriver(nullptr);
        kv::setSiblingStarter(nullptr);
        qputenv("PGOPTIONS", previousOptions_);
        ShellFixture::TearDown();
    }
    QString BackupFile() { return kv::profile().readString("Data Transfer Parameters", "File Name"); }
    QStringList BackupFolder() {
        QStringList names;
        for (QDirIterator it(dir_.path() + "/home/BACKUP", QDir::Files | QDir::Hidden); it.hasNext();)
            names << QFileInfo(it.next()).fileName();
        return names;
    }
    QByteArray previousOptions_;
};

// The program installed beside the application, started as the launcher
// starts it: it writes the archive, and Exit closes the program.
TEST_F(ExitBackup, StartBackupWritesTheArchiveAndCloses) {
    const QString program = programDir_ + "/korvelan-transfer";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TRANSFER_PROGRAM), program));
    EXPECT_TRUE(app_->ConfirmExit()) << (ui_->boxes.empty() ? QString() : ui_->boxes.back().text).toStdString();
    const QString file = BackupFile();
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(file.startsWith(dir_.path() + "/home/BACKUP/"));
    const kv::transfer::ExpFile exp = kv::transfer::ReadExpFile(kvtest::ReadFile(file));
    EXPECT_EQ(exp.scope, "DATABASE"); // no log open: every well
    QStringList wells;
    for (const kv::transfer::ExpSection& s : exp.sections)
        wells << s.uwi;
    EXPECT_TRUE(wells.contains("W1")) << wells.join(' ').toStdString();
    EXPECT_EQ(BackupFolder(), QStringList{QFileInfo(file).fileName()});
}

// Cancel on the progress dialog a fifth of the way: the program ends without
// an archive, and Exit keeps the application open.
TEST_F(ExitBackup, CancelMidwayLeavesNoArchiveAndTheProgramOpen) {
    int cancelledAt = -1;
    kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        EXPECT_TRUE(s.path.endsWith("/korvelan-transfer"));
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = dynamic_cast<CProgressDlg*>(w);
                if (!progress || !progress->isVisible() || progress->Meter()->Percent() < 20)
                    continue;
                cancelledAt = progress->Meter()->Percent();
                QTest::mouseClick(qobject_cast<QPushButton*>(progress->item(kv::IdCancel)), Qt::LeftButton);
                poll.stop();
            }
        });
        poll.start();
        // The program itself, in this process, with what the launcher hands it.
        const int code = kv::transfer::RunTransferProgram(s.arguments, s.standardInput);
        if (s.finished)
            s.finished(code);
        return true;
    });
    EXPECT_FALSE(app_->ConfirmExit());
    EXPECT_GE(cancelledAt, 20);
    EXPECT_LT(cancelledAt, 100);
    EXPECT_FALSE(QFile::exists(BackupFile())) << BackupFile().toStdString();
    EXPECT_TRUE(BackupFolder().isEmpty()) << BackupFolder().join(' ').toStdString();
    ASSERT_NE(app_->GetMainFrame(), nullptr);
    EXPECT_TRUE(app_->IsConnected());
}

} // namespace
