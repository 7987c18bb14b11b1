/*
 * Converts between data values and pixels across a layer for linear, natural and base 10 scales,
 * and takes depth offsets off a window. The dispatchers choose the conversion by scale type and
 * give 0 when there is none. On a vertical log pixels grow with the scale from the left edge; on a
 * horizontal log they are counted from the top, so the minimum lies at the bottom. Values are held
 * within the layer, but the way back from pixels extrapolates beyond its far end.
 */
#include "logview/layer_mapping.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace kv::logview {

ScaleType ScaleTypeFromText(const QString& gridType) {
    if (gridType.isEmpty())
        return ScaleType::None;
    if (gridType == QLatin1String("Linear"))
        return ScaleType::Linear;
    if (gridType == QLatin1String("ln"))
        return ScaleType::Ln;
    return ScaleType::Log10;
}

static int limit(int p, int size) {
    // std::clamp needs its low bound not above the high one, hence the guard against a negative
    // size.
    return std::clamp(p, 0, std::max(size, 0));
}

int LinearValueToPixel(double value, double minimum, double maximum, int size, bool vertical) {
    if (maximum == minimum)
        return 0;
    const double ratio = double(size) / (maximum - minimum);
    // For 25 on a scale of 0 to 100 over 200 pixels, t is 50, giving 50 on a vertical log and 150
    // on a horizontal one. A reversed scale works too, as both factors turn negative.
    const double t = std::trunc(ratio * (value - minimum));
    const double p = vertical ? t : double(size) - t;
    // Bounded before the cast, since converting a double outside the range of int is undefined.
    return limit(int(std::clamp(p, -1e9, 1e9)), size);
}

static int logToPixel(double r, int size, bool vertical) {
    double p = vertical ? r : double(size) - r;
    if (p < 1)
        p = 0;
    return int(std::min<double>(p, size));
}

int LnValueToPixel(double value, double minimum, double maximum, int size, bool vertical) {
    // A logarithm needs positive numbers; other input lands on pixel 0 in both orientations.
    if (DoubleLessEqual(maximum, 0) || DoubleLessEqual(minimum, 0) || DoubleLessEqual(value, 0))
        return 0;
    const double span = std::log(maximum) - std::log(minimum);
    if (span == 0)
        return 0;
    const double ratio = double(size) / span;
    // Rounded through a 0-decimal number text: halves away from zero.
    const double r = std::round(ratio * (std::log(value) - std::log(minimum)));
    return logToPixel(r, size, vertical);
}

int Log10ValueToPixel(double value, double minimum, double maximum, int size, bool vertical) {
    if (DoubleLessEqual(maximum, 0) || DoubleLessEqual(minimum, 0) || DoubleLessEqual(value, 0))
        return 0;
    const double span = std::log10(maximum) - std::log10(minimum);
    if (span == 0)
        return 0;
    // For 20 on a scale of 1 to 1000 over 300 pixels this is 130.1, rounded up to 131.
    const double r = std::ceil((std::log10(value) - std::log10(minimum)) * size / span);
    return logToPixel(r, size, vertical);
}

int ValueToPixel(ScaleType type, double value, double minimum, double maximum, int size,
                 bool vertical) {
    switch (type) {
    case ScaleType::Linear:
        return LinearValueToPixel(value, minimum, maximum, size, vertical);
    case ScaleType::Ln:
        return LnValueToPixel(value, minimum, maximum, size, vertical);
    case ScaleType::Log10:
        return Log10ValueToPixel(value, minimum, maximum, size, vertical);
    case ScaleType::None:
        break;
    }
    return 0;
}

double PixelToValue(int pixel, int size, double minimum, double maximum, bool vertical) {
    if (size < 1)
        return 0;
    const double t = vertical ? pixel : size - pixel;
    return minimum + (maximum - minimum) / size * t;
}

double LnPixelToValue(int pixel, int size, double minimum, double maximum, bool vertical) {
    if (DoubleLessEqual(minimum, 0) || DoubleLessEqual(maximum, 0) || size < 1)
        return 0;
    // Pixels at or before the edge give that edge's scale end exactly, without extrapolating.
    if (pixel <= 0)
        return vertical ? minimum : maximum;
    const double t = vertical ? pixel : size - pixel;
    return std::exp(std::log(minimum) + (std::log(maximum) - std::log(minimum)) / size * t);
}

double Log10PixelToValue(int pixel, int size, double minimum, double maximum, bool vertical) {
    if (DoubleLessEqual(minimum, 0) || DoubleLessEqual(maximum, 0) || size < 1)
        return 0;
    if (pixel < 1)
        return vertical ? minimum : maximum;
    const double t = vertical ? pixel : size - pixel;
    // Pixel 150 of 300 on a scale of 1 to 1000 gives 10 to the power 1.5, about 31.6.
    return std::pow(10.0, std::log10(minimum) + (std::log10(maximum) - std::log10(minimum)) / size * t);
}

double PixelToScaleValue(ScaleType type, int pixel, int size, double minimum, double maximum,
                         bool vertical) {
    if (size < 1)
        return 0;
    switch (type) {
    case ScaleType::Linear:
        return PixelToValue(pixel, size, minimum, maximum, vertical);
    case ScaleType::Ln:
        return LnPixelToValue(pixel, size, minimum, maximum, vertical);
    case ScaleType::Log10:
        return Log10PixelToValue(pixel, size, minimum, maximum, vertical);
    case ScaleType::None:
        break;
    }
    return 0;
}

LayerWindow ComputeLayerWindow(double topDepth, double bottomDepth, double trackOffset,
                               double layerOffset, int direction, double pixelsPerUnit) {
    LayerWindow w;
    const double k = direction < 0 ? -1.0 : 1.0;
    // With a top of 1000, offsets of 5 and 2 and 10 pixels per unit, viewTop is 993 and the shift
    // 70, so depth 993 is drawn where 1000 stood. In direction -1 viewTop becomes 1007 and the
    // shift stays 70.
    w.viewTop = topDepth - k * trackOffset - k * layerOffset;
    w.viewBottom = bottomDepth - k * trackOffset - k * layerOffset;
    w.shift = int(std::trunc((layerOffset + trackOffset) * pixelsPerUnit));
    return w;
}

} // namespace kv::logview
