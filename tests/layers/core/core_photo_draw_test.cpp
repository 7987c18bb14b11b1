// The core photo layer on screen and paper: orientations, scale, the
// half-inch minimum, missing photos, lost core, tool marks and the template log.
#include "core_fixture.h"

#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"

namespace {

using kvtest::CoreLog;

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

class CorePhotoDraw : public CoreLog {
protected:
    // The colours at the quarter points of the box (left, top) .. (left + w, top + h):
    // top-left, top-right, bottom-left, bottom-right.
    static std::array<QRgb, 4> corners(const QImage& img, int left, int top, int w, int h) {
        return {img.pixel(left + w / 4, top + h / 4), img.pixel(left + 3 * w / 4, top + h / 4),
                img.pixel(left + w / 4, top + 3 * h / 4), img.pixel(left + 3 * w / 4, top + 3 * h / 4)};
    }
};

TEST_F(CorePhotoDraw, EachOrientationPlacesTheQuadrantsAndAnOddOneDrawsNothing) {
    struct Case {
        int orient;
        int width; // drawn width: the photo's extent across the track
        std::array<QRgb, 4> want;
    };
    const Case cases[] = {
        {0, 200, {kRed, kGreen, kBlue, kYellow}},
        {90, 100, {kBlue, kRed, kYellow, kGreen}},
        {180, 200, {kYellow, kBlue, kGreen, kRed}},
        {270, 100, {kGreen, kYellow, kRed, kBlue}},
    };
    addGroup(QStringLiteral("G1"), QStringLiteral("W1"), double(0x00FF00FF)); // magenta lost core
    addCore(QStringLiteral("C1"), 1010, 1060, photo);
    for (int k = 0; k < 4; ++k)
        addSection(QStringLiteral("C1"), 1010 + 10 * k, 1020 + 10 * k, cases[k].orient, QStringLiteral("Core"), k);
    addCore(QStringLiteral("C2"), 1070, 1080, photo);
    addSection(QStringLiteral("C2"), 1070, 1080, 45);
    addLayer(70);
    makePane();
    const QImage img = render();
    for (int k = 0; k < 4; ++k) {
        const auto got = corners(img, 0, row(1010 + 10 * k), cases[k].width, 100);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near(got[size_t(i)], cases[k].want[size_t(i)]))
                << "orient " << cases[k].orient << " corner " << i << std::hex << " got " << got[size_t(i)];
    }
    // 45 degrees: only the lost-core box shows, no picture colour.
    const int top = row(1070), bottom = row(1080);
    EXPECT_GT(count(img, qRgb(255, 0, 255), 0, top + 2, 300, bottom - 2), 0);
    for (QRgb c : {kRed, kGreen, kBlue, kYellow})
        EXPECT_EQ(count(img, c, 0, top, 300, bottom), 0);
}

TEST_F(CorePhotoDraw, ScalePercentScaledViewAndTheHalfInchMinimum) {
    addGroup();
    // SCALE_PCT null, 0 and 50: 200, 200 and 400 pixels wide.
    addCore(QStringLiteral("C1"), 1010, 1020, photo);
    addSection(QStringLiteral("C1"), 1010, 1020);
    addCore(QStringLiteral("C2"), 1020, 1030, photo, 0.0);
    addSection(QStringLiteral("C2"), 1020, 1030);
    addCore(QStringLiteral("C3"), 1030, 1040, photo, 50.0);
    addSection(QStringLiteral("C3"), 1030, 1040);
    // A sliver 20 pixels wide is drawn half an inch wide.
    addCore(QStringLiteral("C4"), 1050, 1060, photo);
    addSection(QStringLiteral("C4"), 1050, 1060, 0, QStringLiteral("Core"), 0, QRect(0, 0, 20, 100));
    addLayer(70);
    makePane(500);
    QImage img = render();
    auto rightmost = [&](double depth) {
        const int y = row(depth);
        int last = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                last = x;
        return last + 1;
    };
    EXPECT_EQ(rightmost(1012), 200);
    EXPECT_EQ(rightmost(1022), 200);
    EXPECT_EQ(rightmost(1032), 400);
    EXPECT_EQ(rightmost(1052), 48);

    // The scaled view divides by the log scale (240): every picture goes to its half inch.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), 1);
    img = render();
    EXPECT_EQ(rightmost(1012), 48);
    EXPECT_EQ(rightmost(1032), 96); // half an inch, then doubled by the 50 percent
}

TEST_F(CorePhotoDraw, MissingPhotoAndAllSpacerCore) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1020, dir.filePath(QStringLiteral("nowhere.jpg")));
    addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0,
               dir.filePath(QStringLiteral("nowhere.jpg")));
    addCore(QStringLiteral("C2"), 1030, 1040, photo);
    addSection(QStringLiteral("C2"), 1030, 1035, 0, QStringLiteral("Empty"));
    addSection(QStringLiteral("C2"), 1035, 1040, 0, QStringLiteral("slough"));
    addLayer(70);
    makePane();
    const QImage img = render();
    // "Graphic Missing": light grey with black writing.
    const int grey = count(img, qRgb(200, 200, 200), 0, row(1010), 300, row(1020));
    EXPECT_GT(grey, 200 * 100 / 2);
    int ink = 0;
    for (int y = row(1010); y < row(1020); ++y)
        for (int x = 0; x < 200; ++x)
            ink += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20);
    // Spacers only: the default lost-core orange across the whole layer, framed in cyan.
    EXPECT_EQ(img.pixel(150, row(1035)), qRgb(255, 100, 0));
    EXPECT_EQ(img.pixel(290, row(1035)), qRgb(255, 100, 0));
    EXPECT_EQ(img.pixel(0, row(1035)), qRgb(0, 255, 255));
}

TEST_F(CorePhotoDraw, SystemLogAndHiddenLayerShowNothing) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1020, photo);
    addSection(QStringLiteral("C1"), 1010, 1020);
    addLayer(70);
    makePane();
    EXPECT_GT(count(render(), kRed, 0, 0, 300, 1200), 0);
    doc->m_pProjectSet->m_ID = QStringLiteral("sysTEM log");
    EXPECT_EQ(count(render(), kRed, 0, 0, 300, 1200), 0);
}

TEST_F(CorePhotoDraw, ToolModeMarksLocksHatchesOverlapsAndFramesTheSection) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1040, photo);
    addSection(QStringLiteral("C1"), 1010, 1022, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 1, 0);
    addSection(QStringLiteral("C1"), 1020, 1030, 0, QStringLiteral("Core"), 1, QRect(0, 0, 200, 100), 0, 1);
    addLayer(70);
    makePane();
    auto* v = layer<CCoreAnalysisView>();
    ASSERT_NE(v, nullptr);
    const QImage plain = render();
    EXPECT_TRUE(v->m_tracker.m_rect.isEmpty());

    v->OpenCoreTool(10, row(1015));
    ASSERT_TRUE(v->ToolOpen());
    const QImage tool = render();
    // Red lock crosses centred on the picture: at the first section's top
    // (over the green quadrant) and the second's base (over yellow).
    EXPECT_EQ(count(plain, kRed, 101, row(1010), 106, row(1010) + 10), 0);
    EXPECT_GT(count(tool, kRed, 101, row(1010), 106, row(1010) + 10), 5);
    EXPECT_GT(count(tool, kRed, 101, row(1030) - 10, 106, row(1030)), 5);
    EXPECT_EQ(count(tool, kRed, 101, row(1022) - 10, 106, row(1022)), 0); // no lock there
    // The overlap 1020 .. 1022 is hatched in grey.
    EXPECT_GT(count(tool, qRgb(95, 95, 95), 0, row(1020), 200, row(1022)), 20);
    EXPECT_EQ(count(plain, qRgb(95, 95, 95), 0, row(1020), 200, row(1022)), 0);
    // The tracker frames the tool's section.
    EXPECT_EQ(v->m_tracker.m_rect, kv::Rect(0, row(1010), 200, row(1022)));
    // Printing shows none of it.
    const QImage printed = render(96, true);
    EXPECT_EQ(count(printed, qRgb(95, 95, 95), 0, row(1020), 200, row(1022)), 0);
    doc->CloseModelessDialog();
}

TEST_F(CorePhotoDraw, AFinerDeviceDrawsTheSameInches) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1020, photo);
    addSection(QStringLiteral("C1"), 1010, 1020, 0, QStringLiteral("Core"), 0, QRect(0, 0, 40, 100));
    addLayer(70);
    makePane(600);
    auto width = [](const QImage& img, int y) {
        int last = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                last = x;
        return last + 1;
    };
    const QImage screen = render(96);
    const QImage fine = render(576);
    // Half an inch on both: 48 pixels at 96 dpi, 288 at 576 dpi.
    EXPECT_EQ(width(screen, row(1015, 96)), 48);
    EXPECT_EQ(width(fine, row(1015, 576)), 288);
}

} // namespace

namespace {

TEST_F(CorePhotoDraw, APhotoDrawnMuchSmallerIsDecodedReduced) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1012, photo);
    addSection(QStringLiteral("C1"), 1010, 1012); // 100 picture rows into 20 pixels
    addLayer(70);
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Scaled Core"), 1); // 200 columns into 48
    makePane();
    const QImage img = render();
    // A quarter-size decode still shows the quadrants in place.
    EXPECT_TRUE(near(img.pixel(12, row(1010) + 5), kRed));
    EXPECT_TRUE(near(img.pixel(36, row(1010) + 15), kYellow));
    const qint64 used = kv::CorePhotoCache::instance().UsedBytes();
    EXPECT_EQ(used, (200 / 4) * (100 / 4) * 4);
}

} // namespace
