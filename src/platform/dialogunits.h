#pragma once
// Dialog units and the dialog font. Dialog tables give places in dialog units:
// a quarter of the font's average character width across, an eighth of its
// height down, so a dialog keeps its proportions whatever the font and screen.
#include <QFont>
#include <QRect>
#include <QString>

namespace kv {

struct DialogBaseUnits {
    int cx = 6;  // average character width in pixels
    int cy = 13; // character height in pixels
};

// Font families of the original desktop mapped onto the metric-compatible free
// fonts ("MS Sans Serif", "Arial" -> "Liberation Sans", "Times New Roman" ->
// "Liberation Serif", "Courier New" -> "Liberation Mono"); other names pass
// unchanged. The match ignores letter case.
QString substituteFontFamily(const QString& family);

// The font a dialog table names ("MS Sans Serif" 8 is the classic one).
QFont dialogFont(const QString& family = QStringLiteral("MS Sans Serif"), int pointSize = 8);

// Base units of a font: the average width of the 52 Latin letters (rounded the
// usual way) and the font height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// Dialog units to pixels: x * cx / 4 and y * cy / 8, rounded.
int dluToPixelsX(int x, const DialogBaseUnits& units);
int dluToPixelsY(int y, const DialogBaseUnits& units);
QRect dluToPixels(const QRect& dlu, const DialogBaseUnits& units);

// The width a window needs for its whole caption in the title bar: the
// caption in the application's bold font, with room for the bar's icon and
// buttons.
int titleBarWidth(const QString& caption);

} // namespace kv
