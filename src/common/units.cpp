/*
 * Converts between inches, centimetres, points, pixels and 1:N ratios by arithmetic on the
 * resolution passed in, and maps style names to stored numbers. Nothing here keeps state, so calls
 * can come in any order. Whole-number scaling goes through MulDiv, whose answer of -1 for a zero
 * divisor or an overflow reaches the callers unless they limit it.
 */
#include "common/units.h"

#include "platform/pixels.h"

#include <algorithm>
#include <climits>
#include <cmath>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, as two ints can overflow 32. Adding half the divisor first
    // does the rounding: 10 * 96 / 72 is (960 + 36) / 72 = 13.
    long long n = static_cast<long long>(a) * b;
    long long d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const long long q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return static_cast<int>(q);
}

int InchesToPixels(const DeviceDpi& dpi, char axis, double inches) {
    // Clamped before the cast below, since casting a double too large for long long is undefined.
    if (kv::beyondPixels(dpi.forAxis(axis) * inches))
        return kv::clampPixels(dpi.forAxis(axis) * inches);
    // Thousandths of a pixel: 1.258 inches at 96 per inch is about 120768, so 121 across but 120
    // down.
    long long m = static_cast<long long>(std::trunc(dpi.forAxis(axis) * inches * 1000.0));
    if (axis == 'X' || axis == 'x') {
        if (m % 1000 >= 500)
            m += 1000;
    }
    return static_cast<int>(m / 1000);
}

int CentimetresToPixels(const DeviceDpi& dpi, char axis, double centimetres) {
    return kv::clampPixels(dpi.forAxis(axis) / 2.54 * centimetres);
}

double PixelsToInches(const DeviceDpi& dpi, char axis, int pixels) {
    return static_cast<double>(pixels) / dpi.forAxis(axis);
}

double PixelsToCentimetres(const DeviceDpi& dpi, char axis, int pixels) {
    return static_cast<double>(pixels) / dpi.forAxis(axis) * 2.54;
}

int PointsToLogical(const DeviceDpi& dpi, int points) { return MulDiv(points, dpi.y, 72); }

int ScreenPixelsToDevice(const DeviceDpi& dpi, int value) { return MulDiv(value, dpi.y, 96); }

int ScaleLineWidth(int width) { return qBound(1, width, 10); }

int ScaleLineWidth(int width, int deviceDpiY, int screenDpiY) {
    const int w = MulDiv(width, deviceDpiY, screenDpiY);
    if (w > 30)
        return 30;
    // A screen resolution of 0 makes MulDiv answer -1, which ends here as width 1.
    if (w <= 0)
        return 1;
    return w;
}

int ScaleRatioFromInches(double inches) {
    if (inches == 0)
        return 0;
    if (inches == 0.25 || inches == 0.5)
        return static_cast<int>(std::trunc(1200.0 / (inches * 100.0) + 0.00005)) * 100;
    // The small addend lifts a quotient that rounding left just under a whole number, before trunc
    // cuts it.
    return static_cast<int>(std::trunc(1200.0 / inches + 0.00005));
}

int ScaleRatioFromText(const QString& text, bool ratioScales) {
    QString t = text.trimmed();
    if (t.endsWith(u'"'))
        t.chop(1);
    if (ratioScales) {
        if (const int colon = t.indexOf(u':'); colon >= 0)
            t = t.mid(colon + 1);
        bool ok = false;
        const double n = t.trimmed().toDouble(&ok);
        return ok && n >= 1 && n < INT_MAX ? static_cast<int>(std::lround(n)) : 0;
    }
    bool ok = false;
    const double inches = t.trimmed().toDouble(&ok);
    // The lower bound keeps the ratio within an int: 0.0001 inches gives 12000000. NaN fails the
    // comparisons and gives 0.
    return ok && inches >= 1e-4 && inches <= 1e6 ? std::max(0, ScaleRatioFromInches(inches)) : 0;
}

QString ScaleTextFromRatio(int ratio, bool ratioScales) {
    if (ratio < 1)
        return {};
    return ratioScales ? QString::number(ratio) : QString::number(InchesFromScaleRatio(ratio), 'g', 6);
}

// A ratio of 0 (no scale) maps back to 0, as 0 inches maps to 0.
double InchesFromScaleRatio(int ratio) { return ratio == 0 ? 0.0 : 1200.0 / ratio; }

int HatchStyleFromName(const QString& name) {
    const QString n = name.toUpper();
    if (n.isEmpty())
        return -1;
    // The index is the number returned, so the order of the names must stay.
    static const char* const kNames[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL",
                                         "HS_BDIAGONAL",  "HS_CROSS",    "HS_DIAGCROSS"};
    for (int i = 0; i < 6; ++i)
        if (n == QLatin1String(kNames[i]))
            return i;
    return 0;
}

int PenStyleFromName(const QString& name) {
    const QString n = name.toUpper();
    if (n == u"DASH")
        return 1;
    if (n == u"DOT")
        return 2;
    if (n == u"DASHDOT")
        return 3;
    if (n == u"DASHDOTDOT")
        return 4;
    return 0;
}
