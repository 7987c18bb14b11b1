// The master survey group dialog (pieces in memory, written in one
// transaction before the faked TVD calculation) and the coordinate dialog.
#include "forms/long_lat_dlg.h"
#include "forms/master_survey_group_dlg.h"
#include "forms/record_boxes.h"
#include "support/force_failure.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

// Fixture that runs the dialog without real pick lists or a real calculation. Both are lambdas
// that record their calls: a test sets survey, point or well before a click and reads captions or
// calculatedFor after it.
class MasterSurveyGroup : public ::testing::Test {
protected:
    // Of the three seeded rows only ('W1', 0) belongs to the group the dialog edits. The other two
    // differ in group or in well, so a read or delete that forgets one of the two keys shows up in
    // the tests. The hooks are in place before show().
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        tdb->execute("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, GROUP_ID, TOP_DEPTH, DIR_SURVEY_ID) VALUES "
                     "('W1', 0, 500, 'Run A'), ('W1', 1, 10, 'other group'), ('W2', 0, 5, 'W2 survey')");
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = "W1";
        dlg.m_runCalculation = [this](const QString& uwi) {
            calculatedFor << uwi;
            // Read from the table inside the callback, so it holds what was already written at the
            // moment the calculation starts, not what is there after the click.
            storedWhenCalculated = stored();
            return true;
        };
        // The pick lists stand their box on the row the test chose.
        dlg.m_runLookup = [this](CRecordComboBox& box, const QString& caption) {
            captions << caption;
            // The type of the box decides which of the three test fields is put in its record. The
            // result is IdOk whichever box it is, so a test takes the path of an accepted choice.
            if (auto* s = dynamic_cast<CRecDirSurveyBox*>(&box))
                s->m_set.m_ID = survey;
            else if (auto* p = dynamic_cast<CRecDirSurveyPointBox*>(&box))
                p->m_set.m_MEASURED_DEPTH.SetText(point);
            else if (auto* w = dynamic_cast<CRecWellBox*>(&box))
                w->m_set.m_UWI = well;
            return kv::IdOk;
        };
        dlg.show();
    }
    // Rows of W1, group 0 as "depth|survey". The depth goes through a double, so 500 and 500.0
    // both read "500" whatever text the engine returns.
    QStringList stored() {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT TOP_DEPTH, DIR_SURVEY_ID FROM KV_MASTER_DIR_SURVEY_GROUP "
                                                     "WHERE UWI = 'W1' AND GROUP_ID = 0 ORDER BY TOP_DEPTH"))
            out << QString::number(r[0].toDouble()) + "|" + r[1];
        return out;
    }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < dlg.count(CMasterSurveyGroupDlg::IdList); ++i)
            out << dlg.stringAt(CMasterSurveyGroupDlg::IdList, i);
        return out;
    }
    // The values go in through the dialog's members, not through item texts, and the click then
    // takes them from there.
    void add(double depth, const QString& id) {
        dlg.m_dTopDepth = depth;
        dlg.m_strSurveyGroup = id;
        dlg.clickButton(CMasterSurveyGroupDlg::IdAdd);
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi rui;
    CMasterSurveyGroupDlg dlg;
    QStringList calculatedFor, storedWhenCalculated, captions;
    QString survey, point, well;
};

// Covers the edits that stay in memory: adding, picking, changing, and leaving without a write.
TEST_F(MasterSurveyGroup, PiecesStaySortedAndUniqueAndIdsKeepTheirBlanks) {
    EXPECT_EQ(entries(), QStringList{"500\tRun A"});
    add(500.5, "Run B");
    add(100, "Run C");
    // The loaded depth keeps its short form while the added ones show two decimals, hence "500"
    // between "100.00" and "500.50". The order goes by number, not by the order of adding.
    EXPECT_EQ(entries(), QStringList({"100.00\tRun C", "500\tRun A", "500.50\tRun B"}));
    // 500 is the depth loaded in SetUp, so this add is refused with one box and the list stays at
    // three pieces.
    add(500, "Run D");
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, "Top depth already exists.");
    EXPECT_EQ(entries().size(), 3);

    // The survey "SYSTEM" is refused; another one's start point fills the fields.
    survey = "SYSTEM";
    dlg.clickButton(CMasterSurveyGroupDlg::IdSelectSurvey);
    EXPECT_EQ(rui->boxes.back().text, "Cannot use Master Survey Group.");
    survey = "Run E";
    point = "700.25";
    dlg.clickButton(CMasterSurveyGroupDlg::IdSelectSurvey);
    // Three captions for two clicks: the refused "SYSTEM" ended the first after its survey list,
    // and only the second went on to ask for a start point.
    EXPECT_EQ(captions, QStringList({"Choose Directional Survey", "Choose Directional Survey",
                                     "Choose Survey Start Point"}));
    EXPECT_EQ(dlg.m_dTopDepth, 700.25);
    EXPECT_EQ(dlg.itemText(CMasterSurveyGroupDlg::IdSurveyGroup), "Run E");

    // Selecting "500 Run A" and moving it: the ID with its blank survives.
    dlg.setCurSel(CMasterSurveyGroupDlg::IdList, 1);
    // The notification is sent by hand after setCurSel. Until then the group item reads "Run E"
    // from the pick lists, so "Run A" below has to come from the selected row.
    dlg.sendCommand(CMasterSurveyGroupDlg::IdList, kv::Notify::SelChange);
    EXPECT_EQ(dlg.m_strSurveyGroup, "Run A");
    // 450 still lies between 100 and 500.5, so the changed piece keeps index 1, which the check of
    // Pieces() relies on.
    dlg.m_dTopDepth = 450;
    dlg.clickButton(CMasterSurveyGroupDlg::IdChange);
    EXPECT_EQ(dlg.Pieces()[1].surveyId, "Run A");
    EXPECT_EQ(entries(), QStringList({"100.00\tRun C", "450.00\tRun A", "500.50\tRun B"}));

    // Exit asks; No closes without writing.
    rui->answers = {kv::IdNo};
    dlg.clickButton(kv::IdCancel);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_EQ(rui->boxes.back().text, "Master survey group updated. Please recalculate TVD.");
    // The table still has only the seeded row: the adds and the change above lived in the dialog's
    // list alone.
    EXPECT_EQ(stored(), QStringList{"500|Run A"});
    EXPECT_FALSE(dlg.m_bDatabaseChanged);
}

TEST_F(MasterSurveyGroup, CalculateWritesThePiecesFirstAndAFailureRollsBack) {
    add(800, "Run B");
    dlg.clickButton(CMasterSurveyGroupDlg::IdCalculate);
    EXPECT_EQ(calculatedFor, QStringList{"W1"});
    // Both pieces are in the table by the time the calculation runs, so it can read the new group
    // from the database.
    EXPECT_EQ(storedWhenCalculated, QStringList({"500|Run A", "800|Run B"}));
    EXPECT_FALSE(dlg.m_bModified);
    EXPECT_TRUE(dlg.m_bRecalculated);
    EXPECT_TRUE(dlg.m_bDatabaseChanged);
    // Counts the two rows outside W1's group 0. Writing replaces the group by delete and insert,
    // and the delete must not reach these.
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_MASTER_DIR_SURVEY_GROUP WHERE GROUP_ID <> 0 OR UWI <> 'W1'")
                  .at(0)
                  .at(0),
              "2");

    // The insert fails: the delete before it goes back too, and the list stays to be written.
    kvtest::ForceFailure(tdb, "KV_MASTER_DIR_SURVEY_GROUP", "INSERT");
    // Removing "500 Run A" leaves only 800 in the list and makes the dialog modified again, so the
    // list and the table now differ.
    dlg.setCurSel(CMasterSurveyGroupDlg::IdList, 0);
    dlg.clickButton(CMasterSurveyGroupDlg::IdDelete);
    // It still holds "W1" from the first calculation. Without the clear, the emptiness check below
    // could not tell that the second one never started.
    calculatedFor.clear();
    dlg.clickButton(CMasterSurveyGroupDlg::IdCalculate);
    EXPECT_TRUE(rui->boxes.back().text.contains("forced failure")) << rui->boxes.back().text.toStdString();
    EXPECT_TRUE(calculatedFor.isEmpty());
    EXPECT_TRUE(dlg.m_bModified);
    EXPECT_FALSE(tdb->inTransaction());
    // Both old rows are back. A delete that stayed would leave the table empty, and a write that
    // went through would leave only "800|Run B".
    EXPECT_EQ(stored(), QStringList({"500|Run A", "800|Run B"}));
}

TEST_F(MasterSurveyGroup, SystemWellRefusedAndPendingPiecesAskedBeforeAnotherWell) {
    // The name only begins with "SYSTEM" and is refused as well. The dialog stays on W1.
    well = "SYSTEM 2";
    dlg.clickButton(CMasterSurveyGroupDlg::IdUwiButton);
    EXPECT_EQ(rui->boxes.back().text, "Cannot select system well.");
    EXPECT_EQ(dlg.m_strUwi, "W1");

    // A pending piece makes the next change of well ask first. Cancel then keeps the well and both
    // pieces, while No drops the new piece and loads the other well.
    add(900, "Run B");
    well = "W2";
    rui->answers = {kv::IdCancel};
    dlg.clickButton(CMasterSurveyGroupDlg::IdUwiButton);
    EXPECT_EQ(rui->boxes.back().text, "Master survey group updated. Please recalculate TVD.");
    EXPECT_EQ(dlg.m_strUwi, "W1");
    EXPECT_EQ(entries().size(), 2);
    rui->answers = {kv::IdNo};
    dlg.clickButton(CMasterSurveyGroupDlg::IdUwiButton);
    EXPECT_EQ(dlg.m_strUwi, "W2");
    EXPECT_EQ(dlg.itemText(CMasterSurveyGroupDlg::IdUwi), "W2");
    // Loaded from W2's own row. The piece at 900 is gone and, as m_bModified shows, no longer
    // counts as pending.
    EXPECT_EQ(entries(), QStringList{"5\tW2 survey"});
    EXPECT_FALSE(dlg.m_bModified);
}

TEST(LongLatDialog, FormsTheTextsAndRefusesOutOfRange) {
    // One recorder serves all the dialogs of this test, which is why the loop further down clears
    // its boxes.
    kvtest::ScopedUi rui;
    {
        CLongLatDlg dlg;
        // Set before show(), which enables the minute and second items according to it.
        dlg.m_bDms = 1;
        dlg.show();
        EXPECT_TRUE(dlg.isItemEnabled(CLongLatDlg::IdLatMin));
        dlg.setItemText(CLongLatDlg::IdLatDeg, "51");
        dlg.setItemText(CLongLatDlg::IdLatMin, "2");
        dlg.setItemText(CLongLatDlg::IdLatSec, "3.5");
        dlg.setItemText(CLongLatDlg::IdLongDeg, "114");
        dlg.clickButton(kv::IdOk);
        ASSERT_TRUE(dlg.isEnded());
        EXPECT_EQ(dlg.m_strLatitude, QString::fromUtf8("51°2'3.500000"));
        // Longitude minutes and seconds were never typed and come out as zeros. Seconds are
        // written with six decimals.
        EXPECT_EQ(dlg.m_strLongitude, QString::fromUtf8("114°0'0.000000"));
    }
    {
        CLongLatDlg dlg;
        // Longitude comes first, latitude second. Here one is in decimal degrees and the other in
        // degrees, minutes and seconds, and both are parsed.
        dlg.SetFromTexts(QString::fromUtf8("114.0625°"), QString::fromUtf8("51°2'3.500000"));
        EXPECT_EQ(dlg.m_dLatMin, 2);
        dlg.show();
        EXPECT_FALSE(dlg.isItemEnabled(CLongLatDlg::IdLongMin));
        dlg.clickButton(kv::IdOk);
        EXPECT_EQ(dlg.m_strLongitude, QString::fromUtf8("114.06250000°"));
        // In the decimal form the text is made from the degrees item alone: the 2 minutes and 3.5
        // seconds read above are not added, so it is 51 and not 51.0343.
        EXPECT_EQ(dlg.m_strLatitude, QString::fromUtf8("51.00000000°"));
    }
    // Each row breaks one limit and leaves the other items as they opened, so the single box has
    // to come from the item named in the row.
    const struct {
        int id;
        const char* text;
    } refused[] = {{CLongLatDlg::IdLatMin, "61"}, {CLongLatDlg::IdLatDeg, "-1"}, {CLongLatDlg::IdLatDeg, "91"},
                   {CLongLatDlg::IdLongDeg, "180.5"}, {CLongLatDlg::IdLongSec, "60.01"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        CLongLatDlg dlg;
        dlg.m_bDms = 1;
        dlg.show();
        rui->boxes.clear();
        dlg.setItemText(r.id, r.text);
        dlg.clickButton(kv::IdOk);
        EXPECT_FALSE(dlg.isEnded());
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_TRUE(rui->boxes[0].text.startsWith("Enter a number between")) << rui->boxes[0].text.toStdString();
    }
    // 90 and 180 themselves are taken.
    CLongLatDlg dlg;
    // The limits are inclusive: 91 and 180.5 were refused above, 90 and 180 close the dialog.
    dlg.show();
    dlg.setItemText(CLongLatDlg::IdLatDeg, "90");
    dlg.setItemText(CLongLatDlg::IdLongDeg, "180");
    dlg.clickButton(kv::IdOk);
    EXPECT_TRUE(dlg.isEnded());
}

} // namespace
