// The door beneath every reader: a table recordset of a connection opened by
// a login reads only the rows of the wells the access list grants it, and of
// the three system wells; a connection without a login reads every row.
#include "common/well_read_door.h"
#include "sample_sets.h"
#include "support/test_database.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct WellReadDoor : ::testing::Test {
    kvtest::TestDatabase tdb;
    void SetUp() override {
        CSampleSet set(&tdb.db());
        tdb.createTable(set);
        tdb->execute("CREATE TABLE KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID VARCHAR(30), AC_OBJECT_ID VARCHAR(64), "
                     "AC_PERMISSION VARCHAR(10))");
        tdb->execute("INSERT INTO KV_TEST_SAMPLE (UWI, DEPTH, REMARKS) VALUES ('MINE', 1, 'a'), ('OTHER', 2, 'b'), "
                     "('SYSTEM (M)', 3, 'c'), ('SYSTEM (North)', 4, 'd'), ('O''NEIL', 5, 'e')");
        Grant("GEO", "MINE");
        Grant("ANN", "OTHER");
    }
    void TearDown() override { kv::SetReadLogin(&tdb.db(), QString()); }
    void Grant(const QString& who, const QString& uwi) {
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID, AC_PERMISSION) VALUES (?, ?, 'ALL')",
                     {who, uwi});
    }
    // The wells the recordset reads, in depth order.
    QStringList Read(const QString& filter = {}, CDynaRecordset::OpenType type = CDynaRecordset::snapshot) {
        CSampleSet set(&tdb.db());
        set.m_filter = filter;
        set.m_sort = "DEPTH";
        set.Open(type);
        QStringList wells;
        for (; !set.IsEOF(); set.MoveNext())
            wells << set.m_UWI;
        return wells;
    }
};

TEST_F(WellReadDoor, ALoginReadsItsGrantedAndTheSystemWellsOnly) {
    struct Case {
        const char* login;
        QString filter;
        QStringList wells;
    };
    const QStringList every{"MINE", "OTHER", "SYSTEM (M)", "SYSTEM (North)", "O'NEIL"};
    const Case cases[] = {
        {"", "", every},
        {"geo", "", {"MINE", "SYSTEM (M)"}},
        // A filter with OR stays within the door.
        {"GEO", "UWI = 'OTHER' OR DEPTH > 0", {"MINE", "SYSTEM (M)"}},
        {"GEO", "UWI = 'OTHER'", {}},
        {"GEO", "UWI = 'MINE' AND DEPTH > 0", {"MINE"}},
        {"GEO", "UWI = 'MINE' OR UWI = 'OTHER'", {"MINE"}},
        {"GEO", "NOT UWI = 'MINE'", {"SYSTEM (M)"}},
        {"GEO", "REMARKS = ' OR ' AND UWI = 'OTHER'", {}},
        {"GEO", "DEPTH IN (SELECT DEPTH FROM KV_TEST_SAMPLE WHERE UWI = 'MINE') OR DEPTH = 2", {"MINE"}},
        {"ANN", "", {"OTHER", "SYSTEM (M)"}},
        {"NOBODY", "", {"SYSTEM (M)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " / " + c.filter.toStdString());
        kv::SetReadLogin(&tdb.db(), c.login);
        EXPECT_EQ(Read(c.filter), c.wells);
        EXPECT_EQ(Read(c.filter, CDynaRecordset::forwardOnly), c.wells);
        const QStringList readable = Read();
        for (const QString& uwi : every)
            EXPECT_EQ(kv::MayReadWell(&tdb.db(), uwi), readable.contains(uwi)) << uwi.toStdString();
    }
}

TEST_F(WellReadDoor, ARevokeOrAGrantShowsAtTheNextUserAction) {
    kv::SetReadLogin(&tdb.db(), "GEO");
    EXPECT_EQ(Read(), QStringList({"MINE", "SYSTEM (M)"}));
    tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = 'GEO'");
    EXPECT_EQ(Read(), QStringList({"SYSTEM (M)"}));
    // A grant made by another login of this program, on its own connection.
    {
        auto other = tdb.openSecondConnection();
        other->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('GEO', 'O''NEIL')");
    }
    EXPECT_EQ(Read(), QStringList({"SYSTEM (M)", "O'NEIL"}));
    // A revoke by another program: within what the program does now the rule
    // holds; once it has waited for the user, the next action reads it afresh.
    {
        kv::DbConnection elsewhere;
        if (tdb.isPostgres()) {
            elsewhere.open(kvtest::testDsn(), qEnvironmentVariable("KV_PG_USER"), qEnvironmentVariable("KV_PG_PASSWORD"));
            elsewhere.execute(QStringLiteral("SET search_path TO %1, public").arg(tdb.schema()));
        } else {
            elsewhere.open(QStringLiteral("KVTEST"), QString(), QString());
        }
        elsewhere.execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'O''NEIL'");
    }
    EXPECT_EQ(Read(), QStringList({"SYSTEM (M)", "O'NEIL"}));
    QEventLoop wait;
    QTimer::singleShot(1, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(Read(), QStringList({"SYSTEM (M)"}));
    // Every well to every login.
    Grant("PUBLIC", "PUBLIC");
    EXPECT_EQ(Read().size(), 5);
}

TEST_F(WellReadDoor, TheSchemaOwnerReadsEveryWell) {
    kv::SetReadLogin(&tdb.db(), kv::SchemaOwnerName(&tdb.db()).toLower());
    EXPECT_EQ(Read().size(), 5);
    EXPECT_TRUE(kv::MayReadWell(&tdb.db(), "OTHER"));
}

} // namespace
