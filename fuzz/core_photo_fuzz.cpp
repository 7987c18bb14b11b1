// Fuzz target for the core photo decoder: any bytes (TIFF, placeable and
// enhanced metafiles, Qt's formats) decode within the allocation limit or
// give a null picture.
#include "platform/photo_file.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "core_photo_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr qint64 limit = 16LL * 1024 * 1024;
    const QImage img = kv::decodePhoto(bytes, limit);
    if (!img.isNull() && img.sizeInBytes() > 2 * limit)
        __builtin_trap();
    return 0;
}
