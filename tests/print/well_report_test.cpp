// The report printer's pages: the morning and well-end templates laid out
// for a seeded well on an image page, the template found by the well's units.
#include "print/log_print_job.h"
#include "print/well_report.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Dark pixels inside a box of the page.
int DarkIn(const QImage& img, const QRect& box) {
    int n = 0;
    for (int y = std::max(0, box.top()); y <= std::min(img.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(img.width() - 1, box.right()); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

TEST(WellReport, TemplatesFoundByUnitsAndPrintedWithTheWellsRows) {
    kvtest::TestDatabase tdb;
    kvtest::CreateProgramTables(tdb, false);
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, OPERATOR) VALUES ('W1', 'Test', 'Metric', 'Op')");
    tdb->execute("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W2', 'Imperial')");
    for (int i = 0; i < 5; ++i)
        tdb->execute("INSERT INTO KV_FORMATION (UWI, FORMATION, SEQ_NO, LOG_TOP_MD) VALUES ('W1', ?, ?, ?)",
                     {QStringLiteral("Formation %1").arg(i), double(i), 1000.0 + 50 * i});
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W1"), "M");
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W2"), "I");
    EXPECT_EQ(kv::reports::WellUnits(tdb.db(), "W9"), "");

    // The home directory's own template first, the stock one otherwise.
    QTemporaryDir home;
    QDir().mkpath(home.filePath("REPORTI"));
    QFile own(home.filePath("REPORTI/wellend.tpt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("BeginPane[10, 10, 100, 20, s]\nEndPane[]\n");
    own.close();
    const QStringList folders{home.path(), QStringLiteral(KV_HOME_DIR)};
    EXPECT_EQ(kv::reports::FindTemplate(folders, "I", "wellend"), home.filePath("REPORTI/wellend.tpt"));
    EXPECT_EQ(kv::reports::FindTemplate(folders, "M", "wellend"), QStringLiteral(KV_HOME_DIR "/REPORT/wellend.tpt"));
    EXPECT_EQ(kv::reports::FindTemplate(folders, "M", "weekly"), "");

    // Letter paper at 50 dpi: the formation tops pane (109 to 179 mm) holds
    // a row of text per formation.
    auto page = [&](const QString& uwi) {
        CImagePageSink sink(8.5, 11, 50);
        const kv::reports::Result r = kv::reports::PrintWellReport(
            &tdb.db(), uwi, "M", "wellend", QStringLiteral(KV_HOME_DIR "/REPORT/wellend.tpt"), KV_HOME_DIR, sink);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(sink.m_pages.size(), 1u);
        return sink.m_pages.empty() ? QImage() : sink.m_pages.front();
    };
    const QImage filled = page("W1"), empty = page("W2");
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        filled.save("/tmp/wellend.png");
    // Inside the frame of the tops pane, below its headings (about 2 pixels a millimetre).
    const QRect rows(30, 246, 350, 100);
    EXPECT_GT(DarkIn(filled, rows), 50);
    EXPECT_EQ(DarkIn(empty, rows), 0);

    // A template that cannot be read: nothing printed, and why.
    CImagePageSink sink(8.5, 11, 50);
    const kv::reports::Result bad =
        kv::reports::PrintWellReport(&tdb.db(), "W1", "M", "wellend", home.filePath("none.tpt"), home.path(), sink);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.endsWith(" can not be opened for processing.")) << bad.message.toStdString();
    EXPECT_TRUE(sink.m_pages.empty());
}
