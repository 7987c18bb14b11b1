// Plain and rich-text annotations: key filters, numbering within well and group.
#include "schema/annotation_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Checks the annotation recordsets at two levels. Detached objects show how the key filter is
// built and how many decimals the fields have; a typed fixture then runs the same numbering,
// deletion and error cases for the plain and the rich-text class on a real table. The fixture
// creates the table and opens the set before each case, and its helper fills the key columns
// before it asks for an ID, because the new ID depends on them. A last case reads the group names
// back through a separate recordset.
TEST(AnnotationTables, KeyFilterIsGuardedByIdAndDecimalsDifferPerTable) {
    CAnnotationSet plain;
    plain.m_UWI = "O'Brien";
    plain.m_GROUP_ID = "G1";
    plain.BuildKeyFilter();
    EXPECT_EQ(plain.m_keyFilter, ""); // no ID yet
    plain.m_ID.SetText("7");
    plain.BuildKeyFilter();
    // The apostrophe is doubled inside the SQL literal, and the ID is compared as a bare number
    // without quotes.
    EXPECT_EQ(plain.m_keyFilter, "UWI = 'O''Brien' AND GROUP_ID = 'G1' AND ID = 7");

    CRTFAnnotationSet rich;
    rich.m_UWI = "W1";
    rich.m_GROUP_ID = "G";
    rich.m_ID.SetText("3");
    rich.BuildKeyFilter();
    EXPECT_EQ(rich.m_keyFilter, "UWI = 'W1' AND GROUP_ID = 'G' AND ID = 3");

    EXPECT_EQ(plain.m_TEXT_X.m_nDecimals, 2);
    EXPECT_EQ(rich.m_TEXT_X.m_nDecimals, 4);
    EXPECT_EQ(rich.m_TEXT_Y.m_nDecimals, 2);
    EXPECT_EQ(rich.m_LINE_TAIL_X.m_nDecimals, 4);
    EXPECT_EQ(rich.m_LINE_THICKNESS.m_nDecimals, 0);
    EXPECT_EQ(CRTFAnnotationSet::Def().columns.size(), 34u);
    EXPECT_EQ(CAnnotationSet::Def().columns.size(), 31u);
}

// tdb has to stay declared before set, since set is constructed with the address of its database.
template <class Set> struct AnnotationDb : ::testing::Test {
    kvtest::TestDatabase tdb;
    Set set{&tdb.db()};
    void SetUp() override {
        tdb.createTable(set);
        set.Open();
    }
    // Stores one row and returns the ID it was given. The well and group are filled in first
    // because AssignNewId numbers within them.
    double add(const QString& uwi, const QString& group) {
        set.AddNew();
        set.m_UWI = uwi;
        set.m_GROUP_ID = group;
        set.m_TEXT_DESC = QString(5000, QLatin1Char('x'));
        EXPECT_TRUE(set.AssignNewId());
        const double id = set.m_ID.GetValue(-1);
        EXPECT_TRUE(set.Update());
        return id;
    }
};

using AnnotationTypes = ::testing::Types<CAnnotationSet, CRTFAnnotationSet>;
TYPED_TEST_SUITE(AnnotationDb, AnnotationTypes);

TYPED_TEST(AnnotationDb, NewIdsFollowTheHighestOfTheirWellAndGroup) {
    EXPECT_EQ(this->add("W1", "G"), 1);
    EXPECT_EQ(this->add("W1", "G"), 2);
    EXPECT_EQ(this->add("W1", "H"), 1);
    EXPECT_EQ(this->add("O'Brien", "G"), 1);
    // A row given ID 7 by hand: the next one gets 8.
    this->set.AddNew();
    this->set.m_UWI = "W1";
    this->set.m_GROUP_ID = "G";
    this->set.m_ID.SetValue(7);
    ASSERT_TRUE(this->set.Update());
    // The highest ID counts, not the number of rows: W1/G holds 1, 2 and 7, so 8 follows.
    EXPECT_EQ(this->add("W1", "G"), 8);
    EXPECT_EQ(this->add("O'Brien", "G"), 2);

    // The key filter finds exactly one row, including the one with an apostrophe.
    TypeParam one(&this->tdb.db());
    one.m_UWI = "O'Brien";
    one.m_GROUP_ID = "G";
    one.m_ID.SetValue(2);
    one.BuildKeyFilter();
    one.m_filter = one.m_keyFilter;
    one.Open();
    ASSERT_FALSE(one.IsEOF());
    EXPECT_EQ(one.m_TEXT_DESC.size(), 5000);
    one.Delete();
    auto left =
        this->tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + TypeParam::Def().table);
    // Seven rows were stored: 1, 2, 7 and 8 in W1/G, 1 in W1/H, 1 and 2 in O'Brien/G. Deleting one
    // leaves six.
    EXPECT_EQ(left.at(0).at(0).toInt(), 6);
}

TYPED_TEST(AnnotationDb, ADatabaseErrorIsShownAndGivesFalse) {
    // Without its table the lookup of the highest ID must fail, which has to end in false and one
    // warning box, not in an exception.
    this->tdb->execute(QStringLiteral("DROP TABLE ") + TypeParam::Def().table);
    kvtest::ScopedUi ui;
    TypeParam detached(&this->tdb.db());
    detached.m_UWI = "W1";
    detached.m_GROUP_ID = "G";
    EXPECT_FALSE(detached.AssignNewId());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].caption.isEmpty());
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconWarning);
}

TEST(AnnotationTables, GroupSetListsDistinctGroups) {
    kvtest::TestDatabase tdb;
    CRTFAnnotationSet rich(&tdb.db());
    tdb.createTable(rich);
    rich.Open();
    for (const char* g : {"B", "A", "B"}) {
        rich.AddNew();
        rich.m_UWI = "W1";
        rich.m_GROUP_ID = g;
        ASSERT_TRUE(rich.AssignNewId());
        ASSERT_TRUE(rich.Update());
    }
    CAnnotationGroupSet groups(&tdb.db());
    groups.m_sort = "GROUP_ID";
    groups.Open();
    QStringList seen;
    for (; !groups.IsEOF(); groups.MoveNext())
        seen << groups.m_GROUP_ID;
    // B was stored twice and is listed once; the sort makes the order predictable.
    EXPECT_EQ(seen, QStringList({"A", "B"}));
    EXPECT_FALSE(CAnnotationGroupSet::Def().registered);
    EXPECT_FALSE(CAnnotationMaxIDSet::Def().registered);
    EXPECT_FALSE(CRTFAnnotationMaxIDSet::Def().registered);
}

} // namespace
