// The page sequence of a log print: sections, captions and the depth windows
// of the log pages.
#include "print/page_sequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 300 dpi letter page: 3300 pixels along a vertical log, 2550 across.
class FakeHost : public IPrintPageHost {
public:
    int dir = 1;
    bool vertical = true;
    double ppd = 100; // pixels per depth unit
    // In pixels, so at 100 pixels a unit the header takes 3 depth units from the page it stands
    // on.
    int header = 300;
    // Legend pages still needed for the symbols. runJob lowers it after each legend page, and
    // symbols count as left while it is above zero.
    int symbolsLeftPages = 0;
    std::vector<std::pair<double, double>> windows;

    int DepthDirection() const override { return dir; }
    void PrepareLogPage(int, bool) override {}
    double PixelsPerDepth() const override { return ppd; }
    int OverlapPixels() const override { return 75; }
    int HeaderHeight(bool show) override { return show ? header : 0; }
    // The extent along the depth axis: 33 units a page for a vertical log and 25.5 for a
    // horizontal one at 100 pixels a unit.
    int DeviceExtent() const override { return vertical ? 3300 : 2550; }
    void SetDepthWindow(double top, double bottom) override { windows.emplace_back(top, bottom); }
    bool LegendSymbolsLeft() const override { return symbolsLeftPages > 0; }
};

// Runs the page selection without drawing and gathers the captions. Since nothing is printed, it
// must itself clear the choices that a printed page uses up, or the same page would be selected
// again. maxPages ends the loop if the selection never does.
std::vector<QString> runJob(CLogPrintOptions& o, FakeHost& host, int maxPages = 50) {
    std::vector<QString> captions;
    o.m_nSection = o.FirstSection();
    while (int(captions.size()) < maxPages && SelectNextPrintPage(o, host)) {
        captions.push_back(o.m_strPageCaption);
        // What printing a page consumes.
        if (o.m_nSection == 1) {
            if (o.m_bTitlePage)
                o.m_bTitlePage = false;
            else
                o.m_bLocationMap = false;
        } else if (o.m_nSection == 2) {
            // One survey view is used up per page, in this order. Only when none is left does the
            // page count as a legend page.
            bool* views[] = {&o.m_bTopDownView, &o.m_bPerspectiveView, &o.m_bAzimuthView, &o.m_bEndView,
                             &o.m_bMultiView};
            bool survey = false;
            for (bool* v : views)
                if (*v) {
                    *v = false;
                    survey = true;
                    break;
                }
            if (!survey) {
                // A dynamic legend starts from page 0, which stands for page 1 here, so after its
                // first page the number is 2.
                if (o.m_bDynamicLegend && o.m_nLegendPage == 0)
                    o.m_nLegendPage = 1;
                ++o.m_nLegendPage;
                --host.symbolsLeftPages;
            }
        }
    }
    return captions;
}

CLogPrintOptions logJob(double top, double base) {
    CLogPrintOptions o;
    o.m_bPrintLog = true;
    o.m_dIntervalTop = top;
    o.m_dIntervalBase = base;
    // Both page depths at the interval's top mean that no log page has been done.
    o.m_dPageTop = o.m_dPageBottom = top;
    return o;
}

TEST(PageSequence, NothingChosenStopsAtOnce) {
    CLogPrintOptions o;
    FakeHost host;
    EXPECT_EQ(o.FirstSection(), 0);
    EXPECT_FALSE(SelectNextPrintPage(o, host));
}

TEST(PageSequence, OneShortIntervalIsOnePage) {
    // Ten units take 1000 of the 3300 pixels, so the window must stop at the base of 1010 and not
    // run to 1033.
    CLogPrintOptions o = logJob(1000, 1010);
    FakeHost host;
    host.ppd = 100; // 33 m a page
    const auto captions = runJob(o, host);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], QStringLiteral("Log Interval: 1000.00 to 1010.00\nPrinting: 1000.00 to 1010.00"));
    ASSERT_EQ(host.windows.size(), 1u);
    EXPECT_DOUBLE_EQ(host.windows[0].second, 1010);
}

TEST(PageSequence, HeaderOverlapAndDirection) {
    struct Case {
        int dir;
        bool vertical, header, overlap;
        std::vector<std::pair<double, double>> windows;
    };
    // A plain page holds 3300 / 100 = 33 units. The header shortens only the first page, to 30.
    // With overlap each page starts 75 pixels, or 0.75 units, before the last one ended: 33 - 0.75
    // = 32.25. Direction -1 mirrors the depths, and a horizontal log gets 25.5 a page.
    const Case cases[] = {
        {1, true, false, false, {{0, 33}, {33, 66}, {66, 80}}},
        {1, true, true, false, {{0, 30}, {30, 63}, {63, 80}}},
        {1, true, false, true, {{0, 33}, {32.25, 65.25}, {64.5, 80}}},
        {-1, true, false, false, {{0, -33}, {-33, -66}, {-66, -80}}},
        {1, false, false, false, {{0, 25.5}, {25.5, 51}, {51, 76.5}, {76.5, 80}}},
    };
    for (const Case& c : cases) {
        CLogPrintOptions o = logJob(0, 80 * c.dir);
        o.m_bLogHeader = c.header;
        o.m_bPageOverlap = c.overlap;
        FakeHost host;
        host.ppd = 100;
        host.dir = c.dir;
        host.vertical = c.vertical;
        runJob(o, host);
        // The counts must agree before the windows are compared by index.
        ASSERT_EQ(host.windows.size(), c.windows.size()) << c.dir << c.vertical << c.header << c.overlap;
        for (size_t i = 0; i < c.windows.size(); ++i) {
            EXPECT_NEAR(host.windows[i].first, c.windows[i].first, 1e-9);
            EXPECT_NEAR(host.windows[i].second, c.windows[i].second, 1e-9);
        }
    }
}

TEST(PageSequence, SectionsInOrder) {
    CLogPrintOptions o = logJob(0, 10);
    o.m_bTitlePage = true;
    o.m_bLocationMap = true;
    // A legend starting at page 1 without the dynamic option gives pages 1 and 2, after the survey
    // view of the same section.
    o.m_nLegendPage = 1;
    o.m_bAzimuthView = true;
    o.m_bFormationTops = true;
    FakeHost host;
    host.ppd = 100;
    const auto captions = runJob(o, host);
    // The log caption is copied from the result, so the list comparison cannot fail on it; its
    // beginning is checked separately below. The size test avoids reading past a list that came
    // out too short.
    const std::vector<QString> want = {QStringLiteral("Title Page"),    QStringLiteral("Location Map"),
                                       QStringLiteral("Survey [Azimuth]"), QStringLiteral("Legend Page 1"),
                                       QStringLiteral("Legend Page 2"), captions.size() > 5 ? captions[5] : QString(),
                                       QStringLiteral("Footer")};
    ASSERT_EQ(captions.size(), want.size());
    EXPECT_EQ(captions, want);
    EXPECT_TRUE(captions[5].startsWith(QStringLiteral("Log Interval:")));
}

TEST(PageSequence, DynamicLegendPrintsPagesOneTwoAndOverflow) {
    // Four pages' worth of symbols still gives three captions. The selection offers one overflow
    // page, "Legend Page 3", and does not come back for the symbols that remain.
    for (int pagesNeeded : {1, 2, 4}) {
        CLogPrintOptions o;
        o.m_bDynamicLegend = true;
        FakeHost host;
        host.symbolsLeftPages = pagesNeeded;
        const auto captions = runJob(o, host);
        std::vector<QString> want = {QStringLiteral("Legend Page 1")};
        if (pagesNeeded > 1)
            want.push_back(QStringLiteral("Legend Page 2"));
        if (pagesNeeded > 2)
            want.push_back(QStringLiteral("Legend Page 3"));
        EXPECT_EQ(captions, want) << pagesNeeded;
    }
}

} // namespace
