// Slide rows: codes and texts of the tool face, and the one-time conversion
// of old slide rows.
#include "layers/welldata/slide_rows.h"
#include "layers/welldata/welldata_fixture.h"

namespace {

using kvtest::WellDataLog;
using namespace kv::welldata;

// Checks the free functions behind the slide layer, first the text helpers without a database,
// then the conversion of old slide rows for one well. The conversion moves rows from
// KV_SLIDE_ROTATE into KV_GENERIC_CATEGORY and returns how many old rows it handled, or -1 on an
// error. Its tests fill both tables, call it and compare what each table holds afterwards.
TEST(SlideText, CodesAndTexts) {
    struct Case {
        double angle;
        bool left;
        const char* code;
    };
    const Case cases[] = {{0, true, "HS"}, {180, false, "LS"}, {45, true, "L"}, {45, false, "R"}};
    for (const Case& c : cases)
        EXPECT_EQ(SlideOrientationCode(c.angle, c.left), QLatin1String(c.code)) << c.angle;
    EXPECT_EQ(SlideText(QStringLiteral("120"), QStringLiteral("R")), QStringLiteral("120\u00B0 R"));
    // An angle without a code falls back to HS, whatever the angle is.
    EXPECT_EQ(SlideText(QStringLiteral("30"), QString()), QStringLiteral("30\u00B0 HS"));
    // Without an angle the code is ignored and only the letter S is left.
    EXPECT_EQ(SlideText(QString(), QStringLiteral("R")), QStringLiteral("S"));
    EXPECT_TRUE(IsSlideFill(QStringLiteral("S   []")));
    EXPECT_TRUE(IsSlideFill(QStringLiteral("S")));
    EXPECT_FALSE(IsSlideFill(QStringLiteral("P   []")));
}

class SlideConversion : public WellDataLog {};

TEST_F(SlideConversion, OldRowsConvertOnceAndAnExistingBaseIsKept) {
    // The doubled quote stores the well name W'1, so the conversion must cope with a quote in the
    // name. The W2 row must survive, as only the named well is converted.
    exec(QStringLiteral("INSERT INTO KV_SLIDE_ROTATE (UWI, TOP_DEPTH, BASE_DEPTH) VALUES ('W''1', 1000, 1010), "
                        "('W''1', 1020, 1030), ('W2', 1000, 1010)"));
    exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                        "VALUES ('W''1', 'SYSTEM_RESERVED', 'S   []', 1025, 1030)"));
    // Both old rows count, although only 1000 to 1010 is inserted; 1020 to 1030 shares base 1030
    // with the existing slide and is dropped.
    EXPECT_EQ(ConvertOldSlides(tdb.db(), QStringLiteral("W'1")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, FILL_ID, DISPLAY_FILL FROM "
                                              "KV_GENERIC_CATEGORY ORDER BY BASE_DEPTH")),
              (std::vector<QStringList>{{QStringLiteral("1000"), QStringLiteral("1010"), QStringLiteral("S   []"), QStringLiteral("y")},
                                        {QStringLiteral("1025"), QStringLiteral("1030"), QStringLiteral("S   []"), QString()}}));
    EXPECT_EQ(column(QStringLiteral("SELECT UWI FROM KV_SLIDE_ROTATE")), QStringList{QStringLiteral("W2")});
    EXPECT_EQ(ConvertOldSlides(tdb.db(), QStringLiteral("W'1")), 0);
}

TEST_F(SlideConversion, AnErrorChangesNothingAndIsReportedOnce) {
    exec(QStringLiteral("INSERT INTO KV_SLIDE_ROTATE (UWI, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 1000, 1010), "
                        "('W1', 1020, 1030)"));
    // The delete from the old table is made to fail, so any slides already inserted must be undone
    // as well: two old rows stay and no new ones remain.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_SLIDE_ROTATE"), QStringLiteral("DELETE"));
    EXPECT_EQ(ConvertOldSlides(tdb.db(), QStringLiteral("W1")), -1);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_SLIDE_ROTATE")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GENERIC_CATEGORY")), QStringList{QStringLiteral("0")});
    // Two rows were waiting, yet the user sees a single message.
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes.front().text.contains(QStringLiteral("forced failure")));
}

} // namespace
