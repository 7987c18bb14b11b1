#include "layers/welldata/survey_layer.h"

#include "app/well_cache.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "layers/welldata/dir_survey_dlg.h"
#include "logview/log_fixture.h"
#include "schema/survey_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"

#include "app/app_settings.h"
#include "common/device_units.h"
#include "platform/dc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class SurveyLayer : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    std::unique_ptr<kvtest::LogFixture> lf;

    void Make(bool vertical) {
        lf = std::make_unique<kvtest::LogFixture>(vertical);
        InstallDirSurveyLayer();
        CDirSurveySet survey(nullptr);
        CDirSurveyPointSet points(nullptr);
        CWellSet well(nullptr);
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&survey, &points, &well})
            lf->tdb.createTable(*s);
        Exec("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)");
        Exec("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W2', 900)");
        lf->addTrack("T", "S");
    }
    void Exec(const QString& sql, const QVariantList& p = {}) { lf->tdb->execute(sql, p); }
    void Station(const QString& uwi, double md, const char* align, double tvd = -1, const char* misrun = "N",
                 double az = 90) {
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
             "DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES (?, '1', ?, ?, 2.50, ?, ?, ?)",
             {uwi, md, tvd < 0 ? QVariant() : QVariant(tvd), az, align[0] ? QVariant(align) : QVariant(), misrun});
    }
    CDirSurveyView* View(CPaneView& pane) {
        for (auto& l : pane.m_layers)
            if (auto* v = dynamic_cast<CDirSurveyView*>(l.get()))
                return v;
        return nullptr;
    }
    CDirSurveyPointData* Row(CDirSurveyView& v, double md) {
        for (int i = 0; i < v.m_pPointBuffer->GetCount(); ++i) {
            auto* r = static_cast<CDirSurveyPointData*>(v.m_pPointBuffer->GetAt(i));
            if (r->m_dMeasuredDepth == md)
                return r;
        }
        return nullptr;
    }
    static QPoint Centre(const kv::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // A vertical log of W1 showing group 1 with one right-aligned station, painted once.
    std::unique_ptr<CPaneView> OneStation(double md, CDirSurveyView*& v) {
        Make(true);
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
        Station("W1", md, "r", md - 20);
        lf->addLayer("T", {"S", 24, 1});
        auto pane = lf->makePane("T", 300, 600);
        v = View(*pane);
        if (v && v->m_bDataFound)
            lf->render(*pane);
        return pane;
    }
};

// Showing the track of a well without survey groups writes no group and says
// nothing; the layer reads group "1" and draws nothing, its row untouched.
TEST_F(SurveyLayer, AWellWithoutSurveyGroupsShowsNoneAndWritesNone) {
    Make(true);
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 300, 600);
    CDirSurveyView* v = View(*pane);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strSurveyId, "1");
    EXPECT_FALSE(v->m_bDataFound);
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(lf->tdb->selectTexts("SELECT DIR_SURVEY_ID FROM KV_LOG_LAYER")[0][0], "");
    EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY")[0][0], "0");
    lf->render(*pane);
    v->RefreshLayer(); // Refresh Data
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY")[0][0], "0");
}

TEST_F(SurveyLayer, AWellWithItsOwnGroupIsShownItInsteadOfAnEmptyGroupOne) {
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', 'MWD Run 1')");
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
         "DEVIATION_AZIMUTH, ALIGNMENT) VALUES ('W1', 'MWD Run 1', 1010, 1000, 2.5, 45, 'r')");
    lf->addLayer("T", {"S", 24, 1});
    Exec("UPDATE KV_LOG_LAYER SET DIR_SURVEY_ID = '1'");
    auto pane = lf->makePane("T", 300, 600);
    CDirSurveyView* v = View(*pane);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strSurveyId, "MWD Run 1");
    EXPECT_TRUE(v->m_bDataFound);
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    // Shown, not written: the shared layout keeps the group it names.
    EXPECT_EQ(lf->tdb->selectTexts("SELECT DIR_SURVEY_ID FROM KV_LOG_LAYER")[0][0], "1");
    EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE UWI = 'W1'")[0][0], "1");
}

TEST_F(SurveyLayer, VerticalLabelsTicksMisrunAndHidden) {
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
    Station("W1", 1010, "l", 1000.50);
    Station("W1", 1020, "c", 1010);
    Station("W1", 1030, "r", 1020);
    Station("W1", 1035, "r", 1025, "Y");
    Station("W1", 1040, "D", 1030);
    Station("W1", 1045, "", 1035);
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 300, 600);
    CDirSurveyView* v = View(*pane);
    ASSERT_TRUE(v && v->m_bDataFound);
    const QImage img = lf->render(*pane);
    const kv::Rect l = Row(*v, 1010)->m_rcLabel, c = Row(*v, 1020)->m_rcLabel, r = Row(*v, 1030)->m_rcLabel;
    ASSERT_FALSE(l.isEmpty());
    EXPECT_LT(l.left, c.left);
    EXPECT_LT(c.right, r.right);
    EXPECT_TRUE(Row(*v, 1040)->m_rcLabel.isEmpty());
    EXPECT_TRUE(Row(*v, 1045)->m_rcLabel.isEmpty());
    // The labels are written in the font type's own size (9 points), not the
    // platform's default size.
    QImage probe = kv::makeImage(10, 10, 96);
    kv::DC sized(&probe);
    sized.selectFont(kv::CreateLogFont(kv::PointsToLogical(&sized, 9), kv::PointsToLogical(&sized, 4), 0, 150, 700,
                                       false, false, QStringLiteral("Arial")));
    EXPECT_EQ(v->m_nTextHeight, sized.getTextMetrics().height);
    EXPECT_LE(l.bottom - l.top, 2 * sized.getTextMetrics().height + 4);
    EXPECT_EQ(v->HitTestLabel(Centre(l)), 0);
    EXPECT_EQ(v->HitTestLabel(QPoint(-100, -100)), -1);
    // The cached rows keep their texts.
    EXPECT_EQ(Row(*v, 1010)->m_strTvDepth.GetText(), "1000.5");
    // Red MISRUN somewhere in the image, black tick at the right edge.
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x)
            red = qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 90 && qBlue(img.pixel(x, y)) < 90;
    EXPECT_TRUE(red);
}

// Line 1 of a label: the inclination without trailing zeros, the azimuth as
// stored; a misrun station shows no azimuth.
TEST_F(SurveyLayer, FirstLabelLineKeepsTheStoredAzimuth) {
    CDirSurveyView* v = nullptr;
    auto pane = OneStation(1020, v);
    ASSERT_TRUE(v && v->m_bDataFound);
    CDirSurveyPointData row;
    row.m_strDeviationAngle.SetText(QStringLiteral("2.50"));
    row.m_strDeviationAzimuth.SetText(QStringLiteral("45.00"));
    v->m_strSymbolNotation = QStringLiteral("Azimuth");
    EXPECT_EQ(v->StationLine1(row), QStringLiteral("DS 2.5\u00b0 AZ 45.00\u00b0"));
    v->m_strSymbolNotation = QStringLiteral("Quadrant");
    EXPECT_EQ(v->StationLine1(row), QStringLiteral("DS 2.5\u00b0N45\u00b0E"));
    row.m_bMisrun = true;
    EXPECT_EQ(v->StationLine1(row), QStringLiteral("DS 2.5\u00b0"));
}

TEST_F(SurveyLayer, NeedleOffsetsAndDropThirds) {
    int dx = 0, dy = 0;
    ASSERT_TRUE(CDirSurveyView::NeedleOffset(45, 10, dx, dy));
    EXPECT_EQ(QPoint(dx, dy), QPoint(10, 10));
    ASSERT_TRUE(CDirSurveyView::NeedleOffset(270, 10, dx, dy));
    EXPECT_EQ(QPoint(dx, dy), QPoint(-10, 0));
    ASSERT_TRUE(CDirSurveyView::NeedleOffset(-90, 10, dx, dy));
    EXPECT_EQ(QPoint(dx, dy), QPoint(-10, 0));
    EXPECT_FALSE(CDirSurveyView::NeedleOffset(400, 10, dx, dy));
    QString code;
    double posX = 0;
    const kv::Rect layer(0, 0, 300, 600);
    CDirSurveyView::DropPlacement(true, layer, kv::Rect(120, 50, 180, 70), 100, code, posX);
    EXPECT_EQ(code, "c");
    EXPECT_DOUBLE_EQ(posX, 1.5);
    CDirSurveyView::DropPlacement(true, layer, kv::Rect(10, 50, 60, 70), 100, code, posX);
    EXPECT_EQ(code, "l");
    EXPECT_DOUBLE_EQ(posX, 0.1);
    CDirSurveyView::DropPlacement(true, layer, kv::Rect(230, 50, 290, 70), 100, code, posX);
    EXPECT_EQ(code, "r");
    EXPECT_DOUBLE_EQ(posX, 2.9);
}

TEST_F(SurveyLayer, AlignmentAllAndLabelSaveOnTheLayersWell) {
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W2', '1')");
    Station("W2", 1020, "r", 1000);
    Station("W2", 1040, "r", 1020);
    Station("W1", 1040, "r", 1020);
    lf->addLayer("T", {"S", 24, 1, "Y", "W2"});
    // The view of another well's layer, made directly (the factory's access rules are not at issue here).
    lf->openRows("T");
    CDirSurveyView view(nullptr, lf->doc.get(), *lf->layerSet);
    CDirSurveyView* v = &view;
    ASSERT_TRUE(v->m_bDataFound) << v->m_strLayerUwi.toStdString();
    // 214 off any label: every station of the layer's well.
    v->m_ptMenu = QPoint(-50, -50);
    v->OnCommand(CDirSurveyView::IdAlignLeftAll);
    EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE ALIGNMENT = 'l'")[0][0],
              "2");
    // A dragged label is stored on the layer's well.
    CDirSurveyPointData* row = Row(*v, 1020);
    row->m_strPosX.SetValue(1.25);
    ASSERT_TRUE(v->SaveLabelPosition(*row, 1030, "c"));
    const QStringList saved = lf->tdb->selectTexts("SELECT ALIGNMENT, DISPLAY_DEPTH, POSX FROM "
                                                   "KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = 'W2' AND MEASURED_DEPTH = 1020")[0];
    EXPECT_EQ(saved[0], "c");
    EXPECT_DOUBLE_EQ(saved[1].toDouble(), 1030);
    EXPECT_DOUBLE_EQ(saved[2].toDouble(), 1.25);
    // A forced error is shown.
    Exec("DROP TABLE KV_DIRECTIONAL_SURVEY_POINT");
    const size_t boxes = ui->boxes.size();
    EXPECT_FALSE(v->SaveLabelPosition(*row, 1031, "c"));
    EXPECT_GT(ui->boxes.size(), boxes);
}

TEST_F(SurveyLayer, HorizontalLabelsDrawNeedle) {
    Make(false);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
    Station("W1", 1040, "r", 1030, "N", 45);
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 600, 300);
    CDirSurveyView* v = View(*pane);
    ASSERT_TRUE(v && v->m_bDataFound);
    lf->render(*pane);
    EXPECT_FALSE(Row(*v, 1040)->m_rcLabel.isEmpty());
}

} // namespace

namespace {

// Without the station dialog open, or without Ctrl, a press is not the layer's.
TEST_F(SurveyLayer, PressTakenOnlyWithCtrlAndTheStationDialog) {
    CDirSurveyView* v = nullptr;
    auto pane = OneStation(1010, v);
    ASSERT_TRUE(v && v->m_bDataFound);
    const QPoint at = Centre(Row(*v, 1010)->m_rcLabel);
    EXPECT_FALSE(v->OnLayerLButtonDown(0x0008, at.x(), at.y()));
    QWidget stand;
    lf->doc->m_pModelessDialog = &stand;
    lf->doc->m_modelessKind = CDirSurveyView::kStationDialogKind;
    EXPECT_FALSE(v->OnLayerLButtonDown(0, at.x(), at.y()));
    lf->doc->m_pModelessDialog = nullptr;
    lf->doc->m_modelessKind = 0;
}

} // namespace

namespace {

int darkIn(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

int inchesOn(QImage& img, double inches) {
    kv::DC dc(&img);
    return kv::InchesToPixels(&dc, 'X', inches);
}

void sendMouse(CPaneView& pane, QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, p, pane.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  mods);
    QApplication::sendEvent(&pane, &e);
}

// Press, move in small steps and release through the pane, as a user's drag
// (the tracker moves across the track by steps of 20 pixels).
void drag(CPaneView& pane, QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    sendMouse(pane, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    const int steps = std::max(1, std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 4);
    for (int i = 1; i <= steps; ++i)
        sendMouse(pane, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, mods);
    sendMouse(pane, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
}

} // namespace

// The station dialog open, Ctrl held: the label follows the mouse and its new
// display depth, alignment (by thirds) and POSX are stored on the layer's own
// well, for the log's well and for another well alike.
TEST_F(SurveyLayer, CtrlDragThroughThePaneStoresThePlacement) {
    for (const QString& uwi : {QStringLiteral("W1"), QStringLiteral("W2")}) {
        SCOPED_TRACE(uwi.toStdString());
        Make(true);
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES (?, '1')", {uwi});
        Station(uwi, 1020, "r", 1000);
        Station(uwi, 1060, "r", 1040);
        Exec("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', ?)", {uwi});
        // Labels in 14 points reach from the right third into the middle one.
        for (const char* fontWell : {"W1", "W2", "SYSTEM (M)"})
            Exec("INSERT INTO KV_RCH_FONTS (UWI, TYPE, CB_SIZE, MASK, EFFECTS, HEIGHT, TXT_CLR, FAMILY, WEIGHT) VALUES "
                 "(?, 'RTF Dir Survey Font', 84, 3892314143, 1, 280, 0, 'Arial', 700)",
                 {QString::fromLatin1(fontWell)});
        lf->addLayer("T", {"S", 24, 1, "Y", uwi});
        auto pane = lf->makePane("T", 300, 600);
        CDirSurveyView* v = View(*pane);
        ASSERT_TRUE(v && v->m_bDataFound);
        pane->m_pActiveLayer = v;
        lf->render(*pane);
        const kv::Rect label = Row(*v, 1020)->m_rcLabel;
        ASSERT_FALSE(label.isEmpty());
        const QPoint from = Centre(label);
        const kv::Rect layer = v->GetLayerRect();
        auto stored = [&](const char* column) {
            return lf->tdb->selectTexts(QStringLiteral("SELECT %1 FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? "
                                                       "AND MEASURED_DEPTH = 1020")
                                            .arg(QLatin1String(column)),
                                        {uwi})[0][0];
        };

        // Without the station dialog, or without Ctrl, a drag changes nothing.
        drag(*pane, from, from + QPoint(0, 50), Qt::ControlModifier);
        QWidget stand;
        lf->doc->m_pModelessDialog = &stand;
        lf->doc->m_modelessKind = CDirSurveyView::kStationDialogKind;
        drag(*pane, from, from + QPoint(0, 50), Qt::NoModifier);
        EXPECT_EQ(stored("ALIGNMENT"), "r");
        EXPECT_TRUE(stored("DISPLAY_DEPTH").isEmpty());
        EXPECT_EQ(pane->ActiveTracker(), nullptr);

        // The dragged box is one cross step (20 pixels) wide and stays within
        // the label's own span. Pulled past its left end and 50 pixels (5 m)
        // down, the right-aligned label's box centres in the middle third.
        const double dpi = kv::screenDpiX();
        ui->boxes.clear();
        drag(*pane, from, QPoint(label.left - 30, from.y() + 50), Qt::ControlModifier);
        EXPECT_EQ(pane->ActiveTracker(), nullptr);
        EXPECT_EQ(stored("ALIGNMENT"), "c");
        EXPECT_NEAR(stored("DISPLAY_DEPTH").toDouble(), 1025, 1.0);
        EXPECT_NEAR(stored("POSX").toDouble(), (layer.left + label.left + 10) / dpi, 0.011);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes.front().text.startsWith("New Display Depth 102")) << ui->boxes.front().text.toStdString();
        // The other station is untouched.
        EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE ALIGNMENT = 'r'")[0][0],
                  "1");
        // Redrawn from the reloaded rows: centred on POSX, 5 m lower.
        QImage im = lf->render(*pane);
        const kv::Rect centred = Row(*v, 1020)->m_rcLabel;
        EXPECT_NEAR((centred.left + centred.right) / 2, layer.left + inchesOn(im, stored("POSX").toDouble()), 3);
        EXPECT_NEAR(centred.top, label.top + 50, 10);

        // Now reaching into the left third: "l", POSX of the box's left edge.
        drag(*pane, Centre(centred), QPoint(centred.left - 30, Centre(centred).y()), Qt::ControlModifier);
        EXPECT_EQ(stored("ALIGNMENT"), "l");
        EXPECT_NEAR(stored("POSX").toDouble(), (layer.left + centred.left) / dpi, 0.011);
        EXPECT_NEAR(stored("DISPLAY_DEPTH").toDouble(), 1025, 1.0);
        // And to its right end, in the right third: "r", POSX of the box's right edge.
        lf->render(*pane);
        const kv::Rect atLeft = Row(*v, 1020)->m_rcLabel;
        drag(*pane, Centre(atLeft), QPoint(atLeft.right + 100, Centre(atLeft).y()), Qt::ControlModifier);
        EXPECT_EQ(stored("ALIGNMENT"), "r");
        EXPECT_NEAR(stored("POSX").toDouble(), (layer.left + atLeft.right) / dpi, 21 / dpi);
        lf->doc->m_pModelessDialog = nullptr;
        lf->doc->m_modelessKind = 0;
    }
}

// A refused write is shown and the label goes back to its stored place.
TEST_F(SurveyLayer, RefusedDragIsShownAndTheLabelReturns) {
    CDirSurveyView* v = nullptr;
    auto pane = OneStation(1020, v);
    ASSERT_TRUE(v && v->m_bDataFound);
    pane->m_pActiveLayer = v;
    const kv::Rect label = Row(*v, 1020)->m_rcLabel;
    if (lf->tdb.isPostgres()) {
        Exec("CREATE FUNCTION kv_no_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'placement refused'; "
             "END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER kv_fail BEFORE UPDATE ON KV_DIRECTIONAL_SURVEY_POINT FOR EACH ROW "
             "EXECUTE FUNCTION kv_no_update()");
    } else {
        Exec("CREATE TRIGGER kv_fail BEFORE UPDATE ON KV_DIRECTIONAL_SURVEY_POINT "
             "BEGIN SELECT RAISE(ABORT, 'placement refused'); END");
    }
    QWidget stand;
    lf->doc->m_pModelessDialog = &stand;
    lf->doc->m_modelessKind = CDirSurveyView::kStationDialogKind;
    const QPoint from = Centre(label);
    drag(*pane, from, QPoint(v->GetLayerRect().left + 40, from.y() + 50), Qt::ControlModifier);
    lf->doc->m_pModelessDialog = nullptr;
    lf->doc->m_modelessKind = 0;
    bool shown = false;
    for (const auto& b : ui->boxes)
        shown = shown || b.text.contains("placement refused");
    EXPECT_TRUE(shown);
    CDirSurveyPointData* row = Row(*v, 1020);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_strAlignment, "r");
    EXPECT_DOUBLE_EQ(row->m_strPosX.GetValue(0.0), 0.0);
    lf->render(*pane);
    EXPECT_EQ(Row(*v, 1020)->m_rcLabel.right, label.right);
    EXPECT_EQ(Row(*v, 1020)->m_rcLabel.top, label.top);
    Exec(lf->tdb.isPostgres() ? "DROP TRIGGER kv_fail ON KV_DIRECTIONAL_SURVEY_POINT" : "DROP TRIGGER kv_fail");
    if (lf->tdb.isPostgres())
        Exec("DROP FUNCTION kv_no_update()");
}

// The station dialog open: a Ctrl-drag of a station's label and its
// alignment menu hold the station by its measured depth. A colleague's
// station above it, read by the log between the press and the release (or
// the right click and the command), moves the rows; the placement still goes
// to the station under the mouse. A station deleted meanwhile changes
// nothing, and the user is told.
TEST_F(SurveyLayer, TheLabelsDragAndMenuHoldTheStationByKey) {
    enum Way { kDrag, kMenu };
    const char* kAbove = "INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                         "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W1', '1', 1005, 990, 1, 10, "
                         "'r', 'N')";
    const char* kGone = "DELETE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE MEASURED_DEPTH = 1020";
    using Rows = std::vector<QStringList>;
    const struct {
        const char* what;
        Way way;
        const char* hers;
        Rows after; // MEASURED_DEPTH, whether DISPLAY_DEPTH is stored, whether aligned left
        bool told;
    } cases[] = {
        {"drag, a station entered above", kDrag, kAbove, {{"1005", "0", "0"}, {"1020", "1", "0"}, {"1060", "0", "0"}},
         false},
        {"menu, a station entered above", kMenu, kAbove, {{"1005", "0", "0"}, {"1020", "0", "1"}, {"1060", "0", "0"}},
         false},
        {"drag, the station deleted", kDrag, kGone, {{"1060", "0", "0"}}, true},
        {"menu, the station deleted", kMenu, kGone, {{"1060", "0", "0"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(true);
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
        Station("W1", 1020, "r", 1000);
        Station("W1", 1060, "r", 1040);
        Exec("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'W1')");
        lf->addLayer("T", {"S", 24, 1});
        auto pane = lf->makePane("T", 300, 600);
        CDirSurveyView* v = View(*pane);
        ASSERT_TRUE(v && v->m_bDataFound);
        pane->m_pActiveLayer = v;
        lf->render(*pane);
        ASSERT_NE(Row(*v, 1020), nullptr);
        const QPoint from = Centre(Row(*v, 1020)->m_rcLabel);
        QWidget stand;
        lf->doc->m_pModelessDialog = &stand;
        lf->doc->m_modelessKind = CDirSurveyView::kStationDialogKind;
        ui->boxes.clear();
        // Her change, read by the log as a re-read of colleagues' rows reads it.
        const auto hers = [&] {
            Exec(QString::fromLatin1(c.hers));
            lf->doc->RefreshData(-1);
        };
        if (c.way == kDrag) {
            sendMouse(*pane, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
            ASSERT_NE(pane->ActiveTracker(), nullptr);
            hers();
            for (int dy = 4; dy <= 40; dy += 4) {
                sendMouse(*pane, QEvent::MouseMove, from + QPoint(0, dy), Qt::LeftButton, Qt::ControlModifier);
                lf->render(*pane);
            }
            sendMouse(*pane, QEvent::MouseButtonRelease, from + QPoint(0, 40), Qt::NoButton, Qt::ControlModifier);
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, from, pane->mapToGlobal(from), Qt::RightButton,
                              Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(pane.get(), &press);
            hers();
            v->OnCommand(CDirSurveyView::IdAlignLeft); // as the menu sends it, after the reload
        }
        lf->doc->m_pModelessDialog = nullptr;
        lf->doc->m_modelessKind = 0;
        Rows stored = lf->tdb->selectTexts("SELECT MEASURED_DEPTH, CASE WHEN DISPLAY_DEPTH IS NULL THEN 0 ELSE 1 END, "
                                           "CASE WHEN ALIGNMENT = 'l' THEN 1 ELSE 0 END FROM "
                                           "KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = 'W1' ORDER BY MEASURED_DEPTH");
        for (QStringList& r : stored)
            r[0] = QString::number(r[0].toDouble());
        EXPECT_EQ(stored, c.after);
        bool told = false;
        for (const auto& b : ui->boxes)
            told = told || b.text.startsWith("Another user has deleted the survey station at 1020.00");
        EXPECT_EQ(told, c.told);
    }
}

// Pixels: the 1/8-inch tick at the track's right edge, a label moved by POSX,
// and the second line as "Show TVD" and "Show SSL" are turned off.
TEST_F(SurveyLayer, TickPosxAndTheSecondLine) {
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
    Station("W1", 1010, "r", 1000.5);
    Station("W1", 1030, "l", 1020);
    Station("W1", 1050, "l", 1040);
    Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET POSX = 1.5 WHERE MEASURED_DEPTH = 1050");
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 300, 700);
    CDirSurveyView* v = View(*pane);
    ASSERT_TRUE(v && v->m_bDataFound);
    QImage img = lf->render(*pane);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        img.save("/tmp/survey_layer.png");
    const kv::Rect layer = v->GetLayerRect();
    const int eighth = inchesOn(img, 0.125);
    ASSERT_GT(eighth, 4);

    // The tick of the "l" station at 1030 (pixel 396): black from the right
    // edge inwards for 1/8 inch, and nothing further in.
    const int s = 96 + 30 * 10;
    for (int x = layer.right - eighth + 2; x <= layer.right - 2; ++x)
        EXPECT_GT(darkIn(img, x, s - 1, x + 1, s + 2), 0) << x;
    EXPECT_EQ(darkIn(img, layer.right - eighth - 20, s - 3, layer.right - eighth - 2, s + 3), 0);

    // POSX 1.5 inches: the label starts there instead of at the left edge.
    const int posx = layer.left + inchesOn(img, 1.5);
    const kv::Rect moved = Row(*v, 1050)->m_rcLabel, plain = Row(*v, 1030)->m_rcLabel;
    // At the left edge, clear of the track's border line.
    EXPECT_EQ(plain.left, layer.left + 4);
    EXPECT_NEAR(moved.left, posx, 2);
    const int p = 96 + 50 * 10;
    EXPECT_EQ(darkIn(img, layer.left + 2, p - 20, posx - 2, p + 20), 0);
    EXPECT_GT(darkIn(img, posx, p - 20, layer.right - eighth - 2, p + 20), 30);

    // Line 2 of the "r" station at 1010 ("TVD 1000.5 SSL -150.50"), then
    // without TVD, then empty.
    const int q = 96 + 10 * 10;
    int shot = 0;
    auto line2 = [&]() {
        const QImage im = lf->render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            im.save(QStringLiteral("/tmp/survey_line2_%1.png").arg(shot++));
        // Inside the track's borders.
        return darkIn(im, layer.left + 2, q + 3, layer.right - eighth - 2, q + v->m_nTextHeight);
    };
    const int both = line2();
    v->OnCommand(CDirSurveyView::IdShowTvd);
    EXPECT_FALSE(v->m_bShowTvd);
    EXPECT_EQ(GetProfileString("General", "Dir. Survey TVD"), "n");
    const int sslOnly = line2();
    v->OnCommand(CDirSurveyView::IdShowSsl);
    const int none = line2();
    EXPECT_GT(both, sslOnly);
    EXPECT_GT(sslOnly, 20);
    EXPECT_EQ(none, 0);
    v->OnCommand(CDirSurveyView::IdShowTvd);
    v->OnCommand(CDirSurveyView::IdShowSsl);
    EXPECT_EQ(line2(), both);
}

// In TVD the stations beyond the master survey's horizontal point have no
// depth to stand at: they are skipped (no label, no hit), while MD shows them.
TEST_F(SurveyLayer, StationsBeyondTheSurveySkippedInTvd) {
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '2')");
    // Group 1 is the master (there is no "SYSTEM"): the well turns past the
    // horizontal before MD 1050, so the survey ends at about MD 1047.
    for (double md : {0.0, 1000.0, 1050.0})
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE) "
             "VALUES ('W1', '1', ?, ?, ?)",
             {md, md, md < 1050 ? 0.0 : 95.0});
    for (double md : {1010.0, 1080.0})
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, DEVIATION_ANGLE, "
             "ALIGNMENT) VALUES ('W1', '2', ?, ?, 1, 'r')",
             {md, md});
    lf->addLayer("T", {"S", 24, 1});
    Exec("UPDATE KV_LOG_LAYER SET DIR_SURVEY_ID = '2' WHERE ID = 'S'");
    lf->doc->m_pixelsPerUnit = 5; // MD or TVD 1000-1100
    for (int mode : {DepthMode::kMd, DepthMode::kTvd}) {
        lf->doc->m_depthMode = mode;
        auto pane = lf->makePane("T", 300, 600);
        CDirSurveyView* v = View(*pane);
        ASSERT_TRUE(v && v->m_bDataFound);
        const QImage img = lf->render(*pane);
        const bool tvd = mode == DepthMode::kTvd;
        EXPECT_FALSE(Row(*v, 1010)->m_rcLabel.isEmpty()) << mode;
        EXPECT_EQ(Row(*v, 1080)->m_rcLabel.isEmpty(), tvd) << mode;
        EXPECT_EQ(darkIn(img, 2, 96 + 80 * 5 - 15, 297, 96 + 80 * 5 + 15) > 0, !tvd) << mode; // inside the borders
    }
}

namespace {

// The station dialog the layer opens goes for good with Exit: the slot is free
// and the window is deleted, each time it is opened again.
TEST_F(SurveyLayer, TheStationDialogIsFreedWhenItExits) {
    CDirSurveyView* v = nullptr;
    auto pane = OneStation(1010, v);
    ASSERT_TRUE(v && v->m_bDataFound);
    for (int i = 0; i < 2; ++i) {
        v->OpenPointDialog(QStringLiteral("W1"), QStringLiteral("S"), 1010);
        QPointer<QWidget> dlg = lf->doc->m_pModelessDialog.data();
        ASSERT_FALSE(dlg.isNull());
        auto* point = dynamic_cast<CDirSurveyPointDlg*>(dlg.data());
        ASSERT_NE(point, nullptr);
        point->clickButton(kv::IdCancel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull());
        EXPECT_EQ(lf->doc->m_modelessKind, 0);
        EXPECT_EQ(lf->doc->m_pModelessOwnerView, nullptr);
    }
}

} // namespace
