/*
 * Drives the dialogs that grant and revoke access to wells, and checks both what they say and
 * which rows they leave in the access list. The fixture stores three wells and an empty list. A
 * test then sets a dialog's database, shows it, picks or types entries and clicks, with the
 * answers to the coming questions queued in ui beforehand. The outcome is read from ui->boxes,
 * which grows in the order shown, and from rows(). Expectations split by engine, because
 * PostgreSQL has logins and owners to check against and SQLite has not.
 */
#include "forms/well_access_dlg.h"
#include "schema/access_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using G = CGrantAccessDlg;
using R = CRevokeAccessDlg;

// The dialogs are locals of the tests and hold a pointer to a database, so the fixture's tdb,
// destroyed after the test body, outlives those opened on it.
class WellAccess : public ::testing::Test {
protected:
    // The names sort in the same order as the UWIs, so the expected lists read W1, W2, W3
    // whichever of the two a list is ordered by.
    void SetUp() override {
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        CAccessCtlListSet acl(&tdb.db());
        tdb.createTable(acl);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('W1', 'Alpha'), ('W2', 'Beta'), "
                     "('W3', 'Gamma')");
    }
    void addRow(const QString& grantee, const QString& uwi) {
        tdb->execute(
            "INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)",
            {grantee, uwi});
    }
    // Gives the access list as "GRANTEE/UWI", sorted by the query, so that a comparison does not
    // depend on the order in which the dialog wrote the pairs.
    QStringList rows() {
        QStringList out;
        for (const auto& r :
             tdb->selectTexts("SELECT AC_GRANTEE_ID, AC_OBJECT_ID FROM KV_ACCESS_CONTROL_LIST "
                              "ORDER BY AC_GRANTEE_ID, AC_OBJECT_ID"))
            out << r.at(0) + "/" + r.at(1);
        return out;
    }
    static QStringList entries(kv::Dialog& d, int id) {
        QStringList out;
        for (int i = 0; i < d.count(id); ++i)
            out << d.stringAt(id, i);
        return out;
    }
    // Adds one entry to the selection of a list that allows several. The text must be the whole
    // entry, such as "Alpha [W1]", since the index found is passed on unchecked.
    static void select(kv::Dialog& d, int id, const QString& text) {
        d.setSel(id, d.findStringExact(id, -1, text), true);
    }
    // The database and the granter have to be set before show(), because the lists are already
    // expected to be filled when it returns. A template serves both dialogs, which share these
    // member names.
    template <class D> void open(D& dlg) {
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strGranter = "kvtest";
        dlg.show();
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST(WellAccessRule, OwnerMemberOrSuperuserOnPostgres) {
    using kv::DbEngine;
    struct Case {
        DbEngine engine;
        QString user, owner;
        bool super, member, allowed;
    };
    // The rows pin one rule at a time: names match whatever their case, a member or a superuser
    // passes without being the owner, an unknown (empty) owner refuses, and SQLite allows the
    // change even with no names at all.
    const Case cases[] = {
        {DbEngine::PostgreSQL, "kvtest", "kvtest", false, false, true},
        {DbEngine::PostgreSQL, "KVTEST", "kvtest", false, false, true},
        {DbEngine::PostgreSQL, "alice", "kvtest", false, false, false},
        {DbEngine::PostgreSQL, "alice", "kvtest", false, true, true},
        {DbEngine::PostgreSQL, "root", "kvtest", true, false, true},
        {DbEngine::PostgreSQL, "alice", "", false, false, false},
        {DbEngine::SQLite, "", "", false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessChangeAllowed(c.engine, c.user, c.owner, c.super, c.member), c.allowed)
            << c.user.toStdString() << " / " << c.owner.toStdString();
    // A name may hold brackets itself: "A [b] c" with U1 becomes "A [b] c [U1]", and reading it
    // back must give U1 and not b.
    EXPECT_EQ(UwiOfWellEntry(WellEntryText("A [b] c", "U1")), "U1");
    EXPECT_EQ(UwiOfWellEntry("Alpha [W1]"), "W1");
}

TEST_F(WellAccess, GrantAddsEveryPairAndFillsTheLists) {
    // A row stored before the dialog opens is what makes BOB one of the grantees offered.
    addRow("BOB", "W3");
    G dlg;
    open(dlg);
    EXPECT_EQ(dlg.itemText(G::IdGranter), "KVTEST");
    EXPECT_EQ(entries(dlg, G::IdWells), QStringList({"Alpha [W1]", "Beta [W2]", "Gamma [W3]"}));
    // The grantees so far, PUBLIC, and on PostgreSQL the server's logins.
    // (Other logins of a shared server may be listed too.)
    const auto offers = [&](QStringList names) {
        if (tdb.isPostgres())
            names << qEnvironmentVariable("KV_PG_USER").toUpper();
        const QStringList shown = entries(dlg, G::IdGrantees);
        for (const QString& n : names)
            EXPECT_TRUE(shown.contains(n)) << n.toStdString() << " in " << shown.join(",").toStdString();
        // Without server logins the offer is known exactly, so the count is compared too: BOB and
        // PUBLIC make 2, and 3 once CAROL has been granted.
        if (!tdb.isPostgres())
            EXPECT_EQ(shown.size(), names.size()) << shown.join(",").toStdString();
    };
    offers({"BOB", "PUBLIC"});

    select(dlg, G::IdWells, "Alpha [W1]");
    select(dlg, G::IdWells, "Beta [W2]");
    // The blanks and the lower case are deliberate: the question and the stored rows must both
    // show CAROL.
    dlg.setItemText(G::IdNewGrantee, "  carol ");
    // One answer is queued for the question itself. Later boxes get what the recorder gives once
    // its answers run out, and that has to let the grant through on PostgreSQL, where a question
    // about the unknown login comes in between.
    ui->answers = {kv::IdYes};
    dlg.clickButton(G::IdGrant);
    // On PostgreSQL CAROL is no login: granted all the same when told to.
    ASSERT_EQ(ui->boxes.size(), tdb.isPostgres() ? 3u : 2u);
    EXPECT_EQ(ui->boxes[0].text, "Do you really want to GRANT CAROL access to the wells Alpha [W1] and Beta [W2]?");
    EXPECT_EQ(ui->boxes[0].caption, "System Verification");
    // The closing message is taken from the back, as its index is 1 on SQLite and 2 on PostgreSQL.
    EXPECT_TRUE(ui->boxes.back().text.startsWith("CAROL may now see the wells Alpha [W1] and Beta [W2]."))
        << ui->boxes.back().text.toStdString();
    // One grantee and two selected wells make two new rows; BOB's earlier row is untouched.
    EXPECT_EQ(rows(), QStringList({"BOB/W3", "CAROL/W1", "CAROL/W2"}));
    offers({"BOB", "CAROL", "PUBLIC"});

    // PUBLIC / PUBLIC opens every well to every user.
    dlg.setItemText(G::IdNewWell, "PUBLIC");
    dlg.setItemText(G::IdNewGrantee, "public");
    dlg.clickButton(G::IdGrant);
    EXPECT_TRUE(rows().contains("PUBLIC/PUBLIC"));
}

// Return in a field is the dialog's action, never the first button of the form ("All").
TEST_F(WellAccess, ReturnInTheNewGranteeGrantsAndSelectsNoWell) {
    G dlg;
    open(dlg);
    dlg.setItemText(G::IdNewGrantee, "ANNA");
    QWidget* edit = dlg.item(G::IdNewGrantee);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // An empty selection shows that "All" was not pressed, and the single box below shows that
    // Grant was: ANNA is typed but no well is chosen, so it stops before asking.
    EXPECT_TRUE(dlg.selectedIndexes(G::IdWells).empty());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Either wells or grantees not specified.");
}

// Three ways a grant ends without a row, tried on one dialog: no well, a UWI with a character that
// is not accepted, and No to the question. The boxes are not cleared in between, so their count
// runs on.
TEST_F(WellAccess, GrantRefusals) {
    G dlg;
    open(dlg);
    dlg.setItemText(G::IdNewGrantee, "BOB");
    dlg.clickButton(G::IdGrant);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Either wells or grantees not specified.");
    EXPECT_EQ(ui->boxes[0].caption, "System Information");

    dlg.setItemText(G::IdNewWell, "W/1");
    dlg.clickButton(G::IdGrant);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_TRUE(ui->boxes[1].text.startsWith("UWI may only contain"));

    // No to the question writes nothing.
    dlg.setItemText(G::IdNewWell, "W1");
    ui->answers = {kv::IdNo};
    dlg.clickButton(G::IdGrant);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(WellAccess, RefusedRowIsSkippedAndTheOthersCommitted) {
    // The pair granted already is refused by the key; the others are kept.
    tdb->execute("CREATE UNIQUE INDEX KV_TEST_ACL_KEY ON KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, "
                 "AC_OBJECT_ID)");
    // With BOB/W2 stored first, the refused pair is the middle one of the three granted below. W3
    // therefore shows that the work goes on after a refusal; in PostgreSQL a failed statement
    // blocks the rest of its transaction until a rollback, at least to a savepoint.
    addRow("BOB", "W2");
    G dlg;
    open(dlg);
    select(dlg, G::IdWells, "Alpha [W1]");
    select(dlg, G::IdWells, "Beta [W2]");
    select(dlg, G::IdWells, "Gamma [W3]");
    dlg.setItemText(G::IdNewGrantee, "BOB");
    dlg.clickButton(G::IdGrant);
    EXPECT_EQ(rows(), QStringList({"BOB/W1", "BOB/W2", "BOB/W3"}));
    // rows() alone could also show rows not yet committed on this connection, so the end of the
    // transaction is checked separately.
    EXPECT_FALSE(tdb->inTransaction());
}

// A typed grantee that is no login of the database grants nothing on
// PostgreSQL; the logins are offered. PUBLIC and real logins pass.
TEST_F(WellAccess, ATypedGranteeMustBeALoginOfThePostgresDatabase) {
    G dlg;
    open(dlg);
    select(dlg, G::IdWells, "Alpha [W1]");
    dlg.setItemText(G::IdNewGrantee, "annna_no_such_login");
    // Yes answers the grant and No the question about the unknown login. On SQLite the second box
    // is just the closing message, where No changes nothing.
    ui->answers = {kv::IdYes, kv::IdNo};
    dlg.clickButton(G::IdGrant);
    if (tdb.isPostgres()) {
        ASSERT_EQ(ui->boxes.size(), 2u);
        EXPECT_TRUE(ui->boxes[1].text.startsWith("ANNNA_NO_SUCH_LOGIN is not a login of this database.\n\nThe "
                                                 "logins are: "))
            << ui->boxes[1].text.toStdString();
        EXPECT_TRUE(ui->boxes[1].text.contains(qEnvironmentVariable("KV_PG_USER").toUpper()));
        EXPECT_TRUE(ui->boxes[1].text.endsWith("Grant access to ANNNA_NO_SUCH_LOGIN all the same?"));
        // The first Yes must not have written anything before the login was checked.
        EXPECT_EQ(rows(), QStringList());
    } else {
        EXPECT_EQ(rows(), QStringList({"ANNNA_NO_SUCH_LOGIN/W1"})); // no logins to check against
    }
    // PUBLIC and a real login are granted without a second question.
    for (const QString& grantee : {QString("public"), qEnvironmentVariable("KV_PG_USER")}) {
        // The variable may be unset when the tests run on SQLite; an empty name would only bring
        // up the message about missing grantees.
        if (grantee.isEmpty())
            continue;
        ui->boxes.clear();
        ui->answers = {kv::IdYes};
        select(dlg, G::IdWells, "Alpha [W1]");
        dlg.setItemText(G::IdNewGrantee, grantee);
        dlg.clickButton(G::IdGrant);
        EXPECT_EQ(ui->boxes.size(), 2u) << grantee.toStdString(); // the question and the word that follows
        EXPECT_TRUE(rows().contains(grantee.toUpper() + "/W1")) << grantee.toStdString();
    }
}

TEST_F(WellAccess, RevokeByGranteeAndByWell) {
    addRow("BOB", "W1");
    addRow("BOB", "W2");
    // The apostrophe checks that a grantee's name is handled as data when wells are listed and
    // rows deleted, and GONE is a UWI that no well row carries.
    addRow("O'NEIL", "W2");
    addRow("O'NEIL", "GONE");
    R dlg;
    open(dlg);
    EXPECT_EQ(entries(dlg, R::IdGrantees), QStringList({"BOB", "O'NEIL"}));
    EXPECT_EQ(dlg.count(R::IdGranteeWells), 0);

    // Nothing selected: nothing is revoked, and each button says what is missing.
    dlg.clickButton(R::IdRevokeGranteeView);
    dlg.clickButton(R::IdRevokeWellView);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Pick the grantee first")) << ui->boxes[0].text.toStdString();
    EXPECT_TRUE(ui->boxes[1].text.startsWith("Pick the well first")) << ui->boxes[1].text.toStdString();

    dlg.setCurSel(R::IdGrantees, 1);
    // The change of selection is announced by hand, as a user's click would do it; index 1 is
    // O'NEIL, who sorts after BOB. The grantee's wells are expected in the second list after this.
    dlg.sendCommand(R::IdGrantees, kv::Notify::SelChange);
    // A UWI without a well row shows an empty name.
    EXPECT_EQ(entries(dlg, R::IdGranteeWells), QStringList({" [GONE]", "Beta [W2]"}));
    // A grantee without a well ticked: said, nothing revoked.
    ui->boxes.clear();
    dlg.clickButton(R::IdRevokeGranteeView);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Pick the wells to revoke in the grantee's well list first. Nothing was revoked.");
    EXPECT_EQ(rows(), QStringList({"BOB/W1", "BOB/W2", "O'NEIL/GONE", "O'NEIL/W2"}));
    ui->boxes.clear();
    dlg.clickButton(R::IdWellsAll);
    dlg.clickButton(R::IdRevokeGranteeView);
    ASSERT_EQ(ui->boxes.size(), 2u);
    // The two blanks before [GONE] are right: one ends the word "wells", the other stands between
    // the empty name and the bracket.
    EXPECT_EQ(ui->boxes[0].text, "Do you really want to REVOKE the access of O'NEIL to the wells  [GONE] and Beta [W2]?");
    // Said once it is stored.
    EXPECT_TRUE(ui->boxes[1].text.startsWith("O'NEIL may no longer see the wells  [GONE] and Beta [W2]."))
        << ui->boxes[1].text.toStdString();
    // BOB/W2 stays although O'NEIL/W2 went, so the delete goes by grantee and well together.
    EXPECT_EQ(rows(), QStringList({"BOB/W1", "BOB/W2"}));
    // The grantee without wells has gone from the list.
    EXPECT_EQ(entries(dlg, R::IdGrantees), QStringList({"BOB"}));
    EXPECT_EQ(entries(dlg, R::IdWellGrantees), QStringList({"BOB"}));
    // The well view lists every grantee but no well is picked: the user is told.
    dlg.clickButton(R::IdWellGranteesAll);
    ui->boxes.clear();
    dlg.clickButton(R::IdRevokeWellView);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Pick the well first with \"Well Name ...\".");
    EXPECT_EQ(rows(), QStringList({"BOB/W1", "BOB/W2"}));

    // Sets the well directly, without going through the "Well Name ..." button. The grantees are
    // then narrowed to those of W2, which is BOB alone now that O'NEIL's entry is gone.
    dlg.SetWell("Beta", "W2");
    EXPECT_EQ(dlg.itemText(R::IdUwi), "W2");
    EXPECT_EQ(entries(dlg, R::IdWellGrantees), QStringList({"BOB"}));
    dlg.clickButton(R::IdWellGranteesAll);
    ui->boxes.clear();
    dlg.clickButton(R::IdRevokeWellView);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, "Do you really want to REVOKE the access of BOB to the well Beta [W2]?");
    EXPECT_TRUE(ui->boxes[1].text.startsWith("BOB may no longer see the well Beta [W2]."))
        << ui->boxes[1].text.toStdString();
    EXPECT_EQ(rows(), QStringList({"BOB/W1"}));
    EXPECT_EQ(dlg.count(R::IdWellGrantees), 0);
}

// Whoever may change the access list may grant every well stored, also one
// no entry names yet (made, or brought in from a backup, since): the Grant
// dialog lists each, read when it is shown, and not only the wells the
// list lets the granter read.
TEST_F(WellAccess, TheGrantListHoldsEveryWellItsGranterMayGrant) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite's list is advisory: every login writes it and lists the wells it reads";
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    {
        // A member of the schema owner's role, as the team's granters are.
        const QString owner = tdb->selectTexts("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = "
                                               "to_regclass('kv_access_control_list')")
                                  .at(0)
                                  .at(0);
        // Giving away the owner's role takes rights that the test login may lack on a given
        // server, so a refusal skips the test and does not fail it.
        try {
            tdb->execute("GRANT " + owner + " TO " + anna.user());
        } catch (const kv::DbError& e) {
            GTEST_SKIP() << "the owner's role cannot be given here: " << e.text().toStdString();
        }
    }
    // Anna's one entry tells the two behaviours apart: a list limited to what she may read would
    // show Alpha alone, while the granter's list must show all three wells.
    addRow(anna.grantee(), "W1");
    // Reads the wells through the test's own connection and in the dialog's order, so the
    // comparison covers the order as well as the content.
    const auto every = [&] {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT WELL_NAME, UWI FROM KV_WELL ORDER BY WELL_NAME, UWI"))
            out << WellEntryText(r.value(0), r.value(1));
        return out;
    };
    {
        G dlg;
        dlg.m_pDatabase = &anna.db();
        dlg.m_strGranter = anna.grantee();
        dlg.show();
        EXPECT_EQ(entries(dlg, G::IdWells), every());
    }
    // Stored after the first dialog was filled and named by no access entry, so it appears only if
    // the next dialog reads the wells afresh.
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('TW12', 'Team Well 12')");
    G dlg;
    dlg.m_pDatabase = &anna.db();
    dlg.m_strGranter = anna.grantee();
    dlg.show();
    EXPECT_TRUE(entries(dlg, G::IdWells).contains("Team Well 12 [TW12]")) << entries(dlg, G::IdWells).join(" | ").toStdString();
    EXPECT_EQ(entries(dlg, G::IdWells), every());
    EXPECT_TRUE(ui->boxes.empty());
}

// Hundreds of wells: the question names the first ones and how many more, so
// that it stays on the screen.
TEST_F(WellAccess, GrantOfHundredsOfWellsAsksInAFewLines) {
    // The numbers are padded to three digits so that the names sort as counted, from "Many 000
    // [M000]" to "Many 299 [M299]", after Alpha, Beta and Gamma.
    for (int i = 0; i < 300; ++i)
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES (?, ?)",
                     {QString("M%1").arg(i, 3, 10, QChar('0')), QString("Many %1").arg(i, 3, 10, QChar('0'))});
    G dlg;
    open(dlg);
    for (int i = 0; i < dlg.count(G::IdWells); ++i)
        dlg.setSel(G::IdWells, i, true);
    dlg.setItemText(G::IdNewGrantee, "PUBLIC");
    ui->answers = {kv::IdNo};
    dlg.clickButton(G::IdGrant);
    ASSERT_FALSE(ui->boxes.empty());
    const QString& text = ui->boxes[0].text;
    EXPECT_TRUE(text.startsWith("Do you really want to GRANT PUBLIC access to the wells Alpha [W1], Beta [W2], "))
        << text.toStdString();
    // 303 wells are selected and 12 are named (Alpha, Beta, Gamma and Many 000 to 008), which
    // leaves 291. Written out in full, the made wells would take over 5,000 characters.
    EXPECT_TRUE(text.endsWith(" and 291 more?")) << text.toStdString();
    EXPECT_LT(text.size(), 400);
    EXPECT_TRUE(rows().isEmpty());
}

// A second role that does not own the list may not change it.
TEST_F(WellAccess, NonOwnerIsRefusedOnPostgres) {
    if (!tdb.isPostgres()) {
        // SQLite has no owner to ask for, so the change is allowed and marked as advisory.
        const AccessAuthority a = QueryAccessAuthority(tdb.db());
        EXPECT_TRUE(a.allowed);
        EXPECT_TRUE(a.advisory);
        return;
    }
    const AccessAuthority owner = QueryAccessAuthority(tdb.db());
    EXPECT_TRUE(owner.allowed);
    EXPECT_EQ(owner.owner, owner.user);

    // Roles belong to the whole PostgreSQL server and not to a schema, so the process number keeps
    // test runs going on at the same time apart.
    const QString role = QString("kvt_other_%1").arg(getpid());
    // Base 36 gives digits and lower-case letters, so the password can stand between quotes in the
    // statement below without escaping.
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    try {
        tdb->execute(QString("DROP ROLE IF EXISTS %1").arg(role));
        tdb->execute(QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    } catch (const kv::DbError& e) {
        GTEST_SKIP() << "cannot create a second role here: " << e.text().toStdString();
    }
    const QString schema = tdb->selectTexts("SELECT current_schema()").at(0).at(0);
    // The role goes again whatever the test finds.
    struct DropRole {
        kvtest::TestDatabase& tdb;
        QString role, schema;
        // PostgreSQL refuses to drop a role that still holds rights, hence the two revokes first.
        // Errors are caught here and reported as a test failure, because an exception leaving a
        // destructor would end the program.
        ~DropRole() {
            try {
                tdb->execute(
                    QString("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(schema, role));
                tdb->execute(QString("REVOKE ALL ON SCHEMA %1 FROM %2").arg(schema, role));
                tdb->execute(QString("DROP ROLE %1").arg(role));
            } catch (const kv::DbError& e) {
                ADD_FAILURE() << "dropping the second role: " << e.text().toStdString();
            }
        }
    } dropRole{tdb, role, schema};
    tdb->execute(QString("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role));
    // The role gets the plain rights to insert and delete, so the refusal below comes from the
    // ownership rule and not from a missing table right.
    tdb->execute(
        QString("GRANT SELECT, INSERT, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, role));
    addRow("BOB", "W1");
    {
        CDynaDatabase other;
        other.Open(kvtest::testDsn(), role, password);
        // Table names are written without a schema, so the second connection must look in the
        // test's schema first.
        other.execute(QString("SET search_path TO %1, public").arg(schema));
        const AccessAuthority a = QueryAccessAuthority(other);
        EXPECT_FALSE(a.allowed);
        EXPECT_EQ(a.owner, owner.user);

        R dlg;
        dlg.m_pDatabase = &other;
        dlg.show();
        dlg.SetWell("Alpha", "W1");
        dlg.clickButton(R::IdWellGranteesAll);
        dlg.clickButton(R::IdRevokeWellView);
        // A single box means that the refusal came in place of the question, before anything was
        // asked or deleted.
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_TRUE(ui->boxes[0].text.startsWith("Only the owner of the database schema"));
        other.close();
    }
    // Read through the owner's connection, after the other one is closed.
    EXPECT_EQ(rows(), QStringList({"BOB/W1"}));
}

} // namespace
