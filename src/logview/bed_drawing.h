#pragma once
// Shared pieces of the bed drawing of profile and lithology layers that need
// no layer: contact and surface names, line extents, hatch patterns and the
// contact row the contact drawing takes.
#include "platform/dc.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kv::logview {

// A contact at the top of a bed: its type name and its two depths (measured).
struct BedContact {
    QString type;
    double top = 0.0;
    double base = 0.0;
};

// The short label of a sequence-stratigraphic surface ("Sequence Boundary" ->
// "SB"); false and the label untouched when the name is none of them.
bool SurfaceAbbreviation(const QString& name, QString* label);
// False for the contact kinds drawn as marks of their own ("Sharp", "Firm
// Ground" ...), true for every other name (a library symbol).
bool IsOtherContactType(const QString& name);
// Labels drawn with a line under them.
bool IsUnderlinedSurfaceLabel(const QString& label);

// dy and dx of a line, each at least 1.
bool GetLineExtents(int x1, int y1, int x2, int y2, int* dy, int* dx);

// The 8 rows of the hatch pattern of a fill-type index (a 0 bit is drawn in
// the hatch colour).
const std::uint8_t* HatchPatternRows(int fillType);
// The side of a hatch cell in device pixels (8 at 96 dpi).
int HatchCellSize(int dpiX);

// Band spacing of interbeds by bedding type at the device's resolution factor.
int InterbedCellSize(const QString& beddingType, int dpiFactor);

// Snaps a grain-size scale end to its power of two (0.00391 -> 1/256 ...).
double SnapGrainScaleValue(double value);

} // namespace kv::logview

namespace kv::logview {

// The points of a wavy line from (x1, y1) to (x2, y2): a point every
// `spacing` pixels (at least one), moved across the line by a sine of the
// step vector (sx, sy) whose angle grows by angleStep degrees per point.
std::vector<QPoint> WavePoints(int x1, int y1, int x2, int y2, double sx, double sy,
                               double spacing, int angleStep);

} // namespace kv::logview
