// The curve layer on a seeded log painted offscreen: binding, the patterns on
// a null-broken fixture, decimation that keeps the picture, the overflow
// message after the paint, and the popup commands' stored codes.
#include "curve_fixture.h"

#include "layers/curves/curve_text.h"

#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "common/dialog_registry.h"
#include "data/curve_buffers.h"
#include "logview/deferred_report.h"
#include "platform/profile.h"

#include "data/display_buffers.h"

#include <gtest/gtest.h>

#include <cmath>

using kvtest::CurveFixture;

namespace {

const auto darkIn = &CurveFixture::darkIn;

QString layerText(CurveFixture& f, const QString& column, const QString& id = QStringLiteral("GR")) {
    const auto rows = f.tdb->selectTexts(QStringLiteral("SELECT %1 FROM KV_LOG_LAYER WHERE ID = ?").arg(column), {id});
    return rows.empty() ? QString() : rows.front().value(0);
}

} // namespace

// A layer without a curve reads the curve of its own name; the shared layout
// row is not written by the reading.
TEST(CurveLayer, EmptyCurveIdReadsTheCurveOfItsOwnName) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QString());
    f.addCurve(QStringLiteral("gr"), CurveFixture::samples({{1000, 10}, {1010, 20}}));
    f.addScale(QStringLiteral("gr"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(layerText(f, QStringLiteral("KV_DIGITAL_CURVE_ID")), QString());
    EXPECT_EQ(v->CurveName(), QStringLiteral("GR"));
    EXPECT_TRUE(v->m_bDataAvailable);
    ASSERT_NE(v->m_pCurveBuffer, nullptr);
    EXPECT_EQ(v->m_pCurveBuffer->RowAt(0)->m_Samples.GetCount(), 2); // "gr" found for "GR"
    EXPECT_EQ(v->m_strCurveUnitLabel, QStringLiteral("(gapi)"));
}

TEST(CurveLayer, PatternsOnANullBrokenFixture) {
    // Samples 10 / null / 30, 2 m apart, on 0-150 over the 100-pixel track.
    struct Case {
        const char* pattern;
        bool lineBetween; // pixels between the two valid samples
    } cases[] = {{"PtoP", false}, {"PtoP2", true}, {"Box", false}, {"Box2", true},
                 {"Point", false}, {"Histo", false}, {"Track", false}, {"Curve", false}};
    for (const Case& c : cases) {
        CurveFixture f;
        f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("GR"), QString::fromLatin1(c.pattern));
        f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1010, 15}, {1012, -999.25}, {1014, 135}}));
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        auto pane = f.makePane(QStringLiteral("T"));
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/curve_%1.png").arg(QString::fromLatin1(c.pattern)));
        // Between depth pixels 196 (1010) and 236 (1014), away from the samples.
        const int between = darkIn(img, 0, 212, 100, 220);
        EXPECT_EQ(between > 0, c.lineBetween) << c.pattern;
        if (QString::fromLatin1(c.pattern) == QLatin1String("Point"))
            EXPECT_GT(darkIn(img, 5, 190, 15, 202), 10) << "markers";
        if (QString::fromLatin1(c.pattern) == QLatin1String("Histo"))
            EXPECT_GT(darkIn(img, 0, 234, 85, 238), 80) << "bar to 135";
    }
}

TEST(CurveLayer, AGapStopsLineAndTrackFillAlikeAndACoarseMergedStretchIsDrawn) {
    // 0.1 m samples at 1002-1006 m, 2 m samples merged in at 1008-1020 m, 0.1 m
    // again to 1024 m; no data from 1024 to 1040 m, then 0.1 m to 1044 m.
    CXYBinary xy;
    for (int i = 0; i <= 40; ++i)
        xy.Append(1002 + i * 0.1, 40);
    for (int i = 0; i <= 6; ++i)
        xy.Append(1008 + i * 2, i % 2 ? 100 : 60);
    for (int i = 1; i <= 40; ++i)
        xy.Append(1020 + i * 0.1, 80);
    for (int i = 0; i <= 40; ++i)
        xy.Append(1040 + i * 0.1, 120);
    // Depth d draws at y = 96 + (d - 1000) x 10.
    for (const char* pattern : {"PtoP", "PtoP2", "Box", "Track"}) {
        SCOPED_TRACE(pattern);
        CurveFixture f;
        f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("GR"), QString::fromLatin1(pattern));
        f.addCurve(QStringLiteral("GR"), xy);
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        auto pane = f.makePane(QStringLiteral("T"));
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/curve_gap_%1.png").arg(QString::fromLatin1(pattern)));
        // Any colour counts: the fill's ramp may be light.
        auto drawn = [&img](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            return n;
        };
        EXPECT_GT(drawn(190, 280), 0) << "the coarse stretch";
        EXPECT_EQ(drawn(340, 492), 0) << "the gap";
        EXPECT_GT(drawn(500, 530), 0) << "below the gap";
    }
}

// Core data (every sample within a cored interval of the well, as core
// porosity from a LAS file): the line and the track fill are not joined
// across depths never cored, though the gap is too short for the gap rule. A
// curve with samples outside the cores is joined as before.
TEST(CurveLayer, CoreDataIsNotJoinedAcrossDepthsNeverCored) {
    CXYBinary plugs;
    for (double md : {1002.0, 1005.0, 1008.0, 1030.0, 1033.0})
        plugs.Append(md, 75);
    CXYBinary logged = plugs;
    logged.Append(1045, 75); // below both cores
    struct Case {
        const char* what;
        const CXYBinary* samples;
        bool cored, joined;
    } cases[] = {{"no core records", &plugs, false, true},
                 {"core data", &plugs, true, false},
                 {"a sample outside the cores", &logged, true, true}};
    for (const Case& c : cases)
        for (const char* pattern : {"PtoP", "Track"}) {
            SCOPED_TRACE(std::string(c.what) + " " + pattern);
            CurveFixture f;
            CWellCoreSet cores(nullptr);
            f.tdb.createTable(cores);
            if (c.cored)
                f.tdb->execute(QStringLiteral(
                    "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                    "('W1', '1', 1000, 1010), ('W1', '2', 1028, 1036)"));
            f.addCurveLayer(QStringLiteral("CPOR"), QStringLiteral("CPOR"),
                            QString::fromLatin1(pattern));
            f.addCurve(QStringLiteral("CPOR"), *c.samples);
            f.addScale(QStringLiteral("CPOR"), 0, 0, 150);
            auto pane = f.makePane(QStringLiteral("T"));
            const QImage img = f.render(*pane);
            int between = 0; // depths 1012-1026: y = 96 + (d - 1000) x 10
            for (int y = 216; y < 356; ++y)
                for (int x = 0; x < img.width(); ++x)
                    between += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            EXPECT_EQ(between > 0, c.joined);
        }
}

TEST(CurveLayer, DecimationKeepsThePicture) {
    // 30,000 samples (0.1 m) with nulls, wraps onto a straight-shift backup and
    // a scale change, the whole curve in one view.
    CXYBinary xy;
    for (int i = 0; i < 30000; ++i) {
        const double md = i * 0.1;
        double v = 75 + 70 * std::sin(i * 0.37) + 60 * std::sin(i * 0.011);
        if (i % 997 == 0)
            v = -999.25;
        xy.Append(md, v);
    }
    for (bool vertical : {true, false}) {
        for (const char* pattern : {"PtoP", "PtoP2", "Box", "Box2", "Point", "Histo", "Track"}) {
            for (int width : {1, 3}) {
                CurveFixture f(vertical);
                f.doc->m_topDepth = -10;
                f.doc->m_bottomDepth = 3010;
                f.doc->m_pixelsPerUnit = 0.15;
                f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("GR"), QString::fromLatin1(pattern));
                f.setLayer(QStringLiteral("LINE_WIDTH"), double(width));
                f.setLayer(QStringLiteral("POINT_INDICATOR"), QStringLiteral("CSS"));
                f.addCurve(QStringLiteral("GR"), xy);
                f.addScale(QStringLiteral("GR"), 0, 0, 150, QStringLiteral("straight shi"));
                f.addScale(QStringLiteral("GR"), 1500, 0, 300, QStringLiteral("straight shi"));
                auto pane = vertical ? f.makePane(QStringLiteral("T"), 120, 600) : f.makePane(QStringLiteral("T"), 600, 120);
                CCurveView* v = f.curveView(*pane);
                ASSERT_NE(v, nullptr);
                v->m_bDecimate = true;
                const QImage fast = f.render(*pane);
                v->m_bDecimate = false;
                const QImage slow = f.render(*pane);
                EXPECT_TRUE(fast == slow) << pattern << " width " << width << (vertical ? " vertical" : " horizontal");
                if (fast != slow && qEnvironmentVariableIsSet("KV_SAVE_IMAGES")) {
                    fast.save(QStringLiteral("/tmp/decimated.png"));
                    slow.save(QStringLiteral("/tmp/walked.png"));
                }
                EXPECT_GT(darkIn(fast, 0, 0, fast.width(), fast.height()), 500) << pattern;
            }
        }
    }
}

TEST(CurveLayer, OverflowIsReportedOnceAfterThePaint) {
    kv::logview::ResetPaintReports();
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1010, 15}, {1020, 30}, {5e8, 40}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    f.render(*pane);
    f.render(*pane);
    for (const auto& b : f.ui->boxes)
        ADD_FAILURE() << "shown during the paint: " << b.text.toStdString();
    kv::logview::FlushPaintReports();
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("System Message - data overflow"));
    EXPECT_TRUE(f.ui->boxes[0].text.endsWith(QStringLiteral("\n Curve ID : GR")));
}

TEST(CurveLayer, ScaleChangeIsLabelledWithItsCaption) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("GR"), QStringLiteral("Curve")); // labels, no line
    f.setLayer(QStringLiteral("SCALE_CHANGES"), QStringLiteral("Y"));
    f.setLayer(QStringLiteral("SCALE_INTERVAL"), 100.0);
    f.setLayer(QStringLiteral("SCALE_START"), 5000.0); // no repeats in this window
    f.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 15}, {1019, 100}, {1021, 100}, {1040, 20}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    f.addScale(QStringLiteral("GR"), 1020, 0, 300);
    auto pane = f.makePane(QStringLiteral("T"), 100, 600);
    const QImage img = f.render(*pane);
    // Labels and caption stand above the change at pixel 296.
    EXPECT_GT(darkIn(img, 0, 260, 100, 295), 40);
    // Without the flags nor the active layer, no labels.
    CurveFixture g;
    g.addTrack(QStringLiteral("U"), QStringLiteral("OTHER"), QStringLiteral("N"), QStringLiteral("N"));
    g.addLayer(QStringLiteral("U"), {QStringLiteral("OTHER"), 1, 0}); // active, without a curve
    g.addLayer(QStringLiteral("U"), {QStringLiteral("GR"), 1, 1});
    g.setLayer(QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("GR"));
    g.setLayer(QStringLiteral("LINE_PATTERN"), QStringLiteral("Curve"));
    g.setLayer(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
    g.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
    g.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 15}, {1019, 100}, {1021, 100}, {1040, 20}}));
    g.addScale(QStringLiteral("GR"), 0, 0, 150);
    g.addScale(QStringLiteral("GR"), 1020, 0, 300);
    auto pane2 = g.makePane(QStringLiteral("U"), 100, 600);
    const QImage img2 = g.render(*pane2);
    EXPECT_EQ(darkIn(img2, 0, 260, 100, 295), 0);
}

// ---- popup commands ------------------------------------------------------------------

TEST(CurveCommands, StoreThePartsCodes) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1010, 20}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    struct Case {
        int id;
        const char* column;
        const char* stored;
    } cases[] = {{237, "LINE_PATTERN", "Histo"}, {235, "LINE_PATTERN", "Track"}, {236, "LINE_PATTERN", "Point"},
                 {267, "LINE_COLOR", "17"},      {288, "POINT_INDICATOR", "CLH"}, {295, "POINT_INDICATOR", "NONE"},
                 {512, "PPDM_DIGITAL_CURVE_ID", "r"}, {223, "LINE_WIDTH", "3"},    {244, "LINE_STYLE", "DashDot"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(v->OnCommand(c.id));
        const QString stored = layerText(f, QString::fromLatin1(c.column));
        bool number = false;
        const double expected = QString::fromLatin1(c.stored).toDouble(&number);
        if (number)
            EXPECT_DOUBLE_EQ(kv::curves::NumberOr(stored, -1), expected) << c.id;
        else
            EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.id;
    }
    // A stored "R" checks "Right".
    v->m_pLayer->m_PPDM_DIGITAL_CURVE_ID = QStringLiteral("R");
    std::vector<LayerMenuItem> menu;
    v->AddContextMenuItems(menu);
    const auto orient = std::find_if(menu.begin(), menu.end(), [](const LayerMenuItem& m) {
        return m.text == QLatin1String("Value orientation");
    });
    ASSERT_NE(orient, menu.end());
    EXPECT_TRUE(orient->children[1].checked);
    // "Backup Fill" twice restores "n".
    v->OnCommand(299);
    v->OnCommand(299);
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"), QStringLiteral("DISABLE FILL"), QString()),
              QStringLiteral("n"));
}

TEST(CurveCommands, DisplayRowOnlyAfterItsOwnCommands) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1010, 20}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    auto displayRows = [&] {
        return f.tdb->selectTexts(QStringLiteral("SELECT NUM1, NUM2, TXT1 FROM KV_LAYER_DISPLAY WHERE ID = 'GR'"));
    };
    for (int id : {221, 509, 298, 297, 210})
        v->OnCommand(id);
    EXPECT_TRUE(displayRows().empty());
    f.ui->colors.push_back(kv::RGB(0, 0, 255));
    v->OnCommand(310);
    auto rows = displayRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(kv::curves::NumberOr(rows[0].value(0), -1), double(kv::RGB(0, 0, 255)));
    EXPECT_DOUBLE_EQ(kv::curves::NumberOr(rows[0].value(1), -1), 3);
    v->OnCommand(314);
    v->OnCommand(316);
    rows = displayRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(kv::curves::NumberOr(rows[0].value(1), -1), 4);
    EXPECT_EQ(rows[0].value(2), QStringLiteral("V"));
    // The base's display buffer was read again after the command.
    ASSERT_NE(v->m_pDisplayRow, nullptr);
    EXPECT_EQ(v->m_pDisplayRow->m_strTxt1, QStringLiteral("V"));
    // Another user's change shows at the next refresh, never at a paint.
    f.tdb->execute(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET NUM2 = 2, TXT1 = 'H' WHERE ID = 'GR'"));
    const int serial = v->m_displayBuffer->m_nLoadSerial;
    f.render(*pane);
    f.render(*pane);
    EXPECT_EQ(v->m_displayBuffer->m_nLoadSerial, serial);
    EXPECT_EQ(v->m_nScaleLineWidth, 4);
    v->RefreshLayer();
    EXPECT_EQ(v->m_nScaleLineWidth, 2);
    EXPECT_FALSE(v->m_bScaleTextVertical);
    EXPECT_EQ(v->m_crScaleLine, kv::RGB(0, 0, 255));
}

TEST(CurveCommands, DoubleClickOutsideMeasuredDepthDoesNothing) {
    CurveFixture f;
    f.addCurveLayer();
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1010, 20}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    int opened = 0;
    const auto previous = kv::RegisterDialogMaker(kv::dialogs::kCurveDigits, [&](kv::DialogArgs&) {
        ++opened;
        return int(kv::IdOk);
    });
    f.doc->m_depthMode = 3;
    v->OnLayerDoubleClick(0, 10, 300);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(f.ui->boxes.empty());
    f.doc->m_depthMode = 2;
    v->OnLayerDoubleClick(0, 10, 300);
    EXPECT_EQ(opened, 1);
    kv::RegisterDialogMaker(kv::dialogs::kCurveDigits, previous);
}

// Repeated labels are scale labels: a layer that is not active and does not
// show its scale changes shows none, also with an interval set.
TEST(CurveLayer, NoRepeatedLabelsOnAQuietLayer) {
    CurveFixture g;
    g.doc->m_topDepth = 0;
    g.doc->m_bottomDepth = 300;
    g.doc->m_pixelsPerUnit = 2;
    g.doc->m_logScale = 240;
    g.addTrack(QStringLiteral("U"), QStringLiteral("OTHER"), QStringLiteral("N"), QStringLiteral("N"));
    g.addLayer(QStringLiteral("U"), {QStringLiteral("OTHER"), 1, 0}); // active, without a curve
    g.addLayer(QStringLiteral("U"), {QStringLiteral("GR"), 1, 1});
    g.setLayer(QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("GR"));
    g.setLayer(QStringLiteral("LINE_PATTERN"), QStringLiteral("Curve")); // labels only
    g.setLayer(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
    g.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
    g.setLayer(QStringLiteral("SCALE_CHANGES"), QStringLiteral("N"));
    g.setLayer(QStringLiteral("SCALE_INTERVAL"), 100.0);
    g.setLayer(QStringLiteral("SCALE_START"), 50.0);
    g.addCurve(QStringLiteral("GR"), CurveFixture::samples({{0, 10}, {150, 20}, {300, 30}}));
    g.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = g.makePane(QStringLiteral("U"), 120, 720);
    const QImage img = g.render(*pane);
    for (int d : {50, 150, 250}) {
        const int y = 96 + 2 * d;
        EXPECT_EQ(darkIn(img, 0, y - 40, 120, y + 2), 0) << "no label at " << d;
    }
}

TEST(CurveLayer, RepeatedLabelsAndHeading) {
    CurveFixture f;
    f.doc->m_topDepth = 0;
    f.doc->m_bottomDepth = 300;
    f.doc->m_pixelsPerUnit = 2;
    f.doc->m_logScale = 240;
    f.addCurveLayer();
    f.setLayer(QStringLiteral("SCALE_CHANGES"), QStringLiteral("Y"));
    f.setLayer(QStringLiteral("SCALE_INTERVAL"), 100.0);
    f.setLayer(QStringLiteral("SCALE_START"), 50.0);
    f.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
    f.setLayer(QStringLiteral("LINE_PATTERN"), QStringLiteral("Curve")); // labels only
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{0, 10}, {150, 20}, {300, 30}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"), 120, 720);
    const QImage img = f.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save(QStringLiteral("/tmp/curve_repeats.png"));
    for (int d : {50, 150, 250}) {
        const int y = 96 + 2 * d;
        EXPECT_GT(darkIn(img, 0, y - 40, 120, y + 2), 20) << "label at " << d;
    }
    for (int d : {100, 200})
        EXPECT_EQ(darkIn(img, 0, 96 + 2 * d - 30, 120, 96 + 2 * d - 10), 0) << "nothing at " << d;
    // The heading: the layer's name with its units, a line sample and the labels.
    EXPECT_GT(darkIn(img, 0, 0, 120, 95), 50);
    f.setLayer(QStringLiteral("X_SCALE_DISPLAY"), QStringLiteral("N"));
    auto hidden = f.makePane(QStringLiteral("T"), 120, 720);
    const QImage img2 = f.render(*hidden);
    EXPECT_LT(darkIn(img2, 0, 0, 120, 90), darkIn(img, 0, 0, 120, 90));
}


// A printed page draws its track without the heading, which is printed
// apart with the scale: the page's top repeats the active curve's scale only
// for a curve of several scales, never over the first grid lines of every
// page for a curve of one.
TEST(CurveLayer, APrintedPageTopRepeatsTheScaleOnlyForSeveralScales) {
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several ? "two scales" : "one scale");
        CurveFixture f;
        f.doc->m_topDepth = 0;
        f.doc->m_bottomDepth = 300;
        f.doc->m_pixelsPerUnit = 2;
        f.doc->m_logScale = 240;
        f.addCurveLayer();
        f.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
        f.setLayer(QStringLiteral("LINE_PATTERN"), QStringLiteral("Curve")); // labels only
        f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{0, 10}, {150, 20}, {300, 30}}));
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        if (several)
            f.addScale(QStringLiteral("GR"), 250, 0, 300);
        auto pane = f.makePane(QStringLiteral("T"), 120, 720);
        QImage paper(120, 720, QImage::Format_RGB32);
        paper.fill(Qt::white);
        {
            kv::DC dc(&paper);
            dc.setPrinting(true);
            pane->m_bPrintPass = true;
            pane->DrawTrack(dc, 0, kv::Rect(0, 0, 120, 720), false, false);
            pane->m_bPrintPass = false;
        }
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            paper.save(QStringLiteral("/tmp/curve-paper-%1.png").arg(several));
        // The top of the window, above the change at 250.
        const int labels = darkIn(paper, 0, 0, 120, 130);
        if (several)
            EXPECT_GT(labels, 20) << "a page starting in one of several scales says which";
        else
            EXPECT_EQ(labels, 0) << "digits at the top of the page";
    }
}

// ---- true vertical depth and the well path --------------------------------------------

namespace {

// A well that turns upwards: MD 1000-1100 goes down to TVD 1040, 1100-1200
// climbs back to 1010, 1200-1300 goes down again to 1045. Group "1" serves as
// the master survey (there is no "SYSTEM" group).
void seedTurningWell(CurveFixture& f) {
    CDirSurveySet groups(nullptr);
    CDirSurveyPointSet points(nullptr);
    f.tdb.createTable(groups);
    f.tdb.createTable(points);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    f.tdb->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W1', '1', 0, 0)"));
    const double stations[][4] = {{0, 0, 0, 0}, {1000, 1000, 2.5, 45}, {1100, 1040, 12, 200}, {1200, 1010, 85, 90}, {1300, 1045, 80, 90}};
    for (const auto& s : stations)
        f.tdb->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                      "TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', '1', ?, ?, ?, ?)"),
                       {s[0], s[1], s[2], s[3]});
}

bool near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) < 60 && std::abs(qGreen(c) - g) < 60 && std::abs(qBlue(c) - b) < 60;
}
// Whether a pixel of the colour lies within two pixels of (x, y).
bool colorAround(const QImage& img, int x, int y, int r, int g, int b) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (img.valid(x + dx, y + dy) && near(img.pixel(x + dx, y + dy), r, g, b))
                return true;
    return false;
}
int colorCount(const QImage& img, int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += near(img.pixel(x, y), r, g, b) ? 1 : 0;
    return n;
}

} // namespace

// A red curve in TVD: red going down, its complement (cyan) while the well
// climbs, and green-blue-red swapped (blue) once it goes down again. In MD, and
// in TVD with the cutoff on, the curve keeps its colour.
TEST(CurveLayer, ReversalColoursInTrueVerticalDepth) {
    CXYBinary xy;
    for (int md = 1000; md <= 1300; md += 5)
        xy.Append(md, md < 1100 ? 30 : md < 1200 ? 75 : 120); // 20, 50 and 80 px across the track
    struct Case {
        int mode;
        bool cutOff;
        bool reversals;
    } cases[] = {{DepthMode::kTvd, false, true}, {DepthMode::kSsl, false, true}, {DepthMode::kMd, false, false},
                 {DepthMode::kTvd, true, false}};
    for (const Case& c : cases) {
        CurveFixture f;
        seedTurningWell(f);
        f.doc->m_depthMode = c.mode;
        f.doc->m_tvdCutOff = c.cutOff;
        // The window holds TVD 1000-1050 (SSL -150 to -200); in MD, MD 1000-1050.
        f.doc->m_topDepth = c.mode == DepthMode::kSsl ? -150 : 1000;
        f.doc->m_bottomDepth = c.mode == DepthMode::kSsl ? -200 : 1050;
        f.addCurveLayer();
        f.setLayer(QStringLiteral("LINE_COLOR"), 1.0); // red
        f.addCurve(QStringLiteral("GR"), xy);
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        auto pane = f.makePane(QStringLiteral("T"), 100, 700);
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/curve_reversal_%1_%2.png").arg(c.mode).arg(c.cutOff));
        const std::string what = "mode " + std::to_string(c.mode) + (c.cutOff ? " cutoff" : "");
        const int y = 96 + 25 * 10; // TVD 1025 (SSL -175): every part of the path crosses it
        if (c.reversals) {
            EXPECT_TRUE(colorAround(img, 20, y, 255, 0, 0)) << what << ": red going down";
            EXPECT_TRUE(colorAround(img, 50, y, 0, 255, 255)) << what << ": cyan while climbing";
            EXPECT_TRUE(colorAround(img, 80, y, 0, 0, 255)) << what << ": blue after the reversal";
        } else {
            EXPECT_GT(colorCount(img, 255, 0, 0), 100) << what;
            EXPECT_EQ(colorCount(img, 0, 255, 255), 0) << what;
            EXPECT_EQ(colorCount(img, 0, 0, 255), 0) << what;
        }
    }
}

// The well-path curve labels the samples that fall on survey stations (with
// "Well Path Ind" on), as inclination and quadrant bearing or azimuth.
TEST(CurveLayer, SurveyLabelsOnTheWellPathCurve) {
    CurveFixture f;
    seedTurningWell(f);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, TOP_DEPTH, GROUP_ID, DIR_SURVEY_ID, "
                                  "WELL_PATH_CURVE_ID) VALUES ('W1', 0, 0, '1', 'WP')"));
    f.doc->m_topDepth = 990;
    f.doc->m_bottomDepth = 1050;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("WP"));
    CXYBinary xy;
    for (int md = 990; md <= 1050; ++md)
        xy.Append(md, 15); // 20 px from the left edge
    f.addCurve(QStringLiteral("WP"), xy);
    f.addScale(QStringLiteral("WP"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"), 200, 700);
    CCurveView* v = f.curveView(*pane);
    ASSERT_TRUE(v && v->m_bWellPathCurve);
    ASSERT_NE(v->m_pSurveyBuffer, nullptr);

    struct Label {
        double md;
        const char* quadrant;
        const char* azimuth;
    } labels[] = {{1000, "2.5°N45°E", "2.5° AZ 45°"},
                  {1100, "12°S20°W", "12° AZ 200°"},
                  {1200, "85°E", "85° AZ 90°"},
                  {1001, "", ""}}; // no station there
    for (const Label& l : labels)
        EXPECT_EQ(v->SurveyLabelAt(l.md), QString::fromUtf8(l.quadrant)) << l.md;
    WriteProfileString(QStringLiteral("General"), QStringLiteral("Survey Symbol"), QStringLiteral("Azimuth"));
    for (const Label& l : labels)
        EXPECT_EQ(v->SurveyLabelAt(l.md), QString::fromUtf8(l.azimuth)) << l.md;

    // The station at 1000 (pixel 196) gets its label above the line; the
    // switch off leaves only the curve.
    f.doc->m_wellPathInd = 1;
    const QImage on = f.render(*pane);
    f.doc->m_wellPathInd = 0;
    const QImage off = f.render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        on.save(QStringLiteral("/tmp/curve_survey_labels.png"));
    EXPECT_GT(darkIn(on, 25, 150, 200, 194), 30);
    EXPECT_EQ(darkIn(off, 25, 150, 200, 194), 0);
    // The same pixels elsewhere: only the label differs.
    EXPECT_EQ(darkIn(on, 0, 300, 200, 700), darkIn(off, 0, 300, 200, 700));
}

// Repeated labels go through the gate of every scale label: a layer that is
// not the active one shows them only when SCALE_CHANGES is set.
TEST(CurveLayer, RepeatedLabelsOnlyOnTheActiveLayerOrWithScaleChanges) {
    for (const char* changes : {"N", "Y"}) {
        CurveFixture f;
        f.doc->m_topDepth = 0;
        f.doc->m_bottomDepth = 300;
        f.doc->m_pixelsPerUnit = 2;
        f.doc->m_logScale = 240;
        f.addTrack(QStringLiteral("U"), QStringLiteral("OTHER"), QStringLiteral("N"), QStringLiteral("N"));
        f.addLayer(QStringLiteral("U"), {QStringLiteral("OTHER"), 1, 0}); // active, without a curve
        f.addLayer(QStringLiteral("U"), {QStringLiteral("GR"), 1, 1});
        f.setLayer(QStringLiteral("KV_DIGITAL_CURVE_ID"), QStringLiteral("GR"));
        f.setLayer(QStringLiteral("LINE_PATTERN"), QStringLiteral("Curve"));
        f.setLayer(QStringLiteral("LINE_COLOR"), 8.0); // black
        f.setLayer(QStringLiteral("LINE_WIDTH"), 1.0);
        f.setLayer(QStringLiteral("LINE_STYLE"), QStringLiteral("Solid"));
        f.setLayer(QStringLiteral("X_SCALE_DISPLAY"), QStringLiteral("Y"));
        f.setLayer(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
        f.setLayer(QStringLiteral("X_MAJOR_CYCLE"), 2.0);
        f.setLayer(QStringLiteral("SCALE_CHANGES"), QString::fromLatin1(changes));
        f.setLayer(QStringLiteral("SCALE_INTERVAL"), 100.0);
        f.setLayer(QStringLiteral("SCALE_START"), 50.0);
        f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{0, 10}, {150, 20}, {300, 30}}));
        f.addScale(QStringLiteral("GR"), 0, 0, 150);
        auto pane = f.makePane(QStringLiteral("U"), 120, 720);
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/curve_gate_%1.png").arg(QLatin1String(changes)));
        int labels = 0;
        for (int d : {50, 150, 250})
            labels += darkIn(img, 0, 96 + 2 * d - 40, 120, 96 + 2 * d + 40) > 20; // shifted by the heading index
        EXPECT_EQ(labels, changes[0] == 'Y' ? 3 : 0) << changes;
    }
}

// The well-path test runs again at the next draw once the document asks for
// it (the master survey group named the layer's curve after the log opened).
TEST(CurveLayer, WellPathTestRepeatedWhenTheDocumentAsks) {
    CurveFixture f;
    seedTurningWell(f);
    f.doc->m_topDepth = 990;
    f.doc->m_bottomDepth = 1050;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("WP"));
    f.addCurve(QStringLiteral("WP"), CurveFixture::samples({{990, 15}, {1050, 15}}));
    f.addScale(QStringLiteral("WP"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"), 200, 700);
    CCurveView* v = f.curveView(*pane);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->m_bWellPathCurve);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, TOP_DEPTH, GROUP_ID, DIR_SURVEY_ID, "
                                  "WELL_PATH_CURVE_ID) VALUES ('W1', 0, 0, '1', 'WP')"));
    f.render(*pane);
    EXPECT_FALSE(v->m_bWellPathCurve); // no query on an ordinary paint
    f.doc->RequestWellPathTest();
    f.render(*pane);
    EXPECT_TRUE(v->m_bWellPathCurve);
    EXPECT_NE(v->m_pSurveyBuffer, nullptr);
}
