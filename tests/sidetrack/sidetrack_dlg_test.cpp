// The sidetrack dialog headless, and the forms the well dialog opens by name
// without a document.
#include "sidetrack_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/mud_work_dlgs.h"
#include "forms/well_dlg.h"
#include "sidetrack/install.h"
#include "sidetrack/sidetrack_dlg.h"
#include "support/recording_ui.h"

#include <QDialog>
#include <QFileInfo>

namespace {

using kvtest::kOpenLog;
using kvtest::kParent;

// Drives the dialog without a user: type() fills the fields, clickButton() presses Create, and the
// message boxes land in `rui`, where a test can queue answers and read the texts. The seeded
// database belongs to the base class and therefore outlives `dlg`, which holds a pointer to it.
class SidetrackDialog : public kvtest::SidetrackFixture {
protected:
    // The base class seeds the database and the symbol folders first, and the dialog gets all its
    // inputs before show(), so that it opens with the parent's UWI in place.
    void SetUp() override {
        SidetrackFixture::SetUp();
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strParentUwi = kParent;
        dlg.m_strOpenLogId = kOpenLog;
        dlg.m_strUserId = ownerName();
        dlg.m_strHomeDir = home.path();
        dlg.m_makeProgress = nullptr;
        dlg.show();
    }
    long long wells(const QString& uwi) {
        return tdb->selectTexts("SELECT COUNT(*) FROM KV_WELL WHERE UWI = ?", {uwi}).at(0).at(0).toLongLong();
    }
    // Sets all three fields every time, because the dialog stays open and would otherwise carry
    // over values from the step before.
    void type(const char* uwi, const char* name, const char* depth) {
        dlg.setItemText(CSidetrackDlg::IdNewUwi, uwi);
        dlg.setItemText(CSidetrackDlg::IdNewName, name);
        dlg.setItemText(CSidetrackDlg::IdDepth, depth);
    }
    kvtest::ScopedUi rui;
    CSidetrackDlg dlg;
};

TEST_F(SidetrackDialog, CreatesOnYesStaysOpenAndRefusesTheSameAgain) {
    EXPECT_EQ(dlg.windowTitle(), "Side track ");
    EXPECT_EQ(dlg.itemText(CSidetrackDlg::IdParentUwi), kParent);

    // No to the question: nothing.
    type("ST1", "Side 1", "950");
    rui->answers = {kv::IdNo};
    dlg.clickButton(CSidetrackDlg::IdCreate);
    EXPECT_EQ(rui->boxes.back().text, "About to create sidetrack for W'1");
    EXPECT_EQ(wells("ST1"), 0);

    // An empty depth is refused before anything is asked.
    rui->boxes.clear();
    type("ST1", "Side 1", "");
    dlg.clickButton(CSidetrackDlg::IdCreate);
    // A single box means that the refusal came without the question having been put.
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, "Please enter the sidetrack depth.");
    EXPECT_EQ(rui->boxes[0].caption, "Sidetrack Message");

    rui->boxes.clear();
    type("ST1", "Side 1", "950");
    dlg.clickButton(CSidetrackDlg::IdCreate);
    // Box 0 is the question and box 1 the result. The No queued earlier was used up by the first
    // click, so this one goes through.
    ASSERT_EQ(rui->boxes.size(), 2u);
    EXPECT_EQ(rui->boxes[1].text, "sidetrack Side 1 created");
    EXPECT_EQ(wells("ST1"), 1);
    EXPECT_TRUE(QFileInfo::exists(home.filePath("symbol/ST1/rock.wmf")));
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(dlg.itemText(CSidetrackDlg::IdStatus), "");
    // After a successful run the depth is shown with two decimals, so 950 becomes 950.00.
    EXPECT_EQ(dlg.itemText(CSidetrackDlg::IdDepth), "950.00");

    rui->boxes.clear();
    dlg.clickButton(CSidetrackDlg::IdCreate);
    // The fields still hold ST1, which now exists. One box again: the well is refused before the
    // question.
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, "Please choose a unique UWI for the new Well, this Well already exists.");

    // A UWI longer than 20 characters and a depth that is no number stop in the fields.
    rui->boxes.clear();
    // This UWI has 22 characters, 4 for "ST2-" and 18 digits, so it is over the limit of 20.
    type("ST2-123456789012345678", "Side 2", "950");
    dlg.clickButton(CSidetrackDlg::IdCreate);
    EXPECT_EQ(rui->boxes.at(0).text, "Enter no more than 20 characters.");
    rui->boxes.clear();
    type("ST2", "Side 2", "9x");
    dlg.clickButton(CSidetrackDlg::IdCreate);
    EXPECT_EQ(rui->boxes.at(0).text, "Enter a number.");
    EXPECT_EQ(wells("ST2"), 0);
}

TEST(WellDialogForms, WorkScheduleFromTheWellDialogWithoutADocument) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    kvtest::ScopedUi rui;
    InstallWellDialogServices();
    InstallSidetrackDialogs();
    // Calling an empty std::function would throw, so the test stops here if the service was not
    // installed.
    ASSERT_TRUE(WellDialogServices().workSchedule);
    QString type;
    // The driver handles each modal dialog in place of a user. It is global, so the previous one
    // is kept and put back after the call.
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        auto* work = dynamic_cast<CWorkScheduleDlg*>(&d);
        if (!work) {
            // A dialog of any other kind is ended at once, so the test can't hang waiting for
            // input.
            static_cast<kv::Dialog&>(d).endDialog(4);
            return;
        }
        work->clickButton(CRecordProtocol::ID_RECORD_ADD);
        // Read straight after Add, before anything is typed, so it is the type a new record starts
        // with.
        type = work->itemText(CWorkScheduleDlg::IdType);
        work->setItemText(CWorkScheduleDlg::IdTop, "250");
        work->clickButton(CRecordProtocol::ID_FILE_SAVE);
        // Closing with Cancel shows that the row found below was written by the save button and
        // not by closing the dialog.
        work->endDialog(kv::IdCancel);
    });
    WellDialogServices().workSchedule("W7", &tdb.db());
    kv::setModalDriver(previous);
    EXPECT_EQ(type, "geology");
    const auto rows = tdb->selectTexts("SELECT UWI, OBJ_TYPE, TOP_DEPTH FROM KV_WORK_SCHEDULE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mid(0, 2).join("|"), "W7|geology");
    // Compared as a number, since the engines may print 250 differently.
    EXPECT_EQ(rows[0][2].toDouble(), 250);
    for (const QString& name : {kv::dialogs::kSidetrack, kv::dialogs::kMorningReport, kv::dialogs::kWirelineLogging,
                                kv::dialogs::kMudTypes, kv::dialogs::kWorkSchedule, kv::dialogs::kMasterSurveyGroup,
                                kv::dialogs::kLongLat})
        EXPECT_TRUE(kv::IsDialogRegistered(name)) << name.toStdString();
}

} // namespace
