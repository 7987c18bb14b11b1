#pragma once
// The value scales of a curve: the scale rows by depth, which one is in force,
// the backup zones beyond a row's range, and the mapping of values to pixel
// offsets across the track. Pure functions, shared by the curve layer, the
// layers built on it and the fuzz target.
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::curves {

// What a BACKUP_SCALE_TYPE text means, parsed once per row: drawing asks
// for every sample.
struct BackupRule {
    bool zones = false;    // values beyond the ends lie in backup zones
    bool cutoff = false;   // "scale cutoff"
    bool straight = false; // shifted by one width
    int multiplier = 0;    // "x N" / "* N"; 0 for other types
};
BackupRule ParseBackupRule(const QString& type);

// One KV_DIGITAL_CURVE_SCALE row as the layers read it.
struct CurveScaleRow {
    double top = 0.0;
    double bottom = 0.0;
    QString backup; // BACKUP_SCALE_TYPE as stored
    double left = 0.0;
    double right = 0.0;
    // Set by PrepareScaleRows; a row without it parses `backup` at each use.
    BackupRule rule;
    bool ruleReady = false;
};
// Parses every row's backup type once; call again after changing `backup`.
void PrepareScaleRows(std::vector<CurveScaleRow>& rows);

inline constexpr const char* kScaleCutoff = "scale cutoff";
// Stored whole; rows of older versions hold it cut to "straight shi", which
// reads the same (a type containing "straight").
inline constexpr const char* kStraightShift = "straight shift";
// Status text when a curve has no scale row at the first drawn depth.
inline constexpr const char* kScaleMissingText = "DB: Curve or Detailed Lithology scale is missing.";

// The row in force at a depth: the last row whose top is at or above it
// (a negative depth counts as 0); -1 when none. Rows sorted by top.
int FindScaleRow(const std::vector<CurveScaleRow>& rows, double depth);

bool IsCutoffRow(const CurveScaleRow& row);
// -1 beyond the left end, +1 beyond the right end, 0 inside or without backup zones.
int BackupZone(const CurveScaleRow& row, double value);

struct WrappedScale {
    double left = 0.0;
    double right = 0.0;
    bool wrapped = false; // shifted by a "straight" backup and not the null value
};
// The scale the value is drawn on: shifted by one width ("straight"), or
// multiplied by N ("x N", "* N"), else the row's own.
WrappedScale GetWrappedScale(const CurveScaleRow& row, double value, double nullValue);
// The N of an "x N" / "* N" type (at least 1); 1 for other types.
int BackupMultiplier(const QString& type);
// False only for a "scale cutoff" row and a value outside its range.
bool IsInsideCutoff(const CurveScaleRow& row, double value);

// Offset from the low edge (left in a vertical log; a horizontal log counts
// W minus the offset, values growing upwards). Equal scale ends map to the low
// edge without dividing. With `clamp` the result is limited to 0 .. W.
int LinearValueToPixel(double value, double a, double b, int width, bool vertical, bool clamp);
// Base 10 over the row's range only; values 0 or below map to the low edge.
int LogValueToPixel(double value, double left, double right, int width, bool vertical, double cycles);

// How a layer maps values: the grid type, the cycles and the track's extent.
struct ValueAxis {
    bool linear = true;          // X_GRID_TYPE empty or "Linear"
    bool zonesActive = true;     // X_GRID_TYPE exactly "Linear": backup zones apply
    double cycles = 0.0;         // X_GRID_CYCLE; below 1 the log mapping gives 0
    bool hasCycles = false;
    int width = 0;               // extent across the track
    bool vertical = true;
};
// ValueToX of one value on a row: linear rows use the wrapped scale when
// the value lies in a backup zone (or `forceWrapped`).
int ValueToX(const ValueAxis& axis, const CurveScaleRow& row, double value, bool clamp,
             double nullValue, bool forceWrapped = false);

// Value at a pixel offset (read-out); false when it cannot be computed.
bool PixelToValue(const ValueAxis& axis, const CurveScaleRow& row, int offset, double* value);

// Backup tint of a segment colour, 0x00BBGGRR in and out.
unsigned BackupTint(unsigned color);
// Reversal colours from the curve colour.
unsigned ReversedColor(unsigned color);
unsigned AfterReversalColor(unsigned color);

// Logarithmic grid offset (pixels the decade lines move towards the low edge).
int LogGridOffset(double left, double right, double cycles, int width);

// Labels of a linear scale: n + 1 values from L to R, trailing zeros removed.
QStringList LinearLabelTexts(double left, double right, int divisions);
// Labels of a log scale: cycles + 1 decades from L (upwards when L < R).
QStringList LogLabelTexts(double left, double right, int cycles);

} // namespace kv::curves
