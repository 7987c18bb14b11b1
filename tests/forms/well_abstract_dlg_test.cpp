#include "forms/well_abstract_dlg.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using A = CWellAbstractDlg;

class WellAbstract : public ::testing::Test {
protected:
    void SetUp() override {
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        tdb->execute(
            "INSERT INTO KV_WELL (UWI, WELL_NAME, REMARK) VALUES ('W''1', 'Alpha', 'old'), "
            "('W2', 'Beta', 'other')");
    }
    QString remark(const QString& uwi) {
        const auto rows = tdb->selectTexts("SELECT REMARK FROM KV_WELL WHERE UWI = ?", {uwi});
        return rows.empty() ? QString("<none>") : rows[0].at(0);
    }
    // Runs the log's command with a driver that types the text and presses OK.
    int runFromLog(const QString& uwi, const QString& typed, bool* endedAfterOk = nullptr) {
        kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
            auto& dlg = static_cast<A&>(d);
            if (!typed.isNull())
                dlg.setItemText(A::IdText, typed);
            dlg.clickButton(kv::IdOk);
            if (endedAfterOk)
                *endedAfterOk = dlg.isEnded();
            if (!dlg.isEnded())
                dlg.endDialog(kv::IdCancel);
        });
        const int result = RunWellAbstract(&tdb.db(), uwi);
        kv::setModalDriver(previous);
        return result;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(WellAbstract, FromTheLogTheTextIsStoredAsTyped) {
    const QString text = "Operator's note: \"tight\" at 1'200 ft\nsecond line";
    ui->answers = {kv::IdYes};
    EXPECT_EQ(runFromLog("W'1", text), kv::IdOk);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
    EXPECT_EQ(ui->boxes[0].style & 0xFFF,
              kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
    EXPECT_EQ(remark("W'1"), text);
    EXPECT_EQ(remark("W2"), "other");
}

TEST_F(WellAbstract, AnswersOtherThanYesKeepTheDialogOpen) {
    bool ended = true;
    ui->answers = {kv::IdNo};
    runFromLog("W2", "changed", &ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(remark("W2"), "other");
}

TEST_F(WellAbstract, UnchangedTextIsWrittenWithoutAsking) {
    tdb->execute("UPDATE KV_WELL SET REMARK = NULL WHERE UWI = 'W2'");
    EXPECT_EQ(runFromLog("W2", QString()), kv::IdOk);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(remark("W2"), QString());
}

TEST_F(WellAbstract, RecordOnlyLeavesTheDatabaseAlone) {
    CWellSet well(&tdb.db());
    well.m_filter = "UWI = 'W2'";
    ASSERT_TRUE(well.Open(CDynaRecordset::dynaset));
    well.Edit();
    A dlg;
    dlg.m_pRecord = &well;
    dlg.show();
    EXPECT_EQ(dlg.itemText(A::IdText), "other");
    dlg.setItemText(A::IdText, "kept in the record");
    dlg.clickButton(kv::IdOk);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_EQ(well.m_REMARK, "kept in the record");
    EXPECT_EQ(remark("W2"), "other");
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace
