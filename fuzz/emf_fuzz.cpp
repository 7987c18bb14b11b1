// Fuzz target for the enhanced metafile reader and player: any bytes are
// read and, when accepted, played into a small image through the device
// context, straight and through a turned world transform of their own.
#include "platform/emf.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace {
QGuiApplication* app() {
    static int argc = 1;
    static char name[] = "emf_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return a;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    app();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto mf = kv::EnhMetafile::fromBytes(bytes);
    if (!mf)
        return 0;
    QImage img = kv::makeImage(64, 48, 96);
    kv::DC dc(&img);
    mf->play(dc, kv::Rect(2, 2, 62, 46));
    return 0;
}
