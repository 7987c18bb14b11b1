#pragma once
// The picture of a library symbol on a menu item: the symbol prepared for the
// screen at a scale and drawn, on white, into a small image.
#include <QImage>
#include <QSize>

namespace kv {
class CSymbol;

// An image of `box` size (the symbol's own size when smaller); null when the
// symbol draws nothing.
QImage SymbolMenuPicture(CSymbol& symbol, int scale, QSize box = QSize(48, 24));

} // namespace kv
