/*
 * Works out how many pixels an inch or a depth unit takes on a device, and snaps depths to a step.
 * Device metrics and the monitor size from the settings are combined into a calibration, from
 * which pixel positions and pixels per depth unit are computed. Printers skip the monitor size and
 * use their own resolution. Nothing is kept between calls, so the settings are read again for each
 * device calibration.
 */
#include "app/depth_window.h"

#include "common/number_text.h"
#include "platform/pixels.h"
#include "platform/dc.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

// The values of a device context are returned as reported; the substitutes below apply only to the
// screen path.
ScreenMetrics ScreenMetricsOf(const kv::DC* dc) {
    ScreenMetrics m;
    if (dc) {
        m.widthMm = dc->getDeviceCaps(kv::DevCap::HorzSize);
        m.heightMm = dc->getDeviceCaps(kv::DevCap::VertSize);
        m.horzRes = dc->getDeviceCaps(kv::DevCap::HorzRes);
        m.vertRes = dc->getDeviceCaps(kv::DevCap::VertRes);
        m.logPixelsX = dc->getDeviceCaps(kv::DevCap::LogPixelsX);
        m.logPixelsY = dc->getDeviceCaps(kv::DevCap::LogPixelsY);
        m.printing = dc->isPrinting();
        return m;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        m.widthMm = screen->physicalSize().width();
        m.heightMm = screen->physicalSize().height();
        m.horzRes = screen->geometry().width();
        m.vertRes = screen->geometry().height();
        m.logPixelsX = int(std::lround(screen->logicalDotsPerInchX()));
        m.logPixelsY = int(std::lround(screen->logicalDotsPerInchY()));
    }
    // A screen that reports nothing: a 96-dpi 1920 x 1080 panel.
    if (m.horzRes <= 0 || m.vertRes <= 0) {
        m.horzRes = 1920;
        m.vertRes = 1080;
    }
    if (m.logPixelsX <= 0)
        m.logPixelsX = 96;
    if (m.logPixelsY <= 0)
        m.logPixelsY = 96;
    // The sizes come last because they are derived from the resolution and dpi filled in above:
    // 1920 pixels at 96 dpi make 508 mm.
    if (m.widthMm <= 0)
        m.widthMm = m.horzRes * 25.4 / m.logPixelsX;
    if (m.heightMm <= 0)
        m.heightMm = m.vertRes * 25.4 / m.logPixelsY;
    return m;
}

double MonitorInches(const QString& setting, double deviceMm) {
    double hundredths = 0.0;
    if (!ParseDoubleText(setting, hundredths))
        hundredths = 0.0;
    // Rounded to one decimal the way the stored text is formatted and read back.
    const double inches = QString::number(hundredths / 100.0, 'f', 1).toDouble();
    // "1234" gives 12.3 inches. An unreadable setting counts as 0, falls below 3 and so gives the
    // device's own size, such as 508 / 25.4 = 20 inches.
    if (inches < 3.0 || inches > 30.0)
        return deviceMm / 25.4;
    return inches;
}

ScreenCalibration CalibrationOf(const ScreenMetrics& m, double monitorHeightIn, double monitorWidthIn) {
    ScreenCalibration c;
    if (m.printing) {
        c.pixelsPerInchX = m.logPixelsX;
        c.pixelsPerInchY = m.logPixelsY;
        return c;
    }
    // 1920 pixels over 20 inches give 96 per inch. A size of zero gives 0, which
    // ComputePixelsPerUnit answers with 0 instead of dividing here.
    c.pixelsPerInchX = monitorWidthIn > 0.0 ? m.horzRes / monitorWidthIn : 0.0;
    c.pixelsPerInchY = monitorHeightIn > 0.0 ? m.vertRes / monitorHeightIn : 0.0;
    return c;
}

ScreenCalibration CalibrateDevice(const kv::DC* dc) {
    const ScreenMetrics m = ScreenMetricsOf(dc);
    const kv::IniFile& ini = kv::profile();
    const QString general = QStringLiteral("General");
    const double height =
        MonitorInches(ini.readString(general, QStringLiteral("Monitor Height"), QStringLiteral("775")), m.heightMm);
    const double width =
        MonitorInches(ini.readString(general, QStringLiteral("Monitor Width"), QStringLiteral("975")), m.widthMm);
    return CalibrationOf(m, height, width);
}

ScreenCalibration LogicalInches(const kv::DC* dc) {
    const ScreenMetrics m = ScreenMetricsOf(dc);
    ScreenCalibration c;
    c.pixelsPerInchX = m.logPixelsX;
    c.pixelsPerInchY = m.logPixelsY;
    return c;
}

// The range is tested first because casting a double too large for the integer type is undefined.
// On X, 10.95 pixels are 10950 thousandths, raised to 11050 and cut to 11, while 10.6 becomes
// 10700 and stays 10. A negative product has a negative remainder, so it is only cut toward zero.
int CalibratedPixels(const ScreenCalibration& c, char axis, double inches) {
    if (kv::beyondPixels(c.forAxis(axis) * inches))
        return kv::clampPixels(c.forAxis(axis) * inches);
    long long thousandths = static_cast<long long>(std::trunc(c.forAxis(axis) * inches * 1000.0));
    if ((axis == 'X' || axis == 'x') && thousandths % 1000 >= 500)
        thousandths += 100;
    return static_cast<int>(thousandths / 1000);
}

// At 96 pixels per inch and 1:100, a metre takes 100 / 2.54 * 96 / 100 = 37.8 pixels and a foot
// about 11.5. An invalid scale or calibration, NaN included, gives 0, so check the result before
// dividing by it.
double ComputePixelsPerUnit(const ScreenCalibration& c, bool vertical, int scale, bool metric) {
    const double pixelsPerInch = vertical ? c.pixelsPerInchY : c.pixelsPerInchX;
    if (scale < 1 || !(pixelsPerInch > 0.0))
        return 0.0;
    double ppu = (1.0 / scale) * 100.0 / 2.54 * pixelsPerInch;
    if (!metric)
        ppu /= 3.2808333;
    return ppu;
}

double ComputePixelsPerUnit(const ScreenMetrics& m, double monitorHeightIn, double monitorWidthIn,
                            bool vertical, int scale, bool metric) {
    return ComputePixelsPerUnit(CalibrationOf(m, monitorHeightIn, monitorWidthIn), vertical, scale, metric);
}

double SnapToStep(double depth, double step) {
    if (!(step > 0.0))
        return depth;
    // A depth already on the grid stays there: 1010 / 0.01 is not a whole
    // number in binary, and the remainder test alone moved it one step on.
    const double q = depth / step;
    // The tolerance grows with the count of steps, as the rounding error does: 1010 / 0.01 is
    // about 101000 steps, which allows a deviation of about 0.0001 step.
    const double whole = std::round(q);
    if (std::fabs(q - whole) < 1e-9 * std::max(1.0, std::fabs(q)))
        return whole * step;
    // For 1010.3 and a step of 0.5 the remainder 0.3 exceeds 0.25, so 2020 steps become 2021 and
    // the result is 1010.5. Exactly half a step stays at the lower count, and a negative depth is
    // cut toward zero.
    const double r = std::fmod(depth, step);
    double n = std::trunc(q);
    if (r > step * 0.5)
        n += 1.0;
    return n * step;
}
