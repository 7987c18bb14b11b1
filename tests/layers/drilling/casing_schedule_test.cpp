// The casing layer (shoes, labels, display options, drags with undo, strings
// found by landed depth) and the drilling schedule layer (its three styles).
#include "layers/drilling/bit_record_view.h"
#include "layers/drilling/casing_view.h"
#include "layers/drilling/drilling_fixture.h"
#include "layers/drilling/schedule_view.h"
#include "layers/welldata/formation_view.h"
#include "layers/welldata/survey_layer.h"

#include "data/casing_buffer.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"

#include <functional>
#include <map>

#include <QWidget>

namespace {

class CasingLayer : public kvtest::DrillingLog {
protected:
    // A label's text drawn alone inside `r`, against another render where
    // the label stands `dy` lower: along each row from its first ink to its
    // last, the pixels that differ. Rows of a station's tick at the track's
    // edge stay with the station, not with its label.
    struct LabelInk {
        int ink = 0, differ = 0;
    };
    static LabelInk Compare(const QImage& alone, const QImage& other, const kv::Rect& r, int dy) {
        LabelInk out;
        for (int y = std::max(0, r.top); y < std::min(r.bottom, alone.height()); ++y) {
            if (y + dy < 0 || y + dy >= other.height() || (dy != 0 && dark(alone, alone.width() - 2, y)))
                continue;
            int first = -1, last = -1;
            for (int x = std::max(0, r.left); x < std::min(r.right, alone.width()); ++x)
                if (dark(alone, x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                    ++out.ink;
                }
            for (int x = first; first >= 0 && x <= last; ++x)
                out.differ += other.pixel(x, y + dy) != alone.pixel(x, y) ? 1 : 0;
        }
        return out;
    }
    void casing(int id, const QString& type, double landed, const QString& more = {}) {
        exec(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH, CASING_SIZE) "
                            "VALUES ('W1', ?, ?, ?, 244.5)"),
             {double(id), type, landed});
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE KV_WELL_CASING_STRING SET ") + more + QStringLiteral(" WHERE ID = ?"),
                 {double(id)});
    }
    CCasingView* view() { return layer<CCasingView>(); }
    // The pane's first layer of a kind (the pane holds several).
    template <class View>
    View* viewOf(View* = nullptr) {
        for (auto& l : pane->m_layers)
            if (auto* v = dynamic_cast<View*>(l.get()))
                return v;
        return nullptr;
    }
    CCasingData* at(int i) { return static_cast<CCasingData*>(view()->Buffer()->GetAt(i)); }
    // Pretends the casing dialog is open beside the log.
    void dialogOpen() {
        fakeDialog = std::make_unique<QWidget>();
        doc->m_pModelessDialog = fakeDialog.get();
        doc->m_modelessKind = 43;
    }
    std::unique_ptr<QWidget> fakeDialog;
};

// A casing shoe is a small mark of one size on paper at each side of the
// track, standing on the landed depth: the same in inches at any track width
// and resolution, half as large at a size of 50 %, and never across the
// track (where it would cover the other layers' labels).
TEST_F(CasingLayer, ShoesAreSmallMarksOfOneSizeAtTheTracksSides) {
    casing(1, QStringLiteral("Surface"), 1030, QStringLiteral("VIEW_SCALE = 50, SHOW_TEXT = 'n'"));
    casing(2, QStringLiteral("Production"), 1080, QStringLiteral("SHOW_TEXT = 'n'"));
    addLayer(65);
    std::map<double, QSizeF> firstSize; // inches, by size option
    for (const int width : {200, 400})
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(QStringLiteral("%1 px wide at %2 dpi").arg(width).arg(dpi).toStdString());
            makePane(width, 1200);
            const QImage img = render(dpi);
            for (const auto& [landed, size] : {std::pair{1030.0, 0.5}, std::pair{1080.0, 1.0}}) {
                const int y = row(landed, dpi);
                QRect left, right;
                for (int yy = y - dpi / 2; yy <= y + 2; ++yy)
                    for (int x = 0; x < width; ++x)
                        if (dark(img, x, yy))
                            (x < width / 2 ? left : right) |= QRect(x, yy, 1, 1);
                ASSERT_FALSE(left.isNull() || right.isNull()) << landed;
                // At the track's edges, standing on the depth.
                EXPECT_EQ(left.left(), 0);
                EXPECT_EQ(right.right(), width - 1);
                EXPECT_NEAR(left.bottom(), y - 1, 1);
                EXPECT_NEAR(right.bottom(), y - 1, 1);
                // Small: nothing in the middle of the track.
                EXPECT_LT(left.width(), width / 4) << landed;
                EXPECT_LT(right.width(), width / 4) << landed;
                EXPECT_EQ(darkInRow(img, y - 1, left.right() + 1, right.left()), 0) << landed;
                EXPECT_LT(left.height(), dpi / 3) << landed;
                // One size on paper.
                const QSizeF inches(double(left.width()) / dpi, double(left.height()) / dpi);
                if (!firstSize.count(size))
                    firstSize[size] = inches;
                EXPECT_NEAR(inches.width(), firstSize[size].width(), 2.0 / 96) << landed;
                EXPECT_NEAR(inches.height(), firstSize[size].height(), 2.0 / 96) << landed;
                EXPECT_NEAR(right.width(), left.width(), 1) << landed;
                EXPECT_NEAR(right.height(), left.height(), 1) << landed;
            }
        }
    EXPECT_NEAR(firstSize[0.5].height() * 2, firstSize[1.0].height(), 2.0 / 96);
}

// A label stands over the shapes of every other layer of its track, in
// whatever order the user has put the layers: a bit's out label at the
// casing shoe and a survey station's label at a formation top read the same
// with the covering layer drawn last as alone.
TEST_F(CasingLayer, LabelsStandOverTheOtherLayersShapes) {
    InstallDirSurveyLayer();
    exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    casing(1, QStringLiteral("Intermediate"), 1050);
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, DEPTH_IN, DEPTH_OUT, IN_ALIGNMENT, OUT_ALIGNMENT) "
                        "VALUES ('W1', '2', 1000, 1050, 'r', 'r')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                        "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W1', '1', 1020, 1019.5, 2.5, "
                        "90, 'r', 'N')"));
    exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SHORT_FORMATION, SAMPLE_TOP_MD, ALIGNMENT) "
                        "VALUES ('W1', 1, 'Greenhorn Formation', 'GRHN', 1020, 'r')"));
    const struct {
        const char* what;
        int labelled, covering;
        std::function<kv::Rect()> label;
    } cases[] = {
        {"bit out label under the casing shoe", 8, 65,
         [&] {
             CBitRecordView* v = viewOf(static_cast<CBitRecordView*>(nullptr));
             return v && v->Buffer() && v->Buffer()->GetCount() > 0
                        ? static_cast<CBitRecordData*>(v->Buffer()->GetAt(0))->m_rcOutLabel
                        : kv::Rect();
         }},
        {"survey label at a formation top", 24, 23,
         [&] {
             CDirSurveyView* v = viewOf(static_cast<CDirSurveyView*>(nullptr));
             return v && v->m_pPointBuffer && v->m_pPointBuffer->GetCount() > 0
                        ? static_cast<CDirSurveyPointData*>(v->m_pPointBuffer->GetAt(0))->m_rcLabel
                        : kv::Rect();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(c.labelled, QStringLiteral("DIR_SURVEY_ID = '1'"));
        makePane(200, 1200);
        const QImage alone = render();
        const kv::Rect r = c.label();
        ASSERT_FALSE(r.isEmpty());
        // The covering layer first in the track's list: it is drawn last.
        exec(QStringLiteral("UPDATE KV_LOG_LAYER SET SEQ_NO = 2"));
        addLayer(c.covering, {}, QStringLiteral("L2"));
        makePane(200, 1200);
        const QImage both = render();
        // The label may make way for a top's name, downwards, whole.
        const kv::Rect moved = c.label();
        EXPECT_EQ(moved.left, r.left);
        EXPECT_EQ(moved.width(), r.width());
        EXPECT_EQ(moved.height(), r.height());
        EXPECT_GE(moved.top, r.top);
        const LabelInk ink = Compare(alone, both, r, moved.top - r.top);
        EXPECT_GT(ink.ink, 10) << "the label alone";
        EXPECT_EQ(ink.differ, 0) << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
    }
}

// The labels of one track keep clear of each other where the well data
// crowd, as at the shoe and at TD on a small scale: a top's name keeps its
// place, and a bit's, a survey station's and a casing string's labels make
// way for it and for each other, each read whole as when drawn alone.
TEST_F(CasingLayer, LabelsOfATrackKeepClearOfEachOther) {
    InstallDirSurveyLayer();
    exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    casing(1, QStringLiteral("Production"), 1036, QStringLiteral("SHOW_LEFT = 'n', SHOW_RIGHT = 'n'"));
    exec(QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, MAKE, DEPTH_IN, DEPTH_OUT, ROTATING_HOURS, "
                        "IN_ALIGNMENT, OUT_ALIGNMENT) VALUES ('W1', '3', 'Acme PDC', 900, 1050, 60, 'r', 'r')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                        "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W1', '1', 1040, 1000.5, 34, "
                        "75, 'r', 'N')"));
    exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT) "
                        "VALUES ('W1', 1, 'Bakken', 1038, 'r')"));
    const struct {
        const char* what;
        int type;
        std::function<kv::Rect()> label;
    } labels[] = {
        {"top", 23,
         [&] {
             CFormationView* v = viewOf(static_cast<CFormationView*>(nullptr));
             return v && v->Buffer() && v->Buffer()->GetCount() > 0 ? v->Buffer()->RowAt(0)->m_rcLabel : kv::Rect();
         }},
        {"bit out", 8,
         [&] {
             CBitRecordView* v = viewOf(static_cast<CBitRecordView*>(nullptr));
             return v && v->Buffer() && v->Buffer()->GetCount() > 0
                        ? static_cast<CBitRecordData*>(v->Buffer()->GetAt(0))->m_rcOutLabel
                        : kv::Rect();
         }},
        {"station", 24,
         [&] {
             CDirSurveyView* v = viewOf(static_cast<CDirSurveyView*>(nullptr));
             return v && v->m_pPointBuffer && v->m_pPointBuffer->GetCount() > 0
                        ? static_cast<CDirSurveyPointData*>(v->m_pPointBuffer->GetAt(0))->m_rcLabel
                        : kv::Rect();
         }},
        {"casing", 65,
         [&] {
             CCasingView* v = viewOf(static_cast<CCasingView*>(nullptr));
             return v && v->Buffer() && v->Buffer()->GetCount() > 0 ? kv::Rect::fromQRect(v->Buffer()->RowAt(0)->m_rcLabel)
                                                                     : kv::Rect();
         }},
    };
    std::vector<std::pair<QImage, kv::Rect>> alone;
    for (const auto& l : labels) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(l.type, QStringLiteral("DIR_SURVEY_ID = '1'"));
        makePane(200, 1200);
        const QImage img = render();
        alone.emplace_back(img, l.label());
        ASSERT_FALSE(alone.back().second.isEmpty()) << l.what;
    }
    exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
    int seq = 0;
    for (const auto& l : labels)
        addLayer(l.type, QStringLiteral("DIR_SURVEY_ID = '1', SEQ_NO = %1").arg(++seq), QString::fromLatin1(l.what));
    makePane(200, 1200);
    const QImage all = render();
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        all.save("/tmp/crowded-labels.png");
    for (size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(labels[i].what);
        const kv::Rect was = alone[i].second, now = labels[i].label();
        EXPECT_EQ(now.height(), was.height());
        const LabelInk ink = Compare(alone[i].first, all, was, now.top - was.top);
        EXPECT_GT(ink.ink, 10);
        EXPECT_EQ(ink.differ, 0) << "moved by " << now.top - was.top;
        if (i == 0)
            EXPECT_EQ(now.top, was.top) << "the top's name keeps its place";
    }
}

// A station just below the window's top has its label whole inside the
// track, not cut by the edge: as much ink as the same label in the open.
TEST_F(CasingLayer, ALabelAtTheWindowsTopStandsWholeBelowIt) {
    InstallDirSurveyLayer();
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'OPEN'), ('W1', 'EDGE')"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                        "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W1', 'OPEN', 1050, 1049.5, 7.5, "
                        "75, 'r', 'N'), ('W1', 'EDGE', 1000.5, 1049.5, 7.5, 75, 'r', 'N')"));
    auto ink = [&](const char* group) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(24, QStringLiteral("DIR_SURVEY_ID = '%1'").arg(QLatin1String(group)));
        makePane(200, 1200);
        const QImage img = render();
        // Left of the station's tick at the track's edge, which stays at the station.
        return inkInRect(img, 0, doc->m_headerHeight, img.width() - 16, img.height());
    };
    const int open = ink("OPEN");
    ASSERT_GT(open, 50);
    EXPECT_EQ(ink("EDGE"), open);
}

// The headings of one track stand apart, on the screen and on paper: the
// dip meter's half-inch legend with its quality key, and the names of the
// track's other layers written across the strip beside it. Where the dip
// meter alone draws, the track with all three draws the same.
TEST_F(CasingLayer, HeadingsStandApartFromTheDipMeterLegend) {
    doc->m_pConfigSet->m_HEADER_LENGTH.SetText(QStringLiteral("1.5"));
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        auto draw = [&] {
            makePane(200, 400);
            QImage img = kv::makeImage(200, 400 + (paper ? 150 : 0), 96);
            if (paper) {
                // The print pass writes the headings in the strip after the layer.
                pane->m_bPrintPass = true;
                pane->m_bDrawFooter = true;
                pane->m_rcClient = kv::Rect(0, 0, 200, 400);
            }
            pane->RenderTo(img);
            return img;
        };
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(63, QStringLiteral("SEQ_NO = 2"), QStringLiteral("Dip Meter"));
        const QImage dip = draw();
        addLayer(23, {}, QStringLiteral("Formations"));
        addLayer(65, QStringLiteral("SEQ_NO = 3"), QStringLiteral("Casing"));
        const QImage all = draw();
        // The strip without its closing lines.
        const int from = paper ? 403 : 0, to = paper ? 400 + 144 - 3 : 144 - 3;
        QRect legend;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < dip.width(); ++x)
                if (dip.pixel(x, y) != qRgb(255, 255, 255))
                    legend |= QRect(x, y, 1, 1);
        ASSERT_GT(legend.height(), 30) << "the dip meter's legend";
        int differ = 0, names = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < all.width(); ++x) {
                if (legend.contains(x, y))
                    differ += all.pixel(x, y) != dip.pixel(x, y) ? 1 : 0;
                else
                    names += all.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            }
        EXPECT_EQ(differ, 0) << "written over the legend at " << legend.x() << "," << legend.y() << " "
                             << legend.width() << "x" << legend.height();
        EXPECT_GT(names, 20) << "the other layers' names";
    }
}

TEST_F(CasingLayer, HiddenShoesAbbreviationsAndUnitLabels) {
    EXPECT_EQ(CCasingView::AbbreviateType(QStringLiteral("SURFACE")), QStringLiteral("Sfc"));
    EXPECT_EQ(CCasingView::AbbreviateType(QStringLiteral("Tubing")), QStringLiteral("Tub"));
    EXPECT_EQ(CCasingView::AbbreviateType(QStringLiteral("Drive pipe")), QStringLiteral("Drive pipe"));
    casing(1, QStringLiteral("Surface"), 1030, QStringLiteral("SHOW_LEFT = 'N'"));
    addLayer(65);
    makePane(200, 1200);
    const QImage img = render();
    EXPECT_FALSE(dark(img, 2, depthRow(1030) - 2));
    EXPECT_TRUE(dark(img, 197, depthRow(1030) - 2));
    EXPECT_FALSE(at(0)->m_rcLabel.isEmpty()); // an empty SHOW_TEXT shows the label
}

TEST_F(CasingLayer, ATubingAboveTheShoeIsDrawnAndHit) {
    casing(1, QStringLiteral("Production"), 1080);
    casing(2, QStringLiteral("Tubing"), 1040);
    addLayer(65);
    makePane(200, 1200);
    render();
    EXPECT_FALSE(at(0)->m_rcLabel.isEmpty());
    EXPECT_FALSE(at(1)->m_rcLabel.isEmpty());
    EXPECT_EQ(at(0)->m_strObjType, QStringLiteral("Tubing"));
    EXPECT_EQ(view()->FindCasingAtPoint(QPoint(50, depthRow(1030))), 0);
    EXPECT_EQ(view()->FindCasingAtPoint(QPoint(50, depthRow(1050))), 1);
    EXPECT_EQ(view()->FindCasingAtPoint(QPoint(50, depthRow(1090))), -1);
}

TEST_F(CasingLayer, MenuWithTheDialogOpenAndADragWithUndo) {
    casing(1, QStringLiteral("Surface"), 1030);
    addLayer(65);
    makePane(200, 1200);
    render();
    view()->ShowContextMenu(0, 50, depthRow(1020));
    for (const auto& item : view()->m_lastMenu)
        EXPECT_NE(item.id, 220);
    dialogOpen();
    view()->ShowContextMenu(0, 50, depthRow(1020));
    EXPECT_EQ(view()->m_lastMenu.front().id, 220);
    view()->OnCommand(220); // left shoe off
    EXPECT_EQ(rows(QStringLiteral("SELECT SHOW_LEFT, SHOW_RIGHT, TEXT_ALIGN, VIEW_SCALE FROM KV_WELL_CASING_STRING")),
              (std::vector<QStringList>{{"n", "y", "3", "100"}}));
    // A cancelled scale dialog still writes the options.
    view()->m_scaleChooser = [](int*) { return false; };
    view()->ShowContextMenu(0, 50, depthRow(1020));
    view()->OnCommand(281);
    // A drag: alignment 9, POSX at the label's centre, DISPLAY_DEPTH from the landed depth.
    view()->LoadDisplayOptions(0);
    view()->m_nTextAlign = 9;
    const kv::Rect r(48, depthRow(1040), 144, depthRow(1042));
    EXPECT_TRUE(view()->SaveCasingDisplay(r, 0, view()->DragDepth(r)));
    EXPECT_EQ(rows(QStringLiteral("SELECT TEXT_ALIGN, POSX, DISPLAY_DEPTH FROM KV_WELL_CASING_STRING")),
              (std::vector<QStringList>{{"9", "1", "10"}}));
    doc->m_pModelessDialog = nullptr; // the document would close (delete) it on undo
    doc->OnUndo();
    EXPECT_EQ(rows(QStringLiteral("SELECT TEXT_ALIGN, POSX FROM KV_WELL_CASING_STRING")),
              (std::vector<QStringList>{{"3", ""}}));
    doc->OnRedo();
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_ALIGN FROM KV_WELL_CASING_STRING")), QStringList{QStringLiteral("9")});
}

class ScheduleLayer : public kvtest::DrillingLog {
protected:
    void date(double depth, const QString& iso, const QString& format) {
        exec(QStringLiteral("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE, DISPLAY_FORMAT) "
                            "VALUES ('W1', ?, ?, ?)"),
             {depth, QVariant(QDateTime::fromString(iso, Qt::ISODate)), format});
    }
    CDrillingScheduleView* view() { return layer<CDrillingScheduleView>(); }
};

TEST_F(ScheduleLayer, ThreeStylesInBothOrientations) {
    date(990, QStringLiteral("2026-03-01T00:00:00"), QStringLiteral("MM/DD"));
    date(1020, QStringLiteral("2026-03-02T00:00:00"), QStringLiteral("MM/DD"));
    date(1200, QStringLiteral("2026-03-09T00:00:00"), QStringLiteral("MM/DD"));
    for (bool vertical : {true, false}) {
        for (const char* style : {"NULL", "1", "2", "3"}) {
            exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
            doc->m_isVertical = vertical;
            addLayer(9, QStringLiteral("DISPLAY_FORMAT = ") + QLatin1String(style));
            if (vertical)
                makePane(200, 1200);
            else
                makePane(1200, 200);
            const QImage img = render();
            const auto& drawn = view()->m_drawn;
            // The row above the window and the one inside it; not the one below.
            ASSERT_EQ(drawn.size(), 2u) << style;
            EXPECT_EQ(drawn[1].text.simplified().remove(QLatin1Char(' ')), QStringLiteral("3/2"));
            const bool lined = QLatin1String(style) == QLatin1String("NULL") || QLatin1String(style) == QLatin1String("1");
            EXPECT_EQ(drawn[1].line, lined);
            const int p = view()->DepthToPixel(1020);
            if (vertical) {
                EXPECT_EQ(drawn[1].at, lined ? QPoint(100, p + 3) : QPoint(2, p));
                EXPECT_EQ(darkInRow(img, p, 0, 200) > 150, lined);
            } else {
                EXPECT_EQ(drawn[1].at.x(), lined || QLatin1String(style) == QLatin1String("2") ? p + 3 : p);
            }
        }
    }
}

// The date of a vertical log's style 1 stands at its depth, on the screen
// and on paper: the tick across the track at the depth, the date read
// downwards from just below the tick and centred across the track.
TEST_F(ScheduleLayer, TheDateStandsAtItsDepth) {
    date(1020, QStringLiteral("2026-12-02T00:00:00"), QStringLiteral("MMM DD"));
    addLayer(9);
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        makePane(200, 1200);
        const QImage img = render(dpi);
        const int p = view()->DepthToPixel(1020);
        EXPECT_GT(darkInRow(img, p, 0, 200), 150) << "the tick";
        QRect ink;
        const int pen = dpi / 96; // the tick's half width
        for (int y = p + pen + 1; y < std::min(img.height(), p + dpi); ++y)
            for (int x = 0; x < 200; ++x)
                if (dark(img, x, y))
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.top() - p, 3 + 3 * dpi / 96) << "the date starts below its tick";
        EXPECT_GT(ink.height(), ink.width()) << "read downwards";
        EXPECT_NEAR(ink.center().x(), 100, 2 + dpi / 96) << "centred across the track";
        EXPECT_EQ(inkInRect(img, 0, p - dpi / 2, 200, p - pen), 0) << "nothing above the depth";
    }
}

} // namespace
