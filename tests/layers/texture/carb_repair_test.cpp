// The carbonate layers put stored sub-interval depths back inside their beds
// at every refresh, report what they changed, and write nothing when they go away.
#include "texture_fixture.h"

#include "layers/texture/category_views.h"

#include <gtest/gtest.h>

using kvtest::TextureFixture;


namespace {
std::vector<QStringList> subDepths(TextureFixture& f) {
    return f.log.tdb->selectTexts(QStringLiteral(
        "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH FROM KV_LITH_CARB_TEXTURE ORDER BY MATRIX"));
}
double num(const QString& t) { return t.isNull() ? -1 : t.toDouble(); }
} // namespace

TEST(CarbRepair, ReportsTheChangedDepthsOnce) {
    TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                          "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', NULL, 1012.5, 'pkst', 'n')"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                          "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 1002, 1010, 'mdst', 'y')"));
    {
        auto pane = f.pane();
        auto second = f.pane(); // a second layer of the same well repairs nothing again
    }
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Carb Textures Fixed"));
    const QStringList lines = f.ui->boxes[0].text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Sub top changed from  to 1000"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Sub base changed from 1012.5"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" to 1010"))) << lines[1].toStdString();
    const auto rows = subDepths(f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(num(rows[0][0]), 1000);
    EXPECT_EQ(num(rows[0][1]), 1010);
    EXPECT_EQ(num(rows[1][0]), 1002); // a sub base equal to the base stays
    EXPECT_EQ(num(rows[1][1]), 1010);
}

TEST(CarbRepair, NoLayerWritesWhenItGoes) {
    TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
    f.bed(1000, 1010, QStringLiteral("ss"));
    auto pane = f.pane();
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                          "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 990, 1010, 'pkst', 'n')"));
    kv::texture::ResetCarbRepairs();
    pane.reset();
    EXPECT_EQ(num(subDepths(f)[0][0]), 990);
    EXPECT_TRUE(f.ui->boxes.empty());
}

TEST(CarbRepair, AFailedRepairIsTriedAgainAtTheNextRefresh) {
    TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                          "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 990, 1010, 'pkst', 'n')"));
    f.log.tdb->setEndTransactionFault([](bool commit) { return commit; });
    auto pane = f.pane();
    f.log.tdb->setEndTransactionFault({});
    EXPECT_EQ(num(subDepths(f)[0][0]), 990);
    pane->m_layers.front()->RefreshLayer();
    EXPECT_EQ(num(subDepths(f)[0][0]), 1000);
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("Carb Textures Fixed"));
}

// The repair runs at every refresh: a row put outside its bed after the
// first repair is put back at the next one.
TEST(CarbRepair, EveryRefreshRepairsAgain) {
    TextureFixture f(39, QStringLiteral("Linear"), 0, 10);
    f.bed(1000, 1010, QStringLiteral("ss"));
    auto pane = f.pane();
    EXPECT_TRUE(f.ui->boxes.empty()); // nothing to repair, nothing said
    f.exec(QStringLiteral("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                          "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                          "VALUES ('W1', 'GEOLOGIST', 1000, 1010, 'ss', 'whole bed', 1003, 1011, 'pkst', 'n')"));
    pane->m_layers.front()->RefreshLayer();
    EXPECT_EQ(num(subDepths(f)[0][1]), 1010);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Carb Textures Fixed"));
    pane->m_layers.front()->RefreshLayer();
    EXPECT_EQ(f.ui->boxes.size(), 1u);
}

// Texture edits of beds without a rock type once wrote every row again; the
// first texture or category layer of the well removes the copies, once.
TEST(DuplicateRepair, IdenticalRowsOfBedsWithoutRockGoOnceAtLoad) {
    TextureFixture f(14, QStringLiteral("Linear"), 0, 10);
    f.interval(1000, 1010);
    f.component(1000, 1010, QString(""), {}, QStringLiteral("whole bed"), 100);
    f.bed(1010, 1020, QStringLiteral("ss"));
    auto category = [&](const QVariant& rock, double top, double base, double subTop, double value) {
        f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
                              "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', 'por', ?, ?, ?)"),
               {top, base, rock, subTop, subTop + 2, value});
    };
    auto count = [&](const QString& table) {
        return f.log.tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + table)[0][0].toInt();
    };
    for (int copy = 0; copy < 3; ++copy) {
        category(QVariant(), 1000, 1010, 1002, 2);
        category(QVariant(), 1000, 1010, 1006, 3);
        f.exec(QStringLiteral("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                              "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, PREFIX_CMT) VALUES "
                              "('W1', 'GEOLOGIST', 1000, 1010, 'whole bed', 1000, 1010, 'm snd', 'n')"));
    }
    // Identical rows of a bed with a rock are none of the fault's doing and stay.
    category(QStringLiteral("ss"), 1010, 1020, 1012, 4);
    category(QStringLiteral("ss"), 1010, 1020, 1012, 4);
    auto pane = f.pane();
    EXPECT_EQ(count(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1")), 4);
    EXPECT_EQ(count(QStringLiteral("KV_LITH_GRAIN_SIZE")), 1);
    // The cached bed was read again: one row per sub-interval.
    auto* view = dynamic_cast<CCategoryLayerView*>(pane->m_layers.front().get());
    ASSERT_NE(view, nullptr);
    f.render(*pane);
    EXPECT_EQ(view->m_spans.size(), 2u + 2u);
    // Once per well and run: copies written later are left to the next run.
    category(QVariant(), 1000, 1010, 1002, 2);
    view->RefreshLayer();
    EXPECT_EQ(count(QStringLiteral("KV_LITH_CATEGORY_SUBINTERVAL_1")), 5);
    EXPECT_TRUE(f.ui->boxes.empty());
}
