#pragma once
// Conversions between inches, centimetres, points and the pixels of a device
// context (the screen when none is given), line widths for printers, fonts and
// hatch pattern bitmaps.
#include "common/units.h"
#include "platform/dc.h"

#include <QImage>

namespace kv {

// The screen's resolution (96 when no screen can be asked).
int screenDpiX();
int screenDpiY();

void GetDeviceDpi(const DC* dc, int* dpiX, int* dpiY);
// 'X' or 'x' is the horizontal axis (a half pixel or more rounds up), any
// other letter the vertical axis (truncated).
int InchesToPixels(const DC* dc, char axis, double inches);
int CentimetresToPixels(const DC* dc, char axis, double centimetres);
double PixelsToInches(const DC* dc, char axis, int pixels);
// The same as PixelsToInches, under the name the symbol code uses.
inline double PixelsPerUnit(const DC* dc, char axis, int pixels) {
    return PixelsToInches(dc, axis, pixels);
}
double PixelsToCentimetres(const DC* dc, char axis, int pixels);
// A font height in device units for a point size.
int PointsToLogical(const DC* dc, int points);
// A screen font's height ('y') or character width ('x') in pixels as a
// device writes the texts the screen shows: scaled to a device of another
// resolution, never larger. Sized in points at a page's resolution a font
// rounds to other proportions than the screen's (a 4-point character width is
// 5 pixels on the screen, 17 at 300 dpi), and the page's texts run wider.
int ScreenFontToDevice(const DC* dc, int screenPixels, char axis);
// The same for a font of a point size, from the screen's pixels of it.
int ScreenFontPixels(const DC* dc, int points, char axis);
int ScreenPixelsToDevice(const DC* dc, int value);
// A line width given in screen pixels, for the device: 1 to 10 without a
// device, else scaled by resolution and kept within 1 to 30.
int ScaleLineWidth(const DC* dc, int width, bool forDevice);
// Pixels of one device unit: horizontal dots per inch over 96, at least 1.
int DeviceUnit(const DC* dc);
int DeviceUnitY(const DC* dc);

// Whether a drawing in colour option `colourMode` (0 automatic, 1 colour,
// 2 monochrome) comes out monochrome on the device: always for 2, and for 0
// on a device of fewer than 2 colour planes and fewer than 2 bits a pixel.
bool IsMonochromeOutput(const DC& dc, int colourMode);

Font CreateLogFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                   bool underline, const QString& faceName);

// An 8 x 8 one-bit pattern of a hatch code (-999 solid); sets the context's
// background mode to transparent.
QImage HatchPatternBitmap(DC* dc, int hatch);
// Selects the pen, or a solid black pen one pixel wide without one.
void SelectPenOrDefault(DC* dc, bool enable, const Pen* pen);

} // namespace kv
