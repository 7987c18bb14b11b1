#pragma once
// Curve values on a regular depth grid, for the exports: one rule for every
// file kind. A value between two samples is linear in depth; a sample holding
// the curve's null value makes every depth it brackets null; outside the
// samples the value is null.
#include <QString>

#include <vector>

class CXYBinary;
class CNumberText;

namespace kv {

constexpr double kExportNull = -999.25;

// The curve's null value: its NULL_VALUE column, -999.25 when that is empty
// (as the curve layers read it).
double CurveNullValue(const CNumberText& nullValue);

// Linear between (x1, y1) and (x2, y2) at depth d; y1 when the samples share a depth.
double InterpolateSample(double x1, double y1, double x2, double y2, double d);

// The value at depth d, or `exportNull` (see above).
double CurveValueAt(const CXYBinary& samples, double d, double curveNull, double exportNull = kExportNull);

// Depth k of a grid: top + k x step, rounded to 1e-9 so that the written text
// is the one the user means (0.1 x 3 is 0.3).
double GridDepth(double top, double step, long long k);
// How many grid depths lie in top..base (0 when base < top or step <= 0); a
// base short of a whole step by rounding alone (a millionth of a step) counts.
long long GridCount(double top, double base, double step);
// How far a depth may lie from a grid depth and still be that depth: a
// millionth of the step, well above what converting and rounding depths
// leaves and well below any spacing of samples.
double GridTolerance(double step);
// The samples in the interval top..base that no depth of the grid top,
// top + step, ... (`count` of them) gives as stored: between two of its
// depths, or below its last depth where the steps fall short of base.
// Samples outside the interval are the user's choice and not counted.
long long SamplesOffGrid(const CXYBinary& samples, double top, double base, double step, long long count);

// The values of one curve at depths that only go down, one at a time: a
// grid walked row by row needs no array of its values.
class CurveGridCursor {
public:
    // `step`: the grid's (0: none), which sets how near a sample must be to a
    // depth to be that depth's value (GridTolerance).
    CurveGridCursor(const CXYBinary& samples, double curveNull, double exportNull = kExportNull, double step = 0);
    // The value at d, no shallower than the depth asked before.
    double ValueAt(double d);

private:
    const CXYBinary* m_samples;
    double m_curveNull, m_exportNull;
    double m_tolerance;
    int m_lo = -1; // last sample with x <= d (within the tolerance)
};

// The values at every grid depth, in one walk over the samples.
std::vector<double> SampleCurveOnGrid(const CXYBinary& samples, double top, double step, long long count,
                                      double curveNull, double exportNull = kExportNull);

} // namespace kv
