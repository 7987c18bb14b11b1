#pragma once
// The multi-array image's value mapping and colour ramp, and its depth-by-curve
// sample table. Pure pieces, tested without a log.
#include "platform/draw_types.h"

#include <QString>

#include <vector>

namespace kv::multiarray {

struct Mapping {
    bool linear = true;     // X_GRID_TYPE "Linear"
    bool hasCycles = false; // X_GRID_CYCLE set
    double cycles = 0.0;
    bool vertical = true;
    int width = 0;  // layer right - left
    int height = 0; // layer bottom - top
    double left = -1.0, right = -1.0;
};

// Pixel offset of a value: across from the left in a vertical log, from the
// top in a horizontal one (the high values upwards). Equal scale ends and
// values the logarithmic mapping cannot take go to the low end.
int ValueToPixel(const Mapping& m, double value);
int LinearValueToPixel(const Mapping& m, double value);
int LogValueToPixel(const Mapping& m, double value);
// Value at a pixel of the logarithmic colour bar; -1 when it has no extent.
double LogPixelToValue(const Mapping& m, int pixel);
// The linear inverse (nothing draws with it); -1 for an empty extent.
double LinearPixelToValue(const Mapping& m, int pixel);
bool IsPixelValuePositive(const Mapping& m, int pixel);

// The ramp colour at t percent (0 from, 50 mid, 100 to); channels step
// toward the end truncated.
ColorRef RampColor(ColorRef from, ColorRef mid, ColorRef to, double percent);
// The colour of a value: its place along the value axis as a percentage.
ColorRef ValueToColor(const Mapping& m, ColorRef from, ColorRef mid, ColorRef to, double value);

// The sample table: one row per depth holding the depth and one value per
// curve; rows are as wide as the group.
class CMultiArrayBinary {
public:
    void Reset();
    // Rows of `columns` slots (depth + curves); false when it cannot be held.
    bool Allocate(int columns, int rows);
    void SetColumnCount(int columns) { m_nColumns = columns; }
    int GetColumnCount() const { return m_nColumns; }
    int GetRowCount() const { return m_nRows; }
    const double* GetRow(int row, int* columns) const;
    bool SetValue(double value, int row, int column);
    QString m_strCurveIds; // each id followed by "-"

private:
    std::vector<double> m_data;
    int m_nRows = 0, m_nColumns = 0, m_nStride = 0;
};

} // namespace kv::multiarray
