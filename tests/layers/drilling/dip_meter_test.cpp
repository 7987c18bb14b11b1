// The dip meter layer: the binned dip scale and its inverse, tails, colours,
// quality fills and sizes, 3D rings, the narrow grid, the legend's texts, the display row the first
// command creates, groups chosen and stored intact, horizontal logs.
#include "layers/drilling/dip_meter_view.h"
#include "layers/drilling/casing_view.h"
#include "data/casing_buffer.h"
#include "layers/drilling/drilling_fixture.h"

#include "data/display_buffers.h"
#include "forms/dip_meter_dlgs.h"
#include "forms/record_protocol.h"
#include "logview/doc_access.h"
#include "platform/dialog.h"

#include <QDialog>

#include <algorithm>

namespace {

class DipMeter : public kvtest::DrillingLog {
protected:
    void reading(double depth, double dip, double azim, const QString& qual = QStringLiteral("1")) {
        exec(QStringLiteral("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM, QUAL) VALUES ('W1', 'g1', ?, ?, ?, ?)"),
             {depth, dip, azim, qual.isEmpty() ? QVariant() : QVariant(qual.toDouble())});
    }
    CDipMeterView* view() { return layer<CDipMeterView>(); }
    void open(int width = 400, const QString& more = {}) {
        addLayer(63, QStringLiteral("DIP_ID = 'g1'") + (more.isEmpty() ? QString() : QStringLiteral(", ") + more));
        makePane(width, 1200);
        ASSERT_NE(view(), nullptr);
        render();
    }
    static kv::ColorRef at(const QImage& img, int x, int y) {
        const QRgb c = img.pixel(x, y);
        return kv::RGB(qRed(c), qGreen(c), qBlue(c));
    }
};

TEST_F(DipMeter, DipScaleAndItsInverse) {
    open(400); // bins 100, 100, 40, 40, 40, 20, 20, 20, 20
    CDipMeterView* v = view();
    struct Case {
        double dip;
        int offset;
    };
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{95, 0}, Case{5, 50}, Case{10, 100}, Case{10.01, 100},
                          Case{20, 200}, Case{25, 220}, Case{55, 330}, Case{90, 400}})
        EXPECT_EQ(v->DipToOffset(c.dip), c.offset) << c.dip;
    EXPECT_DOUBLE_EQ(v->GetValueAt(0), 0);
    EXPECT_DOUBLE_EQ(v->GetValueAt(50), 5);
    EXPECT_DOUBLE_EQ(v->GetValueAt(100), 10); // a bin edge belongs to the lower bin
    EXPECT_DOUBLE_EQ(v->GetValueAt(220), 25);
    EXPECT_DOUBLE_EQ(v->GetValueAt(400), 90);
    EXPECT_DOUBLE_EQ(v->GetValueAt(401), 0);
    EXPECT_EQ(v->GetValueText(50), QStringLiteral("5.00"));
    // Right to left inside each bin.
    v->m_pLayer->m_X_GRID_LEFT_SCALE.SetValue(1);
    EXPECT_EQ(v->DipToOffset(5), 50);
    EXPECT_EQ(v->DipToOffset(2), 80);
    EXPECT_EQ(v->DipToOffset(10), 0);
    EXPECT_DOUBLE_EQ(v->GetValueAt(80), 2);
    EXPECT_DOUBLE_EQ(v->GetValueAt(0), 10);
}

TEST_F(DipMeter, TailsColoursAndFullQuality) {
    reading(1010, 5, 0);
    reading(1030, 5, 90);
    reading(1050, 5, 450);
    reading(1070, 5, 180);
    reading(1090, 5, 180.01);
    open(400);
    const QImage img = render();
    const auto& heads = view()->m_heads;
    ASSERT_EQ(heads.size(), 5u);
    // Tail up for 0, to the right for 90 and for 450.
    const QPoint a = heads[0].centre, b = heads[1].centre, c = heads[2].centre;
    EXPECT_TRUE(dark(img, a.x(), a.y() - 20));
    EXPECT_FALSE(dark(img, a.x() + 20, a.y()));
    EXPECT_TRUE(dark(img, b.x() + 20, b.y()));
    EXPECT_TRUE(dark(img, c.x() + 20, c.y()));
    // Colour 2 (blue) at or below 180, colour 1 (red) above; 450 counts as above.
    EXPECT_EQ(heads[3].fill, kv::ColorRef(16711680));
    EXPECT_EQ(heads[4].fill, kv::ColorRef(255));
    EXPECT_EQ(heads[2].fill, kv::ColorRef(255));
    EXPECT_EQ(heads[0].radius, 8);
}

TEST_F(DipMeter, HalfQualityFillsTheRightHalfAndSizesFollowQuality) {
    reading(1020, 5, 90, QStringLiteral("0.5"));
    open(400);
    view()->m_b3DLook = false;
    QImage img = render();
    const QPoint c = view()->m_heads.at(0).centre;
    EXPECT_EQ(at(img, c.x() + 4, c.y() + 3), kv::ColorRef(16711680)); // blue: azimuth 90
    EXPECT_EQ(at(img, c.x() - 4, c.y() + 3), kv::kWhite);
    // By size: 50 % gives 5, 100 % or more 8; below 10 % nothing at all.
    exec(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, "
                        "REF_ID, TXT1, TXT2, TXT3) "
                        "VALUES ('LOG A', 'C1', 'T1', 'L1', 'g1', 'n', 'Y', 'split')"));
    reading(1040, 5, 90, QStringLiteral("1.2"));
    reading(1060, 5, 90, QStringLiteral("0.05"));
    view()->RefreshLayer();
    kv::logview::docx::RefreshData(doc.get(), -1);
    render();
    const auto& heads = view()->m_heads;
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].radius, 5);
    EXPECT_EQ(heads[1].radius, 8);
}

TEST_F(DipMeter, ThreeDRingsAreLighterInside) {
    reading(1020, 5, 90);
    open(400);
    const QImage img = render();
    const QPoint c = view()->m_heads.at(0).centre;
    const QRgb edge = img.pixel(c.x() + 6, c.y()), centre = img.pixel(c.x(), c.y());
    EXPECT_GT(qRed(centre) + qGreen(centre), qRed(edge) + qGreen(edge));
}

TEST_F(DipMeter, AZeroQualityScaleDrawsFullQuality) {
    reading(1020, 5, 90, QStringLiteral("0.3"));
    open(400, QStringLiteral("X_GRID_LEFT_SCALE2 = 0, X_GRID_RIGHT_SCALE2 = 0"));
    EXPECT_DOUBLE_EQ(view()->QualityPercent(0.3), 100);
    view()->m_pLayer->m_X_GRID_RIGHT_SCALE2.SetText(QString());
    EXPECT_DOUBLE_EQ(view()->QualityPercent(0.75), 75);
}

TEST_F(DipMeter, ANarrowLayersGridEnds) {
    open(9, QStringLiteral("X_GRID_DISPLAY = 'y'"));
    QImage img = kv::makeImage(pane->width(), pane->height(), 96);
    kv::DC dc(&img);
    view()->DrawLayerScale(dc); // returns: minor steps of 0 pixels draw nothing
    SUCCEED();
}

TEST_F(DipMeter, TheFirstCommandCreatesTheDisplayRow) {
    open(400);
    view()->OnCommand(201); // whichever command comes first
    EXPECT_EQ(rows(QStringLiteral("SELECT REF_ID, NUM1, NUM2, TXT1, TXT2, TXT3 FROM KV_LAYER_DISPLAY")),
              (std::vector<QStringList>{{"g1", "255", "16711680", "y", "n", "split"}}));
    view()->OnCommand(213);
    EXPECT_EQ(column(QStringLiteral("SELECT TXT1 FROM KV_LAYER_DISPLAY")), QStringList{QStringLiteral("n")});
    view()->OnCommand(211);
    EXPECT_EQ(column(QStringLiteral("SELECT TXT3 FROM KV_LAYER_DISPLAY")), QStringList{QStringLiteral("qual")});
    EXPECT_EQ(view()->m_nColorMode, 2);
    // The layer reads its row through the base's display buffer, read again
    // after each command.
    ASSERT_NE(view()->m_pDisplayRow, nullptr);
    EXPECT_EQ(view()->m_pDisplayRow->m_strTxt3, QStringLiteral("qual"));
    EXPECT_EQ(view()->m_displayBuffer->GetCount(), 1);
    // The row is the group's: a layer showing another group has none.
    exec(QStringLiteral("UPDATE KV_LOG_LAYER SET DIP_ID = 'g2'"));
    view()->m_pLayer->m_DIP_ID = QStringLiteral("g2");
    view()->RefreshLayer();
    EXPECT_EQ(view()->m_pDisplayRow, nullptr);
    EXPECT_EQ(view()->m_nColorMode, 1);
}

TEST_F(DipMeter, HorizontalLogsPlaceTheScaleAcrossTheTrack) {
    horizontal();
    reading(1020, 5, 90);
    addLayer(63, QStringLiteral("DIP_ID = 'g1'"));
    makePane(1200, 400);
    render();
    const auto& heads = view()->m_heads;
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].centre.x(), view()->DepthToPixel(1020));
    EXPECT_EQ(heads[0].centre.y(), view()->m_rcLayer.bottom - view()->DipToOffset(5));
}

TEST_F(DipMeter, AWellWithoutReadingsIsNotAskedForAGroupUntilTheLayerIsDoubleClicked) {
    int asked = 0;
    auto old = kv::setModalDriver([&](QDialog& d) {
        ++asked;
        auto& dlg = static_cast<kv::Dialog&>(d);
        if (dynamic_cast<CDipMeterGroupDlg*>(&d)) {
            dlg.setItemText(CDipMeterGroupDlg::IdGroup, QStringLiteral("run 1"));
            dlg.clickButton(kv::IdOk);
        } else {
            dlg.endDialog(kv::IdCancel);
        }
    });
    addLayer(63);
    makePane(400, 1200);
    view()->RefreshLayer();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(rows(QStringLiteral("SELECT GROUP_ID FROM KV_DIP_METER_GROUP")).empty());
    // A double click starts a group, then the readings' dialog.
    view()->OnLayerDoubleClick(0, 10, 10);
    kv::setModalDriver(old);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(column(QStringLiteral("SELECT DIP_ID FROM KV_LOG_LAYER")), QStringList{QStringLiteral("run 1")});
}

// A reading entered through a double click on the layer is drawn at once:
// the first starts the layer's group, the next goes into it.
TEST_F(DipMeter, AReadingEnteredOnTheLayerIsDrawnAtOnce) {
    QString depth;
    auto old = kv::setModalDriver([&](QDialog& d) {
        auto& dlg = static_cast<kv::Dialog&>(d);
        if (dynamic_cast<CDipMeterGroupDlg*>(&d)) {
            dlg.setItemText(CDipMeterGroupDlg::IdGroup, QStringLiteral("g1"));
            dlg.clickButton(kv::IdOk);
        } else if (dynamic_cast<CDipMeterDataDlg*>(&d)) {
            // Open on a stored reading: a new one is started.
            if (!dlg.itemText(CDipMeterDataDlg::IdDepth).isEmpty())
                dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
            dlg.setItemText(CDipMeterDataDlg::IdDepth, depth);
            dlg.setItemText(CDipMeterDataDlg::IdDip, QStringLiteral("5"));
            dlg.setItemText(CDipMeterDataDlg::IdAzimuth, QStringLiteral("90"));
            dlg.setItemText(CDipMeterDataDlg::IdQuality, QStringLiteral("1"));
            dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        }
        if (!dlg.isEnded())
            dlg.endDialog(kv::IdCancel);
    });
    addLayer(63);
    makePane(400, 1200);
    render();
    ASSERT_TRUE(view()->m_heads.empty());
    std::vector<double> drawn;
    for (const char* at : {"1020", "1030"}) {
        SCOPED_TRACE(at);
        depth = QString::fromLatin1(at);
        const size_t before = column(QStringLiteral("SELECT DEPTH FROM KV_DIP_METER")).size();
        view()->OnLayerDoubleClick(0, 10, 10);
        ASSERT_EQ(column(QStringLiteral("SELECT DEPTH FROM KV_DIP_METER")).size(), before + 1);
        render();
        drawn.clear();
        for (const auto& head : view()->m_heads)
            drawn.push_back(head.centre.y());
        EXPECT_EQ(drawn.size(), before + 1);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), double(view()->DepthToPixel(depth.toDouble()))), drawn.end());
    }
    kv::setModalDriver(old);
}

TEST_F(DipMeter, AChosenGroupIsStoredIntactAndAnEmptyOneRefused) {
    reading(1020, 5, 90);
    addLayer(63);
    auto old = kv::setModalDriver([](QDialog& d) {
        auto& dlg = static_cast<kv::Dialog&>(d);
        if (!dynamic_cast<CDipMeterGroupDlg*>(&d)) {
            dlg.endDialog(kv::IdCancel);
            return;
        }
        dlg.setItemText(CDipMeterGroupDlg::IdGroup, QString());
        dlg.clickButton(kv::IdOk); // refused: still open
        dlg.setItemText(CDipMeterGroupDlg::IdGroup, QStringLiteral("it's"));
        dlg.clickButton(kv::IdOk);
    });
    makePane(400, 1200);
    EXPECT_FALSE(view()->m_bHasData); // no group chosen yet, and none asked for
    view()->OnLayerDoubleClick(0, 10, 10);
    kv::setModalDriver(old);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(column(QStringLiteral("SELECT DIP_ID FROM KV_LOG_LAYER")), QStringList{QStringLiteral("it's")});
    EXPECT_EQ(rows(QStringLiteral("SELECT UWI, GROUP_ID FROM KV_DIP_METER_GROUP")),
              (std::vector<QStringList>{{"W1", "it's"}}));
    EXPECT_TRUE(view()->m_bHasData);
}

} // namespace

// The legend over the track's 200 pixels: two quarter-inch rows above the
// header's closing line at 96. Its numbers and captions keep inside the track
// and clear of each other.
TEST_F(DipMeter, TheLegendsTextsStayInsideTheTrackAndApart) {
    exec(QStringLiteral("UPDATE KV_LOG_TRACK SET WIDTH = 2"));
    open(200);
    const QImage img = render();
    const int W = 200, top = 48, bottom = 95;
    // Nothing at either border, yet the "0" stands whole beside it.
    EXPECT_EQ(inkInRect(img, 0, top, 2, bottom), 0);
    EXPECT_EQ(inkInRect(img, W - 2, top, W, bottom), 0);
    EXPECT_GT(inkInRect(img, 2, bottom - 12, 10, bottom), 0);
    // "> 180°" and "10" (between the red sample and the layer's name): blank
    // rows part the caption from the numbers below it.
    int widestGap = 0, lastInked = -1;
    for (int y = top; y < bottom; ++y)
        if (inkInRect(img, W / 10 + 10, y, W / 2 - 15, y + 1) > 0) {
            if (lastInked >= 0)
                widestGap = std::max(widestGap, y - lastInked - 1);
            lastInked = y;
        }
    EXPECT_GE(widestGap, 4) << "caption and numbers touch";
    // "< 180°" is written inside the track, left of the blue sample.
    EXPECT_GT(inkInRect(img, W / 2 + 15, top, W - W / 10 - 8, bottom - 14), 0);
}

// The dip meter's grid over a track that also writes labels (a casing shoe
// here): where the label's text stands, the grid draws nothing, so the label
// reads the same with the grid as without it.
TEST_F(DipMeter, ItsGridLeavesTheTracksLabelsLegible) {
    exec(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, LANDED_DEPTH, CASING_SIZE) "
                        "VALUES ('W1', 1, 'Surface', 1030, 244.5)"));
    addLayer(65, QStringLiteral("SEQ_NO = 2"), QStringLiteral("Casing"));
    auto draw = [&](bool grid) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE ID = 'L1'"));
        addLayer(63, QStringLiteral("DIP_ID = 'g1', X_GRID_DISPLAY = ") + (grid ? QStringLiteral("'y'") : QStringLiteral("'n'")));
        makePane(200, 1200);
        return render();
    };
    const QImage bare = draw(false), gridded = draw(true);
    // The grid is there: its lines cross the data away from the label.
    EXPECT_GT(darkInRow(gridded, row(1080)), darkInRow(bare, row(1080)) + 5);
    CCasingView* casing = nullptr;
    for (auto& l : pane->m_layers)
        casing = casing ? casing : dynamic_cast<CCasingView*>(l.get());
    ASSERT_NE(casing, nullptr);
    const QRect label = static_cast<CCasingData*>(casing->Buffer()->GetAt(0))->m_rcLabel;
    // Each row of the label's text, from its first ink to its last.
    int ink = 0, differ = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        int first = -1, last = -1;
        for (int x = label.left(); x <= label.right(); ++x)
            if (dark(bare, x, y)) {
                first = first < 0 ? x : first;
                last = x;
                ++ink;
            }
        for (int x = first; first >= 0 && x <= last; ++x)
            differ += gridded.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(ink, 30) << "the casing label";
    EXPECT_EQ(differ, 0);
}
