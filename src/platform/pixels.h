#pragma once
// Lengths from stored values (track widths, header lengths: any double a
// database row holds) become whole pixels through one clamp, so that a
// damaged or absurd value (1e300, inf, NaN) gives a huge but valid extent
// instead of an out-of-range conversion; other stored doubles used as ints go
// through clampInt.
#include <cmath>

namespace kv {

// The largest extent a widget may have (QWIDGETSIZE_MAX); beyond it nothing is shown anyway.
inline constexpr int kMaxPixels = 16777215;

// `value` truncated toward zero and held within [-kMaxPixels, kMaxPixels]; NaN gives 0.
inline int clampPixels(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= kMaxPixels)
        return kMaxPixels;
    if (value <= -kMaxPixels)
        return -kMaxPixels;
    return static_cast<int>(std::trunc(value));
}

// `value` truncated toward zero and held within the range of int; NaN gives
// `ifNaN`. For stored doubles that code uses as ints (item data, choice
// indexes), where a value beyond the range would be undefined.
inline int clampInt(double value, int ifNaN = 0) {
    if (std::isnan(value))
        return ifNaN;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::trunc(value));
}

// True when a pixel count computed from `value` needs the clamp.
inline bool beyondPixels(double value) { return !(std::fabs(value) < kMaxPixels); }

} // namespace kv
