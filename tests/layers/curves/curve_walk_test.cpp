// The sample walk: nulls, scale changes, wraps onto backup scales, cutoff
// scales, and the decimation that keeps the picture.
#include "common/xy_binary.h"
#include "layers/curves/curve_walk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv::curves;

namespace {

// One call from the walk, as RecordingSink stores it. Moves and lines fill p, and lines also the
// style; scale changes and backup entries leave p at its default and fill depth instead, so a test
// has to check kind before it reads the rest.
struct Step {
    char kind; // 'M' move, 'L' line, 'S' scale change, 'B' backup entry
    QPoint p;
    PieceStyle style;
    double depth = 0;
};

// Flattens the walk's callbacks into one ordered list, so a test can check how moves and lines
// interleave with scale events. Sample calls are only counted: adding them to steps would shift
// the indexes the tests use.
class RecordingSink : public CurveSink {
public:
    std::vector<Step> steps;
    int samples = 0;
    bool missing = false;
    void MoveTo(QPoint p) override { steps.push_back({'M', p, {}, 0}); }
    void LineTo(QPoint p, const PieceStyle& s) override { steps.push_back({'L', p, s, 0}); }
    void ScaleChange(double md, int) override { steps.push_back({'S', {}, {}, md}); }
    void BackupEntry(double md, int, const WrappedScale&) override { steps.push_back({'B', {}, {}, md}); }
    void Sample(int, QPoint, double, int, bool) override { ++samples; }
    void ScaleMissing() override { missing = true; }
    int lines() const {
        return int(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == 'L'; }));
    }
};

CXYBinary make(std::initializer_list<std::pair<double, double>> pts) {
    CXYBinary xy;
    for (auto [x, y] : pts)
        xy.Append(x, y);
    return xy;
}

// The returned walk holds pointers to xy and rows, not copies, so both must outlive each WalkCurve
// call; the tests keep them as named locals for this. The range is inclusive, so last is the index
// of the final sample.
CurveWalk walkOf(const CXYBinary& xy, const std::vector<CurveScaleRow>& rows) {
    CurveWalk w;
    w.samples = &xy;
    w.first = 0;
    w.last = xy.GetCount() - 1;
    w.rows = &rows;
    // With 300 pixels across, a value on the 0-150 scale lands at twice its number, e.g. 30 at x =
    // 60. Depths are floored to ten rows per unit, so 12 gives y = 120 and 10.09 still gives y =
    // 100.
    w.axis.width = 300;
    w.depthPixel = [](double md) { return int(std::floor(md * 10)); };
    return w;
}

} // namespace

// The null at 11 leaves no two adjacent valid samples, so the plain walk draws nothing. With
// skipNulls the samples at 10 and 12 are joined, ending at 30 x 2 = 60 and 12 x 10 = 120.
TEST(CurveWalk, NullsBreakOrAreSkipped) {
    const CXYBinary xy = make({{10, 10}, {11, -999.25}, {12, 30}});
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}};
    CurveWalk w = walkOf(xy, rows);
    RecordingSink plain;
    WalkCurve(w, plain);
    EXPECT_EQ(plain.lines(), 0);
    w.skipNulls = true;
    RecordingSink skip;
    WalkCurve(w, skip);
    ASSERT_EQ(skip.lines(), 1);
    EXPECT_EQ(skip.steps.back().p, QPoint(60, 120));
    // Steps: across at the previous depth, then down.
    w.shape = CurveShape::Steps;
    RecordingSink box;
    WalkCurve(w, box);
    ASSERT_EQ(box.lines(), 2);
    EXPECT_EQ(box.steps[1].p, QPoint(60, 100));
    EXPECT_EQ(box.steps[2].p, QPoint(60, 120));
}

// The crossing value is interpolated: 1000 lies halfway between 999 and 1001, so it is halfway
// between 100 and 140, i.e. 120.
TEST(CurveWalk, ScaleChangeMeetsTheNewTopAtTheInterpolatedValue) {
    const CXYBinary xy = make({{999, 100}, {1001, 140}});
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}, {1000, 0, QString(), 0, 300}};
    RecordingSink s;
    WalkCurve(walkOf(xy, rows), s);
    // 120 at 1000: 240 px on 0-150, then 120 px on 0-300; on to 140 on 0-300.
    std::vector<char> kinds;
    for (const Step& st : s.steps)
        kinds.push_back(st.kind);
    EXPECT_EQ(kinds, (std::vector<char>{'M', 'L', 'S', 'M', 'L'}));
    EXPECT_EQ(s.steps[1].p, QPoint(240, 10000));
    EXPECT_DOUBLE_EQ(s.steps[2].depth, 1000);
    // The pen is lifted between the scales. A line here would draw a false horizontal stroke from
    // 240 to 120.
    EXPECT_EQ(s.steps[3].p, QPoint(120, 10000));
    EXPECT_EQ(s.steps[4].p, QPoint(140, 10010));
}

// The value leaves 0-150 at 150, halfway from 100 to 200, hence at depth 11 and y = 110. The line
// ends on the right edge there and restarts on the left edge at the same depth, now on 150-300,
// where 200 lies a third of the way across.
TEST(CurveWalk, StraightShiftWrapsAtTheEdgeAndTintsTheBackupPiece) {
    const CXYBinary xy = make({{10, 100}, {12, 200}});
    const std::vector<CurveScaleRow> rows = {{0, 0, QStringLiteral("straight shi"), 0, 150}};
    CurveWalk w = walkOf(xy, rows);
    w.backupLabels = true;
    RecordingSink s;
    WalkCurve(w, s);
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[1].kind, 'B');
    EXPECT_EQ(s.steps[2].p, QPoint(300, 110)); // right edge, halfway depth
    EXPECT_FALSE(s.steps[2].style.tinted);
    EXPECT_EQ(s.steps[3].kind, 'M');
    EXPECT_EQ(s.steps[3].p, QPoint(0, 110));
    EXPECT_EQ(s.steps[4].p, QPoint(100, 120)); // 200 on 150-300
    EXPECT_TRUE(s.steps[4].style.tinted);
    EXPECT_EQ(s.steps[4].style.zone, 1);
    w.tintEnabled = false;
    w.backupLabels = false;
    RecordingSink plain;
    WalkCurve(w, plain);
    EXPECT_FALSE(plain.steps.back().style.tinted);
    // Only the backup entry drops out without labels; the wrap itself still gives move, line,
    // move, line.
    EXPECT_EQ(plain.steps.size(), 4u);
}

// On a cutoff scale 200 has no backup to wrap onto, so it acts as a null does: it breaks the line,
// or with skipNulls is stepped over, joining 50 (x = 100) to 100 (x = 200).
TEST(CurveWalk, CutoffSamplesAreSteppedOverOrBreakTheLine) {
    const CXYBinary xy = make({{10, 50}, {11, 200}, {12, 100}});
    const std::vector<CurveScaleRow> rows = {{0, 0, QStringLiteral("scale cutoff"), 0, 150}};
    CurveWalk w = walkOf(xy, rows);
    RecordingSink plain;
    WalkCurve(w, plain);
    EXPECT_EQ(plain.lines(), 0);
    w.skipNulls = true;
    RecordingSink skip;
    WalkCurve(w, skip);
    ASSERT_EQ(skip.lines(), 1);
    EXPECT_EQ(skip.steps.back().p, QPoint(200, 120));
}

// The only scale row starts at 20, below both samples, so no scale applies to them. The sink is
// told so and gets no line.
TEST(CurveWalk, MissingScaleStopsTheWalk) {
    const CXYBinary xy = make({{10, 50}, {11, 60}});
    const std::vector<CurveScaleRow> rows = {{20, 0, QString(), 0, 150}};
    RecordingSink s;
    WalkCurve(walkOf(xy, rows), s);
    EXPECT_TRUE(s.missing);
    EXPECT_EQ(s.lines(), 0);
}

// Depths 10.00 to 10.09 all floor to row 100, and 10.1 opens row 101. The first value, 50, arrives
// as the move, so the four lines are the two extremes in the order met, the last of the row and
// the sample below.
TEST(CurveWalk, DecimationKeepsFirstExtremesAndLastOfARow) {
    // Ten samples on one pixel row, then one below.
    CXYBinary xy;
    const double values[] = {50, 10, 90, 30, 70, 20, 80, 40, 60, 55};
    for (int i = 0; i < 10; ++i)
        xy.Append(10 + i * 0.01, values[i]);
    xy.Append(10.1, 75);
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}};
    RecordingSink all, few;
    WalkCurve(walkOf(xy, rows), all);
    DecimatingSink dec(few);
    WalkCurve(walkOf(xy, rows), dec);
    EXPECT_EQ(all.lines(), 10);
    // 10 (min), 90 (max), 55 (last), then the sample below.
    ASSERT_EQ(few.lines(), 4);
    EXPECT_EQ(few.steps[1].p.x(), 20);
    EXPECT_EQ(few.steps[2].p.x(), 180);
    EXPECT_EQ(few.steps[3].p.x(), 110);
    EXPECT_EQ(few.steps[4].p, QPoint(150, 101));
}

// Seven samples make six pairs, and the one across the gap is not drawn, which leaves five. Steps
// draws two lines for each pair, so ten. skipNulls must not bridge the gap either, though it does
// bridge a null.
TEST(CurveWalk, AGapOfManyStepsBreaksTheLineAsANullDoes) {
    // A log at 12-12.4 m by 0.1 and two samples of another at 909.875-910
    // by 0.125: nothing is drawn between 12.4 and 909.875.
    const CXYBinary xy = make({{12, 40}, {12.1, 50}, {12.2, 60}, {12.3, 70}, {12.4, 80}, {909.875, 90}, {910, 100}});
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}};
    for (bool skipNulls : {false, true})
        for (CurveShape shape : {CurveShape::PointToPoint, CurveShape::Steps}) {
            SCOPED_TRACE(int(shape) * 2 + int(skipNulls));
            CurveWalk w = walkOf(xy, rows);
            w.skipNulls = skipNulls;
            w.shape = shape;
            RecordingSink s;
            WalkCurve(w, s);
            const int perPiece = shape == CurveShape::Steps ? 2 : 1;
            EXPECT_EQ(s.lines(), 5 * perPiece);
            // A line starts at the point of the step before it, so each pair of neighbouring steps
            // is tested for spanning y = 124 to 9098.
            for (std::size_t k = 1; k < s.steps.size(); ++k)
                if (s.steps[k].kind == 'L')
                    EXPECT_FALSE(s.steps[k - 1].p.y() <= 124 && s.steps[k].p.y() >= 9098)
                        << "a line across the gap at step " << k;
        }
    // Samples as far apart as their step are a line, however far that is.
    const CXYBinary sparse = make({{0, 10}, {100, 20}, {200, 30}, {300, 40}});
    RecordingSink s;
    WalkCurve(walkOf(sparse, rows), s);
    EXPECT_EQ(s.lines(), 3);
}

TEST(CurveWalk, AStretchMergedFromACoarserFileIsDrawnWhileARealGapBreaks) {
    // 0.15 m wireline at 100-106 m, 2 m samples merged in at 108-140 m, the
    // wireline again to 145 m, then nothing down to a short run at 900 m.
    CXYBinary xy;
    // The extra 0.001 in the bounds absorbs the rounding that builds up from adding 0.15, so that
    // the sample at 106 is not lost.
    for (double d = 100; d <= 106.001; d += 0.15)
        xy.Append(d, 50);
    for (double d = 108; d <= 140.001; d += 2)
        xy.Append(d, 60);
    for (double d = 140.15; d <= 145.001; d += 0.15)
        xy.Append(d, 70);
    // Taken before the run at 900 is appended, so it is the index of the last sample above the
    // gap.
    const int beforeGap = xy.GetCount() - 1;
    for (double d = 900; d <= 902.001; d += 0.15)
        xy.Append(d, 80);
    const std::vector<CurveScaleRow> rows = {{0, 0, QString(), 0, 150}};
    RecordingSink s;
    WalkCurve(walkOf(xy, rows), s);
    EXPECT_EQ(s.lines(), xy.GetCount() - 2) << "every pair but the one across 145-900 m";
    for (std::size_t k = 1; k < s.steps.size(); ++k)
        if (s.steps[k].kind == 'L')
            EXPECT_FALSE(s.steps[k - 1].p.y() <= 1450 && s.steps[k].p.y() >= 9000) << "a line across the gap";
    // IsGapBefore takes the index of the lower sample of a pair, so the gap shows at beforeGap + 1
    // and the loop starts at 1. The changes of step at 106-108 and 140-140.15 must not count as
    // gaps.
    for (int i = 1; i < xy.GetCount(); ++i)
        EXPECT_EQ(IsGapBefore(xy, i), i == beforeGap + 1) << "pair ending at " << xy.GetX(i);
}

// The window takes in one sample beyond each end, so 25-35 gives the samples at 20 to 40 and the
// lines crossing 25 and 35 have both their ends. A range wider than the curve is held to its first
// and last index.
TEST(CurveWalk, SampleWindowBracketsTheDepthRange) {
    const CXYBinary xy = make({{10, 1}, {20, 2}, {30, 3}, {40, 4}});
    int f = 0, l = 0;
    SampleWindow(xy, 25, 35, &f, &l);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 3);
    SampleWindow(xy, 5, 50, &f, &l);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 3);
}
