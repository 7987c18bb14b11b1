#pragma once
// The walk over a curve's samples that every curve-like layer draws from: it
// follows the scale row in force, breaks or skips nulls, stays inside a
// cutoff scale, cuts segments at the track edges when they wrap onto a backup
// scale, and hands the resulting points to a sink. Points are (value offset
// across the track from its low-value edge, depth pixel); the sink places them
// in the layer. Drawing and the curve-fill outlines use the same walk.
#include "layers/curves/curve_scale.h"

#include <QPoint>

#include <functional>
#include <vector>

class CXYBinary;

namespace kv::curves {

enum class CurveShape { PointToPoint, Steps, Points };

// What a drawn piece lies on.
struct PieceStyle {
    int zone = 0;        // backup zone of the piece (-1, 0, +1)
    bool tinted = false; // inside a backup zone in a drawing pattern: tint towards the edge
    int row = -1;        // scale row
    bool operator==(const PieceStyle& o) const {
        return zone == o.zone && tinted == o.tinted && row == o.row;
    }
};

class CurveSink {
public:
    virtual ~CurveSink() = default;
    virtual void MoveTo(QPoint p) = 0;
    virtual void LineTo(QPoint p, const PieceStyle& style) = 0;
    // The row changes at `md` (its TOP_DEPTH): labels and the scale-change line.
    virtual void ScaleChange(double md, int row) { (void)md; (void)row; }
    // The line enters a backup zone after the sample at `md`.
    virtual void BackupEntry(double md, int row, const WrappedScale& scale) {
        (void)md; (void)row; (void)scale;
    }
    // A sample reached by the walk (markers, offscale numbers, survey labels).
    virtual void Sample(int index, QPoint p, double value, int row, bool drawn) {
        (void)index; (void)p; (void)value; (void)row; (void)drawn;
    }
    // No scale row at the first sample: the walk stops.
    virtual void ScaleMissing() {}
    // The walk is over (a decimating sink flushes).
    virtual void Finish() {}
};

struct CurveWalk {
    const CXYBinary* samples = nullptr;
    int first = -1, last = -1; // index range (inclusive) of the window
    double nullValue = -999.25;
    bool skipNulls = false; // the "2" variants
    CurveShape shape = CurveShape::PointToPoint;
    const std::vector<CurveScaleRow>* rows = nullptr;
    ValueAxis axis;
    bool tintEnabled = true;    // "DISABLE FILL" is not "y"
    bool backupLabels = false;  // BACKUP_SCALE is neither "N" nor empty
    // The depth pixel of a measured depth (through the document's conversions).
    std::function<int(double md)> depthPixel;
    // Whether a measured depth can be shown; empty: always.
    std::function<bool(double md)> displayable;
    // A break the caller knows of between samples i - 1 and i, kept as a gap;
    // empty: none.
    std::function<bool(int i)> breakBefore;
};

// Runs the walk; the start row missing ends it with ScaleMissing.
void WalkCurve(const CurveWalk& walk, CurveSink& sink);

// A sink in front of another that collapses, per depth pixel, each run of
// pieces on one scale row and zone to its first, lowest, highest and last
// point; solid lines come out the same to the pixel. Samples pass through.
class DecimatingSink : public CurveSink {
public:
    explicit DecimatingSink(CurveSink& inner) : inner_(inner) {}
    void MoveTo(QPoint p) override;
    void LineTo(QPoint p, const PieceStyle& style) override;
    void ScaleChange(double md, int row) override { flush(); inner_.ScaleChange(md, row); }
    void BackupEntry(double md, int row, const WrappedScale& s) override {
        flush();
        inner_.BackupEntry(md, row, s);
    }
    void Sample(int index, QPoint p, double value, int row, bool drawn) override {
        inner_.Sample(index, p, value, row, drawn);
    }
    void ScaleMissing() override { inner_.ScaleMissing(); }
    void Finish() override {
        flush();
        inner_.Finish();
    }

private:
    void flush();
    CurveSink& inner_;
    QPoint pen_;
    bool hasPen_ = false;
    // The run on the pen's depth pixel.
    bool run_ = false;
    PieceStyle style_;
    QPoint min_, max_, last_;
    int minAt_ = 0, maxAt_ = 0, count_ = 0;
};

// Whether samples i - 1 and i lie apart with no data between them: more than
// ten times the step of the neighbouring pair on each side (the first and
// last pair are joined). The line breaks there as at a null, and every fill
// of the curve stops there too.
bool IsGapBefore(const CXYBinary& samples, int i);

// The sample window of a depth range: the last sample at or above the top
// ("<=", else ">=") and the first at or below the base (">=", else "<=").
void SampleWindow(const CXYBinary& samples, double top, double base, int* first, int* last);

} // namespace kv::curves
