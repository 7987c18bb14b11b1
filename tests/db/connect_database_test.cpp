/*
 * Drives the connect dialog against a private odbc.ini and a private settings file, and checks
 * what it lists, what it says on failure and what it hands over on success. A test shows the
 * dialog, picks an entry, types a login and clicks Connect, then looks at the recorded status
 * texts and message boxes, the dialog's result and the profile. The fixture points process-wide
 * settings at its temporary folder and puts them back afterwards. Two derived dialogs replace the
 * database object, so that a cancelled prompt and a refused password can be played without a
 * server.
 */
#include "common/connect_database_dlg.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using Dlg = CConnectDatabaseDlg;

// A private odbc.ini: the test database again under a name with the product
// word, and a few data sources around it. The test's settings file too.
class ConnectDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const QString dsn = kvtest::testDsn();
        ASSERT_FALSE(dsn.isEmpty());
        // Kept for TearDown, because the variable belongs to the whole process and later tests
        // read it too.
        previousIni_ = qgetenv("ODBCINI");
        const QString path = dir_.filePath("odbc.ini");
        ASSERT_TRUE(QFile::copy(kvtest::testOdbcIni(), path));
        // The settings of the working data source are copied under the new name, so korvelan_test
        // really connects while the other added entries serve the list and the failures.
        const QString body = kvtest::odbcIniSection(path, dsn);
        ASSERT_FALSE(body.isEmpty());
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        // Each added source has its own part. Wells lacks the product word at the start and must
        // not be listed. The NOFOLDER entry points into a folder that does not exist, FOLDER names
        // a folder where a file is needed, and BROKEN has no driver line. The line break at the
        // front keeps the first heading off the last line of the copied file.
        QTextStream(&ini) << "\n[korvelan_test]\n"
                          << body << "\n[KorvelanWells]\nDriver=Microsoft Access Driver (*.mdb)\n"
                          << "\n[KORVELAN_ORA]\nDriver=Oracle in OraClient11g_home1\n"
                          << "\n[Wells]\nDriver=SQLite3\nDatabase=/nonexistent/wells.db\n"
                          << "\n[KORVELAN_NOFOLDER]\nDriver=SQLite3\nDatabase=/nonexistent/k.db\n"
                          << "\n[KORVELAN_FOLDER]\nDriver=SQLite3\nDatabase=" << dir_.path() << "\n"
                          << "\n[KORVELAN_BROKEN]\nDatabase=/tmp/k.db\n";
        // Closed before ODBCINI names the file, so that the driver manager finds the complete text
        // and not a part still held in the buffer.
        ini.close();
        qputenv("ODBCINI", path.toLocal8Bit());
        profilePath_ = dir_.filePath("KORVELAN32.INI");
        kv::setProfilePath(profilePath_);
        previousRoutine_ = InstallAppMessageBox();
        // The list shows a source as its name followed by the driver in parentheses; the tests
        // look the entry up by this exact text.
        testEntry_ = "korvelan_test (" +
                     QString(kvtest::usingPostgres() ? "PostgreSQL Unicode" : "SQLite3") + ")";
    }
    // The message routine, the profile path and ODBCINI outlive the fixture, while the folder they
    // point into does not.
    void TearDown() override {
        kv::setAppMessageRoutine(previousRoutine_);
        kv::setProfilePath(QString());
        qputenv("ODBCINI", previousIni_);
    }

    // Gives the entries in the order of the list, so a comparison with it checks the sorting as
    // well.
    QStringList listed(Dlg& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.count(Dlg::IDC_DATABASES); ++i)
            out << dlg.stringAt(Dlg::IDC_DATABASES, i);
        return out;
    }
    // Chooses the entry and types the login for the test database.
    void typeTestLogin(Dlg& dlg) {
        dlg.setCurSel(Dlg::IDC_DATABASES, dlg.findStringExact(Dlg::IDC_DATABASES, -1, testEntry_));
        // For PostgreSQL the login comes from the environment. For SQLite the user ID stays as the
        // dialog set it, so a test that needs a certain one must set it after this call.
        if (kvtest::usingPostgres()) {
            dlg.setItemText(Dlg::IDC_USER_ID, qEnvironmentVariable("KV_PG_USER"));
            dlg.setItemText(Dlg::IDC_PASSWORD, qEnvironmentVariable("KV_PG_PASSWORD"));
        } else {
            dlg.setItemText(Dlg::IDC_PASSWORD, ""); // the embedded database has none
        }
    }

    // The folder goes away with the fixture, so both the copied odbc.ini and the settings file
    // last for one test.
    QTemporaryDir dir_;
    QString profilePath_;
    QString testEntry_;
    // Collects status texts and message boxes, so that a test can read them and no box waits for a
    // user.
    kvtest::ScopedUi ui_;

private:
    QByteArray previousIni_;
    kv::AppMessageRoutine previousRoutine_;
};

TEST_F(ConnectDatabase, ListsOnlyTheProgramsDataSourcesAndSelectsTheLastOne) {
    {
        Dlg dlg;
        dlg.show();
        const QStringList entries = listed(dlg);
        // The order takes no account of case: korvelan_test stands between KORVELAN_ORA and
        // KorvelanWells. An entry without a driver keeps its empty parentheses.
        EXPECT_EQ(entries, (QStringList{"KORVELAN_BROKEN ()", "KORVELAN_FOLDER (SQLite3)",
                                        "KORVELAN_NOFOLDER (SQLite3)",
                                        "KORVELAN_ORA (Oracle in OraClient11g_home1)", testEntry_,
                                        "KorvelanWells (Microsoft Access Driver (*.mdb))"}))
            << entries.join(" | ").toStdString();
        // No last name: the first entry.
        EXPECT_EQ(dlg.curSel(Dlg::IDC_DATABASES), 0);
        EXPECT_EQ(dlg.itemText(Dlg::IDC_USER_ID), "korvelan");
        EXPECT_FALSE(dlg.isItemShown(Dlg::IDC_BACKUP));
        EXPECT_FALSE(dlg.isItemShown(Dlg::IDC_CHANGE_PASSWORD));
        // The box ends a margin below its buttons: no empty band.
        EXPECT_LT(dlg.height() - dlg.item(kv::IdCancel)->geometry().bottom(), 20);
        // The box has a state even while it is hidden: ticked without a setting, and unticked
        // below once the profile says "n".
        EXPECT_EQ(dlg.checkState(Dlg::IDC_BACKUP), 1);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.item(Dlg::IDC_USER_ID))->maxLength(), 20);
        EXPECT_TRUE(qobject_cast<QLineEdit*>(dlg.item(Dlg::IDC_PASSWORD))->echoMode() !=
                    QLineEdit::Normal);
    }
    // The stored name is shorter than the entry and in another case, and still has to select it:
    // "korvelanw" finds the KorvelanWells entry.
    kv::profile().writeString("General", "Database Name", "korvelanw");
    kv::profile().writeString("General", "Backup Database", "n");
    {
        Dlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.itemText(Dlg::IDC_DATABASES),
                  "KorvelanWells (Microsoft Access Driver (*.mdb))");
        EXPECT_EQ(dlg.checkState(Dlg::IDC_BACKUP), 0);
    }
    // A source that has since been removed matches nothing, and the selection falls back to the
    // first entry.
    kv::profile().writeString("General", "Database Name", "KORVELAN_GONE (SQLite3)");
    {
        Dlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.curSel(Dlg::IDC_DATABASES), 0);
    }
}

TEST_F(ConnectDatabase, MessagesGoToTheStatusBarAndTheDialogStaysOpen) {
    struct Case {
        const char* entry;
        const char* user;
        const char* password;
        const char* message;
    };
    const char* missing = "DB: User ID or password missing.";
    const char* failed = "DB: Invalid user ID or password or system error. Please try again.";
    // The first two cases leave out the password or the user ID and must be stopped before a
    // connection is tried. The others have all that their kind needs and fail in the attempt
    // itself.
    const Case cases[] = {
        {"KorvelanWells (Microsoft Access Driver (*.mdb))", "korvelan", "", missing},
        {"KorvelanWells (Microsoft Access Driver (*.mdb))", "", "secret", missing},
        {"KorvelanWells (Microsoft Access Driver (*.mdb))", "korvelan", "secret", failed},
        {"KORVELAN_ORA (Oracle in OraClient11g_home1)", "korvelan", "secret", failed},
        // The embedded kind needs no password: what went wrong is the driver's to say.
        {"KORVELAN_NOFOLDER (SQLite3)", "korvelan", "", failed},
        {"KORVELAN_FOLDER (SQLite3)", "korvelan", "", failed},
        {"KORVELAN_BROKEN ()", "korvelan", "", failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.user + " / " + c.password);
        Dlg dlg;
        dlg.show();
        dlg.setCurSel(Dlg::IDC_DATABASES, dlg.findStringExact(Dlg::IDC_DATABASES, -1, c.entry));
        dlg.setItemText(Dlg::IDC_USER_ID, c.user);
        dlg.setItemText(Dlg::IDC_PASSWORD, c.password);
        // Drops what showing and filling the dialog may have recorded, so the count below is that
        // of the click alone.
        ui_->statusTexts.clear();
        EXPECT_TRUE(dlg.clickButton(Dlg::IDC_CONNECT));
        // An assertion that ends the test, because front() on an empty list is undefined.
        ASSERT_EQ(ui_->statusTexts.size(), 1u);
        const QString& shown = ui_->statusTexts.front();
        // This compares pointers, not text. It works because the cases take their message from the
        // two variables above; a literal written into a case would not be sure to match.
        if (c.message == failed) {
            // The string table's text, then the driver's own message and its state.
            EXPECT_TRUE(shown.startsWith(QString(failed) + " ")) << shown.toStdString();
            // The state is five capital letters or digits in parentheses at the very end, with a
            // closing bracket allowed after it.
            EXPECT_TRUE(shown.contains(QRegularExpression(R"(\(SQLSTATE [0-9A-Z]{5}\)\]?$)"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains("secret"));
        } else {
            EXPECT_EQ(shown, c.message);
        }
        EXPECT_TRUE(ui_->boxes.empty());
        EXPECT_FALSE(dlg.isEnded());
        EXPECT_EQ(dlg.GetConnection(), nullptr);
    }
    // A failed attempt must not be remembered as the last database, or the next start would offer
    // it first.
    EXPECT_FALSE(kv::profile().readString("General", "Database Name", "").contains("Wells"));
}

// A connection whose driver prompt the user cancelled.
class CancelledDlg : public Dlg {
    struct CancelledDb : CDynaDatabase {
        // Returning false means that the user gave up, while a real failure is thrown. The dialog
        // has to keep the two apart.
        bool Open(const QString&, const QString&, const QString&, bool) override { return false; }
    };
    // The dialog gets its database object from this function, so replacing it is enough to play an
    // outcome without a driver.
    std::unique_ptr<CDynaDatabase> CreateDatabase() override {
        return std::make_unique<CancelledDb>();
    }
};

// A password the server refuses is said in the dialog, which stays open
// with the password field emptied for the next try.
class RefusedPasswordDlg : public Dlg {
    struct RefusingDb : CDynaDatabase {
        bool Open(const QString&, const QString&, const QString&, bool) override {
            // State 08001 covers failed connections in general, so what marks this one as a
            // refused password is the wording of the text.
            throw kv::DbError("[unixODBC]connection to server at \"localhost\" (127.0.0.1), port 5432 failed: "
                              "FATAL:  password authentication failed for user \"anna\"",
                              "08001");
        }
    };
    std::unique_ptr<CDynaDatabase> CreateDatabase() override { return std::make_unique<RefusingDb>(); }
};

TEST_F(ConnectDatabase, ARefusedPasswordIsSaidInTheDialogWhichStaysOpen) {
    RefusedPasswordDlg dlg;
    dlg.show();
    dlg.setCurSel(Dlg::IDC_DATABASES, dlg.findStringExact(Dlg::IDC_DATABASES, -1, testEntry_));
    dlg.setItemText(Dlg::IDC_USER_ID, "anna");
    dlg.setItemText(Dlg::IDC_PASSWORD, "wrong");
    ui_->statusTexts.clear();
    dlg.clickButton(Dlg::IDC_CONNECT);
    // Unlike other failures, this one must come as one message box with nothing in the status bar.
    // The box names the source without its driver, and the user ID stays, so that just the
    // password has to be typed again.
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].text, "The data source korvelan_test did not accept the password of the user ID anna. "
                                  "Type the password again.");
    EXPECT_TRUE(ui_->boxes[0].style & kv::mb::IconError);
    EXPECT_TRUE(ui_->statusTexts.empty());
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(dlg.itemText(Dlg::IDC_PASSWORD), "");
    EXPECT_EQ(dlg.itemText(Dlg::IDC_USER_ID), "anna");
}

// The user ID of the last connection comes back at the next start; one whose
// password was refused does not, and no password is kept.
TEST_F(ConnectDatabase, TheLastUserIdIsOfferedAtTheNextStart) {
    // PostgreSQL needs a real user here. SQLite accepts any name, so a made-up one serves to show
    // that it is kept.
    const QString user = kvtest::usingPostgres() ? qEnvironmentVariable("KV_PG_USER") : QStringLiteral("anna");
    {
        Dlg dlg;
        dlg.show();
        typeTestLogin(dlg);
        // Set after typeTestLogin, which leaves the user ID alone for SQLite.
        dlg.setItemText(Dlg::IDC_USER_ID, user);
        dlg.clickButton(Dlg::IDC_CONNECT);
        ASSERT_EQ(dlg.dialogResult(), Dlg::kConnected);
        dlg.TakeConnection()->Close();
    }
    {
        // No entry is chosen here: the dialog has to come up on the source of the connection just
        // made. The refused "ben" must not replace the user remembered from it.
        RefusedPasswordDlg dlg;
        dlg.show();
        dlg.setItemText(Dlg::IDC_USER_ID, "ben");
        dlg.setItemText(Dlg::IDC_PASSWORD, "wrong");
        dlg.clickButton(Dlg::IDC_CONNECT);
        EXPECT_FALSE(dlg.isEnded());
    }
    Dlg next;
    next.show();
    EXPECT_EQ(next.itemText(Dlg::IDC_USER_ID), user);
    EXPECT_EQ(next.itemText(Dlg::IDC_PASSWORD), "");
    // The settings file is read as raw text, so a password would be noticed under whatever key it
    // was written.
    QFile profile(profilePath_);
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QByteArray text = profile.readAll();
    EXPECT_TRUE(text.contains(("Last User ID=" + user).toUtf8())) << text.toStdString();
    EXPECT_FALSE(text.contains("wrong"));
    if (kvtest::usingPostgres())
        EXPECT_FALSE(text.contains(qEnvironmentVariable("KV_PG_PASSWORD").toUtf8()));
}

TEST_F(ConnectDatabase, CancelledDriverPromptShowsItsMessage) {
    CancelledDlg dlg;
    dlg.show();
    // The login has to be complete, or the dialog would stop at the missing password before it
    // asks the database object to open.
    typeTestLogin(dlg);
    dlg.clickButton(Dlg::IDC_CONNECT);
    EXPECT_EQ(ui_->statusTexts, std::vector<QString>{"DB: Operation cancelled by user."});
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(dlg.GetConnection(), nullptr);
}

TEST_F(ConnectDatabase, ConnectsToTheTestDataSourceAndHandsTheConnectionOver) {
    // Starts as "y", so that the "n" read back at the end shows that the dialog wrote its own
    // unticked box.
    kv::profile().writeString("General", "Quick Dictionary Load", "y");
    Dlg dlg;
    dlg.m_bShowQuickLoad = true; // still unticked at the start
    // doModal would wait for a user. This driver types the login and clicks in the user's place.
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog&) {
        typeTestLogin(dlg);
        dlg.clickButton(Dlg::IDC_CONNECT);
    });
    const int result = dlg.doModal();
    // Put back before the first assertion, because an assertion that fails would leave the test
    // with a driver that refers to its local dialog.
    kv::setModalDriver(previous);
    ASSERT_EQ(result, Dlg::kConnected)
        << (ui_->statusTexts.empty() ? "" : ui_->statusTexts[0].toStdString());
    EXPECT_TRUE(ui_->statusTexts.empty());

    // Ownership passes from the dialog to the test, which closes the connection itself at the end.
    std::unique_ptr<CDynaDatabase> db = dlg.TakeConnection();
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->IsOpen());
    EXPECT_EQ(db->dataSourceName(), "korvelan_test");
    EXPECT_EQ(db->loginTimeout(), 30);
    EXPECT_TRUE(db->m_useDynaset);
    EXPECT_EQ(dlg.m_strDataSourceName, "korvelan_test");
    // Both test engines count as this dialect: the names SQLite3 and PostgreSQL Unicode belong to
    // no other one.
    EXPECT_EQ(dlg.m_strDialect, "MICROSOFT JET");
    EXPECT_EQ(db->selectTexts("SELECT 1 + 1").at(0).at(0).toDouble(), 2);

    EXPECT_EQ(kv::profile().readString("General", "Database Name", ""), testEntry_);
    EXPECT_EQ(kv::profile().readString("General", "Quick Dictionary Load", ""), "n");
    // The password is written nowhere.
    if (!dlg.m_strPassword.isEmpty()) {
        // An empty password is passed over because the empty string is found in any text, and the
        // check would fail without cause.
        QFile profile(profilePath_);
        ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
        EXPECT_FALSE(profile.readAll().contains(dlg.m_strPassword.toUtf8()));
    }
    db->Close();
}

TEST_F(ConnectDatabase, DynasetSettingFollowsTheProfile) {
    // Has to be written before the click, since the setting is taken over when the connection is
    // made.
    kv::profile().writeString("General", "Dynaset", "n");
    Dlg dlg;
    dlg.show();
    typeTestLogin(dlg);
    dlg.clickButton(Dlg::IDC_CONNECT);
    ASSERT_EQ(dlg.dialogResult(), Dlg::kConnected);
    // GetConnection just lends the pointer; the dialog goes on owning the connection, unlike with
    // TakeConnection above.
    EXPECT_FALSE(dlg.GetConnection()->m_useDynaset);
}

} // namespace
