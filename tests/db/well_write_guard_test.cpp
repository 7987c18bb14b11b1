// The door beneath every writer: each statement and recordset row that
// changes a well's rows asks the well-write guard first; a refusal sends
// nothing and comes back as a database error in the guard's words.
#include "common/well_write_guard.h"
#include "platform/connection_watch.h"
#include "platform/db_error.h"
#include "platform/db_prepared.h"
#include "sample_sets.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

struct WellWriteDoor : ::testing::Test {
    kvtest::TestDatabase tdb;
    QStringList asked;
    WellWriteGuard previous;
    void SetUp() override {
        CSampleSet set(&tdb.db());
        tdb.createTable(set);
        tdb->execute("INSERT INTO KV_TEST_SAMPLE (UWI, DEPTH, REMARKS) VALUES ('OPEN', 1, 'a'), ('SHUT', 2, 'b')");
        previous = SetWellWriteGuard([this](CDynaDatabase*, const WellWriteQuestion& q, QString* error) {
            asked << q.uwi;
            if (q.uwi != "SHUT")
                return true;
            *error = q.why + ": no access to " + q.uwi;
            return false;
        });
    }
    void TearDown() override { SetWellWriteGuard(previous); }
    QStringList Rows() {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT UWI, REMARKS FROM KV_TEST_SAMPLE ORDER BY UWI"))
            out << r.join('|');
        return out;
    }
    QString Refusal(const std::function<void()>& write) {
        try {
            write();
        } catch (const kv::DbError& e) {
            return e.text();
        }
        return {};
    }
};

TEST(WellsOfStatement, NamesTheWellsAStatementChanges) {
    struct Case {
        QString sql;
        QVariantList params;
        QStringList wells;
    };
    const Case cases[] = {
        {"DELETE FROM T WHERE UWI = ? AND ID = ?", {"W1", 3}, {"W1"}},
        {"UPDATE T SET A = ?, B = ? WHERE ID = 2 AND UWI=?", {"x", "y", "W2"}, {"W2"}},
        {"UPDATE T SET ALIGNMENT = ? ,POSX =0  WHERE UWI = ?", {"r", "W 3"}, {"W 3"}},
        {"DELETE FROM T WHERE uwi = 'O''Neil' AND NOTE = 'UWI = ?'", {}, {"O'Neil"}},
        {"INSERT INTO KV_WELL_2(UWI) values(?)", {"N1"}, {"N1"}},
        {"INSERT INTO T (ID, [UWI], TOP) VALUES (?, ?, ?)", {1, "W4", 2.5}, {"W4"}},
        {"INSERT INTO T (ID, TOP, UWI) VALUES (COALESCE(?, 1), ?, 'W5')", {1, 2}, {"W5"}},
        {"INSERT INTO T (UWI, ID) SELECT UWI, ID FROM S WHERE S.UWI = ?", {"W6"}, {"W6"}},
        {"UPDATE KV_WELL SET UWI = ? WHERE UWI = ?", {"NEW", "OLD"}, {"NEW", "OLD"}},
        // Other well columns and rows of no well name none.
        {"UPDATE KV_PROJECT SET PRIMARY_UWI = ? WHERE ID = ?", {"W7", "LOG"}, {}},
        {"DELETE FROM KV_LOG_TRACK WHERE PRJ_ID = ?", {"LOG"}, {}},
        {"DELETE FROM T WHERE UWI = UWI", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WellsOfStatement(c.sql, c.params), c.wells) << c.sql.toStdString();
    // A log's layout names its log, and its statement names its table.
    EXPECT_EQ(ValuesOfStatement("UPDATE KV_LOG_TRACK SET ACTIVE_TRACK_ID = 'x' WHERE PRJ_ID = ? AND ID = ?",
                                {"L 1", "T"}, "PRJ_ID"),
              QStringList{"L 1"});
    EXPECT_EQ(ValuesOfStatement("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('L2', ?)", {"W"}, "PRIMARY_UWI"),
              QStringList{"W"});
    EXPECT_EQ(ValuesOfStatement("UPDATE KV_PROJECT SET REMARK = ? WHERE ID = ?", {"PRJ_ID = 'no'", "L3"}, "ID"),
              QStringList{"L3"});
    EXPECT_EQ(TableOfStatement("  update \"KV_LOG_LAYER\" SET A = 1"), "KV_LOG_LAYER");
    EXPECT_EQ(TableOfStatement("DELETE FROM main.KV_PROJECT WHERE ID = ?"), "KV_PROJECT");
    EXPECT_EQ(TableOfStatement("SELECT * FROM KV_PROJECT"), QString());
}

TEST_F(WellWriteDoor, AStatementOnAWellRefusedSendsNothingAndSaysWhy) {
    const QStringList before = Rows();
    for (const char* sql : {"UPDATE KV_TEST_SAMPLE SET REMARKS = 'x' WHERE UWI = ?", "DELETE FROM KV_TEST_SAMPLE WHERE UWI = ?"})
        EXPECT_EQ(Refusal([&] { tdb->execute(sql, {"SHUT"}); }), "Not saved: no access to SHUT") << sql;
    EXPECT_EQ(Refusal([&] { tdb->execute("INSERT INTO KV_TEST_SAMPLE (UWI, DEPTH) VALUES ('SHUT', 9)"); }),
              "Not saved: no access to SHUT");
    EXPECT_EQ(Rows(), before);
    tdb->execute("UPDATE KV_TEST_SAMPLE SET REMARKS = 'z' WHERE UWI = ?", {"OPEN"});
    EXPECT_EQ(Rows(), QStringList({"OPEN|z", "SHUT|b"}));
}

TEST_F(WellWriteDoor, ARecordsetRowOfAWellRefusedIsNeitherWrittenNorDeleted) {
    const QStringList before = Rows();
    CSampleSet set(&tdb.db());
    set.m_filter = "UWI = 'SHUT'";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    set.Edit();
    set.m_REMARKS = "changed";
    EXPECT_EQ(Refusal([&] { set.Update(); }), "Not saved: no access to SHUT");
    set.CancelUpdate();
    EXPECT_EQ(Refusal([&] { set.Delete(); }), "Not saved: no access to SHUT");
    set.AddNew();
    set.m_UWI = "SHUT";
    set.m_DEPTH.SetText("5");
    EXPECT_EQ(Refusal([&] { set.Update(); }), "Not saved: no access to SHUT");
    set.CancelUpdate();
    // Moving a row from an open well onto a refused one is refused too.
    CSampleSet open(&tdb.db());
    open.m_filter = "UWI = 'OPEN'";
    open.Open();
    open.Edit();
    open.m_UWI = "SHUT";
    EXPECT_EQ(Refusal([&] { open.Update(); }), "Not saved: no access to SHUT");
    open.CancelUpdate();
    EXPECT_EQ(Rows(), before);
}

// The bulk writers (the archive reader, the column imports) prepare a
// statement once and run it per row, or insert many rows per statement: each
// row's well is asked for as execute() asks, also a row deep in a batch.
TEST_F(WellWriteDoor, PreparedAndBatchedWritesAskForEveryRowsWell) {
    const QStringList before = Rows();
    kv::DbPrepared insert(tdb.db(), "INSERT INTO KV_TEST_SAMPLE (DEPTH, UWI, REMARKS) VALUES (?, ?, ?)");
    EXPECT_EQ(Refusal([&] { insert.run({3.0, QString("SHUT"), QString("c")}); }), "Not saved: no access to SHUT");
    kv::DbPrepared update(tdb.db(), "UPDATE KV_TEST_SAMPLE SET REMARKS = ? WHERE UWI = ?");
    EXPECT_EQ(Refusal([&] { update.run({QString("x"), QString("SHUT")}); }), "Not saved: no access to SHUT");
    kv::DbPrepared named(tdb.db(), "DELETE FROM KV_TEST_SAMPLE WHERE UWI = 'SHUT' AND DEPTH = ?");
    EXPECT_EQ(Refusal([&] { named.run({2.0}); }), "Not saved: no access to SHUT");
    EXPECT_EQ(Rows(), before);

    // Full batches (many rows a statement) and the rows left for finish().
    for (const int shutRow : {0, 150, 299, 305}) {
        tdb->execute("DELETE FROM KV_TEST_SAMPLE WHERE DEPTH >= 10");
        kv::DbBatchInsert batch(tdb.db(), "KV_TEST_SAMPLE", {"UWI", "DEPTH", "REMARKS"});
        const QString refusal = Refusal([&] {
            for (int i = 0; i < 310; ++i)
                batch.add({QString(i == shutRow ? "SHUT" : "OPEN"), 10.0 + i, QString("r")});
            batch.finish();
        });
        EXPECT_EQ(refusal, "Not saved: no access to SHUT") << shutRow;
        EXPECT_TRUE(tdb->selectTexts("SELECT UWI FROM KV_TEST_SAMPLE WHERE UWI = 'SHUT' AND DEPTH >= 10").empty())
            << shutRow;
    }
    tdb->execute("DELETE FROM KV_TEST_SAMPLE WHERE DEPTH >= 10");
    insert.run({4.0, QString("OPEN"), QString("d")});
    EXPECT_EQ(Rows(), QStringList({"OPEN|a", "OPEN|d", "SHUT|b"}));
}

// Every write this process sends is told to the statement watch with its
// text and parameters: a recordset's row (written by its row id) by its
// columns as read too, so that what holds rows as read knows the row by its
// key; prepared and batched statements as run.
TEST_F(WellWriteDoor, EveryWriteIsToldToTheStatementWatchWithTheRowsKey) {
    QStringList told;
    const int watch = kv::AddOwnStatementWatch([&](kv::DbConnection&, const QString& sql, const QVariantList& params) {
        told << QStringLiteral("%1 %2 %3 %4")
                    .arg(sql.section(' ', 0, 0).toUpper(), ValuesOfStatement(sql, params, "UWI").join(','),
                         ValuesOfStatement(sql, params, "DEPTH").join(','),
                         ValuesOfStatement(sql, params, "REMARKS").join(','));
    });
    CSampleSet set(&tdb.db());
    set.m_filter = "UWI = 'OPEN'";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    set.Edit();
    set.m_REMARKS = "changed";
    set.Update();
    set.AddNew();
    set.m_UWI = "OPEN";
    set.m_DEPTH.SetText("7.5");
    set.m_REMARKS = "new";
    set.Update();
    set.m_filter = "UWI = 'OPEN' AND DEPTH = 1";
    set.Requery();
    ASSERT_FALSE(set.IsEOF());
    set.Delete();
    kv::DbPrepared update(tdb.db(), "UPDATE KV_TEST_SAMPLE SET REMARKS = ? WHERE UWI = ? AND DEPTH = ?");
    update.run({QString("p"), QString("OPEN"), 7.5});
    kv::DbBatchInsert batch(tdb.db(), "KV_TEST_SAMPLE", {"UWI", "DEPTH", "REMARKS"});
    batch.add({QString("OPEN"), 9.0, QString("b")});
    batch.finish();
    kv::RemoveOwnStatementWatch(watch);
    EXPECT_EQ(told, QStringList({"UPDATE OPEN 1 changed,a", "INSERT OPEN 7.5 new", "DELETE OPEN 1 changed",
                                 "UPDATE OPEN 7.5 p", "INSERT OPEN 9 b"}));
    QStringList rows = Rows();
    rows.sort();
    EXPECT_EQ(rows, QStringList({"OPEN|b", "OPEN|p", "SHUT|b"}));
}

// Within one transaction a well is asked once; the next transaction asks again.
TEST_F(WellWriteDoor, AWellIsAskedOncePerTransaction) {
    for (int round = 0; round < 2; ++round) {
        tdb->beginTransaction();
        for (int i = 0; i < 3; ++i)
            tdb->execute("UPDATE KV_TEST_SAMPLE SET REMARKS = ? WHERE UWI = ?", {QString::number(i), "OPEN"});
        tdb->commit();
    }
    EXPECT_EQ(asked, QStringList({"OPEN", "OPEN"}));
    asked.clear();
    tdb->execute("UPDATE KV_TEST_SAMPLE SET REMARKS = 'a' WHERE UWI = ?", {"OPEN"});
    tdb->execute("UPDATE KV_TEST_SAMPLE SET REMARKS = 'b' WHERE UWI = ?", {"OPEN"});
    EXPECT_EQ(asked, QStringList({"OPEN", "OPEN"})); // outside a transaction every write asks
}

} // namespace
