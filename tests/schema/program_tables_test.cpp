// The program's tables in a test database start as made in every test of a
// program, whatever the test before wrote, changed or added: on PostgreSQL
// the schema of one test is emptied back and handed to the next.
#include "schema/well_sets.h"
#include "support/schema/program_tables.h"

#include <gtest/gtest.h>

using kvtest::CreateProgramTables;
using kvtest::TestDatabase;

namespace {

QString Scalar(TestDatabase& tdb, const QString& sql) {
    const auto rows = tdb->selectTexts(sql);
    return rows.empty() || rows[0].isEmpty() ? QStringLiteral("<none>") : rows[0][0];
}

// What a test can see of the seed rows and of rows written by others.
QStringList Seen(TestDatabase& tdb) {
    return {Scalar(tdb, "SELECT COUNT(*) FROM KV_SYMBOL"), Scalar(tdb, "SELECT COUNT(*) FROM KV_LOG_LAYER"),
            Scalar(tdb, "SELECT COUNT(*) FROM KV_WELL"), Scalar(tdb, "SELECT COUNT(*) FROM KV_LITH_INTERVAL"),
            Scalar(tdb, "SELECT MIN(UWI) FROM KV_WELL"), Scalar(tdb, "SELECT MEASURE_UNITS FROM KV_SYSTEM_SETUP")};
}

} // namespace

TEST(ProgramTables, EveryTestStartsWithTheTablesAsMade) {
    for (const bool seeded : {true, false}) {
        SCOPED_TRACE(seeded ? "seeded" : "empty");
        QStringList made;
        {
            TestDatabase a;
            CreateProgramTables(a, seeded);
            made = Seen(a);
            // A test writes, changes and deletes rows, the seed rows among them.
            a->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('AAA', 'Written')");
            a->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                       "VALUES ('AAA', 'GEOLOGIST', 1, 2)");
            a->execute("DELETE FROM KV_SYMBOL WHERE SHORT_FORM IN (SELECT MIN(SHORT_FORM) FROM KV_SYMBOL)");
            a->execute("DELETE FROM KV_LOG_LAYER");
            a->execute("UPDATE KV_SYSTEM_SETUP SET MEASURE_UNITS = 'X'");
        }
        {
            TestDatabase b;
            CreateProgramTables(b, seeded);
            EXPECT_EQ(Seen(b), made);
            // New rows take keys of their own beside the seed rows.
            b->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('BBB', 'New')");
            EXPECT_EQ(Scalar(b, "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'BBB'"), "New");
            // A test that changes a table's columns.
            b->execute("ALTER TABLE KV_WELL ADD COLUMN EXTRA_NOTE VARCHAR(10)");
        }
        {
            // A table made before the others keeps the rows written into it.
            TestDatabase c;
            CWellSet wells(&c.db());
            c.createTable(wells);
            c->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('CCC', 'Before')");
            CreateProgramTables(c, seeded);
            EXPECT_EQ(Scalar(c, "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'CCC'"), "Before");
            EXPECT_EQ(Scalar(c, "SELECT COUNT(*) FROM KV_LITH_INTERVAL"), "0");
            EXPECT_ANY_THROW(c->selectTexts("SELECT EXTRA_NOTE FROM KV_WELL"));
            c->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('DDD', 'After')");
        }
        {
            TestDatabase d;
            CreateProgramTables(d, seeded);
            EXPECT_EQ(Seen(d), made);
        }
    }
}
