// A seeded log painted offscreen: the depth track, the value and depth grids,
// borders, headings, the drawing order and the partial repaint of an update.
#include "log_fixture.h"
#include "annotations/db_dictionary.h"
#include "logview/doc_access.h"
#include "logview/deferred_report.h"
#include "logview/depth_view.h"
#include "logview/layer_fonts.h"
#include "support/recording_ui.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

bool dark(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return qGray(c) < 100;
}
int darkInBox(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            n += dark(img, x, y) ? 1 : 0;
    return n;
}

class PaneRender : public ::testing::Test {
protected:
    void setGrid(const QString& layer, const QString& type, const QString& column, double value) {
        log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET X_GRID_TYPE = ?, X_GRID_DISPLAY = 'Y', %1 = ? "
                                        "WHERE ID = ?").arg(column),
                         {type, value, layer});
    }
    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
};

} // namespace

TEST(DepthLabels, UnitsAndModeSuffixes) {
    EXPECT_EQ(CDepthView::LabelText(1250, true, true, 2, true), QStringLiteral("1250 m"));
    EXPECT_EQ(CDepthView::LabelText(1250, true, false, 2, true), QStringLiteral("1250"));
    EXPECT_EQ(CDepthView::LabelText(1250, true, true, 3, true), QStringLiteral("1250 m (tvd)"));
    EXPECT_EQ(CDepthView::LabelText(1250.5, false, true, 4, true), QStringLiteral("1250.5 ft (ssl)"));
    EXPECT_EQ(CDepthView::LabelText(1250, true, true, 3, false), QStringLiteral("1250 m"));
    EXPECT_EQ(CDepthView::LabelText(1250, true, true, 6, false), QStringLiteral("1250 m (oh)"));
}

TEST_F(PaneRender, DepthTrackLabelsSitAtTheirDepths) {
    log.doc->m_logScale = 200;
    log.doc->m_pConfigSet->m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
    ASSERT_DOUBLE_EQ(log.doc->GetMajorGridInterval(), 10);
    log.addTrack(QStringLiteral("D"), QStringLiteral("DEPTH"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("D"), {QStringLiteral("DEPTH"), 4, 1});
    auto pane = log.makePane(QStringLiteral("D"), 100, 600);
    const QImage img = log.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/depth_track.png"));
    // Labels every 10 m (100 px) from the window top at pixel 96.
    for (int k = 0; k < 5; ++k) {
        const int y = 96 + 100 * k;
        EXPECT_GT(darkInBox(img, 50, y - 8, 99, y + 8), 5) << "label at " << y;
        EXPECT_EQ(darkInBox(img, 0, y + 45, 99, y + 55), 0) << "between labels " << y;
    }
    kv::logview::FlushPaintReports();
    EXPECT_TRUE(ui->boxes.empty());
}

// The depth grid runs up to a depth label and stops at its ground: the label
// stays readable. Also where the track draws its grid after the depth layer
// (a curve-like active layer whose scale position comes later, as in a core
// track): no grid line crosses a label.
TEST_F(PaneRender, DepthLabelsSitOnTheirGroundOverTheGrid) {
    log.doc->m_logScale = 200;
    CLogConfigSet& c = *log.doc->m_pConfigSet;
    c.m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
    c.m_Y_GRID_TYPE = QStringLiteral("Linear");
    c.m_Y_GRID_INC.SetText(QStringLiteral("10"));
    log.addTrack(QStringLiteral("D"), QStringLiteral("DEPTH"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("D"), {QStringLiteral("DEPTH"), 4, 2});
    log.addTrack(QStringLiteral("G"), QStringLiteral("PLUGS"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("G"), {QStringLiteral("PLUGS"), 60, 1});
    log.addLayer(QStringLiteral("G"), {QStringLiteral("DEPTH G"), 4, 2});
    // The plug layer's scale (and the grid) after the first layer it draws.
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 1 WHERE ID = 'PLUGS'"));
    for (const char* track : {"D", "G"}) {
        SCOPED_TRACE(track);
        const auto render = [&](const char* display) {
            log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET Y_GRID_DISPLAY = ?"),
                             {QString::fromLatin1(display)});
            auto pane = log.makePane(QString::fromLatin1(track), 100, 600);
            return log.render(*pane);
        };
        const QImage bare = render("N");
        const QImage grid = render("Y");
        // The 1010 m line (pixel 196) crosses the track left of its label...
        EXPECT_GT(darkInBox(grid, 0, 195, 40, 198), 30);
        EXPECT_EQ(darkInBox(bare, 0, 195, 40, 198), 0);
        // ...and nothing of it shows where the label stands.
        int left = 100, right = -1;
        for (int y = 170; y < 222; ++y)
            for (int x = 50; x < 100; ++x)
                if (dark(bare, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GT(right - left, 5) << "no label where expected";
        int differ = 0;
        for (int y = 170; y < 222; ++y)
            for (int x = left; x <= right; ++x)
                differ += grid.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << "label columns " << left << "-" << right;
    }
}

// A label whose depth lies above the window is not drawn: its tail would show under the
// header as a stray "m".
TEST_F(PaneRender, ALabelAboveTheWindowLeavesNoTailUnderTheHeader) {
    log.doc->m_logScale = 200;
    log.doc->m_pConfigSet->m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
    log.addTrack(QStringLiteral("D"), QStringLiteral("DEPTH"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("D"), {QStringLiteral("DEPTH"), 4, 1});
    auto pane = log.makePane(QStringLiteral("D"), 100, 600);
    log.doc->m_topDepth += 1.5; // 1000 m is 15 px above the window's top
    log.doc->m_bottomDepth += 1.5;
    const QImage img = log.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/depth_track_scrolled.png"));
    EXPECT_EQ(darkInBox(img, 40, 99, 99, 130), 0);
    EXPECT_GT(darkInBox(img, 50, 181 - 8, 99, 181 + 8), 5) << "the 1010 m label";
}

TEST_F(PaneRender, LinearValueGridAtItsDivisions) {
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    setGrid(QStringLiteral("A"), QStringLiteral("Linear"), QStringLiteral("X_INC_CYCLE"), 4);
    auto pane = log.makePane(QStringLiteral("T"), 100, 400);
    const QImage img = log.render(*pane);
    for (int x : {25, 50, 75})
        EXPECT_TRUE(dark(img, x, 301)) << x;
    for (int x : {24, 26, 40, 60})
        EXPECT_FALSE(dark(img, x, 301)) << x;
    // Nothing of the grid in the header strip.
    EXPECT_FALSE(dark(img, 25, 90));
}

TEST_F(PaneRender, LogarithmicValueGrids) {
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET X_GRID_CYCLE = 1"));
    setGrid(QStringLiteral("A"), QStringLiteral("Log10"), QStringLiteral("X_GRID_CYCLE"), 1);
    {
        auto pane = log.makePane(QStringLiteral("T"), 100, 400);
        const QImage img = log.render(*pane);
        for (int x : {30, 47, 60, 69, 77, 84, 90, 95})
            EXPECT_TRUE(dark(img, x, 301)) << x;
        for (int x : {15, 35, 53})
            EXPECT_FALSE(dark(img, x, 301)) << x;
    }
    setGrid(QStringLiteral("A"), QStringLiteral("ln"), QStringLiteral("X_GRID_CYCLE"), 2);
    {
        auto pane = log.makePane(QStringLiteral("T"), 100, 400);
        const QImage img = log.render(*pane);
        EXPECT_TRUE(dark(img, 50, 301));
        EXPECT_FALSE(dark(img, 30, 301));
    }
    // "linear" in lower case is no grid type of its own: no lines at the quarters.
    setGrid(QStringLiteral("A"), QStringLiteral("linear"), QStringLiteral("X_INC_CYCLE"), 4);
    {
        auto pane = log.makePane(QStringLiteral("T"), 100, 400);
        const QImage img = log.render(*pane);
        EXPECT_FALSE(dark(img, 25, 301));
    }
}

TEST_F(PaneRender, DepthGridTicksAtTheSteps) {
    log.doc->m_logScale = 200;
    CLogConfigSet& c = *log.doc->m_pConfigSet;
    c.m_Y_GRID_TYPE = QStringLiteral("Linear");
    c.m_Y_GRID_INC.SetText(QStringLiteral("1"));
    c.m_Y_GRID_MINOR.SetText(QStringLiteral("5"));
    c.m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
    double minor = 0;
    ASSERT_DOUBLE_EQ(log.doc->GetGridIntervals(1, minor), 1);
    ASSERT_DOUBLE_EQ(minor, 1);
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET Y_GRID_DISPLAY = 'y', Y_GRID_STYLE = 'Ruler'"));
    auto pane = log.makePane(QStringLiteral("T"), 100, 400);
    const QImage img = log.render(*pane);
    // Ruler ticks: increments 20 px long, majors 23, at every metre (10 px).
    EXPECT_TRUE(dark(img, 5, 106));
    EXPECT_TRUE(dark(img, 19, 106));
    EXPECT_FALSE(dark(img, 21, 106));
    EXPECT_TRUE(dark(img, 22, 196));
    EXPECT_FALSE(dark(img, 5, 101));
}

// Sub-sea depths run up the axis and the document's steps turn negative: the
// grid and the labels still fall every step, as many as in TVD.
TEST_F(PaneRender, SubSeaDepthGridAndLabelsMatchTvd) {
    log.doc->m_logScale = 200;
    CLogConfigSet& c = *log.doc->m_pConfigSet;
    c.m_Y_GRID_TYPE = QStringLiteral("Linear");
    c.m_Y_GRID_INC.SetText(QStringLiteral("1"));
    c.m_Y_GRID_MINOR.SetText(QStringLiteral("5"));
    c.m_Y_GRID_MAJOR.SetText(QStringLiteral("10"));
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET Y_GRID_DISPLAY = 'y', Y_GRID_STYLE = 'Ruler'"));
    log.addTrack(QStringLiteral("D"), QStringLiteral("DEPTH"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("D"), {QStringLiteral("DEPTH"), 4, 1});
    struct Seen {
        int ticks = 0, majors = 0;
        std::vector<bool> labels; // at each major depth, 100 px apart from the top
    };
    auto look = [&](int mode, double top) {
        log.doc->m_depthMode = mode;
        log.doc->m_topDepth = top;
        Seen s;
        auto grid = log.makePane(QStringLiteral("T"), 100, 400);
        const QImage g = log.render(*grid);
        for (int y = 98; y < 400; ++y) {
            s.ticks += dark(g, 5, y) && !dark(g, 5, y - 1) ? 1 : 0;
            s.majors += dark(g, 22, y) && !dark(g, 22, y - 1) ? 1 : 0;
        }
        auto track = log.makePane(QStringLiteral("D"), 100, 400);
        const QImage t = log.render(*track);
        for (int y = 196; y < 400; y += 100)
            s.labels.push_back(darkInBox(t, 50, y - 8, 99, y + 8) > 5 && darkInBox(t, 0, y + 45, 99, y + 55) == 0);
        return s;
    };
    const Seen tvd = look(3, 1000.0);
    const Seen ssl = look(4, -1000.0);
    EXPECT_GE(tvd.ticks, 29); // every metre down the pane
    EXPECT_GE(tvd.majors, 3);
    EXPECT_EQ(ssl.ticks, tvd.ticks);
    EXPECT_EQ(ssl.majors, tvd.majors);
    EXPECT_EQ(tvd.labels, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ssl.labels, tvd.labels);
}

TEST_F(PaneRender, OnlyAnExactNHidesABorder) {
    log.addTrack(QStringLiteral("L"), QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("L"), {QStringLiteral("A"), 12, 1});
    auto pane = log.makePane(QStringLiteral("L"), 100, 400);
    const QImage img = log.render(*pane);
    EXPECT_TRUE(dark(img, 0, 300));
    EXPECT_FALSE(dark(img, 99, 300));
    EXPECT_FALSE(dark(img, 97, 300));
    // The header line at the strip's end.
    EXPECT_TRUE(dark(img, 50, 96) || dark(img, 50, 95));
}

TEST_F(PaneRender, HeadingShowsTheLayerUnlessScaleDisplayIsN) {
    log.addTrack(QStringLiteral("H"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("H"), {QStringLiteral("A"), 12, 1});
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET BITMASK = 2"));
    {
        auto pane = log.makePane(QStringLiteral("H"), 200, 400);
        const QImage img = log.render(*pane);
        EXPECT_GT(darkInBox(img, 2, 2, 198, 94), 10);
    }
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET X_SCALE_DISPLAY = 'N'"));
    {
        auto pane = log.makePane(QStringLiteral("H"), 200, 400);
        const QImage img = log.render(*pane);
        EXPECT_EQ(darkInBox(img, 2, 2, 198, 94), 0);
    }
}

// Text drawn opaque by a layer on the screen sits on the log's background
// colour (BG_COLOR), not on the device's white.
TEST_F(PaneRender, LayersDrawOnTheBackgroundColourAsTextBackground) {
    struct BkLayer : CLayerView {
        using CLayerView::CLayerView;
        void DrawLayer(kv::DC& dc, CPaneView*, int) override { seen.push_back(dc.bkColor()); }
        std::vector<kv::ColorRef> seen;
    };
    CDBDictionary dictionary;
    // Rows go in before the first: the table is built from its end.
    for (const auto& [id, r, g, b] : {std::tuple{5, 255, 255, 200}, std::tuple{0, 255, 255, 255}}) {
        auto* row = new CColorTypeData;
        row->m_strId.SetText(QString::number(id));
        row->m_strRed.SetText(QString::number(r));
        row->m_strGreen.SetText(QString::number(g));
        row->m_strBlue.SetText(QString::number(b));
        dictionary.m_colors.InsertAt(0, row);
    }
    CDBDictionary* previous = kv::logview::docx::SetDictionaryOverride(&dictionary);
    log.doc->m_pConfigSet->m_BG_COLOR.SetText(QStringLiteral("5"));
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    auto pane = log.makePane(QStringLiteral("T"), 100, 300);
    CLogLayerSet row;
    row.m_ID = QStringLiteral("BK");
    auto* layer = new BkLayer(pane.get(), log.doc.get(), row);
    pane->m_layers.emplace_back(layer);
    const QImage img = log.render(*pane);
    const kv::ColorRef bg = pane->BackgroundColor();
    kv::logview::docx::SetDictionaryOverride(previous);
    EXPECT_EQ(bg, kv::RGB(255, 255, 200));
    ASSERT_FALSE(layer->seen.empty());
    EXPECT_EQ(layer->seen.front(), bg);
    EXPECT_EQ(img.pixel(50, 200) & 0xFFFFFF, 0xFFFFC8u); // the erased background agrees
}

// The names of a track's layers, written across the heading strip, stand
// apart: one slot each, none over another; a single layer's stays centred.
TEST_F(PaneRender, ThreeLayersOfATrackWriteTheirNamesApart) {
    log.addTrack(QStringLiteral("H"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    auto inkRuns = [](const QImage& img, int* first = nullptr) {
        int runs = 0;
        bool in = false;
        for (int x = 2; x < img.width() - 2; ++x) {
            const bool ink = darkInBox(img, x, 4, x + 1, 92) > 0;
            if (ink && !in && first && runs == 0)
                *first = x;
            runs += ink && !in ? 1 : 0;
            in = ink;
        }
        return runs;
    };
    log.addLayer(QStringLiteral("H"), {QStringLiteral("A"), 12, 1});
    {
        auto pane = log.makePane(QStringLiteral("H"), 300, 400);
        const QImage img = log.render(*pane);
        int first = -1;
        EXPECT_EQ(inkRuns(img, &first), 1);
        EXPECT_NEAR(first, 150, 16); // the middle of the track
    }
    log.addLayer(QStringLiteral("H"), {QStringLiteral("B"), 12, 2});
    log.addLayer(QStringLiteral("H"), {QStringLiteral("C"), 12, 3});
    auto pane = log.makePane(QStringLiteral("H"), 300, 400);
    const QImage img = log.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/three_headings.png"));
    EXPECT_EQ(inkRuns(img), 3);
    // Each name in its third of the track.
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(darkInBox(img, 100 * k + 20, 4, 100 * k + 80, 92), 10) << k;
}

// A click on a layer's name in the track's header strip picks that layer, as
// the layer list does, whichever layer was active; a click below the strip
// picks none. The names are found where the pane paints them.
TEST_F(PaneRender, AClickOnALayersNameInTheHeaderPicksThatLayer) {
    log.addTrack(QStringLiteral("H"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    const QStringList names{QStringLiteral("A"), QStringLiteral("Bbbb"), QStringLiteral("Cccccccc")};
    for (int k = 0; k < 3; ++k)
        log.addLayer(QStringLiteral("H"), {names[k], 12, k + 1});
    auto pane = log.makePane(QStringLiteral("H"), 300, 400);
    const QImage shown = pane->grab().toImage(); // as the screen paints it
    const int strip = log.doc->m_headerHeight;
    // The names' ink, run by run across the strip, with its extent along it.
    struct Run {
        int x0 = 0, x1 = 0, y0 = 1 << 20, y1 = -1;
    };
    std::vector<Run> runs;
    bool in = false;
    for (int x = 2; x < shown.width() - 2; ++x) {
        int y0 = 1 << 20, y1 = -1;
        for (int y = 2; y < strip - 4; ++y)
            if (dark(shown, x, y)) {
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        const bool ink = y1 >= 0;
        if (ink && !in)
            runs.push_back(Run{x, x});
        if (ink) {
            Run& r = runs.back();
            r.x1 = x;
            r.y0 = std::min(r.y0, y0);
            r.y1 = std::max(r.y1, y1);
        }
        in = ink;
    }
    ASSERT_EQ(runs.size(), 3u);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        shown.save(QStringLiteral("/tmp/header_pick.png"));
    // The names stand in the layers' order across the track: "A" at the
    // left, "Cccccccc" at the right (the runs are found from left to right).
    auto click = [&](QPoint p) {
        QMouseEvent press(QEvent::MouseButtonPress, p, pane->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pane.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, pane->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(pane.get(), &release);
    };
    ASSERT_NE(pane->m_pActiveLayer, nullptr);
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), names[0]);
    for (int k : {2, 1, 0}) {
        const Run& r = runs[std::size_t(k)];
        click(QPoint((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2));
        ASSERT_NE(pane->m_pActiveLayer, nullptr);
        EXPECT_EQ(pane->m_pActiveLayer->LayerId(), names[k]) << k;
    }
    click(QPoint((runs[2].x0 + runs[2].x1) / 2, strip + 100));
    EXPECT_EQ(pane->m_pActiveLayer->LayerId(), names[0]);
}

// A name written across the strip, long enough to be shortened to its room,
// keeps clear of the track's title by a sixteenth of an inch (a few pixels
// on the screen), at a printer's resolution too.
TEST_F(PaneRender, ANameWrittenAcrossKeepsClearOfTheTitle) {
    const QString name = QStringLiteral("Core Interval Tests of the Upper Reservoir Sands");
    log.addTrack(QStringLiteral("H"), name, QStringLiteral("N"), QStringLiteral("N"));
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET HEADER_LINE_1 = 'Core', HEADER_LINE_2 = 'Logging'"));
    log.addLayer(QStringLiteral("H"), {name, 12, 1});
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto draw = [&](bool named) {
            log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET X_SCALE_DISPLAY = ?"),
                             {named ? QStringLiteral("Y") : QStringLiteral("N")});
            auto pane = log.makePane(QStringLiteral("H"), 100 * dpi / 96, 400 * dpi / 96);
            QImage img = kv::makeImage(pane->width(), pane->height(), dpi);
            pane->RenderTo(img);
            return img;
        };
        const QImage title = draw(false), both = draw(true);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            both.save(QStringLiteral("/tmp/title_and_name_%1.png").arg(dpi));
        // Within the one-inch strip: the title's last row, the name's first.
        int titleLast = -1, nameFirst = -1;
        for (int y = 0; y < dpi - 2; ++y)
            for (int x = 0; x < both.width(); ++x) {
                if (qGray(title.pixel(x, y)) < 200)
                    titleLast = y;
                if (nameFirst < 0 && both.pixel(x, y) != title.pixel(x, y))
                    nameFirst = y;
            }
        ASSERT_GE(titleLast, 0) << "the title";
        ASSERT_GT(nameFirst, 0) << "the name";
        EXPECT_GE(nameFirst - titleLast - 1, dpi / 16);
    }
}

// Nineteen layers in a track of an inch and a half (the template's Symbols
// track): too many names to stand side by side, they stand in bands along
// the strip; no two share a pixel, and each is written.
TEST_F(PaneRender, ManyNamesWrittenAcrossStandInBandsApart) {
    const char* const names[] = {"Rock Accessories", "Rock Accessories (FS)", "Sedimentary Structures",
                                 "Sedimentary Structures (FS)", "Trace Fossils", "Trace Fossils (FS)", "Bioturbation",
                                 "Bioturbation (FS)", "Diagenesis", "Diagenesis (BR)", "Fractures", "Fractures (BR)",
                                 "Generic Symbols", "Generic Symbols (BR)", "Oil Show", "Oil Stain", "Oil Stain (BR)",
                                 "Geological Permeability", "Geological Permeability (FS)"};
    log.addTrack(QStringLiteral("S"), QString::fromLatin1(names[0]), QStringLiteral("N"), QStringLiteral("N"));
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET HEADER_LINE_1 = 'Symbols'"));
    int seq = 0;
    for (const char* name : names)
        log.addLayer(QStringLiteral("S"), {QString::fromLatin1(name), 12, ++seq});
    log.doc->m_pConfigSet->m_HEADER_LENGTH.SetText(QStringLiteral("2"));
    auto pane = log.makePane(QStringLiteral("S"), 144, 600);
    {
        const QImage whole = log.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            whole.copy(0, 0, 144, 200).scaled(432, 600).save(QStringLiteral("/tmp/symbols_heading.png"));
    }
    // Each heading drawn alone (the others on a scratch picture), with the
    // slots and bands the pane shares out.
    std::vector<QImage> alone;
    for (size_t only = 0; only < pane->m_layers.size(); ++only) {
        QImage img = kv::makeImage(144, 192, 96), scratch = kv::makeImage(1, 1, 96);
        {
            kv::DC dc(&img), other(&scratch);
            log.doc->ComputeHeaderHeight(&dc);
            pane->ShareHeadingSlots(dc, false, pane->DrawTrackTitle(other, false));
            int line = 0;
            for (size_t i = 0; i < pane->m_layers.size(); ++i)
                pane->m_layers[i]->DrawHeading(i == only ? dc : other, 0, &line);
        }
        alone.push_back(img);
    }
    int shared = 0;
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < 144; ++x) {
            int inked = 0;
            for (const QImage& img : alone)
                inked += qGray(img.pixel(x, y)) < 200 ? 1 : 0;
            shared += inked > 1 ? 1 : 0;
        }
    EXPECT_EQ(shared, 0) << "pixels inked by two names";
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_GT(darkInBox(alone[i], 0, 0, 144, 190), 20) << names[i];
}

TEST_F(PaneRender, ScaleGoesWhereTheActiveLayerSays) {
    log.addTrack(QStringLiteral("S"), QStringLiteral("L1"));
    for (int i = 1; i <= 4; ++i)
        log.addLayer(QStringLiteral("S"), {QStringLiteral("L%1").arg(i), i == 1 ? 1.0 : 12.0, i});
    auto order = [&](const QString& format) {
        log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = %1 WHERE ID = 'L1'").arg(format));
        auto pane = log.makePane(QStringLiteral("S"), 100, 300);
        log.render(*pane);
        return QStringList(pane->m_drawOrder.begin(), pane->m_drawOrder.end()).join(QLatin1Char(' '));
    };
    EXPECT_EQ(order(QStringLiteral("2")), QStringLiteral("L4 L3 scale L2 L1"));
    EXPECT_EQ(order(QStringLiteral("0")), QStringLiteral("L4 L3 L2 L1 scale"));
    EXPECT_EQ(order(QStringLiteral("-1")), QStringLiteral("L4 L3 L2 L1"));
    EXPECT_EQ(order(QStringLiteral("NULL")), QStringLiteral("scale L4 L3 L2 L1"));
    // A lithology layer keeps its scale under every layer whatever its format says.
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L2'"));
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DISPLAY_FORMAT = 1 WHERE ID = 'L2'"));
    EXPECT_EQ(order(QStringLiteral("2")), QStringLiteral("scale L4 L3 L2 L1"));
}

TEST_F(PaneRender, UpdateHintRepaintsOnlyItsBand) {
    class HintLayer : public CLayerView {
    public:
        using CLayerView::CLayerView;
        bool IsAffectedByUpdate(int hint) const override { return hint == 0 || hint == 7; }
    };
    log.addTrack(QStringLiteral("U"), QStringLiteral("A"));
    log.addLayer(QStringLiteral("U"), {QStringLiteral("A"), 12, 1});
    auto pane = log.makePane(QStringLiteral("U"), 100, 400);
    CLogLayerSet row;
    row.m_ID = QStringLiteral("HINT");
    pane->m_layers.emplace_back(new HintLayer(pane.get(), log.doc.get(), row));
    kv::Rect hint(10, 150, 60, 220);
    pane->onUpdate(nullptr, 7, &hint);
    EXPECT_EQ(pane->m_rcLastInvalid, kv::Rect(0, 150, 100, 220));
    EXPECT_EQ(pane->m_lUpdateHint, 7);
    pane->onUpdate(nullptr, 9, &hint);
    EXPECT_TRUE(pane->m_rcLastInvalid.isEmpty());
    EXPECT_EQ(pane->m_lUpdateHint, 0);
    pane->onUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(pane->m_rcLastInvalid, kv::Rect(0, 0, 100, 400));
    // A horizontal log narrows the band across x.
    log.doc->m_isVertical = false;
    pane->onUpdate(nullptr, 7, &hint);
    EXPECT_EQ(pane->m_rcLastInvalid, kv::Rect(150, 0, 220, 400));
}

// An expose that the system joins to an update band is drawn in full: every
// layer draws again, not only those the hint concerns.
TEST_F(PaneRender, ExposeAfterAHintDrawsEveryLayer) {
    class ModeLayer : public CLayerView {
    public:
        using CLayerView::CLayerView;
        bool IsAffectedByUpdate(int hint) const override { return hint == 0 || hint == 7; }
        void DrawLayer(kv::DC& dc, CPaneView* pane, int mode) override {
            modes.push_back(mode);
            rects.push_back(m_rcLayer);
            CLayerView::DrawLayer(dc, pane, mode);
        }
        std::vector<int> modes;
        std::vector<kv::Rect> rects;
    };
    log.addTrack(QStringLiteral("U"), QStringLiteral("A"));
    log.addLayer(QStringLiteral("U"), {QStringLiteral("A"), 12, 1});
    auto pane = log.makePane(QStringLiteral("U"), 100, 400);
    CLogLayerSet row;
    row.m_ID = QStringLiteral("HINT");
    auto* layer = new ModeLayer(pane.get(), log.doc.get(), row);
    pane->m_layers.emplace_back(layer);
    QImage img(100, 400, QImage::Format_RGB32);
    kv::Rect hint(10, 150, 60, 220);
    // The band alone: a partial draw in the hint's mode over the band.
    pane->onUpdate(nullptr, 7, &hint);
    pane->render(&img, QPoint(), QRegion(QRect(0, 150, 100, 70)));
    ASSERT_EQ(layer->modes.size(), 1u);
    EXPECT_EQ(layer->modes[0], 7);
    EXPECT_EQ(layer->rects[0].top, 150);
    EXPECT_EQ(layer->rects[0].bottom, 220);
    // The band joined by an expose of the whole pane: a full paint.
    pane->onUpdate(nullptr, 7, &hint);
    pane->render(&img);
    ASSERT_EQ(layer->modes.size(), 2u);
    EXPECT_EQ(layer->modes[1], 0);
    EXPECT_EQ(pane->m_drawOrder,
              (std::vector<QString>{QStringLiteral("scale"), QStringLiteral("HINT"), QStringLiteral("A")}));
    EXPECT_EQ(pane->m_lUpdateHint, 0);
}

// The printed footer of a horizontal log holds its three header lines inside
// its strip, the third nearest the far edge.
TEST(PaneFooter, HorizontalLinesStayInTheStrip) {
    kvtest::LogFixture log(false);
    kvtest::ScopedUi ui;
    log.addTrack(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("N"));
    log.addLayer(QStringLiteral("T"), {QStringLiteral("A"), 12, 1});
    log.tdb->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET HEADER_LINE_1 = 'MMMM', HEADER_LINE_2 = 'MMMM', "
                                    "HEADER_LINE_3 = 'MMMM', SHOW_HEADER_BORDER = 'N'"));
    log.doc->m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("N");
    auto pane = log.makePane(QStringLiteral("T"), 300, 100);
    pane->m_bPrintPass = true;
    pane->m_bDrawFooter = true;
    pane->m_rcClient = kv::Rect(0, 0, 300, 100);
    QImage img(460, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    pane->RenderTo(img);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/footer.png"));
    // One inch of strip (96 px) beyond the layers' far edge at 300.
    EXPECT_EQ(darkInBox(img, 398, 0, 460, 100), 0);
    int runs = 0;
    bool in = false;
    // The layer's own heading sits at the strip's near edge; the lines further out.
    for (int x = 320; x < 394; ++x) {
        const bool ink = darkInBox(img, x, 20, x + 1, 80) > 0;
        runs += ink && !in ? 1 : 0;
        in = ink;
    }
    EXPECT_EQ(runs, 3);
}

TEST(LayerFonts, BuiltInFormatsAndTheCache) {
    using namespace kv::logview;
    EXPECT_EQ(DefaultLayerFontFormat(QString::fromLatin1(kDepthFont)).height, 220);
    EXPECT_EQ(DefaultLayerFontFormat(QString::fromLatin1(kTrackFont)).effects, kv::cfe::Bold);
    EXPECT_EQ(DefaultLayerFontFormat(QString::fromLatin1(kLayerFont)).height, 180);
    EXPECT_EQ(DefaultTrackFontFormat().height, 240);
    kvtest::LogFixture log;
    log.tdb->execute(QStringLiteral("INSERT INTO KV_RCH_FONTS (UWI, TYPE, HEIGHT, EFFECTS, FAMILY, TXT_CLR) "
                                    "VALUES ('SYSTEM (I)', 'RTF Depth Font', 300, 2, 'Courier', 255)"));
    InvalidateLayerFonts();
    const int before = LayerFontReads();
    const auto cf = GetLayerFontFormat(&log.tdb.db(), QStringLiteral("W1"), QString::fromLatin1(kDepthFont), false);
    EXPECT_EQ(cf.height, 300);
    EXPECT_EQ(cf.faceName, QStringLiteral("Courier"));
    const int reads = LayerFontReads() - before;
    EXPECT_EQ(reads, 2); // the well's row, then the system row
    GetLayerFontFormat(&log.tdb.db(), QStringLiteral("W1"), QString::fromLatin1(kDepthFont), false);
    EXPECT_EQ(LayerFontReads() - before, reads); // cached
    // Metric installations fall back to the built-in format here.
    EXPECT_EQ(GetLayerFontFormat(&log.tdb.db(), QStringLiteral("W1"), QString::fromLatin1(kDepthFont), true).height,
              220);
    InvalidateLayerFonts(&log.tdb.db());
}

// A connection opened again (or another one come to live at the same address)
// never gets the formats read through the one before.
TEST(LayerFonts, AConnectionOpenedAgainReadsAfresh) {
    using namespace kv::logview;
    kvtest::LogFixture log;
    if (log.tdb.isPostgres())
        GTEST_SKIP() << "reopening replaces the SQLite file's connection only";
    auto height = [&] {
        return GetLayerFontFormat(&log.tdb.db(), QStringLiteral("W1"), QString::fromLatin1(kDirSurveyFont), false)
            .height;
    };
    EXPECT_EQ(height(), 180);
    log.tdb->execute(QStringLiteral("INSERT INTO KV_RCH_FONTS (UWI, TYPE, HEIGHT, EFFECTS, FAMILY) "
                                    "VALUES ('W1', 'RTF Dir Survey Font', 280, 1, 'Arial')"));
    EXPECT_EQ(height(), 180); // cached while the connection stays open
    log.tdb.reopen();
    EXPECT_EQ(height(), 280);
    InvalidateLayerFonts(&log.tdb.db());
}
