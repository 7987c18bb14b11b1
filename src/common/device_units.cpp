/*
 * Converts lengths, font sizes and line widths by finding a horizontal and a vertical resolution
 * and handing them to the global functions of the same names. A valid context answers for itself;
 * a null or invalid one is replaced by the primary screen. The font functions first compare the
 * device with the screen and scale only when they differ. No resolution is kept between calls.
 */
#include "common/device_units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace kv {

namespace {
int screenDpi(bool x) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) {
            int v = int(std::lround(x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()));
            if (v > 0)
                return v;
        }
    return 96;
}
// A valid context's answer is returned as it is, even zero, so screenResolution and DeviceUnit
// guard against values that cannot be used for scaling.
int axisDpi(const DC* dc, char axis) {
    bool x = axis == 'X' || axis == 'x';
    if (dc && dc->isValid())
        return dc->getDeviceCaps(x ? DevCap::LogPixelsX : DevCap::LogPixelsY);
    return screenDpi(x);
}
DeviceDpi dpiOf(const DC* dc) {
    return {axisDpi(dc, 'X'), axisDpi(dc, 'Y')};
}
} // namespace

int screenDpiX() {
    return screenDpi(true);
}
int screenDpiY() {
    return screenDpi(false);
}

void GetDeviceDpi(const DC* dc, int* dpiX, int* dpiY) {
    if (dpiX)
        *dpiX = axisDpi(dc, 'X');
    if (dpiY)
        *dpiY = axisDpi(dc, 'Y');
}

// The device forms read the resolution off the context (the screen without
// one) and leave the arithmetic to the resolution-based conversions.
int InchesToPixels(const DC* dc, char axis, double inches) {
    return ::InchesToPixels(dpiOf(dc), axis, inches);
}

int CentimetresToPixels(const DC* dc, char axis, double centimetres) {
    return ::CentimetresToPixels(dpiOf(dc), axis, centimetres);
}

double PixelsToInches(const DC* dc, char axis, int pixels) {
    return ::PixelsToInches(dpiOf(dc), axis, pixels);
}

double PixelsToCentimetres(const DC* dc, char axis, int pixels) {
    return ::PixelsToCentimetres(dpiOf(dc), axis, pixels);
}

int PointsToLogical(const DC* dc, int points) {
    return ::PointsToLogical(dpiOf(dc), points);
}

namespace {
// A context reporting zero or less on either axis also counts as the screen, which keeps the font
// functions from scaling a size to nothing.
bool screenResolution(const DC* dc) {
    const int dpiX = axisDpi(dc, 'X'), dpiY = axisDpi(dc, 'Y');
    return dpiX <= 0 || dpiY <= 0 || (dpiX == screenDpi(true) && dpiY == screenDpi(false));
}
} // namespace

int ScreenFontToDevice(const DC* dc, int screenPixels, char axis) {
    if (screenResolution(dc))
        return screenPixels;
    const bool x = axis == 'X' || axis == 'x';
    // Multiplied in 64 bits, then divided with the fraction dropped: 5 pixels from a 96 dpi screen
    // to 300 dpi give 1500 / 96 = 15.
    return int(static_cast<long long>(screenPixels) * axisDpi(dc, axis) / screenDpi(x));
}

int ScreenFontPixels(const DC* dc, int points, char axis) {
    if (screenResolution(dc))
        return PointsToLogical(dc, points);
    return ScreenFontToDevice(
        dc, ::PointsToLogical(DeviceDpi{screenDpi(true), screenDpi(false)}, points), axis);
}

int ScreenPixelsToDevice(const DC* dc, int value) {
    return ::ScreenPixelsToDevice(dpiOf(dc), value);
}

int ScaleLineWidth(const DC* dc, int width, bool forDevice) {
    if (!forDevice)
        return ::ScaleLineWidth(width);
    return ::ScaleLineWidth(width, axisDpi(dc, 'Y'), screenDpiY());
}

int DeviceUnit(const DC* dc) {
    // Whole division: 300 dpi gives 3, and 72 dpi would give 0. The minimum of 1 matters to
    // FillSteppedGradient, whose loop advances by this value and would otherwise never end.
    return std::max(1, axisDpi(dc, 'X') / 96);
}
int DeviceUnitY(const DC* dc) {
    return std::max(1, axisDpi(dc, 'Y') / 96);
}

Font CreateLogFont(int height, int width, int escapement, int orientation, int weight, bool italic,
                   bool underline, const QString& faceName) {
    Font f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = orientation;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = false;
    f.charSet = 0;
    f.pitchAndFamily = 2; // variable pitch
    f.faceName = faceName;
    return f;
}

QImage HatchPatternBitmap(DC* dc, int hatch) {
    static const std::uint8_t solid[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Codes outside 0 to 5, apart from -999, fall back to hatch 4. In each row the highest bit is
    // the leftmost pixel, and a set bit selects colour 1, white.
    const std::uint8_t* rows =
        hatch == -999 ? solid : hatchRows(hatch >= 0 && hatch <= 5 ? hatch : 4);
    QImage img(8, 8, QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (rows[y] & (0x80 >> x)) ? 1 : 0);
    if (dc)
        dc->setBkMode(kTransparent);
    return img;
}

void SelectPenOrDefault(DC* dc, bool enable, const Pen* pen) {
    if (!dc || !enable)
        return;
    dc->selectPen(pen ? *pen : makePen(ps::Solid, 1, kBlack));
}

bool IsMonochromeOutput(const DC& dc, int colourMode) {
    return colourMode == 2 || (colourMode == 0 && dc.getDeviceCaps(DevCap::Planes) < 2 &&
                               dc.getDeviceCaps(DevCap::BitsPixel) < 2);
}

} // namespace kv
