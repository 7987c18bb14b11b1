// The Print Log, Print to TIFF and Print Sections dialogs driven headless on
// a seeded well: what they offer, the rules between their controls, what
// "Print" / OK builds and what they keep in the settings.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/ini_file.h"
#include "platform/profile.h"
#include "print/log_print_dlg.h"
#include "logview/log_fixture.h"
#include "print/print_sections_dlg.h"
#include "print/tiff_print_dlg.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using L = CExtLogPrintDlg;
using T = CPrintToBMPDlg;

// Drives the print dialogs without a user. Each test gets a fresh settings file in a temporary
// folder, a scripted message box layer and a database seeded for well W1. A test opens a dialog,
// sets controls and sends the notifications a user would cause, then reads back the controls, the
// record built on OK and the stored settings. Answers are queued in ui before the click that asks
// for them, and the boxes shown are collected in ui->boxes. A second dialog opened in the same
// test sees the settings the first one saved.
class PrintDialogs : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: the folder holding the settings file outlives the
    // dialogs' other surroundings, ui and tdb.
    QTemporaryDir dir;
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;

    void SetUp() override {
        // Comes before the first profile write, so that the Home Directory entry lands in this
        // test's own file and no setting passes from one test to the next.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        // The LOGO and REPORT folders exist but stay empty, so no test here can rest on a logo or
        // template file being found. Template names in the results come from the chosen paper
        // alone.
        QDir(dir.path()).mkpath(QStringLiteral("home/LOGO"));
        QDir(dir.path()).mkpath(QStringLiteral("home/REPORT"));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), dir.filePath("home"));
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Test 1')"));
        // Core 2 is inserted before the shallower core 1, so a list in insertion order would fail
        // the checks on top depth order. Core 1 has no length, which brings up the division by
        // zero in its recovery, and the W2 row has to be filtered out by well.
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                                    "VALUES ('W1', '2', 1200, 1210, 9.5), ('W1', '1', 1000, 1000, 0), "
                                    "('W2', '9', 10, 20, 5)"));
        // The three pairs share no depth, so a wrong pair shows at once: 900 to 1500 for a
        // vertical log, 10 to 20 for a horizontal one, 1100 to 1200 for today.
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL_SECTION (UWI, VERT_PRINT_TOP_DEPTH, VERT_PRINT_BASE_DEPTH, "
                                    "HORZ_PRINT_TOP_DEPTH, HORZ_PRINT_BASE_DEPTH, TODAY_PRINT_TOP_DEPTH, "
                                    "TODAY_PRINT_BASE_DEPTH) VALUES ('W1', 900, 1500, 10, 20, 1100, 1200)"));
        // The lithology section runs from the smallest top to the largest base of the GEOLOGIST
        // rows, across the gap between 1100 and 1300: 950.004 to 1400.126. The odd decimals tell
        // rounded depths from exact ones, and the OTHER row would stretch the range to 10 to 5000
        // if the log's ID were ignored.
        tdb->execute(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                                    "('W1', 'GEOLOGIST', 950.004, 1100), ('W1', 'GEOLOGIST', 1300, 1400.126), "
                                    "('W1', 'OTHER', 10, 5000)"));
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the path is changed
    // while the folder still exists.
    void TearDown() override { kv::setProfilePath(QString()); }

    // All inputs are set before show(), because the tests read the filled controls straight after
    // it. The printer stands at legal landscape, which decides the preselected paper, the interval
    // per page and the template names.
    void open(L& dlg, bool vertical = true) {
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = QStringLiteral("W1");
        dlg.m_bVertical = vertical;
        dlg.m_dLogWidth = 6.5;
        kv::PrinterSelection legal;
        legal.paperSize = 5;
        legal.orientation = 2;
        dlg.m_printer = legal;
        dlg.m_strPrinterName = QStringLiteral("Office");
        dlg.show();
    }
    // The TIFF dialog gets no printer and no log width, only the well and the view mode.
    void open(T& dlg, bool vertical = true) {
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = QStringLiteral("W1");
        dlg.m_bVertical = vertical;
        dlg.show();
    }
    // Reads the settings file and not the dialog, so a check through it proves that a value was
    // really saved.
    QString setting(const char* section, const char* key) {
        return kv::profile().readString(QString::fromLatin1(section), QString::fromLatin1(key));
    }
};

// A well with data whose print sections nobody set: the lines say so and
// where they are set, not "(0.00 to 0.00)".
TEST_F(PrintDialogs, PrintSectionsNobodySetAreOfferedAsNotSet) {
    // Both seeded sources go, but the well stays: Today and Well depend on the section row,
    // Lithology on the intervals.
    tdb->execute(QStringLiteral("DELETE FROM KV_WELL_SECTION"));
    tdb->execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL"));
    L dlg;
    open(dlg);
    // The tests address these lines by position: 1 is the user-defined interval, 2 Today, 3 Well
    // and 4 Lithology. A line added or moved in the dialog shifts the indexes used throughout
    // these tests.
    ASSERT_EQ(dlg.count(L::IdSection), 5);
    EXPECT_EQ(dlg.stringAt(L::IdSection, 2), QStringLiteral("Today Section (not set: File > Print Sections...)"));
    EXPECT_EQ(dlg.stringAt(L::IdSection, 3), QStringLiteral("Well Section (not set: File > Print Sections...)"));
    EXPECT_EQ(dlg.stringAt(L::IdSection, 4), QStringLiteral("Lithology Section (no lithology yet)"));
}

TEST_F(PrintDialogs, PrintLogOffersTheWellsCoresSectionsAndPrinter) {
    L dlg;
    open(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Print [View Mode: MD]"));
    ASSERT_EQ(dlg.count(L::IdCores), 2); // W1's only, by top depth
    EXPECT_TRUE(dlg.stringAt(L::IdCores, 0).startsWith(QStringLiteral("1000.00 - 1000.00  1  ")));
    EXPECT_TRUE(dlg.stringAt(L::IdCores, 1).startsWith(QStringLiteral("1200.00 - 1210.00  2  ")));
    ASSERT_EQ(dlg.count(L::IdSection), 5);
    EXPECT_EQ(dlg.stringAt(L::IdSection, 2), QStringLiteral("Today Section (1100.00 to 1200.00)"));
    EXPECT_EQ(dlg.stringAt(L::IdSection, 3), QStringLiteral("Well Section (900.00 to 1500.00)"));
    EXPECT_EQ(dlg.stringAt(L::IdSection, 4), QStringLiteral("Lithology Section (950.00 to 1400.13)"));
    // The printer's legal landscape paper: one page holds its printable part
    // of 215.9 mm at 1:240, in metres.
    EXPECT_EQ(dlg.stringAt(L::IdPaper, dlg.curSel(L::IdPaper)), QStringLiteral("legal landscape"));
    // Exactly two parts, a number and its unit, means one figure for all pages; with the log
    // header on, the text would carry a second figure for the later pages.
    const QStringList perPage = dlg.itemText(L::IdIntervalPerPage).split(u' ');
    ASSERT_EQ(perPage.size(), 2);
    EXPECT_EQ(perPage[1], QStringLiteral("m"));
    // 0.2159 m times 240 is 51.816 m, so 51.82 is the most a page can hold. The lower bound of
    // nine tenths, about 46.6 m, leaves room for the part of the paper the printer cannot reach.
    EXPECT_LE(perPage[0].toDouble(), 51.82);
    EXPECT_GT(perPage[0].toDouble(), 0.9 * 51.82);
    EXPECT_EQ(dlg.itemText(L::IdPrinterName), QStringLiteral("Office"));
    EXPECT_EQ(dlg.itemText(L::IdLogWidth), QStringLiteral("Log Width: 6.50 \""));
    EXPECT_FALSE(dlg.isItemShown(L::IdMethodPixel));
    EXPECT_FALSE(dlg.isItemShown(L::IdCustomTitle));
}

TEST_F(PrintDialogs, PrintLogRulesBuildTheRecordAndKeepTheSettings) {
    {
        L dlg;
        open(dlg);
        // Checked first so that the next click has something to clear; the legend pair below is
        // tried the same way.
        dlg.clickButton(L::IdTitlePage);
        dlg.clickButton(L::IdCoreTitle); // the title boxes exclude each other
        EXPECT_EQ(dlg.checkState(L::IdTitlePage), 0);
        EXPECT_EQ(dlg.checkState(L::IdCoreTitle), 1);
        dlg.clickButton(L::IdLegend);
        dlg.clickButton(L::IdDynamicLegend);
        EXPECT_EQ(dlg.checkState(L::IdLegend), 0);
        // Picking the lithology section copies it, rounded.
        dlg.setCurSel(L::IdSection, 4);
        // The test sends the notification itself after setting the selection, as a user's pick
        // would, and the dialog then copies the section's range into From and To.
        dlg.sendCommand(L::IdSection, kv::Notify::SelChange);
        EXPECT_EQ(dlg.itemText(L::IdFrom).toDouble(), 950.0);
        EXPECT_EQ(dlg.itemText(L::IdTo).toDouble(), 1400.13);
        // A typed scale gets one blank and joins the list unless it is there.
        const int scales = dlg.count(L::IdLogScale);
        // The count does not change, so 480 was already in the list although it was typed without
        // the trailing blank that list entries carry.
        dlg.setItemText(L::IdLogScale, QStringLiteral("480"));
        dlg.sendCommand(L::IdLogScale, kv::Notify::KillFocus);
        EXPECT_EQ(dlg.count(L::IdLogScale), scales);
        // The leading blank goes and a trailing one is added, so " 333" becomes "333 ", which
        // joins the list and is selected. The record later holds it as the number 333.
        dlg.setItemText(L::IdLogScale, QStringLiteral(" 333"));
        dlg.sendCommand(L::IdLogScale, kv::Notify::KillFocus);
        EXPECT_EQ(dlg.count(L::IdLogScale), scales + 1);
        EXPECT_EQ(dlg.stringAt(L::IdLogScale, dlg.curSel(L::IdLogScale)), QStringLiteral("333 "));
        // Index 1 is the core with ID 2, because the list runs by top depth; the record below is
        // checked for the ID and not the index.
        dlg.setSel(L::IdCores, 1, true);
        dlg.clickButton(kv::IdOk);
        ASSERT_TRUE(dlg.isEnded());
        ASSERT_TRUE(dlg.m_pOptions);
        const CLogPrintOptions& o = *dlg.m_pOptions;
        EXPECT_EQ(o.m_nSection, 1);
        EXPECT_TRUE(o.m_bCoreTitlePage);
        EXPECT_FALSE(o.m_bTitlePage);
        // Both template names follow the legal landscape paper. The header template is filled in
        // even though the plain title page is off, as the core title has replaced it.
        EXPECT_EQ(o.m_strHeaderTemplate, QStringLiteral("headlgl.tpt"));
        EXPECT_EQ(o.m_strLegendTemplate1, QStringLiteral("dynleglgl1.tpt"));
        EXPECT_EQ(o.m_nLogScale, 333);
        EXPECT_DOUBLE_EQ(o.m_dIntervalTop, 950.004); // the section itself, not the rounded edits
        EXPECT_EQ(o.m_coreIds, QStringList{QStringLiteral("2")});
        EXPECT_TRUE(o.m_bPrintCores);
        EXPECT_EQ(o.m_chCoreState, 'b');
    }
    // The section is stored by its name without the depths, so the line can be found again when
    // the well's range has changed.
    EXPECT_EQ(setting("Quillane Print Settings", "Print Section"), QStringLiteral("Lithology Section"));
    EXPECT_EQ(setting("Quillane Print Settings", "Core 1"), QStringLiteral("1"));
    // Typing in an interval edit selects the user-defined line.
    L again;
    open(again);
    // From here on a new dialog on the same settings file has to restore what the first one saved
    // with OK.
    EXPECT_EQ(again.checkState(L::IdCoreTitle), 1);
    EXPECT_EQ(again.checkState(L::IdDynamicLegend), 1);
    EXPECT_TRUE(again.isSelected(L::IdCores, 1));
    EXPECT_FALSE(again.isSelected(L::IdCores, 0));
    EXPECT_EQ(again.curSel(L::IdSection), 4);
    again.setItemText(L::IdFrom, QStringLiteral("1001"));
    EXPECT_EQ(again.curSel(L::IdSection), 1);
}

TEST_F(PrintDialogs, PrintLogOnAHorizontalLogAndItsChecks) {
    L dlg;
    open(dlg, false);
    EXPECT_FALSE(dlg.isItemEnabled(L::IdCores));
    EXPECT_FALSE(dlg.isItemEnabled(L::IdCoreTitle));
    // The well section of a horizontal log is taken as stored.
    EXPECT_EQ(dlg.stringAt(L::IdSection, 3), QStringLiteral("Well Section (10.00 to 20.00)"));
    // The list is disabled, but the test can still select in it. The record must drop that core
    // for a horizontal log, which the checks on m_bPrintCores and m_chCoreState show.
    dlg.setSel(L::IdCores, 0, true);
    dlg.setItemText(L::IdMargin, QStringLiteral("1.5"));
    dlg.clickButton(kv::IdOk);
    EXPECT_FALSE(dlg.isEnded()); // the margin is out of range
    dlg.setItemText(L::IdMargin, QStringLiteral("0.5"));
    dlg.clickButton(kv::IdOk);
    ASSERT_TRUE(dlg.m_pOptions);
    EXPECT_FALSE(dlg.m_pOptions->m_bPrintCores);
    EXPECT_EQ(dlg.m_pOptions->m_chCoreState, 'u');

    // Exit asks to save; No leaves the settings alone.
    L exit;
    open(exit);
    exit.setItemText(L::IdComment1, QStringLiteral("not kept"));
    // Has to be queued before the click, since the question is asked and answered while
    // clickButton runs.
    ui->answers.push_back(kv::IdNo);
    exit.clickButton(kv::IdCancel);
    EXPECT_TRUE(exit.isEnded());
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Do you want to save your print setup?"));
    EXPECT_NE(setting("Quillane Print Settings", "Comment 1"), QStringLiteral("not kept"));
    // Exit of a setup left as it opened asks nothing.
    L untouched;
    open(untouched);
    // Clears the question left by the dialog before, so an empty list means this exit asked
    // nothing. The message after the check below is only evaluated on failure, so front() is not
    // reached on an empty list.
    ui->boxes.clear();
    untouched.clickButton(kv::IdCancel);
    EXPECT_TRUE(untouched.isEnded());
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
}

TEST_F(PrintDialogs, PrintToTiffFirstUseRulesAndResults) {
    T dlg;
    open(dlg);
    // First use: no margin, the scales filled in, the resolution stated.
    EXPECT_EQ(dlg.itemText(T::IdMargin).toDouble(), 0.0);
    EXPECT_FALSE(dlg.itemText(T::IdScale).trimmed().isEmpty());
    EXPECT_FALSE(dlg.itemText(T::IdCoreScale).trimmed().isEmpty());
    EXPECT_EQ(dlg.itemText(T::IdResolution), QStringLiteral("Resolution: 300 dpi"));
    EXPECT_TRUE(dlg.isItemShown(T::IdCustomTitle));
    EXPECT_TRUE(dlg.isItemShown(T::IdCustomTitleBrowse));
    EXPECT_FALSE(dlg.isItemEnabled(T::IdTitleType));
    EXPECT_FALSE(dlg.isItemEnabled(T::IdDynaLegend));
    // The title type and the dynamic legend are usable only once the box they depend on is
    // checked. The logo file stays disabled even then.
    dlg.clickButton(T::IdTitlePage);
    EXPECT_TRUE(dlg.isItemEnabled(T::IdTitleType));
    EXPECT_FALSE(dlg.isItemEnabled(T::IdLogoFile));
    dlg.clickButton(T::IdLegend);
    EXPECT_TRUE(dlg.isItemEnabled(T::IdDynaLegend));
    dlg.setItemText(T::IdScale, QStringLiteral("240"));
    dlg.setItemText(T::IdCoreScale, QStringLiteral("48"));
    dlg.setItemText(T::IdMargin, QStringLiteral("1.25"));
    dlg.clickButton(kv::IdOk);
    EXPECT_FALSE(dlg.isEnded()); // the margin is out of range
    dlg.setItemText(T::IdMargin, QStringLiteral("0.25"));
    dlg.setCurSel(T::IdPaper, 4);
    dlg.setCurSel(T::IdTitleType, 3); // bore hole title
    // Its cut is 1000 - 1000 = 0, so no percentage can be formed and the caption ends in "(%)".
    // The other core was cut over 1210 - 1200 = 10 m with 9.5 m recovered, which gives 95%.
    dlg.setSel(T::IdCores, 0, true);  // the core of no length
    dlg.setSel(T::IdCores, 1, true);
    dlg.setCurSel(T::IdSection, 0);
    dlg.sendCommand(T::IdSection, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(T::IdFrom), QStringLiteral("0"));
    dlg.clickButton(kv::IdOk);
    ASSERT_TRUE(dlg.isEnded());
    EXPECT_EQ(dlg.m_strPaperText, QStringLiteral("tabloid portrait"));
    // For the special titles this field holds the title's name and not a template file, and
    // m_nSpecialTitlePage marks that case.
    EXPECT_EQ(dlg.m_strHeaderTemplate, QStringLiteral("bore hole"));
    EXPECT_EQ(dlg.m_nSpecialTitlePage, 1);
    ASSERT_EQ(dlg.m_coreCaptions.size(), 2);
    // A core of no length leaves its recovery empty.
    EXPECT_TRUE(dlg.m_coreCaptions[0].contains(QStringLiteral(" Cut: 0m ")));
    EXPECT_TRUE(dlg.m_coreCaptions[0].endsWith(QStringLiteral("m (%)")));
    EXPECT_TRUE(dlg.m_coreCaptions[1].contains(QStringLiteral(" Cut: 10m ")));
    EXPECT_TRUE(dlg.m_coreCaptions[1].endsWith(QStringLiteral("m (95%)")));
    EXPECT_EQ(dlg.m_coreTitles[1].left(27), QStringLiteral("Expanded Core Log (1:48) "));
    EXPECT_EQ(setting("BMP Print Settings", "Print Section"), QStringLiteral("None"));
    EXPECT_EQ(setting("BMP Print Settings", "page margins"), QStringLiteral("0.25"));

    // A horizontal log: only standard and bore hole titles, no core controls.
    T horizontal;
    open(horizontal, false);
    // The core titles drop out, so positions in this list differ between the two view modes: index
    // 3, the bore hole title chosen above, does not exist here.
    EXPECT_EQ(horizontal.count(T::IdTitleType), 2);
    EXPECT_FALSE(horizontal.isItemEnabled(T::IdCores));
    EXPECT_EQ(horizontal.curSel(T::IdSection), 0); // the stored "None" line
    // Exit of a setup left as it opened asks nothing; a changed one asks.
    ui->boxes.clear();
    horizontal.clickButton(kv::IdCancel);
    EXPECT_TRUE(horizontal.isEnded());
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    T changed;
    open(changed);
    changed.setItemText(T::IdLine1, QStringLiteral("kept"));
    // Yes on leaving saves the setup just as OK does, though the dialog was cancelled.
    ui->answers.push_back(kv::IdYes);
    changed.clickButton(kv::IdCancel);
    EXPECT_TRUE(changed.isEnded());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Do you want to save the setup?"));
    EXPECT_EQ(setting("BMP Print Settings", "title page line 1"), QStringLiteral("kept"));
}

// Exit, Yes to saving the setup, with a margin the check refuses: the check
// says why and the window stays, nothing saved; mended, Yes saves and closes.
// Both print dialogs alike.
TEST_F(PrintDialogs, AYesThatCannotSaveTheSetupKeepsTheWindow) {
    // Generic in the dialog type so that the overloaded open() picks the right setup for each. The
    // controls and setting names are passed in, as the two dialogs name theirs differently.
    const auto check = [&](auto& dlg, int margin, int comment, const char* section, const char* key) {
        open(dlg);
        dlg.setItemText(comment, QStringLiteral("typed"));
        dlg.setItemText(margin, QStringLiteral("2"));
        ui->boxes.clear();
        ui->answers = {kv::IdYes};
        dlg.clickButton(kv::IdCancel);
        EXPECT_FALSE(dlg.isEnded());
        // The first box is the question about saving, the second the margin check's refusal, which
        // names the permitted range.
        ASSERT_EQ(ui->boxes.size(), 2u);
        EXPECT_TRUE(ui->boxes[1].text.contains(QStringLiteral("between"))) << ui->boxes[1].text.toStdString();
        EXPECT_NE(setting(section, key), QStringLiteral("typed"));
        dlg.setItemText(margin, QStringLiteral("0.5"));
        // The same window is used again: after the refusal it must still take a corrected margin
        // and a second try at leaving.
        ui->answers = {kv::IdYes};
        dlg.clickButton(kv::IdCancel);
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_EQ(setting(section, key), QStringLiteral("typed"));
    };
    {
        SCOPED_TRACE("Print Log");
        L dlg;
        check(dlg, L::IdMargin, L::IdComment1, "Quillane Print Settings", "Comment 1");
    }
    {
        SCOPED_TRACE("Print to TIFF");
        T dlg;
        check(dlg, T::IdMargin, T::IdLine1, "BMP Print Settings", "title page line 1");
    }
}

TEST_F(PrintDialogs, PrintSectionsKeepsTheWellsRangesAndTellsWhenSaved) {
    tdb->execute(QStringLiteral("DELETE FROM KV_WELL_SECTION"));
    // Registers the makers that OpenRegisteredDialog looks up. The entry for Print Sections is
    // emptied again at the end, so later tests do not inherit it.
    InstallPrintDialogs();
    // The driver stands in for the user and is called for each modal dialog. Saving opens a second
    // one from inside clickButton, so the driver is entered again while the first call is still
    // running; the cast tells the two apart.
    const kv::ModalDriver previous = kv::setModalDriver([](QDialog& d) {
        auto* sections = dynamic_cast<CPrintSectionsDlg*>(&d);
        if (!sections) { // the choice after a save: stay on the record
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        auto& dlg = *sections;
        EXPECT_EQ(dlg.itemText(CPrintSectionsDlg::IdUwi), QStringLiteral("W1"));
        EXPECT_EQ(dlg.itemText(CPrintSectionsDlg::IdWellName), QStringLiteral("Test 1"));
        dlg.setItemText(CPrintSectionsDlg::IdVertTop, QStringLiteral("800"));
        dlg.setItemText(CPrintSectionsDlg::IdVertBase, QStringLiteral("1600"));
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        dlg.endDialog(kv::IdOk);
    });
    kv::DialogArgs args;
    args.db = &tdb.db();
    args.uwi = QStringLiteral("W1");
    ui->answers.push_back(kv::IdYes);
    kv::OpenRegisteredDialog(kv::dialogs::kPrintSections, args);
    // The result tells the caller whether anything was saved. any_cast throws if the dialog left
    // no bool, so this also proves that an answer was given.
    EXPECT_TRUE(std::any_cast<bool>(args.out));
    const auto rows = tdb->selectTexts(QStringLiteral("SELECT UWI, VERT_PRINT_BASE_DEPTH FROM KV_WELL_SECTION"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("W1"));
    EXPECT_EQ(rows[0].value(1).toDouble(), 1600.0);

    // Closed without a save: nothing to take over.
    kv::setModalDriver([](QDialog& d) { static_cast<kv::ModalWindow&>(d).endDialog(kv::IdOk); });
    kv::DialogArgs browse = args;
    // The copy still carries the true of the first run; without the reset a dialog that reported
    // nothing would pass for one that had saved.
    browse.out.reset();
    kv::OpenRegisteredDialog(kv::dialogs::kPrintSections, browse);
    EXPECT_FALSE(std::any_cast<bool>(browse.out));
    // previous comes from the first setModalDriver call; the result of the second is not kept, so
    // this puts back the driver from before the test.
    kv::setModalDriver(previous);
    kv::RegisterDialogMaker(kv::dialogs::kPrintSections, {});
}

// "Print Sections..." of the log: after a second section row is added, the
// log's print range is that row's, not the well's first one.
TEST(PrintSectionsCommand, TheLogTakesTheRowSaved) {
    kvtest::ScopedUi ui;
    kvtest::LogFixture f;
    // Opened on no database: the two record sets only supply the table definitions for
    // createTable.
    CWellSet well(nullptr);
    CWellSectionSet sections(nullptr);
    f.tdb.createTable(well);
    f.tdb.createTable(sections);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Test 1')"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_WELL_SECTION (UWI, VERT_PRINT_TOP_DEPTH, VERT_PRINT_BASE_DEPTH) "
                                  "VALUES ('W1', 100, 200)"));
    InstallPrintDialogs();
    const kv::ModalDriver previous = kv::setModalDriver([](QDialog& d) {
        auto* dlg = dynamic_cast<CPrintSectionsDlg*>(&d);
        if (!dlg) { // the choice after a save: stay on the record
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        // Starts a new record before the depths are typed; without it they would overwrite the
        // existing row of 100 to 200 and the count of two rows below would fail.
        dlg->clickButton(CRecordProtocol::ID_RECORD_ADD);
        dlg->setItemText(CPrintSectionsDlg::IdVertTop, QStringLiteral("800"));
        dlg->setItemText(CPrintSectionsDlg::IdVertBase, QStringLiteral("1600"));
        dlg->clickButton(CRecordProtocol::ID_FILE_SAVE);
        dlg->endDialog(kv::IdOk);
    });
    ui->answers = {kv::IdYes, kv::IdYes};
    // Returns only after the dialog has been driven to its end, so the driver must be installed
    // before it and the document can be checked right after.
    EXPECT_TRUE(f.doc->dispatchCommand(10240));
    kv::setModalDriver(previous);
    kv::RegisterDialogMaker(kv::dialogs::kPrintSections, {});
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT UWI FROM KV_WELL_SECTION")).size(), 2u);
    // Both rows belong to W1, so a lookup by well alone could return 100 to 200. The document has
    // to take the range of the row that was saved.
    EXPECT_DOUBLE_EQ(f.doc->m_printTopDepth, 800.0);
    EXPECT_DOUBLE_EQ(f.doc->m_printBaseDepth, 1600.0);
}

TEST_F(PrintDialogs, PrinterCallMethodAlternates) {
    kv::profile().writeInt(QStringLiteral("GENERAL"), QStringLiteral("Printer Driver Call Method"), 1);
    CExtPrintDialog dlg;
    // Starting at -1 tells a callback that never ran from one that was given method 0.
    int used = -1, storedWhileRunning = -1;
    EXPECT_TRUE(dlg.PrintSetup([&](int method) {
        used = method;
        // Read inside the call on purpose: with method 1 in use, 0 is stored, and 1 comes back
        // after success. A call that never returned would therefore leave the other method stored.
        storedWhileRunning = kv::profile().readInt(QStringLiteral("GENERAL"), QStringLiteral("Printer Driver Call Method"), -1);
        return true;
    }));
    EXPECT_EQ(used, 1);
    EXPECT_EQ(storedWhileRunning, 0);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("GENERAL"), QStringLiteral("Printer Driver Call Method"), -1), 1);
}

} // namespace

// Every label of the two print dialogs is whole: each check box, radio
// button and static text is as wide as its text asks.
TEST_F(PrintDialogs, NoLabelIsClipped) {
    L log;
    open(log);
    T tiff;
    open(tiff);
    // The casts give the list one element type; the two dialogs are different classes and the type
    // could not be deduced otherwise.
    for (QDialog* d : {static_cast<QDialog*>(&log), static_cast<QDialog*>(&tiff)}) {
        int checked = 0;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            // Hidden controls and those without text have nothing to clip, and push buttons are
            // left out, so check boxes and radio buttons remain.
            if (!b->isVisible() || b->text().isEmpty() || qobject_cast<QPushButton*>(b))
                continue;
            ++checked;
            EXPECT_LE(b->sizeHint().width(), b->width()) << qPrintable(b->text());
        }
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                EXPECT_LE(l->sizeHint().width(), l->width()) << qPrintable(l->text());
        // Guards against a loop that found no labels and so passed without measuring anything.
        EXPECT_GT(checked, 10);
    }
    // The printer's own paper, when none of the six, is offered and chosen.
    EXPECT_EQ(log.itemText(L::IdPaper), QStringLiteral("legal landscape"));
    L a4;
    // Opened without the helper, so it has no database or well: the paper list must come from the
    // printer selection alone.
    a4.m_printer = kv::PrinterSelection{}; // A4 portrait
    a4.show();
    EXPECT_EQ(a4.itemText(L::IdPaper), QStringLiteral("A4 portrait"));
    // A file printer takes every common paper, the six of the templates first.
    ASSERT_GT(a4.count(L::IdPaper), 12);
    EXPECT_EQ(a4.stringAt(L::IdPaper, 0), QStringLiteral("letter portrait"));
    EXPECT_EQ(a4.stringAt(L::IdPaper, 5), QStringLiteral("tabloid landscape"));
    // The first six places, 0 to 5, belong to the papers with templates, so a common paper must
    // stand at 6 or later. The same bound catches a paper that is missing, as the search then
    // gives -1.
    for (const char* paper : {"A3 landscape", "A5 portrait", "B4 portrait", "executive landscape"})
        EXPECT_GE(a4.findStringExact(L::IdPaper, -1, QString::fromLatin1(paper)), 6) << paper;
}
