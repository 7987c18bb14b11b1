// Options > Shift Data... of an open log: the dialog for the log's well, the
// survey message and dialog after surveys moved, and the reload.
#include "kelvane_doc_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/dips_dlg.h"
#include "forms/global_data_shift_dlg.h"
#include "platform/profile.h"
#include "support/schema/program_tables.h"

#include <algorithm>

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
            // Yes to the backup, then Yes to the shift: one Start Shift.
            ui->answers = {kv::IdYes, kv::IdYes};
            dlg->clickButton(kv::IdOk);
            EXPECT_TRUE(dlg->isEnded());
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

// A deviated well: after the backup the shift runs at once. A formation dip
// is found by the MD of the TVD it applies from and moves by the shift; every total depth moves, MD with its TVD; a formation whose
// sample and log tops both lie in the range counts once, one whose log top
// alone does counts too.
TEST_F(ShiftDataCommand, MovesDipsByTheirMdAndEveryTotalDepthAfterOneBackup) {
    kvtest::CreateProgramTables(tdb, false);
    SeedSurvey("W1"); // 1000 MD at 980 TVD, 1500 at 1440
    Exec("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 1800, TVD_DEPTH = 1704, STEEL_LINE_DEPTH = 1802, "
         "STEEL_LINE_TVD = 1705.8, LOGGER_DEPTH = 1795, LOGGER_TVD = 1699.4 WHERE UWI = 'W1'");
    Exec("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, LOG_TOP_MD) VALUES "
         "('W1', 1, 'Alpha', 1200, 1205), ('W1', 2, 'Beta', 900, 1050), ('W1', 3, 'Gamma', 800, 810)");
    const QString deep = AddFormationDip("W1", 990, 12), shallow = AddFormationDip("W1", 975, 5);
    int backups = 0;
    kv::DialogMaker before = kv::RegisterDialogMaker(kv::dialogs::kBackup, [&](kv::DialogArgs&) {
        ++backups;
        return kv::IdOk;
    });
    auto doc = Open();
    ui->boxes.clear();
    Run(*doc, {"Formation Dips", "Formations", "Total Depth"});
    kv::RegisterDialogMaker(kv::dialogs::kBackup, std::move(before));

    EXPECT_EQ(backups, 1);
    EXPECT_EQ(std::count_if(ui->boxes.begin(), ui->boxes.end(),
                            [](const kvtest::ShownBox& b) { return b.text.contains("run BACKUP first"); }),
              1);
    // 990 TVD lies at 1010.87 MD, inside the range, and moves by the shift's
    // 100 like every other TVD (not to 1082, the TVD of 1110.87 MD).
    EXPECT_EQ(kv::profile().readString("Dips", deep), FormationDipText(1090, 12));
    EXPECT_EQ(kv::profile().readString("Dips", shallow), FormationDipText(975, 5));
    const std::pair<const char*, double> depths[] = {{"DRILL_TOTAL_DEPTH", 1800}, {"TVD_DEPTH", 1704},
                                                     {"STEEL_LINE_DEPTH", 1802}, {"STEEL_LINE_TVD", 1705.8},
                                                     {"LOGGER_DEPTH", 1795},      {"LOGGER_TVD", 1699.4}};
    for (const auto& [column, was] : depths)
        EXPECT_NEAR(Number(QStringLiteral("SELECT %1 FROM KV_WELL WHERE UWI = 'W1'").arg(column)), was + 100, 1e-6)
            << column;
    const kvtest::ShownBox& summary = ui->boxes.back();
    EXPECT_TRUE(summary.text.contains("Formations: 2 row(s)")) << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains("Total Depth: 1 row(s)")) << summary.text.toStdString();
}

} // namespace
