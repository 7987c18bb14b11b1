#include "platform/metafile_common.h"

namespace kv {

bool MetaObjectTable::placeLowest(MetaObject o) {
    for (MetaObject& s : slots_)
        if (s.kind == MetaObject::Free) {
            s = std::move(o);
            return true;
        }
    return false;
}

bool MetaObjectTable::place(std::uint32_t index, MetaObject o) {
    if (index >= slots_.size())
        return false;
    slots_[index] = std::move(o);
    return true;
}

const MetaObject* MetaObjectTable::at(std::uint32_t index) const {
    if (index >= slots_.size() || slots_[index].kind == MetaObject::Free)
        return nullptr;
    return &slots_[index];
}

void MetaObjectTable::remove(std::uint32_t index) {
    if (index < slots_.size())
        slots_[index] = MetaObject();
}

void selectMetaObject(DC& dc, const MetaObject& o) {
    switch (o.kind) {
    case MetaObject::PenObj:
        dc.selectPen(o.pen);
        break;
    case MetaObject::BrushObj:
        dc.selectBrush(o.brush);
        break;
    case MetaObject::FontObj:
        dc.selectFont(o.font);
        break;
    default:
        break;
    }
}

void metaBlit(DC& dc, const Dib& dib, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
              std::uint32_t rop, bool sourceFromBottom) {
    if (!ropUsesSource(rop)) {
        dc.patBlt(x, y, w, h, rop);
        return;
    }
    if (ws == 0 || hs == 0 || w == 0 || h == 0)
        return;
    int top = ys;
    if (sourceFromBottom && dib.bottomUp)
        top = dibSourceTop(dib, ys, hs);
    dc.stretchImage(x, y, w, h, dib.image, xs, top, ws, hs, rop);
}

} // namespace kv
