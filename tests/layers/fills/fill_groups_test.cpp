// Fill groups: the list leaves out the reserved groups and repeats no name;
// deleting a group clears its layers in the same transaction; the order is
// kept per fill ID (two fill types of one name keep their own places); quoted
// names are stored verbatim and every table survives.
#include "fills_fixture.h"
#include "layers/fills/fill_groups.h"
#include "platform/db_error.h"
#include "support/force_failure.h"

#include <gtest/gtest.h>

using namespace kv::fills;

namespace {
// Each test works on a new fixture and calls the group functions directly on its database, with no
// dialog between.
class FillGroups : public ::testing::Test {
protected:
    FillGroups() : f(47) {}
    CDynaDatabase& db() { return f.log.tdb.db(); }
    kvtest::FillsFixture f;
};
} // namespace

TEST_F(FillGroups, ListLeavesOutReservedAndRepeats) {
    // "A" and "a" differ only in case and count as one name. Together with SYSTEM_PERFORATION that
    // makes the two groups expected below.
    f.fillType(QStringLiteral("A"), QStringLiteral("1"), kv::kBlack);
    f.fillType(QStringLiteral("a"), QStringLiteral("2"), kv::kBlack);
    f.fillType(QStringLiteral("SYSTEM_RESERVED2"), QStringLiteral("O"), kv::kBlack);
    f.fillType(QStringLiteral("SYSTEM_PERFORATION"), QStringLiteral("P"), kv::kBlack);
    f.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, TYPE) VALUES ('F', 'x', 'Facies')"));
    const QStringList other = ListFillGroups(db(), QString());
    EXPECT_EQ(other.size(), 2);
    EXPECT_TRUE(other.contains(QStringLiteral("SYSTEM_PERFORATION")));
    // The type is asked for in lower case and still finds the group stored as 'Facies'.
    EXPECT_EQ(ListFillGroups(db(), QStringLiteral("facies")), QStringList{QStringLiteral("F")});
}

TEST_F(FillGroups, DeleteClearsLayersAndKeepsFills) {
    // Pasted into a statement unescaped, the single quote would end the literal and the rest would
    // run as SQL. The name must instead be matched as plain text.
    const QString g = QStringLiteral("O'Brien\"; DROP TABLE KV_LOG_LAYER; --");
    f.fillType(g, QStringLiteral("SS"), kv::kBlack);
    f.fillType(QStringLiteral("KEEP"), QStringLiteral("SS"), kv::kBlack);
    f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), g);
    f.fill(g, QStringLiteral("SS   []"), 1, 2);
    // An empty result means success; a value would carry the failure.
    ASSERT_FALSE(DeleteFillGroup(db(), g).has_value());
    EXPECT_EQ(f.rows(QStringLiteral("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES")).size(), 1u);
    const auto layers = f.rows(QStringLiteral("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER"));
    // The layer row is kept and only its group reference is cleared.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(layers[0][0].isEmpty());
    EXPECT_EQ(f.rows(QStringLiteral("SELECT GROUP_ID FROM KV_GENERIC_CATEGORY"))[0][0], g);
}

TEST_F(FillGroups, OrderingIsKeyedByFillId) {
    f.fillType(QStringLiteral("G"), QStringLiteral("A"), kv::kBlack, {}, {}, QStringLiteral("Same"));
    f.fillType(QStringLiteral("G"), QStringLiteral("B"), kv::kBlack, {}, {}, QStringLiteral("Same"));
    f.fillType(QStringLiteral("G"), QStringLiteral("C'q"), kv::kBlack, {}, {}, QStringLiteral("Other"));
    // The position in the list becomes the sequence number: C'q gets 0, B 1 and A 2. A and B share
    // a name, so only the fill ID can keep them apart.
    ASSERT_FALSE(SaveFillOrdering(db(), QStringLiteral("G"), {QStringLiteral("C'q"), QStringLiteral("B"), QStringLiteral("A")})
                     .has_value());
    QMap<QString, int> seq;
    for (const QStringList& r : f.rows(QStringLiteral("SELECT FILL_ID, SEQ_NO FROM KV_FACIES_FILL_TYPES")))
        seq[r[0]] = int(r[1].toDouble());
    EXPECT_EQ(seq.value(QStringLiteral("C'q")), 0);
    EXPECT_EQ(seq.value(QStringLiteral("B")), 1);
    EXPECT_EQ(seq.value(QStringLiteral("A")), 2);
}

TEST_F(FillGroups, FilterAndRenameAreSafe) {
    // The empty middle argument adds no condition, and the quote in G'1 is doubled for the SQL
    // literal.
    EXPECT_EQ(FillTypeFilter(QStringLiteral("G'1"), {}, QStringLiteral("x")),
              QStringLiteral("GROUP_ID = 'G''1' AND FILL_ID = 'x'"));
    const QString g = QStringLiteral("G'1");
    f.fill(g, QStringLiteral("old'   []"), 1, 2);
    f.fill(g, QStringLiteral("old'"), 3, 4);
    // With false only the suffixed ID is renamed, its suffix kept; with true only the bare one.
    // Each call returns the number of fills changed, here 1.
    EXPECT_EQ(RenameStoredFillId(db(), g, QStringLiteral("old'"), QStringLiteral("new\""), false), 1);
    EXPECT_EQ(RenameStoredFillId(db(), g, QStringLiteral("old'"), QStringLiteral("bed"), true), 1);
    QStringList ids;
    for (const QStringList& r : f.rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")))
        ids << r[0];
    // The query sets no order, so the IDs are sorted before they are compared.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("bed"), QStringLiteral("new\"   []")}));
}

// A bed-restricted rename changes the facies rocks and their fills together:
// when the fills cannot be changed, the rocks keep the old id too.
TEST_F(FillGroups, ABedRestrictedRenameIsOneTransaction) {
    // The fill, the interval and the rock all span 1010 to 1020, so the rename has both a rock and
    // a fill to change.
    f.fill(QStringLiteral("FG"), QStringLiteral("SS"), 1010, 1020);
    f.exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                          "VALUES ('W1', 'Facies', 1010, 1020)"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                          "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                          "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'Facies', "
                          "1010, 1020, 'SS', 'facies', "
                          "100, 1)"));
    // The failure is set up after the rows are stored and concerns only updates of the fills
    // table, so the rename fails just where it changes the fills.
    kvtest::ForceFailure(f.log.tdb, QStringLiteral("KV_GENERIC_CATEGORY"),
                         QStringLiteral("UPDATE"));
    EXPECT_THROW(RenameStoredFillId(db(), QStringLiteral("FG"), QStringLiteral("SS"),
                                    QStringLiteral("SD"), true),
                 kv::DbError);
    // Had the rocks been changed in a transaction of their own, SD would stand here.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE")),
              (std::vector<QStringList>{{QStringLiteral("SS")}}));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")),
              (std::vector<QStringList>{{QStringLiteral("SS")}}));
}
