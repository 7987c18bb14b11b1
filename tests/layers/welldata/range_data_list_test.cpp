// The ranged data list acts on stored values: rows with more decimals than
// the list shows are updated and deleted, misses and errors are reported, and
// several rows go in one transaction.
#include "layers/welldata/range_data_list.h"
#include "layers/welldata/welldata_fixture.h"

namespace {

using kvtest::WellDataLog;

class RangeDataList : public WellDataLog {
protected:
    QStringList stored() {
        QStringList out;
        for (const QStringList& r : rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, NUM_DATA FROM "
                                                                    "KV_RANGE_DATA ORDER BY TOP_DEPTH")))
            out << r.join(QLatin1Char(' '));
        return out;
    }
};

TEST_F(RangeDataList, AddUpdateAndInsertOrder) {
    CRangeDataList list(&tdb.db(), 1, QStringLiteral("W'1"), QStringLiteral("G'1"));
    ASSERT_TRUE(list.Refill());
    EXPECT_EQ(list.ValueHeading(), QStringLiteral("Value"));
    EXPECT_TRUE(list.Add(100, 110, 1.234));
    EXPECT_TRUE(list.Add(200, 210, 2));
    EXPECT_TRUE(list.Add(150, 160, 3));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("100 110 1.23"), QStringLiteral("150 160 3"),
                                     QStringLiteral("200 210 2")}));
    // The added row shows what was typed to two decimals, the others as stored.
    EXPECT_EQ(list.Texts(1), (QStringList{"150.00", "160.00", "3.00"}));
    EXPECT_EQ(list.Texts(0), (QStringList{"100", "110", "1.23"}));
    // The same top (to 4 decimals) updates instead, keeping the value as given.
    EXPECT_TRUE(list.Add(100.00001, 120, 1.234));
    EXPECT_EQ(stored().front(), QStringLiteral("100 120 1.234"));
    EXPECT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(column(QStringLiteral("SELECT UWI || '/' || ID FROM KV_RANGE_DATA")).front(), QStringLiteral("W'1/G'1"));
}

TEST_F(RangeDataList, ThreeDecimalRowsAreUpdatedAndDeleted) {
    exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES "
                        "('W1', 'G', 100.125, 110.375, 5), ('W1', 'G', 120, 130, 6), ('W1', 'G', 140, 150, 7)"));
    CRangeDataList list(&tdb.db(), 1, QStringLiteral("W1"), QStringLiteral("G"));
    ASSERT_TRUE(list.Refill());
    EXPECT_EQ(list.Texts(0), (QStringList{"100.125", "110.375", "5"})); // as stored
    EXPECT_TRUE(list.Update(0, 111.5, 9.123456));
    EXPECT_EQ(stored().front(), QStringLiteral("100.125 111.5 9.123456"));
    // The updated row shows its base to two decimals and its value to five.
    EXPECT_EQ(list.Texts(0), (QStringList{"100.125", "111.50", "9.12346"}));
    EXPECT_EQ(list.Texts(1), (QStringList{"120", "130", "6"}));
    EXPECT_TRUE(list.Update(0, 111.5, 9));
    rui->answers.push_back(kv::IdNo);
    EXPECT_FALSE(list.Delete({0, 1}, true));
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(list.Delete({0, 1}, true));
    EXPECT_TRUE(rui->boxes.back().text.startsWith(QStringLiteral("You are about to delete multiple records")));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("140 150 7")});
    EXPECT_EQ(list.Rows().size(), 1u);
}

TEST_F(RangeDataList, MissesAndErrorsRollBackAndAreReported) {
    exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES "
                        "('W1', 'G', 100, 110, 5), ('W1', 'G', 120, 130, 6)"));
    CRangeDataList list(&tdb.db(), 1, QStringLiteral("W1"), QStringLiteral("G"));
    ASSERT_TRUE(list.Refill());
    // Someone else removed the second row: the whole delete rolls back.
    exec(QStringLiteral("DELETE FROM KV_RANGE_DATA WHERE TOP_DEPTH = 120"));
    EXPECT_FALSE(list.Delete({0, 1}, false));
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("no longer in the table")));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("100 110 5")});
    EXPECT_EQ(list.Rows().size(), 1u); // refilled
    kvtest::ForceFailure(tdb, QStringLiteral("KV_RANGE_DATA"), QStringLiteral("INSERT OR UPDATE OR DELETE"));
    EXPECT_FALSE(list.Add(300, 310, 1));
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("forced failure")));
    EXPECT_FALSE(list.Delete({0}, false));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("100 110 5")});
}

// The list control lists one group's rows of the mode's table in top order,
// the texts as stored (an empty value stays empty); other modes list nothing.
TEST_F(RangeDataList, ValuesListShowsTheModesRowsAsStored) {
    exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES "
                        "('W1', 'G', 120, 130.5, 6.25), ('W1', 'G', 100.125, 110, 5), ('W1', 'H', 90, 95, 1), "
                        "('W2', 'G', 80, 85, 1)"));
    exec(QStringLiteral("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES "
                        "('G', 'W1', 10, 20, 55.5), ('G', 'W1', 20, 30, NULL)"));
    struct Case {
        int mode;
        std::vector<QStringList> lines;
    };
    const Case cases[] = {
        {1, {{"100.125", "110", "5"}, {"120", "130.5", "6.25"}}},
        {2, {{"10", "20", "55.5"}, {"20", "30", ""}}},
        {3, {}},
    };
    for (const Case& c : cases) {
        CRangeValuesList values;
        values.m_pDatabase = &tdb.db();
        values.m_nListMode = c.mode;
        values.m_strFilter = QStringLiteral("UWI = 'W1' AND ID = 'G'");
        values.m_strSort = QStringLiteral("TOP_DEPTH");
        EXPECT_EQ(values.Requery(), c.mode != 3) << c.mode;
        EXPECT_EQ(values.GetListRecordset() == nullptr, c.mode == 3) << c.mode;
        std::vector<QStringList> lines;
        for (int i = 0; i < values.GetItemCount(); ++i)
            lines.push_back(values.GetItem(i));
        EXPECT_EQ(lines, c.lines) << c.mode;
    }
}

TEST_F(RangeDataList, PercentModeWritesThePercentTable) {
    CRangeDataList list(&tdb.db(), 2, QStringLiteral("W1"), QStringLiteral("P"));
    EXPECT_EQ(list.ValueHeading(), QStringLiteral("%"));
    EXPECT_TRUE(list.Add(10, 20, 55.555));
    EXPECT_EQ(column(QStringLiteral("SELECT PCTVAL FROM KV_PERCENT_LAYER")), QStringList{QStringLiteral("55.56")});
}

} // namespace
