// The older image routines: a template page in one step, papers by exact
// name, the survey pictures in their slots, the legend pages set up and drawn
// in one pass.
#include "print/print_templates.h"
#include "print/print_variants.h"
#include "print/report_page.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv::print;

TEST(PrintVariants, SurveyBitmapNames) {
    const QStringList names = GetSurveyBitmapNames(QStringLiteral("/home/k"), QStringLiteral("W1"));
    EXPECT_EQ(names, (QStringList{"/home/k/SurveyViews/W1/W1_TOPDOWN.BMP", "/home/k/SurveyViews/W1/W1_PERSPECTIVE.BMP",
                                  "/home/k/SurveyViews/W1/W1_VERTICALSECTION.BMP", "/home/k/SurveyViews/W1/W1_ENDVIEW.BMP",
                                  "/home/k/SurveyViews/W1/W1_ALLVIEWS.BMP"}));
    // A UWI that would name another folder gives no path at all.
    EXPECT_TRUE(GetSurveyBitmapNames(QStringLiteral("/home/k"), QStringLiteral("../W1")).isEmpty());
    EXPECT_TRUE(GetSurveyBitmapNames(QStringLiteral("/home/k"), QString()).isEmpty());
}

TEST(PrintVariants, PapersByExactName) {
    EXPECT_EQ(GetPaperPixelsExact(QStringLiteral("Letter Portrait")), QSize(816, 1056));
    EXPECT_EQ(GetPaperPixelsExact(QStringLiteral("tabloid landscape")), QSize(1632, 1056));
    for (const char* other : {"letter", "portrait letter", "letter portrait ", "A4"})
        EXPECT_TRUE(GetPaperPixelsExact(QString::fromLatin1(other)).isEmpty()) << other;
    // Device units of a 300 dpi page: 8.5 x 14 inches.
    QImage page = kv::makeImage(10, 10, 300);
    kv::DC dc(&page);
    kv::Rect r(1, 2, 3, 4);
    ASSERT_TRUE(GetPaperRectExact(dc, QStringLiteral("legal portrait"), r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_NEAR(r.width(), 2550, 1);
    EXPECT_NEAR(r.height(), 4200, 1);
    EXPECT_EQ(dc.mapMode(), kv::mm::Text);
    r = kv::Rect(1, 2, 3, 4);
    EXPECT_FALSE(GetPaperRectExact(dc, QStringLiteral("legal"), r));
    EXPECT_EQ(r, kv::Rect(1, 2, 3, 4));
}

TEST(PrintVariants, DrawTemplatePageShowsAFailureTwice) {
    kvtest::ScopedUi ui;
    QImage image = kv::makeImage(816, 1056, 96);
    kv::DC dc(&image);
    CReportPage page;
    page.m_strHomeDir = QStringLiteral(KV_HOME_DIR);
    EXPECT_TRUE(DrawTemplatePage(dc, page, QStringLiteral(KV_HOME_DIR "/REPORT/headltp.tpt"), true));
    EXPECT_TRUE(ui->boxes.empty());
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    CReportPage missing;
    EXPECT_FALSE(DrawTemplatePage(dc, missing, QStringLiteral("/nonexistent/none.tpt"), false));
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_FALSE(ui->boxes[0].text.isEmpty());
    EXPECT_EQ(ui->boxes[0].text, ui->boxes[1].text);
}

TEST(PrintVariants, SurveyPicturesInTheirSlots) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("SurveyViews/W1"));
    const QStringList names = GetSurveyBitmapNames(home.path(), QStringLiteral("W1"));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(names[0], "BMP"));
    ASSERT_TRUE(red.save(names[3], "BMP"));
    QImage image = kv::makeImage(816, 5 * 1056, 96);
    kv::DC dc(&image);
    EXPECT_EQ(DrawSurveyPictures(dc, home.path(), QStringLiteral("W1"), QStringLiteral("letter portrait"), true), 2);
    // Slot i: a square of 816 - 80 pixels, 40 pixels inside page i.
    const auto at = [&](int slot, int x, int y) { return image.pixel(x, slot * 1056 + y) & 0xFFFFFF; };
    EXPECT_EQ(at(0, 408, 408), 0xFF0000u);
    EXPECT_EQ(at(0, 41, 41), 0xFF0000u);
    EXPECT_EQ(at(0, 30, 408), 0xFFFFFFu);
    EXPECT_EQ(at(0, 408, 790), 0xFFFFFFu); // below the square
    EXPECT_EQ(at(1, 408, 408), 0xFFFFFFu); // no perspective picture
    EXPECT_EQ(at(3, 408, 408), 0xFF0000u);
    EXPECT_EQ(DrawSurveyPictures(dc, home.path(), QStringLiteral("W1"), QStringLiteral("letter"), true), 0);
}

// The legend's pages in order: a fixed legend always two; a dynamic one its
// second page and overflow pages while symbols are left, ending at a page
// that places none; an unreadable page is not counted.
TEST(PrintVariants, LegendPagesDrawnAsTheyAreSetUp) {
    const QString paper = QStringLiteral("letter portrait");
    const QString p1 = LegendTemplateName(paper, 1, false), p2 = LegendTemplateName(paper, 2, false);
    const QString d1 = QStringLiteral("L/") + LegendTemplateName(paper, 1, true);
    const QString d2 = QStringLiteral("L/") + LegendTemplateName(paper, 2, true);
    const QString over = QStringLiteral("O/") + OverflowTemplateName(paper);
    struct Case {
        const char* name;
        bool dynamic;
        int symbols;
        int perPage;        // symbols each page places
        QString unreadable; // a page that cannot be read
        QStringList paths;
        int pages;
    };
    const Case cases[] = {
        {"fixed", false, 5, 1, {}, {"L/" + p1, "L/" + p2}, 2},
        {"dynamic, all on page 1", true, 2, 2, {}, {d1}, 1},
        {"dynamic with overflow", true, 7, 2, {}, {d1, d2, over, over}, 4},
        {"overflow places nothing", true, 7, 0, {}, {d1, d2, over}, 3},
        {"unreadable second page", true, 5, 2, d2, {d1, d2, over, over}, 3},
    };
    for (const Case& c : cases) {
        std::vector<CSymbolDesc> symbols(size_t(c.symbols));
        QStringList paths;
        const int pages = SetupImageLegendOld(
            paper, c.dynamic, QStringLiteral("L"), QStringLiteral("O"), symbols,
            [&](const QString& path, std::vector<CSymbolDesc>& left) {
                paths << path;
                if (path == c.unreadable)
                    return false;
                for (int i = 0; i < c.perPage && i < int(left.size()); ++i)
                    left[size_t(i)].m_bPrinted = 1;
                return true;
            });
        EXPECT_EQ(paths, c.paths) << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
        if (c.perPage > 0)
            EXPECT_TRUE(symbols.empty()) << c.name;
    }
}
