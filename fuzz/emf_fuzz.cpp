// Fuzz target for the enhanced metafile reader and player: any bytes are
// read and, when accepted, played into a small image through the device
// context.
#include "platform/emf.h"

#include "fuzz_app.h"

#include <QImage>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto mf = kv::EnhMetafile::fromBytes(bytes);
    if (!mf)
        return 0;
    QImage img = kv::makeImage(64, 48, 96);
    kv::DC dc(&img);
    mf->play(dc, kv::Rect(2, 2, 62, 46));
    return 0;
}
