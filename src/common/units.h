#pragma once
// Unit and scale conversions that need only a device's resolution (pixels per
// inch along X and Y). The device-context forms pass the resolution in.
#include <QString>

struct DeviceDpi {
    int x = 96;
    int y = 96;
    // 'X' or 'x' selects the horizontal resolution, any other the vertical one.
    int forAxis(char axis) const { return (axis == 'X' || axis == 'x') ? x : y; }
};

// a * b / c rounded to the nearest integer (halves away from zero); -1 when c
// is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

// Vertical: truncated; horizontal: a fraction of one half or more rounds up.
int InchesToPixels(const DeviceDpi& dpi, char axis, double inches);
int CentimetresToPixels(const DeviceDpi& dpi, char axis, double centimetres);
double PixelsToInches(const DeviceDpi& dpi, char axis, int pixels);
double PixelsToCentimetres(const DeviceDpi& dpi, char axis, int pixels);
// A point size as a font height in device units.
int PointsToLogical(const DeviceDpi& dpi, int points);
// A length in 96-per-inch screen pixels for the device.
int ScreenPixelsToDevice(const DeviceDpi& dpi, int value);

// A line width in screen pixels for a device: limited to 1..10 without a
// device; with one, scaled by the device's over the screen's vertical
// resolution and limited to 1..30.
int ScaleLineWidth(int width);
int ScaleLineWidth(int width, int deviceDpiY, int screenDpiY);

// Log scale 1:N from inches per 100 feet and back (N = 1200 / inches).
int ScaleRatioFromInches(double inches);
double InchesFromScaleRatio(int ratio);
// The one reading of a scale as the scale lists and boxes write it, for the
// screen and every print alike: with ratio scales a ratio ("240", "1:240"),
// else inches per 100 feet ("5", "5\""). 0 for a text that is no scale.
int ScaleRatioFromText(const QString& text, bool ratioScales);
// The text of a ratio 1:N as the scale lists write it, which
// ScaleRatioFromText reads back as N: "240" with ratio scales, else inches
// per 100 feet ("5"). Empty for no scale (N < 1). A scale is stored as its
// ratio and written as text only to be shown.
QString ScaleTextFromRatio(int ratio, bool ratioScales);

// Names stored in the log configuration: "HS_HORIZONTAL" 0 ... "HS_DIAGCROSS"
// 5, empty -1 (no hatch), other 0; "DASH" 1, "DOT" 2, "DASHDOT" 3,
// "DASHDOTDOT" 4, other 0 (solid). Any letter case.
int HatchStyleFromName(const QString& name);
int PenStyleFromName(const QString& name);
