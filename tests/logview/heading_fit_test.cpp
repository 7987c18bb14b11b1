// A layer heading the screen shows whole is whole on a printed page or an
// image of the log, whatever the page's resolution: the page's font is hinted
// to other widths than the screen's.
#include "common/device_units.h"
#include "logview/layer_view.h"
#include "schema/schema_registry.h"
#include "support/test_database.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(HeadingFit, ANameWholeOnScreenIsWholeOnThePageForEveryTemplateLayer) {
    kvtest::TestDatabase tdb;
    CreateMissingTables(tdb.db(), TableClassesLayout(), DefaultSeedDir());
    // The headings name the layers: every layer of the template logs.
    const std::vector<QStringList> rows = tdb->selectTexts(
        QStringLiteral("SELECT DISTINCT ID FROM KV_LOG_LAYER WHERE PRJ_ID IN (?, ?) ORDER BY ID"),
        {QStringLiteral("SYSTEM"), QStringLiteral("SYSTEM (I)")});
    ASSERT_GT(rows.size(), 50u);

    const int screenDpi = screenDpiX();
    ASSERT_EQ(screenDpi, 96);
    QImage screenImage = makeImage(1, 1, screenDpi);
    DC screen(&screenImage);
    // The heading fonts: Arial of 9 points narrowed to 4 points a character,
    // bold across and plain along the strip, and the track font's sizes.
    struct Case {
        int points, width, weight, pageDpi;
    };
    for (const Case c : {Case{9, 4, 700, 300}, Case{9, 4, 400, 300}, Case{9, 4, 700, 600},
                         Case{9, 4, 400, 600}, Case{9, 0, 700, 300}, Case{8, 0, 400, 600},
                         Case{10, 0, 700, 300}, Case{10, 4, 700, 1200}}) {
        QImage pageImage = makeImage(1, 1, c.pageDpi);
        DC page(&pageImage);
        auto fontOf = [&](DC& dc) {
            return CreateLogFont(PointsToLogical(&dc, c.points),
                                 c.width ? PointsToLogical(&dc, c.width) : 0, 0, 0, c.weight, false,
                                 false, QStringLiteral("Arial"));
        };
        screen.selectFont(fontOf(screen));
        page.selectFont(fontOf(page));
        QStringList cut;
        for (const QStringList& row : rows) {
            const QString name = row.at(0);
            // The room the name just takes on screen, and as much of the page.
            const int room = screen.getTextExtent(name).width();
            ASSERT_EQ(CLayerView::FitHeadingText(screen, name, room), name);
            ASSERT_NE(CLayerView::FitHeadingText(screen, name, room - 1), name)
                << name.toStdString();
            const int pageRoom = InchesToPixels(&page, 'x', double(room) / screenDpi);
            const QString shown = CLayerView::FitHeadingText(page, name, pageRoom);
            if (shown != name)
                cut << shown;
            // A room the screen cuts the name in still cuts it on the page.
            const QString pageCut = CLayerView::FitHeadingText(
                page, name, InchesToPixels(&page, 'x', double(room / 2) / screenDpi));
            EXPECT_TRUE(pageCut.endsWith(QChar(0x2026))) << name.toStdString();
        }
        EXPECT_TRUE(cut.isEmpty()) << c.points << " pt, weight " << c.weight << ", " << c.pageDpi
                                   << " dpi: " << cut.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
