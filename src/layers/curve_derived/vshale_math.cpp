/*
 * Turns gamma-ray or porosity samples into shale-volume curves and merges two such curves. The
 * gamma-ray path works sample by sample and keeps the input's depths and null value. The porosity
 * and minimum paths read both inputs through InterpolateAt at the depths ForGrid counts out, and
 * mark gaps with kNull. InterpolateAt turns each curve's own null into kNull, so the steps after
 * it test for one value only.
 */
#include "layers/curve_derived/vshale_math.h"

#include <algorithm>
#include <cmath>

namespace kv::vshale {

namespace {

// kNull counts as null even for a curve that declares another value, so a sample of exactly
// -999.25 is a gap in the interpolation.
bool IsNull(double v, double nullValue) {
    return v == nullValue || v == kNull;
}

double Finite(double v, double nullValue) {
    return std::isfinite(v) ? v : nullValue;
}

// The grid's depths are counted, not summed, so that a long curve does not drift.
template <typename F> void ForGrid(double start, double end, F&& f) {
    if (end < start)
        return;
    // The 1e-6 makes up for rounding. From 100.0 to 100.3 the quotient comes out just under 3, and
    // floor alone would lose the last depth; with it steps is 3 and f runs four times.
    const long long steps = static_cast<long long>(std::floor((end - start) / kGridStep + 1e-6));
    for (long long i = 0; i <= steps; ++i)
        f(start + double(i) * kGridStep);
}

} // namespace

// The index igr is 0 at clean and 1 at shale and is not clamped, so "index" can give less than 0
// or more than 100. With clean 20, shale 120 and gr 70, igr is 0.5: "index" gives 50, "older" 33
// and "steiber" 25.
double GammaVShale(double gr, double clean, double shale, const QString& method, double nullValue) {
    if (gr == nullValue)
        return gr;
    // Equal ends leave no range to scale: the low end.
    const double igr = shale == clean ? 0.0 : (gr - clean) / (shale - clean);
    const QString m = method.isEmpty() ? QStringLiteral("index") : method.toLower();
    double v;
    if (m == QLatin1String("index"))
        v = 100.0 * igr;
    else if (m == QLatin1String("tertiary"))
        v = 100.0 * 0.083 * (std::pow(2.0, 3.7 * igr) - 1.0);
    else if (m == QLatin1String("older"))
        v = 100.0 * 0.33 * (std::pow(2.0, 2.0 * igr) - 1.0);
    else if (m == QLatin1String("steiber"))
        v = 100.0 * igr / (3.0 - 2.0 * igr);
    else if (m == QLatin1String("clavier"))
        v = 100.0 * (1.7 - std::sqrt(3.38 - (igr + 0.7) * (igr + 0.7)));
    else
        return gr;
    // "clavier" takes the root of a negative number once igr passes about 1.14, and "steiber"
    // divides by zero at 1.5; both become null here.
    return Finite(v, nullValue);
}

CXYBinary GammaVShaleCurve(const CXYBinary& gr, double clean, double shale, const QString& method,
                           double nullValue, bool percent) {
    CXYBinary out;
    const int n = gr.GetCount();
    for (int i = 0; i < n; ++i) {
        double v = GammaVShale(gr.GetY(i), clean, shale, method, nullValue);
        // A null must skip the division: -999.25 would turn into -9.9925 and pass for data.
        if (!percent && v != nullValue)
            v /= 100.0;
        out.Append(gr.GetX(i), v);
    }
    return out;
}

double InterpolateAt(const CXYBinary& xy, double depth, double nullValue) {
    if (xy.GetCount() <= 0)
        return kNull;
    // The exact match comes first because the first and last samples have a neighbour on one side
    // only and would fail the test below.
    const int at = xy.FindX(depth, "=");
    if (at >= 0)
        return IsNull(xy.GetY(at), nullValue) ? kNull : xy.GetY(at);
    const int lo = xy.FindX(depth, "<");
    const int hi = xy.FindX(depth, ">");
    if (lo < 0 || hi < 0)
        return kNull;
    const double y0 = xy.GetY(lo), y1 = xy.GetY(hi);
    if (IsNull(y0, nullValue) || IsNull(y1, nullValue))
        return kNull;
    const double x0 = xy.GetX(lo), x1 = xy.GetX(hi);
    if (x1 == x0)
        return y0;
    return y0 + (y1 - y0) * (depth - x0) / (x1 - x0);
}

CXYBinary PorosityVShaleCurve(const CXYBinary& density, const CXYBinary& neutron,
                              const PorosityInputs& in) {
    CXYBinary out;
    if (density.GetCount() <= 0 || neutron.GetCount() <= 0)
        return out;
    const double start = std::min(density.GetX(0), neutron.GetX(0));
    const double end =
        std::min(density.GetX(density.GetCount() - 1), neutron.GetX(neutron.GetCount() - 1));
    // With shale values 0.0 and 0.3, a phiD of 0.10 and a phiN of 0.25 give 0.15 / 0.3 = 0.5, or
    // 50 in percent.
    const double range = in.neutronShale - in.densityShale;
    ForGrid(start, end, [&](double d) {
        const double pd = InterpolateAt(density, d, in.densityNull);
        const double pn = InterpolateAt(neutron, d, in.neutronNull);
        double v = kNull;
        if (pd != kNull && pn != kNull && range != 0.0) {
            const double phiD = in.densityFractional ? pd : pd / 100.0;
            const double phiN = in.neutronFractional ? pn : pn / 100.0;
            v = (phiN - phiD) / range;
            if (in.percent)
                v *= 100.0;
            v = Finite(v, kNull);
        }
        out.Append(d, v);
    });
    return out;
}

CXYBinary MergeMinimum(const CXYBinary& gamma, const CXYBinary& porosity, double gammaNull,
                       double porosityNull) {
    CXYBinary out;
    if (gamma.GetCount() <= 0 || porosity.GetCount() <= 0)
        return out;
    const double start = std::min(gamma.GetX(0), porosity.GetX(0));
    const double end =
        std::min(gamma.GetX(gamma.GetCount() - 1), porosity.GetX(porosity.GetCount() - 1));
    ForGrid(start, end, [&](double d) {
        const double g = InterpolateAt(gamma, d, gammaNull);
        const double p = InterpolateAt(porosity, d, porosityNull);
        double v;
        // Covers two nulls as well: v then takes p, which is kNull itself.
        if (g == kNull)
            v = p;
        else if (p == kNull)
            v = g;
        else
            v = g < p ? g : p;
        out.Append(d, v);
    });
    return out;
}

} // namespace kv::vshale
