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
            else if (c.name == "uwi" || c.name == "wb_uwi" || c.name.endsWith("_uwi"))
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
        // empty with a note); they are changed only as the well allows. The
        // well's own row is its data (location, depths, operator).
        EXPECT_EQ(Count(db, t, b), t.layout && !keyed ? 1 : 0);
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
    // Every table with rules is walked by the plain-SQL tests here: the
    // tables of a well or a log above, the access list by its own test.
    QStringList walked{"kv_access_control_list"};
    for (const WellAccessTable& t : Present())
        walked << t.table.toLower();
    // Every other table of the database names no well or log in any column:
    // the dictionaries, symbols, formats and settings every well shares.
    // Named: KV_COMMENT's REF_ID may name any object, and KV_PRJ_CURVE_SET's
    // run and layer columns a log's curve set; no part of the program writes
    // or reads either table.
    const QStringList namesNothing{"kv_comment", "kv_prj_curve_set"};
    for (const QStringList& r : tdb->selectTexts(
             "SELECT c.relname, CASE WHEN c.relrowsecurity THEN 1 ELSE 0 END, coalesce((SELECT string_agg(a.attname, "
             "',') FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped AND "
             "(a.attname ~ '(^|_)(uwi|well|prj|log)(_|$)' OR a.attname = 'ac_object_id')), '') FROM pg_class c "
             "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND c.relkind "
             "= 'r' ORDER BY 1")) {
        SCOPED_TRACE(r.value(0).toStdString());
        if (r.value(1) == "1")
            EXPECT_TRUE(walked.contains(r.value(0))) << "has rules no test here walks";
        else if (!namesNothing.contains(r.value(0)))
            EXPECT_EQ(r.value(2), "") << "names a well or a log without rules";
    }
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
    // A login that may not change the list may not strand its entries: the
    // program refuses before it writes anything.
    TestRole geo(tdb, "renamer", TestRole::Kind::Member);
    grant(geo.grantee(), "WB");
    CDynaDatabase& db = geo.db();
    db.beginTransaction();
    try {
        MoveUwiRows(db, "WB", "WB2");
        ADD_FAILURE() << "the UWI change went ahead";
    } catch (const kv::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("The UWI of the well WB was not changed: the access list names each well by "
                                        "its UWI, and only the owner of the database schema ("))
            << e.text().toStdString();
    }
    db.rollback();
    EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_WELL WHERE UWI LIKE 'WB%'").at(0).value(0), "WB");
}

// The well's own row and the access list's entries of a well, from plain SQL:
// a login reads them only where the list grants it the well (or PUBLIC does),
// and changes no entry.
TEST_F(WellAccessPolicies, AWellsOwnRowAndItsEntriesInTheListAreReadOnlyAsTheListGrantsTheWell) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite knows no logins";
    TestRole geo(tdb, "lister", TestRole::Kind::Member);
    const QString me = geo.grantee();
    for (const auto& [who, uwi] : {std::pair{me, QString("WA")}, std::pair{QString("OTHER"), QString("WA")},
                                   std::pair{QString("OTHER"), QString("WB")}})
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)", {who, uwi});
    CDynaDatabase& db = geo.db();
    auto texts = [](CDynaDatabase& on, const QString& sql) {
        QStringList out;
        for (const QStringList& r : on.selectTexts(sql))
            out << r.join("@");
        return out;
    };
    const QString wells = "SELECT UWI, WELL_NAME FROM KV_WELL ORDER BY 1";
    const QString entries = "SELECT AC_GRANTEE_ID, AC_OBJECT_ID FROM KV_ACCESS_CONTROL_LIST ORDER BY 2, 1";
    auto ofWell = [&](const QString& sql, const QString& uwi) {
        QStringList out;
        for (const QString& r : texts(tdb.db(), sql))
            if (r.startsWith(uwi + "@") || r.endsWith("@" + uwi))
                out << r;
        return out;
    };
    const QStringList ownersWells = texts(tdb.db(), wells), ownersEntries = texts(tdb.db(), entries);
    // Granted WA only: WA's row and WA's entries (also another grantee's), nothing of WB.
    EXPECT_EQ(texts(db, wells), ofWell(wells, "WA"));
    EXPECT_EQ(texts(db, entries), ofWell(entries, "WA"));
    EXPECT_TRUE(db.selectTexts("SELECT OPERATOR, SURFACE_LOCATION, DRILL_TOTAL_DEPTH FROM KV_WELL WHERE UWI = 'WB'")
                    .empty());
    // No change reaches WB's row or any entry, WA's neither.
    EXPECT_EQ(db.execute("UPDATE KV_WELL SET WELL_NAME = 'mine' WHERE UWI = 'WB'"), 0);
    EXPECT_EQ(db.execute("DELETE FROM KV_WELL WHERE UWI = 'WB'"), 0);
    for (const char* uwi : {"WA", "WB"}) {
        SCOPED_TRACE(uwi);
        EXPECT_EQ(db.execute("UPDATE KV_ACCESS_CONTROL_LIST SET AC_PERMISSION = 'x' WHERE AC_OBJECT_ID = ?", {uwi}), 0);
        EXPECT_EQ(db.execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = ?", {uwi}), 0);
        EXPECT_THROW(db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)",
                                {me, uwi}),
                     kv::DbError);
    }
    // No helper of the server counts another well's entries for it.
    EXPECT_THROW(db.selectTexts("SELECT kv_acl_entries('WB')"), kv::DbError);
    EXPECT_EQ(texts(tdb.db(), wells), ownersWells);
    EXPECT_EQ(texts(tdb.db(), entries), ownersEntries);
    EXPECT_EQ(tdb->selectTexts("SELECT AC_PERMISSION FROM KV_ACCESS_CONTROL_LIST WHERE AC_PERMISSION IS NOT NULL").size(),
              0u);

    // PUBLIC's entry of WB opens its row and its entries to the login; PUBLIC
    // for PUBLIC every well's.
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'WB')");
    EXPECT_EQ(texts(db, wells), texts(tdb.db(), wells));
    EXPECT_EQ(texts(db, entries), texts(tdb.db(), entries));
    tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = 'PUBLIC'");
    EXPECT_EQ(texts(db, wells), ofWell(wells, "WA"));
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    EXPECT_EQ(texts(db, wells), texts(tdb.db(), wells));
    EXPECT_EQ(texts(db, entries), texts(tdb.db(), entries));
    // Still, no entry is its to change.
    EXPECT_EQ(db.execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'WB'"), 0);
}

// A well's UWI from plain SQL: a writer of the well is refused with the
// reason; the schema owner changes it, and every row naming the well, in
// every table of the server, follows in the same statement.
TEST_F(WellAccessPolicies, OnlyTheSchemaOwnerChangesAUwiAndEveryRowNamingTheWellFollows) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite knows no logins";
    for (const WellAccessTable& t : Present())
        if (t.table.compare("KV_WELL", Qt::CaseInsensitive) != 0 &&
            t.table.compare(RegisteredLogTables().logTable, Qt::CaseInsensitive) != 0)
            for (const char* w : {"WA", "WB"})
                InsertRow(tdb.db(), t, Key(t, w), w, 1);
    TestRole geo(tdb, "uwi", TestRole::Kind::Member);
    for (const auto& [who, uwi] : {std::pair{geo.grantee(), QString("WA")}, std::pair{QString("OTHER"), QString("WA")},
                                   std::pair{QString("STALE"), QString("WA9")}})
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, ?)", {who, uwi});
    // Every column of the server that names a well, and its rows per UWI.
    const auto columns = tdb->selectTexts(
        "SELECT c.table_name, c.column_name FROM information_schema.columns c JOIN information_schema.tables t ON "
        "t.table_schema = c.table_schema AND t.table_name = c.table_name WHERE c.table_schema = current_schema() AND "
        "t.table_type = 'BASE TABLE' AND (c.column_name IN ('uwi', 'wb_uwi', 'ac_object_id') OR c.column_name LIKE "
        "'%\\_uwi') ORDER BY 1, 2");
    ASSERT_GT(columns.size(), 50u);
    auto rows = [&](const QString& uwi) {
        std::map<QString, long long> out;
        for (const QStringList& c : columns)
            out[c.value(0) + "." + c.value(1)] =
                tdb->selectTexts("SELECT COUNT(*) FROM " + c.value(0) + " WHERE " + c.value(1) + " = ?", {uwi})
                    .at(0)
                    .value(0)
                    .toLongLong();
        return out;
    };
    const std::map<QString, long long> ofA = rows("WA"), ofB = rows("WB");
    long long named = 0;
    for (const auto& [column, n] : ofA)
        named += n;
    ASSERT_GT(named, 50);

    // The writer of WA: refused, with the reason; nothing moved.
    try {
        geo.db().execute("UPDATE KV_WELL SET UWI = 'WA9' WHERE UWI = 'WA'");
        ADD_FAILURE() << "the writer changed the UWI";
    } catch (const kv::DbError& e) {
        EXPECT_TRUE(e.text().contains("The UWI of the well WA was not changed: the access list names each well by its "
                                      "UWI, and only the owner of the database schema ("))
            << e.text().toStdString();
    }
    EXPECT_EQ(rows("WA"), ofA);
    // Nor where PUBLIC's entry opens every well to every login.
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    EXPECT_THROW(geo.db().execute("UPDATE KV_WELL SET UWI = 'WB9' WHERE UWI = 'WB'"), kv::DbError);
    EXPECT_EQ(rows("WB"), ofB);
    tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = 'PUBLIC'");

    // The owner: every row that named WA names WA9, in one statement; the
    // stale entry left under WA9 opens it to nobody; WB is as it was.
    EXPECT_EQ(tdb->execute("UPDATE KV_WELL SET UWI = 'WA9' WHERE UWI = 'WA'"), 1);
    const std::map<QString, long long> ofA9 = rows("WA9"), leftOfA = rows("WA");
    for (const auto& [column, n] : ofA) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_EQ(leftOfA.at(column), 0);
        EXPECT_EQ(ofA9.at(column), n);
    }
    EXPECT_EQ(rows("WB"), ofB);
    EXPECT_TRUE(tdb->selectTexts("SELECT 1 FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = 'STALE'").empty());
    // The grantee reads its well under the new UWI.
    EXPECT_EQ(geo.db().selectTexts("SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'WA9'").size(), 1u);
}

} // namespace
