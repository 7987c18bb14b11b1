// Options > Shift Data... of an open log: the dialog for the log's well, the
// survey message and dialog after surveys moved, and the reload.
#include "kelvane_doc_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/global_data_shift_dlg.h"
#include "support/schema/program_tables.h"

using logdoc_test::LogFixture;

namespace {

class ShiftDataCommand : public LogFixture {
protected:
    // Runs the command with the kinds chosen, from 1000 to 1100 in "Top Depth" mode.
    void Run(CKelvaneDoc& doc, const QStringList& kinds, bool cancel = false) {
        kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
            auto* dlg = dynamic_cast<CGlobalDataShiftDlg*>(&d);
            if (!dlg) {
                static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
                return;
            }
            uwiShown = dlg->itemText(CGlobalDataShiftDlg::IdUwi);
            for (const QString& k : kinds)
                dlg->setSel(CGlobalDataShiftDlg::IdDataGroups,
                            dlg->findStringExact(CGlobalDataShiftDlg::IdDataGroups, -1, k), true);
            dlg->setItemText(CGlobalDataShiftDlg::IdTopDepth, "1000");
            dlg->setItemText(CGlobalDataShiftDlg::IdNewTopDepth, "1100");
            if (cancel) {
                dlg->clickButton(kv::IdCancel);
                return;
            }
            // Yes to the backup: not available yet (OK), the dialog stays; then no backup, Yes.
            ui->answers = {kv::IdYes, kv::IdOk, kv::IdNo, kv::IdYes};
            dlg->clickButton(kv::IdOk);
            EXPECT_FALSE(dlg->isEnded());
            dlg->clickButton(kv::IdOk);
        });
        doc.OnShiftData();
        kv::setModalDriver(std::move(previous));
    }
    QString uwiShown;
};

TEST_F(ShiftDataCommand, MovesTheWellsDataAndOpensTheSurveysAfterASurveyShift) {
    kvtest::CreateProgramTables(tdb, false);
    SeedSurvey("W1");
    Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, LANDED_DEPTH) VALUES ('W1', 1200), ('W2', 1200)");
    std::vector<QString> surveysOpened;
    kv::DialogMaker before =
        kv::RegisterDialogMaker(kv::dialogs::kDirSurveys, [&](kv::DialogArgs& a) {
            surveysOpened.push_back(a.uwi);
            return kv::IdOk;
        });
    auto doc = Open();
    Run(*doc, {"Casing Strings"});
    EXPECT_EQ(uwiShown, "W1");
    EXPECT_EQ(Number("SELECT LANDED_DEPTH FROM KV_WELL_CASING_STRING WHERE UWI = 'W1'"), 1300);
    EXPECT_EQ(Number("SELECT LANDED_DEPTH FROM KV_WELL_CASING_STRING WHERE UWI = 'W2'"), 1200);
    EXPECT_TRUE(surveysOpened.empty());
    bool backupSaid = false;
    for (const kvtest::ShownBox& b : ui->boxes)
        backupSaid = backupSaid || b.text == "Backup is not available.";
    EXPECT_TRUE(backupSaid);

    ui->boxes.clear();
    Run(*doc, {"Directional Surveys"});

    EXPECT_EQ(Number("SELECT MIN(MEASURED_DEPTH) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE "
                     "MEASURED_DEPTH >= 1000"),
              1100);
    bool surveyMessage = false;
    for (const kvtest::ShownBox& b : ui->boxes)
        surveyMessage =
            surveyMessage ||
            (b.text ==
                 "Directional surveys shifted. Please recalculate surveys, master survey, etc." &&
             b.caption == "System Message");
    EXPECT_TRUE(surveyMessage);
    EXPECT_EQ(surveysOpened, std::vector<QString>{"W1"});

    // Cancel changes nothing.
    Run(*doc, {"Casing Strings"}, true);
    EXPECT_EQ(Number("SELECT LANDED_DEPTH FROM KV_WELL_CASING_STRING WHERE UWI = 'W1'"), 1300);
    kv::RegisterDialogMaker(kv::dialogs::kDirSurveys, std::move(before));
}

} // namespace
