// The application's commands without a log window: the sibling programs and
// their parameters, the perforation and slide exports, backups, the exit
// dialog, the settings transfer and the printer keys.
#include "shell_fixture.h"
#include "app/reloads_settled.h"

#include "app/backup.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/sibling_launcher.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/printer_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTimer>

using kvtest::ShellFixture;

namespace {

bool Shown(const kvtest::RecordingUi& ui, const QString& text, const QString& caption = QString()) {
    for (const auto& b : ui.boxes)
        if (b.text == text && b.caption == caption)
            return true;
    return false;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class AppCommands : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        CreateTables();
        MakeApp();
        ASSERT_TRUE(app_->InitInstance());
        app_->m_strPassword = QStringLiteral("pw");
        previous_ = kv::setSiblingStarter([this](const kv::SiblingStart& s, QString& error) {
            starts_.push_back(s);
            error = QStringLiteral("refused");
            if (startsSucceed_)
                kvtest::EndLater(s); // the program ends, its work done
            return startsSucceed_;
        });
        ui_->boxes.clear();
    }
    void TearDown() override {
        kv::setSiblingStarter(std::move(previous_));
        kv::setModalDriver(nullptr);
        ShellFixture::TearDown();
    }
    QString Key(const char* section, const char* key) {
        return kv::profile().readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<absent>"));
    }
    void Run(int id) { ASSERT_TRUE(app_->dispatchCommand(id)) << id; }

    std::vector<kv::SiblingStart> starts_;
    bool startsSucceed_ = true;
    kv::SiblingStarter previous_;
};

TEST_F(AppCommands, ExportWritesItsSectionOnlyWithACompleteIdentity) {
    kv::profile().writeString("Data Transfer Parameters", "Backup", "y");
    Run(10201);
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_TRUE(starts_[0].path.endsWith("/korvelan-transfer"));
    EXPECT_EQ(starts_[0].arguments, QStringList{"|"});
    EXPECT_EQ(starts_[0].standardInput, QByteArray("pw\n"));
    EXPECT_EQ(Key("Data Transfer Parameters", "Transfer Type"), "export");
    EXPECT_EQ(Key("Data Transfer Parameters", "UserID"), "korvelan");
    EXPECT_EQ(Key("Data Transfer Parameters", "Backup"), "<absent>");
    EXPECT_EQ(Key("Data Transfer Parameters", "Log Type"), "");

    // Without a user ID the keys are removed and the tool starts by name alone.
    app_->m_strUserID.clear();
    Run(10202);
    ASSERT_EQ(starts_.size(), 2u);
    EXPECT_TRUE(starts_[1].arguments.isEmpty());
    EXPECT_TRUE(starts_[1].standardInput.isEmpty());
    EXPECT_EQ(Key("Data Transfer Parameters", "Transfer Type"), "import");
    EXPECT_EQ(Key("Data Transfer Parameters", "DSN"), "<absent>");
    EXPECT_EQ(Key("Data Transfer Parameters", "UserID"), "<absent>");

    // The LAS reader always writes its section and gets its argument.
    Run(6059);
    ASSERT_EQ(starts_.size(), 3u);
    EXPECT_EQ(starts_[2].arguments, QStringList{"|"});
    EXPECT_EQ(Key("Las Transfer Parameters", "DSN"), kvtest::testDsn());
    EXPECT_EQ(Key("Las Transfer Parameters", "UserID"), "");
}

// File > Import > LAS while the reader it started is still open: no second
// reader over the first, but a word; once it has ended, or when it could not
// start, the next import starts one.
TEST_F(AppCommands, AnOpenLasReaderIsNotStartedTwice) {
    std::function<void(int)> finish;
    const auto fixtureStarter = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        starts_.push_back(s);
        finish = s.finished;
        return true;
    });
    Run(6059);
    Run(6059);
    EXPECT_EQ(starts_.size(), 1u);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("The LAS Reader is already open")) << ui_->boxes[0].text.toStdString();
    ASSERT_TRUE(finish);
    finish(0);
    Run(6059);
    EXPECT_EQ(starts_.size(), 2u);
    finish(0);

    kv::setSiblingStarter(fixtureStarter);
    startsSucceed_ = false;
    ui_->boxes.clear();
    Run(6059);
    Run(6059);
    EXPECT_EQ(starts_.size(), 4u);
    for (const auto& b : ui_->boxes)
        EXPECT_FALSE(b.text.startsWith("The LAS Reader is already open"));
}

TEST_F(AppCommands, ToolArgumentsFollowTheTable) {
    Run(10348); // Landmark Format
    Run(10249); // Flat File Export... keeps the format chosen last
    Run(10012);
    Run(10433);
    Run(10448);
    ASSERT_EQ(starts_.size(), 5u);
    const QString head = kvtest::testDsn() + "|MICROSOFT JET|korvelan||";
    EXPECT_EQ(starts_[0].arguments, QStringList{head + "||landmark|"});
    EXPECT_EQ(starts_[1].arguments, QStringList{head + "||landmark|"});
    EXPECT_EQ(starts_[2].arguments, QStringList{head + "morning|||"});
    EXPECT_TRUE(starts_[2].path.endsWith("/korvelan-reports"));
    EXPECT_EQ(starts_[3].arguments, QStringList{head + "||"});
    EXPECT_TRUE(starts_[4].arguments.isEmpty());
    for (const auto& s : starts_)
        for (const QString& a : s.arguments)
            EXPECT_FALSE(a.contains("pw"));
}

// Generic Group Sorting: the group dialog's own end button ends the command,
// OK sorts the chosen group and Cancel goes on with no group.
TEST_F(AppCommands, GroupSortingGoesOnAfterCancelWithNoGroup) {
    std::vector<QString> sorted;
    int groupEnd = kv::IdOk;
    kv::DialogMaker oldGroups = kv::RegisterDialogMaker(kv::dialogs::kGenericGroups, [&](kv::DialogArgs& a) {
        if (groupEnd == kv::IdOk)
            a.out = QStringLiteral("SHOWS");
        return groupEnd;
    });
    kv::DialogMaker oldSort = kv::RegisterDialogMaker(kv::dialogs::kFillSortOrder, [&](kv::DialogArgs& a) {
        sorted.push_back(a.key);
        return kv::IdOk;
    });
    for (const int end : {int(kv::IdOk), int(kv::IdCancel), 5001}) {
        groupEnd = end;
        Run(10417);
    }
    kv::RegisterDialogMaker(kv::dialogs::kGenericGroups, std::move(oldGroups));
    kv::RegisterDialogMaker(kv::dialogs::kFillSortOrder, std::move(oldSort));
    EXPECT_EQ(sorted, (std::vector<QString>{"SHOWS", ""}));
}

TEST_F(AppCommands, NotInstalledAndNotConnectedAreReported) {
    kv::setSiblingStarter(nullptr); // the real start: nothing is installed in the test's program folder
    Run(10201);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.back().text.startsWith("Failed to load program: The data-transfer tool is not installed"));
    EXPECT_TRUE(ui_->boxes.back().caption.isEmpty());
    ASSERT_FALSE(ui_->statusTexts.empty());
    EXPECT_TRUE(ui_->statusTexts.back().startsWith("Failed to load program: "));

    app_->ExitInstance(); // disconnected
    ui_->boxes.clear();
    Run(10340);
    EXPECT_TRUE(Shown(*ui_, "Connect to a database first.", "System Information"));

    // The report printer needs the well of an open log: before Connect a box
    // says so instead of a start that could only print its usage unseen.
    for (const auto& [id, report] : {std::pair{10012, "morning report"}, std::pair{10013, "well end report"}}) {
        ui_->boxes.clear();
        Run(id);
        ASSERT_EQ(ui_->boxes.size(), 1u) << id;
        EXPECT_EQ(ui_->boxes[0].text, QStringLiteral("Connect to a database and open the well's log first: the %1 is "
                                                     "printed for the well of the open log.")
                                          .arg(QString::fromLatin1(report)));
    }
}

// Perforation and slide exports.
class TextExports : public AppCommands {
protected:
    void SetUp() override {
        AppCommands::SetUp();
        app_->m_strLastLogUwi = "W1";
        path_ = dir_.path() + "/out.csv";
    }
    void Row(const char* group, const char* fill, double top, double base, const QString& text = {}, double deg = 0) {
        db_->execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, TEXT_DATA1, "
                     "NUM_DATA1) VALUES ('W1', ?, ?, ?, ?, ?, ?)",
                     {QString::fromLatin1(group), QString::fromLatin1(fill), top, base, text, deg});
    }
    void Choose() {
        ui_->fileNames.push_back(path_);
        ui_->answers.push_back(kv::IdYes);
    }
    QString path_;
};

TEST_F(TextExports, PerforationsWriteHeaderAndLines) {
    Row("SYSTEM_PERFORATION", "P   []", 1000, 1010.5);
    Row("SYSTEM_PERFORATION", "X", 1, 2); // another fill: not exported
    Choose();
    Run(10469);
    EXPECT_EQ(ReadFile(path_), QByteArray("Perforations: From - To\t\t\tWell UWI:W1\n\n 1000.00, 1010.50 \n"));
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes[0].caption, "System Information- Perforation Export");
}

TEST_F(TextExports, HeaderOnlyWithoutRowsAndNothingBeforeALog) {
    Choose();
    Run(10469);
    EXPECT_EQ(ReadFile(path_), QByteArray("Perforations: From - To\t\t\tWell UWI:W1\n\n"));
    QFile::remove(path_);
    app_->m_strLastLogUwi.clear();
    ui_->boxes.clear();
    Run(10469);
    EXPECT_TRUE(ui_->boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(path_));
}

// A name typed without extension gets one; an existing file of that name is
// replaced only when the user says so.
TEST_F(TextExports, AnAddedExtensionAsksBeforeReplacingAFile) {
    Row("SYSTEM_PERFORATION", "P   []", 1000, 1010.5);
    {
        QFile old(path_);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    ui_->fileNames.push_back(dir_.path() + "/out");
    ui_->answers.push_back(kv::IdNo); // do not replace out.csv
    Run(10469);
    EXPECT_EQ(ReadFile(path_), QByteArray("kept"));
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, path_ + " already exists.\nDo you want to replace it?");
    ui_->fileNames.push_back(dir_.path() + "/out");
    ui_->answers.push_back(kv::IdYes); // replace
    ui_->answers.push_back(kv::IdYes); // and proceed
    Run(10469);
    EXPECT_TRUE(ReadFile(path_).startsWith("Perforations"));
}

TEST_F(TextExports, ADatabaseErrorLeavesNoFile) {
    db_->execute("DROP TABLE KV_GENERIC_CATEGORY");
    Choose();
    Run(10469);
    EXPECT_FALSE(QFileInfo::exists(path_));
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().caption, "Database Error");
}

TEST_F(TextExports, SlidesVerbalAndNumeric) {
    Row("SYSTEM_RESERVED", "S   []", 100, 110, QString(), 30);
    Row("SYSTEM_RESERVED", "S   []", 120, 130, "l", 45);
    for (const bool numeric : {false, true}) {
        kv::RegisterDialogMaker(kv::dialogs::kSlideRotateOptions, [numeric](kv::DialogArgs& a) {
            a.out = numeric;
            return int(kv::IdOk);
        });
        Choose();
        Run(10330);
        const QByteArray expected =
            numeric ? "Slides: From - To - Degree Orientation (Numeric)\t\t\tWell UWI:W1\n\n"
                      " 100.00, 110.00, 30.00 \n 120.00, 130.00, -45.00 \n"
                    : "Slides: From - To - Degree Orientation (Verbal)\t\t\tWell UWI:W1\n\n"
                      " 100.00, 110.00, 30.00 HS\n 120.00, 130.00, 45.00 l\n";
        EXPECT_EQ(ReadFile(path_), expected);
    }
    // Cancel in the options ends the export before any file is chosen.
    kv::RegisterDialogMaker(kv::dialogs::kSlideRotateOptions, [](kv::DialogArgs&) { return int(kv::IdCancel); });
    QFile::remove(path_);
    Choose();
    Run(10330);
    EXPECT_FALSE(QFileInfo::exists(path_));
    kv::RegisterDialogMaker(kv::dialogs::kSlideRotateOptions, nullptr);
    ui_->fileNames.clear();
}

// Backups: the folder dialog answers with the home directory's BACKUP folder.
class Backups : public AppCommands {
protected:
    void SetUp() override {
        AppCommands::SetUp();
        kv::setModalDriver([](QDialog& d) {
            if (auto* b = dynamic_cast<CBackupToDlg*>(&d)) {
                b->setCurSel(CBackupToDlg::IDC_FOLDERS, 0);
                b->sendCommand(CBackupToDlg::IDC_FOLDERS, kv::Notify::SelChange);
            }
        });
        app_->m_fnToday = [this] { return today_; };
        // The tool stand-in writes the file named in the settings, as the tool does.
        kv::setSiblingStarter([this](const kv::SiblingStart& s, QString&) {
            starts_.push_back(s);
            QFile(Key("Data Transfer Parameters", "File Name")).open(QIODevice::WriteOnly);
            if (s.finished)
                s.finished(0);
            return true;
        });
    }
    QString Backup() {
        const size_t before = starts_.size();
        app_->OnBackup();
        if (starts_.size() == before)
            return QStringLiteral("<none>");
        QFile(Key("Data Transfer Parameters", "File Name")).open(QIODevice::WriteOnly); // the tool writes it
        return QFileInfo(Key("Data Transfer Parameters", "File Name")).fileName();
    }
    QDate today_{2026, 3, 7};
};

TEST_F(Backups, NumbersRunPerDay) {
    EXPECT_EQ(Backup(), "26030701.exp");
    EXPECT_EQ(Backup(), "26030702.exp");
    today_ = today_.addDays(1);
    EXPECT_EQ(Backup(), "26030801.exp");
    EXPECT_EQ(Key("General", "Next Backup Sequence"), "2");
    EXPECT_EQ(Key("Data Transfer Parameters", "Backup"), "y");
    EXPECT_EQ(starts_.back().standardInput, QByteArray("pw\n"));
    EXPECT_TRUE(Key("Data Transfer Parameters", "File Name").startsWith(dir_.path() + "/home/BACKUP/"));
}

// The backup holds the open log's well; other wells opened in the run are
// named as left out, and nothing is said when there are none.
TEST_F(Backups, ABackupNamesTheWellItHoldsWhenOtherWellsWereOpened) {
    // The wells are open to every login (on PostgreSQL the program's login is
    // not the schema's owner), before their logs' layout is written.
    db_->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.0, "Y"}});
    kvtest::SeedLog(db_.db(), "LOG2", "W2", false, {{"T1", 1.0, "Y"}});
    openEntry_ = "V  LOG1";
    app_->OnFileOpen();
    ui_->boxes.clear();
    const QString first = Backup();
    // Only where it went, then.
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text,
              "The backup " + QDir::toNativeSeparators(Key("Data Transfer Parameters", "File Name")) + " is written.");
    EXPECT_EQ(ui_->boxes[0].caption, "Backup");
    openEntry_ = "V  LOG2";
    app_->OnFileOpen();
    ASSERT_EQ(app_->ActiveWindowData().uwi, "W2");
    ui_->boxes.clear();
    const QString second = Backup();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    const QString text = ui_->boxes[0].text;
    EXPECT_TRUE(text.contains(second + " is written.")) << text.toStdString();
    EXPECT_TRUE(text.contains("It holds the well W2 (Test well) only.")) << text.toStdString();
    EXPECT_TRUE(text.contains("not in it: W1.")) << text.toStdString();
    EXPECT_EQ(Key("Data Transfer Parameters", "UWI"), "W2");
}

// A long home folder keeps the whole name: the date, the number and ".exp".
TEST(BackupFile, ALongFolderKeepsTheWholeName) {
    const QString folder = "/home/" + QString(140, 'g') + "/Korvelan/BACKUP";
    EXPECT_EQ(BackupFileName(folder, "260307", 4), folder + "/26030704.exp");
}

TEST_F(Backups, ASequenceOver99ReadsAs99AndStoresOneAndAnExistingFileIsReplacedOnlyOnYes) {
    kv::profile().writeString("General", "Backup Date", "260307");
    kv::profile().writeString("General", "Next Backup Sequence", "250");
    EXPECT_EQ(Backup(), "26030799.exp");
    EXPECT_EQ(Key("General", "Next Backup Sequence"), "1");
    kv::profile().writeString("General", "Next Backup Sequence", "99");
    ui_->answers.push_back(kv::IdNo);
    EXPECT_EQ(Backup(), "<none>");
    EXPECT_EQ(Key("General", "Next Backup Sequence"), "99");
    ui_->answers.push_back(kv::IdYes);
    EXPECT_EQ(Backup(), "26030799.exp");
}

TEST_F(Backups, NeedsACompleteIdentityAndAHomeDirectory) {
    app_->m_strUserID.clear();
    EXPECT_EQ(Backup(), "<none>");
    EXPECT_TRUE(Shown(*ui_, "Connect to a database first.", "System Information"));
    app_->m_strUserID = "korvelan";
    kv::profile().writeString("General", "Home Directory", QString());
    EXPECT_EQ(Backup(), "<none>");
    EXPECT_TRUE(Shown(*ui_, "Home Directory is invalid!", "INI Error"));
}

TEST_F(Backups, ExitDialogHasThreeEnds) {
    struct Case {
        int button;
        bool closes;
        bool backup;
        int toolExit = 0; // how the tool ends
    };
    // After a backup the program closes; one cancelled or failed keeps it open.
    for (const Case c : {Case{kv::IdOk, true, false}, Case{kv::IdCancel, false, false},
                         Case{CExitDlg::IDC_START_BACKUP, true, true}, Case{CExitDlg::IDC_START_BACKUP, false, true, 1},
                         Case{CExitDlg::IDC_START_BACKUP, false, true, -1}}) {
        const size_t before = starts_.size();
        kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
            starts_.push_back(s);
            EXPECT_TRUE(bool(s.finished)) << "the backup waits for the tool";
            if (s.finished) // ends later, as a program does
                QTimer::singleShot(0, [f = s.finished, code = c.toolExit] { f(code); });
            return true;
        });
        kv::setModalDriver([c](QDialog& d) {
            if (auto* e = dynamic_cast<CExitDlg*>(&d)) {
                EXPECT_EQ(e->windowTitle(), "Exit System");
                e->clickButton(c.button);
            } else if (auto* b = dynamic_cast<CBackupToDlg*>(&d)) {
                b->setCurSel(CBackupToDlg::IDC_FOLDERS, 0);
                b->sendCommand(CBackupToDlg::IDC_FOLDERS, kv::Notify::SelChange);
            }
        });
        EXPECT_EQ(app_->ConfirmExit(), c.closes) << c.button;
        EXPECT_EQ(starts_.size() > before, c.backup) << c.button;
    }
}

TEST_F(AppCommands, SettingsExportAndImportRoundTripAndKeepTheHomeDirectory) {
    const QString ini = programDir_ + "/KORVELAN32.INI";
    kv::profile().writeString("General", "Some Key", "v1");
    const QByteArray original = ReadFile(ini);
    Run(10423);
    EXPECT_EQ(ReadFile(programDir_ + "/INI.IBF"), original);
    EXPECT_EQ(ui_->boxes.back().style & kv::mb::IconMask, kv::mb::IconInformation);

    // Another installation's settings: everything but the home directory comes over.
    const QString other = dir_.path() + "/other.IBF";
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nHome Directory=C:\\ELSEWHERE\r\nColour=blue\r\n");
    f.close();
    ui_->fileNames.push_back(other);
    Run(10424);
    EXPECT_EQ(Key("General", "Colour"), "blue");
    EXPECT_EQ(Key("General", "Home Directory"), dir_.path() + "/home");
    EXPECT_EQ(Key("General", "Some Key"), "<absent>");
    EXPECT_TRUE(Shown(*ui_, "INI Settings imported from " + other));
}

TEST_F(AppCommands, FailedImportKeepsTheOldSettings) {
    const QString ini = programDir_ + "/KORVELAN32.INI";
    const QByteArray before = ReadFile(ini);
    ui_->fileNames.push_back(dir_.path() + "/missing.IBF");
    Run(10424);
    EXPECT_TRUE(Shown(*ui_, "Failed to open " + dir_.path() + "/missing.IBF"));
    EXPECT_EQ(ReadFile(ini), before);
    // Without a home directory nothing is asked.
    kv::profile().writeString("General", "Home Directory", QString());
    ui_->fileNames.push_back(dir_.path() + "/missing.IBF");
    Run(10424);
    EXPECT_TRUE(Shown(*ui_, "File Contains no data", "Import Error"));
    EXPECT_EQ(ui_->fileNames.size(), 1u);
    ui_->fileNames.clear();
}

TEST_F(AppCommands, PrinterKeysAreWrittenAtExitAndClearedByTheDefaultPrinter) {
    kv::PrinterSelection chosen;
    chosen.device = QString(250, QLatin1Char('P'));
    chosen.driver = "winspool";
    chosen.orientation = 2;
    chosen.paperSize = 9;
    chosen.paperWidth = 2100;
    chosen.paperLength = 2970;
    chosen.duplex = 2;
    app_->m_fnPrintSetupDialog = [chosen](QWidget*, kv::PrinterSelection& s) {
        s = chosen;
        return true;
    };
    Run(57606);
    // Print Setup fills the store; its name is the device mode's, 32 characters at most.
    EXPECT_EQ(app_->GetPrinterSettingsName(), QString(32, QLatin1Char('P')));
    EXPECT_FALSE(app_->m_printer.has_value());
    // A print lends the store's printer to the application; exit writes the
    // application's printer into the keys.
    app_->SelectSavedPrinter();
    EXPECT_EQ(app_->m_printer->device, chosen.device);
    app_->SavePrinterSelection();
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Device"), QString(200, QLatin1Char('P')));
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Orientation"), "2");
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Paper Width"), "2100");
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Duplex"), "2");
    app_->RestorePrinter();
    EXPECT_FALSE(app_->m_printer.has_value() && app_->m_printer->device == chosen.device);

    kv::profile().writeString("Report Print Settings", "Prn Port", "LPT1");
    Run(10245);
    EXPECT_TRUE(Shown(*ui_, "Windows Default Print Settings Restored", "System Message"));
    app_.reset(); // exit: no printer, nothing written
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Device"), "<absent>");
    EXPECT_EQ(Key("Quillane Print Settings", "Prn Driver"), "<absent>");
    EXPECT_EQ(Key("Report Print Settings", "Prn Port"), "<absent>");
}

// File > Print Setup shows the system's print dialog under its own title;
// Cancel keeps the printer as it was.
TEST_F(AppCommands, PrintSetupIsTitledPrintSetup) {
    QString title = QStringLiteral("no dialog");
    kv::setModalDriver([&](QDialog& d) { title = d.windowTitle(); }); // left open: Cancel
    Run(57606);
    EXPECT_EQ(title, "Print Setup");
    EXPECT_EQ(app_->GetPrinterSettingsName(), "printer not set...");
}

TEST_F(AppCommands, UncalledPrinterHelpers) {
    EXPECT_FALSE(app_->LoadPrinterSelection("no such printer 42").has_value());
    EXPECT_TRUE(Shown(*ui_, "Dev Mode is NULL"));
    // "Use Prn Settings" of "Quillane Print Settings", "y" when absent.
    kv::profile().writeString("Quillane Print Settings", "Prn Device", "Plotter 1");
    EXPECT_EQ(app_->GetSavedPrinterName(), "Plotter 1");
    kv::profile().writeString("General", "Use Prn Settings", "n"); // another section's key changes nothing
    EXPECT_EQ(app_->GetSavedPrinterName(), "Plotter 1");
    kv::profile().writeString("Quillane Print Settings", "Use Prn Settings", "n");
    EXPECT_EQ(app_->GetSavedPrinterName(), QPrinterInfo::defaultPrinterName());
    kv::PrinterSelection s;
    s.device = "Plotter 1";
    s.orientation = 2;
    app_->PrinterStore().Replace(s);
    EXPECT_FALSE(app_->SavePrinterSettingsFile("../escape.ini"));
    ASSERT_TRUE(app_->SavePrinterSettingsFile("office.ini"));
    CPrinterSettings saved;
    saved.m_fnAppPrinter = [] { return std::optional<kv::PrinterSelection>(); };
    ASSERT_EQ(saved.Load("office.ini"), 0);
    ASSERT_TRUE(saved.Selection().has_value());
    EXPECT_EQ(saved.Selection()->orientation, 2);
    EXPECT_EQ(saved.m_strPrinterName, "Plotter 1");
    EXPECT_EQ(kv::profile().path(), programDir_ + "/KORVELAN32.INI");
}

} // namespace

namespace {

// After a run that did not end normally the start offers the database
// manager; Yes starts it (by name, no argument) and the program does not start.
TEST_F(ShellFixture, ABadShutdownOffersAndStartsTheDatabaseManager) {
    CreateTables();
    MakeApp();
    std::vector<kv::SiblingStart> starts;
    kv::SiblingStarter previous = kv::setSiblingStarter([&](const kv::SiblingStart& s, QString&) {
        starts.push_back(s);
        return true;
    });
    const QString marker = programDir_ + "/korvelan.BAD";
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ui_->answers = {kv::IdOk, kv::IdYes};
    EXPECT_FALSE(app_->InitInstance());
    kv::setSiblingStarter(std::move(previous));
    ASSERT_EQ(ui_->boxes.size(), 2u);
    EXPECT_EQ(ui_->boxes[1].text, "Would you like to run the Database Manager to Compact/Repair the Database?");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(QFileInfo(starts[0].path).absoluteFilePath(), QFileInfo(programDir_ + "/korvelan-dbmanager").absoluteFilePath());
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
}

} // namespace
