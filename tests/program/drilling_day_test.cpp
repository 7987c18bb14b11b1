// A well-site geologist's drilling day in the running program: the bit
// record's pages saved one after the other, a spud date typed in the ISO
// form, the reports started for the log's well, Shift Data telling what it
// moved, and the wheel keeping the window over the log and what is written
// below its base.
#include "program_fixture.h"

#include "forms/bit_record_sheet.h"
#include "forms/dips_dlg.h"
#include "forms/generic3_button_dlg.h"
#include "forms/global_data_shift_dlg.h"
#include "forms/well_dlg.h"
#include "app/deferred_reloads.h"
#include "app/log_frame.h"
#include "app/main_frame.h"
#include "app/track_splitter.h"
#include "schema/log_sets.h"
#include "logview/pane_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

using kvtest::ProgramTest;

namespace {

class DrillingDay : public ProgramTest {
protected:
    // Modal dialogs go to `handle` first; the rest end as the fixture ends them.
    void Drive(std::function<bool(QDialog&)> handle) {
        kv::setModalDriver([this, handle](QDialog& d) {
            if (handle(d))
                return;
            dialogs_ << kvtest::ClassName(d);
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
    }
    // The Shortcut Options after a save, answered Cancel.
    static bool CancelShortcuts(QDialog& d) {
        if (auto* s = dynamic_cast<CGeneric3ButtonDlg*>(&d)) {
            s->endDialog(4);
            return true;
        }
        return false;
    }
    QStringList Boxes() {
        QStringList out;
        for (const kvtest::ShownBox& b : ui_->boxes)
            out << b.text;
        return out;
    }
    QString Cell(const QString& sql) { return db_->selectTexts(sql).front().value(0); }
    // Data > Bit Record...: the sheet shown (null when none is).
    static CBitRecordSheet* OpenBitSheet(CMainFrame* frame) {
        if (!frame->executeCommand(6038))
            return nullptr;
        CBitRecordSheet* sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<CBitRecordSheet*>(w); s && s->isVisible())
                sheet = s;
        return sheet;
    }
};

TEST_F(DrillingDay, TheBitRecordsFourPagesAreStoredEachByItsFirstSave) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    Drive(CancelShortcuts);
    CBitRecordSheet* sheet = OpenBitSheet(frame);
    ASSERT_NE(sheet, nullptr);
    CDBPropPageBitRecords& p = sheet->m_records;
    p.setItemText(CDBPropPageBitRecords::IdBitNo, QStringLiteral("1"));
    p.setItemText(CDBPropPageBitRecords::IdDepthIn, QStringLiteral("25"));
    p.setItemText(CDBPropPageBitRecords::IdDepthOut, QStringLiteral("900"));
    p.clickButton(CRecordProtocol::ID_FILE_SAVE);
    sheet->setActivePage(1);
    sheet->m_drill.setItemText(1694, QStringLiteral("8000"));
    sheet->m_drill.setItemText(1696, QStringLiteral("120"));
    sheet->m_drill.clickButton(CRecordProtocol::ID_FILE_SAVE);
    sheet->setActivePage(2);
    sheet->m_pumps.setItemText(CDBPropPagePumps::IdModel1, QStringLiteral("PZ-9"));
    sheet->m_pumps.clickButton(CRecordProtocol::ID_FILE_SAVE);
    sheet->setActivePage(3);
    sheet->m_grade.setItemText(CDBPropPageBitGrade::IdRemarks, QStringLiteral("worn teeth"));
    sheet->m_grade.clickButton(CRecordProtocol::ID_FILE_SAVE);
    const QStringList row = db_->selectTexts(QStringLiteral(
        "SELECT DEPTH_IN, DEPTH_OUT, FOB_MIN, RPM_MIN, PUMP1_MODEL, BIT_COND_REMARK FROM KV_BIT_RECORD WHERE UWI = 'W1'"))
                                .front();
    EXPECT_EQ(row.value(0).toDouble(), 25) << Boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(row.value(1).toDouble(), 900);
    EXPECT_EQ(row.value(2).toDouble(), 8000);
    EXPECT_EQ(row.value(3).toDouble(), 120);
    EXPECT_EQ(row.value(4), QStringLiteral("PZ-9"));
    EXPECT_EQ(row.value(5), QStringLiteral("worn teeth"));
    EXPECT_FALSE(Boxes().contains(QStringLiteral("No field was changed: nothing was saved.")));
    // Going through the pages with nothing typed asks nothing.
    ui_->boxes.clear();
    for (int page : {0, 1, 2, 3, 0, 2})
        sheet->setActivePage(page);
    EXPECT_TRUE(ui_->boxes.empty()) << Boxes().join(QLatin1Char('|')).toStdString();
    sheet->close();
}

// A new bit, its first page typed and not saved, and a click on the Drilling
// Parameters tab: the question stands over the typed page, not over the
// previous bit's parameters and formations.
TEST_F(DrillingDay, ANewBitsQuestionStandsOverItsOwnPage) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    db_->execute(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, FORMATION_DRILLED) "
                                "VALUES ('W1', '1', 25, 900, 'Surface sands')"));
    CBitRecordSheet* sheet = OpenBitSheet(frame);
    ASSERT_NE(sheet, nullptr);
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    sheet->m_records.clickButton(CRecordProtocol::ID_RECORD_ADD);
    sheet->m_records.setItemText(CDBPropPageBitRecords::IdBitNo, QStringLiteral("2"));
    int shownTab = -1;
    ui_->whileShown = [&](const kvtest::ShownBox& b) {
        if (b.text.startsWith(QStringLiteral("Changes made")))
            shownTab = tabs->currentIndex();
    };
    ui_->answers = {kv::IdCancel};
    tabs->setCurrentIndex(1); // a click on Drilling Parameters
    ui_->whileShown = nullptr;
    EXPECT_EQ(shownTab, 0) << "the question stood over another page";
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sheet->m_records.itemText(CDBPropPageBitRecords::IdBitNo), QStringLiteral("2"));
    sheet->close();
}

// Data > Bit Record..., a pump typed, then the sheet's Cancel: Cancel at "Save
// it before exit?" keeps the sheet on the page with the typing, asked once.
TEST_F(DrillingDay, CancelAtTheBitSheetsSaveQuestionKeepsTheTyping) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    db_->execute(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '1', 25, 900)"));
    CBitRecordSheet* sheet = OpenBitSheet(frame);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->setActivePage(2));
    kvtest::TypeInto(sheet->m_pumps.item(CDBPropPagePumps::IdModel1), QStringLiteral("PZ-9"));
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    ASSERT_TRUE(sheet->pressButton(kv::IdCancel));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Changes made to current record. Save it before exit?")});
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->activeIndex(), 2);
    EXPECT_EQ(sheet->m_pumps.itemText(CDBPropPagePumps::IdModel1), QStringLiteral("PZ-9"));
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(sheet->pressButton(kv::IdCancel));
    EXPECT_EQ(Cell(QStringLiteral("SELECT PUMP1_MODEL FROM KV_BIT_RECORD WHERE UWI = 'W1'")), QStringLiteral("PZ-9"));
    EXPECT_EQ(Boxes().count(QStringLiteral("Changes made to current record. Save it before exit?")), 2)
        << Boxes().join(QLatin1Char('|')).toStdString();
}

// Data > Bit Record..., a pump typed, then the Log Configuration Builder,
// which closes the log's tools: the sheet's typing is asked about once
// first, and Cancel keeps the sheet with the pump; the builder does not open.
TEST_F(DrillingDay, CancelForTheBitSheetsTypingStopsTheCommandThatWouldCloseIt) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    db_->execute(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '1', 25, 900)"));
    QPointer<CBitRecordSheet> sheet = OpenBitSheet(frame);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->setActivePage(2));
    kvtest::TypeInto(sheet->m_pumps.item(CDBPropPagePumps::IdModel1), QStringLiteral("PZ-9"));
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    dialogs_.clear();
    ASSERT_TRUE(frame->executeCommand(6032)); // Options > Log Configuration Builder...
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Changes made to current record. Save it before exit?")});
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->m_pumps.itemText(CDBPropPagePumps::IdModel1), QStringLiteral("PZ-9"));
    EXPECT_TRUE(dialogs_.filter(QStringLiteral("LogBuilder")).isEmpty()) << dialogs_.join(u',').toStdString();
    sheet->close();
}

TEST_F(DrillingDay, ASpudDateTypedInTheIsoFormIsStoredAndAnotherFormIsNamed) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    QStringList typed{QStringLiteral("12/10/2025"), QStringLiteral("2025-12-10")};
    // The seeded well's storage units as the form lists them (a mandatory field).
    db_->execute(QStringLiteral("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric' WHERE UWI = 'W1'"));
    Drive([&](QDialog& d) {
        if (CancelShortcuts(d))
            return true;
        auto* well = dynamic_cast<CWellDlg*>(&d);
        if (!well)
            return false;
        for (const QString& t : typed) {
            well->setItemText(1093, t); // Spud:
            well->clickButton(CRecordProtocol::ID_FILE_SAVE);
        }
        well->endDialog(kv::IdCancel);
        return true;
    });
    ASSERT_TRUE(frame->executeCommand(6047)); // Edit > Well...
    QStringList said = Boxes();
    said << QStringList(ui_->statusTexts.begin(), ui_->statusTexts.end());
    EXPECT_TRUE(said.filter(QStringLiteral("Spud: Invalid date.")).size() > 0) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("or YYYY-MM-DD")).size() > 0);
    EXPECT_TRUE(Cell(QStringLiteral("SELECT SPUD_DATE FROM KV_WELL WHERE UWI = 'W1'")).startsWith(QStringLiteral("2025-12-10")))
        << Cell(QStringLiteral("SELECT SPUD_DATE FROM KV_WELL WHERE UWI = 'W1'")).toStdString();
}

TEST_F(DrillingDay, ShiftDataMovesWhatItsRulesMoveAndSaysSoPerKind) {
    CMainFrame* frame = OpenSeededLog(QStringLiteral("M"), [](CDynaDatabase& db) {
        db.execute("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, BOTTOMS_UP_DEPTH) VALUES "
                   "('W1', '1', 1025, 1900, 1900)");
        db.execute("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 1, 1036.2)");
        // The day's lithology and gas summaries beside the morning reports.
        db.execute("INSERT INTO KV_LITH_DESC_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, REMARK) VALUES "
                   "('W1', '2026-12-03', 1800, 1850, 'sh gy'), ('W1', '2026-12-02', 800, 900, 'ss')");
        db.execute("INSERT INTO KV_GAS_SUMMARY (UWI, REPORT_DATE, TOP_DEPTH, BASE_DEPTH, TG_MIN, TG_MAX) VALUES "
                   "('W1', '2026-12-03', 1800, 1850, 5, 20)");
        db.execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SAMPLE_TOP_MD, LOG_TOP_MD, DISPLAY_DEPTH) VALUES "
                   "('W1', 'Viking', 1820, 1822, 1820)");
        db.execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES ('W1', 1036.2, 1900, 'Gel')");
        db.execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP) VALUES ('W1', 'FMI', 1500, 2), "
                   "('W1', 'FMI', 1600, 3)");
        db.execute("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DATE, REPORT_DEPTH, TVD_MORNING_DEPTH) VALUES "
                   "('W1', '2026-12-03', 1850, 1840), ('W1', '2026-12-02', 900, 900)");
        db.execute("INSERT INTO KV_WORK_SCHEDULE (UWI, OBJ_TYPE, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'RIG', 1030, 1900)");
        db.execute("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 1900, STEEL_LINE_DEPTH = 1900, LOGGER_DEPTH = 1895, "
                   "LOGGER_TVD = 1880 WHERE UWI = 'W1'");
        db.execute("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE) VALUES ('W1', 1850, '2026-12-03'), "
                   "('W1', 900, '2026-12-02')");
    });
    AddFormationDip(QStringLiteral("W1"), 1700, 4);
    AddFormationDip(QStringLiteral("W1"), 950, 1);
    ASSERT_NE(frame, nullptr);
    Drive([](QDialog& d) {
        auto* shift = dynamic_cast<CGlobalDataShiftDlg*>(&d);
        if (!shift)
            return false;
        shift->setItemText(CGlobalDataShiftDlg::IdTopDepth, QStringLiteral("1000"));
        shift->setItemText(CGlobalDataShiftDlg::IdNewTopDepth, QStringLiteral("1002"));
        shift->clickButton(CGlobalDataShiftDlg::IdSelectAll);
        shift->clickButton(kv::IdOk);
        if (shift->isVisible())
            shift->endDialog(kv::IdCancel);
        return true;
    });
    ui_->answers = {kv::IdNo, kv::IdYes}; // no backup now; yes, shift
    ASSERT_TRUE(frame->executeCommand(10204)); // Options > Shift Data...
    const QStringList said = Boxes();
    const QStringList summary = said.filter(QStringLiteral("Data shift done:"));
    ASSERT_EQ(summary.size(), 1) << said.join(QLatin1Char('|')).toStdString();
    for (const char* line : {"Bit Records: 1 row(s)", "Casing Strings: 1 row(s)", "Formations: 1 row(s)"})
        EXPECT_TRUE(summary.front().contains(QLatin1String(line))) << line << "\n" << summary.front().toStdString();
    EXPECT_EQ(Cell(QStringLiteral("SELECT DEPTH_IN FROM KV_BIT_RECORD")).toDouble(), 1027);
    EXPECT_EQ(Cell(QStringLiteral("SELECT DEPTH_OUT FROM KV_BIT_RECORD")).toDouble(), 1902);
    EXPECT_EQ(Cell(QStringLiteral("SELECT BOTTOMS_UP_DEPTH FROM KV_BIT_RECORD")).toDouble(), 1902);
    EXPECT_DOUBLE_EQ(Cell(QStringLiteral("SELECT LANDED_DEPTH FROM KV_WELL_CASING_STRING")).toDouble(), 1038.2);
    EXPECT_EQ(Cell(QStringLiteral("SELECT SAMPLE_TOP_MD FROM KV_FORMATION")).toDouble(), 1822);
    // The log top moves with its sample top and the curves it was picked on;
    // each dip reading counts once although it moves in two steps.
    EXPECT_EQ(Cell(QStringLiteral("SELECT LOG_TOP_MD FROM KV_FORMATION")).toDouble(), 1824);
    EXPECT_EQ(Cell(QStringLiteral("SELECT MIN(DEPTH) FROM KV_DIP_METER")).toDouble(), 1502);
    EXPECT_EQ(Cell(QStringLiteral("SELECT MAX(DEPTH) FROM KV_DIP_METER")).toDouble(), 1602);
    EXPECT_TRUE(summary.front().contains(QLatin1String("Dip Meters: 2 row(s)"))) << summary.front().toStdString();
    // The drilling records kept by depth move too: mud, morning reports with
    // their TVD, the work schedule, the total depths, the formation dips; what
    // lies above the shift stays. The summary names the TVDs to calculate again.
    EXPECT_DOUBLE_EQ(Cell(QStringLiteral("SELECT TOP_DEPTH FROM KV_MUD_TYPE")).toDouble(), 1038.2);
    EXPECT_EQ(Cell(QStringLiteral("SELECT REPORT_DEPTH FROM KV_MORNING_REPORT WHERE REPORT_DEPTH > 1000")).toDouble(), 1852);
    EXPECT_EQ(Cell(QStringLiteral("SELECT TVD_MORNING_DEPTH FROM KV_MORNING_REPORT WHERE REPORT_DEPTH > 1000")).toDouble(),
              1842);
    EXPECT_EQ(Cell(QStringLiteral("SELECT REPORT_DEPTH FROM KV_MORNING_REPORT WHERE REPORT_DEPTH < 1000")).toDouble(), 900);
    for (const char* summary : {"KV_LITH_DESC_SUMMARY", "KV_GAS_SUMMARY"})
        for (const auto& [column, moved] : {std::pair{"TOP_DEPTH", 1802}, std::pair{"BASE_DEPTH", 1852}})
            EXPECT_EQ(Cell(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") +
                           QLatin1String(summary) + QStringLiteral(" WHERE TOP_DEPTH > 1000"))
                          .toDouble(),
                      moved)
                << summary << " " << column;
    EXPECT_EQ(Cell(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_DESC_SUMMARY WHERE TOP_DEPTH < 1000")).toDouble(), 800);
    EXPECT_EQ(Cell(QStringLiteral("SELECT TOP_DEPTH FROM KV_WORK_SCHEDULE")).toDouble(), 1032);
    EXPECT_EQ(Cell(QStringLiteral("SELECT DRILL_TOTAL_DEPTH FROM KV_WELL WHERE UWI = 'W1'")).toDouble(), 1902);
    EXPECT_EQ(Cell(QStringLiteral("SELECT LOGGER_DEPTH FROM KV_WELL WHERE UWI = 'W1'")).toDouble(), 1897);
    EXPECT_EQ(Cell(QStringLiteral("SELECT STEEL_LINE_DEPTH FROM KV_WELL WHERE UWI = 'W1'")).toDouble(), 1902);
    // The day the bit reached a depth stays with that depth's morning report.
    EXPECT_EQ(Cell(QStringLiteral("SELECT TOP_DEPTH FROM KV_DRILLING_SCHEDULE WHERE TOP_DEPTH > 1000"))
                  .toDouble(),
              1852);
    EXPECT_EQ(Cell(QStringLiteral("SELECT TOP_DEPTH FROM KV_DRILLING_SCHEDULE WHERE TOP_DEPTH < 1000")).toDouble(), 900);
    EXPECT_EQ(ReadFormationDips(QStringLiteral("W1")),
              (QStringList{FormationDipText(1702, 4), FormationDipText(950, 1)}));
    // A report and its two summaries; a bit counts once although four depths moved.
    for (const char* line : {"Morning Reports: 3 row(s)", "Mud: 1 row(s)", "Work Schedule: 1 row(s)",
                             "Total Depth: 1 row(s)", "Formation Dips: 1 row(s)", "Drilling Schedule: 1 row(s)",
                             "run Calculate TVD"})
        EXPECT_TRUE(summary.front().contains(QLatin1String(line))) << line << "\n" << summary.front().toStdString();
}

TEST_F(DrillingDay, TheWheelStopsAtTheLogsTopAndBase) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    // The first track's pane of the active log frame.
    auto* log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CPaneView* pane = log->GetSplitter() ? dynamic_cast<CPaneView*>(log->GetSplitter()->pane(0)) : nullptr;
    ASSERT_NE(pane, nullptr);
    auto roll = [&](int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPointF at(pane->width() / 2.0, pane->height() / 2.0);
            const QPoint delta(0, notches > 0 ? 120 : -120);
            QWheelEvent e(at, pane->mapToGlobal(at), delta, delta, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate,
                          false);
            QApplication::sendEvent(pane, &e);
        }
        QCoreApplication::processEvents();
    };
    roll(-4);
    EXPECT_GT(doc->m_topDepth, 1000) << "four notches down; pane " << pane->width() << "x" << pane->height() << " frame "
                                     << (pane->GetFrame() != nullptr) << " base "
                                     << (doc->m_pConfigSet ? doc->m_pConfigSet->m_BASE_DEPTH.GetValue(0) : -1);
    roll(40); // up, past the log's top
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1000);
    roll(-2000); // down, past the base
    // The base stands 5 units above the bottom of what the window shows.
    const double shown = doc->VisibleBottomDepth() - doc->m_topDepth;
    ASSERT_GT(shown, 0);
    EXPECT_NEAR(doc->m_topDepth, 4000 - shown + 5, 1e-6);
    roll(2000);
    EXPECT_DOUBLE_EQ(doc->m_topDepth, 1000);
    // On a small scale the base stands half an inch up, room for the labels
    // written below the deepest data (a casing string's under its shoe).
    QComboBox* scale = frame->SelectionList(IDC_LOG_SCALE);
    ASSERT_NE(scale, nullptr);
    scale->setFocus(Qt::MouseFocusReason);
    scale->lineEdit()->clear();
    QTest::keyClicks(scale->lineEdit(), QStringLiteral("1:4800"));
    QTest::keyClick(scale->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(doc->m_logScale, 4800);
    const double halfInch = 0.5 * log->logicalDpiY() / doc->m_pixelsPerUnit;
    ASSERT_GT(halfInch, 5);
    roll(-2000);
    const double small = doc->VisibleBottomDepth() - doc->m_topDepth;
    ASSERT_GT(small, 0);
    EXPECT_NEAR(doc->m_topDepth, std::max(1000.0, 4000 - small + halfInch), 1e-6);
}

TEST_F(DrillingDay, TheTwoDepthListsAreLabelled) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    QStringList labels;
    for (QLabel* l : frame->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Layer offset:"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Go to:")));
    // Typing into the offset list and what it says: SelectionBarTest.LayerAndDepthOffsetLists.
}

} // namespace


// A refused value on a page of the bit sheet: Yes (correct it) keeps the page
// in front with the value; View > Refresh Data meanwhile asks the sheet's own
// question, and Yes (correct it) leaves the sheet and the value as they are:
// the panes are built again once it closes.
TEST_F(DrillingDay, ARefusedValueOnABitSheetPageIsKeptForCorrection) {
    CMainFrame* frame = OpenSeededLog();
    ASSERT_NE(frame, nullptr);
    db_->execute(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT) VALUES ('W1', '1', 25, 900)"));
    QPointer<CBitRecordSheet> sheet = OpenBitSheet(frame);
    ASSERT_NE(sheet, nullptr);
    QWidget* depthOut = sheet->m_records.item(CDBPropPageBitRecords::IdDepthOut);
    kvtest::TypeInto(depthOut, QStringLiteral("-"));
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    sheet->setActivePage(1);
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_TRUE(Boxes().front().startsWith(QStringLiteral("Data error found!"))) << Boxes().join(u'|').toStdString();
    EXPECT_EQ(sheet->activeIndex(), 0);
    EXPECT_EQ(sheet->m_records.itemText(CDBPropPageBitRecords::IdDepthOut), QStringLiteral("-"));

    auto* log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    QPointer<CPaneView> pane = log->GetSplitter() ? dynamic_cast<CPaneView*>(log->GetSplitter()->pane(0)) : nullptr;
    ASSERT_TRUE(pane);
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    for (int k = 0; k < 5; ++k)
        QTest::qWait(30);
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->m_records.itemText(CDBPropPageBitRecords::IdDepthOut), QStringLiteral("-"));
    ASSERT_EQ(Boxes().size(), 1) << Boxes().join(u'|').toStdString();
    EXPECT_TRUE(Boxes().front().startsWith(QStringLiteral("Data error found!"))) << Boxes().front().toStdString();
    EXPECT_TRUE(pane) << "the panes were built again under the sheet";
    ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
    sheet->close();
    for (int k = 0; k < 10 && pane; ++k)
        QTest::qWait(30);
    EXPECT_FALSE(pane) << "the rebuild that waited never ran";
}
