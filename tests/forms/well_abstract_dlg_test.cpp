// Edit > Well Abstract as a login that may only read: Save is refused in
// words, with an error icon and no driver line, and the typed text stays in
// the window.
#include "forms/well_abstract_dlg.h"
#include "platform/dialog.h"
#include "schema/access_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include <gtest/gtest.h>

TEST(WellAbstract, AReadOnlyLoginsSaveIsRefusedInWordsAndKeepsTheText) {
    kvtest::TestDatabase tdb;
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    kvtest::ScopedUi ui;
    CWellSet well(&tdb.db());
    tdb.createTable(well);
    CAccessCtlListSet acl(&tdb.db());
    tdb.createTable(acl);
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, REMARK) VALUES ('W1', 'Alpha', 'stored')");
    // The role reads the tables made before it; the well is on its list.
    kvtest::TestRole carl(tdb, "carl", kvtest::TestRole::Kind::ReadOnly);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')", {carl.grantee()});
    bool keptOpen = false;
    QString kept;
    auto old = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CWellAbstractDlg*>(&d);
        if (!dlg) {
            d.reject();
            return;
        }
        dlg->setItemText(CWellAbstractDlg::IdText, "typed by carl");
        ui->answers = {kv::IdYes}; // save it
        dlg->clickButton(kv::IdOk);
        keptOpen = !dlg->isEnded();
        kept = dlg->itemText(CWellAbstractDlg::IdText);
        if (keptOpen)
            dlg->endDialog(kv::IdCancel);
    });
    RunWellAbstract(&carl.db(), "W1", nullptr);
    kv::setModalDriver(std::move(old));
    ASSERT_EQ(ui->boxes.size(), 2u);
    const kvtest::ShownBox& refusal = ui->boxes[1];
    EXPECT_TRUE(refusal.text.startsWith("The database refused: you lack a right")) << refusal.text.toStdString();
    EXPECT_FALSE(refusal.text.contains("State:")) << refusal.text.toStdString();
    EXPECT_TRUE(refusal.style & kv::mb::IconError);
    EXPECT_TRUE(keptOpen) << "the window closed over the typed text";
    EXPECT_EQ(kept, "typed by carl");
    EXPECT_EQ(tdb->selectTexts("SELECT REMARK FROM KV_WELL WHERE UWI = 'W1'").at(0).at(0), "stored");
}
