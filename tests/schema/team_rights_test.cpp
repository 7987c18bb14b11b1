// A login of a team's shared database whose rights are missing is told which
// right and who gives it, not that tables are missing; the database's own
// refusals of a missing right come in words. On PostgreSQL the login is a role
// of its own: outside the users' group, read-only, or a member.
#include "schema/access_sets.h"
#include "schema/database_setup.h"
#include "schema/well_sets.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include "platform/db_error.h"

#include <gtest/gtest.h>

namespace {

using kvtest::TestRole;

class TeamRights : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;
    void SetUp() override {
        CWellSet well(&tdb.db());
        CAccessCtlListSet acl(&tdb.db());
        tdb.createTable(well);
        tdb.createTable(acl);
    }
    QString schema() { return tdb->selectTexts("SELECT current_schema()").at(0).value(0); }
    static QString owner() { return qEnvironmentVariable("KV_PG_USER").toUpper(); }
};

TEST_F(TeamRights, EachMissingRightIsNamedWithWhoGivesIt) {
    const struct Case {
        TestRole::Kind kind;
        const char* opening; // %1 the user, %2 the schema
        bool readOnly;
        bool ownersList = false; // the README's group: no writes on the access list, the owner's
    } cases[] = {
        {TestRole::Kind::Outside,
         "You (%1) may not use the schema %2, which holds the program's 2 tables: the right USAGE on the schema is "
         "missing",
         false},
        {TestRole::Kind::ReadOnly,
         "You (%1) may read the program's tables but not change 1 of them: the rights INSERT, UPDATE and DELETE are "
         "missing. You can look at logs; what you save is refused.",
         true},
        {TestRole::Kind::Member, "", false},
        {TestRole::Kind::Member, "", false, true},
    };
    for (const Case& c : cases) {
        TestRole role(tdb, "geo", c.kind);
        if (c.ownersList && tdb.isPostgres())
            tdb->execute("REVOKE INSERT, UPDATE, DELETE ON KV_ACCESS_CONTROL_LIST FROM " + role.user());
        bool readOnly = !c.readOnly;
        const QString text = MissingRightsMessage(role.db(), role.user(), &readOnly);
        if (!tdb.isPostgres()) {
            // One user for the whole file: no right can be missing.
            EXPECT_EQ(text, QString());
            EXPECT_FALSE(readOnly);
            continue;
        }
        SCOPED_TRACE(c.opening);
        EXPECT_EQ(readOnly, c.readOnly);
        const QString opening = QString(c.opening).replace("%1", role.grantee()).replace("%2", schema());
        if (opening.isEmpty()) {
            EXPECT_EQ(text, QString());
        } else {
            EXPECT_TRUE(text.startsWith(opening)) << text.toStdString();
            EXPECT_TRUE(text.contains("The owner of the database (" + owner() + ") or an administrator gives the rights"))
                << text.toStdString();
            EXPECT_TRUE(text.contains("korvelan-setup cannot help")) << text.toStdString();
        }
    }
}

TEST_F(TeamRights, TheDatabasesRefusalOfAMissingRightComesInWords) {
    TestRole role(tdb, "reader", TestRole::Kind::ReadOnly);
    try {
        role.db().execute("INSERT INTO KV_WELL (UWI) VALUES ('W9')");
        if (tdb.isPostgres())
            ADD_FAILURE() << "a read-only role stored a well";
    } catch (const kv::DbError& e) {
        ASSERT_TRUE(tdb.isPostgres()) << e.text().toStdString();
        EXPECT_EQ(e.state(), "42501");
        EXPECT_EQ(e.text(), "The database refused: you lack a right on the table kv_well (permission denied). The "
                            "owner of the database or an administrator gives the rights, by making you a member of "
                            "the team's users group (README, \"A shared PostgreSQL database\", step 5).");
    }
}

} // namespace
