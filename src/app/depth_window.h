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

// Pixels of one real inch on a device along each axis. On the screen this is
// the resolution over the monitor's visible size, so that an inch of depth at
// 1:N measures an inch on the glass whatever the desktop's logical dpi; a
// printer gives its own resolution.
struct ScreenCalibration {
    double pixelsPerInchX = 96.0;
    double pixelsPerInchY = 96.0;
    double forAxis(char axis) const { return (axis == 'X' || axis == 'x') ? pixelsPerInchX : pixelsPerInchY; }
};
ScreenCalibration CalibrationOf(const ScreenMetrics& m, double monitorHeightIn, double monitorWidthIn);
// The calibration of a device context, or of the primary screen when dc is
// null, with the monitor size read from the settings file.
ScreenCalibration CalibrateDevice(const kv::DC* dc);
// Pixels of an inch across the tracks (track widths, positions in them, text
// boxes): the device's logical resolution, the inch every layer draws its
// contents with, so that a position keeps its share of its track on screen
// and on paper. Only the depth scale is calibrated to the monitor's size.
ScreenCalibration LogicalInches(const kv::DC* dc);

// Inches along an axis in calibrated pixels: the product in thousandths of a
// pixel, cut to whole pixels, except that on the X axis a fraction of 0.9
// pixel or more gives the next pixel.
int CalibratedPixels(const ScreenCalibration& c, char axis, double inches);

// Pixels per depth unit (metre, or foot when not metric) at 1:scale along the
// depth axis (Y of a vertical log, X of a horizontal one).
double ComputePixelsPerUnit(const ScreenCalibration& c, bool vertical, int scale, bool metric);
double ComputePixelsPerUnit(const ScreenMetrics& m, double monitorHeightIn, double monitorWidthIn,
                            bool vertical, int scale, bool metric);

// A depth snapped to a multiple of step: truncated count, plus one when the
// remainder (with the depth's sign) exceeds half a step.
double SnapToStep(double depth, double step);
