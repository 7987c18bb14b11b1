/*
 * Turns dialog measurements into pixels for a given font. A caller picks the font with dialogFont,
 * measures it with dialogBaseUnits and hands the result to the dluToPixels functions, which depend
 * on nothing but their arguments. Font names pass through substituteFontFamily on the way, and
 * nothing is kept between calls.
 */
#include "platform/dialogunits.h"

#include <QApplication>
#include <QFontMetrics>

#include <cmath>

namespace kv {

QString substituteFontFamily(const QString& family) {
    struct Pair {
        const char* from;
        const char* to;
    };
    static const Pair pairs[] = {
        {"MS Sans Serif", "Liberation Sans"},    {"MS Shell Dlg", "Liberation Sans"},
        {"MS Shell Dlg 2", "Liberation Sans"},   {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},           {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
        {"MS Serif", "Liberation Serif"},        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    const QString name = family.trimmed();
    // The whole trimmed name has to match, so "Arial Narrow" cannot fall into the "Arial" entry
    // and the order of the pairs is free.
    for (const Pair& p : pairs)
        if (name.compare(QLatin1String(p.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.to);
    return family;
}

QFont dialogFont(const QString& family, int pointSize) {
    QFont font(substituteFontFamily(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // width / 26 is twice the average of 52 letters, so adding 1 and halving rounds it: 338 pixels
    // give 13, then 7.
    units.cx = std::max(1, (width / 26 + 1) / 2);
    units.cy = std::max(1, fm.height());
    return units;
}

namespace {
int mulDiv(int a, int b, int c) {
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}
} // namespace

int dluToPixelsX(int x, const DialogBaseUnits& units) {
    return mulDiv(x, units.cx, 4);
}
int dluToPixelsY(int y, const DialogBaseUnits& units) {
    return mulDiv(y, units.cy, 8);
}

QRect dluToPixels(const QRect& dlu, const DialogBaseUnits& units) {
    const int left = dluToPixelsX(dlu.x(), units);
    const int top = dluToPixelsY(dlu.y(), units);
    // Edges are converted and then subtracted, so rectangles that touch in dialog units also touch
    // in pixels. With cx 6, x 1 and width 1 give edges 2 and 3.
    const int right = dluToPixelsX(dlu.x() + dlu.width(), units);
    const int bottom = dluToPixelsY(dlu.y() + dlu.height(), units);
    return QRect(left, top, right - left, bottom - top);
}

int titleBarWidth(const QString& caption) {
    if (caption.isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kIconAndButtons = 110;
    return QFontMetrics(font).horizontalAdvance(caption) + kIconAndButtons;
}

} // namespace kv
