// Casing strings are searched by landed depth, so the cache is sorted by it.
#include "data/casing_buffer.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

TEST(CasingBuffer, CacheFollowsLandedDepthWhateverTheIds) {
    kvtest::TestDatabase tdb;
    CCasingStringSet s(&tdb.db());
    tdb.createTable(s);
    // Depths do not follow the IDs: ordering by ID would put 900 first.
    const double rows[][2] = {{1, 900}, {2, 300}, {3, 600}};
    for (const auto& r : rows)
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W-1', ?, ?)"),
                     {r[0], r[1]});
    CCasingBuffer buffer(&tdb.db());
    buffer.m_strUWI = QStringLiteral("W-1");
    // None of the depths lies between 0 and 100, yet all three rows are expected, so the window
    // does not limit this buffer.
    buffer.LoadWindow(0, 100, false, true);
    ASSERT_EQ(buffer.GetCount(), 3);
    EXPECT_EQ(buffer.RowAt(0)->m_strLandedDepth.GetValue(0), 300.0);
    EXPECT_EQ(buffer.RowAt(2)->m_strLandedDepth.GetValue(0), 900.0);
    // In depth order 600 sits between 300 and 900, at index 1.
    EXPECT_EQ(buffer.FindByDepth(600, QStringLiteral("="), 1), 1);
}

} // namespace
