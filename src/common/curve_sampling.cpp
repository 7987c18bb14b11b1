/*
 * Reads curve values at arbitrary depths and along regular grids. CurveValueAt searches for the
 * bracketing samples on each call, while CurveGridCursor walks forward through them; both leave
 * the null handling and interpolation to Blend. The grid functions share GridDepth and
 * GridTolerance, so counting, sampling and the off-grid check agree on where a grid depth lies.
 */
#include "common/curve_sampling.h"

#include "common/number_text.h"
#include "common/xy_binary.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
constexpr double kTolerance = 5e-11;
} // namespace

double CurveNullValue(const CNumberText& nullValue) {
    return nullValue.m_strText.trimmed().isEmpty() ? kExportNull : nullValue.GetValue(kExportNull);
}

double InterpolateSample(double x1, double y1, double x2, double y2, double d) {
    const double s = x2 - x1;
    if (std::fabs(s) < kTolerance)
        return y1;
    return y1 + (y2 - y1) * (d - x1) / s;
}

namespace {
// An index below 0 means no sample on that side. Equal indices mean an exact hit, so a null
// neighbour does not matter.
double Blend(const CXYBinary& s, int i, int j, double d, double curveNull, double exportNull) {
    if (i < 0 || j < 0)
        return exportNull;
    const double y1 = s.GetY(i);
    const double y2 = s.GetY(j);
    if (y1 == curveNull || (i != j && y2 == curveNull))
        return exportNull;
    const double v = i == j ? y1 : InterpolateSample(s.GetX(i), y1, s.GetX(j), y2, d);
    // Interpolation can land on the null value: with null 0, halfway between -1 and 1 gives 0,
    // which is exported as null.
    return v == curveNull ? exportNull : v;
}
} // namespace

double CurveValueAt(const CXYBinary& samples, double d, double curveNull, double exportNull) {
    return Blend(samples, samples.FindX(d, "<="), samples.FindX(d, ">="), d, curveNull, exportNull);
}

double GridDepth(double top, double step, long long k) {
    const double d = top + double(k) * step;
    return std::round(d * 1e9) / 1e9;
}

double GridTolerance(double step) {
    // The fixed floor takes over for steps below 5e-5.
    return std::max(kTolerance, std::fabs(step) * 1e-6);
}

long long GridCount(double top, double base, double step) {
    if (!(step > 0) || !(base >= top - GridTolerance(step)) || !std::isfinite(top) || !std::isfinite(base))
        return 0;
    // 0.3 / 0.1 comes out just under 3 in doubles; the added 1e-6 lifts it, so 0 to 0.3 gives 4
    // depths, not 3.
    const double n = std::floor(std::max(0.0, (base - top) / step + 1e-6));
    if (n > 1e9)
        return 0;
    return (long long)n + 1;
}

long long SamplesOffGrid(const CXYBinary& samples, double top, double base, double step, long long count) {
    const int n = samples.GetCount();
    const double tolerance = GridTolerance(step);
    long long off = 0;
    for (int i = 0; i < n; ++i) {
        const double x = samples.GetX(i);
        if (x < top - tolerance || x > base + tolerance)
            continue;
        if (count <= 0 || !(step > 0)) {
            ++off;
            continue;
        }
        // For top 0, step 3 and count 4, a sample at 10 rounds to k = 3, depth 9, and counts as
        // off the grid.
        const double k = std::round((x - top) / step);
        if (!(k >= 0 && k < double(count) && std::fabs(GridDepth(top, step, (long long)k) - x) <= tolerance))
            ++off;
    }
    return off;
}

// Keeps only a pointer, so the samples must outlive the cursor.
CurveGridCursor::CurveGridCursor(const CXYBinary& samples, double curveNull, double exportNull, double step)
    : m_samples(&samples), m_curveNull(curveNull), m_exportNull(exportNull),
      m_tolerance(step > 0 ? GridTolerance(step) : kTolerance) {}

double CurveGridCursor::ValueAt(double d) {
    const CXYBinary& samples = *m_samples;
    const int n = samples.GetCount();
    // m_lo never moves back, hence the rule that depths must not decrease.
    while (m_lo + 1 < n && samples.GetX(m_lo + 1) <= d + m_tolerance)
        ++m_lo;
    const int i = m_lo;
    int j;
    if (i >= 0 && std::fabs(samples.GetX(i) - d) <= m_tolerance)
        j = i;
    else
        j = m_lo + 1 < n ? m_lo + 1 : -1;
    return Blend(samples, i, j, d, m_curveNull, m_exportNull);
}

std::vector<double> SampleCurveOnGrid(const CXYBinary& samples, double top, double step, long long count,
                                      double curveNull, double exportNull) {
    std::vector<double> out;
    if (count <= 0)
        return out;
    out.reserve(std::size_t(count));
    CurveGridCursor cursor(samples, curveNull, exportNull, step);
    for (long long k = 0; k < count; ++k)
        out.push_back(cursor.ValueAt(GridDepth(top, step, k)));
    return out;
}

} // namespace kv
