// The door beneath every writer: each statement and recordset row that
// changes a well's rows asks the well-write guard first; a refusal sends
// nothing and comes back as a database error in the guard's words.
#include "common/well_write_guard.h"
#include "platform/db_error.h"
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
