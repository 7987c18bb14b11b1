// Fuzz target for the metafile reader and player: any bytes, with or without
// a placeable header, are read and, when accepted, played into a small image
// through the device context.
#include "platform/wmf.h"

#include "fuzz_app.h"

#include <QImage>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (kv::readPlaceableHeader(bytes))
        bytes = bytes.mid(kv::kPlaceableHeaderSize);
    auto mf = kv::Metafile::fromBytes(bytes);
    if (!mf)
        return 0;
    QImage img = kv::makeImage(64, 48, 96);
    kv::DC dc(&img);
    dc.setMapMode(kv::mm::Anisotropic);
    dc.setWindowExt(500, 210);
    dc.setViewportExt(63, 47);
    mf->play(dc);
    // Recolouring writes into the records in place.
    for (const kv::WmfRecord& r : mf->records())
        if (r.function == kv::wmf::CreatePenIndirect)
            mf->setColor(r, 3, kv::RGB(1, 2, 3));
    return 0;
}
