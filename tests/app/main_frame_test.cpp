// The main frame's bars, their settings and the status panes.
#include "shell_fixture.h"

#include "app/app_settings.h"
#include "app/first_run_wizard.h"
#include "common/meter_bar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QToolBar>
#include <QWizard>

using kvtest::ShellFixture;

// The import bar starts hidden because its setting is "n", while the main bar, whose setting is
// left unwritten, starts shown.
TEST_F(ShellFixture, BarVisibilityFollowsTheSettings) {
    kv::profile().writeString("General", "Show Import Tool Bar", "n");
    kv::profile().writeString("General", "Show Status Bar", "Y"); // only "y" is on
    // With false the connect step reports failure, so this also relies on InitInstance returning
    // true without a database.
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    // MakeApp turns m_bShowMainFrame off, so the test shows the frame itself.
    frame->show();
    EXPECT_FALSE(frame->IsBarVisible(ID_VIEW_IMPORT_TOOLBAR));
    EXPECT_TRUE(frame->IsBarVisible(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(frame->statusPanes()->isHidden());
    // The command flips the bar and stores the new state at once: hidden becomes shown and "n"
    // becomes "y". The main bar below goes the other way, from shown to "n".
    frame->executeCommand(ID_VIEW_IMPORT_TOOLBAR);
    EXPECT_TRUE(frame->IsBarVisible(ID_VIEW_IMPORT_TOOLBAR));
    EXPECT_EQ(kv::profile().readString("General", "Show Import Tool Bar"), "y");
    frame->executeCommand(ID_VIEW_TOOLBAR);
    EXPECT_EQ(kv::profile().readString("General", "Show Main Tool Bar"), "n");
}

// The rich-text bars come and go while a text is edited; the logs' area keeps
// its top, so the log does not jump down a row and back.
TEST_F(ShellFixture, TheRichTextBarsLeaveTheLogsWhereTheyAre) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    // Both bars are hidden first, so that the top measured below is the one without them.
    frame->showToolBar(IDR_RTF_FONT_TOOLBAR, false);
    frame->showToolBar(ID_LINE_BAR, false);
    // Layout changes are applied through posted events; without this the position could be read
    // before the bars' change has taken effect.
    QCoreApplication::processEvents();
    const int top = frame->centralWidget()->mapTo(frame, QPoint(0, 0)).y();
    frame->showToolBar(IDR_RTF_FONT_TOOLBAR, true);
    frame->showToolBar(ID_LINE_BAR, true);
    QCoreApplication::processEvents();
    // Guards the comparison below, which would also hold if the bar had never appeared.
    EXPECT_TRUE(frame->toolBar(IDR_RTF_FONT_TOOLBAR)->isVisible());
    EXPECT_EQ(frame->centralWidget()->mapTo(frame, QPoint(0, 0)).y(), top);
}

TEST_F(ShellFixture, StatusPanesAndTheMeter) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(frame->statusPanes()->paneCount(), 6);
    frame->SetIndicatorText("GR 45.2");
    EXPECT_EQ(frame->StatusPaneText(frame->statusPanes()->paneIndex(ID_INDICATOR_VALUE)), "GR 45.2");
    // The program's meter is the frame's status bar.
    ASSERT_EQ(MeterBar(), frame->GetMeterBar());
    // Both names must give the same object: the calls below go in through MeterBar() and their
    // results are read back through statusPanes().
    ASSERT_EQ(frame->statusPanes(), frame->GetMeterBar());
    MeterBar()->ShowMeter(true);
    // The text and the percentage are set separately, and pane 0 joins them: this text and 25 read
    // "... (25%)".
    MeterBar()->SetPaneText("Reading File, Please wait...");
    MeterBar()->SetPercent(25);
    EXPECT_TRUE(frame->statusPanes()->isMeterShown());
    EXPECT_EQ(frame->statusPanes()->percent(), 25);
    EXPECT_EQ(frame->StatusPaneText(0), "Reading File, Please wait... (25%)");
    MeterBar()->SetPercent(25); // the same value changes nothing
    EXPECT_EQ(frame->StatusPaneText(0), "Reading File, Please wait... (25%)");
    // Hiding the meter gives pane 0 back to the help prompt, so neither the text nor the
    // percentage remains.
    MeterBar()->ShowMeter(false);
    EXPECT_FALSE(frame->statusPanes()->isMeterShown());
    EXPECT_EQ(frame->StatusPaneText(0), "For Help, press F1");
}

TEST_F(ShellFixture, UnitListsAndGotoDepthHistory) {
    kv::profile().writeString("General", "Use Metric Style Scales", "n");
    kv::profile().writeString("General", "GotoDepth0", "1500");
    kv::profile().writeString("General", "GotoDepth1", "1720.5");
    // GotoDepth2 is not written, so the history ends after two entries and this one, past the gap,
    // is not taken.
    kv::profile().writeString("General", "GotoDepth3", "skipped");
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(frame->GotoDepthHistory(), QStringList({"1500", "1720.5"}));
    frame->FillUnitLists("I");
    QComboBox* scales = frame->SelectionList(IDC_LOG_SCALE);
    ASSERT_NE(scales, nullptr);
    EXPECT_EQ(scales->itemText(0), "0.25\"");
    // The same combo box is refilled, so the pointer taken above stays in use: its first entry
    // changes from an inch scale to a ratio.
    frame->FillUnitLists("M");
    EXPECT_EQ(scales->itemText(0), "1:1");
    EXPECT_EQ(frame->SelectionList(IDC_LINE_SCALES)->itemText(1), "1:5");
    EXPECT_EQ(frame->SelectionList(IDC_VIEW_MODE)->count(), 3);
}

// The first-run wizard has one page and only Finish, which writes the page.
TEST_F(ShellFixture, FirstRunWizardEndsWithFinishAlone) {
    bool shown = false;
    // The driver is handed the dialog and plays the user. An ASSERT inside it leaves only the
    // lambda, not the test, so `shown` is checked again at the end.
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        auto* wizard = dynamic_cast<QWizard*>(&d);
        ASSERT_NE(wizard, nullptr);
        shown = true;
        EXPECT_EQ(wizard->windowTitle(), "Wizard");
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
        for (auto b : {QWizard::CancelButton, QWizard::NextButton, QWizard::BackButton})
            EXPECT_FALSE(wizard->button(b)->isVisible()) << int(b);
        auto* page = wizard->findChild<CFirstRunWizardDlg*>();
        ASSERT_NE(page, nullptr);
        // Nothing has stored a monitor height in this fixture, so the page offers its default.
        EXPECT_EQ(page->itemText(CFirstRunWizardDlg::IDC_MONITOR_HEIGHT), "7.8");
        page->setItemText(CFirstRunWizardDlg::IDC_MONITOR_HEIGHT, "8.5");
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    RunFirstRunWizard(nullptr);
    // The driver is shared by the whole process and this one captures the local `shown` by
    // reference, so it must not stay installed after the test returns.
    kv::setModalDriver(std::move(previous));
    EXPECT_TRUE(shown);
    // The page takes inches but the setting holds hundredths of an inch: 8.5 is stored as "850.0".
    EXPECT_EQ(kv::profile().readString("General", "Monitor Height"), "850.0");
}

TEST_F(ShellFixture, FirstRunPageRoundTripsTheDisplaySettings) {
    // The page is used without being run as a dialog; loading and saving work on its members
    // alone.
    CFirstRunWizardDlg page;
    page.LoadSettings();
    EXPECT_DOUBLE_EQ(page.m_dMonitorHeight, 7.8);
    EXPECT_DOUBLE_EQ(page.m_dMonitorWidth, 9.8);
    EXPECT_FALSE(page.m_bLithProfile); // "GSF_P" absent reads FALSE
    page.m_nEdgeType = 1;
    page.SaveSettings();
    // Saving writes the untouched defaults too: 7.8 inches becomes 7.8 * 100 = "780.0".
    EXPECT_EQ(kv::profile().readString("General", "Monitor Height"), "780.0");
    EXPECT_EQ(kv::profile().readString("General", "GSF_P"), "FALSE");
    EXPECT_EQ(kv::profile().readInt("General", "EDGE TYPE", 0), 1);
}

// The import and export buttons carry the tips the users know them by.
TEST_F(ShellFixture, ImportAndExportButtonsShowTheirTips) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    // Each row pairs a command with the bar that must hold it and the exact tip text.
    const struct {
        int bar, id;
        const char* tip;
    } rows[] = {
        {IDR_IMPORT_TOOLBAR, 10379, "ASCII Import"},   {IDR_IMPORT_TOOLBAR, 10343, "AGS Import"},
        {IDR_IMPORT_TOOLBAR, 10418, "MDT Import"},     {IDR_IMPORT_TOOLBAR, 10455, "Core Photo Import"},
        {IDR_IMPORT_TOOLBAR, 10468, "Import Perfs"},   {IDR_EXPORT_TOOLBAR, 10201, "Export to EXP file"},
        {IDR_EXPORT_TOOLBAR, 10347, "System Lith Export"}, {IDR_EXPORT_TOOLBAR, 10466, "Alternate Export"},
        {IDR_EXPORT_TOOLBAR, 10469, "Export Perfs"},   {IDR_MAIN_TOOLBAR, 10292, "Calculate TVD"},
    };
    for (const auto& r : rows) {
        QAction* a = frame->action(r.id);
        // Stops at a missing command before the pointer is used below; the id in the message tells
        // which row failed.
        ASSERT_NE(a, nullptr) << r.id;
        // Looking the action up by id finds it wherever it is, so its place on the expected bar is
        // checked separately.
        EXPECT_TRUE(frame->toolBar(r.bar)->actions().contains(a)) << r.id;
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(r.tip)) << r.id;
    }
}
