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

namespace {
constexpr double kStraight = 1e-12; // below this dog-leg (radians) a course is straight

double Degrees(double radians) { return radians * 180.0 / kPi; }

// sin(theta) / theta and (1 - cos(theta)) / theta: the offsets along and
// across the course per MD. Their series for the dog-legs of real courses
// (exact to rounding below half a radian), the library's functions beyond.
void ArcFactors(double theta, double& along, double& across) {
    if (std::fabs(theta) < 0.5) {
        const double q = theta * theta;
        along = 1.0 + q * (-1.0 / 6 + q * (1.0 / 120 + q * (-1.0 / 5040 + q * (1.0 / 362880 + q * (-1.0 / 39916800)))));
        across = theta * (1.0 / 2 + q * (-1.0 / 24 + q * (1.0 / 720 + q * (-1.0 / 40320 + q * (1.0 / 3628800 +
                                                                                         q * (-1.0 / 479001600))))));
        return;
    }
    along = std::sin(theta) / theta;
    across = (1.0 - std::cos(theta)) / theta;
}

void Direction(double inclination, double azimuth, double out[3]) {
    const double i = Radians(inclination), a = Radians(azimuth);
    out[0] = std::sin(i) * std::cos(a);
    out[1] = std::sin(i) * std::sin(a);
    out[2] = std::cos(i);
}
} // namespace

MinCurvatureArc MakeMinCurvatureArc(double md, double inclination, double azimuth,
                                    double nextMd, double nextInclination, double nextAzimuth) {
    MinCurvatureArc arc;
    arc.md = md;
    arc.length = nextMd - md;
    arc.azimuth = azimuth;
    double next[3];
    Direction(inclination, azimuth, arc.t);
    Direction(nextInclination, nextAzimuth, next);
    const double cosBeta = std::clamp(arc.t[0] * next[0] + arc.t[1] * next[1] + arc.t[2] * next[2], -1.0, 1.0);
    const double beta = std::acos(cosBeta);
    const double sinBeta = std::sin(beta);
    // A straight course, or one that turns right back (no plane to turn in):
    // both run straight.
    if (beta < kStraight || sinBeta < kStraight)
        return arc;
    arc.beta = beta;
    for (int k = 0; k < 3; ++k)
        arc.n[k] = (next[k] - cosBeta * arc.t[k]) / sinBeta;
    return arc;
}

MinCurvaturePoint PointOnMinCurvatureArc(const MinCurvatureArc& arc, double md) {
    MinCurvaturePoint p;
    const double s = md - arc.md;
    double dir[3] = {arc.t[0], arc.t[1], arc.t[2]};
    if (arc.beta == 0.0 || arc.length == 0.0) {
        p.north = s * arc.t[0];
        p.east = s * arc.t[1];
        p.down = s * arc.t[2];
    } else {
        const double theta = arc.beta * s / arc.length;
        double along = 0.0, across = 0.0;
        ArcFactors(theta, along, across);
        const double sn = theta * along, c = 1.0 - theta * across;
        p.north = s * (along * arc.t[0] + across * arc.n[0]);
        p.east = s * (along * arc.t[1] + across * arc.n[1]);
        p.down = s * (along * arc.t[2] + across * arc.n[2]);
        for (int k = 0; k < 3; ++k)
            dir[k] = c * arc.t[k] + sn * arc.n[k];
    }
    p.inclination = Degrees(std::acos(std::clamp(dir[2], -1.0, 1.0)));
    const double horizontal = std::hypot(dir[0], dir[1]);
    if (horizontal < kStraight) {
        p.azimuth = arc.azimuth;
    } else {
        p.azimuth = Degrees(std::atan2(dir[1], dir[0]));
        if (p.azimuth < 0.0)
            p.azimuth += 360.0;
    }
    return p;
}

double DownOnMinCurvatureArc(const MinCurvatureArc& arc, double md) {
    const double s = md - arc.md;
    if (arc.beta == 0.0 || arc.length == 0.0)
        return s * arc.t[2];
    double along = 0.0, across = 0.0;
    ArcFactors(arc.beta * s / arc.length, along, across);
    return s * (along * arc.t[2] + across * arc.n[2]);
}

double MdOnMinCurvatureArc(const MinCurvatureArc& arc, double down, double extraPerMd) {
    const double length = arc.length;
    if (!(length > 0.0))
        return arc.md;
    const double t = arc.t[2], n = arc.n[2];
    if (arc.beta == 0.0) {
        // Straight: one step.
        const double slope = t + extraPerMd;
        const double s = slope != 0.0 ? std::clamp(down / slope, 0.0, length) : 0.0;
        return arc.md + s;
    }
    const double perMd = arc.beta / length;
    double lo = 0.0, hi = length;
    double gLo = -down;
    const double gHi = DownOnMinCurvatureArc(arc, arc.md + length) + extraPerMd * length - down;
    if (gLo == 0.0)
        return arc.md;
    if (gHi == 0.0 || (gLo > 0.0) == (gHi > 0.0))
        return arc.md + (std::fabs(gLo) <= std::fabs(gHi) ? lo : hi);
    // Newton from the straight-line guess, kept inside the bracket (bisecting
    // where a step would leave it); two or three steps on a real course.
    double s = lo - gLo * (hi - lo) / (gHi - gLo);
    const double tolerance = 1e-10 * std::max(1.0, std::fabs(down));
    for (int k = 0; k < 60; ++k) {
        const double theta = perMd * s;
        double along = 0.0, across = 0.0;
        ArcFactors(theta, along, across);
        const double g = s * (along * t + across * n) + extraPerMd * s - down;
        const double sn = theta * along, c = 1.0 - theta * across;
        if (std::fabs(g) < tolerance)
            break;
        if ((g > 0.0) == (gLo > 0.0)) {
            lo = s;
            gLo = g;
        } else {
            hi = s;
        }
        const double d = c * t + sn * n + extraPerMd;
        double next = d != 0.0 ? s - g / d : lo;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (hi - lo < 1e-12 * length)
            break;
        s = next;
    }
    return arc.md + s;
}
