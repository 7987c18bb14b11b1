#pragma once
// Conversions between data values and pixel offsets across a layer, and the
// depth window a layer shows once its track's and its own depth offsets are
// taken off. Pure functions: the layer view feeds them its rectangle and row.
#include <QString>

namespace kv::logview {

enum class ScaleType { None, Linear, Ln, Log10 };

// "Linear" and "ln" exactly; any other non-empty text is base 10; empty is none.
ScaleType ScaleTypeFromText(const QString& gridType);

// Offsets from the layer's left edge (vertical log) or top edge (horizontal
// log), within 0 .. size. Linear truncates, ln rounds, log10 rounds up.
int LinearValueToPixel(double value, double minimum, double maximum, int size, bool vertical);
int LnValueToPixel(double value, double minimum, double maximum, int size, bool vertical);
int Log10ValueToPixel(double value, double minimum, double maximum, int size, bool vertical);
int ValueToPixel(ScaleType type, double value, double minimum, double maximum, int size,
                 bool vertical);

double PixelToValue(int pixel, int size, double minimum, double maximum, bool vertical);
double LnPixelToValue(int pixel, int size, double minimum, double maximum, bool vertical);
double Log10PixelToValue(int pixel, int size, double minimum, double maximum, bool vertical);
double PixelToScaleValue(ScaleType type, int pixel, int size, double minimum, double maximum,
                         bool vertical);

// The window of the layer's own depths and the pixel shift along the depth axis.
struct LayerWindow {
    double viewTop = 0;
    double viewBottom = 0;
    int shift = 0;
};
// direction: -1 in sub-sea mode of a vertical log, else 1.
LayerWindow ComputeLayerWindow(double topDepth, double bottomDepth, double trackOffset,
                               double layerOffset, int direction, double pixelsPerUnit);

} // namespace kv::logview
