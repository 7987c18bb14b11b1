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

#include <QPlainTextEdit>
#include <QTextCursor>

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

// Edit > Well Abstract left untouched by OK asks nothing and keeps the
// remark byte for byte, whatever another program stored (Windows line ends,
// an empty text, NULL); typed lines keep the text's line ends.
TEST(WellAbstract, AnUntouchedOkKeepsTheRemarkAsStored) {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    CWellSet well(&tdb.db());
    tdb.createTable(well);
    const auto stored = [&] {
        const auto rows =
            tdb->selectTexts("SELECT COALESCE(REMARK, '<null>') FROM KV_WELL WHERE UWI = 'W1'");
        return rows.at(0).at(0);
    };
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Alpha')");
    QString typed; // appended to the text before OK, when not empty
    auto old = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CWellAbstractDlg*>(&d);
        ASSERT_TRUE(dlg);
        if (!typed.isEmpty()) {
            auto* box = qobject_cast<QPlainTextEdit*>(dlg->item(CWellAbstractDlg::IdText));
            box->moveCursor(QTextCursor::End);
            box->insertPlainText(typed);
        }
        ui->answers = {kv::IdYes};
        dlg->clickButton(kv::IdOk);
        if (!dlg->isEnded())
            dlg->endDialog(kv::IdCancel);
    });
    // Written with plain SQL, as another program would.
    const QString cr = tdb.isPostgres() ? "chr(13)" : "char(13)";
    const QString lf = tdb.isPostgres() ? "chr(10)" : "char(10)";
    for (const QString& remark :
         {"'line one' || " + cr + " || " + lf + " || 'line two'", QString("''"), QString("NULL"),
          "'one' || " + cr + " || 'two' || " + lf}) {
        SCOPED_TRACE(remark.toStdString());
        tdb->execute("UPDATE KV_WELL SET REMARK = " + remark + " WHERE UWI = 'W1'");
        const QString before = stored();
        ui->boxes.clear();
        EXPECT_EQ(RunWellAbstract(&tdb.db(), "W1", nullptr), kv::IdOk);
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
        EXPECT_EQ(stored(), before);
    }
    tdb->execute("UPDATE KV_WELL SET REMARK = 'line one' || " + cr + " || " + lf +
                 " || 'line two' WHERE UWI = 'W1'");
    typed = "\nline three";
    EXPECT_EQ(RunWellAbstract(&tdb.db(), "W1", nullptr), kv::IdOk);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
    EXPECT_EQ(stored(), "line one\r\nline two\r\nline three");
    kv::setModalDriver(std::move(old));
}
