#include "layers/welldata/dir_survey_dlg.h"
#include "layers/welldata/survey_calc.h"
#include "layers/welldata/survey_install.h"
#include "layers/welldata/survey_tvd_dlg.h"

#include "app/app_settings.h"
#include "common/dyna_database.h"
#include "forms/lookup_table.h"
#include "layers/welldata/survey_fixture.h"

#include <QScreen>

#include <cstdlib>
#include <functional>

namespace {

using survey_test::SurveyFixture;

// Works every nested modal dialog with `drive`, then restores the previous driver.
class ModalScope {
public:
    // Setting a driver returns the one before it, which is kept for the destructor. Scopes may
    // therefore be nested, as long as they end in reverse order, and what the function captures
    // must outlive its scope.
    explicit ModalScope(std::function<void(QDialog&)> drive) : previous_(kv::setModalDriver(std::move(drive))) {}
    ~ModalScope() { kv::setModalDriver(previous_); }

private:
    kv::ModalDriver previous_;
};

// Takes the place of the calculation: it notes what the dialog passed in and returns a preset
// result, so these tests check the dialog's own part without computing a survey.
class RecordingCalcDlg : public CDirSurveyCalcDlg {
public:
    std::vector<CDirSurveyCalc> runs;
    bool answer = true;
    QStringList done;

protected:
    bool RunCalculator(CDirSurveyCalc& calc) override {
        // The copy is made before m_done is filled, so runs shows the calculator as the dialog
        // prepared it.
        runs.push_back(calc);
        calc.m_done = done;
        return answer;
    }
};

using SurveyDialogs = SurveyFixture;

TEST_F(SurveyDialogs, TvdDialogChoicesRecordAndExit) {
    SeedGroup("W1", "1");
    SeedGroup("W1", "SYSTEM");
    RecordingCalcDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_strSurveyId = "1";
    dlg.show();
    using D = CDirSurveyCalcDlg;
    EXPECT_EQ(dlg.itemText(D::IdMethod), "minimum curvature");
    EXPECT_EQ(dlg.itemText(D::IdStartFrom), "tie-in");
    EXPECT_EQ(dlg.itemText(D::IdMasterMethod), "minimum curvature");
    // Checked and disabled together: the master is going to be built and the user cannot switch
    // that off here.
    EXPECT_FALSE(dlg.isItemEnabled(D::IdBuildMaster));
    EXPECT_EQ(dlg.checkState(D::IdBuildMaster), 1);
    EXPECT_EQ(dlg.selectedIndexes(D::IdAttributes).size(), 15u);

    // Picking the group through the list: no stored choice gives drift angle from the kick-off.
    {
        ModalScope scope([](QDialog& d) {
            auto& list = static_cast<CLookupTable&>(d);
            list.SelectItem(0);
            list.clickButton(kv::IdOk);
        });
        dlg.clickButton(D::IdSurveyButton);
    }
    EXPECT_EQ(dlg.itemText(D::IdMethod), "drift angle");
    EXPECT_EQ(dlg.itemText(D::IdStartFrom), "kick-off");

    // Calculate with the survey unchecked still records the choice; no attribute skips the refresh.
    dlg.setCheck(D::IdCalcSurvey, 0);
    dlg.clickButton(D::IdUnselectAll);
    // Queued before the click, because the question comes up while the click is being handled.
    ui->answers.push_back(kv::IdNo); // stay after the calculation
    dlg.clickButton(kv::IdOk);
    ASSERT_EQ(dlg.runs.size(), 1u);
    EXPECT_EQ(dlg.runs[0].m_bCalcSurvey, 0);
    EXPECT_TRUE(dlg.runs[0].m_arrTvdAttributes.isEmpty());
    EXPECT_EQ(dlg.runs[0].m_strMethod, "drift angle");
    // In SQL a NULL in a concatenation makes the whole result NULL, so this one comparison also
    // fails if one of the three columns was left empty.
    EXPECT_EQ(Scalar("SELECT USER_CALC || '/' || USER_CALC_METHOD || '/' || USER_CALC_FROM FROM KV_DIRECTIONAL_SURVEY "
                     "WHERE ID = '1'"),
              "Y/drift angle/kick-off");
    // The master keeps its own choice: it stays at tie-in although the group went to kick-off.
    EXPECT_EQ(Scalar("SELECT USER_CALC_FROM FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'"), "tie-in");
    EXPECT_EQ(dlg.m_bCalculated, 1);
    EXPECT_FALSE(dlg.isEnded());
    // With nothing reported as done, the question stands alone without a blank line before it.
    EXPECT_EQ(ui->boxes.back().text, "Exit TVD Calculation window?");

    // A run says what it completed before it asks.
    dlg.done = {"TVD calculated for the survey group 1."};
    ui->answers.push_back(kv::IdNo);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(ui->boxes.back().text, "TVD calculated for the survey group 1.\n\nExit TVD Calculation window?");
    dlg.done.clear();

    // A failed run shows its messages.
    dlg.answer = false;
    ui->answers.push_back(kv::IdYes);
    dlg.clickButton(kv::IdOk);
    // A failed run shows two boxes, the messages and then the exit question, so the messages are
    // the last but one.
    EXPECT_EQ(ui->boxes[ui->boxes.size() - 2].caption, "System Message");
    EXPECT_TRUE(dlg.isEnded());
    // The settings are read back after the dialog has ended. The survey is "n" because its box was
    // cleared further up and stayed so.
    EXPECT_EQ(GetProfileString("TVD Calc", "Survey"), "n");
    EXPECT_EQ(GetProfileString("TVD Calc", "MSG"), "y");
    EXPECT_EQ(GetProfileString("TVD Calc", "Well Path Units"), "TVD");
    EXPECT_EQ(GetProfileString("General", "Well Path Start Depth"), "0.00");
    EXPECT_EQ(GetProfileString("General", "Well Path Ind"), "1");
}

TEST_F(SurveyDialogs, TvdDialogRefusesTheSystemWell) {
    Exec("INSERT INTO KV_WELL (UWI) VALUES ('SYSTEM-X')");
    // With W1 deleted, SYSTEM-X moves up to the first row of the list, which is the row the driver
    // picks. Its id merely begins with SYSTEM and must be refused all the same.
    Exec("DELETE FROM KV_WELL WHERE UWI = 'W1'");
    CDirSurveyCalcDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    ModalScope scope([](QDialog& d) {
        auto& list = static_cast<CLookupTable&>(d);
        list.SelectItem(0);
        list.clickButton(kv::IdOk);
    });
    dlg.clickButton(CDirSurveyCalcDlg::IdUwiButton);
    EXPECT_EQ(ui->boxes.back().text, "Cannot select system well.");
    EXPECT_EQ(dlg.itemText(CDirSurveyCalcDlg::IdUwi), "W1");
}

// The dialog opens centred on the desktop, not over the window it came from.
TEST_F(SurveyDialogs, TvdDialogOpensCentredOnTheDesktop) {
    QWidget owner;
    // A small window in the corner has its centre near (100, 75). A dialog centred over it would
    // miss the centre of the screen by far more than the 3 pixels allowed.
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    CDirSurveyCalcDlg dlg(&owner);
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    const QRect desk = dlg.screen()->geometry();
    const QPoint centre = dlg.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - desk.center().x()), 3);
    EXPECT_LE(std::abs(centre.y() - desk.center().y()), 3);
}

// The stations' window blocks the survey form: the first time it opens over it; later where
// the user left it.
TEST_F(SurveyDialogs, StationDialogFirstOpensOverItsFormThenWhereItWasLeft) {
    // The position can come from the profile or from the static member, so both are cleared to
    // make this the first opening.
    WriteProfileString("Dialog positions", "DirSvPX", QString());
    WriteProfileString("Dialog positions", "DirSvPY", QString());
    CDirSurveyPointDlg::s_position = QPoint();
    QWidget owner;
    owner.setGeometry(300, 200, 700, 500);
    owner.show();
    {
        CDirSurveyPointDlg dlg(&owner);
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.m_strSurveyId = "A";
        dlg.show();
        EXPECT_TRUE(owner.frameGeometry().contains(dlg.frameGeometry().center()))
            << dlg.frameGeometry().x() << "," << dlg.frameGeometry().y();
        // The dialog is moved and then destroyed at the end of this block. Only after that is the
        // second one created, so the position has to outlive the first dialog.
        dlg.move(40, 50);
    }
    CDirSurveyPointDlg again(&owner);
    again.m_pDatabase = &tdb.db();
    again.m_strUwi = "W1";
    again.m_strSurveyId = "A";
    again.show();
    EXPECT_EQ(again.QWidget::pos(), QPoint(40, 50));
}

TEST_F(SurveyDialogs, GroupDialogPrognosisFilterSystemAndDefaults) {
    SeedGroup("W1", "SYSTEM", 0, 0, 0, 0, 0, 0, 0, 30, "N");
    SeedGroup("W1", "P1", 0, 0, 0, 0, 0, 0, 0, 30, "Y");
    SeedGroup("W1", "A", 0, 0, 0, 0, 0, 0, 0, 30, "N");
    // With the scale emptied, what the form shows is its own default. That is 30 at first and 100
    // once the document's units are "I".
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET DLSC = NULL, SURVEY_DATE = NULL");
    auto doc = Open();
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.m_bPrognosis = 1;
        dlg.show();
        // The 'y' filter finds "Y" rows: text columns compare without regard to case.
        EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdId), "P1");
        EXPECT_EQ(dlg.windowTitle(), "Survey Prognosis");
        EXPECT_FALSE(dlg.isItemEnabled(CDirSurveyDlg::IdCalculate));
        EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdDlsc), "30");
    }
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.show();
        // Without the prognosis flag the form passes over both SYSTEM and the prognosis P1 and
        // opens on A.
        EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdId), "A");
        EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdMethod), "minimum curvature");
        // Changed between two dialogs, so the next one opens with the new units.
        doc->m_units = "I";
    }
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.show();
        EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdDlsc), "100");
    }
    // Only the master: stepped past, no row.
    Exec("DELETE FROM KV_DIRECTIONAL_SURVEY WHERE ID <> 'SYSTEM'");
    CDirSurveyDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.show();
    EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdId), "");
    // Shown on purpose, its save and delete are refused.
    CDirSurveyDlg sys;
    sys.m_pDatabase = &tdb.db();
    sys.m_strUwi = "W1";
    sys.m_bShowSystem = 1;
    sys.show();
    ASSERT_EQ(sys.itemText(CDirSurveyDlg::IdId), "SYSTEM");
    EXPECT_FALSE(sys.CanDelete());
    EXPECT_EQ(ui->boxes.back().text, "Master survey group is not updatable.");
    // The edit gives SaveRecord something to store. Even with Yes queued for its questions the
    // save must be refused, and REMARK stays empty in the table.
    sys.setItemText(5021, "changed");
    ui->answers.push_back(kv::IdYes);
    ui->answers.push_back(kv::IdYes);
    EXPECT_FALSE(sys.SaveRecord());
    EXPECT_EQ(ui->boxes.back().text, "Master survey group is not updatable.");
    EXPECT_EQ(Scalar("SELECT REMARK FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'"), QString());
}

// The dog-leg scale and the method the form shows for a group that leaves
// them empty are no change: Exit with nothing typed asks nothing and the
// group keeps them empty. A change the user saves stores them with it.
TEST_F(SurveyDialogs, ShownDefaultsAreNoChangeUntilTheUserSavesOne) {
    SeedGroup("W1", "A");
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET DLSC = NULL, CALCULATION_METHOD = NULL");
    auto doc = Open();
    // Empty columns are turned into '-', since one NULL would make the whole text NULL and hide
    // what the others hold. The cast is there because COALESCE needs both values to be of one type
    // in PostgreSQL.
    const auto stored = [&] {
        return Scalar("SELECT COALESCE(CAST(DLSC AS VARCHAR(20)), '-') || '/' || "
                      "COALESCE(CALCULATION_METHOD, '-') || "
                      "'/' || COALESCE(REMARK, '-') FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'A'");
    };
    const QString before = stored();
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.show();
        ASSERT_EQ(dlg.itemText(CDirSurveyDlg::IdDlsc), "30");
        ASSERT_EQ(dlg.itemText(CDirSurveyDlg::IdMethod), "minimum curvature");
        // Yes is queued although no question is expected. If Exit did ask, the defaults would be
        // saved, and both the box check and the comparison of the row would fail.
        ui->answers.assign(3, kv::IdYes);
        dlg.clickButton(kv::IdCancel); // Exit
        EXPECT_TRUE(dlg.isEnded());
    }
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(stored(), before);
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.show();
        // assign throws away the replies left over from the first dialog.
        ui->answers.assign(1, kv::IdYes); // the update
        EXPECT_TRUE(dlg.SaveRecord());
        EXPECT_EQ(stored(), before) << "a Save with nothing changed wrote the defaults";
        // A real edit. The save that follows stores the scale and the method along with the
        // remark, which is checked after the dialog is gone.
        dlg.setItemText(5021, "checked");
        ui->answers.assign(1, kv::IdYes);
        EXPECT_TRUE(dlg.SaveRecord());
    }
    EXPECT_EQ(Number("SELECT DLSC FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'A'"), 30);
    EXPECT_EQ(Scalar("SELECT CALCULATION_METHOD FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'A'"),
              "minimum curvature");
}

// Stations and a prognosis as another program stored them (an alignment
// code no entry holds, in another case or longer; a prognosis flag "y"; no
// method or dog-leg scale): browsed and left untouched, nothing is asked and
// every row stays byte for byte.
TEST_F(SurveyDialogs, StationsAndPrognosisLeftAsLoadedKeepWhatAnotherProgramStored) {
    SeedGroup("W1", "A");
    SeedGroup("W1", "P1", 0, 0, 0, 0, 0, 0, 0, 30, "y");
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET DLSC = NULL, CALCULATION_METHOD = NULL WHERE ID = 'P1'");
    // The third value is the text the form must show. Of these five codes just the lower-case "r"
    // is shown by name, as "right"; the others differ in case or length, or are unknown, and
    // appear as stored.
    const struct {
        double md;
        const char* alignment;
        const char* shown;
    } stations[] = {{100, "R", "R"},
                    {200, "right", "right"},
                    {300, "x", "x"},
                    {400, "r", "right"},
                    {500, "d", "d"}};
    for (const auto& st : stations) {
        SeedStation("W1", "A", st.md, 1, 2);
        Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET ALIGNMENT = ? WHERE MEASURED_DEPTH = ?",
             {st.alignment, st.md});
    }
    // A snapshot of every column of both tables. The lines are sorted because the queries ask for
    // no order and the two snapshots must be comparable.
    const auto rows = [&] {
        QStringList all;
        for (const char* table : {"KV_DIRECTIONAL_SURVEY", "KV_DIRECTIONAL_SURVEY_POINT"})
            for (const QStringList& row :
                 tdb->selectTexts(QStringLiteral("SELECT * FROM ") + table))
                all << row.join(u'|');
        all.sort();
        return all;
    };
    const QStringList before = rows();
    auto doc = Open();
    using D = CDirSurveyPointDlg;
    for (const auto& st : stations) {
        SCOPED_TRACE(st.alignment);
        D dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.m_strSurveyId = "A";
        dlg.show();
        dlg.ShowStation(QString::number(st.md));
        EXPECT_EQ(dlg.itemText(D::IdAlignment), st.shown);
        ui->answers.assign(3, kv::IdYes);
        // Moving to another record and back is a point where a form may save. With Yes queued, a
        // save of a code the form rewrote would show up in the final comparison.
        dlg.clickButton(CRecordProtocol::ID_RECORD_PREV);
        dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        dlg.clickButton(kv::IdCancel); // Exit
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
        // Cleared so that a box raised for one station is not reported again for the next.
        ui->boxes.clear();
    }
    {
        CDirSurveyDlg dlg;
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = "W1";
        dlg.m_bPrognosis = 1;
        dlg.show();
        ASSERT_EQ(dlg.itemText(CDirSurveyDlg::IdId), "P1");
        EXPECT_EQ(dlg.checkState(CDirSurveyDlg::IdPrognosis), 1);
        ui->answers.assign(3, kv::IdYes);
        dlg.clickButton(kv::IdCancel); // Exit
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(SurveyDialogs, GroupDialogButtonsAndSybaseClose) {
    SeedGroup("W1", "A");
    auto doc = Open();
    // The calculation is replaced by a preset answer, so the buttons can be tested without opening
    // the TVD dialog.
    class Dlg : public CDirSurveyDlg {
    public:
        bool calculated = true;
        bool RunTvdCalculation() override { return calculated; }
    } dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = "W1";
    dlg.show();
    host.masterChanged = true;
    dlg.clickButton(CDirSurveyDlg::IdMaster);
    EXPECT_EQ(host.masterDialogs, 1);
    EXPECT_EQ(dlg.m_bDataChanged, 1);
    EXPECT_EQ(dlg.itemText(CDirSurveyDlg::IdId), "A");
    dlg.clickButton(CDirSurveyDlg::IdCalculate);
    EXPECT_FALSE(dlg.isEnded());
    // The same button gives two outcomes: after a successful calculation the form stays open, but
    // with the Sybase dialect it closes. The dialect is reset afterwards for the rest of the test.
    tdb->m_dialect = kDialectSybase;
    dlg.clickButton(CDirSurveyDlg::IdCalculate);
    EXPECT_TRUE(dlg.isEnded());
    tdb->m_dialect.clear();
    // New rows in prognosis mode carry "Y" and the well.
    CDirSurveyDlg p;
    p.m_pDatabase = &tdb.db();
    p.m_strUwi = "W1";
    p.m_bPrognosis = 1;
    p.show();
    p.clickButton(CRecordProtocol::ID_RECORD_ADD);
    EXPECT_EQ(p.checkState(CDirSurveyDlg::IdPrognosis), 1);
    p.setItemText(CDirSurveyDlg::IdId, "NEWP");
    EXPECT_TRUE(p.SaveRecord());
    EXPECT_EQ(Scalar("SELECT UWI || PROGNOSIS FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'NEWP'"), "W1Y");
}

TEST_F(SurveyDialogs, StationDialogAlignmentPosxNewAndSystem) {
    SeedGroup("W1", "A");
    SeedStation("W1", "A", 100, 1, 2);
    SeedStation("W1", "A", 200, 3, 4);
    Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET POSX = 1.5");
    CDirSurveyPointDlg dlg;
    dlg.m_pDatabase = &tdb.db();
    dlg.m_strUwi = "W1";
    dlg.m_strSurveyId = "A";
    // With this flag at 0 the form opens on the station at 200, the deeper of the two, and not on
    // the first.
    dlg.m_bKeepStart = 0;
    dlg.show();
    using D = CDirSurveyPointDlg;
    EXPECT_EQ(dlg.itemText(D::IdMd), "200");
    EXPECT_EQ(dlg.itemText(D::IdAlignment), "right");
    // The selection is set and the change is then announced, the pair that a user's pick would
    // produce. The form answers by resetting POSX, which was 1.5, to 0.
    dlg.setCurSel(D::IdAlignment, 0);
    dlg.sendCommand(D::IdAlignment, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(D::IdPosX), "0");
    ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(dlg.SaveRecord());
    // The stored codes are mixed in case: an upper-case "D" here, a lower-case "l" and "r" further
    // down. The comparison is exact, so the case counts.
    EXPECT_EQ(PointText("W1", "A", 200, "ALIGNMENT"), "D");
    EXPECT_DOUBLE_EQ(PointValue("W1", "A", 200, "POSX"), 0);
    dlg.ShowStation("100");
    EXPECT_EQ(dlg.itemText(D::IdMd), "100");
    dlg.setCurSel(D::IdAlignment, 1);
    dlg.sendCommand(D::IdAlignment, kv::Notify::SelChange);
    ui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(dlg.SaveRecord());
    EXPECT_EQ(PointText("W1", "A", 100, "ALIGNMENT"), "l");
    // A new station: alignment "r", keyed to the well and group.
    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    dlg.setItemText(D::IdMd, "300");
    ASSERT_TRUE(dlg.SaveRecord());
    EXPECT_EQ(PointText("W1", "A", 300, "ALIGNMENT"), "r");

    CDirSurveyPointDlg sys;
    sys.m_pDatabase = &tdb.db();
    sys.m_strUwi = "W1";
    sys.m_strSurveyId = "SYSTEM";
    sys.show();
    // The "SYSTEM" group has no stations in this test, so a count of 0 at the end shows that the
    // refused station was not written.
    sys.clickButton(CRecordProtocol::ID_RECORD_ADD);
    sys.setItemText(D::IdMd, "5");
    EXPECT_FALSE(sys.SaveRecord());
    EXPECT_EQ(ui->boxes.back().text, "Master survey group is not updatable.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE DIR_SURVEY_ID = 'SYSTEM'"), 0);
}

} // namespace

namespace {

// Reports > Directional Survey, Survey Points, Exit and Exit: the depths the
// forms fill from a typed MD are still interpolated between the master
// group's stations, not the TVD of the station above.
TEST_F(SurveyFixture, TheMasterSurveyStillInterpolatesAfterTheSurveyFormsClose) {
    SeedGroup("W1", "SYSTEM");
    // Down to 2005 the TVD equals the MD. The last stretch gains 895 over 1000, so an interpolated
    // depth there differs from both the MD and the station above.
    for (const auto& [md, tvd] : std::vector<std::pair<double, double>>{{5, 5}, {1005, 1005}, {2005, 2005}, {3005, 2900}})
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
             "DEVIATION_AZIMUTH, MISRUN, ALIGNMENT) VALUES ('W1', 'SYSTEM', ?, ?, 0, 0, 'N', 'r')",
             {md, tvd});
    SeedMaster("W1", 0, "SYSTEM");
    InstallSurveyLayers(); // Reports > Directional Survey opens the registered form
    std::unique_ptr<CKelvaneDoc> doc = Open();
    ASSERT_NE(doc->GetWellCache("W1"), nullptr); // as the log's layers make it
    // MD 2500 lies 495 below the station at 2005, which gives 2005 + 495 * 0.895 = 2448.025.
    // Taking the station above would give 2005.
    const double expected = 2005 + 495.0 * (2900 - 2005) / 1000;
    // Checked before the forms open as well, so a failure after they close can be put down to
    // them.
    EXPECT_NEAR(doc->MdToTvd("W1", 2500, 0), expected, 0.005);
    int points = 0;
    // One driver serves both levels. Clicking the points button on the form opens the station
    // dialog, for which the driver is called again before the form's own Exit is clicked. Other
    // dialogs are cancelled so that the test cannot hang on them.
    ModalScope scope([&](QDialog& d) {
        if (auto* p = dynamic_cast<CDirSurveyPointDlg*>(&d)) {
            ++points;
            p->clickButton(kv::IdCancel);
        } else if (auto* form = dynamic_cast<CDirSurveyDlg*>(&d)) {
            form->clickButton(CDirSurveyDlg::IdPoints);
            form->clickButton(kv::IdCancel);
        } else {
            static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
        }
    });
    doc->EditDirectionalSurvey("W1", CNumberText(), false);
    // Shows that the station dialog really was opened, without which the depth checks after it
    // would prove little.
    EXPECT_EQ(points, 1);
    EXPECT_NEAR(doc->MdToTvd("W1", 2500, 0), expected, 0.005);
    // A second stretch: between 1005 and 2005 the hole is vertical, so 1500 stays 1500, while the
    // station above would give 1005.
    EXPECT_NEAR(doc->MdToTvd("W1", 1500, 0), 1500, 0.005);
}

} // namespace
