// Bed drawing services of the layer base: contact zones, soft edges, texture
// profiles, contact marks and symbols, hatch fills and interbeds, rendered
// offscreen through a small test layer.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "common/drawing_helpers.h"
#include "data/annotation_buffers.h"
#include "data/annotation_rows.h"
#include "logview/bed_drawing.h"
#include "logview/deferred_report.h"
#include "logview/layer_view.h"
#include "platform/profile.h"
#include "platform/wmf.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "support/recording_ui.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {

// A profile bed of the test layer: its value range and trend end.
struct TestBed : CBufferDataObject {
    // v1, v2 and p are values on the layer's scale, not pixels. A negative p means the bed has no
    // trend.
    double v1 = 0, v2 = 0, p = -1;
};

// Supplies the value range straight from a TestBed, so the tests steer the profile drawing without
// real grain size rows. Rows passed to the profile methods of this layer must be TestBed objects,
// because the override casts without a check.
class TestLayer : public CLayerView {
public:
    TestLayer(CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(nullptr, doc, row) {}
    int GetGrainSizeExtent(const CBufferDataObject* row, double* v1, double* v2, double*,
                           double*) override {
        auto* b = static_cast<const TestBed*>(row);
        *v1 = b->v1;
        *v2 = b->v2;
        // The units differ: v1 and v2 go out as scale values, while the trend end is returned as a
        // pixel, with -1 for no trend. The last two output parameters are left unwritten.
        if (b->p < 0)
            return -1;
        // On a descending scale the left value is 100 and the right value 0. Passing them in this
        // order mirrors the pixel along with the scale.
        const double lo = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
        const double hi = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
        return ValueToPixel(b->p, lo, hi);
    }
};

// A placeable metafile of w x h units at 96 units per inch holding one polygon.
QByteArray polygonSymbol(int w, int h, const std::vector<QPoint>& pts, ColorRef color = kBlack) {
    MetafileRecorder rec;
    const int brush = rec.createBrush(solidBrush(color));
    rec.selectObject(brush);
    // The pen takes the fill's colour, so the polygon's border counts as ink too.
    const int pen = rec.createPen(makePen(ps::Solid, 0, color));
    rec.selectObject(pen);
    rec.polygon(pts.data(), int(pts.size()));
    // The placeable header must come first; it carries the extents and the 96 units per inch that
    // give the symbol its physical size.
    return placeableHeaderBytes(96, w, h) + rec.finish();
}

// Creates the missing folders first, and returns false when the file cannot be opened or the write
// falls short.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Pixels outside the image count as not dark, so a probe may run past an edge. With the limit at
// 100, the grey 128 that some tests paint as background is neither dark nor white.
bool isDark(const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    return qGray(img.pixel(x, y)) < 100;
}
// Has no bounds check, unlike isDark, so the caller must stay inside the image.
bool isWhite(const QImage& img, int x, int y) {
    return img.pixel(x, y) == qRgb(255, 255, 255);
}

// One log, one layer 2 inches wide, drawn into an image at dpi.
struct Scene {
    int dpi;
    bool vertical;
    bool ascending;
    // The order of these members matters at teardown, which runs backwards: the DC goes before the
    // image it paints on, the layer before the row and document it was built on, and the document
    // before its host.
    CKelvaneDocHost host;
    std::unique_ptr<CKelvaneDoc> doc;
    CLogLayerSet row;
    std::unique_ptr<TestLayer> layer;
    QImage img;
    std::unique_ptr<DC> dc;
    int k; // pixels per 96 dpi pixel

    Scene(int dpi_, bool vertical_ = true, bool ascending_ = true)
        : dpi(dpi_), vertical(vertical_), ascending(ascending_) {
        // Integer division: 1 at 96 dpi and 6 at 600 dpi, where the exact ratio would be 6.25. It
        // serves for tolerances, not for exact positions.
        k = dpi / 96;
        doc = std::make_unique<CKelvaneDoc>(host);
        doc->m_isVertical = vertical;
        doc->m_topDepth = 1000;
        doc->m_bottomDepth = 1100;
        // Ten pixels per depth unit at 96 dpi and 62.5 at 600, so a bed from 1010 to 1030 is 200
        // pixels long at 96 dpi.
        doc->m_pixelsPerUnit = 10.0 * dpi / 96;
        doc->m_headerHeight = 20 * dpi / 96;
        doc->m_logScale = 240;
        row.m_X_GRID_TYPE = QStringLiteral("Linear");
        // A descending layer is made by swapping the ends of the scale; the value range itself
        // stays 0 to 100.
        row.m_X_GRID_LEFT_SCALE.SetText(ascending ? QStringLiteral("0") : QStringLiteral("100"));
        row.m_X_GRID_RIGHT_SCALE.SetText(ascending ? QStringLiteral("100") : QStringLiteral("0"));
        row.m_X_GRID_CYCLE.SetText(QStringLiteral("4"));
        layer = std::make_unique<TestLayer>(doc.get(), row);
        // The value axis is 2 inches and the depth axis 6 inches long, 192 by 576 pixels at 96
        // dpi. A horizontal log swaps them, so depth runs along x.
        const int W = 2 * dpi, D = 6 * dpi;
        img = makeImage(vertical ? W : D, vertical ? D : W, dpi, dpi);
        dc = std::make_unique<DC>(&img);
        const Rect r = vertical ? Rect(0, 0, W, D) : Rect(0, 0, D, W);
        layer->SetLayerRect(*dc, r, false);
        layer->m_dViewTop = 1000;
        layer->ResetBedState();
    }
    int depthPx(double depth) const { return layer->DepthToPixel(depth); }
    int valueSpan() const { return 2 * dpi; }
    // The pixel of a depth and a fraction of the value range from the scale's low end.
    QPoint at(double depth, double fromLow) const {
        // With a span of 192 pixels a fraction of 0.25 is an offset of 48. Vertical ascending
        // gives x = 48 and descending x = 144; horizontal ascending gives y = 144, since y grows
        // downwards and the low end lies at the bottom, and descending y = 48.
        const int d = depthPx(depth);
        const int span = valueSpan();
        const int off = int(std::lround(fromLow * span));
        int v;
        if (vertical)
            v = ascending ? off : span - off;
        else
            v = ascending ? span - off : off;
        return vertical ? QPoint(v, d) : QPoint(d, v);
    }
    Rect bedRect(double top, double base) const {
        const int a = depthPx(top), b = depthPx(base);
        return vertical ? Rect(0, a, valueSpan(), b) : Rect(a, 0, b, valueSpan());
    }
    void profile(TestBed& bed, const QString& trend, double top, double base) {
        // Clip and bed are separate copies because the drawing methods take both by non-const
        // pointer and may change one without the other.
        Rect clip = bedRect(top, base), r = bedRect(top, base);
        if (vertical)
            layer->DrawTextureProfileVertical(*dc, &bed, trend, &clip, &r, solidBrush(kBlack), false);
        else
            layer->DrawTextureProfile(*dc, &bed, trend, &clip, &r, solidBrush(kBlack), false);
    }
};

struct Orientation {
    int dpi;
    bool vertical;
    bool ascending;
};
// Builds the test name suffix, such as 96va for 96 dpi, vertical, ascending. gtest needs these
// names to be unique and free of punctuation, so a new field in Orientation that tells two cases
// apart must show up here too.
std::string name(const Orientation& o) {
    return std::to_string(o.dpi) + (o.vertical ? "v" : "h") + (o.ascending ? "a" : "r");
}

} // namespace

// ---- names ----------------------------------------------------------------------------

TEST(BedNames, SurfaceLabelsAndContactKinds) {
    // The mixed spelling in upper and lower case shows that the lookup ignores case.
    const std::map<QString, QString> labels = {
        {"sequence boundary", "SB"}, {"Ravinement Surface", "RS"},
        {"REGRESSIVE SURFACE OF EROSION", "RSE"}, {"Transgressive surface of Erosion", "TSE"},
        {"Corrosional", "C"}, {"Firm Ground", "FG"}, {"Flood Surface", "FS"},
        {"Parasequence Boundary", "PB"}, {"Max Flood surface", "MFS"}, {"Dessication Cracks", "D"},
        {"Questionable", "??"}, {"Not Visible", "NV"}};
    for (const auto& [n, l] : labels) {
        QString out;
        EXPECT_TRUE(SurfaceAbbreviation(n, &out)) << n.toStdString();
        EXPECT_EQ(out, l);
    }
    // An unknown name returns false and must leave the caller's text as it was.
    QString untouched = QStringLiteral("x");
    EXPECT_FALSE(SurfaceAbbreviation(QStringLiteral("glossifungites"), &untouched));
    EXPECT_EQ(untouched, QStringLiteral("x"));
    for (const char* kind : {"Hardgrounds", "exposure", "NODULAR", "Gradational", "Rooted",
                             "Caliche / Calcrete", "Truncation", "Firm Ground", "Firm ground",
                             "firm GROUND", "Sharp"})
        EXPECT_FALSE(IsOtherContactType(QLatin1String(kind))) << kind;
    // The match is on the whole name: the trailing blank makes "sharp " another type, and so is an
    // empty name.
    for (const char* other : {"glossifungites", "Sequence Boundary", "", "sharp "})
        EXPECT_TRUE(IsOtherContactType(QLatin1String(other))) << other;
    EXPECT_TRUE(IsUnderlinedSurfaceLabel(QStringLiteral("MFS")));
    EXPECT_FALSE(IsUnderlinedSurfaceLabel(QStringLiteral("SB")));
}

// ---- contact zones -----------------------------------------------------------------------

TEST(BedContacts, ContactZoneRectTable) {
    // P is the value given to m_bScaleAscending, set apart from the scene's own scale. In the
    // first row 110 to 130 is ten pixels either side of B's left edge at 120, and 200 to 210 is a
    // zone of ten from A's top.
    struct Row {
        bool start, inside, vertical, P;
        Rect want;
    };
    const Row rows[] = {
        {true, true, true, true, {110, 200, 130, 210}},   {true, true, true, false, {190, 200, 210, 210}},
        {true, true, false, true, {190, 200, 100, 220}},  {true, true, false, false, {190, 200, 100, 175}},
        {true, false, true, true, {90, 200, 110, 210}},   {true, false, true, false, {170, 200, 190, 210}},
        {true, false, false, true, {100, 290, 110, 210}}, {true, false, false, false, {100, 190, 110, 210}},
        {false, true, true, true, {160, 200, 180, 210}},  {false, true, true, false, {110, 200, 160, 210}},
        {false, true, false, true, {190, 200, 198, 175}}, {false, true, false, false, {190, 175, 198, 220}},
        {false, false, true, true, {140, 200, 190, 210}}, {false, false, true, false, {90, 200, 140, 210}},
        {false, false, false, true, {100, 190, 110, 250}}, {false, false, false, false, {100, 250, 110, 210}},
    };
    // Some horizontal results run backwards, such as left 190 with right 100, so a caller of these
    // methods cannot count on normalized rects.
    const Rect A(100, 200, 180, 300), B(120, 140, 200, 210);
    for (const Row& r : rows) {
        Scene s(96, r.vertical, true);
        s.layer->m_bScaleAscending = r.P;
        Rect out, dev;
        // The method hands back the pointer it was given, which is also why a null output gives
        // null below.
        EXPECT_EQ(s.layer->GetContactZoneRect(*s.dc, &out, A, B, 10, r.start, r.inside), &out);
        s.layer->GetContactZoneRectDevice(*s.dc, &dev, A, B, 10, r.start, r.inside);
        EXPECT_EQ(out, r.want) << r.start << r.inside << r.vertical << r.P;
        EXPECT_EQ(dev, r.want);
        EXPECT_EQ(s.layer->GetContactZoneRect(*s.dc, nullptr, A, B, 10, r.start, r.inside), nullptr);
    }
    // Edge mode (pattern fill without solid fill) runs the zone to the layer's edge.
    Scene s(96, true, true);
    // The same zone starts at 160 in the table. In edge mode the logical method moves its left
    // side to 0, and the device method to the left of m_rcLayerDevice, here 7. Turning on solid
    // fill as well brings 160 back.
    s.layer->m_bPatternFill = true;
    s.layer->m_rcLayerDevice = Rect(7, 0, 333, 999);
    Rect out;
    s.layer->GetContactZoneRect(*s.dc, &out, A, B, 10, false, true);
    EXPECT_EQ(out.left, 0);
    s.layer->GetContactZoneRectDevice(*s.dc, &out, A, B, 10, false, true);
    EXPECT_EQ(out.left, 7);
    s.layer->m_bSolidFill = true;
    s.layer->GetContactZoneRect(*s.dc, &out, A, B, 10, false, true);
    EXPECT_EQ(out.left, 160);
}

// DrawContacts compares the bed with the previous one through m_rcPrevBed, m_rgnPrevBed and the
// stored edges, and adds to the region it is given. The steps below share one layer, so a field
// set for one case stays in force for the next until it is changed.
TEST(BedContacts, EdgeMinus99SmallAndLargeSteps) {
    Scene s(96);
    TestLayer& l = *s.layer;
    l.m_bScaleAscending = true;
    l.m_rcPrevBed = Rect(0, 100, 100, 200);
    l.m_rgnPrevBed = Region::rect(l.m_rcPrevBed);
    // No edge: nothing is added.
    Rect bed(0, 200, 105, 300);
    Region rgn = Region::rect(bed);
    // -99 marks a previous bed without an edge on this side.
    l.m_nPrevHighEdge = -99;
    l.DrawContacts(*s.dc, &rgn, bed, true, true);
    EXPECT_EQ(rgn, Region::rect(bed));
    // A small step (5 px) gets a rounded corner reaching over the contact.
    l.m_nPrevHighEdge = 100;
    l.DrawContacts(*s.dc, &rgn, bed, true, true);
    EXPECT_EQ(bed, Rect(0, 200, 105, 300)); // restored
    // Both points lie above the contact at y = 200, inside the previous bed's rectangle. The first
    // is covered by the reach of the rounded corner, the second lies in the part that the rounding
    // leaves out.
    EXPECT_TRUE(rgn.contains(60, 170));
    EXPECT_FALSE(rgn.contains(99, 161));
    // Equal extents after a fining bed get nothing.
    Region same = Region::rect(0, 200, 100, 300);
    Rect bed2(0, 200, 100, 300);
    l.m_bPrevFining = true;
    l.DrawContacts(*s.dc, &same, bed2, true, true);
    EXPECT_EQ(same, Region::rect(bed2));
    l.m_bPrevFining = false;
    // A large step (60 px) gets a concave fillet in the inner corner only.
    Rect wide(0, 200, 160, 300);
    Region big = Region::rect(wide);
    l.DrawContacts(*s.dc, &big, wide, true, true);
    // The previous bed ends at x = 100 and the contact is at y = 200, so this point sits right in
    // the inner corner. The other two are further out along the diagonal and along the contact,
    // where the fillet must not reach.
    EXPECT_TRUE(big.contains(100, 198));
    EXPECT_FALSE(big.contains(110, 185));
    EXPECT_FALSE(big.contains(130, 199));
    // At 600 dpi the same geometry six times larger keeps the same shape.
    Scene p(600);
    p.layer->m_rcPrevBed = Rect(0, 600, 600, 1200);
    p.layer->m_rgnPrevBed = Region::rect(p.layer->m_rcPrevBed);
    p.layer->m_nPrevHighEdge = 600;
    Rect pw(0, 1200, 960, 1800);
    Region pr = Region::rect(pw);
    p.layer->DrawContacts(*p.dc, &pr, pw, true, true);
    // These are the points (100, 198) and (110, 185) from above, times six.
    EXPECT_TRUE(pr.contains(600, 1188));
    EXPECT_FALSE(pr.contains(660, 1110));
    // Pattern fill: no low-side contact at all.
    l.m_bPatternFill = true;
    // The low edges differ, 10 against 20, so there is a step on this side that pattern fill has
    // to ignore.
    l.m_nPrevLowEdge = 10;
    Region low = Region::rect(20, 200, 100, 300);
    Rect lb(20, 200, 100, 300);
    l.DrawContacts(*s.dc, &low, lb, false, true);
    EXPECT_EQ(low, Region::rect(lb));
}

// ---- soft edges -----------------------------------------------------------------------------

TEST(BedEdges, WaveOfAHundredPixelLine) {
    Scene s(96);
    double sx = 0, sy = 0;
    // The line is 100 long and counts as 1 high, so a step of 2 goes almost wholly into x and
    // leaves a small drift in y, which the checks below take out again.
    s.layer->GetEdgeStep(*s.dc, &sx, &sy, 1, 100, 2);
    EXPECT_NEAR(sx, 2, 1e-3);
    EXPECT_LT(std::fabs(sy), 0.05);
    for (int angle : {25, 20}) {
        const auto pts = WavePoints(0, 50, 100, 50, sx, sy, 2, angle);
        ASSERT_GE(pts.size(), 50u);
        const double pi = 3.14159265358979323846;
        for (size_t n = 1; n < pts.size(); ++n) {
            EXPECT_EQ(pts[n].x() - pts[n - 1].x(), 2);
            // Across the line (whose extents count a flat line as 1 pixel high).
            const long across = pts[n].y() - (50 + std::lround(n * sy));
            EXPECT_LE(std::abs(across), 2);
            // One period every 360 / angle points: 14.4 for 25 degrees, 18 for 20.
            double phi = std::fmod(double(n) * angle, 360.0);
            // The sign is turned because y grows downwards. For n = 3 at 25 degrees the phase is
            // 75, the sine 0.966, and with an amplitude of 2 the point lies 2 pixels above the
            // line.
            EXPECT_EQ(-across, std::lround(std::sin(phi * pi / 180) * sx)) << n;
        }
        // An exact repeat can be checked for 20 degrees alone: 360 / 20 is 18 whole points,
        // whereas 360 / 25 falls between two points.
        if (angle == 20)
            for (size_t n = 1; n + 18 < pts.size(); ++n)
                EXPECT_EQ(pts[n].y() - std::lround(n * sy), pts[n + 18].y() - std::lround((n + 18) * sy));
    }
    // A zero size still ends, one pixel at a time.
    EXPECT_LE(WavePoints(0, 0, 100, 0, 0, 0, 0, 25).size(), 102u);
}

// CutSoftEdges leaves a bed alone when it is too narrow for a wave. Whether it cut anything is
// read from the region, which stays equal to the bed's rectangle if it did not.
TEST(BedEdges, SoftEdgesOnlyOnBedsLargeEnough) {
    struct Case {
        bool vertical;
        Rect bed;
        bool cut;
    };
    const Case cases[] = {
        {true, Rect(20, 100, 120, 200), true},  // 100 x 100 px
        {true, Rect(20, 100, 27, 200), false},  // 7 px wide: below 0.08 inch
        {true, Rect(20, 100, 120, 140), false}, // 40 px long along depth
        {false, Rect(100, 20, 140, 120), true}, // horizontal: length does not matter
        {false, Rect(100, 20, 107, 120), false},
    };
    for (const Case& c : cases) {
        Scene s(96, c.vertical);
        Region rgn = Region::rect(c.bed);
        Rect dev = c.bed;
        s.layer->CutSoftEdges(*s.dc, &dev, &rgn, true);
        EXPECT_EQ(!(rgn == Region::rect(c.bed)), c.cut) << c.bed.left << "," << c.bed.top;
    }
    // A bed starting at the layer's left edge gets its left third back.
    Scene s(96);
    // The bed is 150 wide, so its first 50 pixels are restored and the left edge is straight
    // again. The right edge must stay wavy: in its last column more than 10 of the 100 pixels have
    // to be missing.
    Region rgn = Region::rect(0, 100, 150, 200);
    Rect dev(0, 100, 150, 200);
    s.layer->CutSoftEdges(*s.dc, &dev, &rgn, true);
    EXPECT_TRUE(rgn.contains(2, 150));
    int cut = 0;
    for (int y = 100; y < 200; ++y)
        cut += !rgn.contains(149, y);
    EXPECT_GT(cut, 10);
}

// ---- hatch fills -------------------------------------------------------------------------------

TEST(BedHatch, SixPatternsInEightPixelCells) {
    for (int dpi : {96, 600}) {
        // The cell keeps its physical size: 8 pixels at 96 dpi become 8 * 600 / 96 = 50 at 600.
        const int cell = HatchCellSize(dpi);
        EXPECT_EQ(cell, dpi == 96 ? 8 : 50);
        // Type 5 is left out of the loop because it has the same rows as type 0, which is checked
        // at the end.
        for (int type : {1, 2, 3, 4, 6, 0}) {
            Scene s(dpi);
            s.layer->m_nFillType = type;
            s.layer->m_crHatch = RGB(255, 0, 0);
            const Rect r(0, 0, 8 * cell, 8 * cell);
            const Region clip = Region::rect(r);
            s.layer->FillHatchBitmap(*s.dc, r, &clip);
            const std::uint8_t* rows = HatchPatternRows(type);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // A clear bit is the one painted in the hatch colour, and the highest bit of a
                    // row is its leftmost cell.
                    const bool hatchBit = ((rows[y] >> (7 - x)) & 1) == 0;
                    // Probes the middle of the cell, so rounding at a cell's border cannot change
                    // the result.
                    const QRgb px = s.img.pixel(x * cell + cell / 2, y * cell + cell / 2);
                    EXPECT_EQ(px == qRgb(255, 0, 0), hatchBit) << type << " " << x << "," << y << " " << std::hex << px;
                }
        }
    }
    EXPECT_TRUE(std::equal(HatchPatternRows(5), HatchPatternRows(5) + 8, HatchPatternRows(0)));
}

// ---- texture profiles -----------------------------------------------------------------------------

class BedProfile : public ::testing::TestWithParam<Orientation> {};

TEST_P(BedProfile, FiningAndCoarseningOutlines) {
    const Orientation o = GetParam();
    // The trend end of 50 is half of the 0 to 100 scale. For the fining bed that is the extent at
    // the top; the coarsening bed further down has it at the base.
    Scene s(o.dpi, o.vertical, o.ascending);
    TestBed fining;
    fining.v1 = 0;
    fining.v2 = 100;
    fining.p = 50;
    s.profile(fining, QStringLiteral("F"), 1010, 1020);
    // The outline runs from half the scale at the top to the full scale at the base.
    auto dark = [&](double d, double v) {
        const QPoint p = s.at(d, v);
        return isDark(s.img, p.x(), p.y());
    };
    EXPECT_TRUE(dark(1011, 0.25));
    EXPECT_FALSE(dark(1011, 0.75));
    EXPECT_TRUE(dark(1019, 0.75));
    // Halfway down a straight edge from 0.5 to 1.0 lies at 0.75, so 0.6 is inside the bed and 0.9
    // outside.
    EXPECT_TRUE(dark(1015, 0.6));
    EXPECT_FALSE(dark(1015, 0.9));
    // The layer keeps the trend end in pixels. The scale ends are passed in the order of the
    // scene's scale, as GetGrainSizeExtent does.
    EXPECT_EQ(s.layer->m_nPrevFiningExtent, s.layer->ValueToPixel(50, s.ascending ? 0 : 100, s.ascending ? 100 : 0) +
                                                 (o.vertical ? 0 : 0));
    EXPECT_FALSE(s.layer->m_bPrevCoarsening);
    TestBed coarse;
    coarse.v1 = 0;
    coarse.v2 = 100;
    coarse.p = 50;
    s.profile(coarse, QStringLiteral("C"), 1030, 1040);
    EXPECT_TRUE(dark(1031, 0.75));
    EXPECT_FALSE(dark(1039, 0.75));
    EXPECT_TRUE(dark(1039, 0.25));
    EXPECT_TRUE(s.layer->m_bPrevCoarsening);
    // A bed without trend is a plain block of its range.
    TestBed block;
    // p keeps its default of -1, so no trend end is reported and the extent remembered for the
    // next bed is -1 too.
    block.v1 = 0;
    block.v2 = 40;
    s.profile(block, QString(), 1050, 1060);
    EXPECT_TRUE(dark(1055, 0.3));
    EXPECT_FALSE(dark(1055, 0.5));
    EXPECT_EQ(s.layer->m_nPrevExtent, -1);
    // The picture is saved for a look by eye when the variable is set; no check depends on it.
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        s.img.save(QStringLiteral("/tmp/profile_%1.png").arg(QString::fromStdString(name(o))));
}

TEST_P(BedProfile, CurvedEdgesWaveAndFillet) {
    const Orientation o = GetParam();
    Scene s(o.dpi, o.vertical, o.ascending);
    // Soft edges are switched on through m_nEdgeType. The beds reach to 40 and to 80, so their
    // contact is also a large step.
    s.layer->m_nEdgeType = 1;
    TestBed a, b;
    a.v1 = 0;
    a.v2 = 40;
    b.v1 = 0;
    b.v2 = 80;
    s.profile(a, QString(), 1010, 1030);
    s.profile(b, QString(), 1030, 1050);
    // The high edge of the second bed is wavy: along a line just inside it
    // some pixels are cut and some kept.
    const double lo = s.ascending ? 0 : 100, hi = s.ascending ? 100 : 0;
    const int edge = s.layer->ValueToPixel(80, lo, hi);
    // Points from the high edge into the bed. The high values lie at growing pixels when vertical
    // and ascending agree, so inward is then -1, and +1 otherwise.
    const int inward = (o.vertical == o.ascending) ? -1 : 1;
    bool wavy = false;
    for (int off = 0; off <= 3 * s.k && !wavy; ++off) {
        int cut = 0, kept = 0;
        // The depths stop short of the bed's ends at 1030 and 1050, so the contact there cannot
        // pass for a wave.
        for (int d = s.depthPx(1034); d < s.depthPx(1046); ++d) {
            const int v = edge + inward * off;
            const bool ink = o.vertical ? isDark(s.img, v, d) : isDark(s.img, d, v);
            (ink ? kept : cut) += 1;
        }
        // One line parallel to the edge that has both inked and blank pixels is enough. A straight
        // edge would give lines that are wholly one or the other.
        wavy = cut > 0 && kept > 0;
    }
    EXPECT_TRUE(wavy);
    // The lower bed's region joins the upper one's.
    EXPECT_FALSE(s.layer->m_rgnAllBeds.isEmpty());
    // The edge remembered for the next contact is the outer one of the bed's two ends: the larger
    // pixel where values grow with pixels, the smaller one where they run the other way.
    EXPECT_EQ(s.layer->m_nPrevHighEdge, o.vertical == o.ascending ? std::max(edge, s.layer->ValueToPixel(0, lo, hi))
                                                                   : std::min(edge, s.layer->ValueToPixel(0, lo, hi)));
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        s.img.save(QStringLiteral("/tmp/curved_%1.png").arg(QString::fromStdString(name(o))));
}

TEST_P(BedProfile, PatternFillGrowsFromTheLowSideAndJoins) {
    const Orientation o = GetParam();
    QTemporaryDir dir;
    const int t = 7; // a tile that does not divide the track offsets
    const QString file = dir.filePath(QStringLiteral("dot.wmf"));
    // The tile is 7 by 7 with a small square in one corner, so a shift of the pattern by a few
    // pixels in either direction changes what the probes find.
    ASSERT_TRUE(writeFile(file, polygonSymbol(t, t, {{0, 0}, {3, 0}, {3, 3}, {0, 3}})));
    CSymbol sym;
    sym.SetProperties(nullptr, 240, file, file, 240, t, t, true, 900, 900, ' ', false, false, false,
                      kWhite, {}, {}, {});
    std::vector<QImage> images;
    // The second pass moves the track by one inch, 96 pixels at 96 dpi. As 96 leaves 5 when
    // divided by 7, the tile starts at another column and a lattice tied to the layer instead of
    // the log would fail.
    for (double trackX : {0.0, 1.0}) {
        Scene s(o.dpi, o.vertical, o.ascending);
        s.layer->m_bPatternFill = true;
        s.layer->m_pFillSymbol = &sym;
        s.layer->m_dTrackOriginX = trackX;
        TestBed a, b;
        a.v1 = 50;
        a.v2 = 80;
        b.v1 = 60;
        b.v2 = 90;
        s.profile(a, QString(), 1010, 1030);
        s.profile(b, QString(), 1030, 1050);
        // The bed starts at the scale's low side, below its own low value.
        int inkLow = 0;
        // Bed a starts at 50, yet these probes between 0.02 and 0.2 of the scale must find ink.
        // They run on a fine grid because the pattern is mostly blank.
        for (double d = 1012; d < 1028; d += 0.25)
            for (double v = 0.02; v < 0.2; v += 0.01) {
                const QPoint p = s.at(d, v);
                inkLow += isDark(s.img, p.x(), p.y());
            }
        EXPECT_GT(inkLow, 0);
        const QPoint outside = s.at(1020, 0.95);
        EXPECT_FALSE(isDark(s.img, outside.x(), outside.y()));
        images.push_back(s.img);
        // The pattern is one lattice across both beds and tracks, at the step of its tiles.
        const QSize ts = sym.GetTileSize(sym.m_bmpScreen);
        ASSERT_GT(ts.width(), 0);
        const int across = int(std::lround(trackX * o.dpi));
        const int topPx = s.depthPx(1000);
        for (double d : {1015.0, 1025.0, 1035.0, 1045.0})
            for (double v : {0.2, 0.3, 0.5}) {
                const QPoint p = s.at(d, v);
                // u counts pixels across the log including the track's offset, and w counts along
                // depth from 1000. Both are origins shared by the beds, which makes the lattice
                // run on across the contact.
                const int u = (o.vertical ? p.x() : p.y()) + across;
                const int w = (o.vertical ? p.y() : p.x()) - topPx;
                // The second modulo keeps the index in range when the first operand is negative,
                // since % takes its sign in C++.
                const int tu = ((o.vertical ? u : u) % ts.width() + ts.width()) % ts.width();
                const int tw = (w % ts.height() + ts.height()) % ts.height();
                const QImage& tile = sym.m_bmpScreen;
                // In a horizontal log depth runs along the tile's x, so the two tile indices
                // change places.
                const bool tileInk = o.vertical ? isDark(tile, tu, tw) : isDark(tile, tw, tu);
                EXPECT_EQ(isDark(s.img, p.x(), p.y()), tileInk) << d << " " << v;
            }
    }
}

// At 96 dpi the four pairings of orientation and scale direction are covered; at 600 dpi two
// opposite ones stand in for them.
INSTANTIATE_TEST_SUITE_P(Orientations, BedProfile,
                         ::testing::Values(Orientation{96, true, true}, Orientation{96, true, false},
                                           Orientation{96, false, true}, Orientation{96, false, false},
                                           Orientation{600, true, true}, Orientation{600, false, false}),
                         [](const auto& info) { return name(info.param); });

// ---- named contact marks --------------------------------------------------------------------

namespace {
// Columns of the band's middle row that hold ink, from x0 to x1.
std::vector<int> inkColumns(const QImage& img, int y, int x0, int x1) {
    std::vector<int> out;
    for (int x = x0; x < x1; ++x)
        if (isDark(img, x, y))
            out.push_back(x);
    return out;
}
} // namespace

// The image starts out mid-grey, so a band that is cleared to white can be told from one that is
// not touched. Sharp and gradational put ink on the bed without clearing and leave m_rgnSurface
// empty; the other kinds clear a band and record it there.
TEST(BedContactMarks, NineKindsDrawTheirBands) {
    const char* kinds[] = {"gradational", "sharp", "hardgrounds", "firm ground", "nodular",
                           "rooted", "caliche / calcrete", "exposure", "truncation"};
    for (const char* kind : kinds) {
        Scene s(96);
        s.img.fill(qRgb(128, 128, 128));
        // The mark belongs to the contact's base depth, 1020, in the middle of a bed from 1010 to
        // 1030.
        BedContact c{QLatin1String(kind), 1019, 1020};
        const Rect bed(10, s.depthPx(1010), 180, s.depthPx(1030));
        s.layer->DrawContactMark(*s.dc, false, c, nullptr, bed, bed, true);
        const int y = s.depthPx(1020);
        const bool plain = QLatin1String(kind) == QLatin1String("sharp") ||
                           QLatin1String(kind) == QLatin1String("gradational");
        int white = 0, ink = 0;
        for (int x = 10; x < 180; ++x)
            for (int yy = y - 3; yy <= y + 3; ++yy) {
                white += isWhite(s.img, x, yy);
                ink += isDark(s.img, x, yy);
            }
        EXPECT_GT(ink, 0) << kind;
        EXPECT_EQ(white > 0, !plain) << kind;
        EXPECT_EQ(s.layer->m_rgnSurface.isEmpty(), plain) << kind;
        // Nothing outside the band.
        EXPECT_EQ(s.img.pixel(100, y - 6), qRgb(128, 128, 128)) << kind;
    }
}

// The step is halved once beyond some scale and not again: 10 at 240, 5 at both 480 and 1000. It
// is an integer halving, 15 to 7, and a larger scale such as 100 does not widen it.
TEST(BedContactMarks, StepsHalveAtSmallerScalesAndAlign) {
    struct Case {
        const char* kind;
        int scale;
        int step;
    };
    const Case cases[] = {{"hardgrounds", 240, 10}, {"hardgrounds", 480, 5}, {"hardgrounds", 1000, 5},
                          {"firm ground", 240, 15}, {"firm ground", 480, 7}, {"hardgrounds", 100, 10}};
    for (const Case& c : cases) {
        for (double trackX : {0.0, 0.5}) {
            Scene s(96);
            s.doc->m_logScale = c.scale;
            s.layer->m_dTrackOriginX = trackX;
            BedContact contact{QLatin1String(c.kind), 1019, 1020};
            // Two beds of the same track (one below the other) share one lattice.
            const int left = 3;
            std::vector<std::vector<int>> seen;
            // The second bed lies 20 depth units lower. Equal ink columns show that the lattice
            // depends on the track and not on the single bed.
            for (double depth : {1020.0, 1040.0}) {
                BedContact contact{QLatin1String(c.kind), depth - 1, depth};
                const Rect bed(left, s.depthPx(depth - 10), 190, s.depthPx(depth + 10));
                s.layer->DrawContactMark(*s.dc, false, contact, nullptr, bed, bed, true);
                seen.push_back(inkColumns(s.img, s.depthPx(depth) + 1, left, 190));
            }
            EXPECT_EQ(seen[0], seen[1]);
            const auto& cols = seen[0];
            ASSERT_GE(cols.size(), 3u) << c.kind;
            // The lattice starts at the log's origin. With an offset of half an inch, 48 pixels,
            // and a step of 10, the marks fall where x - 3 + 48 is a multiple of 10, so at x = 5,
            // 15, 25.
            const int origin = int(std::lround(trackX * 96));
            for (int x : cols)
                EXPECT_EQ((x - left + origin) % c.step, 0) << c.kind << " " << c.scale << " x=" << x;
            for (size_t i = 1; i < cols.size(); ++i)
                EXPECT_EQ(cols[i] - cols[i - 1], c.step);
        }
    }
}

// ---- contact symbols ------------------------------------------------------------------------------

namespace {
// A temporary home directory with a small symbol library and its own profile file. While one
// exists the profile path of the whole process points at it, and the destructor sets it back, so
// two of them should not overlap.
struct SymbolHome {
    QTemporaryDir dir;
    QString home;
    SymbolHome() {
        home = dir.filePath(QStringLiteral("home"));
        // A contact outline 20 units wide: a flat top with a pocket down to 8.
        const QByteArray outline = polygonSymbol(
            20, 10, {{0, 2}, {8, 2}, {10, 8}, {12, 2}, {20, 2}, {20, 10}, {0, 10}});
        writeFile(home + QStringLiteral("/symbol/glossifungitesbc.wmf"), outline);
        writeFile(home + QStringLiteral("/symbol/sequence boundary.wmf"), outline);
        // This file exists one level above the symbol folder, where a name such as ../x would
        // lead. The cases with such names still expect no symbol.
        writeFile(home + QStringLiteral("/x"), outline);
        // The path has to be switched before the write, or the setting would land in another
        // profile.
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), home);
    }
    ~SymbolHome() { kv::setProfilePath(QString()); }
};
CSymbol* solidPattern(QTemporaryDir& dir) {
    const QString f = dir.filePath(QStringLiteral("solid.wmf"));
    // Drawn past its extents so that the whole tile is ink.
    writeFile(f, polygonSymbol(8, 8, {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}}));
    // The caller owns the symbol; the tests put it into a unique_ptr or a dictionary entry.
    auto* s = new CSymbol;
    s->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false, false, kWhite,
                     {}, {}, {});
    return s;
}
} // namespace

// The name is matched without regard to case and leads to glossifungitesbc.wmf. Its outline splits
// the box along the contact: white above, the rock pattern below.
TEST(BedContactSymbols, OutlineFromTheLibrary) {
    kvtest::ScopedUi ui;
    ResetPaintReports();
    SymbolHome home;
    std::unique_ptr<CSymbol> pattern(solidPattern(home.dir));
    Scene s(96);
    s.img.fill(qRgb(128, 128, 128));
    const Rect bed(0, s.depthPx(1010), 192, s.depthPx(1030));
    BedContact c{QStringLiteral("Glossifungites"), 1010, 1030};
    s.layer->DrawContactSymbol(*s.dc, false, c, pattern.get(), bed, bed, false);
    // Failures while painting are held back and shown here, so the check for message boxes makes
    // sense only after the flush.
    FlushPaintReports();
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_FALSE(s.layer->m_rgnSurface.isEmpty());
    const int top = s.depthPx(1010);
    // The outline repeats every 20 pixels: pattern below it, white above it.
    for (int copy = 0; copy < 9; ++copy) {
        // The outline is 20 units wide at 96 per inch, so at 96 dpi a copy starts every 20 pixels.
        // Nine copies fit into the layer's 192 pixels with room for the probes.
        const int x = copy * 20;
        EXPECT_FALSE(isDark(s.img, x + 4, top + 1)) << copy;   // above the flat top
        EXPECT_TRUE(isDark(s.img, x + 4, top + 5)) << copy;    // below it
        EXPECT_TRUE(isWhite(s.img, x + 10, top + 5)) << copy;  // inside the pocket
        EXPECT_TRUE(isDark(s.img, x + 10, top + 9)) << copy;   // below the pocket
    }
    EXPECT_EQ(s.img.pixel(50, top + 40), qRgb(128, 128, 128)); // below the outline's box
    EXPECT_TRUE(s.layer->m_rgnAllBeds.contains(4, top + 5));
}

// An empty label returns false. For "SB" the test does not measure the font; it takes the distance
// between the first two labels as the period and holds the later ones to it.
TEST(BedContactSymbols, SurfaceLabelsEveryFiveWidths) {
    Scene s(96);
    s.doc->m_logScale = 240;
    Rect bed(0, s.depthPx(1010), 192, s.depthPx(1030));
    const QString label = QStringLiteral("SB");
    EXPECT_FALSE(s.layer->DrawSurfaceLabels(*s.dc, &bed, QString(), true, true));
    EXPECT_TRUE(s.layer->DrawSurfaceLabels(*s.dc, &bed, label, false, true));
    Font f;
    f.height = -8 * 96 / 72 - 1;
    f.width = 4 * 96 / 72 + 1;
    // Ink comes in runs that start every 5 label widths.
    std::vector<int> starts;
    // Starting far to the left makes the first inked column open a run even at x = 0. A gap of
    // more than 10 pixels opens the next run, so the small gap between the letters does not.
    int lastInk = -100;
    for (int x = 0; x < 192; ++x) {
        bool any = false;
        for (int y = bed.top - 20; y < bed.top + 20; ++y)
            any |= isDark(s.img, x, y);
        if (any && x - lastInk > 10)
            starts.push_back(x);
        if (any)
            lastInk = x;
    }
    ASSERT_GE(starts.size(), 2u);
    const int period = starts[1] - starts[0];
    EXPECT_GT(period, 20);
    for (size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], period, 2);
}

// A symbol that cannot be loaded must not stop the drawing: a plain line is drawn instead and the
// message comes once, however often the layer is painted.
TEST(BedContactSymbols, FailuresDrawAPlainContactAndReportOnce) {
    struct Case {
        const char* type;
        bool emptyHome;
        const char* report; // start of the one report, or none
    };
    const Case cases[] = {
        {"Sharp", true, nullptr},                     // named kinds open no file
        {"Sequence Boundary", false, nullptr},        // a library symbol with its label
        {"missing", false, "Failed to create symbol \n"},
        {"..\\x", false, "Failed to create symbol \n"},
        {"../x", false, "Failed to create symbol \n"},
        {"glossifungites", true, "Home Directory is invalid!"},
    };
    for (const Case& c : cases) {
        kvtest::ScopedUi ui;
        // Clears the reports left by an earlier case, which could otherwise hide the one expected
        // now.
        ResetPaintReports();
        SymbolHome home;
        if (c.emptyHome)
            profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"), QString());
        Scene s(96);
        const Rect bed(0, s.depthPx(1010), 192, s.depthPx(1030));
        BedContact contact{QLatin1String(c.type), 1010, 1030};
        // Three paints followed by one flush must give a single box, so repeated failures are
        // merged.
        for (int paint = 0; paint < 3; ++paint)
            s.layer->DrawContactSymbol(*s.dc, false, contact, nullptr, bed, bed, false);
        FlushPaintReports();
        if (!c.report) {
            EXPECT_TRUE(ui->boxes.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(ui->boxes.size(), 1u) << c.type;
        EXPECT_TRUE(ui->boxes[0].text.startsWith(QLatin1String(c.report))) << c.type;
        // The plain contact line along the bed's top.
        EXPECT_TRUE(isDark(s.img, 100, s.depthPx(1010))) << c.type;
        // The fallback line clears nothing, so it leaves no surface region behind, just like a
        // sharp contact.
        EXPECT_TRUE(s.layer->m_rgnSurface.isEmpty());
    }
}

// ---- interbeds ---------------------------------------------------------------------------------

namespace {
// A scene with one buffer of interbed rows and a dictionary of two solid patterns. It also
// redirects the process-wide profile path into its own folder until it is destroyed.
struct InterbedScene {
    QTemporaryDir dir;
    CDBDictionary dict;
    CLithInterbedBuffer buffer;
    Scene scene;
    InterbedScene(int dpi, bool vertical) : scene(dpi, vertical) {
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        // Dictionary keys are in lower case and end in " rock", while the rows below carry names
        // like "Sandstone"; the layer has to build the key from the name.
        for (const char* key : {"sandstone rock", "shale rock"})
            dict.m_symbols[QLatin1String(key)].reset(solidPattern(dir));
        scene.layer->m_pDictionary = &dict;
        scene.layer->m_pInterbeds = &buffer;
        buffer.m_pRows = new CRowArray;
    }
    ~InterbedScene() {
        // The layer lets go of the dictionary, which is a member of this struct, before the scene
        // is torn down.
        scene.layer->m_pDictionary = nullptr;
        kv::setProfilePath(QString());
    }
    void add(double top, double base, double pctTop, double pctBase, const QString& bedding,
             const QString& inclined = QStringLiteral("N")) {
        auto* r = new CLithInterbedData;
        r->m_strTopDepth.SetValue(top);
        r->m_strBaseDepth.SetValue(base);
        r->m_strMainLithology = QStringLiteral("Sandstone");
        r->m_strSecLithology = QStringLiteral("Shale");
        r->m_strTopPercent.SetValue(pctTop);
        r->m_strBasePercent.SetValue(pctBase);
        r->m_strBeddingType = bedding;
        r->m_strInclined = inclined;
        buffer.m_pRows->push_back(r);
    }
};
// Runs of ink along the depth axis at one value position: (start, length).
std::vector<std::pair<int, int>> runs(const QImage& img, bool vertical, int across, int from, int to) {
    std::vector<std::pair<int, int>> out;
    int start = -1;
    // The loop goes one step past the range, and that step counts as blank, so a run still open at
    // the end is closed and stored. Ink at 5, 6 and 9 in the range 0 to 10 gives (5, 2) and (9,
    // 1).
    for (int d = from; d <= to; ++d) {
        const bool ink = d < to && (vertical ? isDark(img, across, d) : isDark(img, d, across));
        if (ink && start < 0)
            start = d;
        if (!ink && start >= 0) {
            out.emplace_back(start, d - start);
            start = -1;
        }
    }
    return out;
}
} // namespace

// The bedding type is searched for (dm) or (cm) in either case, giving 20 or 15 pixels, and other
// texts get 10. The second argument multiplies the size, so at 192 dpi the (dm) cell becomes 40
// pixels.
TEST(BedInterbeds, CellSizesByBeddingType) {
    EXPECT_EQ(InterbedCellSize(QStringLiteral("Thin (dm)"), 1), 20);
    EXPECT_EQ(InterbedCellSize(QStringLiteral("thin (CM) beds"), 1), 15);
    EXPECT_EQ(InterbedCellSize(QStringLiteral("laminated"), 1), 10);
    EXPECT_EQ(InterbedCellSize(QStringLiteral("(dm)"), 2), 40);
    for (const char* bedding : {"(dm)", "(cm)", "other"}) {
        InterbedScene t(96, true);
        t.add(1010, 1030, 50, 50, QLatin1String(bedding));
        t.scene.layer->DrawInterbeds(*t.scene.dc, 1010, 1030, 0, 0, 192);
        const auto r = runs(t.scene.img, true, 100, t.scene.depthPx(1010), t.scene.depthPx(1030));
        ASSERT_GE(r.size(), 3u) << bedding;
        const int cell = InterbedCellSize(QLatin1String(bedding), 1);
        for (size_t i = 1; i < r.size(); ++i)
            EXPECT_EQ(r[i].first - r[i - 1].first, cell) << bedding;
        // At 50 percent a band takes half of its cell, rounded down: 10 of 20 and 7 of 15.
        EXPECT_EQ(r[0].second, cell / 2);
    }
    InterbedScene t(192, true);
    t.add(1010, 1030, 50, 50, QStringLiteral("(dm)"));
    t.scene.layer->DrawInterbeds(*t.scene.dc, 1010, 1030, 0, 0, 384);
    const auto r = runs(t.scene.img, true, 100, t.scene.depthPx(1010), t.scene.depthPx(1030));
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1].first - r[0].first, 40);
}

// The percentage runs from 20 at the top to 60 at the base. In a (dm) cell of 20 pixels the first
// band is 4 thick and a vertical bed grows towards 12, while a horizontal bed keeps 4 throughout.
TEST(BedInterbeds, PercentagesThickenDownAVerticalBedOnly) {
    for (bool vertical : {true, false}) {
        InterbedScene t(96, vertical);
        t.add(1010, 1030, 20, 60, QStringLiteral("(dm)"));
        t.scene.layer->DrawInterbeds(*t.scene.dc, 1010, 1030, 0, 0, 192);
        const int a = t.scene.depthPx(1010), b = t.scene.depthPx(1030);
        // The scan starts before the bed and ends after it, so a band that spills over either end
        // would be found by the last two checks.
        const auto r = runs(t.scene.img, vertical, 100, a - 30, b + 60);
        ASSERT_GE(r.size(), 5u);
        EXPECT_EQ(r.front().second, 4);
        if (vertical) {
            for (size_t i = 1; i < r.size(); ++i)
                EXPECT_GE(r[i].second, r[i - 1].second);
            EXPECT_GT(r.back().second, 10);
        } else {
            for (const auto& run : r)
                EXPECT_EQ(run.second, 4);
        }
        // Bands stay within the interval.
        EXPECT_GE(r.front().first, a);
        EXPECT_LE(r.back().first + r.back().second, b);
    }
    // A zero-length interval and a missing symbol draw nothing.
    InterbedScene z(96, true);
    z.add(1010, 1010, 20, 60, QStringLiteral("(dm)"));
    z.scene.layer->DrawInterbeds(*z.scene.dc, 1010, 1010, 0, 0, 192);
    EXPECT_TRUE(runs(z.scene.img, true, 100, 0, z.scene.img.height()).empty());
    InterbedScene m(96, true);
    m.add(1010, 1030, 20, 60, QStringLiteral("(dm)"));
    // Both lithologies need a symbol; without the secondary one the interval stays blank.
    m.dict.m_symbols.erase(QStringLiteral("shale rock"));
    m.scene.layer->DrawInterbeds(*m.scene.dc, 1010, 1030, 0, 0, 192);
    EXPECT_TRUE(runs(m.scene.img, true, 100, 0, m.scene.img.height()).empty());
}

// Checks when cells are drawn at all, using m_rgnAllBeds as the sign, since drawn cells are added
// to that region. The zero cases matter for the loop as well: with no thickness or length it must
// still end.
TEST(BedInterbeds, InterbedCellGates) {
    QTemporaryDir dir;
    std::unique_ptr<CSymbol> sym(solidPattern(dir));
    struct Case {
        double a, b;
        int thickness, len;
        bool matrix;
        bool drawn;
    };
    const Case cases[] = {
        {30, 30, 4, 200, false, true},   // spacing 200 / 15 = 13 >= 5
        {30, 30, 4, 200, true, false},   // matrix layer
        {60, 60, 10, 20, false, false},  // spacing 20 / 1 = 20 but only the first pass fits
        {10, 60, 3, 200, false, true},   // running percentage reaches 5
        {10, 60, 3, 4, false, false},    // shorter than 5 pixels
        {30, 30, 0, 200, false, false},  // no thickness: nothing, and it ends
        {0, 0, 0, 200, false, false},
        {30, 60, 4, 0, false, false},    // no length
    };
    for (const Case& c : cases) {
        Scene s(96);
        s.layer->m_bMatrixLayer = c.matrix;
        const Rect interval(0, 100, 192, 100 + c.len);
        s.layer->DrawInterbedCells(*s.dc, interval, interval, c.a, c.b, c.thickness, sym.get());
        EXPECT_EQ(!s.layer->m_rgnAllBeds.isEmpty(), c.drawn) << c.a << "," << c.b << "," << c.len;
        // Never the band at the very top.
        EXPECT_FALSE(s.layer->m_rgnAllBeds.contains(0, 100));
    }
}

// With equal percentages the bands keep the given thickness of 5 along the bed. The second scene
// passes a zero length and then a zero thickness, which must return without adding to the region.
TEST(BedInterbeds, InterbedProfileAndBands) {
    QTemporaryDir dir;
    std::unique_ptr<CSymbol> sym(solidPattern(dir));
    Scene s(96);
    const Rect bed(0, 100, 192, 300);
    s.layer->DrawInterbedProfile(*s.dc, bed, bed, 50, 50, 5, sym.get());
    const auto r = runs(s.img, true, 100, 100, 300);
    ASSERT_GE(r.size(), 2u);
    EXPECT_GT(r[0].first, 100); // nothing on the first pass
    for (const auto& run : r)
        EXPECT_EQ(run.second, 5);
    // A zero-length bed and a zero thickness end at once.
    Scene z(96);
    z.layer->DrawInterbedProfile(*z.dc, bed, Rect(0, 100, 192, 100), 50, 50, 5, sym.get());
    z.layer->DrawInterbedProfile(*z.dc, bed, bed, 50, 50, 0, sym.get());
    EXPECT_TRUE(z.layer->m_rgnAllBeds.isEmpty());
}

// The row is marked as inclined, with a small "y", and the bands are drawn from the interval
// alone, without a rectangle from the caller.
TEST(BedInterbeds, BandsOfALithologyBed) {
    for (bool vertical : {true, false}) {
        InterbedScene t(96, vertical);
        t.add(1010, 1030, 50, 50, QStringLiteral("(cm)"), QStringLiteral("y"));
        t.scene.layer->DrawInterbedBands(*t.scene.dc, 1010, 1030, QString());
        const int a = t.scene.depthPx(1010), b = t.scene.depthPx(1030);
        const auto r = runs(t.scene.img, vertical, vertical ? 100 : 150, a - 30, b + 60);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            t.scene.img.save(QStringLiteral("/tmp/bands_%1.png").arg(vertical));
        ASSERT_GE(r.size(), 5u) << vertical;
        // Horizontal bands stop at the bed's end as vertical ones do.
        EXPECT_LE(r.back().first + r.back().second, b + (vertical ? 20 : 0));
        EXPECT_GE(r.front().first, a);
    }
    // The qualifier strip takes the right edge.
    InterbedScene t(96, true);
    Rect a(0, 0, 192, 50), b(0, 0, 192, 50);
    EXPECT_FALSE(t.scene.layer->ReserveQualifierStrip(*t.scene.dc, &a, &b, QString()));
    // Both rects are turned into the strip itself: their left side moves into the right half of
    // the 192 pixels, and they end up equal. An empty qualifier reserves nothing and returns
    // false.
    EXPECT_TRUE(t.scene.layer->ReserveQualifierStrip(*t.scene.dc, &a, &b, QStringLiteral("Questionable")));
    EXPECT_GT(a.left, 100);
    EXPECT_LT(a.left, 192);
    EXPECT_EQ(a, b);
}

// Two symbols compete for Sandstone: a general one and one whose key starts with the primary
// well's id in lower case. The profile setting decides which is tried first, and the well's own
// comes first when nothing is set.
TEST(BedRockSymbols, WellSpecificOrder) {
    InterbedScene t(96, true);
    if (!t.scene.doc->m_pProjectSet)
        t.scene.doc->m_pProjectSet = new CProjectSet(nullptr);
    t.scene.doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
    QTemporaryDir dir;
    t.dict.m_symbols[QStringLiteral("w1 sandstone rock")].reset(solidPattern(dir));
    CSymbol* general = t.dict.m_symbols[QStringLiteral("sandstone rock")].get();
    CSymbol* own = t.dict.m_symbols[QStringLiteral("w1 sandstone rock")].get();
    TestLayer& l = *t.scene.layer;
    EXPECT_EQ(l.GetRockSymbol(*t.scene.dc, QStringLiteral("SANDSTONE")), own);
    profile().writeString(QStringLiteral("General"), QStringLiteral("Well Specific"), QStringLiteral("n"));
    EXPECT_EQ(l.GetRockSymbol(*t.scene.dc, QStringLiteral("Sandstone")), general);
    // The entry owns its symbol, so the pointer in general must not be used from here on. With "n"
    // still set the well's symbol now serves as the fallback.
    t.dict.m_symbols.erase(QStringLiteral("sandstone rock"));
    EXPECT_EQ(l.GetRockSymbol(*t.scene.dc, QStringLiteral("Sandstone")), own);
    EXPECT_EQ(l.GetRockSymbol(*t.scene.dc, QStringLiteral("Granite")), nullptr);
    profile().writeString(QStringLiteral("General"), QStringLiteral("Well Specific"), QStringLiteral("y"));
    EXPECT_EQ(l.GetFillRockSymbol(*t.scene.dc, QStringLiteral("rock"), QStringLiteral("Sandstone"), QString()), own);
}

// The left value is snapped to a power of two, 0.00391 to 1/256, and doubled for each of the 9
// cycles, which gives ten labels up to 2. Passing false drops the two end labels and leaves eight.
TEST(BedScaleLabels, GrainSizeCyclesDouble) {
    Scene s(96);
    s.row.m_X_GRID_LEFT_SCALE.SetText(QStringLiteral("0.00391"));
    s.row.m_X_GRID_RIGHT_SCALE.SetText(QStringLiteral("2"));
    s.row.m_X_GRID_CYCLE.SetText(QStringLiteral("9"));
    // The layer reads its scale from m_pLayer, so edits to the row after the scene was built have
    // to be copied over.
    s.layer->m_pLayer->CopyFrom(s.row);
    const QStringList want = {"0.00390625", "0.0078125", "0.015625", "0.03125", "0.0625",
                              "0.125",      "0.25",      "0.5",      "1",       "2"};
    EXPECT_EQ(s.layer->GrainScaleLabelTexts(true), want);
    EXPECT_EQ(s.layer->GrainScaleLabelTexts(false), want.mid(1, 8));
    // The nearest power of two is meant: 0.0015 lies closer to 1/512, about 0.00195, than to
    // 1/1024.
    EXPECT_DOUBLE_EQ(SnapGrainScaleValue(0.0015), 1.0 / 512);
    EXPECT_DOUBLE_EQ(SnapGrainScaleValue(0.00782), 1.0 / 128);
    s.layer->DrawGrainScaleLabels(*s.dc, 10, true, false);
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < s.img.width(); ++x)
            ink += isDark(s.img, x, y);
    EXPECT_GT(ink, 50);
    s.row.m_X_GRID_CYCLE.SetText(QString());
    s.layer->m_pLayer->CopyFrom(s.row);
    EXPECT_TRUE(s.layer->GrainScaleLabelTexts(true).isEmpty());
}

// The older members that nothing calls draw as their twins.
TEST(BedOlderMembers, DrawAsTheirTwins) {
    // The twins draw in separate scenes, because a drawn bed leaves state in its layer that would
    // affect the next one. The images must agree pixel by pixel.
    Scene a(96), b(96);
    TestBed bed;
    bed.v1 = 0;
    bed.v2 = 60;
    bed.p = 30;
    Rect clipA = a.bedRect(1010, 1030), bedA = clipA, clipB = clipA, bedB = clipA;
    a.layer->DrawTextureProfileVertical(*a.dc, &bed, QStringLiteral("F"), &clipA, &bedA, solidBrush(kBlack), false);
    b.layer->DrawTextureProfileVerticalOld(*b.dc, &bed, QStringLiteral("F"), &clipB, &bedB, solidBrush(kBlack), false);
    EXPECT_EQ(a.img, b.img);

    kvtest::ScopedUi ui;
    ResetPaintReports();
    SymbolHome home;
    Scene c(96), d(96);
    const Rect r(0, c.depthPx(1010), 192, c.depthPx(1030));
    BedContact contact{QStringLiteral("glossifungites"), 1010, 1030};
    c.layer->DrawContactSymbol(*c.dc, false, contact, nullptr, r, r, false);
    d.layer->DrawContactSymbolOld(*d.dc, contact, nullptr, r, r);
    EXPECT_EQ(c.img, d.img);
    EXPECT_EQ(c.layer->m_rgnSurface, d.layer->m_rgnSurface);

    // Device-unit twins with the origin at 0 give the logical results.
    Scene e(96), g(96);
    e.layer->m_nFillType = 3;
    g.layer->m_nFillType = 3;
    const Region clip = Region::rect(0, 0, 64, 64);
    e.layer->FillHatchBitmap(*e.dc, Rect(0, 0, 64, 64), &clip);
    g.layer->FillHatchBitmapOffset(*g.dc, Rect(0, 0, 64, 64), &clip);
    EXPECT_EQ(e.img, g.img);
    Region w1 = Region::rect(20, 100, 120, 200), w2 = w1, w3 = w1;
    // The line runs at x = 118, just inside the region's right side at 120, so the wave bites into
    // that side. Each call gets its own copy of the region because it is cut in place.
    e.layer->CutWavyEdge(*e.dc, 118, 100, 118, 200, &w1, 2, true, true, -1, false);
    e.layer->CutWavyEdgeDevice(*e.dc, 118, 100, 118, 200, &w2, 2, true, false, -1, false);
    EXPECT_EQ(w1, w2);
    e.layer->CutFineWavyEdge(*e.dc, 118, 100, 118, 200, &w3, 2, true, false, -1);
    EXPECT_FALSE(w3 == Region::rect(20, 100, 120, 200));
    EXPECT_FALSE(w3 == w1); // 20 degrees a point instead of 25

    // The outside region of a contact above is taken out of a pattern-filled bed.
    e.layer->m_bPatternFill = true;
    // The surface region covers depths 90 to 110 and the bed starts at 95, so the bed loses its
    // upper part and keeps the rest. The region is used once: it is emptied here and moved to
    // m_rgnSurfaceKept.
    e.layer->m_rgnSurface = Region::rect(0, 90, 192, 110);
    Region bedRgn = Region::rect(0, 95, 100, 200);
    e.layer->SubtractOutsideRegion(*e.dc, &bedRgn, Rect(), Rect(0, 100, 100, 200));
    EXPECT_FALSE(bedRgn.contains(50, 105));
    EXPECT_TRUE(bedRgn.contains(50, 150));
    EXPECT_TRUE(e.layer->m_rgnSurface.isEmpty());
    EXPECT_FALSE(e.layer->m_rgnSurfaceKept.isEmpty());
}
