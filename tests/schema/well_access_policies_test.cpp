// On PostgreSQL the server holds the access list: a login connected with
// plain SQL, not through the program, reads and changes in every table of a
// well (from the registry) only the rows of the wells granted to it or to
// PUBLIC. SQLite stays advisory.
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_access_policies.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include "platform/db_error.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using kvtest::TestRole;

QDir NoSeeds() { return QDir(QStringLiteral("/nonexistent")); }

class WellAccessPolicies : public ::testing::Test {
protected:
    kvtest::TestDatabase tdb;

    void SetUp() override {
        // The tables as korvelan-setup makes them (not a parked schema: the
        // foreign keys are dropped below, so that one row of each table can
        // stand alone).
        CreateMissingTables(tdb.db(), NoSeeds());
        if (!tdb.isPostgres())
            return;
        InstallWellAccessPolicies(tdb.db());
        for (const QStringList& fk : tdb->selectTexts(
                 "SELECT quote_ident(c.conrelid::regclass::text), quote_ident(c.conname) FROM pg_constraint c "
                 "JOIN pg_namespace n ON n.oid = c.connamespace WHERE c.contype = 'f' AND n.nspname = current_schema()"))
            tdb->execute("ALTER TABLE " + fk.value(0) + " DROP CONSTRAINT " + fk.value(1));
        for (const auto& [uwi, log] : {std::pair{"WA", "LA"}, std::pair{"WB", "LB"}}) {
            tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES (?, ?)", {uwi, uwi});
            tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES (?, ?)", {log, uwi});
        }
    }

    // The columns of a table as the server has them: name, type, whether a value is needed.
    struct Column {
        QString name, type;
        bool needed;
    };
    std::map<QString, std::vector<Column>> columns_;
    const std::vector<Column>& Columns(CDynaDatabase& db, const QString& table) {
        if (auto it = columns_.find(table); it != columns_.end())
            return it->second;
        std::vector<Column>& out = columns_[table];
        for (const QStringList& r : db.selectTexts(
                 "SELECT column_name, udt_name, CASE WHEN is_nullable = 'NO' AND column_default IS NULL THEN 1 ELSE 0 "
                 "END FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ? "
                 "ORDER BY ordinal_position",
                 {table.toLower()}))
            out.push_back({r.value(0), r.value(1), r.value(2) == "1"});
        return out;
    }

    // One row of `t` for the well (or log) `key`, every needed column filled
    // with values of its own.
    int serial_ = 0;
    void InsertRow(CDynaDatabase& db, const WellAccessTable& t, const QString& key, const QString& uwi, int) {
        const int n = ++serial_;
        QStringList names, marks;
        QVariantList values;
        for (const Column& c : Columns(tdb.db(), t.table)) {
            QVariant v;
            if (c.name.compare(t.column, Qt::CaseInsensitive) == 0)
                v = key;
            else if (c.name == "uwi" || c.name == "wb_uwi")
                v = uwi;
            else if (!c.needed)
                continue;
            else if (c.type == "citext" || c.type == "text" || c.type == "varchar" || c.type == "bpchar")
                v = QStringLiteral("K%1").arg(n);
            else if (c.type.startsWith("int") || c.type.startsWith("float") || c.type == "numeric")
                v = n;
            else if (c.type == "bool")
                v = false;
            else if (c.type == "date" || c.type.startsWith("timestamp"))
                v = QDate(2026, 1, 1).addDays(n).toString(Qt::ISODate);
            else if (c.type == "bytea")
                v = QByteArray("x");
            else
                FAIL() << t.table.toStdString() << "." << c.name.toStdString() << ": no value for " << c.type.toStdString();
            names << c.name;
            marks << "?";
            values << v;
        }
        db.execute("INSERT INTO " + t.table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    }

    static QString Key(const WellAccessTable& t, const char* well) {
        return t.byLog ? QString(well).replace('W', 'L') : QString(well);
    }
    // Rows a statement of the login reads, changes or deletes.
    static long long Count(CDynaDatabase& db, const WellAccessTable& t, const QString& key) {
        return db.selectTexts("SELECT COUNT(*) FROM " + t.table + " WHERE " + t.column + " = ?", {key})
            .at(0)
            .value(0)
            .toLongLong();
    }
    static long long Touch(CDynaDatabase& db, const WellAccessTable& t, const QString& key) {
        return db.execute("UPDATE " + t.table + " SET " + t.column + " = " + t.column + " WHERE " + t.column + " = ?",
                          {key});
    }
    static long long Remove(CDynaDatabase& db, const WellAccessTable& t, const QString& key) {
        return db.execute("DELETE FROM " + t.table + " WHERE " + t.column + " = ?", {key});
    }
    bool InsertRefused(CDynaDatabase& db, const WellAccessTable& t, const QString& key, const QString& uwi, int n) {
        try {
            InsertRow(db, t, key, uwi, n);
            return false;
        } catch (const kv::DbError&) {
            return true;
        }
    }
    std::vector<WellAccessTable> Present() {
        std::vector<WellAccessTable> out;
        const QStringList present = tdb->tableNames();
        for (const WellAccessTable& t : WellAccessTables())
            if (present.contains(t.table, Qt::CaseInsensitive))
                out.push_back(t);
        return out;
    }
};

TEST_F(WellAccessPolicies, EveryTableOfAWellKeepsAnotherWellsRowsFromALoginOnPlainSql) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite knows no logins: the access list is the program's alone there";
    std::vector<WellAccessTable> tables = Present();
    ASSERT_GT(tables.size(), 50u);
    // The wells' and logs' own rows last: the rows of the others name them.
    const QString wells = "KV_WELL", logs = RegisteredLogTables().logTable;
    auto is = [](const WellAccessTable& t, const QString& name) { return t.table.compare(name, Qt::CaseInsensitive) == 0; };
    std::stable_partition(tables.begin(), tables.end(),
                          [&](const WellAccessTable& t) { return !is(t, wells) && !is(t, logs); });
    for (const WellAccessTable& t : tables)
        if (!is(t, wells) && !is(t, logs))
            for (const char* w : {"WA", "WB"})
                InsertRow(tdb.db(), t, Key(t, w), w, 1);
    TestRole geo(tdb, "acl", TestRole::Kind::Member);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'WA')", {geo.grantee()});
    CDynaDatabase& db = geo.db();
    for (const WellAccessTable& t : tables) {
        SCOPED_TRACE(t.table.toStdString());
        // The well's own row is its key: a second one is refused whoever asks.
        const bool keyed = is(t, wells);
        const QString a = Key(t, "WA"), b = Key(t, "WB");
        // A log's row and layout are read by every login (its log opens
        // empty with a note); they are changed only as the well allows.
        EXPECT_EQ(Count(db, t, b), t.layout ? 1 : 0);
        EXPECT_EQ(Touch(db, t, b), 0);
        EXPECT_EQ(Remove(db, t, b), 0);
        if (!keyed)
            EXPECT_TRUE(InsertRefused(db, t, b, "WB", 2));
        EXPECT_EQ(Count(tdb.db(), t, b), 1) << "the owner's row of the other well is as it was";
        EXPECT_EQ(Count(db, t, a), 1);
        EXPECT_EQ(Touch(db, t, a), 1);
        if (!keyed) {
            EXPECT_FALSE(InsertRefused(db, t, a, "WA", 2));
            EXPECT_EQ(Remove(db, t, a), 2);
        }
    }

    // PUBLIC's entry opens the well to every login; taken back, the next statement is refused.
    std::map<QString, long long> rowsOfB;
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'WB')");
    for (const WellAccessTable& t : tables) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_EQ(Count(db, t, Key(t, "WB")), 1);
        if (!is(t, wells))
            EXPECT_FALSE(InsertRefused(db, t, Key(t, "WB"), "WB", 3));
        rowsOfB[t.table] = is(t, wells) ? 1 : 2;
    }
    tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = 'PUBLIC'");
    for (const WellAccessTable& t : tables) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_EQ(Count(db, t, Key(t, "WB")), t.layout ? rowsOfB[t.table] : 0);
        EXPECT_EQ(Touch(db, t, Key(t, "WB")), 0);
        if (!is(t, wells))
            EXPECT_TRUE(InsertRefused(db, t, Key(t, "WB"), "WB", 4));
    }
    // PUBLIC for PUBLIC: every well.
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    for (const WellAccessTable& t : tables)
        EXPECT_EQ(Count(db, t, Key(t, "WB")), rowsOfB[t.table]) << t.table.toStdString();
    // The schema owner, and a member of its role, read and change every
    // well's rows, granted to nobody.
    tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST");
    TestRole boss(tdb, "aclboss", TestRole::Kind::Member);
    tdb->execute("GRANT " + qEnvironmentVariable("KV_PG_USER") + " TO " + boss.user());
    for (const WellAccessTable& t : tables) {
        EXPECT_EQ(Count(db, t, Key(t, "WB")), t.layout ? rowsOfB[t.table] : 0) << t.table.toStdString();
        EXPECT_EQ(Touch(db, t, Key(t, "WB")), 0) << t.table.toStdString();
        EXPECT_EQ(Touch(tdb.db(), t, Key(t, "WB")), rowsOfB[t.table]) << t.table.toStdString();
        EXPECT_EQ(Touch(boss.db(), t, Key(t, "WB")), rowsOfB[t.table]) << t.table.toStdString();
    }
}

TEST_F(WellAccessPolicies, EveryTableTheDatabaseKeysByAWellOrALogIsCovered) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite knows no logins";
    // From the server's own catalogue: a table with a column naming a well or
    // a log has row-level security on.
    const auto rows = tdb->selectTexts(
        "SELECT DISTINCT c.table_name, CASE WHEN k.relrowsecurity THEN 1 ELSE 0 END FROM information_schema.columns c "
        "JOIN pg_class k ON k.oid = to_regclass(c.table_name) WHERE c.table_schema = current_schema() AND "
        "c.column_name IN ('uwi', 'wb_uwi', 'prj_id', 'log_id', 'primary_uwi') ORDER BY 1");
    ASSERT_GT(rows.size(), 50u);
    for (const QStringList& r : rows)
        EXPECT_EQ(r.value(1), "1") << r.value(0).toStdString();
    // Set up again it says so, and changes nothing.
    EXPECT_FALSE(InstallWellAccessPolicies(tdb.db()));
}

TEST_F(WellAccessPolicies, ALoginMakesAWellAndItsLogInOneTransactionAndThenWaitsForTheGrant) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite knows no logins";
    TestRole geo(tdb, "maker", TestRole::Kind::Member);
    CDynaDatabase& db = geo.db();
    db.beginTransaction();
    db.execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('WN', 'New')");
    db.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('LN', 'WN')");
    db.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID) VALUES ('LN', 'C1')");
    db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('WN', 'LN', 1, 2)");
    db.commit();
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'LN'").at(0).value(0), "1");
    // Made, it is the owner's to grant: not the maker's to read or change.
    EXPECT_TRUE(db.selectTexts("SELECT UWI FROM KV_LITH_INTERVAL WHERE UWI = 'WN'").empty());
    EXPECT_EQ(db.execute("UPDATE KV_WELL SET WELL_NAME = 'Mine' WHERE UWI = 'WN'"), 0);
    EXPECT_THROW(db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('WN', 'LN', 2, "
                            "3)"),
                 kv::DbError);
    // A stored well cannot be made again, nor a log put on it.
    EXPECT_THROW(db.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('LX', 'WB')"), kv::DbError);
    // The access list is the owner's, also when the group's rights would let a member write it.
    EXPECT_THROW(db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'WN')",
                            {geo.grantee()}),
                 kv::DbError);
    EXPECT_TRUE(kv::WellStored(db, "WN"));
    EXPECT_FALSE(kv::WellStored(db, "WZ"));
}

TEST_F(WellAccessPolicies, AUwiChangeTakesTheWellsGrantsAlongOrIsRefusedWithTheReason) {
    auto grant = [&](const QString& grantee, const QString& uwi) {
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)", {grantee, uwi});
    };
    auto entries = [&] {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT AC_GRANTEE_ID, AC_OBJECT_ID FROM KV_ACCESS_CONTROL_LIST "
                                                     "ORDER BY 1, 2"))
            out << r.join("@");
        return out;
    };
    if (!tdb.isPostgres())
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('WA', 'WA')");
    grant("ANNA", "WA");
    grant("CARL", "WA");
    grant("CARL", "WA2"); // left from a well of that UWI deleted long ago
    tdb->beginTransaction();
    tdb->execute("UPDATE KV_WELL SET UWI = 'WA2' WHERE UWI = 'WA'");
    MoveUwiRows(tdb.db(), "WA", "WA2");
    tdb->commit();
    EXPECT_EQ(entries(), QStringList({"ANNA@WA2", "CARL@WA2"}));

    if (!tdb.isPostgres())
        return; // one user for the whole file: the list is everyone's to change
    // A login that may not change the list may not strand its entries.
    TestRole geo(tdb, "renamer", TestRole::Kind::Member);
    grant(geo.grantee(), "WB");
    CDynaDatabase& db = geo.db();
    db.beginTransaction();
    db.execute("UPDATE KV_WELL SET UWI = 'WB2' WHERE UWI = 'WB'");
    try {
        MoveUwiRows(db, "WB", "WB2");
        ADD_FAILURE() << "the UWI change went ahead";
    } catch (const kv::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("The UWI was not changed: the access list grants the well WB by its UWI (1 "
                                        "entry), and only the owner of the database schema"))
            << e.text().toStdString();
    }
    db.rollback();
    EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_WELL WHERE UWI LIKE 'WB%'").at(0).value(0), "WB");
}

} // namespace
