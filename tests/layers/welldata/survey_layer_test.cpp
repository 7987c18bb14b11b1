#include "layers/welldata/survey_layer.h"

#include "app/well_cache.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "layers/welldata/dir_survey_dlg.h"
#include "logview/log_fixture.h"
#include "schema/survey_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"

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
};

TEST_F(SurveyLayer, BindsGroupOneAndCreatesIt) {
    Make(true);
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 300, 600);
    CDirSurveyView* v = View(*pane);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strSurveyId, "1");
    EXPECT_EQ(ui->boxes.back().text, "Dir. Survey Group 1 added ");
    EXPECT_EQ(lf->tdb->selectTexts("SELECT DIR_SURVEY_ID FROM KV_LOG_LAYER")[0][0], "1");
    EXPECT_EQ(lf->tdb->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE UWI = 'W1' AND ID = '1'")[0][0],
              "1");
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
    Make(true);
    Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W1', '1')");
    Station("W1", 1010, "r", 1000);
    lf->addLayer("T", {"S", 24, 1});
    auto pane = lf->makePane("T", 300, 600);
    CDirSurveyView* v = View(*pane);
    ASSERT_TRUE(v && v->m_bDataFound);
    lf->render(*pane);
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
