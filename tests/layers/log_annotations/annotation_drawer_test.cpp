// The annotation drawer rendered offscreen: text boxes with headings, framed
// boxes, straight and wavy leader lines, colours and black-and-white, the red
// select marker, and the pick that hands an annotation to the builder.
#include "anno_fixture.h"

#include "app/depth_window.h"

#include <gtest/gtest.h>

namespace {

using kvtest::AnnoRow;

// The limits leave a gap on purpose: a glyph edge blended half into white, about (255, 127, 127),
// has too much green to count as red, so only well covered pixels are counted.
bool isRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90;
}
// Ink is whatever differs from the two backgrounds these tests paint, pure white and grey 200.
// Half-covered edge pixels therefore count too, which makes this the strict check for "nothing was
// drawn here". A test that fills with another colour would see its whole background as ink.
bool isInk(QRgb c) {
    return c != qRgb(255, 255, 255) && c != qRgb(200, 200, 200);
}
// The rectangle is clipped to the image first, so callers may pass areas that run past an edge.
// When nothing overlaps, the intersection is an empty QRect whose bottom lies above its top, the
// loops don't run and the count is 0.
int countIn(const QImage& img, const QRect& r, bool (*pred)(QRgb)) {
    int n = 0;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Shared set-up for the drawer tests. One drawer lives through a whole test, so repeated draw()
// calls also exercise what it keeps between paints. px() converts with the calibration of the
// latest draw(), so expected pixel positions must be worked out after drawing, not before.
class Drawer : public kvtest::AnnoLog {
protected:
    void SetUp() override {
        AnnoLog::SetUp();
        // The horizontal case of HeadingThenTextAtTheAnchorInTheirColours measures its anchor from
        // this 3.0; change both together.
        doc->m_trackWidthSum = 3.0;
        frame.resize(800, 1200);
    }
    // Draws the group into a fresh image of the resolution; printing on finer devices.
    QImage draw(int dpi = 96, QRgb background = qRgb(255, 255, 255)) {
        // Integer division: 96 gives 1, 300 gives 3 and 600 gives 6. The image is only doubled for
        // finer devices, not scaled by this factor, so at 600 dpi its 1600 pixels cover under
        // three inches and a long text can run past the edge.
        const int scale = dpi / 96;
        QImage img = kv::makeImage(800 * (scale > 1 ? 2 : 1), 1200 * (scale > 1 ? 2 : 1), dpi);
        img.fill(background);
        kv::DC dc(&img);
        // Every resolution except 96 is drawn as a printout, and the calibration below follows the
        // same test. If the two disagreed, px() would answer in another device's pixels than those
        // just drawn.
        dc.setPrinting(dpi != 96);
        drawer.Attach(&dc, &frame, doc.get(), buffer());
        drawer.SetOrigin(0, doc->m_topDepth, doc->m_bottomDepth);
        drawer.Draw();
        cal = LogicalInches(dpi != 96 ? &dc : nullptr);
        return img;
    }
    // Axis 'X' or 'Y' picks the direction, because the calibration is asked for each separately.
    int px(char axis, double inches) const { return CalibratedPixels(cal, axis, inches); }

    QWidget frame;
    CAnnotations drawer;
    ScreenCalibration cal;
};

struct DrawCase {
    int dpi;
    bool vertical;
    bool monochrome;
};

class DrawerRender : public Drawer, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawerRender, HeadingThenTextAtTheAnchorInTheirColours) {
    const DrawCase p = GetParam();
    doc->m_isVertical = p.vertical;
    // Option 2 is the black-and-white setting; the checks below expect no red and no blue pixel
    // with it.
    doc->m_colorOption = p.monochrome ? 2 : 1;
    CLayerView* layer = activeLayer();
    add({.x = 0.2, .text = "Sand: fine grained"});
    const QImage img = draw(p.dpi);
    const QRect r = drawer.m_textRect.toQRect();
    ASSERT_FALSE(r.isEmpty());
    // On a vertical log, inches run across and depth runs down. On a horizontal one depth runs
    // along x, and the distance across is measured upwards from the track's far edge: 0.2 inch of
    // a 3.0 inch track lies 2.8 inches below the top. The depth 1010 is the one the fixture gives
    // a row when add() gets none.
    const QPoint anchor = p.vertical ? QPoint(px('X', 0.2), layer->DepthToPixel(1010))
                                     : QPoint(layer->DepthToPixel(1010), px('Y', 3.0) - px('Y', 0.2));
    EXPECT_EQ(r.topLeft(), anchor);
    const int red = countIn(img, r, isRed), blue = countIn(img, r, isBlue);
    if (p.monochrome) {
        EXPECT_EQ(red + blue, 0);
        // A blank image would also have no red and no blue, so some ink must be found before the
        // case counts as passed.
        EXPECT_GT(countIn(img, r, isInk), 20);
        return;
    }
    ASSERT_GT(red, 5);
    ASSERT_GT(blue, 5);
    // The heading "Sand:" comes first, in red; the rest in blue.
    int lastRed = 0, firstBlue = img.width();
    // Searches for the rightmost red column and the leftmost blue one. The start values, 0 and the
    // image width, are the worst candidates, so the first hit replaces them. The bound on x
    // matters on the fine devices, where the box can be wider than the image.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right() && x < img.width(); ++x) {
            if (isRed(img.pixel(x, y)))
                lastRed = std::max(lastRed, x);
            if (isBlue(img.pixel(x, y)))
                firstBlue = std::min(firstBlue, x);
        }
    // The colours may share a column or two where letters meet: with the first blue at 60, a last
    // red at 61 passes and 62 fails.
    EXPECT_LT(lastRed, firstBlue + 2);
}

// Both orientations run on the screen and on the printer in colour; black-and-white runs once on
// each device, with a different orientation.
INSTANTIATE_TEST_SUITE_P(Devices, DrawerRender,
                         ::testing::Values(DrawCase{96, true, false}, DrawCase{96, false, false},
                                           DrawCase{600, true, false}, DrawCase{600, false, false},
                                           DrawCase{96, true, true}, DrawCase{600, false, true}));

TEST_F(Drawer, TextBoxesAreSizedByTheirLinesWhenNoSizeIsStored) {
    activeLayer();
    // A right or bottom of -1 stands for a size that isn't stored. The expected lines are what the
    // drawer reports after it has split the text, so the RTF row must come out as plain words, and
    // its closing paragraph mark must not add a second line.
    struct Case {
        QString text;
        double right, bottom;
        QString align;
        QStringList lines;
    } cases[] = {
        {"a\nwide wide wide\nbb", -1, -1, "", {"a", "wide wide wide", "bb"}},
        // A line that is only a heading ends the text; so does an empty line.
        {"Head:\nnever drawn", -1, -1, "", {"Head:"}},
        {"one\n\nthree", -1, -1, "", {"one"}},
        {"{\\rtf1\\ansi Sand: fine\\par}", -1, -1, "", {"Sand: fine"}},
        {"x", 1.0, 0.5, "", {"x"}},
        {"x", 1.0, 0.5, "l", {"x"}},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM KV_RTF_ANNOTATION");
        // The DELETE goes straight to the table, so the buffer is loaded again to let go of the
        // previous case's row before the next one is added.
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        add({.text = c.text, .right = c.right, .bottom = c.bottom, .align = c.align});
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        const QImage img = draw();
        const QRect r = drawer.m_textRect.toQRect();
        EXPECT_EQ(drawer.m_lastLines, c.lines) << qPrintable(c.text);
        // With a stored size and no alignment the box keeps exactly that size, so the checks on a
        // tight fit below don't apply.
        if (c.right > 0 && c.align.isEmpty()) {
            EXPECT_EQ(r.size(), QSize(px('X', 1.0), px('Y', 0.5))) << qPrintable(c.text);
            continue;
        }
        // As wide as the widest line, as high as the lines: no ink outside.
        const int lineHeight = r.height() / std::max<int>(1, int(c.lines.size()));
        // The line height was found by integer division, so this asks for a height that divides
        // evenly by the number of lines: 45 pixels for three lines passes, while 46 would give 15
        // times 3 and fail.
        EXPECT_EQ(r.height(), lineHeight * c.lines.size()) << qPrintable(c.text);
        // The last three columns of the box must hold ink, which shows the box isn't wider than
        // its widest line. The next two checks cover the other direction, and they start two
        // pixels outside so that a soft glyph edge is tolerated.
        EXPECT_GT(countIn(img, QRect(r.right() - 2, r.top(), 3, r.height()), isInk), 0) << qPrintable(c.text);
        EXPECT_EQ(countIn(img, QRect(r.right() + 2, r.top() - 2, 60, r.height() + 40), isInk), 0) << qPrintable(c.text);
        EXPECT_EQ(countIn(img, QRect(r.left(), r.bottom() + 2, r.width(), 60), isInk), 0) << qPrintable(c.text);
        if (!c.align.isEmpty())
            EXPECT_LT(r.width(), px('X', 1.0)) << "an aligned box shrinks to its text";
    }
}

// The same drawer paints the box again after each change: its lines follow
// the box's width, the font's size and the device, as a first paint's would.
TEST_F(Drawer, LongTextWrapsAtTheBoxWidth) {
    activeLayer();
    const QString text = "silty sandstone with calcite cement and scattered pyrite nodules, grey to brown";
    // Each step changes one thing, or returns to an earlier state: width, then font size, then
    // back to the first setting, then the device. Lines kept from an earlier paint would show up
    // as a difference from the fresh drawer.
    const struct {
        double right;
        int fontSize, dpi;
    } steps[] = {{1.0, 10, 96}, {3.0, 10, 96}, {3.0, 16, 96}, {1.0, 10, 96}, {1.0, 10, 600}};
    std::vector<QStringList> seen;
    for (const auto& s : steps) {
        exec("DELETE FROM KV_RTF_ANNOTATION");
        add({.text = text, .right = s.right, .bottom = 2.0, .box = "Y", .fontSize = s.fontSize});
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        draw(s.dpi);
        // Joining the lines with single spaces gives back the whole text, so wrapping breaks at
        // spaces only and loses no word.
        EXPECT_EQ(drawer.m_lastLines.join(' '), text);
        // The reference is a drawer that has never painted anything. It gets the same image size,
        // printing flag and origin as draw() uses; they have to stay alike, or the comparison
        // would measure the set-up instead of the wrapping.
        CAnnotations fresh;
        QImage img = kv::makeImage(800 * (s.dpi > 96 ? 2 : 1), 1200 * (s.dpi > 96 ? 2 : 1), s.dpi);
        kv::DC dc(&img);
        dc.setPrinting(s.dpi != 96);
        fresh.Attach(&dc, &frame, doc.get(), buffer());
        fresh.SetOrigin(0, doc->m_topDepth, doc->m_bottomDepth);
        fresh.Draw();
        EXPECT_EQ(drawer.m_lastLines, fresh.m_lastLines) << s.right << " " << s.fontSize << " " << s.dpi;
        seen.push_back(drawer.m_lastLines);
    }
    // Steps 0 and 1 differ only in width, steps 1 and 2 only in font size, so each comparison has
    // a single cause.
    EXPECT_GT(seen[0].size(), 2);
    EXPECT_LT(seen[1].size(), seen[0].size()) << "a wider box";
    EXPECT_GT(seen[2].size(), seen[1].size()) << "a bigger font";
}

TEST_F(Drawer, ABoxIsFilledAndFramedInTheTextColour) {
    activeLayer();
    add({.text = "Box: here", .box = "Y", .textColor = 3});
    // A grey ground makes the white fill of the box visible; on white it couldn't be told from no
    // fill.
    const QImage img = draw(96, qRgb(200, 200, 200));
    // The frame is drawn one pixel outside the text rectangle on every side, so it never covers
    // the text area itself.
    QRect frameRect = drawer.m_textRect.toQRect().adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(isBlue(img.pixel(frameRect.left(), frameRect.center().y())));
    EXPECT_TRUE(isBlue(img.pixel(frameRect.center().x(), frameRect.bottom())));
    // Inside the frame the background is the context's (white); outside stays grey.
    EXPECT_EQ(img.pixel(frameRect.left() + 1, frameRect.bottom() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(frameRect.left() - 2, frameRect.center().y()), qRgb(200, 200, 200));
}

// A box without words (a frame the user drew) is framed at its own size;
// one without a size has nothing to frame.
TEST_F(Drawer, ABoxWithoutWordsIsFramedAtItsOwnSize) {
    CLayerView* layer = activeLayer();
    add({.text = "", .right = 1.0, .bottom = 0.5, .box = "Y", .textColor = 3});
    add({.id = 2, .y = 1050, .text = "", .box = "Y", .textColor = 3});
    const QImage img = draw(96, qRgb(200, 200, 200));
    // The first row gives no x, so its box starts at the fixture's half inch. Width and height
    // come from the stored size, and the frame is looked for one pixel outside this rectangle.
    const QRect box(px('X', 0.5), layer->DepthToPixel(1010), px('X', 1.0), px('Y', 0.5));
    EXPECT_EQ(img.pixel(box.center()), qRgb(255, 255, 255));
    EXPECT_TRUE(isBlue(img.pixel(box.left() - 1, box.center().y())));
    EXPECT_TRUE(isBlue(img.pixel(box.center().x(), box.bottom() + 1)));
    // The band starts just above the second row's depth and spans the full width: neither frame
    // nor fill may appear there, as the grey pixel below confirms.
    EXPECT_EQ(countIn(img, QRect(0, layer->DepthToPixel(1049), 800, 100), isBlue), 0);
    EXPECT_EQ(img.pixel(px('X', 0.5) + 5, layer->DepthToPixel(1050) + 5), qRgb(200, 200, 200));
}

TEST_F(Drawer, HiddenTextShowsOnlyItsLine) {
    CLayerView* layer = activeLayer();
    add({.x = 0.2, .text = "hidden: text", .textDisplay = "N", .line = "Y", .headX = 1.0, .headY = 1030, .tailX = 3.0,
         .tailY = 1030});
    const QImage img = draw();
    EXPECT_TRUE(drawer.m_textRect.isEmpty());
    const int y = layer->DepthToPixel(1030);
    EXPECT_TRUE(isBlue(img.pixel((px('X', 1.0) + px('X', 3.0)) / 2, y)));
    // Looks where the words would have started, at the text's anchor and well above the line at
    // 1030, so the line's own ink isn't counted.
    EXPECT_EQ(countIn(img, QRect(px('X', 0.2), layer->DepthToPixel(1010), 100, 20), isInk), 0);
}

TEST_F(Drawer, LineWidthIsTheStoredThicknessAtLeastOnePixelTimesTheDeviceFactor) {
    CLayerView* layer = activeLayer();
    for (int dpi : {96, 600}) {
        // An empty or zero thickness still gives one unit. The expected count is the units times
        // the integer factor: 3 is 3 pixels at 96 dpi and 3 times 6 = 18 at 600, with one pixel of
        // tolerance.
        for (const auto& [thickness, expected] : {std::pair{"", 1}, {"0", 1}, {"3", 3}}) {
            exec("DELETE FROM KV_RTF_ANNOTATION");
            // Head and tail share the same x, so the line runs along the depth axis and one pixel
            // row halfway down crosses it at a right angle; the ink in that row is the line's
            // width. The text is hidden so that it can't add to the count.
            add({.textDisplay = "N", .line = "Y", .headX = 0.3, .headY = 1020, .tailX = 0.3, .tailY = 1090,
                 .thickness = thickness});
            buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
            const QImage img = draw(dpi);
            const int y = (layer->DepthToPixel(1020) + layer->DepthToPixel(1090)) / 2;
            int ink = 0;
            for (int x = 0; x < px('X', 1.0); ++x)
                ink += isInk(img.pixel(x, y)) ? 1 : 0;
            EXPECT_NEAR(ink, expected * (dpi / 96), 1) << dpi << " '" << thickness << "'";
        }
    }
}

TEST_F(Drawer, WavyRunsBulgeToOneSideAndSineRunsAlternate) {
    // A horizontal run, a vertical one and two diagonals leaning opposite ways. The diagonals are
    // 60 by 80, so 100 long. With steps of about 10 times the factor, each run yields around ten
    // arcs at either factor, well above the four asked for.
    struct Case {
        QPoint a, b;
    } runs[] = {{{10, 100}, {100, 100}}, {{50, 20}, {50, 140}}, {{10, 10}, {70, 90}}, {{70, 10}, {10, 90}}};
    for (int factor : {1, 6}) {
        for (const Case& run : runs) {
            for (bool alternate : {false, true}) {
                const auto arcs = CAnnotations::WavyArcs(run.a * factor, run.b * factor, factor, alternate);
                ASSERT_GE(arcs.size(), 4u);
                const QLineF line(run.a * factor, run.b * factor);
                for (size_t i = 0; i < arcs.size(); ++i) {
                    const auto& arc = arcs[i];
                    // Every arc runs between two points of the line, a step apart.
                    for (QPoint p : {arc.start, arc.end}) {
                        const QLineF toP(line.p1(), p);
                        // Distance of the point from the line: the sine of the angle between them
                        // times the distance from the line's start. At the start itself the length
                        // is zero, and so is the result.
                        const double across = std::abs(std::sin(qDegreesToRadians(line.angleTo(toP)))) * toP.length();
                        EXPECT_LE(across, 1.5 * factor) << i;
                    }
                    EXPECT_NEAR(QLineF(arc.start, arc.end).length(), 10.0 * factor, 1.5 * factor);
                    EXPECT_TRUE(arc.box.toQRect().contains(arc.start) || arc.box.toQRect().adjusted(0, 0, 1, 1).contains(arc.start));
                    // "wavy" keeps one direction; "sine" swaps it every arc.
                    if (i > 0) {
                        // The sign of the dot product tells whether two neighbouring arcs run the
                        // same way: steps (10, 0) and (10, 0) give 100, while a swapped (-10, 0)
                        // gives -100.
                        const QPoint d0 = arcs[i - 1].end - arcs[i - 1].start, d1 = arc.end - arc.start;
                        const bool same = QPoint::dotProduct(d0, d1) > 0;
                        EXPECT_EQ(same, !alternate) << i;
                    }
                }
            }
        }
    }
}

TEST_F(Drawer, WavyLinesDrawOnOneSideAndSineLinesOnBoth) {
    CLayerView* layer = activeLayer();
    const int y = layer->DepthToPixel(1050);
    for (const char* style : {"wavy", "sine"}) {
        exec("DELETE FROM KV_RTF_ANNOTATION");
        add({.textDisplay = "N", .line = "Y", .headX = 0.5, .headY = 1050, .tailX = 2.5, .tailY = 1050,
             .style = style});
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        const QImage img = draw();
        // The run is taken a tenth of an inch short at both ends so that the line's tips don't
        // influence the count.
        const QRect run(px('X', 0.6), 0, px('X', 2.4) - px('X', 0.6), 1);
        // The row of the line and its direct neighbours are left out: this covers y - 10 to y - 2,
        // the next y + 2 to y + 10. What remains is the bulge alone.
        const int above = countIn(img, QRect(run.left(), y - 10, run.width(), 9), isInk);
        const int below = countIn(img, QRect(run.left(), y + 2, run.width(), 9), isInk);
        if (QLatin1String(style) == QLatin1String("wavy"))
            EXPECT_EQ(std::min(above, below), 0) << style;
        else
            EXPECT_GT(std::min(above, below), 10) << style;
        // Needed for the wavy case above, which an empty image would pass too.
        EXPECT_GT(above + below, 20) << style;
    }
}

TEST_F(Drawer, SelectMarkerIsRedEvenInBlackAndWhite) {
    CLayerView* layer = activeLayer();
    doc->m_colorOption = 2;
    add({.x = 0.5});
    CAnnoBuilderDlg* b = openBuilder();
    draw();
    QImage img = draw();
    const QPoint anchor(px('X', 0.5), layer->DepthToPixel(1010));
    // In black-and-white the text can't be red, so a red pixel here can come only from the marker.
    EXPECT_FALSE(isRed(img.pixel(anchor + QPoint(5, 5))));
    b->m_bShowSelectBox = true;
    img = draw();
    EXPECT_TRUE(isRed(img.pixel(anchor + QPoint(5, 5))));
    // Outside annotation mode there is none.
    doc->m_annotationMode = false;
    // The marker option is still on, so it is the mode alone that hides it.
    img = draw();
    EXPECT_FALSE(isRed(img.pixel(anchor + QPoint(5, 5))));
}

TEST_F(Drawer, PickFindsTheBoxAndLoadsTheBuilder) {
    CLayerView* layer = activeLayer();
    add({.id = 1, .y = 1010, .x = 0.5, .text = "first"});
    add({.id = 2, .y = 1040, .x = 0.5, .text = "hidden", .right = 1.0, .bottom = 0.5, .textDisplay = "N", .line = "Y",
         .headX = 0.5, .headY = 1040, .tailX = 2.0, .tailY = 1060});
    draw();
    // No builder open: nothing is picked.
    const QPoint a1(px('X', 0.5), doc->DepthToPixel(1010));
    EXPECT_EQ(drawer.PickAt(1010, a1.x() + 1, a1.y() + 1), -1);
    // The next pick repeats the same pixel with a builder open, so only its depth of 1005, above
    // the first row, can refuse it.
    CAnnoBuilderDlg* b = openBuilder();
    // Above every annotation: -1 at once.
    EXPECT_EQ(drawer.PickAt(1005, a1.x() + 1, a1.y() + 1), -1);
    // An unsized box is 100 by 20 pixels from its anchor.
    EXPECT_EQ(drawer.PickAt(1012, a1.x() + 99, a1.y() + 19), 0);
    // The pick returned 0, the annotation's place in the buffer and not its ID, and filled the
    // builder with that row.
    EXPECT_EQ(b->m_nEditedId, 1);
    EXPECT_EQ(b->m_strText, "first");
    EXPECT_TRUE(b->EditChecked());
    EXPECT_EQ(b->Mode(), kv::annotations::BuilderMode::Text);
    // Asking for the fresh selection also uses it up, so the second call says no until another
    // pick.
    EXPECT_TRUE(b->TakeFreshSelection());
    EXPECT_FALSE(b->TakeFreshSelection());
    // The box's far edges are outside: offsets 0 to 99 across and 0 to 19 down hit it, 100 or 20
    // miss.
    EXPECT_EQ(drawer.PickAt(1012, a1.x() + 100, a1.y() + 5), -1);
    EXPECT_EQ(drawer.PickAt(1012, a1.x() + 5, a1.y() + 20), -1);
    // A sized box with its text hidden: picked inside its size, in line mode.
    const QPoint a2(px('X', 0.5), doc->DepthToPixel(1040));
    EXPECT_EQ(drawer.PickAt(1045, a2.x() + px('X', 1.0) - 1, a2.y() + 30), 1);
    EXPECT_EQ(b->m_nEditedId, 2);
    EXPECT_EQ(b->Mode(), kv::annotations::BuilderMode::Line);
    // The edited annotation gets the tracker after the next draw.
    draw();
    EXPECT_TRUE(drawer.TrackerRect().isEmpty()); // its text is hidden
    // The pick only marks which annotation is edited; the tracker rectangle is worked out during
    // the draw that follows, so the order of these two calls matters.
    drawer.PickAt(1012, a1.x() + 5, a1.y() + 5);
    draw();
    EXPECT_EQ(drawer.TrackerRect(), drawer.m_textRect.toQRect().adjusted(-1, -1, 1, 1));
    (void)layer;
}

// A page writes a note as the screen does: the screen's font scaled to the
// page, not one sized in points at the page's resolution, whose characters
// come out wider in proportion. A line of text takes no more of an inch on a
// 300-dpi page than on the screen, for the sizes a note takes.
TEST_F(Drawer, ANoteIsNoWiderOnAPageThanOnTheScreen) {
    activeLayer();
    for (const int size : {8, 9, 10, 12}) {
        exec("DELETE FROM KV_RTF_ANNOTATION");
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        add({.text = "Sandstone, light grey, fine grained", .fontSize = size, .align = "l"});
        buffer()->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, false, true);
        // Index 0 holds the screen's width and index 1 the page's, chosen below by dpi == 300.
        double inches[2] = {0, 0};
        for (const int dpi : {96, 300}) {
            const QImage img = draw(dpi);
            const QRect r = drawer.m_textRect.toQRect().intersected(img.rect());
            ASSERT_FALSE(r.isEmpty()) << size << " pt at " << dpi << " dpi";
            // The rightmost inked column is measured instead of the box, so the result is what the
            // letters really take up.
            int right = -1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (isInk(img.pixel(x, y)))
                        right = std::max(right, x);
            inches[dpi == 300] = double(right - r.left()) / dpi;
        }
        // Both widths are in inches, so 288 pixels at 96 dpi and 900 at 300 dpi are equal at 3.0.
        // One percent covers rounding, allowing 3.03 on the page here. A narrower page text passes
        // as well.
        EXPECT_LE(inches[1], inches[0] * 1.01) << size << " pt: " << inches[1] << "\" on the page, "
                                               << inches[0] << "\" on the screen";
    }
}

} // namespace
