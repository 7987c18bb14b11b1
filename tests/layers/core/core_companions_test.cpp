// The lost core, core information and magnify layers, and the group chooser.
#include "core_fixture.h"

#include "layers/core/core_analysis_view.h"
#include "layers/core/core_group_dlg.h"
#include "layers/core/core_info_views.h"
#include "layers/core/core_mag_view.h"

namespace {

using kvtest::CoreLog;
using kvtest::ModalScope;

class CoreCompanions : public CoreLog {};

TEST_F(CoreCompanions, LostCoreHonoursVisibilityAndJoinsSectionsToTheirOwnCore) {
    addGroup();
    addGroup(QStringLiteral("G2"));
    // C1 of G1: 1010 .. 1030, one section 1012 .. 1020 and a spacer 1020 .. 1025.
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1012, 1020);
    addSection(QStringLiteral("C1"), 1020, 1025, 0, QStringLiteral("Empty"));
    // C1 of G2 (same ID, other group) covers 1040 .. 1050 fully; its section
    // must not count for G1's C1.
    addCore(QStringLiteral("C1"), 1040, 1050, photo, {}, QStringLiteral("G2"));
    addSection(QStringLiteral("C1"), 1040, 1050, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    // A core with no sections is lost whole.
    addCore(QStringLiteral("C3"), 1060, 1065, photo);
    EXPECT_EQ(kv::core::ComputeLostCore(&tdb.db(), QStringLiteral("W1")),
              (std::vector<std::pair<double, double>>{{1010, 1012}, {1020, 1030}, {1060, 1065}}));
    addLayer(81);
    makePane();
    QImage img = render();
    EXPECT_EQ(img.pixel(50, row(1011)), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(50, row(1027)), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(50, row(1015)), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(50, row(1045)), qRgb(255, 0, 0));
    layer<CLayerView>()->m_bVisible = false;
    img = render();
    EXPECT_EQ(count(img, qRgb(255, 0, 0), 0, 0, 300, 1200), 0);
}

// Two photo groups of one core: one group's sleeves hold core where the
// other has a gap, so only what no sleeve of either covers is lost. The lost
// core layer paints it, and Add Lost Core to Lithology from a photo layer
// showing the gapped group writes it, no more.
TEST_F(CoreCompanions, LostCoreIsWhatNoGroupsSleeveCovers) {
    addGroup();
    addGroup(QStringLiteral("G2"));
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    for (int top = 1010; top < 1026; top += 2)
        addSection(QStringLiteral("C1"), top, top + 2); // G1 holds 1010 .. 1026
    addCore(QStringLiteral("C1"), 1010, 1030, photo, {}, QStringLiteral("G2"));
    addSection(QStringLiteral("C1"), 1010, 1014, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    addSection(QStringLiteral("C1"), 1016, 1018, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    EXPECT_EQ(kv::core::ComputeLostCore(&tdb.db(), QStringLiteral("W1")),
              (std::vector<std::pair<double, double>>{{1026, 1030}}));
    addLayer(81);
    addLayer(70, QStringLiteral("CORE_ANALYSIS_GROUP_ID = 'G2', LITH_LOG_ID = 'Interp', DISPLAY = 'N'"),
             QStringLiteral("L2"));
    makePane();
    const QImage img = render();
    std::vector<int> red;
    for (int y = row(1000); y < row(1040); ++y)
        if (img.pixel(50, y) == qRgb(255, 0, 0))
            red.push_back(y);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.front(), row(1026));
    EXPECT_EQ(red.back(), row(1030) - 1);
    EXPECT_EQ(int(red.size()), row(1030) - row(1026)); // one stretch

    CCoreAnalysisView* photos = nullptr;
    for (const auto& v : pane->m_layers)
        if (auto* p = dynamic_cast<CCoreAnalysisView*>(v.get()))
            photos = p;
    ASSERT_NE(photos, nullptr);
    rui->answers = {kv::IdYes};
    photos->OnCommand(229);
    EXPECT_EQ(rows(QStringLiteral("SELECT LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC FROM KV_LITH_INTERVAL "
                                  "ORDER BY TOP_DEPTH")),
              (std::vector<QStringList>{{"Interp", "1026", "1030", "Lost Core"}}));
}

// A second photo group whose sleeve holds core across the first group's gap:
// no core is lost, and Add Lost Core to Lithology says so and why, run after
// run, instead of adding nothing without a word.
TEST_F(CoreCompanions, AddLostCoreWithNothingLostSaysWhy) {
    addGroup();
    addGroup(QStringLiteral("G2"));
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020);
    addSection(QStringLiteral("C1"), 1024, 1030); // G1 leaves 1020 .. 1024
    addCore(QStringLiteral("C1"), 1010, 1030, photo, {}, QStringLiteral("G2"));
    addSection(QStringLiteral("C1"), 1010, 1030, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"));
    ASSERT_TRUE(kv::core::ComputeLostCore(&tdb.db(), QStringLiteral("W1")).empty());
    addLayer(70, QStringLiteral("CORE_ANALYSIS_GROUP_ID = 'G1', LITH_LOG_ID = 'Interp'"));
    makePane();
    render();
    CCoreAnalysisView* photos = nullptr;
    for (const auto& v : pane->m_layers)
        if (auto* p = dynamic_cast<CCoreAnalysisView*>(v.get()))
            photos = p;
    ASSERT_NE(photos, nullptr);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        rui->boxes.clear();
        rui->answers = {kv::IdYes, kv::IdOk};
        photos->OnCommand(229);
        ASSERT_EQ(rui->boxes.size(), 2u);
        const QString said = rui->boxes[1].text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Nothing was added"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("1020.00 – 1024.00"))) << said.toStdString();
        EXPECT_TRUE(rows(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL")).empty());
    }
}

// The cores' sleeves cannot be read when the command runs: it says so and
// adds nothing, rather than telling that no core has lost core.
TEST_F(CoreCompanions, AddLostCoreTellsAFailedReadAsAFailure) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020);
    addSection(QStringLiteral("C1"), 1024, 1030);
    addLayer(70, QStringLiteral("CORE_ANALYSIS_GROUP_ID = 'G1', LITH_LOG_ID = 'Interp'"));
    makePane();
    render();
    CCoreAnalysisView* photos = nullptr;
    for (const auto& v : pane->m_layers)
        if (auto* p = dynamic_cast<CCoreAnalysisView*>(v.get()))
            photos = p;
    ASSERT_NE(photos, nullptr);
    exec(QStringLiteral("ALTER TABLE KV_CORE_ANALYSIS_SECTIONS RENAME TO KV_CAS_AWAY"));
    rui->boxes.clear();
    rui->answers = {kv::IdYes, kv::IdOk};
    photos->OnCommand(229);
    exec(QStringLiteral("ALTER TABLE KV_CAS_AWAY RENAME TO KV_CORE_ANALYSIS_SECTIONS"));
    ASSERT_GE(rui->boxes.size(), 2u);
    const QString said = rui->boxes[1].text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("The cores of the well could not be read")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Nothing was added"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("no core of the well has lost core")))
        << said.toStdString();
    EXPECT_TRUE(rows(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL")).empty());
}

TEST_F(CoreCompanions, InformationBoxesColoursOverlapAndSleeveLabels) {
    exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID, CORECLR) VALUES ('W1', 'G1', ?)"),
         {double(0x0000FF)}); // red core colour, rubble colour null
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0);
    addSection(QStringLiteral("C1"), 1020, 1030, 0, QStringLiteral("rubble"), 1);
    addCore(QStringLiteral("C2"), 1025, 1040, photo); // starts above C1's base
    addLayer(72);
    makePane();
    auto* v = layer<CCoreAnalysisInformationView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    // Framed in their colours, inside a black edge; what lies beneath shows through.
    EXPECT_EQ(img.pixel(150, row(1010) + 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(150, row(1020) + 2), qRgb(150, 255, 150));
    EXPECT_EQ(img.pixel(150, row(1015)), qRgb(255, 255, 255));
    // A core without sections: its red frame only.
    EXPECT_EQ(img.pixel(0, row(1038)), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(150, row(1038)), qRgb(255, 255, 255));
    EXPECT_GT(count(img, qRgb(0, 255, 255), 0, row(1025), 300, row(1030)), 10);
    EXPECT_TRUE(v->m_labels.contains(QStringLiteral("Slv: 1")));
    EXPECT_TRUE(v->m_labels.contains(QStringLiteral("Slv: 2")));
    EXPECT_TRUE(v->m_labels.contains(QStringLiteral("Core: C1")));
    EXPECT_TRUE(v->m_labels.contains(QStringLiteral("Overlap??")));
}

TEST_F(CoreCompanions, MagnifyWindowRulerAndDepthTexts) {
    EXPECT_EQ(CCorePhotoMagView::FormatMagDepth(QStringLiteral("1234.5000000000"), false), QStringLiteral("1234' 6.00\""));
    EXPECT_EQ(CCorePhotoMagView::FormatMagDepth(QStringLiteral("1234.0000000000"), false), QStringLiteral("1234' "));
    EXPECT_EQ(CCorePhotoMagView::FormatMagDepth(QStringLiteral("1234.5"), true), QStringLiteral("1234.50"));
    double step = 0;
    int left = 0;
    CCorePhotoMagView::RulerStep(40, true, &step, &left);
    EXPECT_EQ(step, 0.1);
    CCorePhotoMagView::RulerStep(50, false, &step, &left);
    EXPECT_DOUBLE_EQ(step, 1.0 / 12);
    CCorePhotoMagView::RulerStep(1, true, &step, &left);
    EXPECT_EQ(step, 0.01);
    CCorePhotoMagView::RulerStep(2, false, &step, &left);
    EXPECT_DOUBLE_EQ(step, 1.0 / 24);

    addGroup();
    addCore(QStringLiteral("C1"), 1000, 1009, photo);
    addSection(QStringLiteral("C1"), 1000, 1009);
    addLayer(80);
    makePane();
    auto* v = layer<CCorePhotoMagView>();
    ASSERT_NE(v, nullptr);
    for (const auto& [depth, drawn] : {std::pair{1009.15, 1}, std::pair{1009.25, 0}}) {
        v->m_magDepth = depth;
        render();
        EXPECT_EQ(v->m_nCoresDrawn, drawn) << depth;
    }
    v->m_magDepth = 1005;
    render();
    ASSERT_GE(v->m_rulerLabels.size(), 2);
    EXPECT_EQ(v->m_rulerLabels.front(), QStringLiteral("1005.01"));
    // The menu sets the scale and names the depth.
    v->m_magDepth = 1005;
    v->AddContextMenuItems(v->m_lastMenu);
    EXPECT_TRUE(v->OnCommand(238));
    EXPECT_EQ(v->m_dMagnify, 40);
}

TEST_F(CoreCompanions, MagnifyMarksLocksAndHatchesOverlapsOnlyWhileTheToolIsOpen) {
    addGroup();
    addCore(QStringLiteral("C1"), 1000, 1009, photo);
    // A top-locked section and one of another box overlapping it by 2 cm.
    addSection(QStringLiteral("C1"), 1005.02, 1005.05, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 1, 0);
    addSection(QStringLiteral("C1"), 1005.03, 1005.06, 0, QStringLiteral("Core"), 1);
    addLayer(80);
    makePane();
    auto* v = layer<CCorePhotoMagView>();
    ASSERT_NE(v, nullptr);
    v->m_magDepth = 1005;
    const QImage plain = render();
    const int y0 = row(1005);
    const int top = y0 + int(v->m_dPixelsPerDepthUnit * 0.02);
    const int overlapTop = y0 + int(v->m_dPixelsPerDepthUnit * 0.03) + 2;
    const int overlapBottom = y0 + int(v->m_dPixelsPerDepthUnit * 0.05) - 2;
    ASSERT_LT(overlapBottom, 1200);
    v->OpenCoreTool(10, row(1005));
    ASSERT_TRUE(v->ToolOpen());
    const QImage tool = render();
    const QRgb red = qRgb(255, 0, 0), grey = qRgb(95, 95, 95);
    // The cross of the locked top, centred on the 200 pixel picture (over green).
    EXPECT_EQ(count(plain, red, 101, top, 106, top + 10), 0);
    EXPECT_GT(count(tool, red, 101, top, 106, top + 10), 5);
    // The overlap is hatched.
    EXPECT_EQ(count(plain, grey, 100, overlapTop, 200, overlapBottom), 0);
    EXPECT_GT(count(tool, grey, 100, overlapTop, 200, overlapBottom), 20);
    doc->CloseModelessDialog();
    EXPECT_EQ(count(render(), grey, 100, overlapTop, 200, overlapBottom), 0);
}

TEST_F(CoreCompanions, AChosenGroupIsRecordedOnTheLayersWell) {
    addGroup(QStringLiteral("G1"), QStringLiteral("W2"));
    exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, UWI) "
                        "VALUES ('LOG A', 'C1', 'T1', 'L1', 70, 1, 'Y', 'W2')"));
    QStringList offered;
    {
        ModalScope drive([&](QDialog& d) {
            auto& dlg = dynamic_cast<CCoreAnalysisLayerIDDlg&>(d);
            offered = dlg.m_groups;
            dlg.setItemText(CCoreAnalysisLayerIDDlg::IdGroup, QStringLiteral("NEW ONE"));
            dlg.clickButton(kv::IdOk);
        });
        makePane();
    }
    EXPECT_EQ(offered, QStringList{QStringLiteral("G1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT CORE_ANALYSIS_GROUP_ID FROM KV_LOG_LAYER")),
              (std::vector<QStringList>{{QStringLiteral("NEW ONE")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, ID FROM KV_CORE_ANALYSIS_GROUP ORDER BY ID")),
              (std::vector<QStringList>{{QStringLiteral("W2"), QStringLiteral("G1")},
                                        {QStringLiteral("W2"), QStringLiteral("NEW ONE")}}));
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GroupId(), QStringLiteral("NEW ONE"));
    EXPECT_TRUE(v->m_bDataFound);
}

} // namespace

// The sleeve labels are written over the photo drawn across the sleeve boxes,
// on the screen and on paper: "Slv: 1" whole, not cut by the picture.
TEST_F(CoreCompanions, SleeveLabelsStandOverThePhoto) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1030, photo);
    addSection(QStringLiteral("C1"), 1010, 1030);
    addLayer(70, QStringLiteral("CORE_ANALYSIS_GROUP_ID = 'G1'"));
    addLayer(72, QStringLiteral("SEQ_NO = 2, CORE_ANALYSIS_GROUP_ID = 'G1'"),
             QStringLiteral("INFO"));
    makePane();
    ASSERT_EQ(pane->m_layers.size(), 2u);
    auto* info = dynamic_cast<CCoreAnalysisInformationView*>(pane->m_layers[1].get());
    ASSERT_NE(info, nullptr);
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "printed" : "screen");
        pane->m_bPrintPass = print;
        const QImage img = render();
        pane->m_bPrintPass = false;
        const auto sleeve =
            std::find_if(info->m_labelPoints.begin(), info->m_labelPoints.end(),
                         [](const auto& l) { return l.second == QStringLiteral("Slv: 1"); });
        ASSERT_NE(sleeve, info->m_labelPoints.end());
        // The text's first letters: black ink over the photo's colours.
        int ink = 0;
        for (int y = sleeve->first.y(); y < sleeve->first.y() + 12; ++y)
            for (int x = sleeve->first.x(); x < sleeve->first.x() + 10; ++x)
                ink += img.valid(x, y) && qRed(img.pixel(x, y)) < 60 &&
                               qGreen(img.pixel(x, y)) < 60 && qBlue(img.pixel(x, y)) < 60
                           ? 1
                           : 0;
        EXPECT_GT(ink, 3);
    }
}
