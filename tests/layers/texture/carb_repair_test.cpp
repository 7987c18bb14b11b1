// The carbonate layers put stored sub-interval depths back inside their beds
// once per well, report it once, and write nothing when they go away.
#include "texture_fixture.h"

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
