#include "common/min_curvature.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace {
// The program's stored results were always computed with this value of pi;
// keep it so recomputed stations match the stored ones.
constexpr double kPi = 3.1415926535;
double Radians(double degrees) { return degrees * kPi / 180.0; }
} // namespace

int ComputeMinimumCurvatureStep(double* dogLegSeverity, double* east, double* north,
                                double* verticalSection, double* tvd,
                                double planeAzimuth, double dlsc,
                                double md, double inclination, double azimuth,
                                double prevEast, double prevNorth, double prevVerticalSection,
                                double prevTvd,
                                double prevMd, double prevInclination, double prevAzimuth) {
    const double i1 = Radians(inclination), i0 = Radians(prevInclination);
    const double a1 = Radians(azimuth), a0 = Radians(prevAzimuth);
    const double plane = Radians(planeAzimuth);
    const double deltaMd = std::fabs(prevMd - md);
    const double deltaI = std::fabs(i0 - i1);
    const double deltaA = std::fabs(a0 - a1);

    // Rounding can push the cosine a hair past 1 on nearly straight courses,
    // where acos would give NaN; the dog-leg is then simply 0.
    const double cosBeta =
        std::clamp(std::cos(deltaI) - std::sin(i1) * std::sin(i0) * (1.0 - std::cos(deltaA)), -1.0, 1.0);
    const double beta = std::acos(cosBeta);
    const double betaDegrees = beta * 180.0 / kPi;

    const double dls = DoubleEqual(deltaMd, 0) ? 0.0 : betaDegrees / deltaMd * dlsc;
    // RF = (2 / beta) tan(beta / 2); it tends to 1 as the course straightens.
    const double rf = DoubleEqual(beta, 0) ? 1.0 : std::tan(beta / 2.0) * 2.0 / beta;
    const double half = deltaMd / 2.0;

    const double dN = half * (std::sin(i1) * std::cos(a1) + std::sin(i0) * std::cos(a0)) * rf;
    const double dE = half * (std::sin(i1) * std::sin(a1) + std::sin(i0) * std::sin(a0)) * rf;

    *dogLegSeverity = dls;
    *tvd = prevTvd + half * (std::cos(i0) + std::cos(i1)) * rf;
    *north = prevNorth + dN;
    *east = prevEast + dE;
    *verticalSection = prevVerticalSection + dN * std::cos(plane) + dE * std::sin(plane);
    return 1;
}
