// The record dialogs of the File and Log menus open from their commands as the
// running program routes them; the well dialog's data buttons reach the
// dialogs of other subsystems through the dialog registry.
#include "shell_fixture.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/dialog_registry.h"
#include "forms/project_dlg.h"
#include "forms/well_abstract_dlg.h"
#include "forms/well_access_dlg.h"
#include "forms/well_dlg.h"
#include "platform/dialog.h"

using kvtest::ShellFixture;

namespace {

// Records which dialog each doModal started, lets `work` press its buttons,
// and ends it with Cancel.
class DialogSpy {
public:
    std::vector<QString> opened;
    std::function<void(kv::ModalWindow&)> work;
    DialogSpy() {
        previous_ = kv::setModalDriver([this](QDialog& d) {
            if (dynamic_cast<CWellDlg*>(&d))
                opened.push_back("well");
            else if (dynamic_cast<CProjectDlg*>(&d))
                opened.push_back("project");
            else if (dynamic_cast<CGrantAccessDlg*>(&d))
                opened.push_back("grant");
            else if (dynamic_cast<CRevokeAccessDlg*>(&d))
                opened.push_back("revoke");
            else
                opened.push_back("other");
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d)) {
                if (work)
                    work(*w);
                w->endDialog(kv::IdCancel);
            }
        });
    }
    ~DialogSpy() { kv::setModalDriver(std::move(previous_)); }

private:
    kv::ModalDriver previous_;
};

} // namespace

TEST_F(ShellFixture, RecordDialogsOpenFromTheirCommands) {
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.0, "Y"}});
    InstallWellDialogServices();
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_EQ(GetActiveLogDoc(), nullptr);
    DialogSpy spy;
    // The well dialog's data buttons: the work schedule has no dialog yet.
    spy.work = [](kv::ModalWindow& w) {
        if (auto* well = dynamic_cast<CWellDlg*>(&w))
            well->clickButton(CWellDlg::IdWorkSchedule);
    };
    ui_->boxes.clear();
    EXPECT_TRUE(frame->executeCommand(ID_EDIT_WELL));
    EXPECT_TRUE(frame->executeCommand(ID_EDIT_PROJECT));
    EXPECT_TRUE(frame->queryCommand(ID_GRANT_ACCESS).enabled());
    EXPECT_TRUE(frame->executeCommand(ID_GRANT_ACCESS));
    EXPECT_TRUE(frame->executeCommand(ID_REVOKE_ACCESS));
    EXPECT_EQ(spy.opened, (std::vector<QString>{"well", "project", "grant", "revoke"}));
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, "Work Schedule is not available.");

    // A registered maker is what the button opens, for the well shown.
    QString seen, shown;
    spy.work = [&](kv::ModalWindow& w) {
        if (auto* well = dynamic_cast<CWellDlg*>(&w)) {
            shown = well->m_set.m_UWI;
            well->clickButton(CWellDlg::IdWorkSchedule);
        }
    };
    kv::RegisterDialogMaker(kv::dialogs::kWorkSchedule, [&](kv::DialogArgs& a) {
        seen = a.uwi;
        return int(kv::IdOk);
    });
    EXPECT_TRUE(frame->executeCommand(ID_EDIT_WELL));
    kv::RegisterDialogMaker(kv::dialogs::kWorkSchedule, nullptr);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen, shown);
    EXPECT_EQ(ui_->boxes.size(), 1u);

    // A Sybase connection has no access lists to grant.
    app.m_strDatabaseServer = "SYBASE";
    EXPECT_FALSE(frame->queryCommand(ID_REVOKE_ACCESS).enabled());
}

TEST_F(ShellFixture, RecordDialogsAskForAConnection) {
    CKelvaneApp& app = MakeApp(false);
    ASSERT_TRUE(app.InitInstance());
    DialogSpy spy;
    ui_->boxes.clear();
    app.GetMainFrame()->executeCommand(ID_EDIT_WELL);
    EXPECT_TRUE(spy.opened.empty());
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, "Connect to a database first.");
    EXPECT_EQ(ui_->boxes[0].caption, "System Information");
}

// With a log open the document answers Log > Well... with its own well.
TEST_F(ShellFixture, TheOpenLogEditsItsOwnWell) {
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.0, "Y"}});
    db_->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W0', 'Other well')");
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    DialogSpy spy;
    QString shownUwi;
    spy.work = [&](kv::ModalWindow& w) {
        if (auto* well = dynamic_cast<CWellDlg*>(&w))
            shownUwi = well->m_set.m_UWI;
    };
    EXPECT_TRUE(app.GetMainFrame()->executeCommand(ID_EDIT_WELL));
    EXPECT_EQ(spy.opened, (std::vector<QString>{"well"}));
    EXPECT_EQ(shownUwi, "W1");
}

// The log's "Well Abstract" command reaches the abstract of its own well.
TEST_F(ShellFixture, WellAbstractOpensOnTheGivenWell) {
    CreateTables();
    db_->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, REMARK) VALUES ('W1', 'One', 'first'), "
                 "('W2', 'Two', 'second')");
    InstallWellDialogServices();
    DialogSpy spy;
    QString shown;
    spy.work = [&](kv::ModalWindow& w) {
        if (auto* dlg = dynamic_cast<CWellAbstractDlg*>(&w))
            shown = dlg->itemText(CWellAbstractDlg::IdText);
    };
    kv::DialogArgs args;
    args.db = &db_.db();
    args.uwi = "W2";
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kWellAbstract, args), kv::IdCancel);
    EXPECT_EQ(shown, "second");
}

// Edit > Log... of an open log: its "Log Builder" works on that log's
// document, as the Log Configuration Builder command does.
TEST_F(ShellFixture, TheOpenLogsRecordDialogGivesTheBuilderItsDocument) {
    CreateTables();
    kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.0, "Y"}});
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    InstallWellDialogServices();
    CKelvaneApp& app = MakeApp();
    ASSERT_TRUE(app.InitInstance());
    CKelvaneDoc* doc = GetActiveLogDoc();
    ASSERT_NE(doc, nullptr);
    void* context = nullptr;
    bool fromRecord = true;
    QString project;
    kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, [&](kv::DialogArgs& a) {
        context = a.context;
        fromRecord = a.in.type() == typeid(IWellDlgLog*);
        project = a.key;
        return int(kv::IdCancel);
    });
    DialogSpy spy;
    spy.work = [](kv::ModalWindow& w) {
        if (auto* p = dynamic_cast<CProjectDlg*>(&w))
            p->clickButton(CProjectDlg::IdLogBuilder);
    };
    EXPECT_TRUE(app.GetMainFrame()->executeCommand(6046));
    kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, nullptr);
    EXPECT_EQ(spy.opened, (std::vector<QString>{"project"}));
    EXPECT_EQ(project, "LOG1");
    EXPECT_EQ(context, static_cast<void*>(doc));
    EXPECT_FALSE(fromRecord);
}
