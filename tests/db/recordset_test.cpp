#include "sample_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

struct Recordset : ::testing::Test {
    kvtest::TestDatabase tdb;
    CSampleSet set{&tdb.db()};
    void SetUp() override { tdb.createTable(set); }

    void addRow(const QString& uwi, const QString& depth, const QString& remarks = {}) {
        CSampleSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = uwi;
        s.m_DEPTH.SetText(depth);
        s.m_REMARKS = remarks;
        ASSERT_TRUE(s.Update());
    }
};

TEST_F(Recordset, TextAndNumberRoundTrip) {
    addRow("W-1", "12.500", "first");
    addRow("W-2", "", "");
    addRow("W-3", ".5", "Ünïcødé ✓ 漢字");
    set.m_sort = "UWI";
    ASSERT_TRUE(set.Open());
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_UWI, "W-1");
    EXPECT_EQ(set.m_DEPTH.m_strText, "12.5");
    EXPECT_DOUBLE_EQ(set.m_DEPTH.GetValue(-1), 12.5);
    EXPECT_EQ(set.m_REMARKS, "first");
    set.MoveNext();
    EXPECT_EQ(set.m_UWI, "W-2");
    EXPECT_TRUE(set.m_DEPTH.m_strText.isEmpty());
    EXPECT_EQ(set.m_DEPTH.GetValue(-1), -1);
    EXPECT_TRUE(set.m_REMARKS.isEmpty());
    set.MoveNext();
    EXPECT_EQ(set.m_DEPTH.m_strText, "0.5");
    EXPECT_EQ(set.m_REMARKS, QString::fromUtf8("Ünïcødé ✓ 漢字"));
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    // Empty number and text are NULL in the table itself.
    auto rows = tdb->selectTexts("SELECT DEPTH, REMARKS FROM KV_TEST_SAMPLE WHERE UWI = 'W-2'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_TRUE(rows[0][1].isNull());
}

} // namespace
