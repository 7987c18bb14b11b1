// The well data forms driven headless: formation tops with their subsea,
// TVD and thickness; MDT runs and well tests that take their points and
// periods along when renamed or deleted; cores; the ranged data list; visual
// ranges; and the forms' registration under their names.
#include "welldata_fixture.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "layers/welldata/range_list_dlg.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/doc_access.h"
#include "platform/dialog.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <deque>

#include <QDialog>

namespace {

// Fixture for driving the well data forms without a user: the log comes from the base fixture, and
// a modal dialog that opens on its own is cancelled by the driver set here. The tests build a form
// directly, set its start values, call show() and then act on its controls, and afterwards compare
// both the controls and the table rows.
class WellDataForms : public kvtest::WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        // setModalDriver hands back the driver it replaces, which is kept for TearDown. The new
        // one ends a modal dialog with IdCancel, so a form that opens one does not wait for input
        // that never comes. The cast holds because the dialogs reaching the driver are kv::Dialog
        // objects.
        previous = kv::setModalDriver(
            [](QDialog& d) { static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel); });
    }
    void TearDown() override {
        // The driver is shared state outside this object, so it is put back here; otherwise later
        // tests would have their modal dialogs cancelled too.
        kv::setModalDriver(previous);
        WellDataLog::TearDown();
    }
    // Gives W1 a survey with three stations, each listed as measured depth, TVD and deviation
    // angle; azimuth 90 and vertical section 0 are the same for each. Measured depth 1000 is
    // itself a station with TVD 980, so a test that types 1000 can expect 980.00 without depending
    // on how depths between stations are interpolated.
    void seedSurvey() {
        exec(QStringLiteral(
            "INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W1', "
            "'SYSTEM', 0, 0)"));
        const double stations[][3] = {{500, 500, 0}, {1000, 980, 20}, {1500, 1440, 30}};
        for (const auto& s : stations)
            exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, "
                                "MEASURED_DEPTH, TV_DEPTH, "
                                "DEVIATION_ANGLE, DEVIATION_AZIMUTH, VERTICAL_SECTION) VALUES "
                                "('W1', 'SYSTEM', ?, ?, ?, "
                                "90, 0)"),
                 {s[0], s[1], s[2]});
    }
    // Inserts one top for W1. The values are bound in the column order id, name, depth, TVD, which
    // differs from the parameter order. Leaving out tvd passes an empty QVariant, for a top that
    // has no TVD of its own.
    void addFormation(int id, double md, const QString& name, const QVariant& tvd = {}) {
        exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, "
                            "SAMPLE_TOP_TVD) VALUES "
                            "('W1', ?, ?, ?, ?)"),
             {id, name, md, tvd});
    }
    // Texts of the message boxes recorded so far, oldest first. The record grows through a test,
    // so a test that must know a message came from its latest click clears rui->boxes first.
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& b : rui->boxes)
            out << b.text;
        return out;
    }
    kv::ModalDriver previous;
};

// The tops are stored against depth order, id 1 at 1200 and id 2 at 1050. Seeing id 2 first proves
// that the form sorts by depth and not by id, and its name also shows that both kinds of quote
// survive the reading.
TEST_F(WellDataForms, FormationOpensInDepthOrderAndNewTopsAlignRight) {
    addFormation(1, 1200, QStringLiteral("Deep"));
    addFormation(2, 1050, QStringLiteral("O'Brien \"upper\""));
    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdFormation), QStringLiteral("O'Brien \"upper\""));
    // Opened at a depth below the last top: nothing to show, a new record starts.
    CFormationDlg below(doc.get(), &tdb.db(), QStringLiteral("W1"));
    // A depth put into the record set before show() is where the form opens. 1300 is deeper than
    // both stored tops, so no record matches.
    below.m_pSet->m_SAMPLE_TOP_MD = CNumberText(QStringLiteral("1300"));
    below.show();
    EXPECT_EQ(below.itemText(CFormationDlg::IdFormation), QString());
    EXPECT_EQ(below.itemText(CFormationDlg::IdAlignment), QStringLiteral("right"));
    // The name holds a quote and a semicolon on purpose: it must arrive in the table as plain text
    // and not end the SQL statement early.
    below.setItemText(CFormationDlg::IdFormation, QStringLiteral("Top 'A'; DROP"));
    below.setItemText(CFormationDlg::IdSampleMd, QStringLiteral("1400"));
    below.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The form numbers the new top itself: ids 1 and 2 are taken, so it is looked up as 3. The
    // alignment is shown as "right" but stored as the single letter "r".
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FORMATION, ALIGNMENT, SAMPLE_TOP_MD FROM KV_FORMATION WHERE ID = 3")),
              (std::vector<QStringList>{
                  {QStringLiteral("Top 'A'; DROP"), QStringLiteral("r"), QStringLiteral("1400")}}))
        << boxTexts().join(QLatin1Char('|')).toStdString();
    // Moving to a depth shows the first top at or below it; a typed injection is refused.
    dlg.GoToFormationAtDepth(QStringLiteral("1100"));
    // The tops are at 1050 and 1200. 1050 lies above the asked 1100, so the next one down, "Deep",
    // is shown.
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdFormation), QStringLiteral("Deep"));
    dlg.GoToFormationAtDepth(QStringLiteral("100 OR 1=1"));
    // The text is not a number, so there is no depth to go to and the form is left in query mode.
    EXPECT_TRUE(dlg.m_bQueryMode);
}

// "Samples" and "Annotations" append the picked lines to the evaluation;
// "To Long Desc" expands the evaluation or the conclusion through the dictionary.
TEST_F(WellDataForms, FormationPickersAppendLinesAndLongFormsExpand) {
    addFormation(1, 1050, QStringLiteral("Top"));
    QString pickerAsked;
    // Builds a dialog maker that notes which well it was asked for, returns the given lines in
    // a.out and reports IdOk. The lines are captured by copy because the maker outlives this call.
    // pickerAsked is captured by reference, so the makers must be unregistered before the test
    // returns.
    auto picker = [&](const QStringList& lines) {
        return [&pickerAsked, lines](kv::DialogArgs& a) {
            pickerAsked = a.uwi;
            a.out = lines;
            return int(kv::IdOk);
        };
    };
    // Registering returns the maker held before under that name. Both old makers are kept and put
    // back at the end, since the registry outlives the test.
    const kv::DialogMaker oldSamples = kv::RegisterDialogMaker(
        kv::dialogs::kTransferSampleDescriptions, picker({QStringLiteral("ss f gr"), QStringLiteral("sh")}));
    const kv::DialogMaker oldAnnotations =
        kv::RegisterDialogMaker(kv::dialogs::kAnnotationTransfer, picker({QStringLiteral("gas show")}));
    // The override below holds a pointer to this local object, so it has to be reset before the
    // test returns. The checks in between are EXPECT and not ASSERT, so a failed one still reaches
    // the lines that restore the old state.
    CDBDictionary dictionary;
    dictionary.m_geology.Add(QStringLiteral("ss"), QStringLiteral("sandstone"));
    dictionary.m_geology.Add(QStringLiteral("f"), QStringLiteral("fine"));
    CDBDictionary* oldDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);

    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    dlg.clickButton(CFormationDlg::IdSamples);
    EXPECT_EQ(pickerAsked, QStringLiteral("W1"));
    // Each line gets "\r\n", which the multi-line edit gives back as put in.
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdEvaluation), QStringLiteral("ss f gr\r\nsh\r\n"));
    dlg.clickButton(CFormationDlg::IdAnnotations);
    // A second pick is added after the existing text with one space between: "ss f gr\r\nsh\r\n"
    // plus " " plus "gas show\r\n". The first pick went into an empty field and got no leading
    // space.
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdEvaluation),
              QStringLiteral("ss f gr\r\nsh\r\n gas show\r\n"));
    // The two fields hold the same words in opposite order, so the results show which field a
    // button changed. The first button must leave the conclusion as "f ss"; the second then turns
    // it into "fine sandstone".
    dlg.setItemText(CFormationDlg::IdEvaluation, QStringLiteral("ss f"));
    dlg.setItemText(CFormationDlg::IdConclusion, QStringLiteral("f ss"));
    dlg.clickButton(CFormationDlg::IdLongEvaluation);
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdEvaluation), QStringLiteral("sandstone fine"));
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdConclusion), QStringLiteral("f ss"));
    dlg.clickButton(CFormationDlg::IdLongConclusion);
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdConclusion), QStringLiteral("fine sandstone"));

    kv::logview::docx::SetDictionaryOverride(oldDictionary);
    kv::RegisterDialogMaker(kv::dialogs::kTransferSampleDescriptions, oldSamples);
    kv::RegisterDialogMaker(kv::dialogs::kAnnotationTransfer, oldAnnotations);
}

// The age and boundary combos list each choice with its long form and store
// the short form; the stages follow the chosen period.
TEST_F(WellDataForms, FormationChoicesShowTheLongFormAndStoreTheShortForm) {
    // The stage category carries the period's short form in its name: 'wform stage Q' lists the
    // stages of period Q. The single stage can therefore be offered only once Q has been chosen.
    exec(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES "
                        "('wform era', 'CZ', 'Cenozoic', 1), ('wform period', 'Q', 'Quaternary', 1), "
                        "('wform stage Q', 'H', 'Holocene', 1), ('wform bndy', 'unc', 'unconformity', 1)"));
    exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ERA) VALUES "
                        "('W1', 1, 'F', 1050, 'CZ')"));
    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdEra), QStringLiteral("CZ  [Cenozoic]"));
    // An entry reads short form, two spaces, then the long form in brackets. The search is for the
    // exact text, so the spacing matters.
    dlg.setCurSel(CFormationDlg::IdPeriod, dlg.findStringExact(CFormationDlg::IdPeriod, -1, QStringLiteral("Q  [Quaternary]")));
    // The stages are refilled when the period combo loses focus, so the test sends that
    // notification itself after setting the selection.
    dlg.sendCommand(CFormationDlg::IdPeriod, kv::Notify::KillFocus);
    // ASSERT stops the test here if the list was not filled, since the next line selects its first
    // entry.
    ASSERT_EQ(dlg.count(CFormationDlg::IdStage), 1);
    dlg.setCurSel(CFormationDlg::IdStage, 0);
    dlg.setCurSel(CFormationDlg::IdBoundary, 0);
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The columns hold short forms throughout, including the era that was loaded and saved again
    // without being touched: "CZ  [Cenozoic]" must go back as "CZ".
    EXPECT_EQ(rows(QStringLiteral("SELECT ERA, PERIOD, STAGE, BOUNDARY_TYPE FROM KV_FORMATION")),
              (std::vector<QStringList>{{QStringLiteral("CZ"), QStringLiteral("Q"), QStringLiteral("H"),
                                         QStringLiteral("unc")}}));
}

TEST_F(WellDataForms, FormationAlignmentChoiceStoresItsLetterAndResetsThePosition) {
    exec(QStringLiteral(
        "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT, POSX) VALUES "
        "('W1', 1, 'F', 1050, 'l', 1.5)"));
    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdAlignment), QStringLiteral("left"));
    // Entry 0 is the choice stored as "D". The SelChange notification is what resets the position:
    // 1.5 belonged to the old "left" alignment and would misplace the name under the new one.
    dlg.setCurSel(CFormationDlg::IdAlignment, 0);
    dlg.sendCommand(CFormationDlg::IdAlignment, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdPosX), QStringLiteral("0"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(rows(QStringLiteral("SELECT ALIGNMENT, POSX FROM KV_FORMATION")),
              (std::vector<QStringList>{{QStringLiteral("D"), QStringLiteral("0")}}));
}

TEST_F(WellDataForms, FormationSubseaFollowsTheDisplayedTopAndNeedsAKb) {
    addFormation(1, 1050, QStringLiteral("F"));
    // One row of the table: the K.B. elevation, the radio button that picks the displayed top, the
    // texts typed for prognosis and sample TVD, and the subsea text expected. Subsea is K.B. minus
    // the displayed top, so depths below sea level are negative: 25 - 1050 = -1025.00, 25 - 1040 =
    // -1015.00 and 25 - 990.5 = -965.50. An empty K.B. or top gives an empty result and not a
    // zero.
    struct Case {
        const char* kb;
        int display;
        const char* prognosis;
        const char* sampleTvd;
        const char* subsea;
    };
    const Case cases[] = {
        {"25", CFormationDlg::IdDisplaySample, "", "", "-1025.00"}, // sample TVD empty: sample MD
        {"25", CFormationDlg::IdDisplaySample, "", "1040", "-1015.00"}, // sample TVD first
        {"25", CFormationDlg::IdDisplayProg, "990.5", "", "-965.50"},
        {"25", CFormationDlg::IdDisplayProg, "", "", ""}, // no prognosis: nothing
        {"", CFormationDlg::IdDisplaySample, "", "", ""}, // no K.B.: no subsea
    };
    for (const Case& c : cases) {
        // A new form for each case, so that typing left from the one before cannot influence the
        // result. The K.B. is set before show().
        CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
        dlg.m_strKb = QLatin1String(c.kb);
        dlg.show();
        dlg.setItemText(CFormationDlg::IdPrognosis, QLatin1String(c.prognosis));
        dlg.setItemText(CFormationDlg::IdSampleTvd, QLatin1String(c.sampleTvd));
        // Setting the radio mark and pressing the button are separate steps: the first makes the
        // choice readable, the second runs the form's reaction to it, by which time the depth
        // fields must already be filled.
        dlg.checkRadioButton(CFormationDlg::IdDisplayProg, CFormationDlg::IdDisplayLog, c.display);
        dlg.clickButton(c.display);
        EXPECT_EQ(dlg.itemText(CFormationDlg::IdSubsea), QLatin1String(c.subsea))
            << c.kb << " " << c.prognosis;
    }
}

TEST_F(WellDataForms, TypedMeasuredDepthsGiveTvdOnlyWithASurvey) {
    addFormation(1, 1050, QStringLiteral("F"), 1001);
    exec(QStringLiteral(
        "INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH, TVD_DEPTH, SSL_DEPTH) VALUES "
        "('W1', 1, 1, 1050, 7, 8)"));
    // The document's well cache is asked for while W1 has no survey. The second half uses the same
    // document after seedSurvey(), so it also checks that the new survey is noticed and an earlier
    // answer of "no survey" does not stick.
    doc->GetWellCache(QStringLiteral("W1"));
    {
        // Without a survey a typed depth cannot be converted, so the stored TVD must stay.
        // Clearing or overwriting it would lose a value that the user entered.
        CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
        dlg.show();
        const QString tvd = dlg.itemText(CFormationDlg::IdSampleTvd);
        EXPECT_EQ(tvd.toDouble(), 1001);
        dlg.setItemText(CFormationDlg::IdSampleMd, QStringLiteral("1000"));
        EXPECT_EQ(dlg.itemText(CFormationDlg::IdSampleTvd), tvd);
        CMDTDataDlg points(doc.get(), &tdb.db(), QStringLiteral("W1"));
        // The points form shows one run, which has to be set before show().
        points.m_runNo = CNumberText(QStringLiteral("1"));
        points.show();
        // The texts are kept as the form shows them and compared again after the edit, so the
        // check does not depend on the number format. That they are the stored 7 is checked as a
        // number for the same reason.
        const QString kept[2] = {points.itemText(CMDTDataDlg::IdTvd),
                                 points.itemText(CMDTDataDlg::IdSsl)};
        EXPECT_EQ(kept[0].toDouble(), 7);
        points.setItemText(CMDTDataDlg::IdMd, QStringLiteral("1000"));
        EXPECT_EQ(points.itemText(CMDTDataDlg::IdTvd), kept[0]);
        EXPECT_EQ(points.itemText(CMDTDataDlg::IdSsl), kept[1]);
    }
    seedSurvey();
    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    dlg.setItemText(CFormationDlg::IdSampleMd, QStringLiteral("1000"));
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdSampleTvd), QStringLiteral("980.00"));
    CMDTDataDlg points(doc.get(), &tdb.db(), QStringLiteral("W1"));
    points.m_runNo = CNumberText(QStringLiteral("1"));
    points.show();
    points.setItemText(CMDTDataDlg::IdMd, QStringLiteral("1000"));
    EXPECT_EQ(points.itemText(CMDTDataDlg::IdTvd), QStringLiteral("980.00"));
    // The expected subsea is taken from the document's own conversion at the same depth, with two
    // decimals, so the form and the document must agree.
    EXPECT_EQ(points.itemText(CMDTDataDlg::IdSsl),
              QString::number(doc->MdToSsl(QStringLiteral("W1"), 1000, 0), 'f', 2));
}

TEST_F(WellDataForms, ThicknessReadsTheNextTopFromTheTable) {
    // The window is 1000 .. 1100: the next top lies below it.
    addFormation(1, 1050, QStringLiteral("Upper"), 1040);
    addFormation(2, 1800.5, QStringLiteral("Lower"), 1700);
    CFormationDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    dlg.clickButton(CFormationDlg::IdCalcThickness);
    // Both figures are differences to the next top: 1800.5 - 1050 = 750.50 in measured depth and
    // 1700 - 1040 = 660.00 in TVD.
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdThickness), QStringLiteral("750.50"));
    EXPECT_EQ(dlg.itemText(CFormationDlg::IdTvdThickness), QStringLiteral("660.00"));
    dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    // The form now stands on "Lower", which has no top beneath it. The boxes are cleared so that
    // the message found below comes from this click.
    rui->boxes.clear();
    dlg.clickButton(CFormationDlg::IdCalcThickness);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("This is the last record.")))
        << boxTexts().join('|').toStdString();
    // An unsaved edit is saved first.
    dlg.clickButton(CRecordProtocol::ID_RECORD_FIRST);
    rui->boxes.clear();
    dlg.setItemText(CFormationDlg::IdMember, QStringLiteral("M"));
    dlg.clickButton(CFormationDlg::IdCalcThickness);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Record is not saved. Please save first")));
}

// Adds parents with children for the tests that rename and delete. The children refer to their
// parent by its own visible key, run number for points and run, number and type for periods, so
// renaming a parent means rewriting its children. Run 2 with its one point is there to show that
// work on run 1 leaves other runs alone.
class ParentForms : public WellDataForms {
protected:
    void SetUp() override {
        WellDataForms::SetUp();
        exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'y')"));
        exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 2, 'y')"));
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES "
                                "('W1', 1, ?, ?)"),
                 {i, 1000 + i});
        exec(QStringLiteral(
            "INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 2, 1, 1090)"));
        // The periods repeat the run, test number and test type of this row; if one of the three
        // differed, they would no longer belong to the test.
        exec(QStringLiteral("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TEST_TYPE, "
                            "TOP_DEPTH) VALUES "
                            "('W1', 1, 'A', 'Inflate Straddle', 1010)"));
        for (int i = 1; i <= 2; ++i)
            exec(QStringLiteral("INSERT INTO KV_WELL_TEST_PERIOD (UWI, RUN_NO, TEST_NO, TEST_TYPE, "
                                "PERIOD_OBS_NO) "
                                "VALUES ('W1', 1, 'A', 'Inflate Straddle', ?)"),
                 {i});
    }
    // Runs and points in one list, so that a single comparison covers both tables: first the runs
    // as one-column rows, then the points as run and sequence number. After SetUp it has 2 + 4 = 6
    // rows. The ordering makes the list comparable from one call to the next.
    std::vector<QStringList> mdtTables() {
        auto out = rows(QStringLiteral("SELECT RUN_NO FROM KV_MDT_RUN ORDER BY RUN_NO"));
        for (auto& r :
             rows(QStringLiteral("SELECT RUN_NO, SEQ_NO FROM KV_MDT ORDER BY RUN_NO, SEQ_NO")))
            out.push_back(r);
        return out;
    }
    // The same for well tests: test rows with two columns, then period rows with three. The tests
    // need no ORDER BY because the fixture stores just one.
    std::vector<QStringList> testTables() {
        auto out = rows(QStringLiteral("SELECT RUN_NO, TEST_NO FROM KV_WELL_FORMATION_TEST"));
        for (auto& r : rows(QStringLiteral(
                 "SELECT RUN_NO, TEST_NO, PERIOD_OBS_NO FROM KV_WELL_TEST_PERIOD ORDER BY "
                 "PERIOD_OBS_NO")))
            out.push_back(r);
        return out;
    }
};

TEST_F(ParentForms, RenamedRunTakesItsPointsAlong) {
    CMDTRunDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    // The run to open on, set before show().
    dlg.m_firstRun = CNumberText(QStringLiteral("1"));
    dlg.show();
    EXPECT_EQ(dlg.count(CMDTRunDlg::IdRun), 2);
    dlg.setItemText(CMDTRunDlg::IdRun, QStringLiteral("5"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // Run 1 has become run 5 and its three points carry the new number with their sequence numbers
    // unchanged. Run 2 and its point stay as they were.
    EXPECT_EQ(mdtTables(), (std::vector<QStringList>{
                               {"2"}, {"5"}, {"2", "1"}, {"5", "1"}, {"5", "2"}, {"5", "3"}}))
        << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts().join('|').contains(QStringLiteral("3 points move with it")));
}

TEST_F(ParentForms, RunListShowsEveryRunAndChoosingOneAsksAboutEdits) {
    // Leaves runs 2 and 3, of which only run 2 has a company. The company field thus tells which
    // run's record is loaded, independently of the number in the combo.
    exec(QStringLiteral("UPDATE KV_MDT_RUN SET SERVICE_COMPANY = 'Acme' WHERE RUN_NO = 2"));
    exec(QStringLiteral("DELETE FROM KV_MDT_RUN WHERE RUN_NO = 1"));
    exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO) VALUES ('W1', 3)"));
    CMDTRunDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.m_firstRun = CNumberText(QStringLiteral("1"));
    dlg.show();
    // No run 1: nothing shown, both runs listed.
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdCompany), QString());
    ASSERT_EQ(dlg.count(CMDTRunDlg::IdRun), 2);
    dlg.setCurSel(CMDTRunDlg::IdRun,
                  dlg.findStringExact(CMDTRunDlg::IdRun, -1, QStringLiteral("2")));
    dlg.sendCommand(CMDTRunDlg::IdRun, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdCompany), QStringLiteral("Acme"));
    // An edit: Cancel keeps the run, No drops the edit and moves.
    dlg.setItemText(CMDTRunDlg::IdGeologist, QStringLiteral("Smith"));
    // The answers are used up by the message boxes in the order in which they appear.
    rui->answers = {kv::IdCancel};
    dlg.setCurSel(CMDTRunDlg::IdRun,
                  dlg.findStringExact(CMDTRunDlg::IdRun, -1, QStringLiteral("3")));
    dlg.sendCommand(CMDTRunDlg::IdRun, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdCompany), QStringLiteral("Acme"));
    // The selection was already on 3 when the question came, so after Cancel the combo has to be
    // set back to 2. Otherwise it would name one run while the fields show another.
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdRun), QStringLiteral("2"));
    rui->answers = {kv::IdNo};
    dlg.setCurSel(CMDTRunDlg::IdRun,
                  dlg.findStringExact(CMDTRunDlg::IdRun, -1, QStringLiteral("3")));
    dlg.sendCommand(CMDTRunDlg::IdRun, kv::Notify::SelChange);
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdCompany), QString());
    // "Smith" was dropped, not stored: the column is still empty, which reads back as an empty
    // string.
    EXPECT_EQ(column(QStringLiteral("SELECT GEOLOGIST FROM KV_MDT_RUN WHERE RUN_NO = 2")),
              QStringList{QString()});
    // Yes saves, then moves; Yes with No to the update question stores
    // nothing and keeps the run and its typing.
    const auto choose = [&](const char* run, std::deque<int> answers) {
        // Queues the answers first and then picks the run, because the questions come up while
        // SelChange is being handled.
        rui->answers = std::move(answers);
        dlg.setCurSel(CMDTRunDlg::IdRun,
                      dlg.findStringExact(CMDTRunDlg::IdRun, -1, QLatin1String(run)));
        dlg.sendCommand(CMDTRunDlg::IdRun, kv::Notify::SelChange);
    };
    dlg.setItemText(CMDTRunDlg::IdGeologist, QStringLiteral("Jones"));
    // The first answer agrees to save, the second refuses the update. The move depends on the
    // save, so the form has to stay on run 3 with "Jones" still in the field.
    choose("2", {kv::IdYes, kv::IdNo});
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdRun), QStringLiteral("3"));
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdGeologist), QStringLiteral("Jones"));
    EXPECT_EQ(column(QStringLiteral("SELECT GEOLOGIST FROM KV_MDT_RUN WHERE RUN_NO = 3")),
              QStringList{QString()});
    // The typing kept from the refused attempt is now stored in run 3, the run it was entered for,
    // and only then does the form show run 2.
    choose("2", {kv::IdYes, kv::IdYes});
    EXPECT_EQ(column(QStringLiteral("SELECT GEOLOGIST FROM KV_MDT_RUN WHERE RUN_NO = 3")),
              QStringList{QStringLiteral("Jones")})
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdRun), QStringLiteral("2"));
    EXPECT_EQ(dlg.itemText(CMDTRunDlg::IdCompany), QStringLiteral("Acme"));
}

TEST_F(ParentForms, DeletedRunDeletesItsPointsAfterSayingHowMany) {
    CMDTRunDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.m_firstRun = CNumberText(QStringLiteral("1"));
    dlg.show();
    // Declined: nothing goes.
    rui->answers = {kv::IdYes, kv::IdNo};
    dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    // 2 runs and 4 points, as before. The first Yes alone does not delete: the No to the second
    // question stops it.
    EXPECT_EQ(mdtTables().size(), 6u);
    EXPECT_TRUE(
        boxTexts().contains(QStringLiteral("Delete run 1?\n\n3 points of it will be deleted too.")))
        << boxTexts().join('|').toStdString();
    // With no answers queued the boxes take their default, which here lets the deletion go
    // through.
    rui->answers.clear();
    dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    EXPECT_EQ(mdtTables(), (std::vector<QStringList>{{"2"}, {"2", "1"}}));
}

TEST_F(ParentForms, AFailedPointWriteLeavesRunsAndPointsAsBefore) {
    const auto before = mdtTables();
    // From here an update or delete on the points table fails, while the runs table stays
    // writable. The form must therefore undo its change to the run when the points cannot follow,
    // or the points would be left under a run number that no longer exists.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_MDT"), QStringLiteral("UPDATE OR DELETE"));
    CMDTRunDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.m_firstRun = CNumberText(QStringLiteral("1"));
    dlg.show();
    dlg.setItemText(CMDTRunDlg::IdRun, QStringLiteral("5"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(mdtTables(), before);
    EXPECT_TRUE(boxTexts().join('|').contains(QStringLiteral("forced failure")))
        << boxTexts().join('|').toStdString();
    // A new form starts from the stored run 1, without the refused 5 still typed in the old one,
    // so the deletion is tried on an unedited record.
    CMDTRunDlg again(doc.get(), &tdb.db(), QStringLiteral("W1"));
    again.m_firstRun = CNumberText(QStringLiteral("1"));
    again.show();
    again.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    EXPECT_EQ(mdtTables(), before);
}

TEST_F(ParentForms, AFailedPeriodWriteLeavesTestsAndPeriodsAsBefore) {
    const auto before = testTables();
    // The same rule for well tests: a failing write to the periods must also leave the test row
    // unchanged, first on a rename and then on a deletion.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_WELL_TEST_PERIOD"),
                         QStringLiteral("UPDATE OR DELETE"));
    CWellTestDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    dlg.show();
    dlg.setItemText(CWellTestDlg::IdTestNo, QStringLiteral("B"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(testTables(), before);
    CWellTestDlg again(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("M"));
    again.show();
    again.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    EXPECT_EQ(testTables(), before);
    EXPECT_TRUE(boxTexts().join('|').contains(QStringLiteral("forced failure")))
        << boxTexts().join('|').toStdString();
}

TEST_F(ParentForms, WellTestRenameAndDeleteCarryThePeriods) {
    // Opened with "I" the form gives pressures in psi, as its caption shows; the periods form
    // opened from it further down must use the same unit.
    CWellTestDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("I"));
    dlg.show();
    EXPECT_TRUE(dlg.itemText(CWellTestDlg::IdCushionCaption).contains(QStringLiteral("psi")));
    dlg.setItemText(CWellTestDlg::IdTestNo, QStringLiteral("B"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(testTables(),
              (std::vector<QStringList>{{"1", "B"}, {"1", "B", "1"}, {"1", "B", "2"}}))
        << boxTexts().join('|').toStdString();
    // The periods form opens on the renamed test's periods.
    int shown = -1;
    // The hook receives the periods form in place of the usual modal run, so it can be shown and
    // examined while the click is still being handled. shown starts at -1 and stays so if the hook
    // is never called or no period is loaded.
    dlg.runPeriods = [&](CTestPeriodDlg& periods) {
        periods.show();
        shown = periods.m_pSet->m_PERIOD_OBS_NO.GetValue(-1);
        // The title is made of run, test number and test type. The number must be the new "B",
        // since the periods are looked up by it.
        EXPECT_EQ(periods.windowTitle(), QStringLiteral("Test Periods [1:B:Inflate Straddle]"));
        EXPECT_EQ(periods.itemText(CTestPeriodDlg::IdPressureCaption),
                  QStringLiteral("Pressure (psi)"));
    };
    dlg.clickButton(CWellTestDlg::IdPeriods);
    EXPECT_EQ(shown, 1);
    dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    EXPECT_TRUE(testTables().empty());
}

TEST_F(WellDataForms, CoreLengthColourAndDescriptionReminder) {
    exec(QStringLiteral(
        "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES ('W1', "
        "'C1', 1010, 1028.5, 18)"));
    // The colour used for a core that has none stored. The row above leaves FILL_RGB out, so the
    // swatch has to fall back on this value.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Core Color"), 0x00FF00);
    CWellCoreDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    // Base minus top: 1028.5 - 1010 = 18.50.
    EXPECT_EQ(dlg.itemText(CWellCoreDlg::IdLength), QStringLiteral("18.50"));
    EXPECT_FALSE(dlg.isItemShown(CWellCoreDlg::IdCurve));
    // No colour of its own: the profile's is shown.
    EXPECT_EQ(dlg.SwatchColor(), kv::ColorRef(0x00FF00));
    // Answers the colour dialog that the next click opens. The chosen colour goes to the profile
    // at once, before the core itself is saved.
    rui->colors = {kv::ColorRef(0x0000FF)};
    dlg.clickButton(CWellCoreDlg::IdColor);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Core Color"), 0),
              0x0000FF);
    // Choosing a colour counts as an unsaved edit, so the descriptions are refused and the form
    // stays open until the record is saved.
    dlg.clickButton(CWellCoreDlg::IdDescriptions);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Please Save the Record First")));
    EXPECT_FALSE(dlg.isEnded());
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // 0x0000FF is stored as the decimal number 255.
    EXPECT_EQ(column(QStringLiteral("SELECT FILL_RGB FROM KV_WELL_CORE")),
              QStringList{QStringLiteral("255")});
}

// A refused date names its field once.
TEST_F(WellDataForms, ARefusedDateNamesItsFieldOnce) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, "
                        "RECOVERED_AMOUNT) VALUES ('W1', '1', 1010, "
                        "1028, 17)"));
    CWellCoreDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    dlg.setItemText(CWellCoreDlg::IdDate, QStringLiteral("not a date"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // Kept in a variable because boxTexts() builds a new list on each call; begin() and end() of
    // two separate calls would not belong together.
    const QStringList shown = boxTexts();
    const auto refusal = std::find_if(shown.begin(), shown.end(), [](const QString& t) {
        return t.contains(QStringLiteral("Invalid date"));
    });
    // Must be an ASSERT: without a match the iterator equals end() and must not be dereferenced on
    // the next line.
    ASSERT_NE(refusal, shown.end()) << shown.join('|').toStdString();
    EXPECT_EQ(refusal->count(QStringLiteral("Coring Date")), 1) << refusal->toStdString();
}

// A new core saved stays on the form (it was the first core of the well
// again), with the navigation that fits its place.
TEST_F(WellDataForms, ANewCoreSavedStaysOnTheForm) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES ('W1', '1', 1010, "
                        "1028, 17)"));
    CWellCoreDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"));
    dlg.show();
    dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
    dlg.setItemText(CWellCoreDlg::IdId, QStringLiteral("2"));
    dlg.setItemText(CWellCoreDlg::IdTop, QStringLiteral("1040"));
    dlg.setItemText(CWellCoreDlg::IdBase, QStringLiteral("1050"));
    dlg.setItemText(CWellCoreDlg::IdRecovered, QStringLiteral("9.5"));
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // Without a second row the navigation checks below would mean nothing, so the test stops here
    // and prints the messages shown.
    ASSERT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_WELL_CORE")), QStringList{QStringLiteral("2")})
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(dlg.itemText(CWellCoreDlg::IdId), QStringLiteral("2"));
    EXPECT_EQ(dlg.itemText(CWellCoreDlg::IdTop), QStringLiteral("1040"));
    // The new core at 1040 lies below the stored one at 1010 and is the last of the well, so there
    // is a previous record but no next one.
    EXPECT_TRUE(dlg.isItemEnabled(CRecordProtocol::ID_RECORD_PREV));
    EXPECT_FALSE(dlg.isItemEnabled(CRecordProtocol::ID_RECORD_NEXT));
}

TEST_F(WellDataForms, RangedListActsOnStoredValues) {
    exec(QStringLiteral(
        "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES ('W1', 'G', "
        "100, 150, 1)"));
    exec(QStringLiteral(
        "INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES ('W1', 'G', "
        "200.125, 250.375, 2)"));
    CRangeDataListDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"), 1, QStringLiteral("G"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ID: G"));
    // The list control fills the dialog's list with the stored texts.
    EXPECT_EQ(dlg.subItemText(CRangeDataListDlg::IdList, 1, 0), QStringLiteral("200.125"));
    EXPECT_EQ(dlg.subItemText(CRangeDataListDlg::IdList, 1, 2), QStringLiteral("2"));
    // Fills the three edit fields; the caller then presses Add or Delete, which both work on what
    // is typed there.
    const auto typed = [&](const char* top, const char* base, const char* value) {
        dlg.setItemText(CRangeDataListDlg::IdTop, QLatin1String(top));
        dlg.setItemText(CRangeDataListDlg::IdBase, QLatin1String(base));
        dlg.setItemText(CRangeDataListDlg::IdValue, QLatin1String(value));
    };
    // Fits between the stored ranges 100 to 150 and 200.125 to 250.375. Sharing the boundary 150
    // with the first is accepted, and the new row takes its place by depth at index 1.
    typed("150", "200", "1.234");
    dlg.clickButton(CRangeDataListDlg::IdAdd);
    EXPECT_EQ(dlg.count(CRangeDataListDlg::IdList), 3);
    EXPECT_EQ(dlg.subItemText(CRangeDataListDlg::IdList, 1, 0), QStringLiteral("150.00"));
    // The 3-decimal row: its shown top finds the stored one; update, then delete it.
    typed("200.125", "260", "7.5");
    // The typed top matches a stored row, so Add changes that row's base and value and adds no
    // second one. That leaves three rows in the table.
    dlg.clickButton(CRangeDataListDlg::IdAdd);
    typed("100 OR 1=1", "1", "1");
    dlg.clickButton(CRangeDataListDlg::IdAdd);
    // The new value 1.234 was stored with two decimals as 1.23, while the top 200.125 kept its
    // third. The text "100 OR 1=1" left no trace, neither as a new row nor as a change to the row
    // at 100.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TOP_DEPTH, BASE_DEPTH, NUM_DATA FROM KV_RANGE_DATA ORDER BY TOP_DEPTH")),
              (std::vector<QStringList>{
                  {"100", "150", "1"}, {"150", "200", "1.23"}, {"200.125", "260", "7.5"}}));
    // With the confirm box unchecked, Delete works without asking.
    dlg.setCheck(CRangeDataListDlg::IdConfirm, 0);
    typed("200.125", "260", "7.5");
    dlg.clickButton(CRangeDataListDlg::IdDelete);
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_RANGE_DATA ORDER BY TOP_DEPTH")),
              (QStringList{"100", "150"}));
    // Several rows go in one transaction: a failure keeps them all.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_RANGE_DATA"), QStringLiteral("DELETE"));
    dlg.setSel(CRangeDataListDlg::IdList, 0, true);
    dlg.setSel(CRangeDataListDlg::IdList, 1, true);
    dlg.clickButton(CRangeDataListDlg::IdDelete);
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_RANGE_DATA ORDER BY TOP_DEPTH")),
              (QStringList{"100", "150"}));
    EXPECT_TRUE(boxTexts().join('|').contains(QStringLiteral("forced failure")));
}

TEST_F(WellDataForms, VisualRangeFormShowsTheRangeCoveringADepth) {
    // Two ranges with a gap from 1020 to 1030, both with direction 1.
    for (const auto& r : {std::pair{1010.0, 1020.0}, std::pair{1030.0, 1040.0}})
        exec(QStringLiteral("INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
                            "DIR_TYPE) VALUES "
                            "('W1', 'V', ?, ?, 1)"),
             {r.first, r.second});
    // A stored position left of the screen. The form must come up at (10, 10) instead, where it
    // can be reached.
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CVisualRangeDlgX"),
                           -40);
    CVisualRangeDlg dlg(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("V"));
    // The form opens on the range that contains this depth: 1035 lies within 1030 to 1040, so the
    // second range is shown and not the first of the group.
    dlg.m_pSet->m_TOP_DEPTH = CNumberText(QStringLiteral("1035"));
    dlg.show();
    EXPECT_EQ(dlg.itemText(CVisualRangeDlg::IdTop), QStringLiteral("1030"));
    EXPECT_EQ(dlg.Direction(), 1);
    EXPECT_EQ(dlg.m_pos, QPoint(10, 10));
    // A position past the desktop's right edge comes back onto it.
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CVisualRangeDlgX"),
                           100000);
    {
        CVisualRangeDlg far(doc.get(), &tdb.db(), QStringLiteral("W1"), QStringLiteral("V"));
        far.show();
        EXPECT_LT(far.m_pos.x(), 100000);
        EXPECT_GE(far.m_pos.x(), 1);
        far.m_pos = QPoint(10, 10);
    }
    dlg.ShowRangeAt(QStringLiteral("1015"));
    EXPECT_EQ(dlg.itemText(CVisualRangeDlg::IdBase), QStringLiteral("1020"));
    // A depth covered by none: a new range of the well and group.
    dlg.ShowRangeAt(QStringLiteral("1050"));
    dlg.setItemText(CVisualRangeDlg::IdTop, QStringLiteral("1050"));
    dlg.setItemText(CVisualRangeDlg::IdBase, QStringLiteral("1060"));
    // A new range starts with no direction chosen, read as 0, and not with the 1 of the range
    // shown before.
    EXPECT_EQ(dlg.Direction(), 0);
    dlg.checkRadioButton(CVisualRangeDlg::IdIncreasing, CVisualRangeDlg::IdDecreasing,
                         CVisualRangeDlg::IdIncreasing);
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    // The well and group come from the form's constructor arguments, since neither was typed. The
    // "increasing" button is stored as direction 1.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT UWI, GROUP_ID, DIR_TYPE FROM KV_VISUAL_RANGE WHERE TOP_DEPTH = 1050")),
              (std::vector<QStringList>{{"W1", "V", "1"}}))
        << boxTexts().join('|').toStdString();
}

TEST_F(WellDataForms, FormsAreRegisteredUnderTheirNames) {
    // Opens each form by name through the registry, as the rest of the program would. The list
    // holds pointers, so the name strings are not copied. A form that runs modally is cancelled by
    // the fixture's driver and the loop goes on.
    for (const QString* name :
         {&kv::dialogs::kFormation, &kv::dialogs::kMdtRun, &kv::dialogs::kMdtData,
          &kv::dialogs::kWellTest, &kv::dialogs::kWellCore, &kv::dialogs::kRangeDataList,
          &kv::dialogs::kVisualRange, &kv::dialogs::kSlideImportOptions,
          &kv::dialogs::kSlideRotateOptions}) {
        kv::DialogArgs args;
        args.db = &tdb.db();
        args.uwi = QStringLiteral("W1");
        args.context = doc.get();
        // Cleared for each name, so that a "not available" message is reported against the form
        // that caused it.
        rui->boxes.clear();
        kv::OpenRegisteredDialog(*name, args);
        EXPECT_FALSE(boxTexts().join('|').contains(QStringLiteral("not available")))
            << name->toStdString();
    }
    // The modeless forms sit in the document's slot.
    EXPECT_EQ(doc->m_modelessKind, 41);
    // Closing has to empty the slot as well: a pointer still set would refer to a form that is
    // gone.
    doc->CloseModelessDialog();
    EXPECT_EQ(doc->m_pModelessDialog, nullptr);
}

} // namespace
