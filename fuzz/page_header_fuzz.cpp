// Fuzz target for page header files: any bytes are read; what reads is
// written again and must read back to the same bytes.
#include "print/page_header.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CPageElementsObj h;
    if (CPageElementsObj::LoadBytes(bytes, h) != CPageElementsObj::LoadResult::Ok)
        return 0;
    const QByteArray again = bytes.left(8) + h.Write();
    CPageElementsObj h2;
    if (CPageElementsObj::LoadBytes(again, h2) != CPageElementsObj::LoadResult::Ok || h2.Write() != h.Write())
        __builtin_trap();
    return 0;
}
