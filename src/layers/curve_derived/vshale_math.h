#pragma once
// Shale-volume computations over sample arrays, free of any database: the
// gamma-ray relations, the density-neutron relation on a common 0.1 grid and
// the depth-by-depth minimum of two shale-volume curves. A result that is no
// finite number is stored as the null value.
#include "common/xy_binary.h"

#include <QString>

namespace kv::vshale {

inline constexpr double kNull = -999.25;
inline constexpr double kGridStep = 0.1;

// The shale volume in percent of one gamma-ray value by a method ("Index",
// "Tertiary", "Older", "Steiber", "Clavier", any case; empty is "Index").
// The null value stays null; equal clean and shale values give IGR 0; an
// unknown method hands the value back unchanged.
double GammaVShale(double gr, double clean, double shale, const QString& method, double nullValue);

// The output curve of the gamma-ray layer: every sample through GammaVShale,
// divided by 100 unless percent (nulls stay).
CXYBinary GammaVShaleCurve(const CXYBinary& gr, double clean, double shale, const QString& method,
                           double nullValue, bool percent);

// The value of a curve at a depth: the sample there, else linear between the
// neighbours; null outside the samples or next to a null.
double InterpolateAt(const CXYBinary& xy, double depth, double nullValue = kNull);

struct PorosityInputs {
    double densityShale = 0.0; // phiD,sh (fraction)
    double neutronShale = 0.3; // phiN,sh (fraction)
    bool densityFractional = true;
    bool neutronFractional = true;
    bool percent = true;
    double densityNull = kNull;
    double neutronNull = kNull;
};
// Vsh = (phiN - phiD) / (phiN,sh - phiD,sh) at each depth of the 0.1 grid
// from the shallower first sample to the shallower last sample; null where
// either curve is null or the shale values are equal.
CXYBinary PorosityVShaleCurve(const CXYBinary& density, const CXYBinary& neutron,
                              const PorosityInputs& in);

// The minimum of the two curves on the 0.1 grid from the shallower first
// depth to the shallower last depth; where one is null the other is taken.
CXYBinary MergeMinimum(const CXYBinary& gamma, const CXYBinary& porosity, double gammaNull = kNull,
                       double porosityNull = kNull);

} // namespace kv::vshale
