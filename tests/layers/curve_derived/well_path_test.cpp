// The curve-fill layer along a horizontal well: the beds the path crosses as
// contact regions (one or two parts, with and without TVD extents, the
// basement below), a bad dip angle reported once after the paint, the
// bedding contact tool picking and moving contacts, and the steering section
// with its fault marks.
#include "derived_fixture.h"

#include "app/app_dialogs.h"
#include "common/bedding_contact_tool.h"
#include "common/dialog_registry.h"
#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/fill_dialogs.h"
#include "layers/lithology/lith_dialogs.h"
#include "platform/dialog.h"

#include <QWidget>

#include <gtest/gtest.h>

using kvtest::DerivedFixture;

namespace {

// A stand-in for the bedding contact tool: records what the layer tells it.
class StubTool : public QWidget, public kv::IBeddingContactTool {
public:
    std::vector<double> selected;
    std::vector<std::pair<double, double>> updates;
    void SelectContactAt(double depth) override { selected.push_back(depth); }
    void UpdateContact(double a, double b) override { updates.emplace_back(a, b); }
};

class WellPath : public ::testing::Test {
protected:
    DerivedFixture f{false}; // a horizontal log

    void SetUp() override {
        f.addCurve(QStringLiteral("A"), DerivedFixture::samples({{900, 10}, {1200, 20}}));
        f.addFillLayer();
        f.tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LITH_LOG_ID = 'GEOLOGIST' WHERE ID = 'FILL'"));
        // A vertical survey: TVD equals MD.
        f.tdb->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) "
                                      "VALUES ('W1', '1', 0, 0)"));
        for (double md : {0.0, 3000.0})
            f.tdb->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                                          "TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', '1', ?, ?, 0, 0)"),
                           {md, md});
        f.tdb->execute(QStringLiteral("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, TOP_DEPTH, GROUP_ID, DIR_SURVEY_ID) "
                                      "VALUES ('W1', 0, 0, '1')"));
    }
    void fill(const QString& mode) {
        DerivedFixture::Fill fl;
        fl.curve2.clear();
        fl.method = QStringLiteral("LITH");
        fl.mode = mode;
        f.addFill(fl);
    }
    void mainScale(double top, double bottom, double left, double right) {
        f.tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                                      "LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 'A', ?, ?, ?, ?)"),
                       {top, bottom, left, right});
    }
    void tvdScale(double top, double base, double left, double right) {
        f.tdb->execute(QStringLiteral("INSERT INTO KV_CURVE_ANALYSIS_SCALE (UWI, ID, TOP_DEPTH, BASE_DEPTH, "
                                      "LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 1, ?, ?, ?, ?)"),
                       {top, base, left, right});
    }
    void bed(double top, double base, const QString& rock, double dip, QVariant extentTop = {},
             QVariant extentBase = {}) {
        f.tdb->execute(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                                      "VALUES ('W1', 'GEOLOGIST', ?, ?)"),
                       {top, base});
        f.tdb->execute(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                                      "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO, DIP_ANGLE, "
                                      "TVD_EXTENT_TOP, TVD_EXTENT_BASE) "
                                      "VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', 100, 1, ?, ?, ?)"),
                       {top, base, rock, dip, extentTop, extentBase});
    }
    CCurveFillExt* view(CPaneView& pane) { return dynamic_cast<CCurveFillExt*>(pane.m_layers.at(0).get()); }
    // The value offset of a share of the TVD scale, from the layer's top.
    static int Offset(const CCurveFillExt& v, double share) {
        const int h = v.m_rcLayer.bottom - v.m_rcLayer.top;
        return v.m_rcLayer.top + h - int(std::lround(h * share));
    }
    int boxes(const QString& start) {
        int n = 0;
        for (const auto& b : f.ui->boxes)
            n += b.text.startsWith(start) ? 1 : 0;
        return n;
    }
};

TEST_F(WellPath, BedsBecomeContactRegionsAboveTheBasement) {
    fill(QStringLiteral("WPTVD"));
    mainScale(0, 0, 0, 150);
    tvdScale(0, 0, 990, 1090); // TVD 990 at the top, 1090 at the bottom
    bed(1010, 1020, QStringLiteral("ss"), 0);                      // no extents: 50 beyond
    bed(1030, 1040, QStringLiteral("sh"), 4, -40.0, 40.0);         // extents
    bed(1050, 1060, QStringLiteral("ls"), 10);                     // a jump of 6 degrees
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    f.render(*pane);
    f.render(*pane);
    kv::logview::FlushPaintReports();
    CCurveFillExt* v = view(*pane);
    ASSERT_NE(v, nullptr);
    // The basement (the deepest bed, index 2) first, then the two good beds.
    ASSERT_EQ(v->m_arrContactRegions.size(), 3u);
    EXPECT_EQ(v->m_arrContactRegions[0].interval, 2);
    EXPECT_EQ(v->m_arrContactRegions[1].interval, 0);
    EXPECT_EQ(v->m_arrContactRegions[2].interval, 1);
    const kv::Rect basement = v->m_arrContactRegions[0].region.box();
    EXPECT_NEAR(basement.top, Offset(*v, 0.3), 1); // TVD 1060 down to the bottom
    EXPECT_NEAR(basement.bottom, v->m_rcLayer.bottom, 1);
    // Level bed 1010-1020 between TVD 1010 and 1020, 50 m beyond along the path.
    const kv::Rect first = v->m_arrContactRegions[1].region.box();
    EXPECT_NEAR(first.top, Offset(*v, 0.8), 1);
    EXPECT_NEAR(first.bottom, Offset(*v, 0.7), 1);
    EXPECT_NEAR(first.left, v->SamplePixel(960), 1);
    EXPECT_NEAR(first.right, v->SamplePixel(1070), 1);
    // The second bed reaches its extents only.
    const kv::Rect second = v->m_arrContactRegions[2].region.box();
    EXPECT_NEAR(second.left, v->SamplePixel(990), 1);
    EXPECT_NEAR(second.right, v->SamplePixel(1080), 1);
    // The dip tilts the contacts: 4 degrees over 90 m of path is 6 m of TVD more.
    EXPECT_GE(second.bottom - second.top, Offset(*v, 0.5) - Offset(*v, 0.6) + 5);
    // The bad angle is told once, after the paints.
    EXPECT_EQ(boxes(QStringLiteral("bad angle data in rock ls@")), 1);
    // Nothing said about the TVD scale: it is there.
    EXPECT_EQ(boxes(QStringLiteral("Curve Fill Lithology TVD Scale Missing.")), 0);
}

TEST_F(WellPath, ABedAcrossTwoScaleRowsIsDrawnInTwoParts) {
    fill(QStringLiteral("WP"));
    mainScale(0, 1025, 0, 150);
    mainScale(1025, 2000, 0, 150);
    tvdScale(0, 1025, 990, 1090);
    tvdScale(1025, 2000, 1000, 1100);
    bed(1020, 1030, QStringLiteral("ss"), 0);
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    f.render(*pane);
    CCurveFillExt* v = view(*pane);
    ASSERT_NE(v, nullptr);
    std::vector<kv::Rect> parts;
    for (const auto& cr : v->m_arrContactRegions)
        if (cr.interval == 0)
            parts.push_back(cr.region.box());
    // Two basement regions (one per scale row) and the two parts of the bed.
    EXPECT_EQ(v->m_arrContactRegions.size(), 4u);
    ASSERT_EQ(parts.size(), 4u); // every region carries the only interval
    // The parts meet at the second row's top.
    const kv::Rect& a = parts[2];
    const kv::Rect& b = parts[3];
    EXPECT_NEAR(a.left, v->SamplePixel(970), 1);
    EXPECT_NEAR(a.right, v->SamplePixel(1025), 1);
    EXPECT_NEAR(b.left, v->SamplePixel(1025), 1);
    EXPECT_NEAR(b.right, v->SamplePixel(1080), 1);
}

TEST_F(WellPath, MissingTvdScaleIsToldOnce) {
    fill(QStringLiteral("WPTVD"));
    mainScale(0, 0, 0, 150);
    bed(1010, 1020, QStringLiteral("ss"), 0);
    // A horizontal lithology well-path fill without a scale asks for one first.
    int asked = 0;
    const kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        asked += dynamic_cast<CCurveFillTVDScaleDlg*>(&d) ? 1 : 0;
        static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
    });
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    f.render(*pane);
    f.render(*pane);
    kv::logview::FlushPaintReports();
    kv::setModalDriver(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes(QStringLiteral("Curve Fill Lithology TVD Scale Missing.")), 1);
    EXPECT_TRUE(view(*pane)->m_arrContactRegions.empty());
}

TEST_F(WellPath, ContactToolPicksAndMovesContacts) {
    fill(QStringLiteral("WPTVD"));
    mainScale(0, 0, 0, 150);
    tvdScale(0, 0, 990, 1090);
    bed(1010, 1020, QStringLiteral("ss"), 0);
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    const QImage plain = f.render(*pane);
    CCurveFillExt* v = view(*pane);
    ASSERT_EQ(v->m_arrContactRegions.size(), 2u);
    const kv::Rect box = v->m_arrContactRegions[1].region.box();
    const int midY = (box.top + box.bottom) / 2;
    const int x0 = v->SamplePixel(1015); // on screen, inside the bed's span
    // The tool closed: clicks are not taken and no frames drawn.
    EXPECT_FALSE(v->OnLayerLButtonDown(0, x0, midY));
    auto frameAt = [&](const QImage& img, int r, int g, int b) {
        const QRgb c = img.pixel(x0, box.top);
        return std::abs(qRed(c) - r) < 60 && std::abs(qGreen(c) - g) < 60 && std::abs(qBlue(c) - b) < 60;
    };
    EXPECT_FALSE(frameAt(plain, 255, 0, 0));
    auto* tool = new StubTool;
    f.doc->m_pModelessDialog = tool;
    f.doc->m_modelessKind = kv::kBeddingContactToolKind;
    EXPECT_TRUE(v->OnLayerLButtonDown(0, x0, midY));
    EXPECT_EQ(tool->selected, std::vector<double>{1010});
    EXPECT_EQ(v->m_nSelectedContact, 1);
    // Frames: blue round the selected region, red round the others.
    EXPECT_TRUE(frameAt(f.render(*pane), 0, 0, 255));
    const kv::Rect basement = v->m_arrContactRegions[0].region.box();
    v->OnLayerLButtonDown(0, x0, (basement.top + basement.bottom) / 2);
    EXPECT_EQ(v->m_nSelectedContact, 0);
    EXPECT_TRUE(frameAt(f.render(*pane), 255, 0, 0));
    v->OnLayerLButtonDown(0, x0, midY);
    // Ctrl on the middle moves nothing; on the right handle the tool gets both depths.
    int tracked = 0;
    const auto previous = CCurveFillExt::SetContactTracker([&](const kv::Rect& r, kv::Rect& moved) {
        ++tracked;
        moved = r;
        moved.left = v->SamplePixel(1000);
        moved.right = v->SamplePixel(1030);
        return true;
    });
    constexpr int kCtrl = 0x8;
    v->OnLayerLButtonDown(kCtrl, (box.left + box.right) / 2, midY);
    EXPECT_EQ(tracked, 0);
    EXPECT_TRUE(tool->updates.empty());
    v->OnLayerLButtonDown(kCtrl, box.right - 3, midY);
    CCurveFillExt::SetContactTracker(previous);
    EXPECT_EQ(tracked, 1);
    ASSERT_EQ(tool->updates.size(), 1u);
    EXPECT_NEAR(tool->updates[0].first, 1000, 0.51);
    EXPECT_NEAR(tool->updates[0].second, 1030, 0.51);
}

TEST_F(WellPath, TheLithologyToolOpensFromTheLayerAndSelectsTheClickedBed) {
    kv::lithology::InstallLithologyDialogs();
    fill(QStringLiteral("WPTVD"));
    mainScale(0, 0, 0, 150);
    tvdScale(0, 0, 990, 1090);
    bed(1010, 1020, QStringLiteral("ss"), 0);
    bed(1020, 1030, QStringLiteral("sh"), 3);
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    f.render(*pane);
    CCurveFillExt* v = view(*pane);
    // "Well Path Options" in the chooser opens "Bedding Contact Angles" beside the log.
    const kv::ModalDriver previous = kv::setModalDriver([](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(CCurveFillWellPathOptDlg::IdWellPathOptions);
    });
    v->OnLayerDoubleClick(0, 10, 10);
    kv::setModalDriver(previous);
    ASSERT_EQ(f.doc->m_modelessKind, kv::kBeddingContactToolKind);
    auto* tool = dynamic_cast<CBeddingContactDlg*>(f.doc->m_pModelessDialog.data());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->count(CBeddingContactDlg::IdList), 2);
    const kv::Rect box = v->m_arrContactRegions.back().region.box();
    EXPECT_TRUE(v->OnLayerLButtonDown(0, v->SamplePixel(1025), (box.top + box.bottom) / 2));
    EXPECT_EQ(tool->selectedIndexes(CBeddingContactDlg::IdList), std::vector<int>{1});
    EXPECT_EQ(tool->m_strAngle.toDouble(), 3);
    f.doc->CloseModelessDialog();
}

TEST_F(WellPath, SteeringLineFaultsAndStructureOffsets) {
    fill(QStringLiteral("STEER"));
    mainScale(0, 0, 2150, 2250);
    tvdScale(0, 0, 990, 1090);
    bed(1010, 1020, QStringLiteral("ss"), 0);
    f.tdb->execute(QStringLiteral("INSERT INTO KV_SEGMENTS (UWI, MD_TOP_DEPTH, MD_BASE_DEPTH, SEG_ANGLE, SEG_THROW) "
                                  "VALUES ('W1', 1000, 1050, 90, 0), ('W1', 1050, 1100, 90, 5)"));
    auto pane = f.makePane(QStringLiteral("T"), 1200, 120);
    const QImage img = f.render(*pane);
    CCurveFillExt* v = view(*pane);
    ASSERT_NE(v, nullptr);
    // Level segments: the line stays at 2210, lowered by the second segment's throw.
    ASSERT_EQ(v->m_arrSteerPoints.size(), 4u);
    EXPECT_EQ(v->m_arrSteerPoints[0].x(), v->SamplePixel(1000));
    EXPECT_EQ(v->m_arrSteerPoints[3].x(), v->SamplePixel(1100));
    EXPECT_EQ(v->m_arrSteerPoints[0].y(), v->m_arrSteerPoints[1].y());
    const int h = v->m_rcLayer.bottom - v->m_rcLayer.top;
    EXPECT_NEAR(std::abs(v->m_arrSteerPoints[2].y() - v->m_arrSteerPoints[1].y()), h * 5 / 100, 1);
    ASSERT_EQ(v->m_lastFaults.size(), 1u);
    EXPECT_EQ(v->m_lastFaults[0].x, v->SamplePixel(1050));
    EXPECT_NEAR(std::abs(v->m_lastFaults[0].d), h * 5 / 100, 1);
    // The fault line crosses the layer in black.
    const QRgb c = img.pixel(v->SamplePixel(1050), v->m_rcLayer.top + 2);
    EXPECT_LT(qRed(c), 80);
    // The structure offset at a depth: the throw is taken off; -1 outside the segments.
    EXPECT_DOUBLE_EQ(v->SteeringValueAt(1025), 0);
    EXPECT_DOUBLE_EQ(v->SteeringValueAt(1075), -5);
    EXPECT_DOUBLE_EQ(v->SteeringValueAt(1150), -1);
    // No contact marks in the steering mode.
    EXPECT_TRUE(v->m_arrContactRegions.empty());
}

} // namespace
