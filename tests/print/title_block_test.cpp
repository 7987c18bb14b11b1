// The title block's lines from the well and core header rows.
#include "print/title_block.h"
#include "schema/core_image_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Fills title texts from database rows and checks the resulting strings, first with a well row
// alone, then with a core header added. One options object goes through the first three calls, so
// each must replace or clear what the last one left.
TEST(TitleBlock, WellAndCoreLines) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    CWellSet well(nullptr);
    CCoreHeaderSet core(nullptr);
    tdb.createTable(well);
    tdb.createTable(core);
    tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, WELL_NAME, KB_ELEV) VALUES ('W1', 'Test 1', 820.5)"));

    CLogPrintOptions o;
    PrepareTitleTexts(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"), false, o);
    EXPECT_EQ(o.m_strCoreTitleBlock, QStringLiteral("UWI: W1"));
    EXPECT_EQ(o.m_strTitleKb, QStringLiteral("KB: 820.5 (m)"));
    EXPECT_EQ(o.m_strTitleInterval, QString()); // no core header row

    tdb->execute(QStringLiteral("INSERT INTO KV_CORE_HEADER (UWI, TOP_DEPTH, BASE_DEPTH, SLABBED, QA) "
                                "VALUES ('W1', 1000, 1018, 'y', 'Good')"));
    // The depths print as stored, 1000 and 1018, with the suffix (i) for units I.
    PrepareTitleTexts(&tdb.db(), QStringLiteral("W1"), QStringLiteral("I"), false, o);
    EXPECT_EQ(o.m_strTitleInterval, QStringLiteral("Cored Interval: 1000 (i) to 1018 (i)"));
    EXPECT_EQ(o.m_strTitleSlabbed, QStringLiteral("Slabbed: Yes"));
    EXPECT_EQ(o.m_strTitleQuality, QStringLiteral("Core Quality: Good"));
    // With the flag true the same core row reads as logged and sample, and "Slabbed: Yes" from the
    // previous call must be emptied.
    PrepareTitleTexts(&tdb.db(), QStringLiteral("W1"), QStringLiteral("M"), true, o);
    EXPECT_EQ(o.m_strTitleSlabbed, QString());
    EXPECT_TRUE(o.m_strTitleInterval.startsWith(QStringLiteral("Logged Interval: ")));
    EXPECT_EQ(o.m_strTitleQuality, QStringLiteral("Sample Quality: Good"));

    CLogPrintOptions none;
    // An apostrophe would end a quoted SQL literal early if pasted in unescaped; here the lookup
    // must simply match no row.
    PrepareTitleTexts(&tdb.db(), QStringLiteral("W'9"), QStringLiteral("M"), false, none);
    EXPECT_EQ(none.m_strCoreTitleBlock, QString()); // no well row: no title block
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace
