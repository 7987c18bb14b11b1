#pragma once
// One step of the minimum-curvature survey method: a station's dog-leg
// severity, offsets, vertical section and true vertical depth from the
// previous station. Angles in degrees, depths in the well's units.

// Writes the five results through the pointers (dog-leg severity in degrees per
// `dlsc` course length, east, north, vertical section along `planeAzimuth`, TVD)
// and returns 1. Every result is finite for finite inputs: vertical holes,
// repeated depths and horizontal (90 degree) stations included.
int ComputeMinimumCurvatureStep(double* dogLegSeverity, double* east, double* north,
                                double* verticalSection, double* tvd,
                                double planeAzimuth, double dlsc,
                                double md, double inclination, double azimuth,
                                double prevEast, double prevNorth, double prevVerticalSection,
                                double prevTvd,
                                double prevMd, double prevInclination, double prevAzimuth);

// The circular arc minimum curvature lays between two stations, prepared once
// so that any depth between them is placed on it with a few sines: the point
// at a fraction of the course lies at the same fraction of the dog-leg, and its
// direction turns from the first station's toward the second's.
struct MinCurvatureArc {
    double md = 0.0;     // the upper station's MD
    double length = 0.0; // course length to the lower station
    double beta = 0.0;   // dog-leg in radians; 0 on a straight course
    double t[3] = {0.0, 0.0, 1.0}; // unit direction at the upper station (north, east, down)
    double n[3] = {0.0, 0.0, 0.0}; // unit direction the course turns toward
    double azimuth = 0.0; // degrees; kept for vertical points, which have none of their own
};

// A point on an arc: offsets from the upper station and its direction.
struct MinCurvaturePoint {
    double north = 0.0, east = 0.0, down = 0.0;
    double inclination = 0.0, azimuth = 0.0; // degrees
};

MinCurvatureArc MakeMinCurvatureArc(double md, double inclination, double azimuth,
                                    double nextMd, double nextInclination, double nextAzimuth);
// The point `md` on the arc (MDs outside the course continue the circle).
MinCurvaturePoint PointOnMinCurvatureArc(const MinCurvatureArc& arc, double md);
// The vertical offset from the upper station at `md`: the `down` of the point, cheaper.
double DownOnMinCurvatureArc(const MinCurvatureArc& arc, double md);
// The MD on the arc whose vertical offset plus `extraPerMd` times the distance
// from the upper station reaches `down`, searched within the course; the
// course's end that comes nearest when none does.
double MdOnMinCurvatureArc(const MinCurvatureArc& arc, double down, double extraPerMd);
