// The composite Rido-Stark row replaces every stored interval of its well.
#include "data/write_back_kinds.h"
#include "support/recording_ui.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RidoStarkTable, UpdateReplacesTheWholeSetOfTheWell) {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    kvtest::RidoStarkTableKind::CreateTables(tdb);
    // Stores the intervals 0 to 5, 10 to 15 and 20 to 25, all marked OLD so that they can be told
    // from the new ones later.
    for (int k = 0; k < 3; ++k)
        tdb->execute(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, ?, ?, ?)"),
                     {QStringLiteral("W-1"), QStringLiteral("OLD"), 10.0 * k, 10.0 * k + 5});
    // A second well as a control: replacing the set of W-1 must leave its line alone.
    tdb->execute(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W-2', 'X', 1, 2)"));

    CRidoStarkTableDataBuffer buffer(&tdb.db());
    buffer.m_strUWI = QStringLiteral("W-1");
    buffer.SetOwnerDocument(&doc);
    buffer.LoadWindow(0, 100, true, true);
    ASSERT_EQ(buffer.GetCount(), 1);
    ASSERT_EQ(buffer.RowAt(0)->m_Intervals.size(), 3u);

    // The old row is a copy of its own, so it stays valid when the cached row is replaced.
    std::unique_ptr<CRidoStarkTableData> before((new CRidoStarkTableData())->CopyFrom(*buffer.RowAt(0)));
    before->m_cStatus = 'u';
    // A plain pointer, because the buffer keeps this very object once the commit succeeds, as the
    // GetAt check below shows.
    CRidoStarkTableData* after = kvtest::RidoStarkTableKind::Make(1); // two intervals
    after->m_cStatus = 'u';
    QString error;
    ASSERT_TRUE(buffer.CommitChange(before.get(), after, &error, QStringLiteral("Update Rido Stark [Table]")));
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_RIDO_STARK WHERE UWI = 'W-1'")).front().front(),
              QStringLiteral("2"));
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_RIDO_STARK WHERE UWI = 'W-2'")).front().front(),
              QStringLiteral("1"));
    ASSERT_EQ(buffer.GetCount(), 1);
    EXPECT_EQ(buffer.GetAt(0), after);

    // Undo must write the three old intervals back with their own DS_ID, not merely restore the
    // count.
    ASSERT_TRUE(doc.stack.Undo(&error)) << error.toStdString();
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_RIDO_STARK WHERE UWI = 'W-1' AND DS_ID = 'OLD'"))
                  .front()
                  .front(),
              QStringLiteral("3"));
    ASSERT_EQ(buffer.GetCount(), 1);
    EXPECT_EQ(buffer.RowAt(0)->m_Intervals.size(), 3u);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(RidoStarkTable, AWellNotInTheWellTableGivesNoRow) {
    kvtest::TestDatabase tdb;
    kvtest::RidoStarkTableKind::CreateTables(tdb);
    CRidoStarkTableDataBuffer buffer(&tdb.db());
    buffer.m_strUWI = QStringLiteral("NONE");
    buffer.LoadWindow(0, 100, true, true);
    // The count may be zero or negative when there is no row, so the check accepts both.
    EXPECT_LE(buffer.GetCount(), 0);
    buffer.m_strUWI = QStringLiteral("W-1");
    buffer.LoadWindow(0, 100, true, true);
    ASSERT_EQ(buffer.GetCount(), 1);
    // A known well without intervals still gets its one composite row, with an empty list.
    EXPECT_TRUE(buffer.RowAt(0)->m_Intervals.empty());
}

} // namespace
