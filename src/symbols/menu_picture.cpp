/*
 * Prepares and measures a symbol against a one-pixel image, then draws it unshrunk on white, so
 * parts beyond the box are cut off.
 */
#include "symbols/menu_picture.h"

#include "platform/dc.h"
#include "symbols/symbol.h"

#include <algorithm>

namespace kv {

QImage SymbolMenuPicture(CSymbol& symbol, int scale, QSize box) {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QSize size;
    {
        DC dc(&probe);
        if (!symbol.Prepare(dc, scale, 0, 0))
            return {};
        size = symbol.GetDrawSize(dc);
    }
    if (size.isEmpty())
        return {};
    QImage picture(std::min(size.width(), box.width()), std::min(size.height(), box.height()),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The block ends the DC, and with it the painting, before the image is returned.
        DC dc(&picture);
        symbol.DrawAtPoint(dc, 0, 0, scale, false, 0, 0);
    }
    return picture;
}

} // namespace kv
