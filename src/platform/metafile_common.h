#pragma once
// What the two metafile players share: the table of drawing objects that
// records create, select and delete by number, and the copy of a decoded
// bitmap onto the device context with a raster operation.
#include "platform/dc.h"
#include "platform/dib.h"

#include <cstdint>
#include <vector>

namespace kv {

struct MetaObject {
    enum Kind { Free, PenObj, BrushObj, FontObj, RegionObj, Other } kind = Free;
    Pen pen;
    Brush brush;
    Font font;
    Region region;
};

class MetaObjectTable {
public:
    explicit MetaObjectTable(std::size_t count) : slots_(count) {}
    // The lowest free slot (the standard format numbers objects so); false when full.
    bool placeLowest(MetaObject o);
    // A numbered slot (the enhanced format names it); false outside the table.
    bool place(std::uint32_t index, MetaObject o);
    // None for a free slot or a number outside the table.
    const MetaObject* at(std::uint32_t index) const;
    void remove(std::uint32_t index);
    std::size_t size() const { return slots_.size(); }

private:
    std::vector<MetaObject> slots_;
};

// Selects a pen, brush or font object into the context; regions and other
// objects are not selected this way.
void selectMetaObject(DC& dc, const MetaObject& o);

// Whether a raster operation reads its source.
constexpr bool ropUsesSource(std::uint32_t rop) {
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}

// Copies the part (xs, ys, ws, hs) of a bitmap onto the logical rectangle
// (x, y, w, h). sourceFromBottom: the source rows count from the bitmap's
// bottom, as the bitmap-to-device records give them for bottom-up bitmaps.
void metaBlit(DC& dc, const Dib& dib, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
              std::uint32_t rop, bool sourceFromBottom);

} // namespace kv
