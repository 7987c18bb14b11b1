// Fuzz target for the LAS unwrap joiner: any bytes go through the scan and
// the copy, both from memory.
#include "import/las_unwrap_joiner.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CLasUnwrapJoiner::ScanResult result;
    const std::string out =
        CLasUnwrapJoiner::UnwrapText(std::string_view(reinterpret_cast<const char*>(data), size), result);
    if (result != CLasUnwrapJoiner::kScanOk && !out.empty())
        __builtin_trap();
    return 0;
}
