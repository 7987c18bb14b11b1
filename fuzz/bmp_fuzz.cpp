// Fuzz target for .bmp files of report templates: any bytes are read as a
// bitmap file and, when they hold one, painted at its size and stretched.
#include "fuzz_app.h"
#include "print/dib_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    CDib dib;
    dib.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (dib.HasBitmap()) {
        QImage img = kv::makeImage(64, 64, 96);
        kv::DC dc(&img);
        dib.Paint(dc, 0, 0, 64, 64, true);
        dib.Paint(dc, 3, 3, 0, 0, false);
    }
    return 0;
}
