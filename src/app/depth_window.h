#pragma once
// Screen calibration and the arithmetic of the depth window that needs no
// document: how many pixels a depth unit takes at a log scale on a device,
// monitor sizes from the settings, snapping a depth to a step.
#include <QString>

namespace kv {
class DC;
}

// Pixel range of the depth axis: 5000 inside the 32-bit range at each end.
inline constexpr int kLowestDepthPixel = -2147478648;
inline constexpr int kHighestDepthPixel = 2147478647;

// What calibration asks of a device.
struct ScreenMetrics {
    double widthMm = 0.0;  // physical size
    double heightMm = 0.0;
    int horzRes = 0;       // pixels
    int vertRes = 0;
    int logPixelsX = 96;
    int logPixelsY = 96;
    bool printing = false;
};

// The metrics of a device context, or of the primary screen when dc is null.
ScreenMetrics ScreenMetricsOf(const kv::DC* dc);

// A monitor size setting ("Monitor Height"/"Monitor Width", hundredths of an
// inch) in inches rounded to one decimal; outside 3 .. 30 inches the device's
// size in millimetres / 25.4 (unrounded).
double MonitorInches(const QString& setting, double deviceMm);

// Pixels per depth unit (metre, or foot when not metric) at 1:scale.
double ComputePixelsPerUnit(const ScreenMetrics& m, double monitorHeightIn, double monitorWidthIn,
                            bool vertical, int scale, bool metric);

// A depth snapped to a multiple of step: truncated count, plus one when the
// remainder (with the depth's sign) exceeds half a step.
double SnapToStep(double depth, double step);
