// The multi-array image: the ramp's colours and the mappings as functions, the
// image painted offscreen column by column, groups wider than the old table
// row, curves that do not pair refused, and the table kept across repaints.
#include "derived_fixture.h"

#include "layers/curve_derived/multi_array_math.h"
#include "layers/curve_derived/multi_array_view.h"
#include "platform/dialog.h"
#include "symbols/attribute_dialogs.h"

#include <gtest/gtest.h>

using namespace kv::multiarray;
using kvtest::DerivedFixture;

namespace {

// Orange lies off the straight line from white to black, so a ramp that skipped the middle colour
// would be noticed.
const kv::ColorRef kMid = kv::RGB(255, 128, 0);

// Only size and scale ends are set; the linear flag keeps its default, and the log case below
// switches it off.
Mapping Linear(double l, double r, int w = 100) {
    Mapping m;
    m.width = w;
    m.height = 600;
    m.left = l;
    m.right = r;
    return m;
}

// Colours from the layer and pixels from the image have different types; this converts the first
// into an opaque QRgb so the two can be compared.
QRgb Rgb(kv::ColorRef c) {
    return qRgb(kv::GetRValue(c), kv::GetGValue(c), kv::GetBValue(c));
}

// The same value at n depths, each a step apart: Flat(1000, 21, 1, 0) ends at 1020, since the
// first sample counts too.
CXYBinary Flat(double top, int n, double step, double value) {
    CXYBinary xy;
    for (int i = 0; i < n; ++i)
        xy.Append(top + i * step, value);
    return xy;
}

} // namespace

TEST(MultiArrayMath, RampColoursAndMappings) {
    const Mapping m = Linear(0, 100);
    struct Case {
        double value;
        kv::ColorRef expected;
    } cases[] = {{0, kv::kWhite},   {25, kv::RGB(255, 192, 128)},
                 {50, kMid},        {100, kv::kBlack},
                 {-20, kv::kWhite}, {180, kv::kBlack}};
    // The ramp has two halves that meet at the middle colour. 25 is halfway through the first:
    // green is (255 + 128) / 2 = 191.5, giving 192, and blue is 255 / 2 = 127.5, giving 128.
    // Values outside the scale take the nearest end colour.
    for (const Case& c : cases)
        EXPECT_EQ(ValueToColor(m, kv::kWhite, kMid, kv::kBlack, c.value), c.expected) << c.value;
    // A reversed scale runs from the right: beyond its left end clamps to the from colour.
    EXPECT_EQ(ValueToColor(Linear(100, 0), kv::kWhite, kMid, kv::kBlack, 150), kv::kWhite);
    // With the ends swapped, 0 is the right end and so gets the to colour.
    EXPECT_EQ(ValueToColor(Linear(100, 0), kv::kWhite, kMid, kv::kBlack, 0), kv::kBlack);
    // Equal ends: the low end without dividing.
    EXPECT_EQ(ValueToPixel(Linear(-1, -1), 7), 0);
    // Three cycles over 99 pixels make 33 pixels per decade from 1, so 10 lands on 33 and 100 on
    // 66. Zero has no logarithm and goes to the left edge.
    Mapping log = Linear(1, 1000, 99);
    log.linear = false;
    log.hasCycles = true;
    log.cycles = 3;
    EXPECT_EQ(ValueToPixel(log, 10), 33);
    EXPECT_EQ(ValueToPixel(log, 100), 66);
    EXPECT_EQ(ValueToPixel(log, 0), 0);
    // The way back is only near 10, as it goes through floating point powers.
    EXPECT_NEAR(LogPixelToValue(log, 33), 10, 1e-3);
    log.cycles = 0.5;
    // Half a cycle cannot divide the width into decades; the result is the left edge.
    EXPECT_EQ(ValueToPixel(log, 100), 0);
}

TEST(MultiArrayMath, TableHoldsAnyGroupWidth) {
    CMultiArrayBinary t;
    t.SetColumnCount(61);
    ASSERT_TRUE(t.Allocate(61, 3));
    EXPECT_TRUE(t.SetValue(4.5, 2, 60));
    // The table has rows 0 to 2 and columns 0 to 60. The first index past each end is refused, and
    // GetRow answers the same mistake with null.
    EXPECT_FALSE(t.SetValue(1, 3, 1));
    EXPECT_FALSE(t.SetValue(1, 0, 61));
    int cols = 0;
    ASSERT_NE(t.GetRow(2, &cols), nullptr);
    EXPECT_EQ(cols, 61);
    EXPECT_EQ(t.GetRow(2, nullptr)[60], 4.5);
    EXPECT_EQ(t.GetRow(3, nullptr), nullptr);
}

TEST(MultiArrayLayer, ImageColumnsReadOutAndCachedTable) {
    DerivedFixture f;
    // On the scale 0 to 100 the three values hit both ends and the middle, so each column shows
    // one pure colour: white, orange, black.
    f.addCurve(QStringLiteral("C1"), Flat(1000, 21, 1, 0));
    f.addCurve(QStringLiteral("C2"), Flat(1000, 21, 1, 50));
    f.addCurve(QStringLiteral("C3"), Flat(1000, 21, 1, 100));
    f.addGroup(QStringLiteral("G"),
               {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}, 0, 100,
               double(kv::kWhite), double(kMid), double(kv::kBlack));
    f.addImageLayer(QStringLiteral("G"));
    // A width of 100 shared by three curves gives cells of 33 pixels: about 0 to 32, 33 to 65 and
    // 66 to 98. The probes at 10, 45 and 80 lie well inside them.
    auto pane = f.makePane(QStringLiteral("T"), 100, 600);
    auto* view = dynamic_cast<CMultiArrayView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    QImage img = f.render(*pane);
    // Ten pixels stand for one depth unit and y 196 for 1010, so five units further down is 1015.
    const int y = 196 + 5 * 10; // 1015
    EXPECT_EQ(img.pixel(10, y), Rgb(kv::kWhite));
    EXPECT_EQ(img.pixel(45, y), Rgb(kMid));
    EXPECT_EQ(img.pixel(80, y), Rgb(kv::kBlack));
    EXPECT_EQ(view->m_nCellWidth, 33);
    // The band of the last sample ends a step below it; nothing below that.
    EXPECT_EQ(img.pixel(80, 196 + 10 * 10 + 5), Rgb(kv::kBlack));
    // The last sample, 1020, is at y 296 and its band is one step, or 10 pixels, high. The probe
    // at 301 is inside it; this one at 316 is below.
    EXPECT_EQ(img.pixel(80, 196 + 12 * 10), Rgb(kv::kWhite));
    // The readout changes between 33 and 34. A position left of the track is read as the first
    // curve, one beyond the right side gives an empty text.
    EXPECT_EQ(view->GetValueText(33), QStringLiteral("C1"));
    EXPECT_EQ(view->GetValueText(34), QStringLiteral("C2"));
    EXPECT_EQ(view->GetValueText(-5), QStringLiteral("C1"));
    EXPECT_EQ(view->GetValueText(200), QString());
    // The counter is taken after the first paint, which had to build the table, so only a needless
    // rebuild would change it.
    const int builds = view->m_nTableBuilds;
    f.render(*pane);
    EXPECT_EQ(view->m_nTableBuilds, builds); // unchanged data: the table is kept
}

TEST(MultiArrayLayer, NullColoursDrawAsBlackFromTheMiddle) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("C1"), Flat(1000, 21, 1, 25));
    f.addCurve(QStringLiteral("C2"), Flat(1000, 21, 1, 75));
    f.addGroup(QStringLiteral("G"), {QStringLiteral("C1"), QStringLiteral("C2")}, 0, 100,
               double(kv::kWhite), QVariant(), QVariant());
    f.addImageLayer(QStringLiteral("G"));
    auto pane = f.makePane(QStringLiteral("T"), 100, 600);
    const QImage img = f.render(*pane);
    // Null middle and to colours count as black. 25 is halfway to the middle, so white has faded
    // to 128.
    EXPECT_EQ(img.pixel(20, 246), qRgb(128, 128, 128)); // halfway from white to black
    // 75 lies between a black middle and a black end.
    EXPECT_EQ(img.pixel(70, 246), Rgb(kv::kBlack));
}

TEST(MultiArrayLayer, SixtyCurves) {
    DerivedFixture f;
    QStringList ids;
    for (int i = 0; i < 60; ++i) {
        const QString id = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        // Only the last curve is at 100, so a single black column marks it. The depths are 1000,
        // 1005 and 1010.
        f.addCurve(id, Flat(1000, 3, 5, i < 59 ? 0 : 100));
        ids << id;
    }
    f.addGroup(QStringLiteral("G"), ids, 0, 100, double(kv::kWhite), double(kMid),
               double(kv::kBlack));
    f.addImageLayer(QStringLiteral("G"));
    // 120 pixels for 60 curves leave two per column: the last one covers 118 and 119, and 116
    // belongs to the curve before it. Row 196 is the depth 1010, the last sample.
    auto pane = f.makePane(QStringLiteral("T"), 120, 600);
    const QImage img = f.render(*pane);
    EXPECT_EQ(img.pixel(119, 196), Rgb(kv::kBlack)); // the 60th column
    EXPECT_EQ(img.pixel(116, 196), Rgb(kv::kWhite));
}

TEST(MultiArrayLayer, CurvesThatDoNotPairAreRefused) {
    struct Case {
        CXYBinary second;
        const char* message;
    } cases[] = {
        {Flat(1000, 20, 1, 50),
         "Curve C2 does not have the same number of values as other curves selected"},
        {Flat(1000.5, 21, 1, 50),
         "Curve C2 does not have the same number of values as other curves selected"},
        {Flat(1000, 1, 1, 50), "Curve C2 does not have any data"},
    };
    // The cases are one sample too few, the same count shifted by half a unit, and a single
    // sample, which counts as no data. Equal counts are therefore not enough: the depths have to
    // match as well.
    for (const Case& c : cases) {
        DerivedFixture f;
        // C1 is at 100 and would paint black at the probed pixel, so white there means the whole
        // group was refused and not just C2.
        f.addCurve(QStringLiteral("C1"), Flat(1000, 21, 1, 100));
        f.addCurve(QStringLiteral("C2"), c.second);
        f.addGroup(QStringLiteral("G"), {QStringLiteral("C1"), QStringLiteral("C2")}, 0, 100,
                   double(kv::kWhite), double(kMid), double(kv::kBlack));
        f.addImageLayer(QStringLiteral("G"));
        auto pane = f.makePane(QStringLiteral("T"), 100, 600);
        const QImage img = f.render(*pane);
        // Painting a second time meets the same error again, yet the flush below may show its
        // message only once.
        f.render(*pane);
        kv::logview::FlushPaintReports();
        EXPECT_EQ(img.pixel(20, 246), Rgb(kv::kWhite)) << c.message; // no image
        // Counts the boxes with exactly this text, so both a missing and a repeated message fail.
        int shown = 0;
        for (const auto& b : f.ui->boxes)
            shown += b.text == QString::fromLatin1(c.message) ? 1 : 0;
        EXPECT_EQ(shown, 1) << c.message;
    }
}

TEST(MultiArrayLayer, ChangeColorScaleOpensChooseColorsAndStoresTheScale) {
    DerivedFixture f;
    f.addCurve(QStringLiteral("C1"), Flat(1000, 21, 1, 0));
    f.addGroup(QStringLiteral("G"), {QStringLiteral("C1")}, 0, 100, double(kv::kWhite), double(kMid),
               double(kv::kBlack));
    f.addImageLayer(QStringLiteral("G"));
    auto pane = f.makePane(QStringLiteral("T"), 100, 600);
    auto* view = dynamic_cast<CMultiArrayView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    QString title;
    // Starts as a value that is not white, so the check below fails if the driver never ran.
    kv::ColorRef shownFrom = 1;
    bool choose = true;
    const kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        auto* dlg = dynamic_cast<CColorGradientDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        shownFrom = dlg->m_crFrom;
        if (!choose) {
            dlg->endDialog(kv::IdCancel);
            return;
        }
        // The colour is queued before the click on the From button, because the click is what asks
        // for it.
        f.ui->colors.push_back(kv::RGB(0, 0, 255));
        dlg->clickButton(CColorGradientDlg::IdFromButton);
        dlg->clickButton(kv::IdOk);
    });
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    ASSERT_FALSE(menu.empty());
    // The command id is taken from the menu entry, so the test follows whatever id the layer hands
    // out.
    const int command = menu.front().id;
    view->OnCommand(command);
    EXPECT_EQ(title, QStringLiteral("Choose Colors"));
    EXPECT_EQ(shownFrom, kv::kWhite); // the layer's scale goes in
    EXPECT_EQ(view->m_crFrom, kv::RGB(0, 0, 255));
    // There is just one group in the table, so no WHERE is needed. The new colour has to be in the
    // view and in the database.
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT FROM_RGB FROM KV_MULTICURVE_ARRAY_GROUP")).front().front().toDouble(),
              double(kv::RGB(0, 0, 255)));
    // Cancel keeps the scale.
    choose = false;
    view->OnCommand(command);
    EXPECT_EQ(view->m_crFrom, kv::RGB(0, 0, 255));
    // The driver refers to local variables of this test, so it must not stay installed after they
    // are gone.
    kv::setModalDriver(previous);
}

// Two runs of the curves with no data between them: the image ends at the
// last sample of the first run (a step below it) and starts again at the next
// run. In TVD the bands stand at the depth the log shows.
TEST(MultiArrayLayer, TheGapBetweenTwoRunsStaysEmptyAndTvdMovesTheBands) {
    DerivedFixture f;
    CXYBinary runs;
    // Six samples from 1000 to 1005 and six from 1040 to 1045, with a hole of 35 units where the
    // usual step is 1.
    for (double d : {1000.0, 1001.0, 1002.0, 1003.0, 1004.0, 1005.0, 1040.0, 1041.0, 1042.0, 1043.0,
                     1044.0, 1045.0})
        runs.Append(d, 100);
    f.addCurve(QStringLiteral("C1"), runs);
    f.addCurve(QStringLiteral("C2"), runs);
    f.addGroup(QStringLiteral("G"), {QStringLiteral("C1"), QStringLiteral("C2")}, 0, 100,
               double(kv::kWhite), double(kMid), double(kv::kBlack));
    f.addImageLayer(QStringLiteral("G"));
    auto pane = f.makePane(QStringLiteral("T"), 100, 600);
    auto* view = dynamic_cast<CMultiArrayView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    QImage img = f.render(*pane);
    // Holds img by reference, so it reads the image painted last.
    auto at = [&](double md) { return img.pixel(20, view->DepthToPixel(md)); };
    EXPECT_EQ(at(1003), Rgb(kv::kBlack));
    EXPECT_EQ(at(1005.5), Rgb(kv::kBlack)); // the last sample's band: a step
    // Probes just behind the first run, in the middle and just before the second run, so a band
    // stretched from either side is caught.
    for (double gap : {1007.0, 1020.0, 1039.0})
        EXPECT_EQ(at(gap), Rgb(kv::kWhite)) << gap;
    EXPECT_EQ(at(1042), Rgb(kv::kBlack));

    // Vertical to 1000, then a quarter metre of TVD per metre of MD.
    f.tdb->execute(
        QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) "
                       "VALUES ('W1', '1', 0, 0)"));
    // From 1000 to 1200 measured, the true depth gains 50, which is 50 / 200 = 0.25 per unit.
    for (const auto& st : {std::pair{0, 0}, {1000, 1000}, {1200, 1050}})
        f.tdb->execute(
            QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, "
                           "MEASURED_DEPTH, TV_DEPTH) VALUES ('W1', '1', ?, ?)"),
            {st.first, st.second});
    // The survey rows are stored before the mode changes, as the next paint needs them to convert
    // the depths.
    f.doc->m_depthMode = DepthMode::kTvd;
    img = f.render(*pane);
    // MD 1042 becomes 1000 + 42 * 0.25 = 1010.5. The probe at 1010.6 is MD 1042.4, inside that
    // sample's band.
    EXPECT_EQ(img.pixel(20, view->DepthToPixel(1010.6)), Rgb(kv::kBlack)); // MD 1042
    // In TVD the last run ends near 1011.5, so nothing may remain at 1042, where a band was
    // painted in MD.
    EXPECT_EQ(img.pixel(20, view->DepthToPixel(1042)), Rgb(kv::kWhite));
    // TVD 1005 is 1000 + 20 * 0.25, so it stands for MD 1020, in the middle of the hole.
    EXPECT_EQ(img.pixel(20, view->DepthToPixel(1005)), Rgb(kv::kWhite)); // TVD of the gap
}
