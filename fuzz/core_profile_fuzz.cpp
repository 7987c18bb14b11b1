// Fuzz target for the core graphic profile reader: any bytes load or are
// refused whole, and a loaded profile stores back to the same records.
#include "common/core_graphic_profile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CCoreGraphicProfile profile;
    if (!profile.Load(bytes)) {
        if (!profile.records.empty())
            __builtin_trap();
        return 0;
    }
    if (profile.records.size() != profile.count || qsizetype(12 + 16 * profile.records.size()) != bytes.size())
        __builtin_trap();
    CCoreGraphicProfile again;
    if (!again.Load(profile.Store()) || again.records != profile.records)
        __builtin_trap();
    return 0;
}
