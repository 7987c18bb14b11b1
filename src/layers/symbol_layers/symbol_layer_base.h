#pragma once
// What the bed and free-standing symbol layers share: the heading cells, the
// help topic, the pixel of a depth, the painting of one symbol in its box
// and the symbol popups of the context menu.
#include "logview/layer_view.h"

#include <QStringList>

namespace kv {
class CSymbol;
}

namespace kv::symlayers {

class CSymbolLayerBase : public CLayerView {
public:
    CSymbolLayerBase(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const char* helpTopic);

    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    int PixelOfDepth(double md) const;
    // Horizontal logs: the offset above the layer's bottom edge of the 20-pixel
    // row that holds y (rows counted up from the bottom; a row past the top is
    // pulled back inside).
    int RowOffsetAt(int y) const;

    // What one paint draws symbols with.
    struct Paint {
        int scale = 240;
        int colourMode = 0;
        bool arrowed = false;
        int step = 1;
    };
    Paint PaintSettings() const;
    // The band a symbol is clipped to: where clip and box meet, across the layer.
    kv::Rect SymbolBand(const kv::Rect& clip, const kv::Rect& box) const;
    // Draws a symbol in its box: centred with range lines when sub-intervals
    // are arrowed, else repeated, its abundance as a box fill or a colour.
    void PaintSymbol(kv::DC& dc, kv::CSymbol& symbol, const kv::Rect& box, const kv::Rect& band, bool whole,
                     int abundance, bool boxFill, const Paint& p);
    // The favourites popup (command base + index; each favourite with a
    // library symbol shows its picture, one without gets no item), the
    // abundance popup and Delete.
    void AddSymbolMenuItems(std::vector<LayerMenuItem>& menu, const QString& title, const QStringList& favourites,
                            int type, int base) const;

private:
    const char* m_helpTopic;
};

} // namespace kv::symlayers
