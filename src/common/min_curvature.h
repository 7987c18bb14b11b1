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
