/*
 * Turns curve values into pixel offsets along a layer's value axis, turns those offsets into a
 * three-colour ramp, and holds the samples to be drawn. ValueToColor goes through ValueToPixel and
 * then RampColor, so a colour follows the value's place on the linear or logarithmic scale. The
 * axis is the width in a vertical log and the height in a horizontal one, where offsets count down
 * from the high end. For the table, SetColumnCount and Allocate must both come before SetValue.
 */
#include "layers/curve_derived/multi_array_math.h"

#include <algorithm>
#include <cmath>

namespace kv::multiarray {

namespace {
bool LessEqualZero(double v) {
    return v <= 1e-9;
}
int Extent(const Mapping& m) {
    return m.vertical ? m.width : m.height;
}
} // namespace

// On a 0 to 100 scale over 200 pixels, 25 gives 50 in a vertical log and 150 in a horizontal one.
// A reversed scale works too, because both differences change sign.
int LinearValueToPixel(const Mapping& m, double v) {
    const int ext = Extent(m);
    if (m.right == m.left)
        return m.vertical ? 0 : ext;
    const double scaled = std::trunc(double(ext) / (m.right - m.left) * (v - m.left));
    const double p = m.vertical ? scaled : double(ext) - scaled;
    return int(std::clamp(p, 0.0, double(std::max(ext, 0))));
}

int LogValueToPixel(const Mapping& m, double v) {
    const int ext = Extent(m);
    const int low = m.vertical ? 0 : ext;
    if (!m.hasCycles || m.cycles < 1)
        return 0;
    if (LessEqualZero(m.right) || LessEqualZero(m.left) || LessEqualZero(v) || m.right == m.left)
        return low;
    const double span = std::log10(m.right) - std::log10(m.left);
    // With ends 1 and 100 over 200 pixels, a value of 10 lies one decade in out of two, at pixel
    // 100.
    const double scaled = std::trunc((std::log10(v) - std::log10(m.left)) * (double(ext) / span));
    const double p = m.vertical ? scaled : double(ext) - scaled;
    return int(std::clamp(p, 0.0, double(std::max(ext, 0))));
}

int ValueToPixel(const Mapping& m, double v) {
    return m.linear ? LinearValueToPixel(m, v) : LogValueToPixel(m, v);
}

double LogPixelToValue(const Mapping& m, int i) {
    const int ext = Extent(m);
    if (ext < 1 || m.left <= 0 || m.right <= 0)
        return -1;
    const double step = (std::log10(m.right) - std::log10(m.left)) / ext;
    double v = m.left;
    if (i > 0)
        v = std::pow(10.0, std::log10(m.left) + (m.vertical ? i : ext - i) * step);
    return std::round(v * 1e5) / 1e5;
}

double LinearPixelToValue(const Mapping& m, int i) {
    const int ext = Extent(m);
    if (ext < 1)
        return -1;
    const int along = m.vertical ? i : ext - i;
    const double v = m.left + (m.right - m.left) * along / ext;
    return std::round(v * 1e5) / 1e5;
}

bool IsPixelValuePositive(const Mapping& m, int pixel) {
    return (m.linear ? LinearPixelToValue(m, pixel) : LogPixelToValue(m, pixel)) > 0;
}

ColorRef RampColor(ColorRef from, ColorRef mid, ColorRef to, double t) {
    ColorRef a = from, b = mid;
    double f = 2 * t / 100;
    if (t > 50) {
        a = mid;
        b = to;
        f = 2 * (t - 50) / 100;
    }
    // Half way from 255 to 128 the step of -63.5 is cut to -63, which gives 192.
    auto ch = [f](int s, int e) { return (s + int(std::trunc((e - s) * f))) & 0xFF; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
               ch(GetBValue(a), GetBValue(b)));
}

ColorRef ValueToColor(const Mapping& m, ColorRef from, ColorRef mid, ColorRef to, double value) {
    const int ext = Extent(m);
    if (ext <= 0)
        return from;
    const int p = ValueToPixel(m, value);
    // The share of the way from the low-value end of the axis.
    const int along = m.vertical ? p : ext - p;
    return RampColor(from, mid, to, double(along) / ext * 100);
}

void CMultiArrayBinary::Reset() {
    m_data.clear();
    m_nRows = 0;
    m_nStride = 0;
}

bool CMultiArrayBinary::Allocate(int columns, int rows) {
    Reset();
    if (columns < 1 || rows < 0)
        return false;
    // Rows are at least as wide as the stored layout's 51 slots.
    const int stride = std::max(columns, 51);
    // An unsigned product that has wrapped no longer divides back to the stride, which is how
    // overflow is caught.
    const size_t cells = size_t(stride) * size_t(rows);
    if (rows > 0 && cells / size_t(rows) != size_t(stride))
        return false;
    try {
        m_data.assign(cells, 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nStride = stride;
    m_nRows = rows;
    return true;
}

const double* CMultiArrayBinary::GetRow(int row, int* columns) const {
    if (row < 0 || row >= m_nRows)
        return nullptr;
    if (columns)
        *columns = m_nColumns;
    // The pointer holds until the next Reset or Allocate.
    return m_data.data() + size_t(row) * size_t(m_nStride);
}

bool CMultiArrayBinary::SetValue(double value, int row, int column) {
    // The column count is set apart from the stride, so a column has to fit both.
    if (row < 0 || row >= m_nRows || m_nColumns <= 0 || column < 0 || column >= m_nColumns ||
        column >= m_nStride)
        return false;
    m_data[size_t(row) * size_t(m_nStride) + size_t(column)] = value;
    return true;
}

} // namespace kv::multiarray
