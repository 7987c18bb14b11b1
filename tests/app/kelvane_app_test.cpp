// Start-up checks, Connect, the New/Open choice, Disconnect and Exit of the
// application object.
#include "shell_fixture.h"

#include "annotations/db_dictionary.h"
#include "app/app_helpers.h"
#include "platform/docview.h"
#include "platform/interaction.h"

#include <cfenv>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <sys/stat.h>

using kvtest::ShellFixture;

namespace {
// One recorded box has to match both strings exactly. Its place in the list and the boxes around
// it do not matter, so a start-up that shows other messages as well still passes.
bool Shown(const kvtest::RecordingUi& ui, const QString& text, const QString& caption) {
    for (const auto& b : ui.boxes)
        if (b.text == text && b.caption == caption)
            return true;
    return false;
}
} // namespace

TEST_F(ShellFixture, ReadOnlyProgramFileEndsStartUp) {
    QFile program(programDir_ + "/korvelan");
    // Opening for writing creates the file. Its content plays no part here, only the permission
    // bits set after the close.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    ::chmod(QFile::encodeName(program.fileName()).constData(), 0555);
    CKelvaneApp& app = MakeApp(false);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(Shown(*ui_, "File is Read Only. Please contact your Administrator", "File Error"));
    // The frame pointer is still null, so a refused start has not left a main window behind that
    // would need closing.
    EXPECT_EQ(app.GetMainFrame(), nullptr);
}

TEST_F(ShellFixture, WritableOrMissingProgramFilePasses) {
    CKelvaneApp& app = MakeApp(false);
    EXPECT_TRUE(app.InitInstance()); // no program file at all
    EXPECT_TRUE(ui_->boxes.empty());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    // Menu 2 goes with a frame that has no connection: a connected start shows menu 4, and
    // Disconnect brings 2 back.
    EXPECT_EQ(app.GetMainFrame()->CurrentMenu(), 2);
    EXPECT_FALSE(app.IsConnected());
}

TEST_F(ShellFixture, UnwritableFolderEndsStartUp) {
    // A folder no file can be made in, whoever runs the test: its path runs
    // through a plain file.
    QFile blocker(dir_.path() + "/not-a-folder");
    // The open creates the plain file that the program path below uses as if it were a folder.
    // Removing write permission would not do, because root ignores permission bits, whereas a path
    // through a file fails for each user.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CKelvaneApp& app = MakeApp(false);
    // The path is replaced between making the application and InitInstance, because the write
    // check runs inside InitInstance.
    app.m_strProgramFile = blocker.fileName() + "/korvelan";
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(Shown(*ui_, "Access Denied. Please contact your Administrator", "File Error"));
    EXPECT_EQ(app.GetMainFrame(), nullptr);
}

TEST_F(ShellFixture, WriteCheckLeavesTheDictionaryCacheAndNoProbeBehind) {
    QFile dic(programDir_ + "/geology.dic");
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    dic.write("cached");
    dic.close();
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    // Six bytes is the length of "cached", so the check for a writable folder has neither emptied
    // nor extended a file that was already there.
    EXPECT_EQ(QFileInfo(dic.fileName()).size(), 6);
    // The wildcard also catches a probe file whose name got a suffix.
    EXPECT_EQ(QDir(programDir_).entryList({"korvelan-write-check*"}, QDir::Files).size(), 0);
}

TEST_F(ShellFixture, BadShutdownMarkerAsksAboutRepair) {
    // Pairs the answer to the repair question with whether the start goes on. No and Cancel both
    // continue without the manager. Yes starts the manager once and ends this start, so
    // InitInstance returns false.
    struct Case {
        int answer;
        bool starts;
    };
    for (const Case c : {Case{kv::IdNo, true}, Case{kv::IdCancel, true}, Case{kv::IdYes, false}}) {
        SCOPED_TRACE(c.answer);
        // The three rounds share one fixture, so the boxes of the round before are dropped. The
        // marker is made again as well, since each start deletes it.
        ui_->boxes.clear();
        QFile marker(programDir_ + "/korvelan.BAD");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        // The answers are used up in the order of the boxes: OK for the notice, then the case's
        // answer for the repair question.
        ui_->answers = {kv::IdOk, c.answer};
        CKelvaneApp& app = MakeApp(false);
        int managerRuns = 0;
        app.m_fnStartDatabaseManager = [&] { ++managerRuns; };
        EXPECT_EQ(app.InitInstance(), c.starts);
        // Asserted rather than expected, because the checks below index boxes 0 and 1.
        ASSERT_GE(ui_->boxes.size(), 2u);
        EXPECT_EQ(ui_->boxes[0].text, "Program shutdown unexpectedly last session");
        EXPECT_EQ(ui_->boxes[0].caption, "Bad Shutdown");
        EXPECT_EQ(ui_->boxes[1].text,
                  "Would you like to run the Database Manager to Compact/Repair the Database?");
        EXPECT_EQ(ui_->boxes[1].caption, "Repair Options");
        // The mask leaves only the button bits of the style, so an icon in it does not disturb the
        // comparison.
        EXPECT_EQ(ui_->boxes[1].style & kv::mb::ButtonMask, kv::mb::YesNoCancel);
        // The marker goes whatever the answer was, so one bad shutdown is asked about once and not
        // at each later start.
        EXPECT_FALSE(marker.exists());
        EXPECT_EQ(managerRuns, c.answer == kv::IdYes ? 1 : 0);
        // Destroys the application while managerRuns still exists, since its callback holds that
        // counter by reference, and clears the way for the next round's application.
        app_.reset();
    }
}

TEST_F(ShellFixture, ConnectReadsUnitsAndOffersANewLogWithoutMru) {
    CreateTables();
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.IsConnected());
    // The value comes from KV_SYSTEM_SETUP: with the rows of that table deleted, the same start
    // leaves it empty.
    EXPECT_EQ(app.m_strDatabaseUnits, "M");
    ASSERT_NE(app.GetDictionary(), nullptr);
    // The dictionary read its options with the database's units.
    EXPECT_EQ(app.GetDictionary()->m_strDatabaseUnits, "M");
    EXPECT_EQ(app.GetDictionary()->m_options.m_strUnits, "M");
    EXPECT_EQ(app.GetMainFrame()->CurrentMenu(), 4);
    // The settings hold no MRU1 entry here, so the start offers New. With such an entry it offers
    // Open instead, as the first-run test shows.
    EXPECT_EQ(newLogRuns_, 1);
    EXPECT_EQ(openLogRuns_, 0);
    EXPECT_EQ(app.m_nLogCommandFlag, 1); // New ended by Cancel
    CMainFrame* frame = app.GetMainFrame();
    // The pane is looked up by its id, so panes can be added or moved in the status bar without
    // touching this check.
    EXPECT_EQ(frame->StatusPaneText(frame->statusPanes()->paneIndex(ID_INDICATOR_USER)), "korvelan");
    EXPECT_EQ(kv::profile().readString("Data Transfer Parameters", "UserID"), "korvelan");
    EXPECT_EQ(kv::profile().readString("Data Transfer Parameters", "Database Server"), "MICROSOFT JET");
}

// The connection's dialect is in the settings before anything reads a table:
// a recordset made during the start (here when the first-run wizard runs,
// after the dictionaries) takes the new dialect, not the last connection's.
TEST_F(ShellFixture, ConnectWritesTheDialectBeforeAnyTableIsRead) {
    CreateTables();
    // Leaves the dialect of an earlier connection in the settings. A recordset made before Connect
    // has stored the new one would pick up SYBASE.
    kv::profile().writeString("Data Transfer Parameters", "Database Server", "SYBASE");
    kv::profile().writeString("General", "FirstRun", QString());
    CKelvaneApp& app = MakeApp();
    QString seen;
    // The recordset is made inside the callback because it takes its dialect when it is
    // constructed. One made after InitInstance would only show the final setting.
    app.m_fnFirstRunWizard = [&] { seen = CExtRecordset(nullptr).m_dialect; };
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(seen, "MICROSOFT JET");
}

TEST_F(ShellFixture, ConnectWithoutSystemSetupRowsLeavesUnitsEmpty) {
    CreateTables();
    // The table itself stays, so the query for the units succeeds and finds no row. That is not a
    // reason to refuse the connection.
    db_->execute("DELETE FROM KV_SYSTEM_SETUP");
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(app.m_strDatabaseUnits, "");
}

TEST_F(ShellFixture, FirstRunRunsTheWizardOnceAndMruOpensTheLogList) {
    CreateTables();
    kv::profile().writeString("General", "FirstRun", QString()); // absent: 1
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    CKelvaneApp& app = MakeApp();
    int wizardRuns = 0;
    app.m_fnFirstRunWizard = [&] { ++wizardRuns; };
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(wizardRuns, 1);
    // The fallback passed to readInt is 1, so a result of 0 proves that the start stored the
    // value.
    EXPECT_EQ(kv::profile().readInt("General", "FirstRun", 1), 0);
    EXPECT_EQ(openLogRuns_, 1);
    EXPECT_EQ(newLogRuns_, 0);
}

// A first start from a program folder whose settings name no home: one
// question proposing the home the set-up made (the folder of the data
// source's database) and saying where the setting is. Yes keeps it, the
// first-run wizard follows; the next start asks nothing. A home that does not
// exist here (a Windows path) is asked about the same way; No leaves it.
TEST_F(ShellFixture, AStartWithoutAHomeAsksOnceForTheSetUpsHome) {
    CreateTables();
    // The blank in the folder name checks that the path is taken whole from the ini line and not
    // cut at the space.
    const QString setUpHome = dir_.path() + "/set-up home";
    ASSERT_TRUE(QDir().mkpath(setUpHome));
    const QString odbcIni = dir_.path() + "/odbc.ini";
    {
        // The inner block ends the life of f, which closes it and puts the text on disk before
        // start-up reads the file.
        QFile f(odbcIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[KORVELAN]\nDriver=SQLite3\nDatabase=" + setUpHome + "/korvelan.db\n").toLocal8Bit());
    }
    const QByteArray previousIni = qgetenv("ODBCINI");
    // Set before the application is made, so that start-up finds the data source in this file and
    // derives the home from its Database entry: ".../set-up home/korvelan.db" gives ".../set-up
    // home".
    qputenv("ODBCINI", odbcIni.toLocal8Bit());
    kv::profile().writeString("General", "Home Directory", QString());
    kv::profile().writeString("General", "FirstRun", QString());
    // Counts by caption alone, so other start-up boxes do not change the number; each comparison
    // adds 0 or 1.
    const auto homeQuestions = [this] {
        int n = 0;
        for (const auto& b : ui_->boxes)
            n += b.caption == "Home Directory";
        return n;
    };

    CKelvaneApp& app = MakeApp();
    int wizardRuns = 0;
    app.m_fnFirstRunWizard = [&] { ++wizardRuns; };
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(homeQuestions(), 1);
    const QString text = ui_->boxes.front().text;
    EXPECT_TRUE(text.contains(setUpHome)) << text.toStdString();
    EXPECT_TRUE(text.contains("Options > System Options")) << text.toStdString();
    EXPECT_TRUE(text.contains(kv::profile().path())) << text.toStdString();
    EXPECT_EQ(kv::profile().readString("General", "Home Directory"), setUpHome);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_FALSE(Shown(*ui_, "Home Directory is invalid!", "INI Error"));

    // A new application on the same settings: the home stored by the first answer has to be enough
    // to keep the question away.
    app_.reset();
    ui_->boxes.clear();
    ASSERT_TRUE(MakeApp().InitInstance());
    EXPECT_EQ(homeQuestions(), 0);

    app_.reset();
    ui_->boxes.clear();
    kv::profile().writeString("General", "Home Directory", "C:\\KORVELAN");
    ui_->answers = {kv::IdNo};
    ASSERT_TRUE(MakeApp().InitInstance());
    ASSERT_EQ(homeQuestions(), 1);
    EXPECT_TRUE(ui_->boxes.front().text.contains("C:\\KORVELAN does not exist")) << ui_->boxes.front().text.toStdString();
    // No keeps the setting as it was, although the folder does not exist.
    EXPECT_EQ(kv::profile().readString("General", "Home Directory"), "C:\\KORVELAN");
    qputenv("ODBCINI", previousIni);
}

TEST_F(ShellFixture, DisconnectAnsweredNoKeepsTheConnection) {
    CreateTables();
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    ui_->answers = {kv::IdNo};
    app.GetMainFrame()->executeCommand(ID_DISCONNECT);
    EXPECT_TRUE(app.IsConnected());
    // The answers are replaced for the second attempt. After Yes the connection ends, the units
    // are cleared and the unconnected menu returns.
    ui_->answers = {kv::IdYes};
    app.GetMainFrame()->executeCommand(ID_DISCONNECT);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_EQ(app.m_strDatabaseUnits, "");
    EXPECT_EQ(app.GetMainFrame()->CurrentMenu(), 2);
    // Connect is offered again, New is not.
    EXPECT_TRUE(app.GetMainFrame()->queryCommand(ID_CONNECT).enabled());
    EXPECT_FALSE(app.GetMainFrame()->queryCommand(ID_FILE_NEW).enabled());
}

TEST_F(ShellFixture, OpenRefusesMissingWellAndOtherUnits) {
    CreateTables();
    // LOG1 is stored in imperial units while the database is metric, and LOG2 names a well that
    // has no row. Each log therefore meets one refusal only, and the two messages can be told
    // apart.
    kvtest::SeedLog(db_.db(), "LOG1", "100/01-01-001-01W1/0", false, {{"T1", 1.0, "Y"}}, "I");
    db_->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('LOG2', 'nowhere', 'vert')");
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    ui_->boxes.clear();
    openEntry_ = "V  LOG2";
    app.OnFileOpen();
    EXPECT_TRUE(Shown(*ui_, "Primary UWI associated with the project not exist in database.", ""));
    openEntry_ = "V  LOG1";
    app.OnFileOpen();
    EXPECT_TRUE(Shown(*ui_, "Failed to open the well due to incompatible database units.", "System Message"));
    // Neither refused open leaves a half-opened log behind as the active document.
    EXPECT_EQ(app.m_pActiveDoc, nullptr);
}

TEST_F(ShellFixture, FileExitClosesTheMainFrame) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    // Without showing the frame first, isVisible would be false before the command too and the
    // check below would prove nothing.
    frame->show();
    EXPECT_TRUE(frame->executeCommand(ID_APP_EXIT));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(AppHelpers, BeddingContactCodes) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The variable starts as "keep" to show when the function leaves it alone. Case is ignored but
    // the whole name must match: "Max Flood surface" gives MFS, while "Sharpish" and an empty name
    // change nothing.
    for (const Case c : {Case{"sharp", "SHARP"}, Case{"Max Flood surface", "MFS"}, Case{"FIRM GROUND", "FG"},
                         Case{"Sharpish", "keep"}, Case{"", "keep"}}) {
        QString code = "keep";
        GetBeddingContactCode(c.name, code);
        EXPECT_EQ(code, c.expected) << c.name;
    }
}

TEST(AppHelpers, SplitPath) {
    QString drive, dir, name, ext;
    // The directory keeps its closing slash and the extension its dot, so joining the four parts
    // gives the path back. The drive is empty for a path of this form.
    SplitPath("/opt/korvelan/bin/korvelan.real", drive, dir, name, ext);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(dir, "/opt/korvelan/bin/");
    EXPECT_EQ(name, "korvelan");
    EXPECT_EQ(ext, ".real");
}

TEST(AppHelpers, VersionDigits) {
    // Each run of digits is one group and the second argument goes between the groups: 2, 1 and 40
    // give "2,1,40". An empty separator runs them together, and text without digits gives an empty
    // result.
    EXPECT_EQ(VersionDigits("2.1 (build 40)", ","), "2,1,40");
    EXPECT_EQ(VersionDigits("7.0.3", ""), "703");
    EXPECT_EQ(VersionDigits("none", "."), "");
}

// The frame of the first view of a kind is found, brought forward in its MDI
// area or closed; a kind without a view does nothing.
TEST(AppHelpers, ActivateAndDestroyTheFrameOfAViewKind) {
    // The two kinds differ in nothing but their type, which is what the dynamic_cast predicates
    // below go by.
    struct ViewA : kv::View {};
    struct ViewB : kv::View {};
    kv::Document doc;
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    kv::ChildFrame* frames[2] = {new kv::ChildFrame, new kv::ChildFrame};
    kv::View* views[2] = {new ViewA, new ViewB};
    QMdiSubWindow* subs[2];
    for (int i = 0; i < 2; ++i) {
        // The view becomes a child of its frame and the frame goes into a subwindow, which gives
        // the helpers a way up from a view of the document to the window they must activate or
        // close.
        views[i]->setParent(frames[i]);
        views[i]->setDocument(&doc);
        subs[i] = area.addSubWindow(frames[i]);
        subs[i]->setAttribute(Qt::WA_DeleteOnClose);
        subs[i]->show();
    }
    // The second window is made active first, so that activating the first is a change the test
    // can see.
    area.setActiveSubWindow(subs[1]);
    const auto isA = [](kv::View* v) { return dynamic_cast<ViewA*>(v) != nullptr; };
    const auto isB = [](kv::View* v) { return dynamic_cast<ViewB*>(v) != nullptr; };
    EXPECT_TRUE(ActivateViewFrame(&doc, isA));
    EXPECT_EQ(area.activeSubWindow(), subs[0]);
    EXPECT_TRUE(DestroyViewFrame(&doc, isB));
    // WA_DeleteOnClose deletes through deleteLater, and no event loop runs here to carry that out.
    // Sending the deferred deletes by hand removes the subwindow with its frame and view before
    // the counts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(doc.views().size(), 1u);
    EXPECT_FALSE(ActivateViewFrame(&doc, isB));
    // A null document is accepted and answered with false.
    EXPECT_FALSE(DestroyViewFrame(nullptr, isA));
}

TEST_F(ShellFixture, FindDocTemplateMatchesCase) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_NE(app.FindDocTemplate("Project"), nullptr);
    EXPECT_EQ(app.FindDocTemplate("project"), nullptr);
}

// Start-up puts the floating-point state back to its default unless the
// settings say otherwise.
TEST_F(ShellFixture, StartUpResetsTheFloatingPointState) {
    for (const char* fix : {"T", "F"}) {
        kv::profile().writeString("General", "FIX_QUILLANE_10HGPF", fix);
        // Rounding downward plays a state changed before start-up. With "T" the start must bring
        // back rounding to nearest, with "F" it must leave the mode alone.
        std::fesetround(FE_DOWNWARD);
        CKelvaneApp& app = MakeApp(false);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(std::fegetround(), fix[0] == 'T' ? FE_TONEAREST : FE_DOWNWARD) << fix;
        // The rounding mode outlives the application object, so it is put back here; otherwise the
        // "F" round would leave later tests calculating with downward rounding.
        std::fesetround(FE_TONEAREST);
        app_.reset();
    }
}
